// The asset listings written to PDF and read back, over the demo databases.
#include "support/PdfOutput.h"
#include "support/SuiteFixture.h"

#include <data/Session.h>
#include <data/TDados.h>
#include <db/Statement.h>
#include <reports/Catalogue.h>
#include <reports/TListaBensGrupo.h>
#include <reports/TListaBensSecretariaEstadual.h>
#include <reports/TListaBensSetor.h>
#include <reports/TListaBenssUBGrupo.h>
#include <reports/TListaSetor.h>

#include <QRegularExpression>
#include <gtest/gtest.h>

using reports::TListaBensGrupo;

namespace {

class ListingsTest : public testsupport::SuiteFixture {
protected:
    // Members are built in declaration order, not initializer-list order, so session (declared
    // above dados) already exists when dados takes it by reference; moving session below dados
    // would hand dados an object not yet constructed.
    ListingsTest() : SuiteFixture(true), dados(*sgbd, prompter, session) {}

    // Previews the report into the PDF and returns the page texts read back; tests join them so a
    // pattern can be matched across page breaks.
    QStringList run(report::Report& r)
    {
        output.preview(r);
        return output.pages;
    }
    // Runs the query on the Bensat transaction and returns the first column of the first row, or
    // -1 when no row comes back; a COUNT always yields a row, so -1 only shows for an empty
    // result.
    qint64 scalar(const QString& sql)
    {
        db::Statement st(sgbd->transaction(data::Db::Bensat), sql);
        st.open();
        return st.fetch() ? st.asInt64(0) : -1;
    }
    // Collects the first column of every row in fetch order, so a printed sequence can be compared
    // against the database's own ordering.
    std::vector<qint64> column(const QString& sql)
    {
        std::vector<qint64> values;
        db::Statement st(sgbd->transaction(data::Db::Bensat), sql);
        st.open();
        while (st.fetch())
            values.push_back(st.asInt64(0));
        return values;
    }
    // Every match of the pattern's numeric captures, in order.
    static std::vector<std::vector<qint64>> numbers(const QString& text, const QString& pattern)
    {
        std::vector<std::vector<qint64>> found;
        for (auto it = QRegularExpression(pattern).globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            std::vector<qint64> row;
            // Starts at 1 because capture 0 is the whole match.
            for (int i = 1; i <= m.lastCapturedIndex(); ++i)
                row.push_back(m.captured(i).remove(u'.').toLongLong());
            found.push_back(row);
        }
        return found;
    }

    // Declared before dados, which depends on it; see the constructor.
    data::Session session{true, 1, QStringLiteral("Mariana Souza"), 0};
    data::TDados dados;
    // The run time is fixed so the date and time printed on each page can be checked; params start
    // empty.
    report::ReportEnv env{*sgbd, dados, QStringLiteral("Mariana Souza"), QDateTime(QDate(2025, 7, 2), QTime(9, 0)), {}};
    // The temporary directory is removed with the fixture, and it is declared before output so its
    // path exists when output is built.
    QTemporaryDir out;
    testsupport::PdfOutput output{out.filePath(QStringLiteral("listagem.pdf"))};
};

} // namespace

