#include "BensatController.h"

#include <data/Clock.h>
#include <data/Prompter.h>
#include <data/Session.h>
#include <data/Sgbd.h>
#include <data/TDados.h>
#include <db/DbError.h>
#include <db/Statement.h>
#include <records/TimeOfDay.h>
#include <reports/CustomerCompany.h>

#include <QRegularExpression>

namespace assets {

namespace {

constexpr long long kStringTruncation = 335544321;

const QString kProduto = QStringLiteral("PRODUTO");

records::FormConfig assetConfig()
{
    records::FormConfig c;
    c.scheme = records::Scheme::SingleRecord;
    c.table = QStringLiteral("Bensatonio");
    c.keyField = kProduto;
    c.generator = QStringLiteral("GEN_BENSATONIO");
    c.conditionLine = 1;
    c.reopenAfterChange = true;
    c.activationStep = false;
    c.audited = true;
    c.auditButton = true;
    return c;
}

std::unique_ptr<db::Dataset> makeAssetDataset(data::TSGBD& sgbd, const data::Clock& clock)
{
    auto ds = std::make_unique<db::Dataset>(sgbd.transaction(data::Db::Bensat));
    ds->setObjectName(QStringLiteral("Bensatonio"));
    ds->setSelectSql(QStringLiteral("select * from BENSATONIO \nWHERE PRODUTO = 0\n"));
    QStringList refresh = BensatController::editableColumns();
    refresh.removeAll(QStringLiteral("PLACA3"));
    refresh << QStringLiteral("VEICULO") << QStringLiteral("DATAUSER1") << QStringLiteral("DATAUSER2") << QStringLiteral("IP")
            << QStringLiteral("VERSAO") << QStringLiteral("IP1") << QStringLiteral("VERSAO1") << QStringLiteral("PLACA3");
    // The selection for labels and the financial export mark have commands of their own;
    // saving the form must not write back the copy it read before them.
    ds->setTableStatements(QStringLiteral("BENSATONIO"), {kProduto}, BensatController::editableColumns(), refresh, true,
                           {QStringLiteral("SELECAO"), QStringLiteral("IMPORTADOFIN")});
    rules::applyFieldRules(*ds);
    // Runs after the form's own handler (key forecast and creator).
    ds->hooks().afterInsert = [&clock](db::Dataset& d) {
        d.field(QStringLiteral("COMPRA")).setValue(QDateTime(clock.today(), QTime(0, 0)));
    };
    return ds;
}

const QString kTransferencia = QStringLiteral("TRANSFERENCIA");

// Every transfer of one asset, oldest first; the destination's name comes with it. The key
// and the origin sector are the server's (the schema's triggers also move the asset).
std::unique_ptr<db::Dataset> makeTransferDataset(data::TSGBD& sgbd)
{
    auto ds = std::make_unique<db::Dataset>(sgbd.transaction(data::Db::Bensat));
    ds->setObjectName(QStringLiteral("Transfere"));
    ds->setSelectSql(QStringLiteral("SELECT T.*, SD.DESCRICAO AS DESTINO\nFROM TRANSFERENCIA T \nINNER JOIN SETOR SD ON (T.SETOR_DEST=SD.SETOR)\n"
                                    "WHERE PRODUTO=:PRODUTO\nORDER BY T.DATA, T.TRANSFERENCIA"));
    ds->setTableStatements(kTransferencia, {kTransferencia},
                           QStringLiteral("DATA TRANSFERENCIA PRODUTO SETOR_DEST USER1 USER2 DATAEDIT RESPONSAVEL UNIDADE").split(u' '),
                           QStringLiteral("TRANSFERENCIA PRODUTO SETOR_ORIG SETOR_DEST DATA USER1 USER2 DATAEDIT RESPONSAVEL UNIDADE").split(u' '));
    ds->setKeyFields({kTransferencia});
    ds->setRequired(QStringLiteral("SETOR_DEST"), QStringLiteral("Destino"));
    ds->setRequired(QStringLiteral("DATA"), QStringLiteral("Data"));
    // Each posted or deleted transfer is durable at once: the trigger's update of the asset
    // would otherwise hold the asset's row locked until some other commit.
    ds->setCommitAfterChange(true);
    return ds;
}

// A detail list read again after every post and delete (the commit is the dataset's own),
// back on the same row by the key the server gave it. Queued: the grid that posted is still
// in the middle of its own event.
void reopenAfterChange(db::Dataset& ds)
{
    ds.setCommitAfterChange(true);
    auto reopen = [](db::Dataset& d) {
        QMetaObject::invokeMethod(
            &d, [&d] { if (d.state() == db::DatasetState::Browse) d.reopen(); }, Qt::QueuedConnection);
    };
    ds.hooks().afterPost = reopen;
    ds.hooks().afterDelete = reopen;
}

// The occurrences of one asset by date. The list reads no blob, and a change writes only
// the columns the grid edits: the agenda edits the same rows (solution, links).
std::unique_ptr<db::Dataset> makeOccurrenceDataset(data::TSGBD& sgbd)
{
    auto ds = std::make_unique<db::Dataset>(sgbd.transaction(data::Db::Bensat));
    ds->setObjectName(QStringLiteral("Manutencao"));
    ds->setSelectSql(QStringLiteral("SELECT NUMERO, BENSATONIO, DATA, HORA, DESCRICAO, VALOR, SAIDA, RETORNO, DATAFIM, HORAFIM\n"
                                    "FROM MANUTENCAO\nWHERE BENSATONIO = :PRODUTO\nORDER BY DATA, NUMERO\nASC"));
    const QStringList columns =
        QStringLiteral("NUMERO BENSATONIO DATA HORA DESCRICAO VALOR SAIDA RETORNO DATAFIM HORAFIM").split(u' ');
    ds->setTableStatements(QStringLiteral("MANUTENCAO"), {QStringLiteral("NUMERO")}, columns, columns, true, {QStringLiteral("BENSATONIO")});
    ds->setRequired(QStringLiteral("DATA"), QStringLiteral("Data"));
    ds->setRequired(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição do Procedimento Realizado"));
    // A time is kept on its event's day (as the agenda writes it): the start on the date, the
    // end on the closing date, or on the date while there is none.
    records::keepTimesOnTheirDays(*ds, {{QStringLiteral("HORA"), QStringLiteral("DATA")},
                                        {QStringLiteral("HORAFIM"), QStringLiteral("DATAFIM"), QStringLiteral("DATA")}});
    reopenAfterChange(*ds);
    return ds;
}

std::unique_ptr<db::Dataset> makeTaskDataset(data::TSGBD& sgbd)
{
    auto ds = std::make_unique<db::Dataset>(sgbd.transaction(data::Db::Bensat));
    ds->setObjectName(QStringLiteral("Tarefas"));
    ds->setSelectSql(QStringLiteral("select * from bensattarefa\nwhere produto = :produto\norder by INDICE"));
    const QStringList columns = QStringLiteral("INDICE TIPO FREQUENCIA OBSERVACAO PRODUTO").split(u' ');
    ds->setTableStatements(QStringLiteral("BENSATTAREFA"), {QStringLiteral("INDICE")}, columns, columns, true, {QStringLiteral("PRODUTO")});
    ds->setRequired(QStringLiteral("TIPO"), QStringLiteral("Tipo"));
    reopenAfterChange(*ds);
    return ds;
}

} // namespace

TagCaptions tagCaptions(const QString& companyCnpj)
{
    if (reports::isCustomerCompany(companyCnpj))
        return {QStringLiteral("Tmb HVRZ"), QStringLiteral("Tombo ZEZ"), QStringLiteral("Tombo PVRZ")};
    return {QStringLiteral("Tombo"), QStringLiteral("Tombo SS"), QStringLiteral("Tombo OS")};
}

const QStringList& BensatController::editableColumns()
{
    static const QStringList columns = QStringLiteral(
                                           "PRODUTO NOME MARCA MODELO COMPRA BAIXA PLACA CONTABIL FOTO VALOR SETOR GRUPO VIDAUTIL RESIDUAL "
                                           "CORRECAO ESTADO UNIDADE USER1 USER2 DATA1 DATA2 GRUPO1 DATASINC CLIFOR SERIAL GRUPOGENERICO "
                                           "BENSATRECIPIENTE GARANTIA CONSUMONOMINAL CONSUMOREAL TEMPOMES TEMPODIA ESTOQUE NF SELECAO DEPTO "
                                           "CCUSTOS DATATOMBO PLACA2 DOACAO INSTALACAO RECEBIDO IMPORTADOFIN OBSERVACAO PLACA3")
                                           .split(u' ');
    return columns;
}

BensatController::BensatController(data::TSGBD& sgbd, data::TDados& dados, data::Prompter& prompter, const data::Session& session,
                                   const data::Clock& clock, std::function<records::Rights()> rights)
    : BensatController(makeAssetDataset(sgbd, clock), sgbd, dados, prompter, session, clock, std::move(rights))
{
}

BensatController::BensatController(std::unique_ptr<db::Dataset> asset, data::TSGBD& sgbd, data::TDados& dados, data::Prompter& prompter,
                                   const data::Session& session, const data::Clock& clock, std::function<records::Rights()> rights)
    : RecordFormController(*asset, assetConfig(), sgbd, prompter, session, clock), m_asset(std::move(asset)), m_dados(dados),
      m_tags(m_asset->transaction()), m_suppliers(sgbd.transaction(data::Db::Almoxa))
{
    // The sub-groups and sectors are few: each list is read whole and the choices offered
    // follow the asset shown (sub-groups of its group, sectors of its unit, and those of
    // none), so moving from asset to asset reads the asset alone.
    m_subGrupos = std::make_unique<db::Dataset>(sgbd.transaction(data::Db::Bensat));
    m_subGrupos->setObjectName(QStringLiteral("SubGrupo"));
    m_subGrupos->setSelectSql(QStringLiteral("SELECT GRUPO, DESCRICAO, GRUPOP \nFROM GRUPO1\nORDER BY DESCRICAO\nASC"));
    m_setores = std::make_unique<db::Dataset>(sgbd.transaction(data::Db::Bensat));
    m_setores->setObjectName(QStringLiteral("Setor"));
    m_setores->setSelectSql(QStringLiteral("select SETOR, DESCRICAO, UNIDADE from SETOR\nORDER BY DESCRICAO\nASC"));

    for (const QString& column : {QStringLiteral("PLACA"), QStringLiteral("PLACA2"), QStringLiteral("PLACA3")})
        m_asset->setValidator(column, [this, column](const QVariant& v) { checkTag(column, v); });
    m_asset->setValidator(QStringLiteral("CLIFOR"), [this](const QVariant& v) { checkSupplier(v); });

    m_transfere = makeTransferDataset(sgbd);
    m_transfere->setValidator(QStringLiteral("SETOR_DEST"), [this](const QVariant& v) { checkDestination(v); });
    m_transfere->hooks().afterInsert = [this](db::Dataset& d) {
        d.field(kProduto).setValue(currentCode());
        d.field(QStringLiteral("USER1")).setValue(this->session().userCode);
        d.field(QStringLiteral("DATA")).setValue(QDateTime(this->clock().today(), QTime(0, 0)));
    };
    m_transfere->hooks().afterEdit = [this](db::Dataset& d) {
        d.field(QStringLiteral("USER2")).setValue(this->session().userCode);
        d.field(QStringLiteral("DATAEDIT")).setValue(this->clock().now());
    };
    // The list is read again after a post, the posted transfer staying current: it shows
    // the number and the origin the server gave it.
    m_transfere->hooks().afterPost = [](db::Dataset& d) {
        QMetaObject::invokeMethod(
            &d, [&d] { if (d.state() == db::DatasetState::Browse) d.reopen(); }, Qt::QueuedConnection);
    };
    connect(this, &BensatController::assetChanged, this, &BensatController::followTransfers);

    m_manutencao = makeOccurrenceDataset(sgbd);
    m_tarefas = makeTaskDataset(sgbd);
    // Set before the record counts as changed: a new row nothing was typed into stays untouched.
    m_manutencao->hooks().onNewRecord = [this](db::Dataset& d) { d.field(QStringLiteral("BENSATONIO")).setValue(currentCode()); };
    m_tarefas->hooks().onNewRecord = [this](db::Dataset& d) { d.field(kProduto).setValue(currentCode()); };
    for (db::Dataset* detail : {m_manutencao.get(), m_tarefas.get()}) {
        // The last guard: whatever grid or command started it, no row goes to an asset
        // that is not stored.
        auto previous = detail->hooks().beforePost;
        detail->hooks().beforePost = [this, previous](db::Dataset& d) {
            if (!detailsWritable())
                throw db::UsageError(QStringLiteral("Grave o bem antes de lançar manutenções"));
            if (previous)
                previous(d);
        };
    }
    connect(this, &BensatController::assetChanged, this, &BensatController::followDetails);
    connect(m_manutencao.get(), &db::Dataset::stateChanged, this, [this] { evaluate(); });
    connect(m_transfere.get(), &db::Dataset::stateChanged, this, [this] { evaluate(); });

    connect(m_asset.get(), &db::Dataset::resetDone, this, [this] {
        followAsset();
        emit assetChanged();
    });
    // A unit chosen while editing offers its own sectors at once.
    connect(m_asset.get(), &db::Dataset::fieldChanged, this, [this](int field) {
        if (field == m_asset->fieldIndex(QStringLiteral("UNIDADE")))
            followUnit(m_asset->field(field).value());
    });
    connect(m_asset.get(), &db::Dataset::stateChanged, this, [this](db::DatasetState s) {
        if (s == db::DatasetState::Browse)
            followAsset(); // a cancelled change shows the stored supplier again
        else if (s == db::DatasetState::Insert)
            readSupplierName(); // a new asset has none (a copy neither)
        // A new asset has no maintenance yet; once stored or given up, an asset its own.
        if (s == db::DatasetState::Insert || (s == db::DatasetState::Browse && m_assetState == db::DatasetState::Insert))
            followDetails();
        m_assetState = s;
    });
    setRightsProvider(std::move(rights));
}

BensatController::~BensatController() = default;

QVariant BensatController::currentCode()
{
    return dataset().isActive() && !dataset().isEmpty() ? dataset().field(kProduto).value() : QVariant(0);
}

void BensatController::followAsset()
{
    db::Dataset& ds = dataset();
    const bool row = ds.isActive() && !ds.isEmpty();
    readSupplierName();
    // The sub-groups of the asset's group; not while the group is being changed.
    const QVariant group = row ? ds.field(QStringLiteral("GRUPO")).value() : QVariant();
    if (!m_subGrupos->isActive() || group != m_subGruposGroup) {
        m_subGruposGroup = group;
        if (!m_subGrupos->isActive())
            m_subGrupos->open();
        m_subGrupos->fetchAll();
        emit subGruposReloaded();
    }
    followUnit(row ? ds.field(QStringLiteral("UNIDADE")).value() : QVariant());
}

void BensatController::followUnit(const QVariant& unit)
{
    if (m_setores->isActive() && unit == m_setoresUnit)
        return;
    m_setoresUnit = unit;
    if (!m_setores->isActive())
        m_setores->open();
    m_setores->fetchAll();
    emit setoresReloaded();
}

namespace {
// A row of a list whose third column names its owner: offered when it has none or the given one.
bool ownedBy(const db::Dataset& list, int row, const QVariant& owner)
{
    const QVariant v = list.rowValue(row, 2);
    return v.isNull() || (!owner.isNull() && v.toLongLong() == owner.toLongLong());
}
} // namespace

bool BensatController::offersSubGroup(int row) const
{
    return ownedBy(*m_subGrupos, row, m_subGruposGroup);
}

bool BensatController::offersSector(int row) const
{
    return ownedBy(*m_setores, row, m_setoresUnit);
}

void BensatController::reloadLists()
{
    for (db::Dataset* list : {&m_dados.GrupoGenerico(), &m_dados.BensatRecipiente(), &m_dados.GrupoP(), &m_dados.Filial()}) {
        if (list->isEditing())
            continue; // another window is changing it: its rows stay as they are
        if (list->isActive())
            list->reopen(); // windows bound to it keep their row
        else
            list->open();
    }
    m_subGrupos->close();
    m_setores->close();
    m_suppliers.forget();
    m_supplierCode = QVariant();
    followAsset();
}

TagCaptions BensatController::captions() const
{
    db::Dataset& company = m_dados.Empresas();
    if (!company.isActive())
        m_dados.MudaEmpresa(1); // not chosen at start-up: the first company
    return tagCaptions(company.isEmpty() ? QString() : company.field(QStringLiteral("CNPJ")).asString());
}

void BensatController::readSupplierName()
{
    db::Dataset& ds = dataset();
    const QVariant code = ds.isActive() && !ds.isEmpty() ? ds.field(QStringLiteral("CLIFOR")).value() : QVariant();
    if (code == m_supplierCode)
        return;
    m_supplierCode = code;
    // Names already read this session (read again whenever the window becomes active).
    QString name;
    if (code.toLongLong() != 0) {
        name = m_suppliers.name(code.toLongLong()).value_or(QString());
    }
    if (name != m_supplierName) {
        m_supplierName = name;
        emit supplierNameChanged();
    }
}

void BensatController::checkSupplier(const QVariant& value)
{
    if (value.toLongLong() == 0) {
        m_supplierCode = value;
        if (!m_supplierName.isEmpty()) {
            m_supplierName.clear();
            emit supplierNameChanged();
        }
        return;
    }
    const std::optional<QString> name = m_suppliers.name(value.toLongLong(), true);
    if (!name) {
        prompter().error(rules::kSupplierMissing);
        throw db::Abort();
    }
    m_supplierCode = value;
    m_supplierName = *name;
    emit supplierNameChanged();
}

void BensatController::checkTag(const QString& column, const QVariant& value)
{
    if (value.isNull() || value.toString().isEmpty())
        return; // a tag taken away is no duplicate
    // Within its own column only, and not counting the asset being edited (retyping its own
    // number is no duplicate). A new asset's code is only a forecast: it excludes nothing.
    db::Dataset& ds = dataset();
    const QVariant self = ds.state() == db::DatasetState::Edit ? ds.field(kProduto).oldValue() : QVariant();
    if (const auto owner = m_tags.owner(column, value, self.isNull() ? -1 : self.toLongLong())) {
        prompter().error(rules::tagInUse(*owner));
        throw db::Abort();
    }
}

void BensatController::setPage(BensatPage page)
{
    if (page == m_page)
        return;
    if (m_page == BensatPage::Transferencias) {
        m_transfere->checkBrowseMode(); // a transfer being typed is kept
        m_transfere->close();
    }
    m_page = page;
    followTransfers();
    evaluate();
}

records::Enabled BensatController::adjustEnabled(records::Enabled e) const
{
    if (m_page != BensatPage::Transferencias)
        return e;
    // On the transfer tab "Excluir" and "Confirmar" act on the selected transfer.
    const db::Dataset& tr = *m_transfere;
    const bool browsing = tr.state() == db::DatasetState::Browse && dataset().state() == db::DatasetState::Browse;
    e.excluir = browsing && !tr.isEmpty() && rights().mayDelete();
    e.confirmar = tr.isEditing();
    return e;
}

void BensatController::followTransfers()
{
    if (m_page != BensatPage::Transferencias)
        return;
    m_transfere->checkBrowseMode();
    m_transfere->close();
    m_transfere->setParam(kProduto, dataset().isActive() && !dataset().isEmpty() ? dataset().field(kProduto).value() : QVariant());
    m_transfere->open();
}

void BensatController::showTasks()
{
    if (m_tasksShown)
        return;
    m_tasksShown = true;
    followDetails();
}

bool BensatController::detailsWritable() const
{
    const db::Dataset& ds = *m_asset;
    return ds.isActive() && !ds.isEmpty() && ds.state() != db::DatasetState::Insert;
}

void BensatController::followDetails()
{
    const QVariant code = dataset().isActive() && !dataset().isEmpty() && dataset().state() != db::DatasetState::Insert
                              ? dataset().field(kProduto).value()
                              : QVariant();
    for (db::Dataset* detail : {m_manutencao.get(), m_tarefas.get()}) {
        if (detail == m_tarefas.get() && !m_tasksShown)
            continue;
        if (detail->isActive() && detail->param(kProduto) == code && !code.isNull())
            continue; // the same asset read again: the list stays where it is
        if (detail->isEditing())
            detail->cancel(); // kept or refused before the move (postDetails)
        detail->close();
        detail->setParam(kProduto, code.isNull() ? QVariant(-1) : code);
        detail->open();
    }
}

void BensatController::postDetails()
{
    m_manutencao->checkBrowseMode();
    m_tarefas->checkBrowseMode();
}

void BensatController::navigate(int tag)
{
    postDetails();
    RecordFormController::navigate(tag);
}

QVariant BensatController::frequencia(const QString& typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return {};
    // A pick is its leading number of days; a number typed alone is days too.
    static const QRegularExpression days(QStringLiteral("^(\\d{1,3})(\\s*-.*)?$"));
    const QRegularExpressionMatch m = days.match(text);
    const int n = m.hasMatch() ? m.captured(1).toInt() : 0;
    if (n < 1 || n > 365)
        throw db::UsageError(QStringLiteral("Frequência deve ser um número de dias de 001 a 365"));
    return QStringLiteral("%1").arg(n, 3, 10, QChar(u'0'));
}

void BensatController::checkDestination(const QVariant& value)
{
    if (value.isNull())
        return; // the required-field check speaks for an empty destination
    db::Statement st(m_transfere->transaction(), QStringLiteral("select DESCRICAO from SETOR where SETOR = :SETOR"));
    st.setParam(QStringLiteral("SETOR"), value);
    st.open();
    if (!st.fetch()) {
        prompter().error(QStringLiteral("Setor não Cadastrado!"));
        throw db::Abort();
    }
    m_transfere->field(QStringLiteral("DESTINO")).setValue(st.value(0));
}

void BensatController::excluirTransferencia()
{
    db::Dataset& ds = *m_transfere;
    if (!enabled().excluir)
        return;
    if (!prompter().confirm(QStringLiteral("Excluir Registro?")))
        return;
    // The selected transfer is stamped with who deleted it and deleted, by its key, together.
    stampAndDelete(ds, QStringLiteral("update TRANSFERENCIA set USER2 = :USUARIO, DATAEDIT = :DATA\nwhere TRANSFERENCIA = :CHAVE"),
                   ds.field(kTransferencia).value(), QStringLiteral("EXCLUI_TRANSFERE"));
}

void BensatController::stampAndDelete(db::Dataset& ds, const QString& stampSql, const QVariant& key, const QString& savepoint)
{
    db::Transaction& tr = ds.transaction();
    auto run = [&tr](const QString& sql) {
        db::Statement st(tr, sql);
        st.execute();
    };
    run(QStringLiteral("SAVEPOINT ") + savepoint);
    ds.setCommitAfterChange(false);
    try {
        db::Statement stamp(tr, stampSql);
        stamp.setParam(QStringLiteral("USUARIO"), session().userCode);
        stamp.setParam(QStringLiteral("DATA"), clock().now());
        stamp.setParam(QStringLiteral("CHAVE"), key);
        stamp.execute();
        ds.deleteRecord();
        run(QStringLiteral("RELEASE SAVEPOINT ") + savepoint);
    } catch (...) {
        ds.setCommitAfterChange(true);
        try {
            run(QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepoint);
        } catch (const std::exception&) {
            // The transaction is gone with the connection: nothing of the change remains.
        }
        throw;
    }
    ds.setCommitAfterChange(true);
    tr.commitRetaining();
}

void BensatController::incluir()
{
    if (m_page != BensatPage::Dados)
        return;
    postDetails();
    RecordFormController::incluir();
}

void BensatController::alterar()
{
    if (m_page == BensatPage::Dados)
        RecordFormController::alterar();
}

void BensatController::confirmar()
{
    if (m_page == BensatPage::Dados)
        RecordFormController::confirmar();
    else if (m_page == BensatPage::Transferencias && m_transfere->isEditing())
        m_transfere->post();
}

void BensatController::excluir()
{
    if (m_page == BensatPage::Transferencias)
        return excluirTransferencia();
    db::Dataset& ds = dataset();
    if (m_page != BensatPage::Dados || !enabled().excluir || ds.isEmpty())
        return;
    if (!prompter().confirm(QStringLiteral("Excluir Registro?")))
        return;
    // Who deleted it is stamped on the row the delete removes (for the suite's logs); both
    // happen together or not at all, so a refused delete leaves the creator as it was.
    stampAndDelete(ds, QStringLiteral("update BENSATONIO set USER1 = :USUARIO, USER2 = :USUARIO, DATA2 = :DATA\nwhere PRODUTO = :CHAVE"),
                   ds.field(kProduto).value(), QStringLiteral("EXCLUI_BENSAT"));
    navigate(4);
}

void BensatController::naoConfirmar()
{
    db::Dataset& ds = dataset();
    if (!prompter().confirm(QStringLiteral("Cancelar Atualizações no Registro?")))
        return;
    const bool wasInsert = ds.state() == db::DatasetState::Insert;
    ds.cancel();
    if (wasInsert)
        navigate(4);
    else if (ds.isActive() && !ds.isEmpty())
        ds.refresh();
}

void BensatController::copiar()
{
    if (m_page != BensatPage::Dados || !enabled().incluir)
        return;
    if (!prompter().confirm(QStringLiteral("Deseja inserir um novo bem com os dados do atual?"), QStringLiteral("Confirmação de Inclusão")))
        return;
    postDetails();
    db::Dataset& ds = dataset();
    static const QStringList copied = {QStringLiteral("NOME"),   QStringLiteral("MODELO"),        QStringLiteral("MARCA"),
                                       QStringLiteral("ESTADO"), QStringLiteral("UNIDADE"),       QStringLiteral("SETOR"),
                                       QStringLiteral("GRUPO"),  QStringLiteral("GRUPO1"),        QStringLiteral("COMPRA"),
                                       QStringLiteral("GRUPOGENERICO"), QStringLiteral("VIDAUTIL"), QStringLiteral("GARANTIA"),
                                       QStringLiteral("VALOR")};
    QVariantList values;
    for (const QString& f : copied)
        values << (ds.isEmpty() ? QVariant() : ds.field(f).value());
    ds.append();
    for (int i = 0; i < copied.size(); ++i)
        ds.field(copied[i]).setValue(values[i]); // an empty value stays empty: the source's purchase date replaces today
    emit focusTag();
}

bool BensatController::showWhere(const QString& condition, const QVariant& value)
{
    db::Dataset& ds = dataset();
    ds.close();
    ds.setLine(config().conditionLine, condition);
    ds.setParam(QStringLiteral("BUSCA"), value);
    ds.open();
    return !ds.isEmpty();
}

void BensatController::showAsset(qint64 code)
{
    db::Dataset& ds = dataset();
    postDetails();
    ds.checkBrowseMode();
    const QVariant before = currentCode();
    if (!showWhere(QStringLiteral("WHERE PRODUTO = :BUSCA"), code)) {
        prompter().warning(QStringLiteral("Registro não Encontrado!"));
        showWhere(QStringLiteral("WHERE PRODUTO = :BUSCA"), before);
    }
}

void BensatController::search(BensatSearch what)
{
    QString answer;
    if (!prompter().input(QStringLiteral("Ir Para"), QStringLiteral("Codigo..."), answer) || answer.isEmpty())
        return;
    static const QString conditions[] = {QStringLiteral("WHERE placa = :BUSCA"), QStringLiteral("WHERE placa2 = :BUSCA"),
                                         QStringLiteral("WHERE placa3 = :BUSCA"), QStringLiteral("WHERE Serial = :BUSCA")};
    db::Dataset& ds = dataset();
    postDetails();
    ds.checkBrowseMode();
    const QVariant before = currentCode();
    bool found = false;
    bool failed = false;
    try {
        found = showWhere(conditions[static_cast<int>(what)], answer);
    } catch (const db::DbError& e) {
        // A number longer than the column holds cannot be anyone's: simply not found. Any
        // other failure returns to the asset shown, without a word.
        failed = !e.hasCode(kStringTruncation);
    }
    if (!found) {
        if (!failed)
            prompter().warning(QStringLiteral("Registro não Encontrado!"));
        showWhere(QStringLiteral("WHERE PRODUTO = :BUSCA"), before);
    }
}

void BensatController::setSupplier(int code)
{
    if (!beginTyping())
        return;
    dataset().field(QStringLiteral("CLIFOR")).setValue(code);
}

void BensatController::setDate(const QString& field, const QVariant& value)
{
    if (dataset().isEditing())
        dataset().field(field).setValue(value);
}

void BensatController::limparDataCompra()
{
    setDate(QStringLiteral("COMPRA"), QVariant());
}

void BensatController::dataDeHoje()
{
    setDate(QStringLiteral("COMPRA"), QDateTime(clock().today(), QTime(0, 0)));
}

void BensatController::limpaDataBaixa()
{
    setDate(QStringLiteral("BAIXA"), QVariant());
}

void BensatController::limparBaixa()
{
    // The button, unlike the menu, lets the data layer say the record is not being edited.
    dataset().field(QStringLiteral("BAIXA")).clear();
}

} // namespace assets
