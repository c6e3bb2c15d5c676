// The maintenance listing over the demo databases, written to PDF and read back.
#include "support/PdfText.h"
#include "support/SuiteFixture.h"

#include <data/Clock.h>
#include <data/Session.h>
#include <data/TDados.h>
#include <db/DbError.h>
#include <db/Statement.h>
#include <report/Export.h>
#include <reports/Catalogue.h>
#include <reports/DateRangeFilter.h>
#include <reports/TListaManutencao.h>

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Tipo = reports::DateRangeFilter::Tipo;

// Fixture that fixes the clock, adds six maintenance occurrences to the Bensat database and
// renders listings to a PDF in a temporary directory, whose text is read back for the checks.
class MaintenanceListingTest : public testsupport::SuiteFixture {
protected:
    MaintenanceListingTest() : SuiteFixture(true)
    {
        // Every read of the current time now answers 20/10/2049 09:30. The clock member is already
        // built when the body runs, and the destructor clears the pointer before the member goes
        // away.
        data::Clock::set(&clock);
        // A year the demo data never reaches. Days below 13 catch a month-first reading:
        // 10/01 and 10/12 must stay out of 1 to 12 October.
        struct Row {
            int asset;
            QDateTime at;
            const char* text;
            double value;
            // When true, DATAFIM is set to one day after the occurrence, which counts it as done
            // (Baixados). When false, DATAFIM is null and the occurrence stays pending
            // (Pendentes).
            bool done;
        };
        const Row rows[] = {
            {123, {{2049, 10, 1}, {8, 0}}, "Troca do filtro", 100, true},
            {123, {{2049, 10, 1}, {15, 0}}, "Ajuste da correia", 50.5, false},
            {90, {{2049, 1, 10}, {9, 0}}, "Revisão de janeiro", 7, true},
            {90, {{2049, 10, 12}, {14, 0}}, "Troca do compressor", 1000, true},
            {123, {{2049, 10, 13}, {0, 0}}, "Depois do período", 3, false},
            {90, {{2049, 12, 10}, {0, 0}}, "Revisão de dezembro", 9, false},
        };
        // The inserts go through the fixture's Bensat transaction, the same connection object the
        // listing's environment uses.
        db::Transaction& tr = sgbd->transaction(data::Db::Bensat);
        // The one date-time is bound to :D for both DATA and HORA, so the day column and the time
        // column come from the same value.
        for (const Row& r : rows)
            db::Statement::exec(tr,
                                QStringLiteral("INSERT INTO MANUTENCAO (BENSATONIO, DATA, HORA, DESCRICAO, VALOR, DATAFIM) "
                                               "VALUES (:B, :D, :D, :T, :V, :F)"),
                                {{QStringLiteral("B"), r.asset},
                                 {QStringLiteral("D"), r.at},
                                 {QStringLiteral("T"), QString::fromUtf8(r.text)},
                                 {QStringLiteral("V"), r.value},
                                 {QStringLiteral("F"), r.done ? QVariant(r.at.addDays(1)) : QVariant()}});
        // Commits the inserts before any listing queries them.
        tr.commitRetaining();
    }
    // Clears the global clock so no later test reads the address of this fixture's destroyed
    // clock.
    ~MaintenanceListingTest() override { data::Clock::set(nullptr); }

    // The listing's pages as one text, runs of blanks made one.
    QString run(reports::TListaManutencao& listing, int* pages = nullptr)
    {
        // Each call writes to the same path.
        const QString pdf = out.filePath(QStringLiteral("lista.pdf"));
        // Deletes the previous call's file first, so the text read back always comes from this
        // call's output.
        QFile::remove(pdf);
        // writePdf returns the page count. The caller can ask for it through the optional pointer.
        const int n = report::writePdf(listing, pdf);
        if (pages)
            *pages = n;
        // With no page written, the result is an empty text, and no file is opened.
        if (n == 0)
            return {};
        // Pages are joined with newlines and runs of blanks become one space, so checks such as
        // "Total: 1.150,50" match whatever spacing the PDF has.
        return testsupport::pdfPages(pdf).join(u'\n').replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
    }
    // Returns the seeded descriptions in the order their lines appear. A description that shows up
    // on two lines is returned twice, so an exact list comparison also catches duplicates.
    static QStringList listed(const QString& text)
    {
        static const QStringList all = {QStringLiteral("Troca do filtro"), QStringLiteral("Ajuste da correia"), QStringLiteral("Revisão de janeiro"),
                                        QStringLiteral("Troca do compressor"), QStringLiteral("Depois do período"),
                                        QStringLiteral("Revisão de dezembro")};
        QStringList found;
        for (const QString& line : text.split(u'\n'))
            for (const QString& d : all)
                if (line.contains(d))
                    found << d;
        return found;
    }

    // The fixed moment comes after every October occurrence, and it is the time the report
    // environment records.
    data::FixedClock clock{QDateTime(QDate(2049, 10, 20), QTime(9, 30))};
    data::Session session{true, 1, QStringLiteral("Administrador"), 0};
    data::TDados dados{*sgbd, prompter, session};
    // Members are built in declaration order, so clock, session and dados already exist when env
    // reads clock.now() and binds to dados.
    report::ReportEnv env{*sgbd, dados, QStringLiteral("Administrador"), clock.now(), {}};
    // Holds the output PDF, and the directory is removed along with the fixture.
    QTemporaryDir out;
};

} // namespace

