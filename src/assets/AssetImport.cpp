/*
 * Imports assets from a spreadsheet into BENSATONIO. run() reads the first row as headers, trims
 * trailing unmapped columns and checks the mapping. A Run object then loads five lookup tables
 * into memory, prepares its statements and processes rows in one transaction: convert the cells,
 * find the asset that owns the first tag, check required fields and tags, resolve the supplier and
 * the lookups, then insert, update or count the row as unchanged. Each written row sits between a
 * savepoint and its release, so a refused row is undone alone. Cancel and dry run roll everything
 * back.
 */
#include "AssetImport.h"

#include "AssetRules.h"
#include "SheetReader.h"

#include <data/Clock.h>
#include <data/ProcessValues.h>
#include <data/TextHelpers.h>
#include <db/Connection.h>
#include <db/DbError.h>
#include <db/Statement.h>
#include <db/Transaction.h>

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <cmath>

namespace assets {

namespace {

// Chooses how convert() reads and checks a cell of that field.
enum class Kind { Text, Tag, Date, Money, Life, Flag, Lookup };

// One row per field: how the import reads it and which BENSATONIO column receives it.
struct FieldSpec {
    ImportField field;
    const char* name;   // as the user knows it
    const char* column; // of BENSATONIO
    Kind kind;
    int width;             // of a text column
    const char* aliases;   // other header names, separated by "|"
};

// The order here is the order the window offers.
const FieldSpec kSpecs[] = {
    {ImportField::Nenhum, "(ignorar)", "", Kind::Text, 0, ""},
    {ImportField::Tombo, "Tombo", "PLACA", Kind::Tag, 20, "placa|tombamento|tmb|tmbhvrz"},
    {ImportField::TomboSS, "Tombo SS", "PLACA2", Kind::Tag, 8, "placa2|tombo2|tombozez"},
    {ImportField::TomboOS, "Tombo OS", "PLACA3", Kind::Tag, 8, "placa3|tombo3|tombopvrz"},
    {ImportField::Descricao, "Descrição", "NOME", Kind::Text, 200, "nome|bem|equipamento|item"},
    {ImportField::Unidade, "Unidade", "UNIDADE", Kind::Lookup, 40, "filial|codunidade"},
    {ImportField::Setor, "Setor", "SETOR", Kind::Lookup, 40, ""},
    {ImportField::Grupo, "Grupo", "GRUPO", Kind::Lookup, 40, "grupobensatonial"},
    {ImportField::SubGrupo, "Sub-Grupo", "GRUPO1", Kind::Lookup, 40, "grupo1"},
    {ImportField::ModeloBensatonial, "Modelo Bensatonial", "GRUPOGENERICO", Kind::Lookup, 100, "grupogenerico"},
    {ImportField::Fornecedor, "Fornecedor", "CLIFOR", Kind::Lookup, 0, "clifor|cnpj|cnpjfornecedor|codfornecedor"},
    {ImportField::Compra, "Compra", "COMPRA", Kind::Date, 0, "aquisicao|datacompra|dataaquisicao"},
    {ImportField::Baixa, "Baixa", "BAIXA", Kind::Date, 0, "databaixa"},
    {ImportField::Garantia, "Garantia até", "GARANTIA", Kind::Date, 0, "garantia"},
    {ImportField::DataTombo, "Data do Tombo", "DATATOMBO", Kind::Date, 0, "datatombo"},
    {ImportField::Instalacao, "Instalado em", "INSTALACAO", Kind::Date, 0, "instalacao"},
    {ImportField::Recebido, "Recebido", "RECEBIDO", Kind::Date, 0, "recebimento"},
    {ImportField::Valor, "Valor", "VALOR", Kind::Money, 0, "valoraquisicao"},
    {ImportField::Residual, "Residual", "RESIDUAL", Kind::Money, 0, "vlresidual|valorresidual"},
    {ImportField::Correcao, "Correção", "CORRECAO", Kind::Money, 0, ""},
    {ImportField::VidaUtil, "Vida Util", "VIDAUTIL", Kind::Life, 0, "vidautilano|vidautilanos"},
    {ImportField::Serial, "Serial", "SERIAL", Kind::Text, 50, "numerodeserie|serie"},
    {ImportField::Marca, "Marca", "MARCA", Kind::Text, 20, "fabricante"},
    {ImportField::Modelo, "Modelo", "MODELO", Kind::Text, 20, ""},
    {ImportField::Estado, "Estado", "ESTADO", Kind::Text, 20, "conservacao"},
    {ImportField::NF, "NF", "NF", Kind::Text, 12, "notafiscal"},
    {ImportField::Contabil, "Contábil", "CONTABIL", Kind::Flag, 1, ""},
    {ImportField::Doacao, "Doação", "DOACAO", Kind::Flag, 1, ""},
    {ImportField::Observacao, "Observação", "OBSERVACAO", Kind::Text, 32000, "observacoes|obs"},
};

// Indexes kSpecs by the enum's value, so each row must sit at its field's index with Nenhum at 0;
// reordering the table apart from the enum breaks every lookup.
const FieldSpec& spec(ImportField f)
{
    return kSpecs[static_cast<int>(f)];
}

QString normalized(const QString& text)
{
    // After TiraAcentos and lower-casing, every character outside a–z and 0–9 is removed, so "Vida
    // Util" becomes "vidautil".
    QString plain = data::TiraAcentos(text).toLower();
    plain.remove(QRegularExpression(QStringLiteral("[^a-z0-9]")));
    return plain;
}

// A description as lookups compare it: no case, no accents, single blanks.
QString descriptionKey(const QString& text)
{
    // simplified() trims the ends and collapses inner whitespace runs to one space, so "  mesa  de
    // escritorio" and "MESA DE ESCRITORIO" give the same key.
    return data::TiraAcentos(text).toUpper().simplified();
}

} // namespace

QString importFieldName(ImportField field)
{
    return QString::fromUtf8(spec(field).name);
}

const QList<ImportField>& importFields()
{
    // Built once on first call, in kSpecs order with Nenhum included.
    static const QList<ImportField> all = [] {
        QList<ImportField> l;
        for (const FieldSpec& s : kSpecs)
            l << s.field;
        return l;
    }();
    return all;
}

ImportField importFieldNamed(const QString& text)
{
    // Built once: each field answers to its normalized display name, its column name and its
    // aliases. Nenhum is left out, so unknown headers fall to the default. Where two fields share
    // a key, the later insert wins.
    static const QHash<QString, ImportField> names = [] {
        QHash<QString, ImportField> h;
        for (const FieldSpec& s : kSpecs) {
            if (s.field == ImportField::Nenhum)
                continue;
            h.insert(normalized(QString::fromUtf8(s.name)), s.field);
            h.insert(normalized(QString::fromLatin1(s.column)), s.field);
            for (const QString& a : QString::fromLatin1(s.aliases).split(u'|', Qt::SkipEmptyParts))
                h.insert(a, s.field);
        }
        return h;
    }();
    // Example: header "Nota Fiscal" normalizes to "notafiscal", an alias of NF; an unknown header
    // gives Nenhum.
    return names.value(normalized(text), ImportField::Nenhum);
}

QList<ImportField> proposeMapping(const QStringList& headers)
{
    QList<ImportField> mapping;
    QSet<ImportField> taken;
    for (const QString& h : headers) {
        // A field already claimed by an earlier header is not proposed again: with headers "Placa"
        // and "Tombo", both naming Tombo, the second column maps to Nenhum.
        ImportField f = importFieldNamed(h);
        if (taken.contains(f))
            f = ImportField::Nenhum;
        if (f != ImportField::Nenhum)
            taken.insert(f);
        mapping << f;
    }
    return mapping;
}

QString cellText(const QVariant& cell)
{
    switch (cell.typeId()) {
    case QMetaType::Double: {
        const double d = cell.toDouble();
        // Whole doubles below 1e15 print without decimals, so 12345678.0 reads "12345678" rather
        // than QString::number's default "1.23457e+07". Other values keep 15 significant digits.
        if (std::abs(d) < 1e15 && d == std::floor(d))
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', 15);
    }
    case QMetaType::QDate: return cell.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: return cell.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    default: return cell.toString();
    }
}

std::optional<double> parseNumber(const QVariant& cell)
{
    // Numeric cells are taken as they are; only text goes through the format checks below.
    if (cell.typeId() == QMetaType::Double)
        return cell.toDouble();
    QString t = cell.toString().trimmed();
    if (t.startsWith(QStringLiteral("R$")))
        t = t.mid(2).trimmed();
    t.remove(u' ');
    // Brazilian form: an optional sign, digits either plain or grouped by dots in threes, then
    // optional comma decimals, as in "1.234,56" or "1234".
    static const QRegularExpression brazilian(QStringLiteral("^[-+]?(\\d{1,3}(\\.\\d{3})+|\\d+)(,\\d+)?$"));
    static const QRegularExpression plain(QStringLiteral("^[-+]?\\d+\\.\\d+$"));
    // Dot decimals are accepted only when the text can't be read as Brazilian. "12.50" is plain
    // and gives 12.5, but "1.234" matches the grouped form and becomes 1234.
    if (plain.match(t).hasMatch() && !brazilian.match(t).hasMatch())
        return t.toDouble();
    if (!brazilian.match(t).hasMatch())
        return std::nullopt;
    // Example: "R$ 1.234,56" becomes "1.234,56", then "1234,56", then "1234.56", which gives
    // 1234.56.
    t.remove(u'.');
    t.replace(u',', u'.');
    bool ok = false;
    const double d = t.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

std::optional<QDate> parseDate(const QVariant& cell, int currentYear)
{
    switch (cell.typeId()) {
    case QMetaType::QDate: return cell.toDate().isValid() ? std::optional<QDate>(cell.toDate()) : std::nullopt;
    case QMetaType::QDateTime: return cell.toDateTime().isValid() ? std::optional<QDate>(cell.toDateTime().date()) : std::nullopt;
    case QMetaType::Double: {
        // The spreadsheets' day count (1 = 01/01/1900, their leap-year slip included).
        const double d = cell.toDouble();
        // Counts below 1 or above 2958465 are refused.
        if (d < 1 || d > 2958465)
            return std::nullopt;
        // floor drops the time of day, so 100.75 gives the same day as 100.
        return QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(d)));
    }
    default: break;
    }
    const QString t = cell.toString().trimmed();
    // Day first, with "/", "." or "-" as separators and a two- or four-digit year; a trailing time
    // is allowed and ignored.
    static const QRegularExpression dmy(QStringLiteral("^(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{4}|\\d{2})(\\s+\\d{1,2}:\\d{2}(:\\d{2})?)?$"));
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})([T ]\\d{2}:\\d{2}(:\\d{2})?)?$"));
    QDate date;
    if (const auto m = dmy.match(t); m.hasMatch()) {
        int year = m.captured(3).toInt();
        // Two-digit years are widened by data::expandTwoDigitYear relative to the current year
        // passed in.
        if (m.captured(3).size() == 2)
            year = data::expandTwoDigitYear(year, currentYear);
        // An impossible day or month makes the QDate invalid, so day 31 of month 2 ends as nullopt
        // below.
        date = QDate(year, m.captured(2).toInt(), m.captured(1).toInt());
    } else if (const auto i = iso.match(t); i.hasMatch()) {
        date = QDate(i.captured(1).toInt(), i.captured(2).toInt(), i.captured(3).toInt());
    }
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

