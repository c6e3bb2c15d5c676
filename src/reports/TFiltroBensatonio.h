#pragma once

#include "ReportOutput.h"
#include "TFiltro.h"
#include "TListaBensatonio.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace data {
class Prompter;
}

namespace reports {

// "Relatório de Bensatônio": the criteria of the valuation report. Non-modal, one per
// main window, which owns it (as its parent); it owns its report, created on the first
// show. The env, prompter and output must outlive it.
class TFiltroBensatonio : public TFiltro {
    Q_OBJECT
public:
    TFiltroBensatonio(report::ReportEnv& env, data::Prompter& prompter, ReportOutput& output, QWidget* parent = nullptr);
    ~TFiltroBensatonio() override;

    TListaBensatonio* report() const { return m_report.get(); }

protected:
    void showEvent(QShowEvent* e) override;
    void runReport(int tag) override;

private:
    void fillSectors();
    void fill(QComboBox* list, const QString& sql, const QVariantMap& params = {}, bool almoxa = false);
    void loadSubGroups();

    report::ReportEnv& m_env;
    data::Prompter& m_prompter;
    ReportOutput& m_output;
    std::unique_ptr<TListaBensatonio> m_report;

    QCheckBox* m_allUnits;
    QComboBox* m_unit1;
    QComboBox* m_unit2;
    QCheckBox* m_allSectors;
    QComboBox* m_sector1;
    QComboBox* m_sector2;
    QCheckBox* m_showSector;
    QComboBox* m_month;
    QLineEdit* m_year;
    QComboBox* m_dateKind;
    QRadioButton* m_synthetic;
    QCheckBox* m_bySupplier;
    QComboBox* m_supplier;
    QCheckBox* m_showSupplier;
    QCheckBox* m_byGroup;
    QComboBox* m_group;
    QCheckBox* m_bySubGroup;
    QComboBox* m_subGroup;
    QCheckBox* m_showNumber;
    QPlainTextEdit* m_sql;
};

} // namespace reports
