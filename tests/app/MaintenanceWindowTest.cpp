// Maintenance occurrences and tasks on the asset window, typed with keys through the main
// window, and the maintenance listing reached from its menu.
#include "support/PreviewPeek.h"
#include "support/GridTyping.h"
#include "support/MainWindowFixture.h"

#include <assets/TCad_Bensat.h>
#include <db/Format.h>
#include <db/Statement.h>
#include <reports/TFiltroDataSimples.h>

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Puts a fixed clock in place for each test, so anything the windows stamp with the current time
// is predictable.
class MaintenanceWindowTest : public testsupport::MainWindowFixture {
protected:
    // The clock member is constructed before this body runs and destroyed after the destructor's
    // body, so the pointer handed to data::Clock is valid for as long as it is set. Resetting it
    // to null keeps later tests from seeing this clock.
    MaintenanceWindowTest() { data::Clock::set(&clock); }
    ~MaintenanceWindowTest() override { data::Clock::set(nullptr); }

    template <class W>
    static W* child(QWidget* form, const char* name)
    {
        // Same lookup as a by-name helper, but the name is a Latin-1 C string, which is also what
        // the failure message prints.
        W* w = form ? form->findChild<W*>(QString::fromLatin1(name)) : nullptr;
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // Runs the "&Bensatonio" command and moves the front asset window to the given code. Returns
    // null if no asset window came to the front.
    assets::TCad_Bensat* openAsset(int code)
    {
        command(QStringLiteral("&Bensatonio"));
        auto* asset = front<assets::TCad_Bensat>();
        if (asset)
            show(asset, code);
        return asset;
    }
    void show(assets::TCad_Bensat* asset, int code)
    {
        // The code is queued as the answer to the prompt that BotaoCodigo raises. The asset
        // dataset's PRODUTO must then equal that code.
        prompter.type(QString::number(code));
        QTest::mouseClick(child<QToolButton>(asset, "BotaoCodigo"), Qt::LeftButton);
        ASSERT_EQ(asset->bensat().dataset().field(QStringLiteral("PRODUTO")).asInt(), code);
    }

    // Rows of another attachment, so only what was committed counts.
    QList<QVariantList> stored(const QString& sql, int columns)
    {
        // Each call opens and drops its own attachment. Each returned row holds the first
        // `columns` values in select order, so `columns` must not exceed the select list.
        db::Connection other = t.attach(suite, QStringLiteral("bensat"));
        db::Transaction tr(other);
        db::Statement st(tr, sql);
        st.open();
        QList<QVariantList> rows;
        while (st.fetch()) {
            QVariantList row;
            for (int i = 0; i < columns; ++i)
                row << st.value(i);
            rows << row;
        }
        return rows;
    }
    // Executes and commits on a separate attachment. This stands for a change made by someone else
    // that the window's datasets have not read.
    void elsewhere(const QString& sql)
    {
        db::Connection other = t.attach(suite, QStringLiteral("bensat"));
        db::Transaction tr(other);
        db::Statement::exec(tr, sql);
        tr.commit();
    }
    // Display text of column c for every model row, in the order the grid shows them.
    static QStringList column(QTableView* grid, int c)
    {
        QStringList texts;
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            texts << grid->model()->index(row, c).data().toString();
        return texts;
    }
    // Leaves the row as the user does, by the arrow key; the list is read again afterwards.
    static void leaveRow(QTableView* grid, Qt::Key key = Qt::Key_Up)
    {
        grid->setFocus();
        QTest::keyClick(grid, key);
        // Handles the events the key press queued, so the caller inspects the dataset after
        // leaving the row has been dealt with.
        QCoreApplication::processEvents();
    }
    // Picks or types in a cell with a pick list.
    static bool pickInCell(QTableView* grid, int row, int column, const QString& text)
    {
        const QModelIndex index = grid->model()->index(row, column);
        grid->setFocus();
        grid->setCurrentIndex(index);
        grid->edit(index);
        // For a column with a pick list, the editor is a QComboBox child of the grid. Without one,
        // nothing is typed and false is returned.
        auto* combo = grid->findChild<QComboBox*>();
        if (!combo)
            return false;
        // Selecting everything first makes the typed text replace whatever the cell held.
        combo->lineEdit()->selectAll();
        testsupport::typeText(combo->lineEdit(), text);
        // Emitting commitData and then closeEditor, as a delegate does when editing ends, writes
        // the combo text through the delegate into the model.
        emit grid->itemDelegate()->commitData(combo);
        emit grid->itemDelegate()->closeEditor(combo);
        // Flushing deferred deletes destroys the closed combo, so the next findChild on the grid
        // can only find a newly opened editor.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return true;
    }

    data::FixedClock clock{QDateTime(QDate(2024, 3, 20), QTime(10, 0))};
};

// %1 is the asset code. Rows come in DATA order, with NUMERO breaking ties, which is the order the
// grid is expected to show.
const QString kOccurrencesOf = QStringLiteral("select DATA, VALOR from MANUTENCAO where BENSATONIO = %1 order by DATA, NUMERO");

} // namespace

