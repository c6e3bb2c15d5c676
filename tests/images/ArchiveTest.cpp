// The company's general document archive over the demo databases: its search, new items,
// the administrator's rules, printing and mailing through a real SMTP server.
#include "ImageFixture.h"
#include "support/PdfOutput.h"
#include "support/SmtpPeer.h"
#include "support/Typing.h"

#include <data/TDados.h>
#include <images/BancoIMGeral.h>
#include <images/TBancoIMGeral.h>
#include <messaging/CurlMailSender.h>
#include <reports/TQRListForm1.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace imagetest;
using data::Button;

namespace {

// Shared base for the archive tests. It opens the suite's databases, builds a session for the
// given user number, and wires the data layer, a real mail sender and a scripted file chooser into
// the bank's context. Members are built in declaration order, so session, clock and chooser exist
// before dados and context take references to them. Reordering the fields would hand those
// constructors references to unbuilt objects.
class ArchiveTest : public testsupport::SuiteFixture {
protected:
    // The user number goes into the session. The default of 1 is the user the tests treat as the
    // administrator, and the subclasses pass 2 to get an ordinary user.
    explicit ArchiveTest(int user = 1)
        : SuiteFixture(true), session{true, user, QStringLiteral("ANA"), 0}, dados(*sgbd, prompter, session),
          context{*sgbd, prompter, session, clock, chooser, {}}
    {
    }

    // Items as another workstation stored them: category, sub-type, name.
    void insertItem(const QString& arquivo, const QString& tipo, const QString& nome, const QByteArray& bytes = {},
                    const QString& extensao = {})
    {
        // Writes through a separate connection and commits, so the bank under test reads the row
        // as stored by someone else. USER1 and DATA1 are fixed, so only the caller's columns vary.
        db::Connection other = t.attach(suite, QStringLiteral("imagens"));
        db::Transaction tr(other);
        db::Statement st(tr, QStringLiteral("INSERT INTO IMAGENS (ARQUIVO, TIPO, NOME, IMAGEM, EXTENSAO, USER1, DATA1) "
                                            "VALUES (:A, :T, :N, :I, :E, 1, :D1)"));
        // An empty argument binds SQL NULL rather than an empty string. This is why item E below
        // has no category at all, yet the sub-type search still finds it.
        st.setParam(QStringLiteral("A"), arquivo.isEmpty() ? QVariant() : QVariant(arquivo));
        st.setParam(QStringLiteral("T"), tipo.isEmpty() ? QVariant() : QVariant(tipo));
        st.setParam(QStringLiteral("N"), nome);
        st.setParam(QStringLiteral("I"), bytes.isEmpty() ? QVariant() : QVariant(bytes));
        st.setParam(QStringLiteral("E"), extensao.isEmpty() ? QVariant() : QVariant(extensao));
        st.setParam(QStringLiteral("D1"), QDateTime(QDate(2026, 1, 5), QTime(8, 30)));
        st.execute();
        tr.commit();
    }
    // Fetches the whole result before walking it. Each NOME is trimmed and the list sorted, so the
    // comparisons ignore the dataset's row order and any padding.
    QStringList listed(images::BancoImagens& bank)
    {
        db::Dataset& ds = bank.dataset();
        ds.fetchAll();
        QStringList names;
        const int c = ds.fieldIndex(QStringLiteral("NOME"));
        for (int row = 0; row < ds.recordCount(); ++row)
            names << ds.rowValue(row, c).toString().trimmed();
        names.sort();
        return names;
    }
    // Returns the columns of the first row whose NOME matches exactly, in the order asked, or an
    // empty list when none does. Names are saved upper case, so callers pass them that way.
    QVariantList stored(const QString& nome, const QString& columns)
    {
        db::Connection other = t.attach(suite, QStringLiteral("imagens"));
        db::Transaction tr(other);
        // Only the name is bound; the column list is spliced into the SQL text.
        db::Statement st(tr, QStringLiteral("SELECT %1 FROM IMAGENS WHERE NOME = :N").arg(columns));
        st.setParam(QStringLiteral("N"), nome);
        st.open();
        QVariantList row;
        if (st.fetch())
            for (int i = 0; i < st.columnCount(); ++i)
                row << st.value(i);
        return row;
    }
    // Points company 1's SMTP server at this machine and user 1's mail port at the peer, with no
    // authentication and no SSL. A send from the bank therefore lands in the local SmtpPeer.
    void setMailAccounts(int port)
    {
        db::Connection main = t.attach(suite, QStringLiteral("fatura"));
        db::Transaction tr(main);
        db::Statement::exec(tr, QStringLiteral("UPDATE EMPRESAS SET SMTP = '127.0.0.1', USERID = 'firma', SENHASMTP = 'x', "
                                               "EMAIL = 'arquivo@firma.com.br' WHERE CODIGO = 1"));
        db::Statement::exec(tr, QStringLiteral("UPDATE USUARIOS SET PORTAEMAIL = :P, EMAILAUTENTIC = 'N', EMAILSSL = 'N' WHERE CODIGO = 1"),
                            {{QStringLiteral("P"), port}});
        tr.commit();
    }
    // The company's corporate name. It is the tail of the mail subject, and it must not appear in
    // the printed output.
    QString razao()
    {
        db::Connection main = t.attach(suite, QStringLiteral("fatura"));
        db::Transaction tr(main);
        return testsupport::firstRow(tr, QStringLiteral("SELECT RAZAOSOCIAL FROM EMPRESAS WHERE CODIGO = 1")).value(0).toString().trimmed();
    }

