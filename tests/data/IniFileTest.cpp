/*
 * Checks IniFile on files written byte by byte. It covers reading WIN1252 with case-insensitive
 * sections and keys, and rewriting that changes only the targeted line and appends new sections.
 * It also checks the permissions left after rewriting files that hold credentials.
 */
#include <data/IniFile.h>

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using data::IniFile;

TEST(IniFile, ReadsWindowsFilesAndKeepsOtherLinesWhenWriting)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("user.ini"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // WIN1252: é = E9, € = 80; CRLF line ends; keys and sections in mixed case.
    f.write("; comentario\r\n[SGBD]\r\nTraceFlag = 1\r\nNome=Jos\xe9 \x80 5\r\n\r\n[Main]\r\nUltimo=7\r\n");
    f.close();

    // Lookups ignore case in both section and key, and keys lists the names as spelled in the
    // file, in file order.
    IniFile ini(path);
    EXPECT_TRUE(ini.exists());
    EXPECT_EQ(ini.value(QStringLiteral("sgbd"), QStringLiteral("traceflag")), QStringLiteral("1"));
    EXPECT_EQ(ini.value(QStringLiteral("Sgbd"), QStringLiteral("NOME")), QStringLiteral("José € 5"));
    EXPECT_EQ(ini.value(QStringLiteral("main"), QStringLiteral("nada"), QStringLiteral("x")), QStringLiteral("x"));
    EXPECT_EQ(ini.keys(QStringLiteral("sgbd")), (QStringList{"TraceFlag", "Nome"}));

    // The rewrite keeps the comment, the spaced line, the CRLF ends and the file's own spelling of
    // section and key. The new value is stored in WIN1252, and the new section goes at the end as
    // given.
    ASSERT_TRUE(ini.setValue(QStringLiteral("main"), QStringLiteral("ultimo"), QStringLiteral("Conceição")));
    ASSERT_TRUE(ini.setValue(QStringLiteral("novo"), QStringLiteral("tela"), QStringLiteral("1")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("; comentario\r\n[SGBD]\r\nTraceFlag = 1\r\nNome=Jos\xe9 \x80 5\r\n\r\n[Main]\r\nUltimo=Concei\xe7\xe3o\r\n"
                                      "[novo]\r\ntela=1\r\n"));
    EXPECT_FALSE(IniFile(dir.filePath(QStringLiteral("nao.ini"))).exists());
}

TEST(IniFile, AFileHoldingAPasswordIsRewrittenForItsOwnerOnly)
{
    QTemporaryDir dir;
    constexpr auto wide = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    constexpr auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    struct Case {
        const char* file;
        const char* text;
        QFile::Permissions after;
    };
    const Case cases[] = {
        {"config.ini", "[sgbd]\r\nusuario=SYSDBA\r\nsenha=masterkey\r\nfatura=f.fdb\r\n", ownerOnly},
        {"cripto.ini", "[sgbd]\r\nusuario=x\r\nchave=abc\r\n", ownerOnly},
        {"user.ini", "[sgbd]\r\ntraceflag=0\r\n", wide}, // nothing secret: left as the user made it
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::fromUtf8(c.file));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.text);
        f.close();
        // The file is widened first, so any narrowing afterwards can only come from setValue.
        f.setPermissions(wide);
        IniFile ini(path);
        ASSERT_TRUE(ini.setValue(QStringLiteral("sgbd"), QStringLiteral("bensat"), QStringLiteral("b.fdb")));
        // Qt sets the User bits for whoever runs the test, so only the owner, group and other bits
        // are compared.
        EXPECT_EQ(QFile(path).permissions() & ~(QFile::ReadUser | QFile::WriteUser), c.after) << c.file;
        // The value must still read back after the permissions change.
        EXPECT_EQ(IniFile(path).value(QStringLiteral("sgbd"), QStringLiteral("bensat")), QStringLiteral("b.fdb")) << c.file;
    }
}
