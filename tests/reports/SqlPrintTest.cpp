// The stored reports printed through the report engine: the fixed-width lines, groups and
// totals read back from the page model, and once from the PDF as pdftotext sees it.
#include "support/PdfText.h"
#include "support/SuiteFixture.h"
#include "support/XlsxCells.h"

#include <data/Session.h>
#include <data/TDados.h>
#include <db/DbError.h>
#include <report/Export.h>
#include <report/Painting.h>
#include <report/Paginator.h>
#include <report/preview/PreviewWindow.h>
#include <reports/Catalogue.h>
#include <reports/SqlResultModel.h>
#include <reports/TRelSQL.h>

#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <thread>

using reports::SqlColumnDefinition;
using reports::SqlPrintSettings;
using reports::TRelSQL;

namespace {

class SqlPrintTest : public testsupport::SuiteFixture {
protected:
    // The constructor body runs before any test body, so every pagination in these tests happens
    // after the report fonts are loaded.
    SqlPrintTest() : SuiteFixture(true), dados(*sgbd, prompter, session) { report::loadReportFonts(); }

    // Every text of every page, in order.
    QStringList texts(report::Report& r)
    {
        // The Paginator lays out the whole report into pages before any text is read, so a report
        // that fails while it runs throws from here.
        report::PageList pages;
        report::Paginator(r, pages).run();
        QStringList out;
        // Texts are appended page by page and in page order, so an index in the result follows
        // print order. StoredReportLinesAsTheyPrint relies on this when it checks that the first
        // row comes right after the titles.
        for (const report::Page& p : pages.pages())
            out << p.texts();
        return out;
    }
    QStringList texts(SqlPrintSettings s)
    {
        TRelSQL r(env, std::move(s));
        return texts(r);
    }

    // Declared before dados, which the constructor builds from it, so it is constructed first;
    // member order, not the order of the initializer list, decides this.
    data::Session session{true, 1, QStringLiteral("Administrador"), 0};
    data::TDados dados;
    // Declared after dados, which it refers to. The fixed moment keeps the environment the same on
    // every run.
    report::ReportEnv env{*sgbd, dados, QStringLiteral("Administrador"), QDateTime(QDate(2024, 5, 2), QTime(10, 0)), {}};
};

TEST_F(SqlPrintTest, StoredReportLinesAsTheyPrint)
{
    // Each expected line is compared whole, blanks included, and all three are 72 characters.
    // Qtde, 19 and 185 all end at column 54 (for example 50+4 in the titles). Valor Total and both
    // amounts end at column 71, followed by one trailing blank.
    const QString titles = QStringLiteral("  Ord  Setor") + QString(38, u' ') + QStringLiteral("Qtde      Valor Total ");
    const QString first = QStringLiteral("    1  Centro Cirúrgico") + QString(29, u' ') + QStringLiteral("19    R$ 920.141,50 ");
    const QString total = QString(51, u' ') + QStringLiteral("185  R$ 5.527.271,40 ");

    const QStringList lines = texts(SqlPrintSettings::stored(*sgbd, 1));
    EXPECT_TRUE(lines.contains(titles));
    ASSERT_TRUE(lines.contains(first));
    EXPECT_EQ(lines.indexOf(first), lines.indexOf(titles) + 1);
    EXPECT_TRUE(lines.contains(total));
    // The 26 row lines plus the total line are the only texts holding "  R$ "; the titles hold no
    // amount.
    EXPECT_EQ(lines.filter(QStringLiteral("  R$ ")).size(), 26 + 1);
    EXPECT_TRUE(lines.contains(TRelSQL::kFooterCode));

    // By name from the catalogue, to PDF (pdftotext spaces words by its own measure).
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("relsql.pdf"));
    // INDICE 1 names the same stored report as stored(*sgbd, 1) above, so the PDF must show the
    // same lines.
    env.params = {{QStringLiteral("INDICE"), 1}};
    std::unique_ptr<report::Report> byName = reports::catalogue().find(QStringLiteral("TRelSQL"))->make(env);
    // The report must fit on one page, and that page is the only one pdfPages(...).value(0) reads.
    ASSERT_EQ(report::writePdf(*byName, pdf), 1);
    // simplified() collapses each run of blanks to one. The fixed-width spacing, which pdftotext
    // does not keep, then no longer matters. The titles and the first row must still follow each
    // other, joined by a single blank.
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
    // SETOR DESC puts sector 22 before sector 9, the order both group filters below expect.
    s.sql = QStringLiteral("SELECT B.SETOR, B.PLACA, B.VALOR FROM BENSATONIO B WHERE B.SETOR IN (22, 9) ORDER BY B.SETOR DESC, B.PLACA");
    // The seventh field is grupo and the eighth is totalGrupo (both are set by name below). The
    // sixth is S only on the columns summed. The lower-case "setor" still has to match the SETOR
    // column of the result.
    s.definitions = {{QStringLiteral("setor"), QStringLiteral("Setor"), 5, QStringLiteral("E"), {}, QStringLiteral("N"), QStringLiteral("1"), QStringLiteral("N")},
                     {QStringLiteral("PLACA"), QStringLiteral("Tombo"), 8, QStringLiteral("E"), {}, QStringLiteral("N"), QStringLiteral("0"), QStringLiteral("N")},
                     {QStringLiteral("VALOR"), QStringLiteral("Valor"), 12, QStringLiteral("D"), QStringLiteral("NUMERO"), QStringLiteral("S"), QStringLiteral("0"),
                      QStringLiteral("S")}};
    const QStringList grouped = texts(s);
    // One group total per sector, in query order. The first is 22's.
    EXPECT_EQ(grouped.filter(QStringLiteral("Total ")), QStringList({QStringLiteral("Total 7.142,00"), QStringLiteral("Total 5.745,00")}));
    EXPECT_EQ(grouped.filter(QStringLiteral("Setor:")), QStringList({QStringLiteral("Setor: 22"), QStringLiteral("Setor: 9")}));
    // The group column prints in its header, not in the rows or the titles.
    EXPECT_TRUE(grouped.contains(QStringLiteral("Tombo") + QString(11, u' ') + QStringLiteral("Valor ")));

