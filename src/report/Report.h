#pragma once

#include "Band.h"
#include "RowSource.h"

#include <QMarginsF>
#include <memory>
#include <vector>

namespace report {

// A report definition: page, options and bands. Each report is a class derived from this
// one that builds its bands in its constructor, owns its queries and keeps its running
// totals as members. Bands are owned by the report and live as long as it does.
class Report {
public:
    Report();
    virtual ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // The rows that drive the detail band (owned by the derived report).
    virtual RowSource& rows() = 0;
    // Runs before the first page: open lookups, read colours, reset totals. Throwing stops
    // the report before any page.
    virtual void beforePrint() {}
    // Runs when the layout ends, finished, failed or cancelled.
    virtual void afterPrint() {}
    // A report whose spreadsheet is made from its own rows (typed cells, one row per record)
    // rather than from its printed pages writes it here and answers true; false, with nothing
    // written, sends the spreadsheet export to the pages. Throws as the export does.
    virtual bool writeSpreadsheet(const QString& fileName)
    {
        Q_UNUSED(fileName);
        return false;
    }
    // Whether writeSpreadsheet() writes one (and reads rows for it, which takes a while).
    virtual bool hasOwnSpreadsheet() const { return false; }
    // The layout or the spreadsheet is given up ("Cancelar", the preview closed): what the
    // rows are reading may stop at once. Runs before the rows close; may come from another
    // thread than the one writing the spreadsheet.
    virtual void cancel() {}

    void setLandscape(bool on) { m_landscape = on; }
    bool landscape() const { return m_landscape; }
    QSizeF pageSize() const; // A4 unless set, in units, turned for landscape
    // A paper other than A4, in portrait millimetres.
    void setPaperMm(const QSizeF& mm) { m_paperMm = mm; }
    // Detail bands side by side: `count` columns `spacing` units apart, each `width` units
    // wide (0: the content width shared out), filled left to right, then down.
    void setColumns(int count, double spacing, double width = 0)
    {
        m_columns = qMax(1, count);
        m_columnSpacing = spacing;
        m_columnWidth = width;
    }
    int columns() const { return m_columns; }
    double columnSpacing() const { return m_columnSpacing; }
    double columnWidth() const
    {
        return m_columnWidth > 0 ? m_columnWidth : (contentWidth() - (m_columns - 1) * m_columnSpacing) / m_columns;
    }
    void setMargins(const QMarginsF& m) { m_margins = m; }
    const QMarginsF& margins() const { return m_margins; }
    double contentWidth() const { return pageSize().width() - m_margins.left() - m_margins.right(); }
    void setTitle(const QString& title) { m_title = title; }
    const QString& title() const { return m_title; }

    // The page header also prints on page 1; the page footer also on the last page.
    bool firstPageHeader = true;
    bool lastPageFooter = true;
    // Whether a report without rows still produces a page.
    bool printIfEmpty = false;

    // Title, page header, column header, detail, summary and page footer: one each.
    Band& addBand(BandKind kind, double height);
    Band* band(BandKind kind) const;
    // A child band printed after `parent`.
    Band& addChild(Band& parent, double height);
    // Groups nest in the order they are added: the first is the outermost.
    Band& addGroup(double height, const QString& field);
    Band& addGroupFooter(Band& group, double height);
    const std::vector<Band*>& groups() const { return m_groups; }

private:
    bool m_landscape = false;
    QSizeF m_paperMm{210, 297};
    int m_columns = 1;
    double m_columnSpacing = 0;
    double m_columnWidth = 0;
    QMarginsF m_margins;
    QString m_title;
    std::vector<std::unique_ptr<Band>> m_bands;
    std::vector<Band*> m_groups;
};

} // namespace report