QString ImportResult::summary() const
{
    // Each row that completes is counted in exactly one of the last five totals.
    QString s = QStringLiteral("%1 linhas lidas: %2 incluídas, %3 atualizadas, %4 sem alteração, %5 ignoradas (tombo já cadastrado), %6 recusadas")
                    .arg(rows)
                    .arg(inserted)
                    .arg(updated)
                    .arg(unchanged)
                    .arg(skipped)
                    .arg(refused);
    // The totals still show what the rows would have done; this line adds that nothing was saved.
    if (cancelled)
        s += QStringLiteral(". Importação cancelada: nada foi gravado");
    return s;
}

QStringList AssetImporter::mappingErrors(const QStringList& headers, const QList<ImportField>& mapping)
{
    QStringList errors;
    QHash<ImportField, int> first;
    for (int i = 0; i < mapping.size(); ++i) {
        const ImportField f = mapping[i];
        if (f == ImportField::Nenhum)
            continue;
        // Duplicates are reported with both headers, the first column seen and the current one;
        // headers.value gives an empty name for positions past the headers.
        if (first.contains(f))
            errors << QStringLiteral("O campo %1 está em duas colunas: '%2' e '%3'")
                          .arg(importFieldName(f), headers.value(first[f]), headers.value(i));
        else
            first.insert(f, i);
    }
    // Grupo and Unidade must each be mapped to some column.
    for (const ImportField f : {ImportField::Grupo, ImportField::Unidade})
        if (!first.contains(f))
            errors << QStringLiteral("Nenhuma coluna para o campo obrigatório %1").arg(importFieldName(f));
    return errors;
}

