// The main of every Qt test executable: the QApplication the toolkit needs,
// then the test cases. The platform (offscreen or xcb) comes from
// QT_QPA_PLATFORM, set by the test registration.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
