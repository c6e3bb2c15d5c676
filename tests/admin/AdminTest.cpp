/*
 * Tests the admin library and the admin executable against databases made by TestDb. They cover
 * creating the database suite in a folder, writing config.ini, setting and generating passwords,
 * and seeding assets, users, agenda calls and images. Most tests call admin:: functions directly
 * and read the results back through Connection, Transaction and Statement, with count turning a
 * one-value query into a number. Command-line tests run the built tool through runAdmin, which
 * passes the server and password when the target names a server, feeds standard input and collects
 * the exit code and both output streams. Refusal and failure cases check that the old data and the
 * folder's entries stay as they were.
 */
#include "support/TestDb.h"

#include <admin/Seed.h>
#include <db/Statement.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace db;
using testsupport::TestDb;

namespace {

// Runs the query in its own transaction and returns the first column of the first row as a 64-bit
// integer. It returns -1 when no row comes back. Callers pass COUNT, MAX or a difference of
// aggregates.
qint64 count(Connection& c, const QString& sql)
{
    Transaction tr(c);
    Statement st(tr, sql);
    st.open();
    return st.fetch() ? st.asInt64(0) : -1;
}

} // namespace

TEST(Admin, InitRefusesAFolderWithDatabasesUnlessForced)
{
    TestDb t;
    admin::Target target = t.suite();
    {
        Connection c = t.attach(target, QStringLiteral("bensat"));
        Transaction tr(c);
        // A branch row gives the folder data that re-creating the suite would lose.
        Statement::exec(tr, QStringLiteral("INSERT INTO FILIAL (FILIAL, DESCRICAO) VALUES (9, 'Anexo')"));
        tr.commit();
    }
    EXPECT_TRUE(admin::holdsDatabases(target.dir));
    // With the third argument false, createSuite throws on a folder that already holds databases,
    // and the row survives. With it true (see below) the suite is re-created and FILIAL is empty.
    EXPECT_THROW(admin::createSuite(target, false, false), std::runtime_error);
    {
        Connection c = t.attach(target, QStringLiteral("bensat"));
        EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM FILIAL")), 1); // untouched
    }
    admin::createSuite(target, false, true);
    Connection c = t.attach(target, QStringLiteral("bensat"));
    EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM FILIAL")), 0);

    admin::writeConfig(target);
    QFile ini(QDir(target.dir).filePath(QStringLiteral("config.ini")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(ini.readAll());
    EXPECT_TRUE(text.startsWith(QStringLiteral("[sgbd]\n")));
    // The file starts with the [sgbd] section, and its bensat key holds the connection string of
    // suiteDatabases()[1].
    EXPECT_TRUE(text.contains(QStringLiteral("bensat=") + target.connectionString(admin::suiteDatabases()[1])));
}

TEST(Admin, PasswordIsStoredAsTypedAndUnknownUsersAreReported)
{
    TestDb t;
    admin::Target target = t.suite();
    {
        Connection c = t.attach(target, QStringLiteral("fatura"));
        Transaction tr(c);
        Statement::exec(tr, QStringLiteral("INSERT INTO USUARIOS (CODIGO, A_NOME, APELIDO, A_CPF, DEPTO) VALUES (7, 'Ana', 'ana', '00000000000', 1)"));
        tr.commit();
    }
    // A quote, an at sign and an inner blank are stored exactly as given. setPassword returns
    // false for code 8, which has no user row.
    EXPECT_TRUE(admin::setPassword(target, 7, QStringLiteral("S3nh@'x y")));
    EXPECT_FALSE(admin::setPassword(target, 8, QStringLiteral("qualquer1")));
    // Blanks around it would be stored trimmed and never match what the user types.
    for (const char* refused : {"  S3nh@'x  ", " abc", "abc\t", "", "   "})
        EXPECT_THROW(admin::setPassword(target, 7, QString::fromUtf8(refused)), std::invalid_argument) << refused;
    // Every refused value threw before writing, so user 7 still has the first password.
    Connection c = t.attach(target, QStringLiteral("fatura"));
    Transaction tr(c);
    Statement st(tr, QStringLiteral("SELECT SENHA FROM USUARIOS WHERE CODIGO = 7"));
    st.open();
    ASSERT_TRUE(st.fetch());
    EXPECT_EQ(st.asString(0), QStringLiteral("S3nh@'x y"));

    const QString generated = admin::generatePassword();
    // generatePassword gives 10 characters with at least one digit and one letter.
    EXPECT_EQ(generated.size(), 10);
    EXPECT_TRUE(generated.contains(QRegularExpression(QStringLiteral("[0-9]"))));
    EXPECT_TRUE(generated.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))));
}