    data::Session session;
    // Fixed time source. Tests move it with set, so the dates saved and shown in the audit text
    // are known in advance.
    data::FixedClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 15))};
    // Supplies the files and folders that the bank's open-file and pick-folder steps would ask the
    // user for.
    ScriptedChooser chooser;
    QTemporaryDir work;
    data::TDados dados;
    messaging::CurlMailSender mail;
    // Bundles database, prompter, session, clock and chooser for every bank and panel built in
    // these tests.
    images::BancoImagens::Context context;
};

// Each case expects the file's extension upper-cased, whether it has three or four letters. For
// example, balanco.xlsx gives XLSX and foto.JPG stays JPG.
TEST(ArchiveRules, TypeCodeFromTheLastThreeCharacters)
{
    const struct {
        const char* file;
        const char* code;
    } cases[] = {{"/x/balanco.xlsx", "XLSX"}, {"/x/contrato.docx", "DOCX"}, {"/x/nota.pdf", "PDF"},
                 {"/x/foto.jpeg", "JPEG"},    {"/x/foto.JPG", "JPG"},        {"/x/scan.tiff", "TIFF"},
                 {"/x/antigo.doc", "DOC"}};
    for (const auto& c : cases)
        EXPECT_EQ(images::archiveTypeCode(QString::fromLatin1(c.file)), QString::fromLatin1(c.code)) << c.file;
}

