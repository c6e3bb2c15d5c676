/*
 * Tests the image bank's rules: name checks, icons and print controls by type, type codes and file
 * names, the mail text and which buttons are on for each state and user. These rules are checked
 * as plain functions first, then through a bank held by BankFixture. Each bank test seeds rows
 * with insertRow, points the bank at an owner with setOwner, and then calls open before acting on
 * the bank. rows() reads back what was stored, the prompter records messages and queues answers,
 * and the chooser supplies the files and folders the bank asks for.
 */
#include "ImageFixture.h"

#include <images/ImageRules.h>

#include <QImageReader>

using namespace imagetest;
using data::Button;

namespace {

// An acceptable name gives an empty message; otherwise the message names the character refused.
// Single spaces are allowed, but two in a row are not.
TEST(ImageRules, NamesTypesAndFileNames)
{
    const struct {
        const char* name;
        const char* message;
    } names[] = {{"NOTA FISCAL", ""},
                 {"FOTO.1", "Não é Permitida a utilização de ponto"},
                 {"A/B", "Não é Permitida a utilização da barra"},
                 {"A\\B", "Não é Permitida a utilização da barra invertida"},
                 {"NOTA  FISCAL", "Não é Permitida a utilização de Espaço Duplo"}};
    for (const auto& n : names)
        EXPECT_EQ(images::nameProblem(QString::fromUtf8(n.name)), QString::fromUtf8(n.message)) << n.name;

    // Icon -1 covers pictures, the empty code and unknown types such as ODT. Codes are matched
    // like suffixes, so LSX gets XLSX's icon 0 and OCX gets RTF's 5, and the MIME forms match
    // their short codes. Only the empty code, JPG, image/jpeg and BMP show the print controls; TIF
    // has no icon and no print controls.
    const struct {
        const char* code;
        int icon;
        bool print;
    } types[] = {{"", -1, true},      {"JPG", -1, true}, {"image/jpeg", -1, true}, {"BMP", -1, true}, {"TIF", -1, false},
                 {"XLSX", 0, false},  {"LSX", 0, false}, {"MP3", 1, false},        {"application/pdf", 2, false},
                 {"PDF", 2, false},   {"PTW", 3, false}, {"WAV", 4, false},        {"OCX", 5, false}, {"RTF", 5, false},
                 {"ZIP", 6, false},   {"AVI", 7, false}, {"TXT", 8, false},        {"XML", 9, false}, {"EML", 10, false},
                 {"ODT", -1, false}};
    for (const auto& t : types) {
        EXPECT_EQ(images::typeIcon(QString::fromLatin1(t.code)), t.icon) << t.code;
        EXPECT_EQ(images::showsPrintControls(QString::fromLatin1(t.code)), t.print) << t.code;
    }

    EXPECT_EQ(images::typeCode(QStringLiteral("/x/nota.pdf")), QStringLiteral("PDF"));
    // An extension too long to be a type code gives an empty code.
    EXPECT_EQ(images::typeCode(QStringLiteral("/x/a.abcdefghijk")), QString());
    // The base name becomes the number only when it is all digits; 12a4 gives nothing.
    EXPECT_EQ(images::numberFromFileName(QStringLiteral("/x/1234.pdf")), QStringLiteral("1234"));
    EXPECT_EQ(images::numberFromFileName(QStringLiteral("/x/12a4.pdf")), QString());
    // A PDF type code gives .PDF regardless of the extension passed, and an empty code uses the
    // given extension exactly as written.
    EXPECT_EQ(images::itemFileName(QStringLiteral("NF"), QStringLiteral("application/pdf"), QStringLiteral("jpg")), QStringLiteral("NF.PDF"));
    EXPECT_EQ(images::itemFileName(QStringLiteral("FOTO"), QString(), QStringLiteral("Jpg")), QStringLiteral("FOTO.Jpg"));
}

// The observations are HTML-escaped, so a < b becomes a &lt; b, and the company name appears
// exactly twice: once in the notice text and once more after it.
TEST(ImageRules, MailTextNamesTheCompanyTwiceAndEscapesTheObservations)
{
    const QString html = images::mailHtml(QStringLiteral("a < b"), QStringLiteral("ACME"));
    EXPECT_TRUE(html.startsWith(QStringLiteral("<html><body><hl><br>Segue(m) em Anexo(s) Documenta&ccedil;&atilde;o Eletr&ocirc;nica. "
                                               "<br><br>a &lt; b<br><br>AVISO DE CONFIDENCIALIDADE<br><font size=\"1\">")));
    EXPECT_EQ(html.count(QStringLiteral("ACME")), 2);
    EXPECT_TRUE(html.contains(QStringLiteral("imediatamente. A ACME<br> se reserva")));
    EXPECT_TRUE(html.endsWith(QStringLiteral("e de requerer a aplica&ccedil;ão das penalidades cabíveis.</font></body></html>")));
}

// Delete needs both Browse and user 1. Inserting turns on save and the file and scanner sources,
// and turns off adding and printing.
TEST(ImageRules, ButtonsByStateAndUser)
{
    using S = db::DatasetState;
    EXPECT_TRUE(images::bankEnabled(S::Browse, 1).excluir);
    EXPECT_FALSE(images::bankEnabled(S::Browse, 2).excluir);
    EXPECT_FALSE(images::bankEnabled(S::Edit, 1).excluir);
    const images::BankEnabled inserting = images::bankEnabled(S::Insert, 1);
    EXPECT_TRUE(inserting.gravar && inserting.arquivo && inserting.scanner && !inserting.incluir && !inserting.imprimir);
    EXPECT_EQ(inserting.estado, QStringLiteral("Incluindo..."));
    EXPECT_EQ(images::bankEnabled(S::Edit, 1).estado, QStringLiteral("Editando..."));
    EXPECT_EQ(images::bankEnabled(S::Browse, 1).estado, QStringLiteral("Navegando..."));
}

class BankTest : public BankFixture {};

// The owner string goes into the TIPO column. A file picked before a name is refused, and so is a
// file that is not a picture. Good files are saved as JPEG with the name upper-cased and the
// number taken from the file name.
TEST_F(BankTest, FilesAreStoredAsJpegUnderTheOwnerAndBadOnesRefused)
{
    bank.setOwner(QStringLiteral("bensa7"));
    bank.open();
    const QString jpg = work.filePath(QStringLiteral("0042.jpg")), bmp = work.filePath(QStringLiteral("foto.BMP")),
                  bad = work.filePath(QStringLiteral("broken.jpg"));
    writeFile(jpg, encoded(picture(64, 48), "JPEG"));
    writeFile(bmp, encoded(picture(30, 20), "BMP"));
    writeFile(bad, QByteArray("not a picture"));

    // A source before a name says so and stores nothing.
    bank.incluir();
    // No NOME yet, so the bank asks for a description first and stores nothing.
    EXPECT_FALSE(bank.incluirDeArquivo());
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Descreva Primeiro o documento")});
    prompter.clear();

    bank.dataset().field(QStringLiteral("NOME")).setValue(QStringLiteral("nota fiscal"));
    chooser.files = {bad};
    EXPECT_FALSE(bank.incluirDeArquivo());
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Arquivo de imagem inválido: ") + bad});
    EXPECT_TRUE(rows().empty());

    chooser.files = {jpg};
    ASSERT_TRUE(bank.incluirDeArquivo());
    // The second item comes through addFile rather than the chooser. It is a BMP and is still
    // saved as JPEG, with its size kept.
    newItem(QStringLiteral("placa"));
    ASSERT_TRUE(bank.addFile(bmp));
    const auto stored = rows();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].tipo, QStringLiteral("bensa7"));
    EXPECT_EQ(stored[0].nome, QStringLiteral("NOTA FISCAL"));
    EXPECT_EQ(stored[0].codigo, QStringLiteral("0042"));
    EXPECT_EQ(stored[0].extensao, QStringLiteral("JPG"));
    EXPECT_EQ(stored[0].user1, 1);
    for (const Row& r : stored) {
        // QBuffer takes a non-const pointer; the bytes are only read here.
        QBuffer b(const_cast<QByteArray*>(&r.imagem));
        EXPECT_EQ(QImageReader(&b).format(), QByteArray("jpeg")) << r.nome.toStdString();
    }
    EXPECT_EQ(QImage::fromData(stored[1].imagem).size(), QSize(30, 20));
}

