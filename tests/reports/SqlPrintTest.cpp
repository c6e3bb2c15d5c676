// The stored reports printed through the report engine: the fixed-width lines, groups and
// totals read back from the page model, and once from the PDF as pdftotext sees it.
#include "support/PdfText.h"
#include "support/SuiteFixture.h"

#include <data/Session.h>
#include <data/TDados.h>
#include <db/DbError.h>
#include <report/Export.h>
#include <report/Painting.h>
#include <report/Paginator.h>
#include <reports/Catalogue.h>
#include <reports/TRelSQL.h>

#include <QTemporaryDir>
#include <gtest/gtest.h>

using reports::SqlColumnDefinition;
using reports::SqlPrintSettings;
using reports::TRelSQL;

namespace {

class SqlPrintTest : public testsupport::SuiteFixture {
protected:
    SqlPrintTest() : SuiteFixture(true), dados(*sgbd, prompter, session) { report::loadReportFonts(); }

    // Every text of every page, in order.
    QStringList texts(report::Report& r)
    {
        report::PageList pages;
        report::Paginator(r, pages).run();
        QStringList out;
        for (const report::Page& p : pages.pages())
            out << p.texts();
        return out;
    }
    QStringList texts(SqlPrintSettings s)
    {
        TRelSQL r(env, std::move(s));
        return texts(r);
    }

    data::Session session{true, 1, QStringLiteral("Administrador"), 0};
    data::TDados dados;
    report::ReportEnv env{*sgbd, dados, QStringLiteral("Administrador"), QDateTime(QDate(2024, 5, 2), QTime(10, 0)), {}};
};

TEST_F(SqlPrintTest, StoredReportLinesAsTheyPrint)
{
    const QString titles = QStringLiteral("  Ord  Setor") + QString(38, u' ') + QStringLiteral("Qtde      Valor Total ");
    const QString first = QStringLiteral("    1  Centro Cirúrgico") + QString(29, u' ') + QStringLiteral("19    R$ 920.141,50 ");
    const QString total = QString(51, u' ') + QStringLiteral("185  R$ 5.527.271,40 ");

    const QStringList lines = texts(SqlPrintSettings::stored(*sgbd, 1));
    EXPECT_TRUE(lines.contains(titles));
    ASSERT_TRUE(lines.contains(first));
    EXPECT_EQ(lines.indexOf(first), lines.indexOf(titles) + 1);
    EXPECT_TRUE(lines.contains(total));
    EXPECT_EQ(lines.filter(QStringLiteral("  R$ ")).size(), 26 + 1);
    EXPECT_TRUE(lines.contains(TRelSQL::kFooterCode));

    // By name from the catalogue, to PDF (pdftotext spaces words by its own measure).
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("relsql.pdf"));
    env.params = {{QStringLiteral("INDICE"), 1}};
    std::unique_ptr<report::Report> byName = reports::catalogue().find(QStringLiteral("TRelSQL"))->make(env);
    ASSERT_EQ(report::writePdf(*byName, pdf), 1);
    const QString page = testsupport::pdfPages(pdf).value(0).simplified();
    EXPECT_TRUE(page.contains(titles.simplified() + u' ' + first.simplified())) << page.toStdString();
    EXPECT_TRUE(page.contains(total.simplified()));
    EXPECT_TRUE(page.contains(QStringLiteral("Valor dos Bens por Setor")));
    EXPECT_TRUE(page.contains(QStringLiteral("RelSql")));
    EXPECT_TRUE(page.contains(QStringLiteral("Administrador")));
}

