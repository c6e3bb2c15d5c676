// Test main for programs that build widgets: a QApplication on the offscreen platform.
#include <db/LocalTime.h>

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    db::nameLocalTimeZone();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
