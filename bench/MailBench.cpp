// The outgoing e-mail queue next to its floors, in the same run:
//   - one pass of the queue sender delivering 500 rows (HTML body, 20 KB attachment) over
//     STARTTLS and AUTH to a local aiosmtpd, against a plain libcurl loop sending the same
//     500 messages through one reused easy handle;
//   - 1,000 rows queued through the shared ServidorEmail dataset, against a prepared INSERT
//     and a commit per row on the same embedded database.
// Both sides commit once per row: a queued message must survive a crash of the program.
// The table at the end gives the median of each side and their ratio.
//
//   build/bench/bench_mail
//
// The suite's databases are made once under $BENSAT_BENCH_DIR/mail (default /tmp/bensat-bench);
// the queue table is emptied before each measurement.

#include "support/SmtpPeer.h"

#include <admin/Suite.h>
#include <data/Prompter.h>
#include <data/Session.h>
#include <data/Sgbd.h>
#include <data/TDados.h>
#include <db/Connection.h>
#include <db/Dataset.h>
#include <db/Statement.h>
#include <db/Transaction.h>
#include <messaging/CurlMailSender.h>
#include <messaging/MailQueue.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QUuid>
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Rows delivered by one queue pass and by one curl loop; bindRow, the pass result check and the
// received-count check all compare against this same number.
constexpr int kMessages = 500;
// Rows queued per iteration by both enqueue benchmarks; SetItemsProcessed multiplies it by the
// iteration count.
constexpr int kEnqueues = 1000;

const QString kUser = QStringLiteral("remetente");
const QString kPassword = QStringLiteral("s3gr3d0");
const QString kFrom = QStringLiteral("arquivo@hospital.com.br");
const QString kTo = QStringLiteral("destino@exemplo.com.br");

// Builds the same HTML document for every message: a heading plus 20 numbered paragraphs. Both the
// queued rows and the curl loop send it, so the two sides carry equal bodies.
QString htmlBody()
{
    QString body = QStringLiteral("<html><body><h1>Termo de responsabilidade</h1>");
    for (int i = 0; i < 20; ++i)
        body += QStringLiteral("<p>Item %1: monitor de vídeo entregue ao setor de almoxarifado, conferido e aceito.</p>").arg(i);
    return body + QStringLiteral("</body></html>");
}

// Gives each message a distinct subject from its running number n, so rows and sent messages can
// be told apart.
QString subject(int n)
{
    return QStringLiteral("Documento %1").arg(n);
}

// Holds what every benchmark shares: the suite's location, a temporary directory holding the
// attachment, the HTML body and the local SMTP peer. It is built once, through fixture(), before
// any measurement.
struct Fixture {
    admin::Target target;
    QTemporaryDir files;
    QString attachment;
    QString body = htmlBody();
    std::unique_ptr<testsupport::SmtpPeer> peer;

    Fixture()
    {
        // BENSAT_BENCH_DIR overrides the default base directory, and the suite always goes into
        // its mail subdirectory.
        target.dir = qEnvironmentVariable("BENSAT_BENCH_DIR", QStringLiteral("/tmp/bensat-bench")) + QStringLiteral("/mail");
        const QString ready = QDir(target.dir).filePath(QStringLiteral("ready"));
        // The empty ready file marks a finished creation. Once it exists, later runs reuse the
        // databases. If creation stops before the marker is written, the next run makes them
        // again.
        if (!QFile::exists(ready)) {
            std::fprintf(stderr, "making the suite's databases...\n");
            QDir().mkpath(target.dir);
            admin::createSuite(target, false, true);
            QFile(ready).open(QIODevice::WriteOnly);
        }
        // The attachment lives in the QTemporaryDir, so it is rewritten for each process and
        // removed with the fixture.
        attachment = QDir(files.path()).filePath(QStringLiteral("termo.pdf"));
        QFile f(attachment);
        // The attachment holds 20 KB of fixed content computed from each byte's index, so every
        // run sends identical bytes. A failed open or a short write throws rather than
        // benchmarking a broken file.
        QByteArray content(20 * 1024, '\0');
        for (qsizetype i = 0; i < content.size(); ++i)
            content[i] = static_cast<char>((i * 2654435761u) >> 13);
        if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
            throw std::runtime_error("cannot write the attachment");
        // The peer requires STARTTLS and AUTH with kUser and kPassword. The queue rows and the
        // curl loop must send exactly these credentials.
        testsupport::SmtpPeer::Options o;
        o.mode = testsupport::SmtpPeer::Mode::StartTls;
        o.requireAuth = true;
        o.user = kUser;
        o.password = kPassword;
        peer = std::make_unique<testsupport::SmtpPeer>(o);
    }

