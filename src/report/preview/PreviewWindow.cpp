/*
 * Runs a report into a preview window: start() builds a Paginator that fills the window's
 * PageStore, and a zero-interval single-shot timer calls slice() again and again, each call laying
 * out a bounded amount before returning to the event loop. The first finished page is shown at
 * once; showPage() and render() paint the current page into an image at the zoom its mode
 * dictates, and updateControls() keeps buttons and labels in step with the page count and the
 * layout state. Printing and saving open only after the layout ends or is cancelled. preview()
 * holds the window in a local event loop until it emits closed().
 */
#include "PreviewWindow.h"

#include "Printing.h"

#include <data/Prompter.h>
#include <report/DocumentExport.h>
#include <report/Painting.h>
#include <report/Paginator.h>
#include <report/Report.h>
#include <ui/WorkWithProgress.h>

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

namespace report {

namespace {

// A slice keeps the window answering: well under what a user notices as a stall.
constexpr qint64 kSliceMillis = 30;
// Rows laid out between looks at the clock, at waiting() and at whether page 1 has appeared.
constexpr int kRowsPerCheck = 64;
// How soon a layout waiting for rows read on another thread looks again.
constexpr int kWaitMillis = 20;
// Bounds for every zoom, fitted or stepped: 8 is eight times the page's own size.
constexpr double kMinZoom = 0.1, kMaxZoom = 8;

// save is compared by address in save() to recognise the spreadsheet format.
struct SaveFormat {
    QString filter;
    QString suffix;
    void (*save)(PageStore&, const QString&);
};

const std::vector<SaveFormat>& saveFormats()
{
    // PDF first: it is what the save dialog proposes.
    static const std::vector<SaveFormat> formats{
        {QStringLiteral("Documento PDF (*.pdf)"), QStringLiteral("pdf"), &savePdf},
        {QStringLiteral("Planilha do Excel (*.xlsx)"), QStringLiteral("xlsx"), &saveXlsx},
        {QStringLiteral("Documento RTF (*.rtf)"), QStringLiteral("rtf"), &saveRtf},
    };
    return formats;
}

} // namespace

PreviewWindow::PreviewWindow(Report& report, data::Prompter& prompter, QWidget* parent)
    : QWidget(parent, Qt::Window), m_report(report), m_prompter(prompter)
{
    setObjectName(QStringLiteral("PreviewWindow"));
    setWindowTitle(report.title().isEmpty() ? QStringLiteral("Visualização do relatório") : report.title());
    // The window is not deleted on close: preview() owns it through a unique_ptr and destroys it
    // after its loop ends.
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* bar = new QHBoxLayout;
    m_first = tool(QStringLiteral("w_Primeira"), QStringLiteral("|<"), QStringLiteral("Primeira página"));
    m_prev = tool(QStringLiteral("w_Anterior"), QStringLiteral("<"), QStringLiteral("Página anterior"));
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("w_Pagina"));
    m_next = tool(QStringLiteral("w_Proxima"), QStringLiteral(">"), QStringLiteral("Próxima página"));
    m_last = tool(QStringLiteral("w_Ultima"), QStringLiteral(">|"), QStringLiteral("Última página"));
    m_fit = tool(QStringLiteral("w_PaginaInteira"), QStringLiteral("Página inteira"), QStringLiteral("Ajustar a página à janela"));
    m_width = tool(QStringLiteral("w_LarguraPagina"), QStringLiteral("Largura da página"), QStringLiteral("Ajustar à largura da página"));
    m_zoomOut = tool(QStringLiteral("w_Reduzir"), QStringLiteral("-"), QStringLiteral("Reduzir"));
    m_zoomIn = tool(QStringLiteral("w_Ampliar"), QStringLiteral("+"), QStringLiteral("Ampliar"));
    m_print = tool(QStringLiteral("w_Imprimir"), QStringLiteral("&Imprimir"), QStringLiteral("Imprimir"));
    m_save = tool(QStringLiteral("w_Salvar"), QStringLiteral("&Salvar"), QStringLiteral("Salvar em arquivo"));
    m_close = tool(QStringLiteral("w_Fechar"), QStringLiteral("&Fechar"), QStringLiteral("Fechar a visualização"));
    // m_close is left out so the stretch pushes it to the right edge.
    for (QWidget* w : std::initializer_list<QWidget*>{m_first, m_prev, m_pageLabel, m_next, m_last, m_fit, m_width, m_zoomOut, m_zoomIn, m_print, m_save})
        bar->addWidget(w);
    bar->addStretch();
    bar->addWidget(m_close);

