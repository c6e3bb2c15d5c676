/*
 * Builds the sub-group window over a GRUPO1 list of its own holding every sub-group by code, not
 * only those of one group. create sets up the dataset and a controller that takes new codes from
 * GEN_GRUPO1, and the private constructor adds the description field, the grid columns and grid
 * editing, then opens the controller.
 */
#include "TCad_Grupo1.h"

#include <data/Sgbd.h>
#include <db/DatasetModel.h>
#include <ui/DbControls.h>

#include <QFormLayout>

namespace assets {

std::unique_ptr<TCad_Grupo1> TCad_Grupo1::create(const Context& c, QWidget* parent)
{
    auto grupo1 = std::make_unique<db::Dataset>(c.sgbd.transaction(data::Db::Bensat));
    grupo1->setSelectSql(QStringLiteral("select * from GRUPO1\nORDER BY GRUPO\nASC"));
    grupo1->setTableStatements(QStringLiteral("GRUPO1"), {QStringLiteral("GRUPO")},
                               {QStringLiteral("GRUPO"), QStringLiteral("DESCRICAO"), QStringLiteral("GRUPOP")},
                               {QStringLiteral("GRUPO"), QStringLiteral("DESCRICAO"), QStringLiteral("DATASINC"), QStringLiteral("GRUPOP")});

    records::FormConfig config;
    config.table = QStringLiteral("GRUPO1");
    config.keyField = QStringLiteral("GRUPO");
    // The same generator the sub-group grid in TCad_Grupo uses, so codes made in either window
    // come from one sequence.
    config.generator = QStringLiteral("GEN_GRUPO1");
    config.activationStep = false;
    auto controller = std::make_unique<records::RecordFormController>(*grupo1, config, c.sgbd, c.prompter, c.session, c.clock);
    controller->setRightsProvider(c.rights);
    return std::unique_ptr<TCad_Grupo1>(new TCad_Grupo1(std::move(grupo1), std::move(controller), c, parent));
}

TCad_Grupo1::TCad_Grupo1(std::unique_ptr<db::Dataset> grupo1, std::unique_ptr<records::RecordFormController> controller,
                         const Context& context, QWidget* parent)
    : RecordForm(*controller, QStringLiteral("Cadastro de Sub-Grupo"), context.exeDir, parent), m_grupo1(std::move(grupo1)),
      m_controllerOwner(std::move(controller))
{
    setObjectName(QStringLiteral("TCad_Grupo1"));
    auto* form = new QFormLayout;
    auto* nome = new ui::DbLineEdit(*m_grupo1, QStringLiteral("DESCRICAO"), editGate(), this);
    nome->setObjectName(QStringLiteral("w_Nome"));
    // Descriptions are capped at 40 characters, as in the group window.
    nome->setMaxLength(40);
    form->addRow(QStringLiteral("Descrição"), nome);
    panelDados()->addLayout(form);
    setDescriptionControl(nome);

    gridModel()->setColumns({{.field = QStringLiteral("GRUPO"), .title = QStringLiteral("Sub-Grupo")},
                             {.field = QStringLiteral("DESCRICAO"), .title = QStringLiteral("Descrição")},
                             {.field = QStringLiteral("GRUPOP"), .title = QStringLiteral("Grupo")}});
    // With grid editing, the parent code GRUPOP, which has no field in the data panel, can be
    // typed in its grid column.
    setGridEditable();
    m_controllerOwner->open();
}

} // namespace assets
