/*
 * Checks three things about the page store. Pages encoded and decoded by it must come back equal
 * to the pages laid out in memory. A store holding thousands of pages must keep a small index and
 * a bounded cache of decoded pages. Its temporary file must appear only once pages leave the
 * cache. PagePerRow gives each row a detail band nearly as tall as the page, so n rows make n
 * pages. The same report runs through a Paginator into a PageList and into a PageStore, so the two
 * can be compared page by page.
 */
#include <report/PageStore.h>
#include <report/Paginator.h>
#include <report/Report.h>

#include <QDate>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <filesystem>
#include <random>

using namespace report;

namespace {

// One detail row per page: a long document from few rows. Rows: (N, WHEN, AMOUNT).
class PagePerRow : public Report {
public:
    // The three column names let the field lambdas below read a row by index 0 to 2; make(n)
    // supplies the rows.
    explicit PagePerRow(int n) : m_rows({QStringLiteral("N"), QStringLiteral("WHEN"), QStringLiteral("AMOUNT")}, make(n))
    {
        // The band is 10 units short of the page height, so no two details share a page; the 40-
        // and 3000-page counts in the tests depend on this.
        Band& d = addBand(BandKind::Detail, pageSize().height() - 10);
        d.setColour(QColor(0xEE, 0xDD, 0xCC));
        // The text carries a non-ASCII character, so encoding round trips must keep it; later
        // tests read it back through texts().
        d.addField(QRectF(0, 0, 80, 15), [](const PrintContext& c) { return QStringLiteral("Linha %1 ç").arg(c.row->value(0).toInt()); });
        // The date item keeps its raw value in data beside the formatted text, so a stored page
        // must carry both.
        Element& when = d.addField(QRectF(90, 0, 80, 15), [](const PrintContext& c) { return c.row->value(1).toDate().toString(u"dd/MM/yyyy"); });
        when.data = [](const PrintContext& c) { return c.row->value(1); };
        Element& amount = d.addField(QRectF(180, 0, 80, 15), [](const PrintContext& c) { return c.row->value(2).toString(); }, {},
                                     Qt::AlignRight | Qt::AlignVCenter);
        amount.data = [](const PrintContext& c) { return c.row->value(2); };
        // The line and the box give every page items other than text to round-trip.
        d.addLine(QPointF(0, 20), QPointF(300, 20), 0.5);
        d.addBox(QRectF(0, 30, 50, 50), Qt::yellow, 2);
    }
    RowSource& rows() override { return m_rows; }

private:
    static std::vector<QVariantList> make(int n)
    {
        std::vector<QVariantList> out;
        for (int i = 1; i <= n; ++i)
            out.push_back({i, QDate(2024, 1, 1).addDays(i), i * 1.25});
        return out;
    }
    MemoryRows m_rows;
};

} // namespace

TEST(PageStoreTest, PagesComeBackExactlyAsLaidOut)
{
    // A hand-made page with every kind of item and value, and pages of a real layout.
    Page page;
    page.number = 7;
    page.size = QSizeF(794.5, 1123.25);
    FontStyle bold;
    bold.bold = true;
    bold.pointSize = 11.5;
    // The default style and then the bold one are registered, in that order, before the text items
    // below use font 1.
    page.fontIndex({});
    page.fontIndex(bold);
    QImage img(4, 3, QImage::Format_ARGB32);
    img.fill(QColor(10, 20, 30));
    page.images.push_back(img);
    // The values cover an invalid variant, a negative double that is exact in binary, a date, a
    // 64-bit integer beyond 32 bits and a non-ASCII string, so each of these types must survive
    // encoding.
    const QVariant values[] = {QVariant(), QVariant(-1234567.125), QVariant(QDate(1999, 12, 31)), QVariant(qint64(1) << 40),
                               QVariant(QStringLiteral("Ação"))};
    quint32 band = 0;
    for (const QVariant& v : values) {
        Item& t = page.items.emplace_back();
        t.font = 1;
        t.align = Qt::AlignRight;
        t.rect = QRectF(1.5, 2.25, 100.125, 15);
        t.text = QStringLiteral("Descrição €");
        t.data = v;
        // Each text item gets a distinct band number, 0 to 4.
        t.band = band++;
    }
    // Items of the other kinds, built positionally, complete the set that must round-trip.
    page.items.push_back({ItemKind::Line, 0, 0, QRectF(0, 1, 300, 0), 0xFF102030, 0, 0.5, -1, 9, {}, {}});
    page.items.push_back({ItemKind::Rect, 0, 0, QRectF(5, 5, 20, 20), 0xFF000000, 0xFFFFFF00, 2, -1, 9, {}, {}});
    page.items.push_back({ItemKind::Image, 0, 0, QRectF(5, 5, 40, 30), 0xFF000000, 0, 0, 0, 10, {}, {}});
    // Equality alone could hide a changed variant type, so the two checks below pin the stored
    // type and the exact double.
    const Page back = decodePage(encodePage(page));
    EXPECT_TRUE(back == page);
    // Items 1 and 2 hold the second and third entries of values: the double and the date.
    EXPECT_EQ(back.items[2].data.typeId(), QMetaType::QDate);
    EXPECT_EQ(back.items[1].data.toDouble(), -1234567.125);

    PagePerRow report(40);
    PageList list;
    PageStore store;
    // The same report is laid out twice, once into each sink, so both hold the pages of identical
    // runs.
    Paginator(report, list).run();
    Paginator(report, store).run();
    ASSERT_EQ(store.pageCount(), 40);
    ASSERT_EQ(list.pages().size(), 40u);
    EXPECT_TRUE(store.finished());
    for (int i = 0; i < 40; ++i)
        EXPECT_TRUE(*store.page(i) == list.pages()[static_cast<size_t>(i)]) << "page " << i + 1;
    // Bytes that are not an encoded page make decodePage throw rather than return a partial page.
    EXPECT_THROW(decodePage(QByteArrayLiteral("not a page at all")), std::runtime_error);
}

