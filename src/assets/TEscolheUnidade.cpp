/*
 * Shows the shared units dataset in a grid and lets the user pick one. The grid's model sits on
 * that dataset, and moving the grid's current row moves the dataset's record number, so unit()
 * reads FILIAL from whichever row the grid last made current. "&Tela" either hands the unit and
 * the sector to the preview callback, leaving the dialog open, or accepts the dialog when no
 * callback is set; "&Fechar" rejects it.
 */
#include "TEscolheUnidade.h"

#include <db/DatasetModel.h>
#include <ui/GridLook.h>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace assets {

TEscolheUnidade::TEscolheUnidade(db::Dataset& units, int sector, QWidget* parent) : QDialog(parent), m_units(units), m_sector(sector)
{
    setObjectName(QStringLiteral("TEscolheUnidade"));
    setWindowTitle(QStringLiteral("Escolhe Unidade"));
    setModal(true);
    // The dataset is opened here if it is not already open, and it is fetched in full before the
    // model is built on it.
    if (!m_units.isActive())
        m_units.open();
    m_units.fetchAll();

    auto* root = new QVBoxLayout(this);
    m_list = new QTableView(this);
    m_list->setObjectName(QStringLiteral("Lista"));
    auto* model = new db::DatasetModel(&m_units, m_list);
    model->setColumns({{.field = QStringLiteral("DESCRICAO"), .title = QStringLiteral("Descrição")},
                       {.field = QStringLiteral("CNPJ"), .title = QStringLiteral("C.N.P.J.")}});
    m_list->setModel(model);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui::applyGridLook(m_list);
    m_list->setItemDelegate(new ui::GridRowDelegate(data::CompanyColours(), m_list));
    // The selection starts on the dataset's current record, so a unit that is already current
    // stays chosen; a negative recNo means there is none.
    if (m_units.recNo() >= 0)
        m_list->setCurrentIndex(model->index(m_units.recNo(), 0));
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        // The row check stops a reselection of the current row from calling setRecNo again.
        if (current.isValid() && m_units.isActive() && current.row() != m_units.recNo())
            m_units.setRecNo(current.row());
    });
    root->addWidget(m_list, 1);

    auto* buttons = new QHBoxLayout;
    auto button = [this, buttons](const QString& name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    connect(button(QStringLiteral("Tela"), QStringLiteral("&Tela")), &QPushButton::clicked, this, &TEscolheUnidade::tela);
    button(QStringLiteral("Impressora"), QStringLiteral("&Impressora")); // printing straight away is not offered
    connect(button(QStringLiteral("Fechar"), QStringLiteral("&Fechar")), &QPushButton::clicked, this, &QDialog::reject);
    root->addLayout(buttons);
    ui::fitToSizeHint(this);
}

QSize TEscolheUnidade::sizeHint() const
{
    return ui::listDialogSizeHint(this, QDialog::sizeHint(), m_list, 60, 16);
}

std::optional<int> TEscolheUnidade::unit() const
{
    if (!m_units.isActive() || m_units.isEmpty())
        return std::nullopt;
    // This reads the current record, which is the one the grid selection last set.
    return m_units.field(QStringLiteral("FILIAL")).asInt();
}

void TEscolheUnidade::tela()
{
    const std::optional<int> chosen = unit();
    if (!chosen)
        return;
    if (m_preview)
        m_preview(*chosen, m_sector);
    else
        accept();
}

} // namespace assets
