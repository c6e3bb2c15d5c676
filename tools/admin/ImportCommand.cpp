/*
 * Runs the asset import from the command line. It reads the file's first row as headers, starts
 * from the proposed column-to-field mapping and applies each --map override. It then checks the
 * whole mapping, prints it, opens the file again and hands it to the importer over the asset and
 * warehouse databases. Misuse returns 2 and a sheet error returns 1, both before any database is
 * attached. After the run the summary is printed and the report is written beside the file.
 */
#include "ImportCommand.h"

#include <assets/AssetImport.h>
#include <assets/SheetReader.h>
#include <data/Clock.h>
#include <data/TextHelpers.h>
#include <db/Connection.h>
#include <db/Transaction.h>

namespace admin {

namespace {

// Finds a suite database by key. An unknown key comes from this code, not from the user, hence
// logic_error.
const DatabaseInfo& database(const QString& key)
{
    for (const DatabaseInfo& d : suiteDatabases())
        if (d.key == key)
            return d;
    throw std::logic_error("no database " + key.toStdString());
}

// Comparison key for header and field words: the text goes through data::TiraAcentos, is
// upper-cased and has whitespace trimmed and collapsed, so spacing and case never stop a match.
QString plain(const QString& s)
{
    return data::TiraAcentos(s).toUpper().simplified();
}

} // namespace

int runImport(const Target& target, const ImportRequest& request, QTextStream& out, QTextStream& err)
{
    if (request.existing != u"skip" && request.existing != u"update") {
        err << "--existing aceita skip ou update" << Qt::endl;
        return 2;
    }
    QStringList headers;
    try {
        // The headers first: a mapping that names no column of the file stops before any work.
        std::unique_ptr<assets::SheetReader> reader = assets::SheetReader::open(request.file);
        QVariantList cells;
        if (!reader->next(cells))
            throw assets::SheetError(QStringLiteral("O arquivo não tem nenhuma linha"));
        for (const QVariant& c : cells)
            headers << assets::cellText(c).trimmed();
    } catch (const assets::SheetError& e) {
        err << e.text() << Qt::endl;
        return 1;
    }
    assets::ImportOptions o;
    o.mapping = assets::proposeMapping(headers);
    for (const QString& m : request.maps) {
        // lastIndexOf lets a column name contain '='. With no '=', eq is -1, left(-1) returns the
        // whole string and the check below rejects the entry. An entry starting with '=' is
        // rejected the same way.
        const int eq = m.lastIndexOf(u'=');
        const QString column = m.left(eq).trimmed();
        const QString field = m.mid(eq + 1).trimmed();
        int index = -1;
        bool isNumber = false;
        // A number from 1 to the header count picks the column by position, so "3=Tombo" maps the
        // third column. Any other text, including an out-of-range number, is matched against the
        // headers through plain().
        const int n = column.toInt(&isNumber);
        if (isNumber && n >= 1 && n <= headers.size())
            index = n - 1;
        for (int i = 0; index < 0 && i < headers.size(); ++i)
            if (plain(headers[i]) == plain(column))
                index = i;
        if (eq <= 0 || index < 0) {
            err << "--map " << m << ": coluna não encontrada no arquivo" << Qt::endl;
            return 2;
        }
        const assets::ImportField f = assets::importFieldNamed(field);
        // IGNORAR and NENHUM are accepted as a deliberate Nenhum. Any other word that
        // importFieldNamed resolves to Nenhum is reported as unknown.
        const bool ignore = plain(field) == u"IGNORAR" || plain(field) == u"NENHUM";
        if (f == assets::ImportField::Nenhum && !ignore) {
            err << "--map " << m << ": campo desconhecido (use, por exemplo, Tombo, Descrição, Grupo ou ignorar)" << Qt::endl;
            return 2;
        }
        // A later --map for the same column overwrites an earlier one.
        o.mapping[index] = f;
    }
    o.existing = request.existing == u"update" ? assets::ExistingTags::Update : assets::ExistingTags::Skip;
    o.createLookups = request.createLookups;
    o.dryRun = request.dryRun;
    // The mapping is judged as a whole only after all overrides, so one --map can repair an error
    // left by another.
    if (const QStringList errors = assets::AssetImporter::mappingErrors(headers, o.mapping); !errors.isEmpty()) {
        err << errors.join(u'\n') << Qt::endl;
        return 2;
    }
    for (int i = 0; i < headers.size(); ++i)
        out << (headers[i].isEmpty() ? QStringLiteral("(coluna %1)").arg(i + 1) : headers[i]) << " -> "
            << assets::importFieldName(o.mapping.value(i)) << Qt::endl;

    db::Connection bensat = db::Connection::attach(target.params(database(QStringLiteral("bensat"))));
    db::Connection almoxa = db::Connection::attach(target.params(database(QStringLiteral("almoxa"))));
    db::Transaction almoxaTr(almoxa);
    assets::ImportResult result;
    try {
        // A fresh reader starts the file over; the first one went out of scope after consuming the
        // header row.
        std::unique_ptr<assets::SheetReader> reader = assets::SheetReader::open(request.file);
        assets::AssetImporter importer(bensat, almoxaTr, 1, data::Clock::current());
        result = importer.run(*reader, o);
    } catch (const assets::SheetError& e) {
        err << e.text() << Qt::endl << "Nada foi gravado" << Qt::endl;
        return 1;
    }
    out << (request.dryRun ? QStringLiteral("Simulação (nada foi gravado): ") : QString()) << result.summary() << Qt::endl;
    const QString reportPath = assets::importReportPath(request.file);
    // The report is written on a dry run too. If it cannot be written, an otherwise finished
    // import ends with 1.
    if (!assets::writeImportReport(reportPath, request.file, result)) {
        err << "Não foi possível gravar o relatório em " << reportPath << Qt::endl;
        return 1;
    }
    out << "Relatório: " << reportPath << Qt::endl;
    return 0;
}

} // namespace admin