    // Turning off the group and its total removes the headers and the group totals, and SETOR
    // comes back as an ordinary column.
    s.definitions[0].grupo = QStringLiteral("0");
    s.definitions[2].totalGrupo = QStringLiteral("N");
    const QStringList plain = texts(s);
    EXPECT_TRUE(plain.filter(QStringLiteral("Setor:")).isEmpty());
    EXPECT_TRUE(plain.filter(QStringLiteral("Total ")).isEmpty());
    // "Setor" fills its width of 5, then a blank. "Tombo" pads to 8, adding 3 blanks, then a
    // blank. "Valor" is right-aligned in 12, adding 7 blanks. That gives 3+1+7 = 11 blanks between
    // Tombo and Valor.
    EXPECT_TRUE(plain.contains(QStringLiteral("Setor Tombo") + QString(11, u' ') + QStringLiteral("Valor ")));

    // A right-aligned value wider than its column prints whole and pushes the line; a width
    // of 0 leaves the separating blank; a column with no definition is left out; a text that
    // is no number adds nothing to its sum.
    SqlPrintSettings w;
    // RDB$DATABASE gives exactly one row, so each text below is that row, the titles or the total
    // line.
    w.sql = QStringLiteral("SELECT 'ABCDEFGH' AS A, 'x' AS B, 7 AS SEM, 'dez' AS N FROM RDB$DATABASE");
    // Definitions with fewer fields leave the rest at their defaults. Only N sets the sixth field
    // to S, so it is the only column summed.
    w.definitions = {{QStringLiteral("A"), QStringLiteral("Alfa"), 3, QStringLiteral("D")},
                     {QStringLiteral("B"), QStringLiteral("Beta"), 0, QStringLiteral("E")},
                     {QStringLiteral("N"), QStringLiteral("Num"), 4, QStringLiteral("D"), {}, QStringLiteral("S")}};
    const QStringList wide = texts(w);
    // The row is built as "ABCDEFGH", a blank, nothing for B's width of 0, a blank, then " dez"
    // right-aligned in 4, then the closing blank. That makes "ABCDEFGH" + 3 blanks + "dez ".
    EXPECT_TRUE(wide.contains(QStringLiteral("ABCDEFGH   dez "))) << wide.join(u'|').toStdString();
    // The titles follow the same widths. "Alfa" prints whole, "Beta" prints nothing in width 0,
    // and " Num" is right-aligned in 4.
    EXPECT_TRUE(wide.contains(QStringLiteral("Alfa   Num ")));
    // The total line has 3 blanks for A, 1 separator, nothing for B, 1 separator and "   0" for N:
    // 8 blanks, then "0". "dez" added nothing to the sum.
    EXPECT_TRUE(wide.contains(QStringLiteral("        0 ")));

