// Bringing assets in from spreadsheets: the readers, the values, the rules of the asset
// window applied to every row, and the run as one piece of work.
#include "support/SuiteFixture.h"

#include <assets/AssetImport.h>
#include <assets/SheetReader.h>
#include <data/Clock.h>
#include <data/IniFile.h>
#include <data/Sgbd.h>
#include <db/Statement.h>
#include <db/Transaction.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <xlsxwriter.h>

using assets::ImportField;

namespace {

// Pulls rows from the reader until next() returns false, turning every cell into text with
// cellText. When lines is given, it also records r.line() after each row. The cases below show
// that this is the 1-based line where the row starts, even when a quoted field runs onto later
// lines.
QList<QStringList> readAll(assets::SheetReader& r, QList<qint64>* lines = nullptr)
{
    QList<QStringList> rows;
    QVariantList cells;
    while (r.next(cells)) {
        QStringList row;
        for (const QVariant& c : cells)
            row << assets::cellText(c);
        rows << row;
        if (lines)
            *lines << r.line();
    }
    return rows;
}

// Returns the text of the first SheetError raised while building the CSV reader or reading all its
// rows, or an empty string if nothing is thrown. The error can come from csv() itself, as with
// empty input, or from a later next().
QString sheetError(const QByteArray& bytes)
{
    try {
        auto r = assets::SheetReader::csv(bytes);
        readAll(*r);
    } catch (const assets::SheetError& e) {
        return e.text();
    }
    return {};
}

} // namespace

TEST(SheetReader, CsvSeparatorsEncodingsAndQuotes)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QList<QStringList> rows;
        QList<qint64> lines;
    };
    // Builds the non-UTF-8 input from a Unicode string, so the expected rows below can be written
    // as plain text.
    const QByteArray acentoWin = data::IniFile::toWin1252(QStringLiteral("Descrição;Preço\nCadeira giratória;1.234,56\n"));
    const Case cases[] = {
        {"semicolon", "Tombo;Nome\n1;Mesa\n", {{"Tombo", "Nome"}, {"1", "Mesa"}}, {1, 2}},
        {"comma, CRLF", "Tombo,Nome\r\n1,Mesa\r\n", {{"Tombo", "Nome"}, {"1", "Mesa"}}, {1, 2}},
        {"tab, no final newline", "Tombo\tNome\n1\tMesa", {{"Tombo", "Nome"}, {"1", "Mesa"}}, {1, 2}},
        {"UTF-8 with BOM", "\xEF\xBB\xBFTombo;Descri\xC3\xA7\xC3\xA3o\n1;Cadeira\n", {{"Tombo", "Descrição"}, {"1", "Cadeira"}}, {1, 2}},
        {"WIN1252", acentoWin, {{"Descrição", "Preço"}, {"Cadeira giratória", "1.234,56"}}, {1, 2}},
        {"mixed encodings line by line", "A;B\nA\xC3\xA7o;x\nA\xE7o;y\n", {{"A", "B"}, {"Aço", "x"}, {"Aço", "y"}}, {1, 2, 3}},
        {"quoted separators, quotes and line breaks; blank lines skipped",
         "Tombo;Nome;Obs\n\"1\";\"Mesa; grande\";\"diz \"\"ok\"\"\nsegunda linha\"\n\n2;Cadeira;\n",
         {{"Tombo", "Nome", "Obs"}, {"1", "Mesa; grande", "diz \"ok\"\nsegunda linha"}, {"2", "Cadeira", ""}},
         {1, 2, 5}},
        {"comma file keeps Brazilian numbers quoted", "Tombo,Valor\n1,\"1.234,56\"\n", {{"Tombo", "Valor"}, {"1", "1.234,56"}}, {1, 2}},
    };
    // Each case gets a fresh reader. The case name is streamed into both checks so a failure shows
    // which input broke.
    for (const Case& c : cases) {
        auto r = assets::SheetReader::csv(c.bytes);
        QList<qint64> lines;
        EXPECT_EQ(readAll(*r, &lines), c.rows) << c.name;
        EXPECT_EQ(lines, c.lines) << c.name;
    }
}

