// The image panel in a bare host: PDF items shown from their bytes, the quick invoice of the
// button panel and thumbnails read as they scroll into view.
#include "ImageFixture.h"

#include <data/IniFile.h>
#include <images/ItemDisplay.h>
#include <images/TBancoImagens.h>

#include <QLabel>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPdfWriter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace imagetest;

namespace {

// A PDF of `pages` pages painted in one colour.
QByteArray pdfOf(int pages, QColor colour)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The painter is destroyed before the writer, which ends painting and finishes the PDF in
        // the buffer before the bytes are returned.
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A6));
        QPainter p(&writer);
        for (int i = 0; i < pages; ++i) {
            // New pages go only between pages, so `pages` fills exactly that many.
            if (i > 0)
                writer.newPage();
            p.fillRect(QRect(0, 0, writer.width(), writer.height()), colour);
        }
    }
    return bytes;
}

class PanelTest : public BankFixture {
protected:
    PanelTest()
    {
        images::setChooser(&chooser);
        // The panel gets the same services as the fixture's bank; host's 1300 x 760 size gives the
        // layout room for the view and thumbnails.
        panel = new images::TBancoImagens({*sgbd, prompter, session, clock, chooser, {}}, &host);
        (new QVBoxLayout(&host))->addWidget(panel);
        host.resize(1300, 760);
    }
    ~PanelTest() override { images::setChooser(nullptr); }

    void showOwner(const QString& tipo)
    {
        // Key clicks need focus, so the window must be active before the owner is set and the bank
        // opened.
        host.show();
        host.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
        panel->banco().setOwner(tipo);
        panel->banco().open();
    }
    // Many items in one transaction, as another workstation stored them.
    void insertMany(const QString& tipo, int count, const QByteArray& bytes)
    {
        // One statement is reused with parameters rebound for each row, and one commit stores all
        // of them.
        db::Connection other = t.attach(suite, QStringLiteral("imagens"));
        db::Transaction tr(other);
        db::Statement st(tr, QStringLiteral("INSERT INTO IMAGENS (TIPO, NOME, IMAGEM, EXTENSAO) VALUES (:T, :N, :I, 'JPG')"));
        for (int i = 0; i < count; ++i) {
            st.setParam(QStringLiteral("T"), tipo);
            st.setParam(QStringLiteral("N"), QStringLiteral("PAGINA %1").arg(i + 1));
            st.setParam(QStringLiteral("I"), bytes);
            st.execute();
        }
        tr.commit();
    }
    QColor firstPageColour(QPdfDocument* doc)
    {
        // Samples the centre of the first page at 40 x 56; a failed render gives an invalid
        // QColor, so the colour check fails.
        const QImage page = doc->render(0, QSize(40, 56));
        return page.isNull() ? QColor() : page.pixelColor(20, 28);
    }

    QWidget host;
    images::TBancoImagens* panel = nullptr;
};

