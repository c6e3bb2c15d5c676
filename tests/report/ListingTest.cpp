/*
 * Exercises the asset listing against the demo database and the command-line report tool.
 * ListingTest builds a BenchListing over a fixed user and timestamp so the page headers can be
 * matched exactly. It can overwrite the company's row colour to provoke failures, and it reads
 * rendered PDFs back with pdftotext and pdfinfo. ReportCommand copies a fresh demo suite into its
 * own folder with a config file and runs the admin executable's report subcommand there. It checks
 * the exit code, what the tool prints and the files it writes, including stored SQL reports
 * rendered to PDF and spreadsheet.
 */
#include "support/SuiteFixture.h"

#include <data/Session.h>
#include <data/TDados.h>
#include <db/DbError.h>
#include <db/Statement.h>
#include <report/Export.h>
#include <reports/BenchListing.h>
#include <reports/Catalogue.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace report;

namespace {

// Unlike the fixture helper, this does not check the exit code. A failing tool simply yields empty
// or partial output for the assertions to catch.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(-1);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QStringList pdfPages(const QString& pdf)
{
    // pdftotext ends each page with a form feed, so a blank final piece is dropped to make the
    // list length equal the page count.
    QStringList pages = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

qint64 scalar(db::Transaction& tr, const QString& sql)
{
    db::Statement st(tr, sql);
    st.open();
    // Returns -1 when the query yields no row.
    return st.fetch() ? st.asInt64(0) : -1;
}

class ListingTest : public testsupport::SuiteFixture {
protected:
    ListingTest() : SuiteFixture(true), dados(*sgbd, prompter, session) {}

    std::unique_ptr<reports::BenchListing> listing()
    {
        // A new environment is made on each call with a fixed user and clock, and the header
        // checks for date, time and user compare against them.
        env = std::make_unique<ReportEnv>(ReportEnv{*sgbd, dados, QStringLiteral("Mariana Souza"), QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)), {}});
        return std::make_unique<reports::BenchListing>(*env);
    }
    void setRowColour(const QString& text)
    {
        db::Transaction& tr = sgbd->transaction(data::Db::Fatura);
        // Writes the text as given, bad values included, so that the report's own colour parsing
        // is what gets tested.
        db::Statement::exec(tr, QStringLiteral("UPDATE EMPRESAS SET CORRELATORIO1 = :C"), {{QStringLiteral("C"), text}});
        tr.commitRetaining();
        // Closing the company dataset makes the next report read the updated colour instead of a
        // value loaded earlier.
        dados.Empresas().close();
    }

    data::Session session{true, 1, QStringLiteral("Mariana Souza"), 0};
    data::TDados dados;
    std::unique_ptr<ReportEnv> env;
    QTemporaryDir out;
};

} // namespace

