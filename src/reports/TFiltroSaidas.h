#pragma once

#include "PeriodUnitsControls.h"
#include "ReportOutput.h"
#include "TFiltro.h"
#include "TListaSaidas.h"

#include <memory>

namespace reports {

// "Seleção do Relatório" of the write-offs listing: a period and a range of units. Modal;
// closes once its report has returned. Owned by the main window (its parent); owns its
// report, made on the first show. The env, prompter and output must outlive it.
class TFiltroSaidas : public TFiltro {
    Q_OBJECT
public:
    TFiltroSaidas(report::ReportEnv& env, data::Prompter& prompter, ReportOutput& output, QWidget* parent = nullptr);
    ~TFiltroSaidas() override;

    TListaSaidas* report() const { return m_report.get(); }

protected:
    void showEvent(QShowEvent* e) override;
    void runReport(int tag) override;

private:
    report::ReportEnv& m_env;
    ReportOutput& m_output;
    PeriodUnitsControls m_controls;
    std::unique_ptr<TListaSaidas> m_report;
};

} // namespace reports
