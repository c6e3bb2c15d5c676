/*
 * Runs a report defined in the database: SqlPrintSettings::stored() reads a RELATORIOS row and its
 * RELATORIOS1 column definitions, storedSqlReport() adds the caller's parameters, and TRelSQL
 * prints each record as one text line built from those definitions. build() lays out the bands
 * once; beforePrint() opens the query and derives a Plan of printed columns, summed columns and up
 * to four group levels from the actual result columns, which titlesLine(), rowLine(), groupLine()
 * and totalLine() then read. writeSpreadsheet() runs the statement again on its own rows object
 * and writes the same plan as typed cells. cancel() reaches both the print rows and an export in
 * progress, whose rows pointer m_sheetMutex guards.
 */
#include "TRelSQL.h"

#include "Catalogue.h"
#include "SqlReportRows.h"

#include <data/Sgbd.h>
#include <data/TDados.h>
#include <db/DbError.h>
#include <db/Statement.h>
#include <db/Values.h>
#include <report/SheetWriter.h>

#include <QDate>
#include <optional>

namespace reports {

using namespace report;

namespace {

const QColor kZebraGrey = QColor::fromRgb(0xE6, 0xE6, 0xE6); // 15132390 as the stored colour

// A GRUPO value names a level only when it is not blank and not "0"; "", " " and "0" all mean no
// group.
bool isSet(const QString& grupo)
{
    const QString g = grupo.trimmed();
    return !g.isEmpty() && g != u"0";
}

// Left-justified: cut to the width, padded on the right.
QString left(const QString& text, int width)
{
    // Example: left("Maria", 3) gives "Mar" and left("Ana", 5) gives "Ana  "; a zero or negative
    // width gives an empty string.
    if (width <= 0)
        return {};
    return text.left(width).leftJustified(width, u' ');
}

// Right-justified: trimmed and padded on the left; a longer text stays whole.
QString right(const QString& text, int width)
{
    // Example: right(" 12 ", 5) trims to "12" and gives "   12"; a negative width counts as 0.
    return text.trimmed().rightJustified(std::max(width, 0), u' ');
}

// A value to add to a sum: numbers, and text that reads as one; nothing for the rest.
std::optional<double> summand(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    bool ok = false;
    const double d = v.typeId() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

// A date parameter given as text to the admin tool.
QVariant criterion(const QVariant& v)
{
    // criterionDate decides what counts as a date; text that is not one passes through as the
    // parameter value unchanged.
    const QDate d = criterionDate(v.toString());
    return d.isValid() ? QVariant(d) : v;
}

// A value as a typed cell: numbers and dates as such, with the column's format; null left
// empty; anything else as the text the row line shows.
void writeCell(SheetWriter& sheet, int at, const db::Column& column, const QVariant& value, const QString& pattern, int format)
{
    // A null leaves the cell empty rather than writing 0.
    if (value.isNull())
        return;
    // Every numeric column type is caught here first and written as a number with the column's
    // format.
    if (isSqlNumber(column.type)) {
        sheet.number(at, value.toDouble(), format);
        return;
    }
    switch (column.type) {
    case db::FieldType::Date: sheet.dateTime(at, value.toDate(), QTime(), format); return;
    case db::FieldType::Time: sheet.dateTime(at, QDate(), value.toTime(), format); return;
    case db::FieldType::Timestamp: {
        const QDateTime dt = value.toDateTime();
        sheet.dateTime(at, dt.date(), dt.time(), format);
        return;
    }
    case db::FieldType::Boolean: sheet.boolean(at, value.toBool()); return;
    // Any other type, strings included, goes in as the same masked text that rowLine() prints.
    default: sheet.text(at, formatSqlValue(column, value, pattern)); return;
    }
}

} // namespace

const QString TRelSQL::kFooterCode = QStringLiteral("RelSql");

QString sqlReportFont(const QString& font)
{
    // Mapped by the start of the stored name, ignoring case: blank or a name starting with courier
    // gives the monospaced family, one starting with times the serif one, anything else the sans
    // one.
    const QString f = font.trimmed().toLower();
    if (f.isEmpty() || f.startsWith(u"courier"))
        return QStringLiteral("Liberation Mono");
    if (f.startsWith(u"times"))
        return QStringLiteral("Liberation Serif");
    return QStringLiteral("Liberation Sans");
}

SqlPrintSettings SqlPrintSettings::stored(data::TSGBD& sgbd, int indice)
{
    db::Transaction& tr = sgbd.transaction(data::Db::Fatura);
    db::Statement st(tr, QStringLiteral("SELECT RELATORIO, SCRIPT, COLUNAS, ORIENTACAO, ZEBRA, ORDEM, LINHA, FONTEDETALHE, FONTEDETALHETAM "
                                        "FROM RELATORIOS WHERE INDICE = :INDICE"));
    st.setParam(QStringLiteral("INDICE"), indice);
    st.open();
    // An unknown INDICE is a usage error rather than an empty report.
    if (!st.fetch())
        throw db::UsageError(QStringLiteral("Relatório não encontrado: %1").arg(indice));
    SqlPrintSettings s;
    s.title = st.asString(0).trimmed();
    s.sql = st.value(1).toString().trimmed();
    // A null COLUNAS means one page column; a null font size becomes 0, which build() turns into 9
    // points.
    s.colunas = st.isNull(2) ? 1 : static_cast<int>(st.asInt64(2));
    // Each flag is true only when its text trims to "1"; any other text is false.
    s.landscape = st.asString(3).trimmed() == u"1";
    s.zebra = st.asString(4).trimmed() == u"1";
    s.ordem = st.asString(5).trimmed() == u"1";
    s.linha = st.asString(6).trimmed() == u"1";
    s.font = st.asString(7).trimmed();
    s.fontSize = st.isNull(8) ? 0 : static_cast<int>(st.asInt64(8));
    st.close();

    // Definitions come in ORDEM order, the order plan() scans them in for groups; printed columns
    // follow the query's column order instead.
    db::Statement defs(tr, QStringLiteral("SELECT CAMPO, TITULO, TAMANHO, ALINHAMENTO, MASCARA, TOTALIZA, GRUPO, TOTALGRUPO, GRAFICO "
                                          "FROM RELATORIOS1 WHERE INDICE = :INDICE ORDER BY ORDEM"));
    defs.setParam(QStringLiteral("INDICE"), indice);
    defs.open();
    while (defs.fetch())
        s.definitions.push_back({defs.asString(0).trimmed(), defs.asString(1).trimmed(), static_cast<int>(defs.asInt64(2)),
                                 defs.asString(3).trimmed(), defs.asString(4).trimmed(), defs.asString(5).trimmed(),
                                 defs.asString(6).trimmed(), defs.asString(7).trimmed(), static_cast<int>(defs.asInt64(8))});
    return s;
}

// m_rows is built from m_queryParams and m_settings, so those members must be declared before it
// for this initializer list to read them filled in.
TRelSQL::TRelSQL(ReportEnv& env, SqlPrintSettings settings)
    : m_env(env), m_settings(std::move(settings)), m_queryParams(env.sgbd.queryParams()),
      m_rows(std::make_unique<SqlReportRows>(m_queryParams, m_settings.sql, m_settings.values))
{
    // Bands are built once here; everything that depends on the result's columns waits for
    // beforePrint().
    build();
}

TRelSQL::~TRelSQL() = default;

RowSource& TRelSQL::rows() { return *m_rows; }

void TRelSQL::cancel()
{
    // The print rows are cancelled outside the lock; the export's rows only under it, since
    // writeSpreadsheet() clears that pointer when it returns.
    m_rows->cancel();
    std::lock_guard lock(m_sheetMutex);
    // The flag lets an export still opening its statement see the cancel once open() returns.
    m_sheetCancelled = true;
    if (m_sheetRows)
        m_sheetRows->cancel();
}

void TRelSQL::build()
{
    setLandscape(m_settings.landscape);
    setTitle(m_settings.title);
    // At least one page column, with 5 mm between columns.
    setColumns(std::max(1, m_settings.colunas), mmToUnits(5));
    m_font.family = sqlReportFont(m_settings.font);
    m_font.pointSize = m_settings.fontSize > 0 ? m_settings.fontSize : 9;
    // Point size in report units with 30% leading: 9 points is 9/72 of an inch, so the line is
    // kUnitsPerInch × 0.125 × 1.3 high.
    const double lineHeight = m_font.pointSize * kUnitsPerInch / 72.0 * 1.3;
    // A line longer than its box runs on to the right, as on paper: the box never cuts it;
    // side by side in page columns it stops at its column's edge instead of running over the
    // next column's line.
    const int pageColumns = columns();
    // With a single page column the field is four page widths wide, so a long line is never cut.
    const double lineWidth = pageColumns > 1 ? columnWidth() : pageSize().width() * 4;
    FontStyle bold = m_font;
    bold.bold = true;

    m_company = readCompany(m_env.dados);
    const double criteriaHeight = 14;
    // The title grows by 14 for each criterion after the first, since the first goes in the
    // company block's criteria field: three criteria add 28.
    Band& title = addBand(BandKind::Title, kCompanyBlockHeight + criteriaHeight * std::max<qsizetype>(0, m_settings.criteria.size() - 1));
    const CompanyBlock block = addCompanyBlock(title, m_company, contentWidth(), m_settings.title);
    FontStyle normal;
    normal.pointSize = 8;
    for (qsizetype i = 0; i < m_settings.criteria.size(); ++i) {
        if (i == 0)
            block.criteria->text = m_settings.criteria[0];
        else
            title.addText(QRectF(0, 94 + criteriaHeight * i, contentWidth(), 16), m_settings.criteria[i], normal, Qt::AlignHCenter | Qt::AlignVCenter);
    }

    // The titles head every page column.
    Band& header = addBand(BandKind::ColumnHeader, lineHeight + 2);
    // One title field per page column, each at that column's left edge; cut only when columns
    // share the page.
    for (int c = 0; c < pageColumns; ++c)
        header.addField(QRectF(c * (columnWidth() + columnSpacing()), 1, lineWidth, lineHeight), [this](const PrintContext&) { return titlesLine(); }, bold)
            .cut = pageColumns > 1;
    header.addLine(QPointF(0, lineHeight + 1), QPointF(contentWidth(), lineHeight + 1), 0.5);

    for (int level = 0; level < 4; ++level) {
        Band& g = addGroup(lineHeight + 2, QString());
        // All four levels always exist; a level without a GRUPO definition has a null key that
        // never changes, and beforePrint() disables its band.
        g.setExpression([this, level](const RowView& r) { return m_plan.groupColumn[level] >= 0 ? r.value(m_plan.groupColumn[level]) : QVariant(); });
        g.addField(QRectF(level * 10.0, 1, lineWidth, lineHeight), [this, level](const PrintContext& p) {
            // With no current row the header prints an empty line.
            return p.row ? groupLine(m_plan, m_rows->columns(), level, *p.row) : QString();
        }, bold);
        m_groups[level] = &g;
    }
    // Only the outermost level resets the group total and has a footer; every row adds into that
    // one total.
    m_groups[0]->setBeforePrint([this](Band&, bool&) { m_groupTotal = 0; });
    m_groupFooter = &addGroupFooter(*m_groups[0], lineHeight + 4);
    m_groupFooter->addField(QRectF(0, 2, lineWidth, lineHeight), [this](const PrintContext&) {
        return QStringLiteral("Total ") + formatAmount(m_groupTotal);
    }, bold);

    Band& detail = addBand(BandKind::Detail, lineHeight);
    detail.addField(QRectF(0, 0, lineWidth, lineHeight), [this](const PrintContext& p) { return p.row ? rowLine(*p.row) : QString(); }, m_font)
        .cut = pageColumns > 1;
    // The rule under each line spans one page column's width.
    if (m_settings.linha)
        detail.addLine(QPointF(0, lineHeight), QPointF(columnWidth(), lineHeight), 0.5);
    detail.setBeforePrint([this](Band& band, bool&) {
        ++m_counter;
        // With zebra the lines alternate starting white: white, grey, white; beforePrint() sets
        // m_white back to white for each run.
        if (m_settings.zebra) {
            band.setColour(m_white ? QColor(Qt::white) : kZebraGrey);
            m_white = !m_white;
        } else {
            band.setColour(Qt::white);
        }
        // Sums grow as each row prints, so by the summary they hold every printed row.
        count(m_plan, *m_rows, m_sums, m_groupTotal);
    });

    Band& summary = addBand(BandKind::Summary, lineHeight + 4);
    summary.addLine(QPointF(0, 1), QPointF(contentWidth(), 1), 0.5);
    summary.addField(QRectF(0, 3, lineWidth, lineHeight), [this](const PrintContext&) { return totalLine(); }, bold);

    Band& footer = addBand(BandKind::PageFooter, kFooterHeight);
    addStandardFooter(footer, {m_env.runAt, m_env.userName, kFooterCode}, contentWidth());
}

TRelSQL::Plan TRelSQL::plan(const SqlReportRows& rows) const
{
    const std::vector<db::Column>& columns = rows.columns();
    // Matching ignores case and the spaces around the result column name; among duplicate
    // definitions the first wins.
    auto definitionOf = [this](const QString& name) -> const SqlColumnDefinition* {
        for (const SqlColumnDefinition& d : m_settings.definitions)
            if (d.campo.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
                return &d;
        return nullptr;
    };

    Plan plan;
    plan.summed.assign(columns.size(), false);
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
        const SqlColumnDefinition* d = definitionOf(columns[static_cast<std::size_t>(i)].name);
        // A column without a definition has no width to print in: left out, as from the titles.
        if (!d)
            continue;
        // TOTALGRUPO is noted before the GRUPO check, so a grouping column can still feed the
        // group total.
        if (d->totalGrupo.trimmed().toUpper() == u"S")
            plan.groupTotalColumns.push_back(i);
        // A grouping column is not printed in the line; its value shows in its group header
        // instead.
        if (isSet(d->grupo))
            continue;
        // "E" or a blank ALINHAMENTO aligns left; any other value, such as "D", aligns right.
        plan.printed.push_back({i, d, sqlMaskFormat(d->mascara), d->alinhamento.trimmed().toUpper() != u"E" && !d->alinhamento.trimmed().isEmpty()});
        plan.summed[static_cast<std::size_t>(i)] = d->totaliza.trimmed().toUpper() == u"S";
    }

    bool groupTotals = false;
    for (const SqlColumnDefinition& d : m_settings.definitions) {
        groupTotals = groupTotals || d.totalGrupo.trimmed().toUpper() == u"S";
        if (!isSet(d.grupo))
            continue;
        // GRUPO holds the level as 1 to 4; other numbers are ignored, and a later definition for
        // the same level replaces an earlier one.
        const int level = d.grupo.trimmed().toInt() - 1;
        if (level < 0 || level > 3)
            continue;
        const int column = rows.columnIndex(d.campo);
        // A group field missing from the result stops the run, while an unmatched printed column
        // is simply left out.
        if (column < 0)
            throw db::UsageError(QStringLiteral("O campo de grupo %1 não existe no resultado da consulta.").arg(d.campo));
        plan.groupColumn[level] = column;
        plan.groupDefinition[level] = &d;
    }
    // The total footer needs both a first-level group and a TOTALGRUPO column anywhere in the
    // definitions.
    plan.groupFooter = plan.groupColumn[0] >= 0 && groupTotals;
    return plan;
}

void TRelSQL::beforePrint()
{
    // Opened here because the plan needs the result's columns; every band reading m_plan prints
    // after this.
    m_rows->open();
    m_plan = plan(*m_rows);
    for (int level = 0; level < 4; ++level)
        m_groups[level]->setEnabled(m_plan.groupColumn[level] >= 0);
    m_groupFooter->setEnabled(m_plan.groupFooter);
    // One sum per result column, indexed like the query, so summed and m_sums share indices.
    m_sums.assign(m_rows->columns().size(), 0.0);
    m_groupTotal = 0;
    m_counter = 0;
    m_white = true;
}

void TRelSQL::count(const Plan& plan, const RowView& row, std::vector<double>& sums, double& groupTotal)
{
    // Only printed, summed columns feed the per-column sums; group-total columns feed the one
    // shared total even when not printed.
    for (const Printed& p : plan.printed)
        if (plan.summed[static_cast<std::size_t>(p.column)])
            if (const auto v = summand(row.value(p.column)))
                sums[static_cast<std::size_t>(p.column)] += *v;
    for (int c : plan.groupTotalColumns)
        if (const auto v = summand(row.value(c)))
            groupTotal += *v;
}

void TRelSQL::afterPrint() { m_rows->close(); }

QString TRelSQL::formatted(int column, const QVariant& value, const QString& pattern) const
{
    const db::Column& c = m_rows->columns()[static_cast<std::size_t>(column)];
    return formatSqlValue(c, value, pattern);
}

QString TRelSQL::groupLine(const Plan& plan, const std::vector<db::Column>& columns, int level, const RowView& row)
{
    const SqlColumnDefinition* d = plan.groupDefinition[level];
    if (!d)
        return QString();
    const int column = plan.groupColumn[level];
    // Example: TITULO "Cliente" and value 42 give "Cliente: 42", formatted with the group
    // definition's mask.
    return d->titulo + QStringLiteral(": ") + formatSqlValue(columns[static_cast<std::size_t>(column)], row.value(column), sqlMaskFormat(d->mascara));
}

QString TRelSQL::titlesLine() const
{
    // Seven characters, matching rowLine()'s five-digit counter plus two spaces, so titles stay
    // over their columns.
    QString line = m_settings.ordem ? QStringLiteral("  Ord  ") : QString();
    for (const Printed& p : m_plan.printed) {
        const int w = p.definition->tamanho;
        // Each column takes its TAMANHO plus one separating space, the same widths rowLine() and
        // totalLine() use.
        line += (p.right ? right(p.definition->titulo, w) : left(p.definition->titulo, w)) + u' ';
    }
    return line;
}

QString TRelSQL::rowLine(const RowView& row) const
{
    // The detail hook has already raised m_counter for this row, so the first line shows 1.
    QString line = m_settings.ordem ? QString::number(m_counter).rightJustified(5, u' ') + QStringLiteral("  ") : QString();
    for (const Printed& p : m_plan.printed) {
        const int w = p.definition->tamanho;
        const QVariant v = row.value(p.column);
        if (v.isNull()) {
            // A null fills the column's width with spaces.
            line += QString(std::max(w, 0), u' ');
        } else {
            const QString text = formatted(p.column, v, p.pattern);
            line += p.right ? right(text, w) : left(text, w);
        }
        line += u' ';
    }
    return line;
}

QString TRelSQL::totalLine() const
{
    QString line = m_settings.ordem ? QStringLiteral("       ") : QString();
    for (const Printed& p : m_plan.printed) {
        const int w = p.definition->tamanho;
        if (!m_plan.summed[static_cast<std::size_t>(p.column)]) {
            // Columns without a sum stay blank at their width, so each sum sits under its column.
            line += QString(std::max(w, 0), u' ') + u' ';
            continue;
        }
        const db::Column& c = m_rows->columns()[static_cast<std::size_t>(p.column)];
        const double sum = m_sums[static_cast<std::size_t>(p.column)];
        // Number and date-time columns format the sum with their mask; any other type shows the
        // plain number.
        const QString text = isSqlNumber(c.type) || isSqlDateTime(c.type) ? formatSqlValue(c, sum, p.pattern) : QString::number(sum);
        // Only "E" aligns the total left; every other value, blank included, aligns it right.
        line += (p.definition->alinhamento.trimmed().toUpper() == u"E" ? left(text, w) : right(text, w)) + u' ';
    }
    return line;
}

bool TRelSQL::writeSpreadsheet(const QString& fileName)
{
    // A separate rows object runs the statement again, so an export leaves the print run's m_rows
    // alone.
    SqlReportRows rows(m_queryParams, m_settings.sql, m_settings.values);
    {
        std::lock_guard lock(m_sheetMutex);
        m_sheetRows = &rows;
        m_sheetCancelled = false;
    }
    // Clears m_sheetRows on every way out, exceptions included, so cancel() does not use the
    // pointer once rows is destroyed.
    struct Forget {
        TRelSQL& report;
        ~Forget()
        {
            std::lock_guard lock(report.m_sheetMutex);
            report.m_sheetRows = nullptr;
        }
    } forget{*this};
    rows.open();
    {
        // A cancel that came while the statement was being prepared.
        std::lock_guard lock(m_sheetMutex);
        if (m_sheetCancelled)
            rows.cancel();
    }
    const std::vector<db::Column>& columns = rows.columns();
    const Plan plan = this->plan(rows);

    SheetWriter sheet(fileName);
    const int bold = sheet.format(QString(), true);
    // With ORDEM the counter takes sheet column 0 and every printed column shifts right by one.
    const int first = m_settings.ordem ? 1 : 0;
    // Per printed column: its place in the sheet, and the formats of its cells and its total.
    std::vector<int> place(columns.size(), -1), plain(columns.size()), strong(columns.size());
    for (std::size_t i = 0; i < plan.printed.size(); ++i) {
        const Printed& p = plan.printed[i];
        const auto c = static_cast<std::size_t>(p.column);
        place[c] = first + static_cast<int>(i);
        const QString format = sqlSpreadsheetFormat(p.pattern, columns[c].type);
        plain[c] = sheet.format(format);
        strong[c] = sheet.format(format, true);
        // Width in characters: the larger of TAMANHO (at least 4) and the title's length, plus 2;
        // TAMANHO 10 with the title "Quantidade vendida" gives 20.
        sheet.setColumnWidth(place[c], std::max<qsizetype>(std::max(p.definition->tamanho, 4), p.definition->titulo.size()) + 2);
    }
    if (m_settings.ordem)
        sheet.setColumnWidth(0, 6);
    sheet.freezeFirstRow();

    if (m_settings.ordem)
        sheet.text(0, QStringLiteral("Ord"), bold);
    for (const Printed& p : plan.printed)
        sheet.text(place[static_cast<std::size_t>(p.column)], p.definition->titulo, bold);
    sheet.nextRow();

    // The group total goes under the first printed column it adds up, or beside its label.
    int groupTotalPlace = 1;
    // The first group-total column with a sheet place above 0 holds the total; a place of 0 would
    // overwrite the label, and with none the total stays in column 1.
    for (int c : plan.groupTotalColumns)
        if (place[static_cast<std::size_t>(c)] > 0) {
            groupTotalPlace = place[static_cast<std::size_t>(c)];
            break;
        }
    const int groupTotalFormat = sheet.format(QStringLiteral("#,##0.00"), true);
    double groupTotal = 0;
    // A footer row: the label in column 0 and the group total in its place.
    auto groupFooter = [&] {
        sheet.text(0, QStringLiteral("Total"), bold);
        sheet.number(groupTotalPlace, groupTotal, groupTotalFormat);
        sheet.nextRow();
    };

    std::vector<double> sums(columns.size(), 0.0);
    QVariant keys[4];
    qint64 counter = 0;
    while (rows.next()) {
        // A change in an outer group closes and reopens every group inside it, as on paper.
        int changed = 4;
        for (int level = 0; level < 4; ++level) {
            QVariant key = plan.groupColumn[level] >= 0 ? rows.value(plan.groupColumn[level]) : QVariant();
            if ((counter == 0 || key != keys[level]) && changed == 4)
                changed = level;
            keys[level] = std::move(key);
        }
        // The first-level footer is written when level 0 changes after at least one row, and once
        // more after the loop.
        if (counter > 0 && changed == 0 && plan.groupFooter)
            groupFooter();
        for (int level = changed; level < 4; ++level) {
            if (plan.groupColumn[level] < 0)
                continue;
            // The reset comes with the new level-0 header, after the previous footer has used the
            // old total.
            if (level == 0)
                groupTotal = 0;
            sheet.text(0, groupLine(plan, columns, level, rows), bold);
            sheet.nextRow();
        }
        ++counter;
        if (m_settings.ordem)
            sheet.number(0, static_cast<double>(counter));
        for (const Printed& p : plan.printed) {
            const auto c = static_cast<std::size_t>(p.column);
            writeCell(sheet, place[c], columns[c], rows.value(p.column), p.pattern, plain[c]);
        }
        // Sums follow the same rules as the printed run, through count().
        count(plan, rows, sums, groupTotal);
        sheet.nextRow();
    }
    if (counter > 0 && plan.groupFooter)
        groupFooter();

    bool anySum = false;
    for (const Printed& p : plan.printed) {
        const auto c = static_cast<std::size_t>(p.column);
        if (!plan.summed[c])
            continue;
        anySum = true;
        // A sum of dates is no date: it keeps a number's look.
        sheet.number(place[c], sums[c], isSqlNumber(columns[c].type) ? strong[c] : bold);
    }
    // The totals row is added only when some column is summed.
    if (anySum)
        sheet.nextRow();
    rows.close();
    sheet.finish();
    return true;
}

std::unique_ptr<Report> storedSqlReport(ReportEnv& env)
{
    // INDICE picks the stored definition; every other parameter becomes a query value, with text
    // that reads as a date turned into a date.
    const int indice = static_cast<int>(db::variantToInteger(env.params.value(QStringLiteral("INDICE"))));
    SqlPrintSettings s = SqlPrintSettings::stored(env.sgbd, indice);
    for (auto it = env.params.begin(); it != env.params.end(); ++it)
        if (it.key() != u"INDICE")
            s.values.insert(it.key(), criterion(it.value()));
    return std::make_unique<TRelSQL>(env, std::move(s));
}

} // namespace reports
