/*
 * Builds the asset register window on RecordForm, driven by a BensatController that owns the asset
 * dataset and its detail lists. The constructor lays out a top bar for filter, name search and
 * stock code, then the description. Below that are tabs for data (general fields with a
 * maintenance area, and observations), pictures, the list and transfers. Changing tabs tells the
 * controller which page is showing and shows the transfer print buttons only on the transfers
 * page. Detail grids are edited through records::GridEditing, gated by the controller's
 * detailsWritable, and both search dialogs are created on first use. onActivated reloads the
 * lists, and eventFilter settles edits in the task memo and the description when focus leaves
 * them.
 */
#include "TCad_Bensat.h"

#include "TelaListagem.h"

#include <data/TDados.h>
#include <lookups/TConsulta.h>
#include <lookups/TConsultaFor.h>
#include <images/Chooser.h>
#include <images/ImageHost.h>
#include <images/ItemPrint.h>
#include <images/TBancoImagens.h>
#include <records/GridEditing.h>
#include <data/Clock.h>
#include <data/Session.h>
#include <reports/ScreenAndPrinter.h>
#include <reports/TRelTermo.h>
#include <reports/TRelTransferencia.h>
#include <QPushButton>
#include <ui/DbControls.h>

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QShortcut>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace assets {

// The controller is built from the context's parts first, because the form's base class needs it
// before the form exists.
std::unique_ptr<TCad_Bensat> TCad_Bensat::create(const Context& c, data::TDados& dados, QWidget* parent)
{
    auto controller = std::make_unique<BensatController>(c.sgbd, dados, c.prompter, c.session, c.clock, c.rights);
    return std::unique_ptr<TCad_Bensat>(new TCad_Bensat(std::move(controller), c, parent));
}

TCad_Bensat::~TCad_Bensat()
{
    // The transfer grid goes before the controller that owns its list, and tab changes of
    // the teardown reach no controller.
    if (m_pages)
        QObject::disconnect(m_pages, nullptr, this, nullptr);
    // The occurrence and task grids and the task memo also read the controller's datasets. Deleted
    // here, they go before m_bensat; as children, Qt would delete them only in QWidget's
    // destructor, after the members are gone.
    delete m_transferGrid;
    delete m_occurrenceGrid;
    delete m_taskGrid;
    delete m_taskMemo;
}

// RecordForm takes a reference to the controller before m_bensat takes the pointer. Moving the
// unique_ptr does not move the controller, so the reference stays valid.
TCad_Bensat::TCad_Bensat(std::unique_ptr<BensatController> controller, const Context& context, QWidget* parent)
    : RecordForm(*controller, QStringLiteral("Cadastro de Itens Bensatoniais"), context.exeDir, parent), m_bensat(std::move(controller))
{
    setObjectName(QStringLiteral("TCad_Bensat"));
    db::Dataset& ds = m_bensat->dataset();
    // Renamed only when the base form provides that field.
    if (auto* codigo = findChild<QLineEdit*>(QStringLiteral("EditCodigo")))
        codigo->setObjectName(QStringLiteral("w_Codigo"));

    // Top bar: filter, name search and the stock code.
    m_filterButton = searchButton(QStringLiteral("BotaoFiltro"), QStringLiteral("Filtrar Registros"));
    m_filterButton->setText(QStringLiteral("Filtro..."));
    m_filterButton->hide();
    // With no filter dialog set, the click does nothing. After the dialog closes, the filter
    // caption is emptied and afterFilter runs on the controller.
    connect(m_filterButton, &QToolButton::clicked, this, [this] {
        if (!m_openFilter)
            return;
        m_openFilter();
        m_filtro->clear();
        m_bensat->afterFilter();
    });
    addToTopBar(m_filterButton);
    m_filtro = new QLabel(this);
    m_filtro->setObjectName(QStringLiteral("lbFiltro"));
    addToTopBar(m_filtro);
    QToolButton* byName = searchButton(QStringLiteral("BotaoNome"), QStringLiteral("Busca pelo Nome"));
    byName->setText(QStringLiteral("Nome..."));
    connect(byName, &QToolButton::clicked, this, &TCad_Bensat::searchByName);
    addToTopBar(byName);
    addToTopBar(new QLabel(QStringLiteral("Estoque"), this));
    auto* estoque = new ui::DbLineEdit(ds, QStringLiteral("PRODUTO"), {}, this);
    estoque->setObjectName(QStringLiteral("DBEdit2"));
    estoque->setDisplayOnly();
    estoque->setMaximumWidth(120);
    // Shown without decimals, since the value is a code and not an amount.
    estoque->setDecimals(0); // a code, not an amount
    addToTopBar(estoque);
    QToolButton* importar = searchButton(QStringLiteral("BotaoEstoque"), QStringLiteral("Importar do Sistema de Estoque"));
    addToTopBar(importar);

    // The description above the tabs.
    auto* nomeRow = new QHBoxLayout;
    nomeRow->addWidget(new QLabel(QStringLiteral("Descrição"), this));
    auto* nome = new ui::DbMemo(ds, QStringLiteral("NOME"), editGate(), this);
    nome->setObjectName(QStringLiteral("w_Nome"));
    nome->setMaximumHeight(nome->fontMetrics().height() * 3 + 12);
    connect(nome, &QPlainTextEdit::textChanged, nome, [nome] {
        // Resetting the text moves the caret to the start, so it is put back at the end. The
        // second textChanged this causes finds 200 characters and stops. Example: pasting 250
        // characters keeps the first 200, with the caret after them.
        if (nome->toPlainText().size() > 200) { // the column's width
            QTextCursor end = nome->textCursor();
            nome->setPlainText(nome->toPlainText().left(200));
            end.movePosition(QTextCursor::End);
            nome->setTextCursor(end);
        }
    });
    nomeRow->addWidget(nome, 1);
    panelDados()->addLayout(nomeRow);
    m_nome = nome;
    setDescriptionControl(nome);

    // Tabs at the bottom edge; the data tab has its own tabs at the left edge.
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl"));
    m_pages->setTabPosition(QTabWidget::South);
    auto* telaDados = new QWidget(m_pages);
    telaDados->setObjectName(QStringLiteral("TelaDados"));
    auto* telaLayout = new QVBoxLayout(telaDados);
    m_dadosTabs = new QTabWidget(telaDados);
    m_dadosTabs->setObjectName(QStringLiteral("PageDados"));
    m_dadosTabs->setTabPosition(QTabWidget::West);
    m_dadosTabs->addTab(buildGeneral(), QStringLiteral("Dados Gerais"));
    auto* observacao = new ui::DbMemo(ds, QStringLiteral("OBSERVACAO"), editGate(), this);
    observacao->setObjectName(QStringLiteral("w_Observacao"));
    m_dadosTabs->addTab(observacao, QStringLiteral("Observações"));
    telaLayout->addWidget(m_dadosTabs);
    m_pages->addTab(telaDados, QStringLiteral("Dados"));
    auto* telaImagens = new QWidget(m_pages);
    telaImagens->setObjectName(QStringLiteral("TelaImagens"));
    auto* imagensLayout = new QVBoxLayout(telaImagens);
    m_imagens = new images::TBancoImagens({context.sgbd, context.prompter, context.session, context.clock, images::currentChooser(), {}},
                                          telaImagens);
    imagensLayout->addWidget(m_imagens);
    m_pages->addTab(telaImagens, QStringLiteral("Imagens"));
    // m_output is only set further down; the lambda reads it at print time, not now.
    images::printThrough(*m_imagens, {m_bensat->sgbd(), m_bensat->dados(), m_bensat->session(), m_bensat->clock()},
                         [this]() -> reports::ReportOutput& { return *m_output; });
    // The model's pictures show on each of its assets; new ones belong to the asset.
    images::hostOnTab(m_imagens->banco(), m_pages, telaImagens, ds, [&ds] {
        const db::Field produto = ds.field(QStringLiteral("PRODUTO"));
        const db::Field modelo = ds.field(QStringLiteral("GRUPOGENERICO"));
        // A record with no PRODUTO gets an empty pair. One with no GRUPOGENERICO gets only its
        // asset key, with an empty model key.
        if (produto.isNull())
            return std::pair<QString, QString>();
        return std::pair(images::BancoImagens::assetKey(produto.asDouble()),
                         modelo.isNull() ? QString() : images::BancoImagens::modelKey(modelo.asInt()));
    });
    // The list tab prints through the same output as the pictures.
    m_listagem = new TelaListagem(*m_bensat, m_pages, [this]() -> reports::ReportOutput& { return *m_output; });
    m_pages->addTab(m_listagem, QStringLiteral("Listagem"));
    m_pages->addTab(buildTransfers(), QStringLiteral("Transferências"));
    connect(m_pages, &QTabWidget::currentChanged, this, [this] {
        const QString page = m_pages->currentWidget() ? m_pages->currentWidget()->objectName() : QString();
        // Pages are told apart by object name. "Transfere" is the name buildTransfers gives the
        // transfer grid; any page not listed counts as Dados.
        m_bensat->setPage(page == u"TelaDados"         ? BensatPage::Dados
                          : page == u"TelaImagens"     ? BensatPage::Imagens
                          : page == u"TelaListagem"    ? BensatPage::Listagem
                          : page == u"Transfere"       ? BensatPage::Transferencias
                                                       : BensatPage::Dados);
        // On the transfers page, the label and both print buttons become visible and enabled; on
        // every other page they are hidden and disabled.
        const bool transfers = m_bensat->page() == BensatPage::Transferencias;
        for (QWidget* w : m_printControls) {
            w->setVisible(transfers);
            w->setEnabled(transfers);
        }
    });
    panelDados()->addWidget(m_pages, 1);
    grid()->hide(); // the asset list has a tab of its own

    onClick(addCopyButton(QStringLiteral("Copiar Registro")), [this] { m_bensat->copiar(); });
    auto* impressao = new QLabel(QStringLiteral("Impressão"), this);
    impressao->setObjectName(QStringLiteral("LabelImpressao"));
    auto* termo = new QPushButton(QStringLiteral("Termo de Transferência"), this);
    termo->setObjectName(QStringLiteral("TermoTransferencia"));
    auto* imprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    imprimir->setObjectName(QStringLiteral("Imprimir"));
    imprimir->setToolTip(QStringLiteral("Imprimir Ficha de Transferência"));
    onClick(termo, [this] { termoTransferencia(); });
    onClick(imprimir, [this] { imprimirTransferencias(); });
    // These start hidden and disabled until the tab handler above shows them.
    m_printControls = {impressao, termo, imprimir};
    for (QWidget* w : m_printControls) {
        addToBottomBar(w);
        w->setVisible(false);
        w->setEnabled(false);
    }
    // Reports go to the screen-and-printer output by default, and m_output points at it without
    // owning it.
    m_screen = std::make_unique<reports::ScreenAndPrinter>(context.prompter, this);
    m_output = m_screen.get();
    connect(m_bensat.get(), &BensatController::focusTag, this, [this] {
        // Switches to the data page and its general tab so the first tag field is visible before
        // it takes focus. m_placa was set in buildFields, which ran while the tabs were built
        // above.
        m_pages->setCurrentIndex(0);
        m_dadosTabs->setCurrentIndex(0);
        m_placa->setFocus();
    });

    // The tag labels made in buildFields stay empty until the controller is open and gives its
    // captions.
    m_bensat->open();
    const TagCaptions captions = m_bensat->captions();
    m_tagLabels[0]->setText(captions.placa);
    m_tagLabels[1]->setText(captions.placa2);
    m_tagLabels[2]->setText(captions.placa3);
    m_pages->setCurrentIndex(0);
}

QToolButton* TCad_Bensat::searchButton(const QString& name, const QString& hint)
{
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(QStringLiteral("..."));
    b->setToolTip(hint);
    // A click then leaves keyboard focus in the field being typed, which the buttons' handlers
    // commit before searching.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QWidget* TCad_Bensat::buildFields()
{
    db::Dataset& ds = m_bensat->dataset();
    data::TDados& dados = m_bensat->dados();
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelCampos"));
    auto* grid = new QGridLayout(panel);
    int row = 0, col = 0;
    // Label above its control; a row of the panel holds several pairs.
    auto place = [&](const QString& caption, QWidget* control, QWidget* extra = nullptr, int span = 1) {
        auto* label = new QLabel(caption, panel);
        label->setBuddy(control);
        grid->addWidget(label, row * 2, col, 1, span);
        if (extra) {
            auto* box = new QHBoxLayout;
            box->setSpacing(2);
            box->addWidget(control, 1);
            box->addWidget(extra);
            grid->addLayout(box, row * 2 + 1, col, 1, span);
        } else {
            grid->addWidget(control, row * 2 + 1, col, 1, span);
        }
        col += span;
        return label;
    };
    auto nextRow = [&] {
        ++row;
        col = 0;
    };
    // A maxLength of 0 sets no limit, as for VALOR.
    auto edit = [&](const QString& field, const QString& name, int maxLength) {
        auto* e = new ui::DbLineEdit(ds, field, editGate(), panel);
        e->setObjectName(name);
        if (maxLength > 0)
            e->setMaxLength(maxLength);
        return e;
    };
    // One context menu serves every date field and the useful-life field. Its actions act on the
    // controller, not on the field that opened it.
    m_dateMenu = new QMenu(this);
    m_dateMenu->setObjectName(QStringLiteral("MenuDatas"));
    m_dateMenu->addAction(QStringLiteral("Limpar Data de Compra"), this, [this] { m_bensat->limparDataCompra(); });
    m_dateMenu->addAction(QStringLiteral("Data de Hoje"), this, [this] { m_bensat->dataDeHoje(); });
    m_dateMenu->addAction(QStringLiteral("Limpa data de Baixa"), this, [this] { m_bensat->limpaDataBaixa(); });
    auto withDateMenu = [this](QWidget* w) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        // The click position is relative to the field, so it is mapped to the screen before the
        // menu opens there.
        connect(w, &QWidget::customContextMenuRequested, this, [this, w](const QPoint& at) { m_dateMenu->exec(w->mapToGlobal(at)); });
    };
    auto date = [&](const QString& field, const QString& name, const QString& mask) {
        auto* e = new ui::DbDateEdit(ds, field, editGate(), panel);
        e->setObjectName(name);
        e->setEditMask(mask);
        withDateMenu(e);
        return e;
    };
    auto lookup = [&](const QString& field, const QString& name, db::Dataset& list, const QString& key) {
        auto* c = new ui::DbLookupCombo(ds, field, list, key, QStringLiteral("DESCRICAO"), editGate(), panel);
        c->setObjectName(name);
        c->setMaxVisibleItems(15);
        return c;
    };

    // Make, model, serial.
    place(QStringLiteral("Marca"), edit(QStringLiteral("MARCA"), QStringLiteral("w_Marca"), 20));
    auto* modelo = edit(QStringLiteral("MODELO"), QStringLiteral("w_Modelo"), 20);
    m_modelo = modelo;
    place(QStringLiteral("Modelo"), modelo);
    QToolButton* bySerial = searchButton(QStringLiteral("BotaoSerial"), QStringLiteral("Busca pelo Serial"));
    connect(bySerial, &QToolButton::clicked, this, [this] {
        commitFocusedControl();
        m_bensat->search(BensatSearch::Serial);
    });
    place(QStringLiteral("Serial"), edit(QStringLiteral("SERIAL"), QStringLiteral("w_Serial"), 50), bySerial, 2);
    nextRow();

    // The three tag numbers and the tagging date.
    const QString tagHint = QStringLiteral("Busca pelo Tombamento");
    struct Tag {
        const char* field;
        const char* name;
        int width;
        BensatSearch search;
    };
    // Both buttons beside the further tags search the column they stand by.
    const Tag tags[] = {{"PLACA", "w_Placa", 20, BensatSearch::Placa},
                        {"PLACA2", "w_Placa2", 8, BensatSearch::Placa2},
                        {"PLACA3", "w_Placa3", 8, BensatSearch::Placa3}};
    // The tag labels get empty text here and are kept in m_tagLabels so the constructor can set
    // the controller's captions later.
    for (int i = 0; i < 3; ++i) {
        auto* e = edit(QString::fromLatin1(tags[i].field), QString::fromLatin1(tags[i].name), tags[i].width);
        if (i == 0)
            m_placa = e;
        QToolButton* b = searchButton(QStringLiteral("BotaoTombo%1").arg(i + 1), tagHint);
        const BensatSearch what = tags[i].search;
        connect(b, &QToolButton::clicked, this, [this, what] {
            commitFocusedControl();
            m_bensat->search(what);
        });
        m_tagLabels[i] = place(QString(), e, b);
    }
    QWidget* dataTombo = date(QStringLiteral("DATATOMBO"), QStringLiteral("w_DataTombo"), QStringLiteral("!99/99/9999;1;_"));
    dataTombo->setToolTip(QStringLiteral("Data do Tombo"));
    place(QStringLiteral("Data"), dataTombo);
    nextRow();

    // Dates.
    place(QStringLiteral("Compra"), date(QStringLiteral("COMPRA"), QStringLiteral("w_Compra"), QStringLiteral("!99/99/9999;1;_")));
    place(QStringLiteral("Recebido"), date(QStringLiteral("RECEBIDO"), QStringLiteral("w_Recebido"), QStringLiteral("!99/99/9999;1;_")));
    place(QStringLiteral("Instalado em"), date(QStringLiteral("INSTALACAO"), QStringLiteral("w_Instalacao"), QStringLiteral("!99/99/9999;1;_")));
    place(QStringLiteral("Garantia até"), date(QStringLiteral("GARANTIA"), QStringLiteral("w_Garantia"), QStringLiteral("!99/99/9900;1;_")));
    QToolButton* clearBaixa = searchButton(QStringLiteral("BotaoLimpaBaixa"), QStringLiteral("Limpar data Baixa"));
    clearBaixa->setText(QStringLiteral("X"));
    // Clears the disposal date through the controller rather than the field.
    connect(clearBaixa, &QToolButton::clicked, this, [this] { m_bensat->limparBaixa(); });
    place(QStringLiteral("Baixa"), date(QStringLiteral("BAIXA"), QStringLiteral("w_Baixa"), QStringLiteral("00/00/0000;1;_")), clearBaixa);
    nextRow();

    // Values.
    place(QStringLiteral("Valor"), edit(QStringLiteral("VALOR"), QStringLiteral("w_Valor"), 0));
    place(QStringLiteral("Residual"), edit(QStringLiteral("RESIDUAL"), QStringLiteral("w_Residual"), 8));
    place(QStringLiteral("Correção"), edit(QStringLiteral("CORRECAO"), QStringLiteral("w_Correcao"), 8));
    auto* vida = edit(QStringLiteral("VIDAUTIL"), QStringLiteral("w_VidaUtil"), 3);
    withDateMenu(vida);
    place(QStringLiteral("Vida Util(Ano)"), vida);
    auto* estado = new ui::DbComboFixed(ds, QStringLiteral("ESTADO"),
                                        {{QStringLiteral("ÓTIMO"), {}}, {QStringLiteral("BOM"), {}}, {QStringLiteral("REGULAR"), {}},
                                         {QStringLiteral("RUIM"), {}}, {QStringLiteral("PÉSSIMO"), {}}},
                                        editGate(), panel);
    // The five states are offered, but any text up to 20 characters is accepted.
    estado->allowFreeText();
    estado->lineEdit()->setMaxLength(20);
    estado->setObjectName(QStringLiteral("w_Estado"));
    place(QStringLiteral("Estado"), estado);
    nextRow();

    // Where it is and what it is.
    auto* unidade = lookup(QStringLiteral("UNIDADE"), QStringLiteral("w_Unidade"), dados.Filial(), QStringLiteral("FILIAL"));
    place(QStringLiteral("Unidade"), unidade, nullptr, 2);
    m_setor = lookup(QStringLiteral("SETOR"), QStringLiteral("w_Setor"), m_bensat->setores(), QStringLiteral("SETOR"));
    place(QStringLiteral("Setor"), m_setor, nullptr, 3);
    nextRow();
    auto* grupo = lookup(QStringLiteral("GRUPO"), QStringLiteral("w_Grupo"), dados.GrupoP(), QStringLiteral("GRUPO"));
    place(QStringLiteral("Grupo"), grupo, nullptr, 2);
    m_subGrupo = lookup(QStringLiteral("GRUPO1"), QStringLiteral("w_SubGrupo"), m_bensat->subGrupos(), QStringLiteral("GRUPO"));
    place(QStringLiteral("Sub-Grupo"), m_subGrupo, nullptr, 3);
    nextRow();
    auto* modeloBensat =
        lookup(QStringLiteral("GRUPOGENERICO"), QStringLiteral("w_GrupoGenerico"), dados.GrupoGenerico(), QStringLiteral("INDICE"));
    place(QStringLiteral("Modelo Bensatonial"), modeloBensat, nullptr, 2);
    // The container has no visible place on the form; its list is kept for the record's sake.
    auto* recipiente =
        lookup(QStringLiteral("BENSATRECIPIENTE"), QStringLiteral("w_Recipiente"), dados.BensatRecipiente(), QStringLiteral("INDICE"));
    recipiente->hide();
    // These four read lists of the shared data module, which onActivated reloads. Sector and
    // subgroup come from the controller and are reloaded by its signals instead.
    m_sharedLists = {unidade, grupo, modeloBensat, recipiente};
    // Each row of these lists is shown only when the controller offers it. The first reloadList
    // applies the filter to the rows already loaded.
    m_subGrupo->setRowFilter([this](int row) { return m_bensat->offersSubGroup(row); });
    m_setor->setRowFilter([this](int row) { return m_bensat->offersSector(row); });
    m_subGrupo->reloadList();
    m_setor->reloadList();
    connect(m_bensat.get(), &BensatController::subGruposReloaded, m_subGrupo, &ui::DbLookupCombo::reloadList);
    connect(m_bensat.get(), &BensatController::setoresReloaded, m_setor, &ui::DbLookupCombo::reloadList);

    // Supplier, invoice and the marks.
    auto* clifor = edit(QStringLiteral("CLIFOR"), QStringLiteral("w_CodigoCLIFOR"), 10);
    m_clifor = clifor;
    // WidgetShortcut makes F1 work only while the supplier code field has focus.
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F1), clifor, nullptr, nullptr, Qt::WidgetShortcut);
    connect(shortcut, &QShortcut::activated, this, [this] {
        commitFocusedControl();
        m_bensat->search(BensatSearch::Placa);
    });
    QToolButton* bySupplier = searchButton(QStringLiteral("BotaoCliFor"), QStringLiteral("Busca Cli/For"));
    connect(bySupplier, &QToolButton::clicked, this, &TCad_Bensat::searchSupplier);
    place(QStringLiteral("Fornecedor"), clifor, bySupplier);
    m_supplierName = new QLabel(panel);
    m_supplierName->setObjectName(QStringLiteral("NomeCliFor"));
    m_supplierName->setText(m_bensat->supplierName());
    connect(m_bensat.get(), &BensatController::supplierNameChanged, this, [this] { m_supplierName->setText(m_bensat->supplierName()); });
    // The supplier name sits in the control row without a label and spans two columns, so col
    // skips both.
    grid->addWidget(m_supplierName, row * 2 + 1, col, 1, 2);
    col += 2;
    place(QStringLiteral("NF"), edit(QStringLiteral("NF"), QStringLiteral("w_NF"), 12));
    nextRow();
    auto* contabil = new ui::DbCheckBox(QStringLiteral("Contábil"), ds, QStringLiteral("CONTABIL"), editGate(), panel);
    contabil->setObjectName(QStringLiteral("w_Contabil"));
    grid->addWidget(contabil, row * 2 + 1, 0);
    auto* doacao = new ui::DbCheckBox(QStringLiteral("Doação"), ds, QStringLiteral("DOACAO"), editGate(), panel);
    doacao->setObjectName(QStringLiteral("w_Doacao"));
    grid->addWidget(doacao, row * 2 + 1, 1);
    // The empty grid row after the checkboxes takes the spare height, keeping the fields packed at
    // the top.
    grid->setRowStretch(row * 2 + 2, 1);
    return panel;
}

