#pragma once

#include "DateRangeFilter.h"
#include "TFiltro.h"

class QDateEdit;
class QRadioButton;

namespace reports {

// The simple date-range dialog ("Seleção do Relatório"): "De"/"Ate" and "Tipo" over a
// DateRangeFilter. Modal; it stays open after each run. Owns its filter (and through it the
// report); the output must outlive the dialog.
class TFiltroDataSimples : public TFiltro {
    Q_OBJECT
public:
    TFiltroDataSimples(DateRangeFilter::Factory make, ReportOutput& output, QWidget* parent = nullptr);

    DateRangeFilter& filter() { return m_filter; }

protected:
    void showEvent(QShowEvent* e) override;
    void runReport(int tag) override;

private:
    DateRangeFilter m_filter;
    QDateEdit* m_from;
    QDateEdit* m_to;
    QRadioButton* m_todos;
    QRadioButton* m_baixados;
    QRadioButton* m_pendentes;
};

} // namespace reports
