/*
 * Builds and runs the login dialog: a numeric code field, a name list of active users and a masked
 * password field, with buttons to log in, clear the password, quit, or log in by fingerprint. The
 * code field and the name list keep each other in step, and leaving the code field runs codeCheck
 * once per text. The decision on a code and password is left to LoginRules::attempt, and tryLogin
 * turns its result into accepting, rejecting for good, or putting the focus back. An event filter
 * on the dialog and its inputs gives the keys their meaning. Once accept or reject has run, the
 * non-zero result stops later checks and attempts.
 */
#include "TSenha.h"

#include "FingerprintReader.h"

#include <data/IniFile.h>
#include <data/Prompter.h>
#include <data/Sgbd.h>
#include <db/Statement.h>

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QVBoxLayout>

namespace acesso {

// The rules object is built from the same database, prompter and clock, so user lookups and the
// wrong-password count go through it. The server clock is asked afresh at each check, not read
// once here.
TSenha::TSenha(data::TSGBD& sgbd, data::Prompter& prompter, const data::Clock& clock, FingerprintReader& reader, DomainCheck domainCheck,
               std::function<QDateTime()> serverClock, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_sgbd(sgbd), m_prompter(prompter), m_rules(sgbd, prompter, clock),
      m_reader(reader), m_domainCheck(std::move(domainCheck)), m_serverClock(std::move(serverClock))
{
    setObjectName(QStringLiteral("TSenha"));
    setWindowTitle(QStringLiteral("Senha de Acesso ao Sistema"));
    setStyleSheet(QStringLiteral("TSenha { background: #f4f8fc; border: 1px solid #7a9cc6; border-radius: 12px; }"
                                 "QPushButton:focus { background: #87ceeb; }"));
    auto* root = new QVBoxLayout(this);
    auto* welcome = new QLabel(QStringLiteral("Seja bem-vindo"), this);
    QFont big = welcome->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    welcome->setFont(big);
    root->addWidget(welcome);
    root->addWidget(new QLabel(QStringLiteral("Sistema de Controle Bensatonial"), this));

    auto* form = new QFormLayout;
    m_code = new QLineEdit(this);
    m_code->setObjectName(QStringLiteral("w_Codigo"));
    m_code->setMaxLength(8);
    // Up to eight digits can be typed; an empty text is allowed, and codeCheck treats it as
    // nothing to check.
    m_code->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,8}")), m_code));
    form->addRow(QStringLiteral("Codigo"), m_code);
    m_users = new QComboBox(this);
    m_users->setObjectName(QStringLiteral("DBLookupComboBox1"));
    m_users->setMaxVisibleItems(10);
    form->addRow(QStringLiteral("Nome"), m_users);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("Password"));
    m_password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Digite a sua Senha"), m_password);
    root->addLayout(form);
    root->addWidget(new QLabel(QStringLiteral("Nota: a comparação da senha faz distinção entre letras maíusculas e minusculas"), this));

    auto* row = new QHBoxLayout;
    m_mostrar = new QPushButton(QStringLiteral("Mostrar a Senha Digitada"), this);
    // The helper buttons never take the focus, so pressing them leaves the caret where it was.
    m_mostrar->setFocusPolicy(Qt::NoFocus);
    m_digital = new QPushButton(QStringLiteral("Logar com impressão digital"), this);
    m_digital->setObjectName(QStringLiteral("sbDigital"));
    m_digital->setFocusPolicy(Qt::NoFocus);
    row->addWidget(m_mostrar);
    row->addWidget(m_digital);
    root->addLayout(row);
    auto* panels = new QHBoxLayout;
    m_logar = new QPushButton(QStringLiteral("Logar"), this);
    m_logar->setObjectName(QStringLiteral("PanelLogar"));
    m_limpar = new QPushButton(QStringLiteral("Limpar Senha"), this);
    m_limpar->setObjectName(QStringLiteral("PanelLimparSenha"));
    m_sair = new QPushButton(QStringLiteral("Sair do Sistema"), this);
    m_sair->setObjectName(QStringLiteral("PanelSair"));
    // With autoDefault off, Enter in a field never fires a panel button; the event filter decides
    // what Enter does.
    for (QPushButton* b : {m_logar, m_limpar, m_sair}) {
        b->setAutoDefault(false);
        // Reached by Tab only: a click must not move the focus first, or leaving the code field
        // would check the code (and show its warnings) before the login does.
        b->setFocusPolicy(Qt::TabFocus);
        panels->addWidget(b);
    }
    root->addLayout(panels);