TEST_F(ListingsTest, ByGroupEveryAssetIsCountedOnceWithAFooterPerUnitAndGroup)
{
    TListaBensGrupo listing(env, TListaBensGrupo::Mode::Group);
    listing.setCriteria({});
    // With empty criteria the WHERE line holds only the always-true placeholder with its trailing
    // space, and rows come sorted by unit, then group, then sector.
    EXPECT_EQ(listing.query().lines(),
              (QStringList{QStringLiteral("SELECT * FROM BENSATONIO"), QStringLiteral("WHERE (1=1) "), QStringLiteral("ORDER BY UNIDADE, GRUPO, SETOR ASC")}));
    const QString all = run(listing).join(QString());
    const qint64 assets = scalar(QStringLiteral("SELECT COUNT(*) FROM BENSATONIO"));
    // COUNT(BAIXA) counts only rows whose BAIXA is not null, that is the written-off assets.
    const qint64 writtenOff = scalar(QStringLiteral("SELECT COUNT(BAIXA) FROM BENSATONIO"));
    // These guards keep the sums below from passing trivially on an empty or write-off-free table.
    ASSERT_GT(assets, 100);
    ASSERT_GT(writtenOff, 0);
    EXPECT_EQ(listing.count(), assets);
    EXPECT_EQ(listing.writtenOff(), writtenOff);
    EXPECT_TRUE(all.contains(QStringLiteral("Listagem Bens por Grupo Bensatonial")));
    EXPECT_TRUE(all.contains(QStringLiteral("ListaBensGrupo")));
    EXPECT_TRUE(all.contains(QStringLiteral("Mariana Souza")));

    // The lazy skip stops at the number directly before "Baixados", so "Total do Grupo Moveis 12
    // Baixados: 3" yields {12, 3} even if the group name itself holds digits.
    const auto footers = numbers(all, QStringLiteral("Total do Grupo [^\\n]*?(\\d+)\\s+Baixados:\\s+(\\d+)"));
    // One footer per distinct (unit, group) pair, matching the breaks in the ORDER BY.
    EXPECT_EQ(static_cast<qint64>(footers.size()), scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT UNIDADE, GRUPO FROM BENSATONIO)")));
    qint64 counted = 0, counteddOff = 0;
    for (const auto& f : footers) {
        counted += f[0];
        counteddOff += f[1];
    }
    EXPECT_EQ(counted, assets);
    EXPECT_EQ(counteddOff, writtenOff);
    // The grand summary must appear exactly once and agree with both table counts.
    const auto summary = numbers(all, QStringLiteral("Total de Bens:\\s+(\\d+)\\s+Baixados:\\s+(\\d+)"));
    ASSERT_EQ(summary.size(), 1u);
    EXPECT_EQ(summary[0], (std::vector<qint64>{assets, writtenOff}));
}

TEST_F(ListingsTest, BySupplierTheFooterNamesTheSupplierAndEachNameIsReadOnce)
{
    TListaBensGrupo listing(env, TListaBensGrupo::Mode::Supplier);
    listing.setCriteria({});
    // value returns an empty string both for a blank line and for a missing one, so this passes
    // whether the supplier query has no WHERE text or no WHERE line.
    EXPECT_EQ(listing.query().lines().value(1), QString());
    EXPECT_EQ(listing.query().lines().value(2), QStringLiteral("ORDER BY UNIDADE, CLIFOR, GRUPO, SETOR ASC"));
    const QString all = run(listing).join(QString());
    EXPECT_TRUE(all.contains(QStringLiteral("Listagem de bens Por Fornecedor")));
    EXPECT_TRUE(all.contains(QStringLiteral("Fornecedor:")));
    // The supplier header takes the place of the group header in this mode.
    EXPECT_FALSE(all.contains(QStringLiteral("Grupo: ")));
    EXPECT_EQ(listing.count(), scalar(QStringLiteral("SELECT COUNT(*) FROM BENSATONIO")));
    EXPECT_GT(listing.supplierReads(), 0);
    // Reads are bounded by the distinct suppliers, so a supplier's name is not fetched again for
    // each of its assets.
    EXPECT_LE(listing.supplierReads(), scalar(QStringLiteral("SELECT COUNT(DISTINCT CLIFOR) FROM BENSATONIO")));

    // The footer of a supplier's assets names that supplier.
    const qint64 supplier = scalar(QStringLiteral("SELECT MIN(CLIFOR) FROM BENSATONIO"));
    // Supplier names live in the Almoxa database, not in Bensat, so this lookup uses that
    // transaction.
    db::Statement st(sgbd->transaction(data::Db::Almoxa), QStringLiteral("SELECT NOME FROM CADASTRO WHERE FORNECEDOR = :F"));
    st.setParam(QStringLiteral("F"), supplier);
    st.open();
    ASSERT_TRUE(st.fetch());
    const QString name = st.value(0).toString().trimmed();
    // The stored name is trimmed of padding and only its first 20 characters are compared, so a
    // longer name cut short in the footer still matches.
    EXPECT_TRUE(all.contains(QStringLiteral("Total do Grupo ") + name.left(20))) << name.toStdString();
}

