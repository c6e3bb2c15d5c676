/*
 * Drives the agenda entry form. One entry dataset is read by number through RecordFormController,
 * with four detail datasets: the entry's participants, history and assets, and the maintenance
 * occurrences of the selected asset row. Read-only pick lists come alongside. Dataset hooks and
 * signals chain these together: reading an entry reopens its details, moving in the assets reopens
 * the occurrences, and a status change fills the end moment. Saves of a closed entry, and of any
 * history row, emit noticeDue after the save returns. Navigation runs over rows given to setRows,
 * and detail writes are refused while the entry is new or being edited.
 */
#include "AgendaController.h"

#include <data/Clock.h>
#include <data/Prompter.h>
#include <data/Session.h>
#include <data/Sgbd.h>
#include <db/DbError.h>
#include <db/Statement.h>
#include <records/TimeOfDay.h>

namespace maintenance {

namespace {

const QString kIndice = QStringLiteral("INDICE");
const QString kStatus = QStringLiteral("STATUS");
const QString kAgenda = QStringLiteral("AGENDA");

// The entry is read by its number; the go-to and the return after a save use the same line.
const QString kEntryCondition = QStringLiteral("WHERE INDICE = :CODIGO_BUSCA");

std::unique_ptr<db::Dataset> makeEntry(data::TSGBD& sgbd)
{
    auto ds = std::make_unique<db::Dataset>(sgbd.transaction(data::Db::Bensat));
    ds->setObjectName(QStringLiteral("Cadastro"));
    // The condition must stay the second line, index 1, because openEntry replaces that line
    // through conditionLine.
    ds->setSelectSql(QStringLiteral("select * from agenda\n") + kEntryCondition);
    // The evaluation the page shows and changes is stored with the rest.
    ds->setTableStatements(QStringLiteral("AGENDA"), {kIndice},
                           QStringLiteral("INDICE DATA HORA DESCRICAO TIPO DATAFIM HORAFIM USER1 DATA1 USER2 DATA2 RESPONSAVEL "
                                          "PRIORIDADE STATUS AVALIACAO CONCLUSAO SETOR EMAIL RI HORAPREV DATAPREV CLASSEF")
                               .split(u' '),
                           {QStringLiteral("*")});
    ds->setRequired(QStringLiteral("DATA"), QStringLiteral("Data"));
    ds->setRequired(QStringLiteral("HORA"), QStringLiteral("Hora"));
    ds->setRequired(QStringLiteral("TIPO"), QStringLiteral("Tipo"));
    ds->setRequired(QStringLiteral("SETOR"), QStringLiteral("Setor"));
    // A typed null int: INDICE = NULL matches no row in SQL, so opening before openEntry shows
    // nothing.
    ds->setParam(QStringLiteral("CODIGO_BUSCA"), QVariant(QMetaType::fromType<int>()));
    records::keepTimesOnTheirDays(*ds, {{QStringLiteral("HORA"), QStringLiteral("DATA")},
                                        {QStringLiteral("HORAFIM"), QStringLiteral("DATAFIM")},
                                        {QStringLiteral("HORAPREV"), QStringLiteral("DATAPREV")}});
    return ds;
}

records::FormConfig entryConfig()
{
    records::FormConfig c;
    c.scheme = records::Scheme::SingleRecord;
    c.table = QStringLiteral("AGENDA");
    c.keyField = kIndice; // numbered by the server's trigger, returned by the insert
    c.conditionLine = 1;
    c.confirmDelete = false;
    c.reopenAfterChange = true; // a saved new entry stays shown under the number it was given
    return c;
}

// The one column list serves both statement lists. Joined display columns such as NOME stay out of
// it, so they are read but never written. Each change commits by itself.
std::unique_ptr<db::Dataset> detail(data::TSGBD& sgbd, const char* name, const QString& select, const QString& table, const QString& key,
                                    const QString& columns)
{
    auto ds = std::make_unique<db::Dataset>(sgbd.transaction(data::Db::Bensat));
    ds->setObjectName(QString::fromLatin1(name));
    ds->setSelectSql(select);
    ds->setTableStatements(table, {key}, columns.split(u' '), columns.split(u' '));
    ds->setCommitAfterChange(true);
    return ds;
}

// Read-only lists, each on the transaction of the database given.
std::unique_ptr<db::Dataset> pickList(data::TSGBD& sgbd, data::Db db, const char* name, const QString& sql)
{
    auto ds = std::make_unique<db::Dataset>(sgbd.transaction(db));
    ds->setObjectName(QString::fromLatin1(name));
    ds->setSelectSql(sql);
    return ds;
}

// Reopens even an open list and fetches every row, so rows added since the last call show up.
void readAll(db::Dataset& ds)
{
    if (ds.isActive())
        ds.close();
    ds.open();
    ds.fetchAll();
}

} // namespace

AgendaController::AgendaController(data::TSGBD& sgbd, data::Prompter& prompter, const data::Session& session, const data::Clock& clock,
                                   std::function<records::Rights()> rights)
    : AgendaController(makeEntry(sgbd), sgbd, prompter, session, clock, std::move(rights))
{
}

// The base keeps a reference to *cadastro before the pointer moves into m_cadastro. Moving the
// unique_ptr leaves the dataset in place, so that reference stays valid.
AgendaController::AgendaController(std::unique_ptr<db::Dataset> cadastro, data::TSGBD& sgbd, data::Prompter& prompter,
                                   const data::Session& session, const data::Clock& clock, std::function<records::Rights()> rights)
    : RecordFormController(*cadastro, entryConfig(), sgbd, prompter, session, clock), m_cadastro(std::move(cadastro)), m_list(sgbd)
{
    db::Dataset& entry = *m_cadastro;
    // A hook already installed is kept and runs first; the agenda defaults are applied after it.
    auto baseInsert = entry.hooks().afterInsert;
    entry.hooks().afterInsert = [this, baseInsert](db::Dataset& d) {
        if (baseInsert)
            baseInsert(d);
        newEntryDefaults(d);
    };
    connect(&entry, &db::Dataset::fieldChanged, this, [this](int field) {
        if (field == m_cadastro->fieldIndex(kStatus))
            statusAssigned();
    });
    // A new entry or another one: its details follow once it is read.
    connect(&entry, &db::Dataset::resetDone, this, [this] { openDetails(); });
    // Queued so the closed-status check runs once the post has fully returned.
    entry.hooks().afterPost = [this](db::Dataset&) {
        QMetaObject::invokeMethod(
            this, [this] { if (entryClosed()) emit noticeDue(); }, Qt::QueuedConnection);
    };
    // Rereads the details for whatever is shown after a delete, once the delete call has returned.
    entry.hooks().afterDelete = [this](db::Dataset&) { QMetaObject::invokeMethod(this, [this] { openDetails(); }, Qt::QueuedConnection); };

    // The inner join lists only participants whose technician exists; NOME comes from tecnico.
    m_participantes = detail(sgbd, "Participantes",
                             QStringLiteral("select AgendaTecnico.AGENDA, AgendaTecnico.CATEGORIA, AgendaTecnico.DATA, AgendaTecnico.DATA1, "
                                            "AgendaTecnico.DATA2, AgendaTecnico.DATAFIM, AgendaTecnico.HORA, AgendaTecnico.HORAFIM, "
                                            "AgendaTecnico.INDICE, AgendaTecnico.STATUS, AgendaTecnico.TECNICO, AgendaTecnico.USER1, "
                                            "AgendaTecnico.USER2, Tecnico.NOME from AgendaTecnico\n"
                                            "inner join tecnico on tecnico.fornecedor = agendatecnico.tecnico\n"
                                            "Where AgendaTecnico.Agenda = :indice\norder by AgendaTecnico.INDICE"),
                             QStringLiteral("AGENDATECNICO"), kIndice,
                             QStringLiteral("INDICE AGENDA TECNICO CATEGORIA DATA HORA DATAFIM HORAFIM STATUS USER1 DATA1 USER2 DATA2"));
    m_participantes->setRequired(QStringLiteral("TECNICO"), QStringLiteral("Cód"));
    m_historia = detail(sgbd, "Historia", QStringLiteral("select * from AgendaHistoria\nWhere AgendaHistoria.Agenda = :indice\norder by INDICE"),
                        QStringLiteral("AGENDAHISTORIA"), kIndice,
                        QStringLiteral("INDICE AGENDA DATA HORA ASSUNTO DESCRICAO DATAFIM HORAFIM STATUS USER1 DATA1 USER2 DATA2"));
    m_historia->setRequired(QStringLiteral("ASSUNTO"), QStringLiteral("Assunto"));
    m_bens = detail(sgbd, "Bens",
                    QStringLiteral("select AgendaBensat.AGENDA, AgendaBensat.DATA, AgendaBensat.DATA1, AgendaBensat.DATA2, AgendaBensat.DATAFIM, "
                                   "AgendaBensat.DESCRICAO, AgendaBensat.HORA, AgendaBensat.HORAFIM, AgendaBensat.INDICE, AgendaBensat.BENSAT, "
                                   "AgendaBensat.STATUS, AgendaBensat.TIPO, AgendaBensat.USER1, AgendaBensat.USER2, AgendaBensat.VALOR, "
                                   "Bensatonio.NOME from AgendaBensat\n"
                                   "Inner join bensatonio on bensatonio.produto = AgendaBensat.bensat\n"
                                   "Where AgendaBensat.Agenda = :indice\norder by AgendaBensat.INDICE"),
                    QStringLiteral("AGENDABENSAT"), kIndice,
                    QStringLiteral("INDICE AGENDA BENSAT TIPO DATA HORA STATUS DATAFIM HORAFIM VALOR DESCRICAO USER1 DATA1 USER2 DATA2"));
    m_bens->setRequired(QStringLiteral("BENSAT"), QStringLiteral("Cód"));
    // The occurrences read no blob but the observation; a change writes only what this
    // window edits, so the solution and the links other windows keep survive it.
    m_ocorrencias = detail(sgbd, "Ocorrencias",
                           QStringLiteral("select NUMERO, BENSATONIO, DATA, HORA, DESCRICAO, VALOR, SAIDA, RETORNO, DATAFIM, HORAFIM, CPR, "
                                          "OBSERVACAO from MANUTENCAO\nWHERE BENSATONIO = :BENSAT\nORDER BY DATA, NUMERO\nASC"),
                           QStringLiteral("MANUTENCAO"), QStringLiteral("NUMERO"),
                           QStringLiteral("NUMERO BENSATONIO DATA HORA DESCRICAO VALOR SAIDA RETORNO DATAFIM HORAFIM OBSERVACAO"));
    m_ocorrencias->setRequired(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"));

    // Shared rules for all four details: DATA is required everywhere, HORA everywhere except the
    // occurrences.
    for (db::Dataset* d : {m_participantes.get(), m_historia.get(), m_bens.get(), m_ocorrencias.get()}) {
        d->setRequired(QStringLiteral("DATA"), QStringLiteral("Data"));
        if (d != m_ocorrencias.get())
            d->setRequired(QStringLiteral("HORA"), QStringLiteral("Hora"));
        records::keepTimesOnTheirDays(*d, {{QStringLiteral("HORA"), QStringLiteral("DATA")}, {QStringLiteral("HORAFIM"), QStringLiteral("DATAFIM")}});
        // Defaults before the row counts as changed: a new row nothing was typed into is dropped.
        d->hooks().onNewRecord = [this](db::Dataset& ds) { detailDefaults(ds); };
        auto previous = d->hooks().beforePost;
        d->hooks().beforePost = [this, previous](db::Dataset& ds) {
            // The last guard, whatever started the row: none goes to an entry not stored.
            if (!detailsWritable())
                throw db::UsageError(QStringLiteral("Grave o chamado antes de lançar os detalhes"));
            if (previous)
                previous(ds);
        };
        // A saved history row always raises the notice; other saves, and every delete, raise it
        // only for a closed entry.
        const bool note = d == m_historia.get();
        d->hooks().afterPost = [this, note](db::Dataset& ds) { afterDetailChange(ds, note); };
        d->hooks().afterDelete = [this](db::Dataset& ds) { afterDetailChange(ds, false); };
    }
    // A code typed or picked must exist; its name comes with it.
    auto named = [this](db::Dataset& ds, const QString& field, const QString& sql, const QString& missing) {
        // A null code passes; an unknown one is refused with the given message; a found one writes
        // its name into the same row's NOME.
        ds.setValidator(field, [this, &ds, sql, missing](const QVariant& code) {
            if (code.isNull())
                return;
            // Each check runs its own statement on the Bensat transaction, for that one code.
            db::Statement st(this->sgbd().transaction(data::Db::Bensat), sql);
            st.setParam(QStringLiteral("codigo"), code);
            st.open();
            if (!st.fetch())
                throw db::UsageError(missing);
            ds.field(QStringLiteral("NOME")).setValue(st.value(0));
        });
    };
    named(*m_participantes, QStringLiteral("TECNICO"), QStringLiteral("select nome from tecnico where fornecedor = :codigo"),
          QStringLiteral("Profissional não cadastrado"));
    named(*m_bens, QStringLiteral("BENSAT"), QStringLiteral("select nome from bensatonio where produto = :codigo"),
          QStringLiteral("Equipamento não cadastrado"));
    // The occurrences follow the asset row through three paths: moving rows, rereading the list
    // and editing BENSAT.
    connect(m_bens.get(), &db::Dataset::currentChanged, this, [this] { followAssetRow(); });
    connect(m_bens.get(), &db::Dataset::resetDone, this, [this] { followAssetRow(); });
    connect(m_bens.get(), &db::Dataset::fieldChanged, this, [this](int field) {
        if (field == m_bens->fieldIndex(QStringLiteral("BENSAT")))
            followAssetRow();
    });

    // Technicians with ATIVO 'N' are left out. Users come from the Fatura database; the other
    // lists come from Bensat.
    m_tecnicos = pickList(sgbd, data::Db::Bensat, "Tecnicos", QStringLiteral("SELECT NOME, FORNECEDOR FROM TECNICO\nWHERE ATIVO <> 'N'\nORDER BY NOME"));
    m_setores = pickList(sgbd, data::Db::Bensat, "Setores", QStringLiteral("select setor, descricao from setor\norder by descricao"));
    m_bensLista = pickList(sgbd, data::Db::Bensat, "BensLista", QStringLiteral("select produto, nome from bensatonio\norder by nome"));
    m_usuarios = pickList(sgbd, data::Db::Fatura, "Usuarios", QStringLiteral("select codigo, a_nome from usuarios\norder by a_nome"));
    m_classes = pickList(sgbd, data::Db::Bensat, "Classes", QStringLiteral("select * from ClasseF\norder by descricao"));
    // All five lists are read in full once here; refreshPickLists rereads only three of them.
    for (db::Dataset* d : {m_tecnicos.get(), m_setores.get(), m_bensLista.get(), m_usuarios.get(), m_classes.get()})
        readAll(*d);

    setRightsProvider(std::move(rights));
    // No entry shown until one is opened.
    entry.open();
}

AgendaController::~AgendaController()
{
    // The details go first: their hooks call back into this controller.
    for (db::Dataset* d : {m_participantes.get(), m_historia.get(), m_bens.get(), m_ocorrencias.get()})
        d->hooks() = {};
}

// Assets and classes are not reread here.
void AgendaController::refreshPickLists()
{
    for (db::Dataset* d : {m_tecnicos.get(), m_setores.get(), m_usuarios.get()})
        readAll(*d);
}

// The position starts at the first row, or at -1 when there are no rows; navigate moves it.
void AgendaController::setRows(std::vector<AgendaRow> rows)
{
    m_rows = std::move(rows);
    m_listRow = m_rows.empty() ? -1 : 0;
}

void AgendaController::openEntry(int indice)
{
    db::Dataset& entry = *m_cadastro;
    entry.checkBrowseMode();
    entry.close();
    // The condition line is rewritten and the number bound, so the dataset reads just that entry.
    entry.setLine(config().conditionLine, kEntryCondition);
    entry.setParam(QStringLiteral("CODIGO_BUSCA"), indice);
    entry.open();
    // The position moves to the matching row. An entry not in the list leaves the position where
    // it was, and a number listed twice takes its last match.
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].indice == indice)
            m_listRow = static_cast<int>(i);
}

