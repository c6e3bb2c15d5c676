#pragma once

#include <data/Sgbd.h>
#include <report/Conventions.h>
#include <report/Registry.h>
#include <report/Report.h>
#include <report/RowSource.h>

#include <QHash>
#include <functional>
#include <vector>

namespace db {
class Dataset;
}

namespace reports {

// How a listing looks on paper: its title, page and what its footer carries.
struct ListingLook {
    QString title;
    bool landscape = false;
    bool userInFooter = false;
    QString footerCode; // empty: none
};

// A column of a listing: the header's text, where it sits and what each row prints.
struct ListingColumn {
    QString title;
    double x = 0, w = 0;
    std::function<QString(const report::RowView&)> value;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
};

// What the listings share: the company block with the title and a criteria line, a column
// header, zebra detail rows, the standard footer, colours from the company record read when
// the run starts, and one main query opened by the engine and closed when the run ends.
// Holds references into the env, which must outlive it; owns its bands and its query.
class Listing : public report::Report {
public:
    Listing(report::ReportEnv& env, const ListingLook& look, data::Db db = data::Db::Bensat);

    report::RowSource& rows() override { return m_query; }
    report::Query& query() { return m_query; }
    void beforePrint() override;
    void afterPrint() override { m_query.close(); }

    // The line under the title.
    void setCriteriaText(const QString& text) { m_criteria->text = text; }

    // A column's text without its trailing blanks.
    static QString text(const report::RowView& row, const QString& column);
    // Texts that lose their trailing blanks, joined.
    static QString joined(const report::RowView& row, const QStringList& columns, const QString& separator);
    // A whole number as the row holds it; empty for none.
    static QString number(const report::RowView& row, const QString& column);
    static QString date(const report::RowView& row, const QString& column);
    // Key -> description of a lookup table, read in one statement.
    static QHash<qint64, QString> descriptions(db::Transaction& tr, const QString& sql);

protected:
    // Runs when a run starts, after the colours: reset totals, read lookups.
    virtual void starting() {}
    // Runs before each detail row prints, after its colour is chosen.
    virtual void detailPrinting() {}

    // The main query takes a shared dataset's statement and parameters as they stand now.
    void follow(const db::Dataset& ds);
    // The width the columns are drawn for; they are stretched to the page's.
    static constexpr double kDrawnWidth(bool landscape) { return landscape ? 785 : 538; }
    // The column header and the detail band made of the columns.
    void addColumns(const std::vector<ListingColumn>& columns, double rowHeight = 14);
    // A group header band breaking on a column: a bold caption and a text for the group.
    report::Band& addCaptionGroup(const QString& column, const QString& caption, std::function<QString(const report::RowView&)> describe,
                                  double indent = 0);

    report::ReportEnv& m_env;
    report::CompanyInfo m_company;
    report::Band* m_pageHeader = nullptr;

private:
    report::Query m_query;
    report::Zebra m_zebra;
    report::Element* m_criteria = nullptr;
    ListingLook m_look;
};

} // namespace reports
