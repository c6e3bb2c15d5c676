// The XLSX parts read as raw bytes: values decoded as an XML parser would, whatever the size
// of the pieces the part arrives in.
#include <assets/SheetReader.h>
#include <assets/XlsxScan.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <cstring>

namespace {

// A part served from memory; chunk sizes of a few bytes cut every tag, entity and value
// somewhere.
assets::xlsx::ReadFn source(const std::string& bytes)
{
    // The lambda owns a copy of the bytes and its read position. Each call copies up to max bytes
    // and returns the count, reaching 0 once all are served. For example, 10 bytes read 3 at a
    // time come as 3, 3, 3, 1, then 0.
    return [bytes, at = size_t(0)](char* into, qint64 max) mutable -> qint64 {
        const size_t n = std::min(size_t(max), bytes.size() - at);
        std::memcpy(into, bytes.data() + at, n);
        at += n;
        return qint64(n);
    };
}

// Sizes run from one byte to 65536; the largest takes each test part in a single read, while the
// smallest split it everywhere.
const qint64 kChunks[] = {1, 2, 3, 5, 8, 1 << 16};

// A row as text that tells the cell types apart: null, 1.5 (number), "x" (text).
std::string show(const QVariantList& cells)
{
    QStringList parts;
    // Numbers use up to 15 significant digits, so a stored -2E3 shows as -2000 and 1.5 stays 1.5;
    // booleans come back as quoted text.
    for (const QVariant& c : cells)
        parts << (c.isNull() ? QStringLiteral("null")
                  : c.typeId() == QMetaType::Double ? QString::number(c.toDouble(), 'g', 15)
                                                    : u'"' + c.toString() + u'"');
    return parts.join(u", ").toStdString();
}

// The dimension before sheetData and the mergeCells after it surround the rows, so the reader has
// to pass over elements outside the rows.
std::string sheet(const std::string& rows)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
           "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><dimension ref=\"A1:C3\"/>"
           "<sheetData>" +
           rows + "</sheetData><mergeCells count=\"0\"/></worksheet>";
}

// SheetRows is given the chunk size for its reads. next fills one row of cells and returns false
// at the end, and row() then gives the sheet row number of the row just read.
std::string readSheet(const std::string& xml, const QStringList& shared, qint64 chunk, QList<qint64>* lines = nullptr)
{
    assets::xlsx::SheetRows rows(source(xml), shared, chunk);
    std::string out;
    QVariantList cells;
    while (rows.next(cells)) {
        out += show(cells) + "\n";
        if (lines)
            *lines << rows.row();
    }
    return out;
}

std::string sheetError(const std::string& xml, const QStringList& shared)
{
    // Errors are checked at one chunk size, 3; an empty string means nothing was thrown.
    try {
        readSheet(xml, shared, 3);
    } catch (const assets::SheetError& e) {
        return e.text().toStdString();
    }
    return {};
}

} // namespace

