// main() of every test program: a QApplication (offscreen under ctest) around GoogleTest.
#include <QApplication>
#include <QTemporaryDir>
#include "TestDb.h"
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Local settings of this run only: the SQLite and PostgreSQL runs of one program go side by
    // side and would otherwise read each other's remembered choices.
    QTemporaryDir settings;
    if (qEnvironmentVariableIsEmpty("TARN_SETTINGS_DIR") && settings.isValid()) {
        qputenv("TARN_RUN_SETTINGS_DIR", settings.path().toLocal8Bit());
        tarn::test::RestoreSettingsDir();
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    tarn::test::DropTemplates();
    return result;
}
