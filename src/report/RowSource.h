#pragma once

#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace db {
class Statement;
class Transaction;
class Dataset;
} // namespace db

namespace report {

// The current row of a source, as the bands read it.
class RowView {
public:
    virtual ~RowView() = default;
    virtual int columnIndex(const QString& name) const = 0; // -1 when absent
    virtual QVariant value(int column) const = 0;
    virtual int columnCount() const = 0;
    QVariant value(const QString& name) const;
};

// Rows read forward once. open() before the first next(); the row read by next() stays
// valid only until the next call.
class RowSource : public RowView {
public:
    virtual void open() = 0;
    virtual bool next() = 0;
    virtual void close() = 0;
    // Whether next() answers now (a row, the end or a failure); false while a source that
    // reads ahead on a thread of its own still waits for the server.
    virtual bool ready() const { return true; }

    // A source may keep the current row as raw bytes (cheap) and read values back from
    // them later, while it stays open; false when it cannot.
    virtual bool copyRow(std::vector<unsigned char>&) const { return false; }
    virtual QVariant valueOf(const std::vector<unsigned char>&, int) const { return {}; }
};

// Rows held in memory (tests, small lookups).
class MemoryRows : public RowSource {
public:
    MemoryRows(QStringList columns, std::vector<QVariantList> rows) : m_columns(std::move(columns)), m_rows(std::move(rows)) {}
    void open() override { m_at = -1; }
    bool next() override { return ++m_at < static_cast<int>(m_rows.size()); }
    void close() override {}
    int columnIndex(const QString& name) const override;
    QVariant value(int column) const override { return m_rows.at(static_cast<size_t>(m_at)).value(column); }
    int columnCount() const override { return static_cast<int>(m_columns.size()); }

private:
    QStringList m_columns;
    std::vector<QVariantList> m_rows;
    int m_at = -1;
};

// A report query: select text held as numbered lines (filters replace a line), parameters
// bound by name, read with a forward-only cursor on the given transaction, which must
// outlive the query. Nothing is kept of a row once the next one is read.
class Query : public RowSource {
public:
    explicit Query(db::Transaction& tr);
    ~Query() override;

    void setSql(const QString& sql);
    const QStringList& lines() const { return m_lines; }
    void clearLines() { m_lines.clear(); }
    void addLine(const QString& text) { m_lines << text; }
    void setLine(int index, const QString& text); // adds empty lines up to index
    QString sql() const { return m_lines.join(u'\n'); }
    void setParam(const QString& name, const QVariant& value) { m_params.insert(name.toUpper(), value); }
    void clearParams() { m_params.clear(); }
    const QVariantMap& params() const { return m_params; }
    // The text and parameters of a shared dataset as it stands (the dataset is not moved).
    void copyFrom(const db::Dataset& ds, const QVariantMap& params);

    void open() override;
    bool next() override;
    void close() override;
    bool isOpen() const;
    int columnIndex(const QString& name) const override;
    QVariant value(int column) const override;
    using RowView::value;
    int columnCount() const override;
    bool copyRow(std::vector<unsigned char>& into) const override;
    QVariant valueOf(const std::vector<unsigned char>& row, int column) const override;

private:
    db::Transaction* m_tr;
    QStringList m_lines;
    QVariantMap m_params;
    std::unique_ptr<db::Statement> m_st;
};

} // namespace report
