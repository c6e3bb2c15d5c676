#pragma once

#include "Listing.h"

namespace reports {

// "Bens por Setor": the assets of one sector in one unit, as the sectors form prints them.
// Made on first use and kept. Holds references into the env, which must outlive it.
class TListaBensSetor2 : public Listing {
public:
    explicit TListaBensSetor2(report::ReportEnv& env);

    void setUnitAndSector(int unit, int sector);

protected:
    void starting() override;

private:
    QHash<qint64, QString> m_units, m_sectors;
};

} // namespace reports
