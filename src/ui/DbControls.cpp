/*
 * Qt widgets bound to one field of a db::Dataset: a line edit with date and time variants, a check
 * box, combos over a lookup dataset or a fixed list, a memo with a rich-text variant, and an
 * image. follow() makes each widget redraw from the field when the record, the dataset or its
 * state changes. A refresh under way sets m_loading, so the widget's own change signals do not
 * write back. The record changes only while it is being edited or when the gate starts an edit.
 * Text controls keep typed text as dirty and store it when the user leaves the control. Check
 * boxes and combos store on the click or the choice itself. The conversion between a field and its
 * text is done by toText/fromText, which the date, time and rich variants replace.
 */
#include "DbControls.h"

#include "EditMask.h"
#include "RtfText.h"

#include <data/Clock.h>
#include <data/ProcessValues.h>
#include <db/DbError.h>
#include <db/Format.h>

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QTimer>

namespace ui {

const char* const kFieldProperty = "bensatField";

namespace {

// Every bound control shows its field again when the record, the dataset or its state changes.
template <class Control>
void follow(Control* control, db::Dataset& ds, const QString& field)
{
    // For example, the field NOME gives the object name "w_NOME".
    control->setObjectName(QStringLiteral("w_") + field);
    control->setProperty(kFieldProperty, field);
    QObject::connect(&ds, &db::Dataset::currentChanged, control, &Control::refresh);
    QObject::connect(&ds, &db::Dataset::resetDone, control, &Control::refresh);
    QObject::connect(&ds, &db::Dataset::stateChanged, control, &Control::refresh);
    // The record read again from the server (changes typed meanwhile are the control's own).
    QObject::connect(&ds, &db::Dataset::rowChanged, control, [control, &ds](int row) {
        // During an edit a reread row is ignored, so it cannot overwrite what the user is typing.
        if (!ds.isEditing() && row == ds.recNo())
            control->refresh();
    });
}

// Controls that store on every change show a value set by the program (a copied record,
// a default) at once.
template <class Control>
void followValue(Control* control, db::Dataset& ds, const QString& field)
{
    // Only a change to this control's own field, by index, triggers a refresh.
    QObject::connect(&ds, &db::Dataset::fieldChanged, control, [control, &ds, field](int index) {
        if (ds.fieldIndex(field) == index)
            control->refresh();
    });
}

// Whether losing the focus means the user left the control. A message box or a pop-up
// takes the focus for a moment; a click on something that takes no focus (a command
// button, a panel) hands it to the enclosing window, which gives it back. Neither leaves
// the control, so what was typed is neither stored nor checked then: the command clicked
// decides ("Confirmar" stores it, "Cancelar" drops it).
bool leavesControl(const QWidget* control, const QFocusEvent* e)
{
    if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason)
        return false;
    const QWidget* to = QApplication::focusWidget();
    // A null focus widget counts as leaving. When the new focus is an ancestor of the control, the
    // focus was only handed up to the window, so the user has not left.
    return !(to && to->isAncestorOf(control));
}

// True when the record may change now: it is being edited, or the gate starts an edit.
bool mayChange(db::Dataset& ds, const EditGate& gate)
{
    // The gate is asked only when the record is not already being edited; an empty gate means no.
    return ds.isEditing() || (gate && gate());
}

} // namespace


namespace {

QString plainText(const db::Field& f, int decimals)
{
    if (f.isNull())
        return {};
    switch (f.type()) {
    case db::FieldType::Numeric:
        // A negative `decimals` means the field's own scale for Numeric, and two places for Float
        // and Double.
        return db::formatNumber(f.asDouble(), decimals >= 0 ? decimals : f.column().scale, true);
    case db::FieldType::Float:
    case db::FieldType::Double:
        return db::formatNumber(f.asDouble(), decimals >= 0 ? decimals : 2, decimals != 0);
    default:
        return f.asString();
    }
}

QVariant plainValue(const db::Field& f, const QString& text)
{
    // Blank text means null for every type but VarChar and Char, which keep the text exactly as
    // typed, spaces included.
    if (text.trimmed().isEmpty() && f.type() != db::FieldType::VarChar && f.type() != db::FieldType::Char)
        return {};
    switch (f.type()) {
    case db::FieldType::Numeric:
    case db::FieldType::Float:
    case db::FieldType::Double: {
        QString t = text.trimmed();
        // For example, "1.234,5" becomes "1234,5".
        t.remove(u'.'); // thousands separators as typed in Brazil
        return t;       // "1234,5": the field reads the comma as the decimal separator
    }
    default:
        return text;
    }
}

} // namespace

