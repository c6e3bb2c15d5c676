// Report commands of the main window: the module check, then one object for the session.
#include "support/MainWindowFixture.h"

#include <db/Statement.h>
#include <reports/TFiltro.h>

#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// A filter dialog that only records the tags its buttons run with.
class TagDialog : public reports::TFiltro {
public:
    using TFiltro::TFiltro;
    // Tags that runReport received, in click order; clicking Impressora and then Tela gives {1,
    // 0}.
    std::vector<int> runs;

protected:
    // Replaces the report run with a record of its tag and does not call the base, so clicking a
    // report button produces no report.
    void runReport(int tag) override { runs.push_back(tag); }
};

class ReportCommandsTest : public testsupport::MainWindowFixture {
protected:
    // An aggregate query with no GROUP BY returns one row even when no program matches, so the
    // single fetch has a row to read: the count, then the MIN of RELATORIO and of the three menu
    // columns, all null when the count is 0.
    QVariantList program(const QString& name)
    {
        db::Transaction& tr = sgbd->transaction(data::Db::Fatura);
        db::Statement st(tr, QStringLiteral("SELECT COUNT(*), MIN(RELATORIO), MIN(MENUHORIZONTAL), MIN(MENUVERTICAL), MIN(SUBMENU) "
                                            "FROM PROGRAMASP WHERE TRIM(PROGRAMA) = :P"));
        st.setParam(QStringLiteral("P"), name);
        st.open();
        st.fetch();
        QVariantList row;
        for (int i = 0; i < 5; ++i)
            row << st.value(i);
        return row;
    }
    // Removes the program's rows and commits retaining, so the count that program() reads reflects
    // only what this test's command registers.
    void forget(const QString& name)
    {
        db::Transaction& tr = sgbd->transaction(data::Db::Fatura);
        db::Statement::exec(tr, QStringLiteral("DELETE FROM PROGRAMASP WHERE TRIM(PROGRAMA) = :P"), {{QStringLiteral("P"), name}});
        tr.commitRetaining();
    }
    // Registers a command whose dialog counts how often it was made.
    void addDialogCommand(const QString& caption, acesso::MenuPosition position, const QString& kind, int& made, TagDialog*& dialog)
    {
        // The factory captures made and dialog by reference, so both must outlive every run of the
        // command. Each call makes one modal TagDialog on the owner it is given, hands its
        // ownership to the launcher and leaves only a raw pointer in dialog.
        principal.addReportCommand({caption, position, kind, [&made, &dialog](QWidget* owner) {
                                        ++made;
                                        auto d = std::make_unique<TagDialog>(owner);
                                        d->setModal(true);
                                        dialog = d.get();
                                        return std::make_unique<acesso::DialogLauncher>(std::move(d));
                                    }});
    }
};

} // namespace

TEST_F(ReportCommandsTest, ARegisteredReportCommandChecksItsProgramOnceAndReusesItsDialog)
{
    // An entry this build leaves without a command of its own.
    const QString caption = QStringLiteral("Baixa de Bens");
    forget(QStringLiteral("Baixa de Bens"));
    int made = 0;
    TagDialog* dialog = nullptr;
    addDialogCommand(caption, {1, 7, -1}, QStringLiteral("F"), made, dialog);

    // The first run calls the factory, shows the dialog on the main window and registers the
    // program once: count 1, kind F, and the position {1, 7, -1} stored as the three menu columns.
    command(caption);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->parentWidget(), &principal);
    EXPECT_EQ(program(QStringLiteral("Baixa de Bens")), (QVariantList{1, QStringLiteral("F"), 1, 7, -1}));

    // One handler for both report buttons, told apart by their tags.
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Impressora")), Qt::LeftButton);
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Tela")), Qt::LeftButton);
    EXPECT_EQ(dialog->runs, (std::vector<int>{1, 0}));
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Fechar")), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());

    TagDialog* first = dialog;
    // The second run reuses the closed dialog: made stays 1, the same object is shown again with
    // its two recorded runs, and the program count stays 1.
    command(caption);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(dialog, first);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->runs.size(), 2u); // as it was left
    EXPECT_EQ(program(QStringLiteral("Baixa de Bens")).value(0), 1);
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();
}

TEST_F(ReportCommandsTest, TheMaintenanceListingRunsWithoutTheModuleCheckAndMisplacedCommandsAreRefused)
{
    forget(QStringLiteral("Listagem de Manutenções"));
    int made = 0;
    TagDialog* dialog = nullptr;
    // With an empty kind the command still opens its dialog, but no PROGRAMASP row is written, so
    // the count is 0.
    addDialogCommand(QStringLiteral("Listagem de Manutenções"), {1, 11, -1}, QString(), made, dialog);
    command(QStringLiteral("Listagem de Manutenções"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(program(QStringLiteral("Listagem de Manutenções")).value(0), 0);

    int other = 0;
    TagDialog* unused = nullptr;
    // Registering the Baixa de Bens caption at position {1, 6, -1} with kind F is refused by
    // addReportCommand with std::logic_error, which reaches the test through addDialogCommand.
    EXPECT_THROW(addDialogCommand(QStringLiteral("Baixa de Bens"), {1, 6, -1}, QStringLiteral("F"), other, unused), std::logic_error);
}
