/*
 * Holds an INI file as its list of lines, so writing a value keeps comments, blank lines, order
 * and unknown lines as they were. load decodes the bytes as UTF-8 when a BOM leads and as WIN1252
 * otherwise, and records each key line's section, key and trimmed value; find, value, contains and
 * keys search those records without regard to case. setValue edits or inserts a line and saves at
 * once, writing WIN1252 with CR LF endings, owner-only when any key is secret.
 */
#include "IniFile.h"

#include "PrivateFile.h"

#include <db/Secrets.h>

#include <QFile>
#include <QSaveFile>

namespace data {

namespace {

// Code points of bytes 0x80-0x9F in WIN1252 (0 where the byte is undefined).
constexpr char16_t kWin1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

} // namespace

QString IniFile::fromWin1252(const QByteArray& bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* p = out.data();
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        // Bytes 0x80-0x9F with a table entry map to it; undefined ones and every other byte keep
        // their own value, so 0xE9 becomes U+00E9.
        const char16_t mapped = (b >= 0x80 && b < 0xA0 && kWin1252High[b - 0x80]) ? kWin1252High[b - 0x80] : char16_t(b);
        *p++ = QChar(mapped);
    }
    return out;
}

QByteArray IniFile::toWin1252(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        char byte = '?';
        // Characters below 0x80 or in 0xA0-0xFF take one byte each; others are searched in the
        // table and become '?' when absent, so U+20AC gives 0x80 and U+4E2D gives '?'.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            byte = static_cast<char>(u);
        } else {
            for (int i = 0; i < 32; ++i)
                if (kWin1252High[i] == u)
                    byte = static_cast<char>(0x80 + i);
        }
        out += byte;
    }
    return out;
}

IniFile::IniFile(const QString& path)
{
    load(path);
}

bool IniFile::load(const QString& path)
{
    m_path = path;
    m_lines.clear();
    QFile f(path);
    // A missing file still sets m_path, so a later setValue writes to that path.
    m_exists = f.open(QIODevice::ReadOnly);
    if (!m_exists)
        return false;
    QByteArray bytes = f.readAll();
    QString text;
    // A file read as UTF-8 is still written back as WIN1252 by save.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        text = QString::fromUtf8(bytes.mid(3));
    else
        text = fromWin1252(bytes);
    QString section;
    for (QString raw : text.split(u'\n')) {
        if (raw.endsWith(u'\r'))
            raw.chop(1);
        Line line;
        line.text = raw;
        const QString t = raw.trimmed();
        // A header line starts a new section; key lines before any header get an empty section
        // name, and lines starting with ';' or lacking '=' are kept as text only.
        if (t.startsWith(u'[') && t.endsWith(u']')) {
            section = t.mid(1, t.size() - 2).trimmed();
        } else if (!t.isEmpty() && !t.startsWith(u';') && t.contains(u'=')) {
            const qsizetype eq = t.indexOf(u'=');
            line.section = section;
            line.key = t.left(eq).trimmed();
            // Only the first '=' splits, so "a=b=c" gives key a and value "b=c".
            line.value = t.mid(eq + 1).trimmed();
        }
        m_lines.push_back(std::move(line));
    }
    // Splitting text that ends in a newline leaves an empty last piece; dropping it keeps each
    // save from adding a blank line.
    if (!m_lines.empty() && m_lines.back().text.isEmpty())
        m_lines.pop_back();
    return true;
}

const IniFile::Line* IniFile::find(const QString& section, const QString& key) const
{
    // When a key is repeated in a section, the first match wins.
    for (const Line& l : m_lines)
        if (!l.key.isEmpty() && l.section.compare(section, Qt::CaseInsensitive) == 0 && l.key.compare(key, Qt::CaseInsensitive) == 0)
            return &l;
    return nullptr;
}

QString IniFile::value(const QString& section, const QString& key, const QString& fallback) const
{
    const Line* l = find(section, key);
    return l ? l->value : fallback;
}

bool IniFile::contains(const QString& section, const QString& key) const
{
    return find(section, key) != nullptr;
}

QStringList IniFile::keys(const QString& section) const
{
    QStringList out;
    for (const Line& l : m_lines)
        if (!l.key.isEmpty() && l.section.compare(section, Qt::CaseInsensitive) == 0)
            out << l.key;
    return out;
}

bool IniFile::setValue(const QString& section, const QString& key, const QString& value)
{
    if (auto* l = const_cast<Line*>(find(section, key))) {
        // The line is rebuilt from the trimmed key, so "  Key = old" becomes "Key=new".
        l->text = l->key + u'=' + value;
        l->value = value;
        return save();
    }
    // After the section's last line, or a new section at the end.
    qsizetype insertAt = -1;
    QString current;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const QString t = m_lines[i].text.trimmed();
        if (t.startsWith(u'[') && t.endsWith(u']'))
            current = t.mid(1, t.size() - 2).trimmed();
        // insertAt ends one past the last non-blank line under a matching header, so a new key
        // goes before trailing blank lines; if the section appears twice, the later block wins.
        if (current.compare(section, Qt::CaseInsensitive) == 0 && !t.isEmpty())
            insertAt = static_cast<qsizetype>(i) + 1;
    }
    Line line{key + u'=' + value, section, key, value};
    if (insertAt < 0) {
        // The new header line has no key, so find and keys skip it.
        m_lines.push_back({u'[' + section + u']', {}, {}, {}});
        m_lines.push_back(std::move(line));
    } else {
        m_lines.insert(m_lines.begin() + insertAt, std::move(line));
    }
    return save();
}

bool IniFile::save() const
{
    QString all;
    bool secret = false;
    for (const Line& l : m_lines) {
        all += l.text + QStringLiteral("\r\n");
        // One secret key anywhere sends the whole file through writeOwnerOnly.
        secret = secret || (!l.key.isEmpty() && db::isSecretName(l.key));
    }
    // config.ini carries the database password (and maybe the cipher key).
    if (secret)
        return writeOwnerOnly(m_path, toWin1252(all));
    // QSaveFile replaces the target only on commit, so a failed write leaves the old file in
    // place.
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(toWin1252(all));
    return f.commit();
}

} // namespace data
