/*
 * Builds the maintenance agenda window as three tabs over one AgendaController: "Cadastro" with
 * the entry form, its detail grids and the record buttons; "Diário" with the period list, its
 * filters and the timed refresh; and "Relatórios" with two pie charts. Widgets bind directly to
 * the controller's datasets. List rows are read through the controller's AgendaList and stored
 * with setRows before showRows draws them. Buttons run through command(), which stores the focused
 * control's text, acts, then calls apply() to set the buttons from the controller's state. An
 * application-wide event filter adds the keyboard shortcuts, and the controller's noticeDue signal
 * triggers the e-mail notice.
 */
#include "TCad_Agenda.h"
#include "AgendaCharts.h"
#include "AgendaNotice.h"

#include <data/Clock.h>
#include <data/IniFile.h>
#include <data/Prompter.h>
#include <data/Session.h>
#include <data/Sgbd.h>
#include <db/Dataset.h>
#include <lookups/TConsulta.h>
#include <messaging/CurlMailSender.h>
#include <messaging/TEmail.h>
#include <ui/DbControls.h>
#include <ui/GridLook.h>

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPieSeries>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>


namespace maintenance {

namespace {

// The status field name, read both by the form's status combo and when the notice is built.
const QString kStatus = QStringLiteral("STATUS");

// Each name becomes a checkable item with its code in Qt::UserRole; codes must have at least as
// many entries as names.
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

// Codes of the ticked items in list order; with none ticked the list is empty, which the query
// treats as no restriction.
QList<int> ticked(const QListWidget* list)
{
    QList<int> codes;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            codes << list->item(i)->data(Qt::UserRole).toInt();
    return codes;
}

// A drop-down of a lookup's names with their codes as item data, nothing chosen.
QComboBox* pickList(db::Dataset& ds, const QString& name, const QString& key, const QString& objectName, QWidget* parent)
{
    // The items are copied from the dataset's rows here, once; rows read into the dataset later do
    // not reach this combo.
    auto* combo = new QComboBox(parent);
    combo->setObjectName(objectName);
    for (int row = 0; row < ds.recordCount(); ++row)
        combo->addItem(ds.rowValue(row, ds.fieldIndex(name)).toString().trimmed(), ds.rowValue(row, ds.fieldIndex(key)));
    combo->setCurrentIndex(-1);
    return combo;
}

// A ticked filter counts only with something chosen.
std::optional<int> chosen(const QCheckBox* box, const QComboBox* combo)
{
    // A null box means the combo counts without a tick, as for the class chart.
    if (box && !box->isChecked())
        return std::nullopt;
    // Nothing chosen, or an item without a code, leaves the filter out.
    if (combo->currentIndex() < 0 || combo->currentData().isNull())
        return std::nullopt;
    return combo->currentData().toInt();
}

QString timeText(const QTime& t)
{
    // A null time from the list shows as an empty cell rather than "00:00".
    return t.isValid() ? t.toString(QStringLiteral("hh:mm")) : QString();
}

QString longDate(const QDate& d)
{
    // Long Brazilian Portuguese form, with the weekday and month written out; an invalid date
    // gives an empty cell.
    return d.isValid() ? QLocale(QLocale::Portuguese, QLocale::Brazil).toString(d, QLocale::LongFormat) : QString();
}

QDateEdit* dateEdit(const QString& name, QWidget* parent)
{
    auto* d = new QDateEdit(parent);
    d->setObjectName(name);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
    return d;
}

// Pairs each name with the value at the same position; where values runs short, the name itself is
// the value, so the "Tipo" combo, given no values, stores its own texts.
QList<std::pair<QString, QVariant>> items(const QStringList& names, const QList<QVariant>& values)
{
    QList<std::pair<QString, QVariant>> list;
    for (int i = 0; i < names.size(); ++i)
        list.append({names[i], values.value(i, names[i])});
    return list;
}

// Replaces the view's chart with a new pie whose slices are labelled with their counts, e.g.
// "Aberto (12)"; an empty slice list gives a chart with no slices.
void fillChart(QChartView* view, const QString& title, const std::vector<ChartSlice>& slices)
{
    auto* series = new QPieSeries;
    for (const ChartSlice& s : slices) {
        QPieSlice* slice = series->append(s.label, s.count);
        slice->setLabel(QStringLiteral("%1 (%2)").arg(s.label).arg(s.count));
        slice->setLabelVisible(true);
    }
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->addSeries(series);
    chart->legend()->setAlignment(Qt::AlignRight);
    QChart* old = view->chart();
    view->setChart(chart); // the view owns the chart from now on
    // setChart releases the previous chart to the caller, so it is deleted here rather than left
    // behind.
    delete old;
}

} // namespace

// The controller is made in the initializer list because every build function below binds widgets
// to its datasets and pick lists.
TCad_Agenda::TCad_Agenda(const Context& context, QWidget* parent)
    : QWidget(parent), m_context(context),
      m_ctl(std::make_unique<AgendaController>(context.sgbd, context.prompter, context.session, context.clock, context.rights))
{
    setObjectName(QStringLiteral("TCad_Agenda"));
    setWindowTitle(QStringLiteral("Agenda de Manutenção"));
    // Closing destroys the window, and with it the controller and its datasets.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* layout = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("Paginas"));
    layout->addWidget(m_pages);
    // buildCadastro also builds the bottom bar, so the record buttons exist before buildDiario
    // runs and before the first reload calls apply().
    m_pageCadastro = buildCadastro();
    m_pageDiario = buildDiario();
    m_pages->addTab(m_pageCadastro, QStringLiteral("Cadastro"));
    m_pages->addTab(m_pageDiario, QStringLiteral("Diário"));
    m_pages->addTab(buildRelatorios(), QStringLiteral("Relatórios"));

    m_timer = new QTimer(this);
    // 30 seconds; the timer runs only while "Automático" is ticked.
    m_timer->setInterval(30000);
    connect(m_timer, &QTimer::timeout, this, &TCad_Agenda::tick);

    // Button states follow both the controller's editing state and the entry shown.
    connect(m_ctl.get(), &records::RecordFormController::enabledChanged, this, &TCad_Agenda::apply);
    connect(m_ctl.get(), &AgendaController::entryChanged, this, &TCad_Agenda::apply);
    // When the controller asks for the description, the form page comes forward with the
    // description memo focused.
    connect(m_ctl.get(), &records::RecordFormController::focusDescription, this, [this] {
        m_pages->setCurrentWidget(m_pageCadastro);
        if (m_descricao)
            m_descricao->setFocus();
    });
    // The notice after a saved change is sent straight away, not through command().
    connect(m_ctl.get(), &AgendaController::noticeDue, this, &TCad_Agenda::enviarEmail);

    const QDate today = m_context.clock.today();
    // Starts with the last seven days. These dates are set before the signals below are connected,
    // so they cause no reload of their own.
    m_data1->setDate(today.addDays(-7));
    m_data2->setDate(today);
    connect(m_data1, &QDateEdit::dateChanged, this, [this] { command([this] { reload(); }); });
    connect(m_data2, &QDateEdit::dateChanged, this, [this] { command([this] { reload(); }); });
    // The one initial read of the list: unfiltered, and ordered by priority and date.
    reload();
    m_pages->setCurrentWidget(m_pageDiario);
    // Filters key presses of the whole application; eventFilter keeps only those aimed at this
    // window's widgets.
    qApp->installEventFilter(this);
    apply();
}

TCad_Agenda::~TCad_Agenda() = default;

// ---------------------------------------------------------------------------------------
// "Cadastro"

QWidget* TCad_Agenda::buildCadastro()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("PageCadastro"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Cadastro de Tarefas de Manutenção"), page));
    // Every control on this page edits the controller's current entry.
    db::Dataset& ds = m_ctl->cadastro();
    // The entry goes into editing only through "Alterar" or "Incluir".
    ui::EditGate gate = [] { return false; };
    auto named = [](QWidget* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };

    auto* top = new QHBoxLayout;
    auto* principal = new QGroupBox(QStringLiteral(" Principal "), page);
    auto* form = new QGridLayout(principal);
    auto* codigo = new ui::DbLineEdit(ds, QStringLiteral("INDICE"), gate, principal);
    // The code is shown but never typed into.
    codigo->setDisplayOnly();
    named(codigo, "w_Indice");
    m_botaoCodigo = new QPushButton(QStringLiteral("..."), principal);
    m_botaoCodigo->setObjectName(QStringLiteral("BotaoCodigo"));
    m_botaoCodigo->setToolTip(QStringLiteral("Busca pelo Código"));
    m_botaoCodigo->setFocusPolicy(Qt::NoFocus);
    // Runs through command() like the other buttons, so pending typing is stored before the jump.
    connect(m_botaoCodigo, &QPushButton::clicked, this, [this] { command([this] { m_ctl->irPara(); }); });
    auto* data = named(new ui::DbDateEdit(ds, QStringLiteral("DATA"), gate, principal), "w_Data");
    auto* hora = named(new ui::DbTimeEdit(ds, QStringLiteral("HORA"), gate, principal), "w_Hora");
    auto* descricao = named(new ui::DbMemo(ds, QStringLiteral("DESCRICAO"), gate, principal), "w_Descricao");
    m_descricao = descricao;
    // Codes 0 to 3 in the same order as priorityName, so the combo stores the code of the name
    // shown.
    QList<QVariant> priorityCodes{0, 1, 2, 3};
    auto* prioridade = named(new ui::DbComboFixed(ds, QStringLiteral("PRIORIDADE"),
                                                  items({priorityName(0), priorityName(1), priorityName(2), priorityName(3)}, priorityCodes),
                                                  gate, principal),
                             "w_Prioridade");
    QStringList statusNames;
    QList<QVariant> statusValues;
    // Built from statusCodes(), so the form offers the same codes in the same order as the list
    // filter, with 99 and 100 last.
    for (int s : statusCodes()) {
        statusNames << statusName(s);
        statusValues << s;
    }
    auto* situacao = named(new ui::DbComboFixed(ds, kStatus, items(statusNames, statusValues), gate, principal), "w_Situacao");
    auto* responsavel = named(new ui::DbLookupCombo(ds, QStringLiteral("RESPONSAVEL"), m_ctl->tecnicos(), QStringLiteral("FORNECEDOR"),
                                                    QStringLiteral("NOME"), gate, principal),
                              "w_Responsavel");
    // Given no values, each item stores its own text in TIPO.
    auto* tipo = new ui::DbComboFixed(ds, QStringLiteral("TIPO"),
                                      items({QStringLiteral("Manutenção Corretiva"), QStringLiteral("Manutenção Preventiva"),
                                             QStringLiteral("Rotina de Inspeção"), QStringLiteral("Suporte Técnico"), QStringLiteral("Treinamento")},
                                            {}),
                                      gate, principal);
    // Besides the five items, any typed text is accepted.
    tipo->allowFreeText();
    named(tipo, "w_Tipo");
    auto* dataPrev = named(new ui::DbDateEdit(ds, QStringLiteral("DATAPREV"), gate, principal), "w_DataPrev");
    auto* horaPrev = named(new ui::DbTimeEdit(ds, QStringLiteral("HORAPREV"), gate, principal), "w_HoraPrev");
    auto* setor = named(new ui::DbLookupCombo(ds, QStringLiteral("SETOR"), m_ctl->setores(), QStringLiteral("SETOR"), QStringLiteral("DESCRICAO"),
                                              gate, principal),
                        "w_Setor");
    auto* usuario = named(new ui::DbLookupCombo(ds, QStringLiteral("USER1"), m_ctl->usuarios(), QStringLiteral("CODIGO"),
                                                QStringLiteral("A_NOME"), gate, principal),
                          "w_Usuario");
    auto* email = named(new ui::DbLineEdit(ds, QStringLiteral("EMAIL"), gate, principal), "w_Email");
    // add() reads row by reference. Each call puts the label in the given column and the widget
    // one column to its right, on whatever row is current, so ++row starts the next line.
    int row = 0;
    auto add = [&](const QString& label, QWidget* w, int column = 0, int span = 1) {
        form->addWidget(new QLabel(label, principal), row, column);
        form->addWidget(w, row, column + 1, 1, span);
    };
    add(QStringLiteral("Cód."), codigo);
    // The search button shares the first row, right after the code field.
    form->addWidget(m_botaoCodigo, row, 2);
    add(QStringLiteral("Data"), data, 3);
    add(QStringLiteral("Hora"), hora, 5);
    ++row;
    add(QStringLiteral("Descrição"), descricao, 0, 6);
    ++row;
    add(QStringLiteral(" Prioridade "), prioridade);
    add(QStringLiteral(" Situação "), situacao, 3, 3);
    ++row;
    add(QStringLiteral("Responsável"), responsavel, 0, 2);
    add(QStringLiteral("Tipo"), tipo, 3, 3);
    ++row;
    add(QStringLiteral("Previsão Término"), dataPrev);
    add(QStringLiteral("Hora"), horaPrev, 3);
    ++row;
    add(QStringLiteral("Setor"), setor, 0, 2);
    add(QStringLiteral("Usuário"), usuario, 3, 3);
    ++row;
    add(QStringLiteral("e-mail"), email, 0, 6);
    top->addWidget(principal, 3);

    auto* conclusao = new QGroupBox(QStringLiteral(" Conclusão "), page);
    auto* cform = new QFormLayout(conclusao);
    cform->addRow(QStringLiteral("Data"), named(new ui::DbDateEdit(ds, QStringLiteral("DATAFIM"), gate, conclusao), "w_DataFim"));
    cform->addRow(QStringLiteral("Hora"), named(new ui::DbTimeEdit(ds, QStringLiteral("HORAFIM"), gate, conclusao), "w_HoraFim"));
    cform->addRow(named(new ui::DbMemo(ds, QStringLiteral("CONCLUSAO"), gate, conclusao), "w_Conclusao"));
    cform->addRow(QStringLiteral("Classificação"), named(new ui::DbLookupCombo(ds, QStringLiteral("CLASSEF"), m_ctl->classes(), QStringLiteral("INDICE"),
                                                                               QStringLiteral("DESCRICAO"), gate, conclusao),
                                                         "w_Classe"));
    // Ratings are stored as the strings "0" to "5", not as numbers.
    auto* avaliacao = new ui::DbComboFixed(ds, QStringLiteral("AVALIACAO"),
                                           items({QStringLiteral("Não avaliado"), QStringLiteral("Ruim"), QStringLiteral("Regular"), QStringLiteral("Bom"),
                                                  QStringLiteral("Ótimo"), QStringLiteral("Excelente")},
                                                 {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                                                  QStringLiteral("5")}),
                                           gate, conclusao);
    cform->addRow(QStringLiteral(" Avaliação "), named(avaliacao, "w_Avaliacao"));
    top->addWidget(conclusao, 2);
    layout->addLayout(top);
    // The detail grids take all the height that is left over.
    layout->addWidget(buildDetails(), 1);
    layout->addWidget(buildBottomBar());
    return page;
}

records::GridActions TCad_Agenda::detailActions(db::Dataset& detail)
{
    AgendaController& ctl = *m_ctl;
    // Every detail grid gets the same base: the controller's record rights, writing only while
    // detailsWritable() holds for the shown entry, and each row posted when the cursor leaves it.
    records::GridActions actions = records::detailActions(detail, ctl, [&ctl] { return ctl.detailsWritable(); });
    actions.postOnLeave = true;
    const QString fourDigits = QStringLiteral("!99/99/0000;1;_"), time = QStringLiteral("!90:00;1;_");
    // Input masks by field name: the date fields share one, the time fields the other.
    actions.masks = {{QStringLiteral("DATA"), fourDigits},    {QStringLiteral("DATAFIM"), fourDigits}, {QStringLiteral("SAIDA"), fourDigits},
                     {QStringLiteral("RETORNO"), fourDigits}, {QStringLiteral("HORA"), time},          {QStringLiteral("HORAFIM"), time}};
    return actions;
}

QTableView* TCad_Agenda::detailGrid(db::Dataset& ds, const char* name, const QList<db::DatasetModel::ColumnSpec>& columns)
{
    auto* grid = new QTableView(this);
    grid->setObjectName(QString::fromLatin1(name));
    // followCurrentRow below ties the grid's current row to the dataset's; m_grids keeps every
    // grid made here.
    auto* model = new records::GridModel(&ds, grid);
    model->setColumns(columns);
    grid->setModel(model);
    ui::applyGridLook(grid);
    records::followCurrentRow(grid, model, ds);
    m_grids << grid;
    return grid;
}

// The "..." of a code column: shown in the current cell while that column is selected; the
// choice goes into the row (which checks it like a typed code).
void TCad_Agenda::addSearchButton(QTableView* grid, db::Dataset& ds, const QString& field, const QString& mode)
{
    // A child of the viewport, so the cell rectangle from visualRect needs no translation.
    auto* button = new QToolButton(grid->viewport());
    button->setObjectName(QStringLiteral("Busca") + field);
    button->setText(QStringLiteral("..."));
    button->setFocusPolicy(Qt::NoFocus);
    button->hide();
    auto* model = static_cast<records::GridModel*>(grid->model());
    // Example: a cell with right edge 200, top 40 and height 22 puts a 22 x 22 button at x 179,
    // covering the cell's last 22 pixels.
    auto place = [grid, button, model, field] {
        const QModelIndex current = grid->currentIndex();
        // Hidden when there is no current cell or the current column is bound to another field.
        if (!current.isValid() || model->fieldOfColumn(current.column()) != model->dataset()->fieldIndex(field)) {
            button->hide();
            return;
        }
        const QRect cell = grid->visualRect(current);
        button->setGeometry(cell.right() - cell.height() + 1, cell.top(), cell.height(), cell.height());
        button->show();
    };
    // Placed again on every move of the current cell and every model reset, so it follows
    // re-reads.
    connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, button, place);
    connect(model, &QAbstractItemModel::modelReset, button, place);
    connect(button, &QToolButton::clicked, this, [this, &ds, field, mode] {
        command([this, &ds, field, mode] {
            // Does nothing on a grid that may not be written or on a closed dataset.
            if (!m_ctl->detailsWritable() || !ds.isActive())
                return;
            lookups::TConsulta& c = consulta();
            // A cancelled search, or one with no result, leaves the row alone.
            if (c.showMode(mode) != QDialog::Accepted || !c.controller().result().isValid())
                return;
            // A row already being edited just takes the value. Otherwise an empty grid gets a new
            // row if inserting is allowed, and a non-empty one edits its current row if changing
            // is allowed.
            if (!ds.isEditing()) {
                if (ds.isEmpty()) {
                    if (!m_ctl->rights().mayInsert())
                        return;
                    ds.append();
                } else {
                    if (!m_ctl->rights().mayChange())
                        return;
                    ds.edit();
                }
            }
            // The chosen code goes through the same field setter as a typed one.
            ds.field(field).setValue(c.controller().result());
        });
    });
}

