#pragma once

#include "support/SmtpPeer.h"
#include "support/ScriptedPrompter.h"
#include "support/TestDb.h" // readable QStrings in failures

#include <messaging/CurlMailSender.h>
#include <messaging/TEmail.h>

#include <QStringList>

namespace mailtest {

// A sender set up to trust the test CA (or not) and, for an implicit-TLS peer, to speak
// TLS from the start on its port.
inline messaging::CurlMailSender senderFor(const testsupport::SmtpPeer& peer, bool trustCa, bool implicitTls)
{
    messaging::MailSettings s;
    if (trustCa)
        s.caFile = testsupport::TestCertificates::get().caFile;
    s.implicitTlsPorts = implicitTls ? QList<int>{peer.port()} : QList<int>{};
    return messaging::CurlMailSender(s);
}

// EnviarPorEMailSSL with the arguments most tests do not vary.
struct Call {
    QString host = QStringLiteral("127.0.0.1");
    QString login = QStringLiteral("remetente");
    int port = 0;
    QString subject = QStringLiteral("Teste");
    QStringList body = {QStringLiteral("Linha 1"), QStringLiteral("Linha 2")};
    QString from = QStringLiteral("remetente@exemplo.com.br");
    QString to = QStringLiteral("destino@exemplo.com.br");
    QString password = QStringLiteral("s3gr3d0");
    QString anexo;
    QString autentic = QStringLiteral("N");
    QString ssl = QStringLiteral("N");

    QString send(messaging::TEmail& email) const
    {
        return email.EnviarPorEMailSSL(host, login, port, subject, body, from, to, password, anexo, autentic, ssl);
    }
};

} // namespace mailtest
