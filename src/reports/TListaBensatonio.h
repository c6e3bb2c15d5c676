#pragma once

#include "Depreciation.h"
#include "SupplierNames.h"

#include <report/Conventions.h>
#include <report/Registry.h>
#include <report/Report.h>
#include <report/RowSource.h>

#include <QHash>
#include <optional>

namespace reports {

// What one run of the valuation lists. Every run sets all of it, so nothing of an earlier
// run survives into the next.
struct ValuationCriteria {
    enum class Middle { None, Sector, Supplier };
    int year = 0;
    int month = 0;                             // 1..12
    std::optional<std::pair<int, int>> units;  // unset: every unit
    std::optional<std::pair<int, int>> sectors;
    std::optional<int> group, subGroup, supplier;
    Middle middle = Middle::None;
    bool tagDate = false;    // depreciation starts at DATATOMBO (else COMPRA) when set
    bool showNumber = false; // the code column prints PRODUTO instead of PLACA
    bool synthetic = false;  // "Sintetico": group headers and totals only
    QString unitFrom, unitTo; // printed in the header
};

// "Listagem de Bensatônio": the assets held at the end of a month with their
// depreciation, by unit, optionally sector or supplier, and asset group. Holds references
// into the env, which must outlive it; owns its queries and lookups.
class TListaBensatonio : public report::Report {
public:
    explicit TListaBensatonio(report::ReportEnv& env);

    // Rewrites the statement, the middle group band and the header for the next run.
    void setCriteria(const ValuationCriteria& criteria);
    const ValuationCriteria& criteria() const { return m_criteria; }
    // The statement and its bound values as the next run sends them.
    QString statementText() const;

    report::RowSource& rows() override { return m_query; }
    void beforePrint() override;
    void afterPrint() override { m_query.close(); }

    qint64 count() const { return m_grandCount; }
    const AssetValuation& grandTotal() const { return m_grand; }
    int supplierReads() const { return m_suppliers.reads(); }

    static const QStringList& monthNames();

private:
    QString dataTipo() const { return m_criteria.tagDate ? QStringLiteral("DATATOMBO2") : QStringLiteral("Compra"); }

    report::ReportEnv& m_env;
    report::Query m_query;
    report::CompanyInfo m_company;
    report::Zebra m_zebra;
    ValuationCriteria m_criteria;
    Depreciation m_depreciation{2000, 1};
    QVariantMap m_params;

    report::Band* m_middle = nullptr;
    report::Element* m_middleCaption = nullptr;
    report::Element* m_header = nullptr;

    struct Lookup {
        QString description;
        QVariant rate;
        QString accounts;
    };
    QHash<int, Lookup> m_units, m_sectors, m_groups;
    SupplierNames m_suppliers;

    AssetValuation m_line, m_group, m_grand;
    qint64 m_groupCount = 0, m_grandCount = 0;
};

} // namespace reports
