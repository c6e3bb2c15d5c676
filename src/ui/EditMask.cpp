/*
 * Turns an edit mask into a list of slots, one per shown position, and uses them in both
 * directions: display lays a stored value out under the mask, store reads the shown text back into
 * the value to keep, and qtInputMask restates the same slots in QLineEdit's mask language so the
 * control enforces what can be typed. Position i of the shown text is read against slot i, so
 * parse must fill the slots before the other methods are used.
 */
#include "EditMask.h"

#include <QStringList>

namespace ui {

EditMask EditMask::parse(const QString& mask)
{
    EditMask m;
    // Missing parts keep the defaults, which are literals saved and '_' as the blank. Only a
    // second part of exactly "0" (after trimming) turns saving literals off.
    const QStringList parts = mask.split(u';');
    const QString pattern = parts.value(0);
    if (parts.size() > 1)
        m.m_saveLiterals = parts[1].trimmed() != u"0";
    if (parts.size() > 2 && !parts[2].isEmpty())
        m.m_blank = parts[2][0];
    int conversion = 0;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        Slot s{Kind::Literal};
        switch (c.unicode()) {
        // '!', '>' and '<' only set a flag or the case state and add no slot, so they take no
        // position in the shown text.
        case u'!': m.m_dropLeadingBlanks = true; continue;
        case u'>':
            // A '>' directly followed by '<' is the "<>" that ends conversion, and both characters
            // are consumed.
            if (i + 1 < pattern.size() && pattern[i + 1] == u'<') {
                conversion = 0;
                ++i;
            } else {
                conversion = 1;
            }
            continue;
        case u'<': conversion = -1; continue;
        case u'\\':
            if (++i < pattern.size())
                s.literal = pattern[i];
            break;
        case u'0': s = {Kind::Digit, true}; break;
        case u'9': s = {Kind::Digit, false}; break;
        case u'L': s = {Kind::Letter, true}; break;
        case u'l': s = {Kind::Letter, false}; break;
        case u'A': s = {Kind::AlphaNum, true}; break;
        case u'a': s = {Kind::AlphaNum, false}; break;
        case u'C': s = {Kind::Any, true}; break;
        case u'c': s = {Kind::Any, false}; break;
        default: s.literal = c; break;
        }
        // Each slot keeps the case state in force when it was read, so a later '>' or '<' affects
        // only the slots after it.
        s.caseConversion = conversion;
        m.m_slots.push_back(s);
    }
    return m;
}

bool EditMask::fits(const Slot& s, QChar c) const
{
    switch (s.kind) {
    case Kind::Digit: return c.isDigit();
    case Kind::Letter: return c.isLetter();
    case Kind::AlphaNum: return c.isLetterOrNumber();
    case Kind::Any: return true;
    case Kind::Literal: return c == s.literal;
    }
    return false;
}

QString EditMask::display(const QString& stored) const
{
    QString out;
    qsizetype pos = 0;
    for (const Slot& s : m_slots) {
        // With "00/00;0;_" the stored "1203" shows as "12/03". The literal is always written, but
        // it is consumed from the stored value only when literals are saved, so "12/03" under a
        // saving mask shows the same.
        if (s.kind == Kind::Literal) {
            out += s.literal;
            if (m_saveLiterals && pos < stored.size() && stored[pos] == s.literal)
                ++pos;
            continue;
        }
        // Skip what cannot go here (a stray literal in an old value, say).
        while (pos < stored.size() && !fits(s, stored[pos]) && stored[pos] != u' ')
            ++pos;
        // A space in the stored value marks an empty position and shows the blank, and so does
        // running out of stored characters.
        out += pos < stored.size() && stored[pos] != u' ' ? stored[pos] : m_blank;
        if (pos < stored.size())
            ++pos;
    }
    return out;
}

QString EditMask::store(const QString& shown, bool* complete) const
{
    QString out;
    bool anyTyped = false;
    bool full = true;
    for (size_t i = 0; i < m_slots.size(); ++i) {
        const Slot& s = m_slots[i];
        // A shown text shorter than the mask counts its missing tail as blank.
        const QChar c = static_cast<qsizetype>(i) < shown.size() ? shown[static_cast<qsizetype>(i)] : m_blank;
        if (s.kind == Kind::Literal) {
            if (m_saveLiterals)
                out += s.literal;
            continue;
        }
        // With "00/00;0;_" the shown "12/0_" stores "120" and reports incomplete, because the last
        // slot is required. An empty position keeps a space only when literals are saved, so the
        // stored value still lines up with the mask.
        if (c == m_blank || c == u' ' || !fits(s, c)) {
            full = full && !s.required;
            if (m_saveLiterals)
                out += u' ';
            continue;
        }
        anyTyped = true;
        out += s.caseConversion > 0 ? c.toUpper() : s.caseConversion < 0 ? c.toLower() : c;
    }
    if (complete)
        *complete = full;
    // With nothing typed, the result is an empty value even when literals are saved, rather than a
    // string of literals and spaces.
    if (!anyTyped)
        return {};
    if (m_dropLeadingBlanks)
        while (out.startsWith(u' '))
            out.remove(0, 1);
    return m_saveLiterals ? out : out.remove(u' ');
}

QString EditMask::qtInputMask() const
{
    QString out;
    int conversion = 0;
    for (const Slot& s : m_slots) {
        if (s.caseConversion != conversion) {
            // Qt marks case changes with '>' and '<', and uses '!' to turn conversion off, so a
            // marker is written only where the state changes.
            out += s.caseConversion > 0 ? u'>' : s.caseConversion < 0 ? u'<' : u'!';
            conversion = s.caseConversion;
        }
        switch (s.kind) {
        // Qt's digit letters are the other way round (its '9' is required and '0' optional), so
        // "!90:00" becomes "09:99;_".
        case Kind::Digit: out += s.required ? u'9' : u'0'; break;
        case Kind::Letter: out += s.required ? u'A' : u'a'; break;
        case Kind::AlphaNum: out += s.required ? u'N' : u'n'; break;
        case Kind::Any: out += s.required ? u'X' : u'x'; break;
        case Kind::Literal:
            // A literal that Qt would read as a mask character is escaped so that it stays a fixed
            // character.
            if (QStringLiteral("AaNnXx90Dd#HhBb><!\\[]{}").contains(s.literal))
                out += u'\\';
            out += s.literal;
            break;
        }
    }
    // Qt takes the blank after ';'. Whether literals are saved has no place in Qt's mask, so it
    // stays with store.
    return out + u';' + m_blank;
}

} // namespace ui
