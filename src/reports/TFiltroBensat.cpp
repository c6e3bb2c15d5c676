/*
 * Builds and runs the criteria dialog for the asset listings by group, by supplier and by sector.
 * The constructor lays out four tick-box criteria with their lists and an origin group; showEvent
 * refills the lists from the shared datasets each time the dialog is shown; runReport picks the
 * listing from the window caption, gathers criteria through chosenCriteria, stamps the run time on
 * the env and hands the listing to the output with the pressed button's tag. The sector listing is
 * kept in m_sectorReport across runs, while a group or supplier listing exists only for its run.
 */
#include "TFiltroBensat.h"

#include "CustomerCompany.h"
#include "DatasetList.h"
#include "TListaBensGrupo.h"

#include <data/Clock.h>
#include <data/Prompter.h>
#include <data/TDados.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace reports {

// The captions modeFor compares against. The comparison is exact and case-sensitive, so whoever
// opens the dialog must set the title with exactly this spelling, including the lower-case "por"
// of the sector caption.
const QString TFiltroBensat::kPorGrupo = QStringLiteral("Listagem de Bens Por Grupo");
const QString TFiltroBensat::kPorFornecedor = QStringLiteral("Listagem de Bens Por Fornecedor");
const QString TFiltroBensat::kPorSetor = QStringLiteral("Listagem de Bens por Setor");

// Checks the three captions in turn by plain equality; any other title, an empty one included,
// yields nullopt, and runReport then returns without doing anything.
std::optional<TFiltroBensat::Mode> TFiltroBensat::modeFor(const QString& caption)
{
    if (caption == kPorGrupo)
        return Mode::Group;
    if (caption == kPorFornecedor)
        return Mode::Supplier;
    if (caption == kPorSetor)
        return Mode::Sector;
    return std::nullopt;
}

TFiltroBensat::TFiltroBensat(report::ReportEnv& env, data::Prompter& prompter, ReportOutput& output, QWidget* parent)
    : TFiltro(parent), m_env(env), m_prompter(prompter), m_output(output)
{
    setObjectName(QStringLiteral("TFiltroBensat"));
    setModal(true);
    // findChild gives null when no button has this object name, and the caption then stays as the
    // base frame set it.
    if (auto* printer = findChild<QPushButton*>(QStringLiteral("Impressora")))
        printer->setText(QStringLiteral("Impressora"));
    if (auto* close = findChild<QPushButton*>(QStringLiteral("Fechar")))
        close->setText(QStringLiteral("Fechar"));

    auto* panel = new QVBoxLayout;
    panel->addWidget(new QLabel(QStringLiteral("Irá exibir somente os bens que obedecrem os critérios abaixos"), this));
    panel->addWidget(new QLabel(QStringLiteral("e os que estejam marcados"), this));
    criteria()->addLayout(panel);

    auto* grid = new QGridLayout;
    int row = 0;
    // Adds one grid row: the tick box in column 0 and one list per pair in the next columns. Each
    // list starts disabled and follows the box's toggled signal, so it can be used only while its
    // box is ticked. row is captured by reference, so the four calls fill rows 0 to 3; "Setor"
    // gets its two lists in columns 1 and 2.
    auto criterion = [&](const QString& caption, const char* boxName, std::initializer_list<std::pair<QComboBox**, const char*>> lists) {
        auto* box = named(new QCheckBox(caption, this), boxName);
        grid->addWidget(box, row, 0);
        int column = 1;
        for (auto [list, name] : lists) {
            *list = named(new QComboBox(this), name);
            (*list)->setMaxVisibleItems(20);
            (*list)->setEnabled(false);
            grid->addWidget(*list, row, column++);
            connect(box, &QCheckBox::toggled, *list, &QWidget::setEnabled);
        }
        ++row;
        return box;
    };
    m_byUnit = criterion(QStringLiteral("Unidade"), "cbUnidade", {{&m_unit, "w_Unidade"}});
    m_byGroup = criterion(QStringLiteral("Grupo"), "cbGrupo", {{&m_group, "w_Grupo"}});
    m_bySector = criterion(QStringLiteral("Setor"), "cbSetor", {{&m_sector1, "w_Setor1"}, {&m_sector2, "w_Setor2"}});
    m_bySupplier = criterion(QStringLiteral("Fornecedor"), "cbFornecedor", {{&m_supplier, "w_Fornecedor"}});
    // The toggled connection already exists, so this tick also enables m_unit.
    m_byUnit->setChecked(true);
    criteria()->addLayout(grid);

    m_origin = named(new QGroupBox(QStringLiteral(" Origem do Bensatônio "), this), "RadioGroup1");
    auto* originLayout = new QVBoxLayout(m_origin);
    m_originItems = new QButtonGroup(m_origin);
    // Reading the company opens its record when nothing has yet.
    const QStringList items = isCustomerCompany(report::readCompany(env.dados).cnpj)
                                  ? QStringList{QStringLiteral("Todos"), QStringLiteral("Tombo HVRZ"), QStringLiteral("Tombo ZEZ"), QStringLiteral("Tombo PVRZ")}
                                  : QStringList{QStringLiteral("Todos"), QStringLiteral("Bensatônio do Estado"), QStringLiteral("Bensatônio da Unidade")};
    // Four items for a customer company, three otherwise, with ids 0 to 3 or 0 to 2; button(0)
    // exists in either set.
    for (int i = 0; i < items.size(); ++i) {
        auto* item = new QRadioButton(items[i], m_origin);
        item->setObjectName(QStringLiteral("Origem%1").arg(i));
        m_originItems->addButton(item, i);
        originLayout->addWidget(item);
    }
    m_originItems->button(0)->setChecked(true);
    // A company type that is not a number is neither 0 nor 3.
    bool numeric = false;
    const int type = env.dados.companyValue(QStringLiteral("TIPOEMPRESA")).trimmed().toInt(&numeric);
    // Shown only for type 0 or 3: " 3 " trims to 3 and shows it, "7" or an empty value hides it.
    // While hidden, chosenCriteria leaves the origin unset.
    m_origin->setVisible(numeric && (type == 0 || type == 3));
    criteria()->addWidget(m_origin);
}

