#pragma once

#include <db/Dataset.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <exception>
#include <functional>

namespace ui {

// The dynamic property every data-aware control carries: the name of its field.
extern const char* const kFieldProperty;

// Asks whether the user may start changing the record (the form's rule); true starts an edit.
using EditGate = std::function<bool()>;

// A line edit bound to a dataset field: shows the current record's value in Brazilian
// formats and writes what is typed back to the field. Typing while browsing starts an
// edit only when the gate allows; otherwise the control is read-only.
class DbLineEdit : public QLineEdit {
    Q_OBJECT
public:
    DbLineEdit(db::Dataset& dataset, const QString& field, EditGate gate, QWidget* parent = nullptr);
    const QString& fieldName() const { return m_field; }
    // An edit mask ("pattern;1|0;blank"): typing follows it and the stored value keeps or
    // drops its literals as the mask says.
    void setEditMask(const QString& mask);
    // Decimal places a number is shown with (floating fields show 2 unless told).
    void setDecimals(int decimals);
    // Only shows the field, whatever the record's state.
    void setDisplayOnly();
    void refresh();
    // Stores what was typed into the field now. A refused value throws; the typed text and
    // the focus stay, so the user can correct it.
    void commit();
    // Drops what was typed and shows the field's value again (Esc does this too).
    void revert();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    // Leaving the control stores what was typed; a message box or a pop-up taking the focus
    // for a moment is not leaving it.
    void focusOutEvent(QFocusEvent* e) override;
    // How the field's value is shown, and what a typed text stores.
    virtual QString toText(const db::Field& field) const;
    virtual QVariant fromText(const db::Field& field, const QString& text) const;

private:
    void refuse(std::exception_ptr why);
    QString m_mask;
    int m_decimals = -1;
    bool m_displayOnly = false;

    db::Dataset& m_ds;
    QString m_field;
    EditGate m_gate;
    bool m_loading = false;
    bool m_dirty = false;
};

// A date: shown dd/mm/yyyy; typed with or without the slashes, with a two-digit year taken
// in the window that starts 90 years back; an empty text clears the date.
class DbDateEdit : public DbLineEdit {
    Q_OBJECT
public:
    using DbLineEdit::DbLineEdit;
    // The date a text means (an invalid date when it means none); today's year for the window.
    static QDate parse(const QString& text, int currentYear);

protected:
    QString toText(const db::Field& field) const override;
    QVariant fromText(const db::Field& field, const QString& text) const override;
};

// A time of day kept in a timestamp field: shown and typed "hh:mm" through the mask
// "!90:00;1;_", stored on the day the field already has (today when it has none).
class DbTimeEdit : public DbLineEdit {
    Q_OBJECT
public:
    DbTimeEdit(db::Dataset& dataset, const QString& field, EditGate gate, QWidget* parent = nullptr);
    // The moment a typed "hh:mm" stores, on the day of `before`; throws a UsageError for
    // anything that is not a time.
    static QDateTime parse(const QString& text, const QVariant& before);

protected:
    QString toText(const db::Field& field) const override;
    QVariant fromText(const db::Field& field, const QString& text) const override;
};

// A check box storing "S" when ticked and "N" when not (or the pair of values given).
class DbCheckBox : public QCheckBox {
    Q_OBJECT
public:
    DbCheckBox(const QString& caption, db::Dataset& dataset, const QString& field, EditGate gate, QWidget* parent = nullptr);
    // Fields that keep "1" and "0", say.
    void setStoredValues(const QString& ticked, const QString& unticked);
    void refresh();

private:
    db::Dataset& m_ds;
    QString m_field;
    EditGate m_gate;
    bool m_loading = false;
    QString m_ticked = QStringLiteral("S");
    QString m_unticked = QStringLiteral("N");
};

// What the data-aware drop-downs share: picking an item stores its data into the field
// (starting an edit when the gate allows; otherwise the shown item goes back), and the
// shown item follows the record.
class DbCombo : public QComboBox {
    Q_OBJECT
public:
    virtual void refresh() = 0;

protected:
    DbCombo(db::Dataset& dataset, const QString& field, EditGate gate, QWidget* parent);

    db::Dataset& m_ds;
    QString m_field;
    EditGate m_gate;
    bool m_loading = false; // set while the items or the shown item are being put in
};

// A drop-down that shows one column of a lookup dataset and stores its key into the field.
class DbLookupCombo : public DbCombo {
    Q_OBJECT
public:
    DbLookupCombo(db::Dataset& dataset, const QString& field, db::Dataset& lookup, const QString& keyField,
                  const QString& listField, EditGate gate, QWidget* parent = nullptr);
    void reloadList();
    void refresh() override;
    // Offers only the lookup rows the filter accepts (by row number); applied at reloadList.
    void setRowFilter(std::function<bool(int row)> filter) { m_filter = std::move(filter); }
    // Where the stored value comes from: the key field of the list and the list's dataset.
    const QString& keyField() const { return m_keyField; }
    const db::Dataset& lookup() const { return m_lookup; }

private:
    db::Dataset& m_lookup;
    std::function<bool(int)> m_filter;
    QString m_keyField, m_listField;
};


// A multi-line text bound to a text field (or text blob). Tab moves on, as in any other
// control, instead of typing a tab into the text.
class DbMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    DbMemo(db::Dataset& dataset, const QString& field, EditGate gate, QWidget* parent = nullptr);
    void refresh();
    // Stores what was typed into the field now.
    void commit();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    virtual QString toText(const QString& stored) const { return stored; }
    virtual QString fromText(const QString& text) const { return text; }

private:
    db::Dataset& m_ds;
    QString m_field;
    EditGate m_gate;
    bool m_dirty = false;
    bool m_loading = false;
};

// A formatted memo: the field holds RTF; the text is edited plain and written back as RTF.
class DbRichMemo : public DbMemo {
    Q_OBJECT
public:
    using DbMemo::DbMemo;

protected:
    QString toText(const QString& stored) const override;
    QString fromText(const QString& text) const override;
};

// A drop-down with fixed items; the field stores the item's value (its text when none given).
class DbComboFixed : public DbCombo {
    Q_OBJECT
public:
    DbComboFixed(db::Dataset& dataset, const QString& field, const QList<std::pair<QString, QVariant>>& items, EditGate gate,
                 QWidget* parent = nullptr);
    void refresh() override;
    // Lets the user type a text that is not among the items; it is stored as typed.
    void allowFreeText();
};

// A picture kept in a blob field (JPEG, BMP or PNG), shown scaled to the box.
class DbImage : public QLabel {
    Q_OBJECT
public:
    DbImage(db::Dataset& dataset, const QString& field, EditGate gate, QWidget* parent = nullptr);
    void refresh();
    // Puts a picture file into the field (starting an edit when allowed); false when the
    // file is not a picture this box can read.
    bool loadFile(const QString& path);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    db::Dataset& m_ds;
    QString m_field;
    EditGate m_gate;
    QPixmap m_pixmap;
};

} // namespace ui
