/*
 * Builds the main window: a heading label, a home panel and an MDI area stacked in the central
 * widget, a shortcut bar, status labels, and a menu laid out from the fixed slot table below with
 * every slot hidden at first. A command registers through addModuleCommand, addReportCommand or
 * setReportCatalogue; its caption must match the slot at its position, and wire then shows that
 * slot and the menus above it. Triggering a command sets the heading, asks the access object when
 * the command has a kind, then reuses or creates a sub-window or report launcher. enableCommands
 * later turns on the slots the session may use, and mapearMenu hands every tag-0 slot to the
 * access object.
 */
#include "TPrincipal.h"
#include "AccessMatrix.h"

#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>
#include <data/Prompter.h>
#include <records/RecordForm.h>
#include <ui/ModuleWindow.h>
#include <data/TDados.h>
#include <QMenuBar>
#include <QStatusBar>
#include <QVBoxLayout>
#include <stdexcept>
#include <string_view>

namespace acesso {

namespace {

// The entries of the menu that the main window runs itself (positions in the menu table below).
constexpr MenuPosition kDynamicReports{1, 9, -1};
// Catalogue entries are named from this number on: the third report name becomes "Opcao3102".
constexpr int kFirstCatalogueCommand = 3100;
// Entry indexes count only level-1 rows, separators included, because level-2 rows go into
// sub-menus: in "&Utilitários", entry 12 is "Sai&r" and entry 11 is the separator just before it.
constexpr MenuPosition kBarToggle{2, 0, -1}, kFieldInformation{2, 5, -1}, kMapearMenu{2, 7, -1}, kQuitSeparator{2, 11, -1},
    kQuit{2, 12, -1}, kHelpContents{3, 0, -1}, kAbout{3, 1, -1};

} // namespace

// buildMenu must run before any entry() lookup here, since the positions resolve against the menus
// it creates.
TPrincipal::TPrincipal(QWidget* parent)
    : QMainWindow(parent), m_mdi(new QMdiArea), m_top(new QLabel), m_status(new QLabel), m_user(new QLabel)
{
    setObjectName(QStringLiteral("TPrincipal"));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    m_top->setObjectName(QStringLiteral("LabelTopo"));
    QFont f = m_top->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    m_top->setFont(f);
    m_top->setContentsMargins(8, 4, 8, 4);
    layout->addWidget(m_top);
    auto* home = new QLabel(QStringLiteral("<h2>Sistema de Controle Bensatonial</h2>"
                                           "<p>Use o menu <b>Cadastros</b> ou a barra de atalhos para começar.</p>"),
                            central);
    home->setObjectName(QStringLiteral("PanelInicial"));
    home->setAlignment(Qt::AlignCenter);
    m_home = home;
    layout->addWidget(m_home);
    m_mdi->setObjectName(QStringLiteral("AreaMdi"));
    layout->addWidget(m_mdi, 1);

    m_shortcuts = addToolBar(QStringLiteral("Atalhos"));
    m_shortcuts->setObjectName(QStringLiteral("BarraAtalho"));
    m_shortcuts->setMovable(false);
    QAction* homeButton = m_shortcuts->addAction(QStringLiteral("Tela Inicial"));
    connect(homeButton, &QAction::triggered, this, [this] {
        // Shows the home panel when it is hidden, or when no sub-window is open; it is hidden only
        // when it is visible and sub-windows exist.
        showHome(!m_home->isVisible() || m_mdi->subWindowList().isEmpty());
        m_top->setText(QStringLiteral("Sistema de Bensatônio ") + m_apelido);
    });
    setCentralWidget(central);
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &TPrincipal::subWindowActivated);

