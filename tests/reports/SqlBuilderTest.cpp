/*
 * Drives the dynamic criteria dialog and the SQL builder form through their widgets, with keys and
 * clicks as a user would, and checks results, charts, printouts and stored rows. DynamicFilterTest
 * seeds three professionals out of code order and fixes the clock in January. SqlBuilderTest opens
 * the main window as user 1, and its subclasses open it as users 5 and 2 to check rights. Report
 * runs finish asynchronously, so the helpers wait in a local event loop on runEnded or chartDrawn,
 * connected before the action that starts the run. Modal dialogs and the preview are answered from
 * QTimer callbacks queued before the click that opens them. Stored rows are checked with scalar
 * through the fixture's transactions.
 */
#include "support/GridTyping.h"
#include "support/MainWindowFixture.h"
#include "support/PdfOutput.h"
#include "support/PreviewPeek.h"
#include "support/SuiteFixture.h"
#include "support/Widgets.h"
#include "support/Typing.h"

#include <data/Clock.h>
#include <db/Statement.h>
#include <lookups/TConsulta.h>
#include <access/AccessMatrix.h>
#include <report/preview/PreviewWindow.h>
#include <reports/SqlChart.h>
#include <reports/SqlReportJob.h>
#include <reports/TFiltroDinamico.h>
#include <reports/TFormSQL.h>

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEventLoop>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <thread>

using reports::TFiltroDinamico;
using reports::TFormSQL;

namespace {

using testsupport::child;

// Sends a real left click to the named push button, so its enabled state and connections take
// effect as they would for a user.
void click(QWidget* parent, const char* name)
{
    QTest::mouseClick(child<QPushButton>(parent, name), Qt::LeftButton);
}

// Types into a control and leaves it with Enter.
void typeAndEnter(QWidget* parent, const char* name, const QString& text)
{
    // Focus and select-all first, so the typed text replaces the old content. Return then triggers
    // the field's own exit handling, such as validation or moving on.
    auto* e = child<QLineEdit>(parent, name);
    e->setFocus();
    e->selectAll();
    testsupport::typeText(e, text);
    QTest::keyClick(e, Qt::Key_Return);
}

// Commits before the read so the query runs in its own transaction, and commits after so none
// stays open. An empty result gives 0, because value(0) on an empty list returns a null variant.
qint64 scalar(db::Transaction& tr, const QString& sql)
{
    tr.commit();
    const QVariantList row = testsupport::firstRow(tr, sql);
    tr.commit();
    return row.value(0).toLongLong();
}

// Fixes the clock and adds three active professionals with codes 7, 3 and 5.
class DynamicFilterTest : public testsupport::SuiteFixture {
protected:
    DynamicFilterTest() : SuiteFixture(true)
    {
        data::Clock::set(&clock);
        db::Transaction& tr = sgbd->transaction(data::Db::Fatura);
        // The rows are inserted out of code order, so a range taken from the lowest to the highest
        // code (3 to 7) differs from the insertion order.
        for (const char* row : {"7, 'ANA SOUZA'", "3, 'BRUNO LIMA'", "5, 'CARLA DIAS'"}) {
            // Each row's text is spliced into the VALUES list, followed by 'S' for ATIVO.
            db::Statement st(tr, QStringLiteral("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO) VALUES (%1, 'S')").arg(QString::fromLatin1(row)));
            st.execute();
        }
        // Commits so the dialog's own queries see the new professionals.
        tr.commit();
    }
    ~DynamicFilterTest() override { data::Clock::set(nullptr); }

    // 10 January makes "Ultimo Mês" fall in December of the year before.
    data::FixedClock clock{QDateTime(QDate(2024, 1, 10), QTime(9, 0))};
};

} // namespace

