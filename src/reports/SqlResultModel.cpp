/*
 * Formats and shows a stored report's result rows. sqlMaskFormat turns a column mask keyword into
 * a pattern. SqlValueFormat reads that pattern once per column, as a number, date or edit-mask
 * pattern depending on the column's SQL type, and text() applies it to each value.
 * sqlSpreadsheetFormat rewrites the same pattern for spreadsheet export. SqlResultModel builds one
 * SqlValueFormat per result column in setResult() and reveals the rows in memory kBatch at a time
 * as the view asks; once those are all shown, it asks the followed job for more and inserts what
 * arrives when the job signals grew.
 */
#include "SqlResultModel.h"

#include "SqlReportJob.h"

#include <db/DatasetModel.h>
#include <db/Format.h>
#include <ui/EditMask.h>

#include <algorithm>
#include <cmath>

namespace reports {

namespace {

// "R$ #,##0.00" and the like: the text before and after the digits stays, "," asks for
// thousands separators and the places after "." are the decimals; the sign goes in front.
// Where a number pattern's section has its digits ('#' and '0'): first and last, -1 for none.
std::pair<qsizetype, qsizetype> digitRun(const QString& section)
{
    // For "R$ #,##0.00" this gives first 3 and last 10, so the "," and "." between them fall
    // inside the run and count as part of the number.
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < section.size(); ++i)
        if (section[i] == u'#' || section[i] == u'0') {
            if (first < 0)
                first = i;
            last = i;
        }
    return {first, last};
}

// Date patterns as the stored reports write them ("dd/mm/yyyy hh:nn": "m" is the month,
// "n" the minutes, and "mm" right after the hours the minutes too) in Qt's terms.
QString qtDatePattern(const QString& pattern)
{
    QString out;
    bool afterHours = false;
    // Traced on "dd/mm/yyyy hh:nn": the first "mm" becomes "MM" (month) and "nn" becomes "mm",
    // giving "dd/MM/yyyy hh:mm". In "hh:mm" the ':' is not a letter, so afterHours stays set and
    // "mm" stays minutes.
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        const QChar lower = c.toLower();
        if (lower == u'n') {
            out += u'm';
        } else if (lower == u'm') {
            out += afterHours ? u'm' : u'M';
        } else {
            out += lower == u'h' || lower == u'd' || lower == u'y' || lower == u's' ? lower : c;
        }
        // Only another letter ends the hours context; m and n keep it, so both letters of "mm"
        // after "hh" read as minutes.
        if (lower == u'h')
            afterHours = true;
        else if (c.isLetter() && lower != u'm' && lower != u'n')
            afterHours = false;
    }
    return out;
}

// Text a number format shows as written goes in quotes, unless the user quoted it already.
QString quotedLiteral(const QString& text)
{
    // An empty piece stays empty, so a section with no text around its digits gets no empty
    // quotes.
    if (text.isEmpty() || text.contains(u'"'))
        return text;
    return u'"' + text + u'"';
}

} // namespace

bool isSqlNumber(db::FieldType t)
{
    switch (t) {
    case db::FieldType::SmallInt:
    case db::FieldType::Integer:
    case db::FieldType::BigInt:
    case db::FieldType::Numeric:
    case db::FieldType::Float:
    case db::FieldType::Double:
        return true;
    default:
        return false;
    }
}

bool isSqlDateTime(db::FieldType t)
{
    return t == db::FieldType::Date || t == db::FieldType::Time || t == db::FieldType::Timestamp;
}

QString sqlMaskFormat(const QString& mascara)
{
    // Keywords match after trimming and in any case, so " moeda " gives the currency pattern; an
    // unknown mask comes back trimmed with its case kept.
    const QString key = mascara.trimmed().toUpper();
    if (key == u"INTEIRO")
        return QStringLiteral("#,##0");
    if (key == u"MOEDA")
        return QStringLiteral("R$ #,##0.00");
    if (key == u"DATA")
        return QStringLiteral("dd/mm/yyyy");
    if (key == u"HORA")
        return QStringLiteral("hh:nn");
    if (key == u"DATAHORA")
        return QStringLiteral("dd/mm/yyyy hh:nn");
    if (key == u"NUMERO")
        return QStringLiteral("#,##0.00");
    return mascara.trimmed();
}

