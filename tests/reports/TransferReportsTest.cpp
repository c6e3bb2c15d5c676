// The transfer term and listing on the demo data, read back from their PDF files.
#include "support/PdfText.h"
#include "support/SuiteFixture.h"

#include <data/ProcessValues.h>
#include <data/Session.h>
#include <data/TDados.h>
#include <db/Statement.h>
#include <report/Export.h>
#include <reports/Catalogue.h>

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Fixture for the transfer reports. It builds a TDados from the suite's database with an
// administrator session. It also keeps a copy of the process-wide module parameters, because the
// term test overwrites them.
class TransferReportsTest : public testsupport::SuiteFixture {
protected:
    // The base class is built first, so sgbd and prompter already exist. session is declared
    // before dados, so it is built before dados receives it.
    TransferReportsTest() : SuiteFixture(true), dados(*sgbd, prompter, session) {}
    // Puts back the copy taken at construction, so parameters set by one test do not carry into
    // the next.
    ~TransferReportsTest() override { data::processValues().moduleParameters = saved; }

    // Runs a catalogue report to PDF; its text with runs of blanks made one.
    QString run(const QString& name, const QString& param, const QVariant& value)
    {
        // The environment carries one named parameter, for example TRANSFERENCIA with the transfer
        // number, and the current time as the report time.
        report::ReportEnv env{*sgbd, dados, QStringLiteral("Administrador"), QDateTime::currentDateTime(), {{param, value}}};
        // The name must be a catalogue entry, because the result of find is used without a check.
        auto rel = reports::catalogue().find(name)->make(env);
        const QString pdf = dir.filePath(name + QStringLiteral(".pdf"));
        // writePdf returns the page count, so at least one page must come out. The file is still
        // read back if this check fails.
        EXPECT_GE(report::writePdf(*rel, pdf), 1);
        // Pages are joined with newlines and each run of spaces or tabs becomes one blank. This
        // lets phrases such as "Eu, , na qualidade" match whatever column spacing the layout
        // gives.
        return testsupport::pdfPages(pdf).join(u'\n').replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
    }
    // Returns the first column of the first row, or a null QVariant when no row comes back.
    // toLongLong and toString then give 0 or an empty string.
    QVariant one(const QString& sql)
    {
        db::Statement st(sgbd->transaction(data::Db::Bensat), sql);
        st.open();
        return st.fetch() ? st.value(0) : QVariant();
    }

    data::Session session{true, 1, QStringLiteral("Administrador"), 0};
    data::TDados dados;
    QTemporaryDir dir;
    // Copy taken when the fixture is built, before any test body changes the parameters.
    std::vector<std::pair<QString, QString>> saved = data::processValues().moduleParameters;
};

} // namespace

