/*
 * Edits which user and which profile may use each program, with users and profiles on the left,
 * programs, the menu tree and a profile list on the right, and commands between them. Every change
 * goes through m_matrix and is then shown by refilling the affected grids. m_user (-1 when none)
 * and m_mayAct are shared by all handlers: m_mayAct, read in moduleActivated, enables the commands
 * and makes the check boxes togglable. Grids are always refilled with their signals blocked, so
 * only a real click reaches the itemChanged handlers that write flags.
 */
#include "TControleAcesso.h"

#include <data/Maker.h>
#include <data/Prompter.h>
#include <data/Session.h>
#include <db/DbError.h>
#include <lookups/TConsulta.h>
#include <messaging/MailSender.h>
#include <messaging/TEmail.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace acesso {

namespace {

// With the 75 ms timer, tick returns on ticks 1 to 10 and searches on tick 11, about 825 ms after
// the last keystroke; an empty box searches on the first tick.
constexpr int kTicksBeforeSearch = 10;
// Check columns follow this order after the leading text columns, so check column f writes
// kFlags[f]; profile grids show only the first three, leaving out Imprimir.
const Flag kFlags[] = {Flag::Incluir, Flag::Alterar, Flag::Excluir, Flag::Imprimir};

// Read-only, row-selecting table whose column count comes from titles; callers set the rows later.
QTableWidget* grid(const char* name, const QStringList& titles, QAbstractItemView::SelectionMode mode = QAbstractItemView::SingleSelection)
{
    auto* g = new QTableWidget(0, static_cast<int>(titles.size()));
    g->setObjectName(QString::fromLatin1(name));
    g->setHorizontalHeaderLabels(titles);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(mode);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// The key under Qt::UserRole is what rowKey, the itemChanged handlers and the reload functions
// read back from column 0.
QTableWidgetItem* textItem(const QString& text, const QVariant& key = {})
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setData(Qt::UserRole, key);
    return item;
}

// "S" checked, "N" clear; a click or the space bar writes the flag at once.
QTableWidgetItem* checkItem(bool on, bool editable)
{
    auto* item = new QTableWidgetItem;
    // Without ItemIsUserCheckable the box still shows its state but cannot be toggled, which is
    // how a user without m_mayAct sees rights read-only.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | (editable ? Qt::ItemIsUserCheckable : Qt::NoItemFlags));
    item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    return item;
}

// Refills the whole grid; leading codes pick text columns (0 program, 1 owner number, 2 name),
// each keyed with r.acesso. For example, leading {1, 2} with 4 flags gives six columns: owner,
// name and four check boxes.
void fillRights(QTableWidget* g, const std::vector<MatrixRight>& rows, const std::vector<int>& leading, int flags, bool editable)
{
    // Without the blocker every setItem would fire itemChanged and write each flag back to the
    // matrix.
    const QSignalBlocker quiet(g);
    const int current = g->currentRow();
    g->setRowCount(static_cast<int>(rows.size()));
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const MatrixRight& r = rows[i];
        int c = 0;
        for (int lead : leading) {
            const QString text = lead == 0 ? r.programa : lead == 1 ? QString::number(r.owner) : r.nome;
            g->setItem(i, c++, textItem(text, r.acesso));
        }
        for (int f = 0; f < flags; ++f)
            g->setItem(i, c++, checkItem(r.flag(kFlags[f]), editable));
    }
    // Restores the same row index, which after a re-sort or filter may hold another record.
    if (current >= 0 && current < g->rowCount())
        g->setCurrentCell(current, 0);
}

// Returns 0 when no row is current; retirar and showAudit treat 0 as nothing chosen.
qint64 rowKey(const QTableWidget* g)
{
    const int row = g->currentRow();
    return row < 0 || !g->item(row, 0) ? 0 : g->item(row, 0)->data(Qt::UserRole).toLongLong();
}

QToolButton* button(const char* name, const QString& text, const QString& hint)
{
    auto* b = new QToolButton;
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

} // namespace

