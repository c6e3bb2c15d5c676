/*
 * Reads and edits the rights each user has on each program (ACESSOSP), the rights of each profile
 * (PERFILAP) and the profiles themselves (FUNCAO) in the Fatura database, and builds the mail that
 * lists a user's rights. Reads share one column layout, mapped into MatrixRight by readRights.
 * Writes run inside committed, which commits or rolls back the shared Fatura transaction while
 * keeping it open, so each change is visible at once. merge is the common path for applying a
 * profile and copying another user's rights: rows the user already has for a program, found by
 * existing, are updated, and the rest are inserted through insertRight. Changes to user rights
 * record USER1/DATA1 on insert, and USER2/DATA2 on update and just before deletion, taken from the
 * session's user code and the clock.
 */
#include "AccessMatrix.h"

#include <data/Clock.h>
#include <data/Maker.h>
#include <data/Session.h>
#include <data/Sgbd.h>
#include <db/DbError.h>
#include <db/Statement.h>
#include <messaging/MailSender.h>
#include <data/Prompter.h>
#include <records/RecordFormController.h>

namespace acesso {

namespace {

const QString S = QStringLiteral("S");
const QString N = QStringLiteral("N");

// Rights are stored as 'S' or 'N' text, so every flag written passes through this function.
QString yn(bool on)
{
    return on ? S : N;
}

const char* column(Flag f)
{
    // The returned name is placed directly into UPDATE text, so only these four fixed column names
    // can reach the SQL. A value outside the enum falls back to INCLUIR.
    switch (f) {
    case Flag::Incluir:
        return "INCLUIR";
    case Flag::Alterar:
        return "ALTERAR";
    case Flag::Excluir:
        return "EXCLUIR";
    case Flag::Imprimir:
        return "IMPRIMIR";
    }
    return "INCLUIR";
}

// Reads rights whose first columns are ACESSO, owner, PROGRAMA and the four flags; an
// eighth column, when there, is the user's name.
std::vector<MatrixRight> readRights(db::Statement& st)
{
    st.open();
    std::vector<MatrixRight> out;
    while (st.fetch()) {
        MatrixRight r;
        r.acesso = st.asInt64(0);
        r.owner = static_cast<int>(st.asInt64(1));
        r.programa = st.asString(2).trimmed();
        // A flag counts as set only when the column is exactly "S". Any other value, including
        // NULL, reads as false.
        r.incluir = st.asString(3) == S;
        r.alterar = st.asString(4) == S;
        r.excluir = st.asString(5) == S;
        r.imprimir = st.asString(6) == S;
        // Only usersOf selects the eighth column, U.A_NOME. The other queries leave nome empty.
        if (st.columnCount() > 7)
            r.nome = st.asString(7).trimmed();
        out.push_back(std::move(r));
    }
    return out;
}

// Runs a change and commits it at once; a failure leaves nothing of it behind.
template <typename F>
void committed(db::Transaction& tr, F&& change)
{
    try {
        change();
        // The retaining commit and rollback end the work but keep the transaction open, because
        // prepared statements and the other methods here keep using the same Fatura transaction
        // object. The exception is rethrown after rollback, so callers still see the failure.
        tr.commitRetaining();
    } catch (...) {
        tr.rollbackRetaining();
        throw;
    }
}

} // namespace

bool MatrixRight::flag(Flag f) const
{
    switch (f) {
    case Flag::Incluir:
        return incluir;
    case Flag::Alterar:
        return alterar;
    case Flag::Excluir:
        return excluir;
    case Flag::Imprimir:
        return imprimir;
    }
    return false;
}

bool AccessMatrix::mayAct() const
{
    // User code 1 may always act. Any other user needs a row in ACESSOSP for this program's name.
    if (m_session.userCode == 1)
        return true;
    return existing(m_session.userCode, programName()).has_value();
}

namespace {

// The users the window lists: active or blocked, never cancelled; the department by name.
const QString kUsersSelect = QStringLiteral("select U.CODIGO, U.A_NOME, U.EMAIL, D.NOME, U.SEXO from USUARIOS U LEFT JOIN DEPTO D ON D.DEPTO = U.DEPTO\n"
                                            "where U.codigo > 0 AND ( U.ATIVO <> 'N' OR U.ATIVO IS NULL )");

std::vector<MatrixUser> readUsers(db::Statement& st)
{
    st.open();
    std::vector<MatrixUser> out;
    while (st.fetch())
        out.push_back({static_cast<int>(st.asInt64(0)), st.asString(1).trimmed(), st.asString(2).trimmed(), st.asString(3).trimmed(),
                       st.asString(4).trimmed()});
    return out;
}

} // namespace

std::vector<MatrixUser> AccessMatrix::users() const
{
    db::Statement st(m_sgbd.transaction(data::Db::Fatura), kUsersSelect + QStringLiteral(" ORDER BY U.A_NOME ASC"));
    return readUsers(st);
}

std::optional<MatrixUser> AccessMatrix::user(int codigo) const
{
    // user() and the other keyed reads use the transaction's prepared statement for their text, so
    // repeated calls reuse one prepared statement and only the parameters change.
    db::Statement& st = m_sgbd.transaction(data::Db::Fatura).prepared(kUsersSelect + QStringLiteral(" AND U.CODIGO = :CODIGO"));
    st.setParam(QStringLiteral("CODIGO"), codigo);
    std::vector<MatrixUser> found = readUsers(st);
    if (found.empty())
        return std::nullopt;
    return std::move(found.front());
}

std::vector<MatrixRight> AccessMatrix::rights(int user, const QString& filter, const QString& orderBy, bool ascending) const
{
    static const QStringList sortable = {QStringLiteral("PROGRAMA"), QStringLiteral("INCLUIR"), QStringLiteral("ALTERAR"),
                                         QStringLiteral("EXCLUIR"), QStringLiteral("IMPRIMIR")};
    // The sort column is inserted into the SQL text, so only these five names are accepted, and
    // anything else sorts by PROGRAMA. ACESSO is added as a second key so that rows with the same
    // value keep a stable order.
    const QString order = sortable.contains(orderBy) ? orderBy : QStringLiteral("PROGRAMA");
    const QString text = filter.trimmed();
    db::Statement& st = m_sgbd.transaction(data::Db::Fatura).prepared(
                     QStringLiteral("select ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR from ACESSOSP\n"
                                    "WHERE OPERADOR = :CODIGO%1 order by %2 %3, ACESSO")
                         .arg(text.isEmpty() ? QString() : QStringLiteral(" AND PROGRAMA LIKE :BUSCA"), order,
                              ascending ? QStringLiteral("ASC") : QStringLiteral("DESC")));
    st.setParam(QStringLiteral("CODIGO"), user);
    // The filter is bound as a parameter wrapped in %, so "CAD" matches any program containing
    // CAD. An empty or blank filter leaves the LIKE clause out.
    if (!text.isEmpty())
        st.setParam(QStringLiteral("BUSCA"), QStringLiteral("%") + text + QStringLiteral("%"));
    return readRights(st);
}

std::vector<MatrixProgram> AccessMatrix::programs(const QString& filter) const
{
    db::Statement st(m_sgbd.transaction(data::Db::Fatura),
                     QStringLiteral("SELECT PROGRAMA, MENUHORIZONTAL, MENUVERTICAL, SUBMENU, RELATORIO, ESTATISTICA FROM PROGRAMASP\n%1 ORDER BY PROGRAMA")
                         .arg(filter.isEmpty() ? QStringLiteral("WHERE (1=1)") : QStringLiteral("WHERE UPPER( PROGRAMA ) LIKE :BUSCA")));
    if (!filter.isEmpty())
        st.setParam(QStringLiteral("BUSCA"), QStringLiteral("%") + filter.toUpper() + QStringLiteral("%"));
    st.open();
    std::vector<MatrixProgram> out;
    while (st.fetch())
        out.push_back({st.asString(0).trimmed(), st.value(1), st.value(2), st.value(3), st.asString(4), st.value(5)});
    return out;
}

std::vector<MatrixRight> AccessMatrix::usersOf(const QString& program) const
{
    db::Statement& st = m_sgbd.transaction(data::Db::Fatura).prepared(
                     QStringLiteral("SELECT A.ACESSO, A.OPERADOR, A.PROGRAMA, A.INCLUIR, A.ALTERAR, A.EXCLUIR, A.IMPRIMIR, U.A_NOME FROM ACESSOSP A\n"
                                    "INNER JOIN USUARIOS U ON ( U.CODIGO = A.OPERADOR )\n"
                                    "WHERE A.PROGRAMA = :PROGRAMA ORDER BY U.A_NOME"));
    st.setParam(QStringLiteral("PROGRAMA"), program);
    return readRights(st);
}

std::vector<MatrixProfile> AccessMatrix::profiles() const
{
    db::Statement st(m_sgbd.transaction(data::Db::Fatura), QStringLiteral("select FUNCAO, NOME from FUNCAO ORDER BY NOME ASC"));
    st.open();
    std::vector<MatrixProfile> out;
    while (st.fetch())
        out.push_back({static_cast<int>(st.asInt64(0)), st.asString(1).trimmed()});
    return out;
}

std::vector<MatrixRight> AccessMatrix::profileRights(int funcao) const
{
    db::Statement& st = m_sgbd.transaction(data::Db::Fatura).prepared(
                     QStringLiteral("SELECT ACESSO, FUNCAO, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR from PERFILAP\n"
                                    "WHERE FUNCAO=:FUNCAO ORDER BY PROGRAMA, ACESSO"));
    st.setParam(QStringLiteral("FUNCAO"), funcao);
    return readRights(st);
}

std::optional<qint64> AccessMatrix::existing(int user, const QString& program) const
{
    db::Statement& st = m_sgbd.transaction(data::Db::Fatura).prepared(
                     QStringLiteral("SELECT FIRST 1 ACESSO FROM ACESSOSP WHERE OPERADOR = :OPERADOR AND TRIM(PROGRAMA) = :PROGRAMA ORDER BY ACESSO"));
    st.setParam(QStringLiteral("OPERADOR"), user);
    st.setParam(QStringLiteral("PROGRAMA"), program.trimmed());
    st.open();
    if (!st.fetch())
        return std::nullopt;
    const qint64 acesso = st.asInt64(0);
    st.close();
    return acesso;
}

void AccessMatrix::insertRight(int user, const QString& program, const MatrixRight* flags, bool keepPrint)
{
    db::Transaction& tr = m_sgbd.transaction(data::Db::Fatura);
    // A report program ("0") is not printed unless granted; everything else prints.
    db::Statement kind(tr, QStringLiteral("SELECT RELATORIO FROM PROGRAMASP WHERE PROGRAMA = :PROGRAMA"));
    kind.setParam(QStringLiteral("PROGRAMA"), program);
    kind.open();
    // A program counts as a report only when RELATORIO is "0" after trimming. A program missing
    // from PROGRAMASP is not a report, so it gets print permission.
    const bool report = kind.fetch() && kind.asString(0).trimmed() == u"0";
    kind.close();
    db::Statement::exec(tr,
                        QStringLiteral("Insert into ACESSOSP (INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR, OPERADOR, PROGRAMA, CACHES, USER1, DATA1)\n"
                                       "values (:INCLUIR, :ALTERAR, :EXCLUIR, :IMPRIMIR, :OPERADOR, :PROGRAMA, :CACHES, :USER1, :DATA1)"),
                        {{QStringLiteral("INCLUIR"), yn(flags && flags->incluir)},
                         {QStringLiteral("ALTERAR"), yn(flags && flags->alterar)},
                         {QStringLiteral("EXCLUIR"), yn(flags && flags->excluir)},
                         {QStringLiteral("IMPRIMIR"), yn(flags && keepPrint ? flags->imprimir : !report)},
                         {QStringLiteral("OPERADOR"), user},
                         {QStringLiteral("PROGRAMA"), program.left(46)},
                         {QStringLiteral("CACHES"), N},
                         {QStringLiteral("USER1"), m_session.userCode},
                         {QStringLiteral("DATA1"), m_clock.now()}});
}

int AccessMatrix::grant(int user, const QStringList& programs)
{
    db::Transaction& tr = m_sgbd.transaction(data::Db::Fatura);
    int added = 0;
    for (const QString& p : programs) {
        // Blank names and programs the user already has are skipped, so granting the same list
        // twice adds nothing the second time. Each insert commits on its own, so a failure keeps
        // the earlier programs and the return value counts only those that were added.
        const QString program = p.trimmed().left(46);
        if (program.isEmpty() || existing(user, program))
            continue;
        committed(tr, [&] { insertRight(user, program, nullptr, false); });
        ++added;
    }
    return added;
}

void AccessMatrix::grantProfile(int funcao, const QStringList& programs)
{
    db::Transaction& tr = m_sgbd.transaction(data::Db::Fatura);
    // Every profile right starts with all four flags 'S'. Each program commits separately, so the
    // programs before a failing one stay.
    for (const QString& p : programs)
        committed(tr, [&] {
            db::Statement::exec(tr,
                                QStringLiteral("insert into PERFILAP (FUNCAO, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR, CACHES)\n"
                                               "values (:FUNCAO, :PROGRAMA, 'S', 'S', 'S', 'S', 'S')"),
                                {{QStringLiteral("FUNCAO"), funcao}, {QStringLiteral("PROGRAMA"), p.trimmed().left(46)}});
        });
}

void AccessMatrix::merge(int user, const std::vector<MatrixRight>& rows, bool withPrint)
{
    db::Transaction& tr = m_sgbd.transaction(data::Db::Fatura);
    // The whole batch commits once: a failure on any row rolls back every insert and update in it.
    committed(tr, [&] {
        for (const MatrixRight& r : rows) {
            const auto acesso = existing(user, r.programa);
            if (!acesso) {
                insertRight(user, r.programa, &r, withPrint);
                continue;
            }
            QVariantMap values{{QStringLiteral("INCLUIR"), yn(r.incluir)},
                               {QStringLiteral("ALTERAR"), yn(r.alterar)},
                               {QStringLiteral("EXCLUIR"), yn(r.excluir)},
                               {QStringLiteral("USER2"), m_session.userCode},
                               {QStringLiteral("DATA2"), m_clock.now()},
                               {QStringLiteral("ACESSO"), *acesso}};
            // When withPrint is false, IMPRIMIR is left out of both the parameters and the SET
            // list, so an existing row keeps its print flag.
            if (withPrint)
                values.insert(QStringLiteral("IMPRIMIR"), yn(r.imprimir));
            db::Statement::exec(tr,
                                QStringLiteral("update ACESSOSP set INCLUIR = :INCLUIR, ALTERAR = :ALTERAR, EXCLUIR = :EXCLUIR,%1\n"
                                               "USER2 = :USER2, DATA2 = :DATA2 where ACESSO = :ACESSO")
                                    .arg(withPrint ? QStringLiteral(" IMPRIMIR = :IMPRIMIR,") : QString()),
                                values);
        }
    });
}

void AccessMatrix::applyProfile(int user, int funcao)
{
    // A profile's flags are merged without the print flag: existing rights keep IMPRIMIR, and new
    // ones get it from the program kind.
    merge(user, profileRights(funcao), false);
}

AccessMatrix::CopyResult AccessMatrix::copy(int from, const QString& target)
{
    const QString text = target.trimmed();
    // Examples with from = 5: "" or " 5 " gives Ignored; "abc", "0" or a code no listed user has
    // gives UnknownUser; "12" for an active user 12 merges user 5's rights into 12, including the
    // print flags.
    if (text.isEmpty())
        return CopyResult::Ignored;
    bool number = false;
    const int to = text.toInt(&number);
    if (number && to == from)
        return CopyResult::Ignored;
    if (!number || to <= 0 || !user(to))
        return CopyResult::UnknownUser;
    merge(to, rights(from), true);
    return CopyResult::Copied;
}

void AccessMatrix::setFlag(qint64 acesso, Flag flag, bool on)
{
    db::Transaction& tr = m_sgbd.transaction(data::Db::Fatura);
    // Each call commits on its own, and only the chosen column changes together with the
    // USER2/DATA2 stamp.
    committed(tr, [&] {
        db::Statement::exec(tr,
                            QStringLiteral("update ACESSOSP set %1 = :V, USER2 = :USER2, DATA2 = :DATA2 where ACESSO = :ACESSO")
                                .arg(QString::fromLatin1(column(flag))),
                            {{QStringLiteral("V"), yn(on)},
                             {QStringLiteral("USER2"), m_session.userCode},
                             {QStringLiteral("DATA2"), m_clock.now()},
                             {QStringLiteral("ACESSO"), acesso}});
    });
}

void AccessMatrix::setProfileFlag(qint64 acesso, Flag flag, bool on)
{
    db::Transaction& tr = m_sgbd.transaction(data::Db::Fatura);
    committed(tr, [&] {
        // Profile rows carry no change stamp, so only the flag is written.
        db::Statement::exec(tr, QStringLiteral("update PERFILAP set %1 = :V where ACESSO = :ACESSO").arg(QString::fromLatin1(column(flag))),
                            {{QStringLiteral("V"), yn(on)}, {QStringLiteral("ACESSO"), acesso}});
    });
}

void AccessMatrix::stampAndDelete(const QString& table, qint64 acesso)
{
    db::Transaction& tr = m_sgbd.transaction(data::Db::Fatura);
    // The row says who deleted it and when before it goes, for whatever watches deletions.
    if (table == u"ACESSOSP")
        db::Statement::exec(tr, QStringLiteral("update ACESSOSP set USER2 = :USER2, DATA2 = :DATA2 where ACESSO = :ACESSO"),
                            {{QStringLiteral("USER2"), m_session.userCode}, {QStringLiteral("DATA2"), m_clock.now()}, {QStringLiteral("ACESSO"), acesso}});
    db::Statement::exec(tr, QStringLiteral("delete from %1 where ACESSO = :ACESSO").arg(table), {{QStringLiteral("ACESSO"), acesso}});
}

void AccessMatrix::withdraw(qint64 acesso)
{
    committed(m_sgbd.transaction(data::Db::Fatura), [&] { stampAndDelete(QStringLiteral("ACESSOSP"), acesso); });
}

void AccessMatrix::withdrawProfileRight(qint64 acesso)
{
    committed(m_sgbd.transaction(data::Db::Fatura), [&] { stampAndDelete(QStringLiteral("PERFILAP"), acesso); });
}

void AccessMatrix::deleteAll(int user)
{
    const std::vector<MatrixRight> rows = rights(user);
    // All deletions share one commit, so a failure leaves every right of the user in place.
    committed(m_sgbd.transaction(data::Db::Fatura), [&] {
        for (const MatrixRight& r : rows)
            stampAndDelete(QStringLiteral("ACESSOSP"), r.acesso);
    });
}

int AccessMatrix::setAll(int user, bool on, bool onlyDelete)
{
    int failed = 0;
    // Each setFlag commits separately. A database error on one right counts it as failed and moves
    // on, and flags already written for that right stay. With onlyDelete set, only EXCLUIR
    // changes.
    for (const MatrixRight& r : rights(user)) {
        try {
            if (!onlyDelete) {
                setFlag(r.acesso, Flag::Incluir, on);
                setFlag(r.acesso, Flag::Alterar, on);
            }
            setFlag(r.acesso, Flag::Excluir, on);
        } catch (const db::DbError&) {
            ++failed;
        }
    }
    return failed;
}

void AccessMatrix::showAudit(data::Prompter& prompter, qint64 acesso) const
{
    db::Statement st(m_sgbd.transaction(data::Db::Fatura),
                     QStringLiteral("SELECT A.USER1, U1.A_NOME, D1.NOME, A.DATA1, A.IP1, A.VERSAO1, A.USER2, U2.A_NOME, D2.NOME, A.DATA2, A.IP2, A.VERSAO2\n"
                                    "FROM ACESSOSP A LEFT JOIN USUARIOS U1 ON U1.CODIGO = A.USER1 LEFT JOIN DEPTO D1 ON D1.DEPTO = U1.DEPTO\n"
                                    "LEFT JOIN USUARIOS U2 ON U2.CODIGO = A.USER2 LEFT JOIN DEPTO D2 ON D2.DEPTO = U2.DEPTO\n"
                                    "WHERE A.ACESSO = :ACESSO"));
    st.setParam(QStringLiteral("ACESSO"), acesso);
    st.open();
    // A missing row, or a row with neither a creating nor a changing user, gets the warning
    // instead of the audit text.
    if (!st.fetch() || (st.isNull(0) && st.isNull(6))) {
        prompter.warning(QStringLiteral("Sem dados da auditoria do Registro!"));
        return;
    }
    // Columns 0 to 5 describe who created the row and columns 6 to 11 who last changed it, in the
    // order code, name, department, date, IP and version. person(at) reads one such block of six.
    auto person = [&st](int at) {
        if (st.isNull(at))
            return records::AuditPerson{};
        return records::AuditPerson{QString::number(st.asInt64(at)), st.asString(at + 1).trimmed(), st.asString(at + 2).trimmed(),
                                    st.value(at + 3).toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")), st.asString(at + 4).trimmed(),
                                    st.asString(at + 5).trimmed()};
    };
    prompter.information(records::sharedAuditText(person(0), person(6)));
}

int AccessMatrix::addProfile(const QString& nome)
{
    db::Transaction& tr = m_sgbd.transaction(data::Db::Fatura);
    int funcao = 0;
    committed(tr, [&] {
        db::Statement st(tr, QStringLiteral("insert into FUNCAO (NOME) values (:NOME) returning FUNCAO"));
        st.setParam(QStringLiteral("NOME"), nome.trimmed().left(30));
        st.execute();
        // RETURNING hands back the generated FUNCAO, which is read right after execute. The name
        // is trimmed and cut to 30 characters.
        funcao = static_cast<int>(st.asInt64(0));
    });
    return funcao;
}

void AccessMatrix::renameProfile(int funcao, const QString& nome)
{
    db::Transaction& tr = m_sgbd.transaction(data::Db::Fatura);
    committed(tr, [&] {
        db::Statement::exec(tr, QStringLiteral("update FUNCAO set NOME = :NOME where FUNCAO = :FUNCAO"),
                            {{QStringLiteral("NOME"), nome.trimmed().left(30)}, {QStringLiteral("FUNCAO"), funcao}});
    });
}

void AccessMatrix::deleteProfile(int funcao)
{
    db::Transaction& tr = m_sgbd.transaction(data::Db::Fatura);
    committed(tr, [&] {
        // The profile's rights are removed before the profile itself, and both deletions commit
        // together.
        db::Statement::exec(tr, QStringLiteral("delete from PERFILAP where FUNCAO = :FUNCAO"), {{QStringLiteral("FUNCAO"), funcao}});
        db::Statement::exec(tr, QStringLiteral("delete from FUNCAO where FUNCAO = :FUNCAO"), {{QStringLiteral("FUNCAO"), funcao}});
    });
}

QStringList AccessMatrix::treePrograms(const MenuNode& node)
{
    // A node with fewer than two children counts as one program, named by its own caption.
    // Otherwise leaf children give their captions, and each other child gives its children's
    // captions, going no deeper. For example, children A (a leaf) and B with B1 and B2 give A, B1
    // and B2, but not B.
    if (node.children.size() < 2)
        return {node.caption.left(46)};
    QStringList out;
    for (const MenuNode& child : node.children) {
        if (child.children.empty())
            out << child.caption.left(46);
        else
            for (const MenuNode& grandchild : child.children)
                out << grandchild.caption.left(46);
    }
    return out;
}

QString AccessMatrix::mailBody(const MatrixUser& user, const QString& operatorName, const std::vector<MatrixRight>& rights,
                               const QString& maker)
{
    const bool male = user.sexo == u"M";
    // The separator is 58 dashes. Program names are cut and padded to 38 characters, so the arrows
    // line up.
    const QString rule(58, QLatin1Char('-'));
    QStringList lines;
    lines << (male ? QStringLiteral("Prezado Sr. ") : QStringLiteral("Prezada Sra. ")) + user.nome + QStringLiteral(", ") << QString()
          << QStringLiteral("Estamos encaminhado um relação com os seus novos acessos, que a partir desta data, %1 terá direito junto a instituição.")
                 .arg(male ? QStringLiteral("o Sr.") : QStringLiteral("o Sra."))
          << QStringLiteral("Pedimos que desconsidere qualquer e-mail anterior recebido, relacionado ao mesmo assunto.") << QString()
          << QStringLiteral("Agradecemos sua Atenção,") << QString() << operatorName << QString() << rule
          << QStringLiteral("Descrição da Rotina") << rule;
    for (const MatrixRight& r : rights) {
        QString what;
        // The permission texts are concatenated in order: a right that may include and change
        // reads "pode incluir,pode alterar,". A right with none of the three flags reads as
        // view-only. The print flag is not shown.
        if (r.incluir)
            what += QStringLiteral("pode incluir,");
        if (r.alterar)
            what += QStringLiteral("pode alterar,");
        if (r.excluir)
            what += QStringLiteral("pode excluir");
        if (what.isEmpty())
            what = QStringLiteral("Só visualiza registros");
        lines << r.programa.left(38).leftJustified(38, QLatin1Char(' ')) + QStringLiteral(" -> ") + what;
    }
    lines << rule << maker;
    return lines.join(QLatin1Char('\n'));
}

AccessMatrix::RightsMail AccessMatrix::rightsMail(const MatrixUser& user, const QString& maker) const
{
    db::Transaction& tr = m_sgbd.transaction(data::Db::Fatura);
    // The sending account and its SMTP settings come from user code 1. If that row is missing, the
    // server settings and the sender stay at their defaults.
    db::Statement account(tr, QStringLiteral("SELECT A_NOME, SMTP, SMTPUSERID, SMTPSENHA, EMAIL, PORTAEMAIL, EMAILAUTENTIC, EMAILSSL\n"
                                             "FROM USUARIOS\nWHERE CODIGO=1"));
    account.open();
    RightsMail mail;
    messaging::MailServer& server = mail.server;
    messaging::MailMessage& message = mail.message;
    if (account.fetch()) {
        server.host = account.asString(1).trimmed();
        server.user = account.asString(2).trimmed();
        server.password = account.asString(3);
        // A NULL port is passed on as 0.
        server.port = account.isNull(5) ? 0 : static_cast<int>(account.asInt64(5));
        server.authenticate = account.asString(6).trimmed() == S;
        server.ssl = account.asString(7).trimmed() == S;
        message.from = {account.asString(0).trimmed(), account.asString(4).trimmed()};
    }
    account.close();
    db::Statement company(tr, QStringLiteral("SELECT FIRST 1 RAZAOSOCIAL FROM EMPRESAS"));
    company.open();
    const QString razao = company.fetch() ? company.asString(0).trimmed() : QString();
    company.close();
    message.to = {{user.nome, user.email}};
    message.subject = QStringLiteral("Seus novos acessos do programa ") + razao;
    // The body lists the rights the recipient has now, in program order, and signs with the
    // session user's name.
    message.body = mailBody(user, m_session.userName, rights(user.codigo), maker);
    return mail;
}

} // namespace acesso
