/*
 * Converts between RTF and plain text without a full RTF parser. rtfToPlain walks the text once,
 * keeping a stack of per-group skip flags so font tables, pictures and unknown destinations drop
 * out. It turns paragraph, tab, hex and Unicode controls back into characters. plainToRtf escapes
 * each character and wraps the body in a fixed header. Text that does not start with the RTF
 * signature passes through unchanged.
 */
#include "RtfText.h"

#include <data/IniFile.h>

#include <QStringList>
#include <vector>

namespace ui {

bool looksLikeRtf(const QString& text)
{
    return text.startsWith(QLatin1String("{\\rtf"));
}

QString rtfToPlain(const QString& rtf)
{
    if (!looksLikeRtf(rtf))
        return rtf;
    static const QStringList skippedGroups = {QStringLiteral("fonttbl"), QStringLiteral("colortbl"), QStringLiteral("stylesheet"),
                                              QStringLiteral("info"), QStringLiteral("pict"), QStringLiteral("header"), QStringLiteral("footer")};
    QString out;
    // One skip flag per open group; a new group starts with its parent's flag, and the bottom
    // entry is never popped, so a stray closing brace cannot empty the stack.
    std::vector<bool> skipping{false};
    int unicodeSkip = 1;   // characters that stand in for a \u character
    int pendingSkip = 0;
    const qsizetype n = rtf.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = rtf[i];
        if (c == u'{') {
            skipping.push_back(skipping.back());
            continue;
        }
        if (c == u'}') {
            if (skipping.size() > 1)
                skipping.pop_back();
            continue;
        }
        if (c == u'\r' || c == u'\n')
            continue;
        if (c != u'\\') {
            if (pendingSkip > 0) {
                --pendingSkip;
                continue;
            }
            if (!skipping.back())
                out += c;
            continue;
        }
        // A control: \\ \{ \} \'hh \* or a word with an optional number and one blank.
        if (++i >= n)
            break;
        const QChar d = rtf[i];
        if (d == u'\\' || d == u'{' || d == u'}') {
            if (!skipping.back())
                out += d;
            continue;
        }
        if (d == u'\'') {
            // Two hex digits name a Windows-1252 byte, decoded through IniFile::fromWin1252; i is
            // left on the second digit so the loop's ++i moves past it.
            const int code = rtf.mid(i + 1, 2).toInt(nullptr, 16);
            i += 2;
            if (pendingSkip > 0) {
                --pendingSkip;
                continue;
            }
            if (!skipping.back())
                out += data::IniFile::fromWin1252(QByteArray(1, static_cast<char>(code)));
            continue;
        }
        if (d == u'*') {
            skipping.back() = true; // an optional destination this reader does not know
            continue;
        }
        if (!d.isLetter()) {
            if (d == u'~' && !skipping.back())
                out += QChar(0xA0);
            continue;
        }
        qsizetype j = i;
        while (j < n && rtf[j].isLetter())
            ++j;
        const QString word = rtf.mid(i, j - i);
        qsizetype k = j;
        if (k < n && (rtf[k] == u'-' || rtf[k].isDigit()))
            ++k;
        while (k < n && rtf[k].isDigit())
            ++k;
        const QString number = rtf.mid(j, k - j);
        // A single space after the word only ends it and is consumed; otherwise i stops on the
        // word's last character so the next one is read normally. Example: "\fs20 Text" yields
        // word fs, number 20, and output resumes at T.
        i = (k < n && rtf[k] == u' ') ? k : k - 1;
        if (skippedGroups.contains(word)) {
            skipping.back() = true;
        } else if (skipping.back()) {
            continue;
        } else if (word == u"par" || word == u"line") {
            out += u'\n';
        } else if (word == u"tab") {
            out += u'\t';
        } else if (word == u"uc") {
            unicodeSkip = number.toInt();
        } else if (word == u"u") {
            int code = number.toInt();
            if (code < 0)
                code += 65536;
            out += QChar(static_cast<char16_t>(code));
            pendingSkip = unicodeSkip;
        }
    }
    // Trailing line breaks, such as the one from the closing \par that plainToRtf always adds, are
    // dropped, so "a\nb" survives a round trip unchanged.
    while (out.endsWith(u'\n'))
        out.chop(1);
    return out;
}

QString plainToRtf(const QString& text)
{
    QString body;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (c == u'\\' || c == u'{' || c == u'}') {
            body += u'\\';
            body += c;
        } else if (c == u'\n') {
            body += QStringLiteral("\\par\n");
        } else if (c == u'\t') {
            body += QStringLiteral("\\tab ");
        } else if (u < 0x80) {
            body += c;
        } else {
            const QByteArray b = data::IniFile::toWin1252(QString(c));
            if (b != "?")
                body += QStringLiteral("\\'%1").arg(static_cast<unsigned char>(b[0]), 2, 16, QLatin1Char('0'));
            else
                body += QStringLiteral("\\u%1?").arg(static_cast<qint16>(u));
        }
    }
    return QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Arial;}}\\uc1\\pard\\f0\\fs20 ") + body + QStringLiteral("\\par\n}");
}

} // namespace ui
