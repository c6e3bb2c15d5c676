#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

namespace data {
class TSGBD;
}

namespace reports {

// Supplier names from the warehouse registry, each read once by its key and kept for the
// rest of the run. Holds a reference to the connections, which must outlive it.
class SupplierNames {
public:
    explicit SupplierNames(data::TSGBD& sgbd) : m_sgbd(sgbd) {}

    // The supplier's name; empty for no supplier or a key the registry does not hold.
    QString name(const QVariant& key);
    // Forgets what was read (a new run reads afresh).
    void clear();
    // Registry queries since the last clear().
    int reads() const { return m_reads; }

private:
    data::TSGBD& m_sgbd;
    QHash<qint64, QString> m_names;
    int m_reads = 0;
};

} // namespace reports
