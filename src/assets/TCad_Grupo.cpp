/*
 * Builds the asset-group window over the shared groups list from TDados, plus a sub-group list of
 * its own read from GRUPO1 with the current group's code as its :GRUPO parameter. create
 * configures both datasets and the controller, then hands them to the private constructor, which
 * lays out the group fields, the grid columns and an editable sub-group grid on an extra tab. The
 * sub-group list is first read when that tab is shown, and from then on followGroup rereads it
 * each time the groups list's current row changes. The destructor cuts the connections that could
 * reach the sub-group list once it is gone.
 */
#include "TCad_Grupo.h"

#include <data/Sgbd.h>
#include <data/TDados.h>
#include <records/GridEditing.h>
#include <ui/DbControls.h>

#include <QApplication>
#include <QFormLayout>
#include <QHeaderView>
#include <QTabWidget>
#include <QTableView>

namespace assets {

std::unique_ptr<TCad_Grupo> TCad_Grupo::create(const Context& c, data::TDados& dados, QWidget* parent)
{
    const QStringList columns{QStringLiteral("GRUPO"), QStringLiteral("DESCRICAO"), QStringLiteral("TAXADEPRECIA"), QStringLiteral("CONTAS")};
    // The shared list keeps its own numbering of new groups (its after-insert handler).
    db::Dataset& grupoP = dados.GrupoP();
    grupoP.setTableStatements(QStringLiteral("GRUPOP"), {QStringLiteral("GRUPO")}, columns, columns);

    auto subGrupo = std::make_unique<db::Dataset>(c.sgbd.transaction(data::Db::Bensat));
    // :GRUPO is bound in followGroup, which is also where this list is first opened.
    subGrupo->setSelectSql(QStringLiteral("select * from GRUPO1\nWHERE GRUPOP = :GRUPO\nORDER BY GRUPO\nASC"));
    // The two column lists differ only in DATASINC, which only the second one carries; GRUPO is
    // the key.
    subGrupo->setTableStatements(QStringLiteral("GRUPO1"), {QStringLiteral("GRUPO")},
                                 {QStringLiteral("GRUPO"), QStringLiteral("DESCRICAO"), QStringLiteral("GRUPOP")},
                                 {QStringLiteral("GRUPO"), QStringLiteral("DESCRICAO"), QStringLiteral("DATASINC"), QStringLiteral("GRUPOP")});
    subGrupo->setCommitAfterChange(true);
    data::SqlHelpers& sql = dados.sql();
    // A new sub-group takes the next GEN_GRUPO1 value as its code and the current group's code as
    // its parent. The lambda keeps references to the SQL helper and the groups list owned by
    // dados, so dados must outlive this dataset.
    subGrupo->hooks().afterInsert = [&sql, &grupoP](db::Dataset& d) {
        d.field(QStringLiteral("GRUPO")).setValue(sql.ProximoCodigo(QStringLiteral("GEN_GRUPO1"), data::Db::Bensat));
        d.field(QStringLiteral("GRUPOP")).setValue(grupoP.field(QStringLiteral("GRUPO")).value());
    };

    records::FormConfig config;
    config.table = QStringLiteral("GRUPOP");
    config.keyField = QStringLiteral("GRUPO");
    // The controller drives the shared groups list, so the form's buttons act on groups and never
    // on sub-groups.
    auto controller = std::make_unique<records::RecordFormController>(grupoP, config, c.sgbd, c.prompter, c.session, c.clock);
    controller->setRightsProvider(c.rights);
    return std::unique_ptr<TCad_Grupo>(new TCad_Grupo(grupoP, std::move(subGrupo), std::move(controller), c, parent));
}

// The base gets a reference to the controller before m_controllerOwner takes the pointer; moving a
// unique_ptr leaves the object where it is, so that reference stays valid.
TCad_Grupo::TCad_Grupo(db::Dataset& grupoP, std::unique_ptr<db::Dataset> subGrupo, std::unique_ptr<records::RecordFormController> controller,
                       const Context& context, QWidget* parent)
    : RecordForm(*controller, QStringLiteral("Cadastro de Grupo Bensatonial"), context.exeDir, parent), m_grupoP(grupoP),
      m_subGrupo(std::move(subGrupo)), m_controllerOwner(std::move(controller))
{
    setObjectName(QStringLiteral("TCad_Grupo"));
    auto* form = new QFormLayout;
    auto* nome = new ui::DbLineEdit(m_grupoP, QStringLiteral("DESCRICAO"), editGate(), this);
    nome->setObjectName(QStringLiteral("w_Nome"));
    nome->setMaxLength(40);
    form->addRow(QStringLiteral("Descrição"), nome);
    auto* deprecia = new ui::DbLineEdit(m_grupoP, QStringLiteral("TAXADEPRECIA"), editGate(), this);
    deprecia->setObjectName(QStringLiteral("w_Deprecia"));
    form->addRow(QStringLiteral("Taxa Deprec."), deprecia);
    auto* contabil = new ui::DbLineEdit(m_grupoP, QStringLiteral("CONTAS"), editGate(), this);
    contabil->setObjectName(QStringLiteral("w_Contabil"));
    contabil->setMaxLength(13);
    form->addRow(QStringLiteral("Conta Contábil"), contabil);
    panelDados()->addLayout(form);
    setDescriptionControl(nome);

    gridModel()->setColumns({{.field = QStringLiteral("GRUPO"), .title = QStringLiteral("Grupo")},
                             {.field = QStringLiteral("DESCRICAO"), .title = QStringLiteral("Descrição")},
                             {.field = QStringLiteral("TAXADEPRECIA"), .title = QStringLiteral("Taxa Depreciação(%)")},
                             {.field = QStringLiteral("CONTAS"), .title = QStringLiteral("Cod. Contábil")}});

    // The sub-groups of the current group, typed, added (Insert) and deleted (Ctrl+Delete) in
    // their grid under the same rights as the groups; the buttons stay with the groups.
    m_subGrid = new QTableView(this);
    m_subGrid->setObjectName(QStringLiteral("GradeSubGrupo"));
    // The model is parented to the grid and shows only code and description; GRUPOP is filled by
    // the after-insert handler.
    auto* subModel = new records::GridModel(m_subGrupo.get(), m_subGrid);
    subModel->setColumns({{.field = QStringLiteral("GRUPO"), .title = QStringLiteral("Sub-Grupo")},
                          {.field = QStringLiteral("DESCRICAO"), .title = QStringLiteral("Descrição")}});
    m_subGrid->setModel(subModel);
    ui::applyGridLook(m_subGrid);
    records::followCurrentRow(m_subGrid, subModel, *m_subGrupo);
    records::RecordFormController& ctl = *m_controllerOwner;
    db::Dataset& sub = *m_subGrupo;
    records::GridActions actions;
    // Editing goes on if a row is already being edited; otherwise it starts only from Browse state
    // with the change right, so a closed list or a user without that right gets false.
    actions.beginEdit = [&ctl, &sub] {
        if (sub.isEditing())
            return true;
        if (sub.state() != db::DatasetState::Browse || !ctl.rights().mayChange())
            return false;
        sub.edit();
        return true;
    };
    // Does nothing while the list is closed, as before the tab is first shown, or without the
    // insert right; a row still being typed is settled before the new one is appended.
    actions.insert = [&ctl, &sub] {
        if (sub.isActive() && ctl.rights().mayInsert()) {
            sub.checkBrowseMode();
            sub.append();
        }
    };
    actions.mayDelete = [&ctl] { return ctl.rights().mayDelete(); };
    new records::GridEditing(m_subGrid, sub, ctl.prompter(), actions);
    // The sub-groups have no buttons of their own: what was typed is saved when the grid is left.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // Counts the grid and any widget inside it, such as a cell editor, so moving from a cell
        // to its editor posts nothing.
        auto inGrid = [this](QWidget* w) { return w && (w == m_subGrid || m_subGrid->isAncestorOf(w)); };
        if (inGrid(old) && !inGrid(now) && m_subGrupo->isEditing())
            m_subGrupo->checkBrowseMode();
    });

    QTabWidget* tabs = m_pages = gridTabs();
    const int subTab = tabs->addTab(m_subGrid, QStringLiteral("SubGrupo"));
    // The sub-groups are read the first time their tab is shown, and follow the group from then on.
    connect(tabs, &QTabWidget::currentChanged, this, [this, subTab](int index) {
        // The flag is never reset, so later visits to the tab reread nothing; the group-move
        // connection below keeps the list current.
        if (index == subTab && !m_subOpened) {
            m_subOpened = true;
            followGroup();
        }
    });
    // The groups list is shared, so its current row may move from outside this window too; each
    // move rereads the sub-groups once the tab has been opened.
    connect(&m_grupoP, &db::Dataset::currentChanged, this, [this] {
        if (m_subOpened)
            followGroup();
    });
    // Opened after all connections; the group moves this causes are ignored while m_subOpened is
    // still false.
    m_controllerOwner->open();
}

TCad_Grupo::~TCad_Grupo()
{
    // The sub-group list goes before the widgets: nothing may reach it while they are torn
    // down (focus and tab changes), nor from the shared groups list, which outlives the window.
    QObject::disconnect(&m_grupoP, nullptr, this, nullptr);
    // Child widgets are deleted after m_subGrupo is destroyed but before QObject's own destructor
    // drops connections, so focus changes during that teardown would otherwise run the lambda.
    QObject::disconnect(qApp, nullptr, this, nullptr);
    if (m_pages)
        QObject::disconnect(m_pages, nullptr, this, nullptr);
}

void TCad_Grupo::followGroup()
{
    m_subGrupo->checkBrowseMode(); // a sub-group being typed is kept
    m_subGrupo->close();
    // A closed or empty groups list binds NULL, and GRUPOP = NULL holds for no row in SQL, so the
    // grid comes up empty; with current group 3 the query reads the sub-groups whose GRUPOP is 3.
    const bool hasGroup = m_grupoP.isActive() && !m_grupoP.isEmpty();
    m_subGrupo->setParam(QStringLiteral("GRUPO"), hasGroup ? m_grupoP.field(QStringLiteral("GRUPO")).value() : QVariant());
    m_subGrupo->open();
}

} // namespace assets