TEST_F(PanelTest, PdfItemsShowTheirOwnBytesAsStoredNow)
{
    // Both "PDF" and "application/pdf" count as PDF items; the first row, CONTRATO, is shown on
    // opening.
    insertRow(QStringLiteral("empresa"), QStringLiteral("CONTRATO"), pdfOf(1, Qt::red), QStringLiteral("PDF"));
    insertRow(QStringLiteral("empresa"), QStringLiteral("BALANCO"), pdfOf(3, Qt::blue), QStringLiteral("application/pdf"));
    showOwner(QStringLiteral("empresa"));
    auto* view = panel->findChild<QPdfView*>(QStringLiteral("NavegadorPdf"));
    ASSERT_NE(view, nullptr);
    QPdfDocument* doc = view->document();
    ASSERT_TRUE(view->isVisible());
    EXPECT_EQ(doc->status(), QPdfDocument::Status::Ready);
    EXPECT_EQ(doc->pageCount(), 1);
    EXPECT_EQ(firstPageColour(doc), QColor(Qt::red));

    auto* grid = panel->findChild<QTableView*>(QStringLiteral("GridImagens"));
    grid->setFocus();
    // Down moves to BALANCO, whose three pages replace CONTRATO's one in the same document.
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(doc->pageCount(), 3);
    EXPECT_EQ(firstPageColour(doc), QColor(Qt::blue));

    // New bytes for the same item replace what is shown.
    ASSERT_TRUE(panel->banco().storeBytes(pdfOf(2, Qt::green), QStringLiteral("PDF")));
    EXPECT_EQ(doc->pageCount(), 2);
    EXPECT_EQ(firstPageColour(doc), QColor(Qt::green));

    // Bytes another workstation replaced show once the list is read again.
    const int numero = rows(QStringLiteral("NOME = 'BALANCO'"))[0].numero;
    {
        db::Connection other = t.attach(suite, QStringLiteral("imagens"));
        db::Transaction tr(other);
        db::Statement::exec(tr, QStringLiteral("UPDATE IMAGENS SET IMAGEM = :I WHERE NUMERO = :N"),
                            {{QStringLiteral("I"), pdfOf(4, Qt::yellow)}, {QStringLiteral("N"), numero}});
        tr.commit();
    }
    // showStored reads that number's bytes again, so the other workstation's four-page version
    // appears.
    panel->banco().showStored(numero);
    EXPECT_EQ(doc->pageCount(), 4);
    EXPECT_EQ(firstPageColour(doc), QColor(Qt::yellow));

    // Bytes that are no PDF show the type's icon.
    insertRow(QStringLiteral("empresa"), QStringLiteral("QUEBRADO"), QByteArray("not a pdf"), QStringLiteral("PDF"));
    panel->banco().showStored(rows(QStringLiteral("NOME = 'QUEBRADO'"))[0].numero);
    EXPECT_FALSE(view->isVisible());
    EXPECT_TRUE(panel->findChild<images::ItemDisplay*>()->showsPicture());

    // A picture item hides the document again.
    insertRow(QStringLiteral("empresa"), QStringLiteral("FOTO"), encoded(picture(30, 20), "JPEG"), QStringLiteral("JPG"));
    panel->banco().showStored(rows(QStringLiteral("NOME = 'FOTO'"))[0].numero);
    EXPECT_FALSE(view->isVisible());
    EXPECT_TRUE(panel->findChild<images::ItemDisplay*>()->showsPicture());
}

TEST_F(PanelTest, AnExpandedPictureFillsItsBoxAndFollowsItsSize)
{
    insertRow(QStringLiteral("empresa"), QStringLiteral("FOTO"), encoded(picture(30, 20, Qt::red), "JPEG"), QStringLiteral("JPG"));
    showOwner(QStringLiteral("empresa"));
    auto* label = panel->findChild<QLabel*>(QStringLiteral("Imagem"));
    // Near the right edge of the picture fitted to the box, half-way down: inside the picture
    // only when it is fitted.
    const auto edgeIsPicture = [label] {
        const QImage shown = label->grab().toImage();
        const QSize fitted = QSize(30, 20).scaled(shown.size(), Qt::KeepAspectRatio);
        const QColor c = shown.pixelColor(shown.width() / 2 + fitted.width() * 9 / 20, shown.height() / 2);
        return c.red() > 200 && c.green() < 60 && c.blue() < 60;
    };
    EXPECT_TRUE(edgeIsPicture());
    const QSize before = label->size();
    // Shrinking the host by 200 pixels must resize the label and re-fit the picture to the new
    // box.
    host.resize(host.width(), host.height() - 200);
    QCoreApplication::processEvents();
    ASSERT_NE(label->size(), before);
    EXPECT_TRUE(edgeIsPicture());

    // "Expandir" toggles the label to the picture's own 30 x 20 pixels, and a second click fits it
    // again.
    QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("Expandir")), Qt::LeftButton);
    EXPECT_FALSE(edgeIsPicture());
    EXPECT_EQ(label->pixmap().size(), QSize(30, 20));
    QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("Expandir")), Qt::LeftButton);
    EXPECT_TRUE(edgeIsPicture());
}