namespace {

// A refusal of one row: the column it is about and why.
struct RowError {
    QString column, reason;
};

// One lookup table held in memory: few rows, read once per run.
struct Lookup {
    QString table, key, label;
    QString owner; // the column naming the owner (SETOR.UNIDADE, GRUPO1.GRUPOP), or empty
    int width = 40;
    struct Row {
        qint64 code;
        QVariant owner;
    };
    QHash<qint64, QVariant> byCode;          // code -> owner
    QMultiHash<QString, Row> byDescription;  // description key -> rows

    // Reads the whole table once; owner values come from the third column only when an owner
    // column exists.
    void load(db::Transaction& tr)
    {
        db::Statement st(tr, QStringLiteral("select %1, DESCRICAO%2 from %3").arg(key, owner.isEmpty() ? QString() : QStringLiteral(", ") + owner, table));
        st.open();
        while (st.fetch())
            add(st.value(0).toLongLong(), st.asString(1), owner.isEmpty() ? QVariant() : st.value(2));
    }
    void add(qint64 code, const QString& description, const QVariant& ownerValue)
    {
        byCode.insert(code, ownerValue);
        // Several rows may share one description key, so descriptions are kept in a multi-hash.
        byDescription.insert(descriptionKey(description), {code, ownerValue});
    }
    // Linear over all descriptions; used only to forget codes made by a row that was undone.
    void remove(qint64 code)
    {
        byCode.remove(code);
        for (auto it = byDescription.begin(); it != byDescription.end();)
            it = it->code == code ? byDescription.erase(it) : std::next(it);
    }
    static bool fits(const QVariant& rowOwner, const QVariant& wanted)
    {
        // A null on either side matches anything: a row without an owner serves every owner, and a
        // search with no owner accepts every row.
        return rowOwner.isNull() || wanted.isNull() || rowOwner.toLongLong() == wanted.toLongLong();
    }
    // By code first (a whole number that is a code of a row that fits), then by description.
    std::optional<qint64> find(const QString& text, const QVariant& wanted) const
    {
        bool isCode = false;
        // Text that parses as a whole number is tried as a code first; if that code is missing or
        // has another owner, the same text is still tried as a description.
        const qint64 code = text.toLongLong(&isCode);
        if (isCode) {
            const auto it = byCode.constFind(code);
            if (it != byCode.cend() && fits(*it, wanted))
                return code;
        }
        // Rows of the owner before rows of every owner.
        std::optional<qint64> shared;
        for (auto it = byDescription.constFind(descriptionKey(text)); it != byDescription.cend() && it.key() == descriptionKey(text); ++it) {
            // A row of the wanted owner wins at once; otherwise the smallest fitting code is kept,
            // so among several matches the choice is stable.
            if (!it->owner.isNull() && !wanted.isNull() && it->owner.toLongLong() == wanted.toLongLong())
                return it->code;
            if (fits(it->owner, wanted) && (!shared || it->code < *shared))
                shared = it->code;
        }
        return shared;
    }
};

// Holds one import: its own transaction on the asset database, the in-memory lookups, the tags
// seen in this file and the prepared statements. Used for a single go().
class Run {
public:
    Run(db::Connection& bensat, db::Transaction& almoxa, int user, const data::Clock& clock, const ImportOptions& options)
        : m_tr(bensat), m_tags(m_tr), m_suppliers(almoxa), m_user(user), m_now(clock.now()), m_options(options)
    {
        // Index order matters: resolve() callers and the owner text use 0 unit, 1 sector, 2 group,
        // 3 sub-group, 4 model. Sector is owned by UNIDADE, sub-group by GRUPOP.
        m_lookups[0] = {QStringLiteral("FILIAL"), QStringLiteral("FILIAL"), QStringLiteral("unidade"), {}, 40, {}, {}};
        m_lookups[1] = {QStringLiteral("SETOR"), QStringLiteral("SETOR"), QStringLiteral("setor"), QStringLiteral("UNIDADE"), 40, {}, {}};
        m_lookups[2] = {QStringLiteral("GRUPOP"), QStringLiteral("GRUPO"), QStringLiteral("grupo"), {}, 40, {}, {}};
        m_lookups[3] = {QStringLiteral("GRUPO1"), QStringLiteral("GRUPO"), QStringLiteral("sub-grupo"), QStringLiteral("GRUPOP"), 40, {}, {}};
        m_lookups[4] = {QStringLiteral("GRUPOGENERICO"), QStringLiteral("INDICE"), QStringLiteral("modelo"), {}, 100, {}, {}};
        for (Lookup& l : m_lookups)
            l.load(m_tr);
        // mappingErrors already refused duplicates, so each mapped field has one column here.
        for (int i = 0; i < options.mapping.size(); ++i)
            if (options.mapping[i] != ImportField::Nenhum)
                m_columnOf.insert(options.mapping[i], i);
        // prepare() builds the update and select from m_columnOf, so the mapping must be read
        // first.
        prepare();
    }

