/*
 * Builds the sectors window: a SETOR list the form edits, a FILIAL list for the unit combo, and a
 * controller taking new codes from GEN_SETOR. The second create adds a print button calling
 * imprimir; only that path sets m_dados, so a form from the first create prints nothing. imprimir
 * previews the sector's assets at once when the sector has a unit, and otherwise lets a unit
 * dialog call previewSector. previewSector builds the report environment, the listing and, unless
 * an output was set, a screen output on first use, and reuses them afterwards.
 */
#include "TCad_Setores.h"

#include "TEscolheUnidade.h"

#include <data/Clock.h>
#include <data/Session.h>
#include <data/Sgbd.h>
#include <data/TDados.h>
#include <reports/ScreenAndPrinter.h>
#include <reports/TListaBensSetor2.h>
#include <db/DatasetModel.h>
#include <ui/DbControls.h>

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

namespace assets {

std::unique_ptr<TCad_Setores> TCad_Setores::create(const Context& c, QWidget* parent)
{
    auto setor = std::make_unique<db::Dataset>(c.sgbd.transaction(data::Db::Bensat));
    setor->setSelectSql(QStringLiteral("select * from SETOR \nORDER BY DESCRICAO\nASC"));
    setor->setTableStatements(QStringLiteral("SETOR"), {QStringLiteral("SETOR")},
                              {QStringLiteral("SETOR"), QStringLiteral("DESCRICAO"), QStringLiteral("UNIDADE"), QStringLiteral("METROS"),
                               QStringLiteral("CARGAELETRICA")},
                              {QStringLiteral("SETOR"), QStringLiteral("DESCRICAO"), QStringLiteral("DATASINC"), QStringLiteral("UNIDADE"),
                               QStringLiteral("METROS"), QStringLiteral("CARGAELETRICA")});
    auto units = std::make_unique<db::Dataset>(c.sgbd.transaction(data::Db::Bensat));
    // Feeds the unit combo only; the print dialog gets the shared unit list from dados instead.
    units->setSelectSql(QStringLiteral("select  * from FILIAL"));

    records::FormConfig config;
    config.table = QStringLiteral("SETOR");
    config.keyField = QStringLiteral("SETOR");
    config.generator = QStringLiteral("GEN_SETOR");
    auto controller = std::make_unique<records::RecordFormController>(*setor, config, c.sgbd, c.prompter, c.session, c.clock);
    controller->setRightsProvider(c.rights);
    return std::unique_ptr<TCad_Setores>(new TCad_Setores(std::move(setor), std::move(units), std::move(controller), c, parent));
}

std::unique_ptr<TCad_Setores> TCad_Setores::create(const Context& c, data::TDados& dados, QWidget* parent)
{
    std::unique_ptr<TCad_Setores> form = create(c, parent);
    form->m_dados = &dados;
    auto* impressao = new QLabel(QStringLiteral("Impressão"), form.get());
    impressao->setObjectName(QStringLiteral("LabelImpressao"));
    auto* imprimir = new QPushButton(QStringLiteral("Imprimir"), form.get());
    imprimir->setObjectName(QStringLiteral("Imprimir"));
    imprimir->setToolTip(QStringLiteral("Imprimir os bens do setor"));
    form->addToBottomBar(impressao);
    form->addToBottomBar(imprimir);
    TCad_Setores* f = form.get();
    // The form goes back to the caller as a unique_ptr, so the lambda captures the raw pointer,
    // which moving the unique_ptr leaves valid.
    form->onClick(imprimir, [f] { f->imprimir(); });
    return form;
}

// Defined here, where the report types held through unique_ptr are complete, as their deleters
// need.
TCad_Setores::~TCad_Setores() = default;

void TCad_Setores::imprimir()
{
    // Returns without printing when there is no data module or no current sector.
    if (!m_dados || !m_setor->isActive() || m_setor->isEmpty())
        return;
    const int sector = m_setor->field(QStringLiteral("SETOR")).asInt();
    const QVariant unit = m_setor->field(QStringLiteral("UNIDADE")).value();
    // A null UNIDADE marks a sector of every unit; a sector with UNIDADE 2 and code 7 goes
    // straight to previewSector(2, 7).
    if (!unit.isNull()) {
        previewSector(unit.toInt(), sector);
        return;
    }
    // The dialog runs modally and reaches the report only through the preview callback, given the
    // chosen unit and the sector.
    TEscolheUnidade choice(m_dados->Filial(), sector, this);
    choice.setPreview([this](int u, int s) { previewSector(u, s); });
    choice.exec();
}

void TCad_Setores::previewSector(int unit, int sector)
{
    // The environment and listing are made on the first preview and reused; the environment keeps
    // the session's user name.
    if (!m_sectorListing) {
        m_env = std::make_unique<report::ReportEnv>(report::ReportEnv{m_context.sgbd, *m_dados, m_context.session.userName, {}, {}});
        m_sectorListing = std::make_unique<reports::TListaBensSetor2>(*m_env);
    }
    // An output set through setReportOutput before the first preview means the screen output is
    // never made.
    if (!m_output) {
        m_screen = std::make_unique<reports::ScreenAndPrinter>(m_context.prompter, this);
        m_output = m_screen.get();
    }
    // The run time is refreshed on every preview, not only when the environment is made.
    m_env->runAt = m_context.clock.now();
    m_sectorListing->setUnitAndSector(unit, sector);
    m_output->preview(*m_sectorListing);
}

// m_context is a copy, but its members are references, so the SGBD, prompter, session and clock
// must outlive the window.
TCad_Setores::TCad_Setores(std::unique_ptr<db::Dataset> setor, std::unique_ptr<db::Dataset> units,
                           std::unique_ptr<records::RecordFormController> controller, const Context& context, QWidget* parent)
    : RecordForm(*controller, QStringLiteral("Cadastro de Setores"), context.exeDir, parent), m_setor(std::move(setor)),
      m_units(std::move(units)), m_controllerOwner(std::move(controller)), m_context(context)
{
    setObjectName(QStringLiteral("TCad_Setores"));
    auto* form = new QFormLayout;
    auto* nome = new ui::DbLineEdit(*m_setor, QStringLiteral("DESCRICAO"), editGate(), this);
    nome->setObjectName(QStringLiteral("w_Nome"));
    nome->setMaxLength(40);
    form->addRow(QStringLiteral("Descrição"), nome);
    // Stores the chosen unit's FILIAL code in UNIDADE and shows its description.
    auto* unidade = new ui::DbLookupCombo(*m_setor, QStringLiteral("UNIDADE"), *m_units, QStringLiteral("FILIAL"), QStringLiteral("DESCRICAO"),
                                          editGate(), this);
    unidade->setObjectName(QStringLiteral("w_Unidade"));
    form->addRow(QStringLiteral("Unidade"), unidade);
    auto* metros = new ui::DbLineEdit(*m_setor, QStringLiteral("METROS"), editGate(), this);
    form->addRow(QStringLiteral("Metros"), metros);
    auto* carga = new ui::DbLineEdit(*m_setor, QStringLiteral("CARGAELETRICA"), editGate(), this);
    auto* cargaRow = new QHBoxLayout;
    cargaRow->addWidget(carga);
    cargaRow->addWidget(new QLabel(QStringLiteral("(Watt)"), this));
    form->addRow(QStringLiteral("Carga Eletrica"), cargaRow);
    panelDados()->addLayout(form);
    setDescriptionControl(nome);

    gridModel()->setColumns({{.field = QStringLiteral("SETOR"), .title = QStringLiteral("Setor")},
                             {.field = QStringLiteral("DESCRICAO"), .title = QStringLiteral("Descrição")},
                             {.field = QStringLiteral("UNIDADE"), .title = QStringLiteral("Unidade")},
                             {.field = QStringLiteral("METROS"), .title = QStringLiteral("Metro"), .decimals = 2},
                             {.field = QStringLiteral("CARGAELETRICA"), .title = QStringLiteral("Carga Eletrica (W)")}});
    m_controllerOwner->open();
}

} // namespace assets