    // A group on a column the result lacks: the message, and no page.
    w.definitions.push_back({QStringLiteral("SETOR"), QStringLiteral("Setor"), 4, QStringLiteral("E"), {}, QStringLiteral("N"), QStringLiteral("1")});
    // w is copied here; it is not moved, so it stays usable.
    TRelSQL missing(env, w);
    report::PageList pages;
    // Reaching ADD_FAILURE means the report paginated instead of throwing. Any other exception
    // type escapes and fails the test.
    try {
        report::Paginator(missing, pages).run();
        ADD_FAILURE() << "printed";
    } catch (const db::UsageError& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("O campo de grupo SETOR não existe no resultado da consulta."));
    }
    // The error comes before any page is added, so nothing half-laid-out is left in the list.
    EXPECT_TRUE(pages.pages().empty());
}

TEST_F(SqlPrintTest, CriteriaOfTheRunOnTheTitleBand)
{
    SqlPrintSettings s = SqlPrintSettings::stored(*sgbd, 2);
    // DATA1 and DATA2 are the values the stored statement of report 2 is run with. Here they are
    // given directly as dates.
    s.values = {{QStringLiteral("DATA1"), QDate(2020, 3, 1)}, {QStringLiteral("DATA2"), QDate(2020, 3, 31)}};
    // The criterion text is printed as given; the test does not format it from the dates.
    s.criteria = {QStringLiteral("Data: 01/03/2020 até 31/03/2020")};
    const QStringList lines = texts(s);
    EXPECT_TRUE(lines.contains(QStringLiteral("Data: 01/03/2020 até 31/03/2020")));
    // Within March 2020 exactly one printed line holds 000185.
    EXPECT_TRUE(lines.filter(QStringLiteral("000185")).size() == 1) << lines.join(u'|').toStdString();
    // Report 1, run without criteria, prints no " até ". This shows the line above came from the
    // criteria, not from the report's own text.
    EXPECT_TRUE(texts(SqlPrintSettings::stored(*sgbd, 1)).filter(QStringLiteral(" até ")).isEmpty());
}

