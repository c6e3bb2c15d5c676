/*
 * Drives a search window's list for one mode. setMode keeps a dataset per chosen mode, show resets
 * it to the mode's statement, typing only marks the text as pending, and each timer tick counts
 * toward a delayed search that rewrites the mode's WHERE line and reopens. Title clicks rewrite
 * the ORDER BY line, and the arrow keys move the current row.
 */
#include "ConsultaController.h"

namespace lookups {

ConsultaController::ConsultaController(data::TSGBD& sgbd, QObject* parent) : QObject(parent), m_sgbd(sgbd) {}

bool ConsultaController::setMode(const QString& word)
{
    const ConsultaMode* mode = findMode(word);
    if (!mode)
        return false;
    // A new dataset is created only when the mode changes, on that mode's own database
    // transaction; picking the same mode again keeps the dataset.
    if (mode != m_mode) {
        m_mode = mode;
        m_list = std::make_unique<db::Dataset>(m_sgbd.transaction(mode->database));
    }
    return true;
}

void ConsultaController::reopen()
{
    m_list->close();
    // The LocalizarIBGEMun statement always has :UF, so it is bound even when empty; other modes
    // get it only when a state was set.
    if (!m_uf.isEmpty() || m_mode->word == u"LocalizarIBGEMun")
        m_list->setParam(QStringLiteral("UF"), m_uf);
    m_list->open();
    emit listReopened();
}

void ConsultaController::show()
{
    if (!m_mode)
        return;
    m_counter = 0;
    m_pending = false;
    m_text.clear();
    m_list->close();
    // Restores the mode's original statement, undoing search and sort lines replaced during an
    // earlier showing.
    m_list->setSelectSql(m_mode->lines.join(u'\n'));
    reopen();
}

void ConsultaController::textChanged(const QString& text)
{
    m_text = text;
    m_counter = 0;
    m_pending = true;
}

void ConsultaController::enter()
{
    m_counter = 10;
}

void ConsultaController::tick()
{
    ++m_counter;
    // Example: a key press resets the counter to 0, and the search runs on the 11th tick (about
    // 825 ms); after Enter sets it to 10, the next tick makes it 11 and runs it.
    if (!m_mode || m_counter <= 10 || !m_pending || m_text.isEmpty())
        return;
    m_counter = 0;
    m_pending = false;
    if (m_mode->searchLine >= 0) {
        QString typed = m_text;
        // "SILVA  " becomes "SILVA" before it is bound as BUSCA.
        while (typed.endsWith(u' '))
            typed.chop(1);
        m_list->close();
        m_list->setLine(m_mode->searchLine, QStringLiteral("WHERE %1 >= upper(:BUSCA)").arg(m_mode->searchColumn));
        m_list->setParam(QStringLiteral("BUSCA"), typed);
    }
    reopen();
}

void ConsultaController::sortBy(int column)
{
    if (!m_mode || column < 0 || column >= static_cast<int>(m_mode->columns.size()))
        return;
    if (m_mode->sortLine >= 0) {
        m_list->close();
        m_list->setLine(m_mode->sortLine, QStringLiteral("ORDER BY ") + m_mode->columns[static_cast<size_t>(column)].field);
    }
    reopen();
}

QString ConsultaController::arrow(bool down)
{
    if (!m_list || !m_list->isActive() || m_list->isEmpty())
        return m_text;
    down ? m_list->next() : m_list->prior();
    const QString name = m_list->field(m_mode->columns.at(1).field).asString();
    // Marking the row's name as typed text means that, about 0.8 s later, the list is searched
    // again from that name.
    textChanged(name);
    return name;
}

QVariant ConsultaController::result() const
{
    if (!m_list || !m_list->isActive() || m_list->isEmpty())
        return {};
    return m_list->rowValue(m_list->recNo(), m_list->fieldIndex(m_mode->resultField));
}

} // namespace lookups