TEST_F(MaintenanceWindowTest, DemoAssetsShowTheirOccurrencesByDateAndTheirTasksAndTheGridsFollowTheAssetShown)
{
    auto* asset = openAsset(123);
    ASSERT_NE(asset, nullptr);
    // The maintenance area has exactly three tabs, checked by title and position.
    auto* tabs = child<QTabWidget>(asset, "PageManutencao");
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Ocorrência"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Tarefas"));
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("Rel. Inspeção"));
    auto* grid = child<QTableView>(asset, "GradeManutencao");
    QStringList titles;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        titles << grid->model()->headerData(c, Qt::Horizontal).toString();
    // The grid has eight columns in this order. The value column (3) is right-aligned.
    EXPECT_EQ(titles, (QStringList{"Data", "Hora", "Descrição do Procedimento Realizado", "Valor", "Saída", "Retorno", "Data Fim", "Hora Fim"}));
    EXPECT_TRUE(grid->model()->headerData(3, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);

    // Compares grid column 0 (dates formatted dd/MM/yy) and column 3 (currency, empty for a null
    // value) with the committed rows of the given asset, and returns how many rows there are.
    // fetchAll comes first so the grid holds every row before it is compared.
    auto expectOccurrences = [&](int code) {
        asset->bensat().manutencao().fetchAll(); // as the grid does when it shows them all
        const QList<QVariantList> rows = stored(kOccurrencesOf.arg(code), 2);
        QStringList dates, values;
        for (const QVariantList& r : rows) {
            dates << r[0].toDateTime().date().toString(QStringLiteral("dd/MM/yy"));
            values << (r[1].isNull() ? QString() : db::formatCurrency(r[1].toDouble()));
        }
        EXPECT_EQ(column(grid, 0), dates) << code;
        EXPECT_EQ(column(grid, 3), values) << code;
        return rows.size();
    };
    EXPECT_EQ(expectOccurrences(123), 3);
    EXPECT_TRUE(column(grid, 3).first().startsWith(QStringLiteral("R$ ")));

    db::Dataset& tasks = asset->bensat().tarefas();
    EXPECT_FALSE(tasks.isActive()); // read once its tab is shown
    // Showing the Tarefas tab is what opens the tasks dataset.
    tabs->setCurrentIndex(1);
    auto* taskGrid = child<QTableView>(asset, "GradeTarefas");
    auto tasksOf = [&](int code) {
        // Counts committed tasks of an asset through a separate attachment, to compare with the
        // task grid's row count.
        return stored(QStringLiteral("select count(*) from BENSATTAREFA where PRODUTO = %1").arg(code), 1).first().first().toInt();
    };
    const int tasksOf123 = tasksOf(123);
    EXPECT_EQ(taskGrid->model()->rowCount(), tasksOf123);

    // Moving the window to asset 90 must refill both grids with that asset's rows: two tasks plus
    // its occurrences.
    show(asset, 90);
    EXPECT_EQ(taskGrid->model()->rowCount(), 2);
    EXPECT_EQ(tasksOf(90), 2);
    expectOccurrences(90);
    // Button3 moves to some other asset. Whichever one it is, both grids must match that asset's
    // committed rows.
    QTest::mouseClick(child<QPushButton>(asset, "Button3"), Qt::LeftButton);
    const int next = asset->bensat().dataset().field(QStringLiteral("PRODUTO")).asInt();
    EXPECT_NE(next, 90);
    expectOccurrences(next);
    EXPECT_EQ(taskGrid->model()->rowCount(), tasksOf(next));
    // Returning to 123 must show its three occurrences and its task count again.
    show(asset, 123);
    EXPECT_EQ(expectOccurrences(123), 3);
    EXPECT_EQ(taskGrid->model()->rowCount(), tasksOf123);
}