    m_area = new QScrollArea(this);
    m_area->setObjectName(QStringLiteral("w_Area"));
    m_area->setAlignment(Qt::AlignCenter);
    m_area->setBackgroundRole(QPalette::Dark);
    m_view = new QLabel;
    m_view->setObjectName(QStringLiteral("w_Visao"));
    m_area->setWidget(m_view);
    m_area->setWidgetResizable(false);

    auto* status = new QHBoxLayout;
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("w_Situacao"));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("w_Progresso"));
    m_progress->setRange(0, 0); // no page count is known before the last row
    m_cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    m_cancel->setObjectName(QStringLiteral("w_Cancelar"));
    status->addWidget(m_status, 1);
    status->addWidget(m_progress);
    status->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_area, 1);
    layout->addLayout(status);

    connect(m_first, &QToolButton::clicked, this, [this] { showPage(0); });
    connect(m_prev, &QToolButton::clicked, this, [this] { showPage(m_current - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { showPage(m_current + 1); });
    connect(m_last, &QToolButton::clicked, this, [this] { showPage(pageCount() - 1); });
    connect(m_fit, &QToolButton::clicked, this, [this] { setZoomMode(Zoom::FitPage); });
    connect(m_width, &QToolButton::clicked, this, [this] { setZoomMode(Zoom::PageWidth); });
    connect(m_zoomIn, &QToolButton::clicked, this, [this] { zoomBy(1.25); });
    connect(m_zoomOut, &QToolButton::clicked, this, [this] { zoomBy(0.8); });
    connect(m_print, &QToolButton::clicked, this, &PreviewWindow::print);
    connect(m_save, &QToolButton::clicked, this, &PreviewWindow::save);
    connect(m_close, &QToolButton::clicked, this, &QWidget::close);
    connect(m_cancel, &QPushButton::clicked, this, &PreviewWindow::cancelLayout);

    // Single-shot with interval 0: each slice reschedules itself, so pending events, such as a
    // click on "Cancelar", run between slices.
    m_slicer.setSingleShot(true);
    m_slicer.setInterval(0);
    connect(&m_slicer, &QTimer::timeout, this, &PreviewWindow::slice);

    // Default dialogs; tests replace these members to answer without a user.
    askSaveName = [this](QString& filter) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Salvar relatório"), QString(), saveFilters(), &filter);
    };
    askPrinter = [this](QPrinter& printer) {
        QPrintDialog dialog(&printer, this);
        return dialog.exec() == QDialog::Accepted;
    };
    // Before start() there are no pages, so navigation, print and save begin disabled.
    updateControls();
}

PreviewWindow::~PreviewWindow()
{
    // Slicing stops first so no timeout reaches a window being destroyed; an unfinished layout is
    // then cancelled.
    m_slicer.stop();
    if (m_layout && !m_layout->done()) {
        try {
            m_layout->cancel();
        } catch (...) {
            // Closing the rows failed while the window goes away: nothing is left to show it.
        }
    }
}

QString PreviewWindow::saveFilters()
{
    QStringList filters;
    for (const SaveFormat& f : saveFormats())
        filters << f.filter;
    // Joined with ";;", the separator Qt file dialogs expect between filters.
    return filters.join(QStringLiteral(";;"));
}

QToolButton* PreviewWindow::tool(const QString& name, const QString& text, const QString& tip)
{
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(tip);
    return b;
}

void PreviewWindow::start()
{
    loadReportFonts();
    // The layout writes its pages into m_store, which the window reads for display, printing and
    // saving.
    m_layout = std::make_unique<Paginator>(m_report, m_store);
    // Rows still on their way keep the window answering (and "Cancelar" with it).
    m_layout->setYielding(true);
    m_layout->start();
    m_status->setText(QStringLiteral("Preparando o relatório..."));
    m_slicer.start();
    updateControls();
}

// No layout yet counts as done, so print and save are then kept off only by the page count.
bool PreviewWindow::layoutDone() const { return !m_layout || m_layout->done(); }

void PreviewWindow::slice()
{
    if (layoutDone())
        return;
    bool more = true;
    try {
        // A fixed row count per slice when set, otherwise slicing by time.
        if (m_sliceRows > 0) {
            more = m_layout->step(m_sliceRows);
        } else {
            QElapsedTimer clock;
            clock.start();
            // Page 1 is shown the moment it is complete, not at the end of a full slice.
            const bool waitingForFirst = m_current < 0;
            // Runs 64 rows at a time until the layout ends, waits for rows from another thread, 30
            // ms pass, or, while nothing is shown yet, the first page appears.
            do
                more = m_layout->step(kRowsPerCheck);
            while (more && !m_layout->waiting() && clock.elapsed() < kSliceMillis && !(waitingForFirst && pageCount() > 0));
        }
    } catch (const std::exception& e) {
        // The pages laid out so far stay viewable; the failure is told once.
        try {
            // Stops the layout; a second failure here is dropped so only the first is reported.
            m_layout->cancel();
        } catch (...) {
        }
        layoutEnded(QStringLiteral("Relatório interrompido."));
        m_prompter.error(QString::fromUtf8(e.what()));
        return;
    }
    // Covers the first page finishing within this slice.
    if (m_current < 0 && pageCount() > 0)
        showPage(0);
    if (more) {
        m_status->setText(QStringLiteral("Preparando o relatório... %1 páginas").arg(pageCount()));
        // While the layout waits for rows, the next look comes after 20 ms instead of at once.
        m_slicer.start(m_layout->waiting() ? kWaitMillis : 0);
        updateControls();
    } else {
        layoutEnded(QStringLiteral("%1 páginas").arg(pageCount()));
    }
}