// Five items across two categories plus one with no category. The cases show how the selection
// turns into the WHERE clause and which items each selection returns.
TEST_F(ArchiveTest, SearchByCategoryAndSubTypeWithValuesBound)
{
    insertItem(QStringLiteral("FISCAL"), QStringLiteral("NF ENTRADA"), QStringLiteral("A"));
    insertItem(QStringLiteral("FISCAL"), QStringLiteral("NF SAIDA"), QStringLiteral("B"));
    insertItem(QStringLiteral("FISCAL"), QStringLiteral("GUIA"), QStringLiteral("C"));
    insertItem(QStringLiteral("D'ÁGUA"), QStringLiteral("CONTA"), QStringLiteral("D"));
    insertItem(QString(), QStringLiteral("GUIA"), QStringLiteral("E"));
    images::BancoIMGeral bank(context, dados, mail);
    bank.entrar();
    // Lists the distinct, sorted categories; the NULL of item E is left out.
    EXPECT_EQ(bank.categorias(), (QStringList{QStringLiteral("D'ÁGUA"), QStringLiteral("FISCAL")}));
    EXPECT_EQ(bank.subTipos(QStringLiteral("FISCAL")), (QStringList{QStringLiteral("GUIA"), QStringLiteral("NF ENTRADA"), QStringLiteral("NF SAIDA")}));

    // Each case gives the selection, the expected WHERE line, the trimmed names found and the
    // sub-type kept afterwards. A sub-type with % is matched with LIKE, any other with =. A
    // category alone binds its value under the :tipo name, and no selection at all gives no WHERE
    // and all five items.
    const struct {
        const char *arquivo, *subTipo, *where, *names, *subTipoAfter;
    } cases[] = {
        {"FISCAL", "NF%", "where ( arquivo = :arquivo ) and ( tipo LIKE :tipo )", "A B", "NF"},
        {"FISCAL", "GUIA", "where ( arquivo = :arquivo ) and ( tipo = :tipo )", "C", "GUIA"},
        {"D'ÁGUA", "", "where arquivo = :tipo", "D", ""},
        {"", "GUIA", "where tipo = :tipo", "C E", "GUIA"},
        {"", "", "", "A B C D E", ""},
    };
    for (const auto& c : cases) {
        bank.setSelecao(QString::fromUtf8(c.arquivo), QString::fromUtf8(c.subTipo));
        bank.buscar();
        EXPECT_EQ(bank.dataset().line(1), QString::fromLatin1(c.where)) << c.arquivo << "/" << c.subTipo;
        EXPECT_EQ(listed(bank), QString::fromLatin1(c.names).split(u' ', Qt::SkipEmptyParts)) << c.arquivo << "/" << c.subTipo;
        // The trailing % is dropped from the kept sub-type, so NF% searches with LIKE but
        // afterwards reads NF.
        EXPECT_EQ(bank.subTipo(), QString::fromLatin1(c.subTipoAfter));
    }
}

// A new item takes its category and sub-type from the current selection, and its number comes from
// the picked file's name. After saving, the bank runs the search again and keeps the new item
// current.
TEST_F(ArchiveTest, NewItemsTakeTheSelectionAndTheSearchRunsAgainAfterSaving)
{
    insertItem(QStringLiteral("FISCAL"), QStringLiteral("NF SAIDA"), QStringLiteral("ANTIGA"));
    images::BancoIMGeral bank(context, dados, mail);
    bank.entrar();
    bank.setSelecao(QStringLiteral("FISCAL"), QStringLiteral("NF%"));
    bank.buscar();
    ASSERT_EQ(listed(bank), QStringList{QStringLiteral("ANTIGA")});

    bank.incluir();
    bank.dataset().field(QStringLiteral("NOME")).setValue(QStringLiteral("planilha"));
    // The digits of the file name, 0815, become CODIGO, and the extension gives XLS.
    const QString xlsx = work.filePath(QStringLiteral("0815.xls"));
    writeFile(xlsx, "PK fake sheet");
    chooser.files = {xlsx};
    ASSERT_TRUE(bank.incluirDeArquivo());
    ASSERT_TRUE(bank.gravar());
    // The name typed in lower case is looked up in upper case, because saving upper-cases it.
    const QVariantList row = stored(QStringLiteral("PLANILHA"), QStringLiteral("ARQUIVO, TIPO, EXTENSAO, CODIGO, USER1, DATA, IMAGEM"));
    ASSERT_FALSE(row.isEmpty());
    EXPECT_EQ(row[0].toString().trimmed(), QStringLiteral("FISCAL"));
    // The sub-type is saved as NF, not NF%, because the % was already dropped when the search ran.
    EXPECT_EQ(row[1].toString().trimmed(), QStringLiteral("NF"));
    EXPECT_EQ(row[2].toString().trimmed(), QStringLiteral("XLS"));
    EXPECT_EQ(row[3].toString().trimmed(), QStringLiteral("0815"));
    EXPECT_EQ(row[4].toInt(), 1);
    // DATA comes from the fixture's clock at saving time, not from the timestamp insertItem writes
    // into DATA1.
    EXPECT_EQ(row[5].toDate(), QDate(2026, 3, 2));
    EXPECT_EQ(row[6].toByteArray(), QByteArray("PK fake sheet"));
    // The search ran again: the pattern still lists both, and the new item is current.
    EXPECT_EQ(listed(bank), (QStringList{QStringLiteral("ANTIGA"), QStringLiteral("PLANILHA")}));
    EXPECT_EQ(bank.dataset().field(QStringLiteral("NOME")).asString().trimmed(), QStringLiteral("PLANILHA"));
    // A spreadsheet has no picture to show, so the current item is shown as an icon.
    EXPECT_EQ(bank.view().kind, images::ItemView::Kind::Icon);

    // Audit: who stored it and when, as an information.
    bank.auditoria();
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0].kind, data::MessageKind::Information);
    EXPECT_TRUE(prompter.shown()[0].text.startsWith(QStringLiteral("Responsável pela inclusão: ")));
    EXPECT_TRUE(prompter.shown()[0].text.endsWith(QStringLiteral(". Data da Inclusão: 02/03/2026 09:15:00")));
    EXPECT_FALSE(prompter.shown()[0].text.contains(QStringLiteral("Alteração")));

    // A change adds its own line.
    clock.set(QDateTime(QDate(2026, 3, 4), QTime(16, 0)));
    ASSERT_TRUE(bank.alterar());
    bank.dataset().field(QStringLiteral("DESCRICAO")).setValue(QStringLiteral("revisada"));
    ASSERT_TRUE(bank.gravar());
    prompter.clear();
    bank.auditoria();
    // value(0) gives an empty string when nothing was shown, so the size check fails instead of
    // indexing past the end.
    const QStringList lines = prompter.texts().value(0).split(u'\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Responsável pela Ultima Alteração: ")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(". Data da Alteração: 04/03/2026 16:00:00")));
}