    buildMenu();
    m_toggleBar = entry(kBarToggle);
    m_toggleBar->setCheckable(true);
    m_toggleBar->setChecked(true);
    connect(m_toggleBar, &QAction::toggled, this, &TPrincipal::setShortcutBarShown);
    QAction* info = entry(kFieldInformation);
    info->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_I));
    connect(info, &QAction::triggered, this, &TPrincipal::showFieldInformation);
    QAction* map = entry(kMapearMenu);
    map->setObjectName(QStringLiteral("MapearMenu"));
    connect(map, &QAction::triggered, this, &TPrincipal::mapearMenu);
    QAction* quit = entry(kQuit);
    quit->setObjectName(QStringLiteral("Sair"));
    connect(quit, &QAction::triggered, this, &QWidget::close);
    connect(entry(kHelpContents), &QAction::triggered, this, [this] { showHelp(0); });
    QAction* about = entry(kAbout);
    about->setObjectName(QStringLiteral("Sobre"));
    connect(about, &QAction::triggered, this, [this] {
        if (m_aboutHandler)
            m_aboutHandler();
    });
    // Only the separator at kQuitSeparator is wired, so the two separators after "Construtor de
    // Relatório" stay hidden.
    for (QAction* a : {m_toggleBar, info, map, entry(kQuitSeparator), quit, entry(kHelpContents), about})
        wire(a);

    m_status->setObjectName(QStringLiteral("LabelStatus"));
    m_user->setObjectName(QStringLiteral("LabelUsuario"));
    statusBar()->addWidget(m_user);
    statusBar()->addPermanentWidget(m_status);
    // An empty short name still sets the heading and window title, so both read correctly before a
    // company is known.
    setCompanyShortName(QString());
}

namespace {

// One slot of the menu. Level 0 is a top-level menu, 1 its entry, 2 an entry of that entry's
// sub-menu. Entries with a registration wait disabled for the session's rights, and so do
// "Controle de Acesso", "&Dados da Empresa" and "Mapear Menu"; tag -1 keeps an entry out of
// the program table.
struct MenuSlot {
    // 0 opens a top menu; 1 and 2 are placed under the last row of the level above.
    int level;
    const char* caption;
    // The initial enabled state; enableCommands only ever turns entries on.
    bool enabled;
    // Read back through the "tag" property by menuTree, mapearMenu and the catalogue entries.
    int tag = 0;
};

// The positions are the ones PROGRAMASP and ACESSOSP hold for the whole suite: never
// reorder, only hide.
const MenuSlot kMenu[] = {
    {0, "&Cadastros", true},
    {1, "&Bensatonio", false},
    {1, "&Fornecedores", false},
    {1, "&Setores", false},
    {1, "Agrupamento", true},
    {2, "&Grupo Bensatonial", false},
    {2, "Cadastr&o de Sub-Grupo", false},
    {2, "Cadastro de Recepiente", false},
    {2, "Cadastro de Modelos Bensatoniais", false},
    {1, "U&nidades ", false},
    {1, "Cadastro de UFI&R", false},
    {1, "&Usuários", false},
    {1, "Técnico", false},
    {1, "Tabelas Auxiliares", true},
    {2, "&Computadores", false},
    {2, "&Impressoras", false},
    {0, "&Relatórios", true},
    {1, "&Listagem de Setores", false},
    {1, "L&istagem de Grupos Bensatoniais", false},
    {1, "&Bens Bensatoniais", false},
    {1, "Listagem de Bens Por Grupo", false},
    {1, "Listagem de Bens por Setor", false},
    {1, "Avaliação Bensatonial", false},
    {1, "Aquisição de Bens", false},
    {1, "Baixa de Bens", false},
    {1, "&Listagens Diversas", true},
    {2, "Listagem de &Usuários", false},
    {2, "Listagem de Modulos do Sistema", false},
    {2, "Relatório de Controle de &Acesso", false},
    {1, "&Relatório Dinâmico", true},
    {1, "Listagem de Bens por Sub-Grupo", true},
    {1, "Listagem de Manutenções", true},
    {1, "Listagem de Bens (Grupo/Setor)", false},
    {1, "Listagem por Ordem Alfabetica", false},
    {1, "Listagem de Bens por Fornecedor", false},
    {0, "&Utilitários", true},
    {1, "&Exibir/Esconder Barra de Atalho", true, -1},
    {1, "Construtor de Relatório", true},
    {1, "-", true, -1},
    {1, "-", true, -1},
    {1, "Controle de Acesso", false},
    {1, "Informações sobre campo", true, -1},
    {1, "&Dados da Empresa", false},
    {1, "Mapear Menu", false},
    {1, "Correio Eletrônico Interno/Troca de Senha", true, -1},
    {1, "Manutenção", true},
    {2, "Agenda de Manutenção", false},
    {2, "Rotina de Inspeção", false},
    {1, "Importar Bens", false},
    {1, "-", true, -1},
    {1, "Sai&r", true, -1},
    {0, "&Ajuda", true},
    {1, "&Ajuda sobre Bensatônio", true, -1},
    {1, "&Sobre...", true, -1},
};

constexpr const char* kTag = "tag";

QAction* addSlot(QMenu* menu, const MenuSlot& slot)
{
    // A caption of exactly "-" marks a separator; it still takes a position in the menu.
    QAction* a = slot.caption == std::string_view("-") ? menu->addSeparator() : menu->addAction(QString::fromUtf8(slot.caption));
    a->setEnabled(slot.enabled);
    a->setVisible(false); // until this build has a command for it
    a->setProperty(kTag, slot.tag);
    return a;
}

} // namespace