// Sets a responsible and a unit on the latest transfer of asset 102, then checks the term's
// declaration, place, destination, asset line and signature blocks. A second run checks
// installation parameters and an empty responsible.
TEST_F(TransferReportsTest, TheTermDeclaresTheResponsibleAndNamesWhereTheAssetGoes)
{
    // The highest transfer number of asset 102 is the transfer the term is run for.
    const qint64 number = one(QStringLiteral("select max(TRANSFERENCIA) from TRANSFERENCIA where PRODUTO = 102")).toLongLong();
    db::Statement::exec(sgbd->transaction(data::Db::Bensat),
                        QStringLiteral("update TRANSFERENCIA set RESPONSAVEL = 'Maria da Penha', UNIDADE = 'Sala 12' where TRANSFERENCIA = :N"),
                        {{QStringLiteral("N"), number}});
    const QString placa = one(QStringLiteral("select PLACA from BENSATONIO where PRODUTO = 102")).toString().trimmed();
    // The plate is trimmed and the name upper-cased to match how the term prints the asset. Only
    // the first 20 characters of the name are looked for, after the plate and one blank.
    const QString nome = one(QStringLiteral("select NOME from BENSATONIO where PRODUTO = 102")).toString().trimmed().toUpper();
    // The destination sector's description, reached through SETOR_DEST of that transfer. The
    // number is appended to the query as text.
    const QString destino = one(QStringLiteral("select S.DESCRICAO from TRANSFERENCIA T join SETOR S on S.SETOR = T.SETOR_DEST where T.TRANSFERENCIA = ")
                                + QString::number(number)).toString();
    // With no LocalTermo parameter, the company's city is expected in front of " - " in the place
    // line.
    const QString cidade = dados.companyValue(QStringLiteral("CIDADE")).trimmed();

    const QString text = run(QStringLiteral("TRelTermo"), QStringLiteral("TRANSFERENCIA"), number);
    EXPECT_TRUE(text.contains(QStringLiteral("Termo de Transferência")));
    EXPECT_TRUE(text.contains(QStringLiteral("Eu, Maria da Penha, na qualidade de responsável, comprometo-me pela guarda"))) << text.toStdString();
    // Each fragment is checked on its own, so a failure names the missing fragment and prints the
    // whole text.
    for (const QString& s : {QStringLiteral("Localização"), QStringLiteral("Local:"), QStringLiteral("Sala 12"), destino, placa + u' ' + nome.left(20),
                             QStringLiteral("Assinatura do Gerente Bensatonial"), QStringLiteral("Responsável Pelos Bens"), cidade + QStringLiteral(" - ")})
        EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();

    // Installation data: another place and the manager's name; an empty responsible.
    data::processValues().moduleParameters = {{QStringLiteral("LocalTermo"), QStringLiteral("Vila Serena")},
                                              {QStringLiteral("GerenteTermo"), QStringLiteral("Jair Gerente")}};
    // With RESPONSAVEL null, the name slot prints empty, which gives the doubled comma checked
    // below.
    db::Statement::exec(sgbd->transaction(data::Db::Bensat), QStringLiteral("update TRANSFERENCIA set RESPONSAVEL = NULL where TRANSFERENCIA = :N"),
                        {{QStringLiteral("N"), number}});
    const QString second = run(QStringLiteral("TRelTermo"), QStringLiteral("TRANSFERENCIA"), number);
    EXPECT_TRUE(second.contains(QStringLiteral("Eu, , na qualidade de responsável"))) << second.toStdString();
    // LocalTermo replaces the company city in front of " - ", and GerenteTermo's value appears on
    // the term.
    EXPECT_TRUE(second.contains(QStringLiteral("Vila Serena - ")));
    EXPECT_TRUE(second.contains(QStringLiteral("Jair Gerente")));
}

// Clears the origin sector on every transfer of asset 102. The listing must still show each of
// them, with their dates in ascending order.
TEST_F(TransferReportsTest, TheListingShowsEveryTransferOfTheAssetByDateWithOrWithoutOrigin)
{
    db::Statement::exec(sgbd->transaction(data::Db::Bensat), QStringLiteral("update TRANSFERENCIA set SETOR_ORIG = NULL where PRODUTO = 102"));
    const QString text = run(QStringLiteral("TRelTransferencia"), QStringLiteral("PRODUTO"), 102);
    EXPECT_TRUE(text.contains(QStringLiteral("Listagem de Transferências")));
    EXPECT_TRUE(text.contains(QStringLiteral("Setor Origem")));
    // The dates are read in the order the listing is expected to print them.
    db::Statement st(sgbd->transaction(data::Db::Bensat), QStringLiteral("select DATA from TRANSFERENCIA where PRODUTO = 102 order by DATA"));
    st.open();
    qsizetype at = 0;
    int rows = 0;
    while (st.fetch()) {
        // Each date is searched from the previous match onward and must be found strictly after
        // it. A date not found gives -1, and the same date twice would be found at the same place;
        // either fails the check.
        const qsizetype found = text.indexOf(st.value(0).toDateTime().date().toString(QStringLiteral("dd/MM/yyyy")), at);
        EXPECT_GT(found, at) << "dates in order";
        at = found;
        ++rows;
    }
    // The demo data holds two transfers for asset 102.
    EXPECT_EQ(rows, 2);
}
