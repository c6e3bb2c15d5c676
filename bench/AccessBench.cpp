// The access-control matrix and the users form at 2,000 users (about 60,000 rights), each
// next to the raw statements doing the same reads, in the same run:
//   - opening the access window (the users, the first user's rights, the programs, the users
//     of the first program, the profiles) vs the raw fetch of the users, the first user's
//     rights, the programs and the users of the first program;
//   - choosing another user vs the raw indexed read of his rights (prepared once);
//   - "Todos os Usuários." (TListaAcesso over every user) to PDF vs the same rows fetched and
//     the same pages painted by hand (a page per user: caption, rights with zebra, footer);
//   - the users form opened, moved to the next user and sent to a code vs the raw read of
//     that one user row (prepared once for the moves and go-to, as the form's dataset keeps
//     its statement).
// No statement may read ACESSOSP or USUARIOS whole.
//
//   build/bench/bench_access --benchmark_enable_random_interleaving=true

#include "BenchRatios.h"
#include "BenchSuite.h"
#include "HandPages.h"

#include <access/AccessMatrix.h>
#include <access/UsuarioController.h>
#include <data/Clock.h>
#include <db/Statement.h>
#include <report/Export.h>
#include <reports/TListaAcesso.h>

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace bench;

// The suite's name carries this count, so "users2000-assets" is the name at 2,000. The same count
// goes to ExtraSeed.
constexpr qint64 kUsers = 2000;

// Answers the go-to box with the code set last.
class GoToPrompter : public StderrPrompter {
public:
    // Set before each goToCode call. input ignores its prompt arguments, hands back this text and
    // always returns true, so the go-to box is never cancelled.
    QString code;
    bool input(const QString&, const QString&, QString& value, bool) override
    {
        value = code;
        return true;
    }
};

// One database shared by every benchmark in this file, seeded with kUsers extra users through
// ExtraSeed.
struct UsersSuite : SeededSuite {
    UsersSuite()
        : SeededSuite(QStringLiteral("users%1-assets").arg(kUsers), 1000, std::make_unique<StderrPrompter>(),
                      ExtraSeed{kUsers, 0})
    {
    }
};

// Function-local static: the seeding runs once, on the first call from whichever benchmark comes
// first. Every later call shares the same database and session.
UsersSuite& users()
{
    static UsersSuite s;
    return s;
}

// Every raw statement and plan probe in this file runs on this Fatura transaction of the shared
// suite.
db::Transaction& fatura()
{
    return users().sgbd->transaction(data::Db::Fatura);
}

// The statements the window's reads come down to, as they are written there.
const QString kUsersSql = QStringLiteral("select CODIGO, A_NOME, EMAIL, APELIDO, DEPTO, SEXO from USUARIOS where codigo > 0 AND ( ATIVO <> 'N' OR ATIVO IS NULL ) "
                                         "ORDER BY A_NOME ASC");
// :CODIGO is the one parameter. The raw reads bind it to one user's code, so each read returns
// only that operator's rights.
const QString kRightsSql = QStringLiteral("select ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR from ACESSOSP\n"
                                          "WHERE OPERADOR = :CODIGO order by PROGRAMA ASC, ACESSO");
// PROGRAMASP is not one of the two guarded tables, so this statement is read but never probed.
const QString kProgramsSql = QStringLiteral("SELECT PROGRAMA, MENUHORIZONTAL, MENUVERTICAL, SUBMENU, RELATORIO, ESTATISTICA FROM PROGRAMASP ORDER BY PROGRAMA");
// The aliases A and U given here are why the full-read pattern in indexed also matches a bare A or
// U.
const QString kUsersOfSql = QStringLiteral("SELECT A.ACESSO, A.OPERADOR, A.PROGRAMA, A.INCLUIR, A.ALTERAR, A.EXCLUIR, A.IMPRIMIR, U.A_NOME FROM ACESSOSP A\n"
                                           "INNER JOIN USUARIOS U ON ( U.CODIGO = A.OPERADOR )\nWHERE A.PROGRAMA = :PROGRAMA ORDER BY U.A_NOME");
