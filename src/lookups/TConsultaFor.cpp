/*
 * Runs the client and supplier lookup. ConsultaForController holds the search text, the
 * active-only flag and the type filter; each change only marks a search as owed. A 100 ms timer
 * owned by the dialog calls tick, which runs search after a quiet spell, or at once when a search
 * is forced. Each show or search closes and reopens the one shared dataset and emits listReopened,
 * and the dialog then makes the first grid row current. Grid row changes move the dataset's record
 * number, so codigo reads the row the user picked. prepare must run before exec: it seeds the
 * text, fixes the filter from the hidden mode label and starts the timer, which done stops.
 */
#include "TConsultaFor.h"

#include "SearchBox.h"

#include <data/TextHelpers.h>
#include <db/DatasetModel.h>
#include <ui/GridLook.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace lookups {

namespace {

// Shared head of the opening list and of every search: at most 25 rows. CPF is read although the
// grid has no CPF column, because PartyModel shows it inside the CGC column.
const QString kColumns = QStringLiteral("SELECT FIRST 25 FORNECEDOR, NOME, FANTASIA, CGC, CPF, TELEFONE, UF, CIDADE");

// Drops every non-digit, so punctuated and bare numbers give the same result; an empty or
// all-punctuation string gives an empty one.
QString digitsOnly(const QString& s)
{
    QString out;
    for (QChar c : s)
        if (c.isDigit())
            out += c;
    return out;
}

// Each 'd' of the pattern takes the next digit and every other character is copied; missing digits
// become spaces and extra ones are dropped. For example, digits "12345" in "ddd.ddd.ddd-dd" give
// "123.45 .   -  ".
QString shape(const QString& digits, const QString& pattern)
{
    QString out;
    qsizetype d = 0;
    for (QChar p : pattern)
        out += p == u'd' ? (d < digits.size() ? digits[d++] : u' ') : p;
    return out;
}

} // namespace

QString formatCnpjCpf(const QString& cgc, const QString& cpf)
{
    // A side with no digits adds nothing: two numbers are joined by '|', one alone comes back
    // bare, and neither gives an empty string.
    const QString c = digitsOnly(cgc), p = digitsOnly(cpf);
    const QString company = c.isEmpty() ? QString() : shape(c, QStringLiteral("dd.ddd.ddd/dddd-dd"));
    const QString person = p.isEmpty() ? QString() : shape(p, QStringLiteral("ddd.ddd.ddd-dd"));
    if (!company.isEmpty() && !person.isEmpty())
        return company + u'|' + person;
    return company.isEmpty() ? person : company;
}

// The list dataset stays on the Almoxa transaction for the controller's whole life; show and
// search only swap its SQL.
ConsultaForController::ConsultaForController(data::TSGBD& sgbd, QObject* parent)
    : QObject(parent), m_list(std::make_unique<db::Dataset>(sgbd.transaction(data::Db::Almoxa)))
{
}

// Opens the default list, the first 25 active names from '0' onward, whatever the active-only and
// type settings are. forceSearch makes the next tick run a real search with those settings.
void ConsultaForController::show(bool forceSearch)
{
    m_counter = 0;
    m_pending = false;
    m_forced = forceSearch;
    m_list->close();
    m_list->setSelectSql(kColumns + QStringLiteral("\nFROM Cadastro\nWHERE NOME >= '0' and (ativo = 'S' or ativo is null)\nORDER BY NOME\nASC"));
    m_list->open();
    emit listReopened();
}

// Every change of text or option restarts the quiet count and marks a search as owed; nothing is
// queried here.
void ConsultaForController::changed()
{
    m_counter = 0;
    m_pending = true;
}

void ConsultaForController::setText(const QString& text)
{
    m_text = text;
    changed();
}

void ConsultaForController::setOnlyActive(bool on)
{
    m_onlyActive = on;
    changed();
}

void ConsultaForController::setFilter(Filter f)
{
    m_filter = f;
    changed();
}