// A name with a dot is refused at saving with the dot message and nothing stored. Once corrected,
// the name saves upper-cased.
TEST_F(BankTest, NameChecksRefuseAndNamesAreStoredUpperCase)
{
    bank.setOwner(QStringLiteral("empresa"));
    newItem(QStringLiteral("laudo.final"));
    EXPECT_FALSE(bank.gravar());
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Não é Permitida a utilização de ponto")});
    EXPECT_TRUE(rows().empty());
    bank.dataset().field(QStringLiteral("NOME")).setValue(QStringLiteral("laudo final"));
    EXPECT_TRUE(bank.gravar());
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows()[0].nome, QStringLiteral("LAUDO FINAL"));
}

// Deleting asks first. The queued No keeps the row, and the next Yes removes it.
TEST_F(BankTest, DeleteOnlyOnYesAndOnlyForTheAdministrator)
{
    insertRow(QStringLiteral("bensa1"), QStringLiteral("A"), {});
    bank.setOwner(QStringLiteral("bensa1"));
    bank.open();
    prompter.answer(Button::No);
    EXPECT_FALSE(bank.excluir());
    EXPECT_EQ(rows().size(), 1u);
    prompter.answer(Button::Yes);
    EXPECT_TRUE(bank.excluir());
    EXPECT_TRUE(rows().empty());
}