TEST_F(SqlPrintTest, DatesGivenAsTextByNameAreReadDayFirstAndBoundAsDates)
{
    struct Case {
        const char* text;
        QDate date; // invalid: not a date
    };
    // The cases show that leading and trailing blanks are dropped, ISO order is also read, and the
    // two-digit year 20 becomes 2020. An impossible day (31/02), digits with no separators and
    // plain words all give an invalid QDate.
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

namespace {

// Two sectors' assets grouped by sector, with the formats and totals a spreadsheet must keep:
// a date, an amount in reais summed in the groups and the total, an integer, a text summed
// that is a number only on some rows, a date that is mostly null.
SqlPrintSettings twoSectors()
{
    SqlPrintSettings s;
    s.title = QStringLiteral("Bens de dois setores");
    // ordem adds the leading Ord counter column that the spreadsheet test finds in column A; it is
    // not among the definitions.
    s.ordem = true;
    // TEXTO is '2' on odd PRODUTO and 'dez' on even. Summed, it gives 2 for each odd row, the 2 *
    // odd the spreadsheet test expects.
    s.sql = QStringLiteral("SELECT B.SETOR, B.PLACA, B.COMPRA, B.VALOR, B.PRODUTO, IIF(MOD(B.PRODUTO, 2) = 0, 'dez', '2') AS TEXTO, B.BAIXA "
                           "FROM BENSATONIO B WHERE B.SETOR IN (22, 9) ORDER BY B.SETOR DESC, B.PLACA");
    const QString n = QStringLiteral("N"), yes = QStringLiteral("S"), none = QStringLiteral("0");
    // SETOR is the group. VALOR is summed and totalled per group. TEXTO is summed only in the
    // total row. The lower-case "moeda" mask must still give the reais format the test expects in
    // column D.
    s.definitions = {{QStringLiteral("SETOR"), QStringLiteral("Setor"), 5, QStringLiteral("E"), {}, n, QStringLiteral("1"), n},
                     {QStringLiteral("PLACA"), QStringLiteral("Tombo"), 8, QStringLiteral("E"), {}, n, none, n},
                     {QStringLiteral("COMPRA"), QStringLiteral("Aquisição"), 10, QStringLiteral("C"), QStringLiteral("DATA"), n, none, n},
                     {QStringLiteral("VALOR"), QStringLiteral("Valor"), 14, QStringLiteral("D"), QStringLiteral("moeda"), yes, none, yes},
                     {QStringLiteral("PRODUTO"), QStringLiteral("Código"), 6, QStringLiteral("D"), QStringLiteral("INTEIRO"), n, none, n},
                     {QStringLiteral("TEXTO"), QStringLiteral("Texto"), 4, QStringLiteral("D"), {}, yes, none, n},
                     {QStringLiteral("BAIXA"), QStringLiteral("Baixa"), 10, QStringLiteral("E"), QStringLiteral("DATA"), n, none, n}};
    return s;
}

// Prints with up to 15 significant digits and no trailing zeros, e.g. 920141.5, the form every
// expected number cell below is written in.
QString cellNumber(double v) { return QString::number(v, 'g', 15); }

} // namespace

TEST(SqlSpreadsheetFormat, MasksBecomeSpreadsheetFormats)
{
    using db::FieldType;
    struct Case {
        const char* mask;
        FieldType type;
        const char* format;
    };
    // The format depends on the type as well as the mask. MOEDA gives nothing on VarChar, and an
    // empty mask gives a date format on Date but nothing on Integer. Literal text in a custom
    // mask, such as the parentheses or " kg", comes out quoted.
    for (const Case& c : {Case{"MOEDA", FieldType::Numeric, "\"R$ \"#,##0.00"}, Case{"INTEIRO", FieldType::Integer, "#,##0"},
                          Case{"NUMERO", FieldType::Double, "#,##0.00"}, Case{"#,##0.00;(#,##0.00)", FieldType::Double, "#,##0.00;\"(\"#,##0.00\")\""},
                          Case{"0.0 kg", FieldType::Float, "0.0\" kg\""}, Case{"DATA", FieldType::Timestamp, "dd/mm/yyyy"},
                          Case{"DATAHORA", FieldType::Timestamp, "dd/mm/yyyy hh:mm"}, Case{"HORA", FieldType::Time, "hh:mm"},
                          Case{"", FieldType::Date, "dd/mm/yyyy"}, Case{"", FieldType::Integer, ""}, Case{"MOEDA", FieldType::VarChar, ""}}) {
        SCOPED_TRACE(c.mask);
        EXPECT_EQ(reports::sqlSpreadsheetFormat(reports::sqlMaskFormat(QString::fromLatin1(c.mask)), c.type), QString::fromLatin1(c.format));
    }
}

TEST(SqlValueFormat, ColumnMasksShowValuesAsTheGridAndPrintDo)
{
    using db::FieldType;
    const QDateTime moment(QDate(2020, 3, 5), QTime(14, 7));
    struct Case {
        const char* mask;
        FieldType type;
        QVariant value;
        const char* shown;
    };
    // The negative section of "#,##0.00;(#,##0.00)" is not applied; -3 shows with a minus sign. A
    // mask with no placeholders, such as "sem valor", prints as it stands. A null value prints as
    // empty text, whatever the mask.
    const Case cases[] = {
        {"MOEDA", FieldType::Numeric, 1234.5, "R$ 1.234,50"},
        {"MOEDA", FieldType::Numeric, -12.5, "-R$ 12,50"},
        {"MOEDA", FieldType::Numeric, -0.001, "R$ 0,00"}, // rounds to zero: no sign
        {"#,##0.00;(#,##0.00)", FieldType::Double, -3.0, "-3,00"},
        {"0.0 kg", FieldType::Float, 2.5, "2,5 kg"},
        {"INTEIRO", FieldType::Integer, 1234567, "1.234.567"},
        {"sem valor", FieldType::Integer, 7, "sem valor"},
        {"DATAHORA", FieldType::Timestamp, moment, "05/03/2020 14:07"},
        {"dd/mm/yyyy hh:mm", FieldType::Timestamp, moment, "05/03/2020 14:07"},
        {"HORA", FieldType::Time, moment.time(), "14:07"},
        {"", FieldType::Date, moment.date(), "05/03/2020"},
        {"00000-000;0;_", FieldType::VarChar, QStringLiteral("01310100"), "01310-100"},
        {"MOEDA", FieldType::Numeric, QVariant(), ""},
    };
    for (const Case& c : cases) {
        db::Column column;
        column.type = c.type;
        // Only Numeric columns get a scale of 2, as on the MOEDA rows; every other type is built
        // with scale 0.
        column.scale = c.type == FieldType::Numeric ? 2 : 0;
        const reports::SqlValueFormat format(column, reports::sqlMaskFormat(QString::fromLatin1(c.mask)));
        EXPECT_EQ(format.text(c.value), QString::fromUtf8(c.shown)) << c.mask << " " << c.value.toString().toStdString();
    }
}

TEST_F(SqlPrintTest, SpreadsheetHasTypedCellsGroupTotalsAndTheTotalRow)
{
    // What the spreadsheet must hold, from the database itself.
    db::Transaction& tr = sgbd->transaction(data::Db::Bensat);
    const QString where = QStringLiteral(" FROM BENSATONIO B WHERE B.SETOR = %1");
    auto number = [&](const QString& sql) { return testsupport::firstRow(tr, sql).value(0).toDouble(); };
    // Counts and sums come from the database, so the expected cells follow the data instead of
    // fixed numbers.
    const int rows22 = static_cast<int>(number(QStringLiteral("SELECT COUNT(*)") + where.arg(22)));
    const int rows9 = static_cast<int>(number(QStringLiteral("SELECT COUNT(*)") + where.arg(9)));
    const double sum22 = number(QStringLiteral("SELECT SUM(B.VALOR)") + where.arg(22));
    const double sum9 = number(QStringLiteral("SELECT SUM(B.VALOR)") + where.arg(9));
    const int odd = static_cast<int>(number(QStringLiteral("SELECT COUNT(*) FROM BENSATONIO B WHERE B.SETOR IN (22, 9) AND MOD(B.PRODUTO, 2) = 1")));
    const int written = static_cast<int>(number(QStringLiteral("SELECT COUNT(*) FROM BENSATONIO B WHERE B.SETOR IN (22, 9) AND B.BAIXA IS NOT NULL")));
    const QVariantList first = testsupport::firstRow(tr, QStringLiteral("SELECT FIRST 1 B.PLACA, B.COMPRA, B.VALOR, B.PRODUTO") + where.arg(22) +
                                                         QStringLiteral(" ORDER BY B.PLACA"));
    // Each sector needs at least two rows, and at least one odd PRODUTO must exist. Otherwise the
    // row arithmetic and the text-column total below would prove little.
    ASSERT_GT(rows22, 1);
    ASSERT_GT(rows9, 1);
    ASSERT_GT(odd, 0);

    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("setores.xlsx"));
    TRelSQL r(env, twoSectors());
    ASSERT_TRUE(report::writeXlsx(r, xlsx));
    const QMap<QString, QString> cells = testsupport::xlsxCells(xlsx);
    ASSERT_FALSE(cells.contains(QStringLiteral("error"))) << cells.value(QStringLiteral("error")).toStdString();
    auto dump = [&] {
        QStringList all;
        for (auto it = cells.begin(); it != cells.end(); ++it)
            all << it.key() + u' ' + it.value();
        return all.join(u'\n').toStdString();
    };

    // Titles, then the group header, then the rows; the group column prints in its header only.
    const QStringList titles{QStringLiteral("Ord"), QStringLiteral("Tombo"), QStringLiteral("Aquisição"), QStringLiteral("Valor"),
                             QStringLiteral("Código"), QStringLiteral("Texto"), QStringLiteral("Baixa")};
    // Seven definitions, minus the SETOR group column, plus the Ord counter, give seven title
    // cells, A to G. That is why H1 must be empty.
    for (int c = 0; c < titles.size(); ++c)
        EXPECT_EQ(cells.value(QChar(u'A' + c) + QStringLiteral("1")), QStringLiteral("str ") + titles[c] + QStringLiteral(" bold"));
    EXPECT_FALSE(cells.contains(QStringLiteral("H1")));
    EXPECT_EQ(cells.value(QStringLiteral("A2")), QStringLiteral("str Setor: 22 bold"));
    EXPECT_EQ(cells.value(QStringLiteral("A3")), QStringLiteral("num 1 [General]")) << dump();
    // The Tombo cell holds the text trimmed, and it is stored as a string, not a number.
    EXPECT_EQ(cells.value(QStringLiteral("B3")), QStringLiteral("str ") + first[0].toString().trimmed());
    EXPECT_EQ(cells.value(QStringLiteral("C3")), QStringLiteral("date %1 [dd/mm/yyyy]").arg(first[1].toDate().toString(Qt::ISODate)));
    EXPECT_EQ(cells.value(QStringLiteral("D3")), QStringLiteral("num %1 [\"R$ \"#,##0.00]").arg(cellNumber(first[2].toDouble())));
    EXPECT_EQ(cells.value(QStringLiteral("E3")), QStringLiteral("num %1 [#,##0]").arg(first[3].toLongLong()));
    // The TEXTO cell stays a string even when it holds "2".
    EXPECT_EQ(cells.value(QStringLiteral("F3")), first[3].toLongLong() % 2 ? QStringLiteral("str 2") : QStringLiteral("str dez"));

    // Each sector closes with its "Total" under the amounts; the next opens below it.
    const int total22 = 3 + rows22, header9 = total22 + 1, total9 = header9 + 1 + rows9, grand = total9 + 1;
    // Group totals use "#,##0.00" without the reais prefix. The grand total below keeps the
    // column's own format.
    const QString amount = QStringLiteral("num %1 [#,##0.00] bold");
    EXPECT_EQ(cells.value(QStringLiteral("A%1").arg(total22)), QStringLiteral("str Total bold")) << dump();
    EXPECT_EQ(cells.value(QStringLiteral("D%1").arg(total22)), amount.arg(cellNumber(sum22)));
    EXPECT_EQ(cells.value(QStringLiteral("A%1").arg(header9)), QStringLiteral("str Setor: 9 bold"));
    // The Ord counter goes on across groups. Sector 9's first row is numbered rows22 + 1, not 1.
    EXPECT_EQ(cells.value(QStringLiteral("A%1").arg(header9 + 1)), QStringLiteral("num %1 [General]").arg(rows22 + 1));
    EXPECT_EQ(cells.value(QStringLiteral("A%1").arg(total9)), QStringLiteral("str Total bold"));
    EXPECT_EQ(cells.value(QStringLiteral("D%1").arg(total9)), amount.arg(cellNumber(sum9)));

    // The total row: the amounts in reais, the text column's numbers only; nothing under the
    // columns not summed; nothing after it.
    EXPECT_EQ(cells.value(QStringLiteral("D%1").arg(grand)), QStringLiteral("num %1 [\"R$ \"#,##0.00] bold").arg(cellNumber(sum22 + sum9)));
    // Only the odd rows' "2" counts toward the TEXTO total; the "dez" rows add nothing. The cell
    // has the General format, since the column has no mask.
    EXPECT_EQ(cells.value(QStringLiteral("F%1").arg(grand)), QStringLiteral("num %1 [General] bold").arg(2 * odd));
    for (const char* column : {"A", "B", "C", "E", "G"})
        EXPECT_FALSE(cells.contains(QString::fromLatin1(column) + QString::number(grand))) << column;
    EXPECT_FALSE(cells.contains(QStringLiteral("A%1").arg(grand + 1)));

    // Null dates stay empty cells; the others are dates.
    int baixas = 0;
    // Every G cell below the title must be a date. Their count must equal the rows whose BAIXA is
    // not null, so a null BAIXA leaves no cell at all.
    for (auto it = cells.begin(); it != cells.end(); ++it)
        if (it.key().startsWith(u'G') && it.key() != u"G1") {
            EXPECT_TRUE(it.value().startsWith(QStringLiteral("date "))) << it.value().toStdString();
            ++baixas;
        }
    EXPECT_EQ(baixas, written);
}

