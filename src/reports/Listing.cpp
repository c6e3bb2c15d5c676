/*
 * Builds the layout the listings share and the helpers their columns use to turn a row into text.
 * The constructor opens the main query in a transaction on the given database, adds the page
 * header with the company block, keeping its criteria element for setCriteriaText(), and adds an
 * empty page footer. addColumns() adds the column header and detail bands, stretching each column
 * from the drawn width to the page. beforePrint() applies the company colours, rebuilds the footer
 * and then calls starting(); each detail row takes the next zebra colour before detailPrinting()
 * runs.
 */
#include "Listing.h"

#include <data/Maker.h>
#include <db/Dataset.h>
#include <db/SqlParams.h>
#include <db/Statement.h>
#include <report/Painting.h>

#include <QFontMetricsF>
#include <QtMath>

namespace reports {

using namespace report;

Listing::Listing(ReportEnv& env, const ListingLook& look, data::Db db) : m_env(env), m_query(env.sgbd.transaction(db)), m_look(look)
{
    setLandscape(look.landscape);
    setTitle(look.title);
    m_company = readCompany(env.dados);
    m_pageHeader = &addBand(BandKind::PageHeader, kCompanyBlockHeight);
    m_criteria = addCompanyBlock(*m_pageHeader, m_company, contentWidth(), look.title).criteria;
    addBand(BandKind::PageFooter, kFooterHeight);
}

void Listing::addColumns(const std::vector<ListingColumn>& columns, double rowHeight)
{
    FontStyle bold;
    bold.bold = true;
    bold.pointSize = 8;
    FontStyle small;
    small.pointSize = 8;
    Band& header = addBand(BandKind::ColumnHeader, 16);
    Band& detail = addBand(BandKind::Detail, rowHeight);
    // A text longer than its column is cut short rather than run over the next one. One
    // pixel of this font stands for one unit of the page.
    QFont font = toFont(small);
    font.setPixelSize(qCeil(small.pointSize * kUnitsPerInch / 72.0));
    const QFontMetricsF metrics(font);
    // Columns keep their proportions: one drawn at x = 269 on the 538-wide portrait drawing lands
    // at the middle of the page.
    const double scale = contentWidth() / kDrawnWidth(landscape());
    for (const ListingColumn& c : columns) {
        const double x = c.x * scale, w = c.w * scale;
        header.addText(QRectF(x, 0, w, 16), c.title, bold, c.align);
        // Two units less than the column leave a margin before the text is cut.
        detail.addField(QRectF(x, 0, w, rowHeight), [value = c.value, metrics, width = w - 2, widest = metrics.maxWidth()](const PrintContext& p) {
            const QString text = value(*p.row);
            // Measuring is the costly part: a text that fits even in its widest letters is not.
            return text.size() * widest <= width ? text : metrics.elidedText(text, Qt::ElideRight, width);
        }, small, c.align);
    }
    // The first row under every column header is white.
    header.setBeforePrint([this](Band&, bool&) { m_zebra.start(); });
    // The colour is set before detailPrinting(), which may read or change it.
    detail.setBeforePrint([this](Band& band, bool&) {
        band.setColour(m_zebra.next());
        detailPrinting();
    });
}

Band& Listing::addCaptionGroup(const QString& column, const QString& caption, std::function<QString(const RowView&)> describe, double indent)
{
    FontStyle bold;
    bold.bold = true;
    bold.pointSize = 9;
    Band& group = addGroup(18, column);
    group.addText(QRectF(indent, 2, 80, 14), caption, bold);
    // The description starts after the 80-wide caption and a 2-unit gap and runs to the right
    // edge.
    group.addField(QRectF(indent + 82, 2, contentWidth() - indent - 82, 14), [describe = std::move(describe)](const PrintContext& p) {
        return describe(*p.row);
    }, bold);
    return group;
}

void Listing::beforePrint()
{
    const QColor columnColour = reportColour(m_company.columnHeaderColour);
    m_zebra.setAlternate(reportColour(m_company.rowColour));
    m_zebra.start();
    // Absent when addColumns() was never called.
    if (Band* header = band(BandKind::ColumnHeader))
        header->setColour(columnColour);
    // A kept listing prints when and by whom this run was asked for.
    Band& footer = *band(BandKind::PageFooter);
    footer.setColour(columnColour);
    // Cleared first so that a repeated run does not stack a second footer on the first.
    footer.elements().clear();
    addStandardFooter(footer, {m_env.runAt, m_look.userInFooter ? m_env.userName : QString(), m_look.footerCode}, contentWidth());
    // Last, so that subclasses see the colours already set.
    starting();
}

void Listing::follow(const db::Dataset& ds)
{
    QVariantMap params;
    // Each named parameter of the dataset's statement is copied with its current value; empty
    // names are skipped.
    for (const QString& name : db::parseNamedParams(ds.selectSql()).names)
        if (!name.isEmpty())
            params.insert(name, ds.param(name));
    m_query.copyFrom(ds, params);
}

QString Listing::text(const RowView& row, const QString& column)
{
    QString t = row.value(column).toString();
    qsizetype end = t.size();
    // Only trailing blanks go; leading ones are kept, unlike trimmed().
    while (end > 0 && t.at(end - 1).isSpace())
        --end;
    t.truncate(end);
    return t;
}

QString Listing::joined(const RowView& row, const QStringList& columns, const QString& separator)
{
    QStringList parts;
    for (const QString& c : columns)
        parts << text(row, c);
    return parts.join(separator);
}

QString Listing::number(const RowView& row, const QString& column)
{
    const QVariant v = row.value(column);
    return v.isNull() ? QString() : QString::number(v.toLongLong());
}

QString Listing::date(const RowView& row, const QString& column)
{
    const QVariant v = row.value(column);
    // A stored time of day is dropped; only the date prints.
    return v.isNull() ? QString() : v.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
}

QHash<qint64, QString> Listing::descriptions(db::Transaction& tr, const QString& sql)
{
    QHash<qint64, QString> into;
    db::Statement st(tr, sql);
    st.open();
    // Column 0 is the key and column 1 the description; a repeated key keeps the last description
    // read.
    while (st.fetch())
        into.insert(st.asInt64(0), st.value(1).toString().trimmed());
    return into;
}

} // namespace reports
