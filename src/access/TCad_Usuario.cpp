/*
 * Builds the users' record window on top of RecordForm, with UsuarioController owning the dataset
 * and the actions. The constructor lays out the top and bottom button bars and the tab pages,
 * whose data-aware controls are bound to the controller's dataset through editGate. It then
 * connects the controller's signals: userChanged repaints the fingerprint buttons, enabledChanged
 * enables the password box and the browse-only buttons, and passwordBoxReset refills the password
 * box. Keys and double-clicks reach the window through eventFilter, which handles a few widgets by
 * name and then looks the key up in m_keys. The lookup dialog and the fingerprint reader are
 * created on first use.
 */
#include "TCad_Usuario.h"
#include "FingerprintReader.h"

#include <data/Prompter.h>
#include <data/Session.h>
#include <data/TDados.h>
#include <db/DatasetModel.h>
#include <db/DbError.h>
#include <db/Format.h>
#include <data/TextHelpers.h>
#include <lookups/TConsulta.h>
#include <records/GridEditing.h>
#include <ui/DbControls.h>
#include <ui/UrlOpener.h>

#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

namespace acesso {

namespace {

// A time of day: shown and typed hh:mm; the stored timestamp keeps the suite's day for a
// bare time.
class DbTimeEdit : public ui::DbLineEdit {
public:
    using DbLineEdit::DbLineEdit;

protected:
    // A null field shows as empty; otherwise only the hh:mm part of the stored timestamp is shown.
    QString toText(const db::Field& field) const override { return field.isNull() ? QString() : field.asDateTime().time().toString(QStringLiteral("hh:mm")); }
    QVariant fromText(const db::Field&, const QString& text) const override
    {
        const QString t = text.trimmed();
        // An empty box, or one holding only the ":" separator, stores null.
        if (t.isEmpty() || t == u":")
            return {};
        // A four-character entry is taken as missing its leading zero, so "8:30" becomes "08:30".
        // Any other text that is not hh:mm throws instead of storing.
        const QTime time = QTime::fromString(t.size() == 4 ? u'0' + t : t, QStringLiteral("hh:mm"));
        if (!time.isValid())
            throw db::UsageError(QStringLiteral("'%1' não é uma hora válida").arg(t));
        // The time is stored on this fixed date. LoginRules reads only the time of day from
        // HORAINICIO and HORAFIM.
        return QDateTime(QDate(1899, 12, 30), time);
    }
};

// An upper-case text, as the registry stores names and jobs.
class DbUpperEdit : public ui::DbLineEdit {
public:
    using DbLineEdit::DbLineEdit;

protected:
    // Upper-cases the text before the base conversion, so the field never stores lower case,
    // whatever was typed.
    QVariant fromText(const db::Field& field, const QString& text) const override { return DbLineEdit::fromText(field, text.toUpper()); }
};

// The lower-case twin of DbUpperEdit, used for the e-mail address and the outgoing-mail fields.
class DbLowerEdit : public ui::DbLineEdit {
public:
    using DbLineEdit::DbLineEdit;

protected:
    QVariant fromText(const db::Field& field, const QString& text) const override { return DbLineEdit::fromText(field, text.toLower()); }
};

// A labelled control in one of two columns of a page; the second column ends the row.
void placeField(QGridLayout* grid, int& row, const QString& label, QWidget* w, const char* name, int column)
{
    // Each call fills one label-and-control pair. Column 0 uses grid columns 0 and 1; column 1
    // uses 2 and 3 and then moves to the next row. A column-0 call must therefore be followed by a
    // column-1 call or a manual ++row, or the next pair lands in the same cells.
    w->setObjectName(QString::fromLatin1(name));
    grid->addWidget(new QLabel(label, grid->parentWidget()), row, column * 2);
    grid->addWidget(w, row, column * 2 + 1);
    if (column == 1)
        ++row;
}

} // namespace

std::unique_ptr<TCad_Usuario> TCad_Usuario::make(std::unique_ptr<UsuarioController> controller, const QString& exeDir, QWidget* parent)
{
    // Takes ownership of the controller; the form keeps it in m_usuario.
    return std::unique_ptr<TCad_Usuario>(new TCad_Usuario(std::move(controller), exeDir, parent));
}

TCad_Usuario::~TCad_Usuario() = default;

// RecordForm is given a reference to the controller before m_usuario takes the pointer. The
// controller object itself does not move, so the reference stays valid for the form's lifetime.
TCad_Usuario::TCad_Usuario(std::unique_ptr<UsuarioController> controller, const QString& exeDir, QWidget* parent)
    : RecordForm(*controller, QStringLiteral("Cadastro de Usuários"), exeDir, parent), m_usuario(std::move(controller))
{
    setObjectName(QStringLiteral("TCad_Usuario"));
    // The record form's own grid is hidden; this window shows one user at a time on the tab pages.
    grid()->hide();

    // Top bar: search by name, audit, help.
    auto* nome = new QToolButton(this);
    nome->setObjectName(QStringLiteral("BotaoNome"));
    nome->setText(QStringLiteral("Nome"));
    nome->setToolTip(QStringLiteral("Busca pelo Nome - F3"));
    addToTopBar(nome);
    auto* audit = new QToolButton(this);
    audit->setObjectName(QStringLiteral("BotaoAuditoria"));
    audit->setText(QStringLiteral("?"));
    audit->setToolTip(QStringLiteral("Auditoria - F12"));
    addToTopBar(audit);
    auto* ajuda = new QToolButton(this);
    ajuda->setObjectName(QStringLiteral("BotaoAjuda"));
    ajuda->setText(QStringLiteral("Ajuda"));
    ajuda->setToolTip(QStringLiteral("Ajuda do Sistema"));
    addToTopBar(ajuda);
    // Buttons in m_browseOnly are enabled by followState only while the dataset is browsing.
    m_browseOnly << nome;

    // Shared by the name search and the F6 key: neither acts while a record is being edited or
    // inserted.
    auto browsing = [this] { return m_usuario->dataset().state() == db::DatasetState::Browse; };
    auto searchByName = [this, browsing] {
        if (!browsing())
            return;
        // The user is shown only when the dialog was accepted with a valid result; cancelling
        // leaves the record where it was.
        if (consulta().showMode(QStringLiteral("Usuário")) == QDialog::Accepted && consulta().controller().result().isValid())
            m_usuario->showUser(consulta().CodigoUser());
    };
    auto showAudit = [this] {
        db::Dataset& ds = m_usuario->dataset();
        // Needs a browsed, non-empty record, because the audit reads the current row's USER1/USER2
        // stamps, dates, IPs and versions.
        if (ds.state() != db::DatasetState::Browse || ds.isEmpty())
            return;
        auto text = [&ds](const char* f) { return ds.field(QString::fromLatin1(f)).asString(); };
        auto when = [&ds](const char* f) {
            const db::Field fl = ds.field(QString::fromLatin1(f));
            // An empty date is passed on as an empty string rather than being formatted.
            return fl.isNull() ? QString() : db::formatDateTime(fl.asDateTime());
        };
        m_usuario->showSharedAudit(text("USER1"), text("USER2"), when("USERDATA1"), when("USERDATA2"), text("IP1"), text("IP2"),
                                   text("VERSAO"), text("VERSAO2"));
    };
    connect(nome, &QToolButton::clicked, this, searchByName);
    connect(audit, &QToolButton::clicked, this, showAudit);
    connect(ajuda, &QToolButton::clicked, this, [this] {
        // Nothing happens when no help handler was set.
        if (m_help)
            m_help(47);
    });
    // Keys of this window only: other record windows of the main window have their own F12.
    m_keys[Qt::Key_F3] = searchByName;
    m_keys[Qt::Key_F12] = showAudit;
    // F6 asks the controller to go to a code, and only while browsing.
    m_keys[Qt::Key_F6] = [this, browsing] {
        if (browsing())
            m_usuario->goToCode();
    };

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("PageControl"));
    // Tab order matters: Cadastro is index 0 and Outros Dados index 1, the indexes that the
    // currentChanged handler and focusDescription test.
    m_tabs->addTab(buildCadastro(m_usuario->dados()), QStringLiteral("Cadastro"));
    m_tabs->addTab(buildOutrosDados(), QStringLiteral("Outros Dados"));
    // Tabs of features still to come keep their places, hidden.
    for (const char* later : {"Parametros", "Listagem", "Documentos"}) {
        auto* page = new QWidget(this);
        page->setObjectName(QString::fromLatin1(later));
        // Each page is created, named and added, then its tab is hidden; these tabs come after
        // index 1.
        m_tabs->setTabVisible(m_tabs->addTab(page, QString::fromLatin1(later)), false);
    }
    panelDados()->addWidget(m_tabs);
    // Tells the controller whether Outros Dados, the page at index 1, is the one shown.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) { m_usuario->setOtherDataShown(index == 1); });

