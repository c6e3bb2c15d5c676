// The agenda's e-mail notice against a real SMTP server on loopback: when it is asked for,
// what it says, and that the password only crosses TLS.
#include "AgendaFixture.h"
#include "support/GridTyping.h"
#include "support/SmtpPeer.h"

#include <data/IniFile.h>
#include <maintenance/AgendaNotice.h>

#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>

namespace agendatest {
namespace {

using testsupport::SmtpPeer;

// Fixture helpers shared by the notice tests: account points the logged-in user's mail settings at
// a given peer, tls builds the peer's options, and windowOpen reports whether an agenda window is
// still shown.
class AgendaNoticeTest : public AgendaFixture {
protected:
    // The logged-in user's account points at the peer; the workstation trusts its CA.
    void account(const SmtpPeer& peer, bool ssl, bool implicitTls)
    {
        // The SMTP port comes from the peer. Each test's peer may listen on a different port, so
        // the account has to be rewritten for every peer. EMAILSSL takes "S" or "N" from ssl.
        execOn(QStringLiteral("fatura"), QStringLiteral("update USUARIOS set SMTP = '127.0.0.1', SMTPSENHA = 's3gr3d0', EMAILSSL = '%1', "
                                                        "PORTAEMAIL = %2 where CODIGO = 1")
                                             .arg(ssl ? QStringLiteral("S") : QStringLiteral("N"))
                                             .arg(peer.port()));
        data::IniFile ini(exeDir.path() + QStringLiteral("/config.ini"));
        ini.setValue(QStringLiteral("email"), QStringLiteral("CAArquivo"), testsupport::TestCertificates::get().caFile);
        // TLSImplicito holds the peer's own port when implicit TLS is wanted and "0" otherwise, so
        // implicit TLS is tied to that port number rather than to a yes/no flag.
        ini.setValue(QStringLiteral("email"), QStringLiteral("TLSImplicito"), implicitTls ? QString::number(peer.port()) : QStringLiteral("0"));
    }
    // Every peer built here demands authentication. The mode decides whether TLS starts at connect
    // or after STARTTLS, and authLog later shows whether the login happened inside TLS.
    static SmtpPeer::Options tls(SmtpPeer::Mode mode)
    {
        SmtpPeer::Options o;
        o.mode = mode;
        o.requireAuth = true;
        o.user = QStringLiteral("ti@hospitalsaolucas.com.br"); // the user's e-mail address is the login
        return o;
    }
    bool windowOpen() const
    {
        // Only visible subwindows count. A closed agenda can linger in the list until its deferred
        // deletion runs, which is why the second test flushes DeferredDelete before expecting
        // false.
        for (QMdiSubWindow* sub : principal.mdiArea()->subWindowList())
            if (sub->isVisible() && qobject_cast<TCad_Agenda*>(sub->widget()))
                return true;
        return false;
    }
};

// Formats subject and body directly, with no server or window, so the exact text and line layout
// can be pinned down.
TEST_F(AgendaNoticeTest, TheMessageNamesTheCallTheCompanyAndThePhones)
{
    maintenance::NoticeSender s;
    s.razaoSocial = QStringLiteral("Hospital São Lucas Ltda");
    s.html1 = QStringLiteral("www.hospitalsaolucas.com.br");
    s.nome = QStringLiteral("Administrador");
    s.telefone = QStringLiteral("01150841200");
    s.telefone2 = QStringLiteral("01150841210");
    s.celular = QStringLiteral("11987452310");
    maintenance::NoticeCall call{16, QDate(2026, 12, 7), QDate(2026, 12, 7), 100, QStringLiteral("Fogão"), QStringLiteral("Trocado")};
    EXPECT_EQ(maintenance::noticeSubject(s, call), QStringLiteral("Hospital São Lucas Ltda - CONFIRMAÇÃO DE SUPORTE - Chamado número: 16"));
    const QStringList lines = maintenance::noticeBody(s, call).split(u'\n');
    EXPECT_EQ(lines.value(0), QStringLiteral("Descrição               Data: 07/12/2026"));
    EXPECT_EQ(lines.value(1), QString(65, u'='));
    EXPECT_EQ(lines.value(2), QStringLiteral("DESCRIÇÃO DO CHAMADO:Fogão\r\r"));
    EXPECT_EQ(lines.value(4), QStringLiteral("Situação: Concluído"));
    // Phones are reformatted from bare digits. "01150841200" loses its leading 0 and becomes "(11)
    // 5084-1200", and the eleven-digit mobile "11987452310" splits 5-4 as "(11) 98745-2310". Only
    // the end of the line is compared.
    EXPECT_TRUE(lines.value(7).endsWith(QStringLiteral("Telefone da Empresa: (11) 5084-1200\r"))) << lines.value(7).toStdString();
    EXPECT_EQ(lines.value(8), QStringLiteral("Telefone: (11) 5084-1210   Celular: (11) 98745-2310\r"));
    // Without either phone of the user the line is left out.
    s.telefone2.clear();
    s.celular.clear();
    EXPECT_FALSE(maintenance::noticeBody(s, call).contains(QStringLiteral("Celular:")));
}

TEST_F(AgendaNoticeTest, ANoteAlwaysAsksAndASavedConcludedCallIsNotifiedOverStartTls)
{
    SmtpPeer peer(tls(SmtpPeer::Mode::StartTls));
    // STARTTLS case: the account has EMAILSSL "N" and implicit TLS is off.
    account(peer, false, false);
    TCad_Agenda* agenda = open();
    ASSERT_NE(agenda, nullptr);

    // A note on an open call: asked, and a blank answer keeps the note and the window.
    agenda->openEntry(17);
    auto* notes = child<QTableView>(agenda, "GradeHistoria");
    notes->setFocus();
    QTest::keyClick(notes, Qt::Key_Insert);
    testsupport::typeInCell(notes, testsupport::insertRow(notes), 2, QStringLiteral("Peça chegou"));
    // Queues the answer for the next input prompt. Spaces alone act as a blank recipient.
    prompter.type(QStringLiteral("   "));
    // Moving focus out of the grid posts the new note. The event passes let the queued prompt and
    // its follow-up run before the checks.
    child<QWidget>(agenda, "w_Descricao")->setFocus();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(prompter.inputCaptions(), QStringList{QStringLiteral("email do destinatário / email...")});
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Cliente e/ou Fornecedor não possui email cadastrado.")});
    EXPECT_EQ(stored(QStringLiteral("select assunto from agendahistoria where agenda = 17")), (QVariantList{QStringLiteral("Peça chegou")}));
    EXPECT_TRUE(windowOpen());
    EXPECT_TRUE(peer.received().empty());

    // A participant saved on a concluded call: the notice goes out, then the window closes.
    prompter.clear();
    // Call 16 is the concluded call whose subject the first test formats.
    agenda->openEntry(16);
    auto* participantes = child<QTableView>(agenda, "GradeParticipantes");
    participantes->setFocus();
    QTest::keyClick(participantes, Qt::Key_Insert);
    testsupport::typeInCell(participantes, testsupport::insertRow(participantes), 0, QStringLiteral("2"));
    prompter.type(QStringLiteral("chefia@saolucas.example"));
    child<QWidget>(agenda, "w_Descricao")->setFocus();
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
    // On failure, every message the prompter showed is printed to explain why no mail arrived.
    ASSERT_EQ(peer.received().size(), 1u) << prompter.texts().join(u'|').toStdString();
    const QJsonObject mail = peer.received()[0];
    EXPECT_EQ(mail.value(QStringLiteral("subject")).toString(),
              QStringLiteral("Hospital São Lucas Ltda - CONFIRMAÇÃO DE SUPORTE - Chamado número: 16"));
    EXPECT_TRUE(mail.value(QStringLiteral("body")).toString().contains(QStringLiteral("Situação: Concluído")));
    // Exactly one authentication took place, and it was recorded as happening over TLS.
    EXPECT_EQ(peer.authLog(), QStringList{QStringLiteral("tls")});
    EXPECT_EQ(prompter.shown().back().title, QStringLiteral("Envio de E-Mail"));
    EXPECT_EQ(prompter.texts().last(), QStringLiteral("Concluído envio de Alerta de Suporte!"));
    // processEvents alone does not run deferred deletions here, so they are sent explicitly until
    // the closed window is really gone.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_FALSE(windowOpen());
}

TEST_F(AgendaNoticeTest, TheButtonSendsOverImplicitTlsAndAServerDownIsSaid)
{
    {
        SmtpPeer peer(tls(SmtpPeer::Mode::Tls));
        account(peer, true, true);
        TCad_Agenda* agenda = open();
        ASSERT_NE(agenda, nullptr);
        agenda->openEntry(3);
        // Two recipients separated by "; " must reach a single mail, whose "to" header then
        // contains two '@'.
        prompter.type(QStringLiteral("a@saolucas.example; b@saolucas.example"));
        child<QPushButton>(agenda, "Email")->click();
        ASSERT_EQ(peer.received().size(), 1u) << prompter.texts().join(u'|').toStdString();
        EXPECT_EQ(peer.received()[0].value(QStringLiteral("to")).toString().count(u'@'), 2);
        EXPECT_EQ(peer.authLog(), QStringList{QStringLiteral("tls")});
    }
    // The peer is gone: the sender's message, no confirmation.
    prompter.clear();
    TCad_Agenda* agenda = open();
    ASSERT_NE(agenda, nullptr);
    agenda->openEntry(3);
    prompter.type(QStringLiteral("a@saolucas.example"));
    child<QPushButton>(agenda, "Email")->click();
    // A single error message and no "Concluído envio" confirmation afterwards.
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0].kind, data::MessageKind::Error);
    EXPECT_TRUE(prompter.texts()[0].startsWith(QStringLiteral("Erro na conexão ou autenticação: "))) << prompter.texts()[0].toStdString();

    // A recipient with a line break reaches no server: the sender's address check refuses it.
    prompter.clear();
    agenda = open();
    agenda->openEntry(3);
    // A CR LF followed by a header line would smuggle a Bcc into the mail, so the address check
    // must reject it before any connection is made.
    prompter.type(QStringLiteral("a@saolucas.example\r\nBcc: x@y.z"));
    child<QPushButton>(agenda, "Email")->click();
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_TRUE(prompter.texts()[0].startsWith(QStringLiteral("Endereço de e-mail inválido: ")));
    // The refusal leaves the agenda window open.
    EXPECT_TRUE(windowOpen());
}

} // namespace
} // namespace agendatest