void PreviewWindow::layoutEnded(const QString& status)
{
    m_slicer.stop();
    m_status->setText(status);
    m_progress->hide();
    m_cancel->hide();
    // A layout that ended inside one slice may never have shown a page.
    if (m_current < 0 && pageCount() > 0)
        showPage(0);
    updateControls();
}

void PreviewWindow::cancelLayout()
{
    // Nothing to cancel once done.
    if (layoutDone())
        return;
    try {
        m_layout->cancel();
    } catch (const std::exception& e) {
        layoutEnded(QStringLiteral("Relatório cancelado."));
        m_prompter.error(QString::fromUtf8(e.what()));
        return;
    }
    // The status tells how many pages were kept; they stay viewable.
    layoutEnded(QStringLiteral("Relatório cancelado: %1 páginas").arg(pageCount()));
}

void PreviewWindow::showPage(int index)
{
    // With no pages m_current stays -1, so a key press before page 1 does nothing.
    if (pageCount() == 0)
        return;
    // Clamping turns "previous" on the first page or "next" on the last into a redraw of the same
    // page.
    m_current = std::clamp(index, 0, pageCount() - 1);
    render();
    updateControls();
}

void PreviewWindow::render()
{
    if (m_current < 0)
        return;
    std::shared_ptr<const Page> page;
    try {
        // When the page cannot be fetched, the error is reported and the image already shown
        // stays.
        page = m_store.page(m_current);
    } catch (const std::exception& e) {
        m_prompter.error(QString::fromUtf8(e.what()));
        return;
    }
    // Leaves 8 pixels of room in each direction around a fitted page.
    const QSize viewport = m_area->viewport()->size() - QSize(8, 8);
    // Example: viewport 800x1000 after the margin and page 595x842 give width ratio 1.344 and
    // height ratio 1.188; FitPage takes 1.188 so the whole page shows, PageWidth takes 1.344.
    if (m_zoomMode == Zoom::FitPage)
        m_zoom = std::min(viewport.width() / page->size.width(), viewport.height() / page->size.height());
    else if (m_zoomMode == Zoom::PageWidth)
        m_zoom = viewport.width() / page->size.width();
    m_zoom = std::clamp(m_zoom, kMinZoom, kMaxZoom);
    const qreal dpr = devicePixelRatioF();
    // Sized in device pixels and tagged with the ratio, so at a ratio of 2 the image has twice the
    // pixels yet the same size on screen.
    QImage image((page->size * m_zoom * dpr).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Scaling the painter lets paintPage draw in page units at any zoom.
    painter.scale(m_zoom, m_zoom);
    paintPage(painter, *page);
    painter.end();
    m_view->setPixmap(QPixmap::fromImage(image));
    // The scroll area does not resize its widget, so the label is fitted to the new image here.
    m_view->resize(m_view->sizeHint());
}

void PreviewWindow::setZoomMode(Zoom mode)
{
    m_zoomMode = mode;
    render();
}

void PreviewWindow::zoomBy(double factor)
{
    // Any step switches to Fixed, so later resizes keep this zoom: 1.0 becomes 1.25 then 1.5625;
    // zooming out at 0.1 stays at 0.1.
    m_zoomMode = Zoom::Fixed;
    m_zoom = std::clamp(m_zoom * factor, kMinZoom, kMaxZoom);
    render();
}

void PreviewWindow::updateControls()
{
    const int n = pageCount();
    const bool done = layoutDone();
    m_first->setEnabled(m_current > 0);
    m_prev->setEnabled(m_current > 0);
    // Enabled only when a page is shown and it is not the last one laid out so far.
    m_next->setEnabled(m_current >= 0 && m_current + 1 < n);
    m_last->setEnabled(m_current >= 0 && m_current + 1 < n);
    // Printing and saving take the whole document: they wait for the layout (or its cancel).
    m_print->setEnabled(done && n > 0);
    m_save->setEnabled(done && n > 0);
    // The trailing "..." marks a count that can still grow while the layout runs.
    m_pageLabel->setText(m_current < 0 ? QString()
                         : done       ? QStringLiteral("Página %1 de %2").arg(m_current + 1).arg(n)
                                      : QStringLiteral("Página %1 de %2...").arg(m_current + 1).arg(n));
}

void PreviewWindow::print()
{
    if (!layoutDone() || pageCount() == 0)
        return;
    QPrinter printer;
    printer.setDocName(m_store.setup().title);
    // false means the dialog was cancelled, so nothing is printed.
    if (!askPrinter(printer))
        return;
    try {
        printPages(m_store, printer);
    } catch (const std::exception& e) {
        m_prompter.error(QString::fromUtf8(e.what()));
    }
}

void PreviewWindow::save()
{
    if (!layoutDone() || pageCount() == 0)
        return;
    const auto& formats = saveFormats();
    // Goes in as the proposed filter and comes back as the one the user picked.
    QString filter = formats.front().filter;
    QString name = askSaveName(filter);
    if (name.isEmpty())
        return;
    const SaveFormat* format = nullptr;
    // A known suffix typed in the name wins over the chosen filter.
    const QString suffix = QFileInfo(name).suffix().toLower();
    for (const SaveFormat& f : formats)
        if (f.suffix == suffix)
            format = &f;
    if (!format) {
        // No known suffix typed: the chosen filter decides, and names the file.
        format = &formats.front();
        for (const SaveFormat& f : formats)
            if (f.filter == filter)
                format = &f;
        // Example: "vendas" with the Excel filter becomes "vendas.xlsx"; "vendas.txt" with the PDF
        // filter becomes "vendas.txt.pdf".
        name += u'.' + format->suffix;
    }
    try {
        // A report with a spreadsheet of its own writes it from its rows, not from the pages:
        // it reads them again, off the GUI thread, and "Cancelar" stops the reading.
        bool written = false;
        if (format->save == &saveXlsx && m_report.hasOwnSpreadsheet())
            ui::workWithProgress(
                this, QStringLiteral("ProgressoPlanilha"), QStringLiteral("Gerando a planilha..."),
                [this, &name, &written] { written = m_report.writeSpreadsheet(name); }, [this] { m_report.cancel(); });
        // Without a spreadsheet of the report's own, or when writeSpreadsheet returns false, the
        // pages are saved with the format's function.
        if (!written)
            format->save(m_store, name);
    } catch (const std::exception& e) {
        m_prompter.error(QString::fromUtf8(e.what()));
    }
}

void PreviewWindow::closeEvent(QCloseEvent* event)
{
    // Stopped before cancelling so no slice runs against a cancelled layout.
    m_slicer.stop();
    if (!layoutDone()) {
        try {
            m_layout->cancel();
        } catch (...) {
            // The window closes anyway; the rows are closed by the report's own handler.
        }
    }
    QWidget::closeEvent(event);
    // closed() ends the local loop in preview().
    emit closed();
}

void PreviewWindow::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_PageDown:
        showPage(m_current + 1);
        break;
    case Qt::Key_PageUp:
        showPage(m_current - 1);
        break;
    case Qt::Key_Home:
        // Plain Home and End go to the base class; only with Ctrl do they jump to the first or
        // last page.
        if (event->modifiers() & Qt::ControlModifier)
            showPage(0);
        else
            QWidget::keyPressEvent(event);
        break;
    case Qt::Key_End:
        if (event->modifiers() & Qt::ControlModifier)
            showPage(pageCount() - 1);
        else
            QWidget::keyPressEvent(event);
        break;
    case Qt::Key_Plus:
        zoomBy(1.25);
        break;
    case Qt::Key_Minus:
        zoomBy(0.8);
        break;
    case Qt::Key_Escape:
        close();
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void PreviewWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Fitted modes depend on the viewport size, so each resize refits; a fixed zoom keeps its
    // image.
    if (m_zoomMode != Zoom::Fixed)
        render();
}

void preview(Report& report, data::Prompter& prompter, QWidget* parent)
{
    // Static, so it spans calls; it guards only against re-entry for the same report object.
    static QSet<Report*> showing;
    if (showing.contains(&report))
        return;
    auto window = std::make_unique<PreviewWindow>(report, prompter, parent);
    window->start();
    // Inserted after start(), so a report that throws there leaves no entry, and its window is
    // destroyed by the unique_ptr.
    showing.insert(&report);
    QEventLoop loop;
    QObject::connect(window.get(), &PreviewWindow::closed, &loop, &QEventLoop::quit);
    window->showMaximized();
    // The local loop keeps other windows served and returns once closed() fires.
    loop.exec();
    showing.remove(&report);
}

} // namespace report
