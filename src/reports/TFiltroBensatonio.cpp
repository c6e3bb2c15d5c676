/*
 * Builds the valuation report dialog: a "Filtro" tab with unit and sector ranges, period, report
 * kind, supplier and group filters, and a read-only "SQL" tab with the statement of the latest
 * run. The constructor fills units, groups and suppliers once and reloads subgroups whenever the
 * group changes. showEvent creates the report on first display, resets the period to today and the
 * ranges to their ends, and re-reads sectors each time. runReport validates the year, copies every
 * control into ValuationCriteria, shows the report's statement text, stamps the run time and
 * passes the report to the output.
 */
#include "TFiltroBensatonio.h"

#include <data/Clock.h>
#include <data/Prompter.h>
#include <data/Sgbd.h>
#include <data/TDados.h>
#include <db/Dataset.h>
#include <db/Statement.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace reports {

TFiltroBensatonio::TFiltroBensatonio(report::ReportEnv& env, data::Prompter& prompter, ReportOutput& output, QWidget* parent)
    : TFiltro(parent), m_env(env), m_prompter(prompter), m_output(output)
{
    setObjectName(QStringLiteral("TFiltroBensatonio"));
    setWindowTitle(QStringLiteral("Relatório de Bensatônio"));
    // Non-modal, so the main window stays usable while it is open.
    setModal(false);
    // Closed through the window's close box only.
    if (auto* close = findChild<QPushButton*>(QStringLiteral("Fechar")))
        close->hide();

    auto* tabs = new QTabWidget(this);
    auto* filtro = new QWidget;
    auto* page = new QVBoxLayout(filtro);
    tabs->addTab(filtro, QStringLiteral("Filtro"));
    // Created without a parent; addTab reparents it into the tab widget.
    m_sql = named(new QPlainTextEdit, "SQL");
    m_sql->setReadOnly(true);
    tabs->addTab(m_sql, QStringLiteral("SQL"));
    criteria()->addWidget(tabs);

    auto range = [&](const QString& title, QCheckBox*& all, const char* allName, QComboBox*& from, const char* fromName, QComboBox*& to,
                     const char* toName) {
        auto* box = new QGroupBox(title, filtro);
        auto* form = new QFormLayout(box);
        all = named(new QCheckBox(QStringLiteral(" Todos "), box), allName);
        all->setChecked(true);
        from = named(new QComboBox(box), fromName);
        to = named(new QComboBox(box), toName);
        from->setEnabled(false);
        to->setEnabled(false);
        form->addRow(all);
        form->addRow(QStringLiteral("De..."), from);
        form->addRow(QStringLiteral("Ate..."), to);
        connect(all, &QCheckBox::toggled, this, [from, to](bool on) {
            from->setEnabled(!on);
            to->setEnabled(!on);
        });
        page->addWidget(box);
        return form;
    };
    range(QStringLiteral(" Unidade "), m_allUnits, "CheckBox3", m_unit1, "w_Unidade1", m_unit2, "w_Unidade2");
    QFormLayout* sectors = range(QStringLiteral(" Setor "), m_allSectors, "CheckBox4", m_sector1, "w_Setor1", m_sector2, "w_Setor2");
    // Created without a parent; addRow reparents it into the sector group.
    m_showSector = named(new QCheckBox(QStringLiteral("Exibir Setor")), "cbExibirSetor");
    sectors->addRow(m_showSector);

    auto* period = new QGroupBox(QStringLiteral("Período"), filtro);
    auto* periodForm = new QFormLayout(period);
    m_month = named(new QComboBox(period), "w_Mes1");
    // List row 0 to 11 stands for month 1 to 12: runReport adds 1 and showEvent subtracts 1.
    m_month->addItems(TListaBensatonio::monthNames());
    m_year = named(new QLineEdit(period), "w_Ano1");
    m_dateKind = named(new QComboBox(period), "ComboBox1");
    // Row 1, "Tombo", makes runReport set tagDate.
    m_dateKind->addItems({QStringLiteral("Compra"), QStringLiteral("Tombo")});
    periodForm->addRow(QStringLiteral("Mês"), m_month);
    periodForm->addRow(QStringLiteral("Ano"), m_year);
    periodForm->addRow(QStringLiteral("Tipo"), m_dateKind);
    page->addWidget(period);

    auto* kind = new QGroupBox(QStringLiteral(" Tipo de Relatório"), filtro);
    auto* kinds = new QHBoxLayout(kind);
    auto* analytic = named(new QRadioButton(QStringLiteral("Analitico"), kind), "Analitico");
    analytic->setChecked(true);
    m_synthetic = named(new QRadioButton(QStringLiteral("Sintetico"), kind), "Sintetico");
    kinds->addWidget(analytic);
    kinds->addWidget(m_synthetic);
    page->addWidget(kind);

    auto* supplier = new QGroupBox(QStringLiteral("Fornecedor"), filtro);
    auto* supplierForm = new QFormLayout(supplier);
    m_bySupplier = named(new QCheckBox(QStringLiteral("Fornecedor"), supplier), "cbFornecedor");
    m_supplier = named(new QComboBox(supplier), "w_Fornecedor");
    m_supplier->setMaxVisibleItems(20);
    m_supplier->setEnabled(false);
    connect(m_bySupplier, &QCheckBox::toggled, m_supplier, &QWidget::setEnabled);
    m_showSupplier = named(new QCheckBox(QStringLiteral("Exibir Fornecedor"), supplier), "cbExibirFornecedor");
    supplierForm->addRow(m_bySupplier, m_supplier);
    supplierForm->addRow(m_showSupplier);
    page->addWidget(supplier);

    // One middle grouping at a time: ticking or clearing either clears the other, which
    // stays available only while the first is clear.
    auto exclude = [](QCheckBox* one, QCheckBox* other) {
        connect(one, &QCheckBox::toggled, other, [other](bool on) {
            other->setChecked(false);
            other->setEnabled(!on);
        });
    };
    // Wired both ways: ticking "Exibir Setor" clears and disables "Exibir Fornecedor", and
    // clearing it enables that box again.
    exclude(m_showSector, m_showSupplier);
    exclude(m_showSupplier, m_showSector);

    auto* filter = new QGroupBox(QStringLiteral(" Filtro "), filtro);
    auto* filterForm = new QFormLayout(filter);
    m_byGroup = named(new QCheckBox(QStringLiteral("Grupo"), filter), "CbGrupo");
    m_group = named(new QComboBox(filter), "w_Grupo");
    m_bySubGroup = named(new QCheckBox(QStringLiteral("Sub-Grupo"), filter), "CheckBox1");
    m_subGroup = named(new QComboBox(filter), "w_SubGrupo");
    m_showNumber = named(new QCheckBox(QStringLiteral("Exibir Numero do Bem"), filter), "CheckBox2");
    filterForm->addRow(m_byGroup, m_group);
    filterForm->addRow(m_bySubGroup, m_subGroup);
    filterForm->addRow(m_showNumber);
    page->addWidget(filter);

    // Units come from the asset database in code order; suppliers come from the warehouse database
    // and, as the last argument sets, show the name alone.
    fill(m_unit1, QStringLiteral("SELECT FILIAL, DESCRICAO FROM FILIAL ORDER BY FILIAL"));
    fill(m_unit2, QStringLiteral("SELECT FILIAL, DESCRICAO FROM FILIAL ORDER BY FILIAL"));
    fill(m_group, QStringLiteral("SELECT GRUPO, DESCRICAO FROM GRUPOP ORDER BY DESCRICAO ASC"));
    fill(m_supplier, QStringLiteral("SELECT FORNECEDOR, NOME FROM CADASTRO ORDER BY NOME ASC"), {}, true);
    // Connected after the group list is filled, so filling it does not reload subgroups; the call
    // below loads them once for the row the group list now shows.
    connect(m_group, &QComboBox::currentIndexChanged, this, &TFiltroBensatonio::loadSubGroups);
    loadSubGroups();
}

