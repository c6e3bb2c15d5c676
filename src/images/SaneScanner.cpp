#include "Chooser.h"
#include "Scanner.h"

#include <data/Prompter.h>

#include <sane/sane.h>

#include <chrono>
#include <set>
#include <thread>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <atomic>
#include <cstring>

namespace images {

namespace {

// The threads of this process, by their ids in /proc.
std::set<QString> threadIds()
{
    const QStringList ids = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return {ids.begin(), ids.end()};
}

// Backends read the device on a thread of their own, which sane_cancel() kills at once and
// asynchronously. Killed while it starts or ends (allocating memory, loading symbols), it
// would leave a lock of the C library held for good, and every later scan, or the driver's
// unloading, would wait on it forever. So before the cancel, the threads started since
// `before` are given until they have ended or sleep in the kernel (blocked on a full pipe,
// waiting for the device), where the kill takes them cleanly; a busy one, up to a second.
void settleReaderThreads(const std::set<QString>& before)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    for (;;) {
        bool busy = false;
        for (const QString& id : threadIds()) {
            if (before.count(id))
                continue;
            QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(id));
            if (!stat.open(QIODevice::ReadOnly))
                continue; // ended meanwhile
            // "tid (name) S ...": the state follows the name's closing parenthesis.
            const QByteArray line = stat.readAll();
            const qsizetype close = line.lastIndexOf(')');
            const char state = close >= 0 && close + 2 < line.size() ? line.at(close + 2) : 'R';
            if (state == 'R')
                busy = true;
        }
        if (!busy || std::chrono::steady_clock::now() > deadline)
            return;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

// Turns the bytes of one single-pass frame into an image; null for layouts we do not read.
QImage toImage(const SANE_Parameters& p, const QByteArray& bytes)
{
    const int width = p.pixels_per_line, bpl = p.bytes_per_line;
    if (width <= 0 || bpl <= 0)
        return {};
    const int lines = p.lines > 0 ? p.lines : int(bytes.size() / bpl);
    if (lines <= 0 || bytes.size() < qsizetype(lines) * bpl)
        return {};
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    const bool rgb = p.format == SANE_FRAME_RGB;
    if (!rgb && p.format != SANE_FRAME_GRAY)
        return {};
    QImage image(width, lines, rgb ? QImage::Format_RGB888 : QImage::Format_Grayscale8);
    for (int y = 0; y < lines; ++y) {
        const uchar* in = data + qsizetype(y) * bpl;
        uchar* out = image.scanLine(y);
        const int samples = rgb ? width * 3 : width;
        switch (p.depth) {
        case 8:
            std::memcpy(out, in, samples);
            break;
        case 16: // native-endian words; the high byte is enough for a JPEG
            for (int i = 0; i < samples; ++i) {
                quint16 v;
                std::memcpy(&v, in + 2 * i, 2);
                out[i] = uchar(v >> 8);
            }
            break;
        case 1: // a set bit is black
            if (rgb)
                return {};
            for (int i = 0; i < width; ++i)
                out[i] = (in[i / 8] & (0x80 >> (i % 8))) ? 0 : 255;
            break;
        default:
            return {};
        }
    }
    return image;
}

class SaneScanner : public Scanner {
public:
    SaneScanner() { m_loaded = sane_init(nullptr, nullptr) == SANE_STATUS_GOOD; }
    ~SaneScanner() override
    {
        if (m_loaded)
            sane_exit();
    }
    bool loaded() override { return m_loaded; }
    QStringList devices() override
    {
        m_names.clear();
        const SANE_Device** list = nullptr;
        if (!m_loaded || sane_get_devices(&list, SANE_TRUE) != SANE_STATUS_GOOD || !list)
            return {};
        QStringList shown;
        for (int i = 0; list[i]; ++i) {
            m_names << QString::fromLocal8Bit(list[i]->name);
            shown << QStringLiteral("%1 %2 (%3)")
                         .arg(QString::fromLocal8Bit(list[i]->vendor), QString::fromLocal8Bit(list[i]->model),
                              QString::fromLocal8Bit(list[i]->name));
        }
        return shown;
    }
    Page scan(int device) override
    {
        if (device < 0 || device >= m_names.size())
            return {{}, QString::fromLatin1(sane_strstatus(SANE_STATUS_INVAL))};
        SANE_Handle h = nullptr;
        SANE_Status s = sane_open(m_names[device].toLocal8Bit().constData(), &h);
        if (s != SANE_STATUS_GOOD)
            return {{}, QString::fromLatin1(sane_strstatus(s))};
        Page page = read(h);
        sane_close(h);
        if (m_cancel)
            return {{}, {}, true};
        return page;
    }
    // The flag is checked between reads, so a cancel before the device opened is not lost.
    void cancel() override { m_cancel = true; }

private:
    Page read(SANE_Handle h)
    {
        const std::set<QString> before = threadIds();
        SANE_Status s = m_cancel ? SANE_STATUS_CANCELLED : sane_start(h);
        SANE_Parameters p{};
        if (s == SANE_STATUS_GOOD)
            s = sane_get_parameters(h, &p);
        QByteArray bytes;
        if (s == SANE_STATUS_GOOD) {
            if (p.lines > 0)
                bytes.reserve(qsizetype(p.lines) * p.bytes_per_line);
            SANE_Byte chunk[64 * 1024];
            SANE_Int got = 0;
            while (!m_cancel && (s = sane_read(h, chunk, sizeof chunk, &got)) == SANE_STATUS_GOOD)
                bytes.append(reinterpret_cast<const char*>(chunk), got);
            if (m_cancel)
                s = SANE_STATUS_CANCELLED;
            if (s == SANE_STATUS_EOF)
                s = SANE_STATUS_GOOD;
        }
        // Only the first page is wanted; a feeder keeps the rest.
        settleReaderThreads(before);
        sane_cancel(h);
        if (s != SANE_STATUS_GOOD)
            return {{}, QString::fromLatin1(sane_strstatus(s))};
        QImage image = toImage(p, bytes);
        if (image.isNull())
            return {{}, QString::fromLatin1(sane_strstatus(SANE_STATUS_UNSUPPORTED))};
        return {image, {}};
    }

