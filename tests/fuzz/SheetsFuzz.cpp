// Feeds arbitrary bytes to the spreadsheet readers: as CSV from memory, and as the sheet of a
// file that claims to be XLSX (and, with the right first bytes, is one). Every row is read to
// the end; a reader may refuse the file with its message but never crash, hang or grow.

#include <assets/SheetReader.h>

#include <QDir>
#include <QFile>
#include <QVariantList>

#include <cstddef>
#include <cstdint>

namespace {

void readAll(assets::SheetReader& r)
{
    QVariantList cells;
    qint64 last = 0;
    while (r.next(cells)) {
        if (r.line() < last || r.fraction() < 0 || r.fraction() > 1)
            __builtin_trap();
        last = r.line();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    try {
        if (data[0] & 1) {
            auto r = assets::SheetReader::csv(bytes);
            readAll(*r);
        } else {
            static const QString path = QDir::temp().filePath(QStringLiteral("fuzz_sheets_%1.xlsx").arg(::getpid()));
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return 0;
            f.write(bytes);
            f.close();
            auto r = assets::SheetReader::open(path);
            readAll(*r);
        }
    } catch (const assets::SheetError&) {
        // refused with a message: what a bad file should get
    }
    return 0;
}