QWidget* TCad_Agenda::buildDetails()
{
    AgendaController& ctl = *m_ctl;
    using Column = db::DatasetModel::ColumnSpec;
    const QString shortDate = QStringLiteral("dd/MM/yy"), date = QStringLiteral("dd/MM/yyyy"), time = QStringLiteral("hh:mm");
    auto* split = new QHBoxLayout;

    // "Lista Equipamentos": the assets of the call and the description of the one in focus.
    auto* equipamentos = new QGroupBox(QStringLiteral("Lista Equipamentos"), this);
    equipamentos->setObjectName(QStringLiteral("ListaEquipamentos"));
    auto* el = new QHBoxLayout(equipamentos);
    db::Dataset& bens = ctl.bens();
    // Only NOME is read-only; the code column is typed in or filled with the search button.
    QTableView* bensGrid = detailGrid(bens, "GradeBens",
                                      {{.field = QStringLiteral("BENSAT"), .title = QStringLiteral("Cód")},
                                       {.field = QStringLiteral("NOME"), .title = QStringLiteral("Equipamento"), .width = 40, .readOnly = true},
                                       {.field = QStringLiteral("TIPO"),
                                        .title = QStringLiteral("Tipo"),
                                        .pickList = {QStringLiteral("Manutenção Preventiva"), QStringLiteral("Manutenção Corretiva")}},
                                       {.field = QStringLiteral("DATA"), .title = QStringLiteral("Data"), .format = date},
                                       {.field = QStringLiteral("HORA"), .title = QStringLiteral("Hora"), .format = time},
                                       {.field = QStringLiteral("STATUS"), .title = QStringLiteral("Situação")},
                                       {.field = QStringLiteral("DATAFIM"), .title = QStringLiteral("Data Fim"), .format = date},
                                       {.field = QStringLiteral("HORAFIM"), .title = QStringLiteral("Hora Fim"), .format = time},
                                       {.field = QStringLiteral("VALOR"), .title = QStringLiteral("Valor"), .currency = true,
                                        .titleAlignment = Qt::AlignRight}});
    records::GridActions bensActions = detailActions(bens);
    // Typing into the memo goes through the grid's begin-edit, so the asset row enters editing
    // under the same rights.
    auto* bemMemo = new ui::DbMemo(bens, QStringLiteral("DESCRICAO"), bensActions.beginEdit, equipamentos);
    bemMemo->setObjectName(QStringLiteral("w_DescricaoBem"));
    bensActions.companions = {bemMemo};
    // Typed text in these columns is cut at 30 characters.
    bensActions.maxLength = {{QStringLiteral("TIPO"), 30}, {QStringLiteral("STATUS"), 30}};
    new records::GridEditing(bensGrid, bens, m_context.prompter, bensActions);
    addSearchButton(bensGrid, bens, QStringLiteral("BENSAT"), QStringLiteral("Bensat"));
    el->addWidget(bensGrid, 3);
    el->addWidget(bemMemo, 1);
    split->addWidget(equipamentos, 1);

    auto* inner = new QTabWidget(this);
    inner->setObjectName(QStringLiteral("PaginasDetalhe"));
    // "Acompanhamento/Anotações": notes with their text, and the participants.
    auto* acompanhamento = new QWidget(this);
    auto* al = new QVBoxLayout(acompanhamento);
    db::Dataset& historia = ctl.historia();
    // AGENDA shows the call number and cannot be typed into.
    QTableView* historiaGrid = detailGrid(historia, "GradeHistoria",
                                          {{.field = QStringLiteral("DATA"), .title = QStringLiteral("Data"), .format = date},
                                           {.field = QStringLiteral("HORA"), .title = QStringLiteral("Hora"), .format = time},
                                           {.field = QStringLiteral("ASSUNTO"), .title = QStringLiteral("Assunto")},
                                           {.field = QStringLiteral("STATUS"),
                                            .title = QStringLiteral("Situação"),
                                            .pickList = {QStringLiteral("Comunicado"), QStringLiteral("Atual"), QStringLiteral("Atrasado"),
                                                         QStringLiteral("Adiantado"), QStringLiteral("Concluído")}},
                                           {.field = QStringLiteral("DATAFIM"), .title = QStringLiteral("Data Fim"), .format = date},
                                           {.field = QStringLiteral("HORAFIM"), .title = QStringLiteral("Hora Fim"), .format = time},
                                           {.field = QStringLiteral("AGENDA"), .title = QStringLiteral("Nº Chamado"), .readOnly = true}});
    records::GridActions notes = detailActions(historia);
    auto* noteMemo = new ui::DbMemo(historia, QStringLiteral("DESCRICAO"), notes.beginEdit, acompanhamento);
    noteMemo->setObjectName(QStringLiteral("w_Anotacao"));
    notes.companions = {noteMemo};
    notes.maxLength = {{QStringLiteral("ASSUNTO"), 30}, {QStringLiteral("STATUS"), 30}};
    new records::GridEditing(historiaGrid, historia, m_context.prompter, notes);
    auto* notesRow = new QHBoxLayout;
    notesRow->addWidget(historiaGrid, 3);
    notesRow->addWidget(noteMemo, 2);
    al->addLayout(notesRow, 1);
    db::Dataset& participantes = ctl.participantes();
    QTableView* tecnicoGrid = detailGrid(participantes, "GradeParticipantes",
                                         {{.field = QStringLiteral("TECNICO"), .title = QStringLiteral("Cód")},
                                          {.field = QStringLiteral("NOME"), .title = QStringLiteral("Profissional"), .width = 56, .readOnly = true},
                                          {.field = QStringLiteral("CATEGORIA"),
                                           .title = QStringLiteral("Categoria"),
                                           .pickList = {QStringLiteral("Técnico"), QStringLiteral("Acompanhante"), QStringLiteral("Estagiário"),
                                                        QStringLiteral("Supervisor"), QStringLiteral("Auditor"), QStringLiteral("Gerente")}},
                                          {.field = QStringLiteral("DATA"), .title = QStringLiteral("Data"), .format = shortDate},
                                          {.field = QStringLiteral("HORA"), .title = QStringLiteral("Hora"), .format = time},
                                          {.field = QStringLiteral("DATAFIM"), .title = QStringLiteral("Data Fim"), .format = shortDate},
                                          {.field = QStringLiteral("HORAFIM"), .title = QStringLiteral("Hora Fim"), .format = time},
                                          {.field = QStringLiteral("STATUS"),
                                           .title = QStringLiteral("Situação"),
                                           .pickList = {QStringLiteral("Análise"), QStringLiteral("Ativo"), QStringLiteral("Teste"),
                                                        QStringLiteral("Treinando"), QStringLiteral("Suspenso"), QStringLiteral("Cancelado"),
                                                        QStringLiteral("Concluído")}}});
    records::GridActions tecnicos = detailActions(participantes);
    tecnicos.maxLength = {{QStringLiteral("CATEGORIA"), 30}, {QStringLiteral("STATUS"), 30}};
    new records::GridEditing(tecnicoGrid, participantes, m_context.prompter, tecnicos);
    addSearchButton(tecnicoGrid, participantes, QStringLiteral("TECNICO"), QStringLiteral("Tecnico"));
    al->addWidget(tecnicoGrid, 1);
    inner->addTab(acompanhamento, QStringLiteral("Acompanhamento/Anotações"));

    // "Ocorrência/Custos": the occurrences of the asset row in focus.
    auto* custos = new QWidget(this);
    auto* cl = new QVBoxLayout(custos);
    m_bemNome = new QLabel(custos);
    m_bemNome->setObjectName(QStringLiteral("NomeBem"));
    cl->addWidget(m_bemNome);
    db::Dataset& oc = ctl.ocorrencias();
    QTableView* ocGrid = detailGrid(oc, "GradeOcorrencias",
                                    {{.field = QStringLiteral("DATA"), .title = QStringLiteral("Data"), .format = shortDate},
                                     {.field = QStringLiteral("HORA"), .title = QStringLiteral("Hora"), .format = time},
                                     {.field = QStringLiteral("DESCRICAO"), .title = QStringLiteral("Descrição"), .width = 60},
                                     {.field = QStringLiteral("VALOR"), .title = QStringLiteral("Valor"), .currency = true,
                                      .titleAlignment = Qt::AlignRight},
                                     {.field = QStringLiteral("SAIDA"), .title = QStringLiteral("Saída"), .format = shortDate},
                                     {.field = QStringLiteral("RETORNO"), .title = QStringLiteral("Retorno"), .format = shortDate},
                                     {.field = QStringLiteral("DATAFIM"), .title = QStringLiteral("Data Fim"), .format = shortDate},
                                     {.field = QStringLiteral("HORAFIM"), .title = QStringLiteral("Hora Fim"), .format = time},
                                     {.field = QStringLiteral("CPR"), .title = QStringLiteral("CPR"), .readOnly = true}});
    records::GridActions occurrences = detailActions(oc);
    // Occurrences belong to an asset row; without one there is nothing to add them to.
    auto baseInsert = occurrences.insert;
    occurrences.insert = [&bens, baseInsert] {
        if (bens.isActive() && !bens.isEmpty() && bens.state() == db::DatasetState::Browse)
            baseInsert();
    };
    auto* ocMemo = new ui::DbMemo(oc, QStringLiteral("OBSERVACAO"), occurrences.beginEdit, custos);
    ocMemo->setObjectName(QStringLiteral("w_ObsOcorrencia"));
    occurrences.companions = {ocMemo};
    // Descriptions are cut at 60 characters.
    occurrences.maxLength = {{QStringLiteral("DESCRICAO"), 60}};
    new records::GridEditing(ocGrid, oc, m_context.prompter, occurrences);
    auto* ocRow = new QHBoxLayout;
    ocRow->addWidget(ocGrid, 3);
    ocRow->addWidget(ocMemo, 1);
    cl->addLayout(ocRow, 1);
    inner->addTab(custos, QStringLiteral("Ocorrência/Custos"));
    auto showAssetName = [this, &bens] {
        // No name is shown while there is no asset row or while a new one is being inserted.
        const bool has = bens.isActive() && !bens.isEmpty() && bens.state() != db::DatasetState::Insert;
        m_bemNome->setText(has ? bens.field(QStringLiteral("NOME")).asString().trimmed() : QString());
    };
    // Updated on every change of the current asset row and after every re-read.
    connect(&bens, &db::Dataset::currentChanged, m_bemNome, showAssetName);
    connect(&bens, &db::Dataset::resetDone, m_bemNome, showAssetName);

    split->addWidget(inner, 1);
    auto* holder = new QWidget(this);
    holder->setLayout(split);
    return holder;
}

