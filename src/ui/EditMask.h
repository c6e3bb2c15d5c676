#pragma once

#include <QString>
#include <vector>

namespace ui {

// An edit mask of three fields separated by ";": the pattern, "1" when the literal
// characters are stored with the value ("0" when only the typed ones are), and the
// character shown in an empty position. In the pattern "0" is a required digit, "9" an
// optional digit, "L" a required letter, "l" an optional letter, "A" a required letter or
// digit, "a" an optional one, "C" any required character, "c" an optional one, "!" drops
// leading blanks, ">" turns the following letters into capitals, "<" into small letters,
// "<>" stops converting, and "\" makes the next character a literal.
class EditMask {
public:
    static EditMask parse(const QString& mask);

    bool isEmpty() const { return m_slots.empty(); }
    bool savesLiterals() const { return m_saveLiterals; }
    QChar blank() const { return m_blank; }

    // The text shown for a stored value (empty positions show the blank character).
    QString display(const QString& stored) const;
    // The value to store from what the control shows; complete tells whether every
    // required position is filled. An untouched control stores an empty value.
    QString store(const QString& shown, bool* complete = nullptr) const;
    // The same mask in QLineEdit's input-mask language.
    QString qtInputMask() const;

private:
    enum class Kind { Literal, Digit, Letter, AlphaNum, Any };
    struct Slot {
        Kind kind;
        bool required = false;
        QChar literal;
        int caseConversion = 0; // 1 upper, -1 lower
    };
    bool fits(const Slot& s, QChar c) const;

    std::vector<Slot> m_slots;
    bool m_saveLiterals = true;
    bool m_dropLeadingBlanks = false;
    QChar m_blank = u'_';
};

} // namespace ui
