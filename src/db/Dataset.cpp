/*
 * Keeps a client-side cache of rows read lazily from a select Statement, with a current row,
 * BOF/EOF flags and an edit buffer. Field is a light handle (dataset plus column index) that reads
 * through the dataset, so it always sees the current row or the buffer. The Browse, Insert and
 * Edit states decide where values come from. Post runs the insert or modify statement, binding
 * parameters by field name, OLD_ prefix or dataset parameter, then writes the buffer into the
 * cache. Qt signals announce resets and appended, changed or removed rows, and hooks fire at fixed
 * points around each operation.
 */
#include "Dataset.h"

#include "Format.h"

#include "Statement.h"
#include "StatementImpl.h"
#include "Internal.h"
#include "Transaction.h"

#include <algorithm>

namespace db {

// ---- Field ----------------------------------------------------------------

const QString& Field::name() const { return column().name; }
// Resolved on each call, so a Field follows moves of the current row.
const Column& Field::column() const { return m_ds->column(m_index); }
bool Field::isNull() const { return m_ds->currentValue(m_index).isNull(); }
QVariant Field::value() const { return m_ds->currentValue(m_index); }
QVariant Field::oldValue() const { return m_ds->storedValue(m_index); }

// Null gives empty text, and dates and numerics go through the shared formatters. Float and Double
// use 15 significant digits, so 0.1 shows as "0.1".
QString Field::asString() const
{
    const QVariant v = value();
    if (v.isNull())
        return {};
    switch (type()) {
    case FieldType::Date:
        return formatDate(v.toDate());
    case FieldType::Timestamp:
        return formatDateTime(v.toDateTime());
    case FieldType::Time:
        return formatTime(v.toTime());
    case FieldType::Numeric:
        return asNumeric().toString();
    case FieldType::Float:
    case FieldType::Double:
        return QString::number(v.toDouble(), 'g', 15);
    default:
        return v.toString();
    }
}

// Values beyond int are cut by the cast from the 64-bit result.
int Field::asInt() const { return static_cast<int>(asInt64()); }

qint64 Field::asInt64() const
{
    const QVariant v = value();
    return v.isNull() ? 0 : variantToInteger(v);
}

double Field::asDouble() const
{
    const QVariant v = value();
    return v.isNull() ? 0.0 : normalizeValue(Column{{}, {}, {}, FieldType::Double}, v).toDouble();
}

Numeric Field::asNumeric() const
{
    const QVariant v = value();
    // Scale comes from the column for Numeric, is 4 for Float and Double and 0 otherwise; a null
    // value gives zero at that scale.
    const int scale = type() == FieldType::Numeric ? column().scale : (type() == FieldType::Double || type() == FieldType::Float) ? 4 : 0;
    return v.isNull() ? Numeric{0, scale} : variantToNumeric(v, scale);
}

bool Field::asBool() const
{
    const QVariant v = value();
    // Text counts as true when, trimmed and upper-cased, it is S, T, 1 or TRUE, so " s " is true
    // and "N" false; other types use QVariant's own conversion.
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toUpper();
        return s == u"S" || s == u"T" || s == u"1" || s == u"TRUE";
    }
    return v.toBool();
}

QDate Field::asDate() const
{
    const QVariant v = value();
    return v.isNull() ? QDate() : variantToDate(v);
}

QTime Field::asTime() const
{
    const QVariant v = value();
    return v.isNull() ? QTime() : variantToTime(v);
}

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    return v.isNull() ? QDateTime() : variantToDateTime(v);
}

QByteArray Field::asBytes() const
{
    const QVariant v = value();
    // Anything but a byte array is returned as the UTF-8 of its text form.
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
}

void Field::setValue(const QVariant& value) { m_ds->setFieldValue(m_index, value); }
void Field::clear() { m_ds->setFieldValue(m_index, QVariant()); }

// ---- Dataset --------------------------------------------------------------

Dataset::Dataset(Transaction& tr, QObject* parent) : QObject(parent), m_tr(tr.impl()) {}

Transaction& Dataset::transaction() const { return *m_tr->owner; }

Dataset::~Dataset() = default;

Connection& Dataset::connection() const { return transaction().connection(); }

void Dataset::setSelectSql(const QString& sql)
{
    // The select is held as lines so setLine and setOrderBy can change single lines.
    m_lines = sql.split(u'\n');
}

