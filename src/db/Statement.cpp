/*
 * Prepares SQL on a transaction's connection through the Firebird object interface, binds QVariant
 * parameters into a server-described input buffer, and decodes output rows back into QVariants.
 * The constructor prepares the text, registers the Impl with the connection, and builds Slot
 * tables for the input and output messages. execute and open then encode the bound values,
 * rebuilding the input message when text outgrows its slot, run the statement and fill outBuf,
 * which value, isNull and valueOf read. Blobs travel through the transaction's attachment by their
 * quad ids, and each prepare and run goes through traced, which times it, masks secret parameter
 * values in errors and reports to the connection's trace sink.
 */
#include "Statement.h"

#include "StatementImpl.h"

#include "Secrets.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include "Bytes.h"

#include <cstring>
#include <ibase.h>

namespace db {

namespace {

// Type code of input slots that carry only a null indicator; encodeParams writes the indicator for
// such a slot and skips the value.
constexpr unsigned kSqlNull = 32766;

// Takes the pointer by reference and nulls it, so a second call or a call on an already null
// pointer does nothing.
void releaseMeta(Firebird::IMessageMetadata*& m) noexcept
{
    if (m)
        m->release();
    m = nullptr;
}

// Copies each field's layout from server metadata into a Slot; the low type bit, which Firebird
// uses to mark a nullable field, is cleared so the base SQL_ constants match in the switches. The
// status is checked only once, after the loop.
std::vector<Slot> slotsOf(Firebird::IMessageMetadata* meta)
{
    fb::Status st;
    const unsigned n = meta->getCount(&st);
    std::vector<Slot> out(n);
    for (unsigned i = 0; i < n; ++i) {
        Slot& s = out[i];
        s.sqlType = meta->getType(&st, i) & ~1u;
        s.sqlScale = meta->getScale(&st, i);
        s.length = meta->getLength(&st, i);
        s.offset = meta->getOffset(&st, i);
        s.nullOffset = meta->getNullOffset(&st, i);
        s.subType = meta->getSubType(&st, i);
        s.charset = meta->getCharSet(&st, i);
    }
    st.check();
    return out;
}

// Byte arrays pass unchanged; any other value is converted to a string and encoded as UTF-8, which
// is how every text and blob parameter gets its bytes.
QByteArray textBytes(const QVariant& v)
{
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray();
    return v.toString().toUtf8();
}

} // namespace

// Integer types with a negative scale become Numeric, a scaled count of units. A blob with subtype
// 1 is TextBlob and any other blob is Blob. Unrecognised types give Unknown, which decode turns
// into a null QVariant.
FieldType fieldTypeOf(const Slot& s)
{
    switch (s.sqlType) {
    case SQL_SHORT: return s.sqlScale < 0 ? FieldType::Numeric : FieldType::SmallInt;
    case SQL_LONG: return s.sqlScale < 0 ? FieldType::Numeric : FieldType::Integer;
    case SQL_INT64: return s.sqlScale < 0 ? FieldType::Numeric : FieldType::BigInt;
    case SQL_FLOAT: return FieldType::Float;
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return FieldType::Double;
    case SQL_TEXT: return FieldType::Char;
    case SQL_VARYING: return FieldType::VarChar;
    case SQL_TYPE_DATE: return FieldType::Date;
    case SQL_TYPE_TIME: return FieldType::Time;
    case SQL_TIMESTAMP: return FieldType::Timestamp;
    case SQL_BLOB: return s.subType == 1 ? FieldType::TextBlob : FieldType::Blob;
    case SQL_BOOLEAN: return FieldType::Boolean;
    default: return FieldType::Unknown;
    }
}

// Reads a whole blob named by the quad stored in a message buffer, opening it on tr->active(),
// which starts the transaction if it has no handle yet. Segments are appended in chunks of at most
// 32768 bytes until getSegment returns something other than OK or SEGMENT.
QByteArray readBlob(Transaction::Impl* tr, const unsigned char* quadBytes)
{
    ISC_QUAD quad;
    // Copies rather than casts, so the alignment of the slot offset inside the byte buffer does
    // not matter.
    std::memcpy(&quad, quadBytes, sizeof quad);
    fb::Status st;
    Firebird::IBlob* blob = attachmentOf(tr->connection)->openBlob(&st, tr->active(), &quad, 0, nullptr);
    st.check();
    QByteArray out;
    char chunk[32768];
    for (;;) {
        unsigned got = 0;
        const int r = blob->getSegment(&st, sizeof chunk, chunk, &got);
        if (st.failed()) {
            blob->release();
            st.check();
        }
        // A SEGMENT result still delivers got bytes, so they are appended before the loop decides
        // whether to go on.
        out.append(chunk, static_cast<qsizetype>(got));
        if (r != Firebird::IStatus::RESULT_OK && r != Firebird::IStatus::RESULT_SEGMENT)
            break;
    }
    blob->close(&st);
    if (st.failed())
        blob->release();
    return out;
}

namespace {

// Creates a blob on the transaction, writes data in pieces, and stores the new blob's quad id in
// the parameter's slot so the statement refers to it.
void writeBlob(Transaction::Impl* tr, unsigned char* quadBytes, const QByteArray& data, bool text)
{
    // Text is written as UTF8 text so the server stores it in the column's character set.
    static const unsigned char textBpb[] = {isc_bpb_version1, isc_bpb_source_type, 1, 1, isc_bpb_source_interp, 1, 4,
                                            isc_bpb_target_type, 1, 1, isc_bpb_target_interp, 1, 4};
    ISC_QUAD quad;
    fb::Status st;
    Firebird::IBlob* blob = attachmentOf(tr->connection)
                                ->createBlob(&st, tr->active(), &quad, text ? sizeof textBpb : 0, text ? textBpb : nullptr);
    st.check();
    // Empty data writes no segment, but the blob is still created, closed and its id stored, so an
    // empty value gives an empty blob rather than NULL.
    for (qsizetype pos = 0; pos < data.size(); pos += 32768) {
        // Pieces are at most 32768 bytes; for 70000 bytes they are 32768, 32768 and 4464.
        const auto len = static_cast<unsigned>(qMin<qsizetype>(32768, data.size() - pos));
        blob->putSegment(&st, len, data.constData() + pos);
        if (st.failed()) {
            blob->release();
            st.check();
        }
    }
    blob->close(&st);
    if (st.failed()) {
        blob->release();
        st.check();
    }
    // The id reaches the slot only after a successful close, since each failure above throws
    // through st.check.
    std::memcpy(quadBytes, &quad, sizeof quad);
}

} // namespace

// The cursor is closed before metadata and the statement are released. Removing this from the
// connection's list keeps the connection from reaching a destroyed Impl.
Statement::Impl::~Impl()
{
    closeCursor();
    releaseMeta(serverIn);
    releaseMeta(inMeta);
    releaseMeta(outMeta);
    freeStatement();
    if (connection)
        std::erase(connection->statements, this);
}

// The cursor is closed first because it belongs to the statement. If free fails, only the local
// reference is released, and stmt is nulled either way so live() throws afterwards.
void Statement::Impl::freeStatement() noexcept
{
    closeCursor();
    if (!stmt)
        return;
    fb::Status st;
    stmt->free(&st);
    if (st.failed())
        stmt->release();
    stmt = nullptr;
}

// Turns use after the statement was freed into a UsageError instead of a call through a null
// pointer.
Firebird::IStatement* Statement::Impl::live() const
{
    if (!stmt)
        throw UsageError(QStringLiteral("Conexão com o banco de dados não está aberta"));
    return stmt;
}

// On success reports kind, SQL, parameter texts (Execute only) and the duration in microseconds. A
// DbError is rebuilt with every bound secret removed from each status argument and from the
// message, tagged with the database, reported as an Error event and rethrown. A UsageError is
// rethrown unchanged when no secret is bound, otherwise with the secrets removed.
template <class F>
void Statement::Impl::traced(TraceKind kind, F&& run)
{
    // Before the statement is registered, the transaction's connection tells.
    const Connection::Impl* conn = connection ? connection : tr->connection;
    // Reporting is skipped with no sink, but errors are still cleaned and rethrown.
    const TraceSink* sink = conn && conn->trace ? &conn->trace : nullptr;
    QElapsedTimer clock;
    clock.start();
    try {
        run();
    } catch (DbError& e) {
        // A server message may quote the value it refused (a domain check does).
        const QStringList secrets = secretValues();
        DbError shown(e);
        if (!secrets.isEmpty()) {
            std::vector<DbError::Arg> status = e.status();
            for (DbError::Arg& a : status)
                a.text = withoutSecrets(QString::fromStdString(a.text), secrets).toStdString();
            shown = DbError(std::move(status), withoutSecrets(e.message(), secrets));
        }
        if (conn)
            shown.setDatabase(conn->params.database);
        if (sink)
            (*sink)({TraceKind::Error, sql + QStringLiteral("\n") + shown.message(), paramTexts(), clock.nsecsElapsed() / 1000});
        throw shown;
    } catch (UsageError& e) {
        // A conversion names the value it could not take.
        const QStringList secrets = secretValues();
        if (secrets.isEmpty())
            throw;
        throw UsageError(withoutSecrets(e.message(), secrets));
    }
    if (sink)
        (*sink)({kind, sql, kind == TraceKind::Execute ? paramTexts() : QStringList(), clock.nsecsElapsed() / 1000});
}

// Null shows as NULL, and byte arrays only by size (five bytes as "<5 bytes>"), so binary data
// never lands in a trace.
QString Statement::Impl::shownValue(const QVariant& v)
{
    return v.isNull() ? QStringLiteral("NULL")
           : v.typeId() == QMetaType::QByteArray ? QStringLiteral("<%1 bytes>").arg(v.toByteArray().size())
                                                 : v.toString();
}

// Unnamed positional parameters are labelled by 1-based position, the first as "1".
QStringList Statement::Impl::paramTexts() const
{
    QStringList out;
    for (size_t i = 0; i < values.size(); ++i) {
        const QString name = parsed.names.value(static_cast<qsizetype>(i));
        out << shownParam(name.isEmpty() ? QString::number(i + 1) : name, shownValue(values[i]));
    }
    return out;
}

// Collects each non-null value whose parameter name isSecretName accepts. Byte arrays are read as
// UTF-8 so they match the text a server message would quote.
QStringList Statement::Impl::secretValues() const
{
    QStringList out;
    for (size_t i = 0; i < values.size(); ++i) {
        const QVariant& v = values[i];
        if (!v.isNull() && isSecretName(parsed.names.value(static_cast<qsizetype>(i))))
            out << (v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString());
    }
    return out;
}

Firebird::ITransaction* Statement::Impl::handle() const
{
    return tr->active();
}

// If close fails, the reference is still released, and cursor is nulled either way so isOpen
// reports false.
void Statement::Impl::closeCursor() noexcept
{
    if (!cursor)
        return;
    fb::Status st;
    cursor->close(&st);
    if (st.failed())
        cursor->release();
    cursor = nullptr;
}

// Builds inMeta from the server's input metadata, retyping each parameter with a nonzero
// inTextLength as VARYING of that length; parameters with 0 keep the server's type. Slots are then
// recomputed and a zeroed buffer of the new message length is allocated.
void Statement::Impl::buildInput()
{
    fb::Status st;
    Firebird::IMetadataBuilder* b = serverIn->getBuilder(&st);
    st.check();
    for (unsigned i = 0; i < inTextLength.size(); ++i) {
        if (inTextLength[i] == 0)
            continue;
        b->setType(&st, i, SQL_VARYING);
        b->setLength(&st, i, inTextLength[i]);
    }
    Firebird::IMessageMetadata* meta = b->getMetadata(&st);
    // The builder is released before the status check, so a failure does not keep it alive.
    b->release();
    st.check();
    // The old metadata is replaced only once the new one exists.
    releaseMeta(inMeta);
    inMeta = meta;
    inSlots = slotsOf(inMeta);
    inBuf.assign(inMeta->getMessageLength(&st), 0);
    st.check();
}

// Returns at once when the statement has no inputs. Because inMeta starts null, the first call
// always builds the input message.
void Statement::Impl::encodeParams()
{
    if (!serverIn)
        return;
    // Grow text slots that are too small for the bound text; the server checks the real size.
    bool grow = !inMeta;
    for (size_t i = 0; i < values.size(); ++i) {
        if (inTextLength[i] && !values[i].isNull()) {
            const auto need = static_cast<unsigned>(textBytes(values[i]).size());
            if (need > inTextLength[i]) {
                // Lengths are capped at 32765 bytes. For example, a 40-byte value for a
                // VARCHAR(10) parameter widens the slot to 40, so the server and not the client
                // rejects the overlong text.
                inTextLength[i] = qMin(need, 32765u);
                grow = true;
            }
        }
    }
    if (grow)
        buildInput();

    for (size_t i = 0; i < inSlots.size(); ++i) {
        const Slot& s = inSlots[i];
        const QVariant& v = values[i];
        unsigned char* p = inBuf.data() + s.offset;
        const bool null = v.isNull();
        // The null indicator is written for every slot, -1 for null and 0 otherwise, before any
        // value.
        store<short>(inBuf.data() + s.nullOffset, null ? -1 : 0);
        if (null || s.sqlType == kSqlNull)
            continue;
        switch (s.sqlType) {
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64: {
            // fitInteger checks the value against the slot width of 2, 4 or 8 bytes. Scaled slots
            // first convert to units; 12.34 into a scale -2 slot gives 1234.
            const qint64 units = fitInteger(s.sqlScale < 0 ? variantToNumeric(v, -s.sqlScale).units : variantToInteger(v),
                                            s.sqlType == SQL_SHORT ? 2 : s.sqlType == SQL_LONG ? 4 : 8, v);
            if (s.sqlType == SQL_SHORT)
                store<qint16>(p, static_cast<qint16>(units));
            else if (s.sqlType == SQL_LONG)
                store<qint32>(p, static_cast<qint32>(units));
            else
                store<qint64>(p, units);
            break;
        }
        case SQL_FLOAT:
            store<float>(p, static_cast<float>(variantToNumeric(v, 9).toDouble()));
            break;
        case SQL_DOUBLE:
        case SQL_D_FLOAT: {
            bool ok = false;
            // A direct double conversion is tried first, and only values QVariant cannot convert
            // fall back to numeric parsing with 9 decimals.
            double d = v.toDouble(&ok);
            if (!ok)
                d = variantToNumeric(v, 9).toDouble();
            store<double>(p, d);
            break;
        }
        case SQL_VARYING: {
            const QByteArray bytes = textBytes(v);
            // The VARYING layout is a 2-byte length followed by the bytes, and the copy is cut at
            // the slot length.
            const auto len = static_cast<unsigned short>(qMin<qsizetype>(bytes.size(), s.length));
            store<unsigned short>(p, len);
            std::memcpy(p + 2, bytes.constData(), len);
            break;
        }
        case SQL_TYPE_DATE:
            store<qint32>(p, toIscDate(variantToDate(v)));
            break;
        case SQL_TYPE_TIME:
            store<quint32>(p, toIscTime(variantToTime(v)));
            break;
        case SQL_TIMESTAMP: {
            const QDateTime dt = variantToDateTime(v);
            store<qint32>(p, toIscDate(dt.date()));
            // A timestamp is a date word followed by a time word 4 bytes later, the layout decode
            // reads back.
            store<quint32>(p + 4, toIscTime(dt.time()));
            break;
        }
        case SQL_BLOB:
            // The blob is created and filled during encoding, and only its id goes into the
            // buffer. Subtype 1 asks writeBlob for the text conversion.
            writeBlob(tr, p, textBytes(v), s.subType == 1);
            break;
        case SQL_BOOLEAN:
            *p = v.toBool() ? 1 : 0;
            break;
        default:
            throw UsageError(QStringLiteral("Tipo de parâmetro não suportado (%1)").arg(s.sqlType));
        }
    }
}

QVariant Statement::Impl::decode(int i) const
{
    return decode(outBuf.data(), i);
}

// Works on any buffer laid out like outBuf, which is what lets valueOf decode copied rows. A
// nonzero null indicator gives an invalid QVariant.
QVariant Statement::Impl::decode(const unsigned char* row, int i) const
{
    const Slot& s = outSlots[static_cast<size_t>(i)];
    const unsigned char* p = row + s.offset;
    if (load<short>(row + s.nullOffset))
        return {};
    switch (fieldTypeOf(s)) {
    case FieldType::SmallInt: return int(load<qint16>(p));
    case FieldType::Integer: return int(load<qint32>(p));
    case FieldType::BigInt: return qlonglong(load<qint64>(p));
    case FieldType::Numeric: {
        // Units are read at the slot's width and scaled; 1234 with scale -2 decodes as the double
        // 12.34.
        const qint64 units = s.sqlType == SQL_SHORT ? load<qint16>(p) : s.sqlType == SQL_LONG ? load<qint32>(p) : load<qint64>(p);
        return Numeric{units, -s.sqlScale}.toDouble();
    }
    case FieldType::Float: return double(load<float>(p));
    case FieldType::Double: return load<double>(p);
    case FieldType::Char: {
        qsizetype n = s.length;
        // CHAR comes padded with spaces to its byte length, and the trailing spaces are stripped,
        // so "AB" in CHAR(5) returns "AB".
        while (n > 0 && p[n - 1] == ' ')
            --n;
        return QString::fromUtf8(reinterpret_cast<const char*>(p), n);
    }
    case FieldType::VarChar:
        return QString::fromUtf8(reinterpret_cast<const char*>(p + 2), load<unsigned short>(p));
    case FieldType::Date: return fromIscDate(load<qint32>(p));
    case FieldType::Time: return fromIscTime(load<quint32>(p));
    case FieldType::Timestamp: return QDateTime(fromIscDate(load<qint32>(p)), fromIscTime(load<quint32>(p + 4)));
    // Blob contents are fetched at decode time through the statement's transaction, so decoding a
    // copied row needs that transaction still usable.
    case FieldType::TextBlob: return QString::fromUtf8(readBlob(tr, p));
    case FieldType::Blob: return readBlob(tr, p);
    case FieldType::Boolean: return *p != 0;
    case FieldType::Unknown: break;
    }
    return {};
}

// The text is rewritten by parseNamedParams for Named style and prepared with the connection's
// dialect. The Impl is registered with the connection only after the prepare succeeds.
Statement::Statement(Transaction& tr, const QString& sql, ParamStyle style) : m_impl(std::make_unique<Impl>())
{
    Impl& d = *m_impl;
    d.tr = tr.impl();
    d.sql = sql;
    if (style == ParamStyle::Named)
        d.parsed = parseNamedParams(sql);
    else
        d.parsed.sql = sql;

    Firebird::IAttachment* att = attachmentOf(tr.connection());
    fb::Status st;
    const QByteArray text = d.parsed.sql.toUtf8();
    d.stmt = att->prepare(&st, d.handle(), 0, text.constData(), static_cast<unsigned>(tr.connection().dialect()),
                          Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    // The check runs inside traced, so a prepare error is reported and cleaned of secrets; traced
    // falls back to tr->connection because connection is not set yet.
    d.traced(TraceKind::Prepare, [&] { st.check(); });
    d.connection = tr.connection().impl();
    d.connection->statements.push_back(&d);
    d.type = d.stmt->getType(&st);
    d.serverIn = d.stmt->getInputMetadata(&st);
    d.outMeta = d.stmt->getOutputMetadata(&st);
    st.check();

    const unsigned nIn = d.serverIn->getCount(&st);
    // With no inputs the metadata is dropped, so encodeParams returns early and execute passes no
    // input message.
    if (nIn == 0) {
        releaseMeta(d.serverIn);
    } else {
        d.values.assign(nIn, QVariant());
        d.inTextLength.assign(nIn, 0);
        for (unsigned i = 0; i < nIn; ++i) {
            const unsigned t = d.serverIn->getType(&st, i) & ~1u;
            if (t == SQL_TEXT || t == SQL_VARYING)
                d.inTextLength[i] = qMax(1u, d.serverIn->getLength(&st, i));
        }
        // When names cannot be matched one to one with server parameters, every name is blank, so
        // binding by name finds nothing and only positions work.
        if (style == ParamStyle::Raw || d.parsed.names.size() != static_cast<qsizetype>(nIn))
            d.parsed.names = QStringList(static_cast<qsizetype>(nIn), QString());
    }

    const unsigned nOut = d.outMeta->getCount(&st);
    st.check();
    if (nOut == 0) {
        releaseMeta(d.outMeta);
    } else {
        d.outSlots = slotsOf(d.outMeta);
        d.outBuf.assign(d.outMeta->getMessageLength(&st), 0);
        d.columns.resize(nOut);
        for (unsigned i = 0; i < nOut; ++i) {
            Column& c = d.columns[i];
            c.name = QString::fromUtf8(d.outMeta->getAlias(&st, i));
            c.relation = QString::fromUtf8(d.outMeta->getRelation(&st, i));
            c.field = QString::fromUtf8(d.outMeta->getField(&st, i));
            c.type = fieldTypeOf(d.outSlots[i]);
            c.scale = -d.outSlots[i].sqlScale;
            c.length = d.outSlots[i].length;
            c.nullable = d.outMeta->isNullable(&st, i);
            // Columns without an alias fall back to the field name.
            if (c.name.isEmpty())
                c.name = c.field;
        }
        st.check();
    }
}

Statement::Statement(Statement&&) noexcept = default;
Statement& Statement::operator=(Statement&&) noexcept = default;
Statement::~Statement() = default;

const QString& Statement::sql() const { return m_impl->sql; }

bool Statement::isSelect() const
{
    // The type comes from the server at prepare time, and SELECT ... FOR UPDATE counts as a select
    // here too.
    return m_impl->type == isc_info_sql_stmt_select || m_impl->type == isc_info_sql_stmt_select_for_upd;
}

bool Statement::isPlainSelect() const { return m_impl->type == isc_info_sql_stmt_select; }

Column Statement::paramColumn(int index) const
{
    if (index < 0 || index >= paramCount())
        throw UsageError(QStringLiteral("Parâmetro %1 fora de faixa").arg(index));
    // Slots are rebuilt from serverIn on each call, so this is the server's declared type, not a
    // VARYING widened by encodeParams.
    const Slot s = slotsOf(m_impl->serverIn).at(static_cast<size_t>(index));
    Column c;
    c.name = m_impl->parsed.names.value(index);
    c.type = fieldTypeOf(s);
    c.scale = -s.sqlScale;
    c.length = s.length;
    return c;
}

Transaction& Statement::transaction() const { return *m_impl->tr->owner; }

int Statement::paramCount() const { return static_cast<int>(m_impl->values.size()); }

QStringList Statement::paramNames() const
{
    QStringList out;
    // Blank positional names are skipped and repeated names kept once, in first-use order.
    for (const QString& n : m_impl->parsed.names)
        if (!n.isEmpty() && !out.contains(n))
            out << n;
    return out;
}

bool Statement::hasParam(const QString& name) const
{
    // The argument is upper-cased before the lookup, matching how the names are stored.
    return m_impl->parsed.names.contains(name.toUpper());
}

void Statement::setParam(const QString& name, const QVariant& value)
{
    const QString key = name.toUpper();
    bool found = false;
    // Every position sharing the name gets the value, so :ID used twice sets both slots.
    for (qsizetype i = 0; i < m_impl->parsed.names.size(); ++i) {
        if (m_impl->parsed.names[i] == key) {
            m_impl->values[static_cast<size_t>(i)] = value;
            found = true;
        }
    }
    if (!found)
        throw UsageError(QStringLiteral("Parâmetro '%1' não existe no comando").arg(name));
}

void Statement::setParam(int index, const QVariant& value)
{
    if (index < 0 || index >= paramCount())
        throw UsageError(QStringLiteral("Parâmetro %1 fora de faixa").arg(index));
    m_impl->values[static_cast<size_t>(index)] = value;
}

void Statement::clearParams()
{
    for (QVariant& v : m_impl->values)
        v = QVariant();
}

// Any open cursor is closed first. hasRow becomes true whenever an output message exists, so
// value() reads the single row the server wrote into outBuf.
void Statement::execute()
{
    Impl& d = *m_impl;
    d.closeCursor();
    d.traced(TraceKind::Execute, [&] {
        d.encodeParams();
        fb::Status st;
        d.live()->execute(&st, d.handle(), d.inMeta, d.inMeta ? d.inBuf.data() : nullptr, d.outMeta,
                          d.outMeta ? d.outBuf.data() : nullptr);
        st.check();
        d.hasRow = d.outMeta != nullptr;
        d.affected = d.stmt->getAffectedRecords(&st);
        st.check();
    });
}

void Statement::open()
{
    Impl& d = *m_impl;
    d.closeCursor();
    d.traced(TraceKind::Execute, [&] {
        d.encodeParams();
        fb::Status st;
        // hasRow stays false until fetch succeeds, so value() throws before the first fetch.
        d.cursor = d.live()->openCursor(&st, d.handle(), d.inMeta, d.inMeta ? d.inBuf.data() : nullptr, d.outMeta, 0);
        st.check();
        d.hasRow = false;
    });
}

bool Statement::fetch()
{
    Impl& d = *m_impl;
    if (!d.cursor)
        return false;
    fb::Status st;
    const int r = d.cursor->fetchNext(&st, d.outBuf.data());
    st.check();
    // Any result other than OK ends the rows, and the cursor is closed, so later fetches return
    // false.
    d.hasRow = r == Firebird::IStatus::RESULT_OK;
    if (!d.hasRow)
        d.closeCursor();
    return d.hasRow;
}

void Statement::close() { m_impl->closeCursor(); }

bool Statement::isOpen() const { return m_impl->cursor != nullptr; }

quint64 Statement::rowsAffected() const { return m_impl->affected; }

QString Statement::plan() const
{
    fb::Status st;
    // false requests the plain, not the detailed, plan text.
    const char* text = m_impl->live()->getPlan(&st, false);
    st.check();
    return QString::fromUtf8(text).trimmed();
}

int Statement::columnCount() const { return static_cast<int>(m_impl->columns.size()); }

const Column& Statement::column(int index) const { return m_impl->columns.at(static_cast<size_t>(index)); }

int Statement::columnIndex(const QString& name) const
{
    for (size_t i = 0; i < m_impl->columns.size(); ++i)
        if (m_impl->columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

bool Statement::isNull(int index) const
{
    const Slot& s = m_impl->outSlots.at(static_cast<size_t>(index));
    // Reads the indicator from outBuf without the hasRow check that value makes.
    return load<short>(m_impl->outBuf.data() + s.nullOffset) != 0;
}

QVariant Statement::value(int index) const
{
    if (index < 0 || index >= columnCount())
        throw UsageError(QStringLiteral("Coluna %1 fora de faixa").arg(index));
    if (!m_impl->hasRow)
        throw UsageError(QStringLiteral("Não há linha corrente no comando"));
    return m_impl->decode(index);
}

QVariant Statement::value(const QString& name) const
{
    const int i = columnIndex(name);
    if (i < 0)
        throw UsageError(QStringLiteral("Campo '%1' não encontrado").arg(name));
    return value(i);
}

void Statement::copyRow(std::vector<unsigned char>& into) const
{
    if (!m_impl->hasRow)
        throw UsageError(QStringLiteral("Não há linha corrente no comando"));
    // Blobs are copied only as ids, so reading them later still needs the server.
    into.assign(m_impl->outBuf.begin(), m_impl->outBuf.end());
}

QVariant Statement::valueOf(const std::vector<unsigned char>& row, int index) const
{
    if (index < 0 || index >= columnCount())
        throw UsageError(QStringLiteral("Coluna %1 fora de faixa").arg(index));
    // The buffer size is the only check that the row came from this statement.
    if (row.size() != m_impl->outBuf.size())
        throw UsageError(QStringLiteral("Linha copiada de outro comando"));
    return m_impl->decode(row.data(), index);
}

qint64 Statement::asInt64(int index) const
{
    const QVariant v = value(index);
    // Numerics decode as double and are rounded, not truncated, so 2.5 gives 3.
    return v.typeId() == QMetaType::Double ? qRound64(v.toDouble()) : v.toLongLong();
}

double Statement::asDouble(int index) const { return value(index).toDouble(); }

QString Statement::asString(int index) const { return value(index).toString(); }

// Uses Named style. An unknown key throws before anything is executed, and the statement is freed
// on return.
quint64 Statement::exec(Transaction& tr, const QString& sql, const QVariantMap& params)
{
    Statement s(tr, sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        s.setParam(it.key(), it.value());
    s.execute();
    return s.rowsAffected();
}

} // namespace db
