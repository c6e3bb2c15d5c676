#pragma once

#include "AssetCriteria.h"
#include "Listing.h"

#include <functional>

namespace reports {

// "Listagem Bens por Setor": the assets by unit (each on a new page), sector and group,
// each with its tags, and the counts of active and written-off assets. Made on first use
// and kept; every run rewrites its condition. Holds references into the env, which must
// outlive it.
class TListaBensSetor : public Listing {
public:
    explicit TListaBensSetor(report::ReportEnv& env);

    void setCriteria(const AssetCriteria& criteria);
    // Where an error inside a row's handling is told ("Erro: " and its message), once per
    // run; the run goes on. Unset: the error is only counted.
    void setErrorShown(std::function<void(const QString&)> shown) { m_errorShown = std::move(shown); }

    // The description a row prints: name, model and make, then the tag suffixes that the
    // company's CNPJ calls for.
    static QString description(const report::RowView& row, const QString& cnpj);

    qint64 active() const { return m_active; }
    qint64 writtenOff() const { return m_writtenOff; }
    int errors() const { return m_errors; }

protected:
    void starting() override;
    void detailPrinting() override;

private:
    template <typename F>
    auto guarded(F f) -> decltype(f());

    std::function<void(const QString&)> m_errorShown;
    qint64 m_active = 0, m_writtenOff = 0;
    int m_errors = 0;
};

} // namespace reports