// A level-1 row gets a sub-menu only when the row right after it is level 2, and sub is reset at
// every level-1 row so level-2 rows attach to the nearest parent above. Top menus stay hidden
// until wire finds a visible entry in them.
void TPrincipal::buildMenu()
{
    QMenu* top = nullptr;
    QMenu* sub = nullptr;
    const std::size_t n = std::size(kMenu);
    for (std::size_t i = 0; i < n; ++i) {
        const MenuSlot& slot = kMenu[i];
        if (slot.level == 0) {
            top = menuBar()->addMenu(QString::fromUtf8(slot.caption));
            top->menuAction()->setVisible(false);
            m_menus.push_back(top);
        } else if (slot.level == 1) {
            QAction* a = addSlot(top, slot);
            sub = nullptr;
            if (i + 1 < n && kMenu[i + 1].level == 2) {
                sub = new QMenu(a->text(), top);
                a->setMenu(sub);
            }
        } else {
            addSlot(sub, slot);
        }
    }
}

// Any index outside the menus returns nullptr rather than failing; a submenu index on an entry
// with no sub-menu does the same.
QAction* TPrincipal::entry(MenuPosition p) const
{
    if (p.menu < 0 || p.menu >= static_cast<int>(m_menus.size()))
        return nullptr;
    const QList<QAction*> entries = m_menus[p.menu]->actions();
    if (p.entry < 0 || p.entry >= entries.size())
        return nullptr;
    QAction* a = entries[p.entry];
    if (p.submenu < 0)
        return a;
    if (!a->menu() || p.submenu >= a->menu()->actions().size())
        return nullptr;
    return a->menu()->actions()[p.submenu];
}

// Lists only visible top menus and entries that are neither separators, tag -1 nor blank;
// "Relatório Dinâmico" is skipped by its cleaned caption, and its catalogue entries carry tag -1
// anyway.
std::vector<MenuNode> TPrincipal::menuTree() const
{
    auto listed = [](const QAction* a) {
        return a->isVisible() && !a->isSeparator() && a->property(kTag).toInt() != -1 && !a->text().trimmed().isEmpty();
    };
    std::vector<MenuNode> tree;
    for (QMenu* top : m_menus) {
        if (!top->menuAction()->isVisible())
            continue;
        MenuNode root{data::LimpaTitulo(top->title()).trimmed(), {}};
        for (QAction* a : top->actions()) {
            if (!listed(a) || data::LimpaTitulo(a->text()).trimmed() == u"Relatório Dinâmico")
                continue;
            MenuNode node{data::LimpaTitulo(a->text()).trimmed(), {}};
            if (a->menu())
                for (QAction* s : a->menu()->actions())
                    if (listed(s))
                        node.children.push_back({data::LimpaTitulo(s->text()).trimmed(), {}});
            root.children.push_back(std::move(node));
        }
        tree.push_back(std::move(root));
    }
    return tree;
}

