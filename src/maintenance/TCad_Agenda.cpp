#include "TCad_Agenda.h"

#include <data/Clock.h>
#include <data/Session.h>
#include <data/Sgbd.h>
#include <db/Dataset.h>
#include <records/RecordFormController.h>
#include <ui/DbControls.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace maintenance {

namespace {

const QString kStatus = QStringLiteral("STATUS");

std::unique_ptr<db::Dataset> lookup(data::TSGBD& sgbd, data::Db db, const QString& sql)
{
    auto ds = std::make_unique<db::Dataset>(sgbd.transaction(db));
    ds->setSelectSql(sql);
    ds->open();
    ds->fetchAll();
    return ds;
}

// A pick list of the filters: the lookup's names with their codes as item data.
QComboBox* pickList(db::Dataset& ds, const QString& name, const QString& key, const QString& objectName, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(objectName);
    for (int row = 0; row < ds.recordCount(); ++row)
        combo->addItem(ds.rowValue(row, ds.fieldIndex(name)).toString().trimmed(), ds.rowValue(row, ds.fieldIndex(key)));
    combo->setEnabled(false);
    return combo;
}

QListWidget* checkList(const QStringList& names, const QList<int>& codes, const QString& objectName, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(objectName);
    for (int i = 0; i < names.size(); ++i) {
        auto* item = new QListWidgetItem(names[i], list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setData(Qt::UserRole, codes[i]);
    }
    return list;
}

QList<int> ticked(const QListWidget* list)
{
    QList<int> codes;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            codes << list->item(i)->data(Qt::UserRole).toInt();
    return codes;
}

// A ticked filter counts only with something chosen.
std::optional<int> chosen(const QCheckBox* box, const QComboBox* combo)
{
    if (!box->isChecked() || combo->currentIndex() < 0 || combo->currentData().isNull())
        return std::nullopt;
    return combo->currentData().toInt();
}

QString timeText(const QTime& t)
{
    return t.isValid() ? t.toString(QStringLiteral("hh:mm")) : QString();
}

} // namespace

TCad_Agenda::TCad_Agenda(const Context& context, QWidget* parent) : QWidget(parent), m_context(context), m_list(context.sgbd)
{
    setObjectName(QStringLiteral("TCad_Agenda"));
    setWindowTitle(QStringLiteral("Agenda de Manutenção"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_rights = m_context.rights ? m_context.rights() : records::Rights{};

    data::TSGBD& sgbd = m_context.sgbd;
    m_tecnicos = lookup(sgbd, data::Db::Bensat, QStringLiteral("SELECT NOME, FORNECEDOR FROM TECNICO\nWHERE ATIVO <> 'N'\nORDER BY NOME"));
    m_setores = lookup(sgbd, data::Db::Bensat, QStringLiteral("select setor, descricao from setor\norder by descricao"));
    m_bens = lookup(sgbd, data::Db::Bensat, QStringLiteral("select produto, nome from bensatonio\norder by nome"));
    m_usuarios = lookup(sgbd, data::Db::Fatura, QStringLiteral("select codigo, a_nome from usuarios\norder by a_nome"));
    m_classes = lookup(sgbd, data::Db::Bensat, QStringLiteral("select indice, descricao from ClasseF"));

    m_cadastro = std::make_unique<db::Dataset>(sgbd.transaction(data::Db::Bensat));
    m_cadastro->setSelectSql(QStringLiteral("select * from agenda\nwhere indice = :indice"));
    // The evaluation is stored with the rest: the page shows and changes it.
    m_cadastro->setTableStatements(
        QStringLiteral("AGENDA"), {QStringLiteral("INDICE")},
        {QStringLiteral("INDICE"), QStringLiteral("DATA"), QStringLiteral("HORA"), QStringLiteral("DESCRICAO"), QStringLiteral("TIPO"),
         QStringLiteral("DATAFIM"), QStringLiteral("HORAFIM"), QStringLiteral("USER1"), QStringLiteral("DATA1"), QStringLiteral("USER2"),
         QStringLiteral("DATA2"), QStringLiteral("RESPONSAVEL"), QStringLiteral("PRIORIDADE"), QStringLiteral("STATUS"),
         QStringLiteral("AVALIACAO"), QStringLiteral("CONCLUSAO"), QStringLiteral("SETOR"), QStringLiteral("EMAIL"), QStringLiteral("RI"),
         QStringLiteral("HORAPREV"), QStringLiteral("DATAPREV"), QStringLiteral("CLASSEF")},
        {QStringLiteral("*")});
    m_cadastro->setCommitAfterChange(true);
    m_cadastro->setRequired(QStringLiteral("DATA"), QStringLiteral("Data"));
    m_cadastro->setRequired(QStringLiteral("HORA"), QStringLiteral("Hora"));
    m_cadastro->setRequired(QStringLiteral("TIPO"), QStringLiteral("Tipo"));
    m_cadastro->setRequired(QStringLiteral("SETOR"), QStringLiteral("Setor"));
    m_cadastro->setParam(QStringLiteral("indice"), QVariant(QMetaType::fromType<int>()));
    m_cadastro->open();
    m_cadastro->hooks().afterInsert = [this](db::Dataset&) { newEntryDefaults(); };
    m_cadastro->hooks().afterPost = [this](db::Dataset&) { afterPost(); };
    connect(m_cadastro.get(), &db::Dataset::fieldChanged, this, [this](int field) {
        if (field == m_cadastro->fieldIndex(kStatus))
            statusAssigned();
    });
    connect(m_cadastro.get(), &db::Dataset::stateChanged, this, [this] { evaluate(); });

    auto* layout = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("Paginas"));
    layout->addWidget(m_pages);
    m_pages->addTab(buildCadastro(), QStringLiteral("Cadastro"));
    m_pages->addTab(buildDiario(), QStringLiteral("Diário"));

    const QDate today = data::Clock::current().today();
    m_data1->setDate(today.addDays(-7));
    m_data2->setDate(today);
    connect(m_data1, &QDateEdit::dateChanged, this, [this] { reload(); });
    connect(m_data2, &QDateEdit::dateChanged, this, [this] { reload(); });
    reload();
    m_pages->setCurrentIndex(1);
    evaluate();
}

TCad_Agenda::~TCad_Agenda() = default;

QWidget* TCad_Agenda::buildCadastro()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("PageCadastro"));
    auto* layout = new QVBoxLayout(page);
    auto* title = new QLabel(QStringLiteral("Cadastro de Tarefas de Manutenção"), page);
    layout->addWidget(title);
    db::Dataset& ds = *m_cadastro;
    // The entry goes into editing only through "Alterar" or "Incluir".
    ui::EditGate gate = [] { return false; };

