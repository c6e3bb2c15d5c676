#include "TFiltroEntradas.h"

#include "DatasetList.h"

#include <data/Clock.h>
#include <data/Prompter.h>
#include <data/TDados.h>

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QShowEvent>

namespace reports {

TFiltroEntradas::Look TFiltroEntradas::look(Mode mode)
{
    switch (mode) {
    case Mode::GroupSector:
        return {QStringLiteral("Listagem de Bens (Grupo/Setor)"), false};
    }
    return {};
}

TFiltroEntradas::TFiltroEntradas(report::ReportEnv& env, data::Prompter& prompter, ReportOutput& output, QWidget* parent)
    : TFiltro(parent), m_env(env), m_prompter(prompter), m_output(output)
{
    setObjectName(QStringLiteral("TFiltroEntradas"));
    setModal(true);

    m_period = named(new QGroupBox(QStringLiteral(" Intervalo de Data "), this), "GroupData");
    auto* periodForm = new QFormLayout(m_period);
    auto date = [&](const char* name, const QString& label, const QDate& earliest) {
        auto* d = named(new QDateEdit(m_period), name);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
        d->setDateRange(earliest, QDate(2050, 12, 31));
        periodForm->addRow(label, d);
        return d;
    };
    m_from = date("w_Data1", QStringLiteral("De"), QDate(1900, 1, 1));
    m_to = date("w_Data2", QStringLiteral("Ate"), QDate(2001, 1, 1));
    criteria()->addWidget(m_period);

    auto* units = new QGroupBox(QStringLiteral(" Unidade"), this);
    auto* unitForm = new QFormLayout(units);
    m_unit1 = named(new QComboBox(units), "w_Convenio1");
    m_unit2 = named(new QComboBox(units), "w_Convenio2");
    unitForm->addRow(QStringLiteral("De"), m_unit1);
    unitForm->addRow(QStringLiteral("Ate"), m_unit2);
    criteria()->addWidget(units);

    setMode(Mode::GroupSector);
}

TFiltroEntradas::~TFiltroEntradas() = default;

void TFiltroEntradas::setMode(Mode mode)
{
    m_mode = mode;
    const Look l = look(mode);
    setWindowTitle(l.caption);
    m_period->setVisible(l.period);
}

void TFiltroEntradas::makeReport()
{
    switch (m_mode) {
    case Mode::GroupSector:
        if (!m_groupSector)
            m_groupSector = std::make_unique<TListaBensGrupoSetor>(m_env);
        break;
    }
}

void TFiltroEntradas::showEvent(QShowEvent* e)
{
    // Each time it comes up, not when it comes back from the preview.
    if (!e->spontaneous()) {
        makeReport();
        const QDate today = data::Clock::current().today();
        m_from->setDate(QDate(today.year(), today.month(), 1));
        m_to->setDate(today);
        fillFromDataset(m_unit1, m_env.dados.Filial(), QStringLiteral("FILIAL"), QStringLiteral("DESCRICAO"));
        fillFromDataset(m_unit2, m_env.dados.Filial2(), QStringLiteral("FILIAL"), QStringLiteral("DESCRICAO"));
        m_unit1->setCurrentIndex(m_unit1->count() > 0 ? 0 : -1);
        m_unit2->setCurrentIndex(m_unit2->count() - 1);
    }
    TFiltro::showEvent(e);
}

void TFiltroEntradas::runReport(int tag)
{
    if (m_unit1->currentIndex() < 0 || m_unit2->currentIndex() < 0) {
        m_prompter.warning(QStringLiteral("Não há unidades cadastradas: cadastre uma unidade antes de emitir o relatório."));
        return;
    }
    m_env.runAt = data::Clock::current().now();
    switch (m_mode) {
    case Mode::GroupSector:
        runGroupSector(tag);
        break;
    }
    // Closed only once the listing has returned: an error leaves it open.
    accept();
}

void TFiltroEntradas::runGroupSector(int tag)
{
    makeReport();
    m_groupSector->setUnits(static_cast<int>(m_unit1->currentData().toLongLong()), static_cast<int>(m_unit2->currentData().toLongLong()));
    m_output.run(*m_groupSector, tag);
}

} // namespace reports
