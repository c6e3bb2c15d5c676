/*
 * Builds the shell windows: a splash with the maker's details, the about box, an end-of-session
 * notice, and helpers that keep the company shown in step with dados. label and centre are the
 * shared helpers for word-wrapped labels and for centring on the widget's screen. The about box
 * refills its database grid and company line each time it is shown. On Fechar it shrinks its
 * height step by step on a timer and then accepts.
 */
#include "ShellWindows.h"

#include <data/Maker.h>

#include <access/TPrincipal.h>
#include <data/Sgbd.h>
#include <data/TDados.h>
#include <records/RecordForm.h>
#include <db/Statement.h>

#include <QDesktopServices>
#include <QHeaderView>
#include <QLabel>
#include <QPainterPath>
#include <QPushButton>
#include <QRegion>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace app {

namespace {

QLabel* label(const QString& text, QWidget* parent, const QString& name = {})
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    // Word wrap is on for each label made here, so long notices fold within the window width.
    l->setWordWrap(true);
    return l;
}

void centre(QWidget* w)
{
    // Centres on the available area of the widget's own screen; a widget without a screen stays
    // where it is.
    if (QScreen* s = w->screen())
        w->move(s->availableGeometry().center() - w->rect().center());
}

} // namespace

TSplashForm::TSplashForm(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("TSplashForm"));
    // Mouse events pass through, so the splash cannot be clicked or dragged.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QVBoxLayout(this);
    auto* product = label(data::Maker::productName(), this, QStringLiteral("ProductName"));
    QFont big = product->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    product->setFont(big);
    layout->addWidget(product);
    layout->addWidget(label(QStringLiteral("Versão: ") + data::Maker::version(), this, QStringLiteral("Version")));
    layout->addWidget(label(data::Maker::legalNotice(), this));
    layout->addWidget(label(data::Maker::company(), this));
    layout->addWidget(label(data::Maker::website(), this));
    layout->addWidget(label(data::Maker::email(), this));
    layout->addWidget(label(QStringLiteral("Telefone: ") + data::Maker::phone(), this));
    layout->addWidget(label(QStringLiteral("Fax: ") + data::Maker::fax(), this));
    layout->addWidget(label(QStringLiteral("Abrindo Arquivos... Aguarde"), this, QStringLiteral("Status")));
    setStyleSheet(QStringLiteral("TSplashForm { background: #f4f8fc; border: 1px solid #7a9cc6; }"));
    resize(460, 300);
    // Centred after the resize, since centre uses the widget's current rect.
    centre(this);
}

TAboutBox::TAboutBox(data::TSGBD& sgbd, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_sgbd(sgbd), m_databases(new QTableWidget(this))
{
    setObjectName(QStringLiteral("TAboutBox"));
    setWindowTitle(QStringLiteral("A respeito sobre o Sistema..."));
    auto* layout = new QVBoxLayout(this);
    auto* title = label(QStringLiteral("Informações sobre o Sistema"), this, QStringLiteral("Titulo"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("background: #87ceeb; padding: 6px; font-weight: bold;"));
    layout->addWidget(title);

    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("PageControl"));
    auto* about = new QWidget(tabs);
    auto* aboutLayout = new QVBoxLayout(about);
    aboutLayout->addWidget(label(data::Maker::productName(), about, QStringLiteral("ProductName")));
    aboutLayout->addWidget(label(QStringLiteral("Versão: ") + data::Maker::version(), about, QStringLiteral("Version")));
    aboutLayout->addWidget(label(data::Maker::legalNotice(), about));
    aboutLayout->addWidget(label(QStringLiteral("Comentários: ") + data::Maker::comments(), about));
    aboutLayout->addWidget(label(data::Maker::company(), about));
    aboutLayout->addWidget(label(data::Maker::phone(), about));
    aboutLayout->addWidget(label(data::Maker::address(), about));
    auto* mail = label(QStringLiteral("e-mail:") + data::Maker::email(), about, QStringLiteral("Email"));
    mail->setCursor(Qt::PointingHandCursor);
    // The connection is made before the text becomes a link. The href value is never read: the
    // lambda builds the mailto address itself.
    connect(mail, &QLabel::linkActivated, this, [] { QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + data::Maker::email())); });
    mail->setText(QStringLiteral("<a href=\"m\">e-mail:%1</a>").arg(data::Maker::email()));
    aboutLayout->addWidget(mail);
    auto* site = label(QStringLiteral("<a href=\"s\">%1</a>").arg(data::Maker::website()), about, QStringLiteral("Website"));
    connect(site, &QLabel::linkActivated, this, [] { QDesktopServices::openUrl(QUrl(data::Maker::website())); });
    aboutLayout->addWidget(site);
    // Left empty here; filled on each show from m_companyLine.
    m_company = label(QString(), about, QStringLiteral("Empresa"));
    aboutLayout->addWidget(m_company);
    aboutLayout->addStretch();
    tabs->addTab(about, QStringLiteral("Sobre..."));

    m_databases->setObjectName(QStringLiteral("GridBancos"));
    m_databases->setColumnCount(3);
    m_databases->setHorizontalHeaderLabels({QStringLiteral("Banco de Dados"), QStringLiteral("Localização"), QStringLiteral("Estado")});
    m_databases->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_databases->verticalHeader()->hide();
    m_databases->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabs->addTab(m_databases, QStringLiteral("Banco de Dados..."));

    auto* tables = new QTableWidget(0, 2, tabs);
    tables->setObjectName(QStringLiteral("GridTabelas"));
    tables->setHorizontalHeaderLabels({QStringLiteral("Tabela"), QStringLiteral("Status")});
    tabs->addTab(tables, QStringLiteral("Tabelas"));
    tabs->addTab(label(data::Maker::author(), tabs), QStringLiteral("Autor"));
    tabs->addTab(label(data::Maker::thanks(), tabs), QStringLiteral("Agradecimentos"));
    layout->addWidget(tabs);

    auto* close = new QPushButton(QStringLiteral("Fechar"), this);
    close->setObjectName(QStringLiteral("Fechar"));
    close->setFlat(true);
    close->setStyleSheet(QStringLiteral("background: #87ceeb; padding: 6px;"));
    connect(close, &QPushButton::clicked, this, &TAboutBox::shrinkAndClose);
    layout->addWidget(close);

    // Each tick takes 10 pixels off the fixed height; with a 1 ms interval, the ticks come as fast
    // as the event loop allows.
    m_shrink.setInterval(1);
    connect(&m_shrink, &QTimer::timeout, this, [this] {
        // Example: from 491 high, 48 ticks bring it to 11 and the 49th to 1; the next tick stops
        // the timer and accepts.
        if (height() <= 10) {
            m_shrink.stop();
            accept();
            return;
        }
        // setFixedHeight pins both the minimum and maximum height, which is why showEvent clears
        // both before resizing.
        setFixedHeight(height() - 10);
    });
    resize(548, 491);
}

