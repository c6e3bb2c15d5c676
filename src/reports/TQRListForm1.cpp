/*
 * Builds the image report: a company-name title with a description child band, a detail band
 * holding one picture per row of the IMAGENS query, and a standard footer that can be turned off.
 * The Rows wrapper returns null values until a row is current, so the title and description print
 * blank before the first row. beforePrint() fixes the picture frame for the run from the page, and
 * the detail hook placePicture() decodes each row's IMAGEM bytes and either fits them into that
 * frame or crops them to it.
 */
#include "TQRListForm1.h"

#include <data/Sgbd.h>
#include <ui/RtfText.h>

#include <QImage>
#include <cmath>

namespace reports {

using namespace report;

QSize fitImage(const QSize& picture, const QSize& frame)
{
    // Any empty size returns the frame unchanged, which also keeps the divisions below from
    // dividing by zero.
    if (picture.width() <= 0 || picture.height() <= 0 || frame.width() <= 0 || frame.height() <= 0)
        return frame;
    const double byWidth = double(picture.width()) / frame.width();
    const double byHeight = double(picture.height()) / frame.height();
    // Example: picture 1400x900 in frame 700x900 gives ratios 2.0 and 1.0, so width wins: 700 by
    // round(900 × 0.5) = 450; equal ratios take the height branch and give the frame.
    if (byWidth > byHeight)
        return QSize(frame.width(), int(std::lround(picture.height() * (double(frame.width()) / picture.width()))));
    return QSize(int(std::lround(picture.width() * (double(frame.height()) / picture.height()))), frame.height());
}

namespace {
constexpr double kWithDescription = 42, kWithoutDescription = 16;
}

TQRListForm1::TQRListForm1(ReportEnv& env) : m_query(env.sgbd.transaction(data::Db::Imagens))
{
    m_query.setSql(QStringLiteral("select nome, imagem, DESCRICAO, TIPO from IMAGENS where NUMERO = :NUMERO ORDER BY CODIGO ASC"));
    setLandscape(true);
    setTitle(QStringLiteral("Relatório do VORMEKA"));
    printIfEmpty = true;
    const double width = contentWidth();

    m_company = readCompany(env.dados);
    m_title = &addBand(BandKind::Title, 30);
    FontStyle large;
    large.pointSize = 14;
    large.bold = true;
    m_title->addText(QRectF(0, 0, width, 30), m_company.name, large);

    m_description = &addChild(*m_title, kWithDescription);
    auto text = [this](const char* column) {
        // The column name must be a literal: the inner lambda keeps the pointer, not a copy of the
        // text.
        return [this, column](const PrintContext&) { return m_rows.value(QString::fromLatin1(column)).toString().trimmed(); };
    };
    FontStyle bold;
    bold.bold = true;
    m_description->addText(QRectF(0, 0, 70, 16), QStringLiteral("Descrição:"), bold);
    m_description->addField(QRectF(74, 0, 330, 16), text("NOME"));
    m_description->addField(QRectF(width - 200, 0, 200, 16), text("TIPO"), {}, Qt::AlignRight | Qt::AlignVCenter);
    m_richText = &m_description->addField(QRectF(74, 16, width - 74, 26), [this](const PrintContext&) {
        return ui::rtfToPlain(m_rows.value(QStringLiteral("DESCRICAO")).toString()).trimmed();
    });
    // Without a description the band shrinks from 42 to 16 and its text field is turned off;
    // pageFrame() still reserves the full 42, so the picture's room is the same either way.
    m_description->setBeforePrint([this](Band& band, bool&) {
        const bool described = !m_rows.value(QStringLiteral("DESCRICAO")).isNull();
        m_richText->enabled = described;
        band.setHeight(described ? kWithDescription : kWithoutDescription);
    });

    // The 915 height matches the default frame; beforePrint() resets it to the placed frame's
    // height on each run.
    m_detail = &addBand(BandKind::Detail, 915);
    // The element starts at the frame's size; placePicture() resizes it for each row.
    m_picture = &m_detail->addImage(QRectF(QPointF(0, 0), m_frame), QImage());
    m_detail->setBeforePrint([this](Band&, bool&) { placePicture(); });

    m_footer = &addBand(BandKind::PageFooter, kFooterHeight);
    addStandardFooter(*m_footer, {env.runAt, env.userName, QStringLiteral("RelImagem")}, width);
}

QSize TQRListForm1::pageFrame() const
{
    // Example: the default 698x915 frame on a landscape page becomes 915x698, then is cut to the
    // content width and to the room left on the page.
    const QSize frame = landscape() ? m_frame.transposed() : m_frame;
    const double footer = m_footer->enabled() ? kFooterHeight : 0;
    // Room is the page height less both margins, the title, the full description height and the
    // footer when it is enabled.
    const double room = pageSize().height() - margins().top() - margins().bottom() - m_title->height() - kWithDescription - footer;
    return frame.boundedTo(QSize(int(contentWidth()), int(room)));
}

void TQRListForm1::beforePrint()
{
    // Computed once per run, so a frame or orientation set between runs is picked up.
    m_placed = pageFrame();
    m_detail->setHeight(m_placed.height());
    // The image bank's callers leave the footer out; their mails need no colour field.
    if (m_footer->enabled())
        m_footer->setColour(reportColour(m_company.columnHeaderColour));
}

void TQRListForm1::placePicture()
{
    const QVariant bytes = m_rows.value(QStringLiteral("IMAGEM"));
    QImage image = bytes.isNull() ? QImage() : QImage::fromData(bytes.toByteArray());
    QSize size = m_placed;
    // A missing or undecodable image keeps the full placed size in either mode.
    if (AjusteImagem) {
        if (!image.isNull())
            size = fitImage(image.size(), m_placed);
    } else if (!image.isNull()) {
        // Not stretched: the picture at its own size, cut where the frame ends.
        size = image.size().boundedTo(m_placed);
        // The copy keeps the top-left part: a 1000x1200 image in a 698x915 frame keeps its first
        // 698x915 pixels.
        image = image.copy(QRect(QPoint(0, 0), size));
    }
    // Only the size changes; the element stays at its top-left corner.
    m_picture->rect = QRectF(m_picture->rect.topLeft(), size);
    m_picture->image = std::move(image);
}

} // namespace reports