    ImportResult go(SheetReader& reader, const QStringList& headers, const std::function<bool(qint64, double)>& progress)
    {
        m_headers = headers;
        ImportResult result;
        QVariantList cells;
        try {
            while (reader.next(cells)) {
                ++result.rows;
                row(reader.line(), cells, result);
                // Progress is reported every 200 rows with the reader's fraction; a false answer
                // cancels and stops reading at once.
                if (progress && (result.rows % 200) == 0 && !progress(result.rows, reader.fraction())) {
                    result.cancelled = true;
                    break;
                }
            }
        } catch (...) {
            m_tr.rollback();
            throw;
        }
        // A final call at 1.0 gives the user a last chance to cancel before the commit.
        if (progress && !result.cancelled && !progress(result.rows, 1.0))
            result.cancelled = true;
        // Cancel and dry run both roll back, so nothing is kept in either case.
        if (result.cancelled || m_options.dryRun)
            m_tr.rollback();
        else
            m_tr.commit();
        // Lists only the lookups created by rows that were kept; in a dry run, those the run would
        // create.
        result.created = m_created;
        return result;
    }

private:
    using Values = QHash<ImportField, QVariant>;

    void prepare()
    {
        // Every column the window itself writes for a new asset; the unmapped ones stay empty.
        QStringList cols;
        for (const FieldSpec& s : kSpecs)
            if (s.field != ImportField::Nenhum)
                cols << QString::fromLatin1(s.column);
        // Audit columns for the creating user and time, plus the selection flag, all filled in
        // write().
        cols << QStringLiteral("USER1") << QStringLiteral("DATA1") << QStringLiteral("SELECAO");
        QStringList params;
        for (const QString& c : cols)
            params << u':' + c;
        // The insert names every BENSATONIO column from kSpecs, mapped or not, so unmapped fields
        // are written as nulls, except the two flags.
        m_insert = std::make_unique<db::Statement>(
            m_tr, QStringLiteral("insert into BENSATONIO (%1)\nvalues (%2)\nreturning PRODUTO").arg(cols.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))));
        QStringList sets, reads;
        // Update and select follow m_columnOf's order (a QMap, sorted by field); unchanged()
        // relies on it when it reads result column i.
        for (auto it = m_columnOf.cbegin(); it != m_columnOf.cend(); ++it) {
            const QString c = QString::fromLatin1(spec(it.key()).column);
            sets << c + QStringLiteral(" = :") + c;
            reads << c;
        }
        // mappingErrors requires Grupo and Unidade, so a Run always has mapped columns and both
        // statements exist.
        if (!sets.isEmpty()) {
            m_update = std::make_unique<db::Statement>(
                m_tr, QStringLiteral("update BENSATONIO set %1, USER2 = :USER2, DATA2 = :DATA2\nwhere PRODUTO = :PRODUTO").arg(sets.join(QStringLiteral(", "))));
            m_current = std::make_unique<db::Statement>(m_tr, QStringLiteral("select %1 from BENSATONIO where PRODUTO = :PRODUTO").arg(reads.join(QStringLiteral(", "))));
        }
        // One savepoint name is reused: each written row sets it, then either releases it or rolls
        // back to it.
        m_savepoint = std::make_unique<db::Statement>(m_tr, QStringLiteral("SAVEPOINT IMPORTA_LINHA"));
        m_release = std::make_unique<db::Statement>(m_tr, QStringLiteral("RELEASE SAVEPOINT IMPORTA_LINHA ONLY"));
        m_undo = std::make_unique<db::Statement>(m_tr, QStringLiteral("ROLLBACK TO SAVEPOINT IMPORTA_LINHA"));
    }

    QString header(ImportField f) const
    {
        // Uses the file's own header, so refusals name the column as the user sees it, falling
        // back to the field's name when the header is blank.
        const int col = m_columnOf.value(f, -1);
        const QString h = m_headers.value(col).trimmed();
        return h.isEmpty() ? importFieldName(f) : h;
    }

    static QString quoted(const QString& text) { return u'\'' + text + u'\''; }

    // Converts every mapped cell; the first refusal refuses the row.
    std::optional<RowError> convert(const QVariantList& cells, Values& values) const
    {
        for (auto it = m_columnOf.cbegin(); it != m_columnOf.cend(); ++it) {
            const FieldSpec& s = spec(it.key());
            const QVariant cell = cells.value(it.value());
            const QString text = cellText(cell).trimmed();
            if (text.isEmpty()) {
                values.insert(s.field, QVariant());
                continue;
            }
            const QString column = header(s.field);
            switch (s.kind) {
            case Kind::Text:
            case Kind::Tag:
                // Length is counted in QString units. The refusal quotes at most 30 characters: a
                // 250-character description shows its first 30 and "...", then "tem 250
                // caracteres; cabem 200".
                if (text.size() > s.width)
                    return RowError{column, QStringLiteral("%1 tem %2 caracteres; cabem %3").arg(quoted(text.left(30) + (text.size() > 30 ? QStringLiteral("...") : QString()))).arg(text.size()).arg(s.width)};
                values.insert(s.field, text);
                break;
            case Kind::Date: {
                const auto d = parseDate(cell, m_now.date().year());
                if (!d)
                    return RowError{column, quoted(text) + QStringLiteral(" não é uma data válida")};
                // Dates are stored as a QDateTime at midnight.
                values.insert(s.field, QDateTime(*d, QTime(0, 0)));
                break;
            }
            case Kind::Money: {
                const auto n = parseNumber(cell);
                // Non-finite results are refused as well.
                if (!n || !std::isfinite(*n))
                    return RowError{column, quoted(text) + QStringLiteral(" não é um número")};
                values.insert(s.field, *n);
                break;
            }
            case Kind::Life: {
                const auto n = parseNumber(cell);
                // Example: "5" is kept as 5, while "5,5" parses to 5.5 and is refused as not
                // whole. A whole value outside the rules' bounds is refused next.
                if (!n || *n != std::floor(*n))
                    return RowError{column, quoted(text) + QStringLiteral(" não é um número inteiro")};
                if (*n < rules::kVidaUtilMin || *n > rules::kVidaUtilMax)
                    return RowError{column, QStringLiteral("%1 fora do intervalo permitido (%2 a %3)").arg(quoted(text)).arg(rules::kVidaUtilMin).arg(rules::kVidaUtilMax)};
                values.insert(s.field, static_cast<int>(*n));
                break;
            }
            case Kind::Flag: {
                // Compared after normalized(), so "Sim", "SIM" and "x" all give S; anything else
                // refuses the row.
                const QString k = normalized(text);
                if (k == u"s" || k == u"sim" || k == u"x" || k == u"1" || k == u"true" || k == u"verdadeiro")
                    values.insert(s.field, QStringLiteral("S"));
                else if (k == u"n" || k == u"nao" || k == u"0" || k == u"false" || k == u"falso")
                    values.insert(s.field, QStringLiteral("N"));
                else
                    return RowError{column, quoted(text) + QStringLiteral(" não é S nem N")};
                break;
            }
            // Kept as text here and turned into a code later by resolve(), once the owner is
            // known.
            case Kind::Lookup: values.insert(s.field, text); break;
            }
        }
        return std::nullopt;
    }

    // The code of a lookup by code or description, created when asked to.
    std::optional<RowError> resolve(int which, ImportField f, Values& values, const QVariant& owner)
    {
        // An empty cell or unmapped field leaves the value null, so no lookup is needed.
        const QVariant v = values.value(f);
        if (v.isNull())
            return std::nullopt;
        Lookup& l = m_lookups[which];
        const QString text = v.toString();
        if (const auto code = l.find(text, owner)) {
            values.insert(f, *code);
            return std::nullopt;
        }
        // Names the owner in messages only for owned tables, e.g. " (unidade 3)" for a sector
        // wanted under unit 3.
        const QString ownerText = !l.owner.isEmpty() && !owner.isNull() ? QStringLiteral(" (%1 %2)").arg(which == 1 ? QStringLiteral("unidade") : QStringLiteral("grupo")).arg(owner.toLongLong()) : QString();
        if (!m_options.createLookups)
            return RowError{header(f), quoted(text) + QStringLiteral(" não cadastrado") + ownerText};
        // Checked against the lookup table's own width (40 or 100), not the spec's.
        if (text.size() > l.width)
            return RowError{header(f), QStringLiteral("%1 não cadastrado e longo demais para cadastrar (cabem %2 caracteres)").arg(quoted(text)).arg(l.width)};
        qint64 code;
        if (m_options.dryRun) {
            code = -(++m_fakeCodes); // stands for the row it would be, so later rows reuse it
        } else {
            db::Statement st(m_tr, QStringLiteral("insert into %1 (DESCRICAO%2) values (:DESCRICAO%3) returning %4")
                                       .arg(l.table, l.owner.isEmpty() ? QString() : QStringLiteral(", ") + l.owner,
                                            l.owner.isEmpty() ? QString() : QStringLiteral(", :OWNER"), l.key));
            st.setParam(QStringLiteral("DESCRICAO"), text);
            if (!l.owner.isEmpty())
                st.setParam(QStringLiteral("OWNER"), owner);
            st.execute();
            code = st.value(0).toLongLong();
            // Recorded only for real inserts, so undoRow() can drop them from memory after the
            // savepoint rollback removes them from the table.
            m_rowCreated.append({which, code});
        }
        // The new code enters memory at once, so later rows with the same description reuse it
        // instead of creating another.
        l.add(code, text, l.owner.isEmpty() ? QVariant() : owner);
        // Reported with field, quoted description and owner once the row is kept.
        m_rowCreatedText << QStringLiteral("%1 %2%3").arg(importFieldName(f), quoted(text), ownerText);
        values.insert(f, code);
        return std::nullopt;
    }

    std::optional<RowError> resolveSupplier(Values& values)
    {
        const QVariant v = values.value(ImportField::Fornecedor);
        if (v.isNull())
            return std::nullopt;
        const QString text = v.toString();
        QString digits = text;
        // Dots, slashes, hyphens and blanks are dropped, so a formatted CNPJ becomes a plain digit
        // string.
        digits.remove(QRegularExpression(QStringLiteral("[./\\-\\s]")));
        bool isNumber = false;
        const qint64 code = digits.toLongLong(&isNumber);
        std::optional<qint64> found;
        // Eleven or more digits are looked up as a CNPJ, leading zeros included. Zero means no
        // supplier. A shorter number that fits an int must be a known supplier code.
        if (isNumber && digits.size() >= 11)
            found = m_suppliers.byCnpj(digits);
        else if (isNumber && code == 0) {
            values.insert(ImportField::Fornecedor, QVariant()); // no supplier, as the window reads it
            return std::nullopt;
        } else if (isNumber && code <= std::numeric_limits<int>::max() && m_suppliers.name(code))
            found = code;
        if (!found)
            return RowError{header(ImportField::Fornecedor), rules::kSupplierMissing + QStringLiteral(" (") + quoted(text) + u')'};
        values.insert(ImportField::Fornecedor, *found);
        return std::nullopt;
    }

    std::optional<RowError> checkTags(const Values& values, qint64 self, qint64 line)
    {
        for (const ImportField f : {ImportField::Tombo, ImportField::TomboSS, ImportField::TomboOS}) {
            const QVariant v = values.value(f);
            if (v.isNull())
                continue;
            // Repeats within the file are checked for each of the three tag fields separately.
            const auto earlier = m_seen[f].constFind(v.toString());
            if (earlier != m_seen[f].cend() && *earlier != line)
                return RowError{header(f), QStringLiteral("%1 repetido; já está na linha %2").arg(quoted(v.toString())).arg(*earlier)};
            if (f == ImportField::Tombo && self < 0)
                continue; // a new asset's first tag was looked up already
            if (const auto owner = m_tags.owner(QString::fromLatin1(spec(f).column), v, self))
                return RowError{header(f), rules::tagInUse(*owner)};
        }
        return std::nullopt;
    }

    void remember(const Values& values, qint64 line)
    {
        // Called only when a row is kept, so a refused row's tags never block later rows.
        for (const ImportField f : {ImportField::Tombo, ImportField::TomboSS, ImportField::TomboOS})
            if (const QVariant v = values.value(f); !v.isNull())
                m_seen[f].insert(v.toString(), line);
    }

    static bool same(const QVariant& stored, const QVariant& wanted)
    {
        // A null matches another null or a blank value, so a stored empty string counts as the
        // same as an empty cell.
        if (stored.isNull() || wanted.isNull())
            return stored.isNull() == wanted.isNull() || stored.toString().trimmed().isEmpty() == wanted.toString().trimmed().isEmpty();
        switch (wanted.typeId()) {
        // Money compares with a 1e-9 tolerance to absorb floating-point error.
        case QMetaType::Double: return std::abs(stored.toDouble() - wanted.toDouble()) < 1e-9;
        case QMetaType::Int:
        case QMetaType::LongLong: return stored.toLongLong() == wanted.toLongLong();
        case QMetaType::QDateTime: return stored.toDateTime() == wanted.toDateTime();
        default: return stored.toString().trimmed() == wanted.toString().trimmed();
        }
    }

    // Compares the asset's stored mapped columns with the row's values in m_columnOf order; an
    // asset that can't be read counts as changed.
    bool unchanged(qint64 produto, const Values& values)
    {
        m_current->setParam(QStringLiteral("PRODUTO"), produto);
        m_current->open();
        if (!m_current->fetch())
            return false;
        bool equal = true;
        int i = 0;
        for (auto it = m_columnOf.cbegin(); it != m_columnOf.cend(); ++it, ++i)
            equal = equal && same(m_current->value(i), values.value(it.key()));
        m_current->close();
        return equal;
    }

    void write(qint64 existing, const Values& values)
    {
        // An update touches only mapped columns, so columns missing from the file keep their
        // stored values.
        if (existing >= 0) {
            for (auto it = m_columnOf.cbegin(); it != m_columnOf.cend(); ++it)
                m_update->setParam(QString::fromLatin1(spec(it.key()).column), values.value(it.key()));
            m_update->setParam(QStringLiteral("USER2"), m_user);
            m_update->setParam(QStringLiteral("DATA2"), m_now);
            m_update->setParam(QStringLiteral("PRODUTO"), existing);
            m_update->execute();
            return;
        }
        for (const FieldSpec& s : kSpecs)
            if (s.field != ImportField::Nenhum)
                m_insert->setParam(QString::fromLatin1(s.column), values.value(s.field));
        // A new asset's unmapped or empty flags are written as N rather than null.
        for (const ImportField flag : {ImportField::Contabil, ImportField::Doacao})
            if (values.value(flag).isNull())
                m_insert->setParam(QString::fromLatin1(spec(flag).column), QStringLiteral("N")); // an unticked box
        m_insert->setParam(QStringLiteral("USER1"), m_user);
        m_insert->setParam(QStringLiteral("DATA1"), m_now);
        m_insert->setParam(QStringLiteral("SELECAO"), QStringLiteral("N"));
        m_insert->execute();
    }

    void refuse(ImportResult& result, qint64 line, const RowError& e)
    {
        ++result.refused;
        // Example: "Linha 12, Valor: 'abc' não é um número"; a database refusal has no column and
        // gives "Linha 12: ...".
        result.report << (e.column.isEmpty() ? QStringLiteral("Linha %1: %2").arg(line).arg(e.reason)
                                             : QStringLiteral("Linha %1, %2: %3").arg(line).arg(e.column, e.reason));
    }

    // Checks run from cheapest to costliest, and the first refusal ends the row: conversion, tag
    // ownership, required fields, tags, supplier, then the lookups inside the savepoint.
    void row(qint64 line, const QVariantList& cells, ImportResult& result)
    {
        Values values;
        if (const auto e = convert(cells, values))
            return refuse(result, line, *e);

        // The asset the first tag already belongs to, if any.
        qint64 existing = -1;
        if (const QVariant tag = values.value(ImportField::Tombo); !tag.isNull()) {
            // A first tag repeated anywhere earlier in the file is refused here, before the
            // database is consulted.
            const auto earlier = m_seen[ImportField::Tombo].constFind(tag.toString());
            if (earlier != m_seen[ImportField::Tombo].cend())
                return refuse(result, line, {header(ImportField::Tombo), QStringLiteral("%1 repetido; já está na linha %2").arg(quoted(tag.toString())).arg(*earlier)});
            if (const auto owner = m_tags.owner(QStringLiteral("PLACA"), tag)) {
                // With Skip, the tag is still remembered, so a later repeat in the file is refused
                // as repeated.
                if (m_options.existing == ExistingTags::Skip) {
                    ++result.skipped;
                    m_seen[ImportField::Tombo].insert(tag.toString(), line);
                    return;
                }
                // Otherwise this row updates that asset instead of inserting.
                existing = *owner;
            }
        }
        // The fields the window will not save without; an update may leave out a column
        // the file does not have, never empty one it has.
        for (const rules::Required& r : rules::requiredFields()) {
            // Any required field other than GRUPO is treated as Unidade.
            const ImportField f = r.field == u"GRUPO" ? ImportField::Grupo : ImportField::Unidade;
            // Example: updating an asset from a file with no Unidade column passes; the same file
            // with a blank Unidade cell is refused.
            if (values.value(f).isNull() && (existing < 0 || m_columnOf.contains(f)))
                return refuse(result, line, {header(f), QStringLiteral("Campo '%1' deve possuir um valor").arg(r.displayName)});
        }
        if (const auto e = checkTags(values, existing, line))
            return refuse(result, line, *e);
        if (const auto e = resolveSupplier(values))
            return refuse(result, line, *e);

        const bool writes = !m_options.dryRun;
        // A dry run sets no savepoint, since it writes nothing.
        if (writes)
            m_savepoint->execute();
        m_rowCreated.clear();
        m_rowCreatedText.clear();
        try {
            std::optional<RowError> e;
            if (!e)
                e = resolve(0, ImportField::Unidade, values, {});
            if (!e) {
                QVariant unit = values.value(ImportField::Unidade);
                // An update from a file without a unit column looks the sector up under the unit
                // stored on the asset.
                if (unit.isNull() && existing >= 0)
                    unit = storedOwner(existing, QStringLiteral("UNIDADE"));
                e = resolve(1, ImportField::Setor, values, unit);
            }
            if (!e)
                e = resolve(2, ImportField::Grupo, values, {});
            if (!e) {
                QVariant group = values.value(ImportField::Grupo);
                if (group.isNull() && existing >= 0)
                    group = storedOwner(existing, QStringLiteral("GRUPO"));
                e = resolve(3, ImportField::SubGrupo, values, group);
            }
            if (!e)
                e = resolve(4, ImportField::ModeloBensatonial, values, {});
            // Rolls back to the savepoint, taking with it any lookup rows this row created.
            if (e) {
                undoRow(writes);
                return refuse(result, line, *e);
            }
            // Assets that already hold these values are counted but not written, so their USER2
            // and DATA2 stay as they were.
            if (existing >= 0 && unchanged(existing, values)) {
                ++result.unchanged;
            } else {
                if (writes)
                    write(existing, values);
                // A dry run still counts rows as inserted or updated, though nothing is written.
                ++(existing >= 0 ? result.updated : result.inserted);
            }
            if (writes)
                m_release->execute();
        } catch (const db::DbError& e) {
            undoRow(writes);
            // Keeps only the first two lines of the database message, joined and squeezed to
            // single blanks.
            return refuse(result, line, {QString(), QStringLiteral("recusada pelo banco de dados: ") + e.message().section(u'\n', 0, 1).simplified()});
        }
        // Created lookups and seen tags are kept only for rows that reach this point.
        m_created << m_rowCreatedText;
        remember(values, line);
    }

    QVariant storedOwner(qint64 produto, const QString& column)
    {
        // Reads one column of the existing asset, used as the owner when the file gives none.
        db::Statement st(m_tr, QStringLiteral("select %1 from BENSATONIO where PRODUTO = :PRODUTO").arg(column));
        st.setParam(QStringLiteral("PRODUTO"), produto);
        st.open();
        return st.fetch() ? st.value(0) : QVariant();
    }

    void undoRow(bool writes)
    {
        if (writes)
            m_undo->execute();
        // What the row created went with it.
        for (const auto& [which, code] : m_rowCreated)
            m_lookups[which].remove(code);
        m_rowCreated.clear();
        m_rowCreatedText.clear();
    }

    db::Transaction m_tr;
    TagCheck m_tags;
    SupplierRegistry m_suppliers;
    int m_user;
    QDateTime m_now;
    // Refers to the options copy in AssetImporter::run(), which outlives this Run.
    const ImportOptions& m_options;
    QStringList m_headers;
    QMap<ImportField, int> m_columnOf;
    Lookup m_lookups[5];
    // For each tag field, maps a tag value to the file line where it first appeared.
    QHash<ImportField, QHash<QString, qint64>> m_seen;
    std::unique_ptr<db::Statement> m_insert, m_update, m_current, m_savepoint, m_release, m_undo;
    QList<std::pair<int, qint64>> m_rowCreated;
    QStringList m_rowCreatedText, m_created;
    // Source of the negative codes given to lookups a dry run would create: -1, -2 and so on.
    qint64 m_fakeCodes = 0;
};

} // namespace