// Every error about the content names the 1-based line of the row it was reading. Errors about the
// whole file, such as empty input, carry no line.
TEST(SheetReader, BadFilesSayWhatAndWhere)
{
    EXPECT_EQ(sheetError("Tombo;Nome\n1;\"Mesa\n2;Cadeira\n"), QStringLiteral("Linha 2: aspas abertas e não fechadas"));
    // The size argument of 19 keeps the embedded NUL, which a char* constructor would stop at: 11
    // bytes of header plus 8 bytes for "1;Me\0sa\n".
    EXPECT_EQ(sheetError(QByteArray("Tombo;Nome\n1;Me\0sa\n", 19)), QStringLiteral("Linha 2: o arquivo contém dados binários; não é um CSV"));
    EXPECT_EQ(sheetError("A;B\n1;" + QByteArray(10 << 20, 'x') + "\n"), QStringLiteral("Linha 2: linha com mais de 1 MB; o arquivo não parece um CSV"));
    EXPECT_EQ(sheetError(""), QStringLiteral("O arquivo está vazio"));

    QTemporaryDir dir;
    // Writes the bytes under the given file name and reads them through open(). open() has to pick
    // CSV, XLSX or XLS and refuse anything else, with the content and the name both available to
    // it.
    auto openError = [&](const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        f.close();
        try {
            auto r = assets::SheetReader::open(f.fileName());
            readAll(*r);
        } catch (const assets::SheetError& e) {
            return e.text();
        }
        return QString();
    };
    // Bytes that match none of the three formats are refused up front with one message that names
    // the accepted types.
    EXPECT_EQ(openError("lixo.bin", QByteArray("\x7f\x45\x4c\x46\x02\x01\x01\x00\x00\x00", 10)),
              QStringLiteral("O arquivo não é uma planilha (CSV, XLSX ou XLS)"));
    EXPECT_EQ(openError("vazio.csv", {}), QStringLiteral("O arquivo está vazio"));
    // Only the prefix is checked, since the rest of the message is detail about the damage.
    EXPECT_TRUE(openError("quebrado.xlsx", "PK\x03\x04garbage").startsWith(QStringLiteral("Planilha XLSX danificada")));
    EXPECT_TRUE(openError("quebrado.xls", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, '\x01'))
                    .startsWith(QStringLiteral("Planilha XLS danificada")));
    // A one-byte file is a valid CSV with a single header row, so no error is raised.
    EXPECT_TRUE(openError("nada.csv", "x").isEmpty());
}

