/*
 * Decides a login without any window. The typed code is normalised and looked up in USUARIOS.
 * attempt then runs the expiry and time-window checks, an optional domain bind and the
 * stored-password comparison, in an order set by the LoginPath. Wrong passwords are counted in
 * m_wrong across calls on the same object, and the tenth call blocks the user in the database. A
 * confirmed attempt writes nothing: the caller then calls startSession to log the entry and stamp
 * the user row, and sessionReminders for the start-of-session notices. All queries run on the
 * Fatura transaction of m_sgbd, and each write is committed with commitRetaining.
 */
#include "LoginRules.h"

#include <data/Clock.h>
#include <data/ProcessValues.h>
#include <data/Prompter.h>
#include <data/Session.h>
#include <data/Sgbd.h>
#include <db/Format.h>
#include <db/Statement.h>

#include <QStringList>

namespace acesso {

// Examples: "012345" has six characters, so it keeps "01234", loses its leading zeros and gives
// "1234". "000123" gives "00012", then "12". "0123" is not six long, so only its first zero goes,
// giving "123". "007" gives "07", which findUser still reads as 7.
QString normaliseCode(const QString& typed)
{
    QString code = typed;
    if (code.size() == 6) {
        code = code.left(5);
        while (code.startsWith(u'0'))
            code.remove(0, 1);
    }
    // This also runs after the six-character branch, but that branch has already stripped every
    // leading zero, so in practice it removes one zero from codes of other lengths.
    if (code.startsWith(u'0'))
        code.remove(0, 1);
    return code;
}

std::optional<LoginUser> LoginRules::findUser(const QString& normalisedCode, UserLookup lookup)
{
    bool ok = false;
    // A code that is empty or not a whole number after trimming fails here and finds nobody,
    // without touching the database.
    const qint64 number = normalisedCode.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    db::Transaction& tr = m_sgbd.transaction(data::Db::Fatura);
    // The column name is spliced into the SQL text, so it only ever comes from this fixed list;
    // the number itself is bound as :N.
    const QStringList columns = lookup == UserLookup::CodeOnly ? QStringList{QStringLiteral("CODIGO")}
                                                               : QStringList{QStringLiteral("CODIGO"), QStringLiteral("MATRICULA")};
    // The code is tried before the registration number, so a number that is one user's code and
    // another's registration finds the code's owner. A blocked user ("B") is still found; only "N"
    // rows are left out.
    for (const QString& column : columns) {
        db::Statement st(tr, QStringLiteral("SELECT CODIGO, A_NOME, SENHA, ATIVO, EXPIRA, HORAINICIO, HORAFIM, USUARIOAD, BARRAPROG FROM USUARIOS\n"
                                            "WHERE %1 = :N AND (ATIVO <> 'N' OR ATIVO IS NULL)")
                                 .arg(column));
        st.setParam(QStringLiteral("N"), number);
        st.open();
        // No row for this column: try the next one, and give up after the last.
        if (!st.fetch())
            continue;
        // Columns are read by position, in the order of the SELECT list. An empty EXPIRA,
        // HORAINICIO or HORAFIM becomes an invalid QDateTime, which expiryAndWindow reads as no
        // expiry or as midnight.
        LoginUser u;
        u.codigo = static_cast<int>(st.asInt64(0));
        u.nome = st.asString(1);
        u.senha = st.asString(2);
        u.ativo = st.asString(3);
        u.expira = st.value(4).toDateTime();
        u.horaInicio = st.value(5).toDateTime();
        u.horaFim = st.value(6).toDateTime();
        u.usuarioAD = st.asString(7);
        u.barraProg = st.asString(8);
        return u;
    }
    return std::nullopt;
}

bool LoginRules::expiryAndWindow(const LoginUser& user, CheckVariant variant, const QDateTime& serverNow)
{
    // User 1 skips both the expiry and the time-window checks on every path.
    if (user.codigo == 1)
        return true;
    // The CodeField and PanelKey variants keep these endings. Enter and Logar replace them below,
    // and Logar uses a different text for the window messages.
    QString suffix = QStringLiteral(". Qualquer dúvida: entre em contato com o CPD");
    QString suffixWindow = suffix;
    if (variant == CheckVariant::Enter)
        suffix = suffixWindow = QStringLiteral(". Qualquer dúvida: entre em contato com o TI");
    if (variant == CheckVariant::Logar) {
        suffix = QStringLiteral(". Qualquer dúvida: entre em contato com o Adminsitrador do Sistema");
        suffixWindow = QStringLiteral(". Qualquer dúvida: entre em contato com com o Adminsitrador do Sistema");
    }
    if (user.expira.isValid()) {
        // Expiry is compared against the server time passed in, while the window below uses the
        // local clock.
        if (serverNow >= user.expira) {
            m_prompter.warning(QStringLiteral("Seu acesso expirou. Entre em contato com o Administrador"));
            return false;
        }
        // This is only a warning, and the user still goes on. Example: with EXPIRA on the 10th and
        // serverNow on the 6th, 6 + 5 = 11 ≥ 10, so the date is shown; on the 4th, 9 < 10 and
        // nothing is said.
        if (serverNow.addDays(5) >= user.expira)
            m_prompter.warning(QStringLiteral("Seu acesso expira em ") + db::formatDate(user.expira.date()) + suffix);
    }
    // Only the time of day counts; an empty end is midnight, so the window is shut all day.
    const QTime now = m_clock.now().time();
    const QTime start = user.horaInicio.isValid() ? user.horaInicio.time() : QTime(0, 0);
    const QTime end = user.horaFim.isValid() ? user.horaFim.time() : QTime(0, 0);
    // Both bounds are inclusive: a login exactly at the start or end time passes, because only
    // strictly earlier or later times are refused.
    if (now < start) {
        m_prompter.warning(QStringLiteral("Sua permissão de acesso inicia em ") + db::formatTime(start) + suffixWindow);
        return false;
    }
    if (now > end) {
        // Only the CodeField variant words the end time with "em"; every other variant uses "as".
        const QString ended = variant == CheckVariant::CodeField ? QStringLiteral("Sua permissão de acesso terminou em ")
                                                                 : QStringLiteral("Sua permissão de acesso terminou as ");
        m_prompter.warning(ended + db::formatTime(end) + suffixWindow);
        return false;
    }
    return true;
}

bool LoginRules::wrongPassword(const LoginUser& user)
{
    // m_wrong lives on the object, so counts add up over every call on this LoginRules, whichever
    // user is passed.
    ++m_wrong;
    bool blocked = false;
    // The tenth call is the first with m_wrong above 9. From then on, each call blocks the user
    // again and logs another row.
    if (m_wrong > 9) {
        m_prompter.error(QStringLiteral("Senha Bloqueada. Entre em contato com com o Adminsitrador do Sistema"));
        db::Transaction& tr = m_sgbd.transaction(data::Db::Fatura);
        // Setting ATIVO to "B" keeps the user findable by findUser, so attempt can still refuse
        // him with its blocked message.
        db::Statement::exec(tr, QStringLiteral("UPDATE USUARIOS SET ATIVO='B' WHERE CODIGO=:CODIGO"), {{QStringLiteral("CODIGO"), user.codigo}});
        const data::ProcessValues& values = data::processValues();
        // The block is recorded as a LogUsuario row whose version ends in "*", which tells it
        // apart from the rows startSession writes.
        db::Statement::exec(tr,
                            QStringLiteral("insert into LogUsuario (USUARIO, SISTEMA, ENTRADA, IP, VERSAO)\n"
                                           "values (:USUARIO, :SISTEMA, :ENTRADA, :IP, :VERSAO)"),
                            {{QStringLiteral("USUARIO"), user.codigo},
                             {QStringLiteral("SISTEMA"), data::ProcessValues::systemName},
                             {QStringLiteral("ENTRADA"), m_clock.now()},
                             {QStringLiteral("IP"), values.localAddress},
                             {QStringLiteral("VERSAO"), values.versionText + u'*'}});
        // Both writes are committed together, after the error message has already been shown.
        tr.commitRetaining();
        blocked = true;
    }
    // Shown on every call, including the blocking one. After the third wrong password it reads 7;
    // after the tenth, 0.
    m_prompter.error(QStringLiteral("Senha Invalida. restam %1 vezes").arg(10 - m_wrong));
    return blocked;
}

AttemptResult LoginRules::attempt(LoginPath path, const QString& codeField, const QString& password, const QDateTime& serverNow,
                                  const DomainCheck& domainCheck, bool* switchCompany, std::optional<LoginUser>* who)
{
    // Every path except Logar switches the company record after a confirmed login. This is set
    // before any early return.
    if (switchCompany)
        *switchCompany = path != LoginPath::Logar;
    // Nothing typed yet is not a wrong password: counting it would let stray clicks block a user.
    if (password.trimmed().isEmpty())
        return path == LoginPath::Enter ? AttemptResult::Stopped : AttemptResult::FocusPassword;

    // The default lookup lets a registration number stand for the code. Enter then insists on the
    // code itself, further down.
    const std::optional<LoginUser> user = findUser(normaliseCode(codeField));
    if (!user) {
        m_prompter.error(QStringLiteral("Usuário não Encontrado!"));
        return AttemptResult::Stopped;
    }
    if (who)
        *who = user;

    // A domain account that binds stands for the password; the stored one is never shown.
    bool authenticated = false;
    auto domain = [&] {
        const qsizetype slash = user->usuarioAD.indexOf(u'\\');
        if (slash < 0 || !domainCheck || password.isEmpty())
            return;
        authenticated = domainCheck(user->usuarioAD.left(slash), user->usuarioAD.mid(slash + 1).left(100), password);
    };
    // Enter binds before the expiry check and Logar after it, so on Logar an expired user is
    // refused without contacting the domain. PanelKey never binds and always needs the stored
    // password.
    const CheckVariant variant = path == LoginPath::Enter ? CheckVariant::Enter : path == LoginPath::Logar ? CheckVariant::Logar : CheckVariant::PanelKey;
    if (path == LoginPath::Enter)
        domain();
    // A failed expiry or window check ends the program on every path before the password is
    // compared, so it never counts as a wrong password.
    if (!expiryAndWindow(*user, variant, serverNow))
        return AttemptResult::EndProgram;
    if (path == LoginPath::Logar)
        domain();

    // Without a successful bind, the typed text must equal SENHA exactly, case and spaces
    // included. Only the blocking call turns a wrong password into EndProgram.
    if (!authenticated && password != user->senha)
        return wrongPassword(*user) ? AttemptResult::EndProgram : AttemptResult::Stopped;
    // A blocked user is refused on every path, or ten wrong passwords would block nobody.
    if (user->ativo == u"B") {
        m_prompter.error(path == LoginPath::Logar ? QStringLiteral("Usuário Bloqueado. Você não tem mais acesso ao sistema#")
                                                  : QStringLiteral("Usuário Bloqueado. Você não tem mais acesso ao sistema"));
        return AttemptResult::Stopped;
    }
    // Enter confirms only the code as the user's own number (not "007", not a registration number).
    if (path == LoginPath::Enter && codeField.trimmed() != QString::number(user->codigo))
        return AttemptResult::Stopped;
    // Reached only when the password was accepted, the user is not blocked and, on Enter, the code
    // was typed exactly as the user's number. The Enter mismatch just before stops without any
    // message.
    return AttemptResult::Confirmed;
}

void LoginRules::startSession(const LoginUser& user, data::Session& session)
{
    const data::ProcessValues& values = data::processValues();
    // The same local time goes to the log row's ENTRADA and to the user row's date and hour
    // stamps.
    const QDateTime now = m_clock.now();
    db::Transaction& tr = m_sgbd.transaction(data::Db::Fatura);
    // The session's row is the one the server numbered for this insert, whatever others do meanwhile.
    db::Statement log(tr, QStringLiteral("insert into LogUsuario (USUARIO, SISTEMA, ENTRADA, IP, VERSAO)\n"
                                         "values (:USUARIO, :SISTEMA, :ENTRADA, :IP, :VERSAO)\nreturning INDICE"));
    log.setParam(QStringLiteral("USUARIO"), user.codigo);
    log.setParam(QStringLiteral("SISTEMA"), data::ProcessValues::systemName);
    log.setParam(QStringLiteral("ENTRADA"), now);
    log.setParam(QStringLiteral("IP"), values.localAddress);
    log.setParam(QStringLiteral("VERSAO"), values.versionText);
    // Uses execute rather than open: the insert returns a single INDICE row, which is read at
    // column 0 right after.
    log.execute();
    const qint64 index = log.asInt64(0);
    // Clears DATASAIDA and HORASAIDA, so the user row shows an open session starting at this
    // entry.
    db::Statement::exec(tr,
                        QStringLiteral("UPDATE USUARIOS SET IPLOCAL = :IPLOCAL, IP = :IP, DATAENTRADA = :DATA, HORAENTRADA = :HORA,\n"
                                       "DATASAIDA = NULL, HORASAIDA = NULL WHERE CODIGO = :CODIGO"),
                        {{QStringLiteral("IPLOCAL"), values.localAddress},
                         {QStringLiteral("IP"), values.localAddress},
                         {QStringLiteral("DATA"), now.date()},
                         {QStringLiteral("HORA"), now},
                         {QStringLiteral("CODIGO"), user.codigo}});
    // The session is filled only after the commit, so a database error leaves it inactive and
    // unchanged.
    tr.commitRetaining();
    session.active = true;
    session.userCode = user.codigo;
    session.userName = user.nome;
    session.logIndex = index;
}

bool LoginRules::hasUnreadMail(int userCode)
{
    // FIRST 1 limits the answer to at most one row. A CARTA row whose LIDA is anything other than
    // "S", or empty, counts as unread.
    db::Statement st(m_sgbd.transaction(data::Db::Fatura), QStringLiteral("SELECT FIRST 1 Carta.LIDA\n"
                                                                         "FROM CARTA Carta\n"
                                                                         "WHERE Carta.PARA = :CODIGO AND (Carta.LIDA <> 'S' OR Carta.LIDA IS NULL)"));
    st.setParam(QStringLiteral("CODIGO"), userCode);
    st.open();
    return st.fetch();
}

bool LoginRules::sessionReminders(int userCode, const std::function<void()>& showUnreadMail)
{
    db::Transaction& tr = m_sgbd.transaction(data::Db::Fatura);
    db::Statement me(tr, QStringLiteral("SELECT BARRAPROG, INFORME2, OBSERVACAO FROM USUARIOS WHERE CODIGO = :CODIGO"));
    me.setParam(QStringLiteral("CODIGO"), userCode);
    me.open();
    // No row for the code: the bar is shown and no reminder runs.
    if (!me.fetch())
        return true;
    // Any BARRAPROG other than "N", including empty, keeps the bar.
    const bool bar = me.asString(0) != u"N";
    const bool birthdays = me.asString(1) == u"S";
    const QString message = me.asString(2);
    // The user's statement is closed before the transaction runs the birthday query and the
    // OBSERVACAO update.
    me.close();

    if (birthdays) {
        const QDate today = m_clock.today();
        // Birthdays match on day and month only, skipping deactivated users. Each name is followed
        // by its department, with lines separated by "\r".
        db::Statement st(tr, QStringLiteral("select Usuarios.A_NOME, Depto.NOME FROM USUARIOS\n"
                                            "INNER JOIN DEPTO Depto ON (Depto.Depto=Usuarios.Depto )\n"
                                            "WHERE extract(day from Usuarios.NASCIMENTO )=:DIA and extract(month from Usuarios.NASCIMENTO)=:MES"
                                            " and Usuarios.ATIVO <> 'N'\n"
                                            "ORDER BY Usuarios.A_NOME"));
        st.setParam(QStringLiteral("DIA"), today.day());
        st.setParam(QStringLiteral("MES"), today.month());
        st.open();
        QString list;
        while (st.fetch())
            list += st.asString(0) + QStringLiteral("\rDepartamento: ") + st.asString(1) + QStringLiteral("\r");
        // If nobody was born today, no message is shown at all.
        if (!list.isEmpty())
            m_prompter.information(QStringLiteral("Lembrete! Aniversariantes na data de hoje!\rUsuários do Sistema:\r") + list);
    }
    // Unread mail is checked only when a callback was supplied. It is shown between the birthdays
    // and the user's message.
    if (showUnreadMail && hasUnreadMail(userCode))
        showUnreadMail();
    // A message made only of spaces is neither shown nor cleared.
    if (!message.trimmed().isEmpty()) {
        m_prompter.information(QStringLiteral("Mensagem ao Usuário\r\r") + message);
        // OBSERVACAO is cleared and committed right after it is shown, so the next session does
        // not repeat it.
        db::Statement::exec(tr, QStringLiteral("UPDATE USUARIOS SET OBSERVACAO = NULL WHERE CODIGO = :CODIGO"), {{QStringLiteral("CODIGO"), userCode}});
        tr.commitRetaining();
    }
    return bar;
}

} // namespace acesso