TEST_F(ArchiveTest, ScannerProblemsAreErrors)
{
    // A scanner whose driver reports itself not loaded. escanear must stop at that check and
    // report it as an error, with no page scanned.
    struct Missing : images::Scanner {
        bool loaded() override { return false; }
        QStringList devices() override { return {}; }
        Page scan(int) override { return {}; }
    } missing;
    images::BancoIMGeral bank(context, dados, mail);
    bank.entrar();
    bank.incluir();
    bank.dataset().field(QStringLiteral("NOME")).setValue(QStringLiteral("CERTIDAO"));
    EXPECT_FALSE(bank.escanear(missing));
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0].kind, data::MessageKind::Error);
    EXPECT_EQ(prompter.shown()[0].text, QStringLiteral("Twain não esta instalado corretamente"));
}

// Same fixture run as user 2, who is not the administrator.
class OtherUserArchiveTest : public ArchiveTest {
protected:
    OtherUserArchiveTest() : ArchiveTest(2) {}
};

// This test skips entrar; the selection and search alone open the list. Change and delete are
// refused without leaving Browse, while adding and saving still work and take the selected
// category.
TEST_F(OtherUserArchiveTest, OnlyTheAdministratorChangesOrDeletes)
{
    insertItem(QStringLiteral("FISCAL"), QStringLiteral("GUIA"), QStringLiteral("GUIA 1"));
    images::BancoIMGeral bank(context, dados, mail);
    bank.setSelecao(QStringLiteral("FISCAL"), {});
    bank.buscar();
    const images::BankEnabled e = bank.enabled();
    EXPECT_TRUE(e.incluir && e.email && !e.alterar && !e.excluir);
    EXPECT_FALSE(bank.alterar());
    EXPECT_FALSE(bank.excluir());
    EXPECT_EQ(bank.dataset().state(), db::DatasetState::Browse);
    // Adding stays open to everyone.
    bank.incluir();
    bank.dataset().field(QStringLiteral("NOME")).setValue(QStringLiteral("GUIA 2"));
    EXPECT_TRUE(bank.gravar());
    EXPECT_EQ(stored(QStringLiteral("GUIA 2"), QStringLiteral("ARQUIVO")).value(0).toString().trimmed(), QStringLiteral("FISCAL"));
}

