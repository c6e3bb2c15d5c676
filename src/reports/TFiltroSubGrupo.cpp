#include "TFiltroSubGrupo.h"

#include <data/Clock.h>
#include <data/Prompter.h>
#include <data/Sgbd.h>
#include <db/Statement.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QShowEvent>

namespace reports {

namespace {

// Refills a list from a two-column statement: column 0 is the key stored as item data, column 1
// the trimmed text shown.
void fill(QComboBox* list, db::Transaction& tr, const QString& sql, const QVariantMap& params = {})
{
    // The previous choice is remembered by key, not by position. If key 7 was chosen and is still
    // among the rows, it stays chosen even if its row moved. If it is gone, the first row is
    // chosen. An empty list gets index -1.
    const QVariant kept = list->currentData();
    list->clear();
    db::Statement st(tr, sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        st.setParam(it.key(), it.value());
    st.open();
    while (st.fetch())
        list->addItem(st.value(1).toString().trimmed(), st.asInt64(0));
    const int at = kept.isValid() ? list->findData(kept) : -1;
    list->setCurrentIndex(at >= 0 ? at : (list->count() > 0 ? 0 : -1));
}

} // namespace

TFiltroSubGrupo::TFiltroSubGrupo(report::ReportEnv& env, data::Prompter& prompter, ReportOutput& output, QWidget* parent)
    : TFiltro(parent), m_env(env), m_prompter(prompter), m_output(output)
{
    setObjectName(QStringLiteral("TFiltroSubGrupo"));
    setWindowTitle(QStringLiteral("Filtro Grupo / Sub-Grupo"));
    setModal(true);

    auto* groupBox = new QGroupBox(QStringLiteral("GRUPO"), this);
    auto* groupForm = new QFormLayout(groupBox);
    m_group = named(new QComboBox(groupBox), "w_Grupo");
    m_allGroups = named(new QCheckBox(QStringLiteral(" Todos "), groupBox), "TodosGrupos");
    groupForm->addRow(QStringLiteral("Grupo"), m_group);
    groupForm->addRow(m_allGroups);
    criteria()->addWidget(groupBox);

    auto* subBox = new QGroupBox(QStringLiteral("SUB GRUPO"), this);
    auto* subForm = new QFormLayout(subBox);
    m_subGroup = named(new QComboBox(subBox), "w_SubGrupo");
    m_allSubGroups = named(new QCheckBox(QStringLiteral(" Todos "), subBox), "Todos");
    subForm->addRow(QStringLiteral("Sub-Grupo"), m_subGroup);
    subForm->addRow(m_allSubGroups);
    criteria()->addWidget(subBox);

    connect(m_allGroups, &QCheckBox::toggled, this, [this](bool all) {
        m_group->setEnabled(!all);
        if (all)
            m_allSubGroups->setChecked(true);
        m_allSubGroups->setEnabled(!all);
    });
    connect(m_allSubGroups, &QCheckBox::toggled, m_subGroup, [this](bool all) { m_subGroup->setEnabled(!all); });
    // Changing the group refills the sub-groups for it; the fill in loadGroups fires this as well.
    connect(m_group, &QComboBox::currentIndexChanged, this, &TFiltroSubGrupo::loadSubGroups);
    // Both start checked, so the first run without touching anything covers every group. The
    // explicit disables repeat what the toggled handlers set, in case the boxes were already in
    // that state.
    m_allGroups->setChecked(true);
    m_allSubGroups->setChecked(true);
    m_group->setEnabled(false);
    m_subGroup->setEnabled(false);
    m_allSubGroups->setEnabled(false);
}

TFiltroSubGrupo::~TFiltroSubGrupo() = default;

void TFiltroSubGrupo::loadGroups()
{
    fill(m_group, m_env.sgbd.transaction(data::Db::Bensat), QStringLiteral("SELECT GRUPO, DESCRICAO FROM GRUPOP ORDER BY DESCRICAO ASC"));
    // Called directly as well, so the sub-groups match the final group even when the group index
    // did not change and the signal did not fire.
    loadSubGroups();
}

void TFiltroSubGrupo::loadSubGroups()
{
    // With no group chosen (empty list) the statement still gets 0 as its parameter instead of an
    // invalid value.
    const QVariant group = m_group->currentData();
    fill(m_subGroup, m_env.sgbd.transaction(data::Db::Bensat),
         QStringLiteral("SELECT GRUPO, DESCRICAO FROM GRUPO1 WHERE GRUPOP = :GRUPO ORDER BY DESCRICAO ASC"),
         {{QStringLiteral("GRUPO"), group.isValid() ? group : QVariant(0)}});
}

void TFiltroSubGrupo::showEvent(QShowEvent* e)
{
    // Only on a real show, not when the window comes back from being covered, so the lists are
    // read once per opening.
    if (!e->spontaneous())
        loadGroups();
    TFiltro::showEvent(e);
}

void TFiltroSubGrupo::runReport(int tag)
{
    // An empty optional means "all": group unset means every group; group set with subGroup unset
    // means every sub-group of that group.
    std::optional<int> group, subGroup;
    if (!m_allGroups->isChecked()) {
        // Index -1 means the list is empty; the user is told why and nothing runs.
        if (m_group->currentIndex() < 0) {
            m_prompter.warning(QStringLiteral("Não há grupo para escolher: marque \" Todos \" ou cadastre um grupo."));
            return;
        }
        // The key was stored as a 64-bit integer by fill() and is narrowed to int for the report.
        group = static_cast<int>(m_group->currentData().toLongLong());
        if (!m_allSubGroups->isChecked()) {
            if (m_subGroup->currentIndex() < 0) {
                m_prompter.warning(QStringLiteral("O grupo escolhido não tem sub-grupos: marque \" Todos \" ou escolha outro grupo."));
                return;
            }
            subGroup = static_cast<int>(m_subGroup->currentData().toLongLong());
        }
    }
    if (!m_report)
        m_report = std::make_unique<TListaBenssUBGrupo>(m_env);
    m_report->setGroup(group, subGroup);
    // The run time is stamped just before the report runs, so the listing shows when it was
    // produced.
    m_env.runAt = data::Clock::current().now();
    m_output.run(*m_report, tag);
}

} // namespace reports