    bool m_loaded = false;
    QStringList m_names;
    std::atomic<bool> m_cancel = false;
};

} // namespace

std::unique_ptr<Scanner> saneScanner()
{
    return std::make_unique<SaneScanner>();
}

std::optional<QImage> scanPage(Scanner& scanner, Chooser& chooser, data::Prompter& prompter, const ScanRunner& run,
                               data::MessageKind problemKind)
{
    const auto problem = [&prompter, problemKind](const QString& text) {
        prompter.message(problemKind, text, static_cast<data::Buttons>(data::Button::Ok));
    };
    if (!scanner.loaded()) {
        problem(QStringLiteral("Twain não esta instalado corretamente"));
        return std::nullopt;
    }
    const QStringList devices = scanner.devices();
    if (devices.isEmpty()) {
        prompter.warning(QStringLiteral("Nenhum scanner encontrado."));
        return std::nullopt;
    }
    int device = 0;
    if (devices.size() > 1) {
        device = chooser.choose(QStringLiteral("Selecione o scanner"), devices);
        if (device < 0 || device >= devices.size()) {
            problem(QStringLiteral("Cancelado"));
            return std::nullopt;
        }
    }
    Scanner::Page page = run ? run(scanner, device) : scanner.scan(device);
    if (page.cancelled) {
        problem(QStringLiteral("Cancelado"));
        return std::nullopt;
    }
    if (page.image.isNull()) {
        prompter.error(QStringLiteral("Erro no scanner: ") + page.error);
        return std::nullopt;
    }
    return page.image;
}

} // namespace images