TEST_F(SqlPrintTest, PreviewSavesTheSpreadsheetFromTheReportsOwnRows)
{
    QTemporaryDir dir;
    TRelSQL r(env, SqlPrintSettings::stored(*sgbd, 1));
    report::PreviewWindow w(r, prompter);
    w.setSliceRows(8);
    w.start();
    w.show();
    // Events are pumped until the layout finishes. The cap turns a stuck layout into the failed
    // assertion below instead of a hang.
    for (int i = 0; i < 100000 && !w.layoutDone(); ++i)
        QCoreApplication::processEvents();
    ASSERT_TRUE(w.layoutDone());
    // Stands in for the save dialog. The name has no extension, yet the file is read as
    // setores.xlsx, so the suffix must come from the chosen filter.
    w.askSaveName = [&](QString& filter) {
        filter = QStringLiteral("Planilha do Excel (*.xlsx)");
        return dir.filePath(QStringLiteral("setores"));
    };
    // The click saves synchronously: the file is read right after, with no more events processed.
    QTest::mouseClick(w.findChild<QToolButton*>(QStringLiteral("w_Salvar")), Qt::LeftButton);
    const QMap<QString, QString> cells = testsupport::xlsxCells(dir.filePath(QStringLiteral("setores.xlsx")));
    // The stored report: "Ord", "Setor", "Qtde", "Valor Total"; 26 sectors, then the total row.
    EXPECT_EQ(cells.value(QStringLiteral("D1")), QStringLiteral("str Valor Total bold"));
    EXPECT_EQ(cells.value(QStringLiteral("B2")), QStringLiteral("str Centro Cirúrgico"));
    EXPECT_EQ(cells.value(QStringLiteral("C2")), QStringLiteral("num 19 [#,##0]"));
    EXPECT_EQ(cells.value(QStringLiteral("D2")), QStringLiteral("num 920141.5 [\"R$ \"#,##0.00]"));
    // Row 28 is 1 title row plus 26 sector rows, plus the total row.
    EXPECT_EQ(cells.value(QStringLiteral("C28")), QStringLiteral("num 185 [#,##0] bold"));
    EXPECT_EQ(cells.value(QStringLiteral("D28")), QStringLiteral("num 5527271.4 [\"R$ \"#,##0.00] bold"));
    // No message was shown to the user while saving.
    EXPECT_TRUE(prompter.texts().isEmpty());
}

