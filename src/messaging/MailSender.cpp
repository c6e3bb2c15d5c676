#include "MailSender.h"

#include "data/IniFile.h"

#include <QRegularExpression>

namespace messaging {

int effectivePort(const MailServer& server)
{
    if (server.port > 0)
        return server.port;
    return server.ssl ? 465 : 25;
}

MailSettings MailSettings::fromIni(const data::IniFile& ini)
{
    const QString section = QStringLiteral("email");
    MailSettings s;
    s.caFile = ini.value(section, QStringLiteral("CAArquivo")).trimmed();
    const QString ports = ini.value(section, QStringLiteral("TLSImplicito")).trimmed();
    if (!ports.isEmpty()) {
        QList<int> parsed;
        for (const QString& p : ports.split(QRegularExpression(QStringLiteral("[,; ]+")), Qt::SkipEmptyParts)) {
            bool ok = false;
            const int port = p.toInt(&ok);
            if (ok && port > 0 && port <= 65535)
                parsed.append(port);
        }
        s.implicitTlsPorts = parsed;
    }
    const auto millis = [&](const QString& key, int fallback) {
        bool ok = false;
        const int v = ini.value(section, key).trimmed().toInt(&ok);
        return ok && v > 0 ? v : fallback;
    };
    s.connectTimeoutMs = millis(QStringLiteral("TempoConexao"), s.connectTimeoutMs);
    s.transferTimeoutMs = millis(QStringLiteral("TempoEnvio"), s.transferTimeoutMs);
    return s;
}

} // namespace messaging
