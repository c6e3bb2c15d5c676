/*
 * Turns a stored report's result and its column definitions into chart data, with no widget
 * involved. GRAFICO numbers map to a series kind and a display name. build() labels each drawn row
 * from the first result column, then makes a series for each later definition that names a numeric
 * column. The series share the row indexes and labels of the plan.
 */
#include "SqlChart.h"

namespace reports {

const QString SqlChartPlan::kLimitNotice = QStringLiteral("Gráfico limitado às primeiras 500 linhas.");

SqlChartKind sqlChartKind(int grafico)
{
    switch (grafico) {
    case 1: return SqlChartKind::Bar;
    case 2: return SqlChartKind::FastLine;
    case 3: return SqlChartKind::Area;
    case 4: return SqlChartKind::Pie;
    // Any number other than 1 to 4, including 0 and negatives, draws a line.
    default: return SqlChartKind::Line;
    }
}

QString sqlChartText(int grafico)
{
    static const QString names[] = {QStringLiteral("Barras"), QStringLiteral("Linha rápida"), QStringLiteral("Área"), QStringLiteral("Pizza"),
                                    QStringLiteral("Linha")};
    // The enum's order matches the names array, so the kind's value indexes it: 4 gives "4 -
    // Pizza" and 9 gives "9 - Linha".
    return QString::number(grafico) + QStringLiteral(" - ") + names[static_cast<int>(sqlChartKind(grafico))];
}

SqlChartPlan SqlChartPlan::build(const QString& title, const SqlReportResult& result, const std::vector<SqlColumnDefinition>& definitions,
                                 int maxPoints)
{
    SqlChartPlan plan;
    plan.title = title;
    // A result with no columns gives a plan holding only its title: no labels, no series, not
    // limited.
    if (result.columns.empty())
        return plan;
    // Definitions name their columns: a definition list out of step with the statement
    // draws what it names and nothing in another column's place.
    auto columnOf = [&result](const QString& campo) {
        for (std::size_t i = 0; i < result.columns.size(); ++i)
            if (result.columns[i].name.compare(campo.trimmed(), Qt::CaseInsensitive) == 0)
                return static_cast<int>(i);
        return -1;
    };
    auto definitionOf = [&definitions](const QString& name) -> const SqlColumnDefinition* {
        for (const SqlColumnDefinition& d : definitions)
            if (d.campo.trimmed().compare(name, Qt::CaseInsensitive) == 0)
                return &d;
        return nullptr;
    };

    // A negative maxPoints counts as 0. With 800 rows and the default 500, rows is 500.
    const int rows = static_cast<int>(std::min<std::size_t>(result.rows.size(), static_cast<std::size_t>(std::max(maxPoints, 0))));
    // The plan is limited when rows were dropped here or when the result itself stopped at its
    // cap.
    plan.limited = static_cast<int>(result.rows.size()) > rows || result.truncated;
    const db::Column& first = result.columns.front();
    const SqlColumnDefinition* firstDefinition = definitionOf(first.name);
    // The first column's mask comes from whichever definition names it, at any position. Without
    // such a definition the labels show unmasked.
    const QString firstPattern = firstDefinition ? sqlMaskFormat(firstDefinition->mascara) : QString();
    for (int r = 0; r < rows; ++r)
        plan.labels.push_back(formatSqlValue(first, result.rows[static_cast<std::size_t>(r)].value(0), firstPattern));

    // The loop starts at the second definition, so the first never becomes a series, even when it
    // names a numeric column.
    for (std::size_t k = 1; k < definitions.size(); ++k) {
        const SqlColumnDefinition& d = definitions[k];
        const int column = columnOf(d.campo);
        // A definition that names no result column, or a non-numeric one, draws nothing. Two
        // definitions naming the same column each draw it.
        if (column < 0 || !isSqlNumber(result.columns[static_cast<std::size_t>(column)].type))
            continue;
        const db::Column& c = result.columns[static_cast<std::size_t>(column)];
        SqlChartSeries s;
        s.name = d.titulo.trimmed().isEmpty() ? c.name : d.titulo.trimmed();
        s.kind = sqlChartKind(d.grafico);
        s.column = column;
        const QString pattern = sqlMaskFormat(d.mascara);
        for (int r = 0; r < rows; ++r) {
            const QVariant v = result.rows[static_cast<std::size_t>(r)].value(column);
            // A null leaves a gap rather than a zero. Each point keeps its row index and label, so
            // every series stays aligned with the labels.
            if (v.isNull())
                continue;
            s.points.push_back({r, plan.labels[static_cast<std::size_t>(r)], v.toDouble(), formatSqlValue(c, v, pattern)});
        }
        plan.series.push_back(std::move(s));
    }
    return plan;
}

} // namespace reports
