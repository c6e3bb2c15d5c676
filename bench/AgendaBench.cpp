// The maintenance agenda at 100,000 calls (2,000 extra users, 100,000 assets) against raw
// indexed statements returning the same rows, in the same run:
//   - "Diário" opened on 7 days (every calculated field of about 640 entries) vs the raw
//     list statement plus one set statement each for the asset names and the requesters
//     with their departments;
//   - "Filtrar" on 31 days with each filter (technician, sector, asset, status with
//     priority), by conclusion date, and the timer's tick (the period again) vs the same;
//   - one day listed, an entry opened with its four detail lists, next and prior over
//     the list vs the raw reads of the same rows;
//   - each chart of "Relatórios" over 365 days vs its raw GROUP BY plus one label statement.
// Every statement either side prepares on the asset database is checked for a full read
// of AGENDA, AGENDATECNICO or AGENDABENSAT.
//
//   build/bench/bench_agenda --benchmark_enable_random_interleaving=true

#include "BenchRatios.h"
#include "BenchSuite.h"
#include "HandPages.h"

#include <data/Clock.h>
#include <db/Connection.h>
#include <db/Dataset.h>
#include <db/Statement.h>
#include <maintenance/AgendaCharts.h>
#include <maintenance/AgendaController.h>
#include <maintenance/AgendaList.h>

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSet>
#include <benchmark/benchmark.h>

#include <limits>
#include <set>

