// Module windows as the user meets them: opened by the main window's commands inside its
// window area, switched away from and back.
#include "support/GridTyping.h"
#include "support/MainWindowFixture.h"
#include "support/PdfText.h"

#include <assets/TCad_Bensat.h>
#include <assets/TCad_Computer.h>
#include <assets/TCad_Grupo1.h>
#include <assets/TCad_Impressor.h>
#include <app/ShellWindows.h>
#include <db/Statement.h>
#include <report/Export.h>
#include <reports/ReportOutput.h>

#include <QRegularExpression>
#include <QTemporaryDir>

#include <QComboBox>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Adds to the main-window fixture a lookup of named children that reports a missing one by name, a
// left click on a push button found by name, and a way to commit a change through a second
// connection while the windows stay open.
class WindowsInMainWindowTest : public testsupport::MainWindowFixture {
protected:
    template <class W>
    static W* child(QWidget* form, const char* name)
    {
        // A null form is not searched; the expectation below then fails naming the widget, and the
        // test goes on with nullptr.
        W* w = form ? form->findChild<W*>(QString::fromLatin1(name)) : nullptr;
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // The button is found through child, so a missing button is reported with its name before the
    // click is attempted.
    static void click(QWidget* form, const char* button) { QTest::mouseClick(child<QPushButton>(form, button), Qt::LeftButton); }

    // A change another workstation commits meanwhile.
    void elsewhere(const QString& sql)
    {
        // A connection of its own to the "bensat" database, apart from the one the windows read
        // through, so the tests can check when a window reads the change.
        db::Connection other = t.attach(suite, QStringLiteral("bensat"));
        db::Transaction tr(other);
        db::Statement::exec(tr, sql);
        // Committed at once, so any later read by the windows' connection can see the row.
        tr.commit();
    }
};

} // namespace

TEST_F(WindowsInMainWindowTest, TheAssetWindowOffersASubGroupAddedInItsWindowWhenBroughtBackButNotAfterAMessageBox)
{
    command(QStringLiteral("&Bensatonio"));
    auto* asset = front<assets::TCad_Bensat>();
    ASSERT_NE(asset, nullptr);
    auto* tabs = child<QTabWidget>(asset, "PageDados");
    auto* subGrupo = child<QComboBox>(asset, "w_SubGrupo");
    // The sub-group inserted below takes this group as its GRUPOP, so it belongs to the asset's
    // group.
    const int group = asset->bensat().dataset().field(QStringLiteral("GRUPO")).asInt();
    // Leaves the "Dados Gerais" tab so the later bring-back can be seen resetting it to index 0.
    tabs->setCurrentIndex(1);

    elsewhere(QStringLiteral("insert into GRUPO1 (GRUPO, DESCRICAO, GRUPOP) values (990, 'Sub-grupo de outro posto', %1)").arg(group));
    // Closing a message box must not reread anything: the tab stays where it was and the new
    // sub-group is not offered yet.
    messageBoxClosed();
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_LT(subGrupo->findText(QStringLiteral("Sub-grupo de outro posto")), 0);

    command(QStringLiteral("Cadastr&o de Sub-Grupo"));
    auto* subGroups = front<assets::TCad_Grupo1>();
    ASSERT_NE(subGroups, nullptr);
    click(subGroups, "Incluir");
    testsupport::typeText(child<QLineEdit>(subGroups, "w_Nome"), QStringLiteral("Cadeiras de rodas"));
    // Column 2 of the row being inserted takes the parent group, the same group as the asset's.
    ASSERT_TRUE(testsupport::typeInCell(subGroups->grid(), testsupport::insertRow(subGroups->grid()), 2, QString::number(group)));
    click(subGroups, "Confirmar");
    // The state label back at "Navegando..." shows that the post went through and the sub-group
    // window is browsing again.
    ASSERT_EQ(child<QLabel>(subGroups, "Estado")->text(), QStringLiteral("Navegando..."));

    command(QStringLiteral("&Bensatonio"));
    // The command brings back the asset window already open rather than a second one.
    ASSERT_EQ(front<assets::TCad_Bensat>(), asset);
    EXPECT_EQ(tabs->currentIndex(), 0); // "Dados Gerais"
    // Brought back, the list holds both the sub-group saved in the window and the one committed by
    // the other connection.
    EXPECT_GE(subGrupo->findText(QStringLiteral("Cadeiras de rodas")), 0);
    EXPECT_GE(subGrupo->findText(QStringLiteral("Sub-grupo de outro posto")), 0);
    // The prompter recorded no message anywhere in the sequence.
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();
}