TEST_F(DynamicFilterTest, ShowsTheStatementsGroupsAndIsDrivenFromTheKeyboard)
{
    TFiltroDinamico dialog(*sgbd, prompter);
    // The groups the dialog shows follow from the parameter names it is given.
    dialog.prepare(QStringLiteral("Bens por Médico"),
                   {QStringLiteral("MEDICO1"), QStringLiteral("MEDICO2"), QStringLiteral("DATA1"), QStringLiteral("DATA2"),
                    QStringLiteral("UNIDADENEGOCIO1"), QStringLiteral("ESPECIALIDADE1"), QStringLiteral("COR")});
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Bens por Médico"));
    for (const char* shown : {"GroupMedico", "GroupData", "GroupUnidade", "GroupEspecialidade", "GroupCor"})
        EXPECT_TRUE(child<QGroupBox>(&dialog, shown)->isVisible()) << shown;
    for (const char* hidden : {"GroupConvenio", "GroupValor", "GroupSubGrupo", "GroupTipoAtend", "GroupAla", "GroupProcedimento"})
        EXPECT_FALSE(child<QGroupBox>(&dialog, hidden)->isVisible()) << hidden;

    // Professionals by code: the range starts at the first and ends at the last.
    EXPECT_EQ(child<QLineEdit>(&dialog, "w_CodigoMedico1")->text(), QStringLiteral("3"));
    // The range opens on the lowest code and ends on the highest, whatever order the rows were
    // added in.
    EXPECT_EQ(child<QLineEdit>(&dialog, "w_CodigoMedico2")->text(), QStringLiteral("7"));

    // A code that is no number keeps the focus with the conversion message.
    typeAndEnter(&dialog, "w_CodigoMedico2", QStringLiteral("abc"));
    // The text that fails to convert produces exactly one message.
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("'abc' não é um número inteiro válido")});
    // Focus stays on the wrong code, so the user can correct it in place.
    EXPECT_EQ(QApplication::focusWidget(), child<QWidget>(&dialog, "w_CodigoMedico2"));
    // A code moves its list there, and Enter goes on to the next field.
    typeAndEnter(&dialog, "w_CodigoMedico2", QStringLiteral("5"));
    // Typing code 5 moves the name list to that professional.
    EXPECT_EQ(child<QComboBox>(&dialog, "w_Medico2")->currentText(), QStringLiteral("CARLA DIAS"));
    EXPECT_NE(QApplication::focusWidget(), child<QWidget>(&dialog, "w_CodigoMedico2"));

    // F1 searches the professionals by name.
    bool searched = false;
    // Queued before F1 so that it runs inside the search dialog's modal loop. Without the timer,
    // the key press would block until someone closed the search.
    QTimer::singleShot(0, [&] {
        auto* search = qobject_cast<lookups::TConsulta*>(QApplication::activeModalWidget());
        ASSERT_NE(search, nullptr);
        EXPECT_EQ(search->windowTitle(), QStringLiteral("Selecione um Profissional"));
        searched = true;
        // Confirming without choosing takes the search's current row, which here is code 7.
        click(search, "BotaoOk");
    });
    auto* code1 = child<QLineEdit>(&dialog, "w_CodigoMedico1");
    code1->setFocus();
    QTest::keyClick(code1, Qt::Key_F1);
    // Proves the callback actually ran, instead of F1 opening nothing.
    ASSERT_TRUE(searched);
    EXPECT_EQ(code1->text(), QStringLiteral("7"));
    EXPECT_EQ(child<QComboBox>(&dialog, "w_Medico1")->currentText(), QStringLiteral("ANA SOUZA"));

    // "Ultimo Mês" in January is the December before.
    auto* intervalo = child<QComboBox>(&dialog, "w_Intervalo");
    intervalo->setFocus();
    // The starting item is four steps above "Ultimo Mês" in the list.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(intervalo, Qt::Key_Down);
    EXPECT_EQ(intervalo->currentText(), QStringLiteral("Ultimo Mês"));
    // From 10/01/2024, the previous month runs from 01/12/2023 to 31/12/2023.
    EXPECT_EQ(child<QDateEdit>(&dialog, "w_Data1")->date(), QDate(2023, 12, 1));
    EXPECT_EQ(child<QDateEdit>(&dialog, "w_Data2")->date(), QDate(2023, 12, 31));

    // The business unit chosen once "all" is cleared; the specialty stays on "all".
    auto* todas = child<QCheckBox>(&dialog, "w_TodasUnidades");
    todas->setFocus();
    // Space clears "all", which lets a single business unit be typed.
    QTest::keyClick(todas, Qt::Key_Space);
    typeAndEnter(&dialog, "w_CodigoUnidade", QStringLiteral("2"));
    auto* cor = child<QComboBox>(&dialog, "w_Cor");
    cor->setFocus();
    QTest::keyClick(cor, Qt::Key_Down); // Amarelo, Azul, Laranja... by name

    // "Tela" accepts the dialog and gathers the chosen values.
    QTest::mouseClick(child<QPushButton>(&dialog, "Tela"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const QVariantMap& v = dialog.values();
    // The professional range comes out as chosen, 7 to 5, with no reordering.
    EXPECT_EQ(v.value(QStringLiteral("MEDICO1")).toInt(), 7);
    EXPECT_EQ(v.value(QStringLiteral("MEDICO2")).toInt(), 5);
    EXPECT_EQ(v.value(QStringLiteral("DATA1")).toDate(), QDate(2023, 12, 1));
    EXPECT_EQ(v.value(QStringLiteral("UNIDADENEGOCIO1")).toInt(), 2);
    // The specialty left on "all" gives 0.
    EXPECT_EQ(v.value(QStringLiteral("ESPECIALIDADE1")).toInt(), 0);
    // The colour is stored as its code letter, while the summary shows its name.
    EXPECT_EQ(v.value(QStringLiteral("COR")).toString(), QStringLiteral("Z"));
    // Only criteria with a value appear in the summary, and the specialty left on "all" is absent
    // from it.
    EXPECT_EQ(dialog.summary(), QStringList({QStringLiteral("Médico: 7 até 5"), QStringLiteral("Unidade de Negócio: 2"),
                                             QStringLiteral("COR: Azul"), QStringLiteral("Data: 01/12/2023 até 31/12/2023")}));
}

namespace {

class SqlBuilderTest : public testsupport::MainWindowFixture {
protected:
    // The user number is passed to the main window fixture, and the subclasses change it to test
    // other rights.
    explicit SqlBuilderTest(int user = 1) : MainWindowFixture(user) {}

    TFormSQL* open()
    {
        // Opens the builder through the main window's command, then takes the frontmost TFormSQL.
        command(TFormSQL::kProgram);
        auto* form = front<TFormSQL>();
        // EXPECT rather than ASSERT, because a gtest ASSERT cannot be used in a function returning
        // a value. Each caller asserts on the pointer instead.
        EXPECT_NE(form, nullptr);
        return form;
    }

    // Runs "&Atualizar" and waits for the server's answer.
    static void atualizar(TFormSQL* form)
    {
        QEventLoop loop;
        // Connected before the click, so a run that ends quickly is not missed.
        QObject::connect(form, &TFormSQL::runEnded, &loop, &QEventLoop::quit);
        click(form, "BotaoAtualizar");
        // A quit() sent to a loop that is not running has no effect. If the run already ended or
        // never started, exec() would wait forever, so it is skipped.
        if (form->job().running())
            loop.exec();
    }

    // Transaction on the assets database, which holds BENSATONIO and the monitoring tables.
    db::Transaction& bensat() { return sgbd->transaction(data::Db::Bensat); }
    // Transaction on the database holding the stored reports, RELATORIOS and RELATORIOS1.
    db::Transaction& fatura() { return sgbd->transaction(data::Db::Fatura); }
};

class ClerkSqlBuilderTest : public SqlBuilderTest {
protected:
    // User 5 lacks rights on the builder's records.
    ClerkSqlBuilderTest() : SqlBuilderTest(5) {}
};

class CoordinatorSqlBuilderTest : public SqlBuilderTest {
protected:
    // User 2 has the builder's own row in the rights, and with it the record buttons.
    CoordinatorSqlBuilderTest() : SqlBuilderTest(2) {}
};

} // namespace

TEST_F(SqlBuilderTest, RunsAStoredReportWithItsColumnsAndRefusesAStatementThatChanges)
{
    TFormSQL* form = open();
    ASSERT_NE(form, nullptr);
    // The builder opens maximized in the MDI area, positioned on stored report 1.
    EXPECT_TRUE(principal.mdiArea()->activeSubWindow()->isMaximized());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("SQL Builder"));
    ASSERT_EQ(form->relatorios().field(QStringLiteral("INDICE")).asInt(), 1);

    atualizar(form);
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();
    auto* pages = child<QTabWidget>(form, "PageControl");
    EXPECT_EQ(pages->tabText(pages->currentIndex()), QStringLiteral("Resultado"));
    reports::SqlResultModel& result = form->result();
    // Report 1 gives one row per sector, 26 rows.
    EXPECT_EQ(result.result()->rows.size(), 26u);
    EXPECT_EQ(result.text(0, 0), QStringLiteral("Centro Cirúrgico"));
    EXPECT_EQ(result.text(0, 1), QStringLiteral("19"));
    // The value column is formatted as currency and titled by its stored definition.
    EXPECT_EQ(result.text(0, 2), QStringLiteral("R$ 920.141,50"));
    EXPECT_EQ(result.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Valor Total"));
    // The read-only script view shows the stored script without surrounding blanks.
    EXPECT_EQ(child<QPlainTextEdit>(form, "w_SQL")->toPlainText(), form->relatorios().field(QStringLiteral("SCRIPT")).asString().trimmed());
    // Report 1 has no parameters, so its run records no criteria.
    EXPECT_TRUE(form->criteria().isEmpty());

    // A statement that would change the registry is refused; the result stays.
    pages->setCurrentIndex(0);
    click(form, "Alterar");
    auto* script = child<QPlainTextEdit>(form, "w_Script");
    script->setFocus();
    script->selectAll();
    testsupport::typeText(script, QStringLiteral("DELETE FROM BENSATONIO"));
    // The statement is refused before it reaches the server, so atualizar finds no run to wait
    // for.
    atualizar(form);
    EXPECT_EQ(prompter.texts(), QStringList{reports::SqlReportRunner::kNotOneSelect});
    // The refused statement leaves the previous run's rows in the grid.
    EXPECT_EQ(result.text(0, 0), QStringLiteral("Centro Cirúrgico"));
    // Dropping the edit keeps the stored script unchanged, as the checks that follow show.
    click(form, "NaoConfirmar");
    // All 200 assets are still there, so the DELETE never ran.
    EXPECT_EQ(scalar(bensat(), QStringLiteral("SELECT COUNT(*) FROM BENSATONIO")), 200);
    EXPECT_TRUE(form->relatorios().field(QStringLiteral("SCRIPT")).asString().startsWith(QStringLiteral("SELECT")));
}

TEST_F(SqlBuilderTest, APeriodIsAskedAndGivingUpLeavesTheResult)
{
    TFormSQL* form = open();
    ASSERT_NE(form, nullptr);
    atualizar(form);
    ASSERT_EQ(form->result().result()->rows.size(), 26u);
    // Moves to report 2, whose statement needs a period.
    click(form, "Button3"); // report 2, over ":data1" and ":data2"

    // Answers the criteria dialog with "Fechar", giving up.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TFiltroDinamico*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        click(dialog, "Fechar");
    });
    // A plain click, because giving up starts no run and there would be no runEnded to wait for.
    click(form, "BotaoAtualizar");
    EXPECT_FALSE(form->job().running());
    // The previous 26 rows survive the abandoned run.
    EXPECT_EQ(form->result().result()->rows.size(), 26u);
    EXPECT_TRUE(prompter.texts().isEmpty());

    bool asked = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TFiltroDinamico*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Bens Adquiridos no Período"));
        // Dates are typed through the keyboard into the date editors.
        testsupport::typeDate(child<QDateEdit>(dialog, "w_Data1"), QDate(2020, 3, 5));
        testsupport::typeDate(child<QDateEdit>(dialog, "w_Data2"), QDate(2020, 3, 10));
        asked = true;
        click(dialog, "Tela");
    });
    atualizar(form);
    ASSERT_TRUE(asked);
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();
    // Only one asset was acquired between 05/03/2020 and 10/03/2020.
    ASSERT_EQ(form->result().result()->rows.size(), 1u);
    EXPECT_EQ(form->result().text(0, 0), QStringLiteral("000185"));
    EXPECT_EQ(form->result().headerData(0, Qt::Horizontal).toString(), QStringLiteral("Tombo"));
    // The criteria come from this run's dialog, for printing later.
    EXPECT_EQ(form->criteria(), QStringList{QStringLiteral("Data: 05/03/2020 até 10/03/2020")});
}

