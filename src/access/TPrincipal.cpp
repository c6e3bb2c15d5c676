#include "TPrincipal.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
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
    m_mdi->setObjectName(QStringLiteral("AreaMdi"));
    layout->addWidget(m_mdi, 1);
    setCentralWidget(central);

    // The menus in the module's order; a command joins its menu when its window exists.
    for (const char* title : {"&Cadastros", "&Relatórios", "&Utilitários"})
        menu(QString::fromUtf8(title))->menuAction()->setVisible(false);
    QMenu* utilities = menu(QStringLiteral("&Utilitários"));
    QAction* quit = utilities->addAction(QStringLiteral("Sai&r"));
    quit->setObjectName(QStringLiteral("Sair"));
    connect(quit, &QAction::triggered, this, &QWidget::close);
    utilities->menuAction()->setVisible(true);
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Ajuda"));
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
    connect(action, &QAction::triggered, this, [this, c] {
        m_top->setText(data::LimpaTitulo(c.caption));
        if (m_access)
            m_access->check(c.caption, c.position, c.kind);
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

void TPrincipal::setCompanyShortName(const QString& apelido)
{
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
