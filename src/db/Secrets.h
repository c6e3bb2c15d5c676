#pragma once
// Which parameter and column names hold secrets, so that their values never reach a
// trace, a log or a message. Free functions; nothing is owned.

#include <QString>
#include <QStringList>
#include <QStringView>

namespace db {

// What a secret's value is written as.
inline constexpr QStringView kMasked = u"***";

// The rule, on the name in upper case after an OLD_ or NEW_ prefix:
//  - it contains KEY, PASSWORD, PASSWD or SECRET anywhere (APIKEY, SMTP_PASSWORD);
//  - it starts or ends with SENHA, TOKEN, CHAVE or PWD (SENHA, SENHASMTP, SMTPSENHA,
//    CHAVE, TOKEN), or one of its parts between underscores is one of those words.
// Words met only inside a longer name are left alone: DATASTOKENTRADA is a date.
// Flags named after a password (SOLICITASENHA) are masked too: the rule errs on the safe side.
bool isSecretName(QStringView name);

// "NAME = value" as a trace writes a bound value, with "***" for a secret's value.
QString shownParam(const QString& name, const QString& value);

// The text with every quoted or whole occurrence of the given secret values replaced by
// "***"; for messages that a server or a conversion built from a bound value.
QString withoutSecrets(QString text, const QStringList& secrets);

} // namespace db