    auto* principal = new QGroupBox(QStringLiteral(" Principal "), page);
    auto* form = new QFormLayout(principal);
    auto* codigo = new ui::DbLineEdit(ds, QStringLiteral("INDICE"), gate, principal);
    codigo->setObjectName(QStringLiteral("w_Indice"));
    codigo->setDisplayOnly();
    form->addRow(QStringLiteral("Cód."), codigo);
    auto* data = new ui::DbDateEdit(ds, QStringLiteral("DATA"), gate, principal);
    data->setObjectName(QStringLiteral("w_Data"));
    form->addRow(QStringLiteral("Data"), data);
    auto* descricao = new ui::DbMemo(ds, QStringLiteral("DESCRICAO"), gate, principal);
    descricao->setObjectName(QStringLiteral("w_Descricao"));
    form->addRow(QStringLiteral("Descrição"), descricao);
    QList<std::pair<QString, QVariant>> priorities;
    for (int p = 0; p < 4; ++p)
        priorities.append({priorityName(p), p});
    auto* prioridade = new ui::DbComboFixed(ds, QStringLiteral("PRIORIDADE"), priorities, gate, principal);
    prioridade->setObjectName(QStringLiteral("w_Prioridade"));
    form->addRow(QStringLiteral(" Prioridade "), prioridade);
    QList<std::pair<QString, QVariant>> statuses;
    for (int s : statusCodes())
        statuses.append({statusName(s), s});
    auto* situacao = new ui::DbComboFixed(ds, kStatus, statuses, gate, principal);
    situacao->setObjectName(QStringLiteral("w_Situacao"));
    form->addRow(QStringLiteral(" Situação "), situacao);
    auto* responsavel = new ui::DbLookupCombo(ds, QStringLiteral("RESPONSAVEL"), *m_tecnicos, QStringLiteral("FORNECEDOR"),
                                              QStringLiteral("NOME"), gate, principal);
    responsavel->setObjectName(QStringLiteral("w_Responsavel"));
    form->addRow(QStringLiteral("Responsável"), responsavel);
    QList<std::pair<QString, QVariant>> tipos;
    for (const char* t : {"Manutenção Corretiva", "Manutenção Preventiva", "Rotina de Inspeção", "Suporte Técnico", "Treinamento"})
        tipos.append({QString::fromUtf8(t), QString::fromUtf8(t)});
    auto* tipo = new ui::DbComboFixed(ds, QStringLiteral("TIPO"), tipos, gate, principal);
    tipo->setObjectName(QStringLiteral("w_Tipo"));
    tipo->allowFreeText();
    form->addRow(QStringLiteral("Tipo"), tipo);
    auto* setor = new ui::DbLookupCombo(ds, QStringLiteral("SETOR"), *m_setores, QStringLiteral("SETOR"), QStringLiteral("DESCRICAO"), gate,
                                        principal);
    setor->setObjectName(QStringLiteral("w_Setor"));
    form->addRow(QStringLiteral("Setor"), setor);
    auto* usuario = new ui::DbLookupCombo(ds, QStringLiteral("USER1"), *m_usuarios, QStringLiteral("CODIGO"), QStringLiteral("A_NOME"),
                                          gate, principal);
    usuario->setObjectName(QStringLiteral("w_Usuario"));
    form->addRow(QStringLiteral("Usuário"), usuario);
    layout->addWidget(principal);