TEST_F(ListingTest, DemoListingReadsBackPageByPage)
{
    db::Transaction& bensat = sgbd->transaction(data::Db::Bensat);
    const qint64 assets = scalar(bensat, QStringLiteral("SELECT COUNT(*) FROM BENSATONIO"));
    const qint64 firstCode = scalar(bensat, QStringLiteral("SELECT MIN(PRODUTO) FROM BENSATONIO"));
    // More than 60 assets guarantees at least two pages, so the per-page header checks and the
    // last-page-only summary check both mean something.
    ASSERT_GT(assets, 60) << "the demo data should fill more than one page";

    auto report = listing();
    const QString pdf = out.filePath(QStringLiteral("bens.pdf"));
    // writePdf returns the page count, which must match the number of pages pdftotext finds.
    const int pages = writePdf(*report, pdf);
    EXPECT_EQ(report->count(), assets);
    const QStringList text = pdfPages(pdf);
    ASSERT_EQ(text.size(), pages);
    ASSERT_GE(pages, 2);
    const QString company = dados.companyValue(QStringLiteral("RAZAOSOCIAL"));
    for (int i = 0; i < pages; ++i) {
        const QString& page = text[i];
        SCOPED_TRACE(i + 1);
        EXPECT_TRUE(page.contains(company));
        EXPECT_TRUE(page.contains(QStringLiteral("CNPJ: ") + dados.companyValue(QStringLiteral("CNPJ"))));
        EXPECT_TRUE(page.contains(QStringLiteral("Listagem de Bens")));
        // The page number must be the last text on its line, so "Página: 1" cannot match "Página:
        // 10".
        EXPECT_TRUE(page.contains(QRegularExpression(QStringLiteral("Página: %1\\s*$").arg(i + 1), QRegularExpression::MultilineOption)));
        EXPECT_TRUE(page.contains(QStringLiteral("Horário: 14:07:09")));
        EXPECT_TRUE(page.contains(QStringLiteral("Data: 05/03/2024")));
        EXPECT_TRUE(page.contains(QStringLiteral("Usuário: Mariana Souza")));
        EXPECT_TRUE(page.contains(QStringLiteral("BenchListing")));
        // Only the last page carries the count summary.
        EXPECT_EQ(page.contains(QStringLiteral("Quantidade de bens:")), i == pages - 1);
    }
    // The smallest product code must start a line on the first page.
    EXPECT_TRUE(text[0].contains(QRegularExpression(QStringLiteral("^\\s*%1\\s").arg(firstCode), QRegularExpression::MultilineOption)));
    EXPECT_TRUE(text.last().contains(QStringLiteral("Quantidade de bens: %1").arg(assets)));
    EXPECT_TRUE(text.last().contains(QStringLiteral("Total: ") + formatTotal(report->total())));

    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("^Title:\\s+Relatório do VORMEKA$"), QRegularExpression::MultilineOption))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("^Pages:\\s+%1$").arg(pages), QRegularExpression::MultilineOption)));

    // The same object run again starts its totals over.
    const int again = writePdf(*report, pdf);
    // A second run on the same object must give the same pages and count, not counts added on top
    // of the first run.
    EXPECT_EQ(again, pages);
    EXPECT_EQ(report->count(), assets);
}

TEST_F(ListingTest, ABadColourStopsTheReportBeforeAnyPage)
{
    // A word and empty text both fail with the same message, which quotes the text, and no PDF
    // file is created.
    for (const char* bad : {"azul", ""}) {
        setRowColour(QString::fromUtf8(bad));
        auto report = listing();
        const QString pdf = out.filePath(QStringLiteral("cor.pdf"));
        try {
            writePdf(*report, pdf);
            ADD_FAILURE() << bad;
        } catch (const db::UsageError& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("'%1' não é um número inteiro válido").arg(QString::fromUtf8(bad)));
        }
        EXPECT_FALSE(QFile::exists(pdf));
    }
}

TEST_F(ListingTest, SilentExportLeavesOnlyACompleteFile)
{
    const QString pdf = out.filePath(QStringLiteral("anexo.pdf"));
    {
        auto report = listing();
        // A silent export returns true and leaves exactly one file, which begins with the PDF
        // header, with no temporary file beside it.
        EXPECT_TRUE(ExportaRelatorioPDF(*report, pdf));
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll().startsWith("%PDF"));
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList{QStringLiteral("anexo.pdf")}); // no temporary left
    }
    {
        auto report = listing();
        const QString missing = out.filePath(QStringLiteral("nao-existe/anexo.pdf"));
        // An unwritable path makes the export return false rather than throw.
        EXPECT_FALSE(ExportaRelatorioPDF(*report, missing));
        EXPECT_FALSE(QFile::exists(missing));
    }
    {
        // A failing run must not leave the earlier export behind for the caller to mail.
        setRowColour(QStringLiteral("verde"));
        auto report = listing();
        // The bad colour makes this run fail, and the file the first block wrote at the same name
        // must be gone as well.
        EXPECT_FALSE(ExportaRelatorioPDF(*report, pdf));
        EXPECT_FALSE(QFile::exists(pdf));
        EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files).isEmpty());
    }
}

