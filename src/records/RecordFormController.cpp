/*
 * Keeps a record window's rules apart from its widgets. Free functions compute which commands are
 * enabled and build the audit texts, and RecordFormController drives a shared db::Dataset through
 * them. The constructor puts its own afterInsert, afterEdit and beforePost handlers in front of
 * whatever handlers the dataset already had, and the destructor restores those handlers unless the
 * dataset is already gone. Each dataset state change re-runs evaluate(), which emits
 * enabledChanged only when the computed Enabled differs. The commands check that cached Enabled
 * before acting, so rights must be read (on open, on activation or in setRightsProvider) before
 * anything can be allowed. Navigation and go-to either move within an open whole table or reload a
 * single record by rewriting a condition line.
 */
#include "RecordFormController.h"

#include <data/Clock.h>
#include <data/Prompter.h>
#include <data/Session.h>
#include <data/Sgbd.h>
#include <db/Format.h>
#include <db/Statement.h>

namespace records {

// Browse allows navigation and each data command its right permits, and copiar follows the insert
// right. Edit and Insert allow only confirming or cancelling. For Inactive every flag stays false
// and the label keeps previousEstado, so a closed dataset still shows "Navegando..." if that was
// the last text.
Enabled evaluateState(db::DatasetState state, const Rights& rights, const QString& previousEstado)
{
    Enabled e;
    switch (state) {
    case db::DatasetState::Browse:
        e.navigation = true;
        e.incluir = e.copiar = rights.mayInsert();
        e.alterar = rights.mayChange();
        e.excluir = rights.mayDelete();
        e.estado = QStringLiteral("Navegando...");
        break;
    case db::DatasetState::Edit:
    case db::DatasetState::Insert:
        e.confirmar = e.naoConfirmar = true;
        e.estado = state == db::DatasetState::Insert ? QStringLiteral("Incluindo...") : QStringLiteral("Editando...");
        break;
    case db::DatasetState::Inactive:
        e.estado = previousEstado;
        break;
    }
    return e;
}

// A nonzero user2 alone still produces the inclusion lines, with whatever name1 holds. Only when
// both codes are zero is the no-information text returned. Example: user1 5 and user2 0 give two
// lines joined by a carriage return.
QString assetAuditText(int user1, const QString& name1, const QDateTime& data1, int user2, const QString& name2, const QDateTime& data2)
{
    QStringList lines;
    if (user1 != 0 || user2 != 0) {
        lines << QStringLiteral("Responsável pela inclusão:") + name1 << QStringLiteral("Data da Inclusão:") + db::formatDateTime(data1);
        if (user2 != 0)
            lines << QStringLiteral("Responsável pela Ult. Alteração:") + name2 << QStringLiteral("Data da Alteração:") + db::formatDateTime(data2);
    }
    return lines.isEmpty() ? QStringLiteral("Nenhuma Informação Disponível") : lines.join(u'\r');
}

// The changer branch is taken whenever a changer code exists. In it, the creator lines appear only
// when the creator's name was found, and an empty line separates the two authors. Without a
// changer, a creator code of "0" counts as no author. Every line, the last one included, ends in a
// carriage return.
QString sharedAuditText(const AuditPerson& creator, const AuditPerson& changer)
{
    QString text;
    auto line = [&text](const QString& s) { text += s + u'\r'; };
    auto optional = [&line](const QString& label, const QString& value) {
        if (!value.isEmpty())
            line(label + value);
    };
    if (!changer.code.isEmpty()) {
        if (!creator.name.isEmpty()) {
            line(QStringLiteral("Responsável pela inclusão/Geração: ") + creator.code + QStringLiteral(" - ") + creator.name);
            line(QStringLiteral("Departamento do Usuário: ") + creator.department);
            line(QStringLiteral("Data da inclusão: ") + creator.date);
        }
        optional(QStringLiteral("Ip da máquina de inclusao:"), creator.address);
        optional(QStringLiteral("Versão na inclusao:"), creator.version);
        line(QString());
        line(QStringLiteral("Responsável pela ultima alteração: ") + changer.code + QStringLiteral(" - ") + changer.name);
        line(QStringLiteral("Departamento do Usuário: ") + changer.department);
        line(QStringLiteral("Data da alteração: ") + changer.date);
        optional(QStringLiteral("Ip da máquina da alteração:"), changer.address);
        optional(QStringLiteral("Versão na alteração:"), changer.version);
        return text;
    }
    if (!creator.code.isEmpty() && creator.code != u"0") {
        line(QStringLiteral("Responsável pela inclusão: ") + creator.code + QStringLiteral(" - ") + creator.name);
        line(QStringLiteral("Departamento do Usuário: ") + creator.department);
        line(QStringLiteral("Data da inclusão: ") + creator.date);
        optional(QStringLiteral("Ip da máquina da inclusao:"), creator.address);
        optional(QStringLiteral("Versão na inclusao:"), creator.version);
        return text;
    }
    return QStringLiteral("Nenhuma Informação Disponível sobre autoria da informação");
}

RecordFormController::RecordFormController(db::Dataset& dataset, FormConfig config, data::TSGBD& sgbd, data::Prompter& prompter,
                                           const data::Session& session, const data::Clock& clock, QObject* parent)
    : QObject(parent), m_ds(dataset), m_config(std::move(config)), m_sgbd(sgbd), m_prompter(prompter), m_session(session),
      m_clock(clock), m_sql(sgbd, prompter), m_dsAlive(&dataset)
{
    // Every change is committed at once, deletions included.
    m_ds.setCommitAfterChange(true);
    connect(&m_ds, &db::Dataset::stateChanged, this, [this] { evaluate(); });

    // Each previous handler is stored before it is replaced, and it is called after this
    // controller's own work. A form's handler therefore sees the key and the audit stamps already
    // set.
    m_previousInsert = m_ds.hooks().afterInsert;
    m_ds.hooks().afterInsert = [this](db::Dataset& d) {
        // A key is forecast at insertion only when a generator is configured and keyOnPost is off.
        // With keyOnPost on, the beforePost handler supplies the key instead.
        if (!m_config.generator.isEmpty() && !m_config.keyOnPost)
            d.field(m_config.keyField).setValue(m_sql.ProximoCodigo(m_config.generator, m_config.database));
        if (m_config.audited) {
            d.field(QStringLiteral("USER1")).setValue(m_session.userCode);
            d.field(QStringLiteral("DATA1")).setValue(m_clock.now());
        }
        if (m_previousInsert)
            m_previousInsert(d);
    };
    m_previousEdit = m_ds.hooks().afterEdit;
    m_ds.hooks().afterEdit = [this](db::Dataset& d) {
        if (m_config.audited) {
            d.field(QStringLiteral("USER2")).setValue(m_session.userCode);
            d.field(QStringLiteral("DATA2")).setValue(m_clock.now());
        }
        if (m_previousEdit)
            m_previousEdit(d);
    };
    m_previousPost = m_ds.hooks().beforePost;
    m_ds.hooks().beforePost = [this](db::Dataset& d) {
        // Only a new record whose key is still null gets a number, so a key that was typed or
        // forecast earlier is kept.
        if (m_config.keyOnPost && d.state() == db::DatasetState::Insert && d.field(m_config.keyField).isNull()) {
            // Taken (and the generator advanced) only now, so no two workstations share a number.
            d.field(m_config.keyField)
                .setValue(m_sgbd.connection(m_config.database).generatorValue(m_sgbd.transaction(m_config.database), m_config.generator, 1));
        }
        if (m_previousPost)
            m_previousPost(d);
    };
}

RecordFormController::~RecordFormController()
{
    // m_dsAlive is a QPointer, which turns null once the dataset object is destroyed; writing that
    // object's hooks would then touch a dead object.
    if (!m_dsAlive)
        return; // the dataset was the form's own and has gone first
    m_ds.hooks().afterInsert = m_previousInsert;
    m_ds.hooks().afterEdit = m_previousEdit;
    m_ds.hooks().beforePost = m_previousPost;
}

// Rights and enabling are recomputed at once, so the buttons reflect the new provider without
// waiting for a state change.
void RecordFormController::setRightsProvider(std::function<Rights()> provider)
{
    m_rightsProvider = std::move(provider);
    readRights();
    evaluate();
}

void RecordFormController::readRights()
{
    // No provider, or no row: no rights (user 1 aside).
    m_rights = m_session.userCode == 1 ? Rights::administrator() : (m_rightsProvider ? m_rightsProvider() : Rights());
}

void RecordFormController::evaluate()
{
    // The previous label text is passed in so the inactive state can keep it. adjustEnabled may
    // reshape the result before it is compared with the cached one.
    const Enabled e = adjustEnabled(evaluateState(m_ds.state(), m_rights, m_enabled.estado));
    if (e == m_enabled)
        return;
    m_enabled = e;
    emit enabledChanged();
}

void RecordFormController::open()
{
    readRights();
    // A single-record form loads by navigating to the last record (tag 4) through the condition
    // line instead of opening the whole select.
    if (m_config.scheme == Scheme::SingleRecord)
        navigate(4);
    else
        m_ds.open();
    evaluate();
}

void RecordFormController::activated()
{
    // With activationStep off, the rights stay as they were read at open.
    if (!m_config.activationStep)
        return;
    // Rights may have changed meanwhile; a record being edited keeps its commands off.
    readRights();
    evaluate();
}

void RecordFormController::incluir()
{
    // The commands rely on the cached Enabled, so a command whose button is off does nothing even
    // when it is called directly.
    if (!m_enabled.incluir)
        return;
    m_ds.append();
    if (m_config.focusOnInsert)
        emit focusDescription();
}

void RecordFormController::alterar()
{
    if (!m_enabled.alterar)
        return;
    m_ds.edit();
    if (m_config.focusOnEdit)
        emit focusDescription();
}

void RecordFormController::excluir()
{
    // An empty dataset has nothing to delete, and a refused confirmation returns before any change
    // is made.
    if (!m_enabled.excluir || m_ds.isEmpty())
        return;
    if (m_config.confirmDelete && !m_prompter.confirm(QStringLiteral("Excluir Registro?")))
        return;
    m_ds.deleteRecord();
    // Only a whole-table dataset is reopened; a single-record dataset is left as the deletion
    // leaves it.
    if (m_config.reopenAfterChange && m_config.scheme == Scheme::WholeTable)
        m_ds.reopen();
}

void RecordFormController::confirmar()
{
    // Posting outside Edit or Insert does nothing.
    if (!m_ds.isEditing())
        return;
    m_ds.post();
    if (!m_config.reopenAfterChange)
        return;
    if (m_config.scheme == Scheme::SingleRecord) {
        // Back to the record just saved, by the key the server gave it.
        const QVariant key = m_ds.field(m_config.keyField).value();
        // The dataset is closed before its condition line and parameter change, then reopened
        // showing just that row.
        m_ds.close();
        m_ds.setLine(m_config.conditionLine, QStringLiteral("WHERE %1 = :CODIGO_BUSCA").arg(m_config.keyField));
        m_ds.setParam(QStringLiteral("CODIGO_BUSCA"), key);
        m_ds.open();
    } else {
        m_ds.reopen();
    }
}

void RecordFormController::naoConfirmar()
{
    m_ds.cancel();
}

void RecordFormController::navigate(int tag)
{
    // Tags outside 1 to 4 are ignored.
    if (tag < 1 || tag > 4)
        return;
    // A whole-table dataset is opened on demand and then moved within its rows.
    if (m_config.scheme == Scheme::WholeTable) {
        if (!m_ds.isActive())
            m_ds.open();
        switch (tag) {
        case 1: m_ds.first(); break;
        case 2: m_ds.prior(); break;
        case 3: m_ds.next(); break;
        case 4: m_ds.last(); break;
        }
        return;
    }
    // Single-record navigation first leaves any edit through checkBrowseMode. It then passes the
    // tag unchanged, cast to data::Direcao, to NavegaRegistro together with the table, key,
    // generator and condition line.
    m_ds.checkBrowseMode();
    m_sql.NavegaRegistro(m_config.keyField, m_config.generator, m_ds, m_config.table, m_config.conditionLine,
                         static_cast<data::Direcao>(tag), m_config.database, m_config.navigation);
}

void RecordFormController::goToCode()
{
    if (!m_config.goToCode)
        return;
    // A configured goToValue replaces the input box. A null value or an inactive dataset makes the
    // call do nothing.
    if (m_config.goToValue) {
        const QVariant wanted = m_config.goToValue();
        if (!wanted.isNull() && m_ds.isActive())
            m_ds.locate({m_config.keyField}, {wanted}); // no such row: the current one stays
        return;
    }
    QString answer;
    if (!m_prompter.input(QStringLiteral("Ir Para"), QStringLiteral("Codigo..."), answer) || answer.trimmed().isEmpty())
        return;
    bool ok = false;
    // The trimmed answer must parse as a whole number: " 42 " gives 42, while "4a" leaves ok
    // false.
    const qint64 code = answer.trimmed().toLongLong(&ok);
    if (m_config.scheme == Scheme::WholeTable) {
        // No such row, or not a number: the current row stays, silently.
        if (ok)
            m_ds.locate({m_config.keyField}, {code});
        return;
    }
    if (!ok)
        return; // letters: back on the current record without a word
    m_ds.checkBrowseMode(); // a change being typed is saved, as any move saves it
    // The current key is remembered first, as 0 when nothing is shown, so that a failed search can
    // reload it.
    const QVariant current = m_ds.isEmpty() ? QVariant(0) : m_ds.field(m_config.keyField).value();
    auto show = [this](const QVariant& key) {
        m_ds.close();
        m_ds.setLine(m_config.conditionLine, QStringLiteral("WHERE %1 = :CODIGO_BUSCA").arg(m_config.keyField));
        m_ds.setParam(QStringLiteral("CODIGO_BUSCA"), key);
        m_ds.open();
        return !m_ds.isEmpty();
    };
    // A code that matches no row shows a warning and reloads the previous record; for an empty
    // dataset this means searching for key 0.
    if (!show(code)) {
        m_prompter.warning(QStringLiteral("Registro não Encontrado!"));
        show(current);
    }
}

bool RecordFormController::beginTyping()
{
    // A control already in an edit may keep typing. Otherwise only Browse together with the change
    // right starts an edit, and Insert or Inactive refuse.
    if (m_ds.isEditing())
        return true;
    if (m_ds.state() != db::DatasetState::Browse || !m_rights.mayChange())
        return false;
    m_ds.edit();
    return true;
}

QString RecordFormController::userName(int code)
{
    // The name comes from USUARIOS in the Fatura database; an unknown code gives an empty string.
    db::Statement st(m_sgbd.transaction(data::Db::Fatura), QStringLiteral("SELECT A_NOME FROM USUARIOS\nWHERE CODIGO = :CODIGO"));
    st.setParam(QStringLiteral("CODIGO"), code);
    st.open();
    return st.fetch() ? st.asString(0) : QString();
}

void RecordFormController::showAssetAudit()
{
    const int user1 = m_ds.field(QStringLiteral("USER1")).asInt();
    const int user2 = m_ds.field(QStringLiteral("USER2")).asInt();
    // Names are looked up only for nonzero codes, which saves a query when the record has no
    // author.
    m_prompter.information(assetAuditText(user1, user1 ? userName(user1) : QString(), m_ds.field(QStringLiteral("DATA1")).asDateTime(), user2,
                                          user2 ? userName(user2) : QString(), m_ds.field(QStringLiteral("DATA2")).asDateTime()));
}

AuditPerson auditPerson(data::TSGBD& sgbd, const QString& code, const QString& date, const QString& ip, const QString& version)
{
    // Code, date, address and version are kept as given; only the name and department come from
    // the database.
    AuditPerson p{code, {}, {}, date, ip, version};
    bool ok = false;
    const int number = code.toInt(&ok);
    // A code that is not a number skips the query, leaving the name and department empty.
    if (!ok)
        return p;
    // The left join still returns the user's name when the department matches no DEPTO row.
    db::Statement st(sgbd.transaction(data::Db::Fatura),
                     QStringLiteral("SELECT Usuarios.A_NOME, Depto.NOME AS NOME FROM USUARIOS\n"
                                    "LEFT JOIN DEPTO Depto ON (Depto.DEPTO=Usuarios.DEPTO )\n"
                                    "WHERE Usuarios.CODIGO=:CODIGO"));
    st.setParam(QStringLiteral("CODIGO"), number);
    st.open();
    if (st.fetch()) {
        p.name = st.asString(0);
        p.department = st.asString(1);
    }
    return p;
}

AuditPerson RecordFormController::person(const QString& code, const QString& date, const QString& ip, const QString& version)
{
    return auditPerson(m_sgbd, code, date, ip, version);
}

bool RecordFormController::showSharedAudit(const QString& user1, const QString& user2, const QString& data1, const QString& data2,
                                           const QString& ip1, const QString& ip2, const QString& versao1, const QString& versao2)
{
    // Codes are trimmed before every test, so a code made only of blanks counts as missing.
    if (user1.trimmed().isEmpty() && user2.trimmed().isEmpty()) {
        m_prompter.warning(QStringLiteral("Sem dados da auditoria do Registro!"));
        return false;
    }
    // A missing author becomes an empty AuditPerson, whose empty code sharedAuditText treats as
    // absent.
    const AuditPerson creator = user1.trimmed().isEmpty() ? AuditPerson{} : person(user1.trimmed(), data1, ip1, versao1);
    const AuditPerson changer = user2.trimmed().isEmpty() ? AuditPerson{} : person(user2.trimmed(), data2, ip2, versao2);
    m_prompter.information(sharedAuditText(creator, changer));
    return true;
}

} // namespace records