    auto* conclusao = new QGroupBox(QStringLiteral(" Conclusão "), page);
    auto* cform = new QFormLayout(conclusao);
    auto* dataFim = new ui::DbDateEdit(ds, QStringLiteral("DATAFIM"), gate, conclusao);
    dataFim->setObjectName(QStringLiteral("w_DataFim"));
    cform->addRow(QStringLiteral("Data"), dataFim);
    auto* texto = new ui::DbMemo(ds, QStringLiteral("CONCLUSAO"), gate, conclusao);
    texto->setObjectName(QStringLiteral("w_Conclusao"));
    cform->addRow(texto);
    auto* classe = new ui::DbLookupCombo(ds, QStringLiteral("CLASSEF"), *m_classes, QStringLiteral("INDICE"), QStringLiteral("DESCRICAO"),
                                         gate, conclusao);
    classe->setObjectName(QStringLiteral("w_Classe"));
    cform->addRow(QStringLiteral("Classificação"), classe);
    layout->addWidget(conclusao);

    auto* bar = new QHBoxLayout;
    auto button = [&](QPushButton*& b, const char* name, const char* text, std::function<void()> run, QKeySequence key) {
        b = new QPushButton(QString::fromUtf8(text), page);
        b->setObjectName(QString::fromUtf8(name));
        connect(b, &QPushButton::clicked, this, [this, run] { command(run); });
        if (!key.isEmpty()) {
            auto* sc = new QShortcut(key, page, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
            connect(sc, &QShortcut::activated, b, [b] {
                if (b->isEnabled())
                    b->click();
            });
        }
        bar->addWidget(b);
    };
    button(m_incluir, "Incluir", "Incluir", [this] { m_cadastro->insert(); }, QKeySequence(Qt::CTRL | Qt::Key_N));
    button(m_alterar, "Alterar", "Alterar", [this] { m_cadastro->edit(); }, QKeySequence(Qt::CTRL | Qt::Key_E));
    button(m_excluir, "Excluir", "Excluir", [this] {
        m_cadastro->deleteRecord();
        m_shown = 0;
    }, {});
    button(m_confirmar, "Confirmar", "Confirmar", [this] { m_cadastro->post(); }, QKeySequence(Qt::CTRL | Qt::Key_G));
    button(m_naoConfirmar, "NaoConfirmar", "Cancelar", [this] { m_cadastro->cancel(); }, QKeySequence(Qt::Key_Escape));
    m_estado = new QLabel(QStringLiteral("Navegando..."), page);
    m_estado->setObjectName(QStringLiteral("Estado"));
    bar->addWidget(m_estado);
    layout->addLayout(bar);
    return page;
}

QWidget* TCad_Agenda::buildDiario()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("PageDiario"));
    auto* layout = new QVBoxLayout(page);

    auto* period = new QHBoxLayout;
    m_data1 = new QDateEdit(page);
    m_data1->setObjectName(QStringLiteral("Data1"));
    m_data2 = new QDateEdit(page);
    m_data2->setObjectName(QStringLiteral("Data2"));
    for (QDateEdit* d : {m_data1, m_data2}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
    }
    auto* back = new QPushButton(QStringLiteral("<<"), page);
    back->setObjectName(QStringLiteral("Voltar"));
    auto* forward = new QPushButton(QStringLiteral(">>"), page);
    forward->setObjectName(QStringLiteral("Avancar"));
    // Both dates move before the list is read once.
    auto shift = [this](int days) {
        QSignalBlocker b1(m_data1), b2(m_data2);
        m_data1->setDate(m_data1->date().addDays(days));
        m_data2->setDate(m_data2->date().addDays(days));
        reload();
    };
    connect(back, &QPushButton::clicked, this, [this, shift] { command([shift] { shift(-1); }); });
    connect(forward, &QPushButton::clicked, this, [this, shift] { command([shift] { shift(1); }); });
    m_fechamento = new QCheckBox(QStringLiteral("Data de Fechamento"), page);
    m_fechamento->setObjectName(QStringLiteral("DataFechamento"));
    period->addWidget(new QLabel(QStringLiteral("Início"), page));
    period->addWidget(m_data1);
    period->addWidget(new QLabel(QStringLiteral("Final"), page));
    period->addWidget(m_data2);
    period->addWidget(back);
    period->addWidget(forward);
    period->addWidget(m_fechamento);
    period->addStretch();
    layout->addLayout(period);

    m_lista = new QTableWidget(page);
    m_lista->setObjectName(QStringLiteral("ListaAgenda"));
    m_lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lista->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lista->setHorizontalHeaderLabels({});
    const QStringList headers{QStringLiteral("Cód."),         QStringLiteral("Data"),      QStringLiteral("Hora"),
                              QStringLiteral("Tipo"),         QStringLiteral("Situação"),  QStringLiteral("Prioridade"),
                              QStringLiteral("Solicitante:"), QStringLiteral("Departamento"), QStringLiteral("Setor"),
                              QStringLiteral("Responsável"),  QStringLiteral("Equipamentos"), QStringLiteral("Descrição"),
                              QStringLiteral("Data Fim"),     QStringLiteral("Hora Fim"),  QStringLiteral("Conclusão:")};
    m_lista->setColumnCount(static_cast<int>(headers.size()));
    m_lista->setHorizontalHeaderLabels(headers);
    m_lista->verticalHeader()->hide();
    connect(m_lista, &QTableWidget::activated, this, [this](const QModelIndex& index) {
        if (index.isValid())
            command([this, row = index.row()] { openEntry(m_rows.at(static_cast<size_t>(row)).indice); });
    });
    layout->addWidget(m_lista, 1);

    auto* filters = new QHBoxLayout;
    QStringList statusNames;
    for (int s : statusCodes())
        statusNames << statusName(s);
    auto* gs = new QGroupBox(QStringLiteral(" Situação "), page);
    m_situacao = checkList(statusNames, statusCodes(), QStringLiteral("Situacao"), gs);
    (new QVBoxLayout(gs))->addWidget(m_situacao);
    auto* gp = new QGroupBox(QStringLiteral(" Prioridade "), page);
    m_prioridade = checkList({priorityName(0), priorityName(1), priorityName(2), priorityName(3)}, {0, 1, 2, 3},
                             QStringLiteral("Prioridade"), gp);
    (new QVBoxLayout(gp))->addWidget(m_prioridade);
    auto* gf = new QGroupBox(QStringLiteral(" Fitro "), page);
    auto* ff = new QFormLayout(gf);
    m_checkTecnico = new QCheckBox(QStringLiteral("Técnico"), gf);
    m_checkTecnico->setObjectName(QStringLiteral("CheckTecnico"));
    m_tecnico = pickList(*m_tecnicos, QStringLiteral("NOME"), QStringLiteral("FORNECEDOR"), QStringLiteral("Tecnico"), gf);
    m_checkEquipamento = new QCheckBox(QStringLiteral("Equipamento"), gf);
    m_checkEquipamento->setObjectName(QStringLiteral("CheckEquipamento"));
    m_equipamento = pickList(*m_bens, QStringLiteral("NOME"), QStringLiteral("PRODUTO"), QStringLiteral("Equipamento"), gf);
    m_checkSetor = new QCheckBox(QStringLiteral("Setor"), gf);
    m_checkSetor->setObjectName(QStringLiteral("CheckSetor"));
    m_setor = pickList(*m_setores, QStringLiteral("DESCRICAO"), QStringLiteral("SETOR"), QStringLiteral("Setor"), gf);
    // Ticking a filter offers its pick list; unticking takes it away.
    for (auto [box, combo] : {std::pair{m_checkTecnico, m_tecnico}, std::pair{m_checkEquipamento, m_equipamento},
                              std::pair{m_checkSetor, m_setor}}) {
        combo->setCurrentIndex(-1);
        connect(box, &QCheckBox::toggled, combo, [combo = combo](bool on) {
            combo->setEnabled(on);
            if (on)
                combo->setFocus();
        });
        ff->addRow(box, combo);
    }
    auto* filtrar = new QPushButton(QStringLiteral("Filtrar"), page);
    filtrar->setObjectName(QStringLiteral("Filtrar"));
    connect(filtrar, &QPushButton::clicked, this, [this] { command([this] { this->filtrar(); }); });
    filters->addWidget(gs);
    filters->addWidget(gp);
    filters->addWidget(gf);
    filters->addWidget(filtrar);
    layout->addLayout(filters);
    return page;
}