// 0 means no stored entry is shown: the dataset is closed, empty, or holds a new entry the insert
// has not yet numbered.
int AgendaController::shownEntry() const
{
    const db::Dataset& entry = *m_cadastro;
    if (!entry.isActive() || entry.isEmpty() || entry.state() == db::DatasetState::Insert)
        return 0;
    return const_cast<db::Dataset&>(entry).field(kIndice).asInt();
}

// Tags 1 to 4 mean first, previous, next and last; other tags, or an empty list, do nothing. Moves
// stop at the ends: with 5 rows and the position at 4, next stays at 4 and reopens that same
// entry.
void AgendaController::navigate(int tag)
{
    if (m_rows.empty() || tag < 1 || tag > 4)
        return;
    const int last = static_cast<int>(m_rows.size()) - 1;
    switch (tag) {
    case 1: m_listRow = 0; break;
    case 2: m_listRow = std::max(0, m_listRow - 1); break;
    case 3: m_listRow = std::min(last, m_listRow + 1); break;
    case 4: m_listRow = last; break;
    }
    openEntry(m_rows[static_cast<size_t>(m_listRow)].indice);
}

void AgendaController::irPara()
{
    QString answer;
    if (!prompter().input(QStringLiteral("Ir Para"), QStringLiteral("Codigo..."), answer) || answer.trimmed().isEmpty())
        return;
    // The shown number is kept first so a failed go-to can return to it. Text that is no number
    // ends in the warning and the reopening, and so does a number with no stored entry, which
    // leaves shownEntry at 0.
    const int previous = shownEntry();
    bool ok = false;
    const int wanted = answer.trimmed().toInt(&ok);
    if (ok)
        openEntry(wanted);
    if (ok && shownEntry() == wanted)
        return;
    prompter().warning(QStringLiteral("Registro não Encontrado!"));
    openEntry(previous);
}

