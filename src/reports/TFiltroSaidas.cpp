/*
 * Dialog for the write-offs listing: a period and a range of units taken from the shared controls,
 * then one run through the output. The report object is made on the first real show or the first
 * run, whichever comes first, and is kept afterwards.
 */
#include "TFiltroSaidas.h"

#include <QShowEvent>

namespace reports {

TFiltroSaidas::TFiltroSaidas(report::ReportEnv& env, data::Prompter& prompter, ReportOutput& output, QWidget* parent)
    : TFiltro(parent), m_env(env), m_output(output), m_controls(env, prompter, criteria(), QStringLiteral("Até"))
{
    setObjectName(QStringLiteral("TFiltroSaidas"));
    setWindowTitle(QStringLiteral("Seleção do Relatório"));
    setModal(true);
}

TFiltroSaidas::~TFiltroSaidas() = default;

void TFiltroSaidas::showEvent(QShowEvent* e)
{
    // Each time it comes up, not when it comes back from the preview.
    if (!e->spontaneous()) {
        if (!m_report)
            m_report = std::make_unique<TListaSaidas>(m_env);
        m_controls.activate();
    }
    TFiltro::showEvent(e);
}

void TFiltroSaidas::runReport(int tag)
{
    const std::optional<PeriodUnits> c = m_controls.criteria();
    if (!c)
        return;
    if (!m_report)
        m_report = std::make_unique<TListaSaidas>(m_env);
    m_report->setCriteria(*c);
    m_output.run(*m_report, tag);
    // Reached only when output.run returns normally; an exception leaves the dialog open.
    accept();
}

} // namespace reports
