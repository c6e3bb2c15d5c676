#pragma once

#include "Listing.h"

#include <optional>

namespace reports {

// "Listagem Bens por Grupo - SubGrupo Bensatonial": the assets by group and sub-group with
// counts and values of all and of written-off assets, per group and in all. Made on first
// use and kept. Holds references into the env, which must outlive it.
class TListaBenssUBGrupo : public Listing {
public:
    explicit TListaBenssUBGrupo(report::ReportEnv& env);

    // Every group when no group is given; a sub-group counts only with its group.
    void setGroup(std::optional<int> group, std::optional<int> subGroup);

    struct Totals {
        qint64 items = 0, writtenOff = 0;
        double value = 0, writtenOffValue = 0;
        Totals& operator+=(const Totals& o);
    };
    const Totals& grandTotal() const { return m_grand; }
    // The one line a group footer or the summary prints.
    static QString totalsText(const Totals& t);

protected:
    void starting() override;
    void detailPrinting() override;
    void afterPrint() override;

private:
    QHash<qint64, QString> m_groups, m_subGroups;
    Totals m_group, m_grand;
};

} // namespace reports
