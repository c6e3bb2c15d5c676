/*
 * Checks the SQL that each lookup window's dataset builds for writing, deleting and re-reading its
 * rows. For every case, the expected insert is rebuilt from the editable column list, with each
 * column turned into a colon parameter and, where the case asks, the key returned; the update is
 * checked only at its start and end, while the delete and refresh statements are compared whole.
 * UFIR is checked separately, because its delete matches date and value together and its insert
 * returns nothing. Every form is opened from one session, one TDados and one context held by the
 * fixture.
 */
#include "support/SuiteFixture.h"

#include <assets/IndexDescriptionForm.h>
#include <assets/TCad_Computer.h>
#include <assets/TCad_Grupo.h>
#include <assets/TCad_Grupo1.h>
#include <assets/TCad_Impressor.h>
#include <assets/TCad_Setores.h>
#include <assets/TCad_UFIR.h>
#include <assets/TCad_UnidadeCNPJ.h>
#include <data/Clock.h>
#include <data/Session.h>
#include <data/TDados.h>

#include <gtest/gtest.h>

namespace {

class LookupStatementsTest : public testsupport::SuiteFixture {
protected:
    LookupStatementsTest() : SuiteFixture(true) {}
    data::Session session{true, 1, QStringLiteral("Administrador"), 0};
    data::TDados dados{*sgbd, prompter, session};
    assets::TCad_Setores::Context context{*sgbd, prompter, session, data::Clock::current(), exeDir.path(), {}};
};

} // namespace

// Each lookup window's dataset writes exactly the columns the table's statements name
// (the key first, so a changed key is written back) and re-reads its refresh columns.
TEST_F(LookupStatementsTest, EveryLookupDatasetHasItsStandardStatements)
{
    // editable and refresh are comma-and-space lists; editable is split to build the parameters,
    // and returnsKey adds the returning clause.
    struct Case {
        std::function<std::unique_ptr<records::RecordForm>()> open;
        const char* table;
        const char* key;
        const char* editable;
        const char* refresh;
        bool returnsKey;
    };
    const Case cases[] = {
        {[&] { return assets::TCad_Setores::create(context); }, "SETOR", "SETOR", "SETOR, DESCRICAO, UNIDADE, METROS, CARGAELETRICA",
         "SETOR, DESCRICAO, DATASINC, UNIDADE, METROS, CARGAELETRICA", true},
        {[&] { return assets::TCad_Grupo::create(context, dados); }, "GRUPOP", "GRUPO", "GRUPO, DESCRICAO, TAXADEPRECIA, CONTAS",
         "GRUPO, DESCRICAO, TAXADEPRECIA, CONTAS", true},
        {[&] { return assets::TCad_Grupo1::create(context); }, "GRUPO1", "GRUPO", "GRUPO, DESCRICAO, GRUPOP", "GRUPO, DESCRICAO, DATASINC, GRUPOP", true},
        {[&] { return assets::TCad_UnidadeCNPJ::create(context, dados); }, "FILIAL", "FILIAL", "FILIAL, DESCRICAO, CNPJ", "FILIAL, DESCRICAO, CNPJ", true},
        {[&] { return assets::TCad_Recipiente::create(context); }, "BENSATRECIPIENTE", "INDICE", "INDICE, DESCRICAO", "INDICE, DESCRICAO", true},
        {[&] { return assets::TCad_ModeloBensat::create(context); }, "GRUPOGENERICO", "INDICE", "INDICE, DESCRICAO", "INDICE, DESCRICAO", true},
        {[&] { return assets::TCad_Computer::create(context); }, "COMPUTADOR", "INDICE", "INDICE, DESCRICAO, ENDERECOIP, TIPO, STATUS, SETOR",
         "INDICE, DESCRICAO, ENDERECOIP, TIPO, STATUS, SETOR", true},
        {[&] { return assets::TCad_Impressor::create(context); }, "IMPRESSORA", "INDICE",
         "INDICE, DESCRICAO, MODELO, ENDERECOIP, TIPO, STATUS, COMPUTADOR, SETOR", "INDICE, DESCRICAO, MODELO, ENDERECOIP, TIPO, STATUS, COMPUTADOR, SETOR", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        // The form is kept for the whole iteration, since the dataset checked belongs to its
        // controller.
        auto form = c.open();
        const db::Dataset& ds = form->controller().dataset();
        const QString table = QString::fromUtf8(c.table), key = QString::fromUtf8(c.key), editable = QString::fromUtf8(c.editable);
        QStringList params;
        for (const QString& col : editable.split(QStringLiteral(", ")))
            params << u':' + col;
        // For GRUPO1 this gives "insert into GRUPO1 (GRUPO, DESCRICAO, GRUPOP)\nvalues (:GRUPO,
        // :DESCRICAO, :GRUPOP)\nreturning GRUPO".
        QString insert = QStringLiteral("insert into %1 (%2)\nvalues (%3)").arg(table, editable, params.join(QStringLiteral(", ")));
        if (c.returnsKey)
            insert += QStringLiteral("\nreturning ") + key;
        EXPECT_EQ(ds.insertSql(), insert);
        // Only the update's start and end are compared: the key must be its first assignment, and
        // the row is found by the key's old value, the :OLD_ parameter.
        EXPECT_TRUE(ds.modifySql().startsWith(QStringLiteral("update %1\nset %2 = :%2, ").arg(table, key)));
        EXPECT_TRUE(ds.modifySql().endsWith(QStringLiteral("\nwhere %1 = :OLD_%1").arg(key)));
        EXPECT_EQ(ds.deleteSql(), QStringLiteral("delete from %1\nwhere %2 = :OLD_%2").arg(table, key));
        // A refresh list may name columns the insert does not write, such as DATASINC for SETOR
        // and GRUPO1.
        EXPECT_EQ(ds.refreshSql(), QStringLiteral("Select %1\nfrom %2\nwhere %3 = :%3").arg(QString::fromUtf8(c.refresh), table, key));
        EXPECT_TRUE(ds.isActive());
    }

    // UFIR: a row is its date and value together, and nothing comes back from the insert.
    auto ufir = assets::TCad_UFIR::create(context, dados);
    const db::Dataset& u = ufir->controller().dataset();
    EXPECT_EQ(u.insertSql(), QStringLiteral("insert into UFIR (UFIR, VALOR)\nvalues (:UFIR, :VALOR)"));
    EXPECT_EQ(u.deleteSql(), QStringLiteral("delete from UFIR\nwhere UFIR = :OLD_UFIR and\nVALOR = :OLD_VALOR"));
    // Dates are listed newest first.
    EXPECT_EQ(u.selectSql(), QStringLiteral("select * from UFIR\nORDER BY UFIR\nDESC"));
}
