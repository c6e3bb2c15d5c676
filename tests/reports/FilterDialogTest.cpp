// The simple date-range dialog driven by its widgets, its report written to PDF and read back.
#include "support/PreviewPeek.h"
#include "support/Typing.h"
#include "support/PdfText.h"
#include "support/SuiteFixture.h"

#include <app/Application.h>
#include <data/Clock.h>
#include <data/ErrorHandler.h>
#include <db/Statement.h>
#include <report/Export.h>
#include <report/Report.h>
#include <report/RowSource.h>
#include <reports/ReportOutput.h>
#include <reports/ScreenAndPrinter.h>
#include <reports/TFiltroDataSimples.h>

#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace report;

namespace {

// A maintenance listing as the dialog expects it: the period in the header, one row per record.
class MaintenanceListing : public Report, public reports::DateRangeReport {
public:
    // The statement is built one line at a time, with an empty line between WHERE and ORDER BY.
    // valueColumn goes in as the first selected column, so a column the table lacks makes the run
    // fail at the database, as the error test does with MANUTENCAO.NAO_EXISTE.
    MaintenanceListing(db::Transaction& tr, const QString& valueColumn) : m_query(tr)
    {
        for (const QString& line : {QStringLiteral("SELECT "), valueColumn, QStringLiteral(", MANUTENCAO.BENSATONIO"),
                                    QStringLiteral(", MANUTENCAO.DESCRICAO"), QStringLiteral(", MANUTENCAO.DATA"), QStringLiteral("FROM MANUTENCAO"),
                                    QStringLiteral("WHERE DATA BETWEEN :DATA1 AND :DATA2"), QString(), QStringLiteral("ORDER BY DATA"),
                                    QStringLiteral("ASC")})
            m_query.addLine(line);
        setTitle(QStringLiteral("Relatório do VORMEKA"));
        // The header reads the two strings the dialog last passed to setPeriod, so each run shows
        // its own period. The detail band prints one trimmed DESCRICAO per row.
        addBand(BandKind::PageHeader, 20).addField(QRectF(0, 0, 500, 20), [this](const PrintContext&) {
            return QStringLiteral("Data: de %1 até %2").arg(m_from, m_to);
        });
        addBand(BandKind::Detail, 15).addField(QRectF(0, 0, 500, 15), [](const PrintContext& c) {
            return c.row->value(QStringLiteral("DESCRICAO")).toString().trimmed();
        });
    }
    RowSource& rows() override { return m_query; }
    // Closing the query after each print lets the next run open it again with the dialog's new
    // DATA1 and DATA2 values.
    void afterPrint() override { m_query.close(); }
    Report& report() override { return *this; }
    Query& query() override { return m_query; }
    // Receives the period already formatted as text; the tests expect day-first dates such as
    // 01/02/2024.
    void setPeriod(const QString& from, const QString& to) override
    {
        m_from = from;
        m_to = to;
    }

private:
    Query m_query;
    QString m_from, m_to;
};

// Screen and printer both write a PDF file of their own name.
class PdfOutput : public reports::ReportOutput {
public:
    explicit PdfOutput(const QString& dir) : m_dir(dir) {}
    void preview(Report& r) override { write(r, QStringLiteral("tela")); }
    void print(Report& r) override { write(r, QStringLiteral("impressora")); }

