/*
 * Builds a record-maintenance window around a RecordFormController. It has a top bar showing the
 * current record's key, with go-to-code and optional audit buttons, a data panel, a sortable grid
 * over a GridModel, and a bottom bar of navigation, action and confirmation buttons. Most bar
 * commands first commit the focused data control, then call the controller, whose enabledChanged
 * signal drives apply() to enable buttons and set the state label. Dataset signals keep the code
 * box and the grid's current row in step with the current record. An application-wide event filter
 * can turn Enter into a move to the next control.
 */
#include "RecordForm.h"

#include "GridEditing.h"

#include <db/DatasetModel.h>
#include <ui/DbControls.h>
#include <ui/GridLook.h>

#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace records {

namespace {
// One set of colours is shared by every form; each form's grid delegate is given it when the form
// is built.
data::CompanyColours& companyColours()
{
    static data::CompanyColours colours;
    return colours;
}
} // namespace

void RecordForm::setCompanyColours(const data::CompanyColours& colours)
{
    companyColours() = colours;
}

// exeDir is used only for the button glyphs loaded by CarregaBotoes.
RecordForm::RecordForm(RecordFormController& controller, const QString& caption, const QString& exeDir, QWidget* parent)
    : QWidget(parent), m_controller(controller)
{
    setWindowTitle(caption);
    auto* root = new QVBoxLayout(this);

    // Top bar.
    auto* topo = new QWidget(this);
    topo->setObjectName(QStringLiteral("PanelTopo"));
    auto* topLayout = m_topLayout = new QHBoxLayout(topo);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(new QLabel(QStringLiteral("Codigo"), topo));
    m_codigo = new QLineEdit(topo);
    m_codigo->setObjectName(QStringLiteral("EditCodigo"));
    // The code box is display-only and never takes focus; showCode fills it.
    m_codigo->setReadOnly(true);
    m_codigo->setFocusPolicy(Qt::NoFocus);
    m_codigo->setMaximumWidth(120);
    topLayout->addWidget(m_codigo);
    // The single-record scheme names and describes the button as a code search; other schemes
    // describe it as going to a record.
    const bool single = controller.config().scheme == Scheme::SingleRecord;
    auto* goTo = new QToolButton(topo);
    goTo->setObjectName(single ? QStringLiteral("BotaoCodigo") : QStringLiteral("SpeedButton1"));
    goTo->setText(QStringLiteral("..."));
    goTo->setToolTip(single ? QStringLiteral("Busca pelo Código") : QStringLiteral("Vai para o Registro..."));
    connect(goTo, &QToolButton::clicked, this, [this] {
        // Commits what the focused control holds before the jump, as the bar's other commands do.
        commitFocusedControl();
        m_controller.goToCode();
    });
    topLayout->addWidget(goTo);
    if (controller.config().auditButton) {
        auto* audit = new QToolButton(topo);
        audit->setObjectName(QStringLiteral("BotaoAuditoria"));
        audit->setText(QStringLiteral("?"));
        audit->setToolTip(QStringLiteral("Auditória - F12"));
        connect(audit, &QToolButton::clicked, this, [this] { m_controller.showAssetAudit(); });
        topLayout->addWidget(audit);
        // F12 opens the audit only in Browse on a non-empty dataset; the button itself has no such
        // check.
        new QShortcut(QKeySequence(Qt::Key_F12), this, [this] {
            if (m_controller.dataset().state() == db::DatasetState::Browse && !m_controller.dataset().isEmpty())
                m_controller.showAssetAudit();
        });
    }
    topLayout->addStretch();
    root->addWidget(topo);

    // Data panel and grid.
    auto* dados = new QWidget(this);
    dados->setObjectName(QStringLiteral("PanelDados"));
    // The data panel's layout is kept in m_dados; the constructor itself adds nothing to it.
    m_dados = new QVBoxLayout(dados);
    m_dados->setContentsMargins(0, 0, 0, 0);
    root->addWidget(dados);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("Grade"));
    auto* model = new GridModel(&controller.dataset(), this);
    m_model = model;
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid is read-only by default. setGridEditable installs GridEditing, which changes the
    // triggers and selection and replaces this delegate.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui::applyGridLook(m_grid);
    m_grid->setItemDelegate(new ui::PickListDelegate(companyColours(), m_grid));
    // A title click reads the rows again in that column's order; a second click reverses it.
    m_grid->horizontalHeader()->setSectionsClickable(true);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        // No reordering while a record is being edited.
        if (m_controller.dataset().isEditing())
            return;
        QHeaderView* header = m_grid->horizontalHeader();
        // Clicking the column already sorted ascending makes it descending. Any other click, such
        // as a new column or the same column when descending, sorts ascending.
        const Qt::SortOrder order = header->sortIndicatorSection() == column && header->sortIndicatorOrder() == Qt::AscendingOrder
                                        ? Qt::DescendingOrder
                                        : Qt::AscendingOrder;
        header->setSortIndicatorShown(true);
        header->setSortIndicator(column, order);
        m_grid->model()->sort(column, order);
    });
    // Grid row to dataset record. droppingInsertRow keeps the record from following the cursor as
    // a finished insert's row disappears.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this, model](const QModelIndex& current) {
        // The row being inserted is not a stored record: standing on it posts nothing.
        if (current.isValid() && !model->droppingInsertRow() && current.row() != model->insertRow()
            && current.row() != m_controller.dataset().recNo())
            m_controller.dataset().setRecNo(current.row());
    });
    root->addWidget(m_grid, 1);

    // Bottom bar.
    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("PanelBottom"));
    auto* bottomLayout = m_bottomLayout = new QHBoxLayout(bottom);
    // Hints and texts run first, previous, next, last, and navigate gets 1 to 4 in that same
    // order.
    const char* navHints[] = {"Primeiro Registro", "Registro Anterior", "Proximo Registro", "Ultimo Registro"};
    const char* navText[] = {"|<", "<", ">", ">|"};
    for (int i = 0; i < 4; ++i) {
        m_nav[i] = button(QStringLiteral("Button%1").arg(i + 1), QString::fromUtf8(navText[i]), QString::fromUtf8(navHints[i]));
        onClick(m_nav[i], [this, i] { m_controller.navigate(i + 1); });
        bottomLayout->addWidget(m_nav[i]);
    }
    auto* acao = new QGroupBox(QStringLiteral("Ação"), bottom);
    acao->setObjectName(QStringLiteral("Acao"));
    auto* acaoLayout = m_acaoLayout = new QHBoxLayout(acao);
    m_incluir = button(QStringLiteral("Incluir"), QStringLiteral("Incluir"), QStringLiteral("Incluir"));
    m_alterar = button(QStringLiteral("Alterar"), QStringLiteral("Alterar"), QStringLiteral("Alterar"));
    m_excluir = button(QStringLiteral("Excluir"), QStringLiteral("Excluir"), QStringLiteral("Excluir"));
    for (QPushButton* b : {m_incluir, m_alterar, m_excluir})
        acaoLayout->addWidget(b);
    bottomLayout->addWidget(acao);
    auto* confirmacao = new QGroupBox(QStringLiteral("Confirmação"), bottom);
    auto* confLayout = new QHBoxLayout(confirmacao);
    m_confirmar = button(QStringLiteral("Confirmar"), QStringLiteral("Gravar"), QStringLiteral("Gravar"));
    m_naoConfirmar = button(QStringLiteral("NaoConfirmar"), QStringLiteral("Cancelar"), QStringLiteral("Cancelar"));
    confLayout->addWidget(m_confirmar);
    confLayout->addWidget(m_naoConfirmar);
    bottomLayout->addWidget(confirmacao);
    bottomLayout->addStretch();
    m_estado = new QLabel(QStringLiteral("Navegando..."), bottom);
    m_estado->setObjectName(QStringLiteral("Estado"));
    bottomLayout->addWidget(m_estado);
    root->addWidget(bottom);

    // onClick commits the focused control before each of these commands.
    onClick(m_incluir, [this] { m_controller.incluir(); });
    onClick(m_alterar, [this] { m_controller.alterar(); });
    onClick(m_excluir, [this] { m_controller.excluir(); });
    onClick(m_confirmar, [this] { m_controller.confirmar(); });
    // Cancelling throws the typing away: what the focused control holds is not checked first,
    // so a refused value never keeps the user in the record.
    connect(m_naoConfirmar, &QPushButton::clicked, this, [this] { m_controller.naoConfirmar(); });
    // Every enabled-state change from the controller re-runs apply().
    connect(&controller, &RecordFormController::enabledChanged, this, &RecordForm::apply);
    // The controller can ask for the description control; nothing happens while the form has none
    // set.
    connect(&controller, &RecordFormController::focusDescription, this, [this] {
        if (m_description)
            m_description->setFocus();
    });
    // The code shows the record on screen, the one being inserted included.
    auto showCode = [this] {
        db::Dataset& ds = m_controller.dataset();
        const QString& key = m_controller.config().keyField;
        // The code shows only when the dataset is open, is editing or has records, and has the key
        // field. Otherwise the box is cleared, so an empty table in Browse shows nothing.
        const bool shown = ds.isActive() && (ds.isEditing() || !ds.isEmpty()) && ds.fieldIndex(key) >= 0;
        m_codigo->setText(shown ? ds.field(key).asString() : QString());
    };
    connect(&controller.dataset(), &db::Dataset::currentChanged, this, [this, showCode, model](int row) {
        showCode();
        // The grid cursor follows the record and keeps its column, but never moves onto the insert
        // row or past the model's rows.
        if (row >= 0 && row < m_model->rowCount() && row != model->insertRow() && m_grid->currentIndex().row() != row)
            m_grid->setCurrentIndex(m_model->index(row, qMax(0, m_grid->currentIndex().column())));
    });
    // State changes refresh the code too, so starting or ending an insert updates it.
    connect(&controller.dataset(), &db::Dataset::stateChanged, this, showCode);
    connect(&controller.dataset(), &db::Dataset::fieldChanged, this, [this, showCode](int field) {
        // Only a change to the key field refreshes the code, so typing a new record's key shows at
        // once.
        if (field == m_controller.dataset().fieldIndex(m_controller.config().keyField))
            showCode();
    });
    showCode(); // a shared dataset may be open already
    new QShortcut(QKeySequence(Qt::Key_F6), this, [this] {
        // F6 searches by code only in the single-record scheme and only in Browse.
        if (m_controller.config().scheme == Scheme::SingleRecord && m_controller.dataset().state() == db::DatasetState::Browse)
            m_controller.goToCode();
    });

    // These nine buttons go to CarregaBotoes in this order, together with the executable's folder.
    QAbstractButton* const glyphs[9] = {m_nav[0], m_nav[1], m_nav[2], m_nav[3], m_incluir, m_alterar, m_excluir, m_confirmar, m_naoConfirmar};
    ui::CarregaBotoes(exeDir, glyphs);
    // Installed on the whole application, so eventFilter sees every key press and acts only on
    // those aimed at this form's widgets.
    qApp->installEventFilter(this);
    // Sets the initial enabled state of the buttons and the state label.
    apply();
}

