/*
 * Checks the mail queue end to end: rows are written into SERVIDOREMAIL through the shared
 * dataset, as the document archive does, and MailQueue passes then send them to a local SmtpPeer.
 * The results are read back over a second attachment, queueDb. Each test builds rows with enqueue,
 * which returns the generated INDICE, then drives runOnce or a MailQueueWorker. It compares the
 * pass counters (sent, refused, retry, skipped) with each row's ENVIADO and DATA: S and a date
 * after delivery, E and no date after a permanent refusal, and an empty state while a transient
 * failure waits. Retry pauses follow a ManualClock rather than wall time.
 */
#include "MailTesting.h"
#include "support/SuiteFixture.h"

#include <data/Session.h>
#include <data/TDados.h>
#include <db/DbError.h>
#include <db/Statement.h>
#include <messaging/MailQueue.h>
#include <messaging/MailQueueWorker.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QSet>
#include <QThread>
#include <gtest/gtest.h>
#include <thread>

using namespace messaging;
using testsupport::SmtpPeer;

namespace {

// Values for one queued row; each test changes only the fields it varies. An empty enviado leaves
// ENVIADO null, and the sending tests replace port 0 with the peer's port.
struct Queued {
    QString to = QStringLiteral("destino@exemplo.com.br");
    QString subject = QStringLiteral("Documento");
    QString body = QStringLiteral("<html><body><p>Segue o documento.</p></body></html>");
    QString anexo;
    int port = 0;
    QString ssl = QStringLiteral("N");
    QString autentic = QStringLiteral("N");
    QString enviado;
};

class MailQueueTest : public testsupport::SuiteFixture {
protected:
    // dados works through the fixture's sgbd, while queueDb is a separate attachment to the fatura
    // database that state, setPort and listQueue use outside the dataset's transaction.
    MailQueueTest() : dados(*sgbd, prompter, session), queueDb(t.attach(suite, QStringLiteral("fatura"))) {}

    // Through the shared dataset, as the document archive queues a message.
    qint64 enqueue(const Queued& q)
    {
        // Opened only when inactive, so a later enqueue in the same test appends to the already
        // open dataset instead of reopening it.
        db::Dataset& ds = dados.ServidorEmail();
        if (!ds.isActive())
            ds.open();
        ds.append();
        // Each value goes through the dataset's field, so the column length checks tested below
        // apply here too.
        const auto set = [&](const char* f, const QVariant& v) { ds.field(QString::fromLatin1(f)).setValue(v); };
        set("SMTP", QStringLiteral("127.0.0.1"));
        set("PORTA", q.port);
        set("EMAILENVIO", QStringLiteral("arquivo@hospital.com.br"));
        set("SENHA", QStringLiteral("s3gr3d0"));
        set("NOMEENVIO", QStringLiteral("Arquivo Geral"));
        set("AUTENTICACAO", q.autentic);
        set("SSL", q.ssl);
        set("ASSUNTO", q.subject);
        set("EMAILDESTINO", q.to);
        set("MENSAGEM", q.body);
        set("USUARIO", QStringLiteral("remetente"));
        set("ANEXO", q.anexo);
        // A fresh row keeps ENVIADO null; only the cases that need N or S set it.
        if (!q.enviado.isEmpty())
            set("ENVIADO", q.enviado);
        // The dataset re-reads its empty window after the post: the key is taken on the way.
        qint64 key = 0;
        // Keep the dataset's own afterPost, wrap it so INDICE is read before that re-read empties
        // the window, and restore it after post.
        const auto reread = ds.hooks().afterPost;
        ds.hooks().afterPost = [&](db::Dataset& d) {
            key = d.field(QStringLiteral("INDICE")).asInt64();
            reread(d);
        };
        ds.post();
        // The wrapper captures the local key by reference, so leaving it installed would write
        // through a dangling reference on a later post.
        ds.hooks().afterPost = reread;
        return key;
    }

    // ENVIADO and whether DATA is set, as another attachment sees them.
    std::pair<QString, bool> state(qint64 indice)
    {
        // A transaction of its own, committed after the read, so each call sees the latest
        // committed state of the row.
        db::Transaction tr(queueDb);
        const QVariantList row =
            testsupport::firstRow(tr, QStringLiteral("SELECT ENVIADO, DATA FROM SERVIDOREMAIL WHERE INDICE = %1").arg(indice));
        tr.commit();
        // Trimmed so a padded value compares equal to S or E; a null ENVIADO reads as an empty
        // string and a null DATA as false.
        return {row.value(0).toString().trimmed(), !row.value(1).isNull()};
    }

