/*
 * Builds WHERE clauses for record navigation by pasting field F, table T, generator G, key K and
 * window W into SQL text. NavegaRegistro moves a dataset to the first, previous, next or last row.
 * It closes the dataset, swaps line L of its SQL for one of these conditions with the key bound as
 * :NAV_K, and reopens it. At either end it returns to the current key and warns through the
 * Prompter as NavigationStyle directs. The other helpers run statements, read generators and the
 * server clock, and commit with retaining.
 */
#include "SqlHelpers.h"

#include "Prompter.h"

#include <db/Dataset.h>
#include <db/Statement.h>

namespace data {

QString CondicaoPrimeiro(const QString& F, const QString& T)
{
    return QStringLiteral("WHERE %1 = ( SELECT MIN( %1 ) FROM %2)").arg(F, T);
}

QString CondicaoAnteriorUm(const QString& F, const QString&, qint64 K)
{
    // The table is ignored; for F "CODIGO" and K 10 this gives "WHERE CODIGO = 9".
    return QStringLiteral("WHERE %1 = %2").arg(F).arg(K - 1);
}

QString CondicaoAnterior(const QString& F, const QString& T, qint64 K, qint64 W)
{
    // Finds the largest key strictly between K-W and K; with K 10 and W 50, that is the range from
    // -40 to 10, both ends excluded.
    return QStringLiteral("Where %1=(SELECT MAX(%1) FROM %2 WHERE (%1 >(%3 - %4)) AND (%1<%3))").arg(F, T).arg(K).arg(W);
}

QString CondicaoProximo(const QString& F, const QString& T, qint64 K)
{
    return QStringLiteral("Where %1 = ( SELECT MIN( %1 ) FROM %2 WHERE %1 > %3)").arg(F, T).arg(K);
}

QString CondicaoUltimo(const QString& F, const QString&, const QString& G)
{
    // GEN_ID with step 0 reads the generator's current value without advancing it.
    return QStringLiteral("WHERE %1 = ( SELECT GEN_ID( %2, 0 ) FROM RDB$DATABASE )").arg(F, G);
}

void MostraMensagem(Prompter& prompter, const QString& text, int kind)
{
    // 1 is Information, 2 is Warning, and any other value is Error.
    const MessageKind k = kind == 1 ? MessageKind::Information : kind == 2 ? MessageKind::Warning : MessageKind::Error;
    prompter.message(k, text, static_cast<Buttons>(Button::Ok));
}

void SqlHelpers::ExecutaSQL(const QString& sql, std::optional<Db> db)
{
    ExecutaSQL(sql, {}, db);
}

void SqlHelpers::ExecutaSQL(const QString& sql, const QVariantMap& params, std::optional<Db> db)
{
    db::Transaction& tr = m_sgbd.transaction(db.value_or(Db::Fatura));
    db::Statement::exec(tr, sql, params);
    // Commit retaining makes the change permanent and keeps the transaction open for the next
    // statement.
    tr.commitRetaining();
}

qint64 SqlHelpers::ProximoCodigo(const QString& generator, std::optional<Db> db)
{
    const Db where = db.value_or(Db::Fatura);
    // Adds one to the generator's current value without advancing it.
    return m_sgbd.connection(where).generatorValue(m_sgbd.transaction(where), generator) + 1;
}

QDateTime SqlHelpers::HoraServidor()
{
    db::Statement st(m_sgbd.transaction(Db::Fatura), QStringLiteral("SELECT * FROM AGORA"));
    st.open();
    st.fetch();
    return st.value(0).toDateTime();
}

QString SqlHelpers::CondicaoUltimoJanela(const QString& F, const QString& T, const QString& G, qint64 W, std::optional<Db> db)
{
    db::Statement st(m_sgbd.transaction(db.value_or(Db::Bensat)),
                     QStringLiteral("SELECT FIRST 1 %1 FROM %2\n"
                                    "WHERE ( ( %1 > ( SELECT GEN_ID( %3, 0 ) FROM RDB$DATABASE ) - %4 ) ) AND ( %1 <= ( SELECT GEN_ID( %3, 0 ) FROM RDB$DATABASE ) ) ORDER BY %1 DESC")
                         .arg(F, T, G)
                         .arg(W));
    st.open();
    // With no row in the window, or a NULL key, the condition asks for key 0.
    if (!st.fetch() || st.isNull(0))
        return QStringLiteral("WHERE %1 = 0").arg(F);
    return QStringLiteral("WHERE %1 = %2").arg(F).arg(st.asInt64(0));
}

void SqlHelpers::NavegaRegistro(const QString& F, const QString& G, db::Dataset& ds, const QString& T, int L, Direcao direction, Db db,
                                const NavigationStyle& style)
{
    const qint64 kWindow = style.window;
    // K is 0 when the dataset is closed or its key field is null, so Anterior then tries -1.
    const qint64 K = (ds.isActive() && !ds.field(F).isNull()) ? ds.field(F).asInt64() : 0;
    // The same conditions as the builders write, with the key bound: each stays prepared
    // while the user moves.
    auto reopen = [&](const QString& condition, qint64 key) {
        ds.close();
        ds.setLine(L, condition);
        ds.setParam(QStringLiteral("NAV_K"), key);
        ds.open();
        return !ds.isEmpty();
    };
    const QString same = QStringLiteral("WHERE %1 = :NAV_K").arg(F);
    switch (direction) {
    case Direcao::Primeiro:
        reopen(CondicaoPrimeiro(F, T), K);
        break;
    case Direcao::Anterior:
        // First tries the key just below, which is cheap. Only if that row is missing does it
        // search the window of kWindow keys below K.
        if (reopen(same, K - 1) ||
            reopen(QStringLiteral("Where %1=(SELECT MAX(%1) FROM %2 WHERE (%1 >(:NAV_K - %3)) AND (%1<:NAV_K))").arg(F, T).arg(kWindow), K))
            break;
        // warnAtEveryEnd only decides whether the warning comes before or after the dataset
        // returns to the current row.
        if (style.warnAtEveryEnd)
            m_prompter.warning(style.firstWarning);
        reopen(same, K);
        if (!style.warnAtEveryEnd)
            m_prompter.warning(style.firstWarning);
        break;
    case Direcao::Proximo:
        if (reopen(QStringLiteral("Where %1 = ( SELECT MIN( %1 ) FROM %2 WHERE %1 > :NAV_K)").arg(F, T), K))
            break;
        if (style.warnAtEveryEnd) {
            m_prompter.warning(style.lastWarning);
            reopen(same, K);
        } else if (!reopen(same, K)) {
            m_prompter.warning(style.lastWarning);
        }
        break;
    case Direcao::Ultimo:
        // The generator's current value may belong to a deleted row; then the window query looks
        // for the highest existing key within kWindow below it.
        if (!reopen(CondicaoUltimo(F, T, G), K))
            reopen(CondicaoUltimoJanela(F, T, G, kWindow, db), K);
        break;
    }
}

} // namespace data
