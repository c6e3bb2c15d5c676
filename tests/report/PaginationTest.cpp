/*
 * Checks how the Paginator places bands on pages by reading each page back as the labels its bands
 * printed. Traced builds a report band by band. Each band gets a field showing its label and a
 * before-print handler. The handler counts its calls in handled and lets skip leave the band out.
 * layout runs a report into a PageList and returns each page's texts; rows(n) makes n rows that
 * share both group keys, and L turns C strings into an expected page. The cases cover group
 * nesting, page header and footer options, forced new pages, hidden and disabled bands, empty
 * reports, and stepwise or cancelled runs.
 */
#include <report/Paginator.h>
#include <report/Report.h>

#include <QStringList>
#include <gtest/gtest.h>

using namespace report;

namespace {

// A report whose every band prints its own label, so a page reads as the sequence of bands
// that printed on it. Rows: (G1, G2, N).
class Traced : public Report {
public:
    // The column names let group bands read their key by name and detail bands read N at index 2.
    explicit Traced(std::vector<QVariantList> rows) : m_rows({QStringLiteral("G1"), QStringLiteral("G2"), QStringLiteral("N")}, std::move(rows)) {}
    RowSource& rows() override { return m_rows; }

    // Adds the label field and the counting handler to a band that already exists and returns that
    // same band, so calls can be chained.
    Band& labelled(Band& b, std::function<QString(const PrintContext&)> label)
    {
        // qMax keeps the field at least 1 unit tall, even in a band of height 0.
        b.addField(QRectF(0, 0, 100, qMax(1.0, b.height())), std::move(label));
        // The handler captures the band by reference and keys handled by its address, so the band
        // must live as long as the report.
        b.setBeforePrint([this, &b](Band&, bool& print) {
            ++handled[&b];
            // skip is consulted only when it is set; otherwise every band prints.
            if (skip && skip(b))
                print = false;
        });
        return b;
    }
    Band& fixed(BandKind kind, double h, const QString& label)
    {
        return labelled(addBand(kind, h), [label](const PrintContext&) { return label; });
    }
    Band& group(const QString& field, double h, bool newPage = false, bool footer = true)
    {
        Band& g = addGroup(h, field);
        g.setForceNewPage(newPage);
        // A key of G1 gets tag 1 and any other key gets tag 2, including N in the hidden-bands
        // test.
        const QString tag = field == u"G1" ? QStringLiteral("1") : QStringLiteral("2");
        // A header reads the current row's key, for example "H1:A".
        labelled(g, [tag, field](const PrintContext& c) { return QStringLiteral("H%1:%2").arg(tag, c.row->value(field).toString()); });
        if (footer)
            labelled(addGroupFooter(g, h), [tag, field](const PrintContext& c) { return QStringLiteral("F%1:%2").arg(tag, c.row->value(field).toString()); });
        return g;
    }
    Band& detail(double h)
    {
        // A detail prints D followed by column 2, for example "D7".
        return labelled(addBand(BandKind::Detail, h), [](const PrintContext& c) { return QStringLiteral("D") + c.row->value(2).toString(); });
    }

    // operator[] on a band that never ran inserts and returns 0.
    std::map<const Band*, int> handled;
    std::function<bool(const Band&)> skip;

private:
    MemoryRows m_rows;
};

// Lays out the whole report in one run and returns each page's item texts in order.
std::vector<QStringList> layout(Report& r)
{
    PageList sink;
    Paginator p(r, sink);
    p.run();
    std::vector<QStringList> pages;
    for (const Page& page : sink.pages())
        pages.push_back(page.texts());
    return pages;
}

std::vector<QVariantList> rows(int n)
{
    std::vector<QVariantList> out;
    for (int i = 1; i <= n; ++i)
        out.push_back({QStringLiteral("A"), QStringLiteral("x"), i});
    return out;
}

// Builds an expected page from UTF-8 literals.
QStringList L(std::initializer_list<const char*> items)
{
    QStringList out;
    for (const char* s : items)
        out << QString::fromUtf8(s);
    return out;
}

} // namespace