TFiltroBensat::~TFiltroBensat() = default;

void TFiltroBensat::showEvent(QShowEvent* e)
{
    // Each time it comes up, not when it comes back from the preview.
    if (!e->spontaneous()) {
        data::TDados& d = m_env.dados;
        // Each list is rebuilt from its dataset, with the first field as key and the second as
        // text.
        fillFromDataset(m_unit, d.Filial(), QStringLiteral("FILIAL"), QStringLiteral("DESCRICAO"));
        fillFromDataset(m_group, d.GrupoP(), QStringLiteral("GRUPO"), QStringLiteral("DESCRICAO"));
        fillFromDataset(m_sector1, d.Setor(), QStringLiteral("SETOR"), QStringLiteral("DESCRICAO"));
        fillFromDataset(m_sector2, d.Setor2(), QStringLiteral("SETOR"), QStringLiteral("DESCRICAO"));
        fillFromDataset(m_supplier, d.Fornec(), QStringLiteral("FORNECEDOR"), QStringLiteral("NOME"));
        // The list row is taken from the dataset's current record; an empty dataset gives -1,
        // which chosenCriteria reports if the box is ticked.
        m_unit->setCurrentIndex(d.Filial().isEmpty() ? -1 : d.Filial().recNo());
        m_group->setCurrentIndex(d.GrupoP().isEmpty() ? -1 : d.GrupoP().recNo());
        // The sector range starts at the first row and ends at the last: with 5 sectors the lists
        // sit on rows 0 and 4, and with none both are -1.
        m_sector1->setCurrentIndex(m_sector1->count() > 0 ? 0 : -1);
        m_sector2->setCurrentIndex(m_sector2->count() - 1);
    }
    TFiltro::showEvent(e);
}

std::optional<AssetCriteria> TFiltroBensat::chosenCriteria()
{
    // With no units at all every run stops here, even when "Unidade" is not ticked.
    if (m_unit->count() == 0) {
        m_prompter.warning(QStringLiteral("Não há unidades cadastradas: cadastre uma unidade antes de emitir a listagem."));
        return std::nullopt;
    }
    // The key is the item data read as a 64-bit number and narrowed to int.
    auto key = [](QComboBox* list) { return static_cast<int>(list->currentData().toLongLong()); };
    struct Ticked {
        QCheckBox* box;
        std::initializer_list<QComboBox*> lists;
    };
    // Checks that every ticked box has a row chosen in each of its lists. The first empty one
    // names the box's caption in the warning, takes the focus and ends the run, so no criteria are
    // built.
    for (const Ticked& t : {Ticked{m_byUnit, {m_unit}}, Ticked{m_byGroup, {m_group}}, Ticked{m_bySector, {m_sector1, m_sector2}},
                            Ticked{m_bySupplier, {m_supplier}}}) {
        if (!t.box->isChecked())
            continue;
        for (QComboBox* list : t.lists)
            if (list->currentIndex() < 0) {
                m_prompter.warning(QStringLiteral("Não há %1 para escolher: desmarque \"%1\" ou cadastre um item.").arg(t.box->text()));
                list->setFocus();
                return std::nullopt;
            }
    }
    AssetCriteria c;
    if (m_byUnit->isChecked())
        c.unit = key(m_unit);
    if (m_bySupplier->isChecked())
        c.supplier = key(m_supplier);
    if (m_byGroup->isChecked())
        c.group = key(m_group);
    // Ticking "Setor" always sends both ends as one pair.
    if (m_bySector->isChecked())
        c.sectors = {{key(m_sector1), key(m_sector2)}};
    // isHidden tests the group's own hide flag, which the constructor sets, so the test holds
    // whether or not the dialog itself is on screen.
    if (!m_origin->isHidden())
        c.origin = static_cast<AssetCriteria::Origin>(qBound(0, m_originItems->checkedId(), 3));
    return c;
}

void TFiltroBensat::runReport(int tag)
{
    // A caption the dialog does not know ends the run without a message.
    const std::optional<Mode> mode = modeFor(windowTitle());
    if (!mode)
        return;
    const std::optional<AssetCriteria> c = chosenCriteria();
    if (!c)
        return;
    // Stamped only after the criteria are accepted, just before the output runs.
    m_env.runAt = data::Clock::current().now();
    if (*mode == Mode::Sector) {
        // The sector listing is made on the first sector run and kept; its error handler is set
        // once and shows errors through the prompter.
        if (!m_sectorReport) {
            m_sectorReport = std::make_unique<TListaBensSetor>(m_env);
            m_sectorReport->setErrorShown([this](const QString& text) { m_prompter.error(text); });
        }
        m_sectorReport->setCriteria(*c);
        m_output.run(*m_sectorReport, tag);
        return;
    }
    // Made for this run only, so nothing of a supplier run reaches a group run.
    TListaBensGrupo listing(m_env, *mode == Mode::Supplier ? TListaBensGrupo::Mode::Supplier : TListaBensGrupo::Mode::Group);
    listing.setCriteria(*c);
    // The output gets a reference to a local, so the listing lives only for this call.
    m_output.run(listing, tag);
}

} // namespace reports
