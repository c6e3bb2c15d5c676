#pragma once

#include "AssetCriteria.h"
#include "Listing.h"
#include "SupplierNames.h"

namespace reports {

// "Listagem Bens por Grupo Bensatonial" (or, by supplier, "Listagem de bens Por
// Fornecedor"): the assets by unit, each unit on a new page, then by asset group or by
// supplier, with counts of assets and written-off assets per group and in all. Made for
// one run by its dialog and freed after it. Holds references into the env, which must
// outlive it.
class TListaBensGrupo : public Listing {
public:
    enum class Mode { Group, Supplier };
    TListaBensGrupo(report::ReportEnv& env, Mode mode);

    // Rewrites the condition line, its parameters and the criteria lines.
    void setCriteria(const AssetCriteria& criteria);
    Mode mode() const { return m_mode; }

    qint64 count() const { return m_count; }
    qint64 writtenOff() const { return m_writtenOff; }
    int supplierReads() const { return m_suppliers.reads(); }

protected:
    void starting() override;
    void detailPrinting() override;

private:
    QString groupDescription(const report::RowView& row);

    Mode m_mode;
    SupplierNames m_suppliers;
    QHash<qint64, QString> m_units, m_groups;
    report::Band* m_memo = nullptr;
    std::vector<report::Element*> m_memoLines;
    qint64 m_groupCount = 0, m_groupWrittenOff = 0, m_count = 0, m_writtenOff = 0;
};

} // namespace reports