void Dataset::setLine(int index, const QString& text)
{
    // Pads with empty lines, so setLine(3, ...) on a one-line select grows it to four lines.
    while (m_lines.size() <= index)
        m_lines << QString();
    m_lines[index] = text;
}

void Dataset::generateStatements(const QString& table, const QStringList& keyFields)
{
    // Lists the stored, non-computed columns of the table in declared order; the name is
    // upper-cased to match how the catalog keeps unquoted names.
    Statement st(transaction(), QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS RF\n"
                                               "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE\n"
                                               "WHERE RF.RDB$RELATION_NAME = :T AND F.RDB$COMPUTED_BLR IS NULL\n"
                                               "ORDER BY RF.RDB$FIELD_POSITION"));
    st.setParam(QStringLiteral("T"), table.toUpper());
    st.open();
    QStringList columns;
    while (st.fetch())
        columns << st.asString(0);
    if (columns.isEmpty())
        throw UsageError(QStringLiteral("Tabela '%1' não encontrada").arg(table));
    QStringList keys;
    for (const QString& k : keyFields)
        keys << k.toUpper();
    // Key names are upper-cased too, and the refresh statement reads every column.
    setTableStatements(table, keys, columns, {QStringLiteral("*")});
}

// For table T, key ID and columns ID, NOME this gives: insert into T (ID, NOME) values (:ID,
// :NOME); update T set ID = :ID, NOME = :NOME where ID = :OLD_ID; delete from T where ID =
// :OLD_ID; and Select * from T where ID = :ID. Columns in notModified stay in the insert but leave
// the set list. A returning clause is added only for a single key.
void Dataset::setTableStatements(const QString& table, const QStringList& keyFields, const QStringList& columns,
                                 const QStringList& refresh, bool returnKey, const QStringList& notModified)
{
    const QString comma = QStringLiteral(", ");
    QStringList params, sets, oldKeys, newKeys;
    for (const QString& c : columns) {
        params << u':' + c;
        if (!notModified.contains(c, Qt::CaseInsensitive))
            sets << QStringLiteral("%1 = :%1").arg(c);
    }
    for (const QString& k : keyFields) {
        oldKeys << QStringLiteral("%1 = :OLD_%1").arg(k);
        newKeys << QStringLiteral("%1 = :%1").arg(k);
    }
    const QString separator = QStringLiteral(" and\n");
    QString insert = QStringLiteral("insert into %1 (%2)\nvalues (%3)").arg(table, columns.join(comma), params.join(comma));
    if (returnKey && keyFields.size() == 1)
        insert += QStringLiteral("\nreturning ") + keyFields.first();
    setInsertSql(insert);
    setModifySql(QStringLiteral("update %1\nset %2\nwhere %3").arg(table, sets.join(comma), oldKeys.join(separator)));
    setDeleteSql(QStringLiteral("delete from %1\nwhere %2").arg(table, oldKeys.join(separator)));
    setRefreshSql(QStringLiteral("Select %1\nfrom %2\nwhere %3").arg(refresh.join(comma), table, newKeys.join(separator)));
    setKeyFields(keyFields);
}

void Dataset::setValidator(const QString& field, FieldValidator validator)
{
    // Validators accumulate; every one registered for a field runs on each assignment.
    m_validators.emplace_back(field, std::move(validator));
}

void Dataset::setRange(const QString& field, const QString& displayName, qint64 min, qint64 max)
{
    // Null always passes; the value is read with toLongLong, which gives 0 for text it cannot
    // convert.
    setValidator(field, [displayName, min, max](const QVariant& v) {
        if (v.isNull())
            return;
        const qint64 n = v.toLongLong();
        if (n < min || n > max)
            throw UsageError(QStringLiteral("'%1' não é um valor válido para o campo '%2'. O intervalo permitido é de %3 a %4")
                                 .arg(n)
                                 .arg(displayName)
                                 .arg(min)
                                 .arg(max));
    });
}

void Dataset::setRequired(const QString& field, const QString& displayName)
{
    // Windows sharing a dataset may each declare it; one entry per field.
    for (auto& [name, display] : m_required) {
        // Matched case-insensitively; the latest display name wins.
        if (name.compare(field, Qt::CaseInsensitive) == 0) {
            display = displayName;
            return;
        }
    }
    m_required.append({field, displayName});
}

