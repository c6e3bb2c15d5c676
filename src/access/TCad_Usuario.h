#pragma once

#include "UsuarioController.h"

#include <db/DatasetModel.h>
#include <records/RecordForm.h>

#include <map>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace data {
class TDados;
}
namespace lookups {
class TConsulta;
}
namespace ui {
class UrlOpener;
}

namespace acesso {

class FingerprintReader;

// "Cadastro de Usuários": one user at a time, with the password box, the fingerprint
// enrolment and the professional record. A child of the main window's area; the reader
// (when given), the address opener and the shared data module are borrowed and must outlive
// the window.
class TCad_Usuario : public records::RecordForm {
    Q_OBJECT
public:
    // Any record window's context (sgbd, prompter, session, clock, exeDir, rights).
    template <class Context>
    static std::unique_ptr<TCad_Usuario> create(const Context& c, data::TDados& dados, QWidget* parent = nullptr)
    {
        return make(std::make_unique<UsuarioController>(c.sgbd, dados, c.prompter, c.session, c.clock, c.rights), c.exeDir, parent);
    }
    ~TCad_Usuario() override;

    UsuarioController& usuario() const { return *m_usuario; }
    // The workstation's reader; without one the enrolment says it cannot reach a device.
    void setFingerprintReader(FingerprintReader* reader) { m_reader = reader; }
    // "Ajuda do Sistema": who opens the help page of a topic.
    void setHelp(std::function<void(int)> open) { m_help = std::move(open); }
    // Who opens the e-mail program and the street map; the workstation's by default.
    void setUrlOpener(ui::UrlOpener* opener);
    lookups::TConsulta& consulta();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static std::unique_ptr<TCad_Usuario> make(std::unique_ptr<UsuarioController> controller, const QString& exeDir, QWidget* parent);
    TCad_Usuario(std::unique_ptr<UsuarioController> controller, const QString& exeDir, QWidget* parent);
    QWidget* buildCadastro(data::TDados& dados);
    QWidget* buildOutrosDados();
    void followUser();
    void followState();
    FingerprintReader& reader();
    QTableView* editableList(db::Dataset& list, const char* name, const QList<db::DatasetModel::ColumnSpec>& columns);
    void searchMedico();
    void searchUnidade();
    void sendMail();
    void showMap();

    std::unique_ptr<UsuarioController> m_usuario;
    std::unique_ptr<FingerprintReader> m_noReader;
    FingerprintReader* m_reader = nullptr;
    std::function<void(int)> m_help;
    QTabWidget* m_tabs = nullptr;
    QLineEdit* m_senha = nullptr;
    QLabel* m_forca = nullptr;
    QPushButton* m_digital = nullptr;
    QPushButton* m_botDig = nullptr;
    QPushButton* m_profissional = nullptr;
    QWidget* m_unidadeTab = nullptr;
    QWidget* m_cpf = nullptr;
    QWidget* m_nome = nullptr;
    QWidget* m_medico = nullptr;
    QLineEdit* m_email = nullptr;
    QTableView* m_unidades = nullptr;
    ui::UrlOpener* m_opener = nullptr;
    lookups::TConsulta* m_consulta = nullptr;
    QList<QWidget*> m_browseOnly;
    std::map<int, std::function<void()>> m_keys;
};

} // namespace acesso
