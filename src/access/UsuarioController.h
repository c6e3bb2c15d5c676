#pragma once

#include <records/RecordFormController.h>

#include <memory>
#include <optional>

namespace data {
class TDados;
}

namespace acesso {

class FingerprintReader;

// The strength the password box shows while it is typed ("Fraca" .. "Ótima"); advisory.
QString ForcaSenha(const QString& text);

// The first of the save rules a new password breaks (judged on the text that would be
// stored, blanks around it removed), or empty when it passes them. "Different from the old"
// is the caller's, since only the server sees the stored one.
QString passwordRuleBroken(const QString& trimmed);

// The columns of USUARIOS this form writes; SENHA is never among them (see UserPassword.h).
const QStringList& usuarioColumns();

// The rules of "Cadastro de Usuários", without widgets: one user at a time over USUARIOS
// on the main database, the new-user defaults, the field checks, the password written with
// the user row, delete checks, the fingerprint enrolment and the professional record.
// Owns its dataset; the reader is borrowed and must outlive the controller.
class UsuarioController : public records::RecordFormController {
    Q_OBJECT
public:
    UsuarioController(data::TSGBD& sgbd, data::TDados& dados, data::Prompter& prompter, const data::Session& session,
                      const data::Clock& clock, std::function<records::Rights()> rights);
    ~UsuarioController() override;

    // Opens on the logged-in user.
    void start();
    // Shows this user; false (the one shown stays) when there is none.
    bool showUser(int code);
    int currentCode() const;
    data::TDados& dados() const { return m_dados; }

    // The password box: what it holds now. Changing it while a user is being entered or
    // edited marks the password as changed.
    void setPasswordText(const QString& text);
    bool passwordChanged() const { return m_mudouSenha; }

    void incluir() override;
    void alterar() override;
    void excluir() override;
    void confirmar() override;
    void naoConfirmar() override;

    // "Cadastrar Digital": enrols the shown user's fingers; stops at the first failure.
    void cadastrarDigital(FingerprintReader& reader);
    // Scroll Lock: shows the user whose finger the reader identifies.
    void identificarDigital(FingerprintReader& reader);
    // "Gerar Cadastro Profissional".
    void gerarProfissional();
    // Whether the shown user has enrolled fingers (the indicator beside the button).
    bool hasFingers();

    // The lists of "Outros Dados", read while that tab is shown.
    db::Dataset& logins() { return *m_logins; }
    db::Dataset& estoques() { return *m_estoques; }
    db::Dataset& unidades() { return *m_unidades; }
    void setOtherDataShown(bool shown);
    bool unitsTab() const { return m_unitsTab; }

    // The top bar's record as JSON (double click).
    QString topBarJson();

signals:
    void userChanged();
    void passwordBoxReset(const QString& text);

protected:
    records::Enabled adjustEnabled(records::Enabled e) const override;

private:
    UsuarioController(std::unique_ptr<db::Dataset> ds, data::TSGBD& sgbd, data::TDados& dados, data::Prompter& prompter,
                      const data::Session& session, const data::Clock& clock, std::function<records::Rights()> rights);
    void checkCpf(const QVariant& value);
    void checkNascimento(const QVariant& value);
    void checkMedico(const QVariant& value);
    void followUser();
    bool protectedAdministrator() const;
    void saveUserRow();

    std::unique_ptr<db::Dataset> m_usuario;
    data::TDados& m_dados;
    std::unique_ptr<db::Dataset> m_logins, m_estoques, m_unidades;
    bool m_mudouSenha = false;
    QString m_senha;
    bool m_unitsTab = false;
    bool m_otherShown = false;
};

} // namespace acesso
