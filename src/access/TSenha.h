#pragma once

#include "LoginRules.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace data {
class IniFile;
}

namespace acesso {

class FingerprintReader;

// "Senha de Acesso ao Sistema": who starts the session. Accepted means confirmed (user()
// holds who); rejected means cancelled, or refused for good when endProgram() is set.
class TSenha : public QDialog {
    Q_OBJECT
public:
    TSenha(data::TSGBD& sgbd, data::Prompter& prompter, const data::Clock& clock, FingerprintReader& reader,
           DomainCheck domainCheck, std::function<QDateTime()> serverClock, QWidget* parent = nullptr);

    // Pre-fills the code (by the workstation's user name, else [main] usuario) and the password.
    // A pre-filled user who keeps the shortcut bar hidden says so through shortcutBarHidden().
    void prefill(const data::IniFile& userIni, const QString& workstationUser);

    const std::optional<LoginUser>& user() const { return m_user; }
    bool endProgram() const { return m_endProgram; }
    bool switchCompany() const { return m_switchCompany; }

signals:
    // The main window hides its shortcut bar (and unchecks its menu entry) for this user.
    void shortcutBarHidden();

protected:
    // Centred on the screen, whatever the main window behind it does.
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadUsers();
    bool codeCheck(); // false: refused, the focus is back in the code field
    void tryLogin(LoginPath path);
    void fingerprintLogin();

    data::TSGBD& m_sgbd;
    data::Prompter& m_prompter;
    LoginRules m_rules;
    FingerprintReader& m_reader;
    DomainCheck m_domainCheck;
    std::function<QDateTime()> m_serverClock;
    QLineEdit* m_code;
    QComboBox* m_users;
    QLineEdit* m_password;
    QPushButton *m_logar, *m_limpar, *m_sair, *m_digital, *m_mostrar;
    std::optional<LoginUser> m_user;
    bool m_endProgram = false;
    bool m_switchCompany = false;
    bool m_codeChecked = false; // the code field's text was checked and not changed since
};

} // namespace acesso
