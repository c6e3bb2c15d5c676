/*
 * Drives the user register over the USUARIOS table: a single-record dataset keyed by CODIGO, three
 * detail lists that follow the shown user (login log, stock access, business-unit access), and the
 * password, fingerprint and professional-registration commands. RecordFormController does the
 * navigation and editing. This controller hooks the dataset's insert, edit and post steps to stamp
 * audit columns and to write only the columns that changed, and it keeps user number 1 from being
 * changed by anyone else. A password is typed into m_senha, flagged by m_mudouSenha, checked
 * against the rules and the old password, and written together with the row by saveUserRow. The
 * field validators refuse a value by throwing db::Abort.
 */
#include "UsuarioController.h"
#include "FingerprintReader.h"

#include <data/Clock.h>
#include <data/ProcessValues.h>
#include <data/Prompter.h>
#include <data/Session.h>
#include <data/Sgbd.h>
#include <data/TDados.h>
#include <data/UserPassword.h>
#include <data/Validators.h>
#include <db/DbError.h>
#include <db/Statement.h>

namespace acesso {

namespace {

const QString kCodigo = QStringLiteral("CODIGO");
const QString kVendorAddress = QStringLiteral("https://bensatonio.example.org");
// Shown when someone other than user 1 tries to change user 1's password, fingerprint, state or
// expiry.
const QString kOnlyAdministrator = QStringLiteral("Somente o usuário nº 1 altera senha, digital, estado e validade do usuário nº 1");

// Time-of-day columns keep the day the suite has always used for a bare time.
QDateTime timeOfDay(int h, int m)
{
    return QDateTime(QDate(1899, 12, 30), QTime(h, m));
}

records::FormConfig usuarioConfig()
{
    records::FormConfig c;
    c.scheme = records::Scheme::SingleRecord;
    c.table = QStringLiteral("USUARIOS");
    c.keyField = kCodigo;
    c.generator = QStringLiteral("GEN_USUARIO");
    c.database = data::Db::Fatura;
    c.conditionLine = 1;
    c.navigation = data::NavigationStyle{};
    c.reopenAfterChange = true;
    return c;
}

std::unique_ptr<db::Dataset> makeUsuarioDataset(data::TSGBD& sgbd)
{
    auto ds = std::make_unique<db::Dataset>(sgbd.transaction(data::Db::Fatura));
    ds->setObjectName(QStringLiteral("Usuario"));
    // The stored password stays on the server: comparing it is the server's work.
    const QStringList read = usuarioColumns() + QStringList{QStringLiteral("DATASINC"), QStringLiteral("SKIN"), QStringLiteral("DSTIPOACESSO")};
    ds->setSelectSql(QStringLiteral("select %1 from USUARIOS\nWHERE CODIGO =  ( SELECT GEN_ID( GEN_USUARIO, 0 ) FROM RDB$DATABASE ) ")
                         .arg(read.join(QStringLiteral(", "))));
    ds->setTableStatements(QStringLiteral("USUARIOS"), {kCodigo}, usuarioColumns(), read);
    ds->setRequired(QStringLiteral("APELIDO"), QStringLiteral("Apelido"));
    ds->setRequired(QStringLiteral("A_CPF"), QStringLiteral("CPF"));
    ds->setRequired(QStringLiteral("DEPTO"), QStringLiteral("Setor"));
    return ds;
}

// Counts only the ASCII digits 0 to 9.
bool hasDigit(const QString& s)
{
    for (QChar c : s)
        if (c >= u'0' && c <= u'9')
            return true;
    return false;
}

// For statements that return nothing, such as savepoint commands.
void runSql(db::Transaction& tr, const QString& sql)
{
    db::Statement st(tr, sql);
    st.execute();
}

} // namespace

// Adds points for length (15 at six characters, 10 more at eight), then 25 each for a listed
// special character, an ASCII capital and a digit, and maps the total to a label. Example:
// "Abc12345" scores 15 + 10 + 25 + 25 = 75, "Boa"; only 100, which needs every criterion, gives
// "Ótima". Accented capitals count only through the specials list.
QString ForcaSenha(const QString& text)
{
    static const QString specials = QStringLiteral("àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ~!-,.@#$%¨&*()_;:?/\\]}{[´`=+");
    int score = 0;
    if (text.size() >= 6)
        score += 15;
    if (text.size() >= 8)
        score += 10;
    bool special = false, upper = false;
    for (QChar c : text) {
        special = special || specials.contains(c);
        upper = upper || (c >= u'A' && c <= u'Z');
    }
    if (special)
        score += 25;
    if (upper)
        score += 25;
    if (hasDigit(text))
        score += 25;
    QString label = QStringLiteral("Fraca");
    if (score >= 40)
        label = QStringLiteral("Regular");
    if (score >= 60)
        label = QStringLiteral("Média");
    if (score >= 75)
        label = QStringLiteral("Boa");
    if (score >= 100)
        label = QStringLiteral("Ótima");
    return label;
}

// Returns the message of the first rule the trimmed password breaks, or an empty string when none.
// The second rule accepts any non-digit, not only letters. Example: "abc1" has a digit and a
// non-digit but fails the length rule at 4 < 8; an empty text fails the digit rule.
QString passwordRuleBroken(const QString& trimmed)
{
    if (!hasDigit(trimmed))
        return QStringLiteral("Senha deve possuir no mínimo um núumero");
    bool other = false;
    for (QChar c : trimmed)
        other = other || !(c >= u'0' && c <= u'9');
    if (!other)
        return QStringLiteral("Senha deve possuir no mínimo uma letra");
    if (trimmed.size() < 8)
        return QStringLiteral("Senha deve possuir no mínimo 8 digitos");
    return {};
}

const QStringList& usuarioColumns()
{
    // The writable columns, built once; beforePost walks them to find what an edit changed.
    static const QStringList columns =
        QStringLiteral("CODIGO A_NOME APELIDO A_CPF MATRICULA EXPIRA HORAINICIO HORAFIM ATIVO SOLICITASENHA USUARIOAD DEPTO FUNCAO "
                       "NASCIMENTO SEXO DATAADMISSAO MEDICO CEP UF CIDADE BAIRRO ENDERECO TELEFONE1 TELEFONE2 CELULAR EMAIL SMTP "
                       "SMTPUSERID SMTPSENHA PORTAEMAIL EMAILAUTENTIC EMAILSSL OBSERVACAO FOTO DIGITAL1 DIGITAL2 INFORME1 INFORME2 "
                       "SUPERACESSO SUPERACESSO1 SUPERACESSO2 FINANCEIROP FINANCEIROR LABORATORIO MAQUINAS HTML BARRAPROG IP IPLOCAL "
                       "DATAENTRADA HORAENTRADA DATASAIDA HORASAIDA USER1 USERDATA1 IP1 VERSAO USER2 USERDATA2 IP2 VERSAO2 "
                       "CODIGOANTIGO IA IA1 IA2 ASSISTENTE ALMOXARIFADO MONITOR VOZ SKYPE DIRETOAOSITE CNPJ NUMEROCLIENTE DATA2 "
                       "FAXGERENCIA")
            .split(u' ');
    return columns;
}

UsuarioController::UsuarioController(data::TSGBD& sgbd, data::TDados& dados, data::Prompter& prompter, const data::Session& session,
                                     const data::Clock& clock, std::function<records::Rights()> rights)
    : UsuarioController(makeUsuarioDataset(sgbd), sgbd, dados, prompter, session, clock, std::move(rights))
{
}

// The base class gets a reference to the dataset before the pointer moves into m_usuario; the
// object itself does not move, so the reference keeps pointing at it.
UsuarioController::UsuarioController(std::unique_ptr<db::Dataset> ds, data::TSGBD& sgbd, data::TDados& dados, data::Prompter& prompter,
                                     const data::Session& session, const data::Clock& clock, std::function<records::Rights()> rights)
    : RecordFormController(*ds, usuarioConfig(), sgbd, prompter, session, clock), m_usuario(std::move(ds)), m_dados(dados)
{
    db::Dataset& u = *m_usuario;
    u.setValidator(QStringLiteral("A_CPF"), [this](const QVariant& v) { checkCpf(v); });
    u.setValidator(QStringLiteral("NASCIMENTO"), [this](const QVariant& v) { checkNascimento(v); });
    u.setValidator(QStringLiteral("MEDICO"), [this](const QVariant& v) { checkMedico(v); });

    // After the key forecast of the record pattern.
    auto baseInsert = u.hooks().afterInsert;
    // New users expire 1000 days from today; city and UF come from the company, cut to 20 and 2
    // characters. Setting m_mudouSenha makes a password compulsory: confirmar checks it, so an
    // empty one is refused.
    u.hooks().afterInsert = [this, baseInsert](db::Dataset& d) {
        if (baseInsert)
            baseInsert(d);
        const data::ProcessValues& pv = data::processValues();
        d.field(QStringLiteral("EXPIRA")).setValue(QDateTime(this->clock().today().addDays(1000), QTime(0, 0)));
        d.field(QStringLiteral("CIDADE")).setValue(m_dados.companyValue(QStringLiteral("CIDADE")).left(20));
        d.field(QStringLiteral("UF")).setValue(m_dados.companyValue(QStringLiteral("UF")).left(2));
        d.field(QStringLiteral("ATIVO")).setValue(QStringLiteral("S"));
        d.field(QStringLiteral("MAQUINAS")).setValue(1);
        d.field(QStringLiteral("HTML")).setValue(kVendorAddress);
        d.field(QStringLiteral("USER1")).setValue(this->session().userCode);
        d.field(QStringLiteral("USERDATA1")).setValue(this->clock().now());
        d.field(QStringLiteral("IP1")).setValue(pv.localAddress.left(20));
        d.field(QStringLiteral("VERSAO")).setValue(pv.versionText.left(20));
        d.field(QStringLiteral("HORAINICIO")).setValue(timeOfDay(0, 0));
        d.field(QStringLiteral("HORAFIM")).setValue(timeOfDay(23, 59));
        m_mudouSenha = true;
        m_senha.clear();
        emit passwordBoxReset(QString());
    };
    auto baseEdit = u.hooks().afterEdit;
    // Stamps the editor and clears any typed password: an edit changes the password only if
    // setPasswordText is called during it.
    u.hooks().afterEdit = [this, baseEdit](db::Dataset& d) {
        if (baseEdit)
            baseEdit(d);
        const data::ProcessValues& pv = data::processValues();
        d.field(QStringLiteral("USER2")).setValue(this->session().userCode);
        d.field(QStringLiteral("USERDATA2")).setValue(this->clock().now());
        d.field(QStringLiteral("IP2")).setValue(pv.localAddress.left(20));
        d.field(QStringLiteral("VERSAO2")).setValue(pv.versionText.left(20));
        m_mudouSenha = false;
        m_senha.clear();
    };
    // Only what this edit changed is written: a block the login set meanwhile, the session
    // stamps and the other modules' columns stay as they are on the server.
    auto basePost = u.hooks().beforePost;
    u.hooks().beforePost = [basePost](db::Dataset& d) {
        if (basePost)
            basePost(d);
        // Inserts keep the full insert statement; only edits get a narrowed update.
        if (d.state() != db::DatasetState::Edit)
            return;
        QStringList sets;
        for (const QString& c : usuarioColumns()) {
            const db::Field f = d.field(c);
            // Null-ness is compared as well, so a column that becomes null, or stops being null,
            // is written even when the two values compare equal.
            if (f.value() != f.oldValue() || f.value().isNull() != f.oldValue().isNull())
                sets << QStringLiteral("%1 = :%1").arg(c);
        }
        // With nothing changed, this no-op assignment keeps the update valid SQL.
        if (sets.isEmpty())
            sets << QStringLiteral("CODIGO = :CODIGO");
        // The row is found by OLD_CODIGO, so an edit that changes the key still updates the row it
        // started from.
        d.setModifySql(QStringLiteral("update USUARIOS\nset %1\nwhere CODIGO = :OLD_CODIGO").arg(sets.join(QStringLiteral(", "))));
    };
    connect(&u, &db::Dataset::resetDone, this, &UsuarioController::followUser);
    connect(&u, &db::Dataset::stateChanged, this, [this](db::DatasetState s) {
        // In browse mode the password box shows a fixed ten-character placeholder; the stored
        // password is never loaded.
        if (s == db::DatasetState::Browse)
            emit passwordBoxReset(QStringLiteral("1234567890"));
    });

    // The detail lists share the user dataset's transaction, and the stock and unit lists commit
    // after each change.
    auto& fatura = sgbd.transaction(data::Db::Fatura);
    m_logins = std::make_unique<db::Dataset>(fatura);
    m_logins->setSelectSql(QStringLiteral("select * from logusuario where USUARIO = :CODIGO and sistema = :sistema order by indice desc"));
    m_estoques = std::make_unique<db::Dataset>(fatura);
    m_estoques->setSelectSql(QStringLiteral("SELECT *  FROM ACESSOESTOQUE WHERE USUARIO = :CODIGO"));
    m_estoques->setTableStatements(QStringLiteral("ACESSOESTOQUE"), {QStringLiteral("INDICE")},
                                   {QStringLiteral("INDICE"), QStringLiteral("ESTOQUE"), QStringLiteral("USUARIO")}, {QStringLiteral("*")});
    m_estoques->setCommitAfterChange(true);
    // A new stock-access row belongs to the user shown at the moment it is inserted.
    m_estoques->hooks().afterInsert = [this](db::Dataset& d) { d.field(QStringLiteral("USUARIO")).setValue(currentCode()); };
    m_unidades = std::make_unique<db::Dataset>(fatura);
    m_unidades->setSelectSql(QStringLiteral("SELECT A.ACESSO_UNIDADE_ID, A.PESSOA, A.PESSOA_TIPO, A.UNIDADE, U.NOME  FROM ACESSO_UNIDADE A "
                                            "INNER JOIN UNIDADENEGOCIO U ON (U.CODIGO = A.UNIDADE) WHERE A.PESSOA=:CODIGO AND "
                                            "A.PESSOA_TIPO='U' ORDER BY U.NOME"));
    m_unidades->setTableStatements(QStringLiteral("ACESSO_UNIDADE"), {QStringLiteral("ACESSO_UNIDADE_ID")},
                                   {QStringLiteral("ACESSO_UNIDADE_ID"), QStringLiteral("PESSOA"), QStringLiteral("PESSOA_TIPO"), QStringLiteral("UNIDADE")},
                                   {QStringLiteral("ACESSO_UNIDADE_ID"), QStringLiteral("PESSOA"), QStringLiteral("PESSOA_TIPO"), QStringLiteral("UNIDADE")});
    m_unidades->setCommitAfterChange(true);
    m_unidades->hooks().afterInsert = [this](db::Dataset& d) {
        d.field(QStringLiteral("PESSOA")).setValue(currentCode());
        d.field(QStringLiteral("PESSOA_TIPO")).setValue(QStringLiteral("U"));
    };
    QString producao;
    // The business-unit list is used only when the module parameter ProducaoPorUnidade is "S".
    m_unitsTab = m_dados.ParametroModulo(QStringLiteral("ProducaoPorUnidade"), producao) && producao.trimmed() == u"S";

    setRightsProvider(std::move(rights));
}

UsuarioController::~UsuarioController() = default;

void UsuarioController::start()
{
    // Opens on the session's own user; if that code has no row, the base class's navigation picks
    // the row.
    if (!showUser(session().userCode))
        navigate(4);
}

// Reopens the dataset filtered to one code. When that code has no row, it reopens on the previous
// code and returns false, so the form keeps showing the earlier user; with no user before, the
// previous code is 0.
bool UsuarioController::showUser(int code)
{
    db::Dataset& ds = dataset();
    ds.checkBrowseMode();
    const int previous = currentCode();
    auto open = [&ds](int c) {
        ds.close();
        ds.setLine(1, QStringLiteral("WHERE CODIGO = :CODIGO_BUSCA"));
        ds.setParam(QStringLiteral("CODIGO_BUSCA"), c);
        ds.open();
        return !ds.isEmpty();
    };
    if (open(code))
        return true;
    open(previous);
    return false;
}

int UsuarioController::currentCode() const
{
    db::Dataset& ds = dataset();
    // 0 when the dataset is closed, empty, or the key is null.
    return ds.isActive() && !ds.isEmpty() && !ds.field(kCodigo).isNull() ? ds.field(kCodigo).asInt() : 0;
}

void UsuarioController::followUser()
{
    // On each dataset reset the detail lists are reopened for the new user, but only while they
    // are shown.
    if (m_otherShown)
        setOtherDataShown(true);
    emit userChanged();
}

bool UsuarioController::hasFingers()
{
    // True when at least one fingerprint row exists for the shown user.
    db::Statement st(dataset().transaction(), QStringLiteral("SELECT FIRST 1 1 FROM USUARIOS_DIGITAL WHERE CODIGO = :CODIGO"));
    st.setParam(kCodigo, currentCode());
    st.open();
    return st.fetch();
}

void UsuarioController::setOtherDataShown(bool shown)
{
    m_otherShown = shown;
    // Every list is closed first; hiding leaves them all closed. The unit list stays closed when
    // its tab is off, and the login log is also filtered by this program's system name.
    for (db::Dataset* list : {m_logins.get(), m_estoques.get(), m_unidades.get()}) {
        list->close();
        if (!shown || (list == m_unidades.get() && !m_unitsTab))
            continue;
        list->setParam(kCodigo, currentCode());
        if (list == m_logins.get())
            list->setParam(QStringLiteral("sistema"), data::ProcessValues::systemName);
        list->open();
    }
}

void UsuarioController::setPasswordText(const QString& text)
{
    // Ignored outside editing, so the browse placeholder never counts as a new password.
    if (!dataset().isEditing())
        return;
    m_senha = text;
    m_mudouSenha = true;
}

bool UsuarioController::protectedAdministrator() const
{
    // True when the shown user is number 1 and the session user is not.
    return session().userCode != 1 && currentCode() == 1;
}

records::Enabled UsuarioController::adjustEnabled(records::Enabled e) const
{
    return e;
}

void UsuarioController::incluir()
{
    RecordFormController::incluir();
}

void UsuarioController::alterar()
{
    RecordFormController::alterar();
}

void UsuarioController::naoConfirmar()
{
    // After confirmation the edit is cancelled and any typed password dropped. A cancelled insert
    // leaves no row to show, so the dataset is reopened on the current code.
    db::Dataset& ds = dataset();
    if (!ds.isEditing() || !prompter().confirm(QStringLiteral("Deseja Cancelar Atualização?")))
        return;
    const bool wasInsert = ds.state() == db::DatasetState::Insert;
    ds.cancel();
    m_mudouSenha = false;
    if (wasInsert)
        showUser(currentCode());
}

void UsuarioController::confirmar()
{
    db::Dataset& ds = dataset();
    if (!ds.isEditing())
        return;
    const bool inserting = ds.state() == db::DatasetState::Insert;
    // On edits of user 1 by another user, a new password or a change of ATIVO or EXPIRA is
    // refused; other fields may still be saved.
    if (!inserting && protectedAdministrator()) {
        const bool guarded = m_mudouSenha || ds.field(QStringLiteral("ATIVO")).value() != ds.field(QStringLiteral("ATIVO")).oldValue()
            || ds.field(QStringLiteral("EXPIRA")).value() != ds.field(QStringLiteral("EXPIRA")).oldValue();
        if (guarded) {
            prompter().warning(kOnlyAdministrator);
            return;
        }
    }
    // A new password must keep the rules and differ from the one stored for the row's old key.
    // Accepting one moves the expiry to 180 days from today.
    if (m_mudouSenha) {
        const QString senha = m_senha.trimmed();
        if (const QString broken = passwordRuleBroken(senha); !broken.isEmpty()) {
            prompter().warning(broken);
            return;
        }
        if (!inserting && data::isUserPassword(ds.transaction(), ds.field(kCodigo).oldValue().toInt(), senha)) {
            prompter().warning(QStringLiteral("Senha deve ser diferente da antiga"));
            return;
        }
        ds.field(QStringLiteral("EXPIRA")).setValue(QDateTime(clock().today().addDays(180), QTime(0, 0)));
    }
    saveUserRow();
}

// The user row and its password are written together or not at all, the password on the
// key the server gave the row.
void UsuarioController::saveUserRow()
{
    db::Dataset& ds = dataset();
    db::Transaction& tr = ds.transaction();
    const bool inserting = ds.state() == db::DatasetState::Insert;
    const int before = inserting ? 0 : ds.field(kCodigo).oldValue().toInt();
    const bool withPassword = m_mudouSenha;
    const QString senha = m_senha.trimmed();
    // Automatic commit is off so that posting the row cannot commit before the password is
    // written. On any failure everything since the savepoint is undone; if the row had been
    // posted, the dataset is reopened on the earlier user (or renavigated after an insert) so that
    // the form does not show the undone row. The exception then goes on to the caller.
    runSql(tr, QStringLiteral("SAVEPOINT GRAVA_USUARIO"));
    ds.setCommitAfterChange(false);
    bool posted = false;
    int key = 0;
    try {
        ds.post();
        posted = true;
        key = ds.field(kCodigo).asInt();
        if (withPassword && !data::writeUserPassword(tr, key, senha))
            throw std::runtime_error("user row gone before its password was written");
        runSql(tr, QStringLiteral("RELEASE SAVEPOINT GRAVA_USUARIO"));
    } catch (...) {
        ds.setCommitAfterChange(true);
        try {
            runSql(tr, QStringLiteral("ROLLBACK TO SAVEPOINT GRAVA_USUARIO"));
        } catch (const std::exception&) {
            // The transaction went with the connection: nothing of the change remains.
        }
        if (posted) {
            if (before)
                showUser(before);
            else
                navigate(4);
        }
        throw;
    }
    ds.setCommitAfterChange(true);
    // Commit retaining keeps the transaction open for the datasets that share it; the new row is
    // then shown by the key the server gave it.
    tr.commitRetaining();
    m_mudouSenha = false;
    m_senha.clear();
    showUser(key);
}

void UsuarioController::excluir()
{
    db::Dataset& ds = dataset();
    // Deletion is refused while a patient record, an outpatient or an inpatient entry refers to
    // the user; user 1 can never be deleted, and the last step asks for confirmation.
    if (!enabled().excluir || !ds.isActive() || ds.isEmpty())
        return;
    const int code = currentCode();
    struct Use {
        const char* sql;
        data::MessageKind kind;
        const char* message;
    };
    static const Use uses[] = {
        {"SELECT first 1 codigopac\nFROM paciente\nWHERE codigo = :CODIGO", data::MessageKind::Warning,
         "Existe ficha de paciente feita pelo Usuário.\rFavor desativar o usuário. Impossível excluir."},
        {"Select first 1 numero from cps2 where user1 = :CODIGO", data::MessageKind::Error,
         "Existem lançamentos feito pelo usuário em contas de amb/emerg.\rFavor desativar o usuário. Impossível excluir."},
        {"Select first 1 numero from inter3 where user1 = :CODIGO", data::MessageKind::Error,
         "Existe lançamento feito pelo usuário em contas de internamento.\rFavor desativar o usuário. Impossível excluir."},
    };
    for (const Use& use : uses) {
        db::Statement st(ds.transaction(), QString::fromUtf8(use.sql));
        st.setParam(kCodigo, code);
        st.open();
        if (st.fetch()) {
            prompter().message(use.kind, QString::fromUtf8(use.message), static_cast<data::Buttons>(data::Button::Ok));
            return;
        }
    }
    if (code == 1) {
        prompter().warning(QStringLiteral("Não é permitido a Exclusão do Usuário nº 1"));
        return;
    }
    if (!prompter().confirm(QStringLiteral("Excluir Registro?")))
        return;
    ds.deleteRecord();
    navigate(4);
}

void UsuarioController::checkCpf(const QVariant& value)
{
    // An empty CPF is allowed; otherwise it must be exactly 11 characters with no punctuation and
    // pass ValidaCPF.
    const QString cpf = value.toString().trimmed();
    if (cpf.isEmpty())
        return;
    if (cpf.size() != 11) {
        prompter().warning(QStringLiteral("AtençãoDeve-se Digitar CPF Valido\rsem ., / ou - "));
        throw db::Abort();
    }
    if (!data::ValidaCPF(cpf)) {
        prompter().warning(QStringLiteral("Número de C.P.F. Invalido."));
        throw db::Abort();
    }
}

void UsuarioController::checkNascimento(const QVariant& value)
{
    if (value.isNull())
        return;
    // Refuses a birth date that falls within 360 days of today: a date 300 days ago plus 360 lands
    // after today.
    if (value.toDateTime().date().addDays(360) >= clock().today()) {
        prompter().warning(QStringLiteral("Data de Nascimento Invalidada"));
        throw db::Abort();
    }
}

void UsuarioController::checkMedico(const QVariant& value)
{
    if (value.isNull())
        return;
    // A professional code is accepted only if it exists in MEDICOS; null clears the link.
    db::Statement st(dataset().transaction(), QStringLiteral("SELECT A_MEDICOS\nFROM MEDICOS\nWHERE A_MEDICOS = :MEDICO"));
    st.setParam(QStringLiteral("MEDICO"), value);
    st.open();
    if (!st.fetch()) {
        prompter().warning(QStringLiteral("Profissional não Cadastrado"));
        throw db::Abort();
    }
}

void UsuarioController::cadastrarDigital(FingerprintReader& reader)
{
    db::Dataset& ds = dataset();
    // Runs only in browse mode on a shown user, for a session with change rights.
    if (ds.state() != db::DatasetState::Browse || ds.isEmpty() || !rights().mayChange())
        return;
    if (protectedAdministrator()) {
        prompter().warning(kOnlyAdministrator);
        return;
    }
    const int code = currentCode();
    const QString id = QString::number(code);
    // The index holds this enrolment alone, so only its entries are written.
    reader.clearIndex();
    reader.open();
    // A reader that is already open counts as opened.
    if (reader.errorCode() != FingerprintReader::kOk && reader.errorCode() != FingerprintReader::kAlreadyOpen) {
        prompter().information(QStringLiteral("Erro ao tentar acessar dispositivo"));
        return;
    }
    // The user's code is the enrolment id, which the fingerprint login later reads back as the
    // code.
    reader.enroll(id);
    if (reader.errorCode() != FingerprintReader::kOk) {
        prompter().information(QStringLiteral("Erro de captura"));
        reader.close();
        return;
    }
    reader.close();
    const QString record = reader.textEncodeFIR();
    reader.addFIR(record, id);
    if (reader.errorCode() != FingerprintReader::kOk) {
        prompter().information(QStringLiteral("Erro"));
        return;
    }
    db::Transaction& tr = ds.transaction();
    // Each index entry becomes its own row, and all of them carry the same encoded record.
    for (const FingerprintReader::IndexEntry& e : reader.indexEntries()) {
        db::Statement::exec(tr,
                            QStringLiteral("insert into USUARIOS_DIGITAL (CODIGO, FINGERID, SAMPLENUMBER, TEXTENCODEFIR, USERID) values "
                                           "(:CODIGO, :FINGERID, :SAMPLENUMBER, :TEXTENCODEFIR, :USERID)"),
                            {{kCodigo, code},
                             {QStringLiteral("FINGERID"), QString::number(e.fingerId)},
                             {QStringLiteral("SAMPLENUMBER"), QString::number(e.sampleNumber)},
                             {QStringLiteral("TEXTENCODEFIR"), record},
                             {QStringLiteral("USERID"), e.userId}});
    }
    tr.commitRetaining();
    emit userChanged();
}

void UsuarioController::identificarDigital(FingerprintReader& reader)
{
    QString leitor;
    // Runs only in browse mode and when the LeitorBiométrico parameter is set.
    if (dataset().state() != db::DatasetState::Browse || !m_dados.ParametroModulo(QStringLiteral("LeitorBiométrico"), leitor)
        || leitor.trimmed().isEmpty())
        return;
    const std::optional<QString> id = identifyFinger(sgbd(), reader, prompter());
    if (!id)
        return;
    bool ok = false;
    const int code = id->toInt(&ok);
    // The id must be a positive integer with an existing user; otherwise showUser keeps the
    // previous user and a warning is shown.
    if (!ok || code <= 0 || !showUser(code))
        prompter().warning(QStringLiteral("Digital de Usuário não identificada!"));
}

void UsuarioController::gerarProfissional()
{
    db::Dataset& ds = dataset();
    if (ds.state() != db::DatasetState::Browse || ds.isEmpty() || !rights().mayChange())
        return;
    db::Transaction& tr = ds.transaction();
    auto text = [&ds](const char* f) { return ds.field(QString::fromLatin1(f)).value(); };
    {
        // A professional with the same CPF already exists: an empty MEDICO link is filled with
        // that professional and saved. The warning is shown either way, and nothing new is made.
        db::Statement st(tr, QStringLiteral("SELECT first 1 A_MEDICOS\nFROM MEDICOS\nWHERE A_CPF = :CPF"));
        st.setParam(QStringLiteral("CPF"), ds.field(QStringLiteral("A_CPF")).asString());
        st.open();
        if (st.fetch()) {
            const QVariant existing = st.value(0);
            if (ds.field(QStringLiteral("MEDICO")).isNull()) {
                ds.edit();
                ds.field(QStringLiteral("MEDICO")).setValue(existing);
                saveUserRow();
            }
            prompter().warning(QStringLiteral("Já existe ficha de profissional pare este Usuário.\rImpossível Registrar novamente."));
            return;
        }
    }
    QVariant group;
    {
        // The new professional goes into the first group in code order; with no group at all
        // nothing is made.
        db::Statement st(tr, QStringLiteral("SELECT first 1 A_GRUPOM\nFROM GRUPOMED\nORDER BY A_GRUPOM"));
        st.open();
        if (!st.fetch()) {
            prompter().warning(QStringLiteral("Impossível Registrar. Não existe nenhum grupo profissional cadastrado"));
            return;
        }
        group = st.value(0);
    }
    const QString funcao = ds.field(QStringLiteral("FUNCAO")).asString().trimmed().toUpper();
    // Chooses the council from the function. Example: "ENFERMEIRO" and "TECNICO DE ENFERMAGEM"
    // give COREN, "FISIOTERAPEUTA" gives CREFITO, and anything else gives CRM.
    QString conselho = QStringLiteral("CRM");
    if (funcao == u"TECNICO DE ENFERMAGEM" || funcao.startsWith(u"ENF"))
        conselho = QStringLiteral("COREN");
    else if (funcao.startsWith(u"FIS"))
        conselho = QStringLiteral("CREFITO");
    const QVariant matricula = text("MATRICULA");
    runSql(tr, QStringLiteral("SAVEPOINT GERA_PROFISSIONAL"));
    try {
        db::Statement st(tr, QStringLiteral("insert into MEDICOS (A_GRUPOM, A_CPF, A_NOME, APELIDO, CEP, UF, CIDADE, BAIRRO, ENDERECO, EMAIL, "
                                            "TELEFONE1, NASCIMENTO, SEXO, TELEFONE3, UFCREMEB, A_CREMEB, TIPOCONSELHO)\nvalues (:A_GRUPOM, "
                                            ":A_CPF, :A_NOME, :APELIDO, :CEP, :UF, :CIDADE, :BAIRRO, :ENDERECO, :EMAIL, :TELEFONE1, "
                                            ":NASCIMENTO, :SEXO, :TELEFONE3, :UFCREMEB, :A_CREMEB, :TIPOCONSELHO)\nreturning A_MEDICOS"));
        st.setParam(QStringLiteral("A_GRUPOM"), group);
        for (const char* f : {"A_CPF", "A_NOME", "APELIDO", "CEP", "UF", "CIDADE", "BAIRRO", "ENDERECO", "EMAIL", "TELEFONE1", "NASCIMENTO", "SEXO"})
            st.setParam(QString::fromLatin1(f), text(f));
        st.setParam(QStringLiteral("TELEFONE3"), text("CELULAR"));
        st.setParam(QStringLiteral("UFCREMEB"), text("UF"));
        // The registration number goes in as integer text, or null when it is empty.
        st.setParam(QStringLiteral("A_CREMEB"), matricula.isNull() ? QVariant() : QVariant(QString::number(matricula.toLongLong())));
        st.setParam(QStringLiteral("TIPOCONSELHO"), conselho);
        st.execute();
        // The insert returns the new professional's key, which then links the user row.
        const QVariant medico = st.value(0);
        ds.edit();
        ds.field(QStringLiteral("MEDICO")).setValue(medico);
        saveUserRow();
        prompter().information(QStringLiteral("Profissional nº %1, registrado com sucesso\rFavor ir ao cadastro profissional completar o cadastro")
                                   .arg(medico.toLongLong()));
    } catch (...) {
        // On failure the pending edit is dropped, the insert is undone back to the savepoint, and
        // the exception goes on.
        if (ds.isEditing())
            ds.cancel();
        try {
            runSql(tr, QStringLiteral("ROLLBACK TO SAVEPOINT GERA_PROFISSIONAL"));
        } catch (const std::exception&) {
        }
        throw;
    }
}

QString UsuarioController::topBarJson()
{
    db::Dataset& ds = dataset();
    // Each value is empty when no user is shown; the values are written into the JSON text exactly
    // as they are.
    auto value = [&ds](const char* f) { return ds.isActive() && !ds.isEmpty() ? ds.field(QString::fromLatin1(f)).asString() : QString(); };
    return QStringLiteral("{\n    \"store_id\": \"%1\",\n    \"employee_id\": \"%2\",\n    \"name\": \"%3\",\n    \"email\": \"%4\"\n}")
        .arg(value("DEPTO"), value("CODIGO"), value("A_NOME"), value("EMAIL"));
}

} // namespace acesso