AgendaFilter TCad_Agenda::currentFilter() const
{
    AgendaFilter f;
    f.inicio = m_data1->date();
    f.final = m_data2->date();
    f.fechamento = m_fechamento->isChecked();
    f.ordered = !m_filtered;
    if (m_filtered) {
        f.tecnico = chosen(m_checkTecnico, m_tecnico);
        f.equipamento = chosen(m_checkEquipamento, m_equipamento);
        f.setor = chosen(m_checkSetor, m_setor);
        f.statuses = ticked(m_situacao);
        f.priorities = ticked(m_prioridade);
    }
    return f;
}

void TCad_Agenda::reload()
{
    showRows(m_list.load(currentFilter()));
}

void TCad_Agenda::filtrar()
{
    m_filtered = true;
    reload();
}

void TCad_Agenda::listDay(const QDate& date)
{
    // The period comes back at the next period change; the filters at the next "Filtrar".
    m_filtered = false;
    showRows(m_list.day(date));
    if (m_rows.size() == 1)
        openEntry(m_rows.front().indice);
    else
        m_pages->setCurrentIndex(1);
}

void TCad_Agenda::showRows(std::vector<AgendaRow> rows)
{
    m_rows = std::move(rows);
    m_lista->setRowCount(static_cast<int>(m_rows.size()));
    for (int i = 0; i < static_cast<int>(m_rows.size()); ++i) {
        const AgendaRow& r = m_rows[static_cast<size_t>(i)];
        const QStringList texts{QString::number(r.indice),
                                QLocale(QLocale::Portuguese, QLocale::Brazil).toString(r.data, QLocale::LongFormat),
                                timeText(r.hora),
                                r.tipo,
                                r.situacao,
                                r.prioritexto,
                                r.usuario,
                                r.departamento,
                                r.setor,
                                r.tecnico,
                                r.bensatonio,
                                r.descricao,
                                r.dataFim.isValid() ? QLocale(QLocale::Portuguese, QLocale::Brazil).toString(r.dataFim, QLocale::LongFormat)
                                                    : QString(),
                                timeText(r.horaFim),
                                r.conclusao};
        for (int c = 0; c < texts.size(); ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            if (c == 5)
                item->setForeground(r.prioridade == 2 ? QColor(Qt::darkMagenta) : r.prioridade == 3 ? QColor(Qt::red) : QColor(Qt::black));
            m_lista->setItem(i, c, item);
        }
    }
}