TEST_F(MaintenanceWindowTest, TypedCellsAreStoredAsTheirColumnsReadThemAndRefusedOnesAreSaid)
{
    auto* asset = openAsset(123);
    ASSERT_NE(asset, nullptr);
    auto* grid = child<QTableView>(asset, "GradeManutencao");
    db::Dataset& mn = asset->bensat().manutencao();
    grid->setFocus();
    // Insert on the grid starts a new occurrence that already carries the shown asset's code in
    // BENSATONIO.
    QTest::keyClick(grid, Qt::Key_Insert);
    ASSERT_EQ(mn.state(), db::DatasetState::Insert);
    EXPECT_EQ(mn.field(QStringLiteral("BENSATONIO")).asInt(), 123);

    // Sixty-one characters are typed and sixty are stored, so the description is cut to its
    // column's length.
    const QString longText = QString(61, u'x');
    // Each entry is typed into its column of the row being inserted. An invalid `stored` means the
    // entry must be refused with exactly `message` and the field kept at its previous value. For
    // example, '31/02/24' is refused, then '05/03/24' is stored at midnight.
    const struct {
        int column;
        const char* field;
        QString typed;
        QVariant stored; // invalid: refused, the message given
        const char* message;
    } cells[] = {
        {0, "DATA", "31/02/24", {}, "'31/02/24' não é uma data válida"},
        {0, "DATA", "05/03/24", QDateTime({2024, 3, 5}, {0, 0}), nullptr},
        {1, "HORA", "25:70", {}, "'25:70' não é uma hora válida"},
        {1, "HORA", "14:30", QDateTime({2024, 3, 5}, {14, 30}), nullptr},
        {2, "DESCRICAO", longText, QString(60, u'x'), nullptr},
        {3, "VALOR", "R$ 1.234,56", 1234.56, nullptr},
        {4, "SAIDA", "06/03/2024", QDateTime({2024, 3, 6}, {0, 0}), nullptr},
        {5, "RETORNO", "10/03/2024", QDateTime({2024, 3, 10}, {0, 0}), nullptr},
        {6, "DATAFIM", "11/03/2024", QDateTime({2024, 3, 11}, {0, 0}), nullptr},
        {7, "HORAFIM", "09:15", QDateTime({2024, 3, 11}, {9, 15}), nullptr},
    };
    for (const auto& c : cells) {
        SCOPED_TRACE(c.typed.toStdString());
        const QVariant before = mn.field(QString::fromLatin1(c.field)).value();
        // insertRow gives the grid row of the record being inserted; typeInCell returns false when
        // that cell cannot be edited.
        ASSERT_TRUE(testsupport::typeInCell(grid, testsupport::insertRow(grid), c.column, c.typed));
        if (c.message) {
            EXPECT_EQ(prompter.texts(), QStringList{QString::fromUtf8(c.message)});
            EXPECT_EQ(mn.field(QString::fromLatin1(c.field)).value(), before);
            // The prompter is cleared and the message box closed, so the next cell starts with no
            // pending message.
            prompter.clear();
            messageBoxClosed();
        } else if (c.column == 1 || c.column == 7) {
            // While typing, the Hora and Hora Fim columns are compared by time only. The committed
            // row below also checks their date, which comes from Data and Data Fim.
            EXPECT_EQ(mn.field(QString::fromLatin1(c.field)).value().toDateTime().time(), c.stored.toDateTime().time());
        } else {
            EXPECT_EQ(mn.field(QString::fromLatin1(c.field)).value(), c.stored);
        }
    }
    // Up from the typed row to the last stored one: the row is kept and the list read again
    // stays on the row moved to.
    const QVariant above = mn.rowValue(mn.recordCount() - 1, mn.fieldIndex(QStringLiteral("NUMERO")));
    leaveRow(grid);
    ASSERT_EQ(mn.state(), db::DatasetState::Browse);
    EXPECT_EQ(mn.field(QStringLiteral("NUMERO")).value(), above);
    // The new row is found by its description starting with 'xxx'. The select lists the columns in
    // grid order 0 to 7, with NUMERO as 8, so rows[0][c.column] lines up with each cell.
    const QList<QVariantList> rows = stored(
        QStringLiteral("select DATA, HORA, DESCRICAO, VALOR, SAIDA, RETORNO, DATAFIM, HORAFIM, NUMERO from MANUTENCAO where BENSATONIO = 123 "
                       "and DESCRICAO starting with 'xxx'"),
        9);
    ASSERT_EQ(rows.size(), 1);
    for (const auto& c : cells) {
        if (!c.message) {
            EXPECT_EQ(rows[0][c.column], c.stored) << c.field;
        }
    }
    // Read again in date order, the new row shown as its columns show it.
    mn.fetchAll();
    EXPECT_EQ(grid->model()->rowCount(), 4);
    EXPECT_EQ(mn.rowValue(0, mn.fieldIndex(QStringLiteral("NUMERO"))), rows[0][8]);
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(), QStringLiteral("05/03/24"));
    EXPECT_EQ(grid->model()->index(0, 1).data().toString(), QStringLiteral("14:30"));
    EXPECT_EQ(grid->model()->index(0, 3).data().toString(), QStringLiteral("R$ 1.234,56"));

    // Tasks: a pick keeps its days, a number of days is written with three digits.
    auto* tabs = child<QTabWidget>(asset, "PageManutencao");
    tabs->setCurrentIndex(1);
    auto* taskGrid = child<QTableView>(asset, "GradeTarefas");
    db::Dataset& tf = asset->bensat().tarefas();
    // The highest INDICE before the insert, or 0 if the table is empty. The saved task is then the
    // only one above it.
    const int lastTask = stored(QStringLiteral("select coalesce(max(INDICE), 0) from BENSATTAREFA"), 1).first().first().toInt();
    taskGrid->setFocus();
    QTest::keyClick(taskGrid, Qt::Key_Insert);
    ASSERT_EQ(tf.state(), db::DatasetState::Insert);
    const struct {
        const char* typed;
        const char* stored;
        const char* message;
    } frequencies[] = {
        {"030 - Mensalmente", "030", nullptr},
        {"45", "045", nullptr},
        {"400", "045", "Frequência deve ser um número de dias de 001 a 365"},
        {"abc", "045", "Frequência deve ser um número de dias de 001 a 365"},
        {"030 - Mensalmente", "030", nullptr},
    };
    for (const auto& f : frequencies) {
        SCOPED_TRACE(f.typed);
        ASSERT_TRUE(pickInCell(taskGrid, testsupport::insertRow(taskGrid), 0, QString::fromUtf8(f.typed)));
        EXPECT_EQ(tf.field(QStringLiteral("FREQUENCIA")).value().toString(), QString::fromLatin1(f.stored));
        EXPECT_EQ(prompter.texts(), f.message ? QStringList{QString::fromUtf8(f.message)} : QStringList{});
        prompter.clear();
        if (f.message)
            messageBoxClosed();
    }
    // Without a type the row is refused when the grid is left, and stays being typed.
    child<QWidget>(asset, "w_Marca")->setFocus();
    // Moving focus away with TIPO still empty makes the row refuse to post. It stays in Insert, so
    // the type can be picked afterwards.
    QCoreApplication::processEvents();
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Campo 'Tipo' deve possuir um valor")});
    prompter.clear();
    messageBoxClosed();
    ASSERT_EQ(tf.state(), db::DatasetState::Insert);
    ASSERT_TRUE(pickInCell(taskGrid, testsupport::insertRow(taskGrid), 1, QStringLiteral("Manutenção Preventiva")));
    // The observation takes Enter as a line break, then is kept once left.
    auto* memo = child<QPlainTextEdit>(asset, "w_ObsTarefa");
    memo->setFocus();
    testsupport::typeText(memo, QStringLiteral("Filtro"));
    QTest::keyClick(memo, Qt::Key_Return);
    testsupport::typeText(memo, QStringLiteral("Correia"));
    // Return inserts a line break in the observation instead of moving focus away from it.
    EXPECT_TRUE(memo->hasFocus());
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Filtro\nCorreia"));
    child<QWidget>(asset, "w_Marca")->setFocus();
    QCoreApplication::processEvents();
    // Two rounds of event handling, so that work queued while handling the first round is also
    // done before the committed rows are read.
    QCoreApplication::processEvents();
    const QList<QVariantList> saved = stored(QStringLiteral("select FREQUENCIA, TIPO, OBSERVACAO from BENSATTAREFA where PRODUTO = 123 and INDICE > %1").arg(lastTask), 3);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0][0].toString(), QStringLiteral("030"));
    EXPECT_EQ(saved[0][1].toString(), QStringLiteral("Manutenção Preventiva"));
    EXPECT_TRUE(saved[0][2].toString().contains(QStringLiteral("Correia")));
    // The task grid row at the dataset's current record shows the saved frequency.
    EXPECT_EQ(taskGrid->model()->index(tf.recNo(), 0).data().toString(), QStringLiteral("030"));
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();
}

