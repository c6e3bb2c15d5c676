/*
 * Exercises TEmail::EnviarPorEMailSSL, the stand-alone EnviarPorEMail and CurlMailSender against a
 * local SmtpPeer. The peer records each message it receives and whether the session used TLS and a
 * login. A ScriptedPrompter records what the user would be shown, so each test checks both the
 * returned text and the messages. The parameterised Transport suite crosses server mode, the ssl
 * and autentic flags, CA trust, host name match and implicit-TLS port listing. Each case expects
 * either one delivery and no message, or no delivery and exactly one warning that has a reason.
 * Other tests cover a fresh session after a failed login, permanent refusals, input refused before
 * connecting, header encoding and default ports.
 */
#include "MailTesting.h"

#include <gtest/gtest.h>

#include <QJsonArray>

using namespace messaging;
using testsupport::ScriptedPrompter;
using testsupport::SmtpPeer;

namespace {

using Mode = SmtpPeer::Mode;

// One row of the transport matrix: delivered picks which branch of the test body checks it, and
// warning is matched only as a prefix because a reason follows it.
struct TransportCase {
    const char* name;
    Mode mode;
    bool serverRequiresAuth;
    const char* ssl;
    bool implicitPort; // the peer's port listed in TLSImplicito
    bool trustCa;
    bool wrongHost;
    const char* autentic;
    const char* password;
    bool delivered;
    const char* warning; // the start of the warning shown; empty when none
};

// Note starttls_taken_with_ssl_n: a server offering STARTTLS is used over TLS even with ssl N. In
// starttls_login_missing the server requires a login that autentic N does not give, so the refusal
// comes at sending with 530 instead of at connection.
const TransportCase transportCases[] = {
    {"plain_no_auth", Mode::Plain, false, "N", false, true, false, "N", "s3gr3d0", true, ""},
    // A login over a server without STARTTLS would send the password in clear.
    {"plain_with_auth", Mode::Plain, false, "N", false, true, false, "S", "s3gr3d0", false, "Erro na conexão ou autenticação: "},
    {"plain_ssl_required", Mode::Plain, false, "S", false, true, false, "N", "s3gr3d0", false, "Erro na conexão ou autenticação: "},
    {"starttls_taken_with_ssl_n", Mode::StartTls, true, "N", false, true, false, "S", "s3gr3d0", true, ""},
    {"starttls_ssl_s", Mode::StartTls, true, "S", false, true, false, "S", "s3gr3d0", true, ""},
    {"starttls_wrong_password", Mode::StartTls, true, "S", false, true, false, "S", "errada", false, "Erro na conexão ou autenticação: 535"},
    {"starttls_untrusted_ca", Mode::StartTls, true, "S", false, false, false, "S", "s3gr3d0", false, "Erro na conexão ou autenticação: "},
    {"starttls_wrong_host", Mode::StartTls, true, "S", false, true, true, "S", "s3gr3d0", false, "Erro na conexão ou autenticação: "},
    {"starttls_login_missing", Mode::StartTls, true, "S", false, true, false, "N", "s3gr3d0", false, "Erro no envio do e-mail: 530"},
    {"implicit_tls", Mode::Tls, false, "S", true, true, false, "S", "s3gr3d0", true, ""},
    {"implicit_tls_untrusted_ca", Mode::Tls, false, "S", true, false, false, "S", "s3gr3d0", false, "Erro na conexão ou autenticação: "},
    {"implicit_tls_wrong_host", Mode::Tls, false, "S", true, true, true, "N", "s3gr3d0", false, "Erro na conexão ou autenticação: "},
};

// Lets gtest name a failing parameter by its case name rather than dumping the struct's bytes.
void PrintTo(const TransportCase& c, std::ostream* os)
{
    *os << c.name;
}

class Transport : public testing::TestWithParam<TransportCase> {};

TEST_P(Transport, DeliversOnlyOverTheRightSessionAndNeverShowsAPasswordInClear)
{
    const TransportCase& c = GetParam();
    SmtpPeer::Options o;
    o.mode = c.mode;
    o.requireAuth = c.serverRequiresAuth;
    o.wrongHost = c.wrongHost;
    SmtpPeer peer(o);
    // With trustCa false, senderFor leaves caFile unset, so the test certificate should not
    // verify.
    CurlMailSender sender = mailtest::senderFor(peer, c.trustCa, c.implicitPort);
    ScriptedPrompter prompter;
    TEmail email(sender, prompter);

    mailtest::Call call;
    call.port = peer.port();
    call.ssl = QString::fromLatin1(c.ssl);
    call.autentic = QString::fromLatin1(c.autentic);
    call.password = QString::fromLatin1(c.password);
    const QString result = call.send(email);

    const auto received = peer.received();
    if (c.delivered) {
        EXPECT_EQ(result, QStringLiteral("Email enviado com sucesso!"));
        EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();
        ASSERT_EQ(received.size(), 1u);
        // TLS whenever the peer is not plain, and a login only over TLS and only when autentic is
        // S.
        EXPECT_EQ(received[0][QStringLiteral("tls")].toBool(), c.mode != Mode::Plain);
        EXPECT_EQ(received[0][QStringLiteral("authenticated")].toBool(), c.mode != Mode::Plain && *c.autentic == 'S');
    } else {
        // A failure returns empty text, delivers nothing and shows exactly one Warning.
        EXPECT_TRUE(result.isEmpty());
        EXPECT_TRUE(received.empty());
        ASSERT_EQ(prompter.shown().size(), 1u);
        EXPECT_EQ(prompter.shown()[0].kind, data::MessageKind::Warning);
        EXPECT_TRUE(prompter.shown()[0].text.startsWith(QString::fromUtf8(c.warning))) << prompter.shown()[0].text.toStdString();
        EXPECT_GT(prompter.shown()[0].text.size(), QString::fromUtf8(c.warning).size()) << "a reason follows";
    }
    // Checked in every case: the peer's log must show no clear-text login, and no shown text may
    // contain the password.
    EXPECT_FALSE(peer.authLog().contains(QStringLiteral("clear")));
    for (const QString& t : prompter.texts())
        EXPECT_FALSE(t.contains(call.password)) << t.toStdString();
}

// Each instance is named after its case's name field.
INSTANTIATE_TEST_SUITE_P(Email, Transport, testing::ValuesIn(transportCases),
                         [](const testing::TestParamInfo<TransportCase>& i) { return std::string(i.param.name); });

// The same TEmail and sender serve both calls: a failed login must leave nothing behind that stops
// the next call from connecting and sending.
TEST(Email, AfterAFailedLoginTheNextCallConnectsAfreshAndSends)
{
    SmtpPeer::Options o;
    o.mode = Mode::StartTls;
    o.requireAuth = true;
    SmtpPeer peer(o);
    CurlMailSender sender = mailtest::senderFor(peer, true, false);
    ScriptedPrompter prompter;
    TEmail email(sender, prompter);
    mailtest::Call call;
    call.port = peer.port();
    call.autentic = QStringLiteral("S");
    call.password = QStringLiteral("errada");
    EXPECT_TRUE(call.send(email).isEmpty());
    call.password = QStringLiteral("s3gr3d0");
    EXPECT_EQ(call.send(email), QStringLiteral("Email enviado com sucesso!"));
    EXPECT_EQ(peer.received().size(), 1u);
}

TEST(Email, ARefusalByTheServerIsShownWithItsReasonAndMarkedPermanent)
{
    struct Case {
        SmtpPeer::Script script;
        const char* warning;
    };
    // For both scripts the warning carries the server's reply code and text after the fixed
    // prefix.
    for (const Case& c : {Case{SmtpPeer::Script::Rcpt550, "Erro no envio do e-mail: 550 5.1.1 Caixa postal inexistente"},
                          Case{SmtpPeer::Script::Data554, "Erro no envio do e-mail: 554 5.6.0 Mensagem recusada pelo filtro"}}) {
        SmtpPeer::Options o;
        o.script = c.script;
        SmtpPeer peer(o);
        CurlMailSender sender = mailtest::senderFor(peer, true, false);
        ScriptedPrompter prompter;
        TEmail email(sender, prompter);
        mailtest::Call call;
        call.port = peer.port();
        EXPECT_TRUE(call.send(email).isEmpty());
        EXPECT_EQ(prompter.texts(), QStringList{QString::fromUtf8(c.warning)});

        // The same refusal through CurlMailSender::send directly must come back not delivered,
        // permanent and at the Delivery stage.
        MailMessage m;
        m.from.address = call.from;
        m.to = {MailAddress{{}, call.to}};
        m.subject = call.subject;
        // Only host and port are given; the other MailServer members keep their defaults.
        const SendResult r = sender.send(MailServer{QStringLiteral("127.0.0.1"), peer.port()}, m);
        EXPECT_FALSE(r.delivered);
        EXPECT_TRUE(r.permanent);
        EXPECT_EQ(r.stage, SendResult::Stage::Delivery);
    }
}

// Invalid input must raise MailError before any connection, so the peer receives nothing and the
// prompter shows nothing.
TEST(Email, BadInputIsRefusedBeforeAnyConnection)
{
    SmtpPeer peer(SmtpPeer::Options{});
    CurlMailSender sender = mailtest::senderFor(peer, true, false);
    ScriptedPrompter prompter;
    TEmail email(sender, prompter);

    struct Case {
        const char* name;
        std::function<void(mailtest::Call&)> change;
        QString error;
    };
    // A host of blanks counts as missing, and 70000 is above the largest TCP port, 65535. In the
    // addressee lists ';' and ',' separate addresses, and the error names only the bad one.
    const Case cases[] = {
        {"no host", [](mailtest::Call& c) { c.host = QStringLiteral("  "); }, QStringLiteral("O host não foi informado")},
        {"no subject", [](mailtest::Call& c) { c.subject = QString(); }, QStringLiteral("O assunto da mensagem não foi informado")},
        {"port", [](mailtest::Call& c) { c.port = 70000; }, QStringLiteral("Porta inválida: 70000")},
        {"header in addressee", [](mailtest::Call& c) { c.to = QStringLiteral("a@exemplo.com; x@y.com\r\nBcc: espiao@fora.com"); },
         QStringLiteral("Endereço de e-mail inválido: x@y.com\r\nBcc: espiao@fora.com")},
        {"no at", [](mailtest::Call& c) { c.to = QStringLiteral("a@exemplo.com, fulano"); }, QStringLiteral("Endereço de e-mail inválido: fulano")},
        {"open bracket", [](mailtest::Call& c) { c.to = QStringLiteral("Nome <a@exemplo.com"); },
         QStringLiteral("Endereço de e-mail inválido: Nome <a@exemplo.com")},
        {"sender", [](mailtest::Call& c) { c.from = QStringLiteral("eu@exemplo.com>\r\nX: y"); },
         QStringLiteral("Endereço de e-mail inválido: eu@exemplo.com>\r\nX: y")},
        {"missing attachment", [](mailtest::Call& c) { c.anexo = QStringLiteral("/nao/existe/relatorio.pdf"); },
         QStringLiteral("Anexo não encontrado: /nao/existe/relatorio.pdf")},
    };
    // Each case starts from a valid call and changes one field; text() and what() must both give
    // the expected text.
    for (const Case& c : cases) {
        mailtest::Call call;
        call.port = peer.port();
        c.change(call);
        try {
            call.send(email);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const MailError& e) {
            EXPECT_EQ(e.text(), c.error) << c.name;
            EXPECT_EQ(QString::fromUtf8(e.what()), c.error) << c.name;
        }
    }
    EXPECT_TRUE(peer.received().empty());
    EXPECT_TRUE(prompter.texts().isEmpty());
}

TEST(Email, AccentedSubjectNamesAndHtmlBodyArriveIntact)
{
    SmtpPeer peer(SmtpPeer::Options{});
    CurlMailSender sender = mailtest::senderFor(peer, true, false);
    ScriptedPrompter prompter;
    TEmail email(sender, prompter);
    mailtest::Call call;
    call.port = peer.port();
    // Long enough to need several encoded words; a line break must not start a header.
    call.subject = QStringLiteral("Relatório de ações — atenção, João: prazo de devolução até sexta-feira às 18h\r\nBcc: espiao@fora.com");
    call.to = QStringLiteral("José da Conceição <jose@exemplo.com.br>; maria@exemplo.com.br");
    call.body = {QStringLiteral("<html><body><p>Olá, João! Ação concluída ✓</p>"), QStringLiteral("<p>Até logo.</p></body></html>")};
    ASSERT_EQ(call.send(email), QStringLiteral("Email enviado com sucesso!"));

    const auto received = peer.received();
    ASSERT_EQ(received.size(), 1u);
    const QJsonObject m = received[0];
    // The CR LF in the subject arrives as a single space, so the Bcc text stays inside the subject
    // and never forms a header.
    EXPECT_EQ(m[QStringLiteral("subject")].toString(),
              QStringLiteral("Relatório de ações — atenção, João: prazo de devolução até sexta-feira às 18h Bcc: espiao@fora.com"));
    // One to string with two addresses separated by ';' gives two envelope recipients, and the
    // display name is kept.
    EXPECT_EQ(m[QStringLiteral("rcpt_tos")].toArray().size(), 2);
    EXPECT_TRUE(m[QStringLiteral("to")].toString().contains(QStringLiteral("José da Conceição <jose@exemplo.com.br>")))
        << m[QStringLiteral("to")].toString().toStdString();
    EXPECT_EQ(m[QStringLiteral("body_type")].toString(), QStringLiteral("text/html"));
    // Body lines arrive joined with \n; this body goes out as text/html, and the plain one sent
    // below as text/plain.
    EXPECT_EQ(m[QStringLiteral("body")].toString(), call.body.join(u'\n'));
    EXPECT_TRUE(m[QStringLiteral("priority")].toString().startsWith(u'1'));
    EXPECT_EQ(m[QStringLiteral("mime_version")].toArray(), QJsonArray{QStringLiteral("1.0")});

    call.subject = QStringLiteral("Simples");
    call.body = {QStringLiteral("Prezado, segue o relatório."), QStringLiteral("Atenciosamente")};
    ASSERT_EQ(call.send(email), QStringLiteral("Email enviado com sucesso!"));
    // at(1): the peer keeps messages across both sends, in arrival order.
    const QJsonObject plain = peer.received().at(1);
    EXPECT_EQ(plain[QStringLiteral("body_type")].toString(), QStringLiteral("text/plain"));
    EXPECT_EQ(plain[QStringLiteral("body")].toString(), QStringLiteral("Prezado, segue o relatório.\nAtenciosamente"));
}

// On success EnviarPorEMail shows the success text itself. On a refusal it throws MailError with
// the server's reason and shows nothing.
TEST(Email, StandAloneSendReportsSuccessItselfAndRaisesFailures)
{
    SmtpPeer::Options o;
    o.script = SmtpPeer::Script::Rcpt550;
    SmtpPeer refusing(o);
    SmtpPeer accepting(SmtpPeer::Options{});
    ScriptedPrompter prompter;
    const QStringList body{QStringLiteral("Documento em anexo.")};

    CurlMailSender ok = mailtest::senderFor(accepting, true, false);
    EnviarPorEMail(ok, prompter, QStringLiteral("127.0.0.1"), QString(), accepting.port(), QStringLiteral("N"), QStringLiteral("N"),
                   QString(), QString(), QStringLiteral("a@exemplo.com"), QStringLiteral("b@exemplo.com"), body, QStringLiteral("Doc"));
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Email enviado com sucesso!")});
    EXPECT_EQ(accepting.received().size(), 1u);

    prompter.clear();
    CurlMailSender refused = mailtest::senderFor(refusing, true, false);
    try {
        EnviarPorEMail(refused, prompter, QStringLiteral("127.0.0.1"), QString(), refusing.port(), QStringLiteral("N"),
                       QStringLiteral("N"), QString(), QString(), QStringLiteral("a@exemplo.com"), QStringLiteral("b@exemplo.com"), body,
                       QStringLiteral("Doc"));
        ADD_FAILURE() << "a refused recipient was reported as sent";
    } catch (const MailError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Erro no envio do e-mail: 550 5.1.1 Caixa postal inexistente"));
    }
    // Cleared before the refused call, so this proves the refusal showed no message.
    EXPECT_TRUE(prompter.texts().isEmpty());
}

TEST(Email, PortZeroOrBelowTakesTheDefaultOfTheTransport)
{
    // A port of 0 or below takes the transport default: 465 when the last flag is set, 25 when it
    // is not. For example -5 with the flag off gives 25, and a positive port such as 587 is kept.
    EXPECT_EQ(effectivePort(MailServer{QStringLiteral("h"), 0, {}, {}, true}), 465);
    EXPECT_EQ(effectivePort(MailServer{QStringLiteral("h"), -5, {}, {}, false}), 25);
    EXPECT_EQ(effectivePort(MailServer{QStringLiteral("h"), 587, {}, {}, true}), 587);
}

} // namespace
