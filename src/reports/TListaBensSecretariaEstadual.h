#pragma once

#include "Listing.h"

namespace reports {

// "Listagem Bens Bensatoniais por Ordem Alfabetica": every asset by name with its group,
// sector, tags and a value that, for companies in Goiás, follows the asset's condition.
// Made on first use and kept. Holds references into the env, which must outlive it.
class TListaBensSecretariaEstadual : public Listing {
public:
    explicit TListaBensSecretariaEstadual(report::ReportEnv& env);

    // Valor_Deprec: the value, or for a company whose UF is "GO" the share its condition
    // ("BOM" 0.9, "REGULAR" 0.7, "RUIM" 0.3, "PÉSSIMO" 0.2) leaves.
    static double valorDeprec(double valor, const QString& estado, const QString& uf);

protected:
    void starting() override;

private:
    QString m_uf;
};

} // namespace reports
