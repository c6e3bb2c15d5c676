/*
 * Checks and assembles mail for the two user-facing send functions, and parses address lists and
 * attachment specs. prepare makes every check that needs no network: host, subject, port, sender,
 * recipients and attachment files. It throws MailError on the first failure, and the caller then
 * sends once through its MailSender. EnviarPorEMailSSL reports a failed send through the prompter
 * and returns empty text, while EnviarPorEMail throws. Both build the message text with
 * failureText.
 */
#include "TEmail.h"

#include "data/Prompter.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace messaging {

MailError::MailError(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}

namespace {

const QString sent = QStringLiteral("Email enviado com sucesso!");
const QString invalidAddress = QStringLiteral("Endereço de e-mail inválido: ");

bool plainAddress(const QString& address)
{
    static const QString forbidden = QStringLiteral("<>()[],;:\"\\@");
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    if (at <= 0 || at != address.lastIndexOf(QLatin1Char('@')) || at == address.size() - 1)
        return false;
    const QString local = address.left(at);
    const QString domain = address.mid(at + 1);
    for (const QChar c : local) {
        if (c.unicode() <= 0x20 || c.unicode() > 0x7e || forbidden.contains(c))
            return false;
    }
    for (const QChar c : domain) {
        const bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.';
        if (!ok)
            return false;
    }
    const auto dotsOk = [](const QString& part) {
        return !part.startsWith(QLatin1Char('.')) && !part.endsWith(QLatin1Char('.')) && !part.contains(QLatin1String(".."));
    };
    return dotsOk(local) && dotsOk(domain) && domain.contains(QLatin1Char('.'));
}

// Any C0 control or DEL, so CR or LF cannot reach a header through a display name.
bool hasControl(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    }
    return false;
}

MailAddress parseEntry(const QString& entry)
{
    MailAddress a;
    const qsizetype open = entry.indexOf(QLatin1Char('<'));
    if (open < 0) {
        a.address = entry;
    } else {
        if (!entry.endsWith(QLatin1Char('>')) || entry.indexOf(QLatin1Char('<'), open + 1) >= 0)
            throw MailError(invalidAddress + entry);
        a.address = entry.mid(open + 1, entry.size() - open - 2).trimmed();
        a.name = entry.left(open).trimmed();
        if (a.name.size() >= 2 && a.name.startsWith(QLatin1Char('"')) && a.name.endsWith(QLatin1Char('"')))
            a.name = a.name.mid(1, a.name.size() - 2);
    }
    if (!plainAddress(a.address) || hasControl(a.name) || hasControl(entry))
        throw MailError(invalidAddress + entry);
    return a;
}

QString singleLine(const QString& text)
{
    QString out = text;
    out.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return out;
}

struct Prepared {
    MailServer server;
    MailMessage message;
};

// The checks both operations make before any connection.
Prepared prepare(const QString& host, const QString& login, int port, const QString& subject, const QStringList& lines,
                 const QString& from, const QString& to, const QString& password, const QStringList& attachments,
                 const QString& autentic, const QString& ssl)
{
    // Checks run in this order, and only the first failure is thrown.
    if (host.trimmed().isEmpty())
        throw MailError(QStringLiteral("O host não foi informado"));
    if (subject.trimmed().isEmpty())
        throw MailError(QStringLiteral("O assunto da mensagem não foi informado"));
    // Only the upper bound is checked; 0 or below later means the default port.
    if (port > 65535)
        throw MailError(QStringLiteral("Porta inválida: %1").arg(port));

    Prepared p;
    p.server.host = host.trimmed();
    p.server.port = port;
    p.server.user = login;
    p.server.password = password;
    // Only exactly "S" turns these on, with no trimming or case folding, unlike the queue's rows.
    p.server.authenticate = autentic == u"S";
    p.server.ssl = ssl == u"S";

    const QString sender = from.trimmed();
    // The sender must be a bare address here, with no display name, so from.name stays empty.
    if (!plainAddress(sender))
        throw MailError(invalidAddress + from);
    p.message.from.address = sender;
    p.message.to = parseAddressList(to);
    p.message.subject = singleLine(subject);
    p.message.body = lines.join(QLatin1String("\r\n"));
    for (const QString& path : attachments) {
        // Each attachment must exist as a regular file now; a directory or a missing path is
        // refused before connecting.
        if (!QFileInfo(path).isFile())
            throw MailError(QStringLiteral("Anexo não encontrado: ") + path);
    }
    p.message.attachments = attachments;
    return p;
}

} // namespace