void TCad_Agenda::openEntry(int indice)
{
    m_cadastro->close();
    m_cadastro->setParam(QStringLiteral("indice"), indice);
    m_cadastro->open();
    m_shown = m_cadastro->isEmpty() ? 0 : indice;
    m_pages->setCurrentIndex(0);
    evaluate();
}

void TCad_Agenda::newEntryDefaults()
{
    db::Dataset& ds = *m_cadastro;
    const QDateTime now = data::Clock::current().now();
    ds.field(QStringLiteral("PRIORIDADE")).setValue(1);
    ds.field(QStringLiteral("DATA")).setValue(QDateTime(now.date(), QTime(0, 0)));
    ds.field(QStringLiteral("HORA")).setValue(now);
    ds.field(QStringLiteral("USER1")).setValue(m_context.session.userCode);
    ds.field(kStatus).setValue(0);
}

// Whenever the status is given, an entry without a conclusion moment gets the present one.
void TCad_Agenda::statusAssigned()
{
    db::Dataset& ds = *m_cadastro;
    if (!ds.isEditing())
        return;
    const QDateTime now = data::Clock::current().now();
    if (ds.field(QStringLiteral("DATAFIM")).isNull())
        ds.field(QStringLiteral("DATAFIM")).setValue(QDateTime(now.date(), QTime(0, 0)));
    if (ds.field(QStringLiteral("HORAFIM")).isNull())
        ds.field(QStringLiteral("HORAFIM")).setValue(now);
}

