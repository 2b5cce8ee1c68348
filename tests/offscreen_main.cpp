#include <gtest/gtest.h>

#include <QApplication>

// The real widgets, driven by real Qt events on the offscreen platform: no display needed.
int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Each death test runs in a fresh copy of this program, never in a fork of a Qt process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
