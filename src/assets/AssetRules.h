#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

namespace db {
class Dataset;
class Statement;
class Transaction;
} // namespace db

namespace assets {

// The rules of an asset row that hold wherever an asset is written (the asset window and the
// importer): required fields, the useful-life range, the tag checks and the supplier check.
namespace rules {

inline constexpr int kVidaUtilMin = 0;
inline constexpr int kVidaUtilMax = 300;

// The fields an asset cannot be saved without, with the names the user knows them by.
struct Required {
    QString field, displayName;
};
const QList<Required>& requiredFields();

// Gives an asset dataset the field rules (required fields, useful-life range).
void applyFieldRules(db::Dataset& asset);

// "Tombo já utilizado, produto: N!"
QString tagInUse(qint64 produto);
inline const QString kSupplierMissing = QStringLiteral("Cliente/Fornecedor não Cadastrado");

} // namespace rules

// Who already uses a tag number, within one column (PLACA, PLACA2 or PLACA3) only. Statements
// are prepared on first use and kept, so checking many rows costs one indexed read each.
// Lives no longer than its transaction, which it does not own.
class TagCheck {
public:
    explicit TagCheck(db::Transaction& tr);
    ~TagCheck();
    // The asset that has value in column, other than except; nothing when none does, or when
    // the value is longer than the column holds (no asset can have it).
    std::optional<qint64> owner(const QString& column, const QVariant& value, qint64 except = -1);
    // How the server reads the table for that column's check (benchmarks check it uses the index).
    QString plan(const QString& column);

private:
    db::Statement& statement(const QString& column);

    db::Transaction& m_tr;
    std::unique_ptr<db::Statement> m_statements[3];
};

// The warehouse registry's suppliers, looked up by code (or by CNPJ); each answer is kept
// for the object's life. Lives no longer than its transaction, which it does not own.
class SupplierRegistry {
public:
    explicit SupplierRegistry(db::Transaction& almoxa);
    ~SupplierRegistry();
    // The supplier's name; nothing when there is no such supplier. fresh reads it again.
    std::optional<QString> name(qint64 code, bool fresh = false);
    // The code of the supplier with these CNPJ digits; nothing when none has them.
    std::optional<qint64> byCnpj(const QString& digits);
    void forget();

private:
    db::Transaction& m_tr;
    QHash<qint64, std::optional<QString>> m_names;
    QHash<QString, std::optional<qint64>> m_cnpjs;
};

} // namespace assets
