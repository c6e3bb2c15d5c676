#include "PrivateFile.h"

#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace data {

namespace {
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
}

bool openOwnerOnlyForAppend(QFile& file)
{
    // Created with the narrow mode at once, so there is no moment when others could open it.
    const QByteArray path = QFile::encodeName(file.fileName());
    const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return false;
    if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0 ||
        !file.open(fd, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

bool writeOwnerOnly(const QString& path, const QByteArray& contents)
{
    // QSaveFile writes a temporary file (owner-only) and renames it over the old one, which
    // would otherwise lend its wider permissions to the new file.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(kOwnerOnly))
        return false;
    if (f.write(contents) != contents.size())
        return false;
    return f.commit();
}

} // namespace data