class OtherUserBankTest : public BankFixture {
protected:
    OtherUserBankTest() : BankFixture(2) {}
};

// For user 2 the delete button is off and excluir returns false. No answer is queued, and the row
// stays.
TEST_F(OtherUserBankTest, CannotDelete)
{
    insertRow(QStringLiteral("bensa1"), QStringLiteral("A"), {});
    bank.setOwner(QStringLiteral("bensa1"));
    bank.open();
    EXPECT_FALSE(bank.enabled().excluir);
    EXPECT_FALSE(bank.excluir());
    EXPECT_EQ(rows().size(), 1u);
}

// With an asset key and a model key, the list shows the model's pictures but not other groups. A
// new item is saved under the asset, so the count goes from one to two.
TEST_F(BankTest, ModelPicturesShowOnTheAssetAndNewOnesBelongToTheAsset)
{
    insertRow(QStringLiteral("grupogenerico3"), QStringLiteral("MODELO"), encoded(picture(8, 8), "JPEG"));
    insertRow(QStringLiteral("grupogenerico4"), QStringLiteral("OUTRO"), {});
    bank.setOwner(images::BancoImagens::assetKey(12.0), images::BancoImagens::modelKey(3));
    bank.open();
    EXPECT_EQ(bank.dataset().recordCount(), 1);
    EXPECT_EQ(bank.view().kind, images::ItemView::Kind::Picture);
    newItem(QStringLiteral("placa"));
    ASSERT_TRUE(bank.gravar());
    EXPECT_EQ(rows(QStringLiteral("NOME = 'PLACA'"))[0].tipo, QStringLiteral("bensa12"));
    EXPECT_EQ(bank.dataset().recordCount(), 2);
}

// A row holding BMP bytes shows at its size, and its stored bytes are rewritten as JPEG without
// leaving Browse. Bytes that decode as no picture give an empty view and are left unchanged.
TEST_F(BankTest, BitmapBytesAreShownAndFromThenOnStoredAsJpeg)
{
    insertRow(QStringLiteral("bensa1"), QStringLiteral("ANTIGA"), encoded(picture(40, 30), "BMP"));
    insertRow(QStringLiteral("bensa1"), QStringLiteral("LIXO"), QByteArray("garbage"));
    bank.setOwner(QStringLiteral("bensa1"));
    bank.open();
    const images::ItemView v = bank.view();
    ASSERT_EQ(v.kind, images::ItemView::Kind::Picture);
    EXPECT_EQ(v.image.size(), QSize(40, 30));
    EXPECT_EQ(bank.dataset().state(), db::DatasetState::Browse);
    QByteArray stored = rows()[0].imagem;
    QBuffer b(&stored);
    EXPECT_EQ(QImageReader(&b).format(), QByteArray("jpeg"));
    // Bytes that are no picture at all stay as they are.
    bank.dataset().next();
    EXPECT_EQ(bank.view().kind, images::ItemView::Kind::Empty);
    EXPECT_EQ(rows()[1].imagem, QByteArray("garbage"));
}

