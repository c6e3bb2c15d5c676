#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace data {
class Clock;
}
namespace db {
class Connection;
class Transaction;
} // namespace db

namespace assets {

class SheetReader;

// The asset fields a spreadsheet column can fill.
enum class ImportField {
    Nenhum, Tombo, TomboSS, TomboOS, Descricao, Unidade, Setor, Grupo, SubGrupo, ModeloBensatonial, Fornecedor,
    Compra, Baixa, Garantia, DataTombo, Instalacao, Recebido, Valor, Residual, Correcao, VidaUtil, Serial, Marca,
    Modelo, Estado, NF, Contabil, Doacao, Observacao,
};

// The name the user knows a field by ("Sub-Grupo"); "(ignorar)" for Nenhum.
QString importFieldName(ImportField field);
// Every field, Nenhum first, in the order the window offers them.
const QList<ImportField>& importFields();
// The field a header or a typed field name stands for, compared without case, accents, blanks
// and punctuation ("SUB GRUPO" is "Sub-Grupo"); Nenhum when none.
ImportField importFieldNamed(const QString& text);
// One field per header; a field already taken by an earlier column is not proposed again.
QList<ImportField> proposeMapping(const QStringList& headers);
// A cell as the user reads it (numbers without a needless ".0", dates dd/mm/yyyy).
QString cellText(const QVariant& cell);

// Brazilian numbers ("1.234,56", "1234,5", "R$ 10"), plain ones ("1234.56") and numbers of
// the spreadsheet itself; nothing for anything else ("1,2,3").
std::optional<double> parseNumber(const QVariant& cell);
// "dd/mm/aaaa" (also "-" or "."), two-digit years through the program's year window,
// "aaaa-mm-dd", spreadsheet dates and day serial numbers; nothing for an impossible date.
std::optional<QDate> parseDate(const QVariant& cell, int currentYear);

enum class ExistingTags { Skip, Update };

struct ImportOptions {
    QList<ImportField> mapping; // per column of the file; missing columns are ignored
    ExistingTags existing = ExistingTags::Skip;
    bool createLookups = false;
    bool dryRun = false;
};

struct ImportResult {
    qint64 rows = 0, inserted = 0, updated = 0, unchanged = 0, skipped = 0, refused = 0;
    QStringList report;  // one line per refused row
    QStringList created; // lookups created (or, in a dry run, that would be)
    bool cancelled = false;
    QString summary() const;
};

// Brings assets in from a spreadsheet through the asset window's own rules. A run commits
// all its accepted rows or, cancelled or failed, none; a refused row costs nothing else.
// Refers to the connections and clock it is given, which must outlive it.
class AssetImporter {
public:
    AssetImporter(db::Connection& bensat, db::Transaction& almoxa, int userCode, const data::Clock& clock);

    // What stops a run with this mapping: a field given two columns, a required field without one.
    static QStringList mappingErrors(const QStringList& headers, const QList<ImportField>& mapping);

    // Reads the reader's first row as the headers, then every other row. progress is called
    // now and then with the rows read and the part of the file read; false cancels the run.
    // Throws SheetError when the file goes bad (nothing is then written).
    ImportResult run(SheetReader& reader, const ImportOptions& options,
                     const std::function<bool(qint64 rows, double fraction)>& progress = {});

private:
    db::Connection& m_bensat;
    db::Transaction& m_almoxa;
    int m_user;
    const data::Clock& m_clock;
};

// Where the error report of a file goes: beside it, "<name>-erros.txt".
QString importReportPath(const QString& file);
// Writes the summary and the report lines (UTF-8); false when the file cannot be written.
bool writeImportReport(const QString& path, const QString& file, const ImportResult& result);

} // namespace assets
