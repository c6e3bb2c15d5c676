#include "TBancoImagens.h"

#include "Camera.h"
#include "ImageRules.h"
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
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <thread>

namespace images {

namespace {

QPixmap iconPixmap(int icon)
{
    QPixmap pixmap(96, 96);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setPen(QPen(Qt::darkGray, 3));
    p.drawRect(8, 4, 80, 88);
    QFont f = p.font();
    f.setPixelSize(22);
    f.setBold(true);
    p.setFont(f);
    p.drawText(pixmap.rect(), Qt::AlignCenter, iconCaption(icon));
    return pixmap;
}

// The picture as large as fits the box. The painter's bilinear filter is several times
// cheaper than QImage's smooth scaling and looks the same down to half the size; below
// that it would skip pixels, and the smooth scaling averages them.
QImage fitted(const QImage& image, const QSize& box)
{
    const QSize size = image.size().scaled(box, Qt::KeepAspectRatio);
    if (size.isEmpty() || size == image.size())
        return image;
    if (size.width() * 2 < image.width())
        return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage out(size, QImage::Format_RGB32);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(out.rect(), image);
    return out;
}

} // namespace

Scanner::Page scanWithProgress(Scanner& scanner, int device, QWidget* parent)
{
    QProgressDialog progress(QStringLiteral("Digitalizando..."), QStringLiteral("Cancelar"), 0, 0, parent);
    progress.setObjectName(QStringLiteral("ProgressoScanner"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    QObject::connect(&progress, &QProgressDialog::canceled, &progress, [&scanner] { scanner.cancel(); });
    QEventLoop loop;
    Scanner::Page page;
    std::thread worker([&] {
        page = scanner.scan(device);
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    progress.show();
    loop.exec();
    worker.join();
    return page;
}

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
    m_grid = new QTableView(m_listColumn);
    m_grid->setObjectName(QStringLiteral("GridImagens"));
    m_model = new records::GridModel(&ds, m_grid);
    m_model->setColumns({{.field = QStringLiteral("DATA"), .title = QStringLiteral("Data")},
                         {.field = QStringLiteral("NOME"), .title = QStringLiteral("Nome do Documento")},
                         {.field = QStringLiteral("CODIGO"), .title = QStringLiteral("Selecionar"), .checkBox = true}});
    m_grid->setModel(m_model);
    records::GridActions actions;
    actions.beginEdit = [this] {
        db::Dataset& d = m_banco.dataset();
        if (d.isEditing())
            return true;
        if (!d.isActive() || d.isEmpty())
            return false;
        d.edit();
        return true;
    };
    actions.insert = [this] { m_banco.incluir(); };
    actions.mayDelete = [this] { return m_banco.context().session.userCode == 1; };
    actions.maxLength.insert(QStringLiteral("NOME"), 50);
    actions.maxLength.insert(QStringLiteral("CODIGO"), 4);
    new records::GridEditing(m_grid, ds, context.prompter, actions);
    records::followCurrentRow(m_grid, m_model, ds);
    m_grid->horizontalHeader()->setSectionsClickable(true);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        const int f = m_model->fieldOfColumn(column);
        if (f >= 0)
            m_banco.ordenar(m_banco.dataset().column(f).name);
    });
    m_gridMenu = new QMenu(this);
    m_gridMenu->setObjectName(QStringLiteral("MenuNomes"));
    for (const QString& name : menuNames(context.systemName)) {
        if (name == u"-") {
            m_gridMenu->addSeparator();
            continue;
        }
        QAction* a = m_gridMenu->addAction(name);
        connect(a, &QAction::triggered, this, [this, name] { menuEntry(name); });
    }
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { m_gridMenu->popup(m_grid->viewport()->mapToGlobal(at)); });
    list->addWidget(m_grid, 1);

    m_buttonPanel = new QWidget(m_listColumn);
    m_buttonPanel->setObjectName(QStringLiteral("PanelBotoes"));
    auto* buttons = new QGridLayout(m_buttonPanel);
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
        m_scanner->setEnabled(false);
        {
            const std::unique_ptr<Scanner> scanner = m_scanners ? m_scanners() : saneScanner();
            m_banco.escanear(*scanner, [this](Scanner& s, int device) { return scanWithProgress(s, device, this); });
        }
        updateStates();
    });
    connect(m_copiarMem, &QPushButton::clicked, this, [this] { paste(); });
    connect(m_fotografar, &QPushButton::clicked, this, [this] {
        if (m_banco.owner().isEmpty() || !m_banco.dataset().isActive())
            return;
        int numero = -1;
        if (m_photograph) {
            numero = m_photograph();
        } else {
            // Created once and reused, so its camera and quality choices last the session.
            if (!m_photoWindow) {
                const BancoImagens::Context& c = m_banco.context();
                m_photoWindow = new TFotografar({c.sgbd, c.prompter, c.session, c.clock}, makeCamera(), this);
            }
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
        const int numero = m_banco.currentNumero();
        if (!m_print || numero < 0)
            return;
        m_imprimir->setEnabled(false);
        m_print(numero, m_paisagem->isChecked(), m_ajustar->isChecked(), m_cabecalho->isChecked());
        updateStates();
    });

    auto* memo = new ui::DbMemo(ds, QStringLiteral("DESCRICAO"), actions.beginEdit, this);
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
    const ViewButton views[] = {
        {"Auditoria", "Auditoria de Procedimento Conta", [this] { m_banco.auditoria(); }},
        {"Expandir", "Expandir Imagem/Imagem Normal",
         [this] {
             m_expanded = !m_expanded;
             showCurrent();
         }},
        {"CopiarImagem", "Copiar imagem para Area de Transferencia",
         [this] {
             if (!m_shown.isNull())
                 QApplication::clipboard()->setImage(m_shown);
         }},
        {"Colar", "Colar", [this] { paste(); }},
        {"TelaCheia", "Tela Cheia",
         [this] {
             m_fullScreen = !m_fullScreen;
             for (QWidget* w : std::initializer_list<QWidget*>{m_grid, m_observacoes, m_buttonPanel, m_sourcePanel})
                 w->setVisible(!m_fullScreen);
             m_listColumn->setFixedWidth(m_fullScreen ? 23 : 481);
         }},
        {"Anterior", "Registro Anterior", [this] { m_banco.dataset().prior(); }},
        {"Posterior", "Registros Posterior", [this] { m_banco.dataset().next(); }},
    };
    for (const ViewButton& v : views) {
        QPushButton* b = button(QString::fromLatin1(v.name), QString::fromUtf8(v.text));
        connect(b, &QPushButton::clicked, this, v.run);
        viewButtons->addWidget(b);
    }
    viewColumn->addLayout(viewButtons);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("PageImagens"));
    m_pictureArea = new QScrollArea(m_tabs);
    m_pictureArea->setObjectName(QStringLiteral("ImagemIndividual"));
    m_picture = new QLabel(m_pictureArea);
    m_picture->setObjectName(QStringLiteral("Imagem"));
    m_picture->setAlignment(Qt::AlignCenter);
    m_pictureArea->setWidget(m_picture);
    m_pictureArea->setWidgetResizable(true);
    m_tabs->addTab(m_pictureArea, QStringLiteral("Imagem Individual"));
    auto* thumbArea = new QScrollArea(m_tabs);
    thumbArea->setObjectName(QStringLiteral("ListaImagens"));
    m_thumbs = new QWidget(thumbArea);
    m_thumbs->setObjectName(QStringLiteral("Miniaturas"));
    thumbArea->setWidget(m_thumbs);
    m_tabs->addTab(thumbArea, QStringLiteral("Lista de Imagens"));
    m_tabs->addTab(memo, QStringLiteral("Observações"));
    connect(m_tabs, &QTabWidget::currentChanged, this, [this, thumbArea] {
        const bool thumbnails = m_tabs->currentWidget() == thumbArea;
        for (QWidget* w : std::initializer_list<QWidget*>{m_grid, m_buttonPanel})
            w->setVisible(!thumbnails && !m_fullScreen);
        if (thumbnails)
            buildThumbnails();
    });
    viewColumn->addWidget(m_tabs, 1);
    layout->addLayout(viewColumn, 1);

    m_pictureMenu = new QMenu(this);
    m_pictureMenu->setObjectName(QStringLiteral("MenuImagem"));
    auto entry = [this](const QString& text, std::function<void()> run) {
        QAction* a = m_pictureMenu->addAction(text);
        connect(a, &QAction::triggered, this, std::move(run));
        return a;
    };
    entry(QStringLiteral("&Abrir Arquivo (Exibir por exmplo um PDF)"), [this] { m_banco.abrir(); });
    entry(QStringLiteral("Enviar por &Email"), [this] {
        if (m_mail)
            m_mail();
        else
            m_banco.enviarEmail();
    });
    entry(QStringLiteral("&Exportar para Arquivo"), [this] { m_banco.exportar(); });
    entry(QStringLiteral("Exportar tudo"), [this] { m_banco.exportarTudo(); });
    QAction* importar = entry(QStringLiteral("Importar Imagens"), [this] { m_banco.importarPasta(); });
    m_pictureMenu->setDefaultAction(importar);
    entry(QStringLiteral("&Limpar Conteudo do Objeto/Imagem"), [this] { m_banco.limpar(); });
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
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

