#pragma once

#include "AccessMatrix.h"

#include <ui/ModuleWindow.h>

#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QTabWidget;
class QTableWidget;
class QTimer;
class QToolButton;
class QTreeWidget;

namespace data {
class Prompter;
}
namespace lookups {
class TConsulta;
}

namespace acesso {

// What a print button of the access window asks for.
struct AccessPrint {
    enum class Kind { Acesso, Perfil, Acesso2 }; // TListaAcesso, TListaPerfil, TListaAcesso2
    Kind kind = Kind::Acesso;
    int user = -1;        // TListaAcesso without allUsers
    bool allUsers = false;
    QString program;      // TListaAcesso2
    bool direct = false;  // straight to the printer
};

// "Controle de Acesso dos Usuários": the rights of users and profiles on this module's
// programs. It acts only for the administrator or a holder of a right on its own program,
// judged at every opening. A child of the main window's window area; the context's
// connections, prompter, session, clock and mail sender must outlive it.
class TControleAcesso : public QWidget, public ui::ModuleWindow {
    Q_OBJECT
public:
    struct Context {
        data::TSGBD& sgbd;
        data::Prompter& prompter;
        const data::Session& session;
        const data::Clock& clock;
        std::function<std::vector<MenuNode>()> menu; // the main window's commands
        messaging::MailSender* mail = nullptr;
        std::function<void(int topic)> help;
        std::function<void(const AccessPrint&)> print;
    };

    explicit TControleAcesso(Context context, QWidget* parent = nullptr);
    ~TControleAcesso() override;

    void moduleActivated() override;
    // One step of the programs search (75 ms apart on screen; tests call it themselves).
    void tick();
    QTimer* searchTimer() const { return m_timer; }
    int currentUser() const { return m_user; }
    void setPrint(std::function<void(const AccessPrint&)> print) { m_c.print = std::move(print); }
    // The search window F1 opens on the code field; made on first use, a child of this window.
    lookups::TConsulta& consulta();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void setUser(int codigo);
    void searchUser();
    void reloadRights();
    void reloadPrograms();
    void reloadUsersOf();
    void reloadProfiles();
    void reloadProfileRights();
    void reloadTree();
    void reloadLater();
    void enableCommands();
    bool usersTab() const;
    QStringList selectedPrograms() const;
    int currentProfile() const;

    void colocar();
    void retirar();
    void apagarTodos();
    void copiar();
    void acessoTotal(bool on, bool onlyDelete);
    void enviarEmail();
    void imprimir();
    void imprimirTela();
    void showAudit(qint64 acesso);
    void leftTabChanged();

    Context m_c;
    AccessMatrix m_matrix;
    int m_user = -1;
    bool m_mayAct = false;
    bool m_loading = false;
    QString m_order; // the column last clicked; none: by program
    bool m_ascending = true;
    int m_ticks = 0;
    QTimer* m_timer;
    QTabWidget* m_left;
    QTabWidget* m_right;
    QLineEdit* m_code;
    QComboBox* m_users;
    QLineEdit* m_codigo;
    QLineEdit* m_depto;
    QLineEdit* m_email;
    QTableWidget* m_rights;
    QLineEdit* m_filter;
    QTableWidget* m_profiles;
    QTableWidget* m_profileRights;
    QTableWidget* m_programs;
    QTableWidget* m_usersOf;
    QLineEdit* m_busca;
    QTreeWidget* m_tree;
    QListWidget* m_profileList;
    QWidget* m_profilePage;
    QCheckBox* m_direct;
    QCheckBox* m_all;
    QCheckBox* m_directScreen;
    std::vector<QWidget*> m_commands; // what only an entitled user may use
    QToolButton* m_print;
    lookups::TConsulta* m_consulta = nullptr;
};

} // namespace acesso