TEST_F(SqlBuilderTest, AReportIsAddedWithItsColumnsAndDeletedWithThem)
{
    TFormSQL* form = open();
    ASSERT_NE(form, nullptr);
    click(form, "Incluir");
    QTableView* reports = form->grid();
    // insertRow gives the index of the new grid row. Column 1 holds the report's name.
    ASSERT_TRUE(testsupport::typeInCell(reports, testsupport::insertRow(reports), 1, QStringLiteral("Bens por Marca")));
    auto* script = child<QPlainTextEdit>(form, "w_Script");
    script->setFocus();
    testsupport::typeText(script, QStringLiteral("SELECT MARCA, COUNT(*) AS QTDE FROM BENSATONIO GROUP BY 1"));
    // Confirmar stores the report and gives it a new INDICE.
    click(form, "Confirmar");
    ASSERT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();
    const int key = form->relatorios().field(QStringLiteral("INDICE")).asInt();
    EXPECT_EQ(scalar(fatura(), QStringLiteral("SELECT COUNT(*) FROM RELATORIOS WHERE INDICE = %1 AND RELATORIO = 'Bens por Marca'").arg(key)), 1);
    // The new report's COLUNAS field reads 1.
    EXPECT_EQ(form->relatorios().field(QStringLiteral("COLUNAS")).asInt(), 1);

    // A definition typed in its grid: list choices store their letter or number, a wrong
    // alignment is refused with its message.
    auto* colunas = child<QTableView>(form, "GradeColunas");
    colunas->setFocus();
    // Insert adds a definition row to the grid that has focus.
    QTest::keyClick(colunas, Qt::Key_Insert);
    const int row = testsupport::insertRow(colunas);
    ASSERT_GE(row, 0);
    ASSERT_TRUE(testsupport::typeInCell(colunas, row, 1, QStringLiteral("MARCA")));
    ASSERT_TRUE(testsupport::typeInCell(colunas, row, 2, QStringLiteral("Marca")));
    // Alignment takes only C, D or E. The refused "x" leaves the earlier value, E, which is what
    // is stored.
    ASSERT_TRUE(testsupport::typeInCell(colunas, row, 4, QStringLiteral("x")));
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Campo Alinhamento permite somente valores = \"C\", \"D\" ou \"E\"")});
    // A list choice is stored by its leading code: "1 - Primeiro Grupo" becomes "1", and "4 -
    // Pizza" becomes 4.
    ASSERT_TRUE(testsupport::typeInCell(colunas, row, 7, QStringLiteral("1 - Primeiro Grupo")));
    ASSERT_TRUE(testsupport::typeInCell(colunas, row, 9, QStringLiteral("4 - Pizza")));
    // Leaving the grid and processing events lets it post the pending row.
    script->setFocus();
    QCoreApplication::processEvents();
    // Browse state shows the row was posted and is no longer in edit.
    EXPECT_EQ(form->colunas().state(), db::DatasetState::Browse);
    const QVariantList stored = testsupport::firstRow(
        fatura(), QStringLiteral("SELECT CAMPO, ALINHAMENTO, TOTALIZA, GRUPO, GRAFICO FROM RELATORIOS1 WHERE INDICE = %1").arg(key));
    EXPECT_EQ(stored, (QVariantList{QStringLiteral("MARCA"), QStringLiteral("E"), QStringLiteral("N"), QStringLiteral("1"), 4}));

    prompter.clear();
    // Answers Yes to the confirmation that "Excluir" will ask for.
    prompter.answer(data::Button::Yes);
    click(form, "Excluir");
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Excluir Registro?")});
    // Deleting the report also removes its definitions.
    EXPECT_EQ(scalar(fatura(), QStringLiteral("SELECT COUNT(*) FROM RELATORIOS WHERE INDICE = %1").arg(key)), 0);
    EXPECT_EQ(scalar(fatura(), QStringLiteral("SELECT COUNT(*) FROM RELATORIOS1 WHERE INDICE = %1").arg(key)), 0);
    // The definitions of the other reports, 8 rows, stay in place.
    EXPECT_EQ(scalar(fatura(), QStringLiteral("SELECT COUNT(*) FROM RELATORIOS1")), 8);
}