TEST(SheetReader, XlsxSheetLargerThanOneReadStreamsWhole)
{
    // The sheet reaches the parser a chunk at a time: values cut at a chunk's edge read whole.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grande.xlsx"));
    lxw_workbook* wb = workbook_new(path.toUtf8().constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    // 6000 rows of a string and a number make the sheet data large enough to arrive in more than
    // one piece.
    constexpr int kRows = 6000;
    for (int r = 0; r < kRows; ++r) {
        worksheet_write_string(ws, r, 0, ("inline-" + std::to_string(r)).c_str(), nullptr);
        worksheet_write_number(ws, r, 1, 1000.25 + r, nullptr);
    }
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
    auto reader = assets::SheetReader::open(path);
    QList<qint64> lines;
    const QList<QStringList> rows = readAll(*reader, &lines);
    ASSERT_EQ(rows.size(), kRows);
    for (int r = 0; r < kRows; ++r) {
        // Numbers come back as text with up to 15 significant digits, so 1000.25 + 3 reads as
        // "1003.25".
        ASSERT_EQ(rows[r], QStringList({QStringLiteral("inline-%1").arg(r), QString::number(1000.25 + r, 'g', 15)})) << r;
        // The sheet has no gaps, so the line of row r is r + 1.
        ASSERT_EQ(lines[r], r + 1);
    }
}

TEST(ImportValues, BrazilianNumbersAndDatesWithTheYearWindow)
{
    const struct {
        QVariant in;
        std::optional<double> out;
    } numbers[] = {
        {QStringLiteral("1.234,56"), 1234.56}, {QStringLiteral("1234,5"), 1234.5}, {QStringLiteral("R$ 10"), 10.0},
        {QStringLiteral("-0,25"), -0.25},      {QStringLiteral("1234.56"), 1234.56}, {QStringLiteral("1.234"), 1234.0},
        {42.5, 42.5},                          {QStringLiteral("1,2,3"), std::nullopt}, {QStringLiteral("abc"), std::nullopt},
        {QStringLiteral("1.23.4"), std::nullopt},
    };
    for (const auto& n : numbers)
        EXPECT_EQ(assets::parseNumber(n.in), n.out) << n.in.toString().toStdString();

    const struct {
        QVariant in;
        QDate out;
    } dates[] = {
        {QStringLiteral("05/03/2024"), {2024, 3, 5}},   {QStringLiteral("5/3/24"), {2024, 3, 5}},
        {QStringLiteral("01/01/35"), {2035, 1, 1}},     {QStringLiteral("01/01/36"), {1936, 1, 1}},
        {QStringLiteral("2024-03-05"), {2024, 3, 5}},   {QStringLiteral("05.03.2024"), {2024, 3, 5}},
        {45356.0, {2024, 3, 5}},                        {QDate(2020, 2, 29), {2020, 2, 29}},
        {QStringLiteral("31/02/2024"), {}},             {QStringLiteral("2024"), {}},
    };
    for (const auto& d : dates)
        EXPECT_EQ(assets::parseDate(d.in, 2026).value_or(QDate()), d.out) << d.in.toString().toStdString();
}

TEST(ImportValues, MappingIsProposedFromHeadersIgnoringCaseAndAccents)
{
    const QStringList headers = {"TOMBO", "descricao", "Unidade", "Setor", "Grupo", "SUB GRUPO", "Modelo", "Fornecedor", "Compra",
                                 "Valor", "Residual", "Vida Útil", "Serial", "Marca", "Estado", "NF", "Observações", "Cor", "Tombo"};
    const QList<ImportField> expected = {ImportField::Tombo,      ImportField::Descricao, ImportField::Unidade, ImportField::Setor,
                                         ImportField::Grupo,      ImportField::SubGrupo,  ImportField::Modelo,  ImportField::Fornecedor,
                                         ImportField::Compra,     ImportField::Valor,     ImportField::Residual, ImportField::VidaUtil,
                                         ImportField::Serial,     ImportField::Marca,     ImportField::Estado,  ImportField::NF,
                                         ImportField::Observacao, ImportField::Nenhum,    ImportField::Nenhum};
    EXPECT_EQ(assets::proposeMapping(headers), expected);
    // mappingErrors lists a field mapped to two columns, quoting both headers, before reporting
    // the required Unidade as having no column.
    EXPECT_EQ(assets::AssetImporter::mappingErrors({"A", "B"}, {ImportField::Grupo, ImportField::Grupo}),
              QStringList({"O campo Grupo está em duas colunas: 'A' e 'B'", "Nenhuma coluna para o campo obrigatório Unidade"}));
}

namespace {

// Seeds a fixed setup before each test. Units 1 and 2 each have a sector named Almoxarifado (10
// and 12), and sector 11 has no unit. There are two groups, one sub-group under group 1, one
// generic group, and asset 900 already holding tags T-OLD and SS-OLD. The almoxa database gets
// supplier 3 with a CNPJ. The clock is fixed so creation stamps can be compared exactly.
class ImportTest : public testsupport::SuiteFixture {
protected:
    ImportTest() : clock(QDateTime(QDate(2026, 5, 4), QTime(10, 30)))
    {
        run(QStringLiteral("bensat"), {
            "INSERT INTO FILIAL (FILIAL, DESCRICAO) VALUES (1, 'Sede')",
            "INSERT INTO FILIAL (FILIAL, DESCRICAO) VALUES (2, 'Anexo')",
            "INSERT INTO SETOR (SETOR, DESCRICAO, UNIDADE) VALUES (10, 'Almoxarifado', 1)",
            "INSERT INTO SETOR (SETOR, DESCRICAO, UNIDADE) VALUES (12, 'Almoxarifado', 2)",
            "INSERT INTO SETOR (SETOR, DESCRICAO, UNIDADE) VALUES (11, 'Recepção', NULL)",
            "INSERT INTO GRUPOP (GRUPO, DESCRICAO) VALUES (1, 'Móveis e Utensílios')",
            "INSERT INTO GRUPOP (GRUPO, DESCRICAO) VALUES (2, 'Informática')",
            "INSERT INTO GRUPO1 (GRUPO, DESCRICAO, GRUPOP) VALUES (5, 'Cadeiras', 1)",
            "INSERT INTO GRUPOGENERICO (INDICE, DESCRICAO) VALUES (7, 'Notebook')",
            "INSERT INTO BENSATONIO (PRODUTO, NOME, PLACA, PLACA2, GRUPO, UNIDADE) VALUES (900, 'Antigo', 'T-OLD', 'SS-OLD', 1, 1)",
        });
        run(QStringLiteral("almoxa"), {"INSERT INTO CADASTRO (FORNECEDOR, NOME, CGC, CODIGO, A_CODIGO1) VALUES (3, 'ACME LTDA', '12345678000195', 1, 1)"});
    }

    // Runs the statements in one transaction on the named database and commits them together.
    void run(const QString& db, const QStringList& sqls)
    {
        db::Connection c = t.attach(suite, db);
        db::Transaction tr(c);
        for (const QString& s : sqls)
            db::Statement::exec(tr, s);
        tr.commit();
    }

    // Returns the full path. The QFile is closed when it goes out of scope, so the file is
    // complete before the caller opens it.
    QString write(const QString& name, const QByteArray& bytes)
    {
        QFile f(files.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    }

    // An empty mapping is replaced by one proposed from the header row. That row is read through a
    // second reader, so the reader passed to run() still starts at the header. The importer gets
    // the bensat connection, an almoxa transaction, the value 4 (which reads back later in USER1
    // and USER2) and the fixed clock.
    assets::ImportResult import(const QString& path, assets::ImportOptions o = {}, std::function<bool(qint64, double)> progress = {})
    {
        auto reader = assets::SheetReader::open(path);
        if (o.mapping.isEmpty()) {
            auto head = assets::SheetReader::open(path);
            QVariantList cells;
            head->next(cells);
            QStringList headers;
            for (const QVariant& c : cells)
                headers << assets::cellText(c);
            o.mapping = assets::proposeMapping(headers);
        }
        assets::AssetImporter importer(sgbd->connection(data::Db::Bensat), sgbd->transaction(data::Db::Almoxa), 4, clock);
        return importer.run(*reader, o, std::move(progress));
    }

    // Reads the listed columns of the asset with that tag in a fresh transaction. Returns an empty
    // list if no asset has the tag.
    QVariantList asset(const QString& placa, const QString& columns)
    {
        db::Connection c = t.attach(suite, QStringLiteral("bensat"));
        db::Transaction tr(c);
        db::Statement st(tr, QStringLiteral("select %1 from BENSATONIO where PLACA = :P").arg(columns));
        st.setParam(QStringLiteral("P"), placa);
        st.open();
        QVariantList v;
        if (st.fetch())
            for (int i = 0; i < st.columnCount(); ++i)
                v << st.value(i);
        return v;
    }

    // Returns the first column of the first row as an integer, or -1 when the query returns no
    // row.
    qint64 count(const QString& sql)
    {
        db::Connection c = t.attach(suite, QStringLiteral("bensat"));
        db::Transaction tr(c);
        db::Statement st(tr, sql);
        st.open();
        return st.fetch() ? st.asInt64(0) : -1;
    }

    data::FixedClock clock;
    QTemporaryDir files;
};

// Thirteen columns. "Tombo SS" lands in PLACA2 and "Modelo Bensatonial" in GRUPOGENERICO, as the
// checks on A1 and A2 show.
const QByteArray kHeader = "Tombo;Tombo SS;Descrição;Unidade;Setor;Grupo;Sub-Grupo;Modelo Bensatonial;Fornecedor;Compra;Valor;Vida Util;Marca\n";

} // namespace

TEST_F(ImportTest, RowsGoInThroughTheAssetRulesAndRefusedRowsAreReportedByLineAndColumn)
{
    const QString path = write(QStringLiteral("bens.csv"), kHeader +
        "A1;S1;Cadeira giratória;Sede;Almoxarifado;Moveis e utensilios;Cadeiras;;12.345.678/0001-95;05/03/24;1.234,56;10;Flexform\n"
        "A2;;Notebook;2;Almoxarifado;2;;notebook;3;2024-01-31;999.5;5;Dell\n"
        "A3;;Mesa;Sede;Recepção;Moveis e Utensilio;;;;;;;\n"
        "A4;;Mesa;Sede;;1;;;;31/02/2024;;;\n"
        "A5;;Mesa;Sede;;1;;;;;1,2,3;;\n"
        "A6;;Mesa;Sede;;1;;;;;;301;\n"
        "A1;;Mesa;Sede;;1;;;;;;;\n"
        "A8;SS-OLD;Mesa;Sede;;1;;;;;;;\n"
        "A9;S1;Mesa;Sede;;1;;;;;;;\n"
        "A10;;Mesa;Sede;;1;;;99;;;;\n"
        "A11;;Mesa;Sede;;;;;;;;;\n"
        "A12;;Mesa;Sede;;1;;;;;;;Marca com bem mais de vinte letras\n"
        "A13;;Mesa;Sede;Recepção;1;Cadeiras;;;;;;\n"
        "T-OLD;;Mesa velha;Sede;;1;;;;;;;\n");
    const assets::ImportResult r = import(path);
    EXPECT_EQ(r.rows, 14);
    EXPECT_EQ(r.inserted, 3);
    EXPECT_EQ(r.skipped, 1);
    // "Moveis e utensilios" on A1 matches the group ignoring case and accents, but "Utensilio"
    // without the s on A3 does not. Duplicate tags are checked within the file (A1, S1) and
    // against stored assets (SS-OLD). Long values are quoted cut to 30 characters plus "..." next
    // to their real length.
    EXPECT_EQ(r.report, QStringList({
                            "Linha 4, Grupo: 'Moveis e Utensilio' não cadastrado",
                            "Linha 5, Compra: '31/02/2024' não é uma data válida",
                            "Linha 6, Valor: '1,2,3' não é um número",
                            "Linha 7, Vida Util: '301' fora do intervalo permitido (0 a 300)",
                            "Linha 8, Tombo: 'A1' repetido; já está na linha 2",
                            "Linha 9, Tombo SS: Tombo já utilizado, produto: 900!",
                            "Linha 10, Tombo SS: 'S1' repetido; já está na linha 2",
                            "Linha 11, Fornecedor: Cliente/Fornecedor não Cadastrado ('99')",
                            "Linha 12, Grupo: Campo 'Grupo' deve possuir um valor",
                            "Linha 13, Marca: 'Marca com bem mais de vinte le...' tem 34 caracteres; cabem 20",
                        }));
    EXPECT_EQ(r.refused, 10);

    // Typed values, lookups by description and by code, the sector of the row's unit, the
    // supplier by CNPJ, the creator stamped and the key from the generator.
    const QVariantList a1 = asset(QStringLiteral("A1"), QStringLiteral("NOME, UNIDADE, SETOR, GRUPO, GRUPO1, CLIFOR, COMPRA, VALOR, VIDAUTIL, MARCA, PLACA2, USER1, DATA1, CONTABIL, SELECAO, PRODUTO"));
    ASSERT_EQ(a1.size(), 16);
    EXPECT_EQ(a1[0].toString(), QStringLiteral("Cadeira giratória"));
    EXPECT_EQ(a1[1].toInt(), 1);
    EXPECT_EQ(a1[2].toInt(), 10);
    EXPECT_EQ(a1[3].toInt(), 1);
    EXPECT_EQ(a1[4].toInt(), 5);
    EXPECT_EQ(a1[5].toInt(), 3);
    EXPECT_EQ(a1[6].toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    EXPECT_DOUBLE_EQ(a1[7].toDouble(), 1234.56);
    EXPECT_EQ(a1[8].toInt(), 10);
    EXPECT_EQ(a1[9].toString().trimmed(), QStringLiteral("Flexform"));
    EXPECT_EQ(a1[10].toString(), QStringLiteral("S1"));
    EXPECT_EQ(a1[11].toInt(), 4);
    EXPECT_EQ(a1[12].toDateTime(), QDateTime(QDate(2026, 5, 4), QTime(10, 30)));
    EXPECT_EQ(a1[13].toString(), QStringLiteral("N"));
    EXPECT_EQ(a1[14].toString(), QStringLiteral("N"));
    // The new key comes from a generator, so the test only requires it to be above the seeded 900.
    EXPECT_GT(a1[15].toLongLong(), 900);
    const QVariantList a2 = asset(QStringLiteral("A2"), QStringLiteral("UNIDADE, SETOR, GRUPO, GRUPOGENERICO, CLIFOR, VALOR"));
    // A2 gives unit and group as codes, so its Almoxarifado is sector 12 of unit 2. The lower-case
    // "notebook" finds generic group 7 and the supplier is found by code 3.
    EXPECT_EQ(a2, QVariantList({2, 12, 2, 7, 3, 999.5}));
    // Sector 11 has a NULL unit and is accepted for a row in Sede.
    EXPECT_EQ(asset(QStringLiteral("A13"), QStringLiteral("SETOR, GRUPO1")), QVariantList({11, 5})); // a sector of every unit
    // The skipped row leaves the stored name as it was.
    EXPECT_EQ(asset(QStringLiteral("T-OLD"), QStringLiteral("NOME")), QVariantList({QStringLiteral("Antigo")}));

    // The same file again with "skip" adds nothing and refuses the same rows.
    const assets::ImportResult again = import(path);
    // The run above inserted 3, so now those 3 and T-OLD are all skipped. The table holds asset
    // 900 plus the 3 from the first run.
    EXPECT_EQ(again.inserted, 0);
    EXPECT_EQ(again.skipped, 4);
    EXPECT_EQ(count(QStringLiteral("select count(*) from BENSATONIO")), 4);
}

TEST_F(ImportTest, UpdateChangesOnlyWhatDiffersAndStampsTheChanger)
{
    const QString first = write(QStringLiteral("a.csv"), "Tombo;Descrição;Unidade;Grupo;Valor\nB1;Mesa;1;1;100\nB2;Cadeira;1;1;50\n");
    ASSERT_EQ(import(first).inserted, 2);
    assets::ImportOptions o;
    o.existing = assets::ExistingTags::Update;
    const assets::ImportResult same = import(first, o);
    // In Update mode, rows equal to what is stored count as unchanged and do not set USER2.
    EXPECT_EQ(same.unchanged, 2);
    EXPECT_EQ(same.updated, 0);
    EXPECT_TRUE(asset(QStringLiteral("B1"), QStringLiteral("USER2"))[0].isNull());

    const QString changed = write(QStringLiteral("b.csv"), "Tombo;Descrição;Unidade;Grupo;Valor\nB1;Mesa de reunião;1;1;100\nB2;Cadeira;1;1;50\n");
    const assets::ImportResult r = import(changed, o);
    EXPECT_EQ(r.updated, 1);
    EXPECT_EQ(r.unchanged, 1);
    // Only B1's description differs, so only B1 is rewritten and stamped in USER2 with the
    // importer's user 4. No new row appears, so the count is 900 plus B1 and B2.
    EXPECT_EQ(asset(QStringLiteral("B1"), QStringLiteral("NOME, USER2")), QVariantList({QStringLiteral("Mesa de reunião"), 4}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from BENSATONIO")), 3);
}

TEST_F(ImportTest, MissingLookupsAreCreatedOnceAndADryRunWritesNothing)
{
    const QString path = write(QStringLiteral("c.csv"),
                               "Tombo;Descrição;Unidade;Setor;Grupo;Sub-Grupo\n"
                               "C1;Mesa;Filial Norte;Portaria;Veículos;Carros\n"
                               "C2;Mesa;filial norte;PORTARIA;VEICULOS;carros\n"
                               "C3;Mesa;Sede;Portaria;Veículos;Carros\n"
                               "C4;Mesa;Sede;;Veículos;" + QByteArray(41, 'x') + "\n");
    assets::ImportOptions o;
    o.createLookups = true;
    o.dryRun = true;
    const assets::ImportResult dry = import(path, o);
    // The dry run refers to parents that do not exist yet by negative keys, for example the new
    // unit as -1 and the new group as -3. C2 differs from C1 only in case and accents and creates
    // nothing more. C3 creates a second "Portaria" because a sector belongs to its unit.
    const QStringList created = {"Unidade 'Filial Norte'", "Setor 'Portaria' (unidade -1)", "Grupo 'Veículos'", "Sub-Grupo 'Carros' (grupo -3)",
                                 "Setor 'Portaria' (unidade 1)"};
    EXPECT_EQ(dry.inserted, 3);
    EXPECT_EQ(dry.created, created);
    // C4's 41-character sub-group is over the 40-character limit for a new entry, so the row is
    // refused and only three rows count as inserted.
    EXPECT_EQ(dry.report, QStringList({"Linha 5, Sub-Grupo: '" + QString(41, u'x') + "' não cadastrado e longo demais para cadastrar (cabem 40 caracteres)"}));
    // A dry run reports the same counts and creations but leaves the database as seeded: one asset
    // and two units.
    EXPECT_EQ(count(QStringLiteral("select count(*) from BENSATONIO")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from FILIAL")), 2);

    o.dryRun = false;
    const assets::ImportResult r = import(path, o);
    EXPECT_EQ(r.inserted, 3);
    // The real run gives the same report as the dry run. Each new lookup is stored once, and C1
    // and C2 end up with the same sector.
    EXPECT_EQ(r.report, dry.report);
    EXPECT_EQ(count(QStringLiteral("select count(*) from FILIAL")), 3);
    EXPECT_EQ(count(QStringLiteral("select count(*) from GRUPOP where DESCRICAO = 'Veículos'")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from SETOR where DESCRICAO = 'Portaria'")), 2); // one per unit
    EXPECT_EQ(count(QStringLiteral("select count(*) from GRUPO1 G join GRUPOP P on P.GRUPO = G.GRUPOP where G.DESCRICAO = 'Carros' and P.DESCRICAO = 'Veículos'")), 1);
    EXPECT_EQ(asset(QStringLiteral("C1"), QStringLiteral("SETOR")), asset(QStringLiteral("C2"), QStringLiteral("SETOR")));
}

TEST_F(ImportTest, ACancelledRunLeavesNothingAndAFileThatGoesBadWritesNothing)
{
    QByteArray rows = "Tombo;Descrição;Unidade;Grupo\n";
    for (int i = 0; i < 450; ++i)
        rows += "D" + QByteArray::number(i) + ";Mesa;1;1\n";
    const QString path = write(QStringLiteral("d.csv"), rows);
    int calls = 0;
    // The callback returns true on its first call and false on its second, which cancels the run.
    // At that point 400 rows have been read, and the table still holds only the seeded asset, so
    // nothing from the cancelled run is kept.
    const assets::ImportResult r = import(path, {}, [&](qint64, double) { return ++calls < 2; });
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.rows, 400);
    EXPECT_EQ(count(QStringLiteral("select count(*) from BENSATONIO")), 1);

    const QString bad = write(QStringLiteral("e.csv"), rows + "Z1;\"Mesa;1;1\n");
    try {
        import(bad);
        ADD_FAILURE() << "read a broken file";
    } catch (const assets::SheetError& e) {
        // The read error propagates out of import() instead of going into the report. The count
        // below shows that the 450 valid rows before it were not stored either.
        EXPECT_EQ(e.text(), QStringLiteral("Linha 452: aspas abertas e não fechadas"));
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from BENSATONIO")), 1);
}

TEST_F(ImportTest, XlsxFirstSheetWithSharedAndInlineTextNumbersAndDates)
{
    const QString path = files.filePath(QStringLiteral("f.xlsx"));
    lxw_workbook* wb = workbook_new(path.toUtf8().constData());
    // Only the first sheet, "Bens", is imported. "Outra" also has a Tombo header but must be
    // ignored.
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Bens");
    lxw_worksheet* other = workbook_add_worksheet(wb, "Outra");
    // A date format on the cell makes it a real spreadsheet date, not text.
    lxw_format* date = workbook_add_format(wb);
    format_set_num_format(date, "dd/mm/yyyy");
    const char* headers[] = {"Tombo", "Descrição", "Unidade", "Grupo", "Compra", "Valor", "Vida Útil"};
    for (int c = 0; c < 7; ++c)
        worksheet_write_string(ws, 0, c, headers[c], nullptr);
    // The tag is stored as the number 1001 and has to come back as the tag "1001".
    worksheet_write_number(ws, 1, 0, 1001, nullptr); // a tag typed as a number
    worksheet_write_string(ws, 1, 1, "Cadeira giratória", nullptr);
    worksheet_write_string(ws, 1, 2, "Sede", nullptr);
    worksheet_write_number(ws, 1, 3, 1, nullptr);
    lxw_datetime when = {2023, 7, 15, 0, 0, 0};
    worksheet_write_datetime(ws, 1, 4, &when, date);
    worksheet_write_number(ws, 1, 5, 1234.56, nullptr);
    worksheet_write_number(ws, 1, 6, 8, nullptr);
    // A gap of empty rows and cells, then a row whose group is wrong.
    worksheet_write_string(ws, 4, 0, "X2", nullptr);
    worksheet_write_string(ws, 4, 2, "Sede", nullptr);
    worksheet_write_string(ws, 4, 3, "Sem Grupo", nullptr);
    worksheet_write_string(other, 0, 0, "Tombo", nullptr);
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);

    const assets::ImportResult r = import(path);
    EXPECT_EQ(r.inserted, 1);
    EXPECT_EQ(r.report, QStringList({"Linha 5, Grupo: 'Sem Grupo' não cadastrado"}));
    EXPECT_EQ(asset(QStringLiteral("1001"), QStringLiteral("NOME, UNIDADE, GRUPO, COMPRA, VALOR, VIDAUTIL")),
              QVariantList({QStringLiteral("Cadeira giratória"), 1, 1, QDateTime(QDate(2023, 7, 15), QTime(0, 0)), 1234.56, 8}));
}
