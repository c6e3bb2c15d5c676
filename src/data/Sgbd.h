#pragma once

#include "IniFile.h"

#include <db/Connection.h>
#include <db/Dataset.h>
#include <db/Transaction.h>

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace data {

class Prompter;

// The suite's databases, in the order of their connections.
enum class Db { Fatura, Almoxa, Bensat, CEP, Imagens, Financeiro, Contabil, Pacsdb, Suporte, SuperDesk };
constexpr int kDbCount = 10;

struct DbDefinition {
    Db id;
    QString name;    // "Fatura", "Bensat", ...
    int tag;         // 1-8; Contabil, Suporte and SuperDesk share 7
    QString iniKey;  // key in section sgbd of config.ini; empty when none
    int dialect;
    QString file;    // built-in default: this file in the user's data folder
    bool traced;     // follows traceflag of user.ini
    bool iniCredentials; // takes usuario/senha of config.ini
};
const DbDefinition& definition(Db db);

// The connection module: one connection per database of the suite, each with its own
// transaction (read committed, record versions, no wait), set up from config.ini beside
// the executable. Connections attach on first use and stay attached.
class TSGBD {
public:
    struct Options {
        QString exeDir;              // where config.ini and user.ini live
        QString dataDir;             // the built-in default databases' folder
        QString defaultUser = QStringLiteral("SYSDBA");
        QString defaultPassword;
        Prompter* prompter = nullptr;
        std::function<void()> terminate; // ends the program
    };

    explicit TSGBD(Options options);
    ~TSGBD();
    TSGBD(const TSGBD&) = delete;
    TSGBD& operator=(const TSGBD&) = delete;

    // Reads config.ini (and asks for the cipher key when needed).
    void DataModuleCreate();

    bool has(Db db) const;                 // false once removed at start-up
    db::Connection& connection(Db db);     // attaches on first use
    db::Transaction& transaction(Db db);
    void disconnect(Db db);
    QString connectionString(Db db) const; // empty when removed
    const db::ConnectionParams& params(Db db) const;
    // The asset database as BENSAT_CONSULTA, the read-only user of the users' own reports
    // (password senhaconsulta of config.ini on a server; embedded needs none).
    db::ConnectionParams queryParams() const;
    // The connection whose database string is this (an error's origin), if attached.
    std::optional<Db> attachedByString(const QString& database) const;

    // vBancoAtivo: set while a connection with that tag is attached. Several databases share
    // a tag, so it cannot tell one database's state: see answers().
    bool bancoAtivo(int tag) const;
    // This database's own connection is attached and its server answers.
    bool answers(Db db) const;

    bool erroFinal() const { return m_erroFinal; }
    void setErroFinal(bool on) { m_erroFinal = on; }
    // Ends the program (without touching ErroFinal).
    void terminate();
    bool terminated() const { return m_terminated; }

    IniFile& userIni() { return m_userIni; }
    // The folder of config.ini and user.ini.
    const QString& exeDir() const { return m_options.exeDir; }
    bool traceOn(Db db) const;
    QString traceFile() const;

    // The logos of the support database's CADASTRO table.
    db::Dataset& cadastro();

    static const QString kTraceFileName;

private:
    struct Slot {
        bool removed = false;
        db::ConnectionParams params;
        std::unique_ptr<db::Connection> connection;
        std::unique_ptr<db::Transaction> transaction;
    };
    Slot& slot(Db db);
    const Slot& slot(Db db) const;
    void traceTo(db::Connection& c, Db db);

    Options m_options;
    std::array<Slot, kDbCount> m_slots;
    std::array<bool, 9> m_ativo{};
    bool m_erroFinal = false;
    bool m_terminated = false;
    bool m_trace = false;
    QString m_queryPassword;
    IniFile m_userIni;
    std::unique_ptr<db::Dataset> m_cadastro;
};

} // namespace data
