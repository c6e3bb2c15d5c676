#pragma once

// Parts both image panels build alike. Free functions; every widget made is a child of the
// parent given, and the bank must outlive it.
#include "BancoImagens.h"
#include "Scanner.h"

#include <db/DatasetModel.h>

#include <QList>
#include <functional>
#include <memory>

class QMenu;
class QPushButton;
class QTableView;
class QWidget;

namespace records {
class GridModel;
}

namespace images {

struct ItemGrid {
    QTableView* grid = nullptr;
    records::GridModel* model = nullptr;
    QMenu* names = nullptr; // the context menu naming the item
};
// The item grid: typed on in place while `mayEdit` allows, Insert adds an item, a title
// click sorts, and its context menu names the item by the bank's entries.
ItemGrid makeItemGrid(QWidget* parent, BancoImagens& banco, const QList<db::DatasetModel::ColumnSpec>& columns,
                      std::function<bool()> mayEdit);

// A named push button with an optional hint.
QPushButton* panelButton(QWidget* parent, const QString& name, const QString& text, const QString& hint = {});

// The picture's context menu; "Enviar por &Email" runs `mail`.
void fillPictureMenu(QMenu* menu, BancoImagens& banco, std::function<void()> mail);

// "Copiar da Memoria": a picture on the clipboard becomes the item's.
void pasteFromClipboard(BancoImagens& banco);

// "Scannear" with the button held disabled meanwhile; the scanner from `make`, else SANE.
void scanWith(BancoImagens& banco, QPushButton* button, const std::function<std::unique_ptr<Scanner>()>& make);

// Runs a scan off the GUI thread behind a progress box whose "Cancelar" stops it.
Scanner::Page scanWithProgress(Scanner& scanner, int device, QWidget* parent);

} // namespace images
