// The tag labels on the demo data: where each label lands on the sheet, read back from the
// PDF's word boxes, and every barcode decoded from the 600-dpi page image to its own tag.
#include "support/SuiteFixture.h"

#include <data/Session.h>
#include <data/TDados.h>
#include <db/Statement.h>
#include <report/Export.h>
#include <report/Paginator.h>
#include <reports/TEtiquetaTombo.h>

#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

namespace {

using reports::TEtiquetaTombo;

// 72 points to the inch over 25.4 millimetres to the inch, about 2.835 points per millimetre.
constexpr double kPtPerMm = 72.0 / 25.4;

struct Word {
    QString text;
    double x = 0, y = 0; // top-left, millimetres
};

// The words of every page as `pdftotext -bbox` places them.
std::vector<std::vector<Word>> pdfWords(const QString& pdf)
{
    // Runs pdftotext with -bbox, writing its HTML to standard output, and waits without a time
    // limit for it to finish.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    p.waitForFinished(-1);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    std::vector<std::vector<Word>> pages;
    // One pattern matches either a page opening tag, which starts a new word list, or a word with
    // its xMin, yMin and text. The word's other attributes are skipped.
    static const QRegularExpression tag(QStringLiteral(R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>([^<]*)</word>)re"));
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            pages.emplace_back();
            continue;
        }
        QString text = m.captured(3);
        // Only &amp; is turned back into &; other entities stay as written.
        text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        // Points become millimetres: an xMin of 72 becomes 25.4 mm.
        pages.back().push_back({text, m.captured(1).toDouble() / kPtPerMm, m.captured(2).toDouble() / kPtPerMm});
    }
    return pages;
}

// The top-left corner of label i on its page, in millimetres.
QPointF labelCorner(int i)
{
    // Thirty labels to a page, three across and ten down. i = 31 is the second label of page two,
    // at kLeft + kPitchX, kTop. i = 5 is in column 2 of row 1.
    const int onPage = i % 30;
    return {TEtiquetaTombo::kLeft + TEtiquetaTombo::kPitchX * (onPage % 3), TEtiquetaTombo::kTop + TEtiquetaTombo::kPitchY * (onPage / 3)};
}

// The Code 128 symbol found in one label's cell of a page image, if any.
QStringList decodeCell(const QImage& page, int i, double dpi)
{
    const QPointF c = labelCorner(i);
    // Pixels per millimetre: about 23.6 at 600 dpi.
    const double px = dpi / 25.4;
    // The cell is one label wide and one full row pitch tall, so a symbol anywhere in the row's
    // height falls inside it.
    const QRect cell(qRound(c.x() * px), qRound(c.y() * px), qRound(TEtiquetaTombo::kWidth * px), qRound(TEtiquetaTombo::kPitchY * px));
    // Eight-bit grayscale, to match the Lum view handed to the reader.
    const QImage gray = page.copy(cell).convertToFormat(QImage::Format_Grayscale8);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::Code128);
    hints.setTryRotate(false);
    // The row stride is passed as bytesPerLine, since image rows may be padded beyond the width.
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum, static_cast<int>(gray.bytesPerLine()));
    // One symbol a cell at most: the single-symbol reader.
    const ZXing::Result r = ZXing::ReadBarcode(view, hints);
    return r.isValid() ? QStringList{QString::fromStdString(r.text())} : QStringList();
}

class LabelsTest : public testsupport::SuiteFixture {
protected:
    LabelsTest() : SuiteFixture(true), dados(*sgbd, prompter, session)
    {
        // Every asset starts unticked, so a report prints only what each test ticks.
        exec(QStringLiteral("update BENSATONIO set SELECAO = 'N'"));
    }

    void exec(const QString& sql, const QVariantMap& params = {})
    {
        db::Statement::exec(sgbd->transaction(data::Db::Bensat), sql, params);
        // Committed after each statement so the report's reads see the change.
        sgbd->transaction(data::Db::Bensat).commitRetaining();
    }
    // Ticks assets 1..n with descriptions in that order and the given tags (the last one
    // repeated with the label's number when the list runs out).
    void tick(int n, const QStringList& tags)
    {
        for (int i = 1; i <= n; ++i) {
            // Past the given list, each asset gets T and its number in four digits, so asset 7
            // gets T0007. An empty string in the list is stored as a NULL PLACA.
            const QString tag = i <= tags.size() ? tags[i - 1] : QStringLiteral("T%1").arg(i, 4, 10, QLatin1Char('0'));
            // Names are padded to three digits, as in Etiqueta 001, so their text order matches
            // the asset numbers.
            exec(QStringLiteral("update BENSATONIO set SELECAO = 'S', NOME = :NOME, PLACA = :PLACA, MARCA = 'Marca', MODELO = 'Modelo' "
                                "where PRODUTO = :P"),
                 {{QStringLiteral("NOME"), QStringLiteral("Etiqueta %1").arg(i, 3, 10, QLatin1Char('0'))},
                  {QStringLiteral("PLACA"), tag.isEmpty() ? QVariant() : QVariant(tag)},
                  {QStringLiteral("P"), i}});
        }
    }

