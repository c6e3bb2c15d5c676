#pragma once

#include "PeriodUnitsControls.h"
#include "ReportOutput.h"
#include "TFiltro.h"
#include "TListaBensGrupoSetor.h"
#include "TListaEntradas.h"

#include <memory>

namespace reports {

// "Seleção do Relatório": a period and a range of units for the listings that take them.
// Which listing it runs is its mode, set by the command that opens it, together with the
// caption and whether the period shows. It closes once its listing has run. Owned by the
// main window (its parent); it owns the listings it made. The env, prompter and output
// must outlive it.
class TFiltroEntradas : public TFiltro {
    Q_OBJECT
public:
    enum class Mode {
        GroupSector,  // "Listagem de Bens (Grupo/Setor)": units only
        Acquisitions, // "Aquisição de Bens": period and units, "Listagem Aquisições"
    };
    // What a mode looks like: the window caption and whether the period group shows.
    struct Look {
        QString caption;
        bool period;
    };
    static Look look(Mode mode);

    TFiltroEntradas(report::ReportEnv& env, data::Prompter& prompter, ReportOutput& output, QWidget* parent = nullptr);
    ~TFiltroEntradas() override;

    // Sets the caption and the period's visibility; every command sets it before showing.
    void setMode(Mode mode);
    Mode mode() const { return m_mode; }

    TListaBensGrupoSetor* groupSectorReport() const { return m_groupSector.get(); }
    TListaEntradas* acquisitionsReport() const { return m_acquisitions.get(); }

protected:
    void showEvent(QShowEvent* e) override;
    void runReport(int tag) override;

private:
    // The listing of the mode, made on first use.
    void makeReport();

    report::ReportEnv& m_env;
    ReportOutput& m_output;
    PeriodUnitsControls m_controls;
    Mode m_mode = Mode::GroupSector;
    std::unique_ptr<TListaBensGrupoSetor> m_groupSector;
    std::unique_ptr<TListaEntradas> m_acquisitions;
};

} // namespace reports
