// What the tag labels need of the engine: detail bands side by side, barcodes drawn as bars
// and texts cut at their boxes.
#include <report/Barcode.h>
#include <report/Painting.h>
#include <report/Paginator.h>
#include <report/Report.h>

#include <gtest/gtest.h>

using namespace report;

namespace {

// Rows numbered 0..n-1, each detail printing its number; a summary after the last.
class Grid : public Report {
public:
    Grid(int rows, int columns)
    {
        std::vector<QVariantList> data;
        for (int i = 0; i < rows; ++i)
            data.push_back({i});
        m_rows = std::make_unique<MemoryRows>(QStringList{QStringLiteral("N")}, std::move(data));
        // Room for exactly two rows of 50 on a page.
        setMargins(QMarginsF(20, 30, 0, pageSize().height() - 30 - 120));
        setColumns(columns, 5, 60);
        addBand(BandKind::Detail, 50).addField(QRectF(2, 3, 50, 10), [](const PrintContext& c) { return c.row->value(0).toString(); });
        addBand(BandKind::Summary, 10).addText(QRectF(0, 0, 50, 10), QStringLiteral("fim"));
    }
    RowSource& rows() override { return *m_rows; }

private:
    std::unique_ptr<MemoryRows> m_rows;
};

// Where each text landed: (page, text) -> top-left.
std::map<std::pair<int, QString>, QPointF> placed(Report& r)
{
    PageList pages;
    Paginator(r, pages).run();
    std::map<std::pair<int, QString>, QPointF> out;
    for (const Page& p : pages.pages())
        for (const Item& it : p.items)
            if (it.kind == ItemKind::Text)
                out[{p.number, it.text}] = it.rect.topLeft();
    return out;
}

} // namespace

TEST(LabelEngine, DetailBandsFillTheColumnsLeftToRightThenDownThenTheNextPage)
{
    Grid report(7, 3);
    const auto at = placed(report);
    // Rows 0..5 fill page 1 (three across, two down); row 6 opens page 2.
    for (int i = 0; i < 7; ++i) {
        const int onPage = i % 6;
        const QPointF expected(20 + 2 + (onPage % 3) * 65, 30 + 3 + (onPage / 3) * 50);
        ASSERT_TRUE(at.count({i / 6 + 1, QString::number(i)})) << i;
        EXPECT_EQ(at.at({i / 6 + 1, QString::number(i)}), expected) << i;
    }
    // A band after a part-filled row goes below that row, not beside it.
    EXPECT_EQ(at.at({2, QStringLiteral("fim")}), QPointF(20, 30 + 50));

    Grid single(2, 1);
    const auto one = placed(single);
    EXPECT_EQ(one.at({1, QStringLiteral("1")}).y(), 30 + 3 + 50);
}

TEST(LabelEngine, TheModuleWidthIsTheWidestThatFitsWithItsQuietZonesOrNoneUnderTheMinimum)
{
    const ModuleRule rule{0.33, 0.19, 10};
    struct Case {
        int modules;
        double box;
        double expected;
    };
    const Case cases[] = {
        {46, 33.1, 0.33},                // short: the widest allowed
        {101, 33.1, 33.1 / 121},         // fits only narrower
        {154, 33.1, 33.1 / 174},         // just above the minimum
        {160, 33.1, 0},                  // would need under 0.19
        {0, 33.1, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(rule.moduleWidth(c.modules, c.box), c.expected, 1e-9) << c.modules;
}

TEST(LabelEngine, BarcodeBarsStayInsideTheBoxWithQuietZonesAndAreAsTallAsIt)
{
    const ModuleRule rule{mmToUnits(0.33), mmToUnits(0.19), 10};
    const QRectF box(100, 200, mmToUnits(33.1), mmToUnits(5.6));
    for (const QString& text : {QStringLiteral("1"), QStringLiteral("000101"), QStringLiteral("PAT-XYZ"), QStringLiteral("Ação 7")}) {
        const std::optional<Code128> symbol = encodeCode128(text);
        ASSERT_TRUE(symbol) << text.toStdString();
        // Code 128 is 11 modules a character plus a 13-module stop; it starts and ends on a bar.
        EXPECT_EQ((symbol->modules - 13) % 11, 0);
        EXPECT_EQ(symbol->bars.front().start, 0);
        EXPECT_EQ(symbol->bars.back().start + symbol->bars.back().width, symbol->modules);
        const std::vector<QRectF> bars = barcodeBars(text, box, rule);
        ASSERT_EQ(bars.size(), symbol->bars.size());
        const double module = rule.moduleWidth(symbol->modules, box.width());
        EXPECT_GE(bars.front().left(), box.left() + 10 * module - 1e-6);
        EXPECT_LE(bars.back().right(), box.right() - 10 * module + 1e-6);
        for (const QRectF& b : bars) {
            EXPECT_EQ(b.top(), box.top());
            EXPECT_EQ(b.height(), box.height());
        }
    }
    EXPECT_TRUE(barcodeBars(QString(), box, rule).empty());
    EXPECT_TRUE(barcodeBars(QStringLiteral("ABCDEFGHIJKLMNOPQRST"), box, rule).empty());
}

TEST(LabelEngine, TextsAreCutAtTheirBoxesNeverShrunk)
{
    FontStyle font;
    font.pointSize = 7;
    const QString longText = QStringLiteral("Mesa de escritório em L com gaveteiro de três gavetas e passa-fios, tampo em MDF de 25 mm");
    const QSizeF oneLine(mmToUnits(49.5), mmToUnits(4.5));
    const QSizeF twoLines(mmToUnits(49.5), mmToUnits(7.7));
    EXPECT_EQ(cutToBox(QStringLiteral("Curto"), font, oneLine, false), QStringLiteral("Curto"));

    const QString cut = cutToBox(longText, font, oneLine, false);
    EXPECT_TRUE(longText.startsWith(cut));
    EXPECT_LT(cut.size(), longText.size());
    EXPECT_GT(cut.size(), 10);

    const QString wrapped = cutToBox(longText, font, twoLines, true);
    const QStringList lines = wrapped.split(u'\n');
    EXPECT_EQ(lines.size(), 2);
    EXPECT_TRUE(longText.startsWith(lines.join(u' ')));
    EXPECT_LT(lines.join(u' ').size(), longText.size());
}
