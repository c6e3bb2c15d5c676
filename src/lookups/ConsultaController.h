#pragma once

#include "ConsultaModes.h"

#include <db/Dataset.h>

#include <QObject>
#include <memory>

namespace lookups {

// The search window's rules: the list of a mode in name order from the typed text, which
// follows the typing about 0.8 s after the last key (ticks of 75 ms, or the next tick
// after Enter), title clicks, arrow keys and the chosen row. The typed text is always a
// bound parameter.
class ConsultaController : public QObject {
    Q_OBJECT
public:
    explicit ConsultaController(data::TSGBD& sgbd, QObject* parent = nullptr);

    // Label3: the mode the next showing uses. False for a mode this system does not have.
    bool setMode(const QString& word);
    const ConsultaMode* mode() const { return m_mode; }
    db::Dataset* list() const { return m_list.get(); }
    // The state of "LocalizarIBGEMun".
    void setState(const QString& uf) { m_uf = uf; }

    void show();                         // the mode's first list
    void textChanged(const QString& text);
    void enter();
    void tick();
    void sortBy(int column);
    // Down (true) or Up: the next or previous row; returns its name for the search box.
    QString arrow(bool down);
    // The chosen row's code (the mode's getter); null when the list is empty.
    QVariant result() const;

    static constexpr int kTickMs = 75;

signals:
    void listReopened();

private:
    void reopen();

    data::TSGBD& m_sgbd;
    const ConsultaMode* m_mode = nullptr;
    std::unique_ptr<db::Dataset> m_list;
    QString m_text;
    QString m_uf;
    int m_counter = 0;
    bool m_pending = false;
};

} // namespace lookups