QWidget* TCad_Agenda::buildBottomBar()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("PanelBottom"));
    auto* layout = new QHBoxLayout(bar);
    auto button = [bar](const QString& name, const QString& text, const QString& hint) {
        auto* b = new QPushButton(text, bar);
        b->setObjectName(name);
        b->setToolTip(hint);
        b->setAutoDefault(false);
        // The focus stays in the control being typed into: the command stores it first.
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    // Hints and texts are index-aligned; button i runs navigate(i + 1): 1 first, 2 prior, 3 next,
    // 4 last.
    const char* hints[] = {"Primeiro Registro", "Registro Anterior", "Proximo Registro", "Ultimo Registro"};
    const char* texts[] = {"|<", "<", ">", ">|"};
    for (int i = 0; i < 4; ++i) {
        m_nav[i] = button(QStringLiteral("Button%1").arg(i + 1), QString::fromLatin1(texts[i]), QString::fromLatin1(hints[i]));
        connect(m_nav[i], &QPushButton::clicked, this, [this, i] { command([this, i] { m_ctl->navigate(i + 1); }); });
        layout->addWidget(m_nav[i]);
    }
    // The shortcuts named in these tooltips are handled in eventFilter.
    m_incluir = button(QStringLiteral("Incluir"), QStringLiteral("Incluir"), QStringLiteral("Incluir (Ctrl+N)"));
    m_alterar = button(QStringLiteral("Alterar"), QStringLiteral("Alterar"), QStringLiteral("Alterar (Ctrl+E)"));
    m_excluir = button(QStringLiteral("Excluir"), QStringLiteral("Excluir"), QStringLiteral("Excluir"));
    m_confirmar = button(QStringLiteral("Confirmar"), QStringLiteral("Gravar"), QStringLiteral("Gravar (Ctrl+G)"));
    m_naoConfirmar = button(QStringLiteral("NaoConfirmar"), QStringLiteral("Cancelar"), QStringLiteral("Cancelar (Esc)"));
    connect(m_incluir, &QPushButton::clicked, this, [this] { command([this] { m_ctl->incluir(); }); });
    connect(m_alterar, &QPushButton::clicked, this, [this] { command([this] { m_ctl->alterar(); }); });
    connect(m_excluir, &QPushButton::clicked, this, [this] { command([this] { m_ctl->excluir(); }); });
    connect(m_confirmar, &QPushButton::clicked, this, [this] { command([this] { m_ctl->confirmar(); }); });
    // Cancelling throws the typing away unchecked.
    connect(m_naoConfirmar, &QPushButton::clicked, this, [this] { m_ctl->naoConfirmar(); });
    for (QPushButton* b : {m_incluir, m_alterar, m_excluir, m_confirmar, m_naoConfirmar})
        layout->addWidget(b);
    auto* copiar = button(QStringLiteral("Copiar"), QStringLiteral("Copiar"), QStringLiteral("Copiar Registro"));
    copiar->hide(); // no command behind it yet
    layout->addWidget(copiar);
    m_email = button(QStringLiteral("Email"), QStringLiteral("E-mail"), QStringLiteral("Enviar E-mail"));
    // Sends the notice of the shown entry on demand.
    connect(m_email, &QPushButton::clicked, this, [this] { command([this] { enviarEmail(); }); });
    layout->addWidget(m_email);
    layout->addStretch();
    auto* acao = new QLabel(bar);
    acao->setObjectName(QStringLiteral("Acao"));
    layout->addWidget(acao);
    // Shown until the first apply() replaces it with the controller's state text.
    m_estado = new QLabel(QStringLiteral("Navegando..."), bar);
    m_estado->setObjectName(QStringLiteral("Estado"));
    layout->addWidget(m_estado);
    QAbstractButton* const glyphs[9] = {m_nav[0], m_nav[1], m_nav[2], m_nav[3], m_incluir, m_alterar, m_excluir, m_confirmar, m_naoConfirmar};
    ui::CarregaBotoes(m_context.exeDir, glyphs);
    return bar;
}