QWidget* TCad_Bensat::buildTransfers()
{
    db::Dataset& tr = m_bensat->transferencias();
    auto* grid = new QTableView(this);
    grid->setObjectName(QStringLiteral("Transfere"));
    auto* model = new records::GridModel(&tr, grid);
    model->setColumns({{.field = QStringLiteral("TRANSFERENCIA"), .title = QStringLiteral("TRANSFERENCIA")},
                       {.field = QStringLiteral("DATA"), .title = QStringLiteral("Data")},
                       {.field = QStringLiteral("SETOR_DEST"), .title = QStringLiteral("Destino")},
                       {.field = QStringLiteral("DESTINO"), .title = QStringLiteral("Setor de Destino"), .width = 40, .readOnly = true},
                       {.field = QStringLiteral("RESPONSAVEL"), .title = QStringLiteral("Responsável"), .width = 50},
                       {.field = QStringLiteral("UNIDADE"), .title = QStringLiteral("Unidade"), .width = 30}});
    grid->setModel(model);
    ui::applyGridLook(grid);
    // TRANSFERENCIA stays in the model, hidden, because termoTransferencia reads it from the
    // current row.
    grid->setColumnHidden(0, true);
    records::followCurrentRow(grid, model, tr);
    records::GridActions actions = detailActions(tr);
    actions.maxLength = {{QStringLiteral("RESPONSAVEL"), 50}, {QStringLiteral("UNIDADE"), 30}};
    new records::GridEditing(grid, tr, m_bensat->prompter(), actions);
    m_transferGrid = grid;
    return grid;
}