// m_matrix is built from m_c's members, so m_c must be declared before it in the class; the timer
// exists before build connects to it, and moduleActivated runs last because it needs the built
// widgets.
TControleAcesso::TControleAcesso(Context context, QWidget* parent)
    : QWidget(parent), m_c(std::move(context)), m_matrix(m_c.sgbd, m_c.session, m_c.clock), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("TControleAcesso"));
    setWindowTitle(QStringLiteral("Controle de Acesso dos Usuários"));
    m_timer->setInterval(75);
    connect(m_timer, &QTimer::timeout, this, &TControleAcesso::tick);
    build();
    reloadTree();
    moduleActivated();
}

TControleAcesso::~TControleAcesso() = default;

// Builds the three columns and the bottom bar, records which widgets depend on m_mayAct, and wires
// every signal.
void TControleAcesso::build()
{
    auto* root = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    root->addLayout(columns, 1);

    // Left: users and profiles.
    m_left = new QTabWidget;
    m_left->setObjectName(QStringLiteral("PageEsquerda"));
    auto* usersPage = new QWidget;
    auto* ul = new QVBoxLayout(usersPage);
    auto* pick = new QHBoxLayout;
    pick->addWidget(new QLabel(QStringLiteral("Usuário")));
    m_code = new QLineEdit;
    m_code->setObjectName(QStringLiteral("x_Usuario"));
    m_code->setMaximumWidth(70);
    pick->addWidget(m_code);
    m_users = new QComboBox;
    m_users->setObjectName(QStringLiteral("w_Usuario"));
    pick->addWidget(m_users, 1);
    ul->addLayout(pick);
    auto* info = new QHBoxLayout;
    // Display-only fields are left out of the focus chain.
    auto readOnly = [info](const char* name, const QString& label) {
        info->addWidget(new QLabel(label));
        auto* e = new QLineEdit;
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        info->addWidget(e);
        return e;
    };
    m_codigo = readOnly("w_Codigo", QStringLiteral("Codigo"));
    m_depto = readOnly("w_Depto", QStringLiteral("Depto"));
    m_email = readOnly("w_Email", QStringLiteral("e-mail"));
    auto* mail = button("BtnEmail", QStringLiteral("@"), QStringLiteral("Enviar mail com a Relação de Acessos ao Usuário"));
    info->addWidget(mail);
    ul->addLayout(info);
    // Column 0 is the program and columns 1 to 4 map to kFlags[column - 1] in the itemChanged
    // handler.
    m_rights = grid("GridAcesso", {QStringLiteral("Modulo do Sistema"), QStringLiteral("Incluir"), QStringLiteral("Alterar"),
                                   QStringLiteral("Excluir"), QStringLiteral("Imprimir")});
    ul->addWidget(m_rights, 1);
    auto* filter = new QHBoxLayout;
    filter->addWidget(new QLabel(QStringLiteral("Buscar")));
    m_filter = new QLineEdit;
    m_filter->setObjectName(QStringLiteral("EdFiltro"));
    filter->addWidget(m_filter);
    ul->addLayout(filter);
    m_left->addTab(usersPage, QStringLiteral("Usuários"));

    auto* profilesPage = new QWidget;
    auto* pl = new QVBoxLayout(profilesPage);
    m_profiles = grid("GridPerfil", {QStringLiteral("Descrição")});
    // Overrides grid's NoEditTriggers so a profile's name can be edited in place; its items are
    // plain QTableWidgetItems, so they stay editable.
    m_profiles->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    pl->addWidget(m_profiles, 1);
    // Three flag columns, matching the 3 that reloadProfileRights passes to fillRights.
    m_profileRights = grid("GridPerfilAcesso", {QStringLiteral("Modulo do Sistema"), QStringLiteral("Incluir"), QStringLiteral("Alterar"),
                                                QStringLiteral("Excluir")});
    pl->addWidget(m_profileRights, 2);
    m_left->addTab(profilesPage, QStringLiteral("Perfil"));
    columns->addWidget(m_left, 3);

    // Middle: the commands.
    auto* middle = new QVBoxLayout;
    auto* colocar = button("BtnColocar", QStringLiteral("<<"), QStringLiteral("Colocar Acesso"));
    auto* retirar = button("BtnRetirar", QStringLiteral(">>"), QStringLiteral("Retirar Acesso"));
    auto* auditoria = button("BtnAuditoria", QStringLiteral("A"), QStringLiteral("Auditória do Acesso (Lado Esquerdo da tela)"));
    auto* apagar = button("BtnApagarTodos", QStringLiteral("X"), QStringLiteral("Apagar todos os acessos do usuário"));
    auto* auditoriaRotinas = button("BtnAuditoriaRotinas", QStringLiteral("AR"), QStringLiteral("Auditória Rotinas (Lado Direito)"));
    auto* copiar = button("BtnCopiar", QStringLiteral("C"), QStringLiteral("Copiar os Controles de Acesso para o usuário..."));
    auto* semExclusao = button("BtnRetirarExclusao", QStringLiteral("-E"), QStringLiteral("Retirar os acessos de exclusão do usuario"));
    auto* ajuda = button("BtnAjuda", QStringLiteral("?"), QStringLiteral("Exibir ajuda do sistema (Manual on-line)"));
    for (QToolButton* b : {colocar, retirar, auditoria, apagar, auditoriaRotinas, copiar, semExclusao, ajuda})
        middle->addWidget(b);
    middle->addStretch();
    columns->addLayout(middle);

    // Right: programs, the menu tree, profiles.
    m_right = new QTabWidget;
    m_right->setObjectName(QStringLiteral("PageDireita"));
    auto* programsPage = new QWidget;
    auto* rl = new QVBoxLayout(programsPage);
    // Several programs can be chosen at once; colocar grants all of them through selectedPrograms.
    m_programs = grid("GridRotinas",
                      {QStringLiteral("PROGRAMA"), QStringLiteral("MENUHORIZONTAL"), QStringLiteral("MENUVERTICAL"), QStringLiteral("SUBMENU"),
                       QStringLiteral("RELATORIO"), QStringLiteral("ESTATISTICA")},
                      QAbstractItemView::ExtendedSelection);
    rl->addWidget(m_programs, 2);
    rl->addWidget(new QLabel(QStringLiteral("Relação de Usuário com Acessos a rotina acima")));
    // Two leading text columns (owner code, name) for fillRights' leading {1, 2}, so the flags
    // start at column 2.
    m_usersOf = grid("GridUserRotina", {QStringLiteral("OPERADOR"), QStringLiteral("A_NOME"), QStringLiteral("Incluir"), QStringLiteral("Alterar"),
                                        QStringLiteral("Excluir"), QStringLiteral("Imprimir")});
    rl->addWidget(m_usersOf, 1);
    auto* busca = new QHBoxLayout;
    busca->addWidget(new QLabel(QStringLiteral("Buscar")));
    m_busca = new QLineEdit;
    m_busca->setObjectName(QStringLiteral("w_Busca"));
    busca->addWidget(m_busca);
    rl->addLayout(busca);
    m_right->addTab(programsPage, QStringLiteral("Rotinas"));
    m_tree = new QTreeWidget;
    m_tree->setObjectName(QStringLiteral("Arvore"));
    m_tree->setHeaderLabel(QStringLiteral("Menu de Opções do Sistema"));
    m_right->addTab(m_tree, QStringLiteral("Árvore"));
    m_profilePage = new QWidget;
    auto* pr = new QVBoxLayout(m_profilePage);
    pr->addWidget(new QLabel(QStringLiteral("Perfil de Usuários")));
    m_profileList = new QListWidget;
    m_profileList->setObjectName(QStringLiteral("ListaPerfil"));
    pr->addWidget(m_profileList);
    // This is right-hand tab 2, the one leftTabChanged hides while the profiles tab is shown.
    m_right->addTab(m_profilePage, QStringLiteral("Perfil"));
    columns->addWidget(m_right, 3);

    // Bottom: prints and full access.
    auto* bottom = new QHBoxLayout;
    m_print = button("BtnImprimir", QStringLiteral("Imprimir"), QStringLiteral("Relatório de Acesso do Usuário"));
    m_direct = new QCheckBox(QStringLiteral("Direto p/ Impressora"));
    m_direct->setObjectName(QStringLiteral("CkImpressora"));
    m_all = new QCheckBox(QStringLiteral("Todos os Usuários."));
    m_all->setObjectName(QStringLiteral("CkTodos"));
    auto* printScreen = button("BtnImprimirTela", QStringLiteral("Imprimir Tela"), QStringLiteral("Relatório de Acesso do Usuário por Tela"));
    m_directScreen = new QCheckBox(QStringLiteral("Direto p/ Impressora"));
    m_directScreen->setObjectName(QStringLiteral("CkImpressoraTela"));
    auto* total = button("BtnAcessoTotal", QStringLiteral("Conceder Acesso Total(Incluir/Alterar/Excluir)"), QString());
    auto* semTotal = button("BtnRetirarTotal", QStringLiteral("Retirar Acesso Total(Incluir/Alterar/Excluir)"), QString());
    for (QWidget* w : std::initializer_list<QWidget*>{m_print, m_direct, m_all, printScreen, m_directScreen, total, semTotal})
        bottom->addWidget(w);
    bottom->addStretch();
    root->addLayout(bottom);

    // Only these follow m_mayAct; the audit, help and print buttons stay usable for a read-only
    // user.
    m_commands = {colocar, retirar, apagar, copiar, semExclusao, total, semTotal, mail, m_rights, m_profiles, m_profileRights, m_usersOf};

    connect(colocar, &QToolButton::clicked, this, &TControleAcesso::colocar);
    connect(retirar, &QToolButton::clicked, this, &TControleAcesso::retirar);
    connect(apagar, &QToolButton::clicked, this, &TControleAcesso::apagarTodos);
    connect(copiar, &QToolButton::clicked, this, &TControleAcesso::copiar);
    // acessoTotal(on, onlyDelete): "-E" only clears the delete flag, the two bottom buttons set or
    // clear all flags.
    connect(semExclusao, &QToolButton::clicked, this, [this] { acessoTotal(false, true); });
    connect(total, &QToolButton::clicked, this, [this] { acessoTotal(true, false); });
    connect(semTotal, &QToolButton::clicked, this, [this] { acessoTotal(false, false); });
    connect(mail, &QToolButton::clicked, this, &TControleAcesso::enviarEmail);
    connect(auditoria, &QToolButton::clicked, this, [this] { showAudit(rowKey(m_rights)); });
    connect(auditoriaRotinas, &QToolButton::clicked, this, [this] { showAudit(rowKey(m_usersOf)); });
    // Nothing happens when no help callback was given.
    connect(ajuda, &QToolButton::clicked, this, [this] {
        if (m_c.help)
            m_c.help(195);
    });
    connect(m_print, &QToolButton::clicked, this, &TControleAcesso::imprimir);
    connect(printScreen, &QToolButton::clicked, this, &TControleAcesso::imprimirTela);

    // Empty or non-numeric text gives -1, which setUser treats as no user and clears every field.
    connect(m_code, &QLineEdit::editingFinished, this, [this] {
        bool ok = false;
        const int codigo = m_code->text().trimmed().toInt(&ok);
        setUser(ok ? codigo : -1);
    });
    // Each item's data is the user's codigo, put there by moduleActivated.
    connect(m_users, &QComboBox::activated, this, [this](int index) { setUser(m_users->itemData(index).toInt()); });
    connect(m_filter, &QLineEdit::textChanged, this, &TControleAcesso::reloadRights);
    // Clicking the sorted column again flips the direction; a new column starts ascending. For
    // example, Incluir clicked twice sorts by INCLUIR ascending, then descending.
    connect(m_rights->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        static const QStringList names = {QStringLiteral("PROGRAMA"), QStringLiteral("INCLUIR"), QStringLiteral("ALTERAR"),
                                          QStringLiteral("EXCLUIR"), QStringLiteral("IMPRIMIR")};
        const QString wanted = names.value(section);
        m_ascending = wanted == m_order ? !m_ascending : true;
        m_order = wanted;
        reloadRights();
    });
    // The record key is read from column 0; the grid is refilled later, not here, because this
    // item is still in use.
    connect(m_rights, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (item->column() == 0 || !m_mayAct)
            return;
        m_matrix.setFlag(m_rights->item(item->row(), 0)->data(Qt::UserRole).toLongLong(), kFlags[item->column() - 1],
                         item->checkState() == Qt::Checked);
        reloadLater();
    });
    // The offset is 2 here because of the owner and name columns before the flags.
    connect(m_usersOf, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (item->column() < 2 || !m_mayAct)
            return;
        m_matrix.setFlag(m_usersOf->item(item->row(), 0)->data(Qt::UserRole).toLongLong(), kFlags[item->column() - 2],
                         item->checkState() == Qt::Checked);
        reloadLater();
    });
    connect(m_profileRights, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (item->column() == 0 || !m_mayAct)
            return;
        m_matrix.setProfileFlag(m_profileRights->item(item->row(), 0)->data(Qt::UserRole).toLongLong(), kFlags[item->column() - 1],
                                item->checkState() == Qt::Checked);
        reloadLater();
    });
    // The reload also runs when editing is not allowed, so a typed name is replaced by the stored
    // one.
    connect(m_profiles, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (m_mayAct)
            m_matrix.renameProfile(item->data(Qt::UserRole).toInt(), item->text());
        reloadLater();
    });
    // Changing the current profile or program refreshes the grid that depends on it.
    connect(m_profiles, &QTableWidget::currentCellChanged, this, [this] { reloadProfileRights(); });
    connect(m_programs, &QTableWidget::currentCellChanged, this, [this] { reloadUsersOf(); });
    // Upper-cases what is typed while keeping the cursor, and restarts the countdown so the search
    // waits for a pause in typing.
    connect(m_busca, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QSignalBlocker quiet(m_busca);
        const int at = m_busca->cursorPosition();
        m_busca->setText(text.toUpper());
        m_busca->setCursorPosition(at);
        m_ticks = 0;
        m_timer->start();
    });
    connect(m_left, &QTabWidget::currentChanged, this, &TControleAcesso::leftTabChanged);
    // The filter handles F1 on the code box and Insert or Ctrl+Delete on the profiles grid.
    m_profiles->installEventFilter(this);
    m_code->installEventFilter(this);
}

