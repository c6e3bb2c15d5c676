/*
 * Keeps a bank's list in step with a tab page and a record: one handler, run on tab switches and
 * the record's row, state and reset signals, opens the bank for the record's owner keys while the
 * page shows and closes it otherwise.
 */
#include "ImageHost.h"

#include "BancoImagens.h"

#include <QTabWidget>

namespace images {

void hostOnTab(BancoImagens& bank, QTabWidget* tabs, QWidget* page, db::Dataset& record, OwnerKeys keys)
{
    auto follow = [&bank, tabs, page, &record, keys] {
        const bool shown = tabs->currentWidget() == page;
        const auto [tipo, tipo1] = record.isActive() && !record.isEmpty() && record.state() != db::DatasetState::Insert
                                       ? keys()
                                       : std::pair<QString, QString>();
        if (!shown || tipo.isEmpty()) {
            bank.close();
            return;
        }
        // Already open for this owner: left as is, so repeated signals don't reload it.
        if (bank.dataset().isActive() && bank.owner() == tipo)
            return;
        bank.close();
        bank.setOwner(tipo, tipo1);
        bank.open();
    };
    QObject::connect(tabs, &QTabWidget::currentChanged, &bank, follow);
    QObject::connect(&record, &db::Dataset::currentChanged, &bank, follow);
    QObject::connect(&record, &db::Dataset::stateChanged, &bank, follow);
    QObject::connect(&record, &db::Dataset::resetDone, &bank, follow);
}

} // namespace images