QString RecordForm::fieldInformation(const QWidget* control) const
{
    // A null control, or one without the field property, gives an empty text.
    const QString field = control ? control->property(ui::kFieldProperty).toString() : QString();
    if (field.isEmpty())
        return {};
    const bool required = m_controller.dataset().isRequired(field);
    // Lines are separated by '\r', and the whole text is upper-cased at the end.
    QString text = QStringLiteral("INFORMAÇÕES SOBRE O CAMPO\r\rNome do Campo:%1\rTabela:%2\r%3")
                       .arg(field, m_controller.config().table,
                            required ? QStringLiteral("Campo Obrigatório") : QStringLiteral("Campo não Obrigatório"));
    // A lookup combo adds where its value comes from: its key field and the lookup's object name.
    if (const auto* list = qobject_cast<const ui::DbLookupCombo*>(control))
        text += QStringLiteral("\r\rO valor do campo acima vem do campo ") + list->keyField() + QStringLiteral("\rque esta na Tabela ")
                + list->lookup().objectName();
    return text.toUpper();
}

std::function<bool()> RecordForm::editGate()
{
    // The returned function holds this form, so it must not be called after the form is gone.
    return [this] { return m_controller.beginTyping(); };
}

QTabWidget* RecordForm::gridTabs()
{
    // Built once. The first call moves the grid into a "Listagem" tab at the grid's place in the
    // root layout; later calls return the same tab widget.
    if (m_tabs)
        return m_tabs;
    // The constructor made the root a QVBoxLayout, which is what this cast relies on.
    auto* root = static_cast<QVBoxLayout*>(layout());
    const int at = root->indexOf(m_grid);
    root->removeWidget(m_grid);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("PageControl"));
    m_tabs->addTab(m_grid, QStringLiteral("Listagem"));
    root->insertWidget(at, m_tabs, 1);
    return m_tabs;
}