TEST_F(CoordinatorSqlBuilderTest, TheBuildersOwnRowGivesTheRecordButtons)
{
    TFormSQL* form = open();
    ASSERT_NE(form, nullptr);
    // User 2 may include, change and delete stored reports.
    for (const char* name : {"Incluir", "Alterar", "Excluir"})
        EXPECT_TRUE(child<QPushButton>(form, name)->isEnabled()) << name;
}

TEST_F(ClerkSqlBuilderTest, AUserWithoutRightsOnTheBuilderOnlyRunsItsReports)
{
    TFormSQL* form = open();
    ASSERT_NE(form, nullptr);
    // User 5 sees the record buttons disabled.
    for (const char* name : {"Incluir", "Alterar", "Excluir"})
        EXPECT_FALSE(child<QPushButton>(form, name)->isEnabled()) << name;
    // Running stays allowed without record rights.
    atualizar(form);
    EXPECT_EQ(form->result().text(0, 0), QStringLiteral("Centro Cirúrgico"));
}

TEST_F(DynamicFilterTest, AValueTheStatementCannotTakeKeepsTheDialogOpen)
{
    // The job takes the connection's query parameters and is used here only to check the
    // statement.
    reports::SqlReportJob job(sgbd->queryParams());
    const QString sql = QStringLiteral("SELECT PLACA FROM BENSATONIO WHERE VALOR > :valor");
    TFiltroDinamico dialog(*sgbd, prompter);
    // Before accepting, the dialog hands its values to this check. A value the statement cannot
    // take is reported, and the dialog stays open.
    dialog.setCheck([&](const QVariantMap& values) { job.check(sql, values); });
    // Parameter names taken from ":valor" decide which groups appear, here the value group.
    dialog.prepare(QStringLiteral("Acima de"), reports::SqlReportRunner::parameters(sql));
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    EXPECT_TRUE(child<QGroupBox>(&dialog, "GroupValor")->isVisible());

    // Text that is not a number for VALOR fails the check when "Tela" is pressed.
    typeAndEnter(&dialog, "w_Valor", QStringLiteral("muito"));
    QTest::mouseClick(child<QPushButton>(&dialog, "Tela"), Qt::LeftButton);
    // Exactly one message is shown.
    EXPECT_EQ(prompter.texts().size(), 1);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    typeAndEnter(&dialog, "w_Valor", QStringLiteral("1000"));
    QTest::mouseClick(child<QPushButton>(&dialog, "Tela"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The value is kept as the text typed.
    EXPECT_EQ(dialog.values().value(QStringLiteral("VALOR")).toString(), QStringLiteral("1000"));
    // A value criterion adds no line to the summary.
    EXPECT_TRUE(dialog.summary().isEmpty());
}

TEST_F(SqlBuilderTest, CancelStopsASlowStatementAndKeepsTheResult)
{
    TFormSQL* form = open();
    ASSERT_NE(form, nullptr);
    // Runs the stored report first, so there is a result to keep.
    atualizar(form);
    ASSERT_EQ(form->result().result()->rows.size(), 26u);

    child<QTabWidget>(form, "PageControl")->setCurrentIndex(0);
    click(form, "Alterar");
    auto* script = child<QPlainTextEdit>(form, "w_Script");
    script->setFocus();
    script->selectAll();
    // Four copies of the 200 assets make 200^4 = 1,600,000,000 combinations to count, long enough
    // to still be running when cancelled.
    testsupport::typeText(script, QStringLiteral("SELECT COUNT(*) FROM BENSATONIO A, BENSATONIO B, BENSATONIO C, BENSATONIO D"));
    QEventLoop loop;
    // Connected before the click, so the cancelled run's end is caught.
    QObject::connect(form, &TFormSQL::runEnded, &loop, &QEventLoop::quit);
    click(form, "BotaoAtualizar");
    ASSERT_TRUE(form->job().running());
    // The run button is disabled while a run is in progress.
    EXPECT_FALSE(child<QPushButton>(form, "BotaoAtualizar")->isEnabled());
    // Cancelled once the server runs it, as its owner sees it.
    for (;;) {
        // Polls the monitoring tables for the query user's statements in the state the condition
        // selects, yielding between polls. Each scalar call reads in a new transaction.
        if (scalar(bensat(), QStringLiteral("SELECT COUNT(*) FROM MON$STATEMENTS S JOIN MON$ATTACHMENTS A ON A.MON$ATTACHMENT_ID = "
                                            "S.MON$ATTACHMENT_ID WHERE A.MON$USER = 'BENSAT_CONSULTA' AND S.MON$STATE = 1")) > 0)
            break;
        std::this_thread::yield();
    }
    // Cancel is sent only once the statement is seen on the server.
    click(form, "BotaoCancelar");
    loop.exec();
    // Cancelling reports its own message.
    EXPECT_EQ(prompter.texts(), QStringList{reports::SqlReportRunner::kCancelled});
    // The earlier 26 rows remain after the cancel.
    EXPECT_EQ(form->result().result()->rows.size(), 26u);
    // Drops the slow edit, so the next run uses the stored script again.
    click(form, "NaoConfirmar");
    prompter.clear();
    // The builder can run again after a cancel.
    atualizar(form);
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();
    EXPECT_EQ(form->result().text(0, 0), QStringLiteral("Centro Cirúrgico"));
}

TEST_F(SqlBuilderTest, PrintsTheWholeResultWithTheCriteriaOfItsOwnRun)
{
    TFormSQL* form = open();
    ASSERT_NE(form, nullptr);
    QTemporaryDir dir;
    testsupport::PdfOutput pdf(dir.filePath(QStringLiteral("relsql.pdf")));
    // Printing goes to the captured PDF output instead of a printer.
    form->setOutput(&pdf);
    // Waits only when a run is active, for the same reason as atualizar.
    auto waitRun = [form] {
        if (!form->job().running())
            return;
        QEventLoop loop;
        QObject::connect(form, &TFormSQL::runEnded, &loop, &QEventLoop::quit);
        loop.exec();
    };
    click(form, "Button3"); // report 2, over ":data1" and ":data2"

    // The filter given up: nothing printed, nothing said.
    QTimer::singleShot(0, [&] { click(QApplication::activeModalWidget(), "Fechar"); });
    click(form, "BotaoImprimir");
    // Giving up prints nothing and shows no message.
    EXPECT_TRUE(pdf.tags.isEmpty());
    EXPECT_TRUE(prompter.texts().isEmpty());

    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        testsupport::typeDate(child<QDateEdit>(dialog, "w_Data1"), QDate(2020, 3, 1));
        testsupport::typeDate(child<QDateEdit>(dialog, "w_Data2"), QDate(2020, 3, 31));
        click(dialog, "Tela");
    });
    click(form, "BotaoImprimir");
    waitRun();
    // March 2020 fits on one page.
    ASSERT_EQ(pdf.pageCount, 1);
    // The printed criteria are those of this run.
    EXPECT_TRUE(pdf.all().contains(QStringLiteral("Data: 01/03/2020 até 31/03/2020"))) << pdf.all().toStdString();
    EXPECT_TRUE(pdf.all().contains(QStringLiteral("Bens Adquiridos no Período")));

    // Report 1 has no parameters.
    click(form, "Button1");
    click(form, "BotaoImprimir");
    waitRun();
    EXPECT_TRUE(pdf.all().contains(QStringLiteral("Centro Cirúrgico")));
    // The period of report 2's earlier run is not carried onto report 1's print.
    EXPECT_FALSE(pdf.all().contains(QStringLiteral(" até ")));
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();
}