    // Repoints a pending row at another server between passes, without going through the queue.
    void setPort(qint64 indice, int port)
    {
        db::Transaction tr(queueDb);
        db::Statement::exec(tr, QStringLiteral("UPDATE SERVIDOREMAIL SET PORTA = :P WHERE INDICE = :I"),
                            {{QStringLiteral("P"), port}, {QStringLiteral("I"), indice}});
        tr.commit();
    }

    data::Session session{true, 1, QStringLiteral("Administrador"), 0};
    data::TDados dados;
    db::Connection queueDb;
};

// A clock the test moves by hand.
struct ManualClock {
    // Starts at the clock's epoch and moves only when a test adds to it.
    std::chrono::steady_clock::time_point now{};
    MailQueue::Clock fn()
    {
        // Captures this, so the ManualClock must outlive any queue given the clock; a change to
        // now is seen on the queue's next call.
        return [this] { return now; };
    }
};

// One row's text fields must come back exactly, accents included, with DATA and ENVIADO still
// null. Texts longer than their columns must be refused at setValue with the column's own message.
TEST_F(MailQueueTest, TheDatasetQueuesTheFifteenFieldsAndRefusesTextsLongerThanTheirColumns)
{
    Queued q;
    q.subject = QStringLiteral("Relatório de ação nº 5 d'Ávila");
    q.anexo = QStringLiteral("/arquivos/termo.pdf");
    const qint64 indice = enqueue(q);
    EXPECT_GT(indice, 0);
    db::Transaction tr(queueDb);
    const QVariantList row = testsupport::firstRow(
        tr, QStringLiteral("SELECT SMTP, PORTA, EMAILENVIO, SENHA, NOMEENVIO, AUTENTICACAO, SSL, ASSUNTO, EMAILDESTINO, MENSAGEM, "
                           "DATA, ENVIADO, USUARIO, ANEXO FROM SERVIDOREMAIL WHERE INDICE = %1").arg(indice));
    tr.commit();
    // Fourteen columns are selected; INDICE is the fifteenth field.
    ASSERT_EQ(row.size(), 14);
    EXPECT_EQ(row[7].toString(), q.subject);
    EXPECT_EQ(row[9].toString(), q.body);
    EXPECT_EQ(row[13].toString(), q.anexo);
    EXPECT_TRUE(row[10].isNull());
    EXPECT_TRUE(row[11].isNull());

    struct Case {
        const char* field;
        int length;
        QString message;
    };
    const Case cases[] = {
        {"ASSUNTO", 101, QStringLiteral("Campo 'Assunto' aceita no máximo 100 caracteres")},
        {"EMAILDESTINO", 61, QStringLiteral("Campo 'E-mail de destino' aceita no máximo 60 caracteres")},
    };
    db::Dataset& ds = dados.ServidorEmail();
    for (const Case& c : cases) {
        ds.append();
        // Accented characters take two bytes each in UTF-8, so a limit counted in bytes would also
        // refuse the text one character shorter that is set below.
        const QString text = QString(c.length, QChar(u'á'));
        try {
            ds.field(QString::fromLatin1(c.field)).setValue(text);
            ADD_FAILURE() << c.field << " took " << c.length << " characters";
        } catch (const db::UsageError& e) {
            EXPECT_EQ(e.message(), c.message);
        }
        ds.field(QString::fromLatin1(c.field)).setValue(text.left(c.length - 1)); // the limit itself is fine
        // Cancel drops the appended row, so only the first enqueue is left in the queue, as the
        // final count checks.
        ds.cancel();
    }
    EXPECT_EQ(listQueue(queueDb).size(), 1u);
}

// Six rows go to one peer in a single pass. Pending rows, whether their ENVIADO is null or N, are
// sent and dated. A missing attachment and an addressee with a header in it become E with no date.
// A row already marked S is left alone.
TEST_F(MailQueueTest, OnePassSendsPendingRowsOverOneSessionAndMarksEachByTheServersAnswer)
{
    SmtpPeer peer(SmtpPeer::Options{});
    QTemporaryDir files;
    const QString attachment = QDir(files.path()).filePath(QStringLiteral("termo.pdf"));
    {
        QFile f(attachment);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file is closed at the end of this block, before the queue reads it.
        f.write(QByteArray(20000, 'x'));
    }
    struct Case {
        const char* name;
        Queued row;
        const char* state;
        bool dated;
    };
    Queued withAttachment, empty, no, missing, badAddress, sent;
    for (Queued* q : {&withAttachment, &empty, &no, &missing, &badAddress, &sent})
        q->port = peer.port();
    withAttachment.anexo = attachment;
    no.enviado = QStringLiteral("N");
    no.subject = QStringLiteral("Segunda via");
    missing.anexo = QDir(files.path()).filePath(QStringLiteral("sumiu.pdf"));
    // A CR LF inside the addressee must end as a refusal (E) with nothing sent.
    badAddress.to = QStringLiteral("fulano\r\nBcc: x@y.com");
    sent.enviado = QStringLiteral("S");
    const Case cases[] = {
        {"html with attachment", withAttachment, "S", true},
        {"empty state", empty, "S", true},
        {"state N", no, "S", true},
        {"missing attachment", missing, "E", false},
        {"bad addressee", badAddress, "E", false},
        {"already sent", sent, "S", false},
    };
    std::vector<qint64> keys;
    for (const Case& c : cases)
        keys.push_back(enqueue(c.row));

    CurlMailSender sender = mailtest::senderFor(peer, true, false);
    MailQueue queue(queueDb, sender);
    const MailQueue::PassResult r = queue.runOnce();
    // 3 sent and 2 refused; the already-sent row is counted in neither, and retry and skipped are
    // printed only to explain a mismatch.
    EXPECT_EQ(r.sent, 3) << r.retry << ' ' << r.skipped;
    EXPECT_EQ(r.refused, 2);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto [enviado, dated] = state(keys[i]);
        EXPECT_EQ(enviado, QString::fromLatin1(cases[i].state)) << cases[i].name;
        EXPECT_EQ(dated, cases[i].dated) << cases[i].name;
    }
    const auto received = peer.received();
    // The checks on received[0] assume the attachment row, enqueued first, arrives first.
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0][QStringLiteral("body_type")].toString(), QStringLiteral("text/html"));
    EXPECT_EQ(received[0][QStringLiteral("attachments")].toArray().size(), 1);
    EXPECT_EQ(received[0][QStringLiteral("from")].toString(), QStringLiteral("Arquivo Geral <arquivo@hospital.com.br>"));
    EXPECT_EQ(peer.connections(), 1) << "one session for the account's rows";
    EXPECT_EQ(queue.runOnce().sent, 0) << "nothing sent twice";
}