void RecordForm::setGridEditable()
{
    GridActions actions;
    // Grid edits use the same gate as the form's controls; Insert runs incluir, and Ctrl+Delete is
    // allowed only while the Excluir button would be enabled.
    actions.beginEdit = [this] { return m_controller.beginTyping(); };
    actions.insert = [this] { m_controller.incluir(); };
    actions.mayDelete = [this] { return m_controller.enabled().excluir; };
    // GridEditing is parented to the grid and lives as long as it does.
    new GridEditing(m_grid, m_controller.dataset(), m_controller.prompter(), actions);
}

// The bar holds four navigation buttons, Ação, Confirmação, the stretch and the state label, 8
// items in all. So count() - 2 = 6 puts w just before the stretch, and later additions keep
// landing there.
void RecordForm::addToBottomBar(QWidget* w)
{
    // After "Confirmação", before the stretch that keeps the state label at the right.
    m_bottomLayout->insertWidget(m_bottomLayout->count() - 2, w);
}

void RecordForm::addToTopBar(QWidget* w)
{
    // The items are the label, the code box, the go-to button, the audit button when present, and
    // the stretch, which is always last.
    m_topLayout->insertWidget(m_topLayout->count() - 1, w); // before the stretch
}

QPushButton* RecordForm::addCopyButton(const QString& hint)
{
    m_copiar = button(QStringLiteral("Copiar"), QStringLiteral("Copiar"), hint);
    m_acaoLayout->addWidget(m_copiar);
    // Runs apply() at once so the new button gets the controller's current copiar state.
    apply();
    return m_copiar;
}

