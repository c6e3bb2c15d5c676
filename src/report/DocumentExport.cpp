/*
 * Writes a document already laid out in a PageStore to PDF, XLSX or RTF, pulling pages from the
 * store one at a time. The spreadsheet and RTF writers regroup each page's texts by the band that
 * printed them (bandRows) and place each text by its left edge. PDF and RTF go through a QSaveFile
 * that is opened after removing the target and committed only at the end.
 */
#include "DocumentExport.h"

#include "PageStore.h"
#include "Painting.h"
#include "SheetWriter.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <map>
#include <stdexcept>

namespace report {

namespace {

[[noreturn]] void cannotWrite(const QString& fileName, const QString& why)
{
    throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(fileName, why).toStdString());
}

// The texts of each printed band of a page, left to right, bands in printing order.
std::vector<std::vector<const Item*>> bandRows(const Page& page)
{
    // Rows follow the order in which their band first appears on the page; empty texts and
    // non-texts are skipped. Items of band 3, band 1, band 3 give two rows: band 3's two texts,
    // then band 1's.
    std::vector<std::vector<const Item*>> rows;
    std::map<quint32, size_t> at;
    for (const Item& it : page.items) {
        if (it.kind != ItemKind::Text || it.text.isEmpty())
            continue;
        auto [pos, added] = at.try_emplace(it.band, rows.size());
        if (added)
            rows.emplace_back();
        rows[pos->second].push_back(&it);
    }
    for (auto& row : rows)
        std::stable_sort(row.begin(), row.end(), [](const Item* a, const Item* b) { return a->rect.left() < b->rect.left(); });
    return rows;
}

// Rounded to whole units, so lefts of 99.6 and 100.4 share column 100.
int columnKey(const Item& it) { return qRound(it.rect.left()); }

void openSaveFile(QSaveFile& file)
{
    // Removing first means that a write that fails and is never committed leaves nothing at that
    // name.
    QFile::remove(file.fileName());
    if (!file.open(QIODevice::WriteOnly))
        cannotWrite(file.fileName(), file.errorString());
}

void commit(QSaveFile& file)
{
    if (!file.commit())
        cannotWrite(file.fileName(), file.errorString());
}

QByteArray rtfText(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        // RTF's control characters are escaped; other characters below 0x20, tabs and line breaks
        // among them, are dropped.
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += '\\';
            out += static_cast<char>(u);
        } else if (u >= 0x20 && u < 0x80) {
            out += static_cast<char>(u);
        } else if (u >= 0xA0 && u <= 0xFF) {
            // Latin-1's upper half is Windows-1252's too: the accents of Portuguese.
            out += "\\'" + QByteArray::number(u, 16).rightJustified(2, '0');
        } else if (u >= 0x80) {
            out += "\\u" + QByteArray::number(static_cast<qint16>(u)) + '?';
        }
    }
    return out;
}

// 1440 twips per inch over 96 units per inch: 15 twips a unit.
constexpr double kTwipsPerUnit = 1440.0 / kUnitsPerInch;

} // namespace

void savePdf(PageStore& pages, const QString& fileName)
{
    QSaveFile file(fileName);
    openSaveFile(file);
    {
        // The sink lives in its own scope so it is destroyed before the file is committed.
        PdfSink sink(file);
        sink.begin(pages.setup());
        for (int i = 0; i < pages.pageCount(); ++i)
            sink.addPage(Page(*pages.page(i)));
        sink.finish();
    }
    commit(file);
}

void saveXlsx(PageStore& pages, const QString& fileName)
{
    // Columns are the distinct left edges of every text of the document.
    std::vector<int> edges;
    for (int i = 0; i < pages.pageCount(); ++i) {
        const auto page = pages.page(i);
        for (const Item& it : page->items)
            if (it.kind == ItemKind::Text && !it.text.isEmpty())
                edges.push_back(columnKey(it));
        std::sort(edges.begin(), edges.end());
        edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    }
    // 16384 is the most columns a worksheet may have.
    if (edges.size() > 16384)
        cannotWrite(fileName, QStringLiteral("colunas demais para uma planilha"));

    SheetWriter sheet(fileName);
    const int amount = sheet.format(QStringLiteral("#,##0.00"));
    const int date = sheet.format(QStringLiteral("dd/mm/yyyy"));
    for (int i = 0; i < pages.pageCount(); ++i) {
        const auto page = pages.page(i);
        for (const auto& band : bandRows(*page)) {
            for (const Item* it : band) {
                // Every text's rounded left edge is in edges, so lower_bound finds it exactly:
                // with edges 0, 120, 240 a text at 240 goes to column 2.
                const int col = static_cast<int>(std::lower_bound(edges.begin(), edges.end(), columnKey(*it)) - edges.begin());
                switch (it->data.typeId()) {
                case QMetaType::Double:
                    sheet.number(col, it->data.toDouble(), amount);
                    break;
                case QMetaType::LongLong:
                case QMetaType::Int:
                    sheet.number(col, static_cast<double>(it->data.toLongLong()));
                    break;
                case QMetaType::QDate:
                    sheet.dateTime(col, it->data.toDate(), QTime(), date);
                    break;
                default:
                    sheet.text(col, it->text);
                    break;
                }
            }
            sheet.nextRow();
        }
    }
    sheet.finish();
}

void saveRtf(PageStore& pages, const QString& fileName)
{
    QSaveFile file(fileName);
    openSaveFile(file);
    const PageSetup& setup = pages.setup();
    QByteArray head = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Liberation Sans;}}\n";
    // Paper size in twips with zero margins, so tab positions match page positions: a width of 794
    // units becomes \paperw11910.
    head += "\\paperw" + QByteArray::number(qRound(setup.size.width() * kTwipsPerUnit)) + "\\paperh" +
            QByteArray::number(qRound(setup.size.height() * kTwipsPerUnit)) + (setup.landscape ? "\\landscape" : "") +
            "\\margl0\\margr0\\margt0\\margb0\n";
    file.write(head);
    for (int i = 0; i < pages.pageCount(); ++i) {
        const auto page = pages.page(i);
        if (i > 0)
            file.write("\\page\n");
        for (const auto& band : bandRows(*page)) {
            QByteArray line = "\\pard\\plain\\f0";
            const FontStyle& font = page->fonts.at(band.front()->font);
            // One font per paragraph, the leftmost text's, in half-points: 8 pt gives \fs16.
            line += "\\fs" + QByteArray::number(qRound(font.pointSize * 2)) + (font.bold ? "\\b" : "");
            QByteArray text;
            bool first = true;
            for (const Item* it : band) {
                // A right-aligned text ends at its tab; any other starts at its tab.
                const bool right = (it->align & Qt::AlignRight) != 0;
                const double x = right ? it->rect.right() : it->rect.left();
                const int twips = qRound(x * kTwipsPerUnit);
                // A text at the very left edge gets no tab; only after another text does it get a
                // space.
                if (twips > 0) {
                    line += (right ? "\\tqr\\tx" : "\\tx") + QByteArray::number(twips);
                    text += "\\tab ";
                } else if (!first) {
                    text += ' ';
                }
                text += rtfText(it->text);
                first = false;
            }
            file.write(line + ' ' + text + "\\par\n");
        }
    }
    file.write("}\n");
    commit(file);
}

} // namespace report
