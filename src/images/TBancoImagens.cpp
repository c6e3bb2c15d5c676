/*
 * Builds the image bank panel: a list column with the grid, edit buttons, image sources and print
 * options, beside tabs for the single picture, a thumbnail sheet and the observations memo. Each
 * button forwards to the BancoImagens controller the panel owns, and the controller's changed
 * signal runs updateStates and then showCurrent. Printing works only through the m_print hook.
 * Mailing and photographing use the m_mail and m_photograph hooks when they are set, and the bank
 * or a TFotografar window otherwise. The thumbnail tab lists every record in buildThumbnails, but
 * makes widgets and reads pictures only for the lines in view, in loadVisibleThumbnails.
 */
#include "TBancoImagens.h"

#include "Camera.h"
#include "ImageRules.h"
#include "ItemDisplay.h"
#include "PanelParts.h"
#include "TFotografar.h"

#include <data/Prompter.h>
#include <data/Session.h>
#include <records/GridEditing.h>
#include <ui/DbControls.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QEventLoop>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <thread>

namespace images {

namespace {

// The thumbnails' sheet: four to a line, each a check box over its picture.
constexpr int kThumbColumns = 4, kThumbWidth = 300, kThumbHeight = 220, kPictureHeight = 200;

} // namespace

TBancoImagens::TBancoImagens(const BancoImagens::Context& context, QWidget* parent) : QWidget(parent), m_banco(context)
{
    setObjectName(QStringLiteral("TBancoImagens"));
    db::Dataset& ds = m_banco.dataset();
    auto* layout = new QHBoxLayout(this);

    // The list column: grid, buttons, sources, printing, observations.
    m_listColumn = new QWidget(this);
    m_listColumn->setObjectName(QStringLiteral("PanelLista"));
    m_listColumn->setFixedWidth(481);
    auto* list = new QVBoxLayout(m_listColumn);
    list->setContentsMargins(0, 0, 0, 0);
    // The Selecionar column shows CODIGO as a check box. The edit predicate always returns true,
    // so typing in the grid does not depend on the bank's flags.
    const ItemGrid g = makeItemGrid(m_listColumn, m_banco,
                                    {{.field = QStringLiteral("DATA"), .title = QStringLiteral("Data")},
                                     {.field = QStringLiteral("NOME"), .title = QStringLiteral("Nome do Documento")},
                                     {.field = QStringLiteral("CODIGO"), .title = QStringLiteral("Selecionar"), .checkBox = true}},
                                    [] { return true; });
    m_grid = g.grid;
    m_model = g.model;
    m_gridMenu = g.names;
    list->addWidget(m_grid, 1);

    m_buttonPanel = new QWidget(m_listColumn);
    m_buttonPanel->setObjectName(QStringLiteral("PanelBotoes"));
    auto* buttons = new QGridLayout(m_buttonPanel);
    // button() parents each button to the panel itself; adding it to a layout then reparents it to
    // that layout's widget.
    m_incluir = button(QStringLiteral("IncluirImagem"), QStringLiteral("Incluir Imagem"));
    m_excluir = button(QStringLiteral("ExcluirImagem"), QStringLiteral("Excluir"));
    m_gravar = button(QStringLiteral("GravarImagem"), QStringLiteral("Gravar Imagem"));
    m_cancelar = button(QStringLiteral("CancelarImagem"), QStringLiteral("Cancelar Imagem"));
    m_estado = new QLabel(QStringLiteral("Navegando..."), m_buttonPanel);
    m_estado->setObjectName(QStringLiteral("LabelEstado"));
    buttons->addWidget(m_incluir, 0, 0);
    buttons->addWidget(m_excluir, 0, 1);
    buttons->addWidget(m_gravar, 0, 2);
    buttons->addWidget(m_cancelar, 0, 3);
    buttons->addWidget(m_estado, 1, 0, 1, 4);
    list->addWidget(m_buttonPanel);
    // Unlike the general panel, no selection is handed over before incluir. The cursor then goes
    // to the last row's name column.
    connect(m_incluir, &QPushButton::clicked, this, [this] {
        m_banco.incluir();
        m_grid->setFocus();
        m_grid->setCurrentIndex(m_model->index(m_model->rowCount() - 1, 1));
    });
    connect(m_excluir, &QPushButton::clicked, this, [this] { m_banco.excluir(); });
    connect(m_gravar, &QPushButton::clicked, this, [this] { m_banco.gravar(); });
    connect(m_cancelar, &QPushButton::clicked, this, [this] { m_banco.cancelar(); });

    m_sourcePanel = new QWidget(m_listColumn);
    m_sourcePanel->setObjectName(QStringLiteral("PanelFontes"));
    auto* sources = new QHBoxLayout(m_sourcePanel);
    m_arquivo = button(QStringLiteral("Arquivo"), QStringLiteral("Arquivo"), QStringLiteral("Incluir Imagem de Arquivo"));
    m_scanner = button(QStringLiteral("Scanner"), QStringLiteral("Scanner"), QStringLiteral("Scannear"));
    m_copiarMem = button(QStringLiteral("CopiarMem"), QStringLiteral("Copiar Mem."), QStringLiteral("Copiar da Memoria"));
    m_fotografar = button(QStringLiteral("Fotografar"), QStringLiteral("Fotografar"));
    for (QPushButton* b : {m_arquivo, m_scanner, m_copiarMem, m_fotografar})
        sources->addWidget(b);
    list->addWidget(m_sourcePanel);
    connect(m_arquivo, &QPushButton::clicked, this, [this] { m_banco.incluirDeArquivo(); });
    connect(m_scanner, &QPushButton::clicked, this, [this] {
        scanWith(m_banco, m_scanner, m_scanners);
        updateStates();
    });
    connect(m_copiarMem, &QPushButton::clicked, this, [this] { paste(); });
    connect(m_fotografar, &QPushButton::clicked, this, [this] {
        // Photographing needs both an owner and an open dataset; otherwise the click is ignored.
        if (m_banco.owner().isEmpty() || !m_banco.dataset().isActive())
            return;
        int numero = -1;
        if (m_photograph) {
            // When set, the m_photograph hook replaces the window entirely. Its result is shown
            // only when it is not negative.
            numero = m_photograph();
        } else {
            // Created once and reused, so its camera and quality choices last the session.
            if (!m_photoWindow) {
                const BancoImagens::Context& c = m_banco.context();
                m_photoWindow = new TFotografar({c.sgbd, c.prompter, c.session, c.clock}, makeCamera(), this);
            }
            // The callback shows each number the window reports while it is open. The returned
            // number, when not negative, is shown once more at the end.
            numero = m_photoWindow->photograph(m_banco.owner(), [this](int shown) { m_banco.showStored(shown); });
        }
        if (numero >= 0)
            m_banco.showStored(numero);
    });

    auto* printPanel = new QWidget(m_listColumn);
    auto* print = new QHBoxLayout(printPanel);
    m_imprimir = button(QStringLiteral("ImprimirImagem"), QStringLiteral("Imprimir"));
    m_paisagem = new QCheckBox(QStringLiteral("Imprimir em modo paisagem"), printPanel);
    m_paisagem->setObjectName(QStringLiteral("Paisagem"));
    m_ajustar = new QCheckBox(QStringLiteral("Redimensionar Imagem para caber"), printPanel);
    m_ajustar->setObjectName(QStringLiteral("Redimensionar"));
    m_ajustar->setChecked(true);
    m_cabecalho = new QCheckBox(QStringLiteral("Imprimir Com Cabeçalio da Empresa"), printPanel);
    m_cabecalho->setObjectName(QStringLiteral("Cabecalho"));
    m_cabecalho->setChecked(true);
    for (QWidget* w : {static_cast<QWidget*>(m_imprimir), static_cast<QWidget*>(m_paisagem), static_cast<QWidget*>(m_ajustar),
                       static_cast<QWidget*>(m_cabecalho)})
        print->addWidget(w);
    list->addWidget(printPanel);
    connect(m_imprimir, &QPushButton::clicked, this, [this] {
        // Printing needs both the m_print hook and a current item with a number that is not
        // negative. The button is disabled during the call and afterwards restored from the bank's
        // flags.
        const int numero = m_banco.currentNumero();
        if (!m_print || numero < 0)
            return;
        m_imprimir->setEnabled(false);
        m_print(numero, m_paisagem->isChecked(), m_ajustar->isChecked(), m_cabecalho->isChecked());
        updateStates();
    });

    // Typing in the memo may start an edit itself. Input is allowed at once in edit state and
    // refused on a closed or empty dataset. Otherwise d.edit() puts the current record into edit
    // and the input is allowed.
    auto* memo = new ui::DbMemo(ds, QStringLiteral("DESCRICAO"), [this] {
        db::Dataset& d = m_banco.dataset();
        if (d.isEditing())
            return true;
        if (!d.isActive() || d.isEmpty())
            return false;
        d.edit();
        return true;
    }, this);
    memo->setObjectName(QStringLiteral("w_DescricaoImagem"));
    m_observacoes = memo;
    layout->addWidget(m_listColumn);

    // The view column: view buttons and the three tabs.
    auto* viewColumn = new QVBoxLayout;
    auto* viewButtons = new QHBoxLayout;
    struct ViewButton {
        const char* name;
        const char* text;
        std::function<void()> run;
    };
    // Each view button is a name, a caption and an action; the loop below makes and connects them
    // in this order.
    const ViewButton views[] = {
        {"Auditoria", "Auditoria de Procedimento Conta", [this] { m_banco.auditoria(); }},
        {"Expandir", "Expandir Imagem/Imagem Normal",
         [this] {
             // Expanding changes only the second argument that showCurrent passes to the display.
             m_expanded = !m_expanded;
             showCurrent();
         }},
        {"CopiarImagem", "Copiar imagem para Area de Transferencia",
         [this] {
             // Nothing is copied when no image is shown.
             if (!m_display->shownImage().isNull())
                 QApplication::clipboard()->setImage(m_display->shownImage());
         }},
        {"Colar", "Colar", [this] { paste(); }},
        {"TelaCheia", "Tela Cheia",
         [this] {
             // Full screen hides the grid, memo, edit buttons and sources, and narrows the list
             // column from 481 to 23 pixels. The print panel stays visible.
             m_fullScreen = !m_fullScreen;
             for (QWidget* w : std::initializer_list<QWidget*>{m_grid, m_observacoes, m_buttonPanel, m_sourcePanel})
                 w->setVisible(!m_fullScreen);
             m_listColumn->setFixedWidth(m_fullScreen ? 23 : 481);
         }},
        {"Anterior", "Registro Anterior", [this] { m_banco.dataset().prior(); }},
        {"Posterior", "Registros Posterior", [this] { m_banco.dataset().next(); }},
    };
    for (const ViewButton& v : views) {
        // Names are read as Latin-1 and captions as UTF-8.
        QPushButton* b = button(QString::fromLatin1(v.name), QString::fromUtf8(v.text));
        connect(b, &QPushButton::clicked, this, v.run);
        viewButtons->addWidget(b);
    }
    viewColumn->addLayout(viewButtons);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("PageImagens"));
    m_display = new ItemDisplay(true, m_tabs);
    m_picture = m_display->picture();
    m_tabs->addTab(m_display, QStringLiteral("Imagem Individual"));
    m_thumbArea = new QScrollArea(m_tabs);
    m_thumbArea->setObjectName(QStringLiteral("ListaImagens"));
    m_thumbs = new QWidget(m_thumbArea);
    m_thumbs->setObjectName(QStringLiteral("Miniaturas"));
    m_thumbArea->setWidget(m_thumbs);
    m_tabs->addTab(m_thumbArea, QStringLiteral("Lista de Imagens"));
    // The memo built above becomes the third tab; addTab reparents it from the panel to the tab
    // widget.
    m_tabs->addTab(memo, QStringLiteral("Observações"));
    // Pictures are read as they scroll into view: an owner with hundreds of items opens at once.
    connect(m_thumbArea->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { loadVisibleThumbnails(); });
    // The viewport is kept so that eventFilter can recognise its resize and show events.
    m_thumbViewport = m_thumbArea->viewport();
    m_thumbViewport->installEventFilter(this);
    m_buttonPanel->installEventFilter(this);
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] {
        // While the thumbnail sheet is shown, the grid and edit buttons are hidden. Leaving the
        // sheet shows them again unless full screen is on. The sheet is rebuilt from the dataset
        // each time its tab is entered.
        const bool thumbnails = m_tabs->currentWidget() == m_thumbArea;
        for (QWidget* w : std::initializer_list<QWidget*>{m_grid, m_buttonPanel})
            w->setVisible(!thumbnails && !m_fullScreen);
        if (thumbnails)
            buildThumbnails();
    });
    viewColumn->addWidget(m_tabs, 1);
    layout->addLayout(viewColumn, 1);

    m_pictureMenu = new QMenu(this);
    // Mail from the picture menu uses the m_mail hook when it is set, and the bank's enviarEmail
    // otherwise.
    fillPictureMenu(m_pictureMenu, m_banco, [this] {
        if (m_mail)
            m_mail();
        else
            m_banco.enviarEmail();
    });
    m_picture->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_picture, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_pictureMenu->popup(m_picture->mapToGlobal(at)); });

    connect(&m_banco, &BancoImagens::changed, this, [this] {
        updateStates();
        showCurrent();
    });
    updateStates();
}