TEST_F(WindowsInMainWindowTest, PrintersReadTheComputersAnotherWorkstationAddedWhenBroughtBack)
{
    // Opening computers first gives a second window to switch to, so bringing the printers window
    // back can be observed.
    command(QStringLiteral("&Computadores"));
    auto* computers = front<assets::TCad_Computer>();
    ASSERT_NE(computers, nullptr);
    command(QStringLiteral("&Impressoras"));
    auto* printers = front<assets::TCad_Impressor>();
    ASSERT_NE(printers, nullptr);
    auto* computador = child<QComboBox>(printers, "w_Computador");
    // Count before the other workstation adds a computer; the expectation at the end compares
    // against it.
    const int listed = computador->count();

    elsewhere(QStringLiteral("INSERT INTO COMPUTADOR (INDICE, DESCRICAO) VALUES (901, 'PC-Novo')"));
    messageBoxClosed();
    // As with the asset window, closing a message box leaves the printers' list as it was.
    EXPECT_EQ(computador->count(), listed);
    command(QStringLiteral("&Computadores"));
    // The same computers window is brought to the front, not a new one.
    ASSERT_EQ(front<assets::TCad_Computer>(), computers);
    command(QStringLiteral("&Impressoras"));
    // Printers brought back read the computer list again: one more entry, the one inserted at 901.
    EXPECT_EQ(computador->count(), listed + 1);
}

namespace {

// What a bound control shows, whatever its kind.
QString shown(QWidget* w)
{
    // QComboBox is tested first, then QPlainTextEdit, then QLineEdit; any other widget kind yields
    // an empty string, which fails the non-empty check in the copy test.
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->currentText();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
        return memo->toPlainText();
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text();
    return {};
}

} // namespace

TEST_F(WindowsInMainWindowTest, ACopiedAssetShowsEveryCopiedValue)
{
    command(QStringLiteral("&Bensatonio"));
    auto* asset = front<assets::TCad_Bensat>();
    ASSERT_NE(asset, nullptr);
    // The data-tab controls whose text must survive the copy; tags, supplier and dates are not
    // among them.
    const char* controls[] = {"w_Nome", "w_Unidade", "w_Setor", "w_Grupo", "w_SubGrupo", "w_GrupoGenerico", "w_Estado", "w_VidaUtil", "w_Valor"};
    QStringList before;
    for (const char* name : controls) {
        before << shown(child<QWidget>(asset, name));
        // An empty value before copying would make the later equality prove nothing, so the demo
        // asset must fill each of them.
        EXPECT_FALSE(before.last().isEmpty()) << name << ": the demo asset should fill it";
    }
    // The answer is queued before the click, because the copy asks for confirmation and the
    // prompter replies with Yes.
    prompter.answer(data::Button::Yes);
    click(asset, "Copiar");
    ASSERT_EQ(asset->bensat().dataset().state(), db::DatasetState::Insert);
    // Compared index by index with the values read before, in the order of the controls array.
    for (int i = 0; i < before.size(); ++i)
        EXPECT_EQ(shown(child<QWidget>(asset, controls[i])), before[i]) << controls[i];
}