    data::Session session{true, 1, QStringLiteral("Administrador"), 0};
    data::TDados dados;
    report::ReportEnv env{*sgbd, dados, QStringLiteral("Administrador"), QDateTime::currentDateTime(), {}};
    QTemporaryDir dir;
};

} // namespace

TEST_F(LabelsTest, EachTickedAssetGetsItsLabelInItsCellAndEveryBarcodeScansBackToItsTag)
{
    const QString longTag = QStringLiteral("ABCDEFGHIJKLMNOPQRST");
    struct Case {
        int ticked;
        QStringList tags;
        int pages;
    };
    // The cases cover no label at all, which still makes one page; a page filled exactly by 30;
    // and 31, whose last label moves to page two. The three-tag case ends with an empty tag, and
    // the 31 case carries the 20-character tag.
    const Case cases[] = {
        {0, {}, 1},
        {1, {QStringLiteral("000101")}, 1},
        {3, {QStringLiteral("12345678"), QStringLiteral("PAT-XYZ"), QString()}, 1},
        {30, {}, 1},
        {31, {QStringLiteral("9"), longTag}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ticked);
        exec(QStringLiteral("update BENSATONIO set SELECAO = 'N'"));
        tick(c.ticked, c.tags);
        TEtiquetaTombo labels(env);
        const QString pdf = dir.filePath(QStringLiteral("labels%1.pdf").arg(c.ticked));
        // writePdf returns the number of pages it wrote.
        ASSERT_EQ(report::writePdf(labels, pdf), c.pages);
        // Only a case that holds the long tag sets the message.
        EXPECT_EQ(labels.tooLongMessage().isEmpty(), !c.tags.contains(longTag));

        // Where the tags landed: inside the tag box of their own label, on their own page.
        const auto words = pdfWords(pdf);
        ASSERT_EQ(static_cast<int>(words.size()), c.pages);
        for (int i = 0; i < c.ticked; ++i) {
            const QString tag = i < c.tags.size() ? c.tags[i] : QStringLiteral("T%1").arg(i + 1, 4, 10, QLatin1Char('0'));
            const QPointF corner = labelCorner(i);
            // Label i is on page i / 30.
            const auto& page = words[static_cast<size_t>(i / 30)];
            if (tag.isEmpty()) {
                continue;
            }
            // A tag may come back from pdftotext split into several words, so one non-empty
            // leading piece inside the box is enough.
            bool placed = false;
            for (const Word& w : page) {
                // The tag box starts 13.5 mm in and 19.8 mm down (1 mm of slack for the glyphs).
                if (tag.startsWith(w.text) && !w.text.isEmpty() && qAbs(w.x - (corner.x() + 13.5)) < 1.0 && w.y > corner.y() + 19.3
                    && w.y < corner.y() + 24.3)
                    placed = true;
            }
            EXPECT_TRUE(placed) << "label " << i << " tag " << tag.toStdString();
        }

        // Every symbol decodes to its own label's tag; tagless and too-long ones carry none.
        QProcess raster;
        const QString prefix = dir.filePath(QStringLiteral("page%1").arg(c.ticked));
        // pdftoppm renders each page at 600 dpi in gray under the given prefix; the loop below
        // opens the files as prefix-N.pgm.
        raster.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("600"), QStringLiteral("-gray"), pdf, prefix});
        raster.waitForFinished(-1);
        ASSERT_EQ(raster.exitCode(), 0);
        QImageReader::setAllocationLimit(0); // a 600-dpi page is larger than the default allows
        for (int p = 0; p < c.pages; ++p) {
            const QImage image(QStringLiteral("%1-%2.pgm").arg(prefix).arg(p + 1));
            ASSERT_FALSE(image.isNull());
            // Every cell of the page is read, including the ones past the last ticked asset, which
            // must decode to nothing.
            for (int i = p * 30; i < (p + 1) * 30; ++i) {
                const QString tag = i >= c.ticked ? QString()
                                  : i < c.tags.size() ? c.tags[i]
                                                      : QStringLiteral("T%1").arg(i + 1, 4, 10, QLatin1Char('0'));
                // An empty tag and the long tag must both leave their cell without a readable
                // symbol.
                const QStringList expected = tag.isEmpty() || tag == longTag ? QStringList() : QStringList{tag};
                EXPECT_EQ(decodeCell(image, i, 600), expected) << "label " << i;
            }
        }
    }
    // The database still holds the last case's selection, 31 assets including the long tag, so a
    // new report built on it names that tag.
    EXPECT_EQ(TEtiquetaTombo(env).tooLongMessage(), QStringLiteral("Tombo longo demais para o código de barras: ") + longTag);
}

