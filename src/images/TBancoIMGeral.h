#pragma once

#include "BancoIMGeral.h"
#include "Scanner.h"

#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;

namespace records {
class GridModel;
}
namespace reports {
class ReportOutput;
}

namespace images {

class ItemDisplay;

// The company's general document archive panel: items chosen by category and sub-type in
// " Seleção de Registros ", listed, shown, added from files, the scanner or the clipboard,
// printed and mailed. The host form puts it on its "Arquivo Digital" tab and calls entrar()
// when the tab shows. Owns its controller; the context's objects, the shared data module,
// the mail sender and the report output must outlive it.
class TBancoIMGeral : public QWidget {
    Q_OBJECT
public:
    TBancoIMGeral(const BancoImagens::Context& context, data::TDados& dados, messaging::MailSender& mail,
                  reports::ReportOutput& output, QWidget* parent = nullptr);
    ~TBancoIMGeral() override;

    BancoIMGeral& banco() { return m_banco; }
    // Entering the panel: the list opens; the administrator's category list fills.
    void entrar();
    // Where "Scanner" gets its driver (SANE unless set).
    void setScanners(std::function<std::unique_ptr<Scanner>()> make) { m_scanners = std::move(make); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateStates();
    void showCurrent();
    void buscar();

    BancoIMGeral m_banco;
    reports::ReportOutput& m_output;
    QComboBox *m_arquivo = nullptr, *m_subTipo = nullptr;
    QTableView* m_grid = nullptr;
    records::GridModel* m_model = nullptr;
    QWidget* m_buttonPanel = nullptr;
    QLabel* m_estado = nullptr;
    QPushButton *m_incluir = nullptr, *m_alterar = nullptr, *m_excluir = nullptr, *m_gravar = nullptr, *m_cancelar = nullptr;
    QPushButton *m_doArquivo = nullptr, *m_scanner = nullptr, *m_imprimir = nullptr, *m_email = nullptr;
    QCheckBox* m_direto = nullptr;
    QMenu* m_pictureMenu = nullptr;
    ItemDisplay* m_display = nullptr;
    std::function<std::unique_ptr<Scanner>()> m_scanners;
};

} // namespace images
