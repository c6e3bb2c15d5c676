/*
 * Lays a report's rows out into pages. start() runs the report's before-print hook, opens the rows
 * and begins the sink; step() reads rows in slices, works out the outermost group whose key
 * changed, prints the closing footers from a snapshot of the previous row, then the group headers,
 * the detail band and their children; finishRun() and end() close the groups, print the summary,
 * close the last page and finish the sink. printBand() chooses page breaks from m_y, m_bottom and
 * m_pageHasBody and opens pages with their headers through openPage(). draw() turns a band's
 * elements into page items.
 */
#include "Paginator.h"

#include "Painting.h"

namespace report {

// One row, kept while the next is read so a closing group's footer still sees its own
// last row. A source that can copy its raw row is kept that way (one copy of the bytes,
// values decoded only when a footer reads them); another has every value copied.
class Paginator::Snapshot : public RowView {
public:
    // The source is kept by pointer in both modes, so it must outlive every read of the snapshot.
    // When copyRow() succeeds only the raw bytes are held and value() decodes them through the
    // source; otherwise every column is copied now.
    void take(const RowSource& row)
    {
        m_source = &row;
        m_raw = row.copyRow(m_bytes);
        if (m_raw)
            return;
        const int n = row.columnCount();
        m_values.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            m_values[static_cast<size_t>(i)] = row.value(i);
    }
    int columnIndex(const QString& name) const override { return m_source ? m_source->columnIndex(name) : -1; }
    // A column outside the row gives an invalid QVariant in both modes.
    QVariant value(int column) const override
    {
        if (m_raw)
            return column >= 0 && column < m_source->columnCount() ? m_source->valueOf(m_bytes, column) : QVariant();
        return column >= 0 && static_cast<size_t>(column) < m_values.size() ? m_values[static_cast<size_t>(column)] : QVariant();
    }
    int columnCount() const override { return m_raw ? m_source->columnCount() : static_cast<int>(m_values.size()); }

private:
    const RowSource* m_source = nullptr;
    bool m_raw = false;
    std::vector<unsigned char> m_bytes;
    std::vector<QVariant> m_values;
};

Paginator::Paginator(Report& report, PageSink& sink) : m_report(report), m_sink(sink) {}

// Only a paginator still running is ended, so the rows close, afterPrint runs and the sink is
// finished even when the caller stops stepping early. An exception from end() is swallowed because
// a destructor must not throw.
Paginator::~Paginator()
{
    if (m_state != State::Running)
        return;
    try {
        end();
    } catch (...) {
        // Already failing: the first error is the one the caller sees.
    }
}

void Paginator::start()
{
    // If the before-print hook throws, the state stays Idle, so neither the destructor nor any
    // step does anything afterwards.
    m_report.beforePrint();
    m_state = State::Running;
    try {
        m_report.rows().open();
    } catch (...) {
        m_state = State::Done;
        m_report.afterPrint();
        throw;
    }
    // A snapshot is only made when some group has a footer; without one m_last stays null and the
    // summary gets a null row.
    bool footers = false;
    for (Band* g : m_report.groups())
        footers = footers || g->footer();
    if (footers)
        m_last = std::make_unique<Snapshot>();
    PageSetup setup;
    setup.size = m_report.pageSize();
    setup.landscape = m_report.landscape();
    setup.title = m_report.title();
    // The sink is begun only after the rows opened, so a failed start leaves it untouched.
    m_sink.begin(setup);
}

bool Paginator::step(int maxRows)
{
    if (m_state != State::Running)
        return false;
    RowSource& rows = m_report.rows();
    const auto& groups = m_report.groups();
    Band* detail = m_report.band(BandKind::Detail);
    m_keys.resize(groups.size());
    // Cleared on every call, so waiting() reports only the latest step.
    m_waiting = false;
    for (int n = 0; n < maxRows; ++n) {
        // With yielding on, a source that is not ready ends the slice before any row is consumed;
        // the caller steps again later and resumes at the same row.
        if (m_yielding && !rows.ready()) {
            m_waiting = true;
            return true;
        }
        if (!rows.next()) {
            finishRun();
            return false;
        }
        // True only for the very first row, since the count is read before it is incremented.
        const bool first = m_rowCount++ == 0;
        // groups.size() means no group changed. The loop records the outermost group whose key
        // differs but still stores every key. Example: keys (1,x,p) followed by (1,y,p) give
        // changed = 1, so the footers of groups 2 and 1 print, then headers 1 and 2. On the first
        // row changed is 0, so every header prints.
        size_t changed = groups.size();
        for (size_t i = 0; i < groups.size(); ++i) {
            // A group without an expression has an invalid key that always equals itself, so it
            // changes only on the first row.
            QVariant key = groups[i]->expression() ? groups[i]->expression()(rows) : QVariant();
            if ((first || key != m_keys[i]) && changed == groups.size())
                changed = i;
            m_keys[i] = std::move(key);
        }
        // A change in an outer group closes and reopens every group inside it.
        if (!first)
            closeGroups(changed);
        for (size_t i = changed; i < groups.size(); ++i) {
            // The forced break happens only when the page already holds body bands, so no blank
            // page is left behind; the band's own printBand opens the next page.
            if (groups[i]->forceNewPage() && m_page && m_pageHasBody)
                closePage(false);
            printBand(*groups[i], &rows);
        }
        if (detail)
            printBand(*detail, &rows);
        // The snapshot is taken after this row is printed, so the footers printed when the next
        // row changes a group see this row, the last one of that group.
        if (m_last)
            m_last->take(rows);
    }
    return true;
}

int Paginator::run()
{
    start();
    // Slices of 4096 rows until step() reports the end; the result is the number of pages opened.
    while (step(4096)) {
    }
    return m_pageNo;
}

void Paginator::cancel()
{
    if (m_state != State::Running)
        return;
    // The report is told first, so what the rows are reading can stop before end() closes them.
    m_report.cancel();
    if (m_page)
        closePage(true);
    end();
}

void Paginator::closeGroups(size_t from)
{
    const auto& groups = m_report.groups();
    // Counts down from the innermost group to `from`, so inner footers print before outer ones;
    // the decrement inside the test avoids an unsigned wrap when `from` is 0.
    for (size_t i = groups.size(); i-- > from;)
        if (Band* f = groups[i]->footer())
            printBand(*f, m_last.get());
}

void Paginator::finishRun()
{
    // Without rows, a page exists only when printIfEmpty is set, and the summary then gets no row.
    if (m_rowCount == 0) {
        if (m_report.printIfEmpty) {
            ensurePage();
            if (Band* s = m_report.band(BandKind::Summary))
                printBand(*s, nullptr);
        }
    } else {
        // With rows, every group closes and the summary sees the last row; ensurePage() guarantees
        // one page even if no band printed.
        closeGroups(0);
        if (Band* s = m_report.band(BandKind::Summary))
            printBand(*s, m_last.get());
        ensurePage();
    }
    if (m_page)
        closePage(true);
    end();
}

void Paginator::end()
{
    // Done is set first, so the destructor or cancel() never ends the run a second time.
    m_state = State::Done;
    // The sink is finished even when closing the rows fails, so its file is complete.
    try {
        m_report.rows().close();
    } catch (...) {
        // afterPrint and finish run on the failing path too before the error is rethrown.
        m_report.afterPrint();
        m_sink.finish();
        throw;
    }
    m_report.afterPrint();
    m_sink.finish();
}

void Paginator::ensurePage()
{
    if (!m_page)
        openPage();
}

void Paginator::openPage()
{
    m_page.emplace();
    // Numbers start at 1 and run on across pages; the per-page column state and band sequence are
    // reset here.
    m_page->number = ++m_pageNo;
    m_column = 0;
    m_columnRowHeight = 0;
    m_bandSeq = 0;
    m_page->size = m_report.pageSize();
    m_y = m_report.margins().top();
    m_pageHasBody = false;
    double footer = 0;
    if (Band* f = m_report.band(BandKind::PageFooter); f && f->enabled())
        footer = f->height();
    // The enabled page footer's height is reserved, so body bands stop above it. Example: page
    // height 1000, bottom margin 40 and footer 30 give m_bottom 930.
    m_bottom = m_page->size.height() - m_report.margins().bottom() - footer;
    // The headers go through printBand() while m_pageHasBody is false, so they never trigger a
    // break and openPage() cannot recurse.
    if (Band* t = m_report.band(BandKind::Title); t && m_pageNo == 1)
        printBand(*t, nullptr);
    if (Band* h = m_report.band(BandKind::PageHeader); h && (m_pageNo > 1 || m_report.firstPageHeader))
        printBand(*h, nullptr);
    if (Band* c = m_report.band(BandKind::ColumnHeader))
        printBand(*c, nullptr);
}

void Paginator::closePage(bool last)
{
    // The footer is placed at the bottom of the page; on the last page it prints only with
    // lastPageFooter.
    if (Band* f = m_report.band(BandKind::PageFooter); f && (!last || m_report.lastPageFooter))
        printBand(*f, nullptr, true);
    // The page is moved to the sink and the optional emptied, so the next band opens a fresh page.
    m_sink.addPage(std::move(*m_page));
    m_page.reset();
}

void Paginator::printBand(Band& band, const RowView* row, bool atBottom)
{
    if (!band.enabled())
        return;
    // Only the detail band goes side by side, and only with more than one column.
    const bool sideBySide = band.kind() == BandKind::Detail && m_report.columns() > 1;
    // Any other band first closes an open column row, so it starts below the tallest column;
    // bottom footers skip this.
    if (!sideBySide && !atBottom)
        endColumnRow();
    // The page a band lands on is opened (with its headers) before the band's handler
    // runs, so the handler sees the state the headers left, as on paper.
    if (!atBottom) {
        ensurePage();
        // A break happens only at the start of a column row and only on a page with body, so a
        // band taller than the page still prints on an empty page instead of breaking forever.
        // Example: m_y 900, height 50, m_bottom 930 gives 950 > 930, so a new page.
        if (band.height() > 0 && m_column == 0 && m_y + band.height() > m_bottom && m_pageHasBody) {
            closePage(false);
            openPage();
        }
    }
    bool print = true;
    // The handler may veto the band or change its height or enabled state, which is why both are
    // read again below.
    if (band.beforePrint())
        band.beforePrint()(band, print);
    if (!print || !band.enabled())
        return;
    const double h = band.height();
    if (h > 0) {
        ensurePage();
        if (atBottom) {
            // A bottom band is drawn at its fixed place above the bottom margin, whatever m_y is.
            m_y = m_page->size.height() - m_report.margins().bottom() - h;
        } else if (m_column == 0 && m_y + h > m_bottom && m_pageHasBody) {
            // The handler made the band taller than the room left.
            closePage(false);
            openPage();
        }
        if (sideBySide) {
            const double width = m_report.columnWidth();
            // x = left margin + column × (width + spacing). Example: left 40, width 200, spacing
            // 10 put column 2 at 460.
            draw(band, row, m_report.margins().left() + m_column * (width + m_report.columnSpacing()), m_y, width);
            // The row is as tall as its tallest column; the last column closes the row and moves
            // m_y down.
            m_columnRowHeight = qMax(m_columnRowHeight, h);
            if (++m_column == m_report.columns())
                endColumnRow();
        } else {
            draw(band, row, m_report.margins().left(), m_y, m_report.contentWidth());
            m_y += h;
        }
        const BandKind k = band.kind();
        // Only body bands mark the page, so a page holding just headers is never broken again.
        if (k != BandKind::Title && k != BandKind::PageHeader && k != BandKind::ColumnHeader && k != BandKind::PageFooter)
            m_pageHasBody = true;
    }
    // The child prints with the same row and placement, recursing down a chain of children.
    if (Band* child = band.child())
        printBand(*child, row, atBottom);
}

void Paginator::endColumnRow()
{
    // Does nothing when no column row is open.
    if (m_column == 0)
        return;
    m_y += m_columnRowHeight;
    m_column = 0;
    m_columnRowHeight = 0;
}

void Paginator::draw(const Band& band, const RowView* row, double x, double y, double width)
{
    Page& page = *m_page;
    const QPointF origin(x, y);
    // The band's background is added before its elements so they paint on top of it.
    if (band.colour().isValid()) {
        Item& it = page.items.emplace_back();
        it.kind = ItemKind::Rect;
        it.rect = QRectF(origin, QSizeF(width, band.height()));
        it.fill = band.colour().rgba();
    }
    const PrintContext ctx{row, page.number};
    // Numbers the bands drawn on this page; openPage() restarts it, and each item of the band
    // carries the number.
    const quint32 seq = m_bandSeq++;
    for (const Element& e : band.elements()) {
        if (!e.enabled)
            continue;
        const QRectF r = e.rect.translated(origin);
        // A text element's fill becomes its own rectangle, added before the text.
        if (e.fill.isValid() && e.kind == ElementKind::Text) {
            Item& bg = page.items.emplace_back();
            bg.kind = ItemKind::Rect;
            bg.rect = r;
            bg.fill = e.fill.rgba();
        }
        // The item is added before its kind is known; the image and barcode cases remove it again
        // when it is not wanted.
        Item& it = page.items.emplace_back();
        it.rect = r;
        it.colour = e.colour.rgba();
        it.band = seq;
        switch (e.kind) {
        case ElementKind::Text:
            it.kind = ItemKind::Text;
            it.text = e.value ? e.value(ctx) : e.text;
            it.font = static_cast<quint8>(page.fontIndex(e.font));
            it.align = static_cast<quint16>(e.align.toInt());
            // Cutting happens before the wrap flag is added, using the element's font and box.
            if (e.cut)
                it.text = cutToBox(it.text, e.font, r.size(), e.wrap);
            if (e.wrap)
                it.align |= static_cast<quint16>(Qt::TextWordWrap);
            if (e.data)
                it.data = e.data(ctx);
            break;
        case ElementKind::Line:
            it.kind = ItemKind::Line;
            it.pen = e.pen;
            break;
        case ElementKind::Box:
            it.kind = ItemKind::Rect;
            it.pen = e.pen;
            // A fill of 0 means no fill, which paintPage() skips.
            it.fill = e.fill.isValid() ? e.fill.rgba() : 0;
            break;
        case ElementKind::Image:
            it.kind = ItemKind::Image;
            if (e.image.isNull()) {
                page.items.pop_back();
                break;
            }
            it.image = static_cast<int>(page.images.size());
            page.images.push_back(e.image);
            break;
        case ElementKind::Barcode: {
            // The placeholder item is replaced by one filled rectangle per bar, in the element's
            // colour and with the band's number.
            page.items.pop_back();
            const QRgb colour = e.colour.rgba();
            for (const QRectF& bar : barcodeBars(e.value ? e.value(ctx) : e.text, r, e.barcode)) {
                Item& b = page.items.emplace_back();
                b.kind = ItemKind::Rect;
                b.rect = bar;
                b.fill = colour;
                b.band = seq;
            }
            break;
        }
        }
    }
}

} // namespace report
