#pragma once

#include <db/Dataset.h>

#include <QDialog>
#include <functional>
#include <optional>

class QTableView;

namespace assets {

// "Escolhe Unidade": picks the unit whose assets in a sector are listed. Choosing a unit
// makes it the current row of the shared units list, so the lists that follow the current
// unit (the shared sectors, say) follow the choice too.
class TEscolheUnidade : public QDialog {
    Q_OBJECT
public:
    TEscolheUnidade(db::Dataset& units, int sector, QWidget* parent = nullptr);

    // The unit chosen; nothing when there is no unit.
    std::optional<int> unit() const;
    int sector() const { return m_sector; }
    // What "&Tela" shows for the chosen unit and the sector. Without it "&Tela" closes the
    // dialog, accepting the choice.
    void setPreview(std::function<void(int unit, int sector)> preview) { m_preview = std::move(preview); }
    QSize sizeHint() const override;

private:
    void tela();

    db::Dataset& m_units;
    int m_sector;
    QTableView* m_list;
    std::function<void(int, int)> m_preview;
};

} // namespace assets