    // Connection parameters for the first of the suite's databases. This is where the
    // SERVIDOREMAIL queue table is read and written.
    db::ConnectionParams fatura() const { return target.params(admin::suiteDatabases()[0]); }
};

Fixture& fixture()
{
    // A function-local static, so it is constructed on the first call only. main calls this before
    // the benchmarks run, so suite creation and peer start-up stay out of every measurement.
    static Fixture f;
    return f;
}

// Each measurement's iterations, in seconds, for the table at the end.
std::map<std::string, std::vector<double>>& timings()
{
    static std::map<std::string, std::vector<double>> t;
    return t;
}

// Records the elapsed seconds from its construction to its destruction under m_name in timings().
// Every caller passes a string literal, so the stored pointer stays valid. Its scope, not the
// benchmark library's clock, defines what each side of the final table includes.
class Stopwatch {
public:
    explicit Stopwatch(const char* name) : m_name(name), m_start(std::chrono::steady_clock::now()) {}
    ~Stopwatch() { timings()[m_name].push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count()); }

private:
    const char* m_name;
    std::chrono::steady_clock::time_point m_start;
};

// A single statement shared by fillQueue and BM_RawInsert, so the queue pass and the raw-insert
// floor write the same twelve columns.
const QString kInsert = QStringLiteral("INSERT INTO SERVIDOREMAIL (SMTP, PORTA, EMAILENVIO, SENHA, NOMEENVIO, AUTENTICACAO, SSL, ASSUNTO, "
                                       "EMAILDESTINO, MENSAGEM, USUARIO, ANEXO) VALUES (:SMTP, :PORTA, :EMAILENVIO, :SENHA, :NOMEENVIO, "
                                       ":AUTENTICACAO, :SSL, :ASSUNTO, :EMAILDESTINO, :MENSAGEM, :USUARIO, :ANEXO)");

// Binds one queue row to st. Only the subject changes with n; the port, body and credentials come
// from the fixture, so each row points at the local peer.
void bindRow(db::Statement& st, int n, const QString& anexo)
{
    const Fixture& f = fixture();
    st.setParam(QStringLiteral("SMTP"), QStringLiteral("127.0.0.1"));
    st.setParam(QStringLiteral("PORTA"), f.peer->port());
    st.setParam(QStringLiteral("EMAILENVIO"), kFrom);
    st.setParam(QStringLiteral("SENHA"), kPassword);
    st.setParam(QStringLiteral("NOMEENVIO"), QStringLiteral("Arquivo Geral"));
    st.setParam(QStringLiteral("AUTENTICACAO"), QStringLiteral("S"));
    st.setParam(QStringLiteral("SSL"), QStringLiteral("S"));
    st.setParam(QStringLiteral("ASSUNTO"), subject(n));
    st.setParam(QStringLiteral("EMAILDESTINO"), kTo);
    st.setParam(QStringLiteral("MENSAGEM"), f.body);
    st.setParam(QStringLiteral("USUARIO"), kUser);
    st.setParam(QStringLiteral("ANEXO"), anexo);
}

// Empties the queue in its own transaction and commits, so the measurement that follows starts
// from an empty table.
void emptyQueue(db::Connection& conn)
{
    db::Transaction tr(conn);
    db::Statement::exec(tr, QStringLiteral("DELETE FROM SERVIDOREMAIL"));
    tr.commit();
}

// 500 pending rows, committed together (setting up, not measured).
void fillQueue(db::Connection& conn)
{
    // Starts from an empty queue, so each pass finds exactly kMessages pending rows.
    emptyQueue(conn);
    db::Transaction tr(conn);
    db::Statement st(tr, kInsert);
    for (int n = 1; n <= kMessages; ++n) {
        bindRow(st, n, fixture().attachment);
        st.execute();
    }
    // A single commit for all rows. Per-row commits would slow set-up, but set-up runs with timing
    // paused anyway.
    tr.commit();
}

// Returns the peer's cumulative count of kept messages. Callers take it before and after their
// loop and compare the difference.
size_t received()
{
    return fixture().peer->received().size();
}

