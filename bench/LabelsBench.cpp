// The asset list tab and the tag labels against hand-written floors, in the same run:
//   - labels of 10,000 ticked assets to PDF vs a raw fetch of the same rows painted by hand
//     (QPainter, libzint for the bars) into a QPdfWriter;
//   - the list's first 100 rows vs the raw first 100 rows in the same order;
//   - a title click on MARCA (no index) vs the same query read raw to its 100th row;
//   - a tick 50,000 rows down vs one UPDATE and one single-row SELECT;
//   - "Procurar por" a name near the end vs a raw fetch of the rows up to the match.
//
//   build/bench/bench_labels --benchmark_enable_random_interleaving=true
//
// The seeded databases (demo suite plus BENSAT_BENCH_ASSETS assets, 1,000,000 by default)
// are made once under $BENSAT_BENCH_DIR.

#include "SeededSuite.h"

#include <assets/ListagemController.h>
#include <data/Prompter.h>
#include <data/Sgbd.h>
#include <data/Session.h>
#include <data/TDados.h>
#include <db/Dataset.h>
#include <db/Statement.h>
#include <report/Conventions.h>
#include <report/Export.h>
#include <report/Painting.h>
#include <reports/TEtiquetaTombo.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <zint.h>
#include <cstdio>

namespace {

// Pairs each application path with a hand-written floor over the same seeded data: label PDFs from
// TEtiquetaTombo, and the list controller's opening, sorting, ticking and searching. suite()
// builds the "labels" seeded suite once, then resets the ticks so that only PRODUTO 1 to 10,000
// are marked. BenchPrompter stands in for the user: it prints every message to stderr and answers
// Yes, and it answers every input prompt with its answer field. BM_SearchNearEnd sets that field
// before the controller asks.
class BenchPrompter : public data::Prompter {
public:
    data::Button message(data::MessageKind, const QString& text, data::Buttons) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return data::Button::Yes;
    }
    bool input(const QString&, const QString&, QString& value, bool) override
    {
        value = answer;
        return true;
    }
    QString answer;
};

constexpr int kTicked = 10000;
constexpr int kDeepRow = 50000;

qint64 benchAssets()
{
    // An unset or non-numeric variable reads as 0, so zero or negative values fall back to
    // 1,000,000.
    const qint64 n = qEnvironmentVariableIntValue("BENSAT_BENCH_ASSETS");
    return n > 0 ? n : 1000000;
}

// The seeded suite with the first 10,000 assets ticked and nothing else.
struct Suite : bench::SeededSuite {
    qint64 assets;
    // The cast holds because the constructor always hands the base a BenchPrompter.
    BenchPrompter& answers() { return static_cast<BenchPrompter&>(*prompter); }

    Suite() : bench::SeededSuite(QStringLiteral("labels"), benchAssets(), std::make_unique<BenchPrompter>()), assets(benchAssets())
    {
        db::Transaction& tr = sgbd->transaction(data::Db::Bensat);
        // Ticks left by earlier runs are cleared first, so exactly PRODUTO 1 to 10,000 end up
        // ticked. commitRetaining keeps the transaction open for the benchmarks.
        db::Statement::exec(tr, QStringLiteral("update BENSATONIO set SELECAO = 'N' where SELECAO = 'S'"));
        db::Statement::exec(tr, QStringLiteral("update BENSATONIO set SELECAO = 'S' where PRODUTO between 1 and :N"), {{QStringLiteral("N"), kTicked}});
        tr.commitRetaining();
    }
};

Suite& suite()
{
    static Suite s;
    return s;
}

QRectF mm(double x, double y, double w, double h)
{
    // Converts a rectangle given in millimetres into report units.
    return QRectF(report::mmToUnits(x), report::mmToUnits(y), report::mmToUnits(w), report::mmToUnits(h));
}

void BM_LabelsToPdf(benchmark::State& state)
{
    Suite& s = suite();
    // Every iteration overwrites the same file, and the directory is removed when the case ends.
    QTemporaryDir dir;
    int pages = 0;
    for (auto _ : state) {
        reports::TEtiquetaTombo labels(*s.env);
        // The counter reports the page count of the last iteration.
        pages = report::writePdf(labels, dir.filePath(QStringLiteral("labels.pdf")));
    }
    state.counters["pages"] = pages;
}

