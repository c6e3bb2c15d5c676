#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace data {
class Clock;
class Prompter;
class TSGBD;
struct Session;
} // namespace data

#include <messaging/MailSender.h>

namespace acesso {

// A node of the main menu as the access tree shows it: its caption and its entries.
struct MenuNode {
    QString caption;
    std::vector<MenuNode> children;
};

// The flags of a right, in the order of the grids' check columns.
enum class Flag { Incluir, Alterar, Excluir, Imprimir };

struct MatrixUser {
    int codigo = 0;
    QString nome;
    QString email;
    QString depto; // the department's name
    QString sexo;
};

// A row of ACESSOSP (nome: the user's name, in the users-of-a-program grid) or of PERFILAP.
struct MatrixRight {
    qint64 acesso = 0;
    int owner = 0; // OPERADOR, or FUNCAO for a profile right
    QString programa;
    bool incluir = false, alterar = false, excluir = false, imprimir = false;
    QString nome;
    bool flag(Flag f) const;
};

struct MatrixProgram {
    QString programa;
    QVariant menuHorizontal, menuVertical, submenu;
    QString relatorio;
    QVariant estatistica;
};

struct MatrixProfile {
    int funcao = 0;
    QString nome;
};

// The access-control matrix of this module (ACESSOSP, PERFILAP, FUNCAO) on the main
// database: what the access window reads and every change it makes, each committed at once.
// One row per user and program: granting, applying a profile or copying onto a program the
// user already has sets that row's flags. Every typed text reaches SQL bound. Holds
// references to the connections, the session and the clock, which must outlive it.
class AccessMatrix {
public:
    AccessMatrix(data::TSGBD& sgbd, const data::Session& session, const data::Clock& clock)
        : m_sgbd(sgbd), m_session(session), m_clock(clock)
    {
    }

    static QString programName() { return QStringLiteral("Controle de Acesso"); }
    // The administrator, or a user holding a right on this window's program (read anew).
    bool mayAct() const;

    std::vector<MatrixUser> users() const;
    std::optional<MatrixUser> user(int codigo) const;
    // orderBy: a column of the rights grid ("PROGRAMA", "INCLUIR"...), anything else: PROGRAMA.
    std::vector<MatrixRight> rights(int user, const QString& filter = {}, const QString& orderBy = {}, bool ascending = true) const;
    std::vector<MatrixProgram> programs(const QString& filter = {}) const;
    std::vector<MatrixRight> usersOf(const QString& program) const;
    std::vector<MatrixProfile> profiles() const;
    std::vector<MatrixRight> profileRights(int funcao) const;

    // "Colocar Acesso": the programs the user lacks, each a new right; the count added.
    int grant(int user, const QStringList& programs);
    // A profile takes every program given, as often as it is given.
    void grantProfile(int funcao, const QStringList& programs);
    // The profile's flags onto the user: existing rights take them, missing ones are added.
    void applyProfile(int user, int funcao);
    enum class CopyResult { Ignored, UnknownUser, Copied };
    // The user's rights onto the user whose number is typed: nothing for an empty text or
    // the user's own number; UnknownUser unless it is an existing user's number.
    CopyResult copy(int from, const QString& target);
    void setFlag(qint64 acesso, Flag flag, bool on);
    void setProfileFlag(qint64 acesso, Flag flag, bool on);
    void withdraw(qint64 acesso);
    void withdrawProfileRight(qint64 acesso);
    void deleteAll(int user);
    // Incluir, Alterar and Excluir of every right of the user (only Excluir when
    // onlyDelete), row by row; returns how many rows failed.
    int setAll(int user, bool on, bool onlyDelete = false);

    // The record audit display for a right: who created and who last changed it.
    void showAudit(data::Prompter& prompter, qint64 acesso) const;

    int addProfile(const QString& nome);
    void renameProfile(int funcao, const QString& nome);
    void deleteProfile(int funcao);

    // The programs a tree node grants: itself with fewer than two entries, else its entries
    // (an entry with entries of its own gives those).
    static QStringList treePrograms(const MenuNode& node);
    // The message that tells a user his rights.
    static QString mailBody(const MatrixUser& user, const QString& operatorName, const std::vector<MatrixRight>& rights,
                            const QString& maker);
    // The mail that tells the user his rights, to go out through user 1's account.
    struct RightsMail {
        messaging::MailServer server;
        messaging::MailMessage message;
    };
    RightsMail rightsMail(const MatrixUser& user, const QString& maker) const;

private:
    void stampAndDelete(const QString& table, qint64 acesso);
    // flags: none for a plain grant; keepPrint takes their print flag instead of the program's default.
    void insertRight(int user, const QString& program, const MatrixRight* flags, bool keepPrint);
    std::optional<qint64> existing(int user, const QString& program) const;
    // The rows' flags onto the user's own rows, one per program, in one transaction: an
    // existing row takes them (and the print flag when withPrint), a missing one is added.
    void merge(int user, const std::vector<MatrixRight>& rows, bool withPrint);

    data::TSGBD& m_sgbd;
    const data::Session& m_session;
    const data::Clock& m_clock;
};

} // namespace acesso
