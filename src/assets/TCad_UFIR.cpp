/*
 * Builds the UFIR window over the shared UFIR list from dados, edited only in its grid, with a
 * date edit placed in the top bar for the go-to. The go-to lambda is built in create before the
 * window exists, so it reads the edit through a shared_ptr that the constructor fills afterwards;
 * until then it yields a null value.
 */
#include "TCad_UFIR.h"

#include <data/Clock.h>
#include <data/Sgbd.h>
#include <data/TDados.h>
#include <db/DatasetModel.h>
#include <ui/DbControls.h>
#include <ui/EditMask.h>

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace assets {

std::unique_ptr<TCad_UFIR> TCad_UFIR::create(const Context& c, data::TDados& dados, QWidget* parent)
{
    const QStringList columns{QStringLiteral("UFIR"), QStringLiteral("VALOR")};
    db::Dataset& ufir = dados.UFIR();
    // No other key: date and value together identify a row, and nothing comes back from the insert.
    ufir.setTableStatements(QStringLiteral("UFIR"), columns, columns, columns);
    ufir.setRequired(QStringLiteral("UFIR"), QStringLiteral("Ufir"));

    // The go-to looks for the date typed in the top bar (the edit exists once the window does).
    auto searchEdit = std::make_shared<QLineEdit*>(nullptr);
    records::FormConfig config;
    config.table = QStringLiteral("UFIR");
    config.keyField = QStringLiteral("UFIR");
    config.editBeforeDelete = true;
    config.reopenAfterChange = true; // a saved value takes its place in date order
    config.focusOnInsert = false;
    config.focusOnEdit = false;
    // Reads the top-bar text through the date mask and parses it with the current year passed
    // along; an invalid date gives a null value, a valid one that date at 00:00 as a QDateTime.
    config.goToValue = [searchEdit]() -> QVariant {
        if (!*searchEdit)
            return {};
        const QDate d = ui::DbDateEdit::parse(ui::EditMask::parse(dateMask()).store((*searchEdit)->displayText()),
                                              data::Clock::current().today().year());
        return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant();
    };
    auto controller = std::make_unique<records::RecordFormController>(ufir, config, c.sgbd, c.prompter, c.session, c.clock);
    controller->setRightsProvider(c.rights);
    return std::unique_ptr<TCad_UFIR>(new TCad_UFIR(ufir, std::move(controller), searchEdit, c, parent));
}

TCad_UFIR::TCad_UFIR(db::Dataset& ufir, std::unique_ptr<records::RecordFormController> controller, std::shared_ptr<QLineEdit*> searchEdit,
                     const Context& context, QWidget* parent)
    : RecordForm(*controller, QStringLiteral("Cadastro de Ufir"), context.exeDir, parent), m_ufir(ufir),
      m_controllerOwner(std::move(controller))
{
    setObjectName(QStringLiteral("TCad_UFIR"));
    // No data panel: the grid is the editor.
    findChild<QWidget*>(QStringLiteral("PanelDados"))->hide();
    auto* topo = findChild<QWidget*>(QStringLiteral("PanelTopo"));
    auto* topLayout = static_cast<QBoxLayout*>(topo->layout());
    auto* data = new QLineEdit(topo);
    data->setObjectName(QStringLiteral("EditData"));
    data->setInputMask(ui::EditMask::parse(dateMask()).qtInputMask());
    data->setMaximumWidth(100);
    const int goTo = topLayout->indexOf(findChild<QWidget*>(QStringLiteral("SpeedButton1")));
    // Both widgets go in at the button's old index, so with the button at 3 the edit takes 3 and
    // the button 4, then the label takes 3, leaving label, edit, button.
    topLayout->insertWidget(goTo, data);
    topLayout->insertWidget(goTo, new QLabel(QStringLiteral("Data"), topo));
    *searchEdit = data;

    gridModel()->setColumns({{.field = QStringLiteral("UFIR"), .title = QStringLiteral("Ufir")},
                             {.field = QStringLiteral("VALOR"), .title = QStringLiteral("Valor na Data"), .decimals = 2}});
    setGridEditable();
    m_controllerOwner->open();
}

} // namespace assets
