/*
 * Builders shared by both image panels: the item grid with in-place editing, header sorting and a
 * naming menu, push buttons, the picture context menu, clipboard pasting and scanning. Every grid
 * and menu action ends in a call on the bank, which does the work; scanning goes from scanWith
 * through the bank's escanear to scanWithProgress, which runs the scanner behind a progress box.
 */
#include "PanelParts.h"

#include <data/Session.h>
#include <records/GridEditing.h>
#include <ui/WorkWithProgress.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>

namespace images {

ItemGrid makeItemGrid(QWidget* parent, BancoImagens& banco, const QList<db::DatasetModel::ColumnSpec>& columns,
                      std::function<bool()> mayEdit)
{
    db::Dataset& ds = banco.dataset();
    ItemGrid g;
    g.grid = new QTableView(parent);
    g.grid->setObjectName(QStringLiteral("GridImagens"));
    g.model = new records::GridModel(&ds, g.grid);
    g.model->setColumns(columns);
    g.grid->setModel(g.model);
    records::GridActions actions;
    // Already editing counts as allowed; otherwise a closed or empty dataset, or mayEdit()
    // refusing, blocks the edit.
    actions.beginEdit = [&banco, mayEdit = std::move(mayEdit)] {
        db::Dataset& d = banco.dataset();
        if (d.isEditing())
            return true;
        if (!d.isActive() || d.isEmpty() || !mayEdit())
            return false;
        d.edit();
        return true;
    };
    actions.insert = [&banco] { banco.incluir(); };
    // Only the user whose code is 1 may delete rows.
    actions.mayDelete = [&banco] { return banco.context().session.userCode == 1; };
    // Typed text is capped per field: NOME at 50, CODIGO at 4, TIPO at 30 characters.
    actions.maxLength.insert(QStringLiteral("NOME"), 50);
    actions.maxLength.insert(QStringLiteral("CODIGO"), 4);
    actions.maxLength.insert(QStringLiteral("TIPO"), 30);
    new records::GridEditing(g.grid, ds, banco.context().prompter, actions);
    records::followCurrentRow(g.grid, g.model, ds);
    g.grid->horizontalHeader()->setSectionsClickable(true);
    QObject::connect(g.grid->horizontalHeader(), &QHeaderView::sectionClicked, g.grid, [&banco, model = g.model](int column) {
        // Columns with no field behind them (negative index) ignore the click.
        const int f = model->fieldOfColumn(column);
        if (f >= 0)
            banco.ordenar(banco.dataset().column(f).name);
    });
    g.names = new QMenu(parent);
    g.names->setObjectName(QStringLiteral("MenuNomes"));
    for (const QString& name : banco.menuEntries()) {
        // "-" entries become separators; each other entry names the item with its own text, copied
        // into the handler.
        if (name == u"-") {
            g.names->addSeparator();
            continue;
        }
        QAction* a = g.names->addAction(name);
        QObject::connect(a, &QAction::triggered, &banco, [&banco, name] { banco.nomear(name); });
    }
    g.grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The request's point is in viewport coordinates, so it is mapped from the viewport to place
    // the menu.
    QObject::connect(g.grid, &QWidget::customContextMenuRequested, g.grid,
                     [grid = g.grid, menu = g.names](const QPoint& at) { menu->popup(grid->viewport()->mapToGlobal(at)); });
    return g;
}

QPushButton* panelButton(QWidget* parent, const QString& name, const QString& text, const QString& hint)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

void fillPictureMenu(QMenu* menu, BancoImagens& banco, std::function<void()> mail)
{
    menu->setObjectName(QStringLiteral("MenuImagem"));
    auto entry = [menu, &banco](const QString& text, std::function<void()> run) {
        QAction* a = menu->addAction(text);
        QObject::connect(a, &QAction::triggered, &banco, std::move(run));
        return a;
    };
    entry(QStringLiteral("&Abrir Arquivo (Exibir por exmplo um PDF)"), [&banco] { banco.abrir(); });
    entry(QStringLiteral("Enviar por &Email"), std::move(mail));
    entry(QStringLiteral("&Exportar para Arquivo"), [&banco] { banco.exportar(); });
    entry(QStringLiteral("Exportar tudo"), [&banco] { banco.exportarTudo(); });
    QAction* importar = entry(QStringLiteral("Importar Imagens"), [&banco] { banco.importarPasta(); });
    menu->setDefaultAction(importar);
    entry(QStringLiteral("&Limpar Conteudo do Objeto/Imagem"), [&banco] { banco.limpar(); });
}

void pasteFromClipboard(BancoImagens& banco)
{
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    // No clipboard data or no image in it leaves the item unchanged.
    if (!mime || !mime->hasImage())
        return;
    banco.addPicture(qvariant_cast<QImage>(mime->imageData()));
}

void scanWith(BancoImagens& banco, QPushButton* button, const std::function<std::unique_ptr<Scanner>()>& make)
{
    button->setEnabled(false);
    // A missing factory falls back to the SANE scanner.
    const std::unique_ptr<Scanner> scanner = make ? make() : saneScanner();
    QWidget* parent = button->window();
    banco.escanear(*scanner, [parent](Scanner& s, int device) { return scanWithProgress(s, device, parent); });
}

Scanner::Page scanWithProgress(Scanner& scanner, int device, QWidget* parent)
{
    Scanner::Page page;
    // The work fills page by reference and it is read only after workWithProgress returns;
    // Cancelar calls scanner.cancel() while the scan runs.
    ui::workWithProgress(
        parent, QStringLiteral("ProgressoScanner"), QStringLiteral("Digitalizando..."), [&] { page = scanner.scan(device); },
        [&scanner] { scanner.cancel(); });
    return page;
}

} // namespace images