TEST(XlsxScan, SheetValuesReadTheSameInAnyChunkSize)
{
    const QStringList shared = {QStringLiteral("zero"), QStringLiteral("um")};
    // In the third case, C3 leaves A and B null, D3 has only a style and reads null, E3 is shared
    // text 1 ("um"), and AA3 is column 27. The row therefore holds 27 cells, with the boolean 1
    // last as "S". In the fourth, the row without a reference becomes row 5, and its cells become
    // A5 to C5. In the fifth, row 6 and row 7, whose only text is spaces, count as blank, so only
    // row 8 is reported.
    const struct {
        const char* name;
        std::string rows;
        std::string expected;
        QList<qint64> lines;
    } cases[] = {
        {"entities, decimal and hexadecimal characters",
         R"(<row r="1"><c r="A1" t="inlineStr"><is><t>a &amp; b &lt;c&gt; &quot;d&quot; &apos;e&apos; A&#231;&#xE3;o &#x1F600;</t></is></c></row>)",
         "\"a & b <c> \"d\" 'e' Ação \xF0\x9F\x98\x80\"\n", {1}},
        {"inline rich runs joined, spaces kept, phonetic guide left out",
         "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><r><rPr><b/><sz val=\"11\"/></rPr><t xml:space=\"preserve\"> Mesa </t></r>"
         "<r><t>grande</t></r><rPh sb=\"0\" eb=\"1\"><t>mesa</t></rPh></is></c></row>",
         "\" Mesa grande\"\n", {2}},
        {"cells skipped by their references, empty cells, booleans and shared text",
         R"(<row r="3" spans="1:27"><c r="C3" s="2"><v>1.5</v></c><c r="D3" s="1"/><c r="E3" t="s"><v>1</v></c><c r="AA3" t="b"><v>1</v></c></row>)",
         "null, null, 1.5, null, \"um\", null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, "
         "null, null, null, null, null, null, \"S\"\n",
         {3}},
        {"cells and rows without references follow the previous ones; a formula's cached text",
         R"(<row r="4"><c r="B4"><v>-2E3</v></c></row><row><c><v>7</v></c><c t="str"><f>A1&amp;"y"</f><v>x&amp;y</v></c><c t="e"><v>#N/A</v></c></row>)",
         "null, -2000\n7, \"x&y\", \"#N/A\"\n", {4, 5}},
        {"blank rows skipped", R"(<row r="6"/><row r="7"><c r="A7" t="inlineStr"><is><t>  </t></is></c><c r="B7"/></row><row r="8"><c r="A8"><v>8</v></c></row>)",
         "8\n", {8}},
        {"prefixed names, comments, CDATA, line ends, '>' in an attribute",
         "<x:row r=\"9\"><!-- <c r=\"A9\"><v>0</v></c> --><x:c r=\"A9\" t=\"inlineStr\" x:note=\"a>b\"><x:is><x:t><![CDATA[<a&b>]]>c\r\nd\re</x:t></x:is></x:c>"
         "<x:c r=\"B9\"><x:v>12abc</x:v></x:c></x:row>",
         "\"<a&b>c\nd\ne\", \"12abc\"\n", {9}},
    };
    // Every case runs at every chunk size, and both the values and the reported row numbers must
    // match; in the last case 12abc, not a number, comes back as text.
    for (const auto& c : cases)
        for (const qint64 chunk : kChunks) {
            QList<qint64> lines;
            EXPECT_EQ(readSheet(sheet(c.rows), shared, chunk, &lines), c.expected) << c.name << ", chunk " << chunk;
            EXPECT_EQ(lines, c.lines) << c.name << ", chunk " << chunk;
        }
}

// Each si gives one entry, even an empty si or an empty t, so "fim" stays at index 4; runs are
// joined and the rPh phonetic text is dropped, as in "Sala 12".
TEST(XlsxScan, SharedStringsJoinRunsAndDecodeInAnyChunkSize)
{
    const std::string xml = "<?xml version=\"1.0\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"4\">"
                            "<si><t>Cadeira &amp; mesa</t></si>"
                            "<si><r><rPr><i/></rPr><t xml:space=\"preserve\">Sala </t></r><r><t>&#x31;2</t></r>"
                            "<rPh sb=\"0\" eb=\"4\"><t>sara</t></rPh><phoneticPr fontId=\"1\"/></si>"
                            "<si/><si><t/></si><si><t>fim</t></si></sst>";
    for (const qint64 chunk : kChunks)
        EXPECT_EQ(assets::xlsx::sharedStrings(source(xml), chunk),
                  QStringList({QStringLiteral("Cadeira & mesa"), QStringLiteral("Sala 12"), QString(), QString(), QStringLiteral("fim")}))
            << chunk;
}