// Walks every top menu, so an action found as a top entry or inside an entry's sub-menu shows that
// entry and its top menu; deeper nesting is not reached.
void TPrincipal::wire(QAction* action)
{
    action->setVisible(true);
    for (QMenu* top : m_menus) {
        for (QAction* a : top->actions()) {
            if (a == action || (a->menu() && a->menu()->actions().contains(action))) {
                a->setVisible(true);
                top->menuAction()->setVisible(true);
            }
        }
    }
}

// The comparison uses the raw captions with mnemonics, trimmed on both sides: "U&nidades" matches
// the slot "U&nidades ".
QAction* TPrincipal::placedEntry(const QString& caption, MenuPosition position)
{
    QAction* action = entry(position);
    // A command at the wrong position would register its rights under another program.
    if (!action || action->text().trimmed() != caption.trimmed())
        throw std::logic_error("menu command out of place: " + caption.toStdString());
    wire(action);
    return action;
}

// The access check and form creation happen on each trigger; a second trigger of an open form only
// brings its sub-window forward through AbrirForm.
void TPrincipal::addModuleCommand(const ModuleCommand& c)
{
    QAction* action = placedEntry(c.caption, c.position);
    action->setObjectName(c.objectName + QStringLiteral("Menu"));
    action->setShortcut(c.shortcut);
    if (!c.shortcutButton.isEmpty()) {
        QAction* button = m_shortcuts->addAction(c.shortcutButton);
        // The shortcut button mirrors the menu entry's enabled state and triggers the entry
        // itself, so both paths go through the same access check.
        connect(action, &QAction::changed, button, [action, button] { button->setEnabled(action->isEnabled()); });
        button->setEnabled(action->isEnabled());
        connect(button, &QAction::triggered, action, &QAction::trigger);
    }
    connect(action, &QAction::triggered, this, [this, c] {
        m_top->setText(data::LimpaTitulo(c.caption));
        if (!c.kind.isEmpty() && m_access && !m_access->check(c.caption, c.position, c.kind).proceed)
            return;
        AbrirForm(c.objectName, [this, c] {
            ModuleAccess* access = m_access;
            const QString caption = c.caption;
            // Rights are fetched lazily, by caption, whenever the form calls the closure; with no
            // access object the form gets default rights.
            return c.create([access, caption] { return access ? access->rights(caption) : records::Rights(); });
        });
    });
}

// Each report command reserves an empty launcher slot by index; the launcher is created on the
// first permitted trigger and reused on later ones.
void TPrincipal::addReportCommand(ReportCommand c)
{
    QAction* action = placedEntry(c.caption, c.position);
    const std::size_t slot = m_reports.size();
    m_reports.emplace_back();
    connect(action, &QAction::triggered, this, [this, c = std::move(c), slot] {
        m_top->setText(data::LimpaTitulo(c.caption));
        if (!c.kind.isEmpty() && m_access && !m_access->check(c.caption, c.position, c.kind).proceed)
            return;
        if (!m_reports[slot])
            m_reports[slot] = c.create(this);
        m_reports[slot]->launch();
    });
}

// Each call replaces the previous catalogue. All entries share one copy of the print function
// through the shared pointer. Example: names {" A&B "} give a menu caption "A&&B" (shown as
// "A&B"), object name "Opcao3100", and print receives "A&B".
void TPrincipal::setReportCatalogue(const QStringList& names, std::function<void(const QString& name)> print)
{
    QAction* parent = entry(kDynamicReports);
    QMenu* menu = parent->menu();
    if (!menu) {
        menu = new QMenu(parent->text(), m_menus[kDynamicReports.menu]);
        parent->setMenu(menu);
    }
    for (QAction* old : menu->actions()) {
        menu->removeAction(old);
        // deleteLater rather than delete, since an old entry may be the one whose trigger is
        // running.
        old->deleteLater();
    }
    auto shared = std::make_shared<std::function<void(const QString&)>>(std::move(print));
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString name = names[i].trimmed();
        // The name as written: an "&" in it is no mnemonic.
        QAction* a = menu->addAction(QString(name).replace(u'&', QStringLiteral("&&")));
        a->setObjectName(QStringLiteral("Opcao%1").arg(kFirstCatalogueCommand + i));
        // Tag -1 keeps catalogue entries out of menuTree and mapearMenu.
        a->setProperty(kTag, -1);
        connect(a, &QAction::triggered, this, [this, shared, name] {
            m_top->setText(name);
            (*shared)(name);
        });
    }
    wire(parent);
}