DbLineEdit::DbLineEdit(db::Dataset& dataset, const QString& field, EditGate gate, QWidget* parent)
    : QLineEdit(parent), m_ds(dataset), m_field(field), m_gate(std::move(gate))
{
    follow(this, m_ds, field);
    connect(&m_ds, &db::Dataset::fieldChanged, this, [this](int index) {
        // A value set by the program shows at once, unless the user is in this control with typed
        // text that is not yet stored.
        if (m_ds.fieldIndex(m_field) == index && !(hasFocus() && m_dirty))
            refresh();
    });
    connect(this, &QLineEdit::textEdited, this, [this] { m_dirty = true; });
    // A window may drop its dataset before its controls: what is left typed goes nowhere.
    connect(&m_ds, &QObject::destroyed, this, [this] { m_dirty = false; });
    refresh();
}

void DbLineEdit::refresh()
{
    // A refresh started while another runs is ignored.
    if (m_loading)
        return;
    m_loading = true;
    const bool active = m_ds.isActive() && m_ds.fieldIndex(m_field) >= 0;
    QString text = active ? toText(m_ds.field(m_field)) : QString();
    if (!m_mask.isEmpty())
        text = EditMask::parse(m_mask).display(text);
    setText(text);
    // The edit is read-only unless the record is being edited; a key press may lift this through
    // the gate.
    setReadOnly(m_displayOnly || !m_ds.isEditing());
    m_dirty = false;
    m_loading = false;
}

void DbLineEdit::keyPressEvent(QKeyEvent* e)
{
    // Escape drops typed text and is consumed. With nothing typed, it passes on, for example to
    // the dialog.
    if (e->key() == Qt::Key_Escape && m_dirty) {
        revert();
        return;
    }
    const bool typing = !e->text().isEmpty() && e->text().at(0).isPrint();
    const bool erasing = e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete;
    // Only keys that would change the text ask the gate. Refused keys are ignored, so they
    // propagate to the parent. When the gate starts an edit, read-only is lifted so that this key
    // takes effect.
    if ((typing || erasing) && !m_ds.isEditing()) {
        if (!m_gate || !m_gate()) {
            e->ignore();
            return;
        }
        setReadOnly(false);
    }
    QLineEdit::keyPressEvent(e);
}

void DbLineEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    if (!leavesControl(this, e))
        return;
    try {
        commit();
    } catch (const db::Abort&) {
        // db::Abort means the check has already reported. Any other error is carried to refuse, to
        // be rethrown after the focus change.
        refuse(nullptr); // the check has said why
    } catch (...) {
        refuse(std::current_exception());
    }
}

void DbLineEdit::refuse(std::exception_ptr why)
{
    // Back into the edit with the typed text once the focus change is over; the reason goes
    // to the application's handler from there rather than through the focus change itself.
    QTimer::singleShot(0, this, [this, why] {
        setFocus();
        selectAll();
        if (why)
            std::rethrow_exception(why);
    });
}

void DbLineEdit::commit()
{
    if (!m_dirty || !m_ds.isEditing())
        return;
    db::Field f = m_ds.field(m_field);
    const QString typedText = m_mask.isEmpty() ? text() : EditMask::parse(m_mask).store(displayText());
    // m_dirty stays set when the value is refused, so the next time the user leaves, the text is
    // tried again.
    f.setValue(fromText(f, typedText)); // throws when refused; the text stays as typed
    m_dirty = false;
}

void DbLineEdit::revert()
{
    m_dirty = false;
    refresh();
}

void DbLineEdit::setEditMask(const QString& mask)
{
    m_mask = mask;
    // The Qt input mask is derived from the same mask text that display() and store() use.
    setInputMask(EditMask::parse(mask).qtInputMask());
    refresh();
}

QString DbLineEdit::toText(const db::Field& field) const
{
    return plainText(field, m_decimals);
}

