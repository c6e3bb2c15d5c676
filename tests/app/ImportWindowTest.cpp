// "Importar Bens" as a clerk meets it: opened from "&Utilitários" inside the main window, a
// file typed in, the mapping proposed from its headers, a dry run, the run, the report saved.
#include "support/MainWindowFixture.h"
#include "support/Typing.h"

#include <assets/TImportaBens.h>
#include <db/Statement.h>

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Drives the import window inside the main window that MainWindowFixture provides. The temporary
// directory holds both the spreadsheet the test writes and the report the window saves.
class ImportWindowTest : public testsupport::MainWindowFixture {
protected:
    template <class W>
    static W* child(QWidget* form, const QString& name)
    {
        // A null form or a missing widget gives a non-fatal failure that names the widget, and the
        // helper returns null.
        W* w = form ? form->findChild<W*>(name) : nullptr;
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    static void click(QWidget* form, const char* button)
    {
        // The button name is taken as Latin-1 and looked up as a QPushButton child of the form.
        QTest::mouseClick(child<QPushButton>(form, QString::fromLatin1(button)), Qt::LeftButton);
    }

    qint64 tagged(const QString& prefix)
    {
        // A fresh attachment to the bensat database is used, so only rows the window has committed
        // are counted, not rows still in its own transaction.
        db::Connection c = t.attach(suite, QStringLiteral("bensat"));
        db::Transaction tr(c);
        db::Statement st(tr, QStringLiteral("select count(*) from BENSATONIO where PLACA starting with :P"));
        st.setParam(QStringLiteral("P"), prefix);
        st.open();
        // Gives -1 if the count query returns no row at all; otherwise the number of BENSATONIO
        // rows whose PLACA starts with the prefix.
        return st.fetch() ? st.asInt64(0) : -1;
    }

    // Both files live here and are removed with the directory when the fixture is destroyed.
    QTemporaryDir files;
};

} // namespace

TEST_F(ImportWindowTest, MappingFromHeadersDryRunRunAndReportSaved)
{
    const QString path = files.filePath(QStringLiteral("planilha.csv"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Tombo;Descri\xC3\xA7\xC3\xA3o;UNIDADE;Grupo;Valor;Cor\n"
                "JAN-1;Cadeira;1;M\xC3\xB3veis e Utens\xC3\xADlios;\"1.200,00\";azul\n"
                "JAN-2;Mesa;1;Moveis;300;preta\n"
                "JAN-3;Arm\xC3\xA1rio;1;1;450,5;cinza\n");
    }
    command(QStringLiteral("Importar Bens"));
    auto* w = front<assets::TImportaBens>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Importar Bens"));

    auto* file = child<QLineEdit>(w, QStringLiteral("w_Arquivo"));
    file->setFocus();
    testsupport::typeText(file, path);
    // Return in the file field loads the file. No prompter message may appear, and the sample grid
    // must show exactly the three data rows, without the header.
    QTest::keyClick(file, Qt::Key_Return);
    ASSERT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();
    EXPECT_EQ(child<QTableWidget>(w, QStringLiteral("w_Amostra"))->rowCount(), 3);
    // There is one combo per file column, w_Campo1 to w_Campo6. The sixth header matches no field,
    // so it is proposed as "(ignorar)" and named in the summary label.
    const QStringList proposed = {"Tombo", "Descrição", "Unidade", "Grupo", "Valor", "(ignorar)"};
    for (int i = 0; i < proposed.size(); ++i)
        EXPECT_EQ(child<QComboBox>(w, QStringLiteral("w_Campo%1").arg(i + 1))->currentText(), proposed[i]) << i;
    EXPECT_TRUE(child<QLabel>(w, QStringLiteral("w_Resumo"))->text().contains(QStringLiteral("Cor")));

    const QString refusal = QStringLiteral("Linha 3, Grupo: 'Moveis' não cadastrado");
    click(w, "BotaoSimular");
    // A dry run counts as a real run would (two included, one refused) and lists the refusal in
    // the report. The tagged check right after it confirms that nothing reached the database.
    EXPECT_EQ(child<QLabel>(w, QStringLiteral("w_Resumo"))->text(),
              QStringLiteral("Simulação (nada foi gravado): 3 linhas lidas: 2 incluídas, 0 atualizadas, 0 sem alteração, 0 ignoradas (tombo já cadastrado), 1 recusadas"));
    EXPECT_EQ(child<QPlainTextEdit>(w, QStringLiteral("w_Relatorio"))->toPlainText(), refusal);
    EXPECT_EQ(tagged(QStringLiteral("JAN-")), 0);

    click(w, "BotaoImportar");
    EXPECT_TRUE(child<QLabel>(w, QStringLiteral("w_Resumo"))->text().startsWith(QStringLiteral("3 linhas lidas: 2 incluídas")));
    // The real run commits the two accepted rows, so a separate attachment now sees two JAN-
    // plates.
    EXPECT_EQ(tagged(QStringLiteral("JAN-")), 2);

    const QString report = files.filePath(QStringLiteral("planilha-erros.txt"));
    // The path is queued as the answer to the input prompt that BotaoRelatorio raises. The saved
    // file must contain the refusal line followed by a newline.
    prompter.type(report);
    click(w, "BotaoRelatorio");
    EXPECT_EQ(prompter.inputCaptions(), QStringList({QStringLiteral("Salvar Relatório / Arquivo do relatório:")}));
    EXPECT_EQ(prompter.texts(), QStringList({QStringLiteral("Relatório gravado em ") + report}));
    QFile saved(report);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(saved.readAll()).contains(refusal + u'\n'));

    // The same file again with "skip" (the choice offered first) adds nothing.
    click(w, "BotaoImportar");
    // On the second run, both rows already stored are counted as ignored and none is added, so the
    // committed count stays at two.
    EXPECT_TRUE(child<QLabel>(w, QStringLiteral("w_Resumo"))->text().contains(QStringLiteral("0 incluídas, 0 atualizadas, 0 sem alteração, 2 ignoradas")));
    EXPECT_EQ(tagged(QStringLiteral("JAN-")), 2);
}
