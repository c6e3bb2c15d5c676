#pragma once

#include "ModuleAccess.h"

#include <QKeySequence>
#include <QMainWindow>
#include <functional>
#include <map>

class QLabel;
class QMdiArea;

namespace acesso {

// The main window: holds the module windows as MDI children. Its menus grow with the
// modules; closing it goes through the exit sequence given by the application.
class TPrincipal : public QMainWindow {
    Q_OBJECT
public:
    // A menu command that opens a module window.
    struct ModuleCommand {
        QString menu;     // top-level menu caption, "&Cadastros"
        QString submenu;  // "" or the entry's sub-menu caption ("Agrupamento")
        QString caption;  // "&Setores"
        QKeySequence shortcut;
        MenuPosition position;
        QString kind = QStringLiteral("F");
        QString objectName; // of the window, to find it again
        // Creates the window; it asks the provider for the user's rights when it needs them.
        std::function<QWidget*(std::function<records::Rights()>)> create;
    };

    explicit TPrincipal(QWidget* parent = nullptr);

    void setModuleAccess(ModuleAccess* access) { m_access = access; }
    void addModuleCommand(const ModuleCommand& command);
    // configuraperfil: opens the commands the user may use (every one for the administrator).
    void enableCommands(bool all, const std::vector<MenuPosition>& positions);
    QAction* command(const QString& caption) const;
    // AbrirForm: the module window of that name, created on first use and reused after.
    QWidget* AbrirForm(const QString& objectName, const std::function<QWidget*()>& create);

    QMdiArea* mdiArea() const { return m_mdi; }
    // Decides whether the window may close (the exit question and the logout writes).
    void setCloseHandler(std::function<bool()> handler) { m_closeHandler = std::move(handler); }
    void setAboutHandler(std::function<void()> handler) { m_aboutHandler = std::move(handler); }
    // The company's short name in the caption and the top label.
    void setCompanyShortName(const QString& apelido);
    // The maker's legal notice with the version, in the status bar.
    void setLegalNotice(const QString& text);
    // The user in session ("code - name"), at the left of the status bar.
    void setUserText(const QString& text);
    bool shortcutBarShown() const { return m_shortcutBarShown; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    QMenu* menu(const QString& title);

    QMdiArea* m_mdi;
    ModuleAccess* m_access = nullptr;
    std::vector<std::pair<MenuPosition, QAction*>> m_commands;
    std::map<QString, QMenu*> m_menus;
    QLabel* m_top;
    QLabel* m_status;
    QLabel* m_user;
    std::function<bool()> m_closeHandler;
    std::function<void()> m_aboutHandler;
    bool m_shortcutBarShown = true;
};

} // namespace acesso