// Prints once straight to the printer and once to the preview, then checks the report the bank
// hands to the output.
TEST_F(ArchiveTest, PrintsPortraitThePictureAloneToThePrinterOrThePreview)
{
    insertItem(QStringLiteral("FOTOS"), QStringLiteral("FACHADA"), QStringLiteral("FACHADA"), encoded(picture(300, 200), "JPEG"));
    images::BancoIMGeral bank(context, dados, mail);
    bank.setSelecao(QStringLiteral("FOTOS"), {});
    bank.buscar();
    testsupport::PdfOutput output(work.filePath(QStringLiteral("out.pdf")));
    // Both start true, so the expectations pass only if inspect actually ran and cleared them.
    bool landscape = true, header = true;
    output.inspect = [&](report::Report& r) {
        landscape = r.landscape();
        // A reference dynamic_cast throws std::bad_cast if the bank built another kind of report.
        auto& image = dynamic_cast<reports::TQRListForm1&>(r);
        header = image.titleBand().enabled() || image.descriptionBand().enabled() || image.footerBand().enabled() || image.AjusteImagem;
    };
    ASSERT_TRUE(bank.imprimir(output, true));
    ASSERT_TRUE(bank.imprimir(output, false));
    // Tag 1 marks the direct print and tag 0 the preview, in call order.
    EXPECT_EQ(output.tags, (QList<int>{1, 0}));
    EXPECT_EQ(output.pageCount, 1);
    EXPECT_FALSE(landscape);
    EXPECT_FALSE(header);
    // Without a title band the company name must not appear anywhere in the PDF text.
    EXPECT_FALSE(output.all().contains(razao()));
}

// Sending renders the item to a PDF in the bank's scratch folder, asks for the recipient and the
// message, and sends through the company server. The PDF is removed whether the server accepts the
// mail or refuses it.
TEST_F(ArchiveTest, MailsTheItemAsPdfThroughTheCompanyServerAndRemovesTheFile)
{
    insertItem(QStringLiteral("FOTOS"), QStringLiteral("FACHADA"), QStringLiteral("FACHADA"), encoded(picture(300, 200), "JPEG"));
    images::BancoIMGeral bank(context, dados, mail);
    bank.setSelecao(QStringLiteral("FOTOS"), {});
    bank.buscar();
    // Captured before any send, so each round can check the folder is left empty.
    const QDir scratch(bank.scratchDir());

    // Both answers are needed; nothing goes out without them.
    prompter.type(QStringLiteral("cliente@exemplo.com"));
    prompter.cancelInput();
    EXPECT_FALSE(bank.enviarPorEmail());
    EXPECT_TRUE(prompter.texts().isEmpty());

    struct Case {
        testsupport::SmtpPeer::Script script;
        bool delivered;
        const char* message;
    };
    for (const Case& c : {Case{testsupport::SmtpPeer::Script::None, true, "Email enviado com sucesso!"},
                          Case{testsupport::SmtpPeer::Script::Rcpt550, false,
                               "Erro no envio do e-mail: 550 5.1.1 Caixa postal inexistente"}}) {
        testsupport::SmtpPeer::Options o;
        o.script = c.script;
        // Each case gets its own peer on its own port, which is why the accounts are rewritten
        // inside the loop.
        testsupport::SmtpPeer peer(o);
        setMailAccounts(peer.port());
        prompter.clear();
        prompter.type(QStringLiteral("cliente@exemplo.com"));
        prompter.type(QStringLiteral("Segue a foto da fachada"));
        EXPECT_EQ(bank.enviarPorEmail(), c.delivered);
        EXPECT_EQ(prompter.texts(), QStringList{QString::fromUtf8(c.message)});
        // This expectation holds for both cases, so the cleanup runs on the failure path too.
        EXPECT_TRUE(scratch.entryList(QDir::Files).isEmpty()) << "the PDF is removed either way";
        const auto received = peer.received();
        // A refused recipient means the peer records no message, so only the delivered case checks
        // the contents.
        ASSERT_EQ(received.size(), c.delivered ? 1u : 0u);
        if (!c.delivered)
            continue;
        const QJsonObject m = received[0];
        // The subject is the fixed prefix, the item's name and the company's corporate name.
        EXPECT_EQ(m[QStringLiteral("subject")].toString(), QStringLiteral("IMAGEM - FACHADA - ") + razao());
        EXPECT_TRUE(m[QStringLiteral("from")].toString().contains(QStringLiteral("arquivo@firma.com.br")));
        EXPECT_TRUE(m[QStringLiteral("to")].toString().contains(QStringLiteral("cliente@exemplo.com")));
        EXPECT_TRUE(m[QStringLiteral("body")].toString().contains(QStringLiteral("Segue a foto da fachada")));
        const QJsonArray attachments = m[QStringLiteral("attachments")].toArray();
        ASSERT_EQ(attachments.size(), 1);
        // The single attachment is named after the item with a .pdf extension.
        EXPECT_EQ(attachments[0].toObject()[QStringLiteral("name")].toString(), QStringLiteral("FACHADA.pdf"));
    }
}

