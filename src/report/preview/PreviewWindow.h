#pragma once

#include <report/PageStore.h>

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QPrinter;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace data {
class Prompter;
}

namespace report {

class Paginator;
class Report;

// The engine's preview: lays the report out in short slices on the GUI thread into a page
// store, showing page 1 as soon as it is complete, with progress and "Cancelar"; then pages,
// zooms, prints and saves. Holds references to the report and the prompter, which must
// outlive it; the window owns its layout and its pages.
class PreviewWindow : public QWidget {
    Q_OBJECT
public:
    enum class Zoom { FitPage, PageWidth, Fixed };

    PreviewWindow(Report& report, data::Prompter& prompter, QWidget* parent = nullptr);
    ~PreviewWindow() override;

    // Opens the report and schedules its layout; throws (leaving no page) when the report
    // fails before its first page.
    void start();

    // Rows laid out per slice; 0 (the default) slices by time instead.
    void setSliceRows(int rows) { m_sliceRows = rows; }
    void setZoomMode(Zoom mode);
    Zoom zoomMode() const { return m_zoomMode; }
    double zoom() const { return m_zoom; }
    int currentPage() const { return m_current + 1; } // 0 while nothing is shown
    int pageCount() const { return m_store.pageCount(); }
    bool layoutDone() const;
    PageStore& pages() { return m_store; }

    // Where the dialogs come from; tests answer for the user. The save question returns the
    // chosen name (empty: cancelled) and sets the chosen filter; the print question sets up
    // the printer and returns false when cancelled.
    std::function<QString(QString& filter)> askSaveName;
    std::function<bool(QPrinter& printer)> askPrinter;

    static QString saveFilters();

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void slice();
    void layoutEnded(const QString& status);
    void showPage(int index);
    void render();
    void updateControls();
    void zoomBy(double factor);
    void print();
    void save();
    void cancelLayout();
    QToolButton* tool(const QString& name, const QString& text, const QString& tip);

    Report& m_report;
    data::Prompter& m_prompter;
    PageStore m_store;
    std::unique_ptr<Paginator> m_layout;
    QTimer m_slicer;
    int m_sliceRows = 0;
    int m_current = -1;
    Zoom m_zoomMode = Zoom::FitPage;
    double m_zoom = 1;

    QToolButton *m_first, *m_prev, *m_next, *m_last, *m_fit, *m_width, *m_zoomIn, *m_zoomOut, *m_print, *m_save, *m_close;
    QLabel* m_pageLabel;
    QScrollArea* m_area;
    QLabel* m_view;
    QProgressBar* m_progress;
    QLabel* m_status;
    QPushButton* m_cancel;
};

// Runs the report into a maximized preview window and returns when the user closes it; the
// application keeps serving its other windows meanwhile. A request for a report whose
// preview is already showing returns at once. Throws when the report fails before its
// first page (no window is left).
void preview(Report& report, data::Prompter& prompter, QWidget* parent = nullptr);

} // namespace report
