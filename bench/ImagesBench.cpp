// The image bank at 10,000 items of one owner (real JPEGs of twelve sizes, one in 25 a PDF),
// each next to the raw client API doing the same necessary work, in the same run:
//   - the panel opening the owner and showing its first item (the grid filled as far as it
//     shows, the picture decoded and fitted to the view), without and with the painting of
//     the screen, vs the raw fetch of the rows the grid shows plus one blob read and JPEG
//     decode;
//   - moving to the next item vs one blob read and decode by the item's key (prepared once);
//   - "Exportar tudo" into an empty folder vs one statement reading every item's bytes and
//     writing them to files of the same names;
//   - the painted panel vs the same raw reads with the grid's visible page and the picture
//     painted by hand into an image of the panel's size;
//   - "Lista de Imagens" opened on its first screen vs reading, decoding and scaling the
//     pictures that screen shows;
//   - importing a folder of 200 JPEGs into another owner vs one prepared insert and commit
//     per file, then its removal;
//   - one page of SANE's test backend stored on the current item vs sane_open/sane_start/
//     sane_read of the same page and its JPEG encoding, and vs the same with the JPEG written
//     over an item's bytes and committed (the database keeps forced writes: the commit waits
//     for the disk, which the floor without it leaves out).
// The list's statement must read IMAGENS through its owner index.
//
//   build/bench/bench_images --benchmark_enable_random_interleaving=true

#include "BenchRatios.h"
#include "BenchSuite.h"
#include "HandPages.h"

#include <data/Clock.h>
#include <db/Statement.h>
#include <images/Chooser.h>
#include <images/ImageRules.h>
#include <images/TBancoImagens.h>
#include <report/Painting.h>

#include <admin/Seed.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sane/sane.h>

#include <optional>