TEST_F(ListingsTest, EveryCriterionIsBoundAndOnlyTheChosenOnesReachTheStatement)
{
    reports::AssetCriteria c;
    c.unit = 1;
    c.supplier = 7;
    c.group = 2;
    // One sector range becomes a BETWEEN with the SETOR1 and SETOR2 parameters.
    c.sectors = {{3, 9}};
    c.origin = reports::AssetCriteria::Origin::Tag2;
    TListaBensGrupo group(env, TListaBensGrupo::Mode::Group);
    group.setCriteria(c);
    // Group mode appends each condition as " AND (...) " after the placeholder, which gives the
    // double spaces; the comparison is exact, so spacing changes break it.
    EXPECT_EQ(group.query().lines().value(1), QStringLiteral("WHERE (1=1)  AND (UNIDADE = :UNIDADE)  AND (CLIFOR = :CLIFOR)  AND (GRUPO = :GRUPO)  AND "
                                                             "(SETOR BETWEEN :SETOR1 AND :SETOR2)  AND (PLACA2 IS NOT NULL) "));
    // The origin adds PLACA2 IS NOT NULL with no parameter, so only five values are bound.
    EXPECT_EQ(group.query().params(), (QVariantMap{{QStringLiteral("UNIDADE"), 1}, {QStringLiteral("CLIFOR"), 7}, {QStringLiteral("GRUPO"), 2},
                                                   {QStringLiteral("SETOR1"), 3}, {QStringLiteral("SETOR2"), 9}}));
    TListaBensGrupo supplier(env, TListaBensGrupo::Mode::Supplier);
    supplier.setCriteria(c);
    // Supplier mode joins the same conditions with single spaces and no placeholder; the bound
    // values are the same.
    EXPECT_EQ(supplier.query().lines().value(1), QStringLiteral("WHERE (UNIDADE = :UNIDADE) AND (CLIFOR = :CLIFOR) AND (GRUPO = :GRUPO) AND "
                                                                "(SETOR BETWEEN :SETOR1 AND :SETOR2) AND (PLACA2 IS NOT NULL)"));

    // The kept sector listing forgets a criterion the next run does not choose.
    reports::TListaBensSetor sector(env);
    sector.setCriteria(c);
    EXPECT_TRUE(sector.query().lines().value(8).contains(QStringLiteral("(BENSATONIO.GRUPO = :GRUPO)")));
    reports::AssetCriteria fewer;
    fewer.unit = 2;
    sector.setCriteria(fewer);
    // The second call rebuilds the clause from scratch: the group, supplier, sector and origin set
    // by the first call are gone, and so are their parameters.
    EXPECT_EQ(sector.query().lines().value(8), QStringLiteral("WHERE (1=1)  AND (BENSATONIO.UNIDADE = :UNIDADE) "));
    EXPECT_EQ(sector.query().params(), (QVariantMap{{QStringLiteral("UNIDADE"), 2}}));
    run(sector);
    // Active plus written-off covers every asset of unit 2, none lost or counted twice.
    EXPECT_EQ(sector.active() + sector.writtenOff(), scalar(QStringLiteral("SELECT COUNT(*) FROM BENSATONIO WHERE UNIDADE = 2")));
}

