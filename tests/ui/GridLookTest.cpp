/*
 * Checks three grid helpers. The row painter must give odd records the company row colour and even
 * records white, and a selected row must take the selection colour with white text. Button
 * pictures must load only where a matching file exists under the executable folder's figuras
 * directory. Dataset-model columns marked as check box or pick list must read their values from
 * the dataset and write changes back to it, up to the table.
 */
#include <ui/GridLook.h>

#include <QDir>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QImage>
#include <gtest/gtest.h>

// Record 1 is odd, so it takes gridRow split into its red, green and blue bytes. Record 2 is even
// and stays white unless selected. When selected, the selection colour replaces both.
TEST(GridLook, OddRecordsTakeTheCompanyColourAndSelectionWins)
{
    data::CompanyColours colours;
    colours.gridRow = 0x123456;
    colours.selection = 0x000080;
    EXPECT_EQ(ui::PintaLinhaGrade(1, false, colours).background, QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(ui::PintaLinhaGrade(2, false, colours).background, QColor(Qt::white));
    EXPECT_EQ(ui::PintaLinhaGrade(2, true, colours).background, QColor(0, 0, 0x80));
    EXPECT_EQ(ui::PintaLinhaGrade(2, true, colours).text, QColor(Qt::white));
}

TEST(GridLook, ButtonPicturesAreOptional)
{
    // Only gravar.bmp is written into a temporary folder. The test therefore expects b[7] to get
    // an icon and b[0] to keep none, with no error for the pictures that are missing.
    QTemporaryDir exe;
    QDir(exe.path()).mkdir(QStringLiteral("figuras"));
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(QDir(exe.path()).filePath(QStringLiteral("figuras/gravar.bmp")), "BMP"));
    QPushButton b[9];
    // The helper takes exactly nine buttons as an array of pointers, and the test relies on
    // position 7 being the one matched with gravar.bmp.
    QAbstractButton* const buttons[9] = {&b[0], &b[1], &b[2], &b[3], &b[4], &b[5], &b[6], &b[7], &b[8]};
    ui::CarregaBotoes(exe.path(), buttons);
    EXPECT_FALSE(b[7].icon().isNull());
    EXPECT_TRUE(b[0].icon().isNull());
}

#include "support/TestDb.h"

#include <QComboBox>
#include <QTableView>
#include <db/DatasetModel.h>

TEST(GridColumns, CheckBoxAndPickListColumnsWriteThroughTheDataset)
{
    // A one-row table with ATIVO 'N' and TIPO 'Rede' is read through a DatasetModel. Its first
    // column is a check box and its second a pick list of two values.
    testsupport::TestDb t;
    db::Connection c = t.create(QStringLiteral("grid"));
    testsupport::execScript(c, QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, ATIVO CHAR(1), TIPO VARCHAR(10));"
                                              "INSERT INTO T VALUES (1, 'N', 'Rede')"));
    db::Transaction tr(c);
    db::Dataset ds(tr);
    ds.setSelectSql(QStringLiteral("select * from T"));
    ds.setModifySql(QStringLiteral("update T set ATIVO = :ATIVO, TIPO = :TIPO where ID = :OLD_ID"));
    db::DatasetModel model(&ds);
    model.setColumns({{.field = QStringLiteral("ATIVO"), .title = QStringLiteral("Ativo"), .checkBox = true},
                      {.field = QStringLiteral("TIPO"), .title = QStringLiteral("Tipo"), .pickList = {QStringLiteral("Rede"), QStringLiteral("Local")}}});
    ds.open();
    // 'N' must show as unchecked. Checking it here and choosing the second pick-list entry below
    // must, after post, leave 'S' and 'Local' in the table.
    EXPECT_EQ(model.data(model.index(0, 0), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable);
    EXPECT_TRUE(model.setData(model.index(0, 0), Qt::Checked, Qt::CheckStateRole));

    QTableView view;
    ui::PickListDelegate delegate(data::CompanyColours{});
    view.setModel(&model);
    // The delegate is expected to build a combo box holding the column's pickList entries, select
    // the row's current text, and write the chosen entry back through setModelData.
    QWidget* editor = delegate.createEditor(&view, QStyleOptionViewItem(), model.index(0, 1));
    auto* combo = qobject_cast<QComboBox*>(editor);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 2);
    delegate.setEditorData(combo, model.index(0, 1));
    EXPECT_EQ(combo->currentText(), QStringLiteral("Rede"));
    combo->setCurrentIndex(1);
    delegate.setModelData(combo, &model, model.index(0, 1));
    delete editor;
    ds.post();
    EXPECT_EQ(testsupport::firstRow(tr, QStringLiteral("SELECT ATIVO, TIPO FROM T")), (QVariantList{QStringLiteral("S"), QStringLiteral("Local")}));
}