// A connection failure and a dropped session both count as retry and leave the row pending. A
// second pass before the pause ends tries nothing, and a pass after it sends both rows.
TEST_F(MailQueueTest, TransientFailuresLeaveTheRowPendingAndWaitBeforeTheNextTry)
{
    // A peer started and destroyed at once leaves a port with nothing listening, so the down row
    // cannot connect.
    int deadPort = 0;
    {
        SmtpPeer gone(SmtpPeer::Options{});
        deadPort = gone.port();
    }
    SmtpPeer dropping([] {
        SmtpPeer::Options o;
        o.script = SmtpPeer::Script::DropData;
        return o;
    }());
    Queued down, dropped;
    down.port = deadPort;
    dropped.port = dropping.port();
    const qint64 downKey = enqueue(down);
    const qint64 droppedKey = enqueue(dropped);

    ManualClock clock;
    MailQueue::Options o;
    o.now = clock.fn();
    CurlMailSender sender = mailtest::senderFor(dropping, true, false);
    MailQueue queue(queueDb, sender, o);
    MailQueue::PassResult r = queue.runOnce();
    // Both failures count as retry; ENVIADO stays empty and DATA null, and the dropping peer
    // records nothing.
    EXPECT_EQ(r.retry, 2);
    EXPECT_EQ(state(downKey), std::make_pair(QString(), false));
    EXPECT_EQ(state(droppedKey), std::make_pair(QString(), false));
    EXPECT_TRUE(dropping.received().empty());

    // The server is back (on another port): nothing is tried before the pause ends.
    setPort(downKey, dropping.port());
    // The clock has not moved, so both rows are skipped even though downKey now points at a live
    // server.
    r = queue.runOnce();
    EXPECT_EQ(r.skipped, 2);
    // 31 seconds past the failures is enough for both pauses to end, and both rows are sent to the
    // same peer.
    clock.now += std::chrono::seconds(31);
    r = queue.runOnce();
    EXPECT_EQ(r.sent, 2);
    EXPECT_EQ(state(downKey).first, QStringLiteral("S"));
    EXPECT_EQ(state(droppedKey).first, QStringLiteral("S"));
    EXPECT_EQ(dropping.received().size(), 2u);
}

