/*
 * Tests the report criteria helpers. intervalRange turns each named interval preset into a from/to
 * date pair counted from a given day. DynamicCriteria works from the parameter names a SQL
 * statement really uses, as found by SqlReportRunner::parameters, and gives criteria group titles,
 * bound query values and a printed summary. Values set for names the statement never asks for are
 * left out of the bound map.
 */
#include <reports/DynamicCriteria.h>
#include <reports/SqlReportRunner.h>

#include <gtest/gtest.h>

using reports::DynamicCriteria;
using reports::Interval;

TEST(DynamicCriteria, PresetsOnAFixedDay)
{
    // Each case fixes today, so the result does not depend on the run date. The rows cross leap
    // days and year ends: one day before 2024-03-01 is 2024-02-29, and the previous month from
    // 2024-03-31 ends on 2024-02-29 but from 2023-03-31 on 2023-02-28. The seven- and thirty-day
    // presets start today minus 7 or 30 days, so 2024-01-03 gives 2023-12-27.
    const struct {
        QDate today;
        Interval interval;
        QDate from, to;
    } cases[] = {
        {{2024, 5, 15}, Interval::Hoje, {2024, 5, 15}, {2024, 5, 15}},
        {{2024, 3, 1}, Interval::Ontem, {2024, 2, 29}, {2024, 2, 29}},
        {{2024, 1, 3}, Interval::Ultimos7Dias, {2023, 12, 27}, {2024, 1, 3}},
        {{2024, 5, 15}, Interval::MesAtual, {2024, 5, 1}, {2024, 5, 15}},
        {{2024, 1, 10}, Interval::UltimoMes, {2023, 12, 1}, {2023, 12, 31}},
        {{2024, 3, 31}, Interval::UltimoMes, {2024, 2, 1}, {2024, 2, 29}},
        {{2023, 3, 31}, Interval::UltimoMes, {2023, 2, 1}, {2023, 2, 28}},
        {{2024, 3, 10}, Interval::Ultimos30Dias, {2024, 2, 9}, {2024, 3, 10}},
    };
    for (const auto& c : cases) {
        const auto [from, to] = reports::intervalRange(c.interval, c.today);
        // The day and the preset's integer value in the message tell which row failed, since all
        // rows share one loop.
        EXPECT_EQ(from, c.from) << c.today.toString(Qt::ISODate).toStdString() << " " << static_cast<int>(c.interval);
        EXPECT_EQ(to, c.to) << c.today.toString(Qt::ISODate).toStdString() << " " << static_cast<int>(c.interval);
    }
    // Six matches the distinct presets in the table above; both counts have to follow any preset
    // or vocabulary entry added.
    EXPECT_EQ(reports::intervalNames().size(), 6);
    EXPECT_EQ(DynamicCriteria::vocabulary().size(), 24);
}

TEST(DynamicCriteria, ValuesAndSummaryFollowTheStatementsRealParameters)
{
    // ":usuario" only in a comment and ":valor" only in a literal ask for nothing.
    const QStringList used = reports::SqlReportRunner::parameters(QStringLiteral(
        "SELECT * FROM BENSATONIO /* :usuario */ WHERE COMPRA >= :DATA1 AND NOME <> ':valor' AND GRUPO1 BETWEEN :subgrupo1 AND :subgrupo2 "
        "AND UNIDADE = :unidadenegocio1 AND X = :cor AND Y = :naoconhecido"));
    EXPECT_EQ(DynamicCriteria::groupsFor(used),
              QStringList({QStringLiteral("Unidade de Negócio"), QStringLiteral("Classificação de Risco"), QStringLiteral(" Intervalo de Data "),
                           QStringLiteral(" Grupo de Produtos ")}));

    DynamicCriteria c;
    c.set(QStringLiteral("data1"), QDate(2020, 3, 5));
    c.set(QStringLiteral("data2"), QDate(2020, 3, 10));
    c.set(QStringLiteral("subgrupo1"), 2, QStringLiteral("Móveis"));
    c.set(QStringLiteral("cor"), QStringLiteral("?"), QStringLiteral("Vermelho"));
    c.setAll(QStringLiteral("unidadenegocio1"));
    c.set(QStringLiteral("usuario"), 5, QStringLiteral("Maria"));

    // Keys come back upper-cased and, being a QVariantMap, sorted. DATA2 and USUARIO are absent
    // because the statement never asks for them, even though values were set for both.
    const QVariantMap p = c.parameters(used);
    EXPECT_EQ(p.keys(), QStringList({QStringLiteral("COR"), QStringLiteral("DATA1"), QStringLiteral("SUBGRUPO1"), QStringLiteral("SUBGRUPO2"),
                                     QStringLiteral("UNIDADENEGOCIO1")}));
    EXPECT_EQ(p.value(QStringLiteral("DATA1")).toDate(), QDate(2020, 3, 5));
    EXPECT_EQ(p.value(QStringLiteral("COR")).toString(), QStringLiteral("O"));
    EXPECT_EQ(p.value(QStringLiteral("UNIDADENEGOCIO1")).toInt(), 0);
    // A range end with no choice is null, not a conversion error.
    EXPECT_TRUE(p.value(QStringLiteral("SUBGRUPO2")).isNull());

    // The date line still shows the end date that the bound map left out. The unset range end
    // leaves "Grupo: 2 até " with nothing after it, and the unit set through setAll adds no line.
    EXPECT_EQ(c.summary(used), QStringList({QStringLiteral("COR: Vermelho"), QStringLiteral("Data: 05/03/2020 até 10/03/2020"),
                                            QStringLiteral("Grupo: 2 até ")}));
}