records::GridActions TCad_Bensat::detailActions(db::Dataset& detail)
{
    BensatController& ctl = *m_bensat;
    // The gate is asked on each edit, so whether detail rows can be written follows the
    // controller's current state. ctl lives as long as m_bensat.
    return records::detailActions(detail, ctl, [&ctl] { return ctl.detailsWritable(); });
}

QWidget* TCad_Bensat::buildGeneral()
{
    auto* general = new QWidget(this);
    auto* layout = new QVBoxLayout(general);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildFields());
    // The fields keep their size, and the maintenance tabs take the rest of the height.
    layout->addWidget(buildMaintenance(), 1);
    return general;
}

QWidget* TCad_Bensat::buildMaintenance()
{
    BensatController& ctl = *m_bensat;
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("PageManutencao"));
    using Column = records::GridModel::ColumnSpec;
    auto makeGrid = [this](db::Dataset& ds, const char* name, const QList<Column>& columns) {
        auto* grid = new QTableView(this);
        grid->setObjectName(QString::fromLatin1(name));
        auto* model = new records::GridModel(&ds, grid);
        model->setColumns(columns);
        grid->setModel(model);
        ui::applyGridLook(grid);
        records::followCurrentRow(grid, model, ds);
        return grid;
    };

    db::Dataset& mn = ctl.manutencao();
    const QString shortDate = QStringLiteral("dd/MM/yy"), time = QStringLiteral("hh:mm");
    m_occurrenceGrid = makeGrid(mn, "GradeManutencao",
                                {{.field = QStringLiteral("DATA"), .title = QStringLiteral("Data"), .format = shortDate},
                                 {.field = QStringLiteral("HORA"), .title = QStringLiteral("Hora"), .format = time},
                                 {.field = QStringLiteral("DESCRICAO"), .title = QStringLiteral("Descrição do Procedimento Realizado"), .width = 60},
                                 {.field = QStringLiteral("VALOR"), .title = QStringLiteral("Valor"), .currency = true, .titleAlignment = Qt::AlignRight},
                                 {.field = QStringLiteral("SAIDA"), .title = QStringLiteral("Saída"), .format = shortDate},
                                 {.field = QStringLiteral("RETORNO"), .title = QStringLiteral("Retorno"), .format = shortDate},
                                 {.field = QStringLiteral("DATAFIM"), .title = QStringLiteral("Data Fim"), .format = shortDate},
                                 {.field = QStringLiteral("HORAFIM"), .title = QStringLiteral("Hora Fim"), .format = time}});
    records::GridActions occurrences = detailActions(mn);
    // A row being typed is posted when the grid is left, as the task memo's focus handling does
    // for tasks.
    occurrences.postOnLeave = true;
    occurrences.maxLength = {{QStringLiteral("DESCRICAO"), 60}};
    const QString fourDigits = QStringLiteral("!99/99/0000;1;_");
    occurrences.masks = {{QStringLiteral("DATA"), QStringLiteral("!99/99/99;1;_")}, {QStringLiteral("HORA"), QStringLiteral("!99:99;1;_")},
                         {QStringLiteral("SAIDA"), fourDigits},  {QStringLiteral("RETORNO"), fourDigits},
                         {QStringLiteral("DATAFIM"), fourDigits}, {QStringLiteral("HORAFIM"), QStringLiteral("!90:00;1;_")}};
    new records::GridEditing(m_occurrenceGrid, mn, ctl.prompter(), occurrences);
    tabs->addTab(m_occurrenceGrid, QStringLiteral("Ocorrência"));

    db::Dataset& tf = ctl.tarefas();
    m_taskGrid = makeGrid(tf, "GradeTarefas",
                          {{.field = QStringLiteral("FREQUENCIA"),
                            .title = QStringLiteral("Frequência"),
                            .pickList = {QStringLiteral("001 - Diariamente"), QStringLiteral("007 - Semanalmente"), QStringLiteral("015 - Quinzenalmente"),
                                         QStringLiteral("030 - Mensalmente"), QStringLiteral("060 - BiMestral"), QStringLiteral("090 - TriMestral"),
                                         QStringLiteral("180 - Semestral"), QStringLiteral("365 - Anual")}},
                           {.field = QStringLiteral("TIPO"),
                            .title = QStringLiteral("Tipo"),
                            .width = 50,
                            .pickList = {QStringLiteral("Manutenção Preventiva"), QStringLiteral("Manutenção Corretiva")}}});
    records::GridActions tasks = detailActions(tf);
    // The memo shares the task grid's beginEdit, so typing in it starts editing the same task row.
    auto* memo = new ui::DbRichMemo(tf, QStringLiteral("OBSERVACAO"), tasks.beginEdit, this);
    tasks.maxLength = {{QStringLiteral("FREQUENCIA"), 20}, {QStringLiteral("TIPO"), 50}};
    tasks.readers = {{QStringLiteral("FREQUENCIA"), &BensatController::frequencia}};
    tasks.postOnLeave = true;
    tasks.companions = {memo}; // the observation belongs to the task being typed
    new records::GridEditing(m_taskGrid, tf, ctl.prompter(), tasks);
    memo->setObjectName(QStringLiteral("w_ObsTarefa"));
    m_taskMemo = memo;
    auto* taskPage = new QWidget(this);
    taskPage->setObjectName(QStringLiteral("TelaTarefas"));
    auto* taskLayout = new QHBoxLayout(taskPage);
    taskLayout->addWidget(m_taskGrid, 1);
    taskLayout->addWidget(memo, 1);
    tabs->addTab(taskPage, QStringLiteral("Tarefas"));
    // The inspection report tab is an empty page.
    tabs->addTab(new QWidget(this), QStringLiteral("Rel. Inspeção"));
    // The controller is asked to show the tasks only when their tab is chosen.
    connect(tabs, &QTabWidget::currentChanged, this, [this, tabs, taskPage] {
        if (tabs->currentWidget() == taskPage)
            m_bensat->showTasks();
    });
    return tabs;
}