TEST(Pagination, GroupsCloseInnermostFirstAndAnOuterBreakReopensInnerGroups)
{
    // The inner key stays "y" across the outer break: the inner group must still close and
    // reopen, and each footer sees its group's last row.
    Traced r({{"A", "x", 1}, {"A", "y", 2}, {"B", "y", 3}, {"B", "y", 4}});
    // The outer group is added first, so G1 encloses G2.
    r.group(QStringLiteral("G1"), 10);
    r.group(QStringLiteral("G2"), 10);
    r.detail(10);
    r.fixed(BandKind::Summary, 10, QStringLiteral("S"));
    const auto pages = layout(r);
    ASSERT_EQ(pages.size(), 1u);
    // At the break from A to B, F2:y closes before F1:A, and H2:y reopens after H1:B even though
    // G2 did not change.
    EXPECT_EQ(pages[0], L({"H1:A", "H2:x", "D1", "F2:x", "H2:y", "D2", "F2:y", "F1:A", "H1:B", "H2:y", "D3", "D4", "F2:y", "F1:B", "S"}));
}

TEST(Pagination, PageOptionsAndBreaks)
{
    // A case gives the two page options, a row count and the expected labels of each page.
    struct Case {
        const char* name;
        bool firstHeader, lastFooter;
        int rows;
        std::vector<QStringList> pages;
    };
    // A4 portrait, 10 mm margins: 1047 units of body; a 100-unit footer leaves room for
    // the 50-unit header and 8 rows of 100 (9 without the header).
    const Case cases[] = {
        {"both options", true, true, 10,
         {L({"PH", "D1", "D2", "D3", "D4", "D5", "D6", "D7", "D8", "PF"}), L({"PH", "D9", "D10", "S", "PF"})}},
        {"no header on page 1, no footer on the last", false, false, 10,
         {L({"D1", "D2", "D3", "D4", "D5", "D6", "D7", "D8", "D9", "PF"}), L({"PH", "D10", "S"})}},
        {"exactly full page then summary", true, true, 8,
         {L({"PH", "D1", "D2", "D3", "D4", "D5", "D6", "D7", "D8", "PF"}), L({"PH", "S", "PF"})}},
    };
    // Each case builds a fresh report, because bands are added to it.
    for (const Case& c : cases) {
        Traced r(rows(c.rows));
        // The first case traces as follows. Page 1 holds PH (50) and eight details (800), with 100
        // kept for PF: 950 in all. A ninth detail would need 1050. Page 2 holds PH, D9, D10 and S
        // (100).
        r.firstPageHeader = c.firstHeader;
        r.lastPageFooter = c.lastFooter;
        r.fixed(BandKind::PageHeader, 50, QStringLiteral("PH"));
        r.detail(100);
        r.fixed(BandKind::Summary, 100, QStringLiteral("S"));
        r.fixed(BandKind::PageFooter, 100, QStringLiteral("PF"));
        EXPECT_EQ(layout(r), c.pages) << c.name;
    }
}

TEST(Pagination, NewPagePerGroupLeavesNoEmptyFirstPage)
{
    // G1 changes at rows 3 and 4, so the report has three groups.
    Traced r({{"A", "x", 1}, {"A", "x", 2}, {"B", "x", 3}, {"C", "x", 4}});
    r.fixed(BandKind::Title, 20, QStringLiteral("T"));
    r.fixed(BandKind::ColumnHeader, 20, QStringLiteral("CH"));
    // The group header forces a new page and has no footer; the first group must not leave page 1
    // empty.
    r.group(QStringLiteral("G1"), 20, true, false);
    r.detail(20);
    r.fixed(BandKind::PageFooter, 20, QStringLiteral("PF"));
    // The title prints only on page 1, while the column header repeats on every page.
    EXPECT_EQ(layout(r), (std::vector<QStringList>{L({"T", "CH", "H1:A", "D1", "D2", "PF"}), L({"CH", "H1:B", "D3", "PF"}),
                                                  L({"CH", "H1:C", "D4", "PF"})}));
}

