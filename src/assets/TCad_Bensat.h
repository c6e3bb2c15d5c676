#pragma once

#include "BensatController.h"
#include "TCad_Setores.h"

#include <records/GridEditing.h>

class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;
class QToolButton;

namespace lookups {
class TConsulta;
class TConsultaFor;
} // namespace lookups

namespace ui {
class DbLookupCombo;
}

namespace images {
class TBancoImagens;
}

namespace reports {
class ReportOutput;
class ScreenAndPrinter;
} // namespace reports

namespace assets {

// "Cadastro de Itens Bensatoniais": one asset at a time, reached by the navigation buttons
// or by searching by code, tag number, serial number or name.
class TCad_Bensat : public records::RecordForm {
    Q_OBJECT
public:
    using Context = TCad_Setores::Context;

    static std::unique_ptr<TCad_Bensat> create(const Context& context, data::TDados& dados, QWidget* parent = nullptr);
    ~TCad_Bensat() override;

    BensatController& bensat() const { return *m_bensat; }
    // The listing filter dialog behind "Filtrar Registros" (the button shows once there is one).
    void setFilterDialog(std::function<void()> open);
    // The search windows, created on first use.
    lookups::TConsulta& consulta();
    lookups::TConsultaFor& consultaFor();

    // Where the transfer term and listing go; the screen and printer unless set (the output
    // must outlive the window).
    void setReportOutput(reports::ReportOutput* output) { m_output = output; }
    // "Termo de Transferência": the selected transfer's term, a row being typed posted first.
    void termoTransferencia();
    // "Imprimir": the listing of the shown asset's transfers.
    void imprimirTransferencias();

    // The "Listagem" tab.
    class TelaListagem& telaListagem() const { return *m_listagem; }

    // The "Imagens" tab's bank.
    images::TBancoImagens& imagens() const { return *m_imagens; }

    // "Busca pelo Nome" and "Busca Cli/For" once their windows closed with OK.
    void searchByName();
    void searchSupplier();

protected:
    void onActivated() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TCad_Bensat(std::unique_ptr<BensatController> controller, const Context& context, QWidget* parent);
    QWidget* buildFields();
    QWidget* buildTransfers();
    // "Dados Gerais": the fields over the maintenance tabs.
    QWidget* buildGeneral();
    QWidget* buildMaintenance();
    // What a grid of the asset's details may do: write only for a stored asset, as the
    // asset's rights allow.
    records::GridActions detailActions(db::Dataset& detail);
    QToolButton* searchButton(const QString& name, const QString& hint);

    std::unique_ptr<BensatController> m_bensat;
    QTabWidget* m_pages = nullptr;
    class QTableView* m_transferGrid = nullptr;
    class QTableView* m_occurrenceGrid = nullptr;
    class QTableView* m_taskGrid = nullptr;
    QWidget* m_taskMemo = nullptr;
    class TelaListagem* m_listagem = nullptr;
    QList<QWidget*> m_printControls;
    std::unique_ptr<reports::ScreenAndPrinter> m_screen;
    reports::ReportOutput* m_output = nullptr;
    QTabWidget* m_dadosTabs = nullptr;
    QLabel* m_filtro = nullptr;
    QToolButton* m_filterButton = nullptr;
    std::function<void()> m_openFilter;
    QLabel* m_supplierName = nullptr;
    QLabel* m_tagLabels[3] = {};
    QWidget* m_nome = nullptr;
    QWidget* m_modelo = nullptr;
    QWidget* m_placa = nullptr;
    QWidget* m_clifor = nullptr;
    QMenu* m_dateMenu = nullptr;
    ui::DbLookupCombo *m_subGrupo = nullptr, *m_setor = nullptr;
    QList<ui::DbLookupCombo*> m_sharedLists;
    lookups::TConsulta* m_consulta = nullptr;
    lookups::TConsultaFor* m_consultaFor = nullptr;
    images::TBancoImagens* m_imagens = nullptr;
};

} // namespace assets