namespace {

using namespace bench;

constexpr qint64 kItems = 10000;
const QString kOwner = QStringLiteral("bensa1");

SeededSuite& imagesSuite()
{
    static SeededSuite s(QStringLiteral("images%1-assets").arg(kItems), 1000, std::make_unique<StderrPrompter>(),
                         ExtraSeed{0, 0, kItems, kOwner});
    return s;
}

db::Transaction& imagens()
{
    return imagesSuite().sgbd->transaction(data::Db::Imagens);
}

// The panel's list, as its dataset writes it.
const QString kListSql = QStringLiteral("SELECT NUMERO, TIPO, NOME, CODIGO, EXTENSAO, DESCRICAO, DATA, USER1, DATA1, USER2, DATA2, VENCIMENTO, "
                                        "ARQUIVO, LOCAL FROM IMAGENS\nwhere ( tipo = :tipo )\nORDER BY NUMERO\nASC");
const QString kBytesSql = QStringLiteral("SELECT IMAGEM FROM IMAGENS WHERE NUMERO = :NUMERO");

// "Exportar tudo" is answered with the folder set last.
class FolderChooser : public images::Chooser {
public:
    QString path;
    QString openFile(const QString&, const QString&) override { return {}; }
    QString saveFile(const QString&, const QString&) override { return {}; }
    QString folder(const QString&) override { return path; }
    int choose(const QString&, const QStringList&) override { return -1; }
};

// The panel as the asset window's "Imagens" tab holds it: painted on the screen, or not
// shown, where the panel's own work is left (the grid's rows, the picture decoded and fitted).
struct Panel {
    FolderChooser chooser;
    StderrPrompter prompter;
    images::TBancoImagens panel;
    explicit Panel(bool shown = false)
        : panel({*imagesSuite().sgbd, prompter, imagesSuite().session, data::Clock::current(), chooser, {}})
    {
        panel.resize(1280, 760);
        panel.show();
        QCoreApplication::processEvents();
        if (!shown)
            panel.hide();
        panel.banco().setOwner(kOwner);
    }
    void open()
    {
        panel.banco().close();
        panel.banco().open();
        // The grid asks for the rows it shows once it lays out.
        QCoreApplication::processEvents();
    }
    db::Dataset& ds() { return panel.banco().dataset(); }
};

struct Item {
    int numero;
    QString nome, code;
};

std::vector<Item> items()
{
    db::Statement st(imagens(), QStringLiteral("SELECT NUMERO, NOME, EXTENSAO FROM IMAGENS WHERE TIPO = :TIPO ORDER BY NUMERO"));
    st.setParam(QStringLiteral("TIPO"), kOwner);
    st.open();
    std::vector<Item> out;
    while (st.fetch())
        out.push_back({static_cast<int>(st.asInt64(0)), st.asString(1).trimmed(), st.asString(2).trimmed()});
    return out;
}

// One item's bytes by key, decoded as the JPEG they are.
QImage readPicture(db::Statement& bytes, qint64 numero)
{
    bytes.setParam(QStringLiteral("NUMERO"), numero);
    bytes.open();
    QImage image;
    if (bytes.fetch())
        image.loadFromData(bytes.value(0).toByteArray(), "JPEG");
    bytes.close();
    return image;
}

// What showing an item needs at least: its bytes, decoded when they are a picture.
qint64 decode(db::Statement& bytes, const Item& item)
{
    if (!images::isPictureCode(item.code))
        return 0;
    const QImage image = readPicture(bytes, item.numero);
    benchmark::DoNotOptimize(image.bits());
    return image.width();
}

// How many rows the panel's grid holds once open: the floor fetches as many.
int rowsShown()
{
    static const int rows = [] {
        Panel p;
        p.open();
        return p.ds().recordCount();
    }();
    return rows;
}

// Where the shown panel puts its grid and picture, and the grid's rows: the hand-painted
// floor paints the same boxes.
struct Layout {
    QSize panel;
    QRect grid, picture;
    int header = 0, rowHeight = 0;
    std::vector<int> columnWidths;
};

const Layout& shownLayout()
{
    static const Layout layout = [] {
        Panel p(true);
        p.open();
        Layout l;
        l.panel = p.panel.size();
        auto* grid = p.panel.findChild<QTableView*>(QStringLiteral("GridImagens"));
        l.grid = QRect(grid->viewport()->mapTo(&p.panel, QPoint()), grid->viewport()->size());
        l.header = grid->horizontalHeader()->height();
        l.rowHeight = grid->verticalHeader()->defaultSectionSize();
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            l.columnWidths.push_back(grid->columnWidth(c));
        auto* area = p.panel.findChild<QScrollArea*>(QStringLiteral("AreaImagem"));
        l.picture = QRect(area->viewport()->mapTo(&p.panel, QPoint()), area->viewport()->size());
        return l;
    }();
    return layout;
}

// 0: the panel's own work; 1: also painted on the (offscreen) screen.
void BM_OpenOwner(benchmark::State& state)
{
    Panel p(state.range(0) == 1);
    for (auto _ : state)
        p.open();
    state.counters["rows"] = p.ds().recordCount();
}

void BM_RawOpenOwner(benchmark::State& state)
{
    const int shown = rowsShown();
    {
        db::Statement probe(imagens(), kListSql);
        if (!planUses(state, probe, QStringLiteral("IMAGENS"), QStringLiteral("IX_IMAGENS_TIPO")))
            return;
    }
    qint64 rows = 0;
    for (auto _ : state) {
        db::Statement list(imagens(), kListSql);
        list.setParam(QStringLiteral("TIPO"), kOwner);
        list.open();
        Item first{-1, {}, {}};
        rows = 0;
        while (rows < shown && list.fetch()) {
            for (int c = 0; c < list.columnCount(); ++c)
                benchmark::DoNotOptimize(list.value(c));
            if (first.numero < 0)
                first = {static_cast<int>(list.asInt64(0)), list.asString(2), list.asString(4).trimmed()};
            ++rows;
        }
        list.close();
        db::Statement bytes(imagens(), kBytesSql);
        decode(bytes, first);
    }
    state.counters["rows"] = static_cast<double>(rows);
}

// The same reads, then the grid's page (titles, rows of date, name and a check box, lines)
// and the picture fitted to its box painted by hand into an image of the panel's size.
void BM_RawPaintOwner(benchmark::State& state)
{
    const Layout& l = shownLayout();
    const int shown = rowsShown();
    const QStringList titles{QStringLiteral("Data"), QStringLiteral("Nome do Documento"), QStringLiteral("Selecionar")};
    for (auto _ : state) {
        QImage screen(l.panel, QImage::Format_ARGB32_Premultiplied);
        screen.fill(Qt::white);
        QPainter painter(&screen);
        db::Statement list(imagens(), kListSql);
        list.setParam(QStringLiteral("TIPO"), kOwner);
        list.open();
        Item first{-1, {}, {}};
        int y = l.grid.top();
        painter.fillRect(QRect(l.grid.left(), y - l.header, l.grid.width(), l.header), Qt::lightGray);
        for (int c = 0, x = l.grid.left(); c < int(l.columnWidths.size()); x += l.columnWidths[size_t(c)], ++c)
            painter.drawText(QRect(x + 2, y - l.header, l.columnWidths[size_t(c)] - 4, l.header), Qt::AlignLeft | Qt::AlignVCenter, titles.value(c));
        for (int row = 0; row < shown && list.fetch(); ++row, y += l.rowHeight) {
            if (first.numero < 0)
                first = {static_cast<int>(list.asInt64(0)), list.asString(2), list.asString(4).trimmed()};
            const QString texts[] = {list.value(6).toDate().toString(QStringLiteral("dd/MM/yyyy")), list.asString(2).trimmed()};
            int x = l.grid.left();
            for (int c = 0; c < int(l.columnWidths.size()); x += l.columnWidths[size_t(c)], ++c) {
                const QRect cell(x, y, l.columnWidths[size_t(c)], l.rowHeight);
                if (c < 2)
                    painter.drawText(cell.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, texts[c]);
                else
                    painter.drawRect(QRect(cell.center() - QPoint(6, 6), QSize(13, 13)));
                painter.drawLine(cell.topRight(), cell.bottomRight());
            }
            painter.drawLine(l.grid.left(), y + l.rowHeight - 1, l.grid.right(), y + l.rowHeight - 1);
        }
        list.close();
        db::Statement bytes(imagens(), kBytesSql);
        const QImage picture = readPicture(bytes, first.numero);
        const QSize fitted = picture.size().scaled(l.picture.size(), Qt::KeepAspectRatio);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(l.picture.topLeft() + QPoint((l.picture.width() - fitted.width()) / 2, (l.picture.height() - fitted.height()) / 2),
                                fitted),
                          picture);
        painter.end();
        benchmark::DoNotOptimize(screen.bits());
    }
}