TEST(Pagination, HiddenBandsStillRunTheirHandlers)
{
    // Height 0 prints nothing but counts; a handler may also leave a band out.
    Traced r(rows(6));
    // With detail height 0, no D label appears, but the handler still runs for every row.
    Band& detail = r.detail(0);
    // Grouping on N opens a new group at every row, six in all, and the skip handler leaves each
    // one out.
    Band& group = r.group(QStringLiteral("N"), 10, false, false);
    r.skip = [&group](const Band& b) { return &b == &group; };
    int sum = 0;
    // The handler adds each row's N: 1 + 2 + ... + 6 = 21, which the summary shows as S21.
    detail.setBeforePrint([&sum, &r](Band&, bool&) { sum += r.rows().value(2).toInt(); });
    r.labelled(r.addBand(BandKind::Summary, 10), [&sum](const PrintContext&) { return QStringLiteral("S%1").arg(sum); });
    const auto pages = layout(r);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0], L({"S21"}));
    // All six group handlers ran, although none of the groups printed.
    EXPECT_EQ(r.handled[&group], 6);

    // A disabled page header is added, and the same report is laid out again.
    Band* disabled = &r.fixed(BandKind::PageHeader, 10, QStringLiteral("PH"));
    disabled->setEnabled(false);
    // The second run calls the detail handlers again, so the sum restarts from 0.
    sum = 0;
    EXPECT_EQ(layout(r), std::vector<QStringList>{L({"S21"})});
    EXPECT_EQ(r.handled[disabled], 0); // a disabled band does not even ask
}

TEST(Pagination, EmptyReportsMakeNoPageUnlessAsked)
{
    Traced r({});
    r.fixed(BandKind::PageHeader, 20, QStringLiteral("PH"));
    r.detail(20);
    r.fixed(BandKind::PageFooter, 20, QStringLiteral("PF"));
    PageList sink;
    Paginator p(r, sink);
    // run returns the page count: 0 here, and the sink is still marked finished.
    EXPECT_EQ(p.run(), 0);
    EXPECT_TRUE(sink.pages().empty());
    EXPECT_TRUE(sink.finished());

    // With printIfEmpty, one page is made with its header and footer but no detail.
    r.printIfEmpty = true;
    EXPECT_EQ(layout(r), std::vector<QStringList>{L({"PH", "PF"})});
}

TEST(Pagination, PagesLeaveInSlicesAsSoonAsTheyAreFull)
{
    Traced r(rows(25));
    r.detail(100); // 10 a page
    r.fixed(BandKind::PageFooter, 40, QStringLiteral("PF"));
    PageList sink;
    Paginator p(r, sink);
    // start prepares the run; each step(n) lays out at most n rows and returns true while rows
    // remain.
    p.start();
    EXPECT_TRUE(p.step(12));
    // After 12 rows, page 1 has its 10 rows and leaves at once, before the run ends.
    ASSERT_EQ(sink.pages().size(), 1u); // page 1 is out while rows remain
    EXPECT_FALSE(sink.finished());
    // The footer sits at the foot of the page whatever the body holds.
    const Item& footer = sink.pages()[0].items.back();
    EXPECT_EQ(footer.text, QStringLiteral("PF"));
    // The footer's top sits 40 units, its height, above the bottom margin.
    EXPECT_NEAR(footer.rect.top(), r.pageSize().height() - r.margins().bottom() - 40, 0.01);
    // Steps of 5 drain the remaining rows.
    while (p.step(5)) {
    }
    EXPECT_EQ(sink.pages().size(), 3u);
    // With 25 rows at 10 a page, page 3 holds rows 21 to 25.
    EXPECT_EQ(sink.pages()[2].texts(), L({"D21", "D22", "D23", "D24", "D25", "PF"}));
    EXPECT_TRUE(sink.finished());

    Traced c(rows(25));
    c.detail(100);
    PageList partial;
    Paginator q(c, partial);
    q.start();
    // After 15 rows, page 1 is complete and page 2 is half full.
    q.step(15);
    // cancel emits the half-full page and finishes the sink; no step runs after it.
    q.cancel();
    EXPECT_EQ(partial.pages().size(), 2u);
    EXPECT_TRUE(partial.finished());
    EXPECT_FALSE(q.step(1));
}
