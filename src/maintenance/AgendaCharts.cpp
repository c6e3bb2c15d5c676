/*
 * Counts agenda calls of a date period, grouped by one column, and turns each group into a
 * labelled chart slice. countBy runs the grouped statement on the Bensat transaction. The public
 * functions then name the codes, requesters through readRequesters and classes from the classef
 * table. They keep one slice per group, in the order the server returned the groups.
 */
#include "AgendaCharts.h"
#include "AgendaList.h"

#include <data/Sgbd.h>
#include <db/Statement.h>

#include <QDateTime>
#include <QVariant>

namespace maintenance {

namespace {

struct Count {
    // Null for calls with no value in the grouped column.
    QVariant key;
    int count = 0;
};

// "select <column>, count(*) from agenda" over the whole days of the period, optionally
// narrowed to one value of a column.
std::vector<Count> countBy(data::TSGBD& sgbd, const QString& column, const QDate& de, const QDate& ate, const QString& only,
                           std::optional<int> value)
{
    // Column names are pasted into the text, not bound. The end bound is midnight after ate and is
    // exclusive, so when de equals ate, that one whole day is counted.
    QString sql = QStringLiteral("select %1, count(*)\nFROM Agenda\nwhere data >= :de and data < :ate").arg(column);
    if (value)
        sql += QStringLiteral(" and (%1 = :valor)").arg(only);
    sql += QStringLiteral("\ngroup by 1");
    db::Statement st(sgbd.transaction(data::Db::Bensat), sql);
    st.setParam(QStringLiteral("de"), QDateTime(de, QTime(0, 0)));
    st.setParam(QStringLiteral("ate"), QDateTime(ate.addDays(1), QTime(0, 0)));
    if (value)
        st.setParam(QStringLiteral("valor"), *value);
    st.open();
    std::vector<Count> counts;
    while (st.fetch())
        counts.push_back({st.value(0), static_cast<int>(st.asInt64(1))});
    return counts;
}

} // namespace

std::vector<ChartSlice> callsByRequester(data::TSGBD& sgbd, const QDate& de, const QDate& ate, std::optional<int> setor)
{
    const std::vector<Count> counts = countBy(sgbd, QStringLiteral("USER1"), de, ate, QStringLiteral("setor"), setor);
    // Null keys stay out of the lookup but still become slices with an empty label, as do codes
    // readRequesters does not return.
    std::vector<int> codes;
    for (const Count& c : counts)
        if (!c.key.isNull())
            codes.push_back(c.key.toInt());
    const auto names = readRequesters(sgbd, codes);
    std::vector<ChartSlice> slices;
    for (const Count& c : counts) {
        const auto it = c.key.isNull() ? names.end() : names.find(c.key.toInt());
        slices.push_back({it == names.end() ? QString() : it->second.nome.trimmed(), c.count});
    }
    return slices;
}

std::vector<ChartSlice> callsByClass(data::TSGBD& sgbd, const QDate& de, const QDate& ate, std::optional<int> classe)
{
    const std::vector<Count> counts = countBy(sgbd, QStringLiteral("CLASSEF"), de, ate, QStringLiteral("classef"), classe);
    std::map<int, QString> names;
    // Every class is read, not only the counted ones; a repeated indice keeps the last
    // description.
    db::Statement st(sgbd.transaction(data::Db::Bensat), QStringLiteral("select indice, descricao from classef"));
    st.open();
    while (st.fetch())
        names[st.value(0).toInt()] = st.asString(1).trimmed();
    std::vector<ChartSlice> slices;
    for (const Count& c : counts) {
        const auto it = c.key.isNull() ? names.end() : names.find(c.key.toInt());
        slices.push_back({it == names.end() ? QStringLiteral("SEM CLASSE") : it->second, c.count});
    }
    return slices;
}

} // namespace maintenance