// blobReads counts reads of stored bytes. Replacing the picture shows the new one without another
// read, and reopening reads it once more.
TEST_F(BankTest, AStoredPictureShowsAtOnceWithoutReadingItBack)
{
    insertRow(QStringLiteral("bensa1"), QStringLiteral("FOTO"), encoded(picture(40, 30, Qt::red), "JPEG"), QStringLiteral("JPG"));
    bank.setOwner(QStringLiteral("bensa1"));
    bank.open();
    ASSERT_EQ(bank.view().image.size(), QSize(40, 30));
    const int reads = bank.blobReads();

    // Replaced on the same item: the new picture shows, never the one decoded before.
    QImage translucent = picture(20, 10, Qt::blue).convertToFormat(QImage::Format_ARGB32);
    translucent.setPixelColor(0, 0, QColor(0, 0, 255, 0));
    ASSERT_TRUE(bank.addPicture(translucent));
    const images::ItemView shown = bank.view();
    ASSERT_EQ(shown.image.size(), QSize(20, 10));
    EXPECT_LT(qRed(shown.image.pixel(10, 5)), 60);
    EXPECT_GT(qBlue(shown.image.pixel(10, 5)), 200);
    // What the bank holds as current bytes equals what was saved, so the shown picture and the
    // stored row agree.
    EXPECT_EQ(bank.currentBytes(), rows()[0].imagem);
    EXPECT_EQ(bank.blobReads(), reads);

    // Read afresh, the stored bytes give the same picture.
    bank.close();
    bank.open();
    EXPECT_EQ(bank.view().image.size(), QSize(20, 10));
    EXPECT_EQ(bank.blobReads(), reads + 1);
}

// Four rows give three files: the item with no bytes is skipped, and the second FOTO gets _ and
// its NUMERO so the first is not overwritten. The PDF is named from its type code as NF.PDF.
TEST_F(BankTest, ExportAllNeverOverwrites)
{
    insertRow(QStringLiteral("bensa1"), QStringLiteral("FOTO"), QByteArray("one"), QStringLiteral("JPG"));
    insertRow(QStringLiteral("bensa1"), QStringLiteral("FOTO"), QByteArray("two"), QStringLiteral("JPG"));
    insertRow(QStringLiteral("bensa1"), QStringLiteral("VAZIA"), {});
    insertRow(QStringLiteral("bensa1"), QStringLiteral("NF"), QByteArray("pdf"), QStringLiteral("application/pdf"));
    bank.setOwner(QStringLiteral("bensa1"));
    bank.open();
    const QDir out(work.filePath(QStringLiteral("out")));
    ASSERT_TRUE(out.mkpath(QStringLiteral(".")));
    chooser.folders = {out.path()};
    EXPECT_EQ(bank.exportarTudo(), 3);
    const auto stored = rows();
    QFile second(out.filePath(QStringLiteral("FOTO_%1.JPG").arg(stored[1].numero)));
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    EXPECT_EQ(second.readAll(), QByteArray("two"));
    QFile first(out.filePath(QStringLiteral("FOTO.JPG")));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    EXPECT_EQ(first.readAll(), QByteArray("one"));
    EXPECT_TRUE(QFile::exists(out.filePath(QStringLiteral("NF.PDF"))));
    EXPECT_EQ(out.entryList(QDir::Files).size(), 3);
}

