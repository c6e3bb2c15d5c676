/*
 * Runs the search dialog: a grid over the controller's dataset, a search box, and Ok and Cancela.
 * showMode selects the mode, rebuilds the model and columns for it, opens the first list, sizes
 * the window and starts the 75 ms timer that drives the controller's delayed search. The grid's
 * current row and the dataset's current record follow each other, and the box's keys go through
 * searchBoxKey.
 */
#include "TConsulta.h"

#include "SearchBox.h"

#include <db/DatasetModel.h>
#include <ui/GridLook.h>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace lookups {

TConsulta::TConsulta(data::TSGBD& sgbd, QWidget* parent) : QDialog(parent), m_controller(sgbd, this)
{
    setObjectName(QStringLiteral("TConsulta"));
    setWindowTitle(QStringLiteral("Consulta"));
    auto* root = new QVBoxLayout(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    data::CompanyColours look;
    look.gridRow = 0xDFE0E6; // the window's own light grey for odd rows
    m_grid->setItemDelegate(new ui::GridRowDelegate(look, m_grid));
    root->addWidget(m_grid, 1);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Procurar por:"), this));
    m_busca = new QLineEdit(this);
    m_busca->setObjectName(QStringLiteral("w_Busca"));
    row->addWidget(m_busca, 1);
    m_mode = new QLabel(this);
    m_mode->setObjectName(QStringLiteral("Label3"));
    m_mode->hide();
    row->addWidget(m_mode);
    auto* ok = new QPushButton(QStringLiteral("&Ok"), this);
    ok->setObjectName(QStringLiteral("BotaoOk"));
    auto* cancel = new QPushButton(QStringLiteral("&Cancela"), this);
    cancel->setObjectName(QStringLiteral("BotaoCancela"));
    row->addWidget(ok);
    row->addWidget(cancel);
    root->addLayout(row);

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grid, &QTableView::doubleClicked, this, &QDialog::accept);
    // setText does not emit textEdited, so the upper-case rewrite does not come back here; the
    // controller then gets the rewritten text.
    connect(m_busca, &QLineEdit::textEdited, this, [this](const QString& t) {
        // The municipalities' search is in capital letters, as their names are stored.
        if (m_controller.mode() && m_controller.mode()->upperCaseTyping && t != t.toUpper())
            m_busca->setText(t.toUpper());
        m_controller.textChanged(m_busca->text());
    });
    // The clicked section index is the column index in the mode's column list, because the model
    // gets its columns in that order.
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, &m_controller, &ConsultaController::sortBy);
    // After each reopen, the first row becomes current, so Ok without a click returns the top
    // match.
    connect(&m_controller, &ConsultaController::listReopened, this, [this] {
        if (m_model && m_model->rowCount() > 0)
            m_grid->setCurrentIndex(m_model->index(0, 0));
    });
    m_timer.setInterval(ConsultaController::kTickMs);
    connect(&m_timer, &QTimer::timeout, &m_controller, &ConsultaController::tick);
    // The filter lets Enter, Escape, Up and Down in the box reach the controller instead of the
    // line edit.
    m_busca->installEventFilter(this);
}

QSize TConsulta::sizeHint() const
{
    return ui::listDialogSizeHint(this, QDialog::sizeHint(), m_grid, 80, 24);
}

void TConsulta::rebuildColumns()
{
    const ConsultaMode* mode = m_controller.mode();
    // The model is rebuilt on each showing because a mode change gives the controller a new
    // dataset and a different column set.
    delete m_model;
    m_model = new db::DatasetModel(m_controller.list(), this);
    QList<db::DatasetModel::ColumnSpec> columns;
    for (const ConsultaColumn& c : mode->columns)
        columns.append({.field = c.field, .title = c.title});
    m_model->setColumns(columns);
    m_grid->setModel(m_model);
    ui::GridFitter* fitter = ui::applyGridLook(m_grid);
    for (int i = 0; i < static_cast<int>(mode->columns.size()); ++i)
        fitter->setMinimumWidth(i, mode->columns[static_cast<size_t>(i)].width);
    // These two connections keep the grid's row and the dataset's record in step; each checks for
    // inequality first, so a change made by one side does not set the same row again.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (current.isValid() && current.row() != m_controller.list()->recNo())
            m_controller.list()->setRecNo(current.row());
    });
    connect(m_controller.list(), &db::Dataset::currentChanged, this, [this](int r) {
        if (r >= 0 && r < m_model->rowCount() && m_grid->currentIndex().row() != r)
            m_grid->setCurrentIndex(m_model->index(r, 0));
    });
}

void TConsulta::prepare()
{
    m_mode->setText(m_controller.mode() ? m_controller.mode()->word : QString());
    setWindowTitle(m_controller.mode() ? m_controller.mode()->caption : QStringLiteral("Consulta"));
    rebuildColumns();
    m_busca->clear();
    m_busca->setFocus();
    m_controller.show();
    // The first page of rows, as the list would read on showing, so the size fits them.
    if (m_model->canFetchMore({}))
        m_model->fetchMore({});
    ui::fitToSizeHint(this);
    m_timer.start();
}

int TConsulta::showMode(const QString& word)
{
    // An unknown mode word returns Rejected without showing the window.
    if (!m_controller.setMode(word))
        return QDialog::Rejected;
    prepare();
    return exec();
}

void TConsulta::done(int r)
{
    // The timer stops on every way out, whether Ok, Cancela, Escape or a double click, so no tick
    // runs while the dialog is closed.
    m_timer.stop();
    QDialog::done(r);
}

bool TConsulta::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_busca && searchBoxKey(this, m_busca, m_controller, event))
        return true;
    return QDialog::eventFilter(watched, event);
}

} // namespace lookups
