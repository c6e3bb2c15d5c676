/*
 * Decides whether a parameter or column name holds a secret. It also masks secret values in trace
 * lines and in message text built from bound values.
 */
#include "Secrets.h"

namespace db {

bool isSecretName(QStringView name)
{
    // The name is compared trimmed and upper-cased, with OLD_ and NEW_ prefixes stripped, so
    // old_senha is judged as SENHA.
    QString n = name.trimmed().toString().toUpper();
    for (QStringView prefix : {u"OLD_", u"NEW_"})
        if (n.startsWith(prefix))
            n.remove(0, prefix.size());
    // A name made only of a prefix, such as NEW_, is not a secret.
    if (n.isEmpty())
        return false;
    for (QStringView anywhere : {u"KEY", u"PASSWORD", u"PASSWD", u"SECRET"})
        if (n.contains(anywhere))
            return true;
    static const QStringList words = {QStringLiteral("SENHA"), QStringLiteral("TOKEN"), QStringLiteral("CHAVE"), QStringLiteral("PWD")};
    for (const QString& w : words)
        if (n.startsWith(w) || n.endsWith(w))
            return true;
    const QStringList parts = n.split(u'_', Qt::SkipEmptyParts);
    for (const QString& part : parts)
        if (words.contains(part))
            return true;
    return false;
}

QString shownParam(const QString& name, const QString& value)
{
    return name + QStringLiteral(" = ") + (isSecretName(name) ? kMasked.toString() : value);
}

QString withoutSecrets(QString text, const QStringList& secrets)
{
    for (const QString& s : secrets) {
        if (s.isEmpty())
            continue;
        // Servers and our own messages quote values; a long secret is also taken bare.
        for (QChar quote : {u'"', u'\''})
            text.replace(quote + s + quote, quote + kMasked.toString() + quote);
        // A bare replacement needs at least four characters, so a short value such as 12 is not
        // masked inside unrelated text.
        if (s.size() >= 4)
            text.replace(s, kMasked.toString());
    }
    return text;
}

} // namespace db