void TCad_Bensat::termoTransferencia()
{
    db::Dataset& tr = m_bensat->transferencias();
    if (!tr.isActive())
        return;
    // A row being typed is saved first, with its checks: a refused one prints nothing.
    if (tr.isEditing())
        tr.post();
    // A post that empties the list, or a list that was empty, prints nothing.
    if (tr.isEmpty())
        return;
    report::ReportEnv env{m_bensat->sgbd(), m_bensat->dados(), m_bensat->session().userName, m_bensat->clock().now(), {}};
    reports::TRelTermo term(env);
    // The term is for the transfer on the current row of the grid.
    term.setTransfer(tr.field(QStringLiteral("TRANSFERENCIA")).value().toLongLong());
    m_output->preview(term);
}

void TCad_Bensat::imprimirTransferencias()
{
    db::Dataset& ds = m_bensat->dataset();
    if (!ds.isActive() || ds.isEmpty())
        return;
    report::ReportEnv env{m_bensat->sgbd(), m_bensat->dados(), m_bensat->session().userName, m_bensat->clock().now(), {}};
    reports::TRelTransferencia listing(env);
    // Lists the transfers of the asset on screen, chosen by its PRODUTO.
    listing.setAsset(ds.field(QStringLiteral("PRODUTO")).value().toLongLong());
    m_output->preview(listing);
}