SqlValueFormat::SqlValueFormat(const db::Column& column, const QString& pattern) : m_column(column)
{
    // An empty pattern leaves the kind Plain, so text() shows the value as the grids do.
    if (pattern.isEmpty())
        return;
    if (isSqlNumber(column.type)) {
        // Only the first ';' section is used; later sections are ignored, and text() adds the sign
        // itself.
        const QString section = pattern.section(u';', 0, 0);
        const auto [first, last] = digitRun(section);
        // A number pattern with no '#' or '0' shows its own text in place of every non-null value.
        if (first < 0) {
            m_kind = Kind::Constant;
            m_before = section;
            return;
        }
        m_kind = Kind::Number;
        // For "R$ #,##0.00" the body is "#,##0.00": the '.' at index 5 of 8 gives 2 decimals, the
        // ',' turns on separators, "R$ " goes before and nothing goes after.
        const QString body = section.mid(first, last - first + 1);
        const qsizetype point = body.indexOf(u'.');
        m_decimals = point < 0 ? 0 : static_cast<int>(body.size() - point - 1);
        m_thousands = body.contains(u',');
        m_before = section.left(first);
        m_after = section.mid(last + 1);
    } else if (isSqlDateTime(column.type)) {
        m_kind = Kind::Date;
        m_datePattern = qtDatePattern(pattern);
    } else {
        // A mask that parses empty leaves the column Plain.
        m_mask = ui::EditMask::parse(pattern);
        if (!m_mask.isEmpty())
            m_kind = Kind::Mask;
    }
}

QString SqlValueFormat::text(const QVariant& value) const
{
    // Null shows as empty text in every kind, Constant included.
    if (value.isNull())
        return {};
    switch (m_kind) {
    case Kind::Plain: return db::DatasetModel::display(m_column, value);
    case Kind::Constant: return m_before;
    case Kind::Number: {
        const double number = value.toDouble();
        // The magnitude is formatted without a sign and the '-' is put before m_before, so a
        // negative currency value reads "-R$ " and then the digits.
        const QString digits = db::formatNumber(std::fabs(number), m_decimals, m_thousands);
        // A value that rounds to zero shows no sign.
        const bool negative = number < 0 && std::any_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'1' && c <= u'9'; });
        return (negative ? QStringLiteral("-") : QString()) + m_before + digits + m_after;
    }
    case Kind::Date:
        switch (m_column.type) {
        case db::FieldType::Date: return value.toDate().toString(m_datePattern);
        // A Time value is placed on a fixed date so that a pattern holding date letters as well
        // still formats.
        case db::FieldType::Time: return QDateTime(QDate(1899, 12, 30), value.toTime()).toString(m_datePattern);
        default: return value.toDateTime().toString(m_datePattern);
        }
    // The mask is applied to the grid's text of the value, not to the raw value.
    case Kind::Mask: return m_mask.display(db::DatasetModel::display(m_column, value));
    }
    return {};
}

QString formatSqlValue(const db::Column& column, const QVariant& value, const QString& pattern)
{
    return SqlValueFormat(column, pattern).text(value);
}

QString sqlSpreadsheetFormat(const QString& pattern, db::FieldType type)
{
    if (isSqlDateTime(type)) {
        // Dates without a pattern get the day-first forms, with seconds.
        if (pattern.isEmpty()) {
            switch (type) {
            case db::FieldType::Date: return QStringLiteral("dd/mm/yyyy");
            case db::FieldType::Time: return QStringLiteral("hh:mm:ss");
            default: return QStringLiteral("dd/mm/yyyy hh:mm:ss");
            }
        }
        QString out;
        for (qsizetype i = 0; i < pattern.size(); ++i) {
            const QChar c = pattern[i];
            const QChar lower = c.toLower();
            // "ampm" in any case becomes "AM/PM" and its other three letters are skipped.
            if (pattern.mid(i, 4).compare(u"ampm", Qt::CaseInsensitive) == 0) {
                out += QStringLiteral("AM/PM");
                i += 3;
            } else if (lower == u'n') {
                // Minutes: a spreadsheet reads "mm" next to hours or seconds as minutes.
                out += u'm';
            } else if (lower == u'd' || lower == u'm' || lower == u'y' || lower == u'h' || lower == u's') {
                out += lower;
            } else if (c.isLetter()) {
                out += u'\\';
                out += c;
            } else {
                out += c;
            }
        }
        return out;
    }
    // Text columns and numbers without a pattern give an empty string, the general format.
    if (!isSqlNumber(type) || pattern.isEmpty())
        return {};
    QStringList sections;
    // Unlike SqlValueFormat, every ';' section is kept; a section with no digits is quoted whole.
    for (const QString& section : pattern.split(u';')) {
        const auto [firstDigit, lastDigit] = digitRun(section);
        if (firstDigit < 0) {
            sections << quotedLiteral(section);
            continue;
        }
        sections << quotedLiteral(section.left(firstDigit)) + section.mid(firstDigit, lastDigit - firstDigit + 1) +
                        quotedLiteral(section.mid(lastDigit + 1));
    }
    return sections.join(u';');
}