DialogLauncher::DialogLauncher(std::unique_ptr<QDialog> dialog) : m_dialog(std::move(dialog)) {}

DialogLauncher::~DialogLauncher() = default;

// The launcher owns its dialog, so each launch reshows and raises the same dialog instead of
// making a new one.
void DialogLauncher::launch()
{
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
}

// With all set, every top entry and sub-entry is enabled, hidden ones too; otherwise only the
// positions in rights are enabled, and a position that resolves to no entry produces a warning
// naming its program. Nothing is ever disabled here.
void TPrincipal::enableCommands(bool all, const std::vector<MenuRight>& rights)
{
    if (all) {
        for (QMenu* top : m_menus)
            for (QAction* a : top->actions()) {
                a->setEnabled(true);
                if (a->menu())
                    for (QAction* s : a->menu()->actions())
                        s->setEnabled(true);
            }
        return;
    }
    for (const MenuRight& right : rights) {
        if (QAction* a = entry(right.position))
            a->setEnabled(true);
        else if (m_prompter)
            m_prompter->warning(QStringLiteral("O acesso a: '") + right.program
                                + QStringLiteral("' está com problema.\r Entre em contato com o administrador do sistema"));
    }
}

// Returns the first match in menu order, a top entry before its sub-entries; captions are compared
// with their mnemonics.
QAction* TPrincipal::command(const QString& caption) const
{
    for (QMenu* top : m_menus)
        for (QAction* a : top->actions()) {
            if (a->text().trimmed() == caption.trimmed())
                return a;
            if (a->menu())
                for (QAction* s : a->menu()->actions())
                    if (s->text().trimmed() == caption.trimmed())
                        return s;
        }
    return nullptr;
}

// Looks up an existing sub-window by the widget's object name; create runs only when none matches.
QWidget* TPrincipal::AbrirForm(const QString& objectName, const std::function<QWidget*()>& create)
{
    showHome(false);
    for (QMdiSubWindow* sub : m_mdi->subWindowList()) {
        if (sub->widget() && sub->widget()->objectName() == objectName) {
            sub->showMaximized();
            m_mdi->setActiveSubWindow(sub);
            return sub->widget();
        }
    }
    QWidget* w = create();
    QMdiSubWindow* sub = m_mdi->addSubWindow(w);
    sub->setAttribute(Qt::WA_DeleteOnClose, false); // kept, and shown again on the next request
    sub->showMaximized();
    return w;
}

// The reports and dialogs go before the window's other children, which they may use.
TPrincipal::~TPrincipal() = default;

void TPrincipal::subWindowActivated(QMdiSubWindow* sub)
{
    // A message box or a search window closing over the same window is no activation; the
    // area reports no window while the main window itself is inactive.
    if (!sub || sub == m_lastActivated)
        return;
    m_lastActivated = sub;
    if (auto* window = dynamic_cast<ui::ModuleWindow*>(sub->widget()))
        window->moduleActivated();
}

void TPrincipal::showHome(bool shown)
{
    m_home->setVisible(shown);
}

bool TPrincipal::shortcutBarShown() const
{
    return m_toggleBar->isChecked();
}

// The blocker stops the checkable action's toggled signal from calling back into this method when
// the state is set directly.
void TPrincipal::setShortcutBarShown(bool shown)
{
    const QSignalBlocker quiet(m_toggleBar);
    m_toggleBar->setChecked(shown);
    m_shortcuts->setVisible(shown);
    // The status bar hides and shows together with the shortcut bar.
    statusBar()->setVisible(shown);
}

