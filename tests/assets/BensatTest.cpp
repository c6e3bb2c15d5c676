/*
 * Exercises the asset controller without any window, against the demo database with a fixed clock
 * and a session for user 3 with full rights. The fixture adds tags, a supplier and a missing
 * warranty to assets 5 and 6 before the controller opens, so its first read sees them. Each test
 * drives the controller's commands (incluir, alterar, confirmar, copiar, excluir, searches, date
 * shortcuts) and checks the dataset's state and fields, the messages the prompter recorded and
 * rows read back through the Bensat transaction. Changes from "another workstation" are committed
 * through the same transaction with commitRetaining. One test covers the tag captions chosen from
 * a company number.
 */
#include "support/SuiteFixture.h"

#include <assets/BensatController.h>
#include <data/Clock.h>
#include <data/Session.h>
#include <data/TDados.h>
#include <db/DbError.h>
#include <db/Statement.h>

#include <QSet>
#include <QSignalSpy>
#include <gtest/gtest.h>

using assets::BensatController;
using assets::BensatPage;
using assets::BensatSearch;
using data::Button;
using db::DatasetState;

namespace {

// The hospital's demo assets: codes 1 to 200, asset n tagged "000" + (n + 100).
class BensatTest : public testsupport::SuiteFixture {
protected:
    // The fixed clock makes today and now constants the tests can compare against; the session
    // stands for user 3.
    BensatTest()
        : SuiteFixture(true), clock(QDateTime(QDate(2026, 12, 12), QTime(10, 30))), session{true, 3, QStringLiteral("ANA")},
          dados(*sgbd, prompter, session)
    {
        // Done before the controller is built and opened, so its first read already holds these
        // tags and the changed supplier.
        exec(QStringLiteral("update BENSATONIO set PLACA2 = 'X2-5', PLACA3 = 'X3-5', SERIAL = 'SN-0005' where PRODUTO = 5"));
        exec(QStringLiteral("update BENSATONIO set PLACA2 = 'X2-6', PLACA3 = 'X3-6', CLIFOR = 2, GARANTIA = NULL where PRODUTO = 6"));
        // Rights come through a callback; here all three are granted.
        form = std::make_unique<BensatController>(*sgbd, dados, prompter, session, clock, [] { return records::Rights{true, true, true}; });
        form->open();
    }

    void exec(const QString& sql)
    {
        // Runs in the Bensat transaction the controller also uses, then commits while keeping it
        // open.
        db::Statement st(sgbd->transaction(data::Db::Bensat), sql);
        st.execute();
        sgbd->transaction(data::Db::Bensat).commitRetaining();
    }

    QVariant stored(const QString& column, int produto)
    {
        // The column is put into the text by arg, while the code goes in as a parameter.
        db::Statement st(sgbd->transaction(data::Db::Bensat), QStringLiteral("select %1 from BENSATONIO where PRODUTO = :P").arg(column));
        st.setParam(QStringLiteral("P"), produto);
        st.open();
        // A missing row yields the marker text "<no row>", which tells it apart from a NULL value.
        return st.fetch() ? st.value(0) : QVariant(QStringLiteral("<no row>"));
    }

    db::Dataset& ds() { return form->dataset(); }
    // An empty dataset reads as code 0.
    qint64 shown() { return ds().isEmpty() ? 0 : ds().field(QStringLiteral("PRODUTO")).asInt64(); }
    // Trimmed so blanks around stored text don't count in comparisons.
    QString value(const QString& f) { return ds().field(f).asString().trimmed(); }

    void show(qint64 code)
    {
        form->showAsset(code);
        // A fatal failure here only leaves the helper; the test itself carries on.
        ASSERT_EQ(shown(), code);
    }

