/*
 * Defines the computer register window. create builds the computer dataset and a list of all
 * sectors on the Bensat transaction, plus a record controller over the computer dataset, and hands
 * all three to the private constructor, which takes ownership. The constructor binds line edits
 * and a sector lookup combo to the computer dataset, sets the grid's six columns and only then
 * opens the controller. Each activation reopens the computer dataset if it was closed and reloads
 * the sector list before the base activation runs.
 */
#include "TCad_Computer.h"

#include "EquipmentConfig.h"

#include <data/Sgbd.h>
#include <db/DatasetModel.h>
#include <ui/DbControls.h>

#include <QEvent>
#include <QFormLayout>

namespace assets {

std::unique_ptr<TCad_Computer> TCad_Computer::create(const Context& c, QWidget* parent)
{
    // The same six columns are passed twice to setTableStatements, with INDICE as the key column.
    const QStringList columns{QStringLiteral("INDICE"), QStringLiteral("DESCRICAO"), QStringLiteral("ENDERECOIP"),
                              QStringLiteral("TIPO"),   QStringLiteral("STATUS"),    QStringLiteral("SETOR")};
    auto computador = std::make_unique<db::Dataset>(c.sgbd.transaction(data::Db::Bensat));
    computador->setSelectSql(QStringLiteral("SELECT * FROM COMPUTADOR\nORDER BY INDICE\nASC"));
    computador->setTableStatements(QStringLiteral("COMPUTADOR"), {QStringLiteral("INDICE")}, columns, columns);
    // DESCRICAO must be filled in, and "Descrição" is the label used for it.
    computador->setRequired(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"));
    // Every sector of every unit: a computer may stand anywhere.
    auto sectors = std::make_unique<db::Dataset>(c.sgbd.transaction(data::Db::Bensat));
    sectors->setSelectSql(QStringLiteral("Select SETOR, DESCRICAO\nfrom SETOR \nORDER BY DESCRICAO\nASC"));

    // equipmentConfig gets the table name and the generator name GEN_COMPUTADOR. focusOnInsert is
    // then turned off for this window only.
    records::FormConfig config = equipmentConfig(QStringLiteral("COMPUTADOR"), QStringLiteral("GEN_COMPUTADOR"));
    config.focusOnInsert = false;
    auto controller = std::make_unique<records::RecordFormController>(*computador, config, c.sgbd, c.prompter, c.session, c.clock);
    controller->setRightsProvider(c.rights);
    // The constructor is private, so make_unique cannot reach it and new is used directly.
    return std::unique_ptr<TCad_Computer>(new TCad_Computer(std::move(computador), std::move(sectors), std::move(controller), c, parent));
}

// Base classes are initialized first, so RecordForm receives *controller while the pointer still
// holds it. Only then is the controller moved into m_controllerOwner, and the form keeps alive the
// object its base refers to.
TCad_Computer::TCad_Computer(std::unique_ptr<db::Dataset> computador, std::unique_ptr<db::Dataset> sectors,
                             std::unique_ptr<records::RecordFormController> controller, const Context& context, QWidget* parent)
    : RecordForm(*controller, QStringLiteral("Cadastro de Computadores"), context.exeDir, parent), m_computador(std::move(computador)),
      m_sectors(std::move(sectors)), m_controllerOwner(std::move(controller))
{
    setObjectName(QStringLiteral("TCad_Computer"));
    auto* form = new QFormLayout;
    // Each edit is bound to one field of m_computador and follows editGate() for when it may be
    // changed. It is capped at length characters and added to the form as a labelled row. The
    // pointer is returned so the caller can adjust it further.
    auto edit = [this, form](const QString& field, const QString& name, const QString& label, int length) {
        auto* e = new ui::DbLineEdit(*m_computador, field, editGate(), this);
        e->setObjectName(name);
        e->setMaxLength(length);
        form->addRow(label, e);
        return e;
    };
    auto* descricao = edit(QStringLiteral("DESCRICAO"), QStringLiteral("w_Descricao"), QStringLiteral("Descrição"), 50);
    auto* ip = edit(QStringLiteral("ENDERECOIP"), QStringLiteral("w_EnderecoIP"), QStringLiteral("Endereço IP"), 30);
    for (QWidget* w : {static_cast<QWidget*>(descricao), static_cast<QWidget*>(ip)})
        w->setFocusPolicy(Qt::ClickFocus); // reached by the mouse only
    // The codes have no fixed list: one character typed freely.
    edit(QStringLiteral("STATUS"), QStringLiteral("w_Status"), QStringLiteral("Status"), 1);
    edit(QStringLiteral("TIPO"), QStringLiteral("w_Tipo"), QStringLiteral("Tipo"), 1);
    // The combo writes SETOR into the computer row and shows DESCRICAO from the matching row of
    // m_sectors.
    m_setor = new ui::DbLookupCombo(*m_computador, QStringLiteral("SETOR"), *m_sectors, QStringLiteral("SETOR"), QStringLiteral("DESCRICAO"),
                                    editGate(), this);
    m_setor->setObjectName(QStringLiteral("w_Setor"));
    form->addRow(QStringLiteral("Setor"), m_setor);
    panelDados()->addLayout(form);
    setDescriptionControl(descricao);

    gridModel()->setColumns({{.field = QStringLiteral("INDICE"), .title = QStringLiteral("Indice")},
                             {.field = QStringLiteral("DESCRICAO"), .title = QStringLiteral("Descrição")},
                             {.field = QStringLiteral("ENDERECOIP"), .title = QStringLiteral("Endereco IP")},
                             {.field = QStringLiteral("TIPO"), .title = QStringLiteral("Tipo")},
                             {.field = QStringLiteral("STATUS"), .title = QStringLiteral("Status")},
                             {.field = QStringLiteral("SETOR"), .title = QStringLiteral("Setor")}});
    setGridEditable();
    // The controller is opened only after every control and grid column has been set up.
    m_controllerOwner->open();
}

void TCad_Computer::onActivated()
{
    // Sectors may have been added in another window meanwhile.
    if (!m_computador->isActive())
        m_computador->open();
    // m_sectors is closed before reloadList so the combo does not keep the rows read at the last
    // activation.
    m_sectors->close();
    m_setor->reloadList();
    // The base activation runs after both datasets are ready.
    RecordForm::onActivated();
}

} // namespace assets
