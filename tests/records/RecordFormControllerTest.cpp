/*
 * Tests RecordFormController and its free functions: evaluateState's table of enabled buttons and
 * status text, the audit texts, and whole form sessions over SETOR and BENSATONIO in the bensat
 * database. The fixture inserts a filial and a group, and helpers add sectors or assets.
 * sectorsForm and assetForm set the dataset's SQL and key, then build a controller from a
 * FormConfig with the fixture's prompter, a session for user 5 and a fixed clock. Tests drive the
 * controller as a user would (open, navigate, goToCode, incluir, alterar, confirmar, excluir) and
 * check the dataset's current key, its state and the texts the prompter recorded.
 */
#include "support/SuiteFixture.h"

#include <data/Clock.h>
#include <data/Session.h>
#include <db/Statement.h>
#include <records/RecordFormController.h>

#include <gtest/gtest.h>

using namespace records;
using data::Button;
using db::DatasetState;

// In Browse each right switches on its own buttons. In Edit and Insert only the last two flags are
// on, whatever the rights. Inactive enables nothing and shows the status text passed in.
TEST(RecordForm, EnablingTableByStateRightsAndAdministrator)
{
    struct Case {
        DatasetState state;
        Rights rights;
        Enabled expected;
    };
    const Rights none{};
    const Rights insertOnly{true, false, false, false, false};
    const Rights changeDelete{false, true, true, false, false};
    const Rights admin = Rights::administrator();
    const Case cases[] = {
        {DatasetState::Browse, none, {true, false, false, false, false, false, false, QStringLiteral("Navegando...")}},
        {DatasetState::Browse, insertOnly, {true, true, false, false, true, false, false, QStringLiteral("Navegando...")}},
        {DatasetState::Browse, changeDelete, {true, false, true, true, false, false, false, QStringLiteral("Navegando...")}},
        {DatasetState::Browse, admin, {true, true, true, true, true, false, false, QStringLiteral("Navegando...")}},
        {DatasetState::Edit, admin, {false, false, false, false, false, true, true, QStringLiteral("Editando...")}},
        {DatasetState::Insert, insertOnly, {false, false, false, false, false, true, true, QStringLiteral("Incluindo...")}},
        {DatasetState::Inactive, admin, {false, false, false, false, false, false, false, QStringLiteral("Editando...")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(evaluateState(c.state, c.rights, QStringLiteral("Editando...")), c.expected) << static_cast<int>(c.state);
}

TEST(RecordForm, AuditTexts)
{
    const QDateTime d1(QDate(2025, 3, 4), QTime(9, 15, 0));
    const QDateTime d2(QDate(2026, 1, 2), QTime(0, 0));
    // A creator code of 0 gives the no-information text.
    EXPECT_EQ(assetAuditText(0, {}, {}, 0, {}, {}), QStringLiteral("Nenhuma Informação Disponível"));
    EXPECT_EQ(assetAuditText(3, QStringLiteral("Ana"), d1, 0, {}, {}),
              QStringLiteral("Responsável pela inclusão:Ana\rData da Inclusão:04/03/2025 09:15:00"));
    // Lines are separated by CR, and the change date shows no time, unlike the inclusion date.
    EXPECT_EQ(assetAuditText(3, QStringLiteral("Ana"), d1, 4, QStringLiteral("Rui"), d2),
              QStringLiteral("Responsável pela inclusão:Ana\rData da Inclusão:04/03/2025 09:15:00\r"
                             "Responsável pela Ult. Alteração:Rui\rData da Alteração:02/01/2026"));

    const AuditPerson ana{QStringLiteral("3"), QStringLiteral("Ana"), QStringLiteral("TI"), QStringLiteral("04/03/2025"), QStringLiteral("10.0.0.3"), QString()};
    const AuditPerson rui{QStringLiteral("4"), QStringLiteral("Rui"), QStringLiteral("Patrimônio"), QStringLiteral("02/01/2026"), QString(), QStringLiteral("Bensat-1.0")};
    // With no changer the heading and the ip line are worded differently from the two-person text,
    // and there is no blank line or version line.
    EXPECT_EQ(sharedAuditText(ana, {}), QStringLiteral("Responsável pela inclusão: 3 - Ana\rDepartamento do Usuário: TI\rData da inclusão: 04/03/2025\r"
                                                       "Ip da máquina da inclusao:10.0.0.3\r"));
    EXPECT_EQ(sharedAuditText(ana, rui),
              QStringLiteral("Responsável pela inclusão/Geração: 3 - Ana\rDepartamento do Usuário: TI\rData da inclusão: 04/03/2025\r"
                             "Ip da máquina de inclusao:10.0.0.3\r\r"
                             "Responsável pela ultima alteração: 4 - Rui\rDepartamento do Usuário: Patrimônio\rData da alteração: 02/01/2026\r"
                             "Versão na alteração:Bensat-1.0\r"));
    // A person whose code is "0" gives the no-authorship text.
    EXPECT_EQ(sharedAuditText({QStringLiteral("0")}, {}), QStringLiteral("Nenhuma Informação Disponível sobre autoria da informação"));
}

namespace {

class RecordFormTest : public testsupport::SuiteFixture {
protected:
    // Filial 1 and group 1 are inserted before any test runs; commitRetaining commits them on the
    // dataset's transaction and keeps that transaction open.
    RecordFormTest()
    {
        db::Transaction& tr = sgbd->transaction(data::Db::Bensat);
        db::Statement::exec(tr, QStringLiteral("INSERT INTO FILIAL (FILIAL, DESCRICAO) VALUES (1, 'Matriz')"));
        db::Statement::exec(tr, QStringLiteral("INSERT INTO GRUPOP (GRUPO, DESCRICAO) VALUES (1, 'Móveis')"));
        tr.commitRetaining();
    }

    void sectors(std::initializer_list<int> keys)
    {
        db::Transaction& tr = sgbd->transaction(data::Db::Bensat);
        for (int k : keys)
            db::Statement::exec(tr, QStringLiteral("INSERT INTO SETOR (SETOR, DESCRICAO) VALUES (:K, :D)"),
                                {{QStringLiteral("K"), k}, {QStringLiteral("D"), QStringLiteral("Setor %1").arg(k)}});
        tr.commitRetaining();
    }

    void assets(std::initializer_list<int> keys)
    {
        db::Transaction& tr = sgbd->transaction(data::Db::Bensat);
        for (int k : keys)
            db::Statement::exec(tr, QStringLiteral("INSERT INTO BENSATONIO (PRODUTO, NOME, GRUPO, UNIDADE) VALUES (:K, :N, 1, 1)"),
                                {{QStringLiteral("K"), k}, {QStringLiteral("N"), QStringLiteral("Bem %1").arg(k)}});
        tr.commitRetaining();
    }

    std::unique_ptr<RecordFormController> sectorsForm(db::Dataset& ds)
    {
        // Ordered by key, so navigation and the generator forecast follow SETOR order.
        ds.setSelectSql(QStringLiteral("select * from SETOR\norder by SETOR"));
        ds.generateStatements(QStringLiteral("SETOR"), {QStringLiteral("SETOR")});
        FormConfig c;
        c.table = QStringLiteral("SETOR");
        c.keyField = QStringLiteral("SETOR");
        c.generator = QStringLiteral("GEN_SETOR");
        return std::make_unique<RecordFormController>(ds, c, *sgbd, prompter, session, clock);
    }

    std::unique_ptr<RecordFormController> assetForm(db::Dataset& ds)
    {
        // The select filters on PRODUTO = 0, so the dataset opens empty and the controller finds
        // rows for this single-record scheme.
        ds.setSelectSql(QStringLiteral("select * from BENSATONIO\nWHERE PRODUTO = 0"));
        ds.generateStatements(QStringLiteral("BENSATONIO"), {QStringLiteral("PRODUTO")});
        FormConfig c;
        c.scheme = Scheme::SingleRecord;
        c.table = QStringLiteral("BENSATONIO");
        c.keyField = QStringLiteral("PRODUTO");
        c.generator = QStringLiteral("GEN_BENSATONIO");
        c.audited = true;
        // After confirmar the form stays on the saved key, as the asset test checks.
        c.reopenAfterChange = true;
        return std::make_unique<RecordFormController>(ds, c, *sgbd, prompter, session, clock);
    }

    // Gives -1 on an empty dataset so checks never read a field when there is no row.
    int key(db::Dataset& ds, const char* field) { return ds.isEmpty() ? -1 : ds.field(QString::fromUtf8(field)).asInt(); }

    data::Session session{true, 5, QStringLiteral("Juliana"), 0};
    data::FixedClock clock{QDateTime(QDate(2026, 12, 12), QTime(10, 0))};
};

} // namespace

// Rights come from the provider on open and again on each activation, but an activation during an
// edit enables none of incluir, alterar or excluir. With no rights, typing and incluir leave the
// dataset in Browse. readRights binds operator and program and ignores blanks around the stored
// name.
TEST_F(RecordFormTest, RightsComeFromTheUsersOwnRowAndActivationNeverEnablesWhileEditing)
{
    sectors({1, 2});
    db::Dataset ds(sgbd->transaction(data::Db::Bensat));
    auto form = sectorsForm(ds);
    Rights row{true, true, false, false, false};
    form->setRightsProvider([&] { return row; });
    form->open();
    EXPECT_TRUE(form->enabled().incluir);
    EXPECT_FALSE(form->enabled().excluir);

    form->alterar();
    EXPECT_EQ(form->enabled().estado, QStringLiteral("Editando..."));
    row = Rights{true, true, true, false, false};
    // Rights now include excluir, yet while editing the three commands stay off; excluir turns on
    // only once the edit is cancelled.
    form->activated();
    EXPECT_FALSE(form->enabled().incluir || form->enabled().alterar || form->enabled().excluir);
    form->naoConfirmar();
    EXPECT_TRUE(form->enabled().excluir);

    // No row: no rights, and typing while browsing does not start an edit.
    row = Rights{};
    form->activated();
    EXPECT_FALSE(form->enabled().incluir);
    EXPECT_FALSE(form->beginTyping());
    EXPECT_EQ(ds.state(), DatasetState::Browse);
    form->incluir();
    EXPECT_EQ(ds.state(), DatasetState::Browse);

    // The rights row is read per user and program, with bound values.
    db::Statement::exec(sgbd->transaction(data::Db::Fatura),
                        QStringLiteral("INSERT INTO ACESSOSP (OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (5, 'Setor''s', 'S', 'N', 'S')"));
    const Rights read = readRights(*sgbd, 5, QStringLiteral("Setor's"));
    EXPECT_TRUE(read.incluir && !read.alterar && read.excluir);
    // No row for operator 6 and this program gives no rights.
    EXPECT_FALSE(readRights(*sgbd, 6, QStringLiteral("Setor's")).incluir);
    // A name stored with blanks around it is the same program.
    db::Statement::exec(sgbd->transaction(data::Db::Fatura),
                        QStringLiteral("INSERT INTO ACESSOSP (OPERADOR, PROGRAMA, INCLUIR) VALUES (6, ' Grupos ', 'S')"));
    EXPECT_TRUE(readRights(*sgbd, 6, QStringLiteral("Grupos")).incluir);
    // Operator 1 reads as administrator for any program.
    EXPECT_TRUE(readRights(*sgbd, 1, QStringLiteral("qualquer")).admin);
}

TEST_F(RecordFormTest, WholeTableCommandsGoToAndDeletionCommittedAtOnce)
{
    sectors({1, 2, 7});
    db::Dataset ds(sgbd->transaction(data::Db::Bensat));
    auto form = sectorsForm(ds);
    form->setRightsProvider([] { return Rights::administrator(); });
    form->open();

    // 7 is found; 99 does not exist and abc is not a number, yet both leave the form on 7 with no
    // message.
    for (const char* answer : {"7", "99", "abc"}) {
        prompter.type(QString::fromUtf8(answer));
        form->goToCode();
        EXPECT_EQ(key(ds, "SETOR"), 7) << answer; // found, then silently kept
    }
    form->navigate(3); // at the end: nothing happens, nothing is said
    EXPECT_EQ(key(ds, "SETOR"), 7);

    form->incluir();
    EXPECT_EQ(key(ds, "SETOR"), 8); // the generator's forecast
    ds.field(QStringLiteral("DESCRICAO")).setValue(QStringLiteral("Lavanderia"));
    form->confirmar();
    EXPECT_EQ(form->enabled().estado, QStringLiteral("Navegando..."));

    // The first No deletes nothing; Yes then deletes the current row, the newly inserted 8.
    prompter.answer(Button::No);
    form->excluir();
    prompter.answer(Button::Yes);
    form->excluir();
    EXPECT_EQ(prompter.texts(), (QStringList{"Excluir Registro?", "Excluir Registro?"}));
    // A separate attachment sees only committed rows, so a count of 3 shows that both the insert
    // of 8 and its deletion were committed.
    db::Connection other = t.attach(suite, QStringLiteral("bensat"));
    db::Transaction otr(other);
    db::Statement count(otr, QStringLiteral("SELECT COUNT(*) FROM SETOR"));
    count.open();
    count.fetch();
    EXPECT_EQ(count.asInt64(0), 3); // 1, 2, 7: the insert and the delete both committed
}

// The single-record form opens on an empty table with no message. It moves first and last across
// the keys, warns at either end, and finds records by code. It stamps creator and changer from the
// session and the fixed clock.
TEST_F(RecordFormTest, SingleRecordNavigationSearchAndAuditStamps)
{
    db::Dataset ds(sgbd->transaction(data::Db::Bensat));
    auto form = assetForm(ds);
    form->setRightsProvider([] { return Rights::administrator(); });
    form->open(); // empty table: an empty form, no message
    EXPECT_TRUE(ds.isEmpty());
    EXPECT_TRUE(prompter.shown().empty());

    assets({5, 200});
    // Here 4 goes to the last key (200) and 1 to the first (5); 2 from 200 finds nothing within
    // 100 keys below and warns at the start, and 3 warns at the end.
    form->navigate(4);
    EXPECT_EQ(key(ds, "PRODUTO"), 200);
    form->navigate(2); // 5 is beyond the window of 100
    EXPECT_EQ(key(ds, "PRODUTO"), 200);
    form->navigate(3);
    EXPECT_EQ(key(ds, "PRODUTO"), 200);
    EXPECT_EQ(prompter.texts(), (QStringList{"Atenção vc Já esta no Inicio do Arquivo", "Atenção vc Já esta no Final do Arquivo"}));
    form->navigate(1);
    EXPECT_EQ(key(ds, "PRODUTO"), 5);

    prompter.clear();
    prompter.type(QStringLiteral("200"));
    form->goToCode();
    EXPECT_EQ(key(ds, "PRODUTO"), 200);
    prompter.type(QStringLiteral("123"));
    form->goToCode();
    EXPECT_EQ(key(ds, "PRODUTO"), 200);
    // An answer shaped like SQL moves nothing; the three lookups together leave a single not-found
    // message.
    prompter.type(QStringLiteral("1 or 1=1"));
    form->goToCode();
    EXPECT_EQ(key(ds, "PRODUTO"), 200);
    EXPECT_EQ(prompter.texts(), (QStringList{"Registro não Encontrado!"}));

    // A new asset: forecast key, creator stamped, and the form stays on it after saving.
    form->incluir();
    // The forecast follows 200 here, as 8 followed 7 for sectors, and USER1 is the session user,
    // 5.
    EXPECT_EQ(key(ds, "PRODUTO"), 201);
    EXPECT_EQ(ds.field(QStringLiteral("USER1")).asInt(), 5);
    ds.field(QStringLiteral("NOME")).setValue(QStringLiteral("Maca hospitalar"));
    ds.field(QStringLiteral("GRUPO")).setValue(1);
    ds.field(QStringLiteral("UNIDADE")).setValue(1);
    form->confirmar();
    EXPECT_EQ(key(ds, "PRODUTO"), 201);
    form->alterar();
    // alterar stamps USER2 with the session user and DATA2 with the fixed clock's time.
    EXPECT_EQ(ds.field(QStringLiteral("USER2")).asInt(), 5);
    EXPECT_EQ(ds.field(QStringLiteral("DATA2")).asDateTime(), clock.now());
    form->confirmar();

    prompter.clear();
    form->showAssetAudit();
    // Both dates come from the fixed clock, and the name parts are empty in this text.
    EXPECT_EQ(prompter.texts(), (QStringList{"Responsável pela inclusão:\rData da Inclusão:12/12/2026 10:00:00\r"
                                             "Responsável pela Ult. Alteração:\rData da Alteração:12/12/2026 10:00:00"}));
}