namespace {

using namespace bench;
using maintenance::AgendaFilter;

// Passed to the suite as its second argument.
constexpr qint64 kAssets = 100000;

// The suite of this program: its own folder, seeded once.
SeededSuite& agendaSuite()
{
    // A static local, seeded on the first call only. Every agenda benchmark shares its folder
    // "agenda", database and session.
    static SeededSuite s(QStringLiteral("agenda"), kAssets, std::make_unique<StderrPrompter>(), {2000, 100000});
    return s;
}

// The calls cover the 1,095 days before the seeding; the periods lie well inside them
// however long ago the suite was made.
const QDate kEnd = QDate::currentDate().addDays(-200);

// The five filters of "Filtrar", then the tick (the period alone, as "Filtrar" with nothing ticked).
enum Kind { Tecnico, Setor, Equipamento, StatusPrioridade, Fechamento, Tick };
// Shared by filter() and rawFilter(), so both sides filter on the same technician, sector, status
// and priority.
constexpr int kTecnico = 5, kSetor = 3, kStatus = 100, kPrioridade = 3;

// Whether a plan reads the whole of an agenda table (by name or by the alias the
// statement gives it); prints the plan once.
bool readsWhole(const QString& sql, const QString& plan)
{
    // The plan is printed before it is checked, so it shows even when the check passes.
    printPlan(plan.simplified());
    // Starts from the three table names. Aliases found in the SQL are added, since plans name
    // aliased tables by alias.
    QSet<QString> names{QStringLiteral("AGENDA"), QStringLiteral("AGENDATECNICO"), QStringLiteral("AGENDABENSAT")};
    // Words that may follow a table name without being an alias. In "agenda where" the capture is
    // WHERE, which must not become a name.
    static const QSet<QString> keywords{QStringLiteral("LEFT"),  QStringLiteral("INNER"), QStringLiteral("JOIN"),  QStringLiteral("WHERE"),
                                        QStringLiteral("ON"),    QStringLiteral("ORDER"), QStringLiteral("GROUP"), QStringLiteral("RIGHT"),
                                        QStringLiteral("FULL"),  QStringLiteral("AS"),    QStringLiteral("SET"),   QStringLiteral("VALUES")};
    // Case-insensitive, with an optional AS. "from agenda a left join" captures A, and "join
    // agendabensat ab on" captures AB.
    static const QRegularExpression alias(QStringLiteral("\\b(AGENDA|AGENDATECNICO|AGENDABENSAT)\\s+(?:AS\\s+)?([A-Z_][A-Z0-9_$]*)"),
                                          QRegularExpression::CaseInsensitiveOption);
    for (auto m = alias.globalMatch(sql); m.hasNext();) {
        // Upper-cased because the plan is upper-cased before matching.
        const QString name = m.next().captured(2).toUpper();
        if (!keywords.contains(name))
            names.insert(name);
    }
    // Every "X NATURAL" in the plan is tested: plan text "A NATURAL" with A taken from "agenda a"
    // counts as a full read.
    static const QRegularExpression natural(QStringLiteral("([A-Z0-9_$]+) NATURAL"));
    for (auto m = natural.globalMatch(plan.toUpper()); m.hasNext();)
        if (names.contains(m.next().captured(1)))
            return true;
    return false;
}

// Runs `work` once, untimed, with every select it prepares on the asset database recorded,
// then fails the benchmark when one of them reads an agenda table whole.
template <class Work>
bool indexedThroughout(benchmark::State& state, SeededSuite& s, Work&& work)
{
    // The hook goes on the Bensat connection only, so statements prepared on Fatura, such as the
    // requester reads, are never recorded.
    db::Connection& conn = s.sgbd->connection(data::Db::Bensat);
    const db::TraceSink previous = conn.traceSink();
    QStringList prepared;
    // Each event is still forwarded to the sink that was there before, so other tracing keeps
    // working.
    conn.setTraceSink([&](const db::TraceEvent& e) {
        if (e.kind == db::TraceKind::Prepare)
            prepared << e.text;
        if (previous)
            previous(e);
    });
    // The sink captures the local list by reference. It must be put back even when work throws, or
    // a later prepare would write into a list that no longer exists.
    try {
        work();
    } catch (...) {
        conn.setTraceSink(previous);
        throw;
    }
    conn.setTraceSink(previous);
    for (const QString& sql : prepared) {
        // Only selects are probed; any other prepared text is skipped.
        if (!sql.trimmed().startsWith(QStringLiteral("select"), Qt::CaseInsensitive))
            continue;
        // Each recorded select is prepared again on a probe statement just to read its plan,
        // without running it.
        db::Statement probe(s.sgbd->transaction(data::Db::Bensat), sql);
        if (readsWhole(sql, probe.plan())) {
            state.SkipWithError(("full read: " + probe.plan().simplified().toStdString()).c_str());
            return false;
        }
    }
    return true;
}

// Builds the program's filter: the period, unordered, plus the one criterion of kind. Tick sets
// none and leaves the bare period.
AgendaFilter filter(QDate from, QDate to, int kind, int asset)
{
    AgendaFilter f;
    f.inicio = from;
    f.final = to;
    f.ordered = false; // after "Filtrar"
    switch (kind) {
    case Tecnico: f.tecnico = kTecnico; break;
    case Setor: f.setor = kSetor; break;
    case Equipamento: f.equipamento = asset; break;
    case StatusPrioridade:
        f.statuses = {kStatus};
        f.priorities = {kPrioridade};
        break;
    case Fechamento: f.fechamento = true; break;
    }
    return f;
}

// An asset with calls in the filter period, so the asset filter has rows to show.
int assetOfPeriod(SeededSuite& s, QDate from, QDate to)
{
    // The first asset, by lowest call index, linked to a call in the period. Returns 0 when none
    // is found, which would leave the asset filter with no rows.
    db::Statement st(s.sgbd->transaction(data::Db::Bensat),
                     QStringLiteral("select first 1 ab.bensat from agenda a join agendabensat ab on ab.agenda = a.indice "
                                    "where a.data >= :d1 and a.data < :d2 order by a.indice"));
    st.setParam(QStringLiteral("d1"), QDateTime(from, QTime(0, 0)));
    // The bound is midnight after `to`, so all of `to` is included. From Jan 1 to Jan 31, d2 is
    // Feb 1 00:00.
    st.setParam(QStringLiteral("d2"), QDateTime(to.addDays(1), QTime(0, 0)));
    st.open();
    return st.fetch() ? static_cast<int>(st.asInt64(0)) : 0;
}

QDate filterFrom()
{
    // 30 days back with kEnd included gives the 31-day period.
    return kEnd.addDays(-30);
}

// ---------------------------------------------------------------------------------------
// The raw side: the list statement, then the asset names and the requesters of what it
// returned, one statement each.

struct RawList {
    // The condition on the alias A, and its parameters.
    QString where;
    // Bound onto each of the statements in rawList that repeat the condition.
    QVariantMap params;
    // Adds "order by a.prioridade, a.data" to the list statement only.
    bool ordered = false;
};

// A half-open range from midnight of `from` to midnight after `to`. rawPeriod(kEnd, kEnd, ...)
// covers exactly one day.
RawList rawPeriod(QDate from, QDate to, bool ordered)
{
    return {QStringLiteral("a.data >= :d1 and a.data < :d2"),
            {{QStringLiteral("d1"), QDateTime(from, QTime(0, 0))}, {QStringLiteral("d2"), QDateTime(to.addDays(1), QTime(0, 0))}},
            ordered};
}

RawList rawFilter(int kind, int asset)
{
    // Every raw filter runs on the same 31 days, unordered, as filter() sets.
    RawList r = rawPeriod(filterFrom(), kEnd, false);
    switch (kind) {
    case Tecnico:
        // A call counts for the technician when he is its responsible or is listed in
        // agendatecnico. Both tests use the one :t.
        r.where += QStringLiteral(" and (a.responsavel = :t or exists (select 1 from agendatecnico p where p.agenda = a.indice and p.tecnico + 0 = :t))");
        r.params.insert(QStringLiteral("t"), kTecnico);
        break;
    case Setor:
        r.where += QStringLiteral(" and a.setor = :s");
        r.params.insert(QStringLiteral("s"), kSetor);
        break;
    case Equipamento:
        r.where += QStringLiteral(" and exists (select 1 from agendabensat x where x.agenda = a.indice and x.bensat = :b)");
        r.params.insert(QStringLiteral("b"), asset);
        break;
    case StatusPrioridade:
        r.where += QStringLiteral(" and a.status = :st and a.prioridade = :pr");
        r.params.insert(QStringLiteral("st"), kStatus);
        r.params.insert(QStringLiteral("pr"), kPrioridade);
        break;
    // Replaces both occurrences of a.data, so the range applies to the conclusion date instead;
    // Tick adds nothing.
    case Fechamento: r.where.replace(QStringLiteral("a.data"), QStringLiteral("a.datafim")); break;
    }
    return r;
}

void bind(db::Statement& st, const QVariantMap& params)
{
    for (auto it = params.begin(); it != params.end(); ++it)
        st.setParam(it.key(), it.value());
}

// Reads the rows of a raw list; returns how many.
qint64 rawList(SeededSuite& s, const RawList& r)
{
    // Up to three statements: the list, the asset names over the same condition, and the
    // requesters on Fatura.
    db::Transaction& tr = s.sgbd->transaction(data::Db::Bensat);
    db::Statement list(tr, QStringLiteral("select a.indice, a.data, a.hora, a.datafim, a.horafim, a.status, a.prioridade, a.user1, a.tipo, "
                                          "a.descricao, a.conclusao, t.nome, s.descricao from agenda a "
                                          "left join tecnico t on t.fornecedor = a.responsavel left join setor s on s.setor = a.setor where ")
                               + r.where + (r.ordered ? QStringLiteral(" order by a.prioridade, a.data") : QString()));
    bind(list, r.params);
    list.open();
    // A sorted set without duplicates, so begin() and rbegin() are the lowest and highest
    // requester.
    std::set<qint64> users;
    qint64 rows = 0;
    while (list.fetch()) {
        for (int c : {0, 1, 2, 3, 4, 5, 6})
            benchmark::DoNotOptimize(list.value(c));
        // Columns 8 to 12 are read as strings; user1 (7) is only collected.
        for (int c : {8, 9, 10, 11, 12})
            benchmark::DoNotOptimize(list.asString(c));
        if (!list.isNull(7))
            users.insert(list.asInt64(7));
        ++rows;
    }
    // An empty list skips the other two statements.
    if (rows == 0)
        return 0;
    // Repeats the list's condition on alias a, so it reads the asset names of the same calls with
    // the same parameters.
    db::Statement assets(tr, QStringLiteral("select ab.agenda, b.nome from agenda a left join agendabensat ab on ab.agenda = a.indice "
                                            "join bensatonio b on b.produto = ab.bensat where ")
                                 + r.where);
    bind(assets, r.params);
    assets.open();
    while (assets.fetch()) {
        benchmark::DoNotOptimize(assets.asInt64(0));
        benchmark::DoNotOptimize(assets.asString(1));
    }
    // The requesters of the listed codes and a few more: one range read by the key.
    if (users.empty())
        return rows;
    db::Statement people(s.sgbd->transaction(data::Db::Fatura),
                         QStringLiteral("select u.codigo, u.a_nome, d.nome from usuarios u left join depto d on d.depto = u.depto "
                                        "where u.codigo between :lo and :hi"));
    people.setParam(QStringLiteral("lo"), *users.begin());
    // Requesters 5, 9 and 40 give a range of 5 to 40.
    people.setParam(QStringLiteral("hi"), *users.rbegin());
    people.open();
    while (people.fetch()) {
        benchmark::DoNotOptimize(people.asInt64(0));
        benchmark::DoNotOptimize(people.asString(1));
        benchmark::DoNotOptimize(people.asString(2));
    }
    return rows;
}

// ---------------------------------------------------------------------------------------
// "Diário" on 7 days, "Filtrar" on 31, one day.

AgendaFilter diario()
{
    // Seven days: kEnd - 6 through kEnd.
    AgendaFilter f;
    f.inicio = kEnd.addDays(-6);
    f.final = kEnd;
    return f;
}

// The check loads once, untimed. Each pass then loads again, and read.back() assumes the period
// has entries.
void BM_Diario(benchmark::State& state)
{
    SeededSuite& s = agendaSuite();
    const maintenance::AgendaList list(*s.sgbd);
    if (!indexedThroughout(state, s, [&] { list.load(diario()); }))
        return;
    size_t rows = 0;
    for (auto _ : state) {
        const auto read = list.load(diario());
        rows = read.size();
        benchmark::DoNotOptimize(read.back().departamento);
    }
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_RawDiario(benchmark::State& state)
{
    SeededSuite& s = agendaSuite();
    // The raw list is ordered, as the daily view's list is.
    const RawList r = rawPeriod(kEnd.addDays(-6), kEnd, true);
    if (!indexedThroughout(state, s, [&] { rawList(s, r); }))
        return;
    qint64 rows = 0;
    for (auto _ : state)
        rows = rawList(s, r);
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_Filtrar(benchmark::State& state)
{
    SeededSuite& s = agendaSuite();
    const maintenance::AgendaList list(*s.sgbd);
    // The asset is looked up for every kind but only used by Equipamento.
    const AgendaFilter f = filter(filterFrom(), kEnd, static_cast<int>(state.range(0)), assetOfPeriod(s, filterFrom(), kEnd));
    if (!indexedThroughout(state, s, [&] { list.load(f); }))
        return;
    size_t rows = 0;
    for (auto _ : state) {
        const auto read = list.load(f);
        rows = read.size();
        benchmark::DoNotOptimize(read.data());
    }
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_RawFiltrar(benchmark::State& state)
{
    SeededSuite& s = agendaSuite();
    // The same asset lookup as BM_Filtrar, so both sides filter on one asset.
    const RawList r = rawFilter(static_cast<int>(state.range(0)), assetOfPeriod(s, filterFrom(), kEnd));
    if (!indexedThroughout(state, s, [&] { rawList(s, r); }))
        return;
    qint64 rows = 0;
    for (auto _ : state)
        rows = rawList(s, r);
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_Dia(benchmark::State& state)
{
    SeededSuite& s = agendaSuite();
    const maintenance::AgendaList list(*s.sgbd);
    // One day, kEnd, read through the program's day() call.
    if (!indexedThroughout(state, s, [&] { list.day(kEnd); }))
        return;
    size_t rows = 0;
    for (auto _ : state) {
        const auto read = list.day(kEnd);
        rows = read.size();
        benchmark::DoNotOptimize(read.data());
    }
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_RawDia(benchmark::State& state)
{
    SeededSuite& s = agendaSuite();
    // The same single day, ordered.
    const RawList r = rawPeriod(kEnd, kEnd, true);
    if (!indexedThroughout(state, s, [&] { rawList(s, r); }))
        return;
    qint64 rows = 0;
    for (auto _ : state)
        rows = rawList(s, r);
    state.counters["rows"] = static_cast<double>(rows);
}

// ---------------------------------------------------------------------------------------
// An entry opened from the day list with its participants, notes, assets and the first
// asset's occurrences; next and prior over the list.

// The entry page's rules over the list of 31 days (one day's for opening entries).
struct Window {
    // Declared before form, which takes it by reference in its initializer; members are built in
    // declaration order.
    StderrPrompter prompter;
    maintenance::AgendaController form;
    // Loads kEnd alone for opening entries, or the 31 days for moves, and hands the rows to the
    // form.
    explicit Window(SeededSuite& s, bool oneDay)
        : form(*s.sgbd, prompter, s.session, data::Clock::current(), [] { return records::Rights{true, true, true}; })
    {
        AgendaFilter f;
        f.inicio = oneDay ? kEnd : filterFrom();
        f.final = kEnd;
        form.setRows(form.list().load(f));
        // Runs events posted while loading before any timing starts.
        QCoreApplication::processEvents();
    }
    // The four detail lists' record counts summed. It gives the details_per_entry counter compared
    // with the raw side.
    int details() const
    {
        return form.participantes().recordCount() + form.historia().recordCount() + form.bens().recordCount() +
               form.ocorrencias().recordCount();
    }
};

void BM_AbrirChamado(benchmark::State& state)
{
    SeededSuite& s = agendaSuite();
    Window w(s, true);
    const auto& rows = w.form.rows();
    // The probe opens the first entry once, untimed, so rows must not be empty.
    if (!indexedThroughout(state, s, [&] { w.form.openEntry(rows.front().indice); }))
        return;
    size_t i = 0;
    qint64 details = 0;
    for (auto _ : state) {
        // Cycles through the day's entries with i++ modulo the row count.
        w.form.openEntry(rows[i++ % rows.size()].indice);
        QCoreApplication::processEvents();
        details += w.details();
        benchmark::DoNotOptimize(w.form.cadastro().field(QStringLiteral("DESCRICAO")).asString());
    }
    state.counters["details_per_entry"] = static_cast<double>(details) / static_cast<double>(state.iterations());
}

void BM_WindowMove(benchmark::State& state)
{
    // Range 0 moves forward with navigate(3), range 1 backward with navigate(2).
    const bool next = state.range(0) == 0;
    SeededSuite& s = agendaSuite();
    Window w(s, false);
    const int last = static_cast<int>(w.form.rows().size()) - 1;
    // navigate(1) or navigate(4) is also what sends the form back whenever the loop finds it at
    // the end it is moving towards.
    w.form.navigate(next ? 1 : 4);
    if (!indexedThroughout(state, s, [&] { w.form.navigate(next ? 3 : 2); }))
        return;
    qint64 details = 0;
    for (auto _ : state) {
        // The reset runs with timing paused, so only the moves themselves are measured.
        if (w.form.listRow() == (next ? last : 0)) {
            state.PauseTiming();
            w.form.navigate(next ? 1 : 4);
            state.ResumeTiming();
        }
        w.form.navigate(next ? 3 : 2);
        QCoreApplication::processEvents();
        details += w.details();
        benchmark::DoNotOptimize(w.form.cadastro().field(QStringLiteral("DESCRICAO")).asString());
    }
    state.counters["details_per_entry"] = static_cast<double>(details) / static_cast<double>(state.iterations());
}

// The entry and its details read raw, each statement prepared once.
struct RawEntry {
    // Each statement is prepared once in the constructor; open() only rebinds parameters.
    db::Statement entry, participants, notes, assets, occurrences;
    explicit RawEntry(db::Transaction& tr)
        : entry(tr, QStringLiteral("select * from agenda where indice = :i")),
          participants(tr, QStringLiteral("select p.*, t.nome from agendatecnico p join tecnico t on t.fornecedor = p.tecnico "
                                          "where p.agenda = :i order by p.indice")),
          notes(tr, QStringLiteral("select * from agendahistoria where agenda = :i order by indice")),
          assets(tr, QStringLiteral("select ab.*, b.nome from agendabensat ab join bensatonio b on b.produto = ab.bensat "
                                    "where ab.agenda = :i order by ab.indice")),
          occurrences(tr, QStringLiteral("select NUMERO, BENSATONIO, DATA, HORA, DESCRICAO, VALOR, SAIDA, RETORNO, DATAFIM, HORAFIM, CPR, "
                                         "OBSERVACAO from MANUTENCAO where BENSATONIO = :b order by DATA, NUMERO"))
    {
    }
    // Every column of every row; the first asset's code for its occurrences.
    static qint64 readAll(db::Statement& st, int keep = -1, QVariant* kept = nullptr)
    {
        // The statement is not closed here; the caller's next open() starts it again.
        st.open();
        qint64 rows = 0;
        while (st.fetch()) {
            for (int c = 0; c < st.columnCount(); ++c)
                benchmark::DoNotOptimize(st.value(c)); // blobs read too
            // Keeps column `keep` from the first row only: the first asset's BENSAT for the
            // occurrences read.
            if (rows == 0 && kept)
                *kept = st.value(keep);
            ++rows;
        }
        return rows;
    }
    qint64 open(int indice)
    {
        for (db::Statement* st : {&entry, &participants, &notes, &assets})
            st->setParam(QStringLiteral("i"), indice);
        QVariant asset;
        // The entry row itself is not counted, so the total matches the form's four detail lists.
        readAll(entry);
        const qint64 rows = readAll(participants) + readAll(notes) + readAll(assets, assets.columnIndex(QStringLiteral("BENSAT")), &asset);
        // An entry without assets leaves `asset` a null QVariant, bound as :b as it is.
        occurrences.setParam(QStringLiteral("b"), asset);
        return rows + readAll(occurrences);
    }
};

void BM_RawAbrirChamado(benchmark::State& state)
{
    SeededSuite& s = agendaSuite();
    // The same day list the form side opens, so both open the same entries in the same order.
    const auto rows = maintenance::AgendaList(*s.sgbd).day(kEnd);
    RawEntry raw(s.sgbd->transaction(data::Db::Bensat));
    // raw's statements were prepared before the sink was set, so the probe builds a new RawEntry
    // whose prepares get recorded.
    if (!indexedThroughout(state, s, [&] { RawEntry(s.sgbd->transaction(data::Db::Bensat)).open(rows.front().indice); }))
        return;
    size_t i = 0;
    qint64 details = 0;
    for (auto _ : state)
        details += raw.open(rows[i++ % rows.size()].indice);
    state.counters["details_per_entry"] = static_cast<double>(details) / static_cast<double>(state.iterations());
}

// No plan check here: BM_RawAbrirChamado already checks the statements RawEntry prepares.
void BM_RawMove(benchmark::State& state)
{
    const bool next = state.range(0) == 0;
    SeededSuite& s = agendaSuite();
    AgendaFilter f;
    f.inicio = filterFrom();
    f.final = kEnd;
    const auto rows = maintenance::AgendaList(*s.sgbd).load(f);
    RawEntry raw(s.sgbd->transaction(data::Db::Bensat));
    const int last = static_cast<int>(rows.size()) - 1;
    // Moving forward through three rows, at goes 0 to 1 to 2, resets to 0 while paused, then goes
    // to 1 again.
    int at = next ? 0 : last;
    qint64 details = 0;
    for (auto _ : state) {
        if (at == (next ? last : 0)) {
            state.PauseTiming();
            at = next ? 0 : last;
            state.ResumeTiming();
        }
        at += next ? 1 : -1;
        details += raw.open(rows[static_cast<size_t>(at)].indice);
    }
    state.counters["details_per_entry"] = static_cast<double>(details) / static_cast<double>(state.iterations());
}

// ---------------------------------------------------------------------------------------
// The charts over 365 days.

void BM_Grafico(benchmark::State& state)
{
    // Range 1 charts by class, range 0 by requester.
    const bool byClass = state.range(0) == 1;
    SeededSuite& s = agendaSuite();
    // 364 days back with kEnd included gives 365 days.
    const QDate from = kEnd.addDays(-364);
    // One lambda serves both the untimed check and the timed loop.
    auto draw = [&] {
        return byClass ? maintenance::callsByClass(*s.sgbd, from, kEnd, std::nullopt)
                       : maintenance::callsByRequester(*s.sgbd, from, kEnd, std::nullopt);
    };
    if (!indexedThroughout(state, s, draw))
        return;
    size_t slices = 0;
    for (auto _ : state) {
        const auto chart = draw();
        slices = chart.size();
        benchmark::DoNotOptimize(chart.data());
    }
    state.counters["slices"] = static_cast<double>(slices);
}

void BM_RawGrafico(benchmark::State& state)
{
    const bool byClass = state.range(0) == 1;
    SeededSuite& s = agendaSuite();
    const QDate from = kEnd.addDays(-364);
    // The grouped column: classef per class, or user1 per requester.
    const QString column = byClass ? QStringLiteral("classef") : QStringLiteral("user1");
    auto draw = [&] {
        // "group by 1" groups on the first selected column.
        db::Statement counts(s.sgbd->transaction(data::Db::Bensat),
                             QStringLiteral("select %1, count(*) from agenda where data >= :d1 and data < :d2 group by 1").arg(column));
        counts.setParam(QStringLiteral("d1"), QDateTime(from, QTime(0, 0)));
        counts.setParam(QStringLiteral("d2"), QDateTime(kEnd.addDays(1), QTime(0, 0)));
        counts.open();
        // The lowest and highest non-null key set the requester range. Keys 3, 7 and 12 read users
        // 3 to 12.
        qint64 low = std::numeric_limits<qint64>::max(), high = 0, slices = 0;
        while (counts.fetch()) {
            if (!counts.isNull(0)) {
                low = std::min(low, counts.asInt64(0));
                high = std::max(high, counts.asInt64(0));
            }
            benchmark::DoNotOptimize(counts.asInt64(1));
            // A null group key still counts as a slice.
            ++slices;
        }
        // By class, every classef row is read on Bensat. By requester, the range of users is read
        // on Fatura.
        db::Statement labels(byClass ? s.sgbd->transaction(data::Db::Bensat) : s.sgbd->transaction(data::Db::Fatura),
                             byClass ? QStringLiteral("select indice, descricao from classef")
                                     : QStringLiteral("select codigo, a_nome from usuarios where codigo between :lo and :hi"));
        if (!byClass) {
            labels.setParam(QStringLiteral("lo"), low);
            labels.setParam(QStringLiteral("hi"), high);
        }
        labels.open();
        while (labels.fetch()) {
            benchmark::DoNotOptimize(labels.asInt64(0));
            benchmark::DoNotOptimize(labels.asString(1));
        }
        return slices;
    };
    if (!indexedThroughout(state, s, draw))
        return;
    qint64 slices = 0;
    for (auto _ : state)
        slices = draw();
    state.counters["slices"] = static_cast<double>(slices);
}

// Milliseconds each; repeated for a steady median.
#define AGENDA_BENCH(name) BENCHMARK(name)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(3)->DisplayAggregatesOnly()
AGENDA_BENCH(BM_Diario);
AGENDA_BENCH(BM_RawDiario);
// Registers BM_Filtrar/0 to /5, Tecnico through Tick.
AGENDA_BENCH(BM_Filtrar)->DenseRange(Tecnico, Tick);
AGENDA_BENCH(BM_RawFiltrar)->DenseRange(Tecnico, Tick);
AGENDA_BENCH(BM_Dia);
AGENDA_BENCH(BM_RawDia);
AGENDA_BENCH(BM_AbrirChamado);
AGENDA_BENCH(BM_RawAbrirChamado);
// /0 is forward and /1 backward.
AGENDA_BENCH(BM_WindowMove)->DenseRange(0, 1);
AGENDA_BENCH(BM_RawMove)->DenseRange(0, 1);
AGENDA_BENCH(BM_Grafico)->DenseRange(0, 1);
AGENDA_BENCH(BM_RawGrafico)->DenseRange(0, 1);

// The names are built with to_string, matching the DenseRange suffixes. Once ok is false, && stops
// calling compare.
bool pairs()
{
    bool ok = compare("BM_Diario", "BM_RawDiario", 2) && compare("BM_Dia", "BM_RawDia", 2) &&
              compare("BM_AbrirChamado", "BM_RawAbrirChamado", 2);
    for (int k = Tecnico; k <= Tick; ++k)
        ok = ok && compare("BM_Filtrar/" + std::to_string(k), "BM_RawFiltrar/" + std::to_string(k), 2);
    for (int k : {0, 1}) {
        ok = ok && compare("BM_WindowMove/" + std::to_string(k), "BM_RawMove/" + std::to_string(k), 2);
        ok = ok && compare("BM_Grafico/" + std::to_string(k), "BM_RawGrafico/" + std::to_string(k), 2);
    }
    return ok;
}
// Evaluated during static initialization, so pairs() runs as the program loads.
const bool kRatios = pairs();

} // namespace

#include "ReportBenchMain.h"
