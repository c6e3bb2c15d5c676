/*
 * Builds the units window over the shared FILIAL list from dados, the same dataset TCad_Setores
 * hands to its unit dialog. create sets the table statements on that shared dataset, marks the
 * description required and configures a controller taking new codes from GEN_FILIAL; the
 * constructor adds the description and masked CNPJ fields and the grid columns, then opens the
 * controller.
 */
#include "TCad_UnidadeCNPJ.h"

#include <data/Sgbd.h>
#include <data/TDados.h>
#include <db/DatasetModel.h>
#include <ui/DbControls.h>

#include <QFormLayout>

namespace assets {

std::unique_ptr<TCad_UnidadeCNPJ> TCad_UnidadeCNPJ::create(const Context& c, data::TDados& dados, QWidget* parent)
{
    const QStringList columns{QStringLiteral("FILIAL"), QStringLiteral("DESCRICAO"), QStringLiteral("CNPJ")};
    db::Dataset& filial = dados.Filial();
    // Insert and update share one column list, key FILIAL included.
    filial.setTableStatements(QStringLiteral("FILIAL"), {QStringLiteral("FILIAL")}, columns, columns);
    filial.setRequired(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"));

    records::FormConfig config;
    config.table = QStringLiteral("FILIAL");
    config.keyField = QStringLiteral("FILIAL");
    config.generator = QStringLiteral("GEN_FILIAL");
    config.keyOnPost = true;
    config.editBeforeDelete = true;
    auto controller = std::make_unique<records::RecordFormController>(filial, config, c.sgbd, c.prompter, c.session, c.clock);
    controller->setRightsProvider(c.rights);
    return std::unique_ptr<TCad_UnidadeCNPJ>(new TCad_UnidadeCNPJ(filial, std::move(controller), c, parent));
}

// The dataset is held by reference and not owned, so dados must outlive the window.
TCad_UnidadeCNPJ::TCad_UnidadeCNPJ(db::Dataset& filial, std::unique_ptr<records::RecordFormController> controller, const Context& context,
                                   QWidget* parent)
    : RecordForm(*controller, QStringLiteral("Cadastro de Unidades"), context.exeDir, parent), m_filial(filial),
      m_controllerOwner(std::move(controller))
{
    setObjectName(QStringLiteral("TCad_UnidadeCNPJ"));
    auto* form = new QFormLayout;
    auto* nome = new ui::DbLineEdit(m_filial, QStringLiteral("DESCRICAO"), editGate(), this);
    nome->setObjectName(QStringLiteral("w_Nome"));
    // Names are capped at 40 characters, as in the other windows' description fields.
    nome->setMaxLength(40);
    form->addRow(QStringLiteral("Descrição"), nome);
    auto* cnpj = new ui::DbLineEdit(m_filial, QStringLiteral("CNPJ"), editGate(), this);
    cnpj->setObjectName(QStringLiteral("w_CNPJ"));
    cnpj->setEditMask(cnpjMask()); // not validated: any fourteen digits are taken
    form->addRow(QStringLiteral("C.N.P.J."), cnpj);
    panelDados()->addLayout(form);
    setDescriptionControl(nome);

    gridModel()->setColumns({{.field = QStringLiteral("FILIAL"), .title = QStringLiteral("Cod. Unidade")},
                             {.field = QStringLiteral("DESCRICAO"), .title = QStringLiteral("Descrição")},
                             {.field = QStringLiteral("CNPJ"), .title = QStringLiteral("C.N.P.J.")}});
    m_controllerOwner->open();
}

} // namespace assets
