/*
 * Builds the date and unit group boxes into a dialog's layout and keeps pointers to their widgets.
 * activate() resets the dates to this month so far and reloads both unit lists from the FILIAL
 * table, selecting the lowest and highest keys; criteria() reads the widgets back into a
 * PeriodUnits, or warns and gives nothing when a list has no selection.
 */
#include "PeriodUnitsControls.h"

#include <data/Clock.h>
#include <data/Prompter.h>
#include <data/Sgbd.h>
#include <db/Statement.h>
#include <report/Registry.h>

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

namespace reports {

PeriodUnitsControls::PeriodUnitsControls(report::ReportEnv& env, data::Prompter& prompter, QVBoxLayout* into, const QString& toLabel)
    : m_env(env), m_prompter(prompter)
{
    // Parented to the layout's widget, so the dialog owns and deletes them.
    QWidget* parent = into->parentWidget();
    m_dates = new QGroupBox(QStringLiteral(" Intervalo de Data "), parent);
    m_dates->setObjectName(QStringLiteral("GroupData"));
    auto* dates = new QFormLayout(m_dates);
    auto date = [&](const char* name, const QString& label, const QDate& lowest) {
        auto* d = new QDateEdit(m_dates);
        d->setObjectName(QString::fromLatin1(name));
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
        d->setDateRange(lowest, QDate(2050, 12, 31));
        dates->addRow(label, d);
        return d;
    };
    m_from = date("w_Data1", QStringLiteral("De"), QDate(1900, 1, 1));
    // "Ate" cannot go below 2001-01-01, while "De" reaches back to 1900.
    m_to = date("w_Data2", toLabel, QDate(2001, 1, 1));
    into->addWidget(m_dates);

    auto* units = new QGroupBox(QStringLiteral(" Unidade"), parent);
    auto* form = new QFormLayout(units);
    auto unit = [&](const char* name, const QString& label) {
        auto* list = new QComboBox(units);
        list->setObjectName(QString::fromLatin1(name));
        form->addRow(label, list);
        return list;
    };
    m_unit1 = unit("w_Convenio1", QStringLiteral("De"));
    m_unit2 = unit("w_Convenio2", toLabel);
    into->addWidget(units);
}

void PeriodUnitsControls::activate()
{
    const QDate today = data::Clock::current().today();
    m_from->setDate(QDate(today.year(), today.month(), 1));
    m_to->setDate(today);
    for (QComboBox* list : {m_unit1, m_unit2})
        list->clear();
    // Ordered by key, so index 0 holds the lowest unit and the last index the highest; each item
    // carries its key as data and the trimmed description as text.
    db::Statement st(m_env.sgbd.transaction(data::Db::Bensat), QStringLiteral("SELECT FILIAL, DESCRICAO FROM FILIAL ORDER BY FILIAL"));
    st.open();
    while (st.fetch())
        for (QComboBox* list : {m_unit1, m_unit2})
            list->addItem(st.value(1).toString().trimmed(), st.asInt64(0));
    m_unit1->setCurrentIndex(0);
    // With an empty table count() is 0 and the index becomes -1, which criteria() then rejects.
    m_unit2->setCurrentIndex(m_unit2->count() - 1);
}

std::optional<PeriodUnits> PeriodUnitsControls::criteria() const
{
    // Only the unit lists are checked here; the date widgets always hold a date within their
    // range.
    if (m_unit1->currentIndex() < 0 || m_unit2->currentIndex() < 0) {
        m_prompter.warning(QStringLiteral("Informe a unidade inicial e a final."));
        return std::nullopt;
    }
    PeriodUnits c;
    c.from = m_from->date();
    c.to = m_to->date();
    // The key is stored as a 64-bit integer and narrowed to int.
    c.unitFrom = static_cast<int>(m_unit1->currentData().toLongLong());
    c.unitTo = static_cast<int>(m_unit2->currentData().toLongLong());
    return c;
}

} // namespace reports
