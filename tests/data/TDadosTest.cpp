/*
 * Tests for the TDados data module and two free helpers it ships with. The helpers strip
 * accelerator ampersands from captions and turn colour text into an optional RGB value. The
 * fixture builds a TDados over the suite's database, a prompter and a session. The tests then
 * drive its shared datasets: opening them, taking generator keys on insert, switching the shown
 * company and its colours, reading user settings from the table and then user.ini, looking up
 * module parameters, and tracing SQL to a file with secret fields masked.
 */
#include "support/SuiteFixture.h"

#include <data/Clock.h>
#include <data/ProcessValues.h>
#include <data/Session.h>
#include <data/TDados.h>
#include <db/Statement.h>

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace data;

TEST(TDadosHelpers, CaptionsAndColours)
{
    EXPECT_EQ(LimpaTitulo(QStringLiteral("Cadastr&o de Sub-Grupo")), QStringLiteral("Cadastro de Sub-Grupo"));
    EXPECT_EQ(LimpaTitulo(QStringLiteral("&Sobre...")), QStringLiteral("Sobre..."));
    // When the text holds a doubled "&&", that pair collapses to one "&" and the lone "&A" is
    // kept, unlike the lone ampersands removed in the cases above.
    EXPECT_EQ(LimpaTitulo(QStringLiteral("&A && B")), QStringLiteral("&A & B"));
    EXPECT_EQ(LimpaTitulo(QStringLiteral("Setores")), QStringLiteral("Setores"));
    // The menu variant drops the doubled pair entirely, so the blank on each side of it remains
    // and the result holds two blanks.
    EXPECT_EQ(LimpaTituloMenu(QStringLiteral("&Cadastros && &Bens")), QStringLiteral("Cadastros  Bens"));

    struct Case {
        const char* text;
        std::optional<quint32> rgb;
    };
    // Text after "$" is hex with blue in the high byte: "$00F0E0D0" gives blue F0, green E0, red
    // D0, so 0xD0E0F0. Plain decimal is read the same way, so 255 lands in the red byte as
    // 0xFF0000. Colour names ignore case. Empty text, an unknown name, bad hex, a negative number
    // or anything above 24 bits ("$01000000") gives no colour.
    const Case cases[] = {
        {"clSkyBlue", 0xA6CAF0}, {"CLWHITE", 0xFFFFFF}, {"$00F0E0D0", 0xD0E0F0}, {"$000000FF", 0xFF0000},
        {"16777215", 0xFFFFFF},  {"255", 0xFF0000},     {"", std::nullopt},     {"clNoSuch", std::nullopt},
        {"$GG", std::nullopt},   {"-1", std::nullopt},  {"$01000000", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseColour(QString::fromUtf8(c.text)), c.rgb) << c.text;
}

namespace {

class TDadosTest : public testsupport::SuiteFixture {
protected:
    // session is declared before dados, so it already exists when dados is built from it; its
    // values are only assigned in the body, after dados is constructed.
    TDadosTest() : SuiteFixture(true), dados(*sgbd, prompter, session) { session = {true, 2, QStringLiteral("Mariana"), 0}; }
    Session session;
    TDados dados;
};

} // namespace

TEST_F(TDadosTest, SharedDatasetsOpenAndTheirInsertsTakeTheServersKey)
{
    // The sector dataset needs its FILIAL parameter before open.
    db::Dataset& setor = dados.Setor();
    setor.setParam(QStringLiteral("FILIAL"), 1);
    setor.open();
    EXPECT_FALSE(setor.isEmpty());
    // The next generator value is read before the insert and read again after it; the pair shows
    // the insert took that value and advanced the generator exactly once.
    const qint64 forecast = dados.sql().ProximoCodigo(QStringLiteral("GEN_SETOR"), Db::Bensat);
    setor.append();
    // append fills the key from the generator at once, and post keeps that value instead of
    // replacing it with another.
    EXPECT_EQ(setor.field(QStringLiteral("SETOR")).asInt64(), forecast);
    setor.field(QStringLiteral("DESCRICAO")).setValue(QStringLiteral("Hemodiálise"));
    setor.post();
    EXPECT_EQ(setor.field(QStringLiteral("SETOR")).asInt64(), forecast);
    EXPECT_EQ(dados.sql().ProximoCodigo(QStringLiteral("GEN_SETOR"), Db::Bensat), forecast + 1);

    db::Dataset& vendedor = dados.Vendedor();
    vendedor.open();
    vendedor.append();
    // A new seller row gets defaults: expiry 1000 days after the clock's today, the company's
    // state and one machine. cancel discards the row so nothing is written.
    EXPECT_EQ(vendedor.field(QStringLiteral("EXPIRA")).asDate(), Clock::current().today().addDays(1000));
    EXPECT_FALSE(vendedor.field(QStringLiteral("UF")).asString().isEmpty()); // from the company
    EXPECT_EQ(vendedor.field(QStringLiteral("MAQUINAS")).asInt(), 1);
    vendedor.cancel();

    // Each of these shared datasets must open with no parameters set; a failure prints its select
    // SQL.
    for (db::Dataset* ds : {&dados.Acesso(), &dados.Programa(), &dados.Usuarios(), &dados.Depto(), &dados.GrupoP(), &dados.Filial(),
                            &dados.UFIR(), &dados.GrupoGenerico(), &dados.BensatRecipiente(), &dados.Fornec(), &dados.LogEntrada(),
                            &dados.ServidorEmail()}) {
        ds->open();
        EXPECT_TRUE(ds->isActive()) << ds->selectSql().toStdString();
    }
    EXPECT_TRUE(dados.LogEntrada().isEmpty());
    // The generated insert puts the key column first and ends by returning it, so the server's key
    // reaches the row. Modify and delete find the row by the key's old value.
    EXPECT_TRUE(dados.Acesso().insertSql().startsWith(QStringLiteral("insert into ACESSOSP (ACESSO, OPERADOR, PROGRAMA, ")));
    EXPECT_TRUE(dados.Acesso().insertSql().endsWith(QStringLiteral("\nreturning ACESSO")));
    EXPECT_TRUE(dados.Acesso().modifySql().endsWith(QStringLiteral("\nwhere ACESSO = :OLD_ACESSO")));
    EXPECT_EQ(dados.Acesso().deleteSql(), QStringLiteral("delete from ACESSOSP\nwhere ACESSO = :OLD_ACESSO"));
    // Two keys and no generator: nothing comes back from the insert.
    EXPECT_FALSE(dados.UFIR().insertSql().contains(QStringLiteral("returning")));
}

TEST_F(TDadosTest, ASwitchShowsTheCompanyWithItsColoursAndAnUnknownOneFallsBackToTheFirst)
{
    // Company 1 gets one readable colour, one unreadable colour and one null colour; company 2 is
    // added with its own grid colour.
    db::Statement::exec(sgbd->transaction(Db::Fatura),
                        QStringLiteral("UPDATE EMPRESAS SET CORDBGRID = '$00C0FFC0', CORSELECAO = 'nao e cor', CORTITULO = NULL WHERE CODIGO = 1"));
    db::Statement::exec(sgbd->transaction(Db::Fatura),
                        QStringLiteral("INSERT INTO EMPRESAS (CODIGO, RAZAOSOCIAL, APELIDO, CORDBGRID) VALUES (2, 'Filial Norte Ltda', 'Norte', '$00FFE0E0')"));
    QStringList shown;
    // The callback records the nickname each time a company is shown, so the list shows both that
    // it fired and which company was current.
    dados.setCompanyShown([&] { shown << dados.companyValue(QStringLiteral("APELIDO")); });

    dados.MudaEmpresa(2);
    // "$00FFE0E0" gives blue FF, green E0, red E0, so 0xE0E0FF.
    EXPECT_EQ(dados.colours().gridRow, 0xE0E0FFu); // stored blue, green, red
    // Company 99 does not exist, so the switch falls back to the first company, code 1.
    dados.MudaEmpresa(99);
    ASSERT_FALSE(dados.Empresas().isEmpty());
    EXPECT_EQ(dados.Empresas().field(QStringLiteral("CODIGO")).asInt(), 1);
    EXPECT_EQ(dados.colours().gridRow, 0xC0FFC0u);
    EXPECT_EQ(dados.colours().selection, CompanyColours().selection); // unreadable: the default
    EXPECT_EQ(dados.colours().title, CompanyColours().title);         // empty: the default
    // The callback fired once per switch, the fallback included.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Norte"), dados.companyValue(QStringLiteral("APELIDO"))}));
}

TEST_F(TDadosTest, UserSettingsComeFromTheTableThenUserIni)
{
    // The row is stored under USUARIO 2, the same number given to the session. The parameter name
    // holds a quote and is passed as a bound value.
    db::Statement::exec(sgbd->transaction(Db::Fatura),
                        QStringLiteral("INSERT INTO USUARIOCONFIG (PARAMETRO, SISTEMA, VALOR, USUARIO) VALUES (:P, 'Bensatonio', :V, 2)"),
                        {{QStringLiteral("P"), QStringLiteral("TELA'INICIAL")}, {QStringLiteral("V"), QStringLiteral("Bens")}});
    QFile ini(QDir(exeDir.path()).filePath(QStringLiteral("user.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[main]\r\nPASTA=c:\\fotos\r\n[Bens]\r\nFILTRO=ativos\r\n");
    ini.close();
    sgbd->userIni().load(ini.fileName());

    // The table row is found first and wins.
    EXPECT_EQ(dados.ConfigUsuario(QStringLiteral("TELA'INICIAL"), QString()), QStringLiteral("Bens"));
    // With no section given, the key is looked up under [main].
    EXPECT_EQ(dados.ConfigUsuario(QStringLiteral("PASTA"), QString()), QStringLiteral("c:\\fotos"));
    // A section name reads the key from that section.
    EXPECT_EQ(dados.ConfigUsuario(QStringLiteral("FILTRO"), QStringLiteral("Bens")), QStringLiteral("ativos"));
    // PASTA exists only in [main], so asking section NADA gives an empty string.
    EXPECT_EQ(dados.ConfigUsuario(QStringLiteral("PASTA"), QStringLiteral("NADA")), QString());
    EXPECT_EQ(dados.ConfigUsuario(QStringLiteral("NAO_HA"), QString()), QString());
}

TEST_F(TDadosTest, ModuleParametersIgnoreCase)
{
    // The stored key is lower case and the lookup below uses upper case.
    processValues().moduleParameters = {{QStringLiteral("conta"), QStringLiteral("1.1.2")}};
    QString value = QStringLiteral("padrao");
    EXPECT_TRUE(dados.ParametroModulo(QStringLiteral("CONTA"), value));
    EXPECT_EQ(value, QStringLiteral("1.1.2"));
    value = QStringLiteral("padrao");
    // On a miss the call returns false and leaves the caller's default untouched.
    EXPECT_FALSE(dados.ParametroModulo(QStringLiteral("OUTRA"), value));
    EXPECT_EQ(value, QStringLiteral("padrao"));
    // The process-wide values are reset so later tests do not see this parameter.
    processValues() = ProcessValues();
}

TEST_F(TDadosTest, TraceOfSharedDatasetsMasksSecretsAndIsTheOwnersOnly)
{
    // A trace left by an earlier run with the usual permissions.
    const QString tracePath = QDir(exeDir.path()).filePath(TSGBD::kTraceFileName);
    {
        QFile old(tracePath);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // The old trace starts readable by group and others; the test later checks that those bits
        // are gone.
        old.write("antes\n");
        old.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    QFile userIni(QDir(exeDir.path()).filePath(QStringLiteral("user.ini")));
    ASSERT_TRUE(userIni.open(QIODevice::WriteOnly));
    // traceflag=1 under [sgbd] turns tracing on for a TSGBD created from this directory.
    userIni.write("[sgbd]\r\ntraceflag=1\r\n");
    userIni.close();
    TSGBD::Options o;
    o.exeDir = exeDir.path();
    o.prompter = &prompter;
    TSGBD traced(o);
    // DataModuleCreate runs before any TDados is built on this connection.
    traced.DataModuleCreate();
    TDados tracedDados(traced, prompter, session);

    db::Dataset& users = tracedDados.Vendedor();
    users.open();
    ASSERT_TRUE(users.locate({QStringLiteral("CODIGO")}, {2}));
    users.edit();
    users.field(QStringLiteral("SENHA")).setValue(QStringLiteral("Us3r-Pass"));
    users.field(QStringLiteral("SMTPSENHA")).setValue(QStringLiteral("Smtp-Pass9"));
    users.post();
    db::Dataset& company = tracedDados.Empresas();
    company.setParam(QStringLiteral("CODIGO"), 1);
    company.open();
    company.edit();
    company.field(QStringLiteral("SENHASMTP")).setValue(QStringLiteral("Empresa-Pass7"));
    company.field(QStringLiteral("TOKEN")).setValue(QStringLiteral("tok-4f9a2c"));
    company.post();
    traced.disconnect(Db::Fatura);

    QFile trace(tracePath);
    // The user bits are masked out before comparing, leaving a check that only owner read and
    // write remain.
    EXPECT_EQ(trace.permissions() & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(trace.readAll());
    // The earlier content is still first, so the trace was appended to, not rewritten.
    EXPECT_TRUE(text.startsWith(QStringLiteral("antes\n"))); // appended to
    // Secret columns appear with their value replaced by asterisks, while old-key parameters and
    // other fields stay readable; none of the raw secret values may appear.
    for (const char* masked : {"  SENHA = ***", "  SMTPSENHA = ***", "  SENHASMTP = ***", "  TOKEN = ***"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(masked))) << masked;
    for (const char* shown : {"  OLD_CODIGO = 2", "  OLD_CODIGO = 1", "  A_NOME = "})
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown;
    for (const char* secret : {"Us3r-Pass", "Smtp-Pass9", "Empresa-Pass7", "tok-4f9a2c"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(secret))) << secret;
}