TEST_F(MaintenanceWindowTest, EditsKeepWhatTheAgendaWroteDeletesCommitAndANewAssetTakesNoMaintenance)
{
    auto* asset = openAsset(123);
    ASSERT_NE(asset, nullptr);
    auto* grid = child<QTableView>(asset, "GradeManutencao");
    db::Dataset& mn = asset->bensat().manutencao();
    // Row 0 is taken, and its NUMERO identifies it in queries made through other attachments.
    mn.setRecNo(0);
    const qint64 first = mn.field(QStringLiteral("NUMERO")).value().toLongLong();
    // The other attachment changes SOLUCAO and AGENDA behind the window's back. After the
    // description is edited and the row left, the committed row must keep both values and carry
    // the new description.
    elsewhere(QStringLiteral("update MANUTENCAO set SOLUCAO = 'Resolvido pela agenda', AGENDA = 7 where NUMERO = %1").arg(first));
    ASSERT_TRUE(testsupport::typeInCell(grid, 0, 2, QStringLiteral("Limpeza geral")));
    leaveRow(grid, Qt::Key_Down);
    const QList<QVariantList> after =
        stored(QStringLiteral("select DESCRICAO, SOLUCAO, AGENDA from MANUTENCAO where NUMERO = %1").arg(first), 3);
    ASSERT_EQ(after.size(), 1);
    EXPECT_EQ(after[0][0].toString(), QStringLiteral("Limpeza geral"));
    EXPECT_EQ(after[0][1].toString(), QStringLiteral("Resolvido pela agenda"));
    EXPECT_EQ(after[0][2].toInt(), 7);

    // Ctrl+Delete asks, then the row is gone for everyone.
    grid->setCurrentIndex(grid->model()->index(0, 2));
    // Keeps the dataset's record in step with the grid's current row, so Ctrl+Delete removes row
    // 0.
    mn.setRecNo(0);
    // Yes is queued as the answer to the delete confirmation that the key press raises.
    prompter.answer(data::Button::Yes);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Excluir registro?")});
    prompter.clear();
    messageBoxClosed();
    // The row must be gone from committed data and from the grid, leaving two rows.
    EXPECT_TRUE(stored(QStringLiteral("select 1 from MANUTENCAO where NUMERO = %1").arg(first), 1).isEmpty());
    EXPECT_EQ(grid->model()->rowCount(), 2);

    // A new asset's code is only a forecast: its grids take nothing.
    QTest::mouseClick(child<QPushButton>(asset, "Incluir"), Qt::LeftButton);
    // While the asset itself is being inserted, the occurrence grid is empty. Insert leaves the
    // occurrences in Browse, and typing into a cell fails.
    ASSERT_EQ(asset->bensat().dataset().state(), db::DatasetState::Insert);
    EXPECT_EQ(grid->model()->rowCount(), 0);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Insert);
    EXPECT_EQ(mn.state(), db::DatasetState::Browse);
    EXPECT_FALSE(testsupport::typeInCell(grid, 0, 2, QStringLiteral("Nada")));
    // Yes answers the question that NaoConfirmar raises before the new asset is dropped.
    prompter.answer(data::Button::Yes);
    QTest::mouseClick(child<QPushButton>(asset, "NaoConfirmar"), Qt::LeftButton);
    prompter.clear();
    messageBoxClosed();
    QCoreApplication::processEvents(); // where leaving the new asset's description sent the focus

    // Moving on with a half-typed occurrence: a valid one is kept, an invalid one stops the move.
    show(asset, 123);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Insert);
    // This occurrence has a description but no Data.
    ASSERT_TRUE(testsupport::typeInCell(grid, testsupport::insertRow(grid), 2, QStringLiteral("Sem data")));
    QTest::mouseClick(child<QPushButton>(asset, "Button3"), Qt::LeftButton);
    QCoreApplication::processEvents();
    // Trying to move to another asset refuses the occurrence with this message. The window then
    // stays on 123, with the row still being inserted.
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Campo 'Data' deve possuir um valor")});
    prompter.clear();
    messageBoxClosed();
    EXPECT_EQ(asset->bensat().dataset().field(QStringLiteral("PRODUTO")).asInt(), 123);
    ASSERT_EQ(mn.state(), db::DatasetState::Insert);
    // Once a date is typed, Button3 moves on, and the occurrence is committed exactly once.
    ASSERT_TRUE(testsupport::typeInCell(grid, testsupport::insertRow(grid), 0, QStringLiteral("01/03/24")));
    QTest::mouseClick(child<QPushButton>(asset, "Button3"), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_NE(asset->bensat().dataset().field(QStringLiteral("PRODUTO")).asInt(), 123);
    EXPECT_EQ(stored(QStringLiteral("select count(*) from MANUTENCAO where BENSATONIO = 123 and DESCRICAO = 'Sem data'"), 1).first().first().toInt(), 1);
    // An untouched new row goes when the grid is left.
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Insert);
    ASSERT_EQ(mn.state(), db::DatasetState::Insert);
    child<QWidget>(asset, "w_Marca")->setFocus();
    // An untouched inserted row is dropped without any message when focus leaves the grid.
    EXPECT_EQ(mn.state(), db::DatasetState::Browse);
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();
}