Qt::Alignment sqlAlignment(const QString& alinhamento)
{
    // Anything other than "D" or "C", blank included, aligns left.
    const QString a = alinhamento.trimmed().toUpper();
    if (a == u"D")
        return Qt::AlignRight | Qt::AlignVCenter;
    if (a == u"C")
        return Qt::AlignHCenter | Qt::AlignVCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

void SqlResultModel::setResult(const SqlReportResult* result, std::vector<SqlColumnDefinition> definitions)
{
    beginResetModel();
    m_result = result;
    m_definitions = std::move(definitions);
    m_formats.clear();
    // Column k takes definition k's mask. A column past the last definition gets an empty pattern
    // and shows plain, and extra definitions are ignored.
    if (m_result)
        for (std::size_t k = 0; k < m_result->columns.size(); ++k)
            m_formats.emplace_back(m_result->columns[k], k < m_definitions.size() ? sqlMaskFormat(m_definitions[k].mascara) : QString());
    // Only the first kBatch rows show at first: with 450 rows in memory the view starts with 200,
    // and fetchMore() reveals the rest.
    m_shown = m_result ? static_cast<int>(std::min<std::size_t>(m_result->rows.size(), kBatch)) : 0;
    endResetModel();
}

void SqlResultModel::clear()
{
    setResult(nullptr, {});
}

const SqlColumnDefinition* SqlResultModel::definition(int column) const
{
    return column >= 0 && column < static_cast<int>(m_definitions.size()) ? &m_definitions[static_cast<std::size_t>(column)] : nullptr;
}

QString SqlResultModel::text(int row, int column) const
{
    // Rows are bounded by the rows in memory, not by those shown, so callers may read rows the
    // view has not reached yet.
    if (!m_result || row < 0 || row >= static_cast<int>(m_result->rows.size()) || column < 0 || column >= static_cast<int>(m_formats.size()))
        return {};
    return m_formats[static_cast<std::size_t>(column)].text(m_result->rows[static_cast<std::size_t>(row)].at(column));
}

int SqlResultModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_shown;
}

int SqlResultModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_result ? 0 : static_cast<int>(m_result->columns.size());
}

QVariant SqlResultModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return text(index.row(), index.column());
    if (role == Qt::TextAlignmentRole) {
        // When a definition exists it always decides, so a blank alinhamento means left even for a
        // number column.
        if (const SqlColumnDefinition* d = definition(index.column()))
            return QVariant::fromValue(sqlAlignment(d->alinhamento));
        // With no definition for the column, numbers align right and other types keep the view's
        // default.
        return isSqlNumber(m_result->columns[static_cast<std::size_t>(index.column())].type)
                   ? QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter))
                   : QVariant();
    }
    return {};
}

QVariant SqlResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    // A blank title falls back to the result column's name.
    if (const SqlColumnDefinition* d = definition(section); d && !d->titulo.trimmed().isEmpty())
        return d->titulo;
    return m_result->columns[static_cast<std::size_t>(section)].name;
}

void SqlResultModel::follow(SqlReportJob* job)
{
    // Drops the previous job's connections to this model, so that job's grew no longer inserts
    // rows here.
    if (m_job)
        disconnect(m_job, nullptr, this, nullptr);
    m_job = job;
    if (m_job)
        connect(m_job, &SqlReportJob::grew, this, [this] { showArrived(); });
}

bool SqlResultModel::canFetchMore(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_result)
        return false;
    // The job counts only while it still holds the result shown; after setResult() with another
    // result, only the rows in memory remain to show.
    return m_shown < static_cast<int>(m_result->rows.size()) || (m_job && &m_job->result() == m_result && m_job->canFetchMore());
}

void SqlResultModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    // Every row in memory is already shown, so the job reads the next batch; those rows arrive
    // through grew and showArrived(), not here.
    if (m_shown == static_cast<int>(m_result->rows.size())) {
        m_job->fetchMore();
        return;
    }
    // E.g. 450 rows with 400 shown gives 50 more, inserted as rows 400 to 449.
    const int more = std::min(kBatch, static_cast<int>(m_result->rows.size()) - m_shown);
    beginInsertRows({}, m_shown, m_shown + more - 1);
    m_shown += more;
    endInsertRows();
}

} // namespace reports

namespace reports {

void SqlResultModel::showArrived()
{
    // A grew signal from a job whose result is no longer shown is ignored.
    if (!m_result || m_job == nullptr || &m_job->result() != m_result)
        return;
    const int size = static_cast<int>(m_result->rows.size());
    // Every row that arrived is shown at once, not in kBatch steps.
    if (size <= m_shown)
        return;
    beginInsertRows({}, m_shown, size - 1);
    m_shown = size;
    endInsertRows();
}

} // namespace reports
