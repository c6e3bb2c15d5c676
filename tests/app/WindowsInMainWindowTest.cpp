// Module windows as the user meets them: opened by the main window's commands inside its
// window area, switched away from and back.
#include "support/GridTyping.h"
#include "support/MainWindowFixture.h"

#include <assets/TCad_Bensat.h>
#include <assets/TCad_Computer.h>
#include <assets/TCad_Grupo1.h>
#include <assets/TCad_Impressor.h>
#include <db/Statement.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

class WindowsInMainWindowTest : public testsupport::MainWindowFixture {
protected:
    template <class W>
    static W* child(QWidget* form, const char* name)
    {
        W* w = form ? form->findChild<W*>(QString::fromLatin1(name)) : nullptr;
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static void click(QWidget* form, const char* button) { QTest::mouseClick(child<QPushButton>(form, button), Qt::LeftButton); }

    // A change another workstation commits meanwhile.
    void elsewhere(const QString& sql)
    {
        db::Connection other = t.attach(suite, QStringLiteral("bensat"));
        db::Transaction tr(other);
        db::Statement::exec(tr, sql);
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
    const int group = asset->bensat().dataset().field(QStringLiteral("GRUPO")).asInt();
    tabs->setCurrentIndex(1);

    elsewhere(QStringLiteral("insert into GRUPO1 (GRUPO, DESCRICAO, GRUPOP) values (990, 'Sub-grupo de outro posto', %1)").arg(group));
    messageBoxClosed();
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_LT(subGrupo->findText(QStringLiteral("Sub-grupo de outro posto")), 0);

    command(QStringLiteral("Cadastr&o de Sub-Grupo"));
    auto* subGroups = front<assets::TCad_Grupo1>();
    ASSERT_NE(subGroups, nullptr);
    click(subGroups, "Incluir");
    testsupport::typeText(child<QLineEdit>(subGroups, "w_Nome"), QStringLiteral("Cadeiras de rodas"));
    ASSERT_TRUE(testsupport::typeInCell(subGroups->grid(), testsupport::insertRow(subGroups->grid()), 2, QString::number(group)));
    click(subGroups, "Confirmar");
    ASSERT_EQ(child<QLabel>(subGroups, "Estado")->text(), QStringLiteral("Navegando..."));

    command(QStringLiteral("&Bensatonio"));
    ASSERT_EQ(front<assets::TCad_Bensat>(), asset);
    EXPECT_EQ(tabs->currentIndex(), 0); // "Dados Gerais"
    EXPECT_GE(subGrupo->findText(QStringLiteral("Cadeiras de rodas")), 0);
    EXPECT_GE(subGrupo->findText(QStringLiteral("Sub-grupo de outro posto")), 0);
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();
}

TEST_F(WindowsInMainWindowTest, ComputersAndPrintersReadWhatOtherWindowsAndWorkstationsChangedWhenBroughtBack)
{
    command(QStringLiteral("&Computadores"));
    auto* computers = front<assets::TCad_Computer>();
    ASSERT_NE(computers, nullptr);
    command(QStringLiteral("&Impressoras"));
    auto* printers = front<assets::TCad_Impressor>();
    ASSERT_NE(printers, nullptr);
    auto* computador = child<QComboBox>(printers, "w_Computador");
    const int listed = computador->count();

    elsewhere(QStringLiteral("INSERT INTO COMPUTADOR (INDICE, DESCRICAO) VALUES (901, 'PC-Novo')"));
    messageBoxClosed();
    EXPECT_EQ(computador->count(), listed);
    command(QStringLiteral("&Computadores"));
    EXPECT_TRUE(computers->controller().dataset().locate({QStringLiteral("INDICE")}, {901}));
    command(QStringLiteral("&Impressoras"));
    EXPECT_EQ(computador->count(), listed + 1);
}