TEST_F(PanelTest, QuickInvoiceFromTheImportFolderOrAChosenFile)
{
    const QDir in(work.filePath(QStringLiteral("in")));
    ASSERT_TRUE(in.mkpath(QStringLiteral(".")));
    // The import folder comes from the user ini's main/path.
    sgbd->userIni().setValue(QStringLiteral("main"), QStringLiteral("path"), in.path());
    writeFile(in.filePath(QStringLiteral("123456.pdf")), "%PDF-1.4 nf 123456");
    writeFile(in.filePath(QStringLiteral("NF-77.pdf")), "%PDF-1.4 nf 77");
    const QString elsewhere = work.filePath(QStringLiteral("escolhida.pdf"));
    writeFile(elsewhere, "%PDF-1.4 chosen");
    showOwner(QStringLiteral("FORNEC9"));
    QWidget* buttons = panel->findChild<QWidget*>(QStringLiteral("PanelBotoes"));
    ASSERT_NE(buttons, nullptr);
    // No child covers point (2, 2), so the double click reaches the button panel itself.
    ASSERT_EQ(buttons->childAt(2, 2), nullptr);

    const struct {
        const char* number;
        const char* chosen; // the file the chooser gives; null when the folder has it
        const char* codigo;
        QByteArray bytes;
    } cases[] = {
        {"123456", nullptr, "3456", "%PDF-1.4 nf 123456"},
        {"NF-77", nullptr, "", "%PDF-1.4 nf 77"},
        {"555", "escolhida.pdf", "555", "%PDF-1.4 chosen"},
        {"../in/123456", "escolhida.pdf", "", "%PDF-1.4 chosen"},
    };
    for (const auto& c : cases) {
        prompter.type(QString::fromLatin1(c.number));
        if (c.chosen)
            chooser.files = {work.filePath(QString::fromLatin1(c.chosen))};
        QTest::mouseDClick(buttons, Qt::LeftButton, {}, QPoint(2, 2));
        // The queued file must have been consumed; when none was queued, an unscripted ask would
        // already have failed the test.
        EXPECT_TRUE(chooser.files.empty()) << c.number;
        const auto stored = rows(QStringLiteral("TIPO = 'FORNEC9'"));
        ASSERT_FALSE(stored.empty()) << c.number;
        EXPECT_EQ(stored.back().nome, QStringLiteral("NOTA FISCAL"));
        EXPECT_EQ(stored.back().extensao, QStringLiteral("PDF"));
        EXPECT_EQ(stored.back().codigo, QString::fromLatin1(c.codigo)) << c.number;
        EXPECT_EQ(stored.back().imagem, c.bytes) << c.number;
    }
    // One row per case, and nothing else stored under any owner.
    EXPECT_EQ(rows().size(), std::size(cases));

    // A cancelled number stores nothing.
    prompter.cancelInput();
    QTest::mouseDClick(buttons, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(rows().size(), std::size(cases));
    EXPECT_TRUE(prompter.texts().isEmpty());
}

TEST_F(PanelTest, ThumbnailsAreReadAsTheyScrollIntoView)
{
    constexpr int kItems = 120;
    insertMany(QStringLiteral("bensa5"), kItems, encoded(picture(60, 40), "JPEG"));
    showOwner(QStringLiteral("bensa5"));
    images::BancoImagens& bank = panel->banco();
    // Opening reads the shown item's bytes alone.
    EXPECT_LE(bank.blobReads(), 1);
    const int opened = bank.blobReads();

    auto* tabs = panel->findChild<QTabWidget*>(QStringLiteral("PageImagens"));
    QTabBar* bar = tabs->tabBar();
    // The second tab of PageImagens holds the scrolling list of thumbnails.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    QCoreApplication::processEvents();
    auto* area = panel->findChild<QScrollArea*>(QStringLiteral("ListaImagens"));
    // Bound of four thumbnails per 220-pixel row, plus two spare rows: a 660-pixel viewport gives
    // 4 × (3 + 2) = 20.
    const int perScreen = 4 * (area->viewport()->height() / 220 + 2);
    const int firstScreen = bank.blobReads() - opened;
    EXPECT_GT(firstScreen, 0);
    EXPECT_LE(firstScreen, perScreen);
    // A thumbnail out of view may not exist yet; once shown it holds its picture.
    const auto loaded = [this, &bank](int row) {
        const int numero = bank.dataset().rowValue(row, bank.dataset().fieldIndex(QStringLiteral("NUMERO"))).toInt();
        const auto* label = panel->findChild<QLabel*>(QStringLiteral("Miniatura%1").arg(numero));
        return label && !label->pixmap().isNull();
    };
    EXPECT_TRUE(loaded(0));
    EXPECT_FALSE(loaded(kItems - 1));

    // Three pages down read more thumbnails, but still fewer than all 120, so the last is not
    // loaded.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(area, Qt::Key_PageDown);
    QCoreApplication::processEvents();
    EXPECT_GT(bank.blobReads() - opened, firstScreen);
    EXPECT_LT(bank.blobReads() - opened, kItems);
    EXPECT_FALSE(loaded(kItems - 1));
    // Scrolling to the end brings the last thumbnail into view, which loads it.
    while (area->verticalScrollBar()->value() < area->verticalScrollBar()->maximum())
        QTest::keyClick(area, Qt::Key_PageDown);
    EXPECT_TRUE(loaded(kItems - 1));
}

} // namespace
