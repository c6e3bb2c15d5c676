// The acquisitions and write-offs listings on the demo suite plus a small fixture of their
// own units, written to PDF and read back; the write-offs dialog from the main window.
#include "support/MainWindowFixture.h"
#include "support/PdfText.h"
#include "support/PreviewPeek.h"
#include "support/SuiteFixture.h"
#include "support/Typing.h"

#include <data/Session.h>
#include <data/TDados.h>
#include <db/Statement.h>
#include <report/Export.h>
#include <reports/TFiltroEntradas.h>
#include <reports/TFiltroSaidas.h>
#include <reports/TListaEntradas.h>
#include <reports/TListaSaidas.h>

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using reports::PeriodUnits;

namespace {

QDateTime at(int y, int m, int d, int h = 0, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

// Units 7 and 8 with assets bought and written off around 1 to 10 March 2024:
//   unit 7: bought 01/03 00:00 (100, sector 1), 05/03 09:00 (200, no sector), 10/03 15:30 (50),
//           11/03 00:00 (outside); written off likewise.
//   unit 8: one asset of 1.000,00 bought and written off 07/03 12:00.
class PeriodListingsTest : public testsupport::SuiteFixture {
protected:
    PeriodListingsTest() : SuiteFixture(true), dados(*sgbd, prompter, session)
    {
        db::Transaction& tr = sgbd->transaction(data::Db::Bensat);
        db::Statement::exec(tr, QStringLiteral("INSERT INTO FILIAL (FILIAL, DESCRICAO) VALUES (7, 'Unidade Sete')"));
        db::Statement::exec(tr, QStringLiteral("INSERT INTO FILIAL (FILIAL, DESCRICAO) VALUES (8, 'Unidade Oito')"));
        db::Statement ins(tr, QStringLiteral("INSERT INTO BENSATONIO (PLACA, PLACA2, NOME, MODELO, MARCA, UNIDADE, SETOR, GRUPO, VALOR, COMPRA, BAIXA, NF, OBSERVACAO) "
                                             "VALUES (:PLACA, :PLACA2, :NOME, 'MOD-1', 'ACME', :UNIDADE, :SETOR, 1, :VALOR, :DATA, :DATA, '123', 'Laudo 7')"));
        struct Row {
            const char* tag;
            int unit;
            QVariant sector;
            double value;
            QDateTime when;
        };
        for (const Row& r : {Row{"T701", 7, 1, 100, at(2024, 3, 1)}, Row{"T702", 7, QVariant(), 200, at(2024, 3, 5, 9)},
                             Row{"T703", 7, 1, 25, at(2024, 3, 5, 15, 30)}, Row{"T704", 7, 1, 50, at(2024, 3, 10, 15, 30)},
                             Row{"T705", 7, 1, 999, at(2024, 3, 11)}, Row{"T801", 8, 1, 1000, at(2024, 3, 7, 12)}}) {
            ins.setParam(QStringLiteral("PLACA"), QString::fromLatin1(r.tag));
            ins.setParam(QStringLiteral("PLACA2"), QStringLiteral("P2-") + QString::fromLatin1(r.tag).mid(1));
            ins.setParam(QStringLiteral("NOME"), QStringLiteral("Bem %1").arg(QString::fromLatin1(r.tag)));
            ins.setParam(QStringLiteral("UNIDADE"), r.unit);
            ins.setParam(QStringLiteral("SETOR"), r.sector);
            ins.setParam(QStringLiteral("VALOR"), r.value);
            ins.setParam(QStringLiteral("DATA"), r.when);
            ins.execute();
        }
        env = std::make_unique<report::ReportEnv>(report::ReportEnv{*sgbd, dados, QStringLiteral("Mariana Souza"), at(2024, 3, 20, 9), {}});
    }

    template <typename Listing>
    QString run(const PeriodUnits& c)
    {
        Listing listing(*env);
        listing.setCriteria(c);
        const QString pdf = out.filePath(QStringLiteral("listing.pdf"));
        report::writePdf(listing, pdf);
        return testsupport::pdfPages(pdf).join(u'\n').replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
    }

    data::Session session{true, 1, QStringLiteral("Mariana Souza"), 0};
    data::TDados dados;
    std::unique_ptr<report::ReportEnv> env;
    QTemporaryDir out;
};

PeriodUnits period(QDate from, QDate to, int u1, int u2)
{
    return PeriodUnits{from, to, u1, u2};
}

} // namespace

TEST_F(PeriodListingsTest, WriteOffsGroupByCalendarDayCountTheLastDayWholeAndTotalEachUnit)
{
    const QString text = run<reports::TListaSaidas>(period(QDate(2024, 3, 1), QDate(2024, 3, 10), 7, 8));
    EXPECT_TRUE(text.contains(QStringLiteral("Data: de 01/03/2024 até 10/03/2024 Unidade: de 7 até 8"))) << text.toStdString();
    for (const char* tag : {"T701", "T702", "T703", "T704", "T801"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(tag))) << tag;
    EXPECT_FALSE(text.contains(QStringLiteral("T705")));
    // Two write-offs at 09:00 and 15:30 of one day: one header and one total.
    EXPECT_EQ(text.count(QStringLiteral("Data de Baixa: 05/03/2024")), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("Total do dia 05/03/2024 = 225,00")));
    EXPECT_TRUE(text.contains(QStringLiteral("Total do dia 10/03/2024 = 50,00")));
    // The second line of each asset: its other tags, model and remarks.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("P2-701 Modelo: MOD-1 Observação: Laudo 7"))));
    // The count runs over the report: 4 assets by the end of the first unit, 5 at the last.
    EXPECT_TRUE(text.contains(QStringLiteral("Total de Bens no relatório: 4 Total da Unidade Unidade Sete = 375,00")));
    EXPECT_TRUE(text.contains(QStringLiteral("Total de Bens no relatório: 5 Total da Unidade Unidade Oito = 1.000,00")));
    EXPECT_TRUE(text.contains(QStringLiteral("ListaSaidas")));
    EXPECT_FALSE(text.contains(QStringLiteral("Mariana Souza")));
}