void TCad_Agenda::apply()
{
    // Skipped while the record buttons do not exist yet.
    if (!m_incluir)
        return;
    const records::Enabled& e = m_ctl->enabled();
    // An entry number of 0 or less means no entry is shown.
    const bool hasEntry = m_ctl->shownEntry() > 0;
    for (QPushButton* b : m_nav)
        b->setEnabled(e.navigation && !m_ctl->rows().empty());
    m_incluir->setEnabled(e.incluir);
    // Change and delete also need a shown entry, whatever the controller's flags say.
    m_alterar->setEnabled(e.alterar && hasEntry);
    m_excluir->setEnabled(e.excluir && hasEntry);
    m_confirmar->setEnabled(e.confirmar);
    m_naoConfirmar->setEnabled(e.naoConfirmar);
    // The notice needs a shown entry and the same state in which navigation is allowed.
    m_email->setEnabled(hasEntry && e.navigation);
    m_botaoCodigo->setEnabled(e.navigation);
    // The state text comes from the controller.
    m_estado->setText(e.estado);
}

// ---------------------------------------------------------------------------------------
// "Diário"

QWidget* TCad_Agenda::buildDiario()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("PageDiario"));
    auto* layout = new QVBoxLayout(page);

    auto* period = new QHBoxLayout;
    m_data1 = dateEdit(QStringLiteral("Data1"), page);
    m_data2 = dateEdit(QStringLiteral("Data2"), page);
    auto* back = new QPushButton(QStringLiteral("<<"), page);
    back->setObjectName(QStringLiteral("Voltar"));
    auto* forward = new QPushButton(QStringLiteral(">>"), page);
    forward->setObjectName(QStringLiteral("Avancar"));
    // Both dates move before the list is read once.
    auto shift = [this](int days) {
        // Blocked so the two setDate calls do not each start a reload; the blockers end with the
        // lambda, after the one explicit reload.
        QSignalBlocker b1(m_data1), b2(m_data2);
        m_data1->setDate(m_data1->date().addDays(days));
        m_data2->setDate(m_data2->date().addDays(days));
        reload();
    };
    // One day back or forward.
    connect(back, &QPushButton::clicked, this, [this, shift] { command([shift] { shift(-1); }); });
    connect(forward, &QPushButton::clicked, this, [this, shift] { command([shift] { shift(1); }); });
    // Ticked, the period filters by conclusion date. Its toggle is not connected, so the change
    // takes effect at the next read.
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
    // Read-only rows, one selected at a time.
    m_lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lista->setSelectionMode(QAbstractItemView::SingleSelection);
    const QStringList headers{QStringLiteral("Cód."),          QStringLiteral("Data"),         QStringLiteral("Hora"),
                              QStringLiteral("Tipo"),          QStringLiteral("Situação"),     QStringLiteral("Prioridade"),
                              QStringLiteral("Solicitante:"),  QStringLiteral("Departamento"), QStringLiteral("Setor"),
                              QStringLiteral("Responsável"),   QStringLiteral("Equipamentos"), QStringLiteral("Descrição"),
                              QStringLiteral("Data Fim"),      QStringLiteral("Hora Fim"),     QStringLiteral("Conclusão:")};
    m_lista->setColumnCount(static_cast<int>(headers.size()));
    m_lista->setHorizontalHeaderLabels(headers);
    m_lista->verticalHeader()->hide();
    auto open = [this](const QModelIndex& index) {
        // Opens the entry of the chosen row by its code; a row beyond the controller's rows is
        // ignored.
        if (index.isValid() && index.row() < static_cast<int>(m_ctl->rows().size()))
            command([this, row = index.row()] { openEntry(m_ctl->rows().at(static_cast<size_t>(row)).indice); });
    };
    // Both activation and a single click open the entry.
    connect(m_lista, &QTableWidget::activated, this, open);
    connect(m_lista, &QTableWidget::clicked, this, open);
    layout->addWidget(m_lista, 1);

    auto* filters = new QHBoxLayout;
    QStringList statusNames;
    for (int s : statusCodes())
        statusNames << statusName(s);
    auto* gs = new QGroupBox(QStringLiteral(" Situação "), page);
    // statusCodes() gives the item codes in the same order as the names above.
    m_situacao = checkList(statusNames, statusCodes(), QStringLiteral("Situacao"), gs);
    (new QVBoxLayout(gs))->addWidget(m_situacao);
    auto* gp = new QGroupBox(QStringLiteral(" Prioridade "), page);
    // Priorities 0 to 3 with their names.
    m_prioridade = checkList({priorityName(0), priorityName(1), priorityName(2), priorityName(3)}, {0, 1, 2, 3}, QStringLiteral("Prioridade"), gp);
    (new QVBoxLayout(gp))->addWidget(m_prioridade);
    auto* gf = new QGroupBox(QStringLiteral(" Fitro "), page);
    auto* ff = new QFormLayout(gf);
    m_checkTecnico = new QCheckBox(QStringLiteral("Técnico"), gf);
    m_checkTecnico->setObjectName(QStringLiteral("CheckTecnico"));
    m_tecnico = pickList(m_ctl->tecnicos(), QStringLiteral("NOME"), QStringLiteral("FORNECEDOR"), QStringLiteral("Tecnico"), gf);
    m_checkEquipamento = new QCheckBox(QStringLiteral("Equipamento"), gf);
    m_checkEquipamento->setObjectName(QStringLiteral("CheckEquipamento"));
    m_equipamento = pickList(m_ctl->bensLista(), QStringLiteral("NOME"), QStringLiteral("PRODUTO"), QStringLiteral("Equipamento"), gf);
    m_checkSetor = new QCheckBox(QStringLiteral("Setor"), gf);
    m_checkSetor->setObjectName(QStringLiteral("CheckSetor"));
    m_setor = pickList(m_ctl->setores(), QStringLiteral("DESCRICAO"), QStringLiteral("SETOR"), QStringLiteral("Setor"), gf);
    // Ticking a filter offers its pick list; unticking takes it away.
    for (auto [box, combo] : {std::pair{m_checkTecnico, m_tecnico}, std::pair{m_checkEquipamento, m_equipamento}, std::pair{m_checkSetor, m_setor}}) {
        combo->setEnabled(false);
        connect(box, &QCheckBox::toggled, combo, [combo = combo](bool on) {
            combo->setEnabled(on);
            if (on)
                combo->setFocus();
        });
        ff->addRow(box, combo);
    }
    auto* actions = new QVBoxLayout;
    auto* filtrarButton = new QPushButton(QStringLiteral("Filtrar"), page);
    filtrarButton->setObjectName(QStringLiteral("Filtrar"));
    // From here on, reload() applies the filters as well.
    connect(filtrarButton, &QPushButton::clicked, this, [this] { command([this] { filtrar(); }); });
    auto* imprimir = new QPushButton(QStringLiteral("Imprimir"), page);
    imprimir->setObjectName(QStringLiteral("Imprimir"));
    imprimir->hide(); // the call reports come later
    m_automatico = new QCheckBox(QStringLiteral("Automático"), page);
    m_automatico->setObjectName(QStringLiteral("Automatico"));
    connect(m_automatico, &QCheckBox::toggled, this, [this](bool on) {
        // Starting or stopping clears the failure flag, so the first failure of a new run is
        // shown.
        m_tickFailed = false;
        if (on)
            m_timer->start();
        else
            m_timer->stop();
    });
    actions->addWidget(filtrarButton);
    actions->addWidget(imprimir);
    actions->addWidget(m_automatico);
    // The report choice: one of the first four, and the totals beside any of them.
    auto* escolha = new QGroupBox(page);
    escolha->setObjectName(QStringLiteral("EscolhaRelatorio"));
    auto* el = new QVBoxLayout(escolha);
    QList<QCheckBox*> exclusive;
    for (const char* name : {"Consolidado por Técnico", "Por Solicitante", "Por Depto", "Setor e Status"}) {
        auto* box = new QCheckBox(QString::fromUtf8(name), escolha);
        exclusive << box;
        el->addWidget(box);
    }
    // Ticking one of the four unticks the others; unticking the ticked one leaves all four
    // unticked.
    for (QCheckBox* box : exclusive)
        connect(box, &QCheckBox::toggled, this, [box, exclusive](bool on) {
            if (!on)
                return;
            for (QCheckBox* other : exclusive)
                if (other != box)
                    other->setChecked(false);
        });
    // Independent of the four above.
    el->addWidget(new QCheckBox(QStringLiteral("Total por Depto"), escolha));
    filters->addWidget(gs);
    filters->addWidget(gp);
    filters->addWidget(gf);
    filters->addLayout(actions);
    filters->addWidget(escolha);
    layout->addLayout(filters);
    return page;
}