bool AgendaController::entryClosed() const
{
    db::Dataset& entry = *m_cadastro;
    if (!entry.isActive() || entry.isEmpty())
        return false;
    // Status 99 or 100 counts as closed; with no entry read, the entry is not closed.
    const int status = entry.field(kStatus).asInt();
    return status == 99 || status == 100;
}

bool AgendaController::detailsWritable() const
{
    // Details may be written only while a stored entry is shown and is neither edited nor
    // inserted.
    return shownEntry() > 0 && m_cadastro->state() == db::DatasetState::Browse;
}

void AgendaController::openDetails()
{
    const int indice = shownEntry();
    // m_entry records the number the details were opened for; when nothing is shown, 0 is bound.
    m_entry = indice;
    // Opened when closed: the window coming to the front reads it again, not every entry.
    if (!m_tecnicos->isActive())
        readAll(*m_tecnicos);
    // The occurrences are not reopened here but through followAssetRow, which rereads them only
    // when the asset changes.
    for (db::Dataset* d : {m_participantes.get(), m_historia.get(), m_bens.get()}) {
        d->close();
        d->setParam(QStringLiteral("indice"), indice);
        d->open();
    }
    followAssetRow();
    emit entryChanged();
}

void AgendaController::followAssetRow()
{
    db::Dataset& bens = *m_bens;
    // The asset is null while the asset list is closed, empty or on a row being inserted, so a
    // half-typed row never drives the occurrences.
    const QVariant asset = bens.isActive() && !bens.isEmpty() && bens.state() != db::DatasetState::Insert
                               ? bens.field(QStringLiteral("BENSAT")).value()
                               : QVariant();
    // Skips the reread when the same asset is already shown, so moving between two rows of one
    // asset costs no statement.
    if (m_ocorrencias->isActive() && asset == m_assetShown)
        return;
    m_assetShown = asset;
    m_ocorrencias->close();
    // A null asset binds a typed null int, which matches no occurrence.
    m_ocorrencias->setParam(QStringLiteral("BENSAT"), asset.isNull() ? QVariant(QMetaType::fromType<int>()) : asset);
    m_ocorrencias->open();
}

