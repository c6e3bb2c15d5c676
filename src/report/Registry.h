#pragma once

#include "Report.h"

#include <QDateTime>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <vector>

namespace data {
class TDados;
class TSGBD;
} // namespace data

namespace report {

// What a report needs to be made outside a window: the connections, the shared data module,
// who runs it and the criteria by name. References must outlive the reports made from it.
struct ReportEnv {
    data::TSGBD& sgbd;
    data::TDados& dados;
    QString userName;  // printed in footers that carry it
    QDateTime runAt;   // the footer's time (data::Clock)
    QVariantMap params; // criteria by upper-case name
};

// The report classes reachable by name (the admin tool, later the menu). Plain value.
class Registry {
public:
    using Factory = std::function<std::unique_ptr<Report>(ReportEnv& env)>;
    struct Entry {
        QString name;        // the class name
        QString description; // for the listing of known classes
        QStringList params;  // accepted criteria, upper case
        Factory make;
    };

    void add(Entry entry) { m_entries.push_back(std::move(entry)); }
    const Entry* find(const QString& name) const;
    const std::vector<Entry>& entries() const { return m_entries; }

private:
    std::vector<Entry> m_entries;
};

} // namespace report