// The admin tool over a fresh demo suite in its own folder, as scripts run it.
class ReportCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        // In server mode the tool cannot find the databases through the folder's config file, so
        // these tests are skipped.
        if (t.serverMode())
            GTEST_SKIP() << "the tool reads the databases through its folder's config.ini";
        target = t.suite(true);
        admin::writeConfig(target);
    }

    // `bensat-admin report ARGS --dir FOLDER`: exit code and what it said.
    std::pair<int, QString> admin(const QStringList& args, QString* err = nullptr)
    {
        QProcess p;
        // --dir always comes last, after the caller's arguments.
        p.start(QStringLiteral(BENSAT_ADMIN_EXE), QStringList{QStringLiteral("report")} + args + QStringList{QStringLiteral("--dir"), target.dir});
        p.waitForFinished(-1);
        // Standard error is read only when the caller asks for it. Standard output is trimmed so
        // that single-line answers compare exactly.
        if (err)
            *err = QString::fromUtf8(p.readAllStandardError());
        return std::make_pair(p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()).trimmed());
    }

    testsupport::TestDb t;
    admin::Target target;
};

TEST_F(ReportCommand, RendersARegisteredReportAndListsTheKnownOnes)
{
    QString userName;
    qint64 unitAssets = 0;
    {
        // The expected user name and unit count are read through connections that close at the end
        // of this block, before the tool opens the same databases.
        db::Connection fatura = t.attach(target, QStringLiteral("fatura"));
        db::Transaction tr(fatura);
        userName = testsupport::firstRow(tr, QStringLiteral("SELECT A_NOME FROM USUARIOS WHERE CODIGO = 1")).value(0).toString().trimmed();
        db::Connection bensat = t.attach(target, QStringLiteral("bensat"));
        db::Transaction tb(bensat);
        unitAssets = testsupport::firstRow(tb, QStringLiteral("SELECT COUNT(*) FROM BENSATONIO WHERE UNIDADE = 1")).value(0).toLongLong();
    }
    ASSERT_FALSE(userName.isEmpty());
    const QString pdf = QDir(target.dir).filePath(QStringLiteral("bens.pdf"));

    const auto [code, said] = admin({QStringLiteral("BenchListing"), QStringLiteral("--pdf"), pdf, QStringLiteral("--user"), QStringLiteral("1"),
                                     QStringLiteral("--param"), QStringLiteral("unidade=1")});
    ASSERT_EQ(code, 0);
    const QStringList pages = pdfPages(pdf);
    // The tool prints the number of pages it wrote, and that must match the pages read back.
    EXPECT_EQ(said, QStringLiteral("%1 páginas").arg(pages.size()));
    EXPECT_TRUE(pages.first().contains(QStringLiteral("Usuário: ") + userName));
    EXPECT_TRUE(pages.last().contains(QStringLiteral("Quantidade de bens: %1").arg(unitAssets)));

    QString err;
    EXPECT_NE(admin({QStringLiteral("NaoExiste"), QStringLiteral("--pdf"), pdf}, &err).first, 0);
    // An unknown report name fails, and the error lists the known reports, BenchListing among
    // them.
    EXPECT_TRUE(err.contains(QStringLiteral("BenchListing"))) << err.toStdString();
    EXPECT_NE(admin({QStringLiteral("BenchListing"), QStringLiteral("--pdf"), pdf, QStringLiteral("--param"), QStringLiteral("setor=2")}, &err).first, 0);
    // A parameter the report does not take fails with an error naming the parameter it expects.
    EXPECT_TRUE(err.contains(QStringLiteral("UNIDADE"))) << err.toStdString();
    // An unknown user code is refused.
    EXPECT_NE(admin({QStringLiteral("BenchListing"), QStringLiteral("--pdf"), pdf, QStringLiteral("--user"), QStringLiteral("999")}, &err).first, 0);

    // The transfer listing of an asset and the term of its first transfer.
    ASSERT_EQ(admin({QStringLiteral("TRelTransferencia"), QStringLiteral("--pdf"), pdf, QStringLiteral("--param"), QStringLiteral("produto=102")}).first, 0);
    EXPECT_TRUE(pdfPages(pdf).first().contains(QStringLiteral("Listagem de Transferências")));
    ASSERT_EQ(admin({QStringLiteral("TRelTermo"), QStringLiteral("--pdf"), pdf, QStringLiteral("--param"), QStringLiteral("transferencia=1")}).first, 0);
    EXPECT_TRUE(pdfPages(pdf).first().contains(QStringLiteral("na qualidade de responsável")));
}