namespace {

// A stored report over more rows than the chart takes, whose definitions name the result's
// columns out of their order: a text, a date, a number with nulls, a small integer and a
// field the statement lacks.
void storeUnorderedReport(db::Transaction& tr)
{
    // Report 50 crosses every asset with every sector, giving far more rows than the chart's 500.
    // It is ordered by sector and product.
    db::Statement report(tr, QStringLiteral("INSERT INTO RELATORIOS (INDICE, RELATORIO, SCRIPT, COLUNAS, ORIENTACAO) VALUES (50, 'Bens e Setores', "
                                            ":SCRIPT, 1, '0')"));
    // VALOR is null on rows whose product code is a multiple of 7, so that column has gaps.
    report.setParam(QStringLiteral("SCRIPT"),
                    QStringLiteral("SELECT B.PLACA, B.COMPRA, B.NOME, CASE WHEN MOD(B.PRODUTO, 7) = 0 THEN NULL ELSE B.VALOR END AS VALOR, "
                                   "S.SETOR FROM BENSATONIO B, SETOR S ORDER BY S.SETOR, B.PRODUTO"));
    report.execute();
    struct Definition {
        int order;
        const char* campo;
        const char* titulo;
        int grafico;
    };
    // The field names differ in case from the result's columns ("valor", "Setor"), and FALTA is
    // not in the statement. Matching must go by name, ignoring case, and skip the missing field.
    const Definition definitions[] = {{1, "PLACA", "Tombo", 0}, {2, "valor", "Valor", 2}, {3, "NOME", "Nome", 1},
                                      {4, "COMPRA", "Compra", 3}, {5, "Setor", "Setor", 7}, {6, "FALTA", "Falta", 4}};
    for (const Definition& d : definitions) {
        db::Statement st(tr, QStringLiteral("INSERT INTO RELATORIOS1 (SEQUENCIA, INDICE, ORDEM, CAMPO, TITULO, TAMANHO, ALINHAMENTO, TOTALIZA, GRAFICO) "
                                            "VALUES (:S, 50, :O, :C, :T, 10, 'E', 'N', :G)"));
        // Each definition's SEQUENCIA is 100 plus its order.
        st.setParam(QStringLiteral("S"), 100 + d.order);
        st.setParam(QStringLiteral("O"), d.order);
        st.setParam(QStringLiteral("C"), QString::fromLatin1(d.campo));
        st.setParam(QStringLiteral("T"), QString::fromLatin1(d.titulo));
        st.setParam(QStringLiteral("G"), d.grafico);
        st.execute();
    }
    // Commits so the builder's queries see report 50.
    tr.commit();
}

// Goes to a tab of the builder with the arrow keys on its tab bar, as a user does.
void goToTab(TFormSQL* form, const QString& text)
{
    auto* pages = child<QTabWidget>(form, "PageControl");
    QTabBar* bar = pages->tabBar();
    bar->setFocus();
    int target = 0;
    // Finds the tab by its text.
    while (target < pages->count() && pages->tabText(target) != text)
        ++target;
    // The named tab must exist. Otherwise the helper stops here.
    ASSERT_LT(target, pages->count()) << text.toStdString();
    while (pages->currentIndex() != target) {
        const int before = pages->currentIndex();
        // Each key press moves one tab toward the target.
        QTest::keyClick(bar, target > before ? Qt::Key_Right : Qt::Key_Left);
        // A key that does not move the tab stops the helper, instead of looping forever.
        ASSERT_NE(pages->currentIndex(), before) << text.toStdString();
    }
}

// Shows the chart tab and waits until its run has been drawn.
void showChart(TFormSQL* form)
{
    QEventLoop loop;
    // Connected before switching tabs, because showing the chart tab starts the run that draws it.
    QObject::connect(form, &TFormSQL::chartDrawn, &loop, &QEventLoop::quit);
    goToTab(form, QStringLiteral("Grafico"));
    loop.exec();
}

// The print-by-name commands as the menu lists them: (object name, caption).
QList<std::pair<QString, QString>> catalogueCommands(const acesso::TPrincipal& principal)
{
    QList<std::pair<QString, QString>> out;
    // Without that command or its submenu, the result is an empty list.
    QAction* parent = principal.command(QStringLiteral("&Relatório Dinâmico"));
    if (parent && parent->menu())
        for (QAction* a : parent->menu()->actions())
            out.append({a->objectName(), a->text()});
    return out;
}

} // namespace

