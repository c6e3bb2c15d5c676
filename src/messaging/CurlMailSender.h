#pragma once

#include "MailSender.h"

namespace messaging {

// MailSender over libcurl: smtp:// with STARTTLS or smtps:// with implicit TLS, TLS 1.2 or
// later with the peer's chain and host name verified. Each send opens and closes its own
// session. Owns only its settings; copyable, and usable from any thread (one call at a time
// per object).
class CurlMailSender : public MailSender {
public:
    explicit CurlMailSender(MailSettings settings = {});

    SendResult send(const MailServer& server, const MailMessage& message) override;
    const MailSettings& settings() const { return m_settings; }

private:
    MailSettings m_settings;
};

} // namespace messaging
