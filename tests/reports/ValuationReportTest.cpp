/*
 * Checks the asset valuation listing against the demo data. Each run sets ValuationCriteria on one
 * listing, writes a PDF and reads its pages back as text. The text is compared with the listing's
 * own count and totals and with direct SQL counts. The fixture keeps one listing per test and
 * reuses it across runs, so later runs also show that earlier criteria leave nothing behind.
 * Helpers take the text after a caption and run parameterised scalar queries.
 */
#include "support/PdfText.h"
#include "support/SuiteFixture.h"

#include <data/Session.h>
#include <data/TDados.h>
#include <db/Statement.h>
#include <report/Export.h>
#include <reports/TListaBensatonio.h>

#include <QRegularExpression>
#include <gtest/gtest.h>

using reports::TListaBensatonio;
using reports::ValuationCriteria;

namespace {

class ValuationReportTest : public testsupport::SuiteFixture {
protected:
    ValuationReportTest() : SuiteFixture(true), dados(*sgbd, prompter, session)
    {
        // The environment fixes the report time and passes no parameters. It is built before the
        // listing, which receives it, and both live as long as the fixture.
        env = std::make_unique<report::ReportEnv>(
            report::ReportEnv{*sgbd, dados, QStringLiteral("Mariana Souza"), QDateTime(QDate(2025, 7, 2), QTime(9, 0)), {}});
        listing = std::make_unique<TListaBensatonio>(*env);
    }

    // Every run overwrites the same file. The listing keeps the last run's count and totals for
    // checks made after this returns.
    QStringList run(const ValuationCriteria& c)
    {
        listing->setCriteria(c);
        const QString pdf = out.filePath(QStringLiteral("avaliacao.pdf"));
        report::writePdf(*listing, pdf);
        return testsupport::pdfPages(pdf);
    }

    static QString lineAfter(const QString& page, const QString& caption)
    {
        // The caption is escaped so characters such as ':' or '.' match literally. The group takes
        // the rest of that line.
        const QRegularExpression re(QRegularExpression::escape(caption) + QStringLiteral("([^\n]*)"));
        const auto m = re.match(page);
        // Collapses blanks, so "Total Geral:   25   1.000,00" gives "25 1.000,00". Returns an
        // empty string when the caption does not occur.
        return m.hasMatch() ? m.captured(1).simplified() : QString();
    }

    qint64 scalar(const QString& sql, const QVariantMap& params)
    {
        db::Statement st(sgbd->transaction(data::Db::Bensat), sql);
        for (auto it = params.begin(); it != params.end(); ++it)
            st.setParam(it.key(), it.value());
        st.open();
        // Returns -1 when no row comes back, a value no count can take.
        return st.fetch() ? st.asInt64(0) : -1;
    }

    data::Session session{true, 1, QStringLiteral("Mariana Souza"), 0};
    data::TDados dados;
    std::unique_ptr<report::ReportEnv> env;
    std::unique_ptr<TListaBensatonio> listing;
    QTemporaryDir out;
};

// Builds criteria for the month the tests use, with the given grouping and mode. Every other field
// keeps ValuationCriteria's default.
ValuationCriteria june2025(ValuationCriteria::Middle middle, bool synthetic)
{
    ValuationCriteria c;
    c.year = 2025;
    c.month = 6;
    c.middle = middle;
    c.synthetic = synthetic;
    return c;
}

} // namespace