// The panel in a bare host, driven by keys as a user does.
class ArchiveWindowTest : public ArchiveTest {
protected:
    explicit ArchiveWindowTest(int user = 1) : ArchiveTest(user) {}
    // Clicks the panel's child button with the given object name.
    static void press(QWidget* w, const char* name) { pressButton(w, name); }
    // The panel shown and entered, as the company form's tab does.
    images::TBancoIMGeral* showPanel()
    {
        // The host is the panel's parent and deletes it. The panel also holds the output, and
        // members are destroyed in reverse order, so host goes before output.
        panel = new images::TBancoIMGeral(context, dados, mail, output, &host);
        (new QVBoxLayout(&host))->addWidget(panel);
        host.resize(1200, 700);
        host.show();
        host.activateWindow();
        // Key clicks only reach the focus widget once the window is active.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&host));
        panel->entrar();
        return panel;
    }

    // Declared before host so it outlives the panel, which writes to it.
    testsupport::PdfOutput output{work.filePath(QStringLiteral("out.pdf"))};
    QWidget host;
    images::TBancoIMGeral* panel = nullptr;
};

// Drives the panel by keyboard: the category box, then the sub-type box, then typing a new item
// and a rename directly into the grid.
TEST_F(ArchiveWindowTest, SelectionBoxesSearchAndNewItemsAreTypedOnTheGrid)
{
    insertItem(QStringLiteral("FISCAL"), QStringLiteral("NF SAIDA"), QStringLiteral("NF 1"));
    insertItem(QStringLiteral("FISCAL"), QStringLiteral("GUIA"), QStringLiteral("GUIA 1"));
    insertItem(QStringLiteral("PESSOAL"), QStringLiteral("FGTS"), QStringLiteral("FGTS 1"));
    showPanel();

    auto* arquivo = panel->findChild<QComboBox*>(QStringLiteral("w_Arquivo"));
    auto* subTipo = panel->findChild<QComboBox*>(QStringLiteral("w_SubTipo"));
    ASSERT_NE(arquivo, nullptr);
    // User 1 gets both categories loaded into the box as soon as the panel is entered.
    EXPECT_EQ(arquivo->count(), 2) << "the administrator gets the categories";
    arquivo->setFocus();
    testsupport::typeText(arquivo, QStringLiteral("FISCAL"));
    // Leaving the category box with Tab runs the search for that category.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(listed(panel->banco()), (QStringList{QStringLiteral("GUIA 1"), QStringLiteral("NF 1")}));
    subTipo->setFocus();
    // The sub-type box fills with the chosen category's sub-types only when it takes focus.
    EXPECT_EQ(subTipo->count(), 2) << "the sub-types of the category fill on entering";
    testsupport::typeText(subTipo, QStringLiteral("NF%"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(listed(panel->banco()), QStringList{QStringLiteral("NF 1")});
    // As in the bank test, the box shows the sub-type with its % removed.
    EXPECT_EQ(subTipo->currentText(), QStringLiteral("NF"));

    press(panel, "IncluirImagem");
    auto* grid = panel->findChild<QTableView*>(QStringLiteral("GridImagens"));
    // Adding a row moves focus to the grid, ready for typing.
    ASSERT_TRUE(grid->hasFocus());
    // F2 opens an editor on the current cell; the typed text goes to the focus widget, which is
    // that editor.
    QTest::keyClick(grid, Qt::Key_F2);
    testsupport::typeText(QApplication::focusWidget(), QStringLiteral("nf 2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    press(panel, "GravarImagem");
    const QVariantList row = stored(QStringLiteral("NF 2"), QStringLiteral("ARQUIVO, TIPO"));
    ASSERT_FALSE(row.isEmpty());
    EXPECT_EQ(row[0].toString().trimmed(), QStringLiteral("FISCAL"));
    EXPECT_EQ(row[1].toString().trimmed(), QStringLiteral("NF"));
    // After saving, the state label is back to browsing.
    EXPECT_EQ(panel->findChild<QLabel*>(QStringLiteral("LabelEstado"))->text(), QStringLiteral("Navegando..."));

    // "Alterar" puts the current item in edit; the new name is kept.
    press(panel, "AlterarImagem");
    EXPECT_EQ(panel->banco().dataset().state(), db::DatasetState::Edit);
    QTest::keyClick(grid, Qt::Key_F2);
    testsupport::typeText(QApplication::focusWidget(), QStringLiteral("nf 3"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    press(panel, "GravarImagem");
    // The row is found under its new name, which shows the rename was saved; NUMERO is read only
    // to get a row.
    EXPECT_FALSE(stored(QStringLiteral("NF 3"), QStringLiteral("NUMERO")).isEmpty());

    // Printing goes straight to the printer unless the box is cleared.
    press(panel, "ImprimirImagem");
    auto* direto = panel->findChild<QCheckBox*>(QStringLiteral("DiretoImpressora"));
    direto->setFocus();
    // The direct-print box starts checked, so the first print goes to the printer (tag 1). Space
    // clears the box, and the second print goes to the preview (tag 0).
    QTest::keyClick(direto, Qt::Key_Space);
    press(panel, "ImprimirImagem");
    EXPECT_EQ(output.tags, (QList<int>{1, 0}));
}

class OtherUserArchiveWindowTest : public ArchiveWindowTest {
protected:
    OtherUserArchiveWindowTest() : ArchiveWindowTest(2) {}
};

// For user 2 the category box stays empty and the change buttons are disabled. Editing a grid cell
// neither puts the dataset into edit nor changes the stored name.
TEST_F(OtherUserArchiveWindowTest, StoredItemsAreNotChangedOnTheGrid)
{
    insertItem(QStringLiteral("FISCAL"), QStringLiteral("GUIA"), QStringLiteral("GUIA 1"));
    showPanel();
    EXPECT_EQ(panel->findChild<QComboBox*>(QStringLiteral("w_Arquivo"))->count(), 0) << "the categories are the administrator's";
    press(panel, "Buscar");
    ASSERT_EQ(listed(panel->banco()), QStringList{QStringLiteral("GUIA 1")});
    EXPECT_FALSE(panel->findChild<QPushButton*>(QStringLiteral("AlterarImagem"))->isEnabled());
    EXPECT_FALSE(panel->findChild<QPushButton*>(QStringLiteral("ExcluirImagem"))->isEnabled());
    auto* grid = panel->findChild<QTableView*>(QStringLiteral("GridImagens"));
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 1));
    QTest::keyClick(grid, Qt::Key_F2);
    testsupport::typeText(QApplication::focusWidget(), QStringLiteral("outro"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The typed text is not taken: the dataset stays in Browse and GUIA 1 is still found under its
    // old name.
    EXPECT_EQ(panel->banco().dataset().state(), db::DatasetState::Browse);
    EXPECT_FALSE(stored(QStringLiteral("GUIA 1"), QStringLiteral("NUMERO")).isEmpty());
}

} // namespace