void TAboutBox::fillDatabaseGrid()
{
    struct Row {
        const char* title;
        data::Db db;
    };
    // Seven databases in a fixed order; the rows are rebuilt on each show.
    static const Row rows[] = {{"Faturamento", data::Db::Fatura}, {"Almoxarifado", data::Db::Almoxa}, {"Bensatônio", data::Db::Bensat},
                               {"Financeiro", data::Db::Financeiro}, {"Imagens", data::Db::Imagens}, {"Cep", data::Db::CEP},
                               {"Contábil", data::Db::Contabil}};
    m_databases->setRowCount(std::size(rows));
    int r = 0;
    for (const Row& row : rows) {
        m_databases->setItem(r, 0, new QTableWidgetItem(QString::fromUtf8(row.title)));
        const bool present = m_sgbd.has(row.db);
        // The location is filled only for a database the connection module has.
        m_databases->setItem(r, 1, new QTableWidgetItem(present ? m_sgbd.connectionString(row.db) : QString()));
        // The database's own connection, asked now: the shared tags of the connection module
        // would call a database whose file is gone "Ativo" while another of its tag is attached.
        m_databases->setItem(r, 2, new QTableWidgetItem(m_sgbd.answers(row.db) ? QStringLiteral("Ativo") : QString()));
        ++r;
    }
}

void TAboutBox::showEvent(QShowEvent* e)
{
    // Undoes the fixed height left by the last close's shrink before the size is restored, so the
    // dialog can be shown again at full size.
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    resize(548, 491);
    fillDatabaseGrid();
    // The company in use now: a switch after login shows here too.
    m_company->setText(m_companyLine ? m_companyLine() : QString());
    centre(this);
    QDialog::showEvent(e);
}

void TAboutBox::resizeEvent(QResizeEvent* e)
{
    QPainterPath path;
    path.addRoundedRect(rect(), 60, 60);
    // Each resize, including each shrink step, recuts the rounded mask with 60-pixel corners to
    // fit the current size.
    setMask(QRegion(path.toFillPolygon().toPolygon()));
    QDialog::resizeEvent(e);
}

void TAboutBox::shrinkAndClose()
{
    // accept is called by the timer once the height is down, not here.
    m_shrink.start();
}

TInicio::TInicio(QWidget* parent) : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("TInicio"));
    setWindowTitle(QStringLiteral("Sessão finalizada"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label(QStringLiteral("Sua sessão será finalizada em:"), this));
    layout->addWidget(label(QStringLiteral("15 min"), this, QStringLiteral("Minuto")));
    layout->addWidget(label(QStringLiteral("Termine todo o seu trabalho e feche o programa"), this));
    // The timer ticks every 60000 ms, one minute; it is not started in the constructor.
    TempodeVida.setInterval(60000);
}

QString companyLine(data::TDados& dados)
{
    const QString cnpj = dados.companyValue(QStringLiteral("CNPJ"));
    const QString name = dados.companyValue(QStringLiteral("RAZAOSOCIAL"));
    // Empty only when both values are empty. With one missing, the separator stays: an empty CNPJ
    // and name "X" give " - X".
    return cnpj.isEmpty() && name.isEmpty() ? QString() : cnpj + QStringLiteral(" - ") + name;
}

void followCompany(acesso::TPrincipal& principal, data::TDados& dados)
{
    const auto show = [&principal, &dados] {
        principal.setCompanyShortName(dados.companyValue(QStringLiteral("APELIDO")));
        records::RecordForm::setCompanyColours(dados.colours());
    };
    // dados keeps the callback, which holds principal by reference, so the main window must
    // outlive dados's use of it.
    dados.setCompanyShown(show);
    // If the company table is already open, the current company is shown at once rather than
    // waiting for the next change.
    if (dados.Empresas().isActive())
        show();
}

} // namespace app
