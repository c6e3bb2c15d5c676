#pragma once

#include "SqlResultModel.h"

#include <QString>
#include <vector>

namespace reports {

// How a column definition's GRAFICO number draws its series.
enum class SqlChartKind { Bar, FastLine, Area, Pie, Line };

SqlChartKind sqlChartKind(int grafico);
// The number with its meaning, as the definitions grid shows it ("4 - Pizza").
QString sqlChartText(int grafico);

struct SqlChartPoint {
    int row = 0;    // of the result
    QString label;  // result column 1 as the grid shows it
    double value = 0;
    QString text;   // the value as its column's mask shows it
};

struct SqlChartSeries {
    QString name; // the definition's title (its field when untitled)
    SqlChartKind kind = SqlChartKind::Line;
    int column = 0; // of the result
    std::vector<SqlChartPoint> points;
};

// What the "Grafico" tab draws of a result, with no widget: one series per definition from
// the second on whose field (any case) names a numeric result column, a point per row up to
// the limit (null values leave no point). A plain value.
struct SqlChartPlan {
    static constexpr int kMaxPoints = 500;
    static const QString kLimitNotice;

    QString title;
    std::vector<QString> labels; // result column 1 of each row drawn
    std::vector<SqlChartSeries> series;
    bool limited = false; // the result had more rows than the chart takes

    static SqlChartPlan build(const QString& title, const SqlReportResult& result, const std::vector<SqlColumnDefinition>& definitions,
                              int maxPoints = kMaxPoints);
};

} // namespace reports