QString failureText(const SendResult& r)
{
    if (r.stage == SendResult::Stage::Connection)
        return QStringLiteral("Erro na conexão ou autenticação: ") + r.reason;
    if (r.stage == SendResult::Stage::Delivery)
        return QStringLiteral("Erro no envio do e-mail: ") + r.reason;
    // A Message-stage failure gets no prefix, only its reason.
    return r.reason;
}

std::vector<MailAddress> parseAddressList(const QString& list)
{
    std::vector<MailAddress> out;
    // Splits on ',' or ';' and drops blank entries; if no entry is left, the whole list is thrown
    // as invalid.
    for (const QString& raw : list.split(QRegularExpression(QStringLiteral("[,;]")), Qt::SkipEmptyParts)) {
        const QString entry = raw.trimmed();
        if (!entry.isEmpty())
            out.push_back(parseEntry(entry));
    }
    if (out.empty())
        throw MailError(invalidAddress + list);
    return out;
}

// For example, "@a.pdf; b.txt;c" gives a.pdf and b.txt, and the trailing "c" has no ';' and is
// dropped. At most ten ';'-ended pieces are read, and empty ones count toward the ten.
QStringList attachmentPaths(const QString& anexo)
{
    const QString text = anexo.trimmed();
    if (text.isEmpty())
        return {};
    if (!text.startsWith(QLatin1Char('@')))
        return {text};
    QStringList paths;
    QString rest = text.mid(1);
    for (int i = 0; i < 10; ++i) {
        const qsizetype end = rest.indexOf(QLatin1Char(';'));
        if (end < 0)
            break; // a name not ended by ";" is not one
        const QString name = rest.left(end).trimmed();
        rest = rest.mid(end + 1);
        if (!name.isEmpty())
            paths.append(name);
    }
    return paths;
}

QString TEmail::EnviarPorEMailSSL(const QString& Host, const QString& LoginUsuario, int Porta, const QString& Assunto,
                                  const QStringList& Mensagem, const QString& doendereco, const QString& paraendereco,
                                  const QString& senha, const QString& Anexo, const QString& Autentic, const QString& SSL)
{
    Prepared p = prepare(Host, LoginUsuario, Porta, Assunto, Mensagem, doendereco, paraendereco, senha,
                         attachmentPaths(Anexo), Autentic, SSL);
    // Only this entry point sends with High priority.
    p.message.priority = MailPriority::High;
    const SendResult r = m_sender.send(p.server, p.message);
    if (!r.delivered) {
        m_prompter.warning(failureText(r));
        return {};
    }
    return sent;
}

void EnviarPorEMail(MailSender& sender, data::Prompter& prompter, const QString& Host, const QString& LoginUsuario,
                    int Porta, const QString& SSL, const QString& Autentic, const QString& Anexo, const QString& senha,
                    const QString& paraendereco, const QString& doendereco, const QStringList& Mensagem,
                    const QString& Assunto)
{
    // Anexo is taken as one trimmed path here, not through attachmentPaths.
    const QString path = Anexo.trimmed();
    const Prepared p = prepare(Host, LoginUsuario, Porta, Assunto, Mensagem, doendereco, paraendereco, senha,
                               path.isEmpty() ? QStringList() : QStringList{path}, Autentic, SSL);
    const SendResult r = sender.send(p.server, p.message);
    if (!r.delivered)
        throw MailError(failureText(r));
    // Reached only after the server accepted the message.
    prompter.information(sent);
}

} // namespace messaging
