/*
 * Builds the printers window: an IMPRESSORA list the form edits, and two read-only lookup lists,
 * computers and sectors, feeding the combos that store a printer's COMPUTADOR and SETOR codes
 * while showing descriptions. create makes the three datasets and a controller from the shared
 * equipment config; the private constructor takes ownership, builds one line edit per text field
 * through a small helper, adds the combos and grid columns, then opens the controller. onActivated
 * rereads all three lists each time it runs, leaving a record being typed untouched.
 */
#include "TCad_Impressor.h"

#include "EquipmentConfig.h"

#include <data/Sgbd.h>
#include <db/DatasetModel.h>
#include <ui/DbControls.h>

#include <QEvent>
#include <QFormLayout>

namespace assets {

std::unique_ptr<TCad_Impressor> TCad_Impressor::create(const Context& c, QWidget* parent)
{
    // Insert and update use the same columns, key INDICE included.
    const QStringList columns{QStringLiteral("INDICE"), QStringLiteral("DESCRICAO"), QStringLiteral("MODELO"),     QStringLiteral("ENDERECOIP"),
                              QStringLiteral("TIPO"),   QStringLiteral("STATUS"),    QStringLiteral("COMPUTADOR"), QStringLiteral("SETOR")};
    auto impressora = std::make_unique<db::Dataset>(c.sgbd.transaction(data::Db::Bensat));
    impressora->setSelectSql(QStringLiteral("SELECT * FROM IMPRESSORA\nORDER BY INDICE\nASC"));
    impressora->setTableStatements(QStringLiteral("IMPRESSORA"), {QStringLiteral("INDICE")}, columns, columns);
    // The lookup lists get no table statements; they are only read.
    auto computers = std::make_unique<db::Dataset>(c.sgbd.transaction(data::Db::Bensat));
    computers->setSelectSql(QStringLiteral("SELECT INDICE, DESCRICAO FROM COMPUTADOR\nORDER BY DESCRICAO\nASC"));
    auto sectors = std::make_unique<db::Dataset>(c.sgbd.transaction(data::Db::Bensat));
    sectors->setSelectSql(QStringLiteral("Select SETOR, DESCRICAO\nfrom SETOR \nORDER BY DESCRICAO\nASC"));

    // The config comes from equipmentConfig, given the table and its generator name.
    const records::FormConfig config = equipmentConfig(QStringLiteral("IMPRESSORA"), QStringLiteral("GEN_IMPRESSORA"));
    auto controller = std::make_unique<records::RecordFormController>(*impressora, config, c.sgbd, c.prompter, c.session, c.clock);
    controller->setRightsProvider(c.rights);
    return std::unique_ptr<TCad_Impressor>(
        new TCad_Impressor(std::move(impressora), std::move(computers), std::move(sectors), std::move(controller), c, parent));
}

TCad_Impressor::TCad_Impressor(std::unique_ptr<db::Dataset> impressora, std::unique_ptr<db::Dataset> computers,
                               std::unique_ptr<db::Dataset> sectors, std::unique_ptr<records::RecordFormController> controller,
                               const Context& context, QWidget* parent)
    : RecordForm(*controller, QStringLiteral("Cadastro de Impressoras"), context.exeDir, parent), m_impressora(std::move(impressora)),
      m_computers(std::move(computers)), m_sectors(std::move(sectors)), m_controllerOwner(std::move(controller))
{
    setObjectName(QStringLiteral("TCad_Impressor"));
    auto* form = new QFormLayout;
    // Binds a line edit to one printer field, names it, caps its length, adds it as a form row and
    // returns it, so the description edit can be kept for setDescriptionControl.
    auto edit = [this, form](const QString& field, const QString& name, const QString& label, int length) {
        auto* e = new ui::DbLineEdit(*m_impressora, field, editGate(), this);
        e->setObjectName(name);
        e->setMaxLength(length);
        form->addRow(label, e);
        return e;
    };
    auto* descricao = edit(QStringLiteral("DESCRICAO"), QStringLiteral("w_Descricao"), QStringLiteral("Descrição"), 150);
    edit(QStringLiteral("MODELO"), QStringLiteral("w_Modelo"), QStringLiteral("Modelo"), 150);
    edit(QStringLiteral("ENDERECOIP"), QStringLiteral("w_EnderecoIP"), QStringLiteral("Endereço IP"), 30);
    // The codes have no fixed list: one character typed freely.
    edit(QStringLiteral("TIPO"), QStringLiteral("w_Tipo"), QStringLiteral("Tipo"), 1);
    edit(QStringLiteral("STATUS"), QStringLiteral("w_Status"), QStringLiteral("Status"), 1);
    // Stores the chosen computer's INDICE in COMPUTADOR and shows its DESCRICAO; the list is
    // ordered by description.
    m_computador = new ui::DbLookupCombo(*m_impressora, QStringLiteral("COMPUTADOR"), *m_computers, QStringLiteral("INDICE"),
                                         QStringLiteral("DESCRICAO"), editGate(), this);
    m_computador->setObjectName(QStringLiteral("w_Computador"));
    form->addRow(QStringLiteral("Computador"), m_computador);
    // Likewise for sectors: the SETOR code is stored and the description shown.
    m_setor = new ui::DbLookupCombo(*m_impressora, QStringLiteral("SETOR"), *m_sectors, QStringLiteral("SETOR"), QStringLiteral("DESCRICAO"),
                                    editGate(), this);
    m_setor->setObjectName(QStringLiteral("w_Setor"));
    form->addRow(QStringLiteral("Setor"), m_setor);
    panelDados()->addLayout(form);
    setDescriptionControl(descricao);

    // The grid shows the raw COMPUTADOR and SETOR codes, not the descriptions the combos show.
    gridModel()->setColumns({{.field = QStringLiteral("INDICE"), .title = QStringLiteral("Indice")},
                             {.field = QStringLiteral("DESCRICAO"), .title = QStringLiteral("Descrição")},
                             {.field = QStringLiteral("MODELO"), .title = QStringLiteral("Modelo")},
                             {.field = QStringLiteral("ENDERECOIP"), .title = QStringLiteral("Endereco IP")},
                             {.field = QStringLiteral("TIPO"), .title = QStringLiteral("Tipo")},
                             {.field = QStringLiteral("STATUS"), .title = QStringLiteral("Status")},
                             {.field = QStringLiteral("COMPUTADOR"), .title = QStringLiteral("Computador")},
                             {.field = QStringLiteral("SETOR"), .title = QStringLiteral("Setor")}});
    m_controllerOwner->open();
}

void TCad_Impressor::onActivated()
{
    // Printers, computers and sectors may have changed in other windows meanwhile. A record
    // being typed is left alone: reopening would throw the typing away.
    if (!m_impressora->isActive())
        m_impressora->open();
    else if (m_impressora->state() == db::DatasetState::Browse)
        m_impressora->reopen();
    // Each lookup list is closed before its combo reloads, so the reload does not start from the
    // rows read before.
    m_computers->close();
    m_computador->reloadList();
    m_sectors->close();
    m_setor->reloadList();
    // The base handler runs last, after the lists are current.
    RecordForm::onActivated();
}

} // namespace assets
