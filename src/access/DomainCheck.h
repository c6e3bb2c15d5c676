#pragma once

#include <QString>
#include <stdexcept>

namespace data {
class IniFile;
}

namespace acesso {

// Where and how the domain's directory is asked. Defaults suit an Active Directory domain:
// the domain's own name over LDAPS, bound as user@domain.
struct DirectorySettings {
    QString server;        // "ldaps://host:636" or "ldap://host" (then StartTLS); "%d" = the domain
    QString bindName;      // "%u@%d" or "uid=%u,dc=...": %u the user, %d the domain
    QString caFile;        // certificate authority to trust; empty: the system's
    int timeoutSeconds = 5;

    // Section [ldap] of config.ini: servidor, bind, cacert.
    static DirectorySettings fromConfig(const data::IniFile& config);
};

// The directory could not be reached at all (not a wrong password).
class DirectoryUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// ValidaUsuarioDominio: true when the user binds to the domain's directory with that
// password, over TLS. An empty password is refused before anything is sent (a directory
// takes an empty password as an anonymous bind). Throws DirectoryUnavailable when the
// server cannot be reached.
bool ValidaUsuarioDominio(const DirectorySettings& settings, const QString& domain, const QString& user, const QString& password);

} // namespace acesso