TEST(SqlChartKinds, TheChartNumberNamesItsSeries)
{
    struct Case {
        int grafico;
        reports::SqlChartKind kind;
        const char* text;
    };
    // Numbers 1 to 4 name their own kinds. Any other number, such as 0, 7 or -1, draws a line and
    // is shown as "N - Linha".
    for (const Case& c : {Case{1, reports::SqlChartKind::Bar, "1 - Barras"}, Case{2, reports::SqlChartKind::FastLine, "2 - Linha rápida"},
                          Case{3, reports::SqlChartKind::Area, "3 - Área"}, Case{4, reports::SqlChartKind::Pie, "4 - Pizza"},
                          Case{0, reports::SqlChartKind::Line, "0 - Linha"}, Case{7, reports::SqlChartKind::Line, "7 - Linha"},
                          Case{-1, reports::SqlChartKind::Line, "-1 - Linha"}}) {
        SCOPED_TRACE(c.grafico);
        EXPECT_EQ(reports::sqlChartKind(c.grafico), c.kind);
        EXPECT_EQ(reports::sqlChartText(c.grafico), QString::fromUtf8(c.text));
    }
}

TEST_F(SqlBuilderTest, TheDefinitionsGridShowsTheChartTypeByNameAndStoresItsNumber)
{
    TFormSQL* form = open();
    ASSERT_NE(form, nullptr);
    auto* colunas = child<QTableView>(form, "GradeColunas");
    // The rows as the grid shows them once it has laid itself out.
    auto shown = [colunas](int row) {
        // Processing events first lets the grid lay out and load its rows before column 9 is read.
        QCoreApplication::processEvents();
        return colunas->model()->index(row, 9).data().toString();
    };
    // Report 1's definitions show stored numbers as their chart names.
    EXPECT_EQ(shown(0), QStringLiteral("4 - Pizza"));
    EXPECT_EQ(shown(1), QStringLiteral("1 - Barras"));

    ASSERT_TRUE(testsupport::typeInCell(colunas, 1, 9, QStringLiteral("3 - Área")));
    // Leaving the grid posts the edited row.
    child<QPlainTextEdit>(form, "w_Script")->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(form->colunas().state(), db::DatasetState::Browse);
    EXPECT_EQ(shown(1), QStringLiteral("3 - Área"));

    // Moves to report 2, whose definitions draw plain lines.
    click(form, "Button3"); // report 2: its definitions draw plain lines
    ASSERT_EQ(form->relatorios().field(QStringLiteral("INDICE")).asInt(), 2);
    EXPECT_EQ(shown(0), QStringLiteral("0 - Linha"));
    // Report 1's second definition, edited above, is stored as the number 3, not the text "3 -
    // Área".
    EXPECT_EQ(scalar(fatura(), QStringLiteral("SELECT GRAFICO FROM RELATORIOS1 WHERE SEQUENCIA = 2")), 3);
}

TEST_F(SqlBuilderTest, TheChartTabDrawsTheRunsNumberColumnsByTheirDefinitions)
{
    TFormSQL* form = open();
    ASSERT_NE(form, nullptr);
    // No "Atualizar" beforehand: showing the chart tab runs the report itself.
    showChart(form);
    const reports::SqlChartPlan& plan = form->chart();
    EXPECT_EQ(plan.title, QStringLiteral("Valor dos Bens por Setor"));
    // One series for each numeric column with a definition.
    ASSERT_EQ(plan.series.size(), 2u);
    EXPECT_EQ(plan.series[0].name, QStringLiteral("Qtde"));
    EXPECT_EQ(plan.series[0].kind, reports::SqlChartKind::Bar);
    EXPECT_EQ(plan.series[1].name, QStringLiteral("Valor Total"));
    EXPECT_EQ(plan.series[1].kind, reports::SqlChartKind::Pie);
    // One point per result row, 26 in all, each labelled by the first column and carrying the
    // formatted value.
    ASSERT_EQ(plan.series[1].points.size(), 26u);
    EXPECT_EQ(plan.series[1].points[0].label, QStringLiteral("Centro Cirúrgico"));
    EXPECT_EQ(plan.series[1].points[0].text, QStringLiteral("R$ 920.141,50"));
    // 26 rows are under the limit, so the note stays hidden.
    EXPECT_FALSE(plan.limited);
    auto* view = child<QChartView>(form, "Grafico");
    EXPECT_EQ(view->chart()->title(), plan.title);
    EXPECT_EQ(view->chart()->series().size(), 2);
    EXPECT_FALSE(child<QLabel>(form, "LabelLimiteGrafico")->isVisible());
    // The run stayed on the chart's tab.
    EXPECT_EQ(child<QTabWidget>(form, "PageControl")->currentWidget()->objectName(), QStringLiteral("PageGrafico"));
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();
}