TEST(Admin, SeedAddsAssetsWithMaintenanceInProportion)
{
    TestDb t;
    admin::Target target = t.suite();
    const auto r = admin::seedAssets(target, 1000);
    EXPECT_EQ(r.assets, 1000);
    Connection c = t.attach(target, QStringLiteral("bensat"));
    EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM BENSATONIO")), 1000);
    EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM MANUTENCAO")), r.maintenance);
    // Maintenance rows are one per four assets: 1000 assets give 250.
    EXPECT_EQ(r.maintenance, 250);
    // Every seeded asset gets its own plate.
    EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(DISTINCT PLACA) FROM BENSATONIO")), 1000);
    // The fields the reports group and filter by are filled as a registry in use has them:
    // write-offs after the purchase on one asset in 13, sub-groups of the asset's own group,
    // suppliers of the warehouse registry.
    const qint64 writtenOff = count(c, QStringLiteral("SELECT COUNT(*) FROM BENSATONIO WHERE BAIXA > COMPRA"));
    // One write-off in 13: 1000 / 13 is 76 in integer division, and the bound of 77 allows for
    // where the counting starts.
    EXPECT_GE(writtenOff, 1000 / 13);
    EXPECT_LE(writtenOff, 1000 / 13 + 1);
    // Each asset's sub-group has no parent group or belongs to the asset's own group, so all 1000
    // join.
    EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM BENSATONIO B JOIN GRUPO1 G ON G.GRUPO = B.GRUPO1 "
                                      "WHERE G.GRUPOP IS NULL OR G.GRUPOP = B.GRUPO")), 1000);
    // 200 of 1000, one in five, have a second plate and a registration date not before the
    // purchase.
    EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM BENSATONIO WHERE DATATOMBO >= COMPRA AND PLACA2 IS NOT NULL")), 200);
    EXPECT_GT(count(c, QStringLiteral("SELECT COUNT(PLACA3) FROM BENSATONIO")), 0);
    // More than 50 distinct suppliers are used, drawn from the 200 supplier or both-kind records
    // the seed puts in almoxa.
    EXPECT_GT(count(c, QStringLiteral("SELECT COUNT(DISTINCT CLIFOR) FROM BENSATONIO")), 50);
    Connection almoxa = t.attach(target, QStringLiteral("almoxa"));
    EXPECT_EQ(count(almoxa, QStringLiteral("SELECT COUNT(*) FROM CADASTRO WHERE TIPO IN ('Fornecedor', 'Ambos')")), 200);
    // A second run continues after the first.
    admin::seedAssets(target, 10);
    // Ten more assets take keys 1001 to 1010, so PRODUTO continues where the first run stopped.
    EXPECT_EQ(count(c, QStringLiteral("SELECT MAX(PRODUTO) FROM BENSATONIO")), 1010);
}