    // Bottom bar: fingerprint and professional record.
    m_digital = new QPushButton(QStringLiteral("Cadastrar Digital"), this);
    m_digital->setObjectName(QStringLiteral("BotaoDigital"));
    m_botDig = new QPushButton(QStringLiteral("*"), this);
    m_botDig->setObjectName(QStringLiteral("BotDig"));
    // BotDig takes no focus, so clicking it does not pull the keyboard focus out of the field
    // being typed in.
    m_botDig->setFocusPolicy(Qt::NoFocus);
    m_profissional = new QPushButton(QStringLiteral("Gerar Cadastro Profissional"), this);
    m_profissional->setObjectName(QStringLiteral("IncluirProfissional"));
    addToBottomBar(m_digital);
    addToBottomBar(m_botDig);
    addToBottomBar(m_profissional);
    m_browseOnly << m_digital << m_profissional;
    // cadastrarDigital always gets a reader: the one set on the window, or else the one reader()
    // creates.
    onClick(m_digital, [this] { m_usuario->cadastrarDigital(reader()); });
    onClick(m_profissional, [this] { m_usuario->gerarProfissional(); });
    // The list buttons come with their listings.
    for (const char* name : {"Imprimir", "Imprimir2", "Imprimir3"}) {
        // These buttons are parented to the window, hidden and placed in no layout.
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->hide();
    }