TEST_F(SqlBuilderTest, TheChartMatchesDefinitionsByNameAndTakesTheFirst500RowsOfItsOwnRun)
{
    storeUnorderedReport(fatura());
    TFormSQL* form = open();
    ASSERT_NE(form, nullptr);
    // Moves the builder to report 50 before showing the chart.
    ASSERT_TRUE(form->relatorios().locate({QStringLiteral("INDICE")}, {50}));
    showChart(form);
    ASSERT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();

    // The run read its batches on until one row past the chart's limit, and no further.
    const reports::SqlReportResult& result = form->job().result();
    // 600 rows were read, more than the 501 the limit check needs. canFetchMore shows the rest was
    // never read.
    EXPECT_EQ(result.rows.size(), 600u);
    EXPECT_TRUE(form->job().canFetchMore());

    const reports::SqlChartPlan& plan = form->chart();
    EXPECT_EQ(plan.title, QStringLiteral("Bens e Setores"));
    EXPECT_TRUE(plan.limited);
    EXPECT_TRUE(child<QLabel>(form, "LabelLimiteGrafico")->isVisible());
    EXPECT_EQ(child<QLabel>(form, "LabelLimiteGrafico")->text(), QStringLiteral("Gráfico limitado às primeiras 500 linhas."));
    // Only the first 500 rows give labels.
    ASSERT_EQ(plan.labels.size(), 500u);
    // Labels come from the first column, PLACA.
    EXPECT_EQ(plan.labels[0], result.rows[0].value(0).toString());

    // The text, the date and the missing field draw nothing; the numbers draw by name.
    ASSERT_EQ(plan.series.size(), 2u);
    const reports::SqlChartSeries& valor = plan.series[0];
    EXPECT_EQ(valor.name, QStringLiteral("Valor"));
    EXPECT_EQ(valor.kind, reports::SqlChartKind::FastLine);
    // The match is by name, so VALOR is column 3 of the result even though its definition is
    // second.
    EXPECT_EQ(valor.column, 3);
    std::size_t filled = 0;
    for (std::size_t r = 0; r < 500; ++r)
        filled += result.rows[r].value(3).isNull() ? 0 : 1;
    // Rows with a null VALOR give no point, so fewer than 500 points remain.
    EXPECT_LT(filled, 500u);
    EXPECT_EQ(valor.points.size(), filled);
    for (const reports::SqlChartPoint& p : valor.points)
        EXPECT_DOUBLE_EQ(p.value, result.rows[static_cast<std::size_t>(p.row)].value(3).toDouble());
    const reports::SqlChartSeries& setor = plan.series[1];
    EXPECT_EQ(setor.name, QStringLiteral("Setor"));
    // Definition number 7 draws a line.
    EXPECT_EQ(setor.kind, reports::SqlChartKind::Line);
    // No row has a null sector, so all 500 rows give a point.
    EXPECT_EQ(setor.points.size(), 500u);
    EXPECT_EQ(child<QChartView>(form, "Grafico")->chart()->series().size(), 2);

    // Back on the demo report, the chart follows its own run.
    goToTab(form, QStringLiteral("Relatórios"));
    // Button1 moves back to report 1.
    click(form, "Button1");
    showChart(form);
    EXPECT_EQ(form->chart().title, QStringLiteral("Valor dos Bens por Setor"));
    // Report 1's 26 rows clear the limit note.
    EXPECT_FALSE(child<QLabel>(form, "LabelLimiteGrafico")->isVisible());
}

namespace {

// Chooses the print-by-name command at `index` with the keyboard: Alt+R opens "&Relatórios",
// R its "&Relatório Dinâmico", the arrows reach the command and Enter runs it.
void chooseStoredReport(acesso::TPrincipal& principal, int index)
{
    // Alt+R opens "&Relatórios" as a popup.
    QTest::keyClick(&principal, Qt::Key_R, Qt::AltModifier);
    QWidget* reportsMenu = QApplication::activePopupWidget();
    ASSERT_NE(reportsMenu, nullptr);
    QTest::keyClick(reportsMenu, Qt::Key_R);
    auto* catalogue = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(catalogue, nullptr);
    // A second popup must have opened, not the same menu again.
    ASSERT_NE(catalogue, reportsMenu);
    ASSERT_LT(index, catalogue->actions().size());
    QAction* wanted = catalogue->actions()[index];
    // Presses Down at most index + 1 times, stopping as soon as the wanted action is active.
    for (int i = 0; i <= index && catalogue->activeAction() != wanted; ++i)
        QTest::keyClick(catalogue, Qt::Key_Down);
    ASSERT_EQ(catalogue->activeAction(), wanted);
    QTest::keyClick(catalogue, Qt::Key_Return);
}

// Calls `then` with the report preview once one is showing (it runs in the preview's own loop).
void whenPreviewShown(std::function<void(report::PreviewWindow*)> then)
{
    // Checks the top-level windows from a zero timer and reschedules itself until a visible
    // preview exists. Each retry runs in whatever event loop is spinning, including the preview's
    // own.
    QTimer::singleShot(0, [then] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == u"PreviewWindow" && top->isVisible()) {
                then(static_cast<report::PreviewWindow*>(top));
                return;
            }
        whenPreviewShown(then);
    });
}

} // namespace

TEST_F(SqlBuilderTest, StoredReportsArePrintedByNameFromTheMenuAndFollowTheBuilder)
{
    using Commands = QList<std::pair<QString, QString>>;
    // One command per stored report, sorted by name, with object names numbered from Opcao3100.
    EXPECT_EQ(catalogueCommands(principal), (Commands{{QStringLiteral("Opcao3100"), QStringLiteral("Bens Adquiridos no Período")},
                                                      {QStringLiteral("Opcao3101"), QStringLiteral("Valor dos Bens por Setor")}}));
    // Kept out of the rights tree and of "Mapear Menu".
    for (const acesso::MenuNode& top : principal.menuTree())
        for (const acesso::MenuNode& node : top.children)
            EXPECT_NE(node.caption, QStringLiteral("Relatório Dinâmico"));
    // Answers Yes to the question "Mapear Menu" asks.
    prompter.answer(data::Button::Yes);
    principal.mapearMenu();
    // Mapping the menu stores none of the stored reports' commands as programs.
    EXPECT_EQ(scalar(fatura(), QStringLiteral("SELECT COUNT(*) FROM PROGRAMASP WHERE PROGRAMA IN ('Valor dos Bens por Setor', "
                                              "'Bens Adquiridos no Período')")),
              0);
    prompter.clear();

    // From a cold start: the builder opens on "Relatórios", moves to the report and previews it.
    QString previewTitle;
    QStringList firstPage;
    whenPreviewShown([&](report::PreviewWindow* window) {
        // Waits up to 10 seconds for the preview to finish laying out its pages before reading
        // them.
        EXPECT_TRUE(QTest::qWaitFor([window] { return window->layoutDone(); }, 10000));
        previewTitle = window->windowTitle();
        if (window->pageCount() > 0)
            firstPage = window->pages().page(0)->texts();
        // Escape closes the preview, which lets chooseStoredReport's Return come back.
        QTest::keyClick(window, Qt::Key_Escape);
    });
    // Index 1 is "Valor dos Bens por Setor".
    chooseStoredReport(principal, 1);
    messageBoxClosed();
    EXPECT_EQ(previewTitle, QStringLiteral("Valor dos Bens por Setor"));
    // The sector appears exactly once on the first page.
    EXPECT_TRUE(firstPage.filter(QStringLiteral("Centro Cirúrgico")).size() == 1) << firstPage.join(u'|').toStdString();
    TFormSQL* form = front<TFormSQL>();
    ASSERT_NE(form, nullptr);
    // The command also left the builder on the report it printed, report 1.
    EXPECT_EQ(form->relatorios().field(QStringLiteral("INDICE")).asInt(), 1);
    // Its run went to "Resultado", as "&Imprimir" does.
    EXPECT_EQ(child<QTabWidget>(form, "PageControl")->currentWidget()->objectName(), QStringLiteral("PageResultado"));
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();

    // A report saved in the builder gets its command in name order; deleting it takes it away.
    goToTab(form, QStringLiteral("Relatórios"));
    click(form, "Incluir");
    QTableView* reports = form->grid();
    // The name is typed with trailing blanks, but the command caption shows it trimmed.
    ASSERT_TRUE(testsupport::typeInCell(reports, testsupport::insertRow(reports), 1, QStringLiteral("Bens por Marca  ")));
    auto* script = child<QPlainTextEdit>(form, "w_Script");
    script->setFocus();
    testsupport::typeText(script, QStringLiteral("SELECT MARCA, COUNT(*) AS QTDE FROM BENSATONIO GROUP BY 1"));
    click(form, "Confirmar");
    ASSERT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();
    // The new report is placed by name order, and the object names after it are renumbered.
    EXPECT_EQ(catalogueCommands(principal), (Commands{{QStringLiteral("Opcao3100"), QStringLiteral("Bens Adquiridos no Período")},
                                                      {QStringLiteral("Opcao3101"), QStringLiteral("Bens por Marca")},
                                                      {QStringLiteral("Opcao3102"), QStringLiteral("Valor dos Bens por Setor")}}));

    // With the builder open on another report, the command prints the one it names.
    QTemporaryDir dir;
    testsupport::PdfOutput pdf(dir.filePath(QStringLiteral("porNome.pdf")));
    form->setOutput(&pdf);
    // Moves the builder to report 1 before using the menu.
    click(form, "Button1");
    // Index 1 is now "Bens por Marca".
    chooseStoredReport(principal, 1);
    if (form->job().running()) {
        QEventLoop loop;
        QObject::connect(form, &TFormSQL::runEnded, &loop, &QEventLoop::quit);
        loop.exec();
    }
    EXPECT_EQ(pdf.tags, QList<int>{0});
    EXPECT_TRUE(pdf.all().contains(QStringLiteral("Bens por Marca"))) << pdf.all().toStdString();
    // Printing by name moved the builder to the printed report.
    EXPECT_EQ(form->relatorios().field(QStringLiteral("RELATORIO")).asString().trimmed(), QStringLiteral("Bens por Marca"));

    prompter.answer(data::Button::Yes);
    click(form, "Excluir");
    // Deleting the report takes its command away and renumbers the rest.
    EXPECT_EQ(catalogueCommands(principal), (Commands{{QStringLiteral("Opcao3100"), QStringLiteral("Bens Adquiridos no Período")},
                                                      {QStringLiteral("Opcao3101"), QStringLiteral("Valor dos Bens por Setor")}}));
}