// Queued so the refill runs after the itemChanged handler returns; all three grids are refreshed
// because one flag appears in several of them.
void TControleAcesso::reloadLater()
{
    // The grids are read again once the cell that changed is no longer in use.
    QMetaObject::invokeMethod(this, [this] {
        reloadRights();
        reloadUsersOf();
        reloadProfiles();
    }, Qt::QueuedConnection);
}

// Rebuilds the user list with signals blocked so no activation fires, then re-reads the current
// user; one who no longer exists ends up as -1.
void TControleAcesso::moduleActivated()
{
    m_mayAct = m_matrix.mayAct();
    enableCommands();
    {
        const QSignalBlocker quiet(m_users);
        m_users->clear();
        for (const MatrixUser& u : m_matrix.users())
            m_users->addItem(u.nome, u.codigo);
    }
    setUser(m_user);
    reloadPrograms();
    reloadProfiles();
    m_right->setCurrentWidget(m_tree);
    m_left->setCurrentIndex(0);
}

void TControleAcesso::enableCommands()
{
    for (QWidget* w : m_commands)
        w->setEnabled(m_mayAct);
}

// Codes of 0 or less skip the lookup, and unknown codes also give -1, so typing 0 clears the user;
// every user field and the combo box are kept in step.
void TControleAcesso::setUser(int codigo)
{
    const std::optional<MatrixUser> u = codigo > 0 ? m_matrix.user(codigo) : std::nullopt;
    m_user = u ? u->codigo : -1;
    {
        const QSignalBlocker quiet(m_users);
        m_users->setCurrentIndex(u ? m_users->findData(u->codigo) : -1);
    }
    m_code->setText(u ? QString::number(u->codigo) : QString());
    m_codigo->setText(u ? QString::number(u->codigo) : QString());
    m_depto->setText(u ? u->depto : QString());
    m_email->setText(u ? u->email : QString());
    reloadRights();
}