TBancoImagens::~TBancoImagens() = default;

QPushButton* TBancoImagens::button(const QString& name, const QString& text, const QString& hint)
{
    return panelButton(this, name, text, hint);
}

void TBancoImagens::menuEntry(const QString& caption)
{
    m_banco.nomear(caption);
}

void TBancoImagens::updateStates()
{
    // Only the buttons this panel has are set; the bank's alterar and email flags are not used
    // here.
    const BankEnabled e = m_banco.enabled();
    m_incluir->setEnabled(e.incluir);
    m_excluir->setEnabled(e.excluir);
    m_gravar->setEnabled(e.gravar);
    m_cancelar->setEnabled(e.cancelar);
    m_imprimir->setEnabled(e.imprimir);
    m_arquivo->setEnabled(e.arquivo);
    m_scanner->setEnabled(e.scanner);
    m_pictureMenu->setEnabled(e.menu);
    m_estado->setText(e.estado);
}

void TBancoImagens::showCurrent()
{
    // The picture is not redrawn during an import or while the record is in Edit. Because typing
    // in the memo starts an edit, the shown image stays as it is while the user types.
    if (m_banco.importando() || m_banco.dataset().state() == db::DatasetState::Edit)
        return;
    const ItemView v = m_banco.view();
    // The four print controls show or hide together.
    for (QWidget* w : {static_cast<QWidget*>(m_imprimir), static_cast<QWidget*>(m_paisagem), static_cast<QWidget*>(m_ajustar),
                       static_cast<QWidget*>(m_cabecalho)})
        w->setVisible(v.printControls);
    m_display->display(v, m_expanded);
}