TEST_F(ListingsTest, SectorDescriptionsCarryTheTagSuffixesTheCompanyCallsFor)
{
    const QStringList columns = {QStringLiteral("BENSATONIO"), QStringLiteral("MODELO"), QStringLiteral("MARCA"), QStringLiteral("PLACA"),
                                 QStringLiteral("PLACA2"), QStringLiteral("PLACA3")};
    struct Case {
        const char* cnpj;
        QVariantList row;
        const char* expected;
    };
    // A null QVariant, kept apart from a blank string, because the two are printed differently.
    const QVariant none;
    // For the first company, values are trimmed and a blank or null tag is left out; for the
    // second, a blank tag is still printed, while a null one is dropped; with an empty company
    // number a null PLACA adds nothing, yet empty model and brand keep their separators.
    const Case cases[] = {
        {"12345678000195", {"Cama  ", "X1 ", "Acme", "123", "  ", none}, "Cama, X1, Acme, Tmb HVRZ:123"},
        {"12345678000195", {"Cama", "X1", "Acme", "1", "2", "3"}, "Cama, X1, Acme, Tmb HVRZ:1, tombo ZEZ: 2, Tombo PVRZ:3"},
        {"47612385000101", {"Cama", "X1", "Acme", "123", "  ", none}, "Cama, X1, Acme, tombo: 123, tombo SS:   "},
        {"47612385000101", {"Cama", "X1", "Acme", "1", "2", "3"}, "Cama, X1, Acme, tombo: 1, tombo SS: 2, tombo OS: 3"},
        {"", {"Cama", "", "", none, none, none}, "Cama, , "},
    };
    for (const Case& c : cases) {
        // A single in-memory row; open then next puts the cursor on it before description reads
        // the columns.
        report::MemoryRows rows(columns, {c.row});
        rows.open();
        rows.next();
        EXPECT_EQ(reports::TListaBensSetor::description(rows, QString::fromLatin1(c.cnpj)), QString::fromUtf8(c.expected)) << c.cnpj;
    }

    reports::TListaBensSetor listing(env);
    const QStringList pages = run(listing);
    const QString all = pages.join(QString());
    EXPECT_TRUE(all.contains(QStringLiteral(", tombo: ")));
    // The demo company takes the plain "tombo:" form, so the other company's suffix must never
    // appear.
    EXPECT_FALSE(all.contains(QStringLiteral("Tmb HVRZ")));
    EXPECT_TRUE(all.contains(QStringLiteral("xListaBensSetor")));
    EXPECT_EQ(listing.errors(), 0);
    EXPECT_EQ(listing.active(), scalar(QStringLiteral("SELECT COUNT(*) FROM BENSATONIO WHERE BAIXA IS NULL")));
    EXPECT_EQ(listing.writtenOff(), scalar(QStringLiteral("SELECT COUNT(*) FROM BENSATONIO WHERE BAIXA IS NOT NULL")));
    // at throws if the total line is missing, failing the test instead of reading past the end.
    EXPECT_EQ(numbers(all, QStringLiteral("Bensatônio Ativo\\s+(\\d+)")).at(0).at(0), listing.active());
    // A unit never shares a page with another.
    for (const QString& page : pages)
        EXPECT_LE(page.count(QStringLiteral("Unidade:")), 1);
    EXPECT_TRUE(all.contains(QStringLiteral("Data: 02/07/2025")));

    // The listing is kept: a later run prints its own date.
    env.runAt = QDateTime(QDate(2025, 8, 15), QTime(14, 30));
    const QString later = run(listing).join(QString());
    EXPECT_TRUE(later.contains(QStringLiteral("Data: 15/08/2025")));
    EXPECT_TRUE(later.contains(QStringLiteral("Horário: 14:30:00")));
    EXPECT_FALSE(later.contains(QStringLiteral("02/07/2025")));
}

