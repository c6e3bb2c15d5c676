/*
 * Checks a user's password by binding to the domain's directory over TLS. The settings come from
 * the [ldap] section, or else default to the domain's own name over LDAPS with user@domain, and %u
 * and %d are filled in before connecting. A Handle frees the connection on every exit, including
 * the throws from unavailable. The bind result decides the answer: success gives true, a rejected
 * name or password gives false, and every other outcome throws DirectoryUnavailable.
 */
#include "DomainCheck.h"

#include <data/IniFile.h>

#define LDAP_DEPRECATED 0
#include <ldap.h>

namespace acesso {

DirectorySettings DirectorySettings::fromConfig(const data::IniFile& config)
{
    DirectorySettings s;
    s.server = config.value(QStringLiteral("ldap"), QStringLiteral("servidor"));
    s.bindName = config.value(QStringLiteral("ldap"), QStringLiteral("bind"));
    s.caFile = config.value(QStringLiteral("ldap"), QStringLiteral("cacert"));
    return s;
}

namespace {

QString fill(QString pattern, const QString& domain, const QString& user)
{
    // %u is replaced before %d, so "%u@%d" with user "ana" and domain "corp" gives "ana@corp".
    return pattern.replace(QStringLiteral("%u"), user).replace(QStringLiteral("%d"), domain);
}

// Frees the handle however the check ends.
struct Handle {
    LDAP* ld = nullptr;
    ~Handle()
    {
        if (ld)
            ldap_unbind_ext_s(ld, nullptr, nullptr);
    }
};

[[noreturn]] void unavailable(const QString& domain, int rc)
{
    throw DirectoryUnavailable(QStringLiteral("Não foi possível consultar o domínio %1: %2")
                                   .arg(domain, QString::fromUtf8(ldap_err2string(rc)))
                                   .toStdString());
}

} // namespace

bool ValidaUsuarioDominio(const DirectorySettings& settings, const QString& domain, const QString& user, const QString& password)
{
    if (password.isEmpty())
        return false;
    const QString server = fill(settings.server.isEmpty() ? QStringLiteral("ldaps://%d:636") : settings.server, domain, user);
    const QString bindName = fill(settings.bindName.isEmpty() ? QStringLiteral("%u@%d") : settings.bindName, domain, user);

    Handle h;
    // Only the URI is parsed here, so a malformed server setting fails at this step.
    int rc = ldap_initialize(&h.ld, server.toUtf8().constData());
    if (rc != LDAP_SUCCESS)
        unavailable(domain, rc);
    const int version = LDAP_VERSION3;
    ldap_set_option(h.ld, LDAP_OPT_PROTOCOL_VERSION, &version);
    ldap_set_option(h.ld, LDAP_OPT_REFERRALS, LDAP_OPT_OFF);
    timeval timeout{settings.timeoutSeconds, 0};
    ldap_set_option(h.ld, LDAP_OPT_NETWORK_TIMEOUT, &timeout);
    ldap_set_option(h.ld, LDAP_OPT_TIMEOUT, &timeout);
    // Certificate checks are demanded, and NEWCTX then builds a fresh client TLS context from the
    // options above; it must come after the CA file and before StartTLS or the bind, or they would
    // not apply.
    const int demand = LDAP_OPT_X_TLS_DEMAND;
    ldap_set_option(h.ld, LDAP_OPT_X_TLS_REQUIRE_CERT, &demand);
    if (!settings.caFile.isEmpty()) {
        const QByteArray ca = settings.caFile.toUtf8();
        ldap_set_option(h.ld, LDAP_OPT_X_TLS_CACERTFILE, ca.constData());
    }
    const int newContext = 0;
    ldap_set_option(h.ld, LDAP_OPT_X_TLS_NEWCTX, &newContext);
    // The password never travels in clear: plain ldap:// must upgrade first.
    if (server.startsWith(QLatin1String("ldap://"), Qt::CaseInsensitive)) {
        rc = ldap_start_tls_s(h.ld, nullptr, nullptr);
        if (rc != LDAP_SUCCESS)
            unavailable(domain, rc);
    }
    // A separate UTF-8 copy holds the password so it can be zeroed right after the bind.
    QByteArray secret = password.toUtf8();
    berval credentials{static_cast<ber_len_t>(secret.size()), secret.data()};
    rc = ldap_sasl_bind_s(h.ld, bindName.toUtf8().constData(), LDAP_SASL_SIMPLE, &credentials, nullptr, nullptr, nullptr);
    secret.fill('\0');
    if (rc == LDAP_SUCCESS)
        return true;
    // These codes mean the directory answered and refused the name or password; anything else
    // counts as unreachable.
    if (rc == LDAP_INVALID_CREDENTIALS || rc == LDAP_INVALID_DN_SYNTAX || rc == LDAP_UNWILLING_TO_PERFORM || rc == LDAP_NO_SUCH_OBJECT)
        return false;
    unavailable(domain, rc);
}

} // namespace acesso
