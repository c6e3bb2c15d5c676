/*
 * Keeps a document's pages as a PageSink without holding them all decoded. Added pages sit in a
 * small most-recently-used cache of decoded pages; a page pushed out of it is encoded once with
 * encodePage and appended to a temporary file, its offset and length kept in the index. page()
 * serves from the cache or reads and decodes with decodePage. begin() must come before addPage and
 * resets the index, the cache and the file's contents for a new document.
 */
#include "PageStore.h"

#include <QDataStream>
#include <QDate>
#include <QIODevice>
#include <stdexcept>

namespace report {

namespace {

// Bumped whenever the layout below changes; a store never outlives its process, so this
// only guards against decoding bytes that are not a page at all.
constexpr quint32 kMagic = 0x42505031; // "BPP1"

enum class DataTag : quint8 { None, Double, Date, Integer, Text };

// A tag byte, then the value: float widens to double, every integer type to qint64 and dates to
// their Julian day; any other type is stored as its text, so after a round trip an Int comes back
// as LongLong.
void writeData(QDataStream& out, const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        out << static_cast<quint8>(DataTag::None);
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        out << static_cast<quint8>(DataTag::Double) << v.toDouble();
        break;
    case QMetaType::QDate:
        out << static_cast<quint8>(DataTag::Date) << static_cast<qint64>(v.toDate().toJulianDay());
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        out << static_cast<quint8>(DataTag::Integer) << v.toLongLong();
        break;
    default:
        out << static_cast<quint8>(DataTag::Text) << v.toString();
        break;
    }
}

QVariant readData(QDataStream& in)
{
    quint8 tag = 0;
    in >> tag;
    switch (static_cast<DataTag>(tag)) {
    case DataTag::None:
        return {};
    case DataTag::Double: {
        double d = 0;
        in >> d;
        return d;
    }
    case DataTag::Date: {
        qint64 jd = 0;
        in >> jd;
        return QDate::fromJulianDay(jd);
    }
    case DataTag::Integer: {
        qint64 n = 0;
        in >> n;
        return n;
    }
    case DataTag::Text: {
        QString s;
        in >> s;
        return s;
    }
    }
    // An unknown tag marks the stream corrupt, which decodePage's final status check turns into an
    // exception.
    in.setStatus(QDataStream::ReadCorruptData);
    return {};
}

} // namespace

QByteArray encodePage(const Page& page)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The stream version is fixed on both sides so encoding and decoding agree.
    out.setVersion(QDataStream::Qt_6_4);
    out << kMagic << static_cast<qint32>(page.number) << page.size.width() << page.size.height();
    out << static_cast<quint32>(page.fonts.size());
    for (const FontStyle& f : page.fonts)
        out << f.family << f.pointSize << f.bold << f.italic;
    out << static_cast<quint32>(page.images.size());
    for (const QImage& img : page.images)
        out << img;
    out << static_cast<quint32>(page.items.size());
    for (const Item& it : page.items) {
        out << static_cast<quint8>(it.kind) << it.font << it.align << it.band << it.rect.x() << it.rect.y() << it.rect.width()
            << it.rect.height() << it.colour << it.fill << it.pen << static_cast<qint32>(it.image) << it.text;
        writeData(out, it.data);
    }
    return bytes;
}

Page decodePage(const QByteArray& bytes)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    Page page;
    quint32 magic = 0;
    qint32 number = 0;
    double w = 0, h = 0;
    in >> magic >> number >> w >> h;
    // The magic is checked before any count is trusted.
    if (magic != kMagic)
        throw std::runtime_error("página do relatório ilegível no arquivo temporário");
    page.number = number;
    page.size = QSizeF(w, h);
    quint32 n = 0;
    in >> n;
    page.fonts.resize(n);
    for (FontStyle& f : page.fonts)
        in >> f.family >> f.pointSize >> f.bold >> f.italic;
    in >> n;
    page.images.resize(n);
    for (QImage& img : page.images)
        in >> img;
    in >> n;
    // Every item takes more than one byte, so a count above the byte length can only come from
    // damaged bytes; checking here keeps the resize below from allocating for it.
    if (in.status() != QDataStream::Ok || n > static_cast<quint32>(bytes.size()))
        throw std::runtime_error("página do relatório ilegível no arquivo temporário");
    page.items.resize(n);
    for (Item& it : page.items) {
        quint8 kind = 0;
        qint32 image = -1;
        double x = 0, y = 0, rw = 0, rh = 0;
        in >> kind >> it.font >> it.align >> it.band >> x >> y >> rw >> rh >> it.colour >> it.fill >> it.pen >> image >> it.text;
        it.kind = static_cast<ItemKind>(kind);
        it.rect = QRectF(x, y, rw, rh);
        it.image = image;
        it.data = readData(in);
    }
    if (in.status() != QDataStream::Ok)
        throw std::runtime_error("página do relatório ilegível no arquivo temporário");
    return page;
}

