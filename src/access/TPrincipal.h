#pragma once

#include "ModuleAccess.h"

#include <QKeySequence>
#include <QUrl>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>

class QDialog;
class QLabel;
class QMdiArea;
class QMdiSubWindow;

namespace data {
class Prompter;
}

namespace acesso {

struct MenuNode;

// What a report command opens: a report or its filter dialog. Made on the command's first
// use and owned by the main window from then on, so every later use finds it as it was left.
class ReportLauncher {
public:
    virtual ~ReportLauncher() = default;
    virtual void launch() = 0;
};

// A filter dialog as a report command's object: shown (modal or not, as the dialog is set)
// and brought to the front. Owns the dialog, whose parent is the main window.
class DialogLauncher : public ReportLauncher {
public:
    explicit DialogLauncher(std::unique_ptr<QDialog> dialog);
    ~DialogLauncher() override;
    void launch() override;
    QDialog* dialog() const { return m_dialog.get(); }

private:
    std::unique_ptr<QDialog> m_dialog;
};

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
        QString kind = QStringLiteral("F"); // empty: the window opens without the module check
        QString objectName; // of the window, to find it again
        // Creates the window; it asks the provider for the user's rights when it needs them.
        std::function<QWidget*(std::function<records::Rights()>)> create;
        QString shortcutButton; // text of its button on the shortcut bar; empty: none
    };

    // A command of "&Relatórios".
    struct ReportCommand {
        QString caption; // the entry at position must bear it
        MenuPosition position;
        QString kind = QStringLiteral("F"); // empty: the command runs without the module check
        // Makes the report or dialog on first use; owner is the main window.
        std::function<std::unique_ptr<ReportLauncher>(QWidget* owner)> create;
    };

    explicit TPrincipal(QWidget* parent = nullptr);
    ~TPrincipal() override;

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
    void addReportCommand(ReportCommand command);
    // The reports catalogue: under "&Relatório Dinâmico", one command per name in the given
    // order, named "Opcao" + 3100, 3101..., captioned with the trimmed name and kept out of
    // the program table and the rights tree; choosing one calls `print` with its name. A
    // later call replaces the commands.
    void setReportCatalogue(const QStringList& names, std::function<void(const QString& name)> print);
    // configuraperfil: enables every entry for the administrator, else the entries the
    // user's rights point at; a right outside the menu is reported and skipped. Entries are
    // only ever enabled here.
    void enableCommands(bool all, const std::vector<MenuRight>& rights);
    // The menu entry with that caption (compared without surrounding blanks), or at a position.
    QAction* command(const QString& caption) const;
    QAction* entry(MenuPosition position) const;
    // The commands this build shows, as a tree of captions without "&": top-level menus,
    // their entries and sub-entries; separators, "Relatório Dinâmico" and entries kept out
    // of the program table (tag -1) are left out.
    std::vector<MenuNode> menuTree() const;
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
    // The entry at the command's position, which must bear its caption.
    QAction* placedEntry(const QString& caption, MenuPosition position);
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
    std::vector<std::unique_ptr<ReportLauncher>> m_reports; // one slot per report command
};

} // namespace acesso
