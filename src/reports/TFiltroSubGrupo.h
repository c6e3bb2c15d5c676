#pragma once

#include "ReportOutput.h"
#include "TFiltro.h"
#include "TListaBenssUBGrupo.h"

#include <memory>

class QCheckBox;
class QComboBox;

namespace data {
class Prompter;
}

namespace reports {

// "Filtro Grupo / Sub-Grupo": every group, one group, or one sub-group of a group for the
// listing by group and sub-group. Its lists open on their first row and keep the user's
// choice from one opening to the next. Owned by the main window (its parent); it owns its
// report, made on the first run. The env, prompter and output must outlive it.
class TFiltroSubGrupo : public TFiltro {
    Q_OBJECT
public:
    TFiltroSubGrupo(report::ReportEnv& env, data::Prompter& prompter, ReportOutput& output, QWidget* parent = nullptr);
    ~TFiltroSubGrupo() override;

    TListaBenssUBGrupo* report() const { return m_report.get(); }

protected:
    void showEvent(QShowEvent* e) override;
    void runReport(int tag) override;

private:
    void loadGroups();
    void loadSubGroups();

    report::ReportEnv& m_env;
    data::Prompter& m_prompter;
    ReportOutput& m_output;
    std::unique_ptr<TListaBenssUBGrupo> m_report;
    QComboBox* m_group;
    QCheckBox* m_allGroups;
    QComboBox* m_subGroup;
    QCheckBox* m_allSubGroups;
};

} // namespace reports