// Needs a prompter, an access object and the user's confirmation. Hidden entries are mapped too,
// and only tag-0 rows are taken.
void TPrincipal::mapearMenu()
{
    if (!m_prompter || !m_access || !m_prompter->confirm(QStringLiteral("Você gostaria realmente de Refazer o Menu?")))
        return;
    std::vector<MappedEntry> entries;
    std::vector<QAction*> mapped;
    for (int i = 0; i < static_cast<int>(m_menus.size()); ++i) {
        m_menus[i]->menuAction()->setEnabled(true);
        const QList<QAction*> actions = m_menus[i]->actions();
        for (int j = 0; j < actions.size(); ++j) {
            QAction* a = actions[j];
            if (a->isSeparator() || a->property(kTag).toInt() != 0)
                continue;
            // Positions count separators exactly as entry() does; a top entry's third field is its
            // own text, a sub-entry's is its parent's.
            entries.push_back({a->text(), {i, j, -1}, a->text()});
            mapped.push_back(a);
            if (!a->menu())
                continue;
            const QList<QAction*> subs = a->menu()->actions();
            for (int k = 0; k < subs.size(); ++k) {
                if (subs[k]->isSeparator() || subs[k]->property(kTag).toInt() != 0)
                    continue;
                entries.push_back({subs[k]->text(), {i, j, k}, a->text()});
                mapped.push_back(subs[k]);
            }
        }
    }
    // Each caption the access object returns is reported as failed, yet every mapped entry is
    // still enabled afterwards.
    for (const QString& caption : m_access->mapMenu(entries))
        m_prompter->warning(QStringLiteral("Erro ao Criar acesso:") + caption);
    for (QAction* a : mapped)
        a->setEnabled(true);
    m_prompter->information(QStringLiteral("Menu Gerado com Sucesso!"));
}

bool TPrincipal::openStartScreen(const QString& tela)
{
    if (tela.isEmpty())
        return false;
    // Only the first letter counts: "setores" looks for Ctrl+S.
    const QKeySequence wanted(QStringLiteral("Ctrl+") + tela.left(1).toUpper());
    for (QMenu* top : m_menus)
        for (QAction* a : top->actions())
            for (QAction* candidate : a->menu() ? a->menu()->actions() + QList<QAction*>{a} : QList<QAction*>{a})
                if (candidate->shortcut() == wanted && candidate->isEnabled() && candidate->isVisible()) {
                    candidate->trigger();
                    return true;
                }
    return false;
}

void TPrincipal::setHelp(const QString& address, std::function<void(const QUrl&)> open)
{
    m_helpAddress = address;
    m_openHelp = std::move(open);
}

void TPrincipal::showHelp(int topic)
{
    if (!m_openHelp || m_helpAddress.isEmpty())
        return;
    // Topic 0 is the contents; the others are pages of the help site.
    m_openHelp(QUrl(topic == 0 ? m_helpAddress : m_helpAddress + QStringLiteral("/relatorio.asp?INDICE=") + QString::number(topic)));
}

void TPrincipal::showFieldInformation()
{
    // Acts only when the active sub-window holds a RecordForm, and asks about the widget that has
    // focus inside it; empty text shows nothing.
    QMdiSubWindow* front = m_mdi->activeSubWindow();
    auto* form = front ? qobject_cast<records::RecordForm*>(front->widget()) : nullptr;
    if (!form || !m_prompter)
        return;
    const QString text = form->fieldInformation(form->focusWidget());
    if (!text.isEmpty())
        m_prompter->information(text);
}

void TPrincipal::setCompanyShortName(const QString& apelido)
{
    m_apelido = apelido;
    m_top->setText(QStringLiteral("Sistema de Bensatônio ") + apelido);
    setWindowTitle(QStringLiteral("Sistema de Controle de Bensatônio - ") + apelido);
}

void TPrincipal::setUserText(const QString& text)
{
    m_user->setText(text);
}

void TPrincipal::setLegalNotice(const QString& text)
{
    m_status->setText(text);
}

void TPrincipal::closeEvent(QCloseEvent* e)
{
    // With no handler installed the window always closes.
    if (!m_closeHandler) {
        e->accept();
        return;
    }
    // A failing exit write leaves the window open; the error reaches the application handler.
    bool close = false;
    try {
        // The handler's result decides whether the window closes.
        close = m_closeHandler();
    } catch (...) {
        e->ignore();
        throw;
    }
    close ? e->accept() : e->ignore();
}

} // namespace acesso