    // The password shows only while the button is held down; releasing it masks the text again.
    connect(m_mostrar, &QPushButton::pressed, this, [this] { m_password->setEchoMode(QLineEdit::Normal); });
    connect(m_mostrar, &QPushButton::released, this, [this] { m_password->setEchoMode(QLineEdit::Password); });
    // A click takes the Logar path. Enter or Space on the focused button takes the PanelKey path
    // in the event filter, which keeps the typed password after a wrong attempt.
    connect(m_logar, &QPushButton::clicked, this, [this] { tryLogin(LoginPath::Logar); });
    connect(m_limpar, &QPushButton::clicked, this, [this] {
        m_password->clear();
        m_password->setFocus();
    });
    // Quitting here leaves endProgram false, so the caller sees a cancel, not a refusal.
    connect(m_sair, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_digital, &QPushButton::clicked, this, &TSenha::fingerprintLogin);
    // Enter checks the code and moves the focus on, which finishes the editing as well: the
    // flag keeps the check (and its warnings) to once per text.
    connect(m_code, &QLineEdit::textChanged, this, [this] { m_codeChecked = false; });
    connect(m_code, &QLineEdit::editingFinished, this, [this] { codeCheck(); });
    // A chosen name writes its code (the item's data) into the code field. The text change clears
    // the checked flag, so the check that follows runs for real.
    connect(m_users, &QComboBox::activated, this, [this](int i) {
        m_code->setText(m_users->itemData(i).toString());
        codeCheck();
    });
    m_code->setFocus();
    // The dialog and each input and panel button are filtered, so every key press reaches
    // eventFilter along with the widget it was aimed at.
    installEventFilter(this);
    for (QWidget* w : {static_cast<QWidget*>(m_code), static_cast<QWidget*>(m_password), static_cast<QWidget*>(m_users),
                       static_cast<QWidget*>(m_logar), static_cast<QWidget*>(m_limpar), static_cast<QWidget*>(m_sair)})
        w->installEventFilter(this);
    loadUsers();
}

// Fills the name list in name order, each item carrying its code as data, which is what findData
// matches later. Users with ATIVO 'N' are left out; a null ATIVO counts as active.
void TSenha::loadUsers()
{
    db::Statement st(m_sgbd.transaction(data::Db::Fatura),
                     QStringLiteral("SELECT CODIGO, A_NOME FROM USUARIOS WHERE ATIVO <> 'N' OR ATIVO IS NULL ORDER BY A_NOME"));
    st.open();
    while (st.fetch())
        m_users->addItem(st.asString(1), st.asString(0));
}

void TSenha::prefill(const data::IniFile& userIni, const QString& workstationUser)
{
    // The code is looked up in the [usuario] section under the first 30 characters of the
    // workstation user, then in [main] usuario. With neither, the first name is selected and
    // nothing else is filled.
    QString code = userIni.value(QStringLiteral("usuario"), workstationUser.left(30));
    if (code.isEmpty())
        code = userIni.value(QStringLiteral("main"), QStringLiteral("usuario"));
    if (code.isEmpty()) {
        m_users->setCurrentIndex(0);
        return;
    }
    m_code->setText(code);
    // This lookup is by code only and serves just the shortcut-bar preference; an unknown code
    // still goes on to codeCheck, which reports it.
    const std::optional<LoginUser> user = m_rules.findUser(code, UserLookup::CodeOnly);
    if (user && user->barraProg == u"N")
        emit shortcutBarHidden();
    codeCheck();
    // codeCheck may already have closed the dialog (expiry or time window); then no password is
    // filled in.
    if (result() != 0)
        return;
    m_password->setText(userIni.value(QStringLiteral("main"), QStringLiteral("senha")));
    m_password->setFocus();
}

// Returns true without looking anything up for an empty code, a closed dialog, or a text already
// checked. The flag is set before the lookup, so a refused text is not warned about a second time
// until it changes.
bool TSenha::codeCheck()
{
    if (m_code->text().isEmpty() || result() != 0 || m_codeChecked)
        return true;
    m_codeChecked = true;
    const std::optional<LoginUser> user = m_rules.findUser(normaliseCode(m_code->text()));
    if (!user) {
        m_prompter.error(QStringLiteral("Usuário não Encontrado!"));
        m_code->setFocus();
        return false;
    }
    if (user->ativo == u"B") {
        m_prompter.error(QStringLiteral("Cadastro de usuário Bloqueado!"));
        m_code->setFocus();
        return false;
    }
    // A failed expiry or time-window check closes the dialog as a plain cancel, without setting
    // endProgram.
    if (!m_rules.expiryAndWindow(*user, CheckVariant::CodeField, m_serverClock())) {
        reject();
        return false;
    }
    // Selects the name whose data is the code; a code missing from the list gives -1 and leaves no
    // name selected.
    m_users->setCurrentIndex(m_users->findData(QString::number(user->codigo)));
    m_password->setFocus();
    return true;
}