void TCad_Agenda::reload()
{
    // The period and "Data de Fechamento" always apply.
    AgendaFilter f;
    f.inicio = m_data1->date();
    f.final = m_data2->date();
    f.fechamento = m_fechamento->isChecked();
    // Before the first "Filtrar", the list is ordered by priority, then date, and the other
    // filters are ignored; after it there is no order clause and every ticked filter applies.
    f.ordered = !m_filtered;
    if (m_filtered) {
        f.tecnico = chosen(m_checkTecnico, m_tecnico);
        f.equipamento = chosen(m_checkEquipamento, m_equipamento);
        f.setor = chosen(m_checkSetor, m_setor);
        f.statuses = ticked(m_situacao);
        f.priorities = ticked(m_prioridade);
    }
    // The rows go to the controller first, so the navigation buttons and showRows work from the
    // same vector.
    m_ctl->setRows(m_ctl->list().load(f));
    showRows();
}

void TCad_Agenda::filtrar()
{
    // Stays set: every later reload, including one from a date change, filters until listDay
    // clears it.
    m_filtered = true;
    reload();
}

void TCad_Agenda::tick()
{
    // A failure is said once, not every 30 seconds; the next good tick arms it again.
    try {
        // Each tick re-reads the list with the current filters.
        filtrar();
        m_tickFailed = false;
    } catch (...) {
        if (m_tickFailed)
            return;
        m_tickFailed = true;
        // The first failure is rethrown to the caller of tick.
        throw;
    }
}

