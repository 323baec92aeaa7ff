// main() of every test program: a QApplication (offscreen under ctest) around GoogleTest.
#include <QApplication>
#include "TestDb.h"
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    tarn::test::DropTemplates();
    return result;
}