TFiltroBensatonio::~TFiltroBensatonio() = default;

// Clears the list, binds each named parameter, and adds one item per row with column 1 as text and
// column 0 as key. A row (3, "Matriz ") gives "Matriz - 3" with key 3, or just "Matriz" when
// almoxa is true, which also reads from the warehouse database.
void TFiltroBensatonio::fill(QComboBox* list, const QString& sql, const QVariantMap& params, bool almoxa)
{
    list->clear();
    db::Statement st(m_env.sgbd.transaction(almoxa ? data::Db::Almoxa : data::Db::Bensat), sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        st.setParam(it.key(), it.value());
    st.open();
    while (st.fetch()) {
        const QString text = st.value(1).toString().trimmed();
        list->addItem(almoxa ? text : QStringLiteral("%1 - %2").arg(text).arg(st.asInt64(0)), st.asInt64(0));
    }
}

void TFiltroBensatonio::fillSectors()
{
    // Both ends list the shared sector list, put in code order for good; re-read on every
    // activation so a sector registered meanwhile can be chosen.
    m_env.dados.SetorPorCodigo();
    db::Dataset& ds = m_env.dados.Setor();
    // An open dataset is reopened rather than left as is, so rows added since the last read
    // appear.
    if (ds.isActive())
        ds.reopen();
    else
        ds.open();
    m_sector1->clear();
    m_sector2->clear();
    // Fetches every row first, so recordCount covers the whole result.
    ds.fetchAll();
    for (int row = 0; row < ds.recordCount(); ++row) {
        // Walks the shared dataset by record number and then leaves it on its first record; both
        // lists show "description - code" with the code as key.
        ds.setRecNo(row);
        const qint64 code = ds.field(QStringLiteral("SETOR")).value().toLongLong();
        const QString text = QStringLiteral("%1 - %2").arg(ds.field(QStringLiteral("DESCRICAO")).value().toString().trimmed()).arg(code);
        m_sector1->addItem(text, code);
        m_sector2->addItem(text, code);
    }
    ds.first();
}

// With no group chosen the parameter is 0, so the subgroup list is filled from the rows that match
// group 0.
void TFiltroBensatonio::loadSubGroups()
{
    fill(m_subGroup, QStringLiteral("SELECT GRUPO, DESCRICAO FROM GRUPO1 WHERE GRUPOP = :GRUPO ORDER BY DESCRICAO ASC"),
         {{QStringLiteral("GRUPO"), m_group->currentData().isValid() ? m_group->currentData() : QVariant(0)}});
}

void TFiltroBensatonio::showEvent(QShowEvent* e)
{
    // Each time it comes up, not when it comes back from the preview.
    if (!e->spontaneous()) {
        // The report is made on the first show and kept for the dialog's life.
        if (!m_report)
            m_report = std::make_unique<TListaBensatonio>(m_env);
        const QDate today = data::Clock::current().today();
        // Today's month minus 1 gives the list row: March gives row 2.
        m_month->setCurrentIndex(today.month() - 1);
        m_year->setText(QString::number(today.year()));
        // First unit to last unit; an empty list leaves the "Ate" end at -1.
        m_unit1->setCurrentIndex(0);
        m_unit2->setCurrentIndex(m_unit2->count() - 1);
        // Sectors are re-read before their range is set, so the ends match the new list.
        fillSectors();
        m_sector1->setCurrentIndex(0);
        m_sector2->setCurrentIndex(m_sector2->count() - 1);
    }
    TFiltro::showEvent(e);
}

void TFiltroBensatonio::runReport(int tag)
{
    bool ok = false;
    const QString yearText = m_year->text();
    const int year = yearText.trimmed().toInt(&ok);
    // Text that is not a number, such as "abc", fails toInt; "0" and "10000" fail the range. In
    // each case the dialog warns, focuses the year and runs nothing.
    if (!ok || year < 1 || year > 9999) {
        m_prompter.warning(QStringLiteral("'%1' não é um ano válido: informe um ano de 1 a 9999.").arg(yearText));
        m_year->setFocus();
        return;
    }
    // Made here too when the report runs before the first show has made it.
    if (!m_report)
        m_report = std::make_unique<TListaBensatonio>(m_env);
    auto key = [](QComboBox* list) { return static_cast<int>(list->currentData().toLongLong()); };
    ValuationCriteria c;
    c.year = year;
    c.month = m_month->currentIndex() + 1;
    if (!m_allUnits->isChecked())
        c.units = {{key(m_unit1), key(m_unit2)}};
    if (!m_allSectors->isChecked())
        c.sectors = {{key(m_sector1), key(m_sector2)}};
    if (m_byGroup->isChecked())
        c.group = key(m_group);
    if (m_bySubGroup->isChecked())
        c.subGroup = key(m_subGroup);
    if (m_bySupplier->isChecked())
        c.supplier = key(m_supplier);
    // The two boxes exclude each other, so at most one middle grouping is set; sector is tested
    // first.
    c.middle = m_showSector->isChecked()     ? ValuationCriteria::Middle::Sector
               : m_showSupplier->isChecked() ? ValuationCriteria::Middle::Supplier
                                             : ValuationCriteria::Middle::None;
    c.tagDate = m_dateKind->currentIndex() == 1;
    c.showNumber = m_showNumber->isChecked();
    c.synthetic = m_synthetic->isChecked();
    // The unit keys are printed also when every unit is listed.
    c.unitFrom = QString::number(key(m_unit1));
    c.unitTo = QString::number(key(m_unit2));
    m_report->setCriteria(c);
    // The SQL tab gets the statement before the output runs, so it always shows the latest run's
    // text.
    m_sql->setPlainText(m_report->statementText());
    m_env.runAt = data::Clock::current().now();
    m_output.run(*m_report, tag);
}

} // namespace reports
