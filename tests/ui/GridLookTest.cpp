#include <ui/GridLook.h>

#include <QDir>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QImage>
#include <gtest/gtest.h>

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
    QTemporaryDir exe;
    QDir(exe.path()).mkdir(QStringLiteral("figuras"));
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(QDir(exe.path()).filePath(QStringLiteral("figuras/gravar.bmp")), "BMP"));
    QPushButton b[9];
    QAbstractButton* const buttons[9] = {&b[0], &b[1], &b[2], &b[3], &b[4], &b[5], &b[6], &b[7], &b[8]};
    ui::CarregaBotoes(exe.path(), buttons);
    EXPECT_FALSE(b[7].icon().isNull());
    EXPECT_TRUE(b[0].icon().isNull());
}
