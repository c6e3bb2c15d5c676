#include "TCad_Setores.h"

#include <data/Sgbd.h>
#include <db/DatasetModel.h>
#include <ui/DbControls.h>

#include <QFormLayout>
#include <QLabel>

namespace assets {

std::unique_ptr<TCad_Setores> TCad_Setores::create(const Context& c, QWidget* parent)
{
    auto setor = std::make_unique<db::Dataset>(c.sgbd.transaction(data::Db::Bensat));
    setor->setSelectSql(QStringLiteral("select * from SETOR \nORDER BY DESCRICAO\nASC"));
    setor->setTableStatements(QStringLiteral("SETOR"), {QStringLiteral("SETOR")},
                              {QStringLiteral("SETOR"), QStringLiteral("DESCRICAO"), QStringLiteral("UNIDADE"), QStringLiteral("METROS"),
                               QStringLiteral("CARGAELETRICA")},
                              {QStringLiteral("SETOR"), QStringLiteral("DESCRICAO"), QStringLiteral("DATASINC"), QStringLiteral("UNIDADE"),
                               QStringLiteral("METROS"), QStringLiteral("CARGAELETRICA")});
    auto units = std::make_unique<db::Dataset>(c.sgbd.transaction(data::Db::Bensat));
    units->setSelectSql(QStringLiteral("select  * from FILIAL"));

    records::FormConfig config;
    config.table = QStringLiteral("SETOR");
    config.keyField = QStringLiteral("SETOR");
    config.generator = QStringLiteral("GEN_SETOR");
    auto controller = std::make_unique<records::RecordFormController>(*setor, config, c.sgbd, c.prompter, c.session, c.clock);
    controller->setRightsProvider(c.rights);
    return std::unique_ptr<TCad_Setores>(new TCad_Setores(std::move(setor), std::move(units), std::move(controller), c, parent));
}

TCad_Setores::TCad_Setores(std::unique_ptr<db::Dataset> setor, std::unique_ptr<db::Dataset> units,
                           std::unique_ptr<records::RecordFormController> controller, const Context& context, QWidget* parent)
    : RecordForm(*controller, QStringLiteral("Cadastro de Setores"), context.exeDir, parent), m_setor(std::move(setor)),
      m_units(std::move(units)), m_controllerOwner(std::move(controller))
{
    setObjectName(QStringLiteral("TCad_Setores"));
    auto* form = new QFormLayout;
    auto* nome = new ui::DbLineEdit(*m_setor, QStringLiteral("DESCRICAO"), editGate(), this);
    nome->setObjectName(QStringLiteral("w_Nome"));
    nome->setMaxLength(40);
    form->addRow(QStringLiteral("Descrição"), nome);
    auto* unidade = new ui::DbLookupCombo(*m_setor, QStringLiteral("UNIDADE"), *m_units, QStringLiteral("FILIAL"), QStringLiteral("DESCRICAO"),
                                          editGate(), this);
    unidade->setObjectName(QStringLiteral("w_Unidade"));
    form->addRow(QStringLiteral("Unidade"), unidade);
    auto* metros = new ui::DbLineEdit(*m_setor, QStringLiteral("METROS"), editGate(), this);
    form->addRow(QStringLiteral("Metros"), metros);
    auto* carga = new ui::DbLineEdit(*m_setor, QStringLiteral("CARGAELETRICA"), editGate(), this);
    auto* cargaRow = new QHBoxLayout;
    cargaRow->addWidget(carga);
    cargaRow->addWidget(new QLabel(QStringLiteral("(Watt)"), this));
    form->addRow(QStringLiteral("Carga Eletrica"), cargaRow);
    panelDados()->addLayout(form);
    setDescriptionControl(nome);

    gridModel()->setColumns({{.field = QStringLiteral("SETOR"), .title = QStringLiteral("Setor")},
                             {.field = QStringLiteral("DESCRICAO"), .title = QStringLiteral("Descrição")},
                             {.field = QStringLiteral("UNIDADE"), .title = QStringLiteral("Unidade")},
                             {.field = QStringLiteral("METROS"), .title = QStringLiteral("Metro"), .decimals = 2},
                             {.field = QStringLiteral("CARGAELETRICA"), .title = QStringLiteral("Carga Eletrica (W)")}});
    m_controllerOwner->open();
}

} // namespace assets