TEST_F(SqlPrintTest, GroupsTotalsAndWidths)
{
    SqlPrintSettings s;
    s.title = QStringLiteral("Bens de dois setores");
    s.sql = QStringLiteral("SELECT B.SETOR, B.PLACA, B.VALOR FROM BENSATONIO B WHERE B.SETOR IN (22, 9) ORDER BY B.SETOR DESC, B.PLACA");
    s.definitions = {{QStringLiteral("setor"), QStringLiteral("Setor"), 5, QStringLiteral("E"), {}, QStringLiteral("N"), QStringLiteral("1"), QStringLiteral("N")},
                     {QStringLiteral("PLACA"), QStringLiteral("Tombo"), 8, QStringLiteral("E"), {}, QStringLiteral("N"), QStringLiteral("0"), QStringLiteral("N")},
                     {QStringLiteral("VALOR"), QStringLiteral("Valor"), 12, QStringLiteral("D"), QStringLiteral("NUMERO"), QStringLiteral("S"), QStringLiteral("0"),
                      QStringLiteral("S")}};
    const QStringList grouped = texts(s);
    EXPECT_EQ(grouped.filter(QStringLiteral("Total ")), QStringList({QStringLiteral("Total 7.142,00"), QStringLiteral("Total 5.745,00")}));
    EXPECT_EQ(grouped.filter(QStringLiteral("Setor:")), QStringList({QStringLiteral("Setor: 22"), QStringLiteral("Setor: 9")}));
    // The group column prints in its header, not in the rows or the titles.
    EXPECT_TRUE(grouped.contains(QStringLiteral("Tombo") + QString(11, u' ') + QStringLiteral("Valor ")));

    s.definitions[0].grupo = QStringLiteral("0");
    s.definitions[2].totalGrupo = QStringLiteral("N");
    const QStringList plain = texts(s);
    EXPECT_TRUE(plain.filter(QStringLiteral("Setor:")).isEmpty());
    EXPECT_TRUE(plain.filter(QStringLiteral("Total ")).isEmpty());
    EXPECT_TRUE(plain.contains(QStringLiteral("Setor Tombo") + QString(11, u' ') + QStringLiteral("Valor ")));

    // A right-aligned value wider than its column prints whole and pushes the line; a width
    // of 0 leaves the separating blank; a column with no definition is left out; a text that
    // is no number adds nothing to its sum.
    SqlPrintSettings w;
    w.sql = QStringLiteral("SELECT 'ABCDEFGH' AS A, 'x' AS B, 7 AS SEM, 'dez' AS N FROM RDB$DATABASE");
    w.definitions = {{QStringLiteral("A"), QStringLiteral("Alfa"), 3, QStringLiteral("D")},
                     {QStringLiteral("B"), QStringLiteral("Beta"), 0, QStringLiteral("E")},
                     {QStringLiteral("N"), QStringLiteral("Num"), 4, QStringLiteral("D"), {}, QStringLiteral("S")}};
    const QStringList wide = texts(w);
    EXPECT_TRUE(wide.contains(QStringLiteral("ABCDEFGH   dez "))) << wide.join(u'|').toStdString();
    EXPECT_TRUE(wide.contains(QStringLiteral("Alfa   Num ")));
    EXPECT_TRUE(wide.contains(QStringLiteral("        0 ")));

    // A group on a column the result lacks: the message, and no page.
    w.definitions.push_back({QStringLiteral("SETOR"), QStringLiteral("Setor"), 4, QStringLiteral("E"), {}, QStringLiteral("N"), QStringLiteral("1")});
    TRelSQL missing(env, w);
    report::PageList pages;
    try {
        report::Paginator(missing, pages).run();
        ADD_FAILURE() << "printed";
    } catch (const db::UsageError& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("O campo de grupo SETOR não existe no resultado da consulta."));
    }
    EXPECT_TRUE(pages.pages().empty());
}

TEST_F(SqlPrintTest, CriteriaOfTheRunOnTheTitleBand)
{
    SqlPrintSettings s = SqlPrintSettings::stored(*sgbd, 2);
    s.values = {{QStringLiteral("DATA1"), QDate(2020, 3, 1)}, {QStringLiteral("DATA2"), QDate(2020, 3, 31)}};
    s.criteria = {QStringLiteral("Data: 01/03/2020 até 31/03/2020")};
    const QStringList lines = texts(s);
    EXPECT_TRUE(lines.contains(QStringLiteral("Data: 01/03/2020 até 31/03/2020")));
    EXPECT_TRUE(lines.filter(QStringLiteral("000185")).size() == 1) << lines.join(u'|').toStdString();
    EXPECT_TRUE(texts(SqlPrintSettings::stored(*sgbd, 1)).filter(QStringLiteral(" até ")).isEmpty());
}

TEST_F(SqlPrintTest, DatesGivenAsTextByNameAreReadDayFirstAndBoundAsDates)
{
    struct Case {
        const char* text;
        QDate date; // invalid: not a date
    };
    for (const Case& c : {Case{"05/03/2020", QDate(2020, 3, 5)}, Case{" 2020-03-05 ", QDate(2020, 3, 5)}, Case{"5/3/20", QDate(2020, 3, 5)},
                          Case{"31/02/2020", QDate()}, Case{"010120", QDate()}, Case{"abc", QDate()}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(reports::criterionDate(QString::fromLatin1(c.text)), c.date);
    }
    // 5 to 10 March 2020 holds one purchase; read month first it would be May to October.
    env.params = {{QStringLiteral("INDICE"), 2}, {QStringLiteral("DATA1"), QStringLiteral("05/03/2020")},
                  {QStringLiteral("DATA2"), QStringLiteral("10/03/2020")}};
    std::unique_ptr<report::Report> byName = reports::catalogue().find(QStringLiteral("TRelSQL"))->make(env);
    const QStringList lines = texts(*byName);
    EXPECT_EQ(lines.filter(QStringLiteral("000185")).size(), 1) << lines.join(u'|').toStdString();
}

} // namespace