// Four rows exist, so the five pictures become pages 5 to 9. The TIFF files come first in name
// order and keep TIF as their extension, while the JPEGs keep none. Imported files are deleted,
// and the text file is neither imported nor removed.
TEST_F(BankTest, FolderImportAddsPagesAndDeletesOnlyStoredFiles)
{
    for (int i = 0; i < 4; ++i)
        insertRow(QStringLiteral("bensa1"), QStringLiteral("ITEM %1").arg(i), {});
    bank.setOwner(QStringLiteral("bensa1"));
    bank.open();
    const QDir in(work.filePath(QStringLiteral("in")));
    ASSERT_TRUE(in.mkpath(QStringLiteral(".")));
    for (const char* name : {"a.tif", "b.TIFF", "c.Tif"})
        writeFile(in.filePath(QString::fromLatin1(name)), encoded(picture(10, 10), "TIFF"));
    for (const char* name : {"d.JPG", "e.jpeg"})
        writeFile(in.filePath(QString::fromLatin1(name)), encoded(picture(10, 10), "JPEG"));
    writeFile(in.filePath(QStringLiteral("notes.txt")), "x");

    // No folder in user.ini: the user picks one.
    chooser.folders = {in.path()};
    EXPECT_EQ(bank.importarPasta(), 5);
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Imagens Importadas com Sucesso")});
    const auto stored = rows();
    ASSERT_EQ(stored.size(), 9u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(stored[4 + i].nome, QStringLiteral("PAGINA NÚMERO %1").arg(5 + i));
        EXPECT_EQ(stored[4 + i].extensao, i < 3 ? QStringLiteral("TIF") : QString());
        EXPECT_EQ(stored[4 + i].tipo, QStringLiteral("bensa1"));
    }
    EXPECT_EQ(in.entryList(QDir::Files), QStringList{QStringLiteral("notes.txt")});

    // An error stops the run and says where; files after it stay.
    prompter.clear();
    // a.jpg is stored and deleted before the broken b.jpg stops the run. The message names the
    // failing file and the count so far, and c.jpg is left for a later run.
    writeFile(in.filePath(QStringLiteral("a.jpg")), encoded(picture(10, 10), "JPEG"));
    writeFile(in.filePath(QStringLiteral("b.jpg")), "broken");
    writeFile(in.filePath(QStringLiteral("c.jpg")), encoded(picture(10, 10), "JPEG"));
    EXPECT_EQ(bank.importFolder(in.path()), 1);
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Importação interrompida em ") + in.filePath(QStringLiteral("b.jpg")) +
                                            QStringLiteral(": Arquivo de imagem inválido. Importadas: 1")});
    EXPECT_EQ(rows().size(), 10u);
    EXPECT_FALSE(QFile::exists(in.filePath(QStringLiteral("a.jpg"))));
    EXPECT_TRUE(QFile::exists(in.filePath(QStringLiteral("c.jpg"))));

    // A picture cut short is a picture still: its bytes are kept exactly as the file held
    // them, so removing the file loses nothing.
    prompter.clear();
    QFile::remove(in.filePath(QStringLiteral("b.jpg")));
    QFile::remove(in.filePath(QStringLiteral("c.jpg")));
    // Varied pixels make the encoded picture long, so cutting it in half ends inside the image
    // data rather than the headers.
    QImage detailed(400, 300, QImage::Format_RGB32);
    for (int y = 0; y < detailed.height(); ++y)
        for (int x = 0; x < detailed.width(); ++x)
            detailed.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x * y) % 256));
    const QByteArray whole = encoded(detailed, "JPEG");
    writeFile(in.filePath(QStringLiteral("meia.jpg")), whole.left(whole.size() / 2));
    EXPECT_EQ(bank.importFolder(in.path()), 1);
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Imagens Importadas com Sucesso")});
    ASSERT_EQ(rows().size(), 11u);
    // The truncated file's bytes are stored exactly as read, not decoded and re-encoded.
    EXPECT_EQ(rows().back().imagem, whole.left(whole.size() / 2));
    EXPECT_FALSE(QFile::exists(in.filePath(QStringLiteral("meia.jpg"))));

    prompter.clear();
    const QDir empty(work.filePath(QStringLiteral("empty")));
    ASSERT_TRUE(empty.mkpath(QStringLiteral(".")));
    // An empty folder imports nothing and reports the folder as empty.
    EXPECT_EQ(bank.importFolder(empty.path()), 0);
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Unidade ") + empty.path() + QStringLiteral(" esta Vazio")});
}