TEST_F(ValuationReportTest, SyntheticPrintsTheSameTotalsAsAnalytic)
{
    const reports::Depreciation june(2025, 6);
    // Counts the assets held in the period, with CONTABIL null or 'S', using the period condition
    // and parameters from Depreciation. This count is what every run must list.
    const qint64 held = scalar(QStringLiteral("SELECT COUNT(*) FROM BENSATONIO WHERE ((CONTABIL IS NULL) OR (CONTABIL = 'S'))") +
                                   reports::Depreciation::periodCondition(),
                               june.periodParams());
    // The demo data must hold enough assets for groups and totals to be worth comparing.
    ASSERT_GT(held, 20);

    for (auto middle : {ValuationCriteria::Middle::None, ValuationCriteria::Middle::Sector, ValuationCriteria::Middle::Supplier}) {
        SCOPED_TRACE(static_cast<int>(middle));
        const QStringList analytic = run(june2025(middle, false));
        // The totals are copied before the synthetic run replaces the listing's state.
        const reports::AssetValuation analyticTotal = listing->grandTotal();
        EXPECT_EQ(listing->count(), held);
        const QString analyticLine = lineAfter(analytic.last(), QStringLiteral("Total Geral:"));

        const QStringList synthetic = run(june2025(middle, true));
        EXPECT_EQ(listing->count(), held);
        EXPECT_EQ(listing->grandTotal().depreciable, analyticTotal.depreciable);
        EXPECT_EQ(listing->grandTotal().monthly, analyticTotal.monthly);
        EXPECT_EQ(listing->grandTotal().accumulated, analyticTotal.accumulated);
        EXPECT_EQ(listing->grandTotal().current, analyticTotal.current);
        EXPECT_FALSE(analyticLine.isEmpty());
        EXPECT_EQ(lineAfter(synthetic.last(), QStringLiteral("Total Geral:")), analyticLine);
        // The total line is the count followed by four amounts. The amounts are integers in
        // hundredths, divided by 100 before formatting.
        EXPECT_EQ(analyticLine, QStringLiteral("%1 %2 %3 %4 %5")
                                    .arg(held)
                                    .arg(report::formatTotal(analyticTotal.depreciable / 100.0), report::formatTotal(analyticTotal.monthly / 100.0),
                                         report::formatTotal(analyticTotal.accumulated / 100.0), report::formatTotal(analyticTotal.current / 100.0)));
        // Amounts add up exactly: what is left is what was not yet depreciated.
        EXPECT_EQ(analyticTotal.depreciable, analyticTotal.accumulated + analyticTotal.current);
        // No detail line in the synthetic run: no purchase date printed.
        EXPECT_TRUE(analytic.join(QString()).contains(QRegularExpression(QStringLiteral("\\d\\d/\\d\\d/\\d\\d\\s"))));
        EXPECT_FALSE(synthetic.join(QString()).contains(QRegularExpression(QStringLiteral("\\d\\d/\\d\\d/\\d\\d\\s"))));
        // With no detail lines, the synthetic run never takes more pages than the analytic one.
        EXPECT_LE(synthetic.size(), analytic.size());
    }
}

TEST_F(ValuationReportTest, EveryUnitOnItsOwnPageAndAnEarlierGroupingLeavesNothingBehind)
{
    // The number of distinct suppliers caps how many supplier reads one run may make.
    const qint64 suppliers = scalar(QStringLiteral("SELECT COUNT(DISTINCT CLIFOR) FROM BENSATONIO"), {});
    const QStringList bySupplier = run(june2025(ValuationCriteria::Middle::Supplier, false));
    // At least one supplier read happens, and there are never more reads than distinct suppliers.
    EXPECT_GT(listing->supplierReads(), 0);
    EXPECT_LE(listing->supplierReads(), suppliers);
    EXPECT_TRUE(bySupplier.join(QString()).contains(QStringLiteral("Fornecedor:")));

    const QStringList bySector = run(june2025(ValuationCriteria::Middle::Sector, false));
    const QString all = bySector.join(QString());
    EXPECT_TRUE(all.contains(QStringLiteral("Setor:")));
    EXPECT_FALSE(all.contains(QStringLiteral("Fornecedor:")));
    // The counter is zero after the sector run, so it counts reads of the current run only.
    EXPECT_EQ(listing->supplierReads(), 0);

    // A unit never shares a page with the unit before it.
    for (const QString& page : bySector) {
        // Collects the unit codes printed on the page. A page with no unit header passes, while
        // two codes on one page fail.
        const auto units = QRegularExpression(QStringLiteral("Unidade:\\s+(\\d+)")).globalMatch(page);
        QSet<QString> seen;
        for (auto it = units; it.hasNext();)
            seen.insert(it.next().captured(1));
        EXPECT_LE(seen.size(), 1) << page.toStdString();
    }
    const qint64 units = scalar(QStringLiteral("SELECT COUNT(DISTINCT UNIDADE) FROM BENSATONIO"), {});
    // With more than one unit, each unit on its own page means the ungrouped run has at least as
    // many pages as units.
    if (units > 1) {
        const QStringList plain = run(june2025(ValuationCriteria::Middle::None, false));
        EXPECT_GE(plain.size(), units);
    }
    // Each group, also the first of a unit, starts its totals from zero: the group
    // footers add up to the grand total.
    qint64 counted = 0;
    // The footer counts of the sector run are summed. A group that kept rows from the one before
    // would make the sum exceed the listing's count.
    const auto footers = QRegularExpression(QStringLiteral("Total nesse Grupo:\\s+(\\d+)")).globalMatch(all);
    for (auto it = footers; it.hasNext();)
        counted += it.next().captured(1).toLongLong();
    EXPECT_EQ(counted, listing->count());
}

