#include "TPrincipal.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>
#include <data/Prompter.h>
#include <records/RecordForm.h>
#include <data/TDados.h>
#include <QMenuBar>
#include <QStatusBar>
#include <QVBoxLayout>

namespace acesso {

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
        showHome(!m_home->isVisible() || m_mdi->subWindowList().isEmpty());
        m_top->setText(QStringLiteral("Sistema de Bensatônio ") + m_apelido);
    });
    setCentralWidget(central);

    // The menus in the module's order; a command joins its menu when its window exists.
    for (const char* title : {"&Cadastros", "&Relatórios", "&Utilitários"})
        menu(QString::fromUtf8(title))->menuAction()->setVisible(false);
    QMenu* utilities = menu(QStringLiteral("&Utilitários"));
    m_toggleBar = utilities->addAction(QStringLiteral("&Exibir/Esconder Barra de Atalho"));
    m_toggleBar->setCheckable(true);
    m_toggleBar->setChecked(true);
    connect(m_toggleBar, &QAction::toggled, this, &TPrincipal::setShortcutBarShown);
    QAction* map = utilities->addAction(QStringLiteral("Mapear Menu"));
    map->setObjectName(QStringLiteral("MapearMenu"));
    connect(map, &QAction::triggered, this, &TPrincipal::mapearMenu);
    QAction* info = utilities->addAction(QStringLiteral("Informações sobre campo"));
    info->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_I));
    connect(info, &QAction::triggered, this, &TPrincipal::showFieldInformation);
    utilities->addSeparator();
    QAction* quit = utilities->addAction(QStringLiteral("Sai&r"));
    quit->setObjectName(QStringLiteral("Sair"));
    connect(quit, &QAction::triggered, this, &QWidget::close);
    utilities->menuAction()->setVisible(true);
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Ajuda"));
    QAction* contents = help->addAction(QStringLiteral("&Ajuda sobre Bensatônio"));
    connect(contents, &QAction::triggered, this, [this] { showHelp(0); });
    QAction* about = help->addAction(QStringLiteral("&Sobre..."));
    about->setObjectName(QStringLiteral("Sobre"));
    connect(about, &QAction::triggered, this, [this] {
        if (m_aboutHandler)
            m_aboutHandler();
    });

    m_status->setObjectName(QStringLiteral("LabelStatus"));
    m_user->setObjectName(QStringLiteral("LabelUsuario"));
    statusBar()->addWidget(m_user);
    statusBar()->addPermanentWidget(m_status);
    setCompanyShortName(QString());
}

QMenu* TPrincipal::menu(const QString& title)
{
    auto it = m_menus.find(title);
    if (it != m_menus.end())
        return it->second;
    QMenu* m = menuBar()->addMenu(title);
    m_menus[title] = m;
    return m;
}

void TPrincipal::addModuleCommand(const ModuleCommand& c)
{
    QMenu* top = menu(c.menu);
    top->menuAction()->setVisible(true);
    QMenu* target = top;
    if (!c.submenu.isEmpty()) {
        const QString key = c.menu + u'>' + c.submenu;
        auto it = m_menus.find(key);
        if (it == m_menus.end())
            it = m_menus.emplace(key, top->addMenu(c.submenu)).first;
        target = it->second;
    }
    QAction* action = target->addAction(c.caption);
    action->setObjectName(c.objectName + QStringLiteral("Menu"));
    action->setShortcut(c.shortcut);
    action->setEnabled(false); // until the session's rights open it
    m_commands.emplace_back(c.position, action);
    m_mapped.emplace_back(c.caption, c.position);
    if (!c.shortcutButton.isEmpty()) {
        QAction* button = m_shortcuts->addAction(c.shortcutButton);
        connect(action, &QAction::changed, button, [action, button] { button->setEnabled(action->isEnabled()); });
        button->setEnabled(false);
        connect(button, &QAction::triggered, action, &QAction::trigger);
    }
    connect(action, &QAction::triggered, this, [this, c] {
        m_top->setText(data::LimpaTitulo(c.caption));
        if (m_access && !m_access->check(c.caption, c.position, c.kind).proceed)
            return;
        AbrirForm(c.objectName, [this, c] {
            ModuleAccess* access = m_access;
            const QString caption = c.caption;
            return c.create([access, caption] { return access ? access->rights(caption) : records::Rights(); });
        });
    });
}

void TPrincipal::enableCommands(bool all, const std::vector<MenuPosition>& positions)
{
    for (auto& [position, action] : m_commands)
        if (all || std::find(positions.begin(), positions.end(), position) != positions.end())
            action->setEnabled(true);
}

QAction* TPrincipal::command(const QString& caption) const
{
    for (const auto& [position, action] : m_commands)
        if (action->text() == caption)
            return action;
    return nullptr;
}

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

void TPrincipal::showHome(bool shown)
{
    m_home->setVisible(shown);
}

bool TPrincipal::shortcutBarShown() const
{
    return m_toggleBar->isChecked();
}

void TPrincipal::setShortcutBarShown(bool shown)
{
    const QSignalBlocker quiet(m_toggleBar);
    m_toggleBar->setChecked(shown);
    m_shortcuts->setVisible(shown);
    statusBar()->setVisible(shown);
}

void TPrincipal::mapearMenu()
{
    if (!m_prompter || !m_access || !m_prompter->confirm(QStringLiteral("Você gostaria realmente de Refazer o Menu?")))
        return;
    for (const QString& caption : m_access->mapMenu(m_mapped))
        m_prompter->warning(QStringLiteral("Erro ao Criar acesso:") + caption);
    enableCommands(true, {});
    m_prompter->information(QStringLiteral("Menu Gerado com Sucesso!"));
}

bool TPrincipal::openStartScreen(const QString& tela)
{
    if (tela.isEmpty())
        return false;
    const QKeySequence wanted(QStringLiteral("Ctrl+") + tela.left(1).toUpper());
    for (const auto& [position, action] : m_commands) {
        if (action->shortcut() == wanted && action->isEnabled()) {
            action->trigger();
            return true;
        }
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
    if (!m_closeHandler) {
        e->accept();
        return;
    }
    // A failing exit write leaves the window open; the error reaches the application handler.
    bool close = false;
    try {
        close = m_closeHandler();
    } catch (...) {
        e->ignore();
        throw;
    }
    close ? e->accept() : e->ignore();
}

} // namespace acesso