void DbLineEdit::setDisplayOnly()
{
    m_displayOnly = true;
    // With no gate and no focus, the control can never start an edit.
    m_gate = {};
    setFocusPolicy(Qt::NoFocus);
    refresh();
}

void DbLineEdit::setDecimals(int decimals)
{
    m_decimals = decimals;
    refresh();
}

QVariant DbLineEdit::fromText(const db::Field& field, const QString& text) const
{
    return plainValue(field, text);
}

// "5/3/24" splits into three parts, giving day 5, month 3 and year 24 with two year digits.
// "050324" has six digits and gives the same. "05032024" gives year 2024 with four year digits.
// Any other shape gives an invalid date, as does an impossible day such as 31/02.
QDate DbDateEdit::parse(const QString& text, int currentYear)
{
    QString digits = text;
    digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    const QStringList parts = text.split(QRegularExpression(QStringLiteral("[^0-9]+")), Qt::SkipEmptyParts);
    int d = 0, m = 0, y = 0, yearDigits = 0;
    if (parts.size() == 3) {
        d = parts[0].toInt();
        m = parts[1].toInt();
        y = parts[2].toInt();
        yearDigits = static_cast<int>(parts[2].size());
    } else if (digits.size() == 6 || digits.size() == 8) {
        d = digits.left(2).toInt();
        m = digits.mid(2, 2).toInt();
        y = digits.mid(4).toInt();
        yearDigits = static_cast<int>(digits.size()) - 4;
    } else {
        return {};
    }
    // One- or two-digit years are widened using the current year.
    if (yearDigits <= 2)
        y = data::expandTwoDigitYear(y, currentYear);
    return QDate(y, m, d);
}

QString DbDateEdit::toText(const db::Field& field) const
{
    return field.isNull() ? QString() : db::formatDate(field.asDate());
}

QVariant DbDateEdit::fromText(const db::Field& field, const QString& text) const
{
    if (text.trimmed().isEmpty())
        return {};
    // The current year comes from data::Clock, so tests can fix it.
    const QDate d = parse(text, data::Clock::current().today().year());
    if (!d.isValid())
        throw db::UsageError(QStringLiteral("'%1' não é uma data válida").arg(text.trimmed()));
    // Timestamp fields get the date at midnight.
    if (field.type() == db::FieldType::Timestamp)
        return QDateTime(d, QTime(0, 0));
    return d;
}

DbTimeEdit::DbTimeEdit(db::Dataset& dataset, const QString& field, EditGate gate, QWidget* parent)
    : DbLineEdit(dataset, field, std::move(gate), parent)
{
    setEditMask(QStringLiteral("!90:00;1;_"));
}

QDateTime DbTimeEdit::parse(const QString& text, const QVariant& before)
{
    const QStringList parts = text.split(u':');
    bool hoursOk = false, minutesOk = false;
    // The text needs exactly two parts around ':' that both read as numbers and make a valid time.
    // For example, "8:30" gives 08:30, while "25:00" throws.
    const QTime t = parts.size() == 2 ? QTime(parts[0].trimmed().toInt(&hoursOk), parts[1].trimmed().toInt(&minutesOk)) : QTime();
    if (!hoursOk || !minutesOk || !t.isValid())
        throw db::UsageError(QStringLiteral("'%1' não é uma hora válida").arg(text.trimmed()));
    // The date part of the field's earlier value is kept; when there is none, today is used.
    const QDate day = before.toDateTime().date().isValid() ? before.toDateTime().date() : data::Clock::current().today();
    return QDateTime(day, t);
}

QString DbTimeEdit::toText(const db::Field& field) const
{
    return field.isNull() ? QString() : field.asDateTime().time().toString(QStringLiteral("hh:mm"));
}

QVariant DbTimeEdit::fromText(const db::Field& field, const QString& text) const
{
    QString digits = text;
    digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    // A text with only the mask's placeholders and no digits, such as " : ", stores null.
    if (digits.isEmpty())
        return {};
    return parse(text, field.value());
}

