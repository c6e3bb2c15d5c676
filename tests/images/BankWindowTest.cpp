/*
 * Drives the asset and model windows through the main window as a user would. It checks that
 * pictures added from a file, the clipboard, the scanner and the camera land in IMAGENS under the
 * owner's key, and that "Imprimir" fits the chosen item on a PDF page. Each test opens its window
 * by menu command, then switches to the "Imagens" tab, which is what opens the bank for the shown
 * record. Buttons are pressed by focus and Space. Results are read back through a second
 * connection, so only committed rows count.
 */
#include "ImageFixture.h"
#include "support/MainWindowFixture.h"
#include "support/PdfOutput.h"
#include "support/Typing.h"

#include <assets/IndexDescriptionForm.h>
#include <assets/TCad_Bensat.h>
#include <data/IniFile.h>
#include <images/ItemDisplay.h>
#include <images/TBancoImagens.h>

#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

using namespace imagetest;

namespace {

// The asset window as a user reaches it, its "Imagens" tab over the demo databases.
class BankWindowTest : public testsupport::MainWindowFixture {
protected:
    // Installs the scripted chooser so any file dialog the window opens answers from chooser.files
    // instead of blocking; the destructor clears it before the chooser member itself is destroyed.
    BankWindowTest() { images::setChooser(&chooser); }
    ~BankWindowTest() override { images::setChooser(nullptr); }

    // Reads the shown record's PRODUTO, which feeds assetKey, and GRUPOGENERICO, which feeds
    // modelKey when it is not null.
    std::pair<QVariant, QVariant> shownAsset(assets::TCad_Bensat* form)
    {
        db::Dataset& ds = form->bensat().dataset();
        return {ds.field(QStringLiteral("PRODUTO")).value(), ds.field(QStringLiteral("GRUPOGENERICO")).value()};
    }
    // Names stored under owner tipo, in NUMERO order and trimmed of padding. They are read on a
    // separate connection, so an item the window has not yet posted is absent.
    QStringList stored(const QString& tipo)
    {
        db::Connection other = t.attach(suite, QStringLiteral("imagens"));
        db::Transaction tr(other);
        db::Statement st(tr, QStringLiteral("SELECT NOME FROM IMAGENS WHERE TIPO = :T ORDER BY NUMERO"));
        st.setParam(QStringLiteral("T"), tipo);
        st.open();
        QStringList names;
        while (st.fetch())
            names << st.asString(0).trimmed();
        return names;
    }
    // Stores a committed JPEG item for an owner as another workstation would; the window sees it
    // only when its bank opens or reopens.
    void insertItem(const QString& tipo, const QString& nome, const QImage& image)
    {
        db::Connection other = t.attach(suite, QStringLiteral("imagens"));
        db::Transaction tr(other);
        db::Statement st(tr, QStringLiteral("INSERT INTO IMAGENS (TIPO, NOME, IMAGEM, EXTENSAO) VALUES (:T, :N, :I, 'JPG')"));
        st.setParam(QStringLiteral("T"), tipo);
        st.setParam(QStringLiteral("N"), nome);
        st.setParam(QStringLiteral("I"), encoded(image, "JPEG"));
        st.execute();
        tr.commit();
    }
    // The one picture of the PDF "Imprimir" wrote, and whether its page is landscape.
    static std::pair<testsupport::PdfPicture, bool> printed(const QString& pdf)
    {
        // On no picture, a default PdfPicture is returned after the size check fails, so the
        // caller's field checks fail instead of reading an empty vector.
        const std::vector<testsupport::PdfPicture> pictures = testsupport::pdfPictures(pdf);
        EXPECT_EQ(pictures.size(), 1u);
        const QSizeF page = testsupport::pdfPageSize(pdf);
        return {pictures.empty() ? testsupport::PdfPicture() : pictures.front(), page.width() > page.height()};
    }
    static void press(QWidget* form, const char* name) { pressButton(form, name); }