AssetImporter::AssetImporter(db::Connection& bensat, db::Transaction& almoxa, int userCode, const data::Clock& clock)
    : m_bensat(bensat), m_almoxa(almoxa), m_user(userCode), m_clock(clock)
{
}

ImportResult AssetImporter::run(SheetReader& reader, const ImportOptions& options, const std::function<bool(qint64, double)>& progress)
{
    QVariantList cells;
    // The first row is the header row; an empty file fails before any transaction starts.
    if (!reader.next(cells))
        throw SheetError(QStringLiteral("O arquivo não tem nenhuma linha"));
    QStringList headers;
    for (const QVariant& c : cells)
        headers << cellText(c).trimmed();
    ImportOptions o = options;
    // Trailing Nenhum entries past the header count are dropped, e.g. a 12-entry mapping for 10
    // headers loses its last two if both are Nenhum.
    while (o.mapping.size() > headers.size() && o.mapping.back() == ImportField::Nenhum)
        o.mapping.removeLast();
    if (const QStringList errors = mappingErrors(headers, o.mapping); !errors.isEmpty())
        throw SheetError(errors.join(u'\n'));
    // o lives until go() returns, as Run keeps a reference to it.
    Run run(m_bensat, m_almoxa, m_user, m_clock, o);
    return run.go(reader, headers, progress);
}

QString importReportPath(const QString& file)
{
    const QFileInfo fi(file);
    // Example: "/dados/bens.xlsx" gives "/dados/bens-erros.txt"; completeBaseName keeps inner
    // dots, so "bens.2.xlsx" gives "bens.2-erros.txt".
    return fi.dir().filePath(fi.completeBaseName() + QStringLiteral("-erros.txt"));
}

bool writeImportReport(const QString& path, const QString& file, const ImportResult& result)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    // A title line and the summary come first, then the created lookups, then the refusal lines in
    // file order.
    QString text = QStringLiteral("Importação de bens: %1\n%2\n").arg(QFileInfo(file).fileName(), result.summary());
    for (const QString& c : result.created)
        text += QStringLiteral("Cadastrado: ") + c + u'\n';
    for (const QString& l : result.report)
        text += l + u'\n';
    // Fails if the write or the flush fails; the file closes when f goes out of scope.
    return f.write(text.toUtf8()) >= 0 && f.flush();
}

} // namespace assets
