/*
 * Checks the report conventions used by the tests below: Brazilian number formatting for amounts
 * and totals, row colours given as decimal BGR integers with a named error for anything else, and
 * zebra striping of detail rows. The striping test builds a small report. Its column header
 * restarts a Zebra, and each detail band takes the next colour from it. The test renders the
 * report to PDF, rasterises the page with pdftoppm and samples one pixel in the middle of each
 * row.
 */
#include <report/Conventions.h>
#include <report/Export.h>
#include <report/Report.h>

#include <db/DbError.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;

TEST(ReportConventions, BrazilianAmountFormats)
{
    struct Case {
        double value;
        const char* amount;
        const char* total;
    };
    // Each case gives the plain amount and then the total form. Totals show negatives in
    // parentheses. 999.999 rounds up across the thousands separator to 1.000,00 in both forms.
    const Case cases[] = {
        {1234567.5, "1.234.567,50", "1.234.567,50"}, {-12.3, "-12,30", "(12,30)"}, {0, "0,00", "0,00"},
        {999.999, "1.000,00", "1.000,00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatAmount(c.value), QString::fromUtf8(c.amount)) << c.value;
        EXPECT_EQ(formatTotal(c.value), QString::fromUtf8(c.total)) << c.value;
    }
    // A value that rounds to zero loses its sign, so a total never shows a negative zero in
    // parentheses.
    EXPECT_EQ(formatTotal(-0.001), QStringLiteral("0,00")); // no "(0,00)"
}

TEST(ReportConventions, ColoursAreDecimalBgrAndAnythingElseIsRefusedByName)
{
    // The integer is read as BGR. 255 fills only the low byte, so it is pure red; 16711680 fills
    // only the high byte, so it is pure blue.
    EXPECT_EQ(reportColour(QStringLiteral("255")), QColor(255, 0, 0));
    EXPECT_EQ(reportColour(QStringLiteral("16711680")), QColor(0, 0, 255));
    EXPECT_EQ(reportColour(QStringLiteral("16777215")), QColor(Qt::white));
    // Empty text, a word, hex notation and a decimal are all refused with the same message, which
    // quotes the input.
    for (const char* bad : {"", "azul", "$00FF00", "12.5"}) {
        try {
            reportColour(QString::fromUtf8(bad));
            ADD_FAILURE() << bad;
        } catch (const db::UsageError& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("'%1' não é um número inteiro válido").arg(QString::fromUtf8(bad)));
        }
    }
}

namespace {

class Striped : public Report {
public:
    Striped(const QString& rowColour, int n) : m_rows({QStringLiteral("N")}, make(n)), m_rowColour(rowColour)
    {
        Band& header = addBand(BandKind::ColumnHeader, 40);
        header.addText(QRectF(0, 0, 200, 40), QStringLiteral("Cabeçalho"));
        // The column header's hook restarts the stripe sequence, so the first detail below each
        // header gets the first colour of the sequence.
        header.setBeforePrint([this](Band&, bool&) { m_zebra.start(); });
        Band& detail = addBand(BandKind::Detail, 40);
        detail.addField(QRectF(0, 0, 100, 40), [](const PrintContext& c) { return c.row->value(0).toString(); });
        detail.setBeforePrint([this](Band& b, bool&) { b.setColour(m_zebra.next()); });
    }
    RowSource& rows() override { return m_rows; }
    // The alternate colour is parsed here, when printing starts, so a bad colour string throws
    // before any band is laid out.
    void beforePrint() override { m_zebra.setAlternate(reportColour(m_rowColour)); }

private:
    static std::vector<QVariantList> make(int n)
    {
        std::vector<QVariantList> r;
        for (int i = 0; i < n; ++i)
            r.push_back({i});
        return r;
    }
    MemoryRows m_rows;
    QString m_rowColour;
    Zebra m_zebra;
};

} // namespace

TEST(ReportConventions, ZebraRowsStartWhite)
{
    QTemporaryDir dir;
    const QColor green(0, 255, 0);
    struct Case {
        const char* colour;
        std::vector<QColor> rows;
    };
    const Case cases[] = {
        {"65280", {Qt::white, green, Qt::white, green}},
        {"16777215", {Qt::white, Qt::white, Qt::white, Qt::white}},
    };
    for (const Case& c : cases) {
        Striped r(QString::fromUtf8(c.colour), 4);
        const QString pdf = dir.filePath(QStringLiteral("zebra.pdf"));
        ASSERT_EQ(writePdf(r, pdf), 1);
        // At 96 dpi a pixel is a layout unit.
        QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"),
                                                       QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("zebra"))});
        const QImage page(dir.filePath(QStringLiteral("zebra.png")));
        ASSERT_FALSE(page.isNull());
        // The sample point sits halfway down each 40-unit detail band, below the 40-unit column
        // header. With "65280" the rows alternate white and green. With "16777215" the alternate
        // is itself white, so every row is white.
        const double top = r.margins().top() + 40;
        for (size_t i = 0; i < c.rows.size(); ++i) {
            const QColor seen = page.pixelColor(600, static_cast<int>(top + 40 * i + 20));
            EXPECT_EQ(seen, c.rows[i]) << c.colour << " row " << i << " " << seen.name().toStdString();
        }
    }
}