TEST_F(SqlBuilderTest, CancelStopsAPrintWhoseRowsAreStillComingAndTheBuilderGoesOn)
{
    TFormSQL* form = open();
    ASSERT_NE(form, nullptr);
    click(form, "Alterar");
    auto* script = child<QPlainTextEdit>(form, "w_Script");
    script->setFocus();
    script->selectAll();
    // A statement that finds its rows slowly: the server is still reading when the print begins.
    testsupport::typeText(script, QStringLiteral("SELECT A.PLACA AS SETOR, 1 AS QUANTIDADE, 2 AS VALOR FROM BENSATONIO A, BENSATONIO B, "
                                                 "BENSATONIO C, BENSATONIO D WHERE A.VALOR + B.VALOR + C.VALOR + D.VALOR < 0"));
    // The slow statement is stored, so both the grid's run and the print use it.
    click(form, "Confirmar");
    ASSERT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();

    // Counts the query user's statements in the monitored state. Each call reads in a new
    // transaction.
    auto runningStatements = [this] {
        return scalar(bensat(), QStringLiteral("SELECT COUNT(*) FROM MON$STATEMENTS S JOIN MON$ATTACHMENTS A ON A.MON$ATTACHMENT_ID = "
                                               "S.MON$ATTACHMENT_ID WHERE A.MON$USER = 'BENSAT_CONSULTA' AND S.MON$STATE = 1"));
    };
    QString status;
    qint64 afterCancel = -1;
    whenPreviewShown([&](report::PreviewWindow* preview) {
        // The grid's run and the print's both on the server, the preview still answering.
            while (runningStatements() < 2)
            QCoreApplication::processEvents();
        auto* cancelar = preview->findChild<QPushButton*>(QStringLiteral("w_Cancelar"));
        ASSERT_NE(cancelar, nullptr);
        ASSERT_TRUE(cancelar->isVisible());
        QTest::mouseClick(cancelar, Qt::LeftButton);
        // The status label is read right after the preview's cancel.
        status = preview->findChild<QLabel*>(QStringLiteral("w_Situacao"))->text();
        afterCancel = runningStatements();
        QTest::keyClick(preview, Qt::Key_Escape);
    });
    // "Imprimir" starts the grid's run and the print's. The preview callback queued above then
    // cancels the print.
    click(form, "BotaoImprimir");
    messageBoxClosed();
    EXPECT_EQ(status, QStringLiteral("Relatório cancelado: 0 páginas"));
    EXPECT_EQ(afterCancel, 1); // the grid's run goes on until its own Cancelar
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();

    QEventLoop loop;
    QObject::connect(form, &TFormSQL::runEnded, &loop, &QEventLoop::quit);
    // The grid's run is still active after the print was cancelled.
    ASSERT_TRUE(form->job().running());
    click(form, "BotaoCancelar");
    loop.exec();
    // The grid's cancel reports its own message.
    EXPECT_EQ(prompter.texts(), QStringList{reports::SqlReportRunner::kCancelled});
    prompter.clear();

    // The builder goes on: the report restored, run and printed again.
    child<QTabWidget>(form, "PageControl")->setCurrentIndex(0);
    click(form, "Alterar");
    script->setFocus();
    script->selectAll();
    testsupport::typeText(script, QStringLiteral("SELECT S.DESCRICAO AS SETOR, COUNT(*) AS QUANTIDADE, SUM(B.VALOR) AS VALOR FROM BENSATONIO B "
                                                 "LEFT JOIN SETOR S ON S.SETOR = B.SETOR WHERE B.BAIXA IS NULL GROUP BY 1 ORDER BY 3 DESC"));
    click(form, "Confirmar");
    // The restored script runs again, giving the usual first sector.
    atualizar(form);
    EXPECT_EQ(form->result().text(0, 0), QStringLiteral("Centro Cirúrgico"));
    const QString pageLabel = testsupport::previewShownBy([form] { click(form, "BotaoImprimir"); });
    // The reprint completes with a single page.
    EXPECT_EQ(pageLabel, QStringLiteral("Página 1 de 1"));
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();
}