void BM_NextItem(benchmark::State& state)
{
    Panel p;
    p.open();
    for (auto _ : state) {
        p.ds().next();
        if (p.ds().eof())
            p.ds().first();
    }
}

void BM_RawNextItem(benchmark::State& state)
{
    const std::vector<Item> all = items();
    db::Statement bytes(imagens(), kBytesSql);
    size_t i = 0;
    for (auto _ : state)
        decode(bytes, all[++i % all.size()]);
}

void BM_ExportAll(benchmark::State& state)
{
    Panel p;
    p.open();
    int written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto dir = std::make_unique<QTemporaryDir>();
        p.chooser.path = dir->path();
        state.ResumeTiming();
        written = p.panel.banco().exportarTudo();
        state.PauseTiming();
        dir.reset();
        state.ResumeTiming();
    }
    state.counters["files"] = written;
}

void BM_RawExportAll(benchmark::State& state)
{
    const QString sql = QStringLiteral("SELECT NOME, EXTENSAO, IMAGEM FROM IMAGENS WHERE TIPO = :TIPO ORDER BY NUMERO");
    {
        db::Statement probe(imagens(), sql);
        if (!planUses(state, probe, QStringLiteral("IMAGENS"), QStringLiteral("IX_IMAGENS_TIPO")))
            return;
    }
    int written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto dir = std::make_unique<QTemporaryDir>();
        state.ResumeTiming();
        db::Statement st(imagens(), sql);
        st.setParam(QStringLiteral("TIPO"), kOwner);
        st.open();
        const QDir folder(dir->path());
        written = 0;
        while (st.fetch()) {
            const QByteArray bytes = st.value(2).toByteArray();
            QFile out(folder.filePath(images::itemFileName(st.asString(0).trimmed(), st.asString(1).trimmed(), QStringLiteral("jpg"))));
            if (out.open(QIODevice::NewOnly) && out.write(bytes) == bytes.size())
                ++written;
        }
        state.PauseTiming();
        dir.reset();
        state.ResumeTiming();
    }
    state.counters["files"] = written;
}

// "Lista de Imagens": the thumbnails of the first screen, each read when it comes into view.
QTabWidget* tabsOf(Panel& p)
{
    return p.panel.findChild<QTabWidget*>(QStringLiteral("PageImagens"));
}

