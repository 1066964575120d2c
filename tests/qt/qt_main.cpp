// The Qt host tests' main: the display first, then one QApplication for every test.
#include "qt_fixture.h"

#include <QApplication>

#include <cstring>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no display at all.
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    StartTestDisplay();
    QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    int result;
    {
        QApplication app(argc, argv);
        app.setQuitOnLastWindowClosed(false);
        result = RUN_ALL_TESTS();
    }
    StopTestDisplay();
    return result;
}
