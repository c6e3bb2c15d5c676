/*
 * Provides the row sources the bands read: a name lookup shared by every row view, a
 * case-insensitive column search for rows held in memory, and Query, which keeps its select text
 * as lines joined by newlines, binds its parameters at open() and hands cursor work to a
 * db::Statement built there.
 */
#include "RowSource.h"

#include <db/Dataset.h>
#include <db/Statement.h>

namespace report {

QVariant RowView::value(const QString& name) const
{
    // An absent column yields an invalid QVariant instead of a read at index -1.
    const int i = columnIndex(name);
    return i < 0 ? QVariant() : value(i);
}

int MemoryRows::columnIndex(const QString& name) const
{
    // Case is ignored, so "total" finds a column named "TOTAL"; the first match wins.
    for (qsizetype i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

Query::Query(db::Transaction& tr) : m_tr(&tr) {}
Query::~Query() = default;

void Query::setSql(const QString& sql)
{
    m_lines = sql.split(u'\n');
}

void Query::setLine(int index, const QString& text)
{
    while (m_lines.size() <= index)
        m_lines << QString();
    m_lines[index] = text;
}

void Query::copyFrom(const db::Dataset& ds, const QVariantMap& params)
{
    m_lines = ds.lines();
    m_params.clear();
    // setParam uppercases each name, so keys differing only in case merge into one.
    for (auto it = params.begin(); it != params.end(); ++it)
        setParam(it.key(), it.value());
}

void Query::open()
{
    close();
    const QString text = sql();
    // The statement is kept while the joined text is unchanged and rebuilt when any line differs.
    if (!m_st || m_st->sql() != text)
        m_st = std::make_unique<db::Statement>(*m_tr, text);
    m_st->clearParams();
    // Only names the statement reports are bound; other parameters are skipped.
    for (auto it = m_params.begin(); it != m_params.end(); ++it)
        if (m_st->hasParam(it.key()))
            m_st->setParam(it.key(), it.value());
    m_st->open();
}

bool Query::next()
{
    return m_st && m_st->isOpen() && m_st->fetch();
}

void Query::close()
{
    if (m_st && m_st->isOpen())
        m_st->close();
}

bool Query::isOpen() const
{
    return m_st && m_st->isOpen();
}

int Query::columnIndex(const QString& name) const
{
    return m_st ? m_st->columnIndex(name) : -1;
}

int Query::columnCount() const
{
    return m_st ? m_st->columnCount() : 0;
}

QVariant Query::value(int column) const
{
    return m_st->value(column);
}

bool Query::copyRow(std::vector<unsigned char>& into) const
{
    if (!m_st || !m_st->isOpen())
        return false;
    m_st->copyRow(into);
    return true;
}

QVariant Query::valueOf(const std::vector<unsigned char>& row, int column) const
{
    return m_st->valueOf(row, column);
}

} // namespace report
