#pragma once

#include "AgendaController.h"

#include <records/GridEditing.h>
#include <ui/ModuleWindow.h>

#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QChartView;
class QComboBox;
class QDateEdit;
class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTableView;
class QTableWidget;
class QTimer;
class QToolButton;

namespace lookups {
class TConsulta;
}

namespace maintenance {

// "Agenda de Manutenção": the maintenance calls, one at a time on "Cadastro" and those of a
// period on "Diário", with two charts on "Relatórios". Created on demand by the main
// window, which owns it; what the context names must outlive it.
class TCad_Agenda : public QWidget, public ui::ModuleWindow {
    Q_OBJECT
public:
    struct Context {
        data::TSGBD& sgbd;
        data::Prompter& prompter;
        const data::Session& session;
        const data::Clock& clock;
        QString exeDir; // config.ini (mail settings) and the button pictures
        std::function<records::Rights()> rights;
    };

    explicit TCad_Agenda(const Context& context, QWidget* parent = nullptr);
    ~TCad_Agenda() override;

    // Shows an entry on "Cadastro" (the calendars call this too).
    void openEntry(int indice);
    // Lists the entries of one day; exactly one opens on "Cadastro", otherwise "Diário" shows.
    void listDay(const QDate& date);
    // What "Filtrar" and every tick of "Automático" run.
    void filtrar();
    // One tick of "Automático" (the timer's; tests call it instead of waiting).
    void tick();
    QTimer* autoTimer() const { return m_timer; }
    // The e-mail notice of the entry shown.
    void enviarEmail();

    AgendaController& controller() const { return *m_ctl; }
    db::Dataset& cadastro() const { return m_ctl->cadastro(); }
    const std::vector<AgendaRow>& rows() const { return m_ctl->rows(); }
    void moduleActivated() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildCadastro();
    QWidget* buildDetails();
    QWidget* buildBottomBar();
    QWidget* buildDiario();
    QWidget* buildRelatorios();
    QTableView* detailGrid(db::Dataset& ds, const char* name, const QList<db::DatasetModel::ColumnSpec>& columns);
    records::GridActions detailActions(db::Dataset& ds);
    void addSearchButton(QTableView* grid, db::Dataset& ds, const QString& field, const QString& mode);
    void reload();
    void showRows();
    void apply();
    void command(const std::function<void()>& run);
    void commitFocused();
    void gerarRelatorio();
    bool anythingEditing() const;
    lookups::TConsulta& consulta();

    Context m_context;
    std::unique_ptr<AgendaController> m_ctl;
    bool m_filtered = false;
    bool m_tickFailed = false;

    QTabWidget* m_pages = nullptr;
    QWidget *m_pageCadastro = nullptr, *m_pageDiario = nullptr;
    QWidget* m_descricao = nullptr;
    QDateEdit *m_data1 = nullptr, *m_data2 = nullptr;
    QCheckBox *m_fechamento = nullptr, *m_checkTecnico = nullptr, *m_checkEquipamento = nullptr, *m_checkSetor = nullptr;
    QCheckBox* m_automatico = nullptr;
    QComboBox *m_tecnico = nullptr, *m_equipamento = nullptr, *m_setor = nullptr;
    QListWidget *m_situacao = nullptr, *m_prioridade = nullptr;
    QTableWidget* m_lista = nullptr;
    QPushButton* m_nav[4] = {};
    QPushButton *m_incluir = nullptr, *m_alterar = nullptr, *m_excluir = nullptr, *m_confirmar = nullptr, *m_naoConfirmar = nullptr;
    QPushButton *m_email = nullptr, *m_botaoCodigo = nullptr;
    QLabel *m_estado = nullptr, *m_bemNome = nullptr;
    QList<QTableView*> m_grids;
    QTimer* m_timer = nullptr;
    QTabWidget* m_relatorios = nullptr;
    QDateEdit *m_deSolicitante = nullptr, *m_ateSolicitante = nullptr, *m_deClasse = nullptr, *m_ateClasse = nullptr;
    QCheckBox* m_checkSetorGrafico = nullptr;
    QComboBox *m_setorGrafico = nullptr, *m_classeGrafico = nullptr;
    QChartView *m_graficoSolicitante = nullptr, *m_graficoClasse = nullptr;
    lookups::TConsulta* m_consulta = nullptr;
};

} // namespace maintenance