    // Connected before start, so anything start emits already reaches these slots.
    connect(m_usuario.get(), &UsuarioController::userChanged, this, &TCad_Usuario::followUser);
    connect(m_usuario.get(), &records::RecordFormController::enabledChanged, this, &TCad_Usuario::followState);
    connect(m_usuario.get(), &UsuarioController::passwordBoxReset, this, [this](const QString& text) {
        // The box's signals are blocked while the controller's text goes in. The strength label is
        // cleared because it described the previous text.
        const QSignalBlocker block(m_senha);
        m_senha->setText(text);
        m_forca->clear();
    });
    connect(m_usuario.get(), &records::RecordFormController::focusDescription, this, [this] {
        // A new record opens the first page and starts at the CPF. An edited record gets focus on
        // the name field only when the first page is the one shown.
        if (m_usuario->dataset().state() == db::DatasetState::Insert) {
            m_tabs->setCurrentIndex(0);
            m_cpf->setFocus();
        } else if (m_tabs->currentIndex() == 0) {
            m_nome->setFocus();
        }
    });
    // followState and followUser run once more after start, so the buttons are correct even if
    // start emitted nothing.
    m_usuario->start();
    followState();
    followUser();
}

lookups::TConsulta& TCad_Usuario::consulta()
{
    // Created on first use with the window as parent, and kept for every later search.
    if (!m_consulta)
        m_consulta = new lookups::TConsulta(m_usuario->sgbd(), this);
    return *m_consulta;
}

void TCad_Usuario::setUrlOpener(ui::UrlOpener* opener)
{
    // While no opener is set, sendMail and showMap use the system opener.
    m_opener = opener;
}

// The stock restrictions and the units: typed on their grids, each row written and committed
// on its own, by a user who may change users.
QTableView* TCad_Usuario::editableList(db::Dataset& list, const char* name, const QList<db::DatasetModel::ColumnSpec>& columns)
{
    auto* view = new QTableView(this);
    view->setObjectName(QString::fromLatin1(name));
    auto* model = new records::GridModel(&list, view);
    model->setColumns(columns);
    view->setModel(model);
    ui::applyGridLook(view);
    records::followCurrentRow(view, model, list);
    // The grid actions keep references to the controller and to the list, so both must outlive the
    // grid.
    UsuarioController& ctl = *m_usuario;
    records::GridActions actions;
    // beginEdit returns true when the row is already being edited. Otherwise it edits only a
    // browsed, non-empty list, and only for a user with the change right.
    actions.beginEdit = [&ctl, &list] {
        if (list.isEditing())
            return true;
        if (list.state() != db::DatasetState::Browse || list.isEmpty() || !ctl.rights().mayChange())
            return false;
        list.edit();
        return true;
    };
    actions.insert = [&ctl, &list] {
        // A row is added only when the list is open, the user may change users, and a user row
        // exists in the main dataset.
        if (list.isActive() && ctl.rights().mayChange() && !ctl.dataset().isEmpty()) {
            list.checkBrowseMode();
            list.append();
        }
    };
    // Deleting rows needs the same change right as editing them.
    actions.mayDelete = [&ctl] { return ctl.rights().mayChange(); };
    actions.postOnLeave = true;
    new records::GridEditing(view, list, m_usuario->prompter(), actions);
    return view;
}

