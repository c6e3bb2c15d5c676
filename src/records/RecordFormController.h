#pragma once

#include "Rights.h"

#include <data/SqlHelpers.h>
#include <db/Dataset.h>

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <functional>

namespace data {
class Clock;
class Prompter;
class TSGBD;
struct Session;
} // namespace data

namespace records {

enum class Scheme {
    WholeTable,   // the dataset holds the whole table; the buttons move through it
    SingleRecord, // the dataset holds one record; the buttons rewrite its condition line
};

// What one record window does differently from the others.
struct FormConfig {
    Scheme scheme = Scheme::WholeTable;
    QString table;
    QString keyField;
    QString generator;
    data::Db database = data::Db::Bensat;
    int conditionLine = 1;       // single-record: the select's line that holds the condition
    data::NavigationStyle navigation{100, QStringLiteral("Atenção vc Já esta no Inicio do Arquivo"),
                                     QStringLiteral("Atenção vc Já esta no Final do Arquivo"), true};
    bool goToCode = true;        // false: the go-to button has no action
    bool confirmDelete = true;   // false: "Excluir" deletes at once
    bool editBeforeDelete = false;
    bool reopenAfterChange = false; // reopen and come back to the record after post and delete
    bool activationStep = true;  // re-read the rights on activation
    bool focusOnInsert = true;   // "Incluir" and "Alterar" move the focus to the description
    bool focusOnEdit = true;
    bool audited = false;        // USER1/DATA1 on insert, USER2/DATA2 on edit
    bool auditButton = false;    // the top bar's audit button (F12) shows the record's authors
    bool keyOnPost = false;      // no forecast: a new record posted without a key takes the generator's next value
    bool enterMovesFocus = true; // Enter moves to the next control, as Tab does
    // Where the go-to takes its value instead of the "Ir Para" box (a null value: nothing to look for).
    std::function<QVariant()> goToValue;
};

// What the form's buttons and state label show.
struct Enabled {
    bool navigation = false;
    bool incluir = false;
    bool alterar = false;
    bool excluir = false;
    bool copiar = false;
    bool confirmar = false;
    bool naoConfirmar = false;
    QString estado = QStringLiteral("Navegando...");

    friend bool operator==(const Enabled&, const Enabled&) = default;
};

// The enabling rules by dataset state and rights. In the inactive state the label keeps
// the text it had.
Enabled evaluateState(db::DatasetState state, const Rights& rights, const QString& previousEstado);

// The asset form's audit box text, given the names of the creator and the last changer.
QString assetAuditText(int user1, const QString& name1, const QDateTime& data1, int user2, const QString& name2, const QDateTime& data2);

// The shared audit display's text; empty codes mean "no data" (the caller says so).
struct AuditPerson {
    QString code, name, department, date, address, version;
};
QString sharedAuditText(const AuditPerson& creator, const AuditPerson& changer);
// A user's name and department for the audit display, by the code written in the record.
AuditPerson auditPerson(data::TSGBD& sgbd, const QString& code, const QString& date, const QString& ip = {}, const QString& version = {});

// The rules of a record window, without widgets: states and what they enable, rights,
// the standard commands, navigation, go-to by code, audit stamps and texts.
class RecordFormController : public QObject {
    Q_OBJECT
public:
    RecordFormController(db::Dataset& dataset, FormConfig config, data::TSGBD& sgbd, data::Prompter& prompter,
                         const data::Session& session, const data::Clock& clock, QObject* parent = nullptr);
    // Gives the dataset back its own handlers: a shared dataset outlives its windows.
    ~RecordFormController() override;

    db::Dataset& dataset() const { return m_ds; }
    data::Prompter& prompter() const { return m_prompter; }
    const FormConfig& config() const { return m_config; }
    data::TSGBD& sgbd() const { return m_sgbd; }
    const data::Session& session() const { return m_session; }
    const data::Clock& clock() const { return m_clock; }

    // The rights come from the user's own row, read when the form opens and on activation.
    void setRightsProvider(std::function<Rights()> provider);
    const Rights& rights() const { return m_rights; }
    const Enabled& enabled() const { return m_enabled; }

    void open(); // single-record forms open on the newest record
    void activated();

    virtual void incluir();
    virtual void alterar();
    virtual void excluir();
    virtual void confirmar();
    virtual void naoConfirmar();
    virtual void navigate(int tag); // 1 first, 2 prior, 3 next, 4 last
    void goToCode();

    // Typing into a control while browsing starts an edit only for a user who may change.
    bool beginTyping();

    // The asset form's audit box, from the current record.
    void showAssetAudit();
    // The shared audit box; false ("Sem dados da auditoria do Registro!") when there is none.
    bool showSharedAudit(const QString& user1, const QString& user2, const QString& data1, const QString& data2,
                         const QString& ip1, const QString& ip2, const QString& versao1, const QString& versao2);

signals:
    void enabledChanged();
    void focusDescription();

protected:
    // A window whose commands act on another list on some tab adjusts the buttons to it;
    // evaluate() is called again when that list changes state.
    virtual Enabled adjustEnabled(Enabled e) const { return e; }
    void evaluate();

private:
    void readRights();
    QString userName(int code);
    AuditPerson person(const QString& code, const QString& date, const QString& ip, const QString& version);

    db::Dataset& m_ds;
    FormConfig m_config;
    data::TSGBD& m_sgbd;
    data::Prompter& m_prompter;
    const data::Session& m_session;
    const data::Clock& m_clock;
    data::SqlHelpers m_sql;
    std::function<Rights()> m_rightsProvider;
    Rights m_rights;
    Enabled m_enabled;
    QPointer<db::Dataset> m_dsAlive;
    db::DatasetHooks::Handler m_previousInsert, m_previousEdit, m_previousPost;
};

} // namespace records
