/*
 * Manages one connection slot for each database of the suite. The constructor points every slot at
 * a built-in file in the data folder with the default credentials. DataModuleCreate then overrides
 * these from config.ini: the credentials, possibly enciphered, and one connection string per
 * database. A database whose string is missing or invalid is marked removed, and a failure of
 * Fatura ends the program. Connections and their transactions attach lazily in connection(). That
 * same function keeps the per-tag active flags, hooks the optional SQL trace and builds the
 * CADASTRO dataset on the Suporte transaction.
 */
#include "Sgbd.h"

#include "Cipher.h"
#include "Clock.h"
#include "PrivateFile.h"
#include "Prompter.h"

#include <db/DbError.h>

#include <QDir>
#include <QFile>
#include <QTextStream>

namespace data {

namespace {

const std::array<DbDefinition, kDbCount>& definitions()
{
    // The fields are id, name, tag, iniKey, dialect, file, traced and iniCredentials. Entries
    // follow the Db enum's order, because definition() indexes this array by the enum value.
    // Suporte and SuperDesk share the tag, the file and the missing ini key.
    static const std::array<DbDefinition, kDbCount> all = {{
        {Db::Fatura, QStringLiteral("Fatura"), 1, QStringLiteral("fatura"), 3, QStringLiteral("fatura.fdb"), true, true},
        {Db::Almoxa, QStringLiteral("Almoxa"), 2, QStringLiteral("almoxa"), 3, QStringLiteral("almoxa.fdb"), true, true},
        {Db::Bensat, QStringLiteral("Bensat"), 3, QStringLiteral("bensat"), 1, QStringLiteral("bensat.fdb"), true, true},
        {Db::CEP, QStringLiteral("CEP"), 4, QStringLiteral("cep"), 3, QStringLiteral("cep.fdb"), true, true},
        {Db::Imagens, QStringLiteral("Imagens"), 5, QStringLiteral("imagens"), 3, QStringLiteral("imagens.fdb"), true, true},
        {Db::Financeiro, QStringLiteral("Financeiro"), 6, QStringLiteral("financeiro"), 3, QStringLiteral("financeiro.fdb"), true, true},
        {Db::Contabil, QStringLiteral("Contabil"), 7, QStringLiteral("contabil"), 3, QStringLiteral("contabil.fdb"), false, true},
        {Db::Pacsdb, QStringLiteral("Pacsdb"), 8, QStringLiteral("pacsdb"), 3, QStringLiteral("pacsdb.fdb"), false, false},
        {Db::Suporte, QStringLiteral("Suporte"), 7, QString(), 3, QStringLiteral("suporte.fdb"), false, false},
        {Db::SuperDesk, QStringLiteral("SuperDesk"), 7, QString(), 3, QStringLiteral("suporte.fdb"), false, false},
    }};
    return all;
}

// The order in which config.ini's connection strings are read.
constexpr Db kReadOrder[] = {Db::Fatura, Db::Almoxa, Db::Bensat, Db::Imagens, Db::Financeiro, Db::Contabil, Db::CEP, Db::Pacsdb};

} // namespace

const DbDefinition& definition(Db db)
{
    return definitions()[static_cast<size_t>(db)];
}

const QString TSGBD::kTraceFileName = QStringLiteral("bensat-trace.log");

// With no config.ini these defaults stand: each database is its own file in dataDir, opened as
// defaultUser with the dialect from the table.
TSGBD::TSGBD(Options options) : m_options(std::move(options))
{
    for (const DbDefinition& d : definitions()) {
        Slot& s = slot(d.id);
        s.params.database = QDir(m_options.dataDir).filePath(d.file);
        s.params.user = m_options.defaultUser;
        s.params.password = m_options.defaultPassword;
        s.params.dialect = d.dialect;
    }
}

TSGBD::~TSGBD()
{
    // The teardown runs in dependency order: the dataset uses the Suporte transaction, and each
    // transaction refers to its connection, so each is released before what it uses.
    m_cadastro.reset();
    for (Slot& s : m_slots) {
        s.transaction.reset();
        s.connection.reset();
    }
}

TSGBD::Slot& TSGBD::slot(Db db)
{
    return m_slots[static_cast<size_t>(db)];
}

const TSGBD::Slot& TSGBD::slot(Db db) const
{
    return m_slots[static_cast<size_t>(db)];
}

void TSGBD::DataModuleCreate()
{
    const QString configPath = QDir(m_options.exeDir).filePath(QStringLiteral("config.ini"));
    // Returning here leaves user.ini unloaded, tracing off and ErroFinal untouched.
    if (!QFile::exists(configPath))
        return; // built-in defaults, and no user.ini
    const IniFile config(configPath);
    m_userIni.load(QDir(m_options.exeDir).filePath(QStringLiteral("user.ini")));

    // Credentials.
    const QString cripto = config.value(QStringLiteral("sgbd"), QStringLiteral("cripto"));
    // "S" enciphers only the credentials, while "T" also enciphers the connection strings (see the
    // read loop).
    const bool enciphered = cripto == u"S" || cripto == u"T";
    QString key;
    const QString usuario = config.value(QStringLiteral("sgbd"), QStringLiteral("usuario"));
    if (!usuario.isEmpty()) {
        QString user = usuario;
        QString password = config.value(QStringLiteral("sgbd"), QStringLiteral("senha"));
        m_queryPassword = config.value(QStringLiteral("sgbd"), QStringLiteral("senhaconsulta"));
        if (enciphered) {
            const QString chave = config.value(QStringLiteral("sgbd"), QStringLiteral("chave"));
            // The key comes from chave, deciphered with the fixed keyword, or else from the user.
            // A cancelled prompt, or having no prompter, leaves the key empty, and deciphering
            // goes on with it.
            if (!chave.isEmpty())
                key = Decifra(chave, cipher::keyWord);
            else if (m_options.prompter && !m_options.prompter->input(QStringLiteral("Entre com a Chave"), QStringLiteral("Digite a Chave"), key, true))
                key.clear();
            user = Decifra(usuario, key);
            password = Decifra(password, key);
            m_queryPassword = Decifra(m_queryPassword, key);
            if (key == cipher::rewriteKey)
                password = cipher::rewritePassword(password);
        }
        // Only databases with iniCredentials get these credentials: Fatura through Contabil.
        // Pacsdb, Suporte and SuperDesk keep the default user and password.
        for (const DbDefinition& d : definitions()) {
            if (!d.iniCredentials)
                continue;
            slot(d.id).params.user = user;
            slot(d.id).params.password = password;
        }
    }

    // Trace.
    m_trace = m_userIni.value(QStringLiteral("sgbd"), QStringLiteral("traceflag")) == u"1";

    // Connection strings.
    for (Db db : kReadOrder) {
        const DbDefinition& d = definition(db);
        Slot& s = slot(db);
        const QString value = config.value(QStringLiteral("sgbd"), d.iniKey);
        bool ok = true;
        // An empty string silently removes any database except Fatura. For Fatura it falls
        // through, fails the empty-string check below, shows the error and ends the program.
        if (value.isEmpty() && db != Db::Fatura) {
            s.removed = true;
            continue;
        }
        // Only Almoxa and Pacsdb may override the dialect. A value that is not a number, or not 1
        // or 3, fails the database as if its string were bad.
        if ((db == Db::Almoxa || db == Db::Pacsdb) && config.contains(QStringLiteral("SQLDialect"), d.iniKey)) {
            const int dialect = config.value(QStringLiteral("SQLDialect"), d.iniKey).toInt(&ok);
            ok = ok && (dialect == 1 || dialect == 3);
            if (ok)
                s.params.dialect = dialect;
        }
        // Pacsdb's string is never deciphered, even under "T".
        const QString database = (cripto == u"T" && db != Db::Pacsdb) ? Decifra(value, key) : value;
        ok = ok && !database.trimmed().isEmpty();
        if (ok) {
            s.params.database = database;
            continue;
        }
        s.removed = true;
        if (m_options.prompter)
            m_options.prompter->message(MessageKind::Error,
                                        db == Db::CEP ? QStringLiteral("Nenhum Banco de CEP foi encontrado")
                                                      : QStringLiteral("Não foi possivel a abertura do banco de dados: ") + d.iniKey,
                                        static_cast<Buttons>(Button::Ok));
        // Returning here skips the ErroFinal reset below.
        if (db == Db::Fatura) {
            terminate();
            return;
        }
    }
    // ErroFinal is cleared only after every connection string has been read.
    m_erroFinal = false;
}

bool TSGBD::has(Db db) const
{
    return !slot(db).removed;
}

db::Connection& TSGBD::connection(Db db)
{
    Slot& s = slot(db);
    if (s.removed)
        throw db::UsageError(QStringLiteral("O banco de dados %1 não está configurado").arg(definition(db).name));
    if (!s.connection) {
        // The trace is hooked before the transaction starts, so its first event is the connect
        // line. Moving c into the slot keeps the object itself, so the transaction's reference to
        // *c stays valid.
        auto c = std::make_unique<db::Connection>(db::Connection::attach(s.params));
        if (traceOn(db))
            traceTo(*c, db);
        s.transaction = std::make_unique<db::Transaction>(*c);
        s.connection = std::move(c);
        // Tags run from 1 to 8, which index m_ativo (size 9); slot 0 is never used.
        m_ativo[static_cast<size_t>(definition(db).tag)] = true;
    }
    return *s.connection;
}

db::Transaction& TSGBD::transaction(Db db)
{
    // Called for its side effect: it throws for a removed database and otherwise makes sure the
    // transaction exists.
    connection(db);
    return *slot(db).transaction;
}

void TSGBD::disconnect(Db db)
{
    Slot& s = slot(db);
    if (!s.connection)
        return;
    // The cadastro dataset runs on the Suporte transaction, so it must go before that transaction
    // does.
    if (db == Db::Suporte)
        m_cadastro.reset();
    s.transaction.reset();
    s.connection.reset();
    const int tag = definition(db).tag;
    bool still = false;
    // The flag stays set while any database that shares the tag is still attached. For example,
    // disconnecting Contabil while Suporte is attached keeps tag 7 active.
    for (const DbDefinition& d : definitions())
        still = still || (d.tag == tag && slot(d.id).connection);
    m_ativo[static_cast<size_t>(tag)] = still;
}

QString TSGBD::connectionString(Db db) const
{
    return slot(db).removed ? QString() : slot(db).params.database;
}

const db::ConnectionParams& TSGBD::params(Db db) const
{
    return slot(db).params;
}

db::ConnectionParams TSGBD::queryParams() const
{
    // Starts from Bensat's params, so the database and dialect follow config.ini, then replaces
    // the user and password and clears the role.
    db::ConnectionParams p = slot(Db::Bensat).params;
    p.user = QStringLiteral("BENSAT_CONSULTA");
    p.password = m_queryPassword;
    p.role.clear();
    return p;
}

std::optional<Db> TSGBD::attachedByString(const QString& database) const
{
    // The first attached match in table order wins. By default Suporte and SuperDesk both point at
    // suporte.fdb, so Suporte is found first.
    for (const DbDefinition& d : definitions())
        if (slot(d.id).connection && slot(d.id).params.database == database)
            return d.id;
    return std::nullopt;
}

bool TSGBD::bancoAtivo(int tag) const
{
    // The range check keeps out-of-range tags from indexing past m_ativo.
    return tag >= 1 && tag <= 8 && m_ativo[static_cast<size_t>(tag)];
}

bool TSGBD::answers(Db db) const
{
    const Slot& s = slot(db);
    // The && chain asks the server only when a connection object exists.
    return !s.removed && s.connection && s.connection->answers();
}

void TSGBD::terminate()
{
    // The flag is set even when no terminate callback was supplied.
    m_terminated = true;
    if (m_options.terminate)
        m_options.terminate();
}

bool TSGBD::traceOn(Db db) const
{
    return m_trace && definition(db).traced;
}

QString TSGBD::traceFile() const
{
    return QDir(m_options.exeDir).filePath(kTraceFileName);
}

void TSGBD::traceTo(db::Connection& c, Db db)
{
    const QString path = traceFile();
    const QString name = definition(db).name;
    // The lambda captures the path and name by value because it outlives this call as the
    // connection's sink. The file is reopened for each event, and an event is dropped when the
    // file cannot be opened.
    auto write = [path, name](const db::TraceEvent& e) {
        // These texts are indexed by the TraceKind value, so they follow that enum's order.
        static const char* kinds[] = {"connect", "prepare", "execute", "error", "transaction", "blob"};
        // Statements and their values are there; secrets are masked, but not everything
        // a statement says is for other accounts of the machine.
        QFile f(path);
        if (!openOwnerOnlyForAppend(f))
            return;
        QTextStream out(&f);
        // Each record is one header line (time, database, kind, duration when nonzero), then the
        // text, then each parameter indented by two spaces.
        out << Clock::current().now().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss.zzz")) << ' ' << name << ' '
            << kinds[static_cast<int>(e.kind)];
        if (e.micros)
            out << ' ' << e.micros << "us";
        out << '\n' << e.text << '\n';
        for (const QString& p : e.params)
            out << "  " << p << '\n';
    };
    // The connect event is written here directly, because the sink is only installed on the next
    // line.
    write({db::TraceKind::Connect, c.params().database, {}, 0});
    c.setTraceSink(write);
}

db::Dataset& TSGBD::cadastro()
{
    if (!m_cadastro) {
        // The first call attaches Suporte through transaction(), and it throws when Suporte is
        // removed.
        m_cadastro = std::make_unique<db::Dataset>(transaction(Db::Suporte));
        m_cadastro->setSelectSql(QStringLiteral("SELECT CNPJ, NOME, LOGO\nFROM CADASTRO\nWHERE CNPJ = :CNPJ"));
        m_cadastro->setInsertSql(QStringLiteral("insert into CADASTRO\n  (CNPJ, NOME, LOGO)\nvalues\n  (:CNPJ, :NOME, :LOGO)"));
        // The WHERE clause uses OLD_CNPJ, so an edit may change the key itself.
        m_cadastro->setModifySql(QStringLiteral("update CADASTRO\nset\n  CNPJ = :CNPJ,\n  NOME = :NOME,\n  LOGO = :LOGO\nwhere\n  CNPJ = :OLD_CNPJ"));
        m_cadastro->setRefreshSql(QStringLiteral("Select \n  CNPJ,\n  NOME,\n  LOGO\nfrom CADASTRO \nwhere\n  CNPJ = :CNPJ"));
        m_cadastro->setKeyFields({QStringLiteral("CNPJ")});
        // CadastroAfterPost: commit retaining, then come back to the row after a re-read.
        m_cadastro->setCommitAfterChange(true);
        m_cadastro->hooks().afterPost = [](db::Dataset& ds) {
            // The key may have changed in the edit; the re-read follows the row's new CNPJ.
            ds.setParam(QStringLiteral("CNPJ"), ds.field(QStringLiteral("CNPJ")).value());
            ds.reopen();
        };
    }
    return *m_cadastro;
}

} // namespace data
