/*
 * Date-range dialog over a DateRangeFilter, which holds the criteria between shows. On each show
 * the filter is activated with today and its from/to are copied into the two editors; on a run the
 * editors and the "Tipo" choice are written back into the filter, which runs the report with the
 * pressed button's tag.
 */
#include "TFiltroDataSimples.h"

#include <data/Clock.h>

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace reports {

TFiltroDataSimples::TFiltroDataSimples(DateRangeFilter::Factory make, ReportOutput& output, QWidget* parent)
    : TFiltro(parent), m_filter(std::move(make), output)
{
    setObjectName(QStringLiteral("TFiltroDataSimples"));
    setWindowTitle(QStringLiteral("Seleção do Relatório"));
    setModal(true);

    auto* period = new QGroupBox(QStringLiteral(" Intervalo de Data "), this);
    auto* form = new QFormLayout(period);
    auto date = [&](const char* name, const QString& label) {
        auto* d = new QDateEdit(period);
        d->setObjectName(QString::fromLatin1(name));
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
        d->setDateRange(QDate(2000, 1, 1), QDate(2050, 12, 31));
        form->addRow(label, d);
        return d;
    };
    m_from = date("w_Data1", QStringLiteral("De"));
    m_to = date("w_Data2", QStringLiteral("Ate"));
    criteria()->addWidget(period);

    auto* tipo = new QGroupBox(QStringLiteral("Tipo"), this);
    tipo->setObjectName(QStringLiteral("w_Tipo"));
    auto* tipos = new QVBoxLayout(tipo);
    auto radio = [&](const QString& text) {
        auto* r = new QRadioButton(text, tipo);
        // The radio's object name is its own caption.
        r->setObjectName(text);
        tipos->addWidget(r);
        return r;
    };
    m_todos = radio(QStringLiteral("Todos"));
    m_baixados = radio(QStringLiteral("Baixados"));
    m_pendentes = radio(QStringLiteral("Pendentes"));
    m_todos->setChecked(true);
    criteria()->addWidget(tipo);
}

void TFiltroDataSimples::showEvent(QShowEvent* e)
{
    // Every time the dialog comes up, not when it comes back from the preview: the user
    // keeps the criteria he just ran with.
    if (!e->spontaneous()) {
        // Activated first so that from and to hold the filter's values for today before they are
        // copied.
        m_filter.activate(data::Clock::current().today());
        m_from->setDate(m_filter.from);
        m_to->setDate(m_filter.to);
    }
    TFiltro::showEvent(e);
}

void TFiltroDataSimples::runReport(int tag)
{
    m_filter.from = m_from->date();
    m_filter.to = m_to->date();
    m_filter.tipo = m_baixados->isChecked()    ? DateRangeFilter::Tipo::Baixados
                    : m_pendentes->isChecked() ? DateRangeFilter::Tipo::Pendentes
                                               : DateRangeFilter::Tipo::Todos;
    m_filter.run(tag);
}

} // namespace reports
