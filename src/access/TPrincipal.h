#pragma once

#include "ModuleAccess.h"

#include <QKeySequence>
#include <QUrl>
#include <QMainWindow>
#include <QPointer>
#include <functional>

class QLabel;
class QMdiArea;
class QMdiSubWindow;

namespace data {
class Prompter;
}

namespace acesso {

// The main window: holds the module windows as MDI children. Its menu is the whole menu the
// program table numbers (entries whose windows are not part of this build stay hidden, so
// every position keeps its number); closing it goes through the exit sequence given by the
// application. The module windows are children of its window area and die with it.
class TPrincipal : public QMainWindow {
    Q_OBJECT
public:
    // A menu command that opens a module window.
    struct ModuleCommand {
        QString caption;  // "&Setores"; the entry at position must bear it
        QKeySequence shortcut;
        MenuPosition position; // where the entry sits in the menu
        QString kind = QStringLiteral("F");
        QString objectName; // of the window, to find it again
        // Creates the window; it asks the provider for the user's rights when it needs them.
        std::function<QWidget*(std::function<records::Rights()>)> create;
        QString shortcutButton; // text of its button on the shortcut bar; empty: none
    };

    explicit TPrincipal(QWidget* parent = nullptr);

    void setModuleAccess(ModuleAccess* access) { m_access = access; }
    void setPrompter(data::Prompter* prompter) { m_prompter = prompter; }
    // The shortcut bar (and the status bar with it), as the user's preference says.
    void setShortcutBarShown(bool shown);
    // "Mapear Menu": asks, then records every command of the menu as a program.
    void mapearMenu();
    // Ctrl+Alt+I: what field the focused control of the window in front shows.
    void showFieldInformation();
    // The start screen a workstation asked for ([main] tela of user.ini): runs the command
    // whose shortcut is Ctrl + that letter. False when no enabled command has it.
    bool openStartScreen(const QString& tela);
    // Online help: the help pages' address (topic numbers go after it) and who opens it.
    void setHelp(const QString& address, std::function<void(const QUrl&)> open);
    void showHelp(int topic);
    void addModuleCommand(const ModuleCommand& command);
    // configuraperfil: enables every entry for the administrator, else the entries the
    // user's rights point at; a right outside the menu is reported and skipped. Entries are
    // only ever enabled here.
    void enableCommands(bool all, const std::vector<MenuRight>& rights);
    // The menu entry with that caption (compared without surrounding blanks), or at a position.
    QAction* command(const QString& caption) const;
    QAction* entry(MenuPosition position) const;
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
    bool shortcutBarShown() const;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void buildMenu();
    // Shows an entry that this build has a command for (and its menu and parent).
    void wire(QAction* action);
    void showHome(bool shown);
    void subWindowActivated(QMdiSubWindow* sub);

    QMdiArea* m_mdi;
    ModuleAccess* m_access = nullptr;
    data::Prompter* m_prompter = nullptr;
    class QToolBar* m_shortcuts;
    QWidget* m_home;
    QAction* m_toggleBar;
    QString m_helpAddress;
    std::function<void(const QUrl&)> m_openHelp;
    std::vector<QMenu*> m_menus; // top-level, in menu order
    QPointer<QMdiSubWindow> m_lastActivated;
    QLabel* m_top;
    QLabel* m_status;
    QLabel* m_user;
    QString m_apelido;
    std::function<bool()> m_closeHandler;
    std::function<void()> m_aboutHandler;
};

} // namespace acesso
