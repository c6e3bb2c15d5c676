#pragma once

#include "RowStore.h"
#include "Statement.h"
#include "Transaction.h"
#include "Values.h"

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace db {

class Connection;
class Dataset;
class Statement;
class Transaction;

enum class DatasetState { Inactive, Browse, Edit, Insert };

// A handle on one field of a dataset's current row (cheap to copy).
class Field {
public:
    Field(Dataset* ds, int index) : m_ds(ds), m_index(index) {}

    int index() const { return m_index; }
    const QString& name() const;
    const Column& column() const;
    FieldType type() const { return column().type; }

    bool isNull() const;
    QVariant value() const;
    QVariant oldValue() const; // the stored value before the current edit
    QString asString() const;  // dates as dd/mm/yyyy; empty for NULL
    int asInt() const;
    qint64 asInt64() const;
    double asDouble() const;
    Numeric asNumeric() const;
    bool asBool() const;
    QDate asDate() const;
    QTime asTime() const;
    QDateTime asDateTime() const;
    QByteArray asBytes() const;

    // Only in edit or insert state. The value is converted to the field's type now,
    // so a wrong value fails here rather than at post.
    void setValue(const QVariant& value);
    void clear(); // set NULL

private:
    Dataset* m_ds;
    int m_index;
};

// Event handlers in the manner of the record windows. A "before" handler throws to abort.
struct DatasetHooks {
    using Handler = std::function<void(Dataset&)>;
    Handler afterOpen, beforeClose;
    Handler beforeInsert, onNewRecord, afterInsert;
    Handler beforeEdit, afterEdit;
    Handler beforePost, afterPost;
    Handler beforeCancel, afterCancel;
    Handler beforeDelete, afterDelete;
    Handler afterScroll;
};

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false; // text fields match by prefix
};

// The data set every window uses: a select held as numbered lines (windows replace a line
// with a new condition), optional insert/modify/delete/refresh statements whose ":NAME"
// parameters take the field values and ":OLD_NAME" the values before the edit, typed fields
// with NULL, the states inactive/browse/edit/insert, hooks, locate, bookmarks, and rows
// fetched on demand: opening over a million rows reads one row.
class Dataset : public QObject {
    Q_OBJECT
public:
    Dataset(Transaction& tr, QObject* parent = nullptr);
    ~Dataset() override;

    Transaction& transaction() const;
    Connection& connection() const;

    // Statements.
    void setSelectSql(const QString& sql);
    QString selectSql() const { return m_lines.join(u'\n'); }
    const QStringList& lines() const { return m_lines; }
    QString line(int index) const { return m_lines.value(index); }
    void setLine(int index, const QString& text); // adds empty lines up to index when needed
    void setInsertSql(const QString& sql) { m_insertSql = sql; m_insert.reset(); }
    void setModifySql(const QString& sql) { m_modifySql = sql; m_modify.reset(); }
    void setDeleteSql(const QString& sql) { m_deleteSql = sql; m_delete.reset(); }
    void setRefreshSql(const QString& sql) { m_refreshSql = sql; m_refresh.reset(); }
    const QString& insertSql() const { return m_insertSql; }
    const QString& modifySql() const { return m_modifySql; }
    const QString& deleteSql() const { return m_deleteSql; }
    const QString& refreshSql() const { return m_refreshSql; }
    // Writes the insert, modify, delete and refresh statements of a table whose rows the key
    // fields identify: insert and modify write `columns` (the key among them, so a changed
    // key is written back), refresh reads `refresh` ("*" for all). With a single key the
    // insert returns the key the server assigned, unless returnKey is false. Columns named in
    // notModified are written by the insert only (other commands keep them up to date).
    void setTableStatements(const QString& table, const QStringList& keyFields, const QStringList& columns,
                            const QStringList& refresh, bool returnKey = true, const QStringList& notModified = {});
    // The same for every column of the table in the database (computed columns left out).
    void generateStatements(const QString& table, const QStringList& keyFields);

    // Parameters of the select (and of the other statements when no field has the name).
    void setParam(const QString& name, const QVariant& value);
    QVariant param(const QString& name) const;

    // A field that must have a value when posted; the message names it by its display name:
    // "Campo 'Descrição' deve possuir um valor".
    void setRequired(const QString& field, const QString& displayName);
    bool isRequired(const QString& field) const;
    // A check run when a field receives a value (converted to the field's type, before it is
    // stored); throwing refuses the value, which leaves the field as it was.
    using FieldValidator = std::function<void(const QVariant& value)>;
    void setValidator(const QString& field, FieldValidator validator);
    // Refuses whole numbers outside min..max with the range message naming the field.
    void setRange(const QString& field, const QString& displayName, qint64 min, qint64 max);
    // Replaces the select's "ORDER BY" line (and an "ASC"/"DESC" line after it) or adds one.
    void setOrderBy(const QString& orderBy);