TEST_F(SqlPrintTest, CancelStopsASpreadsheetWhoseRowsAreStillComing)
{
    QTemporaryDir dir;
    SqlPrintSettings settings = SqlPrintSettings::stored(*sgbd, 1);
    // A statement that looks for its rows for minutes.
    settings.sql = QStringLiteral("SELECT A.PLACA AS SETOR, 1 AS QUANTIDADE, 2 AS VALOR FROM BENSATONIO A, BENSATONIO B, BENSATONIO C, "
                                  "BENSATONIO D WHERE A.VALOR + B.VALOR + C.VALOR + D.VALOR < 0");
    TRelSQL r(env, settings);
    const QString file = dir.filePath(QStringLiteral("lenta.xlsx"));
    std::exception_ptr failure;
    // Any exception is caught and kept, because one escaping a std::thread would end the process.
    // The main thread checks it after join.
    std::thread writer([&] {
        try {
            r.writeSpreadsheet(file);
        } catch (...) {
            failure = std::current_exception();
        }
    });
    // Cancelled once the server runs it, as its owner sees it.
    db::Transaction& owner = sgbd->transaction(data::Db::Bensat);
    // Polls the monitoring tables until a statement of the BENSAT_CONSULTA user is running (state
    // 1). The commit before each query gives the next read a fresh view of those tables. The loop
    // is capped at 10000 tries 5 ms apart, and the cancel below is sent either way.
    for (int i = 0; i < 10000; ++i) {
        owner.commit();
        if (testsupport::firstRow(owner, QStringLiteral("SELECT COUNT(*) FROM MON$STATEMENTS S JOIN MON$ATTACHMENTS A ON "
                                                        "A.MON$ATTACHMENT_ID = S.MON$ATTACHMENT_ID WHERE A.MON$USER = "
                                                        "'BENSAT_CONSULTA' AND S.MON$STATE = 1"))
                .value(0)
                .toInt() > 0)
            break;
        QThread::msleep(5);
    }
    owner.commit();
    // Called from the main thread while the writer thread is still waiting on the server.
    r.cancel();
    writer.join();
    ASSERT_TRUE(failure);
    try {
        // Rethrown to check its type. Any other exception type escapes the catch and fails the
        // test.
        std::rethrow_exception(failure);
    } catch (const reports::SqlReportError& e) {
        EXPECT_EQ(e.message(), reports::SqlReportRunner::kCancelled);
    }
    // Neither the file nor a part of it is left.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(SqlPrintTest, LandscapeAndPageColumnsTakeEffectOnPaper)
{
    // Page size as pdfinfo reads it, in points.
    auto pageSize = [](const QString& pdf) {
        // If pdfinfo fails or prints no page size, the lambda returns an empty size and the checks
        // below fail.
        QProcess p;
        p.start(QStringLiteral("pdfinfo"), {pdf});
        p.waitForFinished(-1);
        const QString info = QString::fromUtf8(p.readAllStandardOutput());
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(info);
        return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
    };
    // The first line of rows, as many as there are page columns side by side, each with its
    // counter; a row wider than its column is cut at the column's edge.
    const QString one = QStringLiteral("^\\s*1 +Centro Cirúrgico +19 +R\\$ 920\\.141,50\\s*$");
    struct Case {
        bool landscape;
        int colunas;
        int fontSize;
        QString firstLine;
    };
    QTemporaryDir dir;
    for (const Case& c : {Case{false, 1, 9, one}, Case{true, 1, 9, one},
                          Case{true, 2, 8, QStringLiteral("^\\s*1 +Centro Cirúrgico +19 +R\\$ 920\\.141,50 +2 +Radiologia e Diagnóstico por Imagem +8 +R\\$ 899\\.736,80\\s*$")},
                          Case{false, 3, 9, QStringLiteral("^\\s*1 +Centro Cirúrgico +2 +Radiologia e \\D+ 3 +PA Santo Amaro\\D*$")}}) {
        SCOPED_TRACE(QStringLiteral("landscape %1, %2 columns").arg(c.landscape).arg(c.colunas).toStdString());
        SqlPrintSettings s = SqlPrintSettings::stored(*sgbd, 1);
        s.landscape = c.landscape;
        s.colunas = c.colunas;
        s.fontSize = c.fontSize;
        TRelSQL r(env, s);
        const QString pdf = dir.filePath(QStringLiteral("relsql.pdf"));
        ASSERT_EQ(report::writePdf(r, pdf), 1);
        const QSizeF size = pageSize(pdf);
        // The longer side must be the same in both orientations, so only the orientation changes,
        // not the paper.
        EXPECT_NEAR(std::max(size.width(), size.height()), 841.9, 0.5);
        EXPECT_EQ(size.width() > size.height(), c.landscape) << size.width() << " x " << size.height();

        const QStringList lines = testsupport::pdfPages(pdf).value(0).split(u'\n');
        // The titles head every page column, and rows fill the columns left to right.
        const QStringList titles = lines.filter(QStringLiteral("Ord"));
        ASSERT_EQ(titles.size(), 1);
        EXPECT_EQ(titles[0].count(QStringLiteral("Ord")), c.colunas) << titles[0].toStdString();
        const qsizetype at = lines.indexOf(QRegularExpression(c.firstLine));
        ASSERT_GE(at, 0) << lines.filter(QStringLiteral("Centro Cirúrgico")).join(u'\n').toStdString();
        // Rows fill the page columns left to right. With 2 columns the first line holds rows 1 and
        // 2, so the next line must start with counter 3, that is colunas + 1.
        EXPECT_TRUE(lines.value(at + 1).contains(QRegularExpression(QStringLiteral("^\\s*%1 +\\D").arg(c.colunas + 1)))) << lines.value(at + 1).toStdString();
        // The footer still closes the page.
        EXPECT_TRUE(lines.join(u'\n').contains(QStringLiteral("RelSql")));
    }
}
