#pragma once

#include "MailSender.h"

namespace messaging {

// MailSender over libcurl: smtp:// with STARTTLS or smtps:// with implicit TLS, TLS 1.2 or
// later with the peer's chain and host name verified. Each send opens and closes its own
// session; openSession keeps one open for several messages. Owns only its settings;
// copyable, and usable from any thread (one call at a time per object).
class CurlMailSender : public MailSender {
public:
    explicit CurlMailSender(MailSettings settings = {});

    SendResult send(const MailServer& server, const MailMessage& message) override;
    std::unique_ptr<MailSession> openSession(const MailServer& server) override;
    const MailSettings& settings() const { return m_settings; }
    // Asked while a transfer runs, from the sending thread; true abandons it (the message
    // then counts as not sent). Set before sending.
    void setCancel(std::function<bool()> cancelled) { m_cancelled = std::move(cancelled); }

private:
    MailSettings m_settings;
    std::function<bool()> m_cancelled;
};

} // namespace messaging