DbCheckBox::DbCheckBox(const QString& caption, db::Dataset& dataset, const QString& field, EditGate gate, QWidget* parent)
    : QCheckBox(caption, parent), m_ds(dataset), m_field(field), m_gate(std::move(gate))
{
    follow(this, m_ds, field);
    followValue(this, m_ds, field);
    connect(this, &QCheckBox::clicked, this, [this](bool checked) {
        if (m_loading)
            return;
        // If the record may not change, refresh puts the tick back to match the field.
        if (!mayChange(m_ds, m_gate)) {
            refresh();
            return;
        }
        m_ds.field(m_field).setValue(checked ? m_ticked : m_unticked);
    });
    refresh();
}

void DbCheckBox::setStoredValues(const QString& ticked, const QString& unticked)
{
    m_ticked = ticked;
    m_unticked = unticked;
    refresh();
}

void DbCheckBox::refresh()
{
    m_loading = true;
    // The box shows ticked only when the field's string equals m_ticked exactly; null or any other
    // value shows unticked.
    setChecked(m_ds.isActive() && m_ds.fieldIndex(m_field) >= 0 && m_ds.field(m_field).asString() == m_ticked);
    m_loading = false;
}

DbCombo::DbCombo(db::Dataset& dataset, const QString& field, EditGate gate, QWidget* parent)
    : QComboBox(parent), m_ds(dataset), m_field(field), m_gate(std::move(gate))
{
    follow(this, m_ds, field);
    followValue(this, m_ds, field);
    // activated is emitted only for a choice the user makes, so programmatic index changes are not
    // stored.
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (m_loading)
            return;
        if (!mayChange(m_ds, m_gate)) {
            refresh();
            return;
        }
        m_ds.field(m_field).setValue(itemData(index));
    });
}

DbLookupCombo::DbLookupCombo(db::Dataset& dataset, const QString& field, db::Dataset& lookup, const QString& keyField,
                             const QString& listField, EditGate gate, QWidget* parent)
    : DbCombo(dataset, field, std::move(gate), parent), m_lookup(lookup), m_keyField(keyField), m_listField(listField)
{
    reloadList();
}

void DbLookupCombo::reloadList()
{
    m_loading = true;
    clear();
    // The empty first item carries a null value. It is what shows when the field is null or
    // matches no key, and choosing it clears the field.
    addItem(QString(), QVariant());
    if (!m_lookup.isActive())
        m_lookup.open();
    // All rows are fetched so that recordCount covers the whole lookup.
    m_lookup.fetchAll();
    const int key = m_lookup.fieldIndex(m_keyField);
    const int text = m_lookup.fieldIndex(m_listField);
    for (int r = 0; r < m_lookup.recordCount(); ++r)
        if (!m_filter || m_filter(r))
            addItem(m_lookup.rowValue(r, text).toString().trimmed(), m_lookup.rowValue(r, key));
    m_loading = false;
    refresh();
}

void DbLookupCombo::refresh()
{
    m_loading = true;
    const QVariant v = (m_ds.isActive() && m_ds.fieldIndex(m_field) >= 0) ? m_ds.field(m_field).value() : QVariant();
    int found = 0;
    for (int i = 1; i < count(); ++i)
        if (!v.isNull() && itemData(i).toLongLong() == v.toLongLong())
            found = i;
    setCurrentIndex(found);
    m_loading = false;
}

DbMemo::DbMemo(db::Dataset& dataset, const QString& field, EditGate gate, QWidget* parent)
    : QPlainTextEdit(parent), m_ds(dataset), m_field(field), m_gate(std::move(gate))
{
    follow(this, m_ds, field);
    followValue(this, m_ds, field);
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // m_loading keeps setPlainText in refresh from marking the text as typed.
        if (!m_loading)
            m_dirty = true;
    });
    connect(&m_ds, &QObject::destroyed, this, [this] { m_dirty = false; });
    refresh();
}

void DbMemo::refresh()
{
    // While the user has typed text here and keeps the focus, a refresh does not replace it.
    if (m_dirty && hasFocus())
        return;
    m_loading = true;
    setPlainText(m_ds.isActive() && m_ds.fieldIndex(m_field) >= 0 ? toText(m_ds.field(m_field).asString()) : QString());
    setReadOnly(!m_ds.isEditing());
    m_dirty = false;
    m_loading = false;
}