void RecordForm::commitFocusedControl()
{
    QWidget* focused = QApplication::focusWidget();
    // Only a focused control inside this form is committed; focus elsewhere is left alone.
    if (!focused || !isAncestorOf(focused))
        return;
    // Only DbLineEdit and DbMemo are committed; any other focused control is left as it is.
    if (auto* edit = qobject_cast<ui::DbLineEdit*>(focused))
        edit->commit();
    else if (auto* memo = qobject_cast<ui::DbMemo*>(focused))
        memo->commit();
}

void RecordForm::onClick(QPushButton* b, std::function<void()> command)
{
    // The commit runs before the command, so the command sees what was typed.
    connect(b, &QPushButton::clicked, this, [this, command = std::move(command)] {
        commitFocusedControl();
        command();
    });
}

QPushButton* RecordForm::button(const QString& name, const QString& text, const QString& hint)
{
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setAutoDefault(false);
    // The bar's buttons leave the focus where it is, so what is being typed is stored (and
    // checked) by the command itself, which a refusal stops.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

void RecordForm::apply()
{
    const Enabled& e = m_controller.enabled();
    // All four navigation buttons share one flag.
    for (QPushButton* b : m_nav)
        b->setEnabled(e.navigation);
    m_incluir->setEnabled(e.incluir);
    m_alterar->setEnabled(e.alterar);
    m_excluir->setEnabled(e.excluir);
    m_confirmar->setEnabled(e.confirmar);
    m_naoConfirmar->setEnabled(e.naoConfirmar);
    // The copy button exists only after addCopyButton has been called.
    if (m_copiar)
        m_copiar->setEnabled(e.copiar);
    m_estado->setText(e.estado);
}

bool RecordForm::eventFilter(QObject* watched, QEvent* event)
{
    // Acts only on key presses, and only when the configuration asks Enter to move focus.
    if (event->type() == QEvent::KeyPress && m_controller.config().enterMovesFocus) {
        auto* w = qobject_cast<QWidget*>(watched);
        const auto* key = static_cast<QKeyEvent*>(event);
        // Return or Enter in any widget of this form except a push button moves focus to the next
        // control and is consumed; every other key goes on as usual.
        if (w && isAncestorOf(w) && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !qobject_cast<QPushButton*>(w)) {
            focusNextChild();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace records