bool Dataset::isRequired(const QString& field) const
{
    for (const auto& [name, display] : m_required)
        if (name.compare(field, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void Dataset::setOrderBy(const QString& orderBy)
{
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        // Replaces the first line that, trimmed, starts with ORDER BY in any case, and drops a
        // following line that is just ASC or DESC; with no such line the clause is appended.
        if (!m_lines[i].trimmed().startsWith(QLatin1String("ORDER BY"), Qt::CaseInsensitive))
            continue;
        m_lines[i] = orderBy;
        if (i + 1 < m_lines.size()) {
            const QString next = m_lines[i + 1].trimmed().toUpper();
            if (next == u"ASC" || next == u"DESC")
                m_lines.removeAt(i + 1);
        }
        return;
    }
    m_lines << orderBy;
}

void Dataset::setParam(const QString& name, const QVariant& value)
{
    // Names are stored upper-cased, so setParam and param ignore case.
    m_params.insert(name.toUpper(), value);
}

QVariant Dataset::param(const QString& name) const
{
    return m_params.value(name.toUpper());
}

void Dataset::fire(const DatasetHooks::Handler& h)
{
    if (h)
        h(*this);
}

void Dataset::requireActive() const
{
    if (!isActive())
        throw UsageError(QStringLiteral("Operação não permitida: o conjunto de dados está fechado"));
}

void Dataset::requireRow() const
{
    requireActive();
    // Only fetched rows count, so the current row must lie within the cache.
    if (m_cur < 0 || m_cur >= recordCount())
        throw UsageError(QStringLiteral("Operação não permitida: o conjunto de dados está vazio"));
}

void Dataset::setState(DatasetState s)
{
    if (m_state == s)
        return;
    m_state = s;
    emit stateChanged(s);
}

void Dataset::open()
{
    if (isActive())
        return;
    const QString sql = selectSql();
    // Statements are cached per SQL text, with the four most recent kept and the oldest dropped;
    // columns are rebuilt only when the text differs from the last one prepared.
    if (!m_select || m_preparedSelect != sql) {
        constexpr size_t kKeptSelects = 4;
        auto it = std::find_if(m_selects.begin(), m_selects.end(), [&](const auto& p) { return p.first == sql; });
        if (it == m_selects.end()) {
            m_selects.emplace_back(sql, std::make_unique<Statement>(transaction(), sql));
            if (m_selects.size() > kKeptSelects)
                m_selects.erase(m_selects.begin());
            it = std::prev(m_selects.end());
        }
        m_select = it->second.get();
        m_preparedSelect = sql;
        m_columns.clear();
        m_columnMap.clear();
        for (int i = 0; i < m_select->columnCount(); ++i) {
            m_columns.push_back(m_select->column(i));
            m_columnMap.push_back(i);
        }
    }
    for (const QString& name : m_select->paramNames())
        m_select->setParam(name, m_params.value(name));
    m_select->open();

    emit aboutToReset();
    m_rows.setColumns(m_columns);
    m_cursorDone = false;
    // State is set directly, not through setState, so stateChanged is emitted only after the
    // reset.
    m_state = DatasetState::Browse;
    QSignalBlocker quiet(this); // the reset below announces the first row
    // Only one row is fetched here; the rest comes on demand through fetchMore.
    fetchMore(1);
    m_cur = m_rows.size() ? 0 : -1;
    m_bof = true;
    m_eof = isEmpty();
    quiet.unblock();
    emit resetDone();
    emit stateChanged(m_state);
    fire(m_hooks.afterOpen);
    emit currentChanged(m_cur);
    fire(m_hooks.afterScroll);
}

// Discards any unposted edit without the cancel hooks, then empties the cache.
void Dataset::close()
{
    if (!isActive())
        return;
    fire(m_hooks.beforeClose);
    m_buffer.clear();
    m_modified = false;
    if (m_select)
        m_select->close();
    emit aboutToReset();
    m_rows.clear();
    m_cursorDone = true;
    m_cur = -1;
    m_bof = m_eof = true;
    m_state = DatasetState::Inactive;
    emit resetDone();
    emit stateChanged(m_state);
}

void Dataset::reopen()
{
    // Without key fields, the first column stands in as the key used to find the row again after
    // reopening.
    QStringList keys = m_keyFields;
    if (keys.isEmpty() && !m_columns.empty())
        keys << m_columns.front().name;
    QVariantList values;
    const bool hadRow = isActive() && m_cur >= 0 && m_cur < recordCount();
    if (hadRow)
        for (const QString& k : keys)
            values << rowValue(m_cur, fieldIndex(k));
    close();
    open();
    if (hadRow && !keys.isEmpty())
        locate(keys, values);
}

bool Dataset::isEmpty() const
{
    // Empty only once the cursor is exhausted: no cached rows with a cursor still open is not yet
    // empty.
    return m_rows.size() == 0 && m_cursorDone;
}

bool Dataset::isFullyFetched() const
{
    return m_cursorDone;
}

// Copies each fetched output message into the cache through the column map; three rows fetched
// onto ten cached emit rowsAppended(10, 12).
int Dataset::fetchMore(int count)
{
    // Returns 0 once the cursor is exhausted or before the first open.
    if (m_cursorDone || !m_select)
        return 0;
    const int first = recordCount();
    Statement::Impl* s = m_select->impl();
    int got = 0;
    while (got < count) {
        if (!m_select->fetch()) {
            m_cursorDone = true;
            break;
        }
        m_rows.appendMessage(s->outBuf.data(), s->outSlots, m_columnMap, m_tr);
        ++got;
    }
    if (got)
        emit rowsAppended(first, first + got - 1);
    return got;
}

void Dataset::fetchAll()
{
    while (!m_cursorDone)
        fetchMore(1000);
}

void Dataset::moveTo(int row)
{
    // Moving to the same row emits nothing and runs no hook.
    if (row == m_cur)
        return;
    m_cur = row;
    emit currentChanged(m_cur);
    fire(m_hooks.afterScroll);
}

void Dataset::first()
{
    requireActive();
    checkBrowseMode();
    moveTo(recordCount() ? 0 : -1);
    m_bof = true;
    m_eof = isEmpty();
}

void Dataset::prior()
{
    requireActive();
    checkBrowseMode();
    if (m_cur > 0) {
        moveTo(m_cur - 1);
        m_bof = m_eof = false;
    } else {
        m_bof = true;
    }
}

void Dataset::next()
{
    requireActive();
    checkBrowseMode();
    // Steps into the cache or fetches one more row; at the last row it only sets EOF and stays.
    if (m_cur + 1 < recordCount() || fetchMore(1) > 0) {
        moveTo(m_cur + 1);
        m_bof = m_eof = false;
    } else {
        m_eof = true;
    }
}

void Dataset::last()
{
    requireActive();
    checkBrowseMode();
    // Reads the whole result first, which on an empty dataset leaves the current row at -1.
    fetchAll();
    moveTo(recordCount() - 1);
    m_eof = true;
    m_bof = isEmpty();
}

void Dataset::setRecNo(int row)
{
    requireActive();
    checkBrowseMode();
    // Fetches up to the asked row, then clamps: asking for row 50 when the result ends at 45 rows
    // lands on row 44.
    if (row >= recordCount())
        fetchMore(row - recordCount() + 1);
    if (recordCount() == 0)
        return;
    moveTo(qBound(0, row, recordCount() - 1));
    m_bof = m_eof = false;
}

bool Dataset::locate(const QStringList& fields, const QVariantList& values, LocateOptions options)
{
    requireActive();
    checkBrowseMode();
    if (fields.size() != values.size())
        throw UsageError(QStringLiteral("Localizar: número de campos e de valores diferentes"));
    std::vector<int> cols;
    std::vector<QVariant> wanted;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const int c = field(fields[i]).index();
        cols.push_back(c);
        // Wanted values are normalized to the column type, except for text columns, so they
        // compare equal to cached values.
        wanted.push_back(isTextType(m_columns[static_cast<size_t>(c)].type) ? values[i] : normalizeValue(m_columns[static_cast<size_t>(c)], values[i]));
    }
    const Qt::CaseSensitivity cs = options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (int row = 0;; ++row) {
        // Rows are searched in order, fetching 256 more whenever the cache runs out; with no match
        // the current row stays put and false is returned.
        if (row >= recordCount() && fetchMore(256) == 0)
            return false;
        bool match = true;
        for (size_t k = 0; k < cols.size() && match; ++k) {
            const QVariant have = m_rows.value(static_cast<size_t>(row), cols[k]);
            const QVariant& want = wanted[k];
            // A null matches only a null.
            if (want.isNull() || have.isNull()) {
                match = want.isNull() && have.isNull();
            } else if (isTextType(m_columns[static_cast<size_t>(cols[k])].type) || m_columns[static_cast<size_t>(cols[k])].type == FieldType::TextBlob) {
                const QString h = have.toString();
                const QString w = want.toString();
                // With partialKey, "SIL" matches "SILVA".
                match = options.partialKey ? h.startsWith(w, cs) : h.compare(w, cs) == 0;
            } else {
                match = have == want;
            }
        }
        if (match) {
            moveTo(row);
            m_bof = m_eof = false;
            return true;
        }
    }
}

Dataset::Bookmark Dataset::bookmark() const
{
    // Bookmarks are the cache's row ids, 0 when there is no current row.
    return (m_cur >= 0 && m_cur < recordCount()) ? m_rows.id(static_cast<size_t>(m_cur)) : 0;
}

bool Dataset::gotoBookmark(Bookmark bookmark)
{
    requireActive();
    checkBrowseMode();
    // Only already fetched rows are searched.
    for (size_t r = 0; r < m_rows.size(); ++r) {
        if (m_rows.id(r) == bookmark) {
            moveTo(static_cast<int>(r));
            m_bof = m_eof = false;
            return true;
        }
    }
    return false;
}

int Dataset::fieldIndex(const QString& name) const
{
    // Case-insensitive; -1 when absent.
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

Field Dataset::field(const QString& name)
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw UsageError(QStringLiteral("Campo '%1' não encontrado em '%2'").arg(name, m_lines.value(0).trimmed()));
    return Field(this, i);
}

Field Dataset::field(int index)
{
    if (index < 0 || index >= fieldCount())
        throw UsageError(QStringLiteral("Campo número %1 não existe").arg(index));
    return Field(this, index);
}

QVariant Dataset::rowValue(int row, int col) const
{
    // While editing, the current row reads from the buffer, before any bounds check.
    if (m_state == DatasetState::Edit && row == m_cur)
        return m_buffer[static_cast<size_t>(col)];
    if (row < 0 || row >= recordCount() || col < 0 || col >= fieldCount())
        return {};
    return m_rows.value(static_cast<size_t>(row), col);
}

QString Dataset::rowText(int row, int col, int decimals, bool thousands) const
{
    if (row < 0 || row >= recordCount() || col < 0 || col >= fieldCount())
        return {};
    return m_rows.text(static_cast<size_t>(row), col, decimals, thousands);
}

QVariant Dataset::currentValue(int col) const
{
    // In Insert the buffer is the current record even though m_cur still points at a cached row.
    if (isEditing())
        return m_buffer[static_cast<size_t>(col)];
    return rowValue(m_cur, col);
}

QVariant Dataset::storedValue(int col) const
{
    // Original values exist only for a fetched row being browsed or edited; during insert they are
    // null.
    if (m_state == DatasetState::Insert || m_cur < 0 || m_cur >= recordCount())
        return {};
    return m_rows.value(static_cast<size_t>(m_cur), col);
}

void Dataset::setFieldValue(int col, const QVariant& value)
{
    if (!isEditing())
        throw UsageError(QStringLiteral("O conjunto de dados não está em modo de edição ou inclusão"));
    // The value is normalized and every validator for the column runs before storing; a validator
    // that throws leaves the buffer unchanged.
    QVariant v = normalizeValue(m_columns[static_cast<size_t>(col)], value);
    for (const auto& [name, validator] : m_validators)
        if (name.compare(m_columns[static_cast<size_t>(col)].name, Qt::CaseInsensitive) == 0)
            validator(v);
    m_buffer[static_cast<size_t>(col)] = std::move(v);
    m_modified = true;
    emit fieldChanged(col);
    // rowChanged is for cached rows only; the insert row is not in the cache yet.
    if (m_state == DatasetState::Edit)
        emit rowChanged(m_cur);
}

void Dataset::append()
{
    requireActive();
    checkBrowseMode();
    fire(m_hooks.beforeInsert);
    startInsert(recordCount());
}

void Dataset::insert()
{
    requireActive();
    checkBrowseMode();
    fire(m_hooks.beforeInsert);
    // Inserts before the current row, or at row 0 when there is none.
    startInsert(qMax(m_cur, 0));
}

void Dataset::startInsert(int position)
{
    m_buffer.assign(m_columns.size(), QVariant());
    m_insertPos = position;
    setState(DatasetState::Insert);
    fire(m_hooks.onNewRecord);
    // Reset after onNewRecord, so defaults set there alone do not make navigation post the record.
    m_modified = false;
    fire(m_hooks.afterInsert);
}

void Dataset::edit()
{
    requireActive();
    if (isEditing())
        return;
    // Editing an empty dataset starts an append instead.
    if (isEmpty()) {
        append();
        return;
    }
    fire(m_hooks.beforeEdit);
    m_buffer.resize(m_columns.size());
    for (size_t c = 0; c < m_columns.size(); ++c)
        m_buffer[c] = m_rows.value(static_cast<size_t>(m_cur), static_cast<int>(c));
    m_modified = false;
    setState(DatasetState::Edit);
    fire(m_hooks.afterEdit);
}

Statement& Dataset::statementFor(std::unique_ptr<Statement>& slot, const QString& sql, const char* what)
{
    if (sql.trimmed().isEmpty())
        throw UsageError(QStringLiteral("Conjunto de dados sem comando de %1").arg(QString::fromUtf8(what)));
    // Prepared on first use and kept for later posts.
    if (!slot)
        slot = std::make_unique<Statement>(transaction(), sql);
    return *slot;
}

void Dataset::bindChange(Statement& st, const std::vector<QVariant>& values, bool withOld)
{
    // Each parameter resolves in order: a field of that name (current values), then OLD_ plus a
    // field (stored values when withOld, else current ones), then a dataset parameter, or else an
    // error. So :OLD_ID in the update still finds the row after its ID was changed.
    for (const QString& name : st.paramNames()) {
        int c = fieldIndex(name);
        if (c >= 0) {
            st.setParam(name, values[static_cast<size_t>(c)]);
            continue;
        }
        if (name.startsWith(QLatin1String("OLD_")) && (c = fieldIndex(name.mid(4))) >= 0) {
            st.setParam(name, withOld ? storedValue(c) : values[static_cast<size_t>(c)]);
            continue;
        }
        if (m_params.contains(name)) {
            st.setParam(name, m_params.value(name));
            continue;
        }
        throw UsageError(QStringLiteral("Parâmetro '%1' não corresponde a nenhum campo").arg(name));
    }
}

void Dataset::post()
{
    requireActive();
    if (!isEditing())
        return;
    fire(m_hooks.beforePost);
    // A null or blank-text required field throws, and the dataset stays in its editing state.
    for (const auto& [name, display] : m_required) {
        const QVariant v = field(name).value();
        if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()))
            throw UsageError(QStringLiteral("Campo '%1' deve possuir um valor").arg(display));
    }
    const bool inserting = m_state == DatasetState::Insert;
    Statement& st = inserting ? statementFor(m_insert, m_insertSql, "inclusão") : statementFor(m_modify, m_modifySql, "alteração");
    bindChange(st, m_buffer, !inserting);
    st.execute();
    // Values the server returns (INSERT ... RETURNING) replace the ones typed or forecast.
    for (int i = 0; i < st.columnCount(); ++i) {
        const int c = fieldIndex(st.column(i).name);
        if (c >= 0)
            m_buffer[static_cast<size_t>(c)] = normalizeValue(m_columns[static_cast<size_t>(c)], st.value(i));
    }
    int row = m_cur;
    if (inserting) {
        // The remembered position is clamped to the cache, so an insert aimed at row 5 after rows
        // were removed down to three lands at row 3.
        row = qBound(0, m_insertPos, recordCount());
        m_rows.insertValues(static_cast<size_t>(row), m_buffer);
    } else {
        m_rows.replaceValues(static_cast<size_t>(row), m_buffer);
    }
    m_buffer.clear();
    m_modified = false;
    m_cur = row;
    setState(DatasetState::Browse);
    if (inserting) {
        // A row placed at the end is announced as appended; anywhere else, as inserted.
        if (row == recordCount() - 1)
            emit rowsAppended(row, row);
        else
            emit rowInserted(row);
    } else {
        emit rowChanged(row);
    }
    // With refresh SQL, the saved row is read back from the server, so server-side changes to it
    // replace the cached values.
    if (!m_refreshSql.trimmed().isEmpty())
        refreshRow(row);
    // With commit after change set, every post commits but keeps the transaction open.
    if (m_commitAfterChange)
        transaction().commitRetaining();
    m_bof = m_eof = false;
    fire(m_hooks.afterPost);
    emit currentChanged(m_cur);
}