PageStore::PageStore() = default;

PageStore::~PageStore() = default;

void PageStore::begin(const PageSetup& setup)
{
    m_setup = setup;
    m_index.clear();
    // Also releases the previous document's index memory.
    m_index.shrink_to_fit();
    m_cache.clear();
    m_finished = false;
    m_end = 0;
    // The file of the previous document is reused; its bytes are simply overwritten.
    if (m_file && !m_file->resize(0))
        m_file.reset();
}

void PageStore::addPage(Page&& page)
{
    // The page just laid out is the one a preview shows next: it stays decoded and is only
    // encoded when it leaves the cache, so a short document (or the first page of a long
    // one) never touches the disk.
    m_index.push_back({kNotWritten, 0});
    remember(pageCount() - 1, std::make_shared<const Page>(std::move(page)));
}

std::shared_ptr<const Page> PageStore::page(int i)
{
    for (auto it = m_cache.begin(); it != m_cache.end(); ++it) {
        if (it->first == i) {
            // Moving the hit to the front keeps the list's back as the least recently used page.
            m_cache.splice(m_cache.begin(), m_cache, it);
            return it->second;
        }
    }
    // An index outside the list throws std::out_of_range from at().
    const Entry& e = m_index.at(static_cast<size_t>(i));
    if (e.offset == kNotWritten || !m_file->seek(e.offset))
        throw std::runtime_error(QStringLiteral("Não foi possível ler o arquivo temporário do relatório: %1").arg(m_file ? m_file->errorString() : QString()).toStdString());
    const QByteArray bytes = m_file->read(e.length);
    if (bytes.size() != static_cast<qsizetype>(e.length))
        throw std::runtime_error(QStringLiteral("Não foi possível ler o arquivo temporário do relatório: %1").arg(m_file->errorString()).toStdString());
    auto decoded = std::make_shared<const Page>(decodePage(bytes));
    remember(i, decoded);
    // The returned pointer stays valid after the page leaves the cache, since the caller shares
    // ownership.
    return decoded;
}

void PageStore::remember(int i, std::shared_ptr<const Page> page)
{
    m_cache.emplace_front(i, std::move(page));
    while (m_cache.size() > static_cast<size_t>(kCachedPages)) {
        const auto& [oldest, oldPage] = m_cache.back();
        // Pages already read back from the file keep their offset and are not written twice.
        if (m_index[static_cast<size_t>(oldest)].offset == kNotWritten)
            write(oldest, *oldPage);
        m_cache.pop_back();
    }
}

void PageStore::write(int i, const Page& page)
{
    // The temporary file is created only when the first page leaves the cache.
    if (!m_file) {
        auto file = std::make_unique<QTemporaryFile>();
        if (!file->open())
            throw std::runtime_error(QStringLiteral("Não foi possível criar o arquivo temporário do relatório: %1").arg(file->errorString()).toStdString());
        m_file = std::move(file);
    }
    const QByteArray bytes = encodePage(page);
    // Seeking to m_end is needed because page() moves the file position when it reads; each page
    // is appended after the last one written.
    if (!m_file->seek(m_end) || m_file->write(bytes) != bytes.size())
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo temporário do relatório: %1").arg(m_file->errorString()).toStdString());
    // A page encoded to 5000 bytes at m_end 12000 is indexed as (12000, 5000), and the next one
    // starts at 17000.
    m_index[static_cast<size_t>(i)] = {m_end, static_cast<quint32>(bytes.size())};
    m_end += bytes.size();
}

} // namespace report