void TSenha::tryLogin(LoginPath path)
{
    std::optional<LoginUser> who;
    // The count taken before the attempt lets the Stopped case tell whether this attempt counted
    // as a wrong password. The attempt fills `who` when it found the user, and it may change
    // m_switchCompany.
    const int wrongBefore = m_rules.wrongCount();
    const AttemptResult r =
        m_rules.attempt(path, m_code->text(), m_password->text(), m_serverClock(), m_domainCheck, &m_switchCompany, &who);
    switch (r) {
    case AttemptResult::Confirmed:
        m_user = who;
        accept();
        break;
    case AttemptResult::EndProgram:
        m_endProgram = true;
        reject();
        break;
    case AttemptResult::FocusPassword:
        m_password->setFocus();
        break;
    case AttemptResult::Stopped:
        // The attempt has said the code is unknown: leaving its field does not say it again.
        if (!who && !m_password->text().trimmed().isEmpty())
            m_codeChecked = true;
        // A counted wrong password clears the field, except when the attempt came from a key on
        // the Logar button.
        if (path != LoginPath::PanelKey && m_rules.wrongCount() > wrongBefore)
            m_password->clear();
        m_password->setFocus();
        break;
    }
}

void TSenha::fingerprintLogin()
{
    // With no id the dialog stays as it is.
    const std::optional<QString> id = identifyFinger(m_sgbd, m_reader, m_prompter);
    if (!id)
        return;
    // The finger is one user's own: a registration number equal to its id is someone else.
    const std::optional<LoginUser> user = m_rules.findUser(*id, UserLookup::CodeOnly);
    if (!user) {
        m_prompter.warning(QStringLiteral("Digital de Usuário não identificada!"));
        return;
    }
    // The finger stands for the password: the expiry, window and state checks still apply.
    m_code->setText(QString::number(user->codigo));
    m_users->setCurrentIndex(m_users->findData(QString::number(user->codigo)));
    // Here a failed expiry or time-window check ends the program, not just the dialog.
    if (!m_rules.expiryAndWindow(*user, CheckVariant::Logar, m_serverClock())) {
        m_endProgram = true;
        reject();
        return;
    }
    // A blocked user is told so and the dialog stays open; nothing is accepted.
    if (user->ativo == u"B") {
        m_prompter.error(QStringLiteral("Usuário Bloqueado. Você não tem mais acesso ao sistema#"));
        return;
    }
    m_user = user;
    // A fingerprint login never asks to switch company.
    m_switchCompany = false;
    accept();
}

bool TSenha::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses are handled; every other event goes on to QDialog.
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Escape quits from any filtered widget, and ScrollLock starts the fingerprint login while its
    // button is shown.
    if (key->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    if (key->key() == Qt::Key_ScrollLock && m_digital->isVisible()) {
        fingerprintLogin();
        return true;
    }
    if (watched == m_logar && (enter || key->key() == Qt::Key_Space)) {
        tryLogin(LoginPath::PanelKey);
        return true;
    }
    if (watched == m_limpar && (enter || key->key() == Qt::Key_Space)) {
        m_password->clear();
        return true;
    }
    if (watched == m_sair && (enter || key->key() == Qt::Key_Space)) {
        reject();
        return true;
    }
    if (enter) {
        // A refused code keeps the focus in its field.
        if (watched == m_code && !codeCheck())
            return true;
        // A non-blank password tries the login. Enter moves on to the next field only when the
        // dialog is still open, no wrong password was counted and the focus has not moved.
        // Example: Enter in the code field with an empty password runs the code check, which puts
        // the focus in the password field, so no further step is taken. Enter is always consumed
        // here.
        if (result() == 0 && isVisible()) {
            const int wrongBefore = m_rules.wrongCount();
            if (!m_password->text().trimmed().isEmpty())
                tryLogin(LoginPath::Enter);
            if (result() == 0 && m_rules.wrongCount() == wrongBefore && focusWidget() == watched)
                focusNextChild();
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TSenha::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Sizes the frameless dialog to its layout, then centres its frame on the usable area of the
    // parent's screen, or of its own screen when there is no parent.
    adjustSize();
    if (const QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

} // namespace acesso