    QString used;  // "tela" or "impressora"
    // Stays -1 until a write happens, so a test can reset it to -1 and tell a run that never
    // reached writePdf from one that wrote zero pages.
    int pages = -1;
    // The text of each written page, one string per page, which listed() searches.
    QStringList text;

private:
    void write(Report& r, const QString& name)
    {
        used = name;
        // Each output overwrites its own file in the temporary directory, one file for the screen
        // and one for the printer.
        const QString file = m_dir + u'/' + name + QStringLiteral(".pdf");
        pages = writePdf(r, file);
        // When no file was written the text is cleared, so listed() cannot report rows from an
        // earlier run.
        text = QFile::exists(file) ? testsupport::pdfPages(file) : QStringList();
    }
    QString m_dir;
};

// Descriptions in insertion order: record i gets NUMERO i + 1 and the i-th date in the fixture.
const QStringList kRecords = {QStringLiteral("Troca de óleo"), QStringLiteral("Revisão elétrica"), QStringLiteral("Pintura do chassi"),
                              QStringLiteral("Calibração"), QStringLiteral("Solda do suporte")};

class FilterDialogTest : public testsupport::SuiteFixture {
protected:
    FilterDialogTest() : output(out.path())
    {
        // The fixed clock must be in place before any dialog is built, since the dialog's default
        // period comes from it.
        data::Clock::set(&clock);
        db::Transaction& tr = sgbd->transaction(data::Db::Bensat);
        // The days are below 13 so a month-first reading of the dates would pick other records.
        const QDate days[] = {{2024, 1, 3}, {2024, 2, 3}, {2024, 2, 4}, {2024, 3, 10}, {2024, 5, 1}};
        // Records 0, 2 and 4 get a DATAFIM two days after their date and the others a null one.
        // This is what splits the runs into three records and two.
        const bool done[] = {true, false, true, false, true};
        for (int i = 0; i < kRecords.size(); ++i)
            db::Statement::exec(tr,
                                QStringLiteral("INSERT INTO MANUTENCAO (NUMERO, BENSATONIO, DATA, DESCRICAO, VALOR, DATAFIM) "
                                               "VALUES (:N, 1, :D, :T, 10, :F)"),
                                {{QStringLiteral("N"), i + 1},
                                 {QStringLiteral("D"), days[i]},
                                 {QStringLiteral("T"), kRecords[i]},
                                 {QStringLiteral("F"), done[i] ? QVariant(days[i].addDays(2)) : QVariant()}});
        // Committed while keeping the transaction open, so the listings, which use this database's
        // transaction, read the rows.
        tr.commitRetaining();
        // Database errors then go to this fixture's handler and its prompter, where the tests
        // count the messages.
        if (auto* application = qobject_cast<app::Application*>(qApp))
            application->setErrorHandler(&errors);
    }
    // Undoes both global settings, so later tests never reach this fixture's clock or handler
    // after it is destroyed.
    ~FilterDialogTest() override
    {
        if (auto* application = qobject_cast<app::Application*>(qApp))
            application->setErrorHandler(nullptr);
        data::Clock::set(nullptr);
    }

    std::unique_ptr<reports::TFiltroDataSimples> dialog(const QString& valueColumn = QStringLiteral("MANUTENCAO.VALOR"))
    {
        // The factory builds a new listing for each run, each one selecting the chosen value
        // column.
        auto d = std::make_unique<reports::TFiltroDataSimples>(
            [this, valueColumn] { return std::make_unique<MaintenanceListing>(sgbd->transaction(data::Db::Bensat), valueColumn); }, output);
        d->show();
        // Made the active window so the clicks and typed keys reach the dialog's widgets.
        QApplication::setActiveWindow(d.get());
        return d;
    }
    template <class W>
    static W* child(QWidget* w, const char* name)
    {
        W* c = w->findChild<W*>(QString::fromLatin1(name));
        // A missing widget fails the test with its name, but null is still returned to the caller.
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    static void typeDate(QWidget* d, const char* name, const QDate& date)
    {
        auto* edit = child<QDateEdit>(d, name);
        testsupport::typeDate(edit, date);
        // A failed ASSERT here ends only this helper; the calling test goes on after the failure
        // is recorded.
        ASSERT_EQ(edit->date(), date) << name;
    }
    static void click(QWidget* d, const char* name) { QTest::mouseClick(child<QAbstractButton>(d, name), Qt::LeftButton); }
    // On its round mark: a radio button stretched by its group takes clicks only on its mark or text.
    static void choose(QWidget* d, const char* name)
    {
        auto* b = child<QRadioButton>(d, name);
        // x = 8 and half the height put the click on the round mark.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
        ASSERT_TRUE(b->isChecked()) << name;
    }
    // The records the last run listed, in order.
    QStringList listed() const
    {
        // Only lines whose trimmed text equals a record's description count. Header and title
        // lines are skipped, and page and line order is kept.
        QStringList found;
        for (const QString& page : output.text)
            for (const QString& line : page.split(u'\n'))
                if (kRecords.contains(line.trimmed()))
                    found << line.trimmed();
        return found;
    }

    // With 2024-02-20 as today, the dialog opens on 2024-02-01 to 2024-02-20.
    data::FixedClock clock{QDateTime(QDate(2024, 2, 20), QTime(9, 30))};
    data::ErrorHandler errors{*sgbd, prompter};
    QTemporaryDir out;
    PdfOutput output;
};

} // namespace

TEST_F(FilterDialogTest, OpensOnThisMonthAndListsThePeriodTypedWithDatesReadDayFirst)
{
    auto d = dialog();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Seleção do Relatório"));
    EXPECT_TRUE(d->isModal());
    EXPECT_EQ(child<QDateEdit>(d.get(), "w_Data1")->date(), QDate(2024, 2, 1));
    EXPECT_EQ(child<QDateEdit>(d.get(), "w_Data2")->date(), QDate(2024, 2, 20));
    EXPECT_TRUE(child<QRadioButton>(d.get(), "Todos")->isChecked());

    // Ending on 2024-02-05 keeps only the records of 2024-02-03 and 2024-02-04, which are
    // kRecords[1] and kRecords[2].
    typeDate(d.get(), "w_Data2", QDate(2024, 2, 5));
    click(d.get(), "Tela");
    EXPECT_EQ(output.used, QStringLiteral("tela"));
    EXPECT_EQ(listed(), (QStringList{kRecords[1], kRecords[2]}));
    ASSERT_EQ(output.text.size(), 1);
    EXPECT_TRUE(output.text[0].contains(QStringLiteral("Data: de 01/02/2024 até 05/02/2024")));
    // A run leaves the dialog open for the next one.
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();
}

TEST_F(FilterDialogTest, EachRunShowsOnlyItsOwnCriteria)
{
    auto d = dialog();
    typeDate(d.get(), "w_Data1", QDate(2024, 1, 1));
    typeDate(d.get(), "w_Data2", QDate(2024, 5, 15));
    const struct {
        const char* tipo;
        const char* button;
        QStringList expected;
    } runs[] = {
        {"Baixados", "Impressora", {kRecords[0], kRecords[2], kRecords[4]}},
        {"Todos", "Tela", kRecords},
        {"Pendentes", "Tela", {kRecords[1], kRecords[3]}},
        {"Todos", "Impressora", kRecords},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.tipo);
        choose(d.get(), run.tipo);
        click(d.get(), run.button);
        EXPECT_EQ(output.used, QString::fromLatin1(run.button).toLower());
        EXPECT_EQ(listed(), run.expected);
        EXPECT_TRUE(d->isVisible());
    }
    // Narrowing the end date changes the header, and nothing of the earlier 15/05/2024 end
    // remains.
    typeDate(d.get(), "w_Data2", QDate(2024, 2, 3));
    click(d.get(), "Tela");
    ASSERT_FALSE(output.text.isEmpty());
    EXPECT_TRUE(output.text[0].contains(QStringLiteral("Data: de 01/01/2024 até 03/02/2024")));
    EXPECT_FALSE(output.text[0].contains(QStringLiteral("15/05/2024")));
}

