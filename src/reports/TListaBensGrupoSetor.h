#pragma once

#include "Listing.h"

namespace reports {

// "Listagem Bens Bensatoniais": the assets of a range of units with their group and
// sector, in sector order (assets without a sector are left out). Made on first use and
// kept. Holds references into the env, which must outlive it.
class TListaBensGrupoSetor : public Listing {
public:
    explicit TListaBensGrupoSetor(report::ReportEnv& env);

    void setUnits(int from, int to);
};

} // namespace reports