TEST(Admin, SeedAddsUsersWithARightOnEveryProgramAndTwentyProfiles)
{
    TestDb t;
    admin::Target target = t.suite(true);
    Connection c = t.attach(target, QStringLiteral("fatura"));
    // Both counts are taken before seeding, so the checks below measure only what the seed adds.
    const qint64 programs = count(c, QStringLiteral("SELECT COUNT(*) FROM PROGRAMASP"));
    const qint64 users = count(c, QStringLiteral("SELECT COUNT(*) FROM USUARIOS"));
    EXPECT_EQ(admin::seedUsers(target, 700), 700);
    // Exactly 700 users are added, each with one right per program, found by the "USUARIO
    // SINTETICO" name prefix: 700 × programs rows.
    EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM USUARIOS")), users + 700);
    EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM ACESSOSP A JOIN USUARIOS U ON U.CODIGO = A.OPERADOR WHERE U.A_NOME STARTING 'USUARIO SINTETICO'")),
              700 * programs);
    // No user has two rights on the same program.
    EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM (SELECT OPERADOR, PROGRAMA FROM ACESSOSP GROUP BY 1, 2 HAVING COUNT(*) > 1)")), 0);
    EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM FUNCAO")), 20);
}

TEST(Admin, SeedSpreadsAgendaCallsEvenlyOverThreeYears)
{
    TestDb t;
    admin::Target target = t.suite();
    admin::seedUsers(target, 20);
    admin::seedAssets(target, 30);
    // 1680 = 4 × 420, and 420 is the least common multiple of 7, 4, 10, 5 and 6. Each of those
    // lists therefore repeats a whole number of times.
    constexpr qint64 kCalls = 1680; // whole turns of every list below
    EXPECT_EQ(admin::seedAgenda(target, kCalls), kCalls);
    Connection c = t.attach(target, QStringLiteral("bensat"));
    Connection fatura = t.attach(target, QStringLiteral("fatura"));
    EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM AGENDA")), kCalls);
    // A registry without professionals or classes gets a few.
    EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM TECNICO")), 6);
    // With no professionals or classes in the suite, seedAgenda adds 6 and 5. These match the
    // RESPONSAVEL and CLASSEF spreads below.
    EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM CLASSEF")), 5);
    // One or two participants, none twice; up to two existing assets; a note on every fifth.
    EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM AGENDATECNICO")), kCalls * 3 / 2);
    // An average of one and a half participants per call gives 1680 × 3 / 2 = 2520 rows, and no
    // call lists a professional twice.
    EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM (SELECT AGENDA FROM AGENDATECNICO GROUP BY AGENDA, TECNICO HAVING COUNT(*) > 1)")), 0);
    // The join keeps only links to existing assets: 1680 of them, at most two per call.
    EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM AGENDABENSAT AB JOIN BENSATONIO B ON B.PRODUTO = AB.BENSAT")), kCalls);
    EXPECT_EQ(count(c, QStringLiteral("SELECT MAX(N) FROM (SELECT COUNT(*) N FROM AGENDABENSAT GROUP BY AGENDA)")), 2);
    // A history note on every fifth call: 1680 / 5 = 336.
    EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM AGENDAHISTORIA")), kCalls / 5);
    // Every day of the 1,095 before today, the hour on its own day.
    const QDate today = QDate::currentDate();
    {
        Transaction tr(c);
        // The SUM counts rows that break a rule: HORA on another day than DATA, HORA not before
        // the next day, or DATAFIM before DATA. The check wants none.
        Statement st(tr, QStringLiteral("SELECT MIN(DATA), MAX(DATA), COUNT(DISTINCT DATA), "
                                        "SUM(IIF(DATEDIFF(DAY, DATA, HORA) = 0 AND HORA < DATA + 1 AND DATAFIM >= DATA, 0, 1)) FROM AGENDA"));
        st.open();
        ASSERT_TRUE(st.fetch());
        EXPECT_EQ(st.value(0).toDateTime().date(), today.addDays(-1095));
        EXPECT_EQ(st.value(1).toDateTime().date(), today.addDays(-1));
        // 1095 distinct days from today minus 1095 to yesterday means the 1680 calls touch every
        // day of that range.
        EXPECT_EQ(st.asInt64(2), 1095);
        EXPECT_EQ(st.asInt64(3), 0);
    }
    // Each value as often as the next (give or take one), and all of them used.
    const qint64 users = count(fatura, QStringLiteral("SELECT COUNT(*) FROM USUARIOS"));
    // USER1 must spread over every user in fatura, counted after seeding, including those there
    // before.
    const std::pair<const char*, qint64> spreads[] = {{"STATUS", 7}, {"PRIORIDADE", 4}, {"SETOR", 10},
                                                      {"CLASSEF", 5}, {"RESPONSAVEL", 6}, {"USER1", users}};
    for (const auto& [column, values] : spreads) {
        // Groups the non-null values of one column. The outer queries count the groups, which must
        // equal the expected number of values, and the gap between the most and least used value,
        // which must be at most one.
        const QString by = QStringLiteral("(SELECT COUNT(*) N FROM AGENDA WHERE %1 IS NOT NULL GROUP BY %1)").arg(QLatin1String(column));
        EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM ") + by), values) << column;
        EXPECT_LE(count(c, QStringLiteral("SELECT MAX(N) - MIN(N) FROM ") + by), 1) << column;
    }
    // STATUS stays within these seven codes; the spread check above already wants exactly seven
    // distinct ones.
    EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM AGENDA WHERE STATUS NOT IN (0, 1, 2, 3, 4, 99, 100)")), 0);
}

