/*
 * Sends e-mail over SMTP or SMTPS with libcurl. CurlMailSender either builds a CurlSession for a
 * single message or hands one out to be reused for several; each session owns one easy handle that
 * its constructor configures once (URL, TLS policy, timeouts, trace and cancel callbacks,
 * credentials). A session's send checks attachments and recipients, builds the envelope, headers
 * and a MIME body, runs the transfer, then detaches the per-call lists from the handle. It turns
 * curl's result and the protocol trace into a SendResult. Header text goes out as plain ASCII or
 * as RFC 2047 encoded words.
 */
#include "CurlMailSender.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUuid>

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace messaging {

namespace {

void initCurlOnce()
{
    // curl_global_init must run once before any easy handle exists, and it is not thread-safe;
    // call_once guarantees this however many senders are built, on whatever threads.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter {
    void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct SListDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct MimeDeleter {
    void operator()(curl_mime* m) const { curl_mime_free(m); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;
using Mime = std::unique_ptr<curl_mime, MimeDeleter>;

// A curl string list that owns its nodes until handed over.
class SList {
public:
    // On failure curl_slist_append returns null and leaves the old list intact, so m_list still
    // owns it and nothing leaks. On success the returned head owns every node, so the old pointer
    // is released, not freed, before the reset; freeing it would also free the nodes the new head
    // still uses.
    void append(const QByteArray& line)
    {
        curl_slist* grown = curl_slist_append(m_list.get(), line.constData());
        if (!grown)
            throw std::bad_alloc();
        (void)m_list.release();
        m_list.reset(grown);
    }
    curl_slist* get() const { return m_list.get(); }
    curl_slist* release() { return m_list.release(); }

private:
    std::unique_ptr<curl_slist, SListDeleter> m_list;
};

bool isPlainAscii(const QString& text)
{
    // Plain means every character is printable ASCII (0x20 to 0x7e) and there is no "=?" that a
    // reader could take for the start of an encoded word. For example, "Reunião" fails on "ã".
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    }
    return !text.contains(QLatin1String("=?"));
}

// RFC 2047 encoded words of at most 75 characters, never splitting a character's bytes,
// folded onto continuation lines.
QByteArray encodedWords(const QString& text)
{
    QByteArray out;
    QByteArray chunk;
    const auto flush = [&] {
        if (chunk.isEmpty())
            return;
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A high surrogate is taken together with the character after it, so toUtf8 converts a
        // whole code point. A high surrogate at the very end is taken alone.
        qsizetype len = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray bytes = text.mid(i, len).toUtf8();
        i += len - 1;
        // 45 bytes of UTF-8 become 60 base64 characters, and the 12 characters of "=?UTF-8?B?" and
        // "?=" bring this to 72, within 75. For example, a run of "ç" (2 bytes each) fills a chunk
        // to 44 bytes after 22 characters; the next would make 46, so the word is flushed.
        if (chunk.size() + bytes.size() > 45)
            flush();
        chunk += bytes;
    }
    flush();
    return out;
}

QByteArray headerText(const QString& text)
{
    return isPlainAscii(text) ? text.toLatin1() : encodedWords(text);
}

QByteArray formatAddress(const MailAddress& a)
{
    const QByteArray address = a.address.toUtf8();
    if (a.name.isEmpty())
        return address;
    QByteArray name;
    if (isPlainAscii(a.name)) {
        QString quoted = a.name;
        // Backslashes are escaped before quotes. Done the other way round, the backslash added in
        // front of each quote would be doubled as well.
        quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
        name = '"' + quoted.toLatin1() + '"';
    } else {
        name = encodedWords(a.name);
    }
    return name + " <" + address + '>';
}

// Lines end in CR LF on the wire, whatever the caller used.
QByteArray crlfBody(const QString& body)
{
    QString text = body;
    // CR LF and lone CR are first reduced to LF, and then each LF is expanded. So "a\r\nb\rc"
    // becomes "a\r\nb\r\nc", and an existing CR LF never turns into CR CR LF.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text.toUtf8();
}

QByteArray dispositionFor(const QString& fileName)
{
    // The quoted form is used only when the name is plain ASCII with no quote or backslash that
    // would end or escape the quoted string.
    if (isPlainAscii(fileName) && !fileName.contains(QLatin1Char('"')) && !fileName.contains(QLatin1Char('\\')))
        return "Content-Disposition: attachment; filename=\"" + fileName.toLatin1() + '"';
    // RFC 2231: the name's UTF-8 bytes, percent-encoded.
    return "Content-Disposition: attachment; filename*=UTF-8''" + fileName.toUtf8().toPercentEncoding();
}

int replyCode(const QByteArray& reply)
{
    bool ok = false;
    // The reply's first three characters are read as a number: "250-SIZE" gives 250, and a line
    // without a numeric start gives 0.
    const int code = reply.left(3).toInt(&ok);
    return ok ? code : 0;
}

// What the server said, seen through curl's protocol trace: its last refusal (the reply to
// QUIT that follows must not hide it), and whether the session reached the point where the
// message is handed over. Commands sent (the authentication among them) are looked at for
// their verb only and never kept.
struct Trace {
    QByteArray refusal;
    bool delivering = false;
};

int onTrace(CURL*, curl_infotype type, char* data, size_t size, void* userp)
{
    auto* trace = static_cast<Trace*>(userp);
    if (type == CURLINFO_HEADER_IN) {
        const QByteArray line = QByteArray(data, static_cast<qsizetype>(size)).trimmed();
        // Each reply of 400 or above overwrites the last one, so the latest refusal is kept. A
        // later reply below 400, such as the one to QUIT, leaves it in place.
        if (replyCode(line) >= 400)
            trace->refusal = line;
    } else if (type == CURLINFO_HEADER_OUT && size >= 9 && qstrnicmp(data, "MAIL FROM", 9) == 0) {
        trace->delivering = true;
    }
    // A debug callback must return 0.
    return 0;
}

SendResult refused(const QString& reason)
{
    SendResult r;
    // Problems with the message itself are marked permanent, since sending the same message again
    // would fail the same way.
    r.stage = SendResult::Stage::Message;
    r.reason = reason;
    r.permanent = true;
    return r;
}

// One easy handle for one account: curl keeps the SMTP connection open between its
// transfers, so consecutive messages skip the connection, TLS handshake and login.
class CurlSession : public MailSession {
public:
    CurlSession(const MailSettings& settings, const MailServer& server, const std::function<bool()>& cancelled)
        : m_easy(curl_easy_init()), m_cancelled(cancelled)
    {
        if (!m_easy)
            throw std::bad_alloc();
        CURL* h = m_easy.get();
        const int port = effectivePort(server);
        const bool implicitTls = server.ssl && settings.implicitTlsPorts.contains(port);
        const QByteArray url =
            QStringLiteral("%1://%2:%3").arg(implicitTls ? QStringLiteral("smtps") : QStringLiteral("smtp"), server.host).arg(port).toUtf8();
        curl_easy_setopt(h, CURLOPT_URL, url.constData());
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(h, CURLOPT_ERRORBUFFER, m_errorBuffer);
        // The debug callback only runs in verbose mode, so this is what feeds onTrace.
        curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
        curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, onTrace);
        curl_easy_setopt(h, CURLOPT_DEBUGDATA, &m_trace);
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings.connectTimeoutMs));
        curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(settings.transferTimeoutMs));
        // The progress callback is installed only when a cancel predicate is set. Returning
        // nonzero from it makes curl_easy_perform abort the transfer.
        if (m_cancelled) {
            curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
            curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, onProgress);
            curl_easy_setopt(h, CURLOPT_XFERINFODATA, &m_cancelled);
        }

        // Explicit "S" on a port not spoken with TLS from the start, and any account that logs
        // in, need STARTTLS: a password never crosses the network in clear.
        long useSsl = CURLUSESSL_TRY;
        // TRY uses STARTTLS when the server offers it and goes on in clear otherwise; ALL fails
        // the transfer if TLS cannot be set up.
        if (!implicitTls && (server.ssl || server.authenticate))
            useSsl = CURLUSESSL_ALL;
        curl_easy_setopt(h, CURLOPT_USE_SSL, useSsl);
        curl_easy_setopt(h, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
        const QByteArray caFile = QFile::encodeName(settings.caFile);
        if (!caFile.isEmpty()) {
            // Our CA file replaces curl's bundle; the system's hashed directory keeps the public CAs.
            curl_easy_setopt(h, CURLOPT_CAINFO, caFile.constData());
            if (QFileInfo(QStringLiteral("/etc/ssl/certs")).isDir())
                curl_easy_setopt(h, CURLOPT_CAPATH, "/etc/ssl/certs");
        }
        if (server.authenticate) {
            // curl keeps its own copies of string options.
            curl_easy_setopt(h, CURLOPT_USERNAME, server.user.toUtf8().constData());
            curl_easy_setopt(h, CURLOPT_PASSWORD, server.password.toUtf8().constData());
        }
    }

    SendResult send(const MailMessage& message) override
    {
        // Attachments are checked before the handle is touched, so a missing file is reported
        // without contacting the server.
        for (const QString& path : message.attachments) {
            const QFileInfo info(path);
            if (!info.isFile() || !info.isReadable())
                return refused(QStringLiteral("Anexo não encontrado: ") + path);
        }
        if (message.to.empty())
            return refused(QStringLiteral("Nenhum destinatário informado"));

        CURL* h = m_easy.get();
        SList headers;
        SList recipients;
        Mime mime;

        curl_easy_setopt(h, CURLOPT_MAIL_FROM, ('<' + message.from.address.toUtf8() + '>').constData());
        QByteArrayList toHeader;
        for (const MailAddress& a : message.to) {
            recipients.append('<' + a.address.toUtf8() + '>');
            toHeader.append(formatAddress(a));
        }
        // curl does not copy this list, so recipients must stay alive until curl_easy_perform has
        // returned.
        curl_easy_setopt(h, CURLOPT_MAIL_RCPT, recipients.get());

        // The sender's domain (the text after "@") goes into the Message-ID; "localhost" is used
        // when the address has no domain.
        const QString domain = message.from.address.section(QLatin1Char('@'), 1);
        headers.append("Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1());
        headers.append("From: " + formatAddress(message.from));
        headers.append("To: " + toHeader.join(", "));
        headers.append("Subject: " + headerText(message.subject));
        headers.append("Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + '@' +
                       (domain.isEmpty() ? QByteArray("localhost") : domain.toUtf8()) + '>');
        if (message.priority == MailPriority::High) {
            headers.append("X-Priority: 1 (Highest)");
            headers.append("Importance: High");
        }
        // For an SMTP MIME post curl takes the message headers from CURLOPT_HTTPHEADER.
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());

        mime.reset(curl_mime_init(h));
        curl_mimepart* text = curl_mime_addpart(mime.get());
        const QByteArray body = crlfBody(message.body);
        // The body is sent as HTML only when, after trimming, it starts with "<html" in any case;
        // otherwise it is plain text.
        const bool html = message.body.trimmed().startsWith(QLatin1String("<html"), Qt::CaseInsensitive);
        curl_mime_data(text, body.constData(), static_cast<size_t>(body.size()));
        curl_mime_type(text, html ? "text/html; charset=UTF-8" : "text/plain; charset=UTF-8");
        curl_mime_encoder(text, "quoted-printable");

        QMimeDatabase types;
        for (const QString& path : message.attachments) {
            const QFileInfo info(path);
            curl_mimepart* part = curl_mime_addpart(mime.get());
            // Streamed: curl reads the file while sending, it is never held in memory whole.
            curl_mime_filedata(part, QFile::encodeName(info.absoluteFilePath()).constData());
            curl_mime_encoder(part, "base64");
            SList own;
            own.append("Content-Type: " + types.mimeTypeForFile(info).name().toLatin1());
            own.append(dispositionFor(info.fileName()));
            // The final 1 hands the header list to the part, which frees it; release keeps SList
            // from freeing it too.
            curl_mime_headers(part, own.release(), 1);
        }
        curl_easy_setopt(h, CURLOPT_MIMEPOST, mime.get());

        // The trace and the error buffer are cleared so that a refusal or error from an earlier
        // send on this handle is not reported again.
        m_trace = Trace();
        m_errorBuffer[0] = '\0';
        const CURLcode code = curl_easy_perform(h);
        // The lists and parts die with this call: the handle must not point at them.
        curl_easy_setopt(h, CURLOPT_MIMEPOST, nullptr);
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, nullptr);
        curl_easy_setopt(h, CURLOPT_MAIL_RCPT, nullptr);

        SendResult result;
        long responseCode = 0;
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &responseCode);
        result.smtpCode = static_cast<int>(responseCode);
        if (code == CURLE_OK) {
            result.delivered = true;
            result.stage = SendResult::Stage::Delivery;
            return result;
        }
        // Once MAIL FROM has been sent, the failure belongs to delivery; before that it happened
        // while connecting, negotiating TLS or logging in.
        result.stage = m_trace.delivering ? SendResult::Stage::Delivery : SendResult::Stage::Connection;
        // A server refusal is preferred over curl's generic text because it carries the SMTP code
        // and the server's own words.
        if (!m_trace.refusal.isEmpty()) {
            result.smtpCode = replyCode(m_trace.refusal);
            result.reason = QString::fromUtf8(m_trace.refusal);
        } else {
            result.reason = QString::fromUtf8(m_errorBuffer[0] ? m_errorBuffer : curl_easy_strerror(code));
        }
        // Only 5xx replies are permanent. A 4xx refusal, or a failure with no reply at all (code
        // 0), can be retried.
        result.permanent = result.smtpCode >= 500 && result.smtpCode < 600;
        return result;
    }

private:
    static int onProgress(void* userp, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        // userp is the address of m_cancelled, which is set as XFERINFODATA only when the function
        // is not empty.
        return (*static_cast<std::function<bool()>*>(userp))() ? 1 : 0;
    }

    Easy m_easy;
    std::function<bool()> m_cancelled;
    char m_errorBuffer[CURL_ERROR_SIZE] = {};
    Trace m_trace;
};

} // namespace

CurlMailSender::CurlMailSender(MailSettings settings) : m_settings(std::move(settings))
{
    initCurlOnce();
}

SendResult CurlMailSender::send(const MailServer& server, const MailMessage& message)
{
    // The session, with its connection, lives only for this call; openSession keeps one open for
    // several messages.
    return CurlSession(m_settings, server, m_cancelled).send(message);
}

std::unique_ptr<MailSession> CurlMailSender::openSession(const MailServer& server)
{
    return std::make_unique<CurlSession>(m_settings, server, m_cancelled);
}

} // namespace messaging