// With 100 ms ticks, a search runs on the 11th tick after the last change, about 1.1 s, and only
// if there is text. enter sets the count to 10, so the very next tick passes. A forced show
// searches on the first tick, even with empty text.
void ConsultaForController::tick()
{
    ++m_counter;
    if ((m_counter > 10 && m_pending && !m_text.isEmpty()) || m_forced)
        search();
}

// The whole SQL is rebuilt on every call, one clause per line, and PADRAO and TIPO are bound again
// before open.
void ConsultaForController::search()
{
    QStringList lines{kColumns, QStringLiteral("FROM Cadastro")};
    const QString trimmed = m_text.trimmed();
    // Two digits first: a company or personal number, typed with or without its punctuation.
    if (data::SoNumeros(trimmed.left(2))) {
        QString digits = trimmed;
        // Only dots, slashes and dashes are removed, so inner spaces still take part in the LIKE
        // pattern.
        digits.remove(u'.').remove(u'/').remove(u'-');
        lines << QStringLiteral("WHERE ((CGC LIKE :PADRAO) OR (CPF LIKE :PADRAO))");
        m_list->setParam(QStringLiteral("PADRAO"), u'%' + digits + u'%');
    } else {
        // The name keeps its leading spaces and loses only trailing ones, so "  ABC " searches for
        // "%  ABC%".
        QString name = m_text;
        while (name.endsWith(u' '))
            name.chop(1);
        lines << QStringLiteral("WHERE ((NOME LIKE :PADRAO) OR (FANTASIA LIKE :PADRAO))");
        m_list->setParam(QStringLiteral("PADRAO"), u'%' + name + u'%');
    }
    if (m_onlyActive)
        lines << QStringLiteral("AND ((ATIVO='S') OR (ATIVO IS NULL))");
    // Parties stored as 'Ambos' match either specific filter; Ambos itself adds no clause.
    if (m_filter != Filter::Ambos) {
        lines << QStringLiteral("AND ((tipo=:TIPO) or (tipo='Ambos'))");
        m_list->setParam(QStringLiteral("TIPO"), m_filter == Filter::Cliente ? QStringLiteral("Cliente") : QStringLiteral("Fornecedor"));
    }
    lines << QStringLiteral("ORDER BY NOME");
    // Clearing the flags stops the next tick from running the same search again.
    m_counter = 0;
    m_pending = false;
    m_forced = false;
    m_list->close();
    m_list->setSelectSql(lines.join(u'\n'));
    m_list->open();
    emit listReopened();
}

// Moves the list cursor one row and copies that row's name into the search text. Because setText
// marks a search as owed, resting on a row for about 1.1 s narrows the list to names containing
// it. With no open rows the text comes back unchanged.
QString ConsultaForController::arrow(bool down)
{
    if (!m_list->isActive() || m_list->isEmpty())
        return m_text;
    down ? m_list->next() : m_list->prior();
    const QString name = m_list->field(QStringLiteral("NOME")).asString();
    setText(name);
    return name;
}

// The current row's code, or an invalid QVariant when the list is closed or empty; CodigoForNo
// turns that into 0.
QVariant ConsultaForController::codigo() const
{
    if (!m_list->isActive() || m_list->isEmpty())
        return {};
    return m_list->rowValue(m_list->recNo(), m_list->fieldIndex(QStringLiteral("FORNECEDOR")));
}

namespace {

// The list's computed column: the two numbers in their usual shapes.
class PartyModel : public db::DatasetModel {
public:
    using db::DatasetModel::DatasetModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Only the display text of the CGC column is replaced, by both numbers of that row. Other
        // roles and columns fall through to the base model.
        if (role == Qt::DisplayRole && columnSpec(index.column()).field == u"CGC") {
            db::Dataset* ds = dataset();
            return formatCnpjCpf(ds->rowValue(index.row(), ds->fieldIndex(QStringLiteral("CGC"))).toString(),
                                 ds->rowValue(index.row(), ds->fieldIndex(QStringLiteral("CPF"))).toString());
        }
        return db::DatasetModel::data(index, role);
    }
};

} // namespace