    ScriptedChooser chooser;
    QTemporaryDir work;
};

TEST_F(BankWindowTest, AssetPicturesFromFileAndClipboardWithTheModelsOnes)
{
    command(QStringLiteral("&Bensatonio"));
    auto* form = front<assets::TCad_Bensat>();
    ASSERT_NE(form, nullptr);
    const auto [produto, modelo] = shownAsset(form);
    ASSERT_FALSE(produto.isNull());
    // The asset key is built from PRODUTO as a double; the bank opened for this asset must report
    // the same key as its owner.
    const QString assetKey = images::BancoImagens::assetKey(produto.toDouble());

    auto* pages = form->findChild<QTabWidget*>(QStringLiteral("PageControl"));
    QWidget* tela = form->findChild<QWidget*>(QStringLiteral("TelaImagens"));
    ASSERT_NE(tela, nullptr);
    EXPECT_EQ(pages->tabText(pages->indexOf(tela)), QStringLiteral("Imagens"));
    // Selecting the tab is what opens the bank, so the isActive and owner checks below depend on
    // this line.
    pages->setCurrentWidget(tela);
    images::BancoImagens& bank = form->imagens().banco();
    ASSERT_TRUE(bank.dataset().isActive());
    EXPECT_EQ(bank.owner(), assetKey);

    // "Incluir Imagem", the name typed on the grid, then the file.
    const QString file = work.filePath(QStringLiteral("placa.jpg"));
    writeFile(file, encoded(picture(64, 48), "JPEG"));
    // "Incluir" leaves the panel in "Incluindo..." with focus on the grid. F2 opens a cell editor
    // that takes the focus, so the typing and Return go to the name cell.
    press(tela, "IncluirImagem");
    EXPECT_EQ(tela->findChild<QLabel*>(QStringLiteral("LabelEstado"))->text(), QStringLiteral("Incluindo..."));
    auto* grid = tela->findChild<QTableView*>(QStringLiteral("GridImagens"));
    ASSERT_TRUE(grid->hasFocus());
    QTest::keyClick(grid, Qt::Key_F2);
    ASSERT_NE(QApplication::focusWidget(), grid);
    testsupport::typeText(QApplication::focusWidget(), QStringLiteral("placa de patrimonio"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The file is queued before "Arquivo" is pressed, since the dialog asks the chooser at once;
    // the stored name comes back in upper case.
    chooser.files = {file};
    press(tela, "Arquivo");
    EXPECT_EQ(stored(assetKey), QStringList{QStringLiteral("PLACA DE PATRIMONIO")});
    EXPECT_TRUE(tela->findChild<images::ItemDisplay*>()->showsPicture());

    // Nothing on the clipboard: nothing happens; a picture there becomes the item's.
    QApplication::clipboard()->setText(QStringLiteral("texto"));
    // With only text on the clipboard, "CopiarMem" shows no message at all.
    press(tela, "CopiarMem");
    EXPECT_TRUE(prompter.texts().isEmpty());
    press(tela, "IncluirImagem");
    QTest::keyClick(grid, Qt::Key_F2);
    testsupport::typeText(QApplication::focusWidget(), QStringLiteral("colada"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Once an image is on the clipboard, it becomes the pending item's picture, and posting
    // returns the panel to "Navegando...".
    QApplication::clipboard()->setImage(picture(20, 10));
    press(tela, "CopiarMem");
    EXPECT_EQ(stored(assetKey), (QStringList{QStringLiteral("PLACA DE PATRIMONIO"), QStringLiteral("COLADA")}));
    EXPECT_EQ(tela->findChild<QLabel*>(QStringLiteral("LabelEstado"))->text(), QStringLiteral("Navegando..."));

    // A model's picture shows on its assets.
    if (!modelo.isNull()) {
        const QString modelKey = images::BancoImagens::modelKey(modelo.toInt());
        // Leaving the tab and coming back rereads the bank, so the row inserted meanwhile under
        // the model key is counted with the asset's own two: 2 + 1 = 3.
        pages->setCurrentIndex(0);
        {
            db::Connection other = t.attach(suite, QStringLiteral("imagens"));
            db::Transaction tr(other);
            db::Statement st(tr, QStringLiteral("INSERT INTO IMAGENS (TIPO, NOME) VALUES (:T, 'DO MODELO')"));
            st.setParam(QStringLiteral("T"), modelKey);
            st.execute();
            tr.commit();
        }
        pages->setCurrentWidget(tela);
        EXPECT_EQ(bank.dataset().recordCount(), 3);
    }
}

TEST_F(BankWindowTest, AssetPicturesFromTheScannerAndTheCamera)
{
    command(QStringLiteral("&Bensatonio"));
    auto* form = front<assets::TCad_Bensat>();
    ASSERT_NE(form, nullptr);
    const QString assetKey = images::BancoImagens::assetKey(shownAsset(form).first.toDouble());
    auto* pages = form->findChild<QTabWidget*>(QStringLiteral("PageControl"));
    QWidget* tela = form->findChild<QWidget*>(QStringLiteral("TelaImagens"));
    pages->setCurrentWidget(tela);
    auto* grid = tela->findChild<QTableView*>(QStringLiteral("GridImagens"));
    auto* scanner = tela->findChild<QPushButton*>(QStringLiteral("Scanner"));

    press(tela, "IncluirImagem");
    QTest::keyClick(grid, Qt::Key_F2);
    testsupport::typeText(QApplication::focusWidget(), QStringLiteral("nota"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    {
        // A jam stores nothing and gives the button back.
        SaneTestBackend jammed(1, QStringLiteral("SANE_STATUS_JAMMED"));
        press(tela, "Scanner");
        EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Erro no scanner: Document feeder jammed")});
        EXPECT_TRUE(scanner->isEnabled());
        EXPECT_TRUE(stored(assetKey).isEmpty());
    }
    {
        // One device with the default status scans a page, which posts the item still named NOTA
        // from before the jam.
        SaneTestBackend one(1);
        press(tela, "Scanner");
        EXPECT_EQ(stored(assetKey), QStringList{QStringLiteral("NOTA")});
    }

    FakeCamera* camera = nullptr;
    // The maker records the camera the photo window creates, so the timer callback can send it a
    // frame.
    images::setCameraMaker([&camera] {
        auto c = std::make_unique<FakeCamera>();
        camera = c.get();
        return c;
    });
    {
        // The block ends the IniFile before the photo window opens. "Cam A" is among FakeCamera's
        // names, so start succeeds.
        data::IniFile ini(QDir(sgbd->exeDir()).filePath(QStringLiteral("config.ini")));
        ini.setValue(QStringLiteral("WEBCAM"), QStringLiteral("Device"), QStringLiteral("Cam A"));
    }
    // The photo window is modal: the frame and the capture happen once it shows.
    QTimer::singleShot(0, [&camera] {
        auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        ASSERT_NE(camera, nullptr);
        camera->send(picture(32, 24));
        auto* capture = w->findChild<QPushButton*>(QStringLiteral("btnCapturar"));
        QTest::keyClick(capture, Qt::Key_Space);
        // Rejects the window if the capture left it open, so the press returns and the test cannot
        // hang.
        if (w->isVisible())
            w->reject();
    });
    press(tela, "Fotografar");
    // Cleared so later tests do not build cameras from this test's lambda, which captures a local.
    images::setCameraMaker(nullptr);
    // The capture is stored under the name FOTO after NOTA, and the bank is left positioned on it.
    EXPECT_EQ(stored(assetKey), (QStringList{QStringLiteral("NOTA"), QStringLiteral("FOTO")}));
    EXPECT_EQ(form->imagens().banco().dataset().field(QStringLiteral("NOME")).asString().trimmed(), QStringLiteral("FOTO"));
}

TEST_F(BankWindowTest, ImprimirPlacesTheItemFittedOnItsPage)
{
    command(QStringLiteral("&Bensatonio"));
    auto* form = front<assets::TCad_Bensat>();
    ASSERT_NE(form, nullptr);
    testsupport::PdfOutput pdf(work.filePath(QStringLiteral("imagem.pdf")));
    // Routes the window's report into imagem.pdf so the placed picture and the page orientation
    // can be read back.
    form->setReportOutput(&pdf);
    const QString assetKey = images::BancoImagens::assetKey(shownAsset(form).first.toDouble());
    // Inserted in this order, so Ctrl+Home selects LARGA (1000 x 500) and Ctrl+End selects ALTA
    // (600 x 1000).
    insertItem(assetKey, QStringLiteral("LARGA"), picture(1000, 500));
    insertItem(assetKey, QStringLiteral("ALTA"), picture(600, 1000));
    auto* pages = form->findChild<QTabWidget*>(QStringLiteral("PageControl"));
    QWidget* tela = form->findChild<QWidget*>(QStringLiteral("TelaImagens"));
    pages->setCurrentWidget(tela);
    auto* grid = tela->findChild<QTableView*>(QStringLiteral("GridImagens"));
    auto* paisagem = tela->findChild<QCheckBox*>(QStringLiteral("Paisagem"));
    ASSERT_TRUE(grid && paisagem);
    ASSERT_EQ(form->imagens().banco().dataset().recordCount(), 2);

    // The 698 x 915 box keeps each picture's proportions; on a landscape page it is turned
    // and held to the room under the title (915 x 596), so the picture stays on the page.
    const struct {
        bool landscape;
        Qt::Key row; // Ctrl+Home: the wide picture, Ctrl+End: the tall one
        QSize pixels;
        QSizeF placed;
    } cases[] = {
        {false, Qt::Key_Home, {1000, 500}, {698, 349}},
        {false, Qt::Key_End, {600, 1000}, {549, 915}},
        {true, Qt::Key_Home, {1000, 500}, {915, 458}},
        {true, Qt::Key_End, {600, 1000}, {358, 596}},
    };
    // Worked placements. Portrait, wide: 698 / 1000 scale gives 698 x 349. Portrait, tall: 915 /
    // 1000 gives 549 x 915. Landscape, wide: 915 / 1000 gives 915 x 457.5. Landscape, tall: 596 /
    // 1000 gives 357.6 x 596.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pixels.width() << "x" << c.pixels.height() << (c.landscape ? " paisagem" : ""));
        // Space toggles the checkbox, so it is pressed only when its state differs from the case.
        if (paisagem->isChecked() != c.landscape) {
            paisagem->setFocus();
            QTest::keyClick(paisagem, Qt::Key_Space);
        }
        grid->setFocus();
        QTest::keyClick(grid, c.row, Qt::ControlModifier);
        press(tela, "ImprimirImagem");
        // Each print must yield a single page, whose text holds the printed item's name.
        ASSERT_EQ(pdf.pageCount, 1);
        EXPECT_TRUE(pdf.all().contains(c.pixels.width() == 1000 ? QStringLiteral("LARGA") : QStringLiteral("ALTA")));
        const auto [shown, landscape] = printed(work.filePath(QStringLiteral("imagem.pdf")));
        EXPECT_EQ(landscape, c.landscape);
        EXPECT_EQ(shown.pixels, c.pixels);
        // The 1% tolerance absorbs rounding, as in 457.5 against 458.
        EXPECT_NEAR(shown.placed.width(), c.placed.width(), c.placed.width() * 0.01);
        EXPECT_NEAR(shown.placed.height(), c.placed.height(), c.placed.height() * 0.01);
    }
    // After four prints the button is enabled again, and no message was shown.
    EXPECT_TRUE(tela->findChild<QPushButton*>(QStringLiteral("ImprimirImagem"))->isEnabled());
    EXPECT_TRUE(prompter.shown().empty());
}

TEST_F(BankWindowTest, TheModelsWindowPrintsItsOwnPictures)
{
    command(QStringLiteral("Cadastro de Modelos Bensatoniais"));
    auto* form = front<assets::TCad_ModeloBensat>();
    ASSERT_NE(form, nullptr);
    testsupport::PdfOutput pdf(work.filePath(QStringLiteral("modelo.pdf")));
    form->setReportOutput(&pdf);
    db::Dataset& bank = form->imagens().banco().dataset();
    QWidget* tela = form->findChild<QWidget*>(QStringLiteral("TelaImagens"));
    ASSERT_NE(tela, nullptr);
    // A QTabWidget keeps its pages in an inner stacked widget, so the tab widget sits two parents
    // above the page.
    auto* tabs = qobject_cast<QTabWidget*>(tela->parentWidget()->parentWidget());
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->tabText(tabs->indexOf(tela)), QStringLiteral("Imagens"));

    // The model's picture, beside one of an asset of the model that the model does not show.
    db::Dataset& model = form->controller().dataset();
    // The model's items are stored under a key built from its INDICE.
    const QString modelKey = images::BancoImagens::modelKey(model.field(QStringLiteral("INDICE")).asInt());
    insertItem(modelKey, QStringLiteral("FRENTE DO MODELO"), picture(600, 1000));
    // An item of asset 1 must not show here: the model window lists only its own key, hence the
    // count of 1.
    insertItem(images::BancoImagens::assetKey(1), QStringLiteral("DO BEM"), picture(1000, 500));
    tabs->setCurrentWidget(tela);
    ASSERT_TRUE(bank.isActive());
    EXPECT_EQ(form->imagens().banco().owner(), modelKey);
    ASSERT_EQ(bank.recordCount(), 1);
    press(tela, "ImprimirImagem");
    ASSERT_EQ(pdf.pageCount, 1);
    EXPECT_TRUE(pdf.all().contains(QStringLiteral("FRENTE DO MODELO")));
    // The page header carries the company's RAZAOSOCIAL and the logged user.
    EXPECT_TRUE(pdf.all().contains(dados.companyValue(QStringLiteral("RAZAOSOCIAL"))));
    EXPECT_TRUE(pdf.all().contains(QStringLiteral("Usuário: Administrador"))) << pdf.all().toStdString();
    const auto [shown, landscape] = printed(work.filePath(QStringLiteral("modelo.pdf")));
    EXPECT_FALSE(landscape);
    EXPECT_EQ(shown.pixels, QSize(600, 1000));
    // The tolerances, 6 and 9, are about 1% of the portrait tall placement, 549 x 915.
    EXPECT_NEAR(shown.placed.width(), 549, 6);
    EXPECT_NEAR(shown.placed.height(), 915, 9);
    EXPECT_TRUE(prompter.shown().empty());
}

} // namespace