bool TBancoImagens::eventFilter(QObject* watched, QEvent* event)
{
    // A double-click on the button panel's free area runs notaFiscal, and returning true consumes
    // it.
    if (watched == m_buttonPanel && event->type() == QEvent::MouseButtonDblClick) {
        m_banco.notaFiscal();
        return true;
    }
    // Loading is queued, so it runs after the Resize or Show event has been handled rather than
    // inside it.
    if (watched == m_thumbViewport && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        QMetaObject::invokeMethod(this, &TBancoImagens::loadVisibleThumbnails, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void TBancoImagens::paste()
{
    pasteFromClipboard(m_banco);
}

void TBancoImagens::buildThumbnails()
{
    // Clearing m_thumbItems and deleting every child of the sheet drops the previous build's check
    // boxes and pictures. An inactive dataset leaves the sheet empty.
    m_thumbItems.clear();
    const QObjectList old = m_thumbs->children();
    qDeleteAll(old);
    db::Dataset& ds = m_banco.dataset();
    if (!ds.isActive())
        return;
    // fetchAll is called first so that recordCount below counts every row of the dataset.
    ds.fetchAll();
    const int cNumero = ds.fieldIndex(QStringLiteral("NUMERO")), cCode = ds.fieldIndex(QStringLiteral("EXTENSAO")),
              cCodigo = ds.fieldIndex(QStringLiteral("CODIGO"));
    m_thumbItems.reserve(size_t(ds.recordCount()));
    // Each item keeps its NUMERO, its trimmed EXTENSAO as the type code, and whether CODIGO reads
    // "S", which starts its check box ticked.
    for (int row = 0; row < ds.recordCount(); ++row)
        m_thumbItems.push_back({ds.rowValue(row, cNumero).toInt(), ds.rowValue(row, cCode).toString().trimmed(),
                                ds.rowValue(row, cCodigo).toString().trimmed() == u"S"});
    // The sheet is 4 × 300 = 1200 pixels wide, with one 220-pixel line per four records, rounded
    // up. For example, 9 records make 3 lines, 660 pixels high.
    m_thumbs->resize(kThumbColumns * kThumbWidth, ((ds.recordCount() + kThumbColumns - 1) / kThumbColumns) * kThumbHeight);
    loadVisibleThumbnails();
}

void TBancoImagens::loadVisibleThumbnails()
{
    // Nothing is built while the thumbnail tab is hidden. Entering the tab and the viewport's
    // events call this again.
    if (m_thumbItems.empty() || m_tabs->currentWidget() != m_thumbArea)
        return;
    // Only the lines in view get their check box and picture: an owner of thousands of items
    // opens the tab at once, and its pictures are read as they scroll into view.
    const QRect visible(-m_thumbs->pos(), m_thumbArea->viewport()->size());
    const int firstLine = std::max(0, visible.top() / kThumbHeight), lastLine = std::max(0, visible.bottom() / kThumbHeight);
    const size_t end = std::min(m_thumbItems.size(), size_t(lastLine + 1) * kThumbColumns);
    for (size_t i = size_t(firstLine) * kThumbColumns; i < end; ++i) {
        ThumbItem& item = m_thumbItems[i];
        // made marks an item that is already built, so scrolling back never creates its widgets
        // twice.
        if (item.made)
            continue;
        item.made = true;
        const int numero = item.numero;
        // Item i sits at column i % 4 and line i / 4. For example, item 6 is placed at (600, 220).
        const QPoint at(int(i % kThumbColumns) * kThumbWidth, int(i / kThumbColumns) * kThumbHeight);
        auto* check = new QCheckBox(QStringLiteral("Selecionar"), m_thumbs);
        check->setObjectName(QStringLiteral("Selecionar%1").arg(numero));
        check->setChecked(item.selected);
        check->move(at);
        // Ticking the box reports the item to the bank by its number; item.selected is only the
        // starting state.
        connect(check, &QCheckBox::toggled, this, [this, numero](bool on) { m_banco.selecionar(numero, on); });
        auto* picture = new QLabel(m_thumbs);
        picture->setObjectName(QStringLiteral("Miniatura%1").arg(numero));
        // The picture fills the lower 200 pixels of the 220-pixel cell, below the check box.
        picture->setGeometry(QRect(at + QPoint(0, kThumbHeight - kPictureHeight), QSize(kThumbWidth, kPictureHeight)));
        picture->setScaledContents(true);
        // A type code with an icon (typeIcon not negative) shows that icon; otherwise the bank
        // supplies a 300 × 200 thumbnail.
        const int icon = typeIcon(item.code);
        picture->setPixmap(icon >= 0 ? typeIconPixmap(icon)
                                     : QPixmap::fromImage(m_banco.thumbnail(numero, item.code, QSize(kThumbWidth, kPictureHeight))));
        // Widgets created as children of an already visible widget stay hidden until show() is
        // called on them.
        check->show();
        picture->show();
    }
}

} // namespace images