void BM_QueuePass(benchmark::State& state)
{
    Fixture& f = fixture();
    db::Connection conn = db::Connection::attach(f.fatura());
    messaging::MailSettings settings;
    // The sender checks the peer's certificate against the test CA, matching what the curl loop
    // sets with CURLOPT_CAINFO.
    settings.caFile = testsupport::TestCertificates::get().caFile;
    // One sender is built before the loop and reused across iterations; only the MailQueue is
    // rebuilt for each pass.
    messaging::CurlMailSender sender(settings);
    const size_t before = received();
    // The peer's connection count is also cumulative; the counter at the end reports only the
    // connections opened during this benchmark.
    const int connections = f.peer->connections();
    for (auto _ : state) {
        state.PauseTiming();
        fillQueue(conn);
        state.ResumeTiming();
        messaging::MailQueue::PassResult result;
        {
            // The stopwatch's scope covers runOnce alone. Filling the queue and checking the
            // result fall outside it.
            Stopwatch watch("queue pass, 500 messages");
            result = messaging::MailQueue(conn, sender).runOnce();
        }
        // A pass that sends fewer than kMessages stops the benchmark at once, so the server-side
        // check below never runs on a partial result.
        if (result.sent != kMessages) {
            state.SkipWithError(("sent " + std::to_string(result.sent) + " of 500").c_str());
            return;
        }
    }
    // Confirms the server kept kMessages for every iteration, e.g. 500 × 1 = 500 after one
    // iteration. A mismatch marks the run as failed even when curl or the queue reported success.
    if (received() - before != static_cast<size_t>(kMessages) * state.iterations())
        state.SkipWithError("the server did not keep every message");
    state.SetItemsProcessed(state.iterations() * kMessages);
    // The connection counter shows how many SMTP sessions each side needed to deliver the same
    // messages.
    state.counters["connections"] = f.peer->connections() - connections;
}

// The floor: the same messages built with curl's MIME API and sent over one easy handle
// that keeps its STARTTLS session, with the peer's certificate checked as the sender does.
size_t discard(char*, size_t size, size_t n, void*)
{
    // Swallows any response data libcurl hands over, so nothing is written to stdout.
    return size * n;
}

