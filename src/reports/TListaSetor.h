#pragma once

#include "Listing.h"

namespace reports {

// "Listagem de Setores": the shared sector list as it stands when the run starts (its
// filter and its order). Holds references into the env, which must outlive it.
class TListaSetor : public Listing {
public:
    explicit TListaSetor(report::ReportEnv& env);

protected:
    void starting() override;
};

} // namespace reports