// One listing object is reused for every case, so each filter must fully replace the previous one.
TEST_F(MaintenanceListingTest, ThePeriodAndTipoChooseTheLinesUnderTheirDaysWithTheTotalOfTheRun)
{
    reports::TListaManutencao listing(env);
    const struct {
        QDate from, to;
        Tipo tipo;
        QStringList lines;
        QStringList days;
        QString total;
    } cases[] = {
        {{2049, 10, 1}, {2049, 10, 12}, Tipo::Todos, {"Troca do filtro", "Ajuste da correia", "Troca do compressor"}, {"01/10/2049", "12/10/2049"}, "1.150,50"},
        {{2049, 10, 1}, {2049, 10, 12}, Tipo::Baixados, {"Troca do filtro", "Troca do compressor"}, {"01/10/2049", "12/10/2049"}, "1.100,00"},
        {{2049, 10, 1}, {2049, 10, 12}, Tipo::Pendentes, {"Ajuste da correia"}, {"01/10/2049"}, "50,50"},
        // The last day counts whole: the 14:00 occurrence of the 12th is in.
        {{2049, 10, 12}, {2049, 10, 12}, Tipo::Todos, {"Troca do compressor"}, {"12/10/2049"}, "1.000,00"},
        {{2049, 1, 1}, {2049, 12, 31}, Tipo::Pendentes, {"Ajuste da correia", "Depois do período", "Revisão de dezembro"},
         {"01/10/2049", "13/10/2049", "10/12/2049"}, "62,50"},
    };
    for (const auto& c : cases) {
        // Labels failures with the start date and the numeric Tipo of the case.
        SCOPED_TRACE(c.from.toString(Qt::ISODate).toStdString() + " " + std::to_string(static_cast<int>(c.tipo)));
        // The Baixados case totals 100 + 1000 = 1100.00. Pendentes over the whole year totals
        // 50.50 + 3 + 9 = 62.50.
        reports::DateRangeFilter::apply(listing, c.from, c.to, c.tipo);
        const QString text = run(listing);
        EXPECT_EQ(listed(text), c.lines) << text.toStdString();
        // A day header is a line holding only a dd/MM/yyyy date, with a blank allowed on either
        // side. Two occurrences on 01/10 must therefore give one header, not two.
        int headers = 0;
        for (const QString& line : text.split(u'\n'))
            if (QRegularExpression(QStringLiteral("^ ?\\d\\d/\\d\\d/\\d{4} ?$")).match(line).hasMatch())
                ++headers;
        EXPECT_EQ(headers, c.days.size()) << text.toStdString();
        for (const QString& day : c.days)
            EXPECT_TRUE(text.contains(u'\n' + day) || text.contains(QStringLiteral("\n ") + day)) << day.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Total: ") + c.total)) << text.toStdString();
        // The period header repeats the filter's dates in dd/MM/yyyy form.
        EXPECT_TRUE(text.contains(QStringLiteral("Data: de %1 até %2").arg(c.from.toString(QStringLiteral("dd/MM/yyyy")), c.to.toString(QStringLiteral("dd/MM/yyyy")))));
    }
}

TEST_F(MaintenanceListingTest, ItsHeadFootAndAmountsAndATotalThatCountsEachRunOnce)
{
    reports::TListaManutencao listing(env);
    reports::DateRangeFilter::apply(listing, {2049, 10, 1}, {2049, 10, 12}, Tipo::Todos);
    const QString first = run(listing);
    // These are the title, the column heads, the report name, the user, and two amounts in
    // currency form.
    for (const char* s : {"Listagem de Manutenções", "Bensatônio", "Descrição", "Valor", "ListaManutencao", "Administrador", "R$ 1.000,00", "R$ 50,50"})
        EXPECT_TRUE(first.contains(QString::fromUtf8(s))) << s;
    // Printed again from the preview: the same total, not twice it.
    const QString again = run(listing);
    EXPECT_TRUE(again.contains(QStringLiteral("Total: 1.150,50"))) << again.toStdString();

    // "De" after "Ate", or a period without occurrences: no page, no error.
    int pages = -1;
    // A start date after the end date must give no page and no error.
    reports::DateRangeFilter::apply(listing, {2049, 10, 12}, {2049, 10, 1}, Tipo::Todos);
    EXPECT_TRUE(run(listing, &pages).isEmpty());
    EXPECT_EQ(pages, 0);
    // November has no occurrences in the seeded data, so this also gives zero pages.
    reports::DateRangeFilter::apply(listing, {2049, 11, 1}, {2049, 11, 30}, Tipo::Todos);
    run(listing, &pages);
    EXPECT_EQ(pages, 0);
    // Neither empty case may have put a message in front of the user.
    EXPECT_TRUE(prompter.texts().isEmpty());
}

TEST_F(MaintenanceListingTest, TheCatalogueRunsItWithItsCriteria)
{
    // The catalogue finds the report by its class name.
    const report::Registry::Entry* entry = reports::catalogue().find(QStringLiteral("TListaManutencao"));
    ASSERT_NE(entry, nullptr);
    // Criteria arrive as text: dates in dd/MM/yyyy form and the type as a lowercase word.
    env.params = {{QStringLiteral("DE"), QStringLiteral("01/10/2049")}, {QStringLiteral("ATE"), QStringLiteral("12/10/2049")},
                  {QStringLiteral("TIPO"), QStringLiteral("baixados")}};
    std::unique_ptr<report::Report> r = entry->make(env);
    // The cast relies on this catalogue entry building a TListaManutencao.
    const QString text = run(static_cast<reports::TListaManutencao&>(*r));
    EXPECT_EQ(listed(text), (QStringList{QStringLiteral("Troca do filtro"), QStringLiteral("Troca do compressor")}));
    // A TIPO value the entry does not know makes make() throw instead of building a report.
    env.params = {{QStringLiteral("TIPO"), QStringLiteral("alguns")}};
    EXPECT_THROW(entry->make(env), db::UsageError);
}