void BM_CurlLoop(benchmark::State& state)
{
    Fixture& f = fixture();
    const QByteArray url = QStringLiteral("smtp://127.0.0.1:%1").arg(f.peer->port()).toUtf8();
    const QByteArray ca = QFile::encodeName(testsupport::TestCertificates::get().caFile);
    const QByteArray file = QFile::encodeName(f.attachment);
    const QByteArray from = '<' + kFrom.toUtf8() + '>';
    const QByteArray to = '<' + kTo.toUtf8() + '>';
    const QByteArray body = f.body.toUtf8();
    const size_t before = received();
    const int connections = f.peer->connections();
    for (auto _ : state) {
        // Here the stopwatch also covers creating and cleaning up the handle, so every iteration
        // includes at least one connection set-up, as a queue pass does.
        Stopwatch watch("raw libcurl loop, 500 messages");
        CURL* h = curl_easy_init();
        curl_easy_setopt(h, CURLOPT_URL, url.constData());
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
        curl_easy_setopt(h, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
        curl_easy_setopt(h, CURLOPT_CAINFO, ca.constData());
        // libcurl copies string options when they are set, so the temporary UTF-8 buffers may be
        // freed right after these calls.
        curl_easy_setopt(h, CURLOPT_USERNAME, kUser.toUtf8().constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, kPassword.toUtf8().constData());
        curl_easy_setopt(h, CURLOPT_MAIL_FROM, from.constData());
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, discard);
        // The recipient list stays attached to the handle for all messages and is freed only after
        // curl_easy_cleanup.
        curl_slist* rcpt = curl_slist_append(nullptr, to.constData());
        curl_easy_setopt(h, CURLOPT_MAIL_RCPT, rcpt);
        for (int n = 1; n <= kMessages; ++n) {
            curl_slist* headers = nullptr;
            // Date and Message-ID are rebuilt for every message, so each one carries its own
            // timestamp and a unique id, like a separately queued mail.
            headers = curl_slist_append(headers, ("Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1()).constData());
            headers = curl_slist_append(headers, "From: \"Arquivo Geral\" <arquivo@hospital.com.br>");
            headers = curl_slist_append(headers, "To: destino@exemplo.com.br");
            headers = curl_slist_append(headers, ("Subject: " + subject(n).toLatin1()).constData());
            headers = curl_slist_append(
                headers, ("Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@hospital.com.br>").constData());
            // libcurl takes the CURLOPT_HTTPHEADER list as the message headers for SMTP MIME
            // uploads as well.
            curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
            curl_mime* mime = curl_mime_init(h);
            curl_mimepart* text = curl_mime_addpart(mime);
            // HTML goes as quoted-printable text and the attachment as base64, so both parts are
            // encoded before they reach the wire.
            curl_mime_data(text, body.constData(), static_cast<size_t>(body.size()));
            curl_mime_type(text, "text/html; charset=UTF-8");
            curl_mime_encoder(text, "quoted-printable");
            curl_mimepart* part = curl_mime_addpart(mime);
            // The file is read from disk at send time, once per message, as a sender attaching a
            // path would read it.
            curl_mime_filedata(part, file.constData());
            curl_mime_type(part, "application/pdf");
            curl_mime_encoder(part, "base64");
            curl_easy_setopt(h, CURLOPT_MIMEPOST, mime);
            const CURLcode code = curl_easy_perform(h);
            // Both options are cleared before the MIME tree and header list are freed, so the
            // handle never points at freed memory.
            curl_easy_setopt(h, CURLOPT_MIMEPOST, nullptr);
            curl_easy_setopt(h, CURLOPT_HTTPHEADER, nullptr);
            curl_mime_free(mime);
            curl_slist_free_all(headers);
            // After a failed send no further messages go out on this handle. It is still cleaned
            // up, and the received-count check then marks the run.
            if (code != CURLE_OK) {
                state.SkipWithError(curl_easy_strerror(code));
                break;
            }
        }
        curl_easy_cleanup(h);
        curl_slist_free_all(rcpt);
    }
    if (received() - before != static_cast<size_t>(kMessages) * state.iterations())
        state.SkipWithError("the server did not keep every message");
    state.SetItemsProcessed(state.iterations() * kMessages);
    state.counters["connections"] = f.peer->connections() - connections;
}

// Answers every prompt without a user: a message gets the lowest bit of the offered buttons, and
// an input request is declined.
class QuietPrompter : public data::Prompter {
public:
    data::Button message(data::MessageKind, const QString&, data::Buttons buttons) override { return static_cast<data::Button>(buttons & 1u); }
    bool input(const QString&, const QString&, QString&, bool) override { return false; }
};

// Queuing as the document archive does: a row appended to the shared dataset, its fields
// set, posted (the dataset commits after each change).
void BM_DatasetEnqueue(benchmark::State& state)
{
    Fixture& f = fixture();
    data::TSGBD::Options o;
    o.dataDir = f.target.dir;
    data::TSGBD sgbd(o);
    QuietPrompter prompter;
    // The session is constructed inline for the benchmark; its values are passed to TDados
    // unchanged.
    const data::Session session{true, 1, QStringLiteral("ADMIN"), 0};
    data::TDados dados(sgbd, prompter, session);
    // A separate connection to the same database, used only to empty the queue between iterations.
    db::Connection conn = db::Connection::attach(f.fatura());
    db::Dataset& ds = dados.ServidorEmail();
    // n keeps rising across iterations, so subjects stay unique: the first iteration uses 1..1000
    // and the second 1001..2000.
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        emptyQueue(conn);
        state.ResumeTiming();
        Stopwatch watch("enqueue through ServidorEmail, 1000 rows");
        // The dataset opens on the first timed iteration only, so that round alone includes
        // opening it.
        if (!ds.isActive())
            ds.open();
        for (int i = 0; i < kEnqueues; ++i) {
            ds.append();
            // Sets a field by its Latin-1 name, the same twelve fields bindRow binds.
            const auto set = [&](const char* field, const QVariant& v) { ds.field(QString::fromLatin1(field)).setValue(v); };
            set("SMTP", QStringLiteral("127.0.0.1"));
            set("PORTA", f.peer->port());
            set("EMAILENVIO", kFrom);
            set("SENHA", kPassword);
            set("NOMEENVIO", QStringLiteral("Arquivo Geral"));
            set("AUTENTICACAO", QStringLiteral("S"));
            set("SSL", QStringLiteral("S"));
            set("ASSUNTO", subject(++n));
            set("EMAILDESTINO", kTo);
            set("MENSAGEM", f.body);
            set("USUARIO", kUser);
            set("ANEXO", f.attachment);
            // Each post commits on its own, matching the commit per row on the raw side.
            ds.post();
        }
    }
    state.SetItemsProcessed(state.iterations() * kEnqueues);
}

// The floor: one prepared INSERT, its parameters bound and a commit for each row.
void BM_RawInsert(benchmark::State& state)
{
    Fixture& f = fixture();
    db::Connection conn = db::Connection::attach(f.fatura());
    // One transaction and one prepared statement serve the whole benchmark; each commit ends the
    // row's work, and the statement is reused for the next row.
    db::Transaction tr(conn);
    db::Statement st(tr, kInsert);
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        emptyQueue(conn);
        state.ResumeTiming();
        Stopwatch watch("raw INSERT + commit, 1000 rows");
        for (int i = 0; i < kEnqueues; ++i) {
            // n runs on across iterations, as in BM_DatasetEnqueue.
            bindRow(st, ++n, f.attachment);
            st.execute();
            tr.commit();
        }
    }
    state.SetItemsProcessed(state.iterations() * kEnqueues);
}

