#pragma once

#include "Listing.h"

namespace reports {

// "Listagem Bens": the shared asset list as it stands when the run starts (the unit filter
// or order the main window gave it). Holds references into the env, which must outlive it.
class TListaBens : public Listing {
public:
    explicit TListaBens(report::ReportEnv& env);

protected:
    void starting() override;
};

} // namespace reports
