#pragma once

#include "Sgbd.h"

#include <QString>
#include <QVariantMap>
#include <optional>

namespace db {
class Dataset;
}

namespace data {

class Prompter;

// Record-navigation conditions: the text of a select statement's condition line.
// F is the key field, T the table, K the current key, W a window of keys, G the generator.
// Numbers are written without thousands separators.
QString CondicaoPrimeiro(const QString& F, const QString& T);
QString CondicaoAnteriorUm(const QString& F, const QString& T, qint64 K);
QString CondicaoAnterior(const QString& F, const QString& T, qint64 K, qint64 W);
QString CondicaoProximo(const QString& F, const QString& T, qint64 K);
QString CondicaoUltimo(const QString& F, const QString& T, const QString& G);

// A message box with an OK button: kind 1 information, 2 warning, any other an error.
void MostraMensagem(Prompter& prompter, const QString& text, int kind);

enum class Direcao { Primeiro = 1, Anterior = 2, Proximo = 3, Ultimo = 4 };

// How a single-record window moves: the window of keys searched backwards and for the
// newest key, and what it says at either end.
struct NavigationStyle {
    qint64 window = 3000;
    QString firstWarning = QStringLiteral("Atenção você já está no primeiro registro da tabela");
    QString lastWarning = QStringLiteral("Atenção você já está no ultimo registro da tabela");
    // True: "next" on the last record always warns; false: only when the record is gone.
    bool warnAtEveryEnd = false;
};

// The generator peek, the server's clock, statement execution and single-record navigation.
class SqlHelpers {
public:
    SqlHelpers(TSGBD& sgbd, Prompter& prompter) : m_sgbd(sgbd), m_prompter(prompter) {}

    // Runs one statement that returns no rows on the given database (the main one by
    // default) and commits it; values go in as bound parameters. A failed commit is an
    // error like any other: a change that did not reach the database must not look saved.
    void ExecutaSQL(const QString& sql, std::optional<Db> db = std::nullopt);
    void ExecutaSQL(const QString& sql, const QVariantMap& params, std::optional<Db> db = std::nullopt);

    // The generator's current value + 1, without advancing it (the main database by default).
    qint64 ProximoCodigo(const QString& generator, std::optional<Db> db = std::nullopt);

    // The server's clock, from the one-row view AGORA of the main database.
    QDateTime HoraServidor();

    // The newest existing key within W keys of the generator ("WHERE F = 0" when none).
    QString CondicaoUltimoJanela(const QString& F, const QString& T, const QString& G, qint64 W, std::optional<Db> db = std::nullopt);

    // Moves a single-record window: replaces line L of the dataset's select and reopens.
    void NavegaRegistro(const QString& F, const QString& G, db::Dataset& dataset, const QString& T, int L, Direcao direction,
                        Db db = Db::Bensat, const NavigationStyle& style = {});

private:
    TSGBD& m_sgbd;
    Prompter& m_prompter;
};

} // namespace data