TEST_F(BankTest, MenuNamesClearAndSelection)
{
    insertRow(QStringLiteral("bensa1"), QStringLiteral("FOTO"), encoded(picture(8, 8), "JPEG"), QStringLiteral("JPG"));
    insertRow(QStringLiteral("bensa1"), QStringLiteral("OUTRA"), {});
    bank.setOwner(QStringLiteral("bensa1"));
    bank.open();
    // On the last row, naming from the menu strips the leading & and saves at once, so the state
    // is back to Browse.
    bank.dataset().last();
    bank.nomear(QStringLiteral("&FOTO"));
    EXPECT_EQ(bank.dataset().field(QStringLiteral("NOME")).asString(), QStringLiteral("FOTO"));
    EXPECT_EQ(bank.dataset().state(), db::DatasetState::Browse);

    // A standard entry names a new item and asks for its file.
    const QString pdf = work.filePath(QStringLiteral("laudo.pdf"));
    writeFile(pdf, "%PDF-1.4 fake");
    chooser.files = {pdf};
    // A name not already present creates a new item and asks the chooser for its file; a PDF is
    // stored as is and shown as PDF.
    bank.nomear(QStringLiteral("LAUDOS"));
    const auto laudo = rows(QStringLiteral("NOME = 'LAUDOS'"));
    ASSERT_EQ(laudo.size(), 1u);
    EXPECT_EQ(laudo[0].extensao, QStringLiteral("PDF"));
    EXPECT_EQ(laudo[0].imagem, QByteArray("%PDF-1.4 fake"));
    EXPECT_EQ(bank.view().kind, images::ItemView::Kind::Pdf);

    bank.locateNome(QStringLiteral("FOTO"));
    // Clearing empties both the bytes and the extension of the located item.
    bank.limpar();
    const auto foto = rows(QStringLiteral("NOME = 'FOTO'"));
    EXPECT_TRUE(foto[0].imagem.isEmpty());
    EXPECT_TRUE(foto[0].extensao.isEmpty());
    // Selecting sets the row's CODIGO to S.
    bank.selecionar(foto[0].numero, true);
    EXPECT_EQ(rows(QStringLiteral("NOME = 'FOTO'"))[0].codigo, QStringLiteral("S"));
}

TEST_F(BankTest, SortingTogglesTheDirection)
{
    insertRow(QStringLiteral("bensa1"), QStringLiteral("B"), {});
    insertRow(QStringLiteral("bensa1"), QStringLiteral("A"), {});
    bank.setOwner(QStringLiteral("bensa1"));
    bank.open();
    // The first sort on a column is descending, so B comes first. The ORDER BY and DESC are
    // separate SQL lines.
    bank.ordenar(QStringLiteral("NOME"));
    EXPECT_EQ(bank.dataset().line(2), QStringLiteral("ORDER BY IMAGENS.NOME"));
    EXPECT_EQ(bank.dataset().line(3), QStringLiteral("DESC"));
    bank.dataset().first();
    EXPECT_EQ(bank.dataset().field(QStringLiteral("NOME")).asString(), QStringLiteral("B"));
    // Sorting the same column again flips to ascending. The owner parameter stays bound through
    // both re-runs.
    bank.ordenar(QStringLiteral("NOME"));
    bank.dataset().first();
    EXPECT_EQ(bank.dataset().field(QStringLiteral("NOME")).asString(), QStringLiteral("A"));
    EXPECT_EQ(bank.dataset().param(QStringLiteral("TIPO")).toString(), QStringLiteral("bensa1"));
}

class DemoBankTest : public BankFixture {
protected:
    // User 1 with BankFixture's second flag set.
    DemoBankTest() : BankFixture(1, true) {}
};

