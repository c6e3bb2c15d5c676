/*
 * Builds the general archive panel, a fixed-width list column beside an ItemDisplay, and wires
 * each control to the BancoIMGeral controller the panel owns. The two selection boxes are passed
 * to setSelecao before every search, insert and double-click action, so the bank works on the
 * category and sub-type as currently typed. Each controller change signal runs updateStates, which
 * sets every control from one snapshot of the bank's enabled flags, and then showCurrent, which
 * refreshes the picture. Focus changes on the boxes reach eventFilter, which starts searches and
 * refills the sub-type list.
 */
#include "TBancoIMGeral.h"

#include "ItemDisplay.h"
#include "PanelParts.h"

#include <data/Session.h>
#include <records/GridEditing.h>
#include <ui/DbControls.h>

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace images {

TBancoIMGeral::TBancoIMGeral(const BancoImagens::Context& context, data::TDados& dados, messaging::MailSender& mail,
                             reports::ReportOutput& output, QWidget* parent)
    : QWidget(parent), m_banco(context, dados, mail), m_output(output)
{
    setObjectName(QStringLiteral("TBancoIMGeral"));
    auto* layout = new QHBoxLayout(this);
    auto* listColumn = new QWidget(this);
    listColumn->setObjectName(QStringLiteral("PanelLista"));
    // The column keeps a fixed 481-pixel width, and the display is added with stretch 1, so the
    // display takes all the width the window gains.
    listColumn->setFixedWidth(481);
    auto* list = new QVBoxLayout(listColumn);
    list->setContentsMargins(0, 0, 0, 0);

    auto* selecao = new QGroupBox(QStringLiteral(" Seleção de Registros "), listColumn);
    selecao->setObjectName(QStringLiteral("SelecaoRegistros"));
    auto* boxes = new QGridLayout(selecao);
    // Each box is editable with NoInsert, so the user may type a value that is not in the list,
    // and pressing Enter never adds it as a new entry.
    auto combo = [selecao](const char* name) {
        auto* c = new QComboBox(selecao);
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        return c;
    };
    m_arquivo = combo("w_Arquivo");
    m_subTipo = combo("w_SubTipo");
    boxes->addWidget(new QLabel(QStringLiteral("Tipo"), selecao), 0, 0);
    boxes->addWidget(m_arquivo, 0, 1);
    boxes->addWidget(new QLabel(QStringLiteral("Sub-Tipo"), selecao), 1, 0);
    boxes->addWidget(m_subTipo, 1, 1);
    auto* buscarButton = panelButton(selecao, QStringLiteral("Buscar"), QStringLiteral("Buscar"));
    // Buscar spans both rows in column 2, beside the two boxes.
    boxes->addWidget(buscarButton, 0, 2, 2, 1);
    connect(buscarButton, &QPushButton::clicked, this, [this] { buscar(); });
    // Both the combo and its line edit are filtered because focus may land on either, and
    // eventFilter treats the pair as one box.
    for (QComboBox* c : {m_arquivo, m_subTipo}) {
        c->installEventFilter(this);
        c->lineEdit()->installEventFilter(this);
    }
    list->addWidget(selecao);

    // The edit predicate is a lambda, so it reads the bank's alterar flag each time it is called
    // rather than once here.
    const ItemGrid g = makeItemGrid(listColumn, m_banco,
                                    {{.field = QStringLiteral("DATA"), .title = QStringLiteral("Data")},
                                     {.field = QStringLiteral("NOME"), .title = QStringLiteral("Nome do Documento")},
                                     {.field = QStringLiteral("TIPO"), .title = QStringLiteral("Tipo")},
                                     {.field = QStringLiteral("ARQUIVO"), .title = QStringLiteral("Arquivo"), .readOnly = true},
                                     {.field = QStringLiteral("EXTENSAO"), .title = QStringLiteral("Extensão"), .readOnly = true}},
                                    // Typing on a stored item is a change, the administrator's alone.
                                    [this] { return m_banco.enabled().alterar; });
    m_grid = g.grid;
    m_model = g.model;
    list->addWidget(m_grid, 1);

    m_buttonPanel = new QWidget(listColumn);
    m_buttonPanel->setObjectName(QStringLiteral("PanelBotoes"));
    // Filtered so that a double-click on the panel's free area reaches eventFilter, which runs
    // notaFiscal.
    m_buttonPanel->installEventFilter(this);
    auto* buttons = new QGridLayout(m_buttonPanel);
    m_incluir = panelButton(m_buttonPanel, QStringLiteral("IncluirImagem"), QStringLiteral("Incluir Imagem"));
    m_alterar = panelButton(m_buttonPanel, QStringLiteral("AlterarImagem"), QStringLiteral("Alterar"));
    m_excluir = panelButton(m_buttonPanel, QStringLiteral("ExcluirImagem"), QStringLiteral("Excluir"));
    m_gravar = panelButton(m_buttonPanel, QStringLiteral("GravarImagem"), QStringLiteral("Gravar Imagem"));
    m_cancelar = panelButton(m_buttonPanel, QStringLiteral("CancelarImagem"), QStringLiteral("Cancelar Imagem"));
    m_estado = new QLabel(QStringLiteral("Navegando..."), m_buttonPanel);
    m_estado->setObjectName(QStringLiteral("LabelEstado"));
    int column = 0;
    for (QPushButton* b : {m_incluir, m_alterar, m_excluir, m_gravar, m_cancelar})
        buttons->addWidget(b, 0, column++);
    // After the loop column is 5, so the state label spans the row under all five buttons.
    buttons->addWidget(m_estado, 1, 0, 1, column);
    list->addWidget(m_buttonPanel);
    connect(m_incluir, &QPushButton::clicked, this, [this] {
        // The selection is handed over first so that the new item is made with the typed category
        // and sub-type. The cursor then goes to the model's last row, in column 1, the name
        // column.
        m_banco.setSelecao(m_arquivo->currentText(), m_subTipo->currentText());
        m_banco.incluir();
        m_grid->setFocus();
        m_grid->setCurrentIndex(m_model->index(m_model->rowCount() - 1, 1));
    });
    connect(m_alterar, &QPushButton::clicked, this, [this] {
        // The cursor moves only when the bank accepts the change, to the row given by recNo in the
        // name column.
        if (m_banco.alterar()) {
            m_grid->setFocus();
            m_grid->setCurrentIndex(m_model->index(m_banco.dataset().recNo(), 1));
        }
    });
    connect(m_excluir, &QPushButton::clicked, this, [this] { m_banco.excluir(); });
    connect(m_gravar, &QPushButton::clicked, this, [this] { m_banco.gravar(); });
    connect(m_cancelar, &QPushButton::clicked, this, [this] { m_banco.cancelar(); });

    auto* sourcePanel = new QWidget(listColumn);
    sourcePanel->setObjectName(QStringLiteral("PanelFontes"));
    auto* sources = new QHBoxLayout(sourcePanel);
    m_doArquivo = panelButton(sourcePanel, QStringLiteral("Arquivo"), QStringLiteral("Arquivo"), QStringLiteral("Incluir Imagem de Arquivo"));
    m_scanner = panelButton(sourcePanel, QStringLiteral("Scanner"), QStringLiteral("Scanner"), QStringLiteral("Scannear"));
    auto* copiarMem = panelButton(sourcePanel, QStringLiteral("CopiarMem"), QStringLiteral("Copiar Mem."), QStringLiteral("Copiar da Memoria"));
    for (QPushButton* b : {m_doArquivo, m_scanner, copiarMem})
        sources->addWidget(b);
    list->addWidget(sourcePanel);
    connect(m_doArquivo, &QPushButton::clicked, this, [this] { m_banco.incluirDeArquivo(); });
    connect(m_scanner, &QPushButton::clicked, this, [this] {
        // scanWith gets its driver from m_scanners, which setScanners may have replaced.
        // updateStates afterwards sets the buttons again from the bank's flags, whatever scanWith
        // did to them.
        scanWith(m_banco, m_scanner, m_scanners);
        updateStates();
    });
    connect(copiarMem, &QPushButton::clicked, this, [this] { pasteFromClipboard(m_banco); });

    auto* printPanel = new QWidget(listColumn);
    auto* print = new QHBoxLayout(printPanel);
    m_imprimir = panelButton(printPanel, QStringLiteral("ImprimirImagem"), QStringLiteral("Imprimir"));
    m_direto = new QCheckBox(QStringLiteral("Direto p/ Impresora"), printPanel);
    m_direto->setObjectName(QStringLiteral("DiretoImpressora"));
    m_direto->setChecked(true);
    m_email = panelButton(printPanel, QStringLiteral("EnviarEmail"), QStringLiteral("Enviar por email"));
    auto* auditoria = panelButton(printPanel, QStringLiteral("Auditoria"), QStringLiteral("Auditoria de Procedimento Conta"));
    for (QWidget* w : std::initializer_list<QWidget*>{m_imprimir, m_direto, m_email, auditoria})
        print->addWidget(w);
    list->addWidget(printPanel);
    connect(m_imprimir, &QPushButton::clicked, this, [this] {
        // The button stays disabled for the length of the print call, and updateStates then sets
        // it back from the bank's imprimir flag.
        m_imprimir->setEnabled(false);
        m_banco.imprimir(m_output, m_direto->isChecked());
        updateStates();
    });
    connect(m_email, &QPushButton::clicked, this, [this] {
        // Same pattern as printing: disabled during the call, then restored from the bank's email
        // flag.
        m_email->setEnabled(false);
        m_banco.enviarPorEmail();
        updateStates();
    });
    connect(auditoria, &QPushButton::clicked, this, [this] { m_banco.auditoria(); });

    // The description can be typed into only while the dataset is already in edit; the memo never
    // starts an edit itself.
    auto* memo = new ui::DbMemo(m_banco.dataset(), QStringLiteral("DESCRICAO"), [this] {
        db::Dataset& d = m_banco.dataset();
        return d.isEditing();
    }, listColumn);
    memo->setObjectName(QStringLiteral("w_DescricaoImagem"));
    memo->setMaximumHeight(90);
    list->addWidget(memo);
    layout->addWidget(listColumn);

    m_display = new ItemDisplay(false, this);
    layout->addWidget(m_display, 1);
    m_pictureMenu = new QMenu(this);
    // The picture menu's mail entry runs enviarPorEmail, the same call as the "Enviar por email"
    // button.
    fillPictureMenu(m_pictureMenu, m_banco, [this] { m_banco.enviarPorEmail(); });
    QLabel* picture = m_display->picture();
    picture->setContextMenuPolicy(Qt::CustomContextMenu);
    // popup takes global coordinates, so the click point is mapped from the label.
    connect(picture, &QWidget::customContextMenuRequested, this,
            [this, picture](const QPoint& at) { m_pictureMenu->popup(picture->mapToGlobal(at)); });

    connect(&m_banco, &BancoImagens::changed, this, [this] {
        updateStates();
        showCurrent();
    });
    // Sets the controls once, before any change signal has arrived.
    updateStates();
}

TBancoIMGeral::~TBancoIMGeral() = default;

void TBancoIMGeral::entrar()
{
    m_banco.entrar();
    // Only user code 1 gets the category list filled. clear() also empties the edit text, so the
    // typed value is saved first and written back after the items load.
    if (m_banco.context().session.userCode == 1) {
        const QString typed = m_arquivo->currentText();
        m_arquivo->clear();
        m_arquivo->addItems(m_banco.categorias());
        m_arquivo->setEditText(typed);
    }
    m_grid->setFocus();
}

bool TBancoIMGeral::eventFilter(QObject* watched, QEvent* event)
{
    // The selection is handed over before notaFiscal runs, and returning true consumes the
    // double-click.
    if (watched == m_buttonPanel && event->type() == QEvent::MouseButtonDblClick) {
        m_banco.setSelecao(m_arquivo->currentText(), m_subTipo->currentText());
        m_banco.notaFiscal();
        return true;
    }
    const bool subTipo = watched == m_subTipo || watched == m_subTipo->lineEdit();
    const bool arquivo = watched == m_arquivo || watched == m_arquivo->lineEdit();
    // The drop-down list taking the focus is still the box.
    if ((subTipo || arquivo) && event->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        buscar();
    else if (subTipo && event->type() == QEvent::FocusIn && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        // The sub-type list is reloaded on each real focus-in for the trimmed category, so it
        // follows any category typed since. The typed text is kept across clear() in the same way
        // as in entrar.
        const QString typed = m_subTipo->currentText();
        m_subTipo->clear();
        m_subTipo->addItems(m_banco.subTipos(m_arquivo->currentText().trimmed()));
        m_subTipo->setEditText(typed);
    }
    return QWidget::eventFilter(watched, event);
}

void TBancoIMGeral::buscar()
{
    m_banco.setSelecao(m_arquivo->currentText(), m_subTipo->currentText());
    m_banco.buscar();
    // A sub-type containing '%' is replaced after the search by the sub-type the bank reports, so
    // a typed pattern gives way to that value.
    if (m_subTipo->currentText().contains(u'%'))
        m_subTipo->setEditText(m_banco.subTipo());
}

void TBancoIMGeral::updateStates()
{
    // One enabled snapshot is read and copied onto every control, so the controls never mix flags
    // from different moments.
    const BankEnabled e = m_banco.enabled();
    m_incluir->setEnabled(e.incluir);
    m_alterar->setEnabled(e.alterar);
    m_excluir->setEnabled(e.excluir);
    m_gravar->setEnabled(e.gravar);
    m_cancelar->setEnabled(e.cancelar);
    m_imprimir->setEnabled(e.imprimir);
    m_email->setEnabled(e.email);
    m_doArquivo->setEnabled(e.arquivo);
    m_scanner->setEnabled(e.scanner);
    m_pictureMenu->setEnabled(e.menu);
    m_estado->setText(e.estado);
}

void TBancoIMGeral::showCurrent()
{
    // While the bank is importando, the shown picture and print controls are left as they are.
    if (m_banco.importando())
        return;
    const ItemView v = m_banco.view();
    m_imprimir->setVisible(v.printControls);
    m_direto->setVisible(v.printControls);
    // This panel always passes true to the display.
    m_display->display(v, true);
}

} // namespace images