void TCad_Usuario::searchMedico()
{
    // Cancelling, or an invalid result, changes nothing.
    if (consulta().showMode(QStringLiteral("Medicos")) != QDialog::Accepted || !consulta().controller().result().isValid())
        return;
    db::Dataset& ds = m_usuario->dataset();
    // A browsed record is put into edit by the controller first. If it is still not editing
    // afterwards, the chosen professional is dropped.
    if (ds.state() == db::DatasetState::Browse)
        m_usuario->alterar();
    if (ds.isEditing())
        ds.field(QStringLiteral("MEDICO")).setValue(consulta().A_Medicos());
}

void TCad_Usuario::searchUnidade()
{
    db::Dataset& list = m_usuario->unidades();
    // The unit list must already be open before the dialog is shown at all.
    if (!list.isActive() || consulta().showMode(QStringLiteral("UnidadeNegocio")) != QDialog::Accepted ||
        !consulta().controller().result().isValid())
        return;
    if (list.state() == db::DatasetState::Browse) {
        // From browse, only a user with the change right and an existing user row may go on. An
        // empty list gets a new row; otherwise the current row is edited and its unit replaced.
        if (!m_usuario->rights().mayChange() || m_usuario->dataset().isEmpty())
            return;
        list.isEmpty() ? list.append() : list.edit();
    }
    // The unit code and its NOME both come from the dialog; NOME is read from the dialog's result
    // list.
    list.field(QStringLiteral("UNIDADE")).setValue(consulta().UnidadeNegocio());
    list.field(QStringLiteral("NOME")).setValue(consulta().controller().list()->field(QStringLiteral("NOME")).asString());
}

void TCad_Usuario::sendMail()
{
    // Nothing happens for an empty address.
    const QString address = m_email->text().trimmed();
    if (address.isEmpty())
        return;
    // The address goes in as the path: a "?" or "&" typed in it cannot add a subject, copies
    // or a body to the message.
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address);
    (m_opener ? *m_opener : ui::systemUrlOpener()).open(url);
}

void TCad_Usuario::showMap()
{
    db::Dataset& ds = m_usuario->dataset();
    // A map needs a user row. ENDERECO, CIDADE and UF are passed as they are, and the opener is
    // chosen the same way as in sendMail.
    if (!ds.isActive() || ds.isEmpty())
        return;
    auto text = [&ds](const char* f) { return ds.field(QString::fromLatin1(f)).asString(); };
    data::MostraMapa(text("ENDERECO"), text("CIDADE"), text("UF"), m_usuario->prompter(),
                     [this](const QUrl& url) { (m_opener ? *m_opener : ui::systemUrlOpener()).open(url); });
}

FingerprintReader& TCad_Usuario::reader()
{
    // A reader set on the window takes precedence; otherwise a NoFingerprintReader is made once
    // and returned on every later call.
    if (m_reader)
        return *m_reader;
    if (!m_noReader)
        m_noReader = std::make_unique<NoFingerprintReader>();
    return *m_noReader;
}