TEST_F(ValuationReportTest, StatementBindsEveryChoice)
{
    ValuationCriteria c = june2025(ValuationCriteria::Middle::Supplier, false);
    // Ranges are given as from/to pairs and bound as UNIDADE1 and SETOR1. The group and subgroup
    // bind GRUPO and GRUPO1.
    c.units = {{1, 2}};
    c.sectors = {{3, 4}};
    c.group = 2;
    c.subGroup = 5;
    c.supplier = 7;
    listing->setCriteria(c);
    const QString text = listing->statementText();
    // :FIM is the month's last day, and :DEPOIS_FIM, the next month's first day, bounds COMPRA
    // from above, exclusive.
    for (const char* part : {"UNIDADE >= :UNIDADE1", "SETOR >= :SETOR1", "GRUPO = :GRUPO", "GRUPO1 = :GRUPO1", "CLIFOR = :CLIFOR",
                             "COMPRA < :DEPOIS_FIM", "ORDER BY UNIDADE, CLIFOR, SETOR, GRUPO, PLACA", ":FIM = 30/06/2025 00:00",
                             ":DEPOIS_FIM = 01/07/2025 00:00", ":CLIFOR = 7"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << "\n" << text.toStdString();

    // Setting bare criteria on the same listing checks that every earlier filter is dropped.
    listing->setCriteria(june2025(ValuationCriteria::Middle::None, false));
    const QString plain = listing->statementText();
    for (const char* part : {"UNIDADE >=", "SETOR >=", "GRUPO =", "CLIFOR ="})
        EXPECT_FALSE(plain.contains(QString::fromUtf8(part))) << part;
    // With no middle grouping, the order leaves out SETOR and CLIFOR.
    EXPECT_TRUE(plain.contains(QStringLiteral("ORDER BY UNIDADE, GRUPO, PLACA ASC")));
}

// "Tombo" depreciates from the tag date, falling back to the purchase date when an asset
// has none; "Compra" always from the purchase.
TEST_F(ValuationReportTest, TagDateStartsTheDepreciationWhereThereIsOne)
{
    db::Transaction& tr = sgbd->transaction(data::Db::Bensat);
    // A dedicated group with a 10 % yearly rate, selected through c.group, keeps the demo assets
    // out of these lines.
    db::Statement::exec(tr, QStringLiteral("INSERT INTO GRUPOP (GRUPO, DESCRICAO, TAXADEPRECIA) VALUES (90, 'Grupo do teste', 10)"));
    // One statement is executed twice with new parameters. T-TOMBO is bought long before its tag
    // date; T-COMPRA has a null tag date.
    db::Statement ins(tr, QStringLiteral("INSERT INTO BENSATONIO (PLACA, NOME, UNIDADE, SETOR, GRUPO, VALOR, RESIDUAL, COMPRA, DATATOMBO, CONTABIL) "
                                         "VALUES (:PLACA, 'Bem do teste', 1, 1, 90, 1200, 0, :COMPRA, :TOMBO, 'S')"));
    ins.setParam(QStringLiteral("PLACA"), QStringLiteral("T-TOMBO"));
    ins.setParam(QStringLiteral("COMPRA"), QDateTime(QDate(2020, 1, 10), QTime()));
    ins.setParam(QStringLiteral("TOMBO"), QDateTime(QDate(2025, 1, 15), QTime()));
    ins.execute();
    ins.setParam(QStringLiteral("PLACA"), QStringLiteral("T-COMPRA"));
    ins.setParam(QStringLiteral("COMPRA"), QDateTime(QDate(2024, 7, 1), QTime()));
    ins.setParam(QStringLiteral("TOMBO"), QVariant());
    ins.execute();

    struct Case {
        bool tagDate;
        const char* tagged;   // the tagged asset's line from its start date on
        const char* untagged; // the one without tag date
    };
    // 1.200,00 at 10 % a year is 10,00 a month; January 2020 to June 2025 counts 66 months,
    // January to June 2025 six, July 2024 to June 2025 twelve.
    for (const Case& k : {Case{false, "10/01/20 10,00 660,00 540,00", "01/07/24 10,00 120,00 1.080,00"},
                          Case{true, "15/01/25 10,00 60,00 1.140,00", "01/07/24 10,00 120,00 1.080,00"}}) {
        SCOPED_TRACE(k.tagDate ? "Tombo" : "Compra");
        ValuationCriteria c = june2025(ValuationCriteria::Middle::None, false);
        c.group = 90;
        c.tagDate = k.tagDate;
        const QString text = run(c).join(QString());
        // Keeps the text after the first "0.00 ": start date, monthly, accumulated and current
        // value. With tag dates chosen, T-TOMBO starts from its tag; T-COMPRA falls back to its
        // purchase and prints the same in both cases.
        EXPECT_EQ(lineAfter(text, QStringLiteral("T-TOMBO")).section(QStringLiteral("0.00 "), 1), QString::fromUtf8(k.tagged)) << text.toStdString();
        EXPECT_EQ(lineAfter(text, QStringLiteral("T-COMPRA")).section(QStringLiteral("0.00 "), 1), QString::fromUtf8(k.untagged));
    }
}
