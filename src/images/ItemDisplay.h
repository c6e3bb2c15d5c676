#pragma once

#include "BancoImagens.h"

#include <QBuffer>
#include <QWidget>

class QLabel;
class QPdfDocument;
class QPdfView;
class QScrollArea;
class QStackedWidget;

namespace images {

// A type icon as the panels draw it.
QPixmap typeIconPixmap(int icon);

// Shows one item as the image panels do: its picture (fitted to the panel or at its own
// size), a PDF document read from the item's bytes, or its type icon. A child widget of its
// panel; owns the PDF document and the bytes it reads.
class ItemDisplay : public QWidget {
    Q_OBJECT
public:
    // Without the PDF viewer a PDF item shows its icon.
    explicit ItemDisplay(bool pdfViewer, QWidget* parent = nullptr);
    ~ItemDisplay() override;

    void display(const ItemView& view, bool fitted);
    // The picture shown now (null for documents and icons).
    const QImage& shownImage() const { return m_shown; }
    // The label the picture or icon is drawn in (for its context menu).
    QLabel* picture() const;
    // Whether a picture or an icon is shown.
    bool showsPicture() const;
    QPdfDocument* pdfDocument() const { return m_pdf; }
    bool showingPdf() const;

private:
    class PictureLabel;
    bool m_pdfViewer;
    QStackedWidget* m_pages = nullptr;
    QScrollArea* m_pictureArea = nullptr;
    PictureLabel* m_picture = nullptr;
    QPdfView* m_pdfView = nullptr;
    QPdfDocument* m_pdf = nullptr;
    QByteArray m_pdfBytes;
    QBuffer m_pdfBuffer;
    QImage m_shown;
    // The picture shown last and whether it was fitted.
    qint64 m_pictureKey = 0;
    bool m_pictureFitted = false;
};

} // namespace images
