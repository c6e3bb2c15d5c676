/*
 * Tests the handling of secret names and values. isSecretName must recognise column and parameter
 * names that hold passwords, tokens or keys. A value bound to such a name must never appear in
 * trace events, in a DbError's message or status arguments, or in a UsageError's text.
 */
#include "support/TestDb.h"

#include <db/DbError.h>
#include <db/Secrets.h>
#include <db/Statement.h>

#include <gtest/gtest.h>

using namespace db;
using testsupport::TestDb;

TEST(Secrets, NamesThatHoldPasswordsTokensAndKeys)
{
    struct Case {
        const char* name;
        bool secret;
    };
    // Matching is not a plain substring test. DATASTOKENTRADA contains TOKEN but is not secret,
    // while SMTPSENHA, SENHASMTP and TOKEN_ACESSO are secret. An OLD_ prefix keeps the answer of
    // the base name.
    const Case cases[] = {
        // The suite's own columns and config.ini's keys.
        {"SENHA", true}, {"senha", true}, {"OLD_SENHA", true}, {"SMTPSENHA", true}, {"SENHASMTP", true},
        {"TOKEN", true}, {"chave", true}, {"SOLICITASENHA", true},
        // Names other programs give them.
        {"PASSWORD", true}, {"SMTP_PASSWORD", true}, {"APIKEY", true}, {"API_KEY", true}, {"CHAVE_API", true},
        {"CLIENT_SECRET", true}, {"DB_PWD", true}, {"TOKEN_ACESSO", true},
        // Ordinary columns, keys among them.
        {"CODIGO", false}, {"OLD_CODIGO", false}, {"A_NOME", false}, {"DATASTOKENTRADA", false}, {"EMAIL", false},
        {"SMTPUSUARIO", false}, {"usuario", false}, {"PLACA", false}, {"", false}, {"1", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isSecretName(QString::fromUtf8(c.name)), c.secret) << c.name;
}

TEST(Secrets, TraceAndErrorsNeverCarryABoundSecret)
{
    TestDb t;
    Connection c = t.create(QStringLiteral("secrets"));
    // A domain check quotes the refused value in the server's message.
    testsupport::execScript(c, QStringLiteral("CREATE DOMAIN DSENHA AS VARCHAR(20) CHECK (VALUE NOT STARTING WITH 'x');\n"
                                              "CREATE TABLE U (CODIGO INTEGER NOT NULL PRIMARY KEY, SENHA DSENHA, TOKEN INTEGER);"));
    std::vector<TraceEvent> events;
    // Every trace event is kept so that the text and parameters of all of them can be searched at
    // the end.
    c.setTraceSink([&](const TraceEvent& e) { events.push_back(e); });
    Transaction tr(c);
    // A successful statement also binds a secret; its value must not reach the trace either.
    Statement::exec(tr, QStringLiteral("INSERT INTO U (CODIGO, SENHA) VALUES (:CODIGO, :SENHA)"),
                    {{QStringLiteral("CODIGO"), 1}, {QStringLiteral("SENHA"), QStringLiteral("Segredo#1")}});
    QString serverMessage;
    try {
        // The new SENHA starts with 'x', so the domain check refuses it, and the server's error
        // would repeat the value unless it is removed from the message and from every status
        // argument.
        Statement::exec(tr, QStringLiteral("UPDATE U SET SENHA = :SENHA WHERE CODIGO = :OLD_CODIGO"),
                        {{QStringLiteral("SENHA"), QStringLiteral("xSegredo#2")}, {QStringLiteral("OLD_CODIGO"), 1}});
        ADD_FAILURE() << "the domain check let the value through";
    } catch (const DbError& e) {
        serverMessage = e.message();
        EXPECT_EQ(e.code(), 335544347); // still translated as a validation error
        for (const DbError::Arg& a : e.status())
            EXPECT_EQ(QString::fromStdString(a.text).indexOf(QStringLiteral("xSegredo#2")), -1);
    }
    // Only the value is withheld: the message still names the column.
    EXPECT_TRUE(serverMessage.contains(QStringLiteral("SENHA"))) << serverMessage.toStdString();
    EXPECT_FALSE(serverMessage.contains(QStringLiteral("xSegredo#2"))) << serverMessage.toStdString();
    // A value that cannot be converted is not repeated in the message either.
    try {
        // TOKEN is an INTEGER column, so the text fails to convert on the client and raises
        // UsageError. The name is secret, so the value is left out of the message.
        Statement::exec(tr, QStringLiteral("UPDATE U SET TOKEN = :TOKEN"), {{QStringLiteral("TOKEN"), QStringLiteral("abc-Segredo#3")}});
        ADD_FAILURE() << "a text was taken as a number";
    } catch (const UsageError& e) {
        EXPECT_FALSE(e.message().contains(QStringLiteral("Segredo#3"))) << e.message().toStdString();
    }
    tr.commit();

    QStringList written;
    for (const TraceEvent& e : events)
        written << e.text << e.params;
    const QString all = written.join(u'\n');
    // Secret values are masked as ***, while non-secret parameters, OLD_CODIGO included, are
    // traced with their values.
    EXPECT_TRUE(all.contains(QStringLiteral("SENHA = ***")));
    EXPECT_TRUE(all.contains(QStringLiteral("CODIGO = 1")));
    EXPECT_TRUE(all.contains(QStringLiteral("OLD_CODIGO = 1")));
    EXPECT_FALSE(all.contains(QStringLiteral("Segredo"))) << all.toStdString();
}