TEST_F(MaintenanceWindowTest, TheMenuEntryOpensTheMaintenanceDialogWhoseTelaPreviewsTheListing)
{
    // A committed occurrence for asset 123, so the listing has at least one row to show.
    elsewhere(QStringLiteral("insert into MANUTENCAO (BENSATONIO, DATA, DESCRICAO, VALOR) values (123, '2024-03-10', 'Revisão', 10)"));
    command(QStringLiteral("Listagem de Manutenções"));
    reports::TFiltroDataSimples* dialog = nullptr;
    // The dialog is found among the main window's children by its visibility and its title.
    for (auto* d : principal.findChildren<reports::TFiltroDataSimples*>())
        if (d->isVisible() && d->windowTitle() == u"Lista de Manutenções")
            dialog = d;
    ASSERT_NE(dialog, nullptr);
    // previewShownBy runs the click on Tela and returns the text of the page that was shown. The
    // page must not be empty, the dialog must stay open, and no message may appear.
    const QString shownPage = testsupport::previewShownBy(
        [dialog] { QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Tela")), Qt::LeftButton); });
    EXPECT_FALSE(shownPage.isEmpty());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();
    // Running the menu entry a second time reuses the dialog, so only one dialog with that title
    // exists.
    command(QStringLiteral("Listagem de Manutenções"));
    int dialogs = 0;
    for (auto* d : principal.findChildren<reports::TFiltroDataSimples*>())
        dialogs += d->windowTitle() == u"Lista de Manutenções";
    EXPECT_EQ(dialogs, 1);
}
