/*
 * Builds the simple code-and-description registers over BENSAT tables. build makes a dataset that
 * reads the table ordered by INDICE with DESCRICAO required, plus a record controller keyed on
 * INDICE that draws new codes from the given generator. The form constructor takes ownership of
 * both, adds the description edit and the two grid columns, then opens the controller. The model
 * register adds an "Imagens" tab keyed by the INDICE shown, and its second create also sends image
 * printing to a screen-and-printer output.
 */
#include "IndexDescriptionForm.h"

#include <data/Sgbd.h>
#include <images/Chooser.h>
#include <images/ImageHost.h>
#include <images/ItemPrint.h>
#include <images/TBancoImagens.h>
#include <db/DatasetModel.h>
#include <reports/ScreenAndPrinter.h>
#include <ui/DbControls.h>

#include <QFormLayout>
#include <QTabWidget>
#include <QVBoxLayout>

namespace assets {

IndexDescriptionForm::Parts IndexDescriptionForm::build(const Definition& d, const Context& c)
{
    auto ds = std::make_unique<db::Dataset>(c.sgbd.transaction(data::Db::Bensat));
    ds->setSelectSql(QStringLiteral("select * from %1\norder by indice").arg(d.table));
    // INDICE is the key. Only INDICE and DESCRICAO are listed for the other statements, so only
    // these two columns are written.
    ds->setTableStatements(d.table, {QStringLiteral("INDICE")}, {QStringLiteral("INDICE"), QStringLiteral("DESCRICAO")},
                           {QStringLiteral("INDICE"), QStringLiteral("DESCRICAO")});
    ds->setRequired(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"));
    records::FormConfig config;
    config.table = d.table;
    config.keyField = QStringLiteral("INDICE");
    config.generator = d.generator;
    // The controller works on the dataset by reference, which is why both travel together in Parts
    // and the form keeps both.
    auto controller = std::make_unique<records::RecordFormController>(*ds, config, c.sgbd, c.prompter, c.session, c.clock);
    controller->setRightsProvider(c.rights);
    return {std::move(ds), std::move(controller)};
}

IndexDescriptionForm::IndexDescriptionForm(const Definition& d, Parts parts, const Context& context, QWidget* parent)
    : RecordForm(*parts.controller, d.caption, context.exeDir, parent), m_dataset(std::move(parts.dataset)),
      m_controllerOwner(std::move(parts.controller))
{
    setObjectName(d.objectName);
    auto* form = new QFormLayout;
    // The edit is built over m_dataset, which has already been moved into the form here;
    // parts.dataset is empty by now.
    auto* nome = new ui::DbLineEdit(*m_dataset, QStringLiteral("DESCRICAO"), editGate(), this);
    nome->setObjectName(QStringLiteral("w_Nome"));
    nome->setMaxLength(100);
    form->addRow(QStringLiteral("Descrição"), nome);
    panelDados()->addLayout(form);
    setDescriptionControl(nome);
    gridModel()->setColumns({{.field = QStringLiteral("INDICE"), .title = QStringLiteral("Código")},
                             {.field = QStringLiteral("DESCRICAO"), .title = QStringLiteral("Descrição")}});
    // The controller is opened last, once the edit and grid columns exist to show the first row.
    m_controllerOwner->open();
}

std::unique_ptr<TCad_Recipiente> TCad_Recipiente::create(const Context& c, QWidget* parent)
{
    const Definition d{QStringLiteral("BENSATRECIPIENTE"), QStringLiteral("GEN_BENSATRECIPIENTE"), QStringLiteral("Cadastro de Recipiente"),
                       QStringLiteral("TCad_Recipiente")};
    return std::unique_ptr<TCad_Recipiente>(new TCad_Recipiente(d, build(d, c), c, parent));
}

std::unique_ptr<TCad_ModeloBensat> TCad_ModeloBensat::create(const Context& c, QWidget* parent)
{
    const Definition d{QStringLiteral("GRUPOGENERICO"), QStringLiteral("GEN_GRUPOGENERICO"), QStringLiteral("Cadastro Modelo Bensatonial"),
                       QStringLiteral("TCad_ModeloBensat")};
    auto form = std::unique_ptr<TCad_ModeloBensat>(new TCad_ModeloBensat(d, build(d, c), c, parent));
    QTabWidget* tabs = form->gridTabs();
    auto* page = new QWidget(tabs);
    page->setObjectName(QStringLiteral("TelaImagens"));
    auto* layout = new QVBoxLayout(page);
    form->m_imagens = new images::TBancoImagens({c.sgbd, c.prompter, c.session, c.clock, images::currentChooser(), {}}, page);
    layout->addWidget(form->m_imagens);
    tabs->addTab(page, QStringLiteral("Imagens"));
    db::Dataset& ds = *form->m_dataset;
    images::hostOnTab(form->m_imagens->banco(), tabs, page, ds, [&ds] {
        const db::Field indice = ds.field(QStringLiteral("INDICE"));
        // A row with no INDICE yet, such as a new unsaved model, gives an empty key. Otherwise the
        // key is derived from the code, so the images follow the model shown.
        return std::pair(indice.isNull() ? QString() : images::BancoImagens::modelKey(indice.asInt()), QString());
    });
    return form;
}

std::unique_ptr<TCad_ModeloBensat> TCad_ModeloBensat::create(const Context& c, data::TDados& dados, QWidget* parent)
{
    // The plain register is built first; only the printing hook is added on top.
    auto form = create(c, parent);
    TCad_ModeloBensat* f = form.get();
    f->m_screen = std::make_unique<reports::ScreenAndPrinter>(c.prompter, f);
    f->m_output = f->m_screen.get();
    // The printer reads m_output each time it prints, so it uses whatever output the form points
    // at then. The raw f stays valid for the form's lifetime.
    images::printThrough(*f->m_imagens, {c.sgbd, dados, c.session, c.clock}, [f]() -> reports::ReportOutput& { return *f->m_output; });
    return form;
}

// The destructor is defined here, where ScreenAndPrinter is a complete type, so the unique_ptr
// that owns it can destroy it.
TCad_ModeloBensat::~TCad_ModeloBensat() = default;

} // namespace assets
