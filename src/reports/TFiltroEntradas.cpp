/*
 * Dialog that runs either the group/sector listing of goods or the acquisitions listing, as its
 * mode says. setMode picks the caption and whether the period group shows. Each show makes the
 * mode's listing if it is missing and activates the shared period/units controls. A run reads the
 * criteria, stamps the run time into the env and hands the listing to the output before the dialog
 * closes.
 */
#include "TFiltroEntradas.h"

#include <data/Clock.h>

#include <QGroupBox>
#include <QShowEvent>

namespace reports {

TFiltroEntradas::Look TFiltroEntradas::look(Mode mode)
{
    // The caption and the period flag come from one place, so setMode and any caller asking look()
    // agree.
    switch (mode) {
    case Mode::GroupSector:
        return {QStringLiteral("Listagem de Bens (Grupo/Setor)"), false};
    case Mode::Acquisitions:
        return {QStringLiteral("Seleção do Relatório"), true};
    }
    // Reached only for a value outside the enum: an empty caption and no period group.
    return {};
}

TFiltroEntradas::TFiltroEntradas(report::ReportEnv& env, data::Prompter& prompter, ReportOutput& output, QWidget* parent)
    : TFiltro(parent), m_env(env), m_output(output), m_controls(env, prompter, criteria(), QStringLiteral("Ate"))
{
    setObjectName(QStringLiteral("TFiltroEntradas"));
    setModal(true);
    // Set here so the caption and the period group are right even before any command calls
    // setMode.
    setMode(Mode::GroupSector);
}

TFiltroEntradas::~TFiltroEntradas() = default;

void TFiltroEntradas::setMode(Mode mode)
{
    m_mode = mode;
    const Look l = look(mode);
    setWindowTitle(l.caption);
    m_controls.dateGroup()->setVisible(l.period);
}

void TFiltroEntradas::makeReport()
{
    switch (m_mode) {
    case Mode::GroupSector:
        if (!m_groupSector)
            m_groupSector = std::make_unique<TListaBensGrupoSetor>(m_env);
        break;
    case Mode::Acquisitions:
        if (!m_acquisitions)
            m_acquisitions = std::make_unique<TListaEntradas>(m_env);
        break;
    }
}

void TFiltroEntradas::showEvent(QShowEvent* e)
{
    // Each time it comes up, not when it comes back from the preview.
    if (!e->spontaneous()) {
        // The listing is made before the controls are activated, so the report object exists
        // whenever the user can press a button.
        makeReport();
        m_controls.activate();
    }
    TFiltro::showEvent(e);
}

void TFiltroEntradas::runReport(int tag)
{
    const std::optional<PeriodUnits> c = m_controls.criteria();
    // No criteria means the controls refused what was typed; nothing runs and the dialog stays up.
    if (!c)
        return;
    m_env.runAt = data::Clock::current().now();
    // Makes the listing again if it is missing, so a run also works when it did not follow a show.
    makeReport();
    switch (m_mode) {
    case Mode::GroupSector:
        // Only the range of units is used here: this mode hides the period and ignores it.
        m_groupSector->setUnits(c->unitFrom, c->unitTo);
        m_output.run(*m_groupSector, tag);
        break;
    case Mode::Acquisitions:
        m_acquisitions->setCriteria(*c);
        m_output.run(*m_acquisitions, tag);
        break;
    }
    // Closed only once the listing has returned: an error leaves it open.
    accept();
}

} // namespace reports
