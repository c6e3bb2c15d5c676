/*
 * Holds the asset rules shared by every writer of assets. applyFieldRules marks GRUPO and UNIDADE
 * as required and bounds VIDAUTIL on a dataset. TagCheck finds which other asset already holds a
 * tag value in PLACA, PLACA2 or PLACA3, preparing one statement per column on first use and
 * reusing it. SupplierRegistry looks suppliers up in CADASTRO by code or CNPJ and caches every
 * answer, misses included; byCnpj also fills the name cache, and forget empties both caches.
 */
#include "AssetRules.h"

#include <db/Dataset.h>
#include <db/DbError.h>
#include <db/Statement.h>

namespace assets {

namespace {
// The error code that owner and byCnpj treat as "no match" instead of rethrowing.
constexpr long long kStringTruncation = 335544321;
}

namespace rules {

const QList<Required>& requiredFields()
{
    static const QList<Required> fields = {{QStringLiteral("GRUPO"), QStringLiteral("Grupo")},
                                           {QStringLiteral("UNIDADE"), QStringLiteral("Unidade")}};
    return fields;
}

void applyFieldRules(db::Dataset& asset)
{
    for (const Required& r : requiredFields())
        asset.setRequired(r.field, r.displayName);
    asset.setRange(QStringLiteral("VIDAUTIL"), QStringLiteral("Vida Util"), kVidaUtilMin, kVidaUtilMax);
}

QString tagInUse(qint64 produto)
{
    return QStringLiteral("Tombo já utilizado, produto: ") + QString::number(produto) + u'!';
}

} // namespace rules

TagCheck::TagCheck(db::Transaction& tr) : m_tr(tr) {}

TagCheck::~TagCheck() = default;

// The column is matched without case, and its position picks the slot: "placa2" becomes PLACA2,
// slot 1. Any other name throws UsageError.
db::Statement& TagCheck::statement(const QString& column)
{
    static const QString columns[] = {QStringLiteral("PLACA"), QStringLiteral("PLACA2"), QStringLiteral("PLACA3")};
    const QString upper = column.toUpper();
    const auto it = std::find(std::begin(columns), std::end(columns), upper);
    if (it == std::end(columns))
        throw db::UsageError(QStringLiteral("Coluna de tombo desconhecida: ") + column);
    std::unique_ptr<db::Statement>& st = m_statements[it - std::begin(columns)];
    if (!st)
        st = std::make_unique<db::Statement>(
            m_tr, QStringLiteral("select placa, produto from bensatonio where %1 = :TOMBO and produto <> :PRODUTO").arg(upper.toLower()));
    return *st;
}

QString TagCheck::plan(const QString& column)
{
    return statement(column).plan();
}

// With the default except of -1, any asset holding the value counts. Only the first row fetched is
// reported. The statement is closed so the next call can reopen it with new parameters.
std::optional<qint64> TagCheck::owner(const QString& column, const QVariant& value, qint64 except)
{
    if (value.isNull() || value.toString().isEmpty())
        return std::nullopt; // a tag taken away is no duplicate
    db::Statement* st = &statement(column);
    st->setParam(QStringLiteral("TOMBO"), value);
    st->setParam(QStringLiteral("PRODUTO"), except);
    try {
        st->open();
    } catch (const db::DbError& e) {
        if (e.hasCode(kStringTruncation))
            return std::nullopt;
        throw;
    }
    std::optional<qint64> found;
    if (st->fetch())
        found = st->value(1).toLongLong();
    st->close();
    return found;
}

SupplierRegistry::SupplierRegistry(db::Transaction& almoxa) : m_tr(almoxa) {}

SupplierRegistry::~SupplierRegistry() = default;

// After this, the next name or byCnpj call reads the database again.
void SupplierRegistry::forget()
{
    m_names.clear();
    m_cnpjs.clear();
}

// A fresh read skips the cache but still stores its answer. An unknown code is cached as nothing,
// so later calls do not query again.
std::optional<QString> SupplierRegistry::name(qint64 code, bool fresh)
{
    const auto known = m_names.constFind(code);
    if (!fresh && known != m_names.cend())
        return *known;
    db::Statement st(m_tr, QStringLiteral("SELECT FORNECEDOR, NOME FROM CADASTRO\nWHERE FORNECEDOR = :FORNECEDOR"));
    st.setParam(QStringLiteral("FORNECEDOR"), code);
    st.open();
    std::optional<QString> name;
    if (st.fetch())
        name = st.value(1).toString().trimmed();
    m_names.insert(code, name);
    return name;
}

// The ORDER BY makes the lowest supplier code win when several share the digits. A truncation
// error caches nothing for the digits, like a miss.
std::optional<qint64> SupplierRegistry::byCnpj(const QString& digits)
{
    const auto known = m_cnpjs.constFind(digits);
    if (known != m_cnpjs.cend())
        return *known;
    db::Statement st(m_tr, QStringLiteral("SELECT FORNECEDOR, NOME FROM CADASTRO\nWHERE CGC = :CGC\nORDER BY FORNECEDOR"));
    st.setParam(QStringLiteral("CGC"), digits);
    std::optional<qint64> code;
    try {
        st.open();
        if (st.fetch()) {
            code = st.value(0).toLongLong();
            m_names.insert(*code, st.value(1).toString().trimmed());
        }
        st.close();
    } catch (const db::DbError& e) {
        if (!e.hasCode(kStringTruncation))
            throw;
    }
    m_cnpjs.insert(digits, code);
    return code;
}

} // namespace assets