QWidget* TCad_Usuario::buildCadastro(data::TDados& dados)
{
    db::Dataset& ds = m_usuario->dataset();
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    // Every data-aware control on this page is given this gate.
    auto gate = editGate();
    int row = 0;
    // place wraps placeField with this page's grid and its running row.
    auto place = [&](const QString& label, QWidget* w, const char* name, int column = 0) { placeField(grid, row, label, w, name, column); };
    auto edit = [&](const char* field, int max = 0, const QString& mask = {}) {
        auto* e = new ui::DbLineEdit(ds, QString::fromLatin1(field), gate, page);
        if (max)
            e->setMaxLength(max);
        if (!mask.isEmpty())
            e->setEditMask(mask);
        return e;
    };
    auto check = [&](const QString& caption, const char* field) {
        auto* c = new ui::DbCheckBox(caption, ds, QString::fromLatin1(field), gate, page);
        c->setObjectName(QStringLiteral("w_") + QString::fromLatin1(field));
        return c;
    };

    // Kept as m_cpf so that focusDescription can start a new record there.
    m_cpf = edit("A_CPF", 0, QStringLiteral("999\\.999\\.999\\-99;0;_"));
    place(QStringLiteral("CPF"), m_cpf, "w_CPF");
    auto* nomeEdit = new DbUpperEdit(ds, QStringLiteral("A_NOME"), gate, page);
    nomeEdit->setMaxLength(100);
    // m_nome is the description control set at the end of this function, and the field
    // focusDescription picks for an edited record.
    m_nome = nomeEdit;
    place(QStringLiteral("Nome"), m_nome, "w_Nome", 1);
    place(QStringLiteral("Apelido"), edit("APELIDO", 30), "w_Apelido");
    auto* matricula = edit("MATRICULA");
    matricula->setToolTip(QStringLiteral("CRM/CRO (nº no conselho regional)"));
    place(QStringLiteral("C.R."), matricula, "w_Matricula", 1);

    // The password box is not bound to the dataset. Typed text goes to the controller through
    // setPasswordText, and the controller fills the box back through passwordBoxReset.
    m_senha = new QLineEdit(page);
    m_senha->setEchoMode(QLineEdit::Password);
    m_senha->setMaxLength(40);
    place(QStringLiteral("Senha"), m_senha, "w_Senha");
    m_forca = new QLabel(page);
    m_forca->setObjectName(QStringLiteral("LBS"));
    // The strength label sits in column 2 of the password row, and row does not advance here.
    grid->addWidget(m_forca, row, 2);
    // The stored letters are the ones LoginRules reads: "B" is refused at login, and "N" is not
    // found by findUser at all.
    auto* ativo = new ui::DbComboFixed(ds, QStringLiteral("ATIVO"),
                                       {{QStringLiteral("Ativo"), QStringLiteral("S")}, {QStringLiteral("Bloqueado"), QStringLiteral("B")},
                                        {QStringLiteral("Cancelado"), QStringLiteral("N")}},
                                       gate, page);
    ativo->setObjectName(QStringLiteral("w_Ativo"));
    // Estado is placed one row down in columns 2 and 3, and row advances once, so it shares its
    // row with Senha Expira em, which is placed next.
    grid->addWidget(new QLabel(QStringLiteral("Estado"), page), row + 1, 2);
    grid->addWidget(ativo, row + 1, 3);
    ++row;
    // textEdited fires only when the user types, not on setText, so refilling the box from the
    // controller never reaches setPasswordText.
    connect(m_senha, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_usuario->setPasswordText(text);
        m_forca->setText(ForcaSenha(text));
    });
    place(QStringLiteral("Senha Expira em"), new ui::DbDateEdit(ds, QStringLiteral("EXPIRA"), gate, page), "w_Expira");
    // A column-0 place does not advance row, so this step gives the checkbox a row of its own.
    ++row;
    grid->addWidget(check(QStringLiteral("Solicitar Alterar Senha"), "SOLICITASENHA"), row, 1);
    auto* ad = edit("USUARIOAD", 100);
    ad->setToolTip(QStringLiteral("Domínio\\Usuário do Active Directory"));
    place(QStringLiteral("Campo Livre"), ad, "w_UsuarioAD", 1);
    auto& depto = dados.Depto();
    // The department list is opened here if nobody has opened it yet, before the combo reads from
    // it.
    if (!depto.isActive())
        depto.open();
    place(QStringLiteral("Setor"), new ui::DbLookupCombo(ds, QStringLiteral("DEPTO"), depto, QStringLiteral("DEPTO"), QStringLiteral("NOME"), gate, page),
          "w_Depto");
    auto* funcao = new DbUpperEdit(ds, QStringLiteral("FUNCAO"), gate, page);
    funcao->setMaxLength(100);
    place(QStringLiteral("Função"), funcao, "w_Funcao", 1);
    place(QStringLiteral("Nascimento"), new ui::DbDateEdit(ds, QStringLiteral("NASCIMENTO"), gate, page), "w_Nascimento");
    place(QStringLiteral("CEP"), edit("CEP", 0, QStringLiteral("99\\.999\\-999;0;_")), "w_CEP", 1);
    place(QStringLiteral("UF"), edit("UF", 0, QStringLiteral("!>LL;1;_")), "w_UF");
    place(QStringLiteral("Cidade"), edit("CIDADE", 20), "w_Cidade", 1);
    place(QStringLiteral("Bairro"), edit("BAIRRO", 20), "w_Bairro");
    place(QStringLiteral("Endereço"), edit("ENDERECO", 50), "w_Endereco", 1);
    auto* mapa = new QToolButton(page);
    mapa->setObjectName(QStringLiteral("w_Mapa"));
    mapa->setText(QStringLiteral("Mapa"));
    // row - 1 is the row just finished by Endereço, so the map button sits at its right end, in
    // column 4.
    grid->addWidget(mapa, row - 1, 4);
    connect(mapa, &QToolButton::clicked, this, &TCad_Usuario::showMap);
    place(QStringLiteral("Telefone"), edit("TELEFONE1", 0, QStringLiteral("!\\(999\\) 9999-9999;0;_")), "w_Telefone1");
    place(QStringLiteral("Tel. na Empresa"), edit("TELEFONE2", 0, QStringLiteral("!\\(999\\) 9999-9999;0;_")), "w_Telefone2", 1);
    place(QStringLiteral("Celular"), edit("CELULAR", 0, QStringLiteral("!\\(99\\) 99999-9999;0;_")), "w_Celular");
    auto* email = new DbLowerEdit(ds, QStringLiteral("EMAIL"), gate, page);
    email->setMaxLength(50);
    place(QStringLiteral("E-mail"), email, "w_Email", 1);
    m_email = email;
    auto* enviar = new QToolButton(page);
    enviar->setObjectName(QStringLiteral("SpeedButton7"));
    enviar->setText(QStringLiteral("@"));
    enviar->setToolTip(QStringLiteral("Enviar e-mail"));
    // Likewise, the send button sits at the end of the E-mail row, in column 4.
    grid->addWidget(enviar, row - 1, 4);
    connect(enviar, &QToolButton::clicked, this, &TCad_Usuario::sendMail);

    auto* mail = new QGroupBox(QStringLiteral("E-mail de saída"), page);
    auto* mailForm = new QFormLayout(mail);
    auto lower = [&](const char* field, const char* name) {
        auto* e = new DbLowerEdit(ds, QString::fromLatin1(field), gate, mail);
        e->setMaxLength(50);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    mailForm->addRow(QStringLiteral("SMTP"), lower("SMTP", "w_SMTP"));
    mailForm->addRow(QStringLiteral("UserID"), lower("SMTPUSERID", "w_SMTPUserID"));
    auto* smtpSenha = new ui::DbLineEdit(ds, QStringLiteral("SMTPSENHA"), gate, mail);
    smtpSenha->setObjectName(QStringLiteral("w_SMTPSenha"));
    smtpSenha->setEchoMode(QLineEdit::Password);
    smtpSenha->setMaxLength(14);
    mailForm->addRow(QStringLiteral("Senha"), smtpSenha);
    auto* porta = new ui::DbLineEdit(ds, QStringLiteral("PORTAEMAIL"), gate, mail);
    porta->setObjectName(QStringLiteral("w_Porta"));
    mailForm->addRow(QStringLiteral("Porta"), porta);
    mailForm->addRow(check(QStringLiteral("Meu Servidor requer autenticação"), "EMAILAUTENTIC"));
    mailForm->addRow(check(QStringLiteral("Usar autenticação SSL"), "EMAILSSL"));
    // The outgoing-mail group spans columns 0 and 1, with the photo beside it in columns 2 and 3.
    ++row;
    grid->addWidget(mail, row, 0, 1, 2);
    auto* foto = new ui::DbImage(ds, QStringLiteral("FOTO"), gate, page);
    foto->setObjectName(QStringLiteral("w_Foto"));
    foto->setMinimumSize(120, 120);
    grid->addWidget(foto, row, 2, 1, 2);
    ++row;
    grid->addWidget(new QLabel(QStringLiteral(" MENSAGEM PARA USUÁRIO "), page), row++, 0, 1, 4);
    // OBSERVACAO holds the message that LoginRules::sessionReminders shows once at the user's next
    // session start and then clears.
    auto* obs = new ui::DbMemo(ds, QStringLiteral("OBSERVACAO"), gate, page);
    obs->setObjectName(QStringLiteral("w_Observacao"));
    grid->addWidget(obs, row++, 0, 1, 4);
    setDescriptionControl(m_nome);
    return page;
}