// Column positions 0 to 8 are read by index in BM_RawAllUsers. ORDER BY A.OPERADOR keeps each
// user's rights together, which the page break there relies on. The LEFT JOIN keeps rights whose
// operator has no USUARIOS row, with null name fields.
const QString kAllRightsSql = QStringLiteral("select A.ACESSO, A.OPERADOR, A.PROGRAMA, A.INCLUIR, A.ALTERAR, A.EXCLUIR, U.A_NOME, U.USERDATA1, U.ATIVO\n"
                                             "from AcessosP A LEFT JOIN USUARIOS U ON U.CODIGO = A.OPERADOR\nWHERE A.OPERADOR>0\n"
                                             "ORDER BY A.OPERADOR, A.PROGRAMA");
// Builds the one-user select from acesso::usuarioColumns plus three columns and appends the
// caller's condition, e.g. "WHERE CODIGO = :CODIGO". The raw row then has the same columns the
// form's list gives.
QString userRowSql(const QString& condition)
{
    return QStringLiteral("select %1, DATASINC, SKIN, DSTIPOACESSO from USUARIOS\n").arg(acesso::usuarioColumns().join(QStringLiteral(", "))) +
           condition;
}

// Reads every column of every row, as a grid or a page would.
qint64 drain(db::Statement& st)
{
    // Each column goes through DoNotOptimize so the reads are not dropped. The statement is closed
    // at the end so a caller can bind new parameters and drain it again; an empty result returns
    // 0.
    st.open();
    qint64 rows = 0;
    while (st.fetch()) {
        for (int c = 0; c < st.columnCount(); ++c)
            benchmark::DoNotOptimize(st.value(c));
        ++rows;
    }
    st.close();
    return rows;
}

