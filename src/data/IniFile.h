#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace data {

// A Windows-style INI file: "[section]" lines and "key=value" lines. Sections and keys are
// found in any case; CRLF or LF line ends; text in WIN1252 (as Windows writes it) unless the
// file is valid UTF-8 with a byte-order mark. Writing keeps the other lines as they were;
// a file with a secret among its keys (senha, chave) is written readable by its owner only.
class IniFile {
public:
    IniFile() = default;
    explicit IniFile(const QString& path);

    bool load(const QString& path);
    bool exists() const { return m_exists; }
    const QString& path() const { return m_path; }

    QString value(const QString& section, const QString& key, const QString& fallback = {}) const;
    bool contains(const QString& section, const QString& key) const;
    QStringList keys(const QString& section) const;
    // Sets a value and saves the file (WIN1252, CRLF).
    bool setValue(const QString& section, const QString& key, const QString& value);

    // WIN1252 decoding as Windows does it (0x80-0x9F are not control characters there).
    static QString fromWin1252(const QByteArray& bytes);
    static QByteArray toWin1252(const QString& text);

private:
    struct Line {
        QString text;
        QString section; // for key lines: the section they belong to
        QString key;     // empty for section headers, comments and blanks
        QString value;
    };
    const Line* find(const QString& section, const QString& key) const;
    bool save() const;

    QString m_path;
    bool m_exists = false;
    std::vector<Line> m_lines;
};

} // namespace data
