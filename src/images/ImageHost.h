#pragma once

#include <QString>
#include <functional>
#include <utility>

class QTabWidget;
class QWidget;

namespace db {
class Dataset;
}

namespace images {

class BancoImagens;

// The owner keys a record gives its pictures (the second key's items show too); empty
// when the record has none yet.
using OwnerKeys = std::function<std::pair<QString, QString>()>;

// Hosts a bank on a tab of a record window: the list opens for the shown record when the
// tab is shown, and closes when the tab is left or the record changes. The tab widget, the
// page, the record's dataset and the bank must live as long as each other.
void hostOnTab(BancoImagens& bank, QTabWidget* tabs, QWidget* page, db::Dataset& record, OwnerKeys keys);

} // namespace images