void TCad_Agenda::listDay(const QDate& date)
{
    // The period comes back at the next period change; the filters at the next "Filtrar".
    m_filtered = false;
    // The day's rows, ordered by priority and date, regardless of the period widgets.
    m_ctl->setRows(m_ctl->list().day(date));
    showRows();
    // A single entry opens on the form at once; otherwise the list is shown to pick from.
    if (m_ctl->rows().size() == 1)
        openEntry(m_ctl->rows().front().indice);
    else
        m_pages->setCurrentWidget(m_pageDiario);
}

void TCad_Agenda::showRows()
{
    const auto& rows = m_ctl->rows();
    // Resizing drops rows past the new count; every cell of the remaining rows is replaced below.
    m_lista->setRowCount(static_cast<int>(rows.size()));
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const AgendaRow& r = rows[static_cast<size_t>(i)];
        // Texts in the order of the fifteen headers.
        const QStringList texts{QString::number(r.indice),
                                longDate(r.data),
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
                                longDate(r.dataFim),
                                timeText(r.horaFim),
                                r.conclusao};
        for (int c = 0; c < texts.size(); ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            // Column 5 is the priority: 2 ("Alta") is dark magenta, 3 ("Urgente") red, the others
            // black.
            if (c == 5)
                item->setForeground(r.prioridade == 2 ? QColor(Qt::darkMagenta) : r.prioridade == 3 ? QColor(Qt::red) : QColor(Qt::black));
            m_lista->setItem(i, c, item);
        }
    }
    // Navigation depends on whether the list has rows.
    apply();
}