// Takes the vector by value, so sorting leaves the stored timings in run order for the listing
// printed afterwards. Callers pass only non-empty vectors. For an even count it averages the two
// middle values: {3,1,2,5} becomes {1,2,3,5}, giving (2+3)/2 = 2.5.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// Each pair is looked up by its stopwatch name. A pair with a side missing, for instance one
// excluded by a benchmark filter, is skipped, so median never gets an empty vector.
void printRatios()
{
    struct Pair {
        const char* ours;
        const char* floor;
    };
    const Pair pairs[] = {{"queue pass, 500 messages", "raw libcurl loop, 500 messages"},
                          {"enqueue through ServidorEmail, 1000 rows", "raw INSERT + commit, 1000 rows"}};
    std::printf("\n%-42s %10s %10s %7s %7s\n", "measure (median of rounds)", "ours s", "floor s", "ratio", "target");
    for (const Pair& p : pairs) {
        const auto ours = timings().find(p.ours);
        const auto floor = timings().find(p.floor);
        if (ours == timings().end() || floor == timings().end())
            continue;
        const double a = median(ours->second), b = median(floor->second);
        // The ratio is ours over floor, so above 1 means the application path is slower: 1.2 s
        // against 0.8 s prints 1.50. The target column always prints 1.50.
        std::printf("%-42s %10.3f %10.3f %7.2f %7s\n", p.ours, a, b, a / b, "1.50");
        // After each ratio, both sides' individual round times are printed so outlying rounds can
        // be seen.
        for (const auto* side : {&*ours, &*floor}) {
            std::printf("  %s:", side->first.c_str());
            for (double t : side->second)
                std::printf(" %.3f", t);
            std::printf("\n");
        }
    }
}

} // namespace

// One iteration each, repeated in a random order (see main), so a change in the machine's
// load, the disk's above all, falls on both sides of a pair alike.
BENCHMARK(BM_CurlLoop)->Unit(benchmark::kMillisecond)->Iterations(1);
// Each benchmark runs one iteration per repetition, and the Stopwatch gathers one time per round.
BENCHMARK(BM_QueuePass)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RawInsert)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DatasetEnqueue)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    // The application object must exist before the fixture starts the peer, and curl must be
    // initialised globally before any easy handle is made.
    QCoreApplication app(argc, argv);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    fixture();
    // Unless told otherwise: five rounds, the benchmarks shuffled in each.
    std::vector<char*> args(argv, argv + argc);
    // A flag counts as given when any argument starts with it, so --benchmark_repetitions=3
    // suppresses the default of five.
    const auto given = [&](const char* flag) {
        return std::any_of(args.begin(), args.end(), [&](const char* a) { return std::strncmp(a, flag, std::strlen(flag)) == 0; });
    };
    // Writable arrays, because the benchmark library takes char** and may rearrange the argument
    // array.
    char repetitions[] = "--benchmark_repetitions=5";
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    if (!given("--benchmark_repetitions"))
        args.push_back(repetitions);
    if (!given("--benchmark_enable_random_interleaving"))
        args.push_back(interleave);
    // count excludes the terminating null pointer, keeping the argc/argv convention.
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Printed only after every benchmark has run, so each pair's rounds are all collected.
    printRatios();
    // Stops the peer here rather than at static destruction, after the application object is gone.
    fixture().peer.reset(); // while the application still exists
    return 0;
}
