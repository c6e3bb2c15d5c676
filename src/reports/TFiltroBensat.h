#pragma once

#include "ReportOutput.h"
#include "TFiltro.h"
#include "TListaBensSetor.h"

#include <memory>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;

namespace data {
class Prompter;
}

namespace reports {

// The criteria of the asset listings by group, by supplier and by sector; the window
// caption, set by whoever opens it, chooses the listing. One per main window, which owns
// it (as its parent); the listings by group and supplier are made for each run and freed
// after it, the one by sector is kept. The env, prompter and output must outlive it.
class TFiltroBensat : public TFiltro {
    Q_OBJECT
public:
    enum class Mode { Group, Supplier, Sector };
    static const QString kPorGrupo;      // "Listagem de Bens Por Grupo"
    static const QString kPorFornecedor; // "Listagem de Bens Por Fornecedor"
    static const QString kPorSetor;      // "Listagem de Bens por Setor"
    // The listing a caption asks for; nothing for a caption the dialog does not know.
    static std::optional<Mode> modeFor(const QString& caption);

    TFiltroBensat(report::ReportEnv& env, data::Prompter& prompter, ReportOutput& output, QWidget* parent = nullptr);
    ~TFiltroBensat() override;

    TListaBensSetor* sectorReport() const { return m_sectorReport.get(); }

protected:
    void showEvent(QShowEvent* e) override;
    void runReport(int tag) override;

private:
    // The criteria ticked; nothing (after saying why) when a ticked list has no row.
    std::optional<AssetCriteria> chosenCriteria();

    report::ReportEnv& m_env;
    data::Prompter& m_prompter;
    ReportOutput& m_output;
    std::unique_ptr<TListaBensSetor> m_sectorReport;

    QCheckBox* m_byUnit;
    QComboBox* m_unit;
    QCheckBox* m_byGroup;
    QComboBox* m_group;
    QCheckBox* m_bySector;
    QComboBox* m_sector1;
    QComboBox* m_sector2;
    QCheckBox* m_bySupplier;
    QComboBox* m_supplier;
    QGroupBox* m_origin;
    QButtonGroup* m_originItems;
};

} // namespace reports
