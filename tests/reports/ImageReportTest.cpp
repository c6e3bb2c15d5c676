// The image report over a real images database: each picture fitted into the caller's frame.
#include "support/SuiteFixture.h"

#include <data/Session.h>
#include <data/TDados.h>
#include <db/Statement.h>
#include <report/Paginator.h>
#include <reports/TQRListForm1.h>

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

using namespace report;

namespace {

// A solid image of the given size, encoded as JPEG in memory; only its pixel size matters to the
// fitting tests.
QByteArray jpeg(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

class ImageReportTest : public testsupport::SuiteFixture {
protected:
    ImageReportTest() : SuiteFixture(true), dados(*sgbd, prompter, session)
    {
        // All four rows share CODIGO 0001 and differ by NUMERO. They hold a wide 1000x500 picture,
        // a tall 600x1000 one with an RTF description, no picture, and bytes that are not an
        // image.
        db::Transaction& tr = sgbd->transaction(data::Db::Imagens);
        const struct {
            int numero;
            const char* codigo;
            QByteArray image;
            QVariant descricao;
        } rows[] = {
            {1, "0001", jpeg(1000, 500), {}},
            {2, "0001", jpeg(600, 1000), QStringLiteral("{\\rtf1\\ansi Painel frontal}")},
            {3, "0001", {}, {}},
            {4, "0001", "not a picture", {}},
        };
        for (const auto& r : rows)
            db::Statement::exec(tr,
                                QStringLiteral("INSERT INTO IMAGENS (NUMERO, NOME, CODIGO, IMAGEM, DESCRICAO, TIPO) "
                                               "VALUES (:N, :NOME, :C, :I, :D, 'Foto')"),
                                {{QStringLiteral("N"), r.numero},
                                 {QStringLiteral("NOME"), QStringLiteral("Imagem %1-%2").arg(r.numero).arg(QString::fromLatin1(r.codigo))},
                                 {QStringLiteral("C"), QString::fromLatin1(r.codigo)},
                                 {QStringLiteral("I"), r.image.isNull() ? QVariant() : QVariant(r.image)},
                                 {QStringLiteral("D"), r.descricao}});
        tr.commitRetaining();
    }

    // Runs the report as the image bank does and returns the pictures' sizes, in order.
    std::vector<QSize> pictures(reports::TQRListForm1& rel, int numero, std::vector<Page>* pagesOut = nullptr)
    {
        // Selects one entry by NUMERO, lays the report out into a fresh PageList, and collects the
        // size of every image item across all pages in order. pagesOut, when given, receives the
        // pages too.
        rel.query().setParam(QStringLiteral("NUMERO"), numero);
        PageList pages;
        Paginator(rel, pages).run();
        std::vector<QSize> sizes;
        for (const Page& p : pages.pages())
            for (const Item& it : p.items)
                if (it.kind == ItemKind::Image)
                    sizes.push_back(it.rect.size().toSize());
        if (pagesOut)
            *pagesOut = pages.pages();
        return sizes;
    }
    std::unique_ptr<reports::TQRListForm1> report(bool fit)
    {
        auto rel = std::make_unique<reports::TQRListForm1>(env);
        rel->setLandscape(false);
        // Portrait page with a 698x915 frame and a detail band as tall as the frame; AjusteImagem
        // turns the fitting on or off.
        rel->setFrame(QSize(698, 915));
        rel->detailBand().setHeight(915);
        rel->AjusteImagem = fit;
        return rel;
    }

    data::Session session{true, 1, QStringLiteral("Mariana Souza"), 0};
    data::TDados dados;
    ReportEnv env{*sgbd, dados, QStringLiteral("Mariana Souza"), QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)), {}};
};

} // namespace