// The items the first screen of thumbnails reads: the pictures among those whose boxes the
// viewport shows.
const std::vector<Item>& firstScreen()
{
    static const std::vector<Item> shown = [] {
        Panel p(true);
        p.open();
        tabsOf(p)->setCurrentIndex(1);
        QCoreApplication::processEvents();
        std::vector<Item> out;
        for (const Item& item : items()) {
            auto* label = p.panel.findChild<QLabel*>(QStringLiteral("Miniatura%1").arg(item.numero));
            if (label && images::isPictureCode(item.code) && !label->pixmap().isNull())
                out.push_back(item);
        }
        return out;
    }();
    return shown;
}

void BM_Thumbnails(benchmark::State& state)
{
    Panel p(true);
    p.open();
    QTabWidget* tabs = tabsOf(p);
    int read = 0;
    for (auto _ : state) {
        const int before = p.panel.banco().blobReads();
        tabs->setCurrentIndex(1);
        QCoreApplication::processEvents();
        read = p.panel.banco().blobReads() - before;
        state.PauseTiming();
        tabs->setCurrentIndex(0);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["read"] = read;
}

void BM_RawThumbnails(benchmark::State& state)
{
    const std::vector<Item>& shown = firstScreen();
    db::Statement bytes(imagens(), kBytesSql);
    for (auto _ : state) {
        for (const Item& item : shown) {
            const QImage thumb = readPicture(bytes, item.numero).scaled(QSize(300, 200), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            benchmark::DoNotOptimize(thumb.constBits());
        }
    }
    state.counters["read"] = static_cast<double>(shown.size());
}

// Importing a folder: 200 of the seed's JPEGs into an owner of their own, emptied between runs.
constexpr int kImported = 200;
const QString kImportOwner = QStringLiteral("importados");

void emptyImportOwner()
{
    db::Statement::exec(imagens(), QStringLiteral("DELETE FROM IMAGENS WHERE TIPO = :TIPO"), {{QStringLiteral("TIPO"), kImportOwner}});
    imagens().commitRetaining();
}

std::unique_ptr<QTemporaryDir> folderOfJpegs()
{
    static const std::vector<admin::SampleItem> samples = admin::sampleItems();
    auto dir = std::make_unique<QTemporaryDir>();
    int written = 0;
    for (size_t i = 0; written < kImported; ++i) {
        const admin::SampleItem& s = samples[i % samples.size()];
        if (s.code != u"JPG")
            continue;
        QFile f(QDir(dir->path()).filePath(QStringLiteral("foto%1.jpg").arg(written++, 4, 10, QLatin1Char('0'))));
        if (!f.open(QIODevice::WriteOnly) || f.write(s.bytes) != s.bytes.size())
            throw std::runtime_error("cannot write the folder to import");
    }
    return dir;
}

void BM_ImportFolder(benchmark::State& state)
{
    Panel p;
    images::BancoImagens& banco = p.panel.banco();
    banco.setOwner(kImportOwner);
    int imported = 0;
    for (auto _ : state) {
        state.PauseTiming();
        banco.close();
        emptyImportOwner();
        const auto dir = folderOfJpegs();
        state.ResumeTiming();
        imported = banco.importFolder(dir->path());
    }
    banco.close();
    emptyImportOwner();
    state.counters["files"] = imported;
}

void BM_RawImportFolder(benchmark::State& state)
{
    int imported = 0;
    for (auto _ : state) {
        state.PauseTiming();
        emptyImportOwner();
        const auto dir = folderOfJpegs();
        state.ResumeTiming();
        db::Statement insert(imagens(), QStringLiteral("INSERT INTO IMAGENS (NOME, IMAGEM, TIPO, USER1, DATA1, DATA) "
                                                       "VALUES (:NOME, :IMAGEM, :TIPO, :USER1, :DATA1, :DATA)"));
        const QDateTime now = QDateTime::currentDateTime();
        imported = 0;
        for (const QFileInfo& f : QDir(dir->path()).entryInfoList(QDir::Files, QDir::Name)) {
            QFile file(f.absoluteFilePath());
            if (!file.open(QIODevice::ReadOnly))
                break;
            insert.setParam(QStringLiteral("NOME"), QStringLiteral("PAGINA NÚMERO %1").arg(imported + 1));
            insert.setParam(QStringLiteral("IMAGEM"), file.readAll());
            insert.setParam(QStringLiteral("TIPO"), kImportOwner);
            insert.setParam(QStringLiteral("USER1"), 1);
            insert.setParam(QStringLiteral("DATA1"), now);
            insert.setParam(QStringLiteral("DATA"), now.date());
            insert.execute();
            imagens().commitRetaining();
            file.close();
            if (QFile::remove(f.absoluteFilePath()))
                ++imported;
        }
    }
    emptyImportOwner();
    state.counters["files"] = imported;
}

// One scanned page: an A4 sheet in colour at 100 dpi from SANE's test backend, alone in the
// configuration folder set before the driver first loads.
void configureSane()
{
    static QTemporaryDir dir;
    qputenv("SANE_CONFIG_DIR", dir.path().toLocal8Bit());
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            throw std::runtime_error("cannot write the SANE configuration");
    };
    write(dir.filePath(QStringLiteral("dll.conf")), "test\n");
    write(dir.filePath(QStringLiteral("test.conf")), "number_of_devices 1\nmode Color\ndepth 8\nresolution 100\n"
                                                     "test-picture \"Color pattern\"\ntl_x 0.0\ntl_y 0.0\nbr_x 210.0\nbr_y 297.0\n");
}

const QString kScanOwner = QStringLiteral("digitalizados");

void BM_ScanStored(benchmark::State& state)
{
    Panel p;
    images::BancoImagens& banco = p.panel.banco();
    banco.setOwner(kScanOwner);
    banco.open();
    if (banco.dataset().isEmpty()) {
        banco.incluir();
        banco.dataset().field(QStringLiteral("NOME")).setValue(QStringLiteral("DIGITALIZADO"));
        banco.gravar();
    }
    auto* scanner = p.panel.findChild<QPushButton*>(QStringLiteral("Scanner"));
    int width = 0;
    for (auto _ : state) {
        state.PauseTiming();
        banco.dataset().edit();
        state.ResumeTiming();
        scanner->click();
        if (banco.dataset().isEditing()) {
            state.SkipWithError("the scan was not stored");
            break;
        }
        width = banco.view().image.width();
    }
    state.counters["width"] = width;
}

// The test device opened, read to the end and closed, its page encoded as the bank stores it.
struct RawScanner {
    QByteArray name;
    bool ok = false;
    RawScanner()
    {
        if (sane_init(nullptr, nullptr) != SANE_STATUS_GOOD)
            return;
        const SANE_Device** devices = nullptr;
        if (sane_get_devices(&devices, SANE_TRUE) == SANE_STATUS_GOOD && devices && devices[0]) {
            name = devices[0]->name;
            ok = true;
        }
    }
    ~RawScanner() { sane_exit(); }
    RawScanner(const RawScanner&) = delete;
    RawScanner& operator=(const RawScanner&) = delete;

    // The JPEG of one page and the page's width; an empty JPEG when the device failed.
    std::pair<QByteArray, int> scanJpeg()
    {
        SANE_Handle h = nullptr;
        SANE_Parameters par{};
        if (sane_open(name.constData(), &h) != SANE_STATUS_GOOD || sane_start(h) != SANE_STATUS_GOOD ||
            sane_get_parameters(h, &par) != SANE_STATUS_GOOD || par.format != SANE_FRAME_RGB || par.depth != 8)
            return {};
        QByteArray bytes;
        bytes.reserve(qsizetype(par.lines) * par.bytes_per_line);
        SANE_Byte chunk[64 * 1024];
        SANE_Int got = 0;
        while (sane_read(h, chunk, sizeof chunk, &got) == SANE_STATUS_GOOD)
            bytes.append(reinterpret_cast<const char*>(chunk), got);
        sane_cancel(h);
        sane_close(h);
        const QImage page(reinterpret_cast<const uchar*>(bytes.constData()), par.pixels_per_line, par.lines, par.bytes_per_line,
                          QImage::Format_RGB888);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        page.save(&buffer, "JPEG", 90);
        return {jpeg, page.width()};
    }
};

// 0: the page scanned and encoded; 1: also written over one item's bytes and committed, as
// durably as the bank stores it (the database keeps forced writes: the commit waits for the
// disk).
void BM_RawScan(benchmark::State& state)
{
    const bool store = state.range(0) == 1;
    RawScanner scanner;
    if (!scanner.ok) {
        state.SkipWithError("no SANE test device");
        return;
    }
    const QString owner = kScanOwner + QStringLiteral("-raw");
    std::optional<db::Statement> update;
    if (store) {
        db::Statement::exec(imagens(), QStringLiteral("INSERT INTO IMAGENS (TIPO, NOME, EXTENSAO) VALUES (:TIPO, 'DIGITALIZADO', 'JPG')"),
                            {{QStringLiteral("TIPO"), owner}});
        imagens().commitRetaining();
        update.emplace(imagens(), QStringLiteral("UPDATE IMAGENS SET IMAGEM = :IMAGEM, EXTENSAO = 'JPG' WHERE TIPO = :TIPO"));
    }
    int width = 0;
    for (auto _ : state) {
        const auto [jpeg, w] = scanner.scanJpeg();
        if (jpeg.isEmpty()) {
            state.SkipWithError("the test device did not scan");
            break;
        }
        benchmark::DoNotOptimize(jpeg.data());
        if (update) {
            update->setParam(QStringLiteral("IMAGEM"), jpeg);
            update->setParam(QStringLiteral("TIPO"), owner);
            update->execute();
            imagens().commitRetaining();
        }
        width = w;
    }
    if (store) {
        update.reset();
        db::Statement::exec(imagens(), QStringLiteral("DELETE FROM IMAGENS WHERE TIPO = :TIPO"), {{QStringLiteral("TIPO"), owner}});
        imagens().commitRetaining();
    }
    state.counters["width"] = width;
}

BENCHMARK(BM_OpenOwner)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(3)->DisplayAggregatesOnly();
BENCHMARK(BM_RawOpenOwner)->Unit(benchmark::kMillisecond)->Repetitions(3)->DisplayAggregatesOnly();
BENCHMARK(BM_RawPaintOwner)->Unit(benchmark::kMillisecond)->Repetitions(3)->DisplayAggregatesOnly();
BENCHMARK(BM_NextItem)->Unit(benchmark::kMicrosecond)->Repetitions(3)->DisplayAggregatesOnly();
BENCHMARK(BM_RawNextItem)->Unit(benchmark::kMicrosecond)->Repetitions(3)->DisplayAggregatesOnly();
BENCHMARK(BM_ExportAll)->Unit(benchmark::kMillisecond)->Repetitions(3)->DisplayAggregatesOnly();
BENCHMARK(BM_RawExportAll)->Unit(benchmark::kMillisecond)->Repetitions(3)->DisplayAggregatesOnly();
BENCHMARK(BM_Thumbnails)->Unit(benchmark::kMillisecond)->Repetitions(3)->DisplayAggregatesOnly();
BENCHMARK(BM_RawThumbnails)->Unit(benchmark::kMillisecond)->Repetitions(3)->DisplayAggregatesOnly();
BENCHMARK(BM_ImportFolder)->Unit(benchmark::kMillisecond)->Repetitions(3)->DisplayAggregatesOnly();
BENCHMARK(BM_RawImportFolder)->Unit(benchmark::kMillisecond)->Repetitions(3)->DisplayAggregatesOnly();
BENCHMARK(BM_ScanStored)->Unit(benchmark::kMillisecond)->Repetitions(3)->DisplayAggregatesOnly();
BENCHMARK(BM_RawScan)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(3)->DisplayAggregatesOnly();

const bool kRatios = compare("BM_OpenOwner/0", "BM_RawOpenOwner", 2.0) &&
                     compare("BM_OpenOwner/1", "BM_RawPaintOwner", 2.0) && compare("BM_NextItem", "BM_RawNextItem", 2.0) &&
                     compare("BM_ExportAll", "BM_RawExportAll", 2.0) && compare("BM_Thumbnails", "BM_RawThumbnails", 1.5) &&
                     compare("BM_ImportFolder", "BM_RawImportFolder", 1.3) && compare("BM_ScanStored", "BM_RawScan/0", 1.2) &&
                     compare("BM_ScanStored", "BM_RawScan/1", 1.2);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    configureSane();
    QApplication app(argc, argv);
    report::loadReportFonts();
    return bench::runBenchmarks(argc, argv);
}