void TCad_Bensat::setFilterDialog(std::function<void()> open)
{
    m_openFilter = std::move(open);
    // Passing an empty function hides the button again.
    m_filterButton->setVisible(static_cast<bool>(m_openFilter));
}

lookups::TConsulta& TCad_Bensat::consulta()
{
    // Created on first use, with the form as parent, so Qt deletes it with the form.
    if (!m_consulta)
        m_consulta = new lookups::TConsulta(m_bensat->sgbd(), this);
    return *m_consulta;
}

lookups::TConsultaFor& TCad_Bensat::consultaFor()
{
    if (!m_consultaFor)
        m_consultaFor = new lookups::TConsultaFor(m_bensat->sgbd(), this);
    return *m_consultaFor;
}

void TCad_Bensat::searchByName()
{
    commitFocusedControl();
    // Both an accepted dialog and a valid result are required before the form moves to the chosen
    // asset.
    if (consulta().showMode(QStringLiteral("Bensat")) == QDialog::Accepted && consulta().controller().result().isValid())
        m_bensat->showAsset(consulta().CodigoBensat());
}

void TCad_Bensat::searchSupplier()
{
    commitFocusedControl();
    consultaFor().Label3()->setText(QStringLiteral("Fornecedor"));
    if (consultaFor().ShowFornecedor() != QDialog::Accepted)
        return;
    const int code = consultaFor().CodigoForNo();
    if (code != 0) // an OK on an empty list picks nobody
        m_bensat->setSupplier(code);
}