// Created on first use and parented to this window, which deletes it.
lookups::TConsulta& TControleAcesso::consulta()
{
    if (!m_consulta)
        m_consulta = new lookups::TConsulta(m_c.sgbd, this);
    return *m_consulta;
}

// The chosen user is taken only when the dialog was accepted and holds a valid result.
void TControleAcesso::searchUser()
{
    if (consulta().showMode(QStringLiteral("Usuário")) == QDialog::Accepted && consulta().controller().result().isValid())
        setUser(consulta().CodigoUser());
}

// With no user the grid is emptied; the filter text, sort column and direction go to the matrix as
// they are.
void TControleAcesso::reloadRights()
{
    fillRights(m_rights, m_user > 0 ? m_matrix.rights(m_user, m_filter->text(), m_order, m_ascending) : std::vector<MatrixRight>{}, {0}, 4,
               m_mayAct);
}

// Every cell is keyed with the program name; signals are blocked, so selecting row 0 does not fire
// currentCellChanged and reloadUsersOf is called directly.
void TControleAcesso::reloadPrograms()
{
    const QSignalBlocker quiet(m_programs);
    const std::vector<MatrixProgram> rows = m_matrix.programs(m_busca->text().trimmed());
    m_programs->setRowCount(static_cast<int>(rows.size()));
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const MatrixProgram& p = rows[i];
        const QVariant cells[] = {p.programa, p.menuHorizontal, p.menuVertical, p.submenu, p.relatorio, p.estatistica};
        for (int c = 0; c < 6; ++c)
            m_programs->setItem(i, c, textItem(cells[c].toString(), p.programa));
    }
    if (!rows.empty())
        m_programs->setCurrentCell(0, 0);
    reloadUsersOf();
}