void AgendaController::newEntryDefaults(db::Dataset& d)
{
    const QDateTime now = clock().now();
    d.field(QStringLiteral("PRIORIDADE")).setValue(1);
    // DATA holds only the day at midnight, while HORA holds the full present moment.
    d.field(QStringLiteral("DATA")).setValue(QDateTime(now.date(), QTime(0, 0)));
    d.field(QStringLiteral("HORA")).setValue(now);
    d.field(QStringLiteral("USER1")).setValue(session().userCode);
    d.field(kStatus).setValue(0); // the status rule fills the conclusion moment too
}

// Whenever the status is given, an entry without a conclusion moment gets the present one;
// "Concluído" always takes the present moment.
void AgendaController::statusAssigned()
{
    db::Dataset& d = *m_cadastro;
    // Only edits and inserts are touched.
    if (!d.isEditing())
        return;
    const QDateTime now = clock().now();
    // For example, setting status 50 on an entry that already has DATAFIM and HORAFIM keeps both;
    // setting 100 overwrites both with the present moment.
    const bool concluded = d.field(kStatus).asInt() == 100 && !d.field(kStatus).isNull();
    if (concluded || d.field(QStringLiteral("DATAFIM")).isNull())
        d.field(QStringLiteral("DATAFIM")).setValue(QDateTime(now.date(), QTime(0, 0)));
    if (concluded || d.field(QStringLiteral("HORAFIM")).isNull())
        d.field(QStringLiteral("HORAFIM")).setValue(now);
}

