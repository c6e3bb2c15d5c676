/*
 * Builds the "Listagem" tab over the list dataset of ListagemController. The grid is read-only;
 * its only change is the tick in the Selecionado column, which clicks or Space make through the
 * event filter and pass to the controller. Header clicks sort the list by the clicked column's
 * field, and "Procurar por..." searches the current column's field and moves the grid to the row
 * found. The list is opened when this page becomes current in the tab widget and closed when
 * another page does. "Etiqueta de Tombo" builds its label report once, refreshes the run time on
 * each use and previews it through the output callback.
 */
#include "TelaListagem.h"

#include "BensatController.h"

#include <data/Clock.h>
#include <data/Prompter.h>
#include <data/Session.h>
#include <data/TDados.h>
#include <db/Dataset.h>
#include <records/GridEditing.h>
#include <reports/ReportOutput.h>
#include <reports/TEtiquetaTombo.h>
#include <ui/GridLook.h>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace assets {

TelaListagem::TelaListagem(BensatController& bensat, QTabWidget* pages, std::function<reports::ReportOutput&()> output)
    : QWidget(pages), m_bensat(bensat), m_ctl(std::make_unique<ListagemController>(bensat.sgbd(), bensat.prompter())),
      m_output(std::move(output)), m_pages(pages)
{
    setObjectName(QStringLiteral("TelaListagem"));
    db::Dataset& lista = m_ctl->lista();
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("GradeListagem"));
    auto* model = new records::GridModel(&lista, m_grid);
    // Nothing is typed into the list: the tick is its only change, made by the window.
    model->setColumns({{.field = QStringLiteral("PRODUTO"), .title = QStringLiteral("Produto"), .decimals = 0, .thousands = false, .readOnly = true},
                       {.field = QStringLiteral("PLACA"), .title = QStringLiteral("Placa"), .readOnly = true},
                       {.field = QStringLiteral("NOME"), .title = QStringLiteral("Descrição"), .width = 50, .readOnly = true},
                       {.field = QStringLiteral("MARCA"), .title = QStringLiteral("Marca"), .readOnly = true},
                       {.field = QStringLiteral("MODELO"), .title = QStringLiteral("Modelo"), .readOnly = true},
                       {.field = QStringLiteral("COMPRA"), .title = QStringLiteral("Compra"), .readOnly = true},
                       {.field = QStringLiteral("BAIXA"), .title = QStringLiteral("Baixa"), .readOnly = true},
                       {.field = QStringLiteral("VALOR"), .title = QStringLiteral("Valor"), .decimals = 2, .readOnly = true},
                       {.field = QStringLiteral("UNIDADE"), .title = QStringLiteral("Unidade"), .decimals = 0, .thousands = false, .readOnly = true},
                       {.field = QStringLiteral("SELECAO"), .title = QStringLiteral("Selecionado"), .readOnly = true, .checkBox = true}});
    m_grid->setModel(model);
    ui::applyGridLook(m_grid);
    m_grid->setItemDelegate(new ui::GridRowDelegate(bensat.dados().colours(), m_grid));
    // The view's own sorting is off; header clicks sort through the controller instead.
    m_grid->setSortingEnabled(false);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setSectionsClickable(true);
    records::followCurrentRow(m_grid, model, lista);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this, model](int section) {
        const int f = model->fieldOfColumn(section);
        // fieldOfColumn gives a dataset field index, negative for a column that has none; the
        // controller sorts by that field's name.
        if (f >= 0)
            m_ctl->sortBy(m_ctl->lista().column(f).name);
    });
    // Both filters are needed: mouse releases arrive at the viewport, while key presses arrive at
    // the view itself.
    m_grid->viewport()->installEventFilter(this);
    m_grid->installEventFilter(this);

    auto* pesquisa = new QGroupBox(QStringLiteral(" Pesquisa "), this);
    pesquisa->setObjectName(QStringLiteral("GroupPesquisa"));
    auto* pesquisaLayout = new QHBoxLayout(pesquisa);
    auto* procurar = new QPushButton(QStringLiteral("Procurar por..."), pesquisa);
    procurar->setObjectName(QStringLiteral("Procurar"));
    pesquisaLayout->addWidget(procurar);
    connect(procurar, &QPushButton::clicked, this, &TelaListagem::procurar);

    auto* etiqueta = new QPushButton(QStringLiteral("Etiqueta de Tombo"), this);
    etiqueta->setObjectName(QStringLiteral("EtiquetaTombo"));
    connect(etiqueta, &QPushButton::clicked, this, &TelaListagem::etiquetaTombo);
    auto* folha = new QLabel(reports::TEtiquetaTombo::sheetName(), this);
    folha->setObjectName(QStringLiteral("LabelFolha"));
    auto* desmarcar = new QPushButton(QStringLiteral("Desmarcar Todos"), this);
    desmarcar->setObjectName(QStringLiteral("DesmarcarTodos"));
    connect(desmarcar, &QPushButton::clicked, this, [this] { m_ctl->desmarcarTodos(); });

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(pesquisa);
    bottom->addStretch(1);
    bottom->addWidget(desmarcar);
    bottom->addWidget(etiqueta);
    bottom->addWidget(folha);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(bottom);

    // Read while shown, closed when another tab is.
    m_pageWatch = connect(pages, &QTabWidget::currentChanged, this, [this] {
        if (m_pages->currentWidget() == this)
            m_ctl->open();
        else
            m_ctl->close();
    });
}