// Fails the benchmark when a statement reads one of the two big tables whole (by name or
// by the aliases the statements give them); prints the plan either way.
bool indexed(benchmark::State& state, const QString& sql, const QVariantMap& params = {})
{
    // The probe binds the same sample parameters the caller passes and asks only for the plan,
    // before any timing starts.
    db::Statement probe(fatura(), sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        probe.setParam(it.key(), it.value());
    // simplified() folds line breaks and repeated spaces, so the pattern sees "ACESSOSP NATURAL"
    // however the plan is laid out.
    const QString plan = probe.plan().simplified();
    printPlan(plan);
    // Matches a NATURAL access on either table or on the aliases A and U from kUsersOfSql and
    // kAllRightsSql, e.g. "A NATURAL".
    static const QRegularExpression whole(QStringLiteral("\\b(ACESSOSP|USUARIOS|A|U) NATURAL"));
    if (plan.contains(whole)) {
        // The run is marked errored and the caller returns before its timed loop, so no times are
        // reported for it.
        state.SkipWithError(("full read: " + plan.toStdString()).c_str());
        return false;
    }
    return true;
}

// Codes above 1 in ascending order. front() and back() serve as the lowest and highest code for
// the wrap-around in the form benchmarks.
std::vector<int> userCodes()
{
    std::vector<int> out;
    db::Statement st(fatura(), QStringLiteral("select CODIGO from USUARIOS where CODIGO > 1 order by CODIGO"));
    st.open();
    while (st.fetch())
        out.push_back(static_cast<int>(st.asInt64(0)));
    return out;
}

// Each call builds a matrix on the shared suite's database and session with the current clock.
acesso::AccessMatrix matrix()
{
    return acesso::AccessMatrix(*users().sgbd, users().session, data::Clock::current());
}

// Each pass lists users, programs and profiles and reads the first entry of each. So it assumes
// the seeded data has at least one of each, since front() on an empty vector is undefined. rows
// keeps only the last pass's total.
void BM_OpenMatrix(benchmark::State& state)
{
    const acesso::AccessMatrix m = matrix();
    qint64 rows = 0;
    for (auto _ : state) {
        rows = m.mayAct();
        const std::vector<acesso::MatrixUser> all = m.users();
        rows += static_cast<qint64>(all.size()) + static_cast<qint64>(m.rights(all.front().codigo).size());
        const std::vector<acesso::MatrixProgram> programs = m.programs();
        rows += static_cast<qint64>(programs.size()) + static_cast<qint64>(m.usersOf(programs.front().programa).size());
        const std::vector<acesso::MatrixProfile> profiles = m.profiles();
        rows += static_cast<qint64>(profiles.size()) + static_cast<qint64>(m.profileRights(profiles.front().funcao).size());
    }
    state.counters["rows"] = static_cast<double>(rows);
}

// The first program is read once, untimed, so the usersOf probe and every pass use a program that
// exists.
void BM_RawOpenMatrix(benchmark::State& state)
{
    QString firstProgram;
    {
        db::Statement st(fatura(), kProgramsSql);
        st.open();
        st.fetch();
        firstProgram = st.asString(0);
    }
    // Code 2 and the first program are sample values for the plan. Any full read stops the
    // benchmark before timing.
    if (!indexed(state, kUsersSql) || !indexed(state, kRightsSql, {{QStringLiteral("CODIGO"), 2}}) ||
        !indexed(state, kUsersOfSql, {{QStringLiteral("PROGRAMA"), firstProgram}}))
        return;
    qint64 rows = 0;
    for (auto _ : state) {
        // Statements are built inside the loop, so each pass pays for preparing them, as opening
        // the window does.
        db::Statement list(fatura(), kUsersSql);
        list.open();
        // The first user of the list, ordered by name, drives the rights read, just as all.front()
        // does on the matrix side.
        int first = -1;
        rows = 0;
        while (list.fetch()) {
            if (first < 0)
                first = static_cast<int>(list.asInt64(0));
            for (int c = 0; c < list.columnCount(); ++c)
                benchmark::DoNotOptimize(list.value(c));
            ++rows;
        }
        db::Statement rights(fatura(), kRightsSql);
        rights.setParam(QStringLiteral("CODIGO"), first);
        rows += drain(rights);
        db::Statement programs(fatura(), kProgramsSql);
        rows += drain(programs);
        db::Statement usersOf(fatura(), kUsersOfSql);
        usersOf.setParam(QStringLiteral("PROGRAMA"), firstProgram);
        rows += drain(usersOf);
    }
    state.counters["rows"] = static_cast<double>(rows);
}

// Steps through the codes by 7 each pass, wrapping with modulo: picks codes[7], codes[14] and so
// on.
void BM_AnotherUser(benchmark::State& state)
{
    const acesso::AccessMatrix m = matrix();
    const std::vector<int> codes = userCodes();
    size_t i = 0;
    qint64 rows = 0;
    for (auto _ : state) {
        const int code = codes[(i += 7) % codes.size()];
        // The dereference assumes every code from userCodes is found by user().
        const std::optional<acesso::MatrixUser> u = m.user(code);
        benchmark::DoNotOptimize(u->nome);
        rows += static_cast<qint64>(m.rights(code).size());
    }
    state.counters["rights_per_user"] = static_cast<double>(rows) / static_cast<double>(state.iterations());
}

// One statement is prepared outside the loop. Each pass only rebinds :CODIGO and drains it, and
// drain closes it so it can be opened again.
void BM_RawAnotherUser(benchmark::State& state)
{
    if (!indexed(state, kRightsSql, {{QStringLiteral("CODIGO"), 2}}))
        return;
    const std::vector<int> codes = userCodes();
    size_t i = 0;
    qint64 rows = 0;
    db::Statement rights(fatura(), kRightsSql);
    for (auto _ : state) {
        rights.setParam(QStringLiteral("CODIGO"), codes[(i += 7) % codes.size()]);
        rows += drain(rights);
    }
    state.counters["rights_per_user"] = static_cast<double>(rows) / static_cast<double>(state.iterations());
}

// A new TListaAcesso each pass, set up with setUser(0, true) and written to the same file path.
// writePdf's page count is kept for the counter.
void BM_AllUsersToPdf(benchmark::State& state)
{
    QTemporaryDir dir;
    int pages = 0;
    for (auto _ : state) {
        reports::TListaAcesso listing(*users().env);
        listing.setUser(0, true);
        pages = report::writePdf(listing, dir.filePath(QStringLiteral("acessos.pdf")));
    }
    state.counters["pages"] = pages;
}

// The rows are fetched with one statement and painted by hand: one caption per user, then one row
// per right.
void BM_RawAllUsers(benchmark::State& state)
{
    if (!indexed(state, kAllRightsSql))
        return;
    QTemporaryDir dir;
    qint64 rows = 0;
    int pages = 0;
    for (auto _ : state) {
        HandPages hand(users(), QStringLiteral("Listagem de Acesso por Usuário"), false,
                       {{QStringLiteral("Acesso"), 0, 56, true},
                        {QStringLiteral("Nome da Rotina"), 60, 258},
                        {QStringLiteral("Incluir"), 328, 70},
                        {QStringLiteral("Alterar"), 398, 70},
                        {QStringLiteral("Excluir"), 468, 70}},
                       dir.filePath(QStringLiteral("hand.pdf")));
        db::Statement st(fatura(), kAllRightsSql);
        st.open();
        rows = 0;
        // Starts at -1 so the first fetched row always opens a caption.
        qint64 user = -1;
        while (st.fetch()) {
            // A change of operator starts a new user. Only users after the first get a page break
            // first, so the output has no blank leading page.
            if (st.asInt64(1) != user) {
                user = st.asInt64(1);
                if (rows > 0)
                    hand.breakPage();
                // Columns 6 to 8 are A_NOME, USERDATA1 and ATIVO. A null USERDATA1 gives an
                // invalid date, which formats as an empty string.
                hand.caption(QStringLiteral("Usuário: %1 - %2   Data Cadastro: %3   Ativo: %4")
                                 .arg(user)
                                 .arg(st.asString(6).trimmed(), st.value(7).toDate().toString(Qt::ISODate), st.asString(8).trimmed()),
                             22);
            }
            // INCLUIR, ALTERAR and EXCLUIR (columns 3 to 5) show "X" only for "S". Any other
            // value, null included, leaves the cell empty.
            hand.row({st.asString(0), st.asString(2).trimmed(), st.asString(3) == u"S" ? QStringLiteral("X") : QString(),
                      st.asString(4) == u"S" ? QStringLiteral("X") : QString(), st.asString(5) == u"S" ? QStringLiteral("X") : QString()});
            ++rows;
        }
        // finish() runs before pages() is read for the counter.
        hand.finish();
        pages = hand.pages();
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["pages"] = pages;
}

// The users form's rules as the window drives them, on the bench's session (user 1).
struct Form {
    // Declared before form because form takes it by reference in its initializer, and members are
    // built in declaration order.
    GoToPrompter prompter;
    acesso::UsuarioController form;
    // The rights callback always returns Rights{true, true, true}.
    Form()
        : form(*users().sgbd, *users().dados, prompter, users().session, data::Clock::current(), [] { return records::Rights{true, true, true}; })
    {
    }
};

// 0 open, 1 next, 2 go-to.
void BM_UsersForm(benchmark::State& state)
{
    const int what = static_cast<int>(state.range(0));
    const std::vector<int> codes = userCodes();
    std::unique_ptr<Form> kept;
    // Moves and go-to share one form started once outside timing, so only the move or go-to itself
    // is timed.
    if (what != 0) {
        kept = std::make_unique<Form>();
        kept->form.start();
    }
    size_t i = 0;
    for (auto _ : state) {
        // Opening builds, starts and destroys a form every pass, so all three are timed.
        if (what == 0) {
            Form f;
            f.form.start();
            benchmark::DoNotOptimize(f.form.currentCode());
        } else if (what == 1) {
            // Sends the form back to the lowest code once it reaches the highest, so navigate(3)
            // always has a user past the current one.
            if (kept->form.currentCode() >= codes.back())
                kept->form.showUser(codes.front());
            kept->form.navigate(3);
        } else {
            // The code must be set before goToCode, which reads it through the prompter's input.
            kept->prompter.code = QString::number(codes[(i += 7) % codes.size()]);
            kept->form.goToCode();
        }
        // Runs the events posted during the pass inside the timed iteration.
        QCoreApplication::processEvents();
    }
}

void BM_RawUserRow(benchmark::State& state)
{
    const int what = static_cast<int>(state.range(0));
    const std::vector<int> codes = userCodes();
    const QString byCode = userRowSql(QStringLiteral("WHERE CODIGO = :CODIGO"));
    // One indexed read for the next user: the row with the smallest code above :K. With codes 2, 3
    // and 5 and K = 3, it returns the row for 5.
    const QString next = userRowSql(QStringLiteral("Where CODIGO = ( SELECT MIN( CODIGO ) FROM USUARIOS WHERE CODIGO > :K)"));
    if (!indexed(state, byCode, {{QStringLiteral("CODIGO"), 1}}) || !indexed(state, next, {{QStringLiteral("K"), 2}}))
        return;
    // Starts at the lowest code, as the form's move case wraps to.
    qint64 current = codes.front();
    size_t i = 0;
    // Opening prepares its statement; moves and go-to run one prepared once.
    db::Statement nextRow(fatura(), next), codeRow(fatura(), byCode);
    for (auto _ : state) {
        if (what == 0) {
            // Opening prepares a fresh statement each pass and reads user 1.
            db::Statement st(fatura(), byCode);
            st.setParam(QStringLiteral("CODIGO"), 1);
            drain(st);
        } else if (what == 1) {
            // The same wrap as the form's: while current is below the highest code, a greater code
            // exists, so the unchecked fetch has a row.
            if (current >= codes.back())
                current = codes.front();
            nextRow.setParam(QStringLiteral("K"), current);
            nextRow.open();
            nextRow.fetch();
            // Column 0 is taken as the code, so this relies on usuarioColumns listing the code
            // first. The remaining columns are read from 1.
            current = nextRow.asInt64(0);
            for (int c = 1; c < nextRow.columnCount(); ++c)
                benchmark::DoNotOptimize(nextRow.value(c));
            // Closed so it can be opened again with the next :K.
            nextRow.close();
        } else {
            codeRow.setParam(QStringLiteral("CODIGO"), codes[(i += 7) % codes.size()]);
            drain(codeRow);
        }
    }
}

BENCHMARK(BM_OpenMatrix)->Unit(benchmark::kMillisecond)->Repetitions(3)->DisplayAggregatesOnly();
BENCHMARK(BM_RawOpenMatrix)->Unit(benchmark::kMillisecond)->Repetitions(3)->DisplayAggregatesOnly();
BENCHMARK(BM_AnotherUser)->Unit(benchmark::kMicrosecond)->Repetitions(3)->DisplayAggregatesOnly();
BENCHMARK(BM_RawAnotherUser)->Unit(benchmark::kMicrosecond)->Repetitions(3)->DisplayAggregatesOnly();
// One export per repetition, three repetitions, reported in seconds.
BENCHMARK(BM_AllUsersToPdf)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3)->DisplayAggregatesOnly();
BENCHMARK(BM_RawAllUsers)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3)->DisplayAggregatesOnly();
// Each Arg registers a name such as "BM_UsersForm/0", the name compare uses below.
BENCHMARK(BM_UsersForm)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->Repetitions(3)->DisplayAggregatesOnly();
BENCHMARK(BM_RawUserRow)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->Repetitions(3)->DisplayAggregatesOnly();

// Runs during static initialization, before the main from ReportBenchMain.h. Because &&
// short-circuits, a compare that returns false stops the later ones from being called.
const bool kRatios = compare("BM_OpenMatrix", "BM_RawOpenMatrix", 2.0) && compare("BM_AnotherUser", "BM_RawAnotherUser", 2.0) &&
                     compare("BM_AllUsersToPdf", "BM_RawAllUsers", 3.0) && compare("BM_UsersForm/0", "BM_RawUserRow/0", 2.0) &&
                     compare("BM_UsersForm/1", "BM_RawUserRow/1", 2.0) && compare("BM_UsersForm/2", "BM_RawUserRow/2", 2.0);

} // namespace

#include "ReportBenchMain.h"
