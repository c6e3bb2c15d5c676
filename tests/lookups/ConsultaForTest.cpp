/*
 * Tests the supplier and customer lookup. A free function formats CNPJ and CPF numbers, and the
 * controller searches CADASTRO by name or number and lists at most 25 rows, active ones only
 * unless told otherwise. The fixture inserts 30 active suppliers, ZZ TESTE 01 to 30, and one
 * inactive client whose name holds a quote, then commits retaining. typeAndWait() sets the text,
 * presses enter and runs one tick, which is when the search happens. A window test checks that
 * client-only mode hides the filter, searches at once and closes the list once the code has been
 * read.
 */
#include "support/SuiteFixture.h"

#include <db/Statement.h>
#include <lookups/TConsultaFor.h>

#include <QAbstractItemModel>
#include <QGroupBox>
#include <QLabel>
#include <QTableView>
#include <gtest/gtest.h>

using lookups::ConsultaForController;

TEST(ConsultaFor, NumbersInTheirUsualShapes)
{
    // When both numbers are given, the formatted CNPJ and CPF are joined by '|'.
    EXPECT_EQ(lookups::formatCnpjCpf(QStringLiteral("47612385000101"), QStringLiteral("12345678909")),
              QStringLiteral("47.612.385/0001-01|123.456.789-09"));
    EXPECT_EQ(lookups::formatCnpjCpf(QStringLiteral("47612385000101"), QString()), QStringLiteral("47.612.385/0001-01"));
    // The trailing space is trimmed before the CPF is formatted.
    EXPECT_EQ(lookups::formatCnpjCpf(QString(), QStringLiteral("12345678909 ")), QStringLiteral("123.456.789-09"));
    EXPECT_EQ(lookups::formatCnpjCpf(QString(), QString()), QString());
}

namespace {

class ConsultaForTest : public testsupport::SuiteFixture {
protected:
    ConsultaForTest() : SuiteFixture(true)
    {
        db::Transaction& tr = sgbd->transaction(data::Db::Almoxa);
        // CODIGO and A_CODIGO1 are fixed at 0 for every inserted row.
        db::Statement ins(tr, QStringLiteral("INSERT INTO CADASTRO (NOME, FANTASIA, CGC, CPF, ATIVO, TIPO, CODIGO, A_CODIGO1) VALUES (:N, :F, :C, :P, :A, :T, 0, 0)"));
        auto add = [&](const QString& name, const QString& cgc, const QString& cpf, const char* ativo, const char* tipo) {
            ins.setParam(QStringLiteral("N"), name);
            ins.setParam(QStringLiteral("F"), name);
            ins.setParam(QStringLiteral("C"), cgc);
            ins.setParam(QStringLiteral("P"), cpf);
            ins.setParam(QStringLiteral("A"), QString::fromUtf8(ativo));
            ins.setParam(QStringLiteral("T"), QString::fromUtf8(tipo));
            ins.execute();
        };
        // Two-digit padding makes text order match numeric order, so the first row found is ZZ
        // TESTE 01.
        for (int i = 1; i <= 30; ++i)
            add(QStringLiteral("ZZ TESTE %1").arg(i, 2, 10, QLatin1Char('0')), {}, {}, "S", "Fornecedor");
        // The quote in the name checks that a search text containing one still matches; the row
        // carries both a CGC and a CPF for the number searches.
        add(QStringLiteral("O'BRIEN INATIVO"), QStringLiteral("98765432000199"), QStringLiteral("55566677788"), "N", "Cliente");
        // commitRetaining() makes the rows permanent while the transaction stays open for the
        // controller.
        tr.commitRetaining();
    }

    QStringList names()
    {
        db::Dataset& ds = consulta.list();
        // All rows are fetched first, so the loop reads every row the search returned.
        ds.fetchAll();
        QStringList out;
        for (int r = 0; r < ds.recordCount(); ++r)
            out << ds.rowValue(r, ds.fieldIndex(QStringLiteral("NOME"))).toString();
        return out;
    }

    void typeAndWait(const QString& text)
    {
        consulta.setText(text);
        consulta.enter();
        consulta.tick();
    }

    ConsultaForController consulta{*sgbd};
};

} // namespace

TEST_F(ConsultaForTest, NamesOrNumbersAtMostTwentyFiveActiveOnesFirst)
{
    consulta.show(false);
    EXPECT_EQ(names().size(), 25);

    typeAndWait(QStringLiteral("zz"));
    EXPECT_TRUE(names().isEmpty()); // names are as stored: capitals
    typeAndWait(QStringLiteral("ZZ TESTE"));
    const QStringList found = names();
    EXPECT_EQ(found.size(), 25);
    EXPECT_EQ(found.first(), QStringLiteral("ZZ TESTE 01"));
    EXPECT_TRUE(std::is_sorted(found.begin(), found.end()));

    // A partial CNPJ typed with its dots finds the stored unpunctuated number, but only once
    // inactive rows are allowed.
    typeAndWait(QStringLiteral("98.765"));
    EXPECT_TRUE(names().isEmpty()); // only active parties
    consulta.setOnlyActive(false);
    typeAndWait(QStringLiteral("98.765"));
    EXPECT_EQ(names(), (QStringList{"O'BRIEN INATIVO"}));
    typeAndWait(QStringLiteral("O'BRIEN"));
    EXPECT_EQ(names(), (QStringList{"O'BRIEN INATIVO"}));
    // A partial CPF with punctuation finds the same row.
    typeAndWait(QStringLiteral("555.666"));
    EXPECT_EQ(names(), (QStringList{"O'BRIEN INATIVO"}));
}

TEST_F(ConsultaForTest, ClientOnlyModeHidesTheFilterAndSearchesAtOnce)
{
    lookups::TConsultaFor window(*sgbd);
    window.Label3()->setText(QStringLiteral("Fornecedor - Receber"));
    window.prepare(true);
    window.show();
    // In client-only mode the filter group is hidden.
    EXPECT_FALSE(window.findChild<QGroupBox*>(QStringLiteral("w_filtro"))->isVisible());
    window.controller().tick(); // the forced search
    db::Dataset& ds = window.controller().list();
    ds.fetchAll();
    ASSERT_GT(ds.recordCount(), 0);
    for (int r = 0; r < ds.recordCount(); ++r) {
        // Each listed row's type is looked up by its FORNECEDOR key and must be Cliente or Ambos.
        db::Statement tipo(sgbd->transaction(data::Db::Almoxa), QStringLiteral("SELECT TIPO FROM CADASTRO WHERE FORNECEDOR = :F"));
        tipo.setParam(QStringLiteral("F"), ds.rowValue(r, ds.fieldIndex(QStringLiteral("FORNECEDOR"))));
        tipo.open();
        ASSERT_TRUE(tipo.fetch());
        EXPECT_TRUE(tipo.asString(0) == u"Cliente" || tipo.asString(0) == u"Ambos") << tipo.asString(0).toStdString();
    }
    auto* grid = window.findChild<QTableView*>(QStringLiteral("DBGrid1"));
    // Column 3 of the grid is titled CNPJ/CPF.
    EXPECT_EQ(grid->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("CNPJ/CPF"));
    const int code = window.controller().codigo().toInt();
    EXPECT_EQ(window.CodigoForNo(), code);
    // After the code is taken, the window's list is no longer open.
    EXPECT_FALSE(window.controller().list().isActive());
}