void DbMemo::keyPressEvent(QKeyEvent* e)
{
    // In a memo, Return is a change too; Tab moves the focus, as set in the constructor.
    const bool changes = (!e->text().isEmpty() && (e->text().at(0).isPrint() || e->key() == Qt::Key_Return)) ||
                         e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete;
    if (changes && !m_ds.isEditing()) {
        if (!m_gate || !m_gate()) {
            e->ignore();
            return;
        }
        setReadOnly(false);
    }
    QPlainTextEdit::keyPressEvent(e);
}

void DbMemo::focusOutEvent(QFocusEvent* e)
{
    QPlainTextEdit::focusOutEvent(e);
    if (leavesControl(this, e))
        commit();
}

void DbMemo::commit()
{
    if (!m_dirty || !m_ds.isEditing())
        return;
    m_ds.field(m_field).setValue(fromText(toPlainText()));
    m_dirty = false;
}

QString DbRichMemo::toText(const QString& stored) const
{
    return rtfToPlain(stored);
}

QString DbRichMemo::fromText(const QString& text) const
{
    // Empty text is stored as an empty string, without RTF around it.
    return text.isEmpty() ? QString() : plainToRtf(text);
}

DbComboFixed::DbComboFixed(db::Dataset& dataset, const QString& field, const QList<std::pair<QString, QVariant>>& items, EditGate gate,
                           QWidget* parent)
    : DbCombo(dataset, field, std::move(gate), parent)
{
    for (const auto& [text, value] : items)
        addItem(text, value.isValid() ? value : QVariant(text));
    refresh();
}

void DbComboFixed::refresh()
{
    m_loading = true;
    const QString v = m_ds.isActive() && m_ds.fieldIndex(m_field) >= 0 ? m_ds.field(m_field).asString() : QString();
    int found = -1;
    // The first item whose value matches as trimmed text is chosen. With no match the combo shows
    // no selection, and an editable combo shows the raw value as its text.
    for (int i = 0; i < count() && found < 0; ++i)
        if (itemData(i).toString().trimmed() == v.trimmed())
            found = i;
    setCurrentIndex(found);
    if (found < 0 && isEditable())
        setEditText(v.trimmed());
    m_loading = false;
}

void DbComboFixed::allowFreeText()
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    connect(lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (m_loading || !m_ds.isActive())
            return;
        const QString typed = currentText();
        // editingFinished also fires when the focus is lost; unchanged text returns here, so that
        // it does not start an edit.
        if (typed == m_ds.field(m_field).asString().trimmed())
            return;
        if (!mayChange(m_ds, m_gate)) {
            refresh();
            return;
        }
        m_ds.field(m_field).setValue(typed);
    });
}

DbImage::DbImage(db::Dataset& dataset, const QString& field, EditGate gate, QWidget* parent)
    : QLabel(parent), m_ds(dataset), m_field(field), m_gate(std::move(gate))
{
    setAlignment(Qt::AlignCenter);
    setMinimumSize(80, 80);
    follow(this, m_ds, field);
    connect(&m_ds, &db::Dataset::fieldChanged, this, [this](int index) {
        if (index == m_ds.fieldIndex(m_field))
            refresh();
    });
    refresh();
}

void DbImage::refresh()
{
    m_pixmap = QPixmap();
    // Bytes that do not decode as an image leave the label empty.
    if (m_ds.isActive() && m_ds.fieldIndex(m_field) >= 0 && !m_ds.field(m_field).isNull())
        m_pixmap.loadFromData(m_ds.field(m_field).asBytes());
    // m_pixmap keeps the decoded image at full size, so it can be scaled again on resize.
    setPixmap(m_pixmap.isNull() ? QPixmap() : m_pixmap.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

bool DbImage::loadFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    QPixmap probe;
    // The file is stored only when it decodes as an image and the record may change. The stored
    // bytes are the file's bytes as read.
    if (!probe.loadFromData(bytes))
        return false;
    if (!mayChange(m_ds, m_gate))
        return false;
    m_ds.field(m_field).setValue(bytes);
    return true;
}

void DbImage::resizeEvent(QResizeEvent* e)
{
    QLabel::resizeEvent(e);
    if (!m_pixmap.isNull())
        setPixmap(m_pixmap.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace ui