void Dataset::cancel()
{
    if (!isEditing())
        return;
    fire(m_hooks.beforeCancel);
    m_buffer.clear();
    m_modified = false;
    const bool wasEdit = m_state == DatasetState::Edit;
    setState(DatasetState::Browse);
    // Keeps the current row within the cache.
    if (m_cur >= recordCount())
        m_cur = recordCount() - 1;
    if (wasEdit)
        emit rowChanged(m_cur);
    fire(m_hooks.afterCancel);
    emit currentChanged(m_cur);
}

void Dataset::deleteRecord()
{
    requireActive();
    // An unposted insert is simply cancelled; nothing reaches the server.
    if (m_state == DatasetState::Insert) {
        cancel();
        return;
    }
    // Any pending edit is discarded, not posted, before the delete.
    cancel();
    requireRow();
    fire(m_hooks.beforeDelete);
    Statement& st = statementFor(m_delete, m_deleteSql, "exclusão");
    std::vector<QVariant> stored(m_columns.size());
    for (size_t c = 0; c < m_columns.size(); ++c)
        stored[c] = m_rows.value(static_cast<size_t>(m_cur), static_cast<int>(c));
    // Binds the row as fetched, so OLD_ keys match what the server holds.
    bindChange(st, stored, true);
    st.execute();
    const int removed = m_cur;
    m_rows.remove(static_cast<size_t>(removed));
    emit rowRemoved(removed);
    if (m_cur >= recordCount())
        m_cur = recordCount() - 1;
    // After the last cached row is removed, one more is fetched so a cursor that is not exhausted
    // still yields a current row.
    if (recordCount() == 0)
        fetchMore(1), m_cur = recordCount() ? 0 : -1;
    m_bof = m_cur <= 0;
    m_eof = isEmpty();
    if (m_commitAfterChange)
        transaction().commitRetaining();
    fire(m_hooks.afterDelete);
    emit currentChanged(m_cur);
    fire(m_hooks.afterScroll);
}