    // Fields that identify a row, used by reopen() to come back to it. Default: the first field.
    void setKeyFields(const QStringList& fields) { m_keyFields = fields; }
    // Commit-retaining of the transaction after every post and delete.
    void setCommitAfterChange(bool on) { m_commitAfterChange = on; }

    DatasetHooks& hooks() { return m_hooks; }

    // Life cycle.
    void open();
    void close();
    // Remember the current row, close, open and return to it.
    void reopen();
    bool isActive() const { return m_state != DatasetState::Inactive; }
    DatasetState state() const { return m_state; }
    bool isEditing() const { return m_state == DatasetState::Edit || m_state == DatasetState::Insert; }

    // Navigation. Positions are 0-based over the rows fetched so far.
    void first();
    void prior();
    void next();
    void last(); // fetches every remaining row
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    bool isEmpty() const;
    int recNo() const { return m_cur; }
    void setRecNo(int row); // fetches up to the row when needed
    int recordCount() const { return static_cast<int>(m_rows.size()); }
    bool isFullyFetched() const;
    int fetchMore(int count); // returns the number of rows fetched
    void fetchAll();
    bool locate(const QStringList& fields, const QVariantList& values, LocateOptions options = {});

    using Bookmark = quint64;
    Bookmark bookmark() const;
    bool gotoBookmark(Bookmark bookmark);

    // Fields.
    int fieldCount() const { return static_cast<int>(m_columns.size()); }
    const Column& column(int index) const { return m_columns.at(static_cast<size_t>(index)); }
    int fieldIndex(const QString& name) const; // -1 when absent
    Field field(const QString& name);          // throws UsageError naming the field
    Field field(int index);
    Field operator[](const QString& name) { return field(name); }
    // A stored row's value without moving (for grids).
    QVariant rowValue(int row, int col) const;
    // A stored row's value formatted as grids show it, straight from the row store.
    QString rowText(int row, int col, int decimals = -1, bool thousands = true) const;

    // Editing.
    void append();
    void insert();
    void edit();
    void post();
    void cancel();
    void deleteRecord();
    bool isModified() const { return m_modified; }
    // Re-reads the current row with the refresh statement (or reopens when there is none).
    void refresh();
    // Posts or cancels a pending edit, as any move does.
    void checkBrowseMode();

signals:
    void stateChanged(db::DatasetState state);
    void currentChanged(int row);
    void aboutToReset();
    void resetDone();
    void rowsAppended(int first, int last); // rows fetched or posted at the end
    void rowInserted(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    void fieldChanged(int field);

private:
    friend class Field;
    QVariant currentValue(int col) const;
    QVariant storedValue(int col) const;
    void setFieldValue(int col, const QVariant& value);
    void requireActive() const;
    void requireRow() const;
    void setState(DatasetState s);
    void moveTo(int row);
    void startInsert(int position);
    void bindChange(Statement& st, const std::vector<QVariant>& values, bool withOld);
    Statement& statementFor(std::unique_ptr<Statement>& slot, const QString& sql, const char* what);
    void refreshRow(int row);
    void fire(const DatasetHooks::Handler& h);

    Transaction::Impl* m_tr; // survives moves of the Transaction handle
    QStringList m_lines;
    QString m_insertSql, m_modifySql, m_deleteSql, m_refreshSql;
    std::unique_ptr<Statement> m_insert, m_modify, m_delete, m_refresh;
    // The last few selects stay prepared: a window that moves back and forth between a few
    // conditions (first, prior, next, last) prepares each once.
    std::vector<std::pair<QString, std::unique_ptr<Statement>>> m_selects;
    Statement* m_select = nullptr;
    QString m_preparedSelect;
    QVariantMap m_params;
    QStringList m_keyFields;
    QList<std::pair<QString, QString>> m_required;
    std::vector<std::pair<QString, FieldValidator>> m_validators;
    bool m_commitAfterChange = false;
    DatasetHooks m_hooks;

    std::vector<Column> m_columns;
    std::vector<int> m_columnMap; // store column -> statement column
    RowStore m_rows;
    bool m_cursorDone = true;

    DatasetState m_state = DatasetState::Inactive;
    int m_cur = -1;
    bool m_bof = true;
    bool m_eof = true;
    std::vector<QVariant> m_buffer; // values being edited or inserted
    int m_insertPos = -1;
    bool m_modified = false;
};

} // namespace db