void TCad_Agenda::openEntry(int indice)
{
    // The controller reads the entry and its details, then the form page is shown.
    m_ctl->openEntry(indice);
    m_pages->setCurrentWidget(m_pageCadastro);
    apply();
}

// ---------------------------------------------------------------------------------------
// "Relatórios"

QWidget* TCad_Agenda::buildRelatorios()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("PageRelatorios"));
    auto* layout = new QVBoxLayout(page);
    auto* gerar = new QPushButton(QStringLiteral("Gerar Relatório"), page);
    gerar->setObjectName(QStringLiteral("GerarRelatorio"));
    connect(gerar, &QPushButton::clicked, this, [this] { command([this] { gerarRelatorio(); }); });
    layout->addWidget(gerar, 0, Qt::AlignLeft);
    m_relatorios = new QTabWidget(page);
    m_relatorios->setObjectName(QStringLiteral("PaginasRelatorio"));
    const QDate today = m_context.clock.today();
    // The first day of the current month.
    const QDate first(today.year(), today.month(), 1);

    auto* porSolicitante = new QWidget(page);
    auto* sl = new QVBoxLayout(porSolicitante);
    sl->addWidget(new QLabel(QStringLiteral("Relatório por Solicitante"), porSolicitante));
    auto* sf = new QHBoxLayout;
    m_deSolicitante = dateEdit(QStringLiteral("DeSolicitante"), porSolicitante);
    m_ateSolicitante = dateEdit(QStringLiteral("AteSolicitante"), porSolicitante);
    m_checkSetorGrafico = new QCheckBox(QStringLiteral("Setor"), porSolicitante);
    m_checkSetorGrafico->setObjectName(QStringLiteral("CheckSetorGrafico"));
    m_setorGrafico = pickList(m_ctl->setores(), QStringLiteral("DESCRICAO"), QStringLiteral("SETOR"), QStringLiteral("SetorGrafico"), porSolicitante);
    for (QWidget* w : std::initializer_list<QWidget*>{new QLabel(QStringLiteral("De"), porSolicitante), m_deSolicitante,
                                                      new QLabel(QStringLiteral("Até"), porSolicitante), m_ateSolicitante, m_checkSetorGrafico,
                                                      m_setorGrafico})
        sf->addWidget(w);
    sf->addStretch();
    sl->addLayout(sf);
    m_graficoSolicitante = new QChartView(porSolicitante);
    m_graficoSolicitante->setObjectName(QStringLiteral("GraficoSolicitante"));
    m_graficoSolicitante->setRenderHint(QPainter::Antialiasing);
    sl->addWidget(m_graficoSolicitante, 1);
    m_relatorios->addTab(porSolicitante, QStringLiteral("Por Solicitante"));

    auto* porClasse = new QWidget(page);
    auto* cl = new QVBoxLayout(porClasse);
    cl->addWidget(new QLabel(QStringLiteral("Relatório por Classe de Serviço"), porClasse));
    auto* cf = new QHBoxLayout;
    m_deClasse = dateEdit(QStringLiteral("DeClasse"), porClasse);
    m_ateClasse = dateEdit(QStringLiteral("AteClasse"), porClasse);
    m_classeGrafico = pickList(m_ctl->classes(), QStringLiteral("DESCRICAO"), QStringLiteral("INDICE"), QStringLiteral("ClasseGrafico"), porClasse);
    auto* limpar = new QToolButton(porClasse);
    limpar->setObjectName(QStringLiteral("LimparClasse"));
    limpar->setText(QStringLiteral("X"));
    limpar->setToolTip(QStringLiteral("Limpar de Classe"));
    // Clearing the class leaves the class chart unfiltered.
    connect(limpar, &QToolButton::clicked, m_classeGrafico, [this] { m_classeGrafico->setCurrentIndex(-1); });
    for (QWidget* w : std::initializer_list<QWidget*>{new QLabel(QStringLiteral("De"), porClasse), m_deClasse, new QLabel(QStringLiteral("Até"), porClasse),
                                                      m_ateClasse, new QLabel(QStringLiteral("Classe"), porClasse), m_classeGrafico, limpar})
        cf->addWidget(w);
    cf->addStretch();
    cl->addLayout(cf);
    m_graficoClasse = new QChartView(porClasse);
    m_graficoClasse->setObjectName(QStringLiteral("GraficoClasse"));
    m_graficoClasse->setRenderHint(QPainter::Antialiasing);
    cl->addWidget(m_graficoClasse, 1);
    m_relatorios->addTab(porClasse, QStringLiteral("Por Classe"));
    layout->addWidget(m_relatorios, 1);

    // Both charts start from the 1st of the month to tomorrow: on the 15th, from the 1st to the
    // 16th.
    for (QDateEdit* d : {m_deSolicitante, m_deClasse})
        d->setDate(first);
    for (QDateEdit* d : {m_ateSolicitante, m_ateClasse})
        d->setDate(today.addDays(1));
    return page;
}

