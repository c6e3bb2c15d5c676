#pragma once

#include "SqlReportRunner.h"

#include <ui/EditMask.h>

#include <QAbstractTableModel>
#include <vector>

namespace reports {

class SqlReportJob;

// One column definition of a stored report (a RELATORIOS1 row).
struct SqlColumnDefinition {
    QString campo;
    QString titulo;
    int tamanho = 0;
    QString alinhamento; // "E" left, "D" right, "C" centre
    QString mascara;
    QString totaliza;
    QString grupo;
    QString totalGrupo;
    int grafico = 0;
};

// The result columns a number format or a date format applies to.
bool isSqlNumber(db::FieldType t);
bool isSqlDateTime(db::FieldType t);
// The format a column mask stands for: a keyword ("INTEIRO", "MOEDA", "DATA", "HORA",
// "DATAHORA", "NUMERO", any case) gives its pattern, any other mask is the pattern itself.
QString sqlMaskFormat(const QString& mascara);
// A value shown with a column's pattern: numbers as "#,##0.00"-like patterns (text around
// the digits kept, the sign in front), dates and times as "dd/mm/yyyy hh:nn"-like patterns,
// anything else through the pattern as an edit mask. An empty pattern shows the value as
// the grids do.
QString formatSqlValue(const db::Column& column, const QVariant& value, const QString& pattern);
// formatSqlValue() with the pattern read once, for the many values of one column. A value.
class SqlValueFormat {
public:
    SqlValueFormat(const db::Column& column, const QString& pattern);
    QString text(const QVariant& value) const;

private:
    // Plain: as the grids show it; Constant: a number pattern without digits, shown as written.
    enum class Kind { Plain, Constant, Number, Date, Mask };
    db::Column m_column;
    Kind m_kind = Kind::Plain;
    QString m_before, m_after; // Number: the text around the digits; Constant: the whole text
    QString m_datePattern;     // Date: the pattern in Qt's terms
    int m_decimals = 0;
    bool m_thousands = false;
    ui::EditMask m_mask;
};
Qt::Alignment sqlAlignment(const QString& alinhamento);
// The spreadsheet number format of a column's pattern (see sqlMaskFormat) for a result
// column of that type: the text around a number's digits quoted ("R$ #,##0.00" becomes
// "\"R$ \"#,##0.00"), a date's minutes as spreadsheets write them; empty (general) for text
// and for numbers without a pattern; dates without a pattern get the day-first form.
QString sqlSpreadsheetFormat(const QString& pattern, db::FieldType type);

// The rows of the last run of a stored report, as the builder's "Resultado" grid shows
// them: column k takes definition k (by position) for its title, format and alignment.
// Rows are handed to the view in batches as it scrolls; past the rows in memory, the job the
// model follows reads the next batch from the server. Keeps a pointer to the result and the
// job it is given, which must stay until the next setResult() or clear().
class SqlResultModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kBatch = 200;

    using QAbstractTableModel::QAbstractTableModel;

    void setResult(const SqlReportResult* result, std::vector<SqlColumnDefinition> definitions);
    void clear();
    // The job whose result() this model shows: asked for more rows as the view scrolls.
    void follow(SqlReportJob* job);
    const SqlReportResult* result() const { return m_result; }
    // The definition that formats column k, or none.
    const SqlColumnDefinition* definition(int column) const;
    // Column k's value as the grid shows it.
    QString text(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    void showArrived();

    const SqlReportResult* m_result = nullptr;
    SqlReportJob* m_job = nullptr;
    std::vector<SqlColumnDefinition> m_definitions;
    std::vector<SqlValueFormat> m_formats; // one per result column
    int m_shown = 0;
};

} // namespace reports