TEST_F(MailQueueTest, ARefusedAddresseeMarksTheRowRefused)
{
    SmtpPeer::Options o;
    o.script = SmtpPeer::Script::Rcpt550;
    SmtpPeer peer(o);
    Queued q;
    q.port = peer.port();
    const qint64 key = enqueue(q);
    CurlMailSender sender = mailtest::senderFor(peer, true, false);
    std::vector<QueueOutcome> outcomes;
    MailQueue::Options options;
    // Collects each row's outcome; the reason carries the server's reply line as received.
    options.report = [&](const QueueOutcome& out) { outcomes.push_back(out); };
    MailQueue queue(queueDb, sender, options);
    EXPECT_EQ(queue.runOnce().refused, 1);
    EXPECT_EQ(state(key), std::make_pair(QStringLiteral("E"), false));
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].reason, QStringLiteral("550 5.1.1 Caixa postal inexistente"));
    // listQueue reports the E row as QueueState::Refused.
    EXPECT_EQ(listQueue(queueDb)[0].state, QueueState::Refused);
}

// One hundred rows, two queues on separate connections and threads, three passes each. The totals,
// the distinct subjects and the final states must show each row delivered exactly once.
TEST_F(MailQueueTest, TwoSendersOverOneQueueDeliverEachRowOnce)
{
    SmtpPeer::Options po;
    po.mode = SmtpPeer::Mode::StartTls;
    po.requireAuth = true;
    SmtpPeer peer(po);
    for (int i = 1; i <= 100; ++i) {
        Queued q;
        q.port = peer.port();
        q.autentic = QStringLiteral("S");
        q.subject = QStringLiteral("Mensagem %1").arg(i);
        enqueue(q);
    }
    int sent[2] = {0, 0};
    const auto sendAll = [&](int n) {
        // Each thread attaches its own connection, so the two queues share only the database.
        db::Connection c = t.attach(suite, QStringLiteral("fatura"));
        CurlMailSender sender = mailtest::senderFor(peer, true, false);
        MailQueue queue(c, sender);
        // Rows the other sender holds are passed by; the next pass finds them done.
        for (int pass = 0; pass < 3; ++pass)
            sent[n] += queue.runOnce().sent;
    };
    std::thread a(sendAll, 0);
    std::thread b(sendAll, 1);
    a.join();
    b.join();
    // Only the total is fixed; how the 100 rows split between the threads can differ from run to
    // run.
    EXPECT_EQ(sent[0] + sent[1], 100);
    const auto received = peer.received();
    QSet<QString> subjects;
    for (const QJsonObject& m : received)
        subjects.insert(m[QStringLiteral("subject")].toString());
    EXPECT_EQ(received.size(), 100u);
    // Distinct subjects show that no message went out twice, which equal counts alone would not.
    EXPECT_EQ(subjects.size(), 100);
    for (const QueueEntry& e : listQueue(queueDb))
        EXPECT_EQ(e.state, QueueState::Sent) << e.indice;
}

TEST_F(MailQueueTest, TheWorkerSendsOnItsOwnThreadAndStopsWhenDestroyed)
{
    SmtpPeer peer(SmtpPeer::Options{});
    Queued q;
    q.port = peer.port();
    const qint64 key = enqueue(q);
    MailSettings settings;
    settings.caFile = testsupport::TestCertificates::get().caFile;
    {
        // With a one-hour interval, only the first pass can happen while the test waits.
        MailQueueWorker worker(suite.params(admin::suiteDatabases().front()), settings, std::chrono::hours(1));
        QDeadlineTimer deadline(30000);
        // Polls every 10 ms for up to 30 s until the first pass completes.
        while (worker.passes() < 1 && !deadline.hasExpired())
            QThread::msleep(10);
        EXPECT_EQ(worker.passes(), 1);
    }
    // Read after the worker's block has ended and the worker is destroyed, on the test's own
    // attachment.
    EXPECT_EQ(state(key).first, QStringLiteral("S"));
    EXPECT_EQ(peer.received().size(), 1u);
}

} // namespace