QWidget* TCad_Usuario::buildOutrosDados()
{
    db::Dataset& ds = m_usuario->dataset();
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    auto gate = editGate();
    int row = 0;
    auto place = [&](const QString& label, QWidget* w, const char* name, int column = 0) { placeField(grid, row, label, w, name, column); };
    // Unlike on the first page, each check adds itself to the grid across all four columns and
    // moves to the next row.
    auto check = [&](const QString& caption, const char* field) {
        auto* c = new ui::DbCheckBox(caption, ds, QString::fromLatin1(field), gate, page);
        c->setObjectName(QStringLiteral("w_") + QString::fromLatin1(field));
        grid->addWidget(c, row++, 0, 1, 4);
    };
    // HORAINICIO and HORAFIM are the daily login window checked by LoginRules::expiryAndWindow.
    place(QStringLiteral("Incio"), new DbTimeEdit(ds, QStringLiteral("HORAINICIO"), gate, page), "w_HoraInicio");
    place(QStringLiteral("Final"), new DbTimeEdit(ds, QStringLiteral("HORAFIM"), gate, page), "w_HoraFim", 1);
    auto* admissao = new ui::DbDateEdit(ds, QStringLiteral("DATAADMISSAO"), gate, page);
    admissao->setToolTip(QStringLiteral("Formato da Data em dd/MM/aaaa"));
    place(QStringLiteral("Admissão"), admissao, "w_Admissao");
    place(QStringLiteral("Sexo"),
          new ui::DbComboFixed(ds, QStringLiteral("SEXO"), {{QStringLiteral("M"), QStringLiteral("M")}, {QStringLiteral("F"), QStringLiteral("F")}},
                               gate, page),
          "w_Sexo", 1);
    // m_medico is watched in eventFilter, where releasing F1 or a letter opens the professional
    // search.
    m_medico = new ui::DbLineEdit(ds, QStringLiteral("MEDICO"), gate, page);
    place(QStringLiteral("Vinculo Profissional (quando houver)"), m_medico, "w_Medico");
    // After the column-0 professional field, row has to advance by hand before the full-width
    // checks.
    ++row;
    check(QStringLiteral("Faturas a Enviar"), "INFORME1");
    // INFORME2 is the flag sessionReminders reads to decide whether to show today's birthdays.
    check(QStringLiteral("Aniversariantes do dia"), "INFORME2");
    check(QStringLiteral("Alterar Valores de CPS/CPR"), "SUPERACESSO");
    check(QStringLiteral("Alterar Profissionais de CPS/Und. Negocio"), "SUPERACESSO1");
    check(QStringLiteral("Alterar alguns campos de CPS mesmo quando a fatura esteja fechada"), "SUPERACESSO2");
    check(QStringLiteral("Ao entrar no Sistema Financeiro mostrar Contas a Pagar"), "FINANCEIROP");
    check(QStringLiteral("Ao entrar no Sistema Financeiro mostrar Contas a Receber"), "FINANCEIROR");
    check(QStringLiteral("Usuário do Laboratório"), "LABORATORIO");

    // The log list is read-only: it has no edit triggers and uses a plain DatasetModel instead of
    // the editable grid model.
    auto list = [this, page](db::Dataset& d, const char* name, const QList<db::DatasetModel::ColumnSpec>& columns) {
        auto* view = new QTableView(page);
        view->setObjectName(QString::fromLatin1(name));
        auto* model = new db::DatasetModel(&d, view);
        model->setColumns(columns);
        view->setModel(model);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        return view;
    };
    auto* lists = new QTabWidget(page);
    lists->setObjectName(QStringLiteral("PageListas"));
    lists->addTab(editableList(m_usuario->estoques(), "GridEstoque", {{.field = QStringLiteral("ESTOQUE"), .title = QStringLiteral("Estoque")}}),
                  QStringLiteral("Estoque"));
    m_unidades = editableList(m_usuario->unidades(), "GridUnidade",
                              {{.field = QStringLiteral("UNIDADE"), .title = QStringLiteral("Cod.")},
                               {.field = QStringLiteral("NOME"), .title = QStringLiteral("Unidade"), .readOnly = true}});
    // The Unidade tab is the grid itself; m_unidades is the widget eventFilter tests for
    // Ctrl+Enter.
    m_unidadeTab = m_unidades;
    // Whether the unit tab shows is decided once, when the page is built.
    lists->setTabVisible(lists->addTab(m_unidadeTab, QStringLiteral("Unidade")), m_usuario->unitsTab());
    lists->addTab(list(m_usuario->logins(), "GridLog",
                       {{.field = QStringLiteral("ENTRADA"), .title = QStringLiteral("Entrada")},
                        {.field = QStringLiteral("SAIDA"), .title = QStringLiteral("Saída")},
                        {.field = QStringLiteral("IP"), .title = QStringLiteral("IP")},
                        {.field = QStringLiteral("VERSAO"), .title = QStringLiteral("Versão")}}),
                  QStringLiteral("Log de Acesso"));
    grid->addWidget(lists, row, 0, 1, 4);
    return page;
}

