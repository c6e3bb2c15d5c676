#pragma once

#include "AgendaList.h"

#include <records/Rights.h>
#include <ui/ModuleWindow.h>

#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace data {
class Clock;
class Prompter;
class TSGBD;
struct Session;
} // namespace data
namespace db {
class Dataset;
}

namespace maintenance {

// "Agenda de Manutenção": the maintenance calls, one at a time on "Cadastro" and a period
// of them on "Diário". Created on demand by the main window, which owns it; what the
// context names must outlive it.
class TCad_Agenda : public QWidget, public ui::ModuleWindow {
    Q_OBJECT
public:
    struct Context {
        data::TSGBD& sgbd;
        data::Prompter& prompter;
        const data::Session& session;
        const data::Clock& clock;
        std::function<records::Rights()> rights;
    };

    explicit TCad_Agenda(const Context& context, QWidget* parent = nullptr);
    ~TCad_Agenda() override;

    // Shows an entry on "Cadastro" (the calendars call this too).
    void openEntry(int indice);
    // Lists the entries of one day; exactly one opens on "Cadastro", otherwise "Diário" shows.
    void listDay(const QDate& date);
    // "Filtrar": the filters of "Diário" apply from now on.
    void filtrar();

    db::Dataset& cadastro() const { return *m_cadastro; }
    const std::vector<AgendaRow>& rows() const { return m_rows; }
    void moduleActivated() override;

private:
    QWidget* buildCadastro();
    QWidget* buildDiario();
    AgendaFilter currentFilter() const;
    void reload();
    void showRows(std::vector<AgendaRow> rows);
    void statusAssigned();
    void newEntryDefaults();
    void afterPost();
    void evaluate();
    void command(const std::function<void()>& run);

    Context m_context;
    AgendaList m_list;
    std::unique_ptr<db::Dataset> m_cadastro, m_tecnicos, m_setores, m_bens, m_usuarios, m_classes;
    std::vector<AgendaRow> m_rows;
    bool m_filtered = false;
    int m_shown = 0; // the entry shown on "Cadastro" (0: none)
    records::Rights m_rights;

    QTabWidget* m_pages = nullptr;
    QDateEdit *m_data1 = nullptr, *m_data2 = nullptr;
    QCheckBox *m_fechamento = nullptr, *m_checkTecnico = nullptr, *m_checkEquipamento = nullptr, *m_checkSetor = nullptr;
    QComboBox *m_tecnico = nullptr, *m_equipamento = nullptr, *m_setor = nullptr;
    QListWidget *m_situacao = nullptr, *m_prioridade = nullptr;
    QTableWidget* m_lista = nullptr;
    QPushButton *m_incluir = nullptr, *m_alterar = nullptr, *m_excluir = nullptr, *m_confirmar = nullptr, *m_naoConfirmar = nullptr;
    QLabel* m_estado = nullptr;
};

} // namespace maintenance
