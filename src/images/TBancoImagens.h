#pragma once

#include "BancoImagens.h"
#include "PanelParts.h"
#include "Scanner.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QTableView;

namespace records {
class GridModel;
}

namespace images {

class ItemDisplay;
class TFotografar;

// The image bank panel a record window puts on a tab: the owner's items in a grid, the
// current one shown, the sources that add items, export, print and mail. The host sets the
// owner and opens the list when its tab shows. Owns its controller; the context's objects
// must outlive it.
class TBancoImagens : public QWidget {
    Q_OBJECT
public:
    explicit TBancoImagens(const BancoImagens::Context& context, QWidget* parent = nullptr);
    ~TBancoImagens() override;

    BancoImagens& banco() { return m_banco; }

    // What "Fotografar" runs (the photo window unless set); it returns the stored item's number, or -1.
    void setCamera(std::function<int()> photograph) { m_photograph = std::move(photograph); }
    // What "Imprimir" and "Enviar por &Email" run, given the current item's number.
    void setPrinter(std::function<void(int numero, bool landscape, bool fit, bool header)> print) { m_print = std::move(print); }
    void setMailer(std::function<void()> mail) { m_mail = std::move(mail); }
    // Where "Scanner" gets its driver (SANE unless set).
    void setScanners(std::function<std::unique_ptr<Scanner>()> make) { m_scanners = std::move(make); }

    // Runs a grid menu entry by its caption.
    void menuEntry(const QString& caption);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct ThumbItem {
        int numero;
        QString code;
        bool selected = false;
        bool made = false; // its check box and picture exist
    };
    void updateStates();
    void showCurrent();
    void buildThumbnails();
    void loadVisibleThumbnails();
    void paste();
    QPushButton* button(const QString& name, const QString& text, const QString& hint = {});

    BancoImagens m_banco;
    records::GridModel* m_model = nullptr;
    QTableView* m_grid = nullptr;
    QLabel* m_estado = nullptr;
    QLabel* m_picture = nullptr;
    ItemDisplay* m_display = nullptr;
    QTabWidget* m_tabs = nullptr;
    QScrollArea* m_thumbArea = nullptr;
    QWidget* m_thumbViewport = nullptr;
    QWidget* m_thumbs = nullptr;
    std::vector<ThumbItem> m_thumbItems;
    QWidget* m_listColumn = nullptr;
    QWidget* m_buttonPanel = nullptr;
    QWidget* m_sourcePanel = nullptr;
    QWidget* m_observacoes = nullptr;
    QPushButton *m_incluir = nullptr, *m_excluir = nullptr, *m_gravar = nullptr, *m_cancelar = nullptr;
    QPushButton *m_arquivo = nullptr, *m_scanner = nullptr, *m_copiarMem = nullptr, *m_fotografar = nullptr;
    QPushButton* m_imprimir = nullptr;
    QCheckBox *m_paisagem = nullptr, *m_ajustar = nullptr, *m_cabecalho = nullptr;
    QMenu* m_pictureMenu = nullptr;
    QMenu* m_gridMenu = nullptr;
    bool m_expanded = true;
    bool m_fullScreen = false;
    std::function<int()> m_photograph;
    TFotografar* m_photoWindow = nullptr;
    std::function<void(int, bool, bool, bool)> m_print;
    std::function<void()> m_mail;
    std::function<std::unique_ptr<Scanner>()> m_scanners;
};

} // namespace images
