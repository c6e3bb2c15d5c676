#pragma once

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace data {
class TSGBD;
}

namespace maintenance {

// One slice of a chart of "Relatórios": what it counts and how many calls.
struct ChartSlice {
    QString label;
    int count = 0;
};

// Calls of the period [de, ate] (whole days) by requester, optionally of one sector; the
// label is the requester's name (empty for a call without one). Two statements in all.
std::vector<ChartSlice> callsByRequester(data::TSGBD& sgbd, const QDate& de, const QDate& ate, std::optional<int> setor);

// The same by service class, optionally of one class; "SEM CLASSE" for calls without one.
std::vector<ChartSlice> callsByClass(data::TSGBD& sgbd, const QDate& de, const QDate& ate, std::optional<int> classe);

} // namespace maintenance