// The saved entry stays shown: its key is the one the server gave it.
void TCad_Agenda::afterPost()
{
    const int indice = m_cadastro->field(QStringLiteral("INDICE")).asInt();
    m_shown = indice;
    QMetaObject::invokeMethod(this, [this, indice] { command([this, indice] { openEntry(indice); }); }, Qt::QueuedConnection);
}

void TCad_Agenda::evaluate()
{
    if (!m_incluir)
        return;
    const records::Enabled e = records::evaluateState(m_cadastro->state(), m_rights, m_estado->text());
    const bool hasRow = m_cadastro->isActive() && !m_cadastro->isEmpty();
    m_incluir->setEnabled(e.incluir);
    m_alterar->setEnabled(e.alterar && hasRow);
    m_excluir->setEnabled(e.excluir && hasRow);
    m_confirmar->setEnabled(e.confirmar);
    m_naoConfirmar->setEnabled(e.naoConfirmar);
    m_estado->setText(e.estado);
}

// A command stores what the focused control holds first, as leaving it would.
void TCad_Agenda::command(const std::function<void()>& run)
{
    QWidget* focused = focusWidget();
    if (auto* edit = qobject_cast<ui::DbLineEdit*>(focused); edit && m_cadastro->isEditing())
        edit->commit();
    else if (auto* memo = qobject_cast<ui::DbMemo*>(focused); memo && m_cadastro->isEditing())
        memo->commit();
    run();
}

void TCad_Agenda::moduleActivated()
{
    m_rights = m_context.rights ? m_context.rights() : records::Rights{};
    evaluate();
}

} // namespace maintenance