void AgendaController::detailDefaults(db::Dataset& ds)
{
    const QDateTime now = clock().now();
    // Occurrence rows belong to the shown asset, not to the entry, so they get only the asset, the
    // moment and a zero value. The other details copy the entry's day, hour and number, and record
    // who created them and when.
    if (&ds == m_ocorrencias.get()) {
        ds.field(QStringLiteral("BENSATONIO")).setValue(m_assetShown);
        ds.field(QStringLiteral("DATA")).setValue(QDateTime(now.date(), QTime(0, 0)));
        ds.field(QStringLiteral("HORA")).setValue(now);
        ds.field(QStringLiteral("VALOR")).setValue(0.0);
        return;
    }
    db::Dataset& entry = *m_cadastro;
    ds.field(QStringLiteral("USER1")).setValue(session().userCode);
    ds.field(QStringLiteral("DATA1")).setValue(now);
    ds.field(QStringLiteral("DATA")).setValue(entry.field(QStringLiteral("DATA")).value());
    ds.field(QStringLiteral("HORA")).setValue(entry.field(QStringLiteral("HORA")).value());
    ds.field(kAgenda).setValue(entry.field(kIndice).value());
    // Only participants start with STATUS 'Ativo'.
    if (&ds == m_participantes.get())
        ds.field(kStatus).setValue(QStringLiteral("Ativo"));
}

// Committed by the dataset itself; read again once the grid that saved is done, back on
// the same row, then the notice when the change calls for it.
void AgendaController::afterDetailChange(db::Dataset& ds, bool alwaysNotice)
{
    // Queued on ds, so the reread waits until the grid's post or delete has returned; it is
    // dropped if ds is destroyed first. A row still being edited is not reread.
    QMetaObject::invokeMethod(
        &ds,
        [this, &ds, alwaysNotice] {
            if (ds.state() == db::DatasetState::Browse)
                ds.reopen();
            if (alwaysNotice || entryClosed())
                emit noticeDue();
        },
        Qt::QueuedConnection);
}

} // namespace maintenance