// An empty program, or no current row, shows an empty grid.
void TControleAcesso::reloadUsersOf()
{
    const int row = m_programs->currentRow();
    const QString program = row < 0 ? QString() : m_programs->item(row, 0)->data(Qt::UserRole).toString();
    fillRights(m_usersOf, program.isEmpty() ? std::vector<MatrixRight>{} : m_matrix.usersOf(program), {1, 2}, 4, m_mayAct);
}

// Keeps the current row within range: with 3 rows, a current row of 5 becomes 2, -1 becomes 0, and
// an empty list gives -1. The blocker stops currentCellChanged, hence the direct
// reloadProfileRights.
void TControleAcesso::reloadProfiles()
{
    const std::vector<MatrixProfile> rows = m_matrix.profiles();
    {
        const QSignalBlocker quiet(m_profiles);
        const int current = m_profiles->currentRow();
        m_profiles->setRowCount(static_cast<int>(rows.size()));
        for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
            auto* item = new QTableWidgetItem(rows[i].nome);
            item->setData(Qt::UserRole, rows[i].funcao);
            m_profiles->setItem(i, 0, item);
        }
        m_profiles->setCurrentCell(std::clamp(current, rows.empty() ? -1 : 0, static_cast<int>(rows.size()) - 1), 0);
    }
    m_profileList->clear();
    for (const MatrixProfile& p : rows) {
        auto* item = new QListWidgetItem(p.nome, m_profileList);
        item->setData(Qt::UserRole, p.funcao);
    }
    reloadProfileRights();
}