TEST_F(ListingsTest, TheStateValueFollowsTheConditionOnlyInGoias)
{
    struct Case {
        const char* estado;
        const char* uf;
        double expected;
    };
    // In GO a condition scales the value (bom 90, péssimo 20, ótimo 100, regular 70, ruim 30),
    // ignoring case and surrounding spaces; an empty condition, another state or an empty state
    // leaves the full 100.
    const Case cases[] = {{" bom ", "GO", 90},   {"péssimo", "GO", 20}, {"Ótimo", "GO", 100}, {"REGULAR", "GO", 70}, {"Ruim", "GO", 30},
                          {"", "GO", 100},        {" bom ", "SP", 100},  {"péssimo", "SP", 100}, {"REGULAR", "", 100}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(reports::TListaBensSecretariaEstadual::valorDeprec(100, QString::fromUtf8(c.estado), QString::fromLatin1(c.uf)), c.expected)
            << c.estado << " " << c.uf;

    reports::TListaBensSecretariaEstadual listing(env);
    const QString all = run(listing).join(QString());
    EXPECT_TRUE(all.contains(QStringLiteral("Listagem Bens Bensatoniais por Ordem Alfabetica")));
    EXPECT_TRUE(all.contains(QStringLiteral("xListaBensSecretariaEstadual")));
    // This listing prints no user name.
    EXPECT_FALSE(all.contains(QStringLiteral("Mariana Souza")));
    // The demo company is in São Paulo: the asset with the highest value prints all of it.
    db::Statement st(sgbd->transaction(data::Db::Bensat), QStringLiteral("SELECT FIRST 1 VALOR FROM BENSATONIO ORDER BY VALOR DESC"));
    st.open();
    ASSERT_TRUE(st.fetch());
    EXPECT_TRUE(all.contains(report::formatAmount(st.value(0).toDouble())));
}

TEST_F(ListingsTest, SubGroupListingTotalsEachGroupAndTheWhole)
{
    reports::TListaBenssUBGrupo listing(env);
    const QString all = run(listing).join(QString());
    // With no group chosen the query carries no filter line.
    EXPECT_EQ(listing.query().lines().value(2), QString());
    const qint64 assets = scalar(QStringLiteral("SELECT COUNT(*) FROM BENSATONIO"));
    EXPECT_EQ(listing.grandTotal().items, assets);
    EXPECT_EQ(listing.grandTotal().writtenOff, scalar(QStringLiteral("SELECT COUNT(BAIXA) FROM BENSATONIO")));
    // One total line per distinct group, followed by one grand total last.
    const auto lines = numbers(all, QStringLiteral("Total de Bens: (\\d+)\\s+Total Baixados: (\\d+)"));
    ASSERT_EQ(static_cast<qint64>(lines.size()), scalar(QStringLiteral("SELECT COUNT(DISTINCT GRUPO) FROM BENSATONIO")) + 1);
    qint64 sum = 0;
    // Sums every line except the final grand total.
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        sum += lines[i][0];
    EXPECT_EQ(sum, assets);
    EXPECT_EQ(lines.back()[0], assets);
    EXPECT_TRUE(all.contains(QStringLiteral("Valor dos Bens: R$ ") + report::formatAmount(listing.grandTotal().value)));
    EXPECT_TRUE(all.contains(QStringLiteral("Valor das Baixas: R$ ") + report::formatAmount(listing.grandTotal().writtenOffValue)));
    EXPECT_TRUE(all.contains(QStringLiteral("Sub-Grupo:")));

    // The smallest group and its smallest subgroup both exist in the data, so the filtered counts
    // are not empty by construction.
    const qint64 group = scalar(QStringLiteral("SELECT MIN(GRUPO) FROM BENSATONIO"));
    const qint64 subGroup = scalar(QStringLiteral("SELECT MIN(GRUPO1) FROM BENSATONIO WHERE GRUPO = ") + QString::number(group));
    listing.setGroup(static_cast<int>(group), static_cast<int>(subGroup));
    run(listing);
    EXPECT_EQ(listing.grandTotal().items, scalar(QStringLiteral("SELECT COUNT(*) FROM BENSATONIO WHERE GRUPO = %1 AND GRUPO1 = %2").arg(group).arg(subGroup)));
    // nullopt drops the subgroup filter; the parameter check below shows GRUPO1 is not kept from
    // the previous call.
    listing.setGroup(static_cast<int>(group), std::nullopt);
    run(listing);
    EXPECT_EQ(listing.query().params(), (QVariantMap{{QStringLiteral("GRUPO"), static_cast<int>(group)}}));
    EXPECT_EQ(listing.grandTotal().items, scalar(QStringLiteral("SELECT COUNT(*) FROM BENSATONIO WHERE GRUPO = %1").arg(group)));
}

TEST_F(ListingsTest, TheSectorListFollowsTheSharedSectorsAsTheyStand)
{
    // The sector list reads this shared dataset, so its parameter and order set here decide what
    // the listing prints.
    db::Dataset& sectors = dados.Setor();
    sectors.setParam(QStringLiteral("FILIAL"), 1);
    sectors.setOrderBy(QStringLiteral("ORDER BY SETOR"));
    reports::TListaSetor listing(env);
    QString all = run(listing).join(QString());
    std::vector<qint64> printed;
    // A sector code begins a line and is followed by its description, which picks codes out of the
    // text.
    for (const auto& n : numbers(all, QStringLiteral("\\n\\s*(\\d+)\\s+\\S")))
        printed.push_back(n[0]);
    // Unit 1 sees its own sectors plus those with no unit, in code order.
    EXPECT_EQ(printed, column(QStringLiteral("SELECT SETOR FROM SETOR WHERE UNIDADE = 1 OR UNIDADE IS NULL ORDER BY SETOR")));

    sectors.setParam(QStringLiteral("FILIAL"), 2);
    sectors.setOrderBy(QStringLiteral("ORDER BY DESCRICAO"));
    all = run(listing).join(QString());
    printed.clear();
    for (const auto& n : numbers(all, QStringLiteral("\\n\\s*(\\d+)\\s+\\S")))
        printed.push_back(n[0]);
    // The same listing object now follows the dataset's new unit and description order with no
    // call on the listing.
    EXPECT_EQ(printed, column(QStringLiteral("SELECT SETOR FROM SETOR WHERE UNIDADE = 2 OR UNIDADE IS NULL ORDER BY DESCRICAO")));
}

TEST_F(ListingsTest, EveryListingRunsByNameAndAnEmptyResultPrintsNoPage)
{
    for (const char* name : {"TListaSetor", "TListaGrupoBensat", "TListaBens", "TListaBensGrupo", "TListaBensSetor", "TListaBensSetor2",
                             "TListaBensGrupoSetor", "TListaBenssUBGrupo", "TListaBensSecretariaEstadual"}) {
        SCOPED_TRACE(name);
        const report::Registry::Entry* entry = reports::catalogue().find(QString::fromLatin1(name));
        ASSERT_NE(entry, nullptr);
        // TListaBensSetor2 needs a unit and a sector; the others run with no parameters.
        env.params = QString::fromLatin1(name) == u"TListaBensSetor2" ? QVariantMap{{QStringLiteral("UNIDADE"), 1}, {QStringLiteral("SETOR"), 3}}
                                                                       : QVariantMap{};
        std::unique_ptr<report::Report> r = entry->make(env);
        run(*r);
        EXPECT_GT(output.pageCount, 0);
    }
    // A sector range with no demo assets in it, so the query returns nothing.
    env.params = {{QStringLiteral("UNIDADE"), 1}, {QStringLiteral("SETOR1"), 30000}, {QStringLiteral("SETOR2"), 30001}};
    std::unique_ptr<report::Report> none = reports::catalogue().find(QStringLiteral("TListaBensGrupo"))->make(env);
    run(*none);
    // An empty result must leave the PDF with no pages at all, not a header-only page.
    EXPECT_EQ(output.pageCount, 0);
}