TEST_F(PeriodListingsTest, AcquisitionsListAnAssetWithoutSectorAndTotalTheValues)
{
    struct Case {
        PeriodUnits criteria;
        QStringList listed;
        const char* total;
    };
    const Case cases[] = {
        {period(QDate(2024, 3, 1), QDate(2024, 3, 10), 7, 7), {"T701", "T702", "T703", "T704"}, "375,00"},
        {period(QDate(2024, 3, 5), QDate(2024, 3, 5), 7, 8), {"T702", "T703"}, "225,00"},
        {period(QDate(2024, 3, 1), QDate(2024, 3, 31), 8, 8), {"T801"}, "1.000,00"},
        // Start after end, or units reversed: no page, and no error.
        {period(QDate(2024, 3, 10), QDate(2024, 3, 1), 7, 8), {}, nullptr},
        {period(QDate(2024, 3, 1), QDate(2024, 3, 10), 8, 7), {}, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.criteria.headerText().toStdString());
        const QString text = run<reports::TListaEntradas>(k.criteria);
        if (!k.total) {
            EXPECT_TRUE(text.trimmed().isEmpty()) << text.toStdString(); // no page
            continue;
        }
        for (const QString& tag : {QStringLiteral("T701"), QStringLiteral("T702"), QStringLiteral("T703"), QStringLiteral("T704"),
                                   QStringLiteral("T705"), QStringLiteral("T801")})
            EXPECT_EQ(text.contains(tag), k.listed.contains(tag)) << tag.toStdString() << "\n" << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Total %1").arg(QString::fromLatin1(k.total)))) << text.toStdString();
        EXPECT_EQ(text.count(QStringLiteral("Data de Aquisição: 05/03/2024")), k.listed.contains(QStringLiteral("T702")) ? 1 : 0);
    }
    // The asset without sector prints a blank sector between make and invoice.
    const QString text = run<reports::TListaEntradas>(period(QDate(2024, 3, 5), QDate(2024, 3, 5), 7, 7));
    EXPECT_TRUE(text.contains(QStringLiteral("T702 Bem T702 MOD-1 ACME 123 200,00"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Listagem Aquisições")));
    EXPECT_TRUE(text.contains(QStringLiteral("Mariana Souza")));
    EXPECT_TRUE(text.contains(QStringLiteral("ListaEntradas")));
}

namespace {

class WriteOffCommandTest : public testsupport::MainWindowFixture {};

// Presses a report button from the keyboard and answers what the preview showed.
QString previewThrough(QPushButton* button)
{
    return testsupport::previewShownBy([button] {
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
    });
}

} // namespace

// "Baixa de Bens" from the menu: the dialog opens on this month up to today and on the
// lowest to the highest unit, "&Tela" previews and the dialog closes after it.
TEST_F(WriteOffCommandTest, TheMenuOpensTheDialogAndTelaPreviewsThenCloses)
{
    command(QStringLiteral("Baixa de Bens"));
    auto dialogs = principal.findChildren<reports::TFiltroSaidas*>();
    ASSERT_EQ(dialogs.size(), 1);
    reports::TFiltroSaidas* dialog = dialogs.first();
    ASSERT_TRUE(dialog->isVisible());
    QApplication::setActiveWindow(dialog);
    EXPECT_TRUE(dialog->isModal());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Seleção do Relatório"));
    const QDate today = data::Clock::current().today();
    EXPECT_EQ(dialog->findChild<QDateEdit*>(QStringLiteral("w_Data1"))->date(), QDate(today.year(), today.month(), 1));
    EXPECT_EQ(dialog->findChild<QDateEdit*>(QStringLiteral("w_Data2"))->date(), today);
    auto* unit1 = dialog->findChild<QComboBox*>(QStringLiteral("w_Convenio1"));
    auto* unit2 = dialog->findChild<QComboBox*>(QStringLiteral("w_Convenio2"));
    EXPECT_EQ(unit1->currentData().toInt(), 1);
    EXPECT_EQ(unit2->currentData().toInt(), unit2->itemData(unit2->count() - 1).toInt());
    EXPECT_GT(unit2->currentData().toInt(), 1);

    auto* from = dialog->findChild<QDateEdit*>(QStringLiteral("w_Data1"));
    testsupport::typeDate(from, QDate(2020, 1, 1));
    EXPECT_EQ(from->date(), QDate(2020, 1, 1));

    auto* tela = dialog->findChild<QPushButton*>(QStringLiteral("Tela"));
    const QString pageLabel = previewThrough(tela);
    EXPECT_FALSE(pageLabel.isEmpty());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();

    // Brought up again, it starts from this month once more.
    command(QStringLiteral("Baixa de Bens"));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(from->date(), QDate(today.year(), today.month(), 1));
    QTest::keyClick(dialog->findChild<QPushButton*>(QStringLiteral("Fechar")), Qt::Key_Space);
}

// "Listagem de Bens (Grupo/Setor)" and then "Aquisição de Bens" share one dialog: the
// second still gives the acquisitions, with the period shown.
TEST_F(WriteOffCommandTest, AcquisitionsAfterTheGroupSectorListingShowTheirPeriod)
{
    command(QStringLiteral("Listagem de Bens (Grupo/Setor)"));
    auto dialogs = principal.findChildren<reports::TFiltroEntradas*>();
    ASSERT_EQ(dialogs.size(), 1);
    reports::TFiltroEntradas* dialog = dialogs.first();
    EXPECT_FALSE(dialog->findChild<QGroupBox*>(QStringLiteral("GroupData"))->isVisibleTo(dialog));
    QTest::keyClick(dialog->findChild<QPushButton*>(QStringLiteral("Fechar")), Qt::Key_Space);

    command(QStringLiteral("Aquisição de Bens"));
    ASSERT_EQ(principal.findChildren<reports::TFiltroEntradas*>().size(), 1);
    ASSERT_TRUE(dialog->isVisible());
    QApplication::setActiveWindow(dialog);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Seleção do Relatório"));
    EXPECT_TRUE(dialog->findChild<QGroupBox*>(QStringLiteral("GroupData"))->isVisibleTo(dialog));
    testsupport::typeDate(dialog->findChild<QDateEdit*>(QStringLiteral("w_Data1")), QDate(2020, 1, 1));
    EXPECT_FALSE(previewThrough(dialog->findChild<QPushButton*>(QStringLiteral("Tela"))).isEmpty());
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_NE(dialog->acquisitionsReport(), nullptr);
    EXPECT_GT(dialog->acquisitionsReport()->total(), 0);
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();
}