TConsultaFor::TConsultaFor(data::TSGBD& sgbd, QWidget* parent) : QDialog(parent), m_controller(sgbd, this)
{
    setObjectName(QStringLiteral("TConsultaFor"));
    setWindowTitle(QStringLiteral("Consulta de Clientes/Fornecedores"));
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Procurar por"), this));
    m_busca = new QLineEdit(this);
    m_busca->setObjectName(QStringLiteral("w_Busca"));
    m_busca->setToolTip(QStringLiteral("Digite a Razão Social, CNPJ ou CPF"));
    top->addWidget(m_busca, 1);
    m_ativos = new QCheckBox(QStringLiteral("Somente Ativos"), this);
    m_ativos->setObjectName(QStringLiteral("SomenteAtivos"));
    m_ativos->setChecked(true);
    top->addWidget(m_ativos);
    m_filterBox = new QGroupBox(this);
    m_filterBox->setObjectName(QStringLiteral("w_filtro"));
    auto* filterLayout = new QHBoxLayout(m_filterBox);
    m_filter = new QButtonGroup(this);
    int id = 0;
    // Ids 0, 1 and 2 follow the order Ambos, Cliente, Fornecedor, so they equal the Filter values.
    // The casts in idClicked and setFiltro depend on this order.
    for (const char* text : {"Ambos", "Cliente", "Fornecedor"}) {
        auto* b = new QRadioButton(QString::fromUtf8(text), m_filterBox);
        m_filter->addButton(b, id++);
        filterLayout->addWidget(b);
    }
    m_filter->button(0)->setChecked(true);
    top->addWidget(m_filterBox);
    root->addLayout(top);
    // The mode label is never shown; callers write a mode into it through Label3, and prepare
    // reads it to choose the filter.
    m_mode = new QLabel(this);
    m_mode->setObjectName(QStringLiteral("Label3"));
    m_mode->hide();

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setItemDelegate(new ui::GridRowDelegate(data::CompanyColours(), m_grid));
    m_model = new PartyModel(&m_controller.list(), this);
    m_model->setColumns({{.field = QStringLiteral("FORNECEDOR"), .title = QStringLiteral("Codigo")},
                         {.field = QStringLiteral("NOME"), .title = QStringLiteral("Razão Social")},
                         {.field = QStringLiteral("FANTASIA"), .title = QStringLiteral("Nome de Fantasia")},
                         {.field = QStringLiteral("CGC"), .title = QStringLiteral("CNPJ/CPF")},
                         {.field = QStringLiteral("TELEFONE"), .title = QStringLiteral("Telefone")},
                         {.field = QStringLiteral("CIDADE"), .title = QStringLiteral("Cidade")},
                         {.field = QStringLiteral("UF"), .title = QStringLiteral("UF")}});
    m_grid->setModel(m_model);
    ui::applyGridLook(m_grid);
    root->addWidget(m_grid, 1);

    auto* buttons = new QHBoxLayout;
    // This button stays hidden and has no connection here.
    auto* novo = new QPushButton(QStringLiteral("Cadastrar Novo Fornecedor"), this);
    novo->hide();
    buttons->addWidget(novo);
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("&Ok"), this);
    auto* cancel = new QPushButton(QStringLiteral("&Cancela"), this);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    root->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grid, &QTableView::doubleClicked, this, &QDialog::accept);
    // textEdited fires only on user edits, so rewriting the box in upper case does not call this
    // again. The controller then gets the box's final text.
    connect(m_busca, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (m_upperCase && t != t.toUpper())
            m_busca->setText(t.toUpper());
        m_controller.setText(m_busca->text());
    });
    connect(m_ativos, &QCheckBox::clicked, &m_controller, &ConsultaForController::setOnlyActive);
    connect(m_filter, &QButtonGroup::idClicked, this, [this](int i) { m_controller.setFilter(static_cast<ConsultaForController::Filter>(i)); });
    // The first row becomes current, and through the handler below the dataset moves there too.
    connect(&m_controller, &ConsultaForController::listReopened, this, [this] {
        if (m_model->rowCount() > 0)
            m_grid->setCurrentIndex(m_model->index(0, 0));
    });
    // Keeps the dataset record in step with the grid, so codigo and arrow start from the visible
    // row. The comparison skips moves that are already made.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (current.isValid() && current.row() != m_controller.list().recNo())
            m_controller.list().setRecNo(current.row());
    });
    m_timer.setInterval(ConsultaForController::kTickMs);
    connect(&m_timer, &QTimer::timeout, &m_controller, &ConsultaForController::tick);
    // Keys in the search box reach eventFilter before the box handles them.
    m_busca->installEventFilter(this);
}

