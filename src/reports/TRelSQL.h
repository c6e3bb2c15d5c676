#pragma once

#include "SqlResultModel.h"

#include <report/Conventions.h>
#include <report/Registry.h>
#include <report/Report.h>

#include <memory>
#include <mutex>

namespace data {
class TSGBD;
}

namespace reports {

class SqlReportRows;

// What one print of a stored report takes: the statement with the values its run bound,
// the criteria lines of that run, the page options and the column definitions. Plain value.
struct SqlPrintSettings {
    QString title; // RELATORIO
    QString sql;
    QVariantMap values;
    QStringList criteria;
    std::vector<SqlColumnDefinition> definitions;
    QString font;      // FONTEDETALHE; empty: "Courier New"
    int fontSize = 0;  // FONTEDETALHETAM; 0: 9
    bool landscape = false, zebra = false, ordem = false, linha = false;
    int colunas = 1;

    // The stored report INDICE of the main database, its statement unbound. Throws
    // db::UsageError when there is none.
    static SqlPrintSettings stored(data::TSGBD& sgbd, int indice);
};

// The Liberation face that takes a stored report's font's place with the same widths, so
// fixed-width columns stay aligned ("Courier New" -> "Liberation Mono").
QString sqlReportFont(const QString& font);

// The generic report of the users' stored reports: every row one line of fixed-width
// columns, under a title band with the company block and the run's criteria, the column
// titles on every page, up to four groups, the level-1 group total, the total line and the
// "RelSql" footer with the user's name. Its rows come from a runner of its own, without cap.
// Holds references into the env, which must outlive it; owns its bands and its rows.
class TRelSQL : public report::Report {
public:
    static const QString kFooterCode;

    TRelSQL(report::ReportEnv& env, SqlPrintSettings settings);
    ~TRelSQL() override;

    report::RowSource& rows() override;
    // Opens the rows, matches the definitions to the result's columns and resets the totals.
    // Throws db::UsageError for a group column the result lacks, and what the run throws.
    void beforePrint() override;
    void afterPrint() override;
    // The spreadsheet of the stored report, from a cursor of its own over the same statement
    // and values (all rows): the column titles, then per row the columns the row line shows,
    // typed and formatted as the columns' masks say, the group headers, the level-1 totals
    // when the group footer prints and the total line. Throws what the run throws. May run
    // on another thread than the one that made the report.
    bool writeSpreadsheet(const QString& fileName) override;
    bool hasOwnSpreadsheet() const override { return true; }
    // "Cancelar": the server stops reading, for the pages and for a spreadsheet being written.
    void cancel() override;

    // The lines as they print (for the bands and for tests).
    QString titlesLine() const;
    QString rowLine(const report::RowView& row) const;
    QString totalLine() const;

private:
    // A result column printed in the row line, with its definition.
    struct Printed {
        int column = 0;
        const SqlColumnDefinition* definition = nullptr;
        QString pattern;
        bool right = false;
    };
    // How the definitions meet the result's columns.
    struct Plan {
        std::vector<Printed> printed;
        std::vector<bool> summed; // by result column
        std::vector<int> groupTotalColumns;
        int groupColumn[4] = {-1, -1, -1, -1};
        const SqlColumnDefinition* groupDefinition[4] = {};
        bool groupFooter = false;
    };
    void build();
    Plan plan(const SqlReportRows& rows) const;
    QString formatted(int column, const QVariant& value, const QString& pattern) const;
    static QString groupLine(const Plan& plan, const std::vector<db::Column>& columns, int level, const report::RowView& row);
    // Adds a row's values to the column sums and the group total.
    static void count(const Plan& plan, const report::RowView& row, std::vector<double>& sums, double& groupTotal);

    report::ReportEnv& m_env;
    SqlPrintSettings m_settings;
    db::ConnectionParams m_queryParams;
    std::unique_ptr<SqlReportRows> m_rows;
    // The rows a spreadsheet is being written from, for cancel() from another thread.
    std::mutex m_sheetMutex;
    SqlReportRows* m_sheetRows = nullptr;
    bool m_sheetCancelled = false;
    report::CompanyInfo m_company;
    report::FontStyle m_font;
    Plan m_plan;
    std::vector<double> m_sums; // by result column
    double m_groupTotal = 0;
    report::Band* m_groups[4] = {};
    report::Band* m_groupFooter = nullptr;
    int m_counter = 0;
    bool m_white = true;
};

// The catalogue's entry: INDICE names the stored report; its statement's parameters take
// the other values given by name (dates as dd/mm/yyyy or yyyy-mm-dd).
std::unique_ptr<report::Report> storedSqlReport(report::ReportEnv& env);

} // namespace reports
