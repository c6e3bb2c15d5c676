/*
 * Checks Depreciation's monthly straight-line figures in cents, its month-end reference date, and
 * its SQL period filter run against a test database. As the table traces, months count both the
 * start month and the reference month: (year*12+month) - (startYear*12+startMonth) + 1. The
 * monthly charge is the depreciable cents times rate/100/12, rounded half to even. The accumulated
 * amount is months times monthly, capped at the depreciable amount, and current is depreciable
 * minus accumulated. The period test inserts assets with purchase and disposal times of day and
 * compares the rows the filter selects with those marked listed.
 */
#include <reports/Depreciation.h>

#include "../support/TestDb.h"

#include <db/Connection.h>
#include <db/Statement.h>
#include <db/Transaction.h>

#include <gtest/gtest.h>

using reports::AssetValuation;
using reports::Depreciation;

namespace {

// One table row: the inputs (value, residual, start date, rate, reference year and month) and the
// expected months, monthly, accumulated and current amounts in cents.
struct Case {
    const char* what;
    QVariant value, residual;
    QDate start;
    QVariant rate;
    int year, month;
    int months;
    qint64 monthly, accumulated, current;
};

// A null variant, as an empty database column would supply.
const QVariant none;

} // namespace

TEST(Depreciation, AssetsGiveMonthsMonthlyAccumulatedAndCurrentInCents)
{
    // Traces: 1200.00 at 10 % is 120 a year, 1000 cents a month, and 13 months accumulate 13000.
    // 120.60 at 10 % is 100.5 cents, which rounds to 100. 1.80 gives 1.5, which rounds to 2. At
    // 33.33 %, 1000.00 gives 2777.5, so the rate must be read as its exact decimal to round to
    // 2778.
    const Case cases[] = {
        {"bought mid-month a year before", 1200.0, 0.0, {2020, 3, 15}, 10.0, 2021, 3, 13, 1000, 13000, 107000},
        {"bought in the reference month", 1200.0, 200.0, {2024, 5, 31}, 12.0, 2024, 5, 1, 1000, 1000, 99000},
        {"across a year end", 1200.0, 0.0, {2020, 11, 2}, 10.0, 2021, 2, 4, 1000, 4000, 116000},
        {"last month still depreciating", 2000.0, 0.0, {2020, 1, 10}, 20.0, 2024, 12, 60, 3333, 199980, 20},
        {"one month more: fully depreciated", 2000.0, 0.0, {2020, 1, 10}, 20.0, 2025, 1, 61, 0, 200000, 0},
        {"fully depreciated long ago", 500.0, 50.0, {2001, 1, 1}, 10.0, 2024, 6, 282, 0, 45000, 0},
        {"start after the reference month", 1200.0, 0.0, {2024, 10, 1}, 10.0, 2024, 6, -3, 0, 0, 120000},
        {"start month just after", 1200.0, 0.0, {2024, 7, 1}, 10.0, 2024, 6, 0, 0, 0, 120000},
        {"half cent down to even", 120.60, 0.0, {2024, 1, 1}, 10.0, 2024, 1, 1, 100, 100, 11960},
        {"half cent down to even at 20 %", 6611.10, 0.0, {2024, 1, 1}, 20.0, 2024, 2, 2, 11018, 22036, 639074},
        {"half cent up to even", 1.80, 0.0, {2024, 1, 1}, 10.0, 2024, 1, 1, 2, 2, 178},
        {"value with binary noise", 0.1 + 0.2 + 1200.0, 0.30, {2024, 1, 1}, 10.0, 2024, 1, 1, 1000, 1000, 119000},
        {"rate kept as its decimal", 1000.0, 0.0, {2024, 1, 1}, 33.33, 2024, 1, 1, 2778, 2778, 97222},
        {"empty value and residual", none, none, {2024, 1, 1}, 10.0, 2024, 6, 6, 0, 0, 0},
        {"empty residual counts as 0", 1200.0, none, {2024, 1, 1}, 10.0, 2024, 1, 1, 1000, 1000, 119000},
        {"group without rate", 1200.0, 0.0, {2024, 1, 1}, none, 2024, 6, 6, 0, 0, 120000},
        {"rate of zero", 1200.0, 0.0, {2024, 1, 1}, 0.0, 2024, 6, 6, 0, 0, 120000},
        {"residual above the value", 100.0, 150.0, {2024, 1, 1}, 10.0, 2024, 6, 6, 0, 0, -5000},
        {"no start date", 1200.0, 0.0, {}, 10.0, 2024, 6, 0, 0, 0, 120000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const AssetValuation v = Depreciation(c.year, c.month).compute(c.value, c.residual, c.start, c.rate);
        EXPECT_EQ(v.months, c.months);
        // Depreciable is value minus residual, each turned into cents on its own.
        EXPECT_EQ(v.depreciable, Depreciation::toCents(c.value) - Depreciation::toCents(c.residual));
        EXPECT_EQ(v.monthly, c.monthly);
        EXPECT_EQ(v.accumulated, c.accumulated);
        EXPECT_EQ(v.current, c.current);
    }
}

TEST(Depreciation, ReferenceDateIsTheMonthsRealLastDay)
{
    // 1900 is not a leap year, so February ends on the 28th.
    EXPECT_EQ(Depreciation(2024, 2).referenceEnd(), QDate(2024, 2, 29));
    EXPECT_EQ(Depreciation(2023, 2).referenceEnd(), QDate(2023, 2, 28));
    EXPECT_EQ(Depreciation(1900, 2).referenceEnd(), QDate(1900, 2, 28));
    EXPECT_EQ(Depreciation(2024, 4).referenceEnd(), QDate(2024, 4, 30));
    EXPECT_EQ(Depreciation(2024, 12).referenceEnd(), QDate(2024, 12, 31));
}

// The period test against the asset database itself, whose dates carry a time of day.
TEST(Depreciation, PeriodSelectsTheAssetsHeldAtTheEndOfTheMonth)
{
    testsupport::TestDb t;
    const admin::Target suite = t.suite(true);
    db::Connection c = t.attach(suite, QStringLiteral("bensat"));
    db::Transaction tr(c);
    // The row reuses UNIDADE, SETOR and GRUPO values already in the table.
    const QVariantList keys = testsupport::firstRow(
        tr, QStringLiteral("SELECT FIRST 1 B.UNIDADE, B.SETOR, B.GRUPO FROM BENSATONIO B"));
    ASSERT_EQ(keys.size(), 3);

    struct Asset {
        int produto;
        QDateTime compra, baixa;
        bool listed;
    };
    // A purchase any time on 29 February counts; an asset disposed of on 29 February, at any hour,
    // is still listed, while one disposed of on the 28th is not.
    const Asset assets[] = {
        {900001, {{2024, 2, 29}, {0, 0}}, {}, true},
        {900002, {{2024, 2, 29}, {16, 30}}, {}, true},
        {900003, {{2024, 3, 1}, {0, 0}}, {}, false},
        {900004, {{2023, 5, 1}, {0, 0}}, {{2024, 2, 28}, {0, 0}}, false},
        {900005, {{2023, 5, 1}, {0, 0}}, {{2024, 2, 29}, {0, 0}}, true},
        {900006, {{2023, 5, 1}, {0, 0}}, {{2024, 2, 29}, {15, 0}}, true},
        {900007, {{2023, 5, 1}, {0, 0}}, {{2024, 3, 2}, {0, 0}}, true},
    };
    db::Statement ins(tr, QStringLiteral("INSERT INTO BENSATONIO (PRODUTO, UNIDADE, SETOR, GRUPO, COMPRA, BAIXA) "
                                         "VALUES (:P, :U, :S, :G, :C, :B)"));
    for (const Asset& a : assets) {
        ins.setParam(QStringLiteral("P"), a.produto);
        ins.setParam(QStringLiteral("U"), keys[0]);
        ins.setParam(QStringLiteral("S"), keys[1]);
        ins.setParam(QStringLiteral("G"), keys[2]);
        ins.setParam(QStringLiteral("C"), a.compra);
        // An invalid disposal time is bound as NULL, meaning the asset was never disposed of.
        ins.setParam(QStringLiteral("B"), a.baixa.isValid() ? QVariant(a.baixa) : QVariant());
        ins.execute();
    }

    const Depreciation february(2024, 2);
    // The condition is appended right after the first WHERE test.
    db::Statement sel(tr, QStringLiteral("SELECT PRODUTO FROM BENSATONIO WHERE PRODUTO > 900000") +
                              Depreciation::periodCondition() + QStringLiteral(" ORDER BY PRODUTO"));
    // Each parameter the condition names is bound from periodParams.
    const QVariantMap params = february.periodParams();
    for (auto it = params.begin(); it != params.end(); ++it)
        sel.setParam(it.key(), it.value());
    sel.open();
    QList<int> listed;
    while (sel.fetch())
        listed << static_cast<int>(sel.asInt64(0));
    QList<int> expected;
    for (const Asset& a : assets)
        if (a.listed)
            expected << a.produto;
    // ORDER BY PRODUTO makes the selected rows match the table's order.
    EXPECT_EQ(listed, expected);
}