TEST_F(ReportCommand, StoredSqlReportHeadlessToPdfAndSpreadsheet)
{
    const QString pdf = QDir(target.dir).filePath(QStringLiteral("setores.pdf"));
    const QString xlsx = QDir(target.dir).filePath(QStringLiteral("setores.xlsx"));

    const auto [code, said] = admin({QStringLiteral("TRelSQL"), QStringLiteral("--param"), QStringLiteral("INDICE=1"), QStringLiteral("--pdf"), pdf,
                                     QStringLiteral("--xlsx"), xlsx, QStringLiteral("--user"), QStringLiteral("1")});
    ASSERT_EQ(code, 0) << said.toStdString();
    // With both outputs requested, the tool reports the single page and then gives the spreadsheet
    // path on a second line.
    EXPECT_EQ(said, QStringLiteral("1 página\nPlanilha gravada em ") + xlsx);
    const QStringList pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 1);
    const QStringList lines = pages[0].split(u'\n');
    // Each regex must match exactly one line: the caption row, the first sector row with its count
    // and formatted value, and the grand total row.
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^\\s*Ord +Setor +Qtde +Valor Total\\s*$"))).size(), 1) << pages[0].toStdString();
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^\\s*1 +Centro Cirúrgico +19 +R\\$ 920\\.141,50\\s*$"))).size(), 1);
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^\\s*185 +R\\$ 5\\.527\\.271,40\\s*$"))).size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Valor dos Bens por Setor")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("RelSql")));
    const QString cells = run(QStringLiteral("/usr/bin/python3"),
                              {QStringLiteral("-c"), QStringLiteral("import sys, openpyxl; ws = openpyxl.load_workbook(sys.argv[1]).active; "
                                                                    "print(ws['B2'].value, ws['D2'].value, ws['D2'].number_format)"),
                               xlsx});
    // The spreadsheet keeps the value as a number, which Python prints as 920141.5, with a
    // currency number format instead of the formatted text.
    EXPECT_EQ(cells.trimmed(), QStringLiteral("Centro Cirúrgico 920141.5 \"R$ \"#,##0.00"));

    // The statement's own parameters by name, a date given day first; an unknown report says so.
    ASSERT_EQ(admin({QStringLiteral("TRelSQL"), QStringLiteral("--param"), QStringLiteral("INDICE=2"), QStringLiteral("--param"),
                     QStringLiteral("DATA1=05/03/2020"), QStringLiteral("--param"), QStringLiteral("DATA2=10/03/2020"), QStringLiteral("--pdf"), pdf})
                  .first,
              0);
    // The dates are given day first, and the filtered result must show that product code exactly
    // once.
    EXPECT_EQ(pdfPages(pdf).value(0).count(QStringLiteral("000185")), 1);
    QString err;
    // An index with no stored statement fails, and the error names the index.
    EXPECT_NE(admin({QStringLiteral("TRelSQL"), QStringLiteral("--param"), QStringLiteral("INDICE=99"), QStringLiteral("--xlsx"), xlsx}, &err).first, 0);
    EXPECT_TRUE(err.contains(QStringLiteral("Relatório não encontrado: 99"))) << err.toStdString();
}