void Dataset::refresh()
{
    requireActive();
    checkBrowseMode();
    // Reloads just the current row when refresh SQL exists; otherwise reopens the whole query,
    // keeping the position.
    if (!m_refreshSql.trimmed().isEmpty() && m_cur >= 0)
        refreshRow(m_cur);
    else
        reopen();
}

void Dataset::refreshRow(int row)
{
    Statement& st = statementFor(m_refresh, m_refreshSql, "releitura");
    std::vector<QVariant> values(m_columns.size());
    for (size_t c = 0; c < m_columns.size(); ++c)
        values[c] = m_rows.value(static_cast<size_t>(row), static_cast<int>(c));
    // Binds current cached values, OLD_ parameters included, since withOld is false.
    bindChange(st, values, false);
    st.open();
    if (!st.fetch()) {
        // Deleted meanwhile by another workstation.
        m_rows.remove(static_cast<size_t>(row));
        emit rowRemoved(row);
        if (m_cur >= recordCount())
            m_cur = recordCount() - 1;
        return;
    }
    // Columns the refresh statement does not return keep their cached values.
    for (int i = 0; i < st.columnCount(); ++i) {
        const int c = fieldIndex(st.column(i).name);
        if (c >= 0)
            values[static_cast<size_t>(c)] = normalizeValue(m_columns[static_cast<size_t>(c)], st.value(i));
    }
    st.close();
    m_rows.replaceValues(static_cast<size_t>(row), values);
    emit rowChanged(row);
}

// Navigation calls this first: a modified edit is posted and an untouched one cancelled, so moving
// away saves changes implicitly.
void Dataset::checkBrowseMode()
{
    if (!isEditing())
        return;
    if (m_modified)
        post();
    else
        cancel();
}

} // namespace db