TelaListagem::~TelaListagem()
{
    // The tab watch is dropped first, so a currentChanged signal during teardown no longer reaches
    // this widget.
    QObject::disconnect(m_pageWatch);
    // The grid goes before the list it shows.
    delete m_grid;
}

bool TelaListagem::eventFilter(QObject* watched, QEvent* event)
{
    // A left click on the tick column toggles that row and is swallowed so the view does not
    // handle it too; clicks anywhere else pass on.
    if (watched == m_grid->viewport() && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        const QModelIndex at = m_grid->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (at.isValid() && at.column() == tickColumn()) {
            m_ctl->tick(at.row());
            return true;
        }
    } else if (watched == m_grid && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space
               && static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        const QModelIndex at = m_grid->currentIndex();
        if (at.isValid() && at.column() == tickColumn())
            m_ctl->tick(at.row());
        // Space without modifiers is always consumed, even off the tick column, so it never
        // reaches the view's own handling.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TelaListagem::procurar()
{
    auto* model = static_cast<records::GridModel*>(m_grid->model());
    // With no current cell, the first column is searched.
    const int column = qMax(0, m_grid->currentIndex().column());
    const int f = model->fieldOfColumn(column);
    if (f < 0)
        return;
    const int row = m_ctl->search(m_ctl->lista().column(f).name);
    if (row < 0)
        return;
    // search can return a row the model has not fetched yet. Rows are fetched until rowCount
    // passes that row or nothing more can be fetched, so setCurrentIndex gets a valid index
    // whenever the row exists.
    if (model->canFetchMore({}))
        while (model->rowCount() <= row && model->canFetchMore({}))
            model->fetchMore({});
    m_grid->setCurrentIndex(model->index(row, column));
    m_grid->scrollTo(model->index(row, column));
}

void TelaListagem::etiquetaTombo()
{
    // The report environment and the label report are made on first use and kept; later uses only
    // refresh runAt in the kept environment.
    if (!m_labels) {
        m_env = std::make_unique<report::ReportEnv>(
            report::ReportEnv{m_bensat.sgbd(), m_bensat.dados(), m_bensat.session().userName, m_bensat.clock().now(), {}});
        m_labels = std::make_unique<reports::TEtiquetaTombo>(*m_env);
    }
    m_env->runAt = m_bensat.clock().now();
    // Tags that are too long produce a warning, but they do not stop the preview.
    const QString tooLong = m_labels->tooLongMessage();
    if (!tooLong.isEmpty())
        m_bensat.prompter().warning(tooLong);
    m_output().preview(*m_labels);
}

} // namespace assets