void TBancoImagens::menuEntry(const QString& caption)
{
    m_banco.nomear(caption);
}

void TBancoImagens::updateStates()
{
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
    if (m_banco.importando() || m_banco.dataset().state() == db::DatasetState::Edit)
        return;
    const ItemView v = m_banco.view();
    for (QWidget* w : {static_cast<QWidget*>(m_imprimir), static_cast<QWidget*>(m_paisagem), static_cast<QWidget*>(m_ajustar),
                       static_cast<QWidget*>(m_cabecalho)})
        w->setVisible(v.printControls);
    m_shown = v.kind == ItemView::Kind::Picture ? v.image : QImage();
    m_picture->setScaledContents(false);
    if (v.kind != ItemView::Kind::Picture)
        m_pictureKey = 0;
    switch (v.kind) {
    case ItemView::Kind::Empty:
        m_picture->clear();
        break;
    case ItemView::Kind::Picture: {
        const QSize box = m_expanded ? m_pictureArea->viewport()->size() : QSize();
        // Every change of state asks again; the same picture in the same box is not scaled again.
        if (v.image.cacheKey() == m_pictureKey && box == m_pictureBox && !m_picture->pixmap().isNull())
            break;
        m_pictureKey = v.image.cacheKey();
        m_pictureBox = box;
        m_picture->setPixmap(QPixmap::fromImage(box.isEmpty() ? v.image : fitted(v.image, box)));
        break;
    }
    case ItemView::Kind::Pdf:
    case ItemView::Kind::Icon:
        m_picture->setPixmap(iconPixmap(v.icon));
        break;
    }
}