TEST_F(FilterDialogTest, StartAfterEndIsAnEmptyListingAndADatabaseErrorLeavesTheDialogOpen)
{
    auto d = dialog();
    typeDate(d.get(), "w_Data1", QDate(2024, 2, 10));
    typeDate(d.get(), "w_Data2", QDate(2024, 2, 1));
    // With the start after the end, the BETWEEN matches no row. The report still goes to the
    // screen, writes zero pages and raises no message.
    click(d.get(), "Tela");
    EXPECT_EQ(output.used, QStringLiteral("tela"));
    EXPECT_EQ(output.pages, 0);
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();

    auto broken = dialog(QStringLiteral("MANUTENCAO.NAO_EXISTE"));
    // Reset so that -1 afterwards proves writePdf was never called for the failing run.
    output.pages = -1;
    click(broken.get(), "Impressora");
    EXPECT_EQ(output.pages, -1);
    // The database error reaches the handler as exactly one message, and the dialog stays open
    // until Fechar is clicked.
    EXPECT_EQ(prompter.texts().size(), 1) << prompter.texts().join(u'|').toStdString();
    EXPECT_TRUE(broken->isVisible());
    click(broken.get(), "Fechar");
    EXPECT_FALSE(broken->isVisible());
}

TEST_F(FilterDialogTest, TelaThroughTheProgramsOutputOpensThePreviewOverTheDialog)
{
    // Uses the program's own output instead of PdfOutput. previewShownBy runs the click and
    // returns the text of the page the preview showed.
    reports::ScreenAndPrinter screen(prompter, nullptr);
    reports::TFiltroDataSimples d(
        [this] { return std::make_unique<MaintenanceListing>(sgbd->transaction(data::Db::Bensat), QStringLiteral("MANUTENCAO.VALOR")); }, screen);
    d.show();
    QApplication::setActiveWindow(&d);
    typeDate(&d, "w_Data1", QDate(2024, 1, 1));
    const QString shownPage = testsupport::previewShownBy([&d] { click(&d, "Tela"); });
    EXPECT_FALSE(shownPage.isEmpty()); // the preview came up with page 1 laid out
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();
}
