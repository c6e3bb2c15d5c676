#pragma once

#include "PeriodUnits.h"

#include <optional>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QVBoxLayout;

namespace data {
class Prompter;
}
namespace report {
struct ReportEnv;
}

namespace reports {

// The " Intervalo de Data " and " Unidade" groups of the acquisitions and write-offs
// dialogs: "De"/"Ate" dates (w_Data1, w_Data2) and "De"/"Ate" units (w_Convenio1,
// w_Convenio2). The widgets belong to the dialog whose layout receives them; this object
// only reads and sets them and must not outlive that dialog. The env and prompter must
// outlive it.
class PeriodUnitsControls {
public:
    PeriodUnitsControls(report::ReportEnv& env, data::Prompter& prompter, QVBoxLayout* into, const QString& toLabel);

    // Every time the dialog comes to the front: this month's first day up to today, the
    // units re-read, from the lowest key to the highest.
    void activate();
    // What the controls hold; nothing, after telling the user, when no unit is chosen.
    std::optional<PeriodUnits> criteria() const;

    QGroupBox* dateGroup() const { return m_dates; }

private:
    report::ReportEnv& m_env;
    data::Prompter& m_prompter;
    QGroupBox* m_dates;
    QDateEdit* m_from;
    QDateEdit* m_to;
    QComboBox* m_unit1;
    QComboBox* m_unit2;
};

} // namespace reports