TEST(PageStoreTest, MemoryStaysSmallWhateverTheLength)
{
    PagePerRow report(3000);
    PageStore store;
    Paginator(report, store).run();
    ASSERT_EQ(store.pageCount(), 3000);
    // The index may cost at most 64 bytes per page, however long the document.
    EXPECT_LE(store.indexBytes() / 3000, 64u);
    EXPECT_LE(store.cachedPages(), PageStore::kCachedPages);

    // Random paging keeps at most eight pages decoded; a page the caller holds stays whole
    // after the store let go of it.
    std::mt19937 rng(13);
    // The shared pointer keeps page 1501 alive while the random reads below push it out of the
    // cache.
    std::shared_ptr<const Page> held = store.page(1500);
    for (int n = 0; n < 200; ++n) {
        // The fixed seed 13 makes the sequence of pages the same on every run.
        const int i = static_cast<int>(rng() % 3000);
        // Page numbers are 1-based, so index i holds page i + 1.
        EXPECT_EQ(store.page(i)->number, i + 1);
        EXPECT_LE(store.cachedPages(), PageStore::kCachedPages);
    }
    EXPECT_EQ(held->number, 1501);
    EXPECT_EQ(held->texts().value(0), QStringLiteral("Linha 1501 ç"));

    // A new document drops the old one.
    PagePerRow shorter(2);
    // Running a two-page report into the same store replaces the 3000 pages.
    Paginator(shorter, store).run();
    EXPECT_EQ(store.pageCount(), 2);
    EXPECT_EQ(store.page(1)->texts().value(0), QStringLiteral("Linha 2 ç"));
}

TEST(PageStoreTest, TheFileIsMadeOnlyWhenPagesLeaveTheCacheAndIsReused)
{
    // The store's temporary files land in a folder of the test's own; they may have no name
    // there (O_TMPFILE), so they are counted among the process's open files.
    QTemporaryDir tmp;
    // TMPDIR is saved, then pointed at the test's folder, and restored at the end.
    const QByteArray saved = qgetenv("TMPDIR");
    qputenv("TMPDIR", tmp.path().toLocal8Bit());
    auto files = [&] {
        int n = 0;
        std::error_code ec;
        // Each descriptor link that points inside the folder counts once; a link that cannot be
        // read gives an empty path and counts 0.
        for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", ec))
            n += QString::fromStdString(std::filesystem::read_symlink(fd.path(), ec).string()).startsWith(tmp.path() + u'/') ? 1 : 0;
        return n;
    };
    {
        PageStore store;
        // Exactly kCachedPages pages fill the cache without overflowing it.
        PagePerRow fits(PageStore::kCachedPages);
        Paginator(fits, store).run();
        EXPECT_EQ(store.pageCount(), PageStore::kCachedPages);
        EXPECT_EQ(files(), 0) << "a document that fits the cache never touches the disk";

        // Twelve pages more than the cache holds force pages out and so create the file.
        PagePerRow longer(PageStore::kCachedPages + 12);
        Paginator(longer, store).run();
        EXPECT_EQ(files(), 1);
        Paginator(longer, store).run();
        EXPECT_EQ(files(), 1) << "the next document reuses the file";
        // Each page is read back, including those that must come from the file.
        for (int i = 0; i < store.pageCount(); ++i)
            EXPECT_EQ(store.page(i)->texts().value(0), QStringLiteral("Linha %1 ç").arg(i + 1));
    }
    // Once the store is destroyed, no descriptor into the folder remains open.
    EXPECT_EQ(files(), 0);
    // qgetenv returns a null array when the variable was unset, so it is unset again rather than
    // set to an empty value.
    if (saved.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", saved);
}
