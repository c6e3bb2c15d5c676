// Test main for the program's own windows: the program's application object, so errors
// escaping an event handler reach its error handler as they do in use.
#include <app/Application.h>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app::Application application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
