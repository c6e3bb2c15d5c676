#pragma once

#include <db/Dataset.h>

#include <QComboBox>
#include <QLineEdit>
#include <functional>

namespace ui {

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
    void refresh();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void store();

    db::Dataset& m_ds;
    QString m_field;
    EditGate m_gate;
    bool m_loading = false;
    bool m_dirty = false;
};

// A drop-down that shows one column of a lookup dataset and stores its key into the field.
class DbLookupCombo : public QComboBox {
    Q_OBJECT
public:
    DbLookupCombo(db::Dataset& dataset, const QString& field, db::Dataset& lookup, const QString& keyField,
                  const QString& listField, EditGate gate, QWidget* parent = nullptr);
    void reloadList();
    void refresh();

private:
    db::Dataset& m_ds;
    QString m_field;
    db::Dataset& m_lookup;
    QString m_keyField, m_listField;
    EditGate m_gate;
    bool m_loading = false;
};

} // namespace ui
