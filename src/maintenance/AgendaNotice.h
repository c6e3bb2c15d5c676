#pragma once

#include <messaging/MailSender.h>

#include <QDate>
#include <QString>

namespace data {
class TSGBD;
struct Session;
} // namespace data

namespace maintenance {

// What the notice tells about a call.
struct NoticeCall {
    int indice = 0;
    QDate data, dataFim;
    int status = 0;
    QString descricao, conclusao;
};

// Who sends it and for whom: the logged-in user's account and the company.
struct NoticeSender {
    messaging::MailServer server;
    QString nome, email, telefone2, celular;
    QString razaoSocial, html1, telefone;
};

// "(11) 5084-1200" from a landline kept as eleven digits: a leading digit, the area code
// and eight digits; "(11) 98745-2310" from a mobile kept as the area code and nine digits.
// Empty for an empty number.
QString formatLandline(const QString& digits);
QString formatMobile(const QString& digits);

// The subject and the lines of the support notice.
QString noticeSubject(const NoticeSender& sender, const NoticeCall& call);
QString noticeBody(const NoticeSender& sender, const NoticeCall& call);

// Reads the account and the company the notice goes out with: the login name is the user's
// e-mail address, and the sender logs in (so only over TLS). Holds nothing.
NoticeSender readNoticeSender(data::TSGBD& sgbd, const data::Session& session);

// The whole message for the recipients.
messaging::MailMessage noticeMessage(const NoticeSender& sender, const NoticeCall& call, std::vector<messaging::MailAddress> to);

} // namespace maintenance
