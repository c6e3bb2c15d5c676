#include "ItemDisplay.h"

#include "ImageRules.h"

#include <QLabel>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace images {

QPixmap typeIconPixmap(int icon)
{
    QPixmap pixmap(96, 96);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setPen(QPen(Qt::darkGray, 3));
    p.drawRect(8, 4, 80, 88);
    QFont f = p.font();
    f.setPixelSize(22);
    f.setBold(true);
    p.setFont(f);
    p.drawText(pixmap.rect(), Qt::AlignCenter, iconCaption(icon));
    return pixmap;
}

namespace {

// The picture as large as fits the box. The painter's bilinear filter is several times
// cheaper than QImage's smooth scaling and looks the same down to half the size; below
// that it would skip pixels, and the smooth scaling averages them.
QImage fittedTo(const QImage& image, const QSize& box)
{
    const QSize size = image.size().scaled(box, Qt::KeepAspectRatio);
    if (size.isEmpty() || size == image.size())
        return image;
    if (size.width() * 2 < image.width())
        return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage out(size, QImage::Format_RGB32);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(out.rect(), image);
    return out;
}

} // namespace

// The picture label. Fitted, it keeps the picture as decoded and scales it when it is
// painted, once for each size of the box: a picture never seen is never scaled, and a
// resized panel shows it fitted again.
class ItemDisplay::PictureLabel : public QLabel {
public:
    using QLabel::QLabel;

    void showFitted(const QImage& image)
    {
        QLabel::clear();
        m_source = image;
        m_scaled = QPixmap();
        updateGeometry();
        update();
    }
    void showAsIs(const QPixmap& pixmap)
    {
        m_source = QImage();
        m_scaled = QPixmap();
        setPixmap(pixmap);
    }
    void clearPicture()
    {
        m_source = QImage();
        m_scaled = QPixmap();
        QLabel::clear();
    }
    bool showsSomething() const { return !m_source.isNull() || !pixmap().isNull(); }

    // Fitted, the picture asks for no room of its own: the scroll area gives it the viewport.
    QSize sizeHint() const override { return m_source.isNull() ? QLabel::sizeHint() : QSize(); }
    QSize minimumSizeHint() const override { return m_source.isNull() ? QLabel::minimumSizeHint() : QSize(); }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (m_source.isNull()) {
            QLabel::paintEvent(event);
            return;
        }
        const QRect box = contentsRect();
        // Scaled to the screen's pixels, so a high-density screen shows it sharp.
        const qreal ratio = devicePixelRatioF();
        const QSize pixels = m_source.size().scaled((QSizeF(box.size()) * ratio).toSize(), Qt::KeepAspectRatio);
        if (pixels.isEmpty())
            return;
        if (m_scaled.size() != pixels) {
            m_scaled = QPixmap::fromImage(fittedTo(m_source, pixels));
            m_scaled.setDevicePixelRatio(ratio);
        }
        const QSize size = (QSizeF(pixels) / ratio).toSize();
        QPainter painter(this);
        painter.drawPixmap(QRect(box.topLeft() + QPoint((box.width() - size.width()) / 2, (box.height() - size.height()) / 2), size),
                           m_scaled);
    }

private:
    QImage m_source;
    QPixmap m_scaled;
};

ItemDisplay::ItemDisplay(bool pdfViewer, QWidget* parent) : QWidget(parent), m_pdfViewer(pdfViewer)
{
    setObjectName(QStringLiteral("ImagemIndividual"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget(this);
    layout->addWidget(m_pages);
    m_pictureArea = new QScrollArea(m_pages);
    m_pictureArea->setObjectName(QStringLiteral("AreaImagem"));
    m_picture = new PictureLabel(m_pictureArea);
    m_picture->setObjectName(QStringLiteral("Imagem"));
    m_picture->setAlignment(Qt::AlignCenter);
    m_pictureArea->setWidget(m_picture);
    m_pictureArea->setWidgetResizable(true);
    m_pages->addWidget(m_pictureArea);
    if (m_pdfViewer) {
        m_pdf = new QPdfDocument(this);
        m_pdfView = new QPdfView(m_pages);
        m_pdfView->setObjectName(QStringLiteral("NavegadorPdf"));
        m_pdfView->setPageMode(QPdfView::PageMode::MultiPage);
        m_pdfView->setZoomMode(QPdfView::ZoomMode::FitToWidth);
        m_pdfView->setDocument(m_pdf);
        m_pages->addWidget(m_pdfView);
    }
}

ItemDisplay::~ItemDisplay()
{
    // The document reads from the buffer until it is closed.
    if (m_pdf)
        m_pdf->close();
}

QLabel* ItemDisplay::picture() const
{
    return m_picture;
}

bool ItemDisplay::showsPicture() const
{
    return m_picture->showsSomething();
}

bool ItemDisplay::showingPdf() const
{
    return m_pdfView && m_pages->currentWidget() == m_pdfView;
}

void ItemDisplay::display(const ItemView& v, bool fitted)
{
    m_shown = v.kind == ItemView::Kind::Picture ? v.image : QImage();
    if (v.kind == ItemView::Kind::Pdf && m_pdfViewer && !v.pdf.isEmpty()) {
        // Read from the bytes stored now, so a replaced document never shows its old pages.
        m_pdf->close();
        m_pdfBuffer.close();
        m_pdfBytes = v.pdf;
        m_pdfBuffer.setBuffer(&m_pdfBytes);
        m_pdfBuffer.open(QIODevice::ReadOnly);
        m_pdf->load(&m_pdfBuffer);
        // Bytes no PDF reader takes show the type's icon, not an empty viewer.
        if (m_pdf->status() != QPdfDocument::Status::Error) {
            m_pages->setCurrentWidget(m_pdfView);
            return;
        }
    }
    if (m_pdf && m_pdf->status() != QPdfDocument::Status::Null) {
        m_pdf->close();
        m_pdfBuffer.close();
    }
    m_pages->setCurrentWidget(m_pictureArea);
    m_picture->setScaledContents(false);
    if (v.kind != ItemView::Kind::Picture)
        m_pictureKey = 0;
    switch (v.kind) {
    case ItemView::Kind::Empty:
        m_picture->clearPicture();
        break;
    case ItemView::Kind::Picture:
        // Every change of state asks again; the same picture shown the same way is kept.
        if (v.image.cacheKey() == m_pictureKey && fitted == m_pictureFitted && m_picture->showsSomething())
            break;
        m_pictureKey = v.image.cacheKey();
        m_pictureFitted = fitted;
        if (fitted)
            m_picture->showFitted(v.image);
        else
            m_picture->showAsIs(QPixmap::fromImage(v.image));
        break;
    case ItemView::Kind::Pdf:
    case ItemView::Kind::Icon:
        m_picture->showAsIs(typeIconPixmap(v.icon));
        break;
    }
}

} // namespace images