// The same labels by hand: raw fetch, QPainter, libzint's bars.
void BM_HandLabelsToPdf(benchmark::State& state)
{
    Suite& s = suite();
    QTemporaryDir dir;
    int pages = 0;
    for (auto _ : state) {
        // The company data and logo are read inside the loop, so their cost is timed too.
        const report::CompanyInfo company = report::readCompany(*s.dados);
        const QImage logo = QImage::fromData(company.logo);
        QPdfWriter writer(dir.filePath(QStringLiteral("hand.pdf")));
        // Setting the resolution to report units per inch makes one painter unit one report unit,
        // so mmToUnits coordinates apply directly.
        writer.setResolution(static_cast<int>(report::kUnitsPerInch));
        writer.setPageLayout(QPageLayout(QPageSize(QSizeF(215, 297), QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF()));
        QPainter p(&writer);
        QFont plain(QStringLiteral("Liberation Sans"));
        plain.setPointSizeF(7);
        QFont bold = plain;
        bold.setBold(true);
        bold.setPointSizeF(8);
        QFont small = plain;
        small.setPointSizeF(6);
        db::Statement st(s.sgbd->transaction(data::Db::Bensat),
                         QStringLiteral("SELECT PLACA, NOME, MARCA, MODELO, COMPRA FROM BENSATONIO WHERE SELECAO = 'S' ORDER BY NOME ASC"));
        st.open();
        int n = 0;
        pages = 0;
        while (st.fetch()) {
            // Each page holds 30 labels. At n = 0, pages goes from 0 to 1 with no new page; at n =
            // 30 it goes from 1 to 2 and a page break is emitted.
            if (n % 30 == 0 && pages++ > 0)
                writer.newPage();
            // Three columns 69.4 mm apart and ten rows 25.7 mm apart. For n = 47, column 47 % 3 =
            // 2 gives x = 148.8 mm, and row (47 % 30) / 3 = 5 gives y = 142.5 mm.
            const QPointF at(report::mmToUnits(10.0 + 69.4 * (n % 3)), report::mmToUnits(14.0 + 25.7 * (n % 30 / 3)));
            ++n;
            // Box offsets are millimetres from the current label's top-left corner.
            const auto box = [&at](double x, double y, double w, double h) { return mm(x, y, w, h).translated(at); };
            if (!logo.isNull())
                p.drawImage(box(2.9, 0.3, 11.1, 14.0), logo);
            p.setFont(bold);
            p.drawText(box(14.8, 2.1, 49.5, 4.5), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, company.name);
            p.setFont(plain);
            p.drawText(box(14.8, 7.4, 49.5, 7.7), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, st.asString(1).trimmed());
            p.setFont(small);
            p.drawText(box(2.9, 15.1, 10.6, 4.5), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Compra"));
            p.drawText(box(4.2, 19.8, 9.3, 4.5), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Tombo"));
            p.setFont(plain);
            p.drawText(box(13.5, 15.1, 15.3, 4.5), Qt::AlignLeft | Qt::AlignVCenter, st.value(4).toDateTime().date().toString(QStringLiteral("dd/MM/yyyy")));
            const QString modelo = st.asString(3).trimmed(), marca = st.asString(2).trimmed();
            p.drawText(box(31.5, 15.1, 33.1, 4.5), Qt::AlignLeft | Qt::AlignVCenter, modelo + QStringLiteral(" - ") + marca);
            const QString tag = st.asString(0).trimmed();
            p.setFont(bold);
            p.drawText(box(13.5, 19.8, 15.3, 4.5), Qt::AlignLeft | Qt::AlignVCenter, tag);
            const QByteArray data = tag.toUtf8();
            // A symbol is created and deleted for each label. Its human-readable text is off
            // because the tag is drawn as text just above.
            zint_symbol* symbol = ZBarcode_Create();
            symbol->symbology = BARCODE_CODE128;
            symbol->input_mode = UNICODE_MODE;
            symbol->show_hrt = 0;
            // Empty tags are skipped, and bars are drawn only when both encoding and the vector
            // buffer return below ZINT_ERROR, so warnings still draw.
            if (!data.isEmpty() && ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(data.constData()), static_cast<int>(data.size())) < ZINT_ERROR
                && ZBarcode_Buffer_Vector(symbol, 0) < ZINT_ERROR) {
                const QRectF area = box(31.5, 19.8, 33.1, 5.6);
                // Modules are 0.33 mm at most, shrunk so the symbol plus 20 modules fits. A
                // 90-module symbol in 33.1 mm gives 33.1 / 110 ≈ 0.30 mm.
                const double module = std::min(report::mmToUnits(0.33), area.width() / (symbol->width + 20));
                // Dividing a vector rectangle's x and width by this scale turns them into modules,
                // which are then multiplied by the module width.
                const double scale = symbol->vector->width / symbol->width;
                // Centres the bars horizontally within the area.
                const double left = area.left() + (area.width() - symbol->width * module) / 2;
                for (const zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next)
                    p.fillRect(QRectF(left + r->x / scale * module, area.top(), r->width / scale * module, area.height()), Qt::black);
            }
            ZBarcode_Delete(symbol);
        }
        p.end();
    }
    state.counters["pages"] = pages;
}

// The raw list query carries the grid's columns, and each caller appends its own ORDER BY.
const QString kRawList = QStringLiteral("SELECT PRODUTO, PLACA, NOME, MARCA, MODELO, COMPRA, BAIXA, VALOR, UNIDADE, SELECAO FROM BENSATONIO ORDER BY ");

// Reads `rows` rows of a raw statement, touching every column as the grid would.
void rawRows(db::Statement& st, int rows)
{
    st.open();
    // Stops at `rows` rows or at the end of the result, whichever comes first.
    for (int i = 0; i < rows && st.fetch(); ++i)
        for (int c = 0; c < st.columnCount(); ++c)
            benchmark::DoNotOptimize(st.value(c));
    st.close();
}

void BM_ListFirst100(benchmark::State& state)
{
    Suite& s = suite();
    for (auto _ : state) {
        // The controller is built, opened and closed inside the loop, so opening counts in the
        // time. Reading row 99 makes the 100th row's text load.
        assets::ListagemController list(*s.sgbd, *s.prompter);
        list.open();
        list.lista().fetchMore(99);
        benchmark::DoNotOptimize(list.lista().rowText(99, 2));
        list.close();
    }
}

void BM_RawFirst100(benchmark::State& state)
{
    Suite& s = suite();
    for (auto _ : state) {
        db::Statement st(s.sgbd->transaction(data::Db::Bensat), kRawList + QStringLiteral("NOME ASC"));
        rawRows(st, 100);
    }
}

void BM_TitleClickMarca(benchmark::State& state)
{
    Suite& s = suite();
    // Only the title click and fetch are timed; the controller is opened once, outside the loop.
    assets::ListagemController list(*s.sgbd, *s.prompter);
    list.open();
    for (auto _ : state) {
        list.sortBy(QStringLiteral("MARCA"));
        list.lista().fetchMore(99);
    }
}

void BM_RawOrderByMarca(benchmark::State& state)
{
    Suite& s = suite();
    bool desc = true;
    for (auto _ : state) {
        // Alternates DESC and ASC starting with DESC, so four iterations run DESC, ASC, DESC, ASC.
        db::Statement st(s.sgbd->transaction(data::Db::Bensat), kRawList + QStringLiteral("MARCA ") + (desc ? QStringLiteral("DESC") : QStringLiteral("ASC")));
        desc = !desc;
        rawRows(st, 100);
    }
}

void BM_TickDeep(benchmark::State& state)
{
    Suite& s = suite();
    assets::ListagemController list(*s.sgbd, *s.prompter);
    list.open();
    // Moving to row 50,000 happens before the loop, so reaching it is not timed.
    list.lista().setRecNo(kDeepRow);
    // Each iteration flips the tick, so three iterations leave it flipped.
    for (auto _ : state)
        list.tick(kDeepRow);
    // Leaves the tick as it found it for the next run.
    if (state.iterations() % 2)
        list.tick(kDeepRow);
}

void BM_RawUpdateAndSelect(benchmark::State& state)
{
    Suite& s = suite();
    db::Transaction& tr = s.sgbd->transaction(data::Db::Bensat);
    // Both statements are prepared once and rebound in each iteration.
    db::Statement update(tr, QStringLiteral("UPDATE BENSATONIO SET SELECAO = :S WHERE PRODUTO = :P"));
    db::Statement select(tr, QStringLiteral("SELECT PRODUTO, PLACA, NOME, MARCA, MODELO, COMPRA, BAIXA, VALOR, UNIDADE, SELECAO FROM BENSATONIO WHERE PRODUTO = :P"));
    bool on = true;
    for (auto _ : state) {
        update.setParam(QStringLiteral("S"), on ? QStringLiteral("S") : QStringLiteral("N"));
        // The row is fixed at assets minus 7, PRODUTO 999,993 by default, alternating between S
        // and N.
        update.setParam(QStringLiteral("P"), s.assets - 7);
        update.execute();
        // Commits each update while keeping the transaction open.
        tr.commitRetaining();
        select.setParam(QStringLiteral("P"), s.assets - 7);
        rawRows(select, 1);
        on = !on;
    }
}

// The name of the row `fromEnd` rows before the end of the list in its order.
QString nameNearEnd(Suite& s, int fromEnd, int* row)
{
    db::Statement st(s.sgbd->transaction(data::Db::Bensat), QStringLiteral("SELECT COUNT(*) FROM BENSATONIO"));
    st.open();
    st.fetch();
    *row = st.value(0).toInt() - fromEnd;
    // The same :R bounds both ends, so at most one row comes back.
    db::Statement name(s.sgbd->transaction(data::Db::Bensat), QStringLiteral("SELECT NOME FROM BENSATONIO ORDER BY NOME ASC ROWS :R TO :R"));
    name.setParam(QStringLiteral("R"), *row + 1);
    name.open();
    name.fetch();
    return name.value(0).toString();
}

void BM_SearchNearEnd(benchmark::State& state)
{
    Suite& s = suite();
    int row = 0;
    // The name is fixed before timing, and BenchPrompter hands it to the controller when search
    // prompts for input.
    s.answers().answer = nameNearEnd(s, 20, &row);
    int found = -1;
    for (auto _ : state) {
        assets::ListagemController list(*s.sgbd, *s.prompter);
        list.open();
        found = list.search(QStringLiteral("NOME"));
        list.close();
    }
    state.counters["row"] = found;
}

void BM_RawFetchToMatch(benchmark::State& state)
{
    Suite& s = suite();
    int row = 0;
    const QString answer = nameNearEnd(s, 20, &row);
    int found = -1;
    for (auto _ : state) {
        db::Statement st(s.sgbd->transaction(data::Db::Bensat), kRawList + QStringLiteral("NOME ASC"));
        st.open();
        // Scans in NOME order for the first name starting with the answer, ignoring case. A name
        // shared with earlier rows therefore matches at the earlier index.
        for (int i = 0; st.fetch(); ++i)
            if (st.asString(2).startsWith(answer, Qt::CaseInsensitive)) {
                found = i;
                break;
            }
        st.close();
    }
    state.counters["row"] = found;
}

// Each application case is registered next to its floor, with the same iteration or repetition
// settings.
BENCHMARK(BM_LabelsToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HandLabelsToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ListFirst100)->Unit(benchmark::kMillisecond)->Repetitions(5)->DisplayAggregatesOnly();
BENCHMARK(BM_RawFirst100)->Unit(benchmark::kMillisecond)->Repetitions(5)->DisplayAggregatesOnly();
BENCHMARK(BM_TitleClickMarca)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_RawOrderByMarca)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_TickDeep)->Unit(benchmark::kMillisecond)->Repetitions(5)->DisplayAggregatesOnly();
BENCHMARK(BM_RawUpdateAndSelect)->Unit(benchmark::kMillisecond)->Repetitions(5)->DisplayAggregatesOnly();
BENCHMARK(BM_SearchNearEnd)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RawFetchToMatch)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

#include "ReportBenchMain.h"
