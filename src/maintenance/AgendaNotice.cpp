/*
 * Composes and addresses the support e-mail about a call. readNoticeSender reads the logged-in
 * user's mail account and phones, and the first company's name, header text and phone, from the
 * Fatura database. noticeMessage then combines that sender with the call's fields through
 * noticeSubject and noticeBody. The phone helpers reduce a stored number to its digits and cut it
 * into an area code and two parts.
 */
#include "AgendaNotice.h"
#include "AgendaList.h"

#include <data/Session.h>
#include <data/Sgbd.h>
#include <db/Format.h>
#include <db/Statement.h>

namespace maintenance {

namespace {

// Drops every non-digit, so "(11) 5084-1200" and "1150841200" give the same digits.
QString digitsOf(const QString& text)
{
    QString d;
    for (QChar c : text)
        if (c.isDigit())
            d += c;
    return d;
}

} // namespace

QString formatLandline(const QString& text)
{
    const QString d = digitsOf(text);
    if (d.isEmpty())
        return {};
    // The first digit is skipped: "01150841200" gives "(11) 5084-1200". Shorter input yields
    // shorter or empty parts rather than an error, since QString::mid stops at the end.
    return QStringLiteral("(%1) %2-%3").arg(d.mid(1, 2), d.mid(3, 4), d.mid(7, 4));
}

QString formatMobile(const QString& text)
{
    const QString d = digitsOf(text);
    if (d.isEmpty())
        return {};
    // The middle part is whatever lies between the two-digit area code and the last four digits:
    // "11987452310" gives "(11) 98745-2310", and a ten-digit "1155551234" gives "(11) 5555-1234".
    return QStringLiteral("(%1) %2-%3").arg(d.left(2), d.mid(2, d.size() - 6), d.right(4));
}

QString noticeSubject(const NoticeSender& sender, const NoticeCall& call)
{
    return sender.razaoSocial + QStringLiteral(" - CONFIRMAÇÃO DE SUPORTE - Chamado número: ") + QString::number(call.indice);
}

QString noticeBody(const NoticeSender& s, const NoticeCall& call)
{
    const QString cr = QStringLiteral("\r");
    // A line of 65 equals signs separates the call from its answer.
    const QString rule(65, u'=');
    QStringList lines;
    lines << QStringLiteral("Descrição               Data: ") + db::formatDate(call.data);
    lines << rule;
    lines << QStringLiteral("DESCRIÇÃO DO CHAMADO:") + call.descricao + cr + cr;
    lines << QStringLiteral("Resposta do Chamado     Data: ") + db::formatDate(call.dataFim);
    lines << QStringLiteral("Situação: ") + statusName(call.status);
    lines << rule;
    lines << QStringLiteral("CONCLUSÃO DO CHAMADO:") + call.conclusao + cr;
    lines << cr + QStringLiteral("AVISO DE SUPORTE") + cr + cr + QStringLiteral("Agradecemos antecipadamente,") + cr + cr + s.razaoSocial + cr
                 + s.html1 + cr + QStringLiteral("Setor TI - ") + s.nome + cr + QStringLiteral("Telefone da Empresa: ")
                 + formatLandline(s.telefone) + cr;
    // The second phone line appears only when either number is not blank; if one of the two is
    // blank, it prints as empty after its label.
    if (!s.telefone2.trimmed().isEmpty() || !s.celular.trimmed().isEmpty())
        lines << QStringLiteral("Telefone: ") + formatLandline(s.telefone2) + QStringLiteral("   Celular: ") + formatMobile(s.celular) + cr;
    lines << cr + QStringLiteral("AVISO DE CONFIDENCIALIDADE") + cr + cr
                 + QStringLiteral("Esta mensagem e seus anexos são de uso exclusivo de pessoas e entidades autorizadas pela") + cr + s.razaoSocial
                 + QStringLiteral(" e podem conter informações confidenciais e/ou privilegiadas. É proibido") + cr
                 + QStringLiteral("revelar, alterar, copiar, divulgar ou se beneficiar, direta ou indiretamente, destas") + cr
                 + QStringLiteral("informações sem a autorização de seus autores. Se você recebeu este e-mail por engano,") + cr
                 + QStringLiteral("por favor, informe o remetente e apague a mensagem imediatamente. A ") + s.razaoSocial
                 + QStringLiteral(" se reserva") + cr
                 + QStringLiteral("o direito de pleitear ressarcimento pelos prejuízos decorrentes do uso indevido das informações") + cr
                 + QStringLiteral("e de requerer a aplicação das penalidades cabíveis.");
    // Entries are joined with "\n", while the "\r" inside entries stay as written.
    return lines.join(QStringLiteral("\n"));
}

NoticeSender readNoticeSender(data::TSGBD& sgbd, const data::Session& session)
{
    NoticeSender s;
    db::Transaction& tr = sgbd.transaction(data::Db::Fatura);
    db::Statement account(tr, QStringLiteral("SELECT A_NOME, SMTP, SMTPUSERID, SMTPSENHA, EMAIL, PORTAEMAIL, EMAILAUTENTIC, EMAILSSL, "
                                             "TELEFONE2, CELULAR\nFROM USUARIOS\nWHERE CODIGO = :CODIGO"));
    // The logged-in user's row; when none is found, every account field stays empty.
    account.setParam(QStringLiteral("CODIGO"), session.userCode);
    account.open();
    if (account.fetch()) {
        s.nome = account.asString(0).trimmed();
        s.server.host = account.asString(1).trimmed();
        s.server.password = account.asString(3);
        s.email = account.asString(4).trimmed();
        // The login name is the e-mail address, not the separate user id column.
        s.server.user = s.email;
        // A null port becomes 0.
        s.server.port = account.isNull(5) ? 0 : static_cast<int>(account.asInt64(5));
        // Only an exact "S" turns TLS on.
        s.server.ssl = account.asString(7).trimmed() == QStringLiteral("S");
        s.server.authenticate = true;
        s.telefone2 = account.asString(8).trimmed();
        s.celular = account.asString(9).trimmed();
    }
    account.close();
    // The company with the lowest code is the one named in the notice.
    db::Statement company(tr, QStringLiteral("SELECT FIRST 1 RAZAOSOCIAL, HTML1, TELEFONE FROM EMPRESAS ORDER BY CODIGO"));
    company.open();
    if (company.fetch()) {
        s.razaoSocial = company.asString(0).trimmed();
        s.html1 = company.asString(1).trimmed();
        s.telefone = company.asString(2).trimmed();
    }
    return s;
}

messaging::MailMessage noticeMessage(const NoticeSender& sender, const NoticeCall& call, std::vector<messaging::MailAddress> to)
{
    messaging::MailMessage m;
    // The From line shows the company's name with the user's address.
    m.from = {sender.razaoSocial, sender.email};
    m.to = std::move(to);
    m.subject = noticeSubject(sender, call);
    m.body = noticeBody(sender, call);
    return m;
}

} // namespace maintenance