    data::FixedClock clock;
    data::Session session;
    data::TDados dados;
    std::unique_ptr<BensatController> form;
};

TEST(BensatCaptions, FollowTheCompanyNumber)
{
    // The same company number with and without punctuation gives the same captions, so the check
    // ignores the formatting; any other number, or none, gets the plain captions.
    const std::pair<const char*, QStringList> cases[] = {
        {"12345678000195", {"Tmb HVRZ", "Tombo ZEZ", "Tombo PVRZ"}},
        {"12.345.678/0001-95", {"Tmb HVRZ", "Tombo ZEZ", "Tombo PVRZ"}},
        {"11222333000181", {"Tombo", "Tombo SS", "Tombo OS"}},
        {"", {"Tombo", "Tombo SS", "Tombo OS"}},
    };
    for (const auto& [cnpj, expected] : cases) {
        const assets::TagCaptions c = assets::tagCaptions(QString::fromLatin1(cnpj));
        EXPECT_EQ(QStringList({c.placa, c.placa2, c.placa3}), expected) << cnpj;
    }
}

TEST_F(BensatTest, OpensOnTheNewestAssetAndANewAssetTakesItsDefaultsAndTheServersKey)
{
    // Opening shows the highest code, 200.
    EXPECT_EQ(shown(), 200);
    EXPECT_EQ(form->captions().placa, QStringLiteral("Tombo")); // the demo hospital numbers its own way

    form->incluir();
    ASSERT_EQ(ds().state(), DatasetState::Insert);
    // The forecast is the newest code plus one: 200 + 1 = 201.
    EXPECT_EQ(shown(), 201); // the forecast
    // Defaults: purchase date today, creating user 3 from the session, creation stamp the clock's
    // now.
    EXPECT_EQ(ds().field(QStringLiteral("COMPRA")).asDate(), QDate(2026, 12, 12));
    EXPECT_EQ(ds().field(QStringLiteral("USER1")).asInt(), 3);
    EXPECT_EQ(ds().field(QStringLiteral("DATA1")).asDateTime(), clock.now());

    // Group and unit are required: the post stops and the new asset stays.
    ds().field(QStringLiteral("NOME")).setValue(QStringLiteral("Monitor multiparamétrico"));
    // Without group and unit the post throws UsageError and the asset stays in insert with what
    // was typed.
    EXPECT_THROW(form->confirmar(), db::UsageError);
    EXPECT_EQ(ds().state(), DatasetState::Insert);
    ds().field(QStringLiteral("GRUPO")).setValue(1);
    ds().field(QStringLiteral("UNIDADE")).setValue(1);
    // Useful life accepts at most 300: 301 is refused when set, 300 is taken.
    EXPECT_THROW(ds().field(QStringLiteral("VIDAUTIL")).setValue(301), db::UsageError);
    ds().field(QStringLiteral("VIDAUTIL")).setValue(300);
    // Someone else took the forecast meanwhile: the server gives the next number.
    exec(QStringLiteral("insert into BENSATONIO (PRODUTO, NOME, GRUPO, UNIDADE) values (201, 'Outro', 1, 1)"));
    form->confirmar();
    EXPECT_EQ(ds().state(), DatasetState::Browse);
    // Forecast 201 was taken by the row inserted above, so the saved asset got 202.
    EXPECT_EQ(shown(), 202);
    EXPECT_EQ(stored(QStringLiteral("NOME"), 202).toString(), QStringLiteral("Monitor multiparamétrico"));
    EXPECT_EQ(stored(QStringLiteral("VIDAUTIL"), 202).toInt(), 300);
}

TEST_F(BensatTest, TagNumbersAreUniqueWithinTheirOwnColumnExceptForTheAssetItself)
{
    struct Case {
        const char* column;
        QString value;
        QString refusal; // empty: accepted
    };
    const Case cases[] = {
        {"PLACA", QStringLiteral("000110"), QStringLiteral("Tombo já utilizado, produto: 10!")},
        {"PLACA", QStringLiteral("000101"), {}}, // its own number
        {"PLACA2", QStringLiteral("X2-5"), QStringLiteral("Tombo já utilizado, produto: 5!")},
        {"PLACA3", QStringLiteral("X3-6"), QStringLiteral("Tombo já utilizado, produto: 6!")},
        {"PLACA2", QStringLiteral("X3-5"), {}}, // another asset's third tag
        {"PLACA", QStringLiteral("X2-5"), {}},
        {"PLACA", QStringLiteral("O'1"), {}},
    };
    // Every case runs in the same edit of asset 1, which is cancelled at the end.
    show(1);
    form->alterar();
    for (const Case& c : cases) {
        // Cleared so each case's messages are checked on their own.
        prompter.clear();
        const QString column = QString::fromLatin1(c.column);
        const QString before = value(column);
        if (c.refusal.isEmpty()) {
            EXPECT_NO_THROW(ds().field(column).setValue(c.value)) << c.column;
            EXPECT_EQ(value(column), c.value);
            EXPECT_TRUE(prompter.texts().isEmpty());
        } else {
            // A taken tag throws Abort, puts the previous value back and shows a single error
            // message naming the asset that holds it.
            EXPECT_THROW(ds().field(column).setValue(c.value), db::Abort) << c.column;
            EXPECT_EQ(value(column), before); // restored
            EXPECT_EQ(prompter.texts(), QStringList{c.refusal});
            EXPECT_EQ(prompter.shown().back().kind, data::MessageKind::Error);
        }
    }
    ds().cancel();
}

TEST_F(BensatTest, ANewAssetMayNotTakeATagInUse)
{
    form->incluir();
    // On a new asset, "000101" belongs to asset 1 and is refused.
    EXPECT_THROW(ds().field(QStringLiteral("PLACA")).setValue(QStringLiteral("000101")), db::Abort);
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Tombo já utilizado, produto: 1!")});
    // The refused tag is not kept: the field stays null.
    EXPECT_TRUE(ds().field(QStringLiteral("PLACA")).isNull());
}

TEST_F(BensatTest, SupplierMustExistInTheWarehouseAndItsNameFollowsTheAsset)
{
    show(6);
    // The supplier's name is read from the warehouse by the asset's CLIFOR, here 2.
    EXPECT_EQ(form->supplierName(), QStringLiteral("VITALIS TECNOLOGIA MÉDICA LTDA"));
    form->alterar();
    // An unregistered supplier throws Abort and leaves CLIFOR at 2.
    EXPECT_THROW(ds().field(QStringLiteral("CLIFOR")).setValue(99999), db::Abort);
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Cliente/Fornecedor não Cadastrado")});
    EXPECT_EQ(ds().field(QStringLiteral("CLIFOR")).asInt(), 2);
    ds().field(QStringLiteral("CLIFOR")).setValue(1);
    EXPECT_EQ(form->supplierName(), QStringLiteral("MEDSUL COMÉRCIO DE EQUIPAMENTOS HOSPITALARES LTDA"));
    // Cancelling rereads the asset and its supplier's name.
    ds().cancel();
    EXPECT_EQ(form->supplierName(), QStringLiteral("VITALIS TECNOLOGIA MÉDICA LTDA"));

    // A supplier picked in the search window starts the edit and passes the same check.
    form->setSupplier(1);
    EXPECT_EQ(ds().state(), DatasetState::Edit);
    EXPECT_EQ(form->supplierName(), QStringLiteral("MEDSUL COMÉRCIO DE EQUIPAMENTOS HOSPITALARES LTDA"));
    ds().field(QStringLiteral("CLIFOR")).clear();
    // Clearing CLIFOR empties the name.
    EXPECT_EQ(form->supplierName(), QString());
    ds().cancel();

    // A new asset shows no supplier.
    EXPECT_EQ(form->supplierName(), QStringLiteral("VITALIS TECNOLOGIA MÉDICA LTDA"));
    form->incluir();
    // With no supplier set, a new asset has an empty name.
    EXPECT_EQ(form->supplierName(), QString());
}

TEST_F(BensatTest, SearchesFindTheFirstMatchOrReturnToTheAssetShown)
{
    struct Case {
        BensatSearch what;
        QString answer;
        qint64 expected; // 0: not found, back on the asset shown
    };
    // "000150" is asset 150 - 100 = 50.
    const Case cases[] = {
        {BensatSearch::Placa, QStringLiteral("000150"), 50},
        {BensatSearch::Placa, QStringLiteral("999999"), 0},
        {BensatSearch::Placa, QStringLiteral("O'1"), 0},     // an apostrophe is just a character
        {BensatSearch::Placa2, QStringLiteral("X2-5"), 5},
        {BensatSearch::Placa3, QStringLiteral("X3-6"), 6},    // the third tag's own column
        {BensatSearch::Placa2, QStringLiteral("X3-6"), 0},
        {BensatSearch::Placa2, QStringLiteral("123456789"), 0}, // longer than the column
        {BensatSearch::Serial, QStringLiteral("SN-0005"), 5},
    };
    for (const Case& c : cases) {
        // Each case starts from asset 20; a miss shows "Registro não Encontrado!" and returns to
        // 20.
        show(20);
        prompter.clear();
        prompter.type(c.answer);
        // The answer queued above is taken as the value to find in the chosen column.
        form->search(c.what);
        EXPECT_EQ(shown(), c.expected ? c.expected : 20) << c.answer.toStdString();
        EXPECT_EQ(prompter.texts(), c.expected ? QStringList() : QStringList{QStringLiteral("Registro não Encontrado!")})
            << c.answer.toStdString();
        EXPECT_EQ(ds().state(), DatasetState::Browse);
    }
    // An empty answer or a cancelled box does nothing.
    show(20);
    prompter.clear();
    // An empty answer for the tag search, then a cancelled input box for the serial search:
    // neither moves nor shows a message.
    prompter.type(QString());
    form->search(BensatSearch::Placa);
    prompter.cancelInput();
    form->search(BensatSearch::Serial);
    EXPECT_EQ(shown(), 20);
    EXPECT_TRUE(prompter.texts().isEmpty());
    EXPECT_EQ(prompter.inputCaptions().first(), QStringLiteral("Ir Para / Codigo..."));
}

TEST_F(BensatTest, CopyTakesTheDescriptiveFieldsAndLeavesTagsSupplierAndDatesOut)
{
    show(6);
    const QString nome = value(QStringLiteral("NOME"));
    const QDate compra = ds().field(QStringLiteral("COMPRA")).asDate();
    // A valid purchase date other than today lets the check after copying tell the source's date
    // from the default.
    ASSERT_TRUE(compra.isValid());
    ASSERT_NE(compra, clock.today());
    // Counts the signal the controller emits to put the cursor on the tag.
    QSignalSpy focusTag(form.get(), &BensatController::focusTag);

    prompter.answer(Button::Yes);
    form->copiar();
    EXPECT_EQ(prompter.shown().back().text, QStringLiteral("Deseja inserir um novo bem com os dados do atual?"));
    EXPECT_EQ(prompter.shown().back().title, QStringLiteral("Confirmação de Inclusão"));
    ASSERT_EQ(ds().state(), DatasetState::Insert);
    // The copy is a new asset with the forecast code 201.
    EXPECT_EQ(shown(), 201);
    EXPECT_EQ(value(QStringLiteral("NOME")), nome);
    // Unlike a plain inclusion, the copy keeps the source's purchase date.
    EXPECT_EQ(ds().field(QStringLiteral("COMPRA")).asDate(), compra); // the source's, not today
    EXPECT_TRUE(ds().field(QStringLiteral("GARANTIA")).isNull());
    // Tags, serial, invoice, supplier, write-off, remarks and accounting entry are left out of the
    // copy.
    for (const char* f : {"PLACA", "PLACA2", "PLACA3", "SERIAL", "NF", "CLIFOR", "BAIXA", "OBSERVACAO", "CONTABIL"})
        EXPECT_TRUE(ds().field(QString::fromLatin1(f)).isNull()) << f;
    EXPECT_EQ(ds().field(QStringLiteral("GRUPO")).value(), stored(QStringLiteral("GRUPO"), 6));
    EXPECT_EQ(focusTag.count(), 1);
    // No one took 201 this time, so the copy is saved under the forecast code.
    form->confirmar();
    EXPECT_EQ(stored(QStringLiteral("NOME"), 201).toString(), nome);

    // No: nothing happens.
    prompter.answer(Button::No);
    // After the save the dataset is browsing; answering No keeps it so.
    form->copiar();
    EXPECT_EQ(ds().state(), DatasetState::Browse);
}

TEST_F(BensatTest, CancelReturnsToTheNewestAfterANewAssetAndRereadsAfterAnEdit)
{
    show(30);
    form->incluir();
    // No to the cancel question keeps the new asset being inserted.
    prompter.answer(Button::No);
    form->naoConfirmar();
    EXPECT_EQ(ds().state(), DatasetState::Insert);
    prompter.answer(Button::Yes);
    form->naoConfirmar();
    EXPECT_EQ(prompter.texts().last(), QStringLiteral("Cancelar Atualizações no Registro?"));
    // Cancelling a new asset goes back to the newest asset, 200, not to 30 where it started.
    EXPECT_EQ(shown(), 200);

    show(30);
    form->alterar();
    ds().field(QStringLiteral("MARCA")).setValue(QStringLiteral("Trocada"));
    // A change by another workstation to a column the edit did not touch.
    exec(QStringLiteral("update BENSATONIO set MODELO = 'Outro posto' where PRODUTO = 30")); // another workstation
    prompter.answer(Button::Yes);
    form->naoConfirmar();
    EXPECT_EQ(shown(), 30);
    EXPECT_NE(value(QStringLiteral("MARCA")), QStringLiteral("Trocada"));
    // Cancelling an edit rereads the row: the typed brand is gone and the other workstation's
    // model shows.
    EXPECT_EQ(value(QStringLiteral("MODELO")), QStringLiteral("Outro posto"));
}

TEST_F(BensatTest, DeleteStampsTheUserAndRemovesTogetherOrNotAtAll)
{
    const QVariant creator = stored(QStringLiteral("USER1"), 200);
    // A rule of the database that refuses the delete (as another module's trigger might).
    exec(QStringLiteral("create exception E_SEM_EXCLUSAO 'Bem com pendências'"));
    exec(QStringLiteral("create trigger T_SEM_EXCLUSAO for BENSATONIO before delete as begin "
                        "if (old.PRODUTO = 200) then exception E_SEM_EXCLUSAO; end"));
    prompter.answer(Button::Yes);
    // The database error reaches the caller and the form stays on 200.
    EXPECT_THROW(form->excluir(), db::DbError);
    EXPECT_EQ(shown(), 200);
    EXPECT_EQ(stored(QStringLiteral("USER1"), 200), creator);
    // Neither the user nor the time stamp was written, so stamp and delete fail together.
    EXPECT_TRUE(stored(QStringLiteral("DATA2"), 200).isNull() || stored(QStringLiteral("DATA2"), 200) != QVariant(clock.now()));

    show(199);
    prompter.answer(Button::No);
    // No to "Excluir Registro?" keeps 199.
    form->excluir();
    EXPECT_EQ(stored(QStringLiteral("PRODUTO"), 199).toInt(), 199);
    prompter.answer(Button::Yes);
    form->excluir();
    EXPECT_EQ(stored(QStringLiteral("PRODUTO"), 199).toString(), QStringLiteral("<no row>"));
    // After the delete the form moves to the newest asset.
    EXPECT_EQ(shown(), 200); // "Ultimo Registro"
    EXPECT_EQ(prompter.texts().last(), QStringLiteral("Excluir Registro?"));
}

TEST_F(BensatTest, CommandsActOnlyOnTheDataTabAndDateShortcutsOnlyWhileEditing)
{
    show(6);
    // On the listing tab every record command does nothing and asks nothing.
    form->setPage(BensatPage::Listagem);
    form->incluir();
    form->alterar();
    form->copiar();
    form->excluir();
    EXPECT_EQ(ds().state(), DatasetState::Browse);
    EXPECT_TRUE(prompter.texts().isEmpty());
    form->setPage(BensatPage::Dados);

    // Browsing, the shortcut leaves the purchase date alone.
    form->dataDeHoje(); // browsing: nothing
    EXPECT_NE(ds().field(QStringLiteral("COMPRA")).asDate(), clock.today());
    EXPECT_THROW(form->limparBaixa(), db::UsageError); // the button lets the data layer refuse

    form->alterar();
    ds().field(QStringLiteral("BAIXA")).setValue(QDateTime(QDate(2026, 12, 1), QTime()));
    form->dataDeHoje(); // from whichever date edit: the purchase date
    EXPECT_EQ(ds().field(QStringLiteral("COMPRA")).asDate(), clock.today());
    // The warranty date is left untouched.
    EXPECT_TRUE(ds().field(QStringLiteral("GARANTIA")).isNull());
    form->limpaDataBaixa();
    EXPECT_TRUE(ds().field(QStringLiteral("BAIXA")).isNull());
    form->limparDataCompra();
    EXPECT_TRUE(ds().field(QStringLiteral("COMPRA")).isNull());
}

TEST_F(BensatTest, WritingOffAndSavingKeepsTheLabelSelectionAndExportMarkSetMeanwhile)
{
    show(7);
    form->alterar();
    // Setting a write-off date is what takes the asset out of service.
    ds().field(QStringLiteral("BAIXA")).setValue(QDateTime(QDate(2026, 12, 10), QTime()));
    // Meanwhile the list tab marks it for labels and the export marks it as sent.
    exec(QStringLiteral("update BENSATONIO set SELECAO = 'S', IMPORTADOFIN = 'S' where PRODUTO = 7"));
    form->confirmar();
    EXPECT_EQ(stored(QStringLiteral("BAIXA"), 7).toDateTime().date(), QDate(2026, 12, 10));
    // Saving the write-off keeps both marks set meanwhile.
    EXPECT_EQ(stored(QStringLiteral("SELECAO"), 7).toString(), QStringLiteral("S"));
    EXPECT_EQ(stored(QStringLiteral("IMPORTADOFIN"), 7).toString(), QStringLiteral("S"));
    // The user who changed it is stamped as 3, the session user.
    EXPECT_EQ(stored(QStringLiteral("USER2"), 7).toInt(), 3);
    EXPECT_EQ(shown(), 7);
    EXPECT_EQ(value(QStringLiteral("SELECAO")), QStringLiteral("S")); // read again after saving

    // Clearing the date puts it back in service.
    form->alterar();
    ds().field(QStringLiteral("BAIXA")).clear();
    form->confirmar();
    // Saving a cleared date stores NULL.
    EXPECT_TRUE(stored(QStringLiteral("BAIXA"), 7).isNull());
}

TEST_F(BensatTest, SubGroupListFollowsTheAssetShownNotAGroupBeingChanged)
{
    exec(QStringLiteral("update BENSATONIO set GRUPO = 1 where PRODUTO = 10"));
    exec(QStringLiteral("update BENSATONIO set GRUPO = 2 where PRODUTO = 11"));
    // Collects column 2, the parent group, of each sub-group row offered, skipping rows without
    // one.
    auto listed = [this] {
        // The parent groups of the sub-groups offered.
        QList<int> parents;
        db::Dataset& list = form->subGrupos();
        for (int r = 0; r < list.recordCount(); ++r)
            if (form->offersSubGroup(r) && !list.rowValue(r, 2).isNull())
                parents << list.rowValue(r, 2).toInt();
        return parents;
    };
    show(10);
    const QList<int> ofGroup1 = listed();
    ASSERT_FALSE(ofGroup1.isEmpty());
    // Asset 10 has group 1, so only sub-groups of group 1 are offered.
    EXPECT_TRUE(std::all_of(ofGroup1.begin(), ofGroup1.end(), [](int g) { return g == 1; }));
    form->alterar();
    ds().field(QStringLiteral("GRUPO")).setValue(2);
    // Changing the group during the edit does not change what is offered.
    EXPECT_EQ(listed(), ofGroup1);
    form->confirmar();
    const QList<int> ofGroup2 = listed();
    // Once saved, the list follows the asset's new group, 2.
    EXPECT_TRUE(std::all_of(ofGroup2.begin(), ofGroup2.end(), [](int g) { return g == 2; }));
    show(11);
    EXPECT_EQ(listed(), ofGroup2);

    // Sectors: those of the asset's unit and those of none, following a unit being chosen.
    auto sectorUnits = [this] {
        QSet<int> units;
        db::Dataset& list = form->setores();
        for (int r = 0; r < list.recordCount(); ++r)
            if (form->offersSector(r))
                units << (list.rowValue(r, 2).isNull() ? 0 : list.rowValue(r, 2).toInt());
        return units;
    };
    exec(QStringLiteral("update BENSATONIO set UNIDADE = 1 where PRODUTO = 11"));
    show(10);
    // Going to 10 and back makes the form read asset 11 again, with the unit set above.
    show(11);
    EXPECT_TRUE(sectorUnits().contains(1));
    EXPECT_FALSE(sectorUnits().contains(2));
    form->alterar();
    // Unlike the sub-groups, sectors follow a unit chosen during the edit.
    ds().field(QStringLiteral("UNIDADE")).setValue(2);
    EXPECT_TRUE(sectorUnits().contains(2));
    EXPECT_FALSE(sectorUnits().contains(1));
}

} // namespace