TEST(Admin, DemoDataLooksLikeAHospitalAndGeneratorsFollowIt)
{
    TestDb t;
    admin::Target target = t.suite(true);
    Connection fatura = t.attach(target, QStringLiteral("fatura"));
    EXPECT_EQ(count(fatura, QStringLiteral("SELECT COUNT(*) FROM EMPRESAS WHERE CODIGO = 1")), 1);
    EXPECT_EQ(count(fatura, QStringLiteral("SELECT COUNT(*) FROM USUARIOS WHERE CODIGO = 1")), 1);
    EXPECT_GE(count(fatura, QStringLiteral("SELECT COUNT(*) FROM USUARIOS")), 5);
    EXPECT_GT(count(fatura, QStringLiteral("SELECT COUNT(*) FROM ACESSOSP")), 0);
    // The demo data carries no login log rows.
    EXPECT_EQ(count(fatura, QStringLiteral("SELECT COUNT(*) FROM LOGUSUARIO")), 0);

    Connection bensat = t.attach(target, QStringLiteral("bensat"));
    EXPECT_GE(count(bensat, QStringLiteral("SELECT COUNT(*) FROM BENSATONIO")), 150);
    EXPECT_GT(count(bensat, QStringLiteral("SELECT COUNT(*) FROM BENSATONIO WHERE BAIXA IS NOT NULL")), 0);
    EXPECT_GT(count(bensat, QStringLiteral("SELECT COUNT(*) FROM TRANSFERENCIA")), 0);
    EXPECT_GT(count(bensat, QStringLiteral("SELECT COUNT(*) FROM MANUTENCAO")), 0);
    // Purchases spread over the years, and new rows continue after the demo's keys.
    EXPECT_GE(count(bensat, QStringLiteral("SELECT MAX(EXTRACT(YEAR FROM COMPRA)) - MIN(EXTRACT(YEAR FROM COMPRA)) FROM BENSATONIO")), 8);
    // Each entry is generator:table:column. GEN_ID(g, 0) reads a Firebird generator without
    // advancing it, and it must equal the column's maximum so the next key follows the demo's last
    // one.
    for (const char* pair : {"GEN_BENSATONIO:BENSATONIO:PRODUTO", "GEN_SETOR:SETOR:SETOR", "GEN_TRANSFERE:TRANSFERENCIA:TRANSFERENCIA",
                             "GEN_MANUTENCAO:MANUTENCAO:NUMERO"}) {
        const QStringList p = QString::fromUtf8(pair).split(u':');
        EXPECT_EQ(count(bensat, QStringLiteral("SELECT GEN_ID(%1, 0) - MAX(%3) FROM %2").arg(p[0], p[1], p[2])), 0) << pair;
    }
    Connection almoxa = t.attach(target, QStringLiteral("almoxa"));
    EXPECT_GE(count(almoxa, QStringLiteral("SELECT COUNT(*) FROM CADASTRO")), 10);
    Connection cep = t.attach(target, QStringLiteral("cep"));
    EXPECT_GT(count(cep, QStringLiteral("SELECT COUNT(*) FROM CEP")), 0);
}