void TCad_Bensat::onActivated()
{
    // Lists another window may have changed meanwhile are read again; the rights are not.
    m_dadosTabs->setCurrentIndex(0);
    // The inner tabs return to Dados Gerais each time the window becomes active.
    m_bensat->reloadLists();
    for (ui::DbLookupCombo* c : m_sharedLists)
        c->reloadList();
}

bool TCad_Bensat::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_taskMemo) {
        // Enter breaks lines in the task's observation, the one box of the window where it does.
        if (event->type() == QEvent::KeyPress
            && (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return || static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter))
            return false;
        // What was typed there is kept once the box is left, as a row left in the grid is.
        if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason
            && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            QTimer::singleShot(0, this, [this] {
                // Deferred with a zero timer so QApplication::focusWidget already names the new
                // focus owner. The task is posted only if focus left both the memo and the task
                // grid and did not go to a button.
                db::Dataset& tf = m_bensat->tarefas();
                QWidget* now = QApplication::focusWidget();
                const bool stillOnTask = now && (now == m_taskMemo || now == m_taskGrid || m_taskGrid->isAncestorOf(now));
                if (tf.isEditing() && tf.isModified() && !stillOnTask && !qobject_cast<QAbstractButton*>(now))
                    tf.post();
            });
    }
    // Leaving the description while editing goes on to the model (not when the user clicked
    // somewhere else on purpose).
    if (watched == m_nome && event->type() == QEvent::FocusOut && m_bensat->dataset().isEditing()
        && static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason
        && static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason) {
        // Only a keyboard exit (Tab, say) counts: the general tab is shown, and focus is sent to
        // the model field.
        m_dadosTabs->setCurrentIndex(0);
        // Deferred so it runs after Qt finishes moving focus, overriding where Tab went. With
        // m_modelo as context, the call is dropped if that field is gone.
        QTimer::singleShot(0, m_modelo, [this] { m_modelo->setFocus(Qt::TabFocusReason); });
    }
    // Every event also goes to the base filter, whose answer decides whether the event is stopped.
    return RecordForm::eventFilter(watched, event);
}

} // namespace assets