void TBancoImagens::paste()
{
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    if (!mime || !mime->hasImage())
        return;
    m_banco.addPicture(qvariant_cast<QImage>(mime->imageData()));
}

void TBancoImagens::buildThumbnails()
{
    for (QObject* child : m_thumbs->children())
        delete child;
    db::Dataset& ds = m_banco.dataset();
    if (!ds.isActive())
        return;
    ds.fetchAll();
    const int cNumero = ds.fieldIndex(QStringLiteral("NUMERO")), cCode = ds.fieldIndex(QStringLiteral("EXTENSAO")),
              cCodigo = ds.fieldIndex(QStringLiteral("CODIGO"));
    for (int row = 0; row < ds.recordCount(); ++row) {
        const int numero = ds.rowValue(row, cNumero).toInt();
        const QString code = ds.rowValue(row, cCode).toString().trimmed();
        const QPoint at((row % 4) * 300, (row / 4) * 220);
        auto* check = new QCheckBox(QStringLiteral("Selecionar"), m_thumbs);
        check->setObjectName(QStringLiteral("Selecionar%1").arg(numero));
        check->setChecked(ds.rowValue(row, cCodigo).toString().trimmed() == u"S");
        check->move(at);
        connect(check, &QCheckBox::toggled, this, [this, numero](bool on) { m_banco.selecionar(numero, on); });
        auto* picture = new QLabel(m_thumbs);
        picture->setObjectName(QStringLiteral("Miniatura%1").arg(numero));
        picture->setGeometry(QRect(at + QPoint(0, 20), QSize(300, 200)));
        picture->setScaledContents(true);
        const int icon = typeIcon(code);
        if (icon >= 0)
            picture->setPixmap(iconPixmap(icon));
        else
            picture->setPixmap(QPixmap::fromImage(m_banco.thumbnail(numero, code, QSize(300, 200))));
        check->show();
        picture->show();
    }
    m_thumbs->resize(4 * 300, ((ds.recordCount() + 3) / 4) * 220);
}

} // namespace images