// currentProfile returns 0 when no row is current, which shows an empty grid.
void TControleAcesso::reloadProfileRights()
{
    const int funcao = currentProfile();
    fillRights(m_profileRights, funcao > 0 ? m_matrix.profileRights(funcao) : std::vector<MatrixRight>{}, {0}, 3, m_mayAct);
}

int TControleAcesso::currentProfile() const
{
    const int row = m_profiles->currentRow();
    return row < 0 || !m_profiles->item(row, 0) ? 0 : m_profiles->item(row, 0)->data(Qt::UserRole).toInt();
}

// Without a menu callback the tree stays empty; the recursive lambda receives itself because a
// lambda cannot name itself.
void TControleAcesso::reloadTree()
{
    m_tree->clear();
    if (!m_c.menu)
        return;
    auto add = [](auto& self, QTreeWidgetItem* item, const MenuNode& node) -> void {
        for (const MenuNode& child : node.children)
            self(self, new QTreeWidgetItem(item, {child.caption}), child);
    };
    for (const MenuNode& top : m_c.menu()) {
        auto* item = new QTreeWidgetItem(m_tree, {top.caption});
        add(add, item, top);
    }
}

bool TControleAcesso::usersTab() const
{
    return m_left->currentIndex() == 0;
}

// On the programs tab it gives the selected rows in order, or the current row if none is selected;
// on the tree tab, the programs under the current node; on the profile page, nothing.
QStringList TControleAcesso::selectedPrograms() const
{
    QStringList out;
    if (m_right->currentIndex() == 0) {
        // The rows chosen, whatever cell of them has the focus.
        QList<int> rows;
        for (const QModelIndex& index : m_programs->selectionModel()->selectedRows())
            rows << index.row();
        if (rows.isEmpty() && m_programs->currentRow() >= 0)
            rows << m_programs->currentRow();
        std::sort(rows.begin(), rows.end());
        for (int row : rows)
            out << m_programs->item(row, 0)->data(Qt::UserRole).toString();
    } else if (m_right->currentWidget() == m_tree && m_tree->currentItem()) {
        // The subtree is rebuilt from captions only, so treePrograms works from the captions
        // shown.
        std::function<MenuNode(QTreeWidgetItem*)> node = [&node](QTreeWidgetItem* item) {
            MenuNode n{item->text(0), {}};
            for (int i = 0; i < item->childCount(); ++i)
                n.children.push_back(node(item->child(i)));
            return n;
        };
        out = AccessMatrix::treePrograms(node(m_tree->currentItem()));
    }
    return out;
}