TEST(FitImage, KeepsProportionsInsideTheFrame)
{
    // Fitting scales by the tighter side. 1000x500 into 698x915 scales by 698/1000, so the height
    // is 500 x 0.698 = 349. 600x1000 scales by 915/1000, giving 549 wide. A 0x0 picture gets the
    // whole frame.
    const struct {
        QSize picture, frame, expected;
    } cases[] = {
        {{1000, 500}, {698, 915}, {698, 349}},
        {{600, 1000}, {698, 915}, {549, 915}},
        {{698, 915}, {698, 915}, {698, 915}},
        {{100, 50}, {698, 915}, {698, 349}}, // small pictures grow to the frame
        {{0, 0}, {698, 915}, {698, 915}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reports::fitImage(c.picture, c.frame), c.expected) << c.picture.width() << "x" << c.picture.height();
}

TEST_F(ImageReportTest, EveryPictureFitsTheCallersFrame)
{
    auto rel = report(true);
    // One report object serves the whole session: each image is fitted against the frame
    // the caller set, never against the previous image's (the tall one would get 209x349).
    const struct {
        int numero;
        std::vector<QSize> fitted, plain;
    } entries[] = {
        {1, {{698, 349}}, {{698, 500}}},
        {2, {{549, 915}}, {{600, 915}}}, // without the fit: its own size, cut at the frame
        {1, {{698, 349}}, {{698, 500}}},
        {3, {}, {}}, // no picture, or one that is not a picture: the frame stays empty
        {4, {}, {}},
        {2, {{549, 915}}, {{600, 915}}},
    };
    // Without the fit, each picture keeps its own size cut at the frame, so 1000x500 becomes
    // 698x500. Both reports run over the same entries in turn.
    auto plain = report(false);
    for (const auto& e : entries) {
        SCOPED_TRACE(e.numero);
        EXPECT_EQ(pictures(*rel, e.numero), e.fitted);
        EXPECT_EQ(rel->frame(), QSize(698, 915));
        EXPECT_EQ(pictures(*plain, e.numero), e.plain);
    }
}

TEST_F(ImageReportTest, TheDescriptionBandShrinksWithoutADescription)
{
    auto rel = report(true);
    std::vector<Page> pages;
    pictures(*rel, 2, &pages);
    ASSERT_EQ(pages.size(), 1u);
    // With a description the band is 42 high. Entries 1 and 99, which have none, bring it back to
    // 16, so the height is set again on every run.
    EXPECT_EQ(rel->descriptionBand().height(), 42);
    EXPECT_TRUE(pages[0].texts().contains(QStringLiteral("Painel frontal")));
    EXPECT_TRUE(pages[0].texts().contains(QStringLiteral("Imagem 2-0001")));
    EXPECT_TRUE(pages[0].texts().contains(dados.companyValue(QStringLiteral("RAZAOSOCIAL"))));
    // Besides the description, the page carries the image's NOME, the company name read through
    // TDados and the text RelImagem.
    EXPECT_TRUE(pages[0].texts().contains(QStringLiteral("RelImagem")));

    pictures(*rel, 1, &pages);
    EXPECT_EQ(rel->descriptionBand().height(), 16);
    EXPECT_FALSE(pages[0].texts().contains(QStringLiteral("Painel frontal")));

    // An entry without images still prints its page.
    pictures(*rel, 99, &pages);
    EXPECT_EQ(pages.size(), 1u);
    EXPECT_EQ(rel->descriptionBand().height(), 16);
}

TEST_F(ImageReportTest, OnALandscapePageTheFrameTurnsAndKeepsThePictureOnItsPage)
{
    // 915 x 698 turned; the room under the title and description is 596 units, 646 without
    // the footer.
    const struct {
        bool footer;
        int numero;
        QSize fitted;
    } cases[] = {
        {true, 1, {915, 458}},
        {true, 2, {358, 596}},
        {false, 1, {915, 458}},
        {false, 2, {388, 646}},
    };
    // Fitting uses the frame turned to 915x698 and the room left on the page. Picture 1 scales to
    // 915 wide, and 500 x 0.915 = 457.5 rounds to 458. Picture 2 is held by the height: 600 x
    // 0.596 = 357.6 gives 358, or 600 x 0.646 = 387.6 gives 388 without the footer.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.numero << (c.footer ? " com rodapé" : " sem rodapé"));
        auto rel = report(true);
        rel->setLandscape(true);
        rel->footerBand().setEnabled(c.footer);
        std::vector<Page> pages;
        EXPECT_EQ(pictures(*rel, c.numero, &pages), std::vector<QSize>{c.fitted});
        EXPECT_EQ(pages.size(), 1u);
        // The turn is used only for the layout; the frame the caller set still reads 698x915.
        EXPECT_EQ(rel->frame(), QSize(698, 915));
    }
}
