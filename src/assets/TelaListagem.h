#pragma once

#include "ListagemController.h"

#include <QWidget>
#include <functional>
#include <memory>

class QTableView;
class QTabWidget;

namespace report {
struct ReportEnv;
}

namespace reports {
class ReportOutput;
class TEtiquetaTombo;
} // namespace reports

namespace assets {

class BensatController;

// The "Listagem" tab of the asset window: every asset in a grid with a tick column, sorted
// by title clicks, searched with "Procurar por...", and "Etiqueta de Tombo" for the labels of
// the ticked ones. Its list is read while the tab is the one shown in `pages`. A child of
// the tab widget; the asset controller and the report output it is given must outlive it.
class TelaListagem : public QWidget {
    Q_OBJECT
public:
    TelaListagem(BensatController& bensat, QTabWidget* pages, std::function<reports::ReportOutput&()> output);
    ~TelaListagem() override;

    ListagemController& controller() { return *m_ctl; }
    QTableView* grid() const { return m_grid; }
    // "Etiqueta de Tombo": the labels of every ticked asset, after naming the tags too long
    // for a barcode.
    void etiquetaTombo();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void procurar();
    int tickColumn() const { return 9; }

    BensatController& m_bensat;
    std::unique_ptr<ListagemController> m_ctl;
    QTableView* m_grid = nullptr;
    std::function<reports::ReportOutput&()> m_output;
    QMetaObject::Connection m_pageWatch;
    QTabWidget* m_pages;
    std::unique_ptr<report::ReportEnv> m_env;
    std::unique_ptr<reports::TEtiquetaTombo> m_labels;
};

} // namespace assets