// The filter is cleared silently and the grid refilled so the full list shows. The profile page
// applies the chosen profile to a user; otherwise programs go to the user or to the current
// profile, and with no profile chosen nothing is granted.
void TControleAcesso::colocar()
{
    if (!m_mayAct)
        return;
    {
        const QSignalBlocker quiet(m_filter);
        m_filter->clear();
    }
    reloadRights();
    if (usersTab() && m_user <= 0) {
        m_c.prompter.warning(QStringLiteral("É necessário selecionar um usuário antes de atribuir direitos"));
        return;
    }
    if (m_right->currentWidget() == m_profilePage) {
        QListWidgetItem* profile = m_profileList->currentItem();
        if (profile && usersTab())
            m_matrix.applyProfile(m_user, profile->data(Qt::UserRole).toInt());
    } else {
        const QStringList programs = selectedPrograms();
        if (usersTab())
            m_matrix.grant(m_user, programs);
        else if (currentProfile() > 0)
            m_matrix.grantProfile(currentProfile(), programs);
    }
    reloadRights();
    reloadProfileRights();
    reloadUsersOf();
}

// Removes the current row's right from whichever left tab is shown; a key of 0 removes nothing.
void TControleAcesso::retirar()
{
    if (!m_mayAct)
        return;
    if (usersTab()) {
        if (const qint64 acesso = rowKey(m_rights))
            m_matrix.withdraw(acesso);
        reloadRights();
        reloadUsersOf();
    } else {
        if (const qint64 acesso = rowKey(m_profileRights))
            m_matrix.withdrawProfileRight(acesso);
        reloadProfileRights();
    }
}

// Works only on the users tab, and only after confirmation.
void TControleAcesso::apagarTodos()
{
    if (!m_mayAct || !usersTab())
        return;
    if (m_user <= 0) {
        m_c.prompter.warning(QStringLiteral("É necessário selecionar um usuário antes de apagar os direitos"));
        return;
    }
    if (!m_c.prompter.confirm(QStringLiteral("Deseja apagar todos os acessos do usuário selecionado")))
        return;
    m_matrix.deleteAll(m_user);
    reloadRights();
    reloadUsersOf();
}

// The target code is typed; only a real copy refreshes anything, and only the users-of grid,
// because the current user's rights do not change.
void TControleAcesso::copiar()
{
    if (!m_mayAct || m_user <= 0)
        return;
    QString target;
    if (!m_c.prompter.input(QStringLiteral("Copiar acesso para o Usuário"), QStringLiteral("Cód. Usuário"), target))
        return;
    switch (m_matrix.copy(m_user, target)) {
    case AccessMatrix::CopyResult::Ignored:
        return;
    case AccessMatrix::CopyResult::UnknownUser:
        m_c.prompter.warning(QStringLiteral("Usuário não Encontrado!"));
        return;
    case AccessMatrix::CopyResult::Copied:
        reloadUsersOf();
        m_c.prompter.information(QStringLiteral("Cópia realizada com sucesso"));
        return;
    }
}

// setAll returns how many updates failed; "Final do Processo!" is shown even after the error
// message.
void TControleAcesso::acessoTotal(bool on, bool onlyDelete)
{
    if (!m_mayAct || m_user <= 0)
        return;
    const int failed = m_matrix.setAll(m_user, on, onlyDelete);
    if (failed > 0)
        m_c.prompter.error(onlyDelete ? QStringLiteral("Erro ao atualizar acesso processo automatico")
                                      : QStringLiteral("Erro ao autualizar acesso processo automatico"));
    reloadRights();
    reloadUsersOf();
    m_c.prompter.information(QStringLiteral("Final do Processo!"));
}

