#pragma once

#include "MailSender.h"

#include <QString>
#include <QStringList>
#include <stdexcept>
#include <vector>

namespace data {
class Prompter;
}

namespace messaging {

// A message refused before any connection, or a failed send of EnviarPorEMail. what() holds
// the user's text in UTF-8, which the application-wide handler shows as a warning.
class MailError : public std::runtime_error {
public:
    explicit MailError(const QString& text);
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

// "a@b.com.br, Nome <c@d.com>; e@f.org": "," or ";" between addressees. Each one is checked
// on its own so nothing can reach the message's headers but an address and a name.
// Throws MailError "Endereço de e-mail inválido: " + the entry.
std::vector<MailAddress> parseAddressList(const QString& list);

// What the user is told of a send that failed: "Erro na conexão ou autenticação: " or
// "Erro no envio do e-mail: " with the server's reason.
QString failureText(const SendResult& r);

// One path, or "@" followed by names each ended by ";" (up to ten; the rest ignored).
QStringList attachmentPaths(const QString& anexo);

// The e-mail module: one message per call over a session of its own, nothing kept between
// calls. Holds references to a sender and a prompter that outlive it.
class TEmail {
public:
    TEmail(MailSender& sender, data::Prompter& prompter) : m_sender(sender), m_prompter(prompter) {}

    // "Email enviado com sucesso!" once the server accepted the message. A failure shows
    // "Erro na conexão ou autenticação: " or "Erro no envio do e-mail: " with the server's
    // reason and returns an empty text. A refused input (no host, no subject, a bad port,
    // address or attachment) throws MailError before connecting.
    QString EnviarPorEMailSSL(const QString& Host, const QString& LoginUsuario, int Porta, const QString& Assunto,
                              const QStringList& Mensagem, const QString& doendereco, const QString& paraendereco,
                              const QString& senha, const QString& Anexo, const QString& Autentic, const QString& SSL);

private:
    MailSender& m_sender;
    data::Prompter& m_prompter;
};

// One message with at most one attachment. Shows "Email enviado com sucesso!" itself;
// any refusal or failure throws MailError with its text.
void EnviarPorEMail(MailSender& sender, data::Prompter& prompter, const QString& Host, const QString& LoginUsuario,
                    int Porta, const QString& SSL, const QString& Autentic, const QString& Anexo, const QString& senha,
                    const QString& paraendereco, const QString& doendereco, const QStringList& Mensagem,
                    const QString& Assunto);

} // namespace messaging