QSize TConsultaFor::sizeHint() const
{
    return ui::listDialogSizeHint(this, QDialog::sizeHint(), m_grid, 110, 26);
}

// An index outside 0 to 2 has no button and changes nothing. setChecked does not emit idClicked,
// so the controller is told directly.
void TConsultaFor::setFiltro(int index)
{
    if (QAbstractButton* b = m_filter->button(index)) {
        b->setChecked(true);
        m_controller.setFilter(static_cast<ConsultaForController::Filter>(index));
    }
}

// Order matters: setText marks a search as owed, then show clears that mark. Outside the two
// supplier modes, the seeded TeclaInicial fills the box but starts no search until the text is
// edited.
void TConsultaFor::prepare(bool upperCase)
{
    m_upperCase = upperCase;
    m_busca->setText(TeclaInicial);
    m_busca->setCursorPosition(static_cast<int>(TeclaInicial.size()));
    m_controller.setText(TeclaInicial);
    const QString mode = m_mode->text();
    bool forced = false;
    // The two supplier modes pin the filter, Receber to Cliente (1) and Pagar to Fornecedor (2).
    // They hide the choice and force a search on the first tick.
    if (mode == u"Fornecedor - Receber" || mode == u"Fornecedor - Pagar") {
        setFiltro(mode == u"Fornecedor - Receber" ? 1 : 2);
        m_filterBox->hide();
        forced = true;
    } else {
        m_filterBox->show();
        // Otherwise the checked radio button applies; it keeps its state between showings of the
        // same window.
        m_controller.setFilter(static_cast<ConsultaForController::Filter>(m_filter->checkedId()));
    }
    m_controller.setOnlyActive(m_ativos->isChecked());
    m_controller.show(forced);
    // The first page of rows, as the list would read on showing, so the size fits them.
    if (m_model->canFetchMore({}))
        m_model->fetchMore({});
    ui::fitToSizeHint(this);
    m_timer.start();
    m_busca->setFocus();
}

// Upper-case mode: typed text is converted before it reaches the search.
int TConsultaFor::ShowFornecedor()
{
    prepare(true);
    return exec();
}

int TConsultaFor::ShowModalParts()
{
    prepare(false);
    return exec();
}

// The code is read before the list closes; once the list is closed, any later call returns 0.
int TConsultaFor::CodigoForNo()
{
    const int code = m_controller.codigo().toInt();
    m_controller.list().close();
    return code;
}

void TConsultaFor::done(int r)
{
    // Stopping here ends the ticks for accept and reject alike, and upper-casing stays off until
    // the next prepare.
    m_timer.stop();
    m_upperCase = false;
    QDialog::done(r);
}

bool TConsultaFor::eventFilter(QObject* watched, QEvent* event)
{
    // A true result from searchBoxKey consumes the event, so the line edit never sees it.
    if (watched == m_busca && searchBoxKey(this, m_busca, m_controller, event))
        return true;
    return QDialog::eventFilter(watched, event);
}

} // namespace lookups