// Needs a mail sender and a user with an e-mail address; the window is disabled while the message
// is sent so nothing else can be started until it returns.
void TControleAcesso::enviarEmail()
{
    if (!m_mayAct || m_user <= 0 || !m_c.mail)
        return;
    const std::optional<MatrixUser> u = m_matrix.user(m_user);
    if (!u || u->email.isEmpty())
        return;
    const AccessMatrix::RightsMail mail = m_matrix.rightsMail(*u, data::Maker::company() + QStringLiteral(" - ") + data::Maker::website());
    setEnabled(false);
    const messaging::SendResult result = messaging::sendOffThread(*m_c.mail, mail.server, mail.message);
    setEnabled(true);
    if (!result.delivered) {
        m_c.prompter.error(messaging::failureText(result));
        return;
    }
    m_c.prompter.information(QStringLiteral("Concluído envio de acessos do usuário!\r") + u->email);
}

// The left tab chooses the report; the profile listing ignores the all-users box and the current
// user.
void TControleAcesso::imprimir()
{
    if (!m_c.print)
        return;
    AccessPrint p;
    p.direct = m_direct->isChecked();
    if (!usersTab()) {
        p.kind = AccessPrint::Kind::Perfil;
    } else {
        p.kind = AccessPrint::Kind::Acesso;
        p.allUsers = m_all->isChecked();
        p.user = m_user;
    }
    m_c.print(p);
}

// Prints who may use the current program row; with no row nothing is printed.
void TControleAcesso::imprimirTela()
{
    const int row = m_programs->currentRow();
    if (!m_c.print || row < 0)
        return;
    AccessPrint p;
    p.kind = AccessPrint::Kind::Acesso2;
    p.program = m_programs->item(row, 0)->data(Qt::UserRole).toString();
    p.direct = m_directScreen->isChecked();
    m_c.print(p);
}

// Keys of 0 or less, as rowKey gives with no row, show nothing.
void TControleAcesso::showAudit(qint64 acesso)
{
    if (acesso <= 0)
        return;
    m_matrix.showAudit(m_c.prompter, acesso);
}

// The right side is moved off the profile page before hiding it, and that page is usable only with
// the users tab shown.
void TControleAcesso::leftTabChanged()
{
    const bool users = usersTab();
    if (!users && m_right->currentWidget() == m_profilePage)
        m_right->setCurrentWidget(m_tree);
    m_right->setTabVisible(2, users);
    m_profilePage->setEnabled(users);
    m_print->setToolTip(users ? QStringLiteral("Relatório de Acesso do Usuário") : QStringLiteral("Listagem de Perfis"));
}

// Stops the timer before searching so one pause gives one reload.
void TControleAcesso::tick()
{
    if (++m_ticks <= kTicksBeforeSearch && !m_busca->text().isEmpty())
        return;
    m_timer->stop();
    reloadPrograms();
}

// Insert returns true even when the prompt is cancelled, so the key never reaches the grid;
// profile keys work only with m_mayAct.
bool TControleAcesso::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_code && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        searchUser();
        return true;
    }
    if (watched == m_profiles && event->type() == QEvent::KeyPress && m_mayAct) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Insert) {
            QString nome;
            if (m_c.prompter.input(QStringLiteral("Perfil de Usuários"), QStringLiteral("Descrição"), nome) && !nome.trimmed().isEmpty()) {
                m_matrix.addProfile(nome);
                reloadProfiles();
            }
            return true;
        }
        if (key->key() == Qt::Key_Delete && key->modifiers() & Qt::ControlModifier && currentProfile() > 0) {
            if (m_c.prompter.confirm(QStringLiteral("Apagar o perfil selecionado?"))) {
                m_matrix.deleteProfile(currentProfile());
                reloadProfiles();
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Drops any pending search and reloads the unfiltered program list, so the next opening starts
// from the full list.
void TControleAcesso::closeEvent(QCloseEvent* e)
{
    m_timer->stop();
    {
        const QSignalBlocker quiet(m_busca);
        m_busca->clear();
    }
    reloadPrograms();
    QWidget::closeEvent(e);
}

} // namespace acesso