void TCad_Usuario::followUser()
{
    db::Dataset& ds = m_usuario->dataset();
    // With no user row, or an empty DIGITAL1, the fingerprint button's text is painted red.
    const bool blank = !ds.isActive() || ds.isEmpty() || ds.field(QStringLiteral("DIGITAL1")).asString().trimmed().isEmpty();
    QPalette p = m_digital->palette();
    p.setColor(QPalette::ButtonText, blank ? Qt::red : Qt::black);
    m_digital->setPalette(p);
    // BotDig needs a user row and the controller's report that fingers are recorded.
    m_botDig->setEnabled(ds.isActive() && !ds.isEmpty() && m_usuario->hasFingers());
}

void TCad_Usuario::followState()
{
    const bool browse = m_usuario->dataset().state() == db::DatasetState::Browse;
    // The password box follows isEditing rather than the browse flag.
    m_senha->setEnabled(m_usuario->dataset().isEditing());
    for (QWidget* w : m_browseOnly)
        w->setEnabled(browse);
}

bool TCad_Usuario::eventFilter(QObject* watched, QEvent* event)
{
    auto* w = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::MouseButtonDblClick && w) {
        // Double-clicking the top panel shows the controller's topBarJson text.
        if (w->objectName() == u"PanelTopo") {
            m_usuario->prompter().information(m_usuario->topBarJson());
            return true;
        }
        if (w->objectName() == u"w_Foto") {
            const QString file = QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("Bitmaps (*.BMP) | *.BMP"));
            // The cast relies on w_Foto being the DbImage built in buildCadastro. A cancelled
            // dialog loads nothing.
            if (!file.isEmpty())
                static_cast<ui::DbImage*>(w)->loadFile(file);
            return true;
        }
    }
    if (event->type() == QEvent::KeyRelease && w == m_medico) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Auto-repeated releases are ignored, so holding a key opens the search only once.
        if (!key->isAutoRepeat() && (key->key() == Qt::Key_F1 || (key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z))) {
            searchMedico();
            return true;
        }
    }
    // Tested before the general key map below, so Ctrl+Enter in the unit grid never reaches
    // m_keys.
    if (event->type() == QEvent::KeyPress && w == m_unidades) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The grid's ellipsis: Ctrl+Enter on a cell.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && (key->modifiers() & Qt::ControlModifier)) {
            searchUnidade();
            return true;
        }
    }
    // Only widgets of this window count: the window itself or one of its descendants.
    if (event->type() == QEvent::KeyPress && w && (w == this || isAncestorOf(w))) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Scroll Lock identifies a user by finger through reader(), from any widget of the window.
        if (key == Qt::Key_ScrollLock) {
            m_usuario->identificarDigital(reader());
            return true;
        }
        if (const auto k = m_keys.find(key); k != m_keys.end()) {
            k->second();
            return true;
        }
    }
    // Everything not handled above goes on to RecordForm.
    return RecordForm::eventFilter(watched, event);
}

} // namespace acesso
