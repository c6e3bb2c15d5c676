#pragma once

#include <data/Sgbd.h>
#include <db/Dataset.h>

#include <QDialog>
#include <QTimer>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTableView;

namespace db {
class DatasetModel;
}

namespace lookups {

// "12.345.678/0001-95|123.456.789-09": the company and personal numbers as the list shows them.
QString formatCnpjCpf(const QString& cgc, const QString& cpf);

// The rules of the client and supplier search, without the window: at most 25 parties in
// name order, by part of the name or trade name, or of the company or personal number when
// the text starts with two digits; active ones only when asked; clients, suppliers or both.
class ConsultaForController : public QObject {
    Q_OBJECT
public:
    enum class Filter { Ambos = 0, Cliente = 1, Fornecedor = 2 };

    explicit ConsultaForController(data::TSGBD& sgbd, QObject* parent = nullptr);

    db::Dataset& list() { return *m_list; }
    void show(bool forceSearch);
    void setText(const QString& text);
    void setOnlyActive(bool on);
    void setFilter(Filter f);
    void enter() { m_counter = 10; }
    void tick();
    void search();
    QString arrow(bool down);
    QVariant codigo() const;

    static constexpr int kTickMs = 100;

signals:
    void listReopened();

private:
    void changed();

    std::unique_ptr<db::Dataset> m_list;
    QString m_text;
    bool m_onlyActive = true;
    Filter m_filter = Filter::Ambos;
    int m_counter = 0;
    bool m_pending = false;
    bool m_forced = false;
};

// "Consulta de Clientes/Fornecedores".
class TConsultaFor : public QDialog {
    Q_OBJECT
public:
    explicit TConsultaFor(data::TSGBD& sgbd, QWidget* parent = nullptr);

    QLabel* Label3() const { return m_mode; }
    void setFiltro(int index);
    QString TeclaInicial;

    int ShowFornecedor();
    int ShowModalParts();
    int CodigoForNo();

    ConsultaForController& controller() { return m_controller; }
    // Sets the window up as showing does, without the modal loop.
    void prepare(bool upperCase);
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int r) override;

private:
    ConsultaForController m_controller;
    QLineEdit* m_busca;
    QCheckBox* m_ativos;
    QGroupBox* m_filterBox;
    QButtonGroup* m_filter;
    QLabel* m_mode;
    QTableView* m_grid;
    db::DatasetModel* m_model;
    QTimer m_timer;
    bool m_upperCase = false;
};

} // namespace lookups