void TCad_Agenda::gerarRelatorio()
{
    // Tab 0 is "Por Solicitante"; any other tab draws the class chart. The sector counts only when
    // its box is ticked.
    if (m_relatorios->currentIndex() == 0) {
        fillChart(m_graficoSolicitante, QStringLiteral("Relatório por Solicitante"),
                  callsByRequester(m_context.sgbd, m_deSolicitante->date(), m_ateSolicitante->date(), chosen(m_checkSetorGrafico, m_setorGrafico)));
    } else {
        // No tick box here: a chosen class always filters.
        fillChart(m_graficoClasse, QStringLiteral("Relatorio por Classe de Serviços"),
                  callsByClass(m_context.sgbd, m_deClasse->date(), m_ateClasse->date(), chosen(nullptr, m_classeGrafico)));
    }
}

// ---------------------------------------------------------------------------------------
// The e-mail notice

bool TCad_Agenda::anythingEditing() const
{
    AgendaController& c = *m_ctl;
    // True while any of the five datasets of the form or its grids holds unsaved typing.
    for (db::Dataset* d : {&c.cadastro(), &c.participantes(), &c.historia(), &c.bens(), &c.ocorrencias()})
        if (d->isEditing())
            return true;
    return false;
}

void TCad_Agenda::enviarEmail()
{
    // Nothing is sent without a shown entry.
    if (m_ctl->shownEntry() <= 0)
        return;
    db::Dataset& e = m_ctl->cadastro();
    NoticeCall call;
    call.indice = e.field(QStringLiteral("INDICE")).asInt();
    call.data = e.field(QStringLiteral("DATA")).asDateTime().date();
    // A null conclusion date becomes an invalid QDate.
    call.dataFim = e.field(QStringLiteral("DATAFIM")).isNull() ? QDate() : e.field(QStringLiteral("DATAFIM")).asDateTime().date();
    call.status = e.field(kStatus).asInt();
    call.descricao = e.field(QStringLiteral("DESCRICAO")).asString();
    call.conclusao = e.field(QStringLiteral("CONCLUSAO")).asString();
    // The sender is read again for every notice, so changes to the account apply at once.
    const NoticeSender sender = readNoticeSender(m_context.sgbd, m_context.session);

    // The entry's own e-mail is offered; the user may change it, or cancel, which sends nothing.
    QString answer = e.field(QStringLiteral("EMAIL")).asString().trimmed();
    if (!m_context.prompter.input(QStringLiteral("email do destinatário"), QStringLiteral("email..."), answer))
        return;
    // Trailing spaces typed after the address are cut.
    while (answer.endsWith(u' '))
        answer.chop(1);
    if (answer.isEmpty()) {
        m_context.prompter.error(QStringLiteral("Cliente e/ou Fornecedor não possui email cadastrado."));
        return;
    }
    std::vector<messaging::MailAddress> to;
    try {
        // An address list the parser refuses is reported with its own text, and nothing is sent.
        to = messaging::parseAddressList(answer);
    } catch (const messaging::MailError& refused) {
        m_context.prompter.error(refused.text());
        return;
    }
    const messaging::MailMessage message = noticeMessage(sender, call, std::move(to));

    // Sent on a thread of its own: a slow server does not freeze the window meanwhile.
    messaging::CurlMailSender mail(messaging::MailSettings::fromIni(data::IniFile(m_context.exeDir + QStringLiteral("/config.ini"))));
    // The window is disabled while sending, so no command runs while the message is on its way.
    setEnabled(false);
    const messaging::SendResult result = messaging::sendOffThread(mail, sender.server, message);
    setEnabled(true);

    // Either outcome is reported to the user before the window closes.
    if (result.delivered)
        m_context.prompter.titledMessage(data::MessageKind::Information, QStringLiteral("Envio de E-Mail"),
                                         QStringLiteral("Concluído envio de Alerta de Suporte!"), static_cast<data::Buttons>(data::Button::Ok));
    else
        m_context.prompter.error(messaging::failureText(result));
    // The window closes after the attempt, but never over typing not yet saved.
    if (anythingEditing())
        return;
    // Queued, so the command that called this finishes, including its apply(), before the window
    // goes. Inside an MDI area the sub-window is closed, otherwise the widget itself.
    QTimer::singleShot(0, this, [this] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->close();
        else
            close();
    });
}

// ---------------------------------------------------------------------------------------
// Keys and commands

lookups::TConsulta& TCad_Agenda::consulta()
{
    // Made on first use and kept as a child of the window for later searches.
    if (!m_consulta)
        m_consulta = new lookups::TConsulta(m_context.sgbd, this);
    return *m_consulta;
}

void TCad_Agenda::commitFocused()
{
    QWidget* focused = QApplication::focusWidget();
    // Acts only on a focused control inside this window, and only while the entry itself is being
    // edited; detail grids are not touched.
    if (!focused || !isAncestorOf(focused) || !m_ctl->cadastro().isEditing())
        return;
    // Only line edits and memos are committed here.
    if (auto* edit = qobject_cast<ui::DbLineEdit*>(focused))
        edit->commit();
    else if (auto* memo = qobject_cast<ui::DbMemo*>(focused))
        memo->commit();
}

// A command stores what the focused control holds first, as leaving it would; a refusal
// stops the command.
void TCad_Agenda::command(const std::function<void()>& run)
{
    commitFocused();
    run();
    // Button states are set again after every command that returns.
    apply();
}

bool TCad_Agenda::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses are looked at.
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* w = qobject_cast<QWidget*>(watched);
    // Keys meant for other windows, or arriving while this one is hidden, pass on untouched.
    if (!w || !isAncestorOf(w) || !isVisible())
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool onCadastro = m_pages->currentWidget() == m_pageCadastro;
    // A grid itself, or a cell editor, whose parent is the viewport and whose grandparent is the
    // view.
    const bool inGrid = qobject_cast<QAbstractItemView*>(w) || (w->parentWidget() && qobject_cast<QAbstractItemView*>(w->parentWidget()->parentWidget()));
    // Ctrl+N, Ctrl+E and Ctrl+G press "Incluir", "Alterar" and "Gravar" on the form page; the key
    // is consumed even when the button is disabled.
    if (key->modifiers() == Qt::ControlModifier && onCadastro) {
        QPushButton* target = key->key() == Qt::Key_N   ? m_incluir
                              : key->key() == Qt::Key_E ? m_alterar
                              : key->key() == Qt::Key_G ? m_confirmar
                                                        : nullptr;
        if (target) {
            if (target->isEnabled())
                target->click();
            return true;
        }
    }
    // Esc cancels the entry's editing only outside the grids, which keep Esc for their own rows.
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && onCadastro && !inGrid && m_ctl->cadastro().isEditing()) {
        m_naoConfirmar->click();
        return true;
    }
    // Enter moves on, as Tab does; lists and memos keep it for themselves.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !inGrid && !qobject_cast<QAbstractButton*>(w)
        && !qobject_cast<QPlainTextEdit*>(w)) {
        focusNextChild();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TCad_Agenda::moduleActivated()
{
    // The controller's own activation runs first, then the professional, user and sector lists are
    // re-read and the buttons set.
    m_ctl->activated();
    m_ctl->refreshPickLists();
    apply();
}

} // namespace maintenance