TEST_F(LabelsTest, TextsAreCutAtTheirBoxesTheTagIsBoldAndTheModelLineCarriesTheMake)
{
    const QString nome = QStringLiteral("Cadeira giratória com braços reguláveis, encosto alto em tela respirável, base cromada de "
                                        "cinco pés com rodízios de poliuretano e pistão a gás classe quatro");
    // Asset 7 gets a description far longer than its box, a tag, a purchase date, a model and a
    // make. Asset 8 gets no tag and no model but a make.
    exec(QStringLiteral("update BENSATONIO set SELECAO = 'S', NOME = :N, PLACA = '4711', MODELO = 'Presidente', MARCA = 'Cavaletti', "
                        "COMPRA = :C where PRODUTO = 7"),
         {{QStringLiteral("N"), nome}, {QStringLiteral("C"), QDate(2024, 3, 5)}});
    exec(QStringLiteral("update BENSATONIO set SELECAO = 'S', NOME = 'Z sem marca', PLACA = NULL, MODELO = NULL, MARCA = 'Tok' where PRODUTO = 8"));
    TEtiquetaTombo labels(env);
    report::PageList pages;
    // Laid out without writing a file, so the text items and their fonts can be read directly.
    report::Paginator(labels, pages).run();
    ASSERT_EQ(pages.pages().size(), 1u);
    const report::Page& page = pages.pages().front();
    // Returns the first text item whose text passes pred, or null.
    auto itemWith = [&page](auto pred) -> const report::Item* {
        for (const report::Item& it : page.items)
            if (it.kind == report::ItemKind::Text && pred(it.text))
                return &it;
        return nullptr;
    };
    const report::Item* description = itemWith([](const QString& t) { return t.startsWith(QStringLiteral("Cadeira")); });
    ASSERT_NE(description, nullptr);
    const QStringList lines = description->text.split(u'\n');
    EXPECT_LE(lines.size(), 2);
    // The printed lines, joined with spaces, are a leading part of the description and shorter
    // than it.
    EXPECT_TRUE(nome.startsWith(lines.join(u' '))) << description->text.toStdString();
    EXPECT_LT(lines.join(u' ').size(), nome.size());
    EXPECT_EQ(page.fonts.at(description->font).pointSize, 7); // cut, not shrunk

    const report::Item* tag = itemWith([](const QString& t) { return t == u"4711"; });
    ASSERT_NE(tag, nullptr);
    EXPECT_TRUE(page.fonts.at(tag->font).bold);
    EXPECT_NE(itemWith([](const QString& t) { return t == u"05/03/2024"; }), nullptr);
    // The model line joins MODELO and MARCA with a dash; with MODELO null it is the make alone.
    EXPECT_NE(itemWith([](const QString& t) { return t == u"Presidente - Cavaletti"; }), nullptr);
    EXPECT_NE(itemWith([](const QString& t) { return t == u"Tok"; }), nullptr);

    // The sheet is the label paper, not A4.
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    ASSERT_EQ(report::writePdf(labels, pdf), 1);
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    info.waitForFinished(-1);
    // pdfinfo reports the page size in points; dividing by kPtPerMm gives millimetres.
    const auto size = QRegularExpression(QStringLiteral(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)")).match(QString::fromUtf8(info.readAllStandardOutput()));
    ASSERT_TRUE(size.hasMatch());
    // PDF page sizes are whole points: within half a point of the paper.
    EXPECT_NEAR(size.captured(1).toDouble() / kPtPerMm, 215.0, 0.5 / kPtPerMm);
    EXPECT_NEAR(size.captured(2).toDouble() / kPtPerMm, 297.0, 0.5 / kPtPerMm);
}