namespace {

// The only permissions config.ini may keep: read and write for its owner.
constexpr auto kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

// In Qt the User bits describe the current user, not the file, so they are masked out. That leaves
// the owner, group and other bits to compare.
QFile::Permissions ownerBits(const QString& path)
{
    return QFile(path).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
}

// A new connection per call, so each count sees what is committed at that moment.
qint64 filiais(const TestDb& t, const admin::Target& target)
{
    Connection c = t.attach(target, QStringLiteral("bensat"));
    return count(c, QStringLiteral("SELECT COUNT(*) FROM FILIAL"));
}

// The admin tool itself, as a script or a user runs it.
struct AdminRun {
    // -1 unless the process exits normally; a crash keeps it.
    int exit = -1;
    QString out, err;
};

AdminRun runAdmin(const admin::Target& target, QStringList args, const QByteArray& input = {}, const QString& workDir = {})
{
    // A local target has no server, and the tool then runs without --server and --password.
    if (!target.server.isEmpty())
        args << QStringLiteral("--server") << target.server << QStringLiteral("--password") << target.password;
    QProcess p;
    if (!workDir.isEmpty())
        p.setWorkingDirectory(workDir);
    // BENSAT_ADMIN_EXE is a macro naming the built tool. workDir, when given, becomes the
    // process's working folder.
    p.start(QStringLiteral(BENSAT_ADMIN_EXE), args);
    p.write(input);
    // Standard input gets the given bytes and is then closed, so a tool reading a password sees
    // the end of input instead of waiting.
    p.closeWriteChannel();
    // Waits up to two minutes for the tool to finish.
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

TEST(Admin, InitThatFailsMidwayLeavesTheOldDatabasesAsTheyWere)
{
    TestDb t;
    admin::Target target = t.suite();
    {
        Connection c = t.attach(target, QStringLiteral("bensat"));
        Transaction tr(c);
        Statement::exec(tr, QStringLiteral("INSERT INTO FILIAL (FILIAL, DESCRICAO) VALUES (9, 'Anexo')"));
        tr.commit();
    }
    // A list of every entry in the folder, hidden ones included, to compare against after each
    // attempt.
    const QStringList before = QDir(target.dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // Fails once some databases are made: one made, one half made (schema without its data).
    for (const char* failAt : {"Criando almoxa.fdb", "Carregando os dados de demonstração em bensat.fdb", "Colocando"}) {
        SCOPED_TRACE(failAt);
        int made = 0;
        // The progress callback throws at the first step whose text starts with failAt and counts
        // the steps before it. made > 0 shows work was done before the failure.
        auto failing = [&](const QString& step) {
            if (step.startsWith(QString::fromUtf8(failAt)))
                throw std::runtime_error("falha simulada");
            ++made;
        };
        EXPECT_THROW(admin::createSuite(target, true, true, failing), std::runtime_error);
        EXPECT_GT(made, 0);
        EXPECT_EQ(filiais(t, target), 1); // the old database, still usable
        // The old bensat keeps its branch row, and the folder has exactly the entries it had: no
        // half-built database or leftover file.
        EXPECT_EQ(QDir(target.dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    }
    // Without a failure --force replaces them, and the new ones take writes.
    admin::createSuite(target, false, true);
    EXPECT_EQ(filiais(t, target), 0);
    {
        Connection c = t.attach(target, QStringLiteral("bensat"));
        Transaction tr(c);
        Statement::exec(tr, QStringLiteral("INSERT INTO FILIAL (FILIAL, DESCRICAO) VALUES (1, 'Sede')"));
        tr.commit();
    }
    EXPECT_EQ(filiais(t, target), 1);
    // After a forced re-creation the new databases take writes, and the folder again has the same
    // entry names.
    EXPECT_EQ(QDir(target.dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);

    // A database still open elsewhere is not pulled from under its user.
    Connection inUse = t.attach(target, QStringLiteral("cep"));
    // An open connection to cep makes re-creating throw, and bensat keeps its row.
    EXPECT_THROW(admin::createSuite(target, false, true), std::runtime_error);
    EXPECT_EQ(filiais(t, target), 1);
}

TEST(Admin, AnEmptyFolderIsRefusedRatherThanTakenAsTheCurrentOne)
{
    TestDb t;
    admin::Target target = t.suite();
    admin::Target empty = target;
    // An empty dir is refused by the library before anything is created.
    empty.dir = QString();
    EXPECT_THROW(admin::createSuite(empty, false, true), std::runtime_error);

    QTemporaryDir cwd;
    // Empty and blank --dir values are tried for init, for init with --demo --force, and for
    // passwd.
    for (const QStringList& args : {QStringList{"init", "--dir", ""}, QStringList{"init", "--demo", "--force", "--dir", " "},
                                    QStringList{"passwd", "1", "--dir", "", "--new-password", "abc123"}}) {
        const AdminRun r = runAdmin(target, args, {}, cwd.path());
        EXPECT_NE(r.exit, 0) << args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("--dir não pode ser vazio"))) << r.err.toStdString();
    }
    // The tool runs in a fresh temporary folder. That folder stays empty, which it would not be if
    // a blank --dir were taken as the current folder.
    EXPECT_TRUE(QDir(cwd.path()).isEmpty());
}

TEST(Admin, PasswdTakesAPipedPasswordAndRefusesBlanksAroundIt)
{
    TestDb t;
    admin::Target target = t.suite(true);
    const QStringList args{QStringLiteral("passwd"), QStringLiteral("2"), QStringLiteral("--dir"), target.dir};
    // Reads user 2's SENHA through a new connection each call.
    auto stored = [&] {
        Connection c = t.attach(target, QStringLiteral("fatura"));
        Transaction tr(c);
        return testsupport::firstRow(tr, QStringLiteral("SELECT SENHA FROM USUARIOS WHERE CODIGO = 2")).value(0).toString();
    };
    const QString original = stored();

    // A leading or trailing blank, or an empty line, ends with exit code 2 and an error starting
    // "A senha não pode", and user 2's password stays as it was.
    for (const char* typed : {" Nova-123\n", "Nova-123 \n", "\n"}) {
        const AdminRun r = runAdmin(target, args, typed);
        EXPECT_EQ(r.exit, 2) << typed;
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("A senha não pode"))) << r.err.toStdString();
        EXPECT_EQ(stored(), original) << typed;
    }
    const AdminRun r = runAdmin(target, args, "Nova-123\n");
    EXPECT_EQ(r.exit, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Senha do usuário 2 alterada")));
    EXPECT_FALSE(r.out.contains(QStringLiteral("Nova-123")));
    // The trailing newline is not kept: "Nova-123" is stored, and the output confirms the change
    // without echoing the password.
    EXPECT_EQ(stored(), QStringLiteral("Nova-123"));
}

TEST(Admin, SeedImagesStoresRealPicturesAndAFewPdfsForTheOwner)
{
    TestDb t;
    admin::Target target = t.suite();
    // The owner has a digit, a blank, an apostrophe and an accented letter, to test that such text
    // is stored as given.
    const QString owner = QStringLiteral("bensa7 d'Ávila");
    // Each of these exits with 2: no --owner, a 31-character owner, and zero images.
    for (const QStringList& refused : {QStringList{"--images", "5"}, QStringList{"--images", "5", "--owner", QString(31, u'x')},
                                       QStringList{"--images", "0", "--owner", "bensa7"}}) {
        const AdminRun r = runAdmin(target, QStringList{"seed", "--dir", target.dir} + refused);
        EXPECT_EQ(r.exit, 2) << refused.join(u' ').toStdString();
    }
    const AdminRun r = runAdmin(target, {"seed", "--dir", target.dir, "--images", "60", "--owner", owner});
    ASSERT_EQ(r.exit, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("60 imagens de ") + owner)) << r.out.toStdString();

    Connection c = t.attach(target, QStringLiteral("imagens"));
    Transaction tr(c);
    Statement st(tr, QStringLiteral("SELECT TIPO, NOME, EXTENSAO, IMAGEM, DATA FROM IMAGENS ORDER BY NUMERO"));
    st.open();
    int rows = 0, pdfs = 0;
    QSet<QString> names;
    QSet<QPair<int, int>> sizes;
    bool wide = false, tall = false;
    while (st.fetch()) {
        ++rows;
        EXPECT_EQ(st.asString(0), owner);
        names << st.asString(1);
        const QByteArray bytes = st.value(3).toByteArray();
        EXPECT_LE(st.value(4).toDate(), QDate::currentDate());
        if (st.asString(2) == u"PDF") {
            ++pdfs;
            // A PDF row must begin with the "%PDF-" header and end, blanks aside, with "%%EOF".
            EXPECT_TRUE(bytes.startsWith("%PDF-") && bytes.trimmed().endsWith("%%EOF"));
            continue;
        }
        EXPECT_EQ(st.asString(2), QStringLiteral("JPG"));
        QImage image;
        // Every other row must decode as a JPEG. Its size is recorded, along with whether it is
        // wider than tall or taller than wide.
        ASSERT_TRUE(image.loadFromData(bytes, "JPEG")) << st.asString(1).toStdString();
        sizes << qMakePair(image.width(), image.height());
        wide = wide || image.width() > image.height();
        tall = tall || image.width() < image.height();
    }
    EXPECT_EQ(rows, 60);
    EXPECT_EQ(pdfs, 2);
    // 60 rows, of which 2 are PDFs, with 60 distinct names.
    EXPECT_EQ(names.size(), 60);
    // Names are FOTO or DOCUMENTO followed by a six-digit number, and these four positions must
    // appear.
    for (const char* name : {"FOTO 000001", "DOCUMENTO 000025", "DOCUMENTO 000050", "FOTO 000060"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(name))) << name;
    // 12 distinct picture sizes, with both landscape and portrait among them.
    EXPECT_EQ(sizes.size(), 12);
    EXPECT_TRUE(wide && tall);
    // The load ran without forced writes; the database has them back.
    EXPECT_EQ(count(c, QStringLiteral("SELECT MON$FORCED_WRITES FROM MON$DATABASE")), 1);

    // A PDF the bank stores opens in a reader.
    const std::vector<admin::SampleItem> samples = admin::sampleItems();
    // The last sample item's bytes are written to a file. pdftotext, which must be on the PATH,
    // must exit with 0 and find "Documento digitalizado 2" in it.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("documento.pdf"));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(samples.back().bytes);
    f.close();
    QProcess info;
    info.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    info.waitForFinished(-1);
    EXPECT_EQ(info.exitCode(), 0);
    EXPECT_TRUE(info.readAllStandardOutput().contains("Documento digitalizado 2"));
}

TEST(Admin, ConfigIniIsWrittenForItsOwnerOnly)
{
    TestDb t;
    admin::Target target = t.suite();
    target.password = QStringLiteral("segredo-do-banco");
    const QString path = QDir(target.dir).filePath(QStringLiteral("config.ini"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("[sgbd]\n");
        // An old config.ini readable by group and others must lose those rights when rewritten.
        old.setPermissions(kOwnerOnly | QFile::ReadGroup | QFile::ReadOther);
    }
    admin::writeConfig(target);
    EXPECT_EQ(ownerBits(path), kOwnerOnly);
    QFile ini(path);
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray text = ini.readAll();
    // The server password is written in plain text under the senha key.
    EXPECT_TRUE(text.contains("senha=segredo-do-banco\n"));
    // The reports' read-only user has a password on a server only.
    EXPECT_EQ(text.contains("senhaconsulta=" + target.queryPassword.toUtf8() + "\n"), t.serverMode());
}