TEST_F(WindowsInMainWindowTest, ARefusedUsefulLifeIsSaidOnceAndCancelOrEscapeLeaveIt)
{
    command(QStringLiteral("&Bensatonio"));
    auto* asset = front<assets::TCad_Bensat>();
    ASSERT_NE(asset, nullptr);
    auto* vida = child<QLineEdit>(asset, "w_VidaUtil");
    const QString stored = vida->text();
    // Ctrl+A selects the whole text so 999 replaces it rather than being appended; Tab then tries
    // to leave the field, which is what triggers the check.
    auto typeBadLife = [&] {
        vida->setFocus();
        QTest::keyClick(vida, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(vida, QStringLiteral("999"));
        QTest::keyClick(vida, Qt::Key_Tab);
        QCoreApplication::processEvents(); // the refusal is said once the focus change is over
    };

    typeBadLife();
    // Exactly one message: the refusal must not be repeated while the focus change is handled.
    ASSERT_EQ(prompter.texts().size(), 1) << prompter.texts().join(u'|').toStdString();
    EXPECT_TRUE(prompter.texts().first().contains(QStringLiteral("Vida Util"))) << prompter.texts().first().toStdString();
    // The refused value keeps the focus and stays typed, so the user can correct it.
    EXPECT_EQ(QApplication::focusWidget(), vida);
    EXPECT_EQ(vida->text(), QStringLiteral("999"));

    // Escape gives the stored value back and the user moves on.
    QTest::keyClick(vida, Qt::Key_Escape);
    EXPECT_EQ(vida->text(), stored);
    QTest::keyClick(vida, Qt::Key_Tab);
    QCoreApplication::processEvents();
    // Once the stored value is back, Tab leaves the field and no further message is added.
    EXPECT_NE(QApplication::focusWidget(), vida);
    EXPECT_EQ(prompter.texts().size(), 1);

    // "Cancelar" leaves the record without checking the refused value again.
    typeBadLife();
    // A second bad value is refused again, bringing the count to two.
    ASSERT_EQ(prompter.texts().size(), 2);
    // Yes is queued for the confirmation that "NaoConfirmar" asks.
    prompter.answer(data::Button::Yes);
    click(asset, "NaoConfirmar");
    QCoreApplication::processEvents();
    // Everything after the two refusals is only the cancel question, so 999 was not checked again
    // on the way out.
    EXPECT_EQ(prompter.texts().mid(2), QStringList{QStringLiteral("Cancelar Atualizações no Registro?")});
    EXPECT_EQ(asset->bensat().dataset().state(), db::DatasetState::Browse);
    // The cancel puts the record back in browse and restores the stored useful life.
    EXPECT_EQ(vida->text(), stored);
}

TEST_F(WindowsInMainWindowTest, TabLeavesTheDescriptionAndFieldInformationNamesWhereAListComesFrom)
{
    command(QStringLiteral("&Bensatonio"));
    auto* asset = front<assets::TCad_Bensat>();
    ASSERT_NE(asset, nullptr);
    // "Alterar" puts the record into edit, so a Tab typed in the description could reach its text.
    click(asset, "Alterar");
    auto* nome = child<QPlainTextEdit>(asset, "w_Nome");
    const QString before = nome->toPlainText();
    nome->setFocus();
    // Ctrl+End puts the cursor at the end; Tab must move the focus on instead of inserting a tab
    // character, leaving the text unchanged.
    QTest::keyClick(nome, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(nome, Qt::Key_Tab);
    EXPECT_EQ(nome->toPlainText(), before);
    EXPECT_NE(QApplication::focusWidget(), nome);

    auto* grupo = child<QComboBox>(asset, "w_Grupo");
    grupo->setFocus();
    // Cleared so the field-information box is the only message counted.
    prompter.clear();
    QTest::keyClick(&principal, Qt::Key_I, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_EQ(prompter.texts().size(), 1);
    // Lines of the message are separated by \r; it opens with a heading and then the name of the
    // field, GRUPO.
    EXPECT_TRUE(prompter.texts().first().startsWith(QStringLiteral("INFORMAÇÕES SOBRE O CAMPO\r\rNOME DO CAMPO:GRUPO\r")))
        << prompter.texts().first().toStdString();
    // The closing lines name the source field and its table, which the test takes as the GrupoP
    // dataset's object name in upper case.
    EXPECT_TRUE(prompter.texts().first().endsWith(QStringLiteral("\r\rO VALOR DO CAMPO ACIMA VEM DO CAMPO GRUPO\rQUE ESTA NA TABELA ")
                                                  + dados.GrupoP().objectName().toUpper()))
        << prompter.texts().first().toStdString();
}

TEST_F(WindowsInMainWindowTest, ACompanySwitchShowsInTheTopLabelTheGridColoursAndTheAboutBox)
{
    // Company 2 is written straight through the Fatura transaction with its own grid colour;
    // commitRetaining commits while keeping the transaction open for the windows.
    db::Statement::exec(sgbd->transaction(data::Db::Fatura),
                        QStringLiteral("INSERT INTO EMPRESAS (CODIGO, RAZAOSOCIAL, APELIDO, CNPJ, CORDBGRID) "
                                       "VALUES (2, 'Hospital Norte Ltda', 'Norte', '11.222.333/0001-81', '$00E0FFE0')"));
    sgbd->transaction(data::Db::Fatura).commitRetaining();
    // Called before any switch, so the top label and the window title follow the companies chosen
    // below.
    app::followCompany(principal, dados);
    app::TAboutBox about(*sgbd, &principal);
    // The company line is computed by the lambda, so the box reads dados each time it shows rather
    // than when it is built.
    about.setCompanyLine([this] { return app::companyLine(dados); });
    auto* top = child<QLabel>(&principal, "LabelTopo");

    dados.MudaEmpresa(1);
    const QString first = dados.companyValue(QStringLiteral("APELIDO"));
    // For company 1 the label is the fixed prefix followed by whatever nickname the database
    // holds.
    EXPECT_EQ(top->text(), QStringLiteral("Sistema de Bensatônio ") + first);

    dados.MudaEmpresa(2);
    EXPECT_EQ(top->text(), QStringLiteral("Sistema de Bensatônio Norte"));
    // The window title follows the switch too, ending with the nickname.
    EXPECT_TRUE(principal.windowTitle().endsWith(QStringLiteral("Norte")));
    about.show();
    EXPECT_EQ(child<QLabel>(&about, "Empresa")->text(), QStringLiteral("11.222.333/0001-81 - Hospital Norte Ltda"));
    about.close();

    // A record window opened now paints its grid in the company's colours.
    command(QStringLiteral("&Setores"));
    // A record window opened by a command is the active sub-window, and its grid is its first
    // QTableView child.
    QWidget* sectors = principal.mdiArea()->activeSubWindow()->widget();
    auto* grid = sectors->findChild<QTableView*>();
    ASSERT_NE(grid, nullptr);
    const QModelIndex cell = grid->model()->index(0, 1);
    // Painting row 0, column 1 through the grid's own delegate into a black 80 by 20 image shows
    // the background the delegate fills with.
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 80, 20);
    QImage painted(80, 20, QImage::Format_RGB32);
    painted.fill(Qt::black);
    {
        // The painter lives in its own block so painting has ended before the pixel is read.
        QPainter p(&painted);
        grid->itemDelegate()->paint(&p, option, cell);
    }
    // Pixel (2, 2) lies inside the cell rect and must carry company 2's grid colour, not black.
    EXPECT_EQ(painted.pixelColor(2, 2), QColor(0xE0, 0xFF, 0xE0)) << painted.pixelColor(2, 2).name().toStdString();
}

namespace {

// A clerk of the demo hospital: she may see the assets (and the agenda), nothing else.
class ClerkMainWindowTest : public testsupport::MainWindowFixture {
protected:
    // Builds the fixture with another user, number 5, in place of its default, so the tests see
    // the rights of a user who may only consult the assets.
    ClerkMainWindowTest() : MainWindowFixture(5, QStringLiteral("Juliana")) {}
};

} // namespace

TEST_F(ClerkMainWindowTest, AUserWithoutTheRightFindsMapearMenuAndTheOtherCommandsDisabled)
{
    // The mapping menu is an action of the main window looked up by object name, not a command
    // found by caption.
    EXPECT_FALSE(principal.findChild<QAction*>(QStringLiteral("MapearMenu"))->isEnabled());
    EXPECT_FALSE(principal.command(QStringLiteral("&Setores"))->isEnabled());
    EXPECT_FALSE(principal.command(QStringLiteral("&Grupo Bensatonial"))->isEnabled());
    // "&Sobre..." stays enabled whatever the user's rights.
    EXPECT_TRUE(principal.command(QStringLiteral("&Sobre..."))->isEnabled());
    EXPECT_FALSE(principal.command(QStringLiteral("&Computadores"))->isEnabled());
    // The asset command is allowed, so the window opens; within it the rights disable inclusion.
    command(QStringLiteral("&Bensatonio"));
    auto* asset = front<assets::TCad_Bensat>();
    ASSERT_NE(asset, nullptr);
    auto* incluir = asset->findChild<QPushButton*>(QStringLiteral("Incluir"));
    ASSERT_NE(incluir, nullptr);
    EXPECT_FALSE(incluir->isEnabled()); // her right: print only
    // Opening the window with restricted rights shows no message.
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();
}

TEST_F(WindowsInMainWindowTest, AValueTypedAndConfirmedWithTheMouseIsSaved)
{
    command(QStringLiteral("&Bensatonio"));
    auto* asset = front<assets::TCad_Bensat>();
    ASSERT_NE(asset, nullptr);
    auto* vida = child<QLineEdit>(asset, "w_VidaUtil");
    vida->setFocus();
    // The field keeps the focus: the click on "Confirmar" must take the typed 12 without a Tab
    // first.
    QTest::keyClick(vida, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(vida, QStringLiteral("12"));
    click(asset, "Confirmar");
    QCoreApplication::processEvents();
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();
    EXPECT_EQ(asset->bensat().dataset().state(), db::DatasetState::Browse);
    // Read through a separate connection, so the 12 has to be committed, not only posted in the
    // window's transaction.
    db::Connection other = t.attach(suite, QStringLiteral("bensat"));
    db::Transaction tr(other);
    const QVariantList row = testsupport::firstRow(tr, QStringLiteral("SELECT VIDAUTIL FROM BENSATONIO WHERE PRODUTO = ")
                                                           + asset->bensat().dataset().field(QStringLiteral("PRODUTO")).asString());
    ASSERT_FALSE(row.isEmpty());
    EXPECT_EQ(row.first().toInt(), 12);
}

TEST_F(WindowsInMainWindowTest, TransfersOfTheShownAssetAreTypedInTheirGridAndTheServerMovesTheAsset)
{
    command(QStringLiteral("&Bensatonio"));
    auto* asset = front<assets::TCad_Bensat>();
    ASSERT_NE(asset, nullptr);
    // Queued as the reply to the input box that the code button opens.
    prompter.type(QStringLiteral("102"));
    QTest::mouseClick(child<QToolButton>(asset, "BotaoCodigo"), Qt::LeftButton);
    // The input box moved the window to asset 102, which has two transfers in the demo.
    ASSERT_EQ(asset->bensat().dataset().field(QStringLiteral("PRODUTO")).asInt(), 102);
    db::Dataset& transfers = asset->bensat().transferencias();
    EXPECT_FALSE(transfers.isActive()); // read only once its tab shows
    // Showing the transfer tab is what opens the transfer dataset.
    child<QTabWidget>(asset, "PageControl")->setCurrentWidget(child<QWidget>(asset, "Transfere"));
    auto* grid = child<QTableView>(asset, "Transfere");
    // fetchAll first, so recordCount covers every row and not just those fetched so far.
    transfers.fetchAll();
    ASSERT_EQ(transfers.recordCount(), 2);
    ASSERT_EQ(grid->model()->rowCount(), 2);
    QList<qint64> before;
    QList<QDateTime> dates;
    for (int row = 0; row < 2; ++row) {
        // setRecNo is zero-based here: rows 0 and 1 are the two transfers.
        transfers.setRecNo(row);
        before << transfers.field(QStringLiteral("TRANSFERENCIA")).value().toLongLong();
        dates << transfers.field(QStringLiteral("DATA")).value().toDateTime();
    }
    // The grid lists transfers oldest first.
    EXPECT_LT(dates[0], dates[1]);
    // The sector before the move, which the new transfer must record as its origin.
    const int sectorBefore = asset->bensat().dataset().field(QStringLiteral("SETOR")).asInt();

    grid->setFocus();
    // Insert in the grid starts a new transfer with today's date from the application clock and no
    // number until the server gives one.
    QTest::keyClick(grid, Qt::Key_Insert);
    ASSERT_EQ(transfers.state(), db::DatasetState::Insert);
    EXPECT_EQ(transfers.field(QStringLiteral("DATA")).value().toDateTime().date(), data::Clock::current().today());
    EXPECT_TRUE(transfers.field(QStringLiteral("TRANSFERENCIA")).value().isNull());
    // Refused on the way out of the cell, through the application's own error handling.
    grid->setCurrentIndex(grid->model()->index(testsupport::insertRow(grid), 2));
    grid->edit(grid->currentIndex());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("999"));
    // Return closes the editor and hands 999 to the dataset, which is where the refusal is raised.
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Setor não Cadastrado!")});
    // The refused sector is not stored.
    EXPECT_TRUE(transfers.field(QStringLiteral("SETOR_DEST")).value().isNull());
    messageBoxClosed();
    // Closing the message leaves the new transfer being inserted, ready for a valid sector.
    ASSERT_EQ(transfers.state(), db::DatasetState::Insert);
    ASSERT_TRUE(testsupport::typeInCell(grid, testsupport::insertRow(grid), 2, QStringLiteral("26")));
    // Sector 26 is accepted and its description fills DESTINO.
    EXPECT_EQ(transfers.field(QStringLiteral("DESTINO")).value().toString(), QStringLiteral("PA Santo Amaro - Observação"));
    // Column 4 takes the person responsible.
    ASSERT_TRUE(testsupport::typeInCell(grid, testsupport::insertRow(grid), 4, QStringLiteral("Fulano de Tal")));
    click(asset, "Confirmar");
    QCoreApplication::processEvents();
    ASSERT_EQ(transfers.state(), db::DatasetState::Browse);
    // Saved, the transfer shows as a third row at index 2.
    ASSERT_EQ(grid->model()->rowCount(), 3);
    transfers.setRecNo(2);
    const qint64 number = transfers.field(QStringLiteral("TRANSFERENCIA")).value().toLongLong();
    // The server's number comes after every number already used for this asset.
    EXPECT_GT(number, before.last());
    EXPECT_EQ(transfers.field(QStringLiteral("SETOR_ORIG")).value().toInt(), sectorBefore);
    {
        db::Connection other = t.attach(suite, QStringLiteral("bensat"));
        db::Transaction tr(other);
        // The join reads the asset's own row too, so the check covers both the stored transfer and
        // the asset moved to sector 26 by the server.
        db::Statement st(tr, QStringLiteral("select T.SETOR_ORIG, T.SETOR_DEST, T.RESPONSAVEL, B.SETOR from TRANSFERENCIA T "
                                            "join BENSATONIO B on B.PRODUTO = T.PRODUTO where T.TRANSFERENCIA = :N"));
        st.setParam(QStringLiteral("N"), number);
        st.open();
        ASSERT_TRUE(st.fetch());
        EXPECT_EQ(st.value(0).toInt(), sectorBefore);
        EXPECT_EQ(st.value(1).toInt(), 26);
        EXPECT_EQ(st.value(2).toString(), QStringLiteral("Fulano de Tal"));
        EXPECT_EQ(st.value(3).toInt(), 26);
    }

    // The third of three goes, not the first.
    grid->setCurrentIndex(grid->model()->index(2, 1));
    prompter.answer(data::Button::Yes);
    click(asset, "Excluir");
    QList<qint64> left;
    {
        db::Connection other = t.attach(suite, QStringLiteral("bensat"));
        db::Transaction tr(other);
        // Same order as the grid (date, then number), so the list can be compared with the two
        // numbers read before.
        db::Statement st(tr, QStringLiteral("select TRANSFERENCIA from TRANSFERENCIA where PRODUTO = 102 order by DATA, TRANSFERENCIA"));
        st.open();
        while (st.fetch())
            left << st.value(0).toLongLong();
    }
    // Only the new transfer went: the two original numbers remain, in order.
    EXPECT_EQ(left, before);
    EXPECT_EQ(grid->model()->rowCount(), 2);

    // The list follows the asset shown, moved to by a button or found by its code.
    auto listedFor = [&] {
        transfers.fetchAll();
        for (int row = 0; row < transfers.recordCount(); ++row) {
            transfers.setRecNo(row);
            if (transfers.field(QStringLiteral("PRODUTO")).value().toLongLong() != asset->bensat().dataset().field(QStringLiteral("PRODUTO")).value().toLongLong())
                return false;
        }
        return transfers.isActive();
    };
    // "Button3" moves to another record, as the check on PRODUTO below confirms.
    click(asset, "Button3");
    EXPECT_NE(asset->bensat().dataset().field(QStringLiteral("PRODUTO")).asInt(), 102);
    EXPECT_TRUE(listedFor());
    prompter.type(QStringLiteral("102"));
    // Back to 102 by code, so the list must follow a search as well as a move.
    QTest::mouseClick(child<QToolButton>(asset, "BotaoCodigo"), Qt::LeftButton);
    EXPECT_TRUE(listedFor());
    EXPECT_EQ(transfers.recordCount(), 2);
    child<QTabWidget>(asset, "PageControl")->setCurrentIndex(0);
    // Leaving the transfer tab closes the transfer dataset again.
    EXPECT_FALSE(transfers.isActive());
}

namespace {

// Keeps what would have been previewed as the text of its PDF.
class PdfOutput : public reports::ReportOutput {
public:
    // Each call writes the report to out.pdf in the temporary directory, overwriting the previous
    // one, then appends the pages' text joined by newlines with every run of spaces and tabs cut
    // to one space.
    void preview(report::Report& r) override
    {
        const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
        report::writePdf(r, pdf);
        texts << testsupport::pdfPages(pdf).join(u'\n').replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
    }
    // Printing is recorded like a preview, so out.texts counts both.
    void print(report::Report& r) override { preview(r); }
    // Kept as a member so the directory and its PDF last as long as the output object.
    QTemporaryDir dir;
    QStringList texts;
};

} // namespace

TEST_F(WindowsInMainWindowTest, TheTransferTabPrintsTheTermOfARowBeingTypedOnceSavedAndTheAssetsListing)
{
    command(QStringLiteral("&Bensatonio"));
    auto* asset = front<assets::TCad_Bensat>();
    ASSERT_NE(asset, nullptr);
    PdfOutput out;
    // Reports of this window go to the capturing output instead of a real preview.
    asset->setReportOutput(&out);
    prompter.type(QStringLiteral("102"));
    QTest::mouseClick(child<QToolButton>(asset, "BotaoCodigo"), Qt::LeftButton);
    auto* termo = child<QPushButton>(asset, "TermoTransferencia");
    auto* imprimir = child<QPushButton>(asset, "Imprimir");
    // Off the transfer tab both print buttons are hidden and disabled.
    EXPECT_FALSE(termo->isVisible() || termo->isEnabled() || imprimir->isVisible() || imprimir->isEnabled());
    auto* pages = child<QTabWidget>(asset, "PageControl");
    pages->setCurrentWidget(child<QWidget>(asset, "Transfere"));
    EXPECT_TRUE(termo->isVisible() && termo->isEnabled() && imprimir->isVisible() && imprimir->isEnabled());
    EXPECT_EQ(imprimir->toolTip(), QStringLiteral("Imprimir Ficha de Transferência"));

    auto* grid = child<QTableView>(asset, "Transfere");
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Insert);
    ASSERT_TRUE(testsupport::typeInCell(grid, testsupport::insertRow(grid), 2, QStringLiteral("26")));
    ASSERT_TRUE(testsupport::typeInCell(grid, testsupport::insertRow(grid), 4, QStringLiteral("Beltrano Silva")));
    // "Sala 3" plus 40 x's is 46 characters; the dataset keeps the first 30, that is "Sala 3" and
    // 24 x's.
    ASSERT_TRUE(testsupport::typeInCell(grid, testsupport::insertRow(grid), 5, QStringLiteral("Sala 3") + QString(40, u'x')));
    EXPECT_EQ(asset->bensat().transferencias().field(QStringLiteral("UNIDADE")).value().toString(), QStringLiteral("Sala 3") + QString(24, u'x'));
    // The term button saves the row being typed first (the state goes to browse), then prints one
    // term.
    QTest::mouseClick(termo, Qt::LeftButton);
    ASSERT_EQ(out.texts.size(), 1);
    EXPECT_EQ(asset->bensat().transferencias().state(), db::DatasetState::Browse);
    EXPECT_TRUE(out.texts[0].contains(QStringLiteral("Eu, Beltrano Silva, na qualidade de responsável"))) << out.texts[0].toStdString();
    EXPECT_TRUE(out.texts[0].contains(QStringLiteral("PA Santo Amaro - Observação")));
    EXPECT_TRUE(out.texts[0].contains(QStringLiteral("Sala 3")));

    // A row the required check refuses prints nothing.
    QTest::keyClick(grid, Qt::Key_Insert);
    ASSERT_TRUE(testsupport::typeInCell(grid, testsupport::insertRow(grid), 4, QStringLiteral("Sem destino")));
    QTest::mouseClick(termo, Qt::LeftButton);
    QCoreApplication::processEvents();
    // The required check refuses the save, so no term is printed and the row stays in insert.
    EXPECT_EQ(out.texts.size(), 1);
    EXPECT_EQ(asset->bensat().transferencias().state(), db::DatasetState::Insert);
    messageBoxClosed();
    // Escape drops the refused row before the listing is printed.
    QTest::keyClick(grid, Qt::Key_Escape);

    QTest::mouseClick(imprimir, Qt::LeftButton);
    ASSERT_EQ(out.texts.size(), 2);
    EXPECT_TRUE(out.texts[1].contains(QStringLiteral("Listagem de Transferências")));
    EXPECT_TRUE(out.texts[1].contains(QStringLiteral("PA Santo Amaro - Observação")));
    // The two transfers of the demo and the new one, each a line ending with the asset's code.
    EXPECT_EQ(out.texts[1].count(QRegularExpression(QStringLiteral("\\d\\d/\\d\\d/\\d{4} .* 102 *\n"))), 3) << out.texts[1].toStdString();
}
