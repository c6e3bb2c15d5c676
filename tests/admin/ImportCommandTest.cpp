/*
 * Runs the admin executable's "import assets" command as a child process against the TestDb suite,
 * then checks its exit codes, console text, the error report it writes and the rows it leaves in
 * BENSATONIO. runImport builds the command line and collects the outcome, and assetsTagged counts
 * stored rows with a given tag through its own connection. The single test runs its steps in
 * order: an unmapped group column, a dry run, a real run, a rerun that skips existing rows and a
 * binary file. Each step depends on the database state the step before it left.
 */
#include "support/TestDb.h"

#include <data/IniFile.h>
#include <db/Statement.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::TestDb;

namespace {

// Exit code plus the whole of stdout and stderr, decoded as UTF-8.
struct Outcome {
    int code;
    QString out, err;
};

// The extra arguments go right after "import assets" and before --dir, and server and password are
// added only when the target names a server. Closing stdin keeps the child from waiting on input.
// A run longer than two minutes is killed, and the second wait lets the kill finish before the
// exit code is read.
Outcome runImport(const admin::Target& target, const QStringList& extra)
{
    QStringList args{QStringLiteral("import"), QStringLiteral("assets")};
    args << extra << QStringLiteral("--dir") << target.dir;
    if (!target.server.isEmpty())
        args << QStringLiteral("--server") << target.server << QStringLiteral("--password") << target.password;
    QProcess p;
    p.start(QStringLiteral(BENSAT_ADMIN_EXE), args);
    p.closeWriteChannel();
    if (!p.waitForFinished(120000))
        p.kill();
    p.waitForFinished(5000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// Returns the number of BENSATONIO rows whose PLACA equals tag, or -1 when the query yields no
// row.
qint64 assetsTagged(TestDb& t, const admin::Target& target, const QString& tag)
{
    db::Connection c = t.attach(target, QStringLiteral("bensat"));
    db::Transaction tr(c);
    db::Statement st(tr, QStringLiteral("select count(*) from BENSATONIO where PLACA = :P"));
    st.setParam(QStringLiteral("P"), tag);
    st.open();
    return st.fetch() ? st.asInt64(0) : -1;
}

} // namespace

TEST(Admin, ImportAssetsPrintsCountsWritesTheReportBesideTheFileAndADryRunWritesNothing)
{
    TestDb t;
    const admin::Target target = t.suite(true);
    QTemporaryDir files;
    const QString file = files.filePath(QStringLiteral("inventario.csv"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Saved by a Windows spreadsheet: WIN1252, the group under a header of its own.
        f.write(data::IniFile::toWin1252(QStringLiteral("Tombo;Descrição;Unidade;Categoria\n"
                                                        "IMP-1;Armário de aço;1;Móveis e Utensílios\n"
                                                        "IMP-2;Mesa;1;Moveis e Utensilio\n")));
    }
    const QString report = files.filePath(QStringLiteral("inventario-erros.txt"));
    const QString refusal = QStringLiteral("Linha 3, Categoria: 'Moveis e Utensilio' não cadastrado");

    // No header matches the required Grupo field, so the command exits 2. Mapping a header name
    // that isn't in the file fails the same way.
    Outcome unmapped = runImport(target, {file});
    EXPECT_EQ(unmapped.code, 2);
    EXPECT_TRUE(unmapped.err.contains(QStringLiteral("Nenhuma coluna para o campo obrigatório Grupo"))) << unmapped.err.toStdString();
    EXPECT_EQ(runImport(target, {file, QStringLiteral("--map"), QStringLiteral("Nada=Grupo")}).code, 2);

    // A dry run mapped by the lowercase header name reports 2 rows read and 1 included, yet stores
    // nothing (count 0) and still writes the report.
    Outcome dry = runImport(target, {file, QStringLiteral("--dry-run"), QStringLiteral("--map"), QStringLiteral("categoria=Grupo")});
    ASSERT_EQ(dry.code, 0) << dry.err.toStdString();
    EXPECT_TRUE(dry.out.contains(QStringLiteral("Simulação (nada foi gravado): 2 linhas lidas: 1 incluídas"))) << dry.out.toStdString();
    EXPECT_EQ(assetsTagged(t, target, QStringLiteral("IMP-1")), 0);
    QFile r(report);
    ASSERT_TRUE(r.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(r.readAll()).contains(refusal));
    r.close();

    // Column 4 (Categoria, counted from 1) works as a mapping too. IMP-1 is stored, while IMP-2 is
    // refused because its group text is not registered.
    Outcome run = runImport(target, {file, QStringLiteral("--map"), QStringLiteral("4=Grupo")});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("1 incluídas")) && run.out.contains(QStringLiteral("1 recusadas"))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("Relatório: ") + report));
    EXPECT_EQ(assetsTagged(t, target, QStringLiteral("IMP-1")), 1);

    // With --existing skip, the stored IMP-1 is counted as ignored and the count stays at 1.
    Outcome again = runImport(target, {file, QStringLiteral("--map"), QStringLiteral("4=Grupo"), QStringLiteral("--existing"), QStringLiteral("skip")});
    EXPECT_TRUE(again.out.contains(QStringLiteral("0 incluídas, 0 atualizadas, 0 sem alteração, 1 ignoradas"))) << again.out.toStdString();
    EXPECT_EQ(assetsTagged(t, target, QStringLiteral("IMP-1")), 1);

    // A file with a .csv name but binary content exits 1, which sets it apart from the exit 2 of a
    // mapping error.
    QFile binary(files.filePath(QStringLiteral("foto.csv")));
    ASSERT_TRUE(binary.open(QIODevice::WriteOnly));
    binary.write(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    binary.close();
    Outcome garbage = runImport(target, {binary.fileName(), QStringLiteral("--map"), QStringLiteral("1=Grupo")});
    EXPECT_EQ(garbage.code, 1);
    EXPECT_TRUE(garbage.err.contains(QStringLiteral("não é uma planilha"))) << garbage.err.toStdString();
}
