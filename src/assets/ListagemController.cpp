/*
 * Keeps the asset list of BENSATONIO in one dataset on the Bensat transaction and carries out the
 * tab's actions on it. open and close follow the tab. tick flips SELECAO on one row, and sortBy
 * rewrites the ORDER BY lines of the select. search walks the fetched rows, fetching more as it
 * goes, and desmarcarTodos clears every tick with one statement on the same transaction. Questions
 * and warnings go through the prompter.
 */
#include "ListagemController.h"

#include <data/Prompter.h>
#include <data/Sgbd.h>
#include <db/Dataset.h>
#include <db/Statement.h>

namespace assets {

namespace {

const QString kColumns = QStringLiteral("PRODUTO, PLACA, NOME, MARCA, MODELO, COMPRA, BAIXA, VALOR, UNIDADE, SELECAO");
constexpr int kOrderLine = 2;
constexpr int kDirectionLine = 3;

} // namespace

ListagemController::ListagemController(data::TSGBD& sgbd, data::Prompter& prompter, QObject* parent)
    : QObject(parent), m_sgbd(sgbd), m_prompter(prompter),
      m_lista(std::make_unique<db::Dataset>(sgbd.transaction(data::Db::Bensat)))
{
    m_lista->setSelectSql(QStringLiteral("SELECT ") + kColumns + QStringLiteral("\nFROM BENSATONIO\nORDER BY NOME\nASC"));
    // A tick writes its own column only: a make or model changed meanwhile on another
    // workstation stays as that one left it.
    m_lista->setModifySql(QStringLiteral("UPDATE BENSATONIO SET SELECAO = :SELECAO WHERE PRODUTO = :OLD_PRODUTO"));
    // post reads the edited row back through this statement, keyed by PRODUTO, which is how tick
    // notices an asset that is gone.
    m_lista->setRefreshSql(QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM BENSATONIO WHERE PRODUTO = :PRODUTO"));
    m_lista->setKeyFields({QStringLiteral("PRODUTO")});
    // Each post is committed at once, so a tick reaches the other workstations without a separate
    // save.
    m_lista->setCommitAfterChange(true);
}

ListagemController::~ListagemController() = default;

void ListagemController::open()
{
    if (!m_lista->isActive())
        m_lista->open();
}

void ListagemController::close()
{
    if (m_lista->isActive()) {
        m_lista->checkBrowseMode();
        m_lista->close();
    }
}

void ListagemController::tick(int row)
{
    db::Dataset& ds = *m_lista;
    if (!ds.isActive() || row < 0)
        return;
    ds.setRecNo(row);
    // When the dataset did not land on the row asked for (a row past the list, say), nothing is
    // changed.
    if (ds.recNo() != row)
        return;
    const bool ticked = ds.field(QStringLiteral("SELECAO")).asString() == u"S";
    const int before = ds.recordCount();
    ds.edit();
    ds.field(QStringLiteral("SELECAO")).setValue(ticked ? QStringLiteral("N") : QStringLiteral("S"));
    // The post reads the row back by its key (the refresh statement) and drops it when gone.
    ds.post();
    if (ds.recordCount() < before) {
        // Deleted on another workstation since the list was read.
        m_prompter.warning(QStringLiteral("Registro não Encontrado!"));
        ds.reopen();
    }
}

void ListagemController::sortBy(const QString& field)
{
    db::Dataset& ds = *m_lista;
    if (!ds.isActive())
        return;
    // Only a column of the list itself can become the order, never typed text.
    const int index = ds.fieldIndex(field);
    if (index < 0)
        return;
    ds.checkBrowseMode();
    ds.close();
    ds.setLine(kOrderLine, QStringLiteral("ORDER BY ") + ds.column(index).name);
    // Example: after "ORDER BY NOME" and "ASC", a click on PLACA gives "ORDER BY PLACA" and
    // "DESC". The direction flips on every click, even when the column changes.
    ds.setLine(kDirectionLine, ds.line(kDirectionLine).trimmed() == u"ASC" ? QStringLiteral("DESC") : QStringLiteral("ASC"));
    ds.open();
}

int ListagemController::search(const QString& field)
{
    db::Dataset& ds = *m_lista;
    const int column = ds.isActive() ? ds.fieldIndex(field) : -1;
    if (column < 0)
        return -1;
    QString answer;
    if (!m_prompter.input(searchCaption(), searchPrompt(field), answer) || answer.isEmpty())
        return -1;
    constexpr int kBatch = 256;
    for (int row = 0;; ++row) {
        // Rows past those fetched so far are asked for 256 at a time. A batch that brings none
        // means the end of the list, so the search gives -1.
        if (row >= ds.recordCount() && ds.fetchMore(kBatch) == 0)
            return -1;
        if (ds.rowText(row, column).startsWith(answer, Qt::CaseInsensitive)) {
            ds.setRecNo(row);
            return row;
        }
    }
}

void ListagemController::desmarcarTodos()
{
    if (!m_prompter.confirm(clearQuestion()))
        return;
    db::Transaction& tr = m_sgbd.transaction(data::Db::Bensat);
    db::Statement(tr, QStringLiteral("UPDATE BENSATONIO SET SELECAO = 'N' WHERE SELECAO = 'S'")).execute();
    // The statement runs on the list's own transaction. The commit makes the cleared ticks visible
    // elsewhere, and the reopen shows them in the list.
    tr.commitRetaining();
    if (m_lista->isActive())
        m_lista->reopen();
}

} // namespace assets