// Mailing goes into the SERVIDOREMAIL queue, not straight to a server. It needs the user's SMTP
// setting and a recipient, and each send returns the INDICE of its queued row.
TEST_F(DemoBankTest, MailQueuesOneRowWithItsOwnAttachmentEach)
{
    insertRow(QStringLiteral("bensa1"), QStringLiteral("FOTO"), QByteArray("first"), QStringLiteral("JPG"));
    insertRow(QStringLiteral("bensa1"), QStringLiteral("FOTO"), QByteArray("second"), QStringLiteral("JPG"));
    bank.setOwner(QStringLiteral("bensa1"));
    bank.setAttachmentDir(work.filePath(QStringLiteral("anexos")));
    bank.open();
    db::Connection main = t.attach(suite, QStringLiteral("fatura"));
    {
        db::Transaction tr(main);
        db::Statement::exec(tr, QStringLiteral("UPDATE USUARIOS SET SMTP = NULL WHERE CODIGO = 1"));
        tr.commit();
    }
    // With no SMTP for the user, nothing is queued and the call returns 0.
    EXPECT_EQ(bank.enviarEmail(), 0);
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Servidor de e-mail do usuário não configurado.")});

    {
        db::Transaction tr(main);
        db::Statement::exec(tr, QStringLiteral("UPDATE SERVIDOREMAIL SET ENVIADO = 'S'"));
        db::Statement::exec(tr, QStringLiteral("UPDATE USUARIOS SET A_NOME = 'Ana', SMTP = 'smtp.local', SMTPUSERID = 'ana', "
                                               "EMAIL = 'ana@firma.com', PORTAEMAIL = 587, EMAILAUTENTIC = 'S', EMAILSSL = 'N' WHERE CODIGO = 1"));
        tr.commit();
    }
    prompter.clear();
    prompter.type(QString());
    // An empty recipient answer queues nothing and reports that the client has no mail address.
    EXPECT_EQ(bank.enviarEmail(), 0);
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Cliente não possui email cadastrado.")});

    prompter.type(QStringLiteral("dest@cliente.com"));
    const qint64 first = bank.enviarEmail();
    bank.dataset().next();
    prompter.type(QStringLiteral("dest@cliente.com"));
    const qint64 second = bank.enviarEmail();
    ASSERT_GT(first, 0);
    // Each send queues its own row, and the later row has the higher index.
    ASSERT_GT(second, first);
    EXPECT_EQ(prompter.shown().back().title, QStringLiteral("Envio de E-Mail"));

    db::Transaction tr(main);
    // Every row from the first index on copies the user's server, port, sender, login and
    // authentication flag, with the subject ending in - DOCUMENTOS.
    db::Statement st(tr, QStringLiteral("SELECT SMTP, PORTA, EMAILENVIO, NOMEENVIO, USUARIO, AUTENTICACAO, ASSUNTO, EMAILDESTINO, ANEXO, MENSAGEM "
                                        "FROM SERVIDOREMAIL WHERE INDICE >= :FIRST ORDER BY INDICE"));
    st.setParam(QStringLiteral("FIRST"), first);
    st.open();
    QStringList attachments;
    while (st.fetch()) {
        EXPECT_EQ(st.asString(0).trimmed(), QStringLiteral("smtp.local"));
        EXPECT_EQ(st.value(1).toInt(), 587);
        EXPECT_EQ(st.asString(2).trimmed(), QStringLiteral("ana@firma.com"));
        EXPECT_EQ(st.asString(3).trimmed(), QStringLiteral("Ana"));
        EXPECT_EQ(st.asString(4).trimmed(), QStringLiteral("ana"));
        EXPECT_EQ(st.asString(5).trimmed(), QStringLiteral("S"));
        EXPECT_TRUE(st.asString(6).endsWith(QStringLiteral(" - DOCUMENTOS")));
        EXPECT_EQ(st.asString(7).trimmed(), QStringLiteral("dest@cliente.com"));
        EXPECT_TRUE(st.asString(9).startsWith(QStringLiteral("<html><body><hl><br>Segue(m)")));
        attachments << st.asString(8).trimmed();
    }
    ASSERT_EQ(attachments.size(), 2);
    // Each queued row gets its own attachment path, and each file holds its own item's bytes, so
    // the second send does not overwrite the first one's file.
    EXPECT_NE(attachments[0], attachments[1]);
    QByteArray contents[2];
    for (int i = 0; i < 2; ++i) {
        QFile f(attachments[i]);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << attachments[i].toStdString();
        contents[i] = f.readAll();
    }
    EXPECT_EQ(contents[0], QByteArray("first"));
    EXPECT_EQ(contents[1], QByteArray("second"));
}

} // namespace
