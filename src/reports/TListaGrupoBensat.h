#pragma once

#include "Listing.h"

namespace reports {

// "Listagem de Grupos Bensatoniais": the shared asset-group list as it stands when the run
// starts. Holds references into the env, which must outlive it.
class TListaGrupoBensat : public Listing {
public:
    explicit TListaGrupoBensat(report::ReportEnv& env);

protected:
    void starting() override;
};

} // namespace reports