TEST(XlsxScan, BrokenSheetsSayWhatAndWhere)
{
    // With a single shared string only index 0 exists, so the t="s" value 1 must fail as missing
    // text.
    const QStringList shared = {QStringLiteral("zero")};
    const std::string whole = sheet(R"(<row r="1"><c r="A1"><v>1</v></c></row><row r="2"><c r="A2" t="inlineStr"><is><t>x</t></is></c></row>)");
    // Keeps the well-formed sheet only up to the end of the given piece, truncating the part
    // there.
    auto cutAfter = [&whole](const std::string& piece) { return whole.substr(0, whole.find(piece) + piece.size()); };
    // Errors met while decoding characters say near which row they occurred, while structural ones
    // name the row itself. A sheet cut right after row 2 closes is reported in row 3.
    const struct {
        std::string xml;
        std::string error;
    } cases[] = {
        {sheet(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>a &nbsp; b</t></is></c></row>)"),
         "Planilha XLSX danificada perto da linha 1: entidade '&nbsp;' desconhecida"},
        {sheet(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>a & b</t></is></c></row>)"), "Planilha XLSX danificada perto da linha 1: '&' solto no texto"},
        {sheet(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>&#0;</t></is></c></row>)"), "Planilha XLSX danificada perto da linha 1: caractere '&#0;' inválido"},
        {sheet(R"(<row r="1"><c r="A1" t="s"><v>1</v></c></row>)"), "Planilha XLSX danificada: texto 1 inexistente na linha 1"},
        {sheet(R"(<row r="1"><c r="1A"><v>1</v></c></row>)"), "Planilha XLSX danificada: célula '1A' na linha 1"},
        {cutAfter(R"(<c r="A2" t="inlineStr"><is><t>x</t></is></c>)"), "Planilha XLSX danificada: a linha 2 não termina"},
        {cutAfter(R"(<c r="A2" t="inl)"), "Planilha XLSX danificada perto da linha 2: o texto termina no meio de um elemento"},
        {cutAfter(R"(<row r="2"><c r="A2" t="inlineStr"><is><t>x</t></is></c></row>)"), "Planilha XLSX danificada: a folha termina no meio da linha 3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sheetError(c.xml, shared), c.error) << c.xml;
}

// Writes a real workbook with libxlsxwriter and reads it back through SheetReader::open. Only rows
// 1 and 4 come back, since the blank rows between are skipped, with gaps as nulls, the rich runs
// joined and false read as "N".
TEST(XlsxScan, SpreadsheetWithSharedRichTextAndGapsReadsThroughTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rico.xlsx"));
    lxw_workbook* wb = workbook_new(path.toUtf8().constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    // The rich string list ends with a null entry, as libxlsxwriter requires.
    lxw_rich_string_tuple plain = {nullptr, const_cast<char*>("Mesa ")};
    lxw_rich_string_tuple strong = {bold, const_cast<char*>("<grande> & \"nova\"")};
    lxw_rich_string_tuple* rich[] = {&plain, &strong, nullptr};
    worksheet_write_string(ws, 0, 0, "Tombo", nullptr);
    worksheet_write_string(ws, 0, 3, "Descrição", nullptr);
    worksheet_write_number(ws, 3, 0, 17, nullptr);
    worksheet_write_rich_string(ws, 3, 3, rich, nullptr);
    worksheet_write_boolean(ws, 3, 4, 0, nullptr);
    // Closing writes the file, and reading depends on that having succeeded.
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);

    auto reader = assets::SheetReader::open(path);
    QVariantList cells;
    std::string rows;
    QList<qint64> lines;
    while (reader->next(cells)) {
        rows += show(cells) + "\n";
        lines << reader->line();
    }
    EXPECT_EQ(rows, "\"Tombo\", null, null, \"Descrição\"\n17, null, null, \"Mesa <grande> & \"nova\"\", \"N\"\n");
    EXPECT_EQ(lines, QList<qint64>({1, 4}));
    // After the last row, the reported progress is exactly 1.0.
    EXPECT_EQ(reader->fraction(), 1.0);
}
