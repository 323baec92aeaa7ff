// The program's own calculator: the keyed sums (a table of key sequences), its window's
// keyboard and buttons, and the choice between the desktop's calculator and this one.
#include "platform/ui/Calculator.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace tarn::ui;

namespace {

TEST(CalculatorEngine, WorksOutTheKeyedSums)
{
    const struct {
        const char* keys;
        const char* display;
        const char* pending;
    } cases[] = {
        {"", "0", ""},
        {"12+7=", "19", ""},
        {"1.5*2=", "3", ""},
        {"6÷2×3=", "9", ""},
        {"2+3*4=", "20", ""}, // each operation as the next is keyed
        {"5-8=", "-3", ""},
        {"0.1+0.2=", "0.3", ""},
        {"1/3=", "0.333333333333333", ""},
        {"1..2", "1.2", ""},
        {".5", "0.5", ""},
        {"007", "7", ""},
        {"1234567890123456789", "123456789012345", ""}, // 15 digits at most
        {"12+", "12", "12 +"},
        {"12+3*", "15", "15 ×"},
        {"5+-3=", "2", ""}, // a second operation replaces the first
        {"5+=", "10", ""},
        {"12.=", "12", ""},
        {"9=+1=", "10", ""},  // a result goes on
        {"6/3=4", "4", ""},   // a digit after a result starts anew
        {"12+3C", "0", ""},
        {"7/0=", "不能除以零", ""},
        {"7/0=+", "不能除以零", ""}, // an error waits for C or a new number
        {"7/0=3+1=", "4", ""},
    };
    for (const auto& c : cases) {
        CalculatorEngine engine;
        engine.PressAll(QString::fromUtf8(c.keys));
        EXPECT_EQ(engine.Display(), QString::fromUtf8(c.display)) << c.keys;
        EXPECT_EQ(engine.PendingText(), QString::fromUtf8(c.pending)) << c.keys;
    }
}

TEST(CalculatorEngine, BackspaceAndUnknownKeys)
{
    CalculatorEngine engine;
    engine.PressAll(QStringLiteral("123"));
    engine.Backspace();
    EXPECT_EQ(engine.Display(), QStringLiteral("12"));
    EXPECT_FALSE(engine.Press(u'a'));
    engine.Press(u'+');
    engine.Backspace(); // the first number stands once an operation follows it
    EXPECT_EQ(engine.Display(), QStringLiteral("12"));
    engine.Press(u'8');
    engine.Backspace();
    engine.Backspace();
    EXPECT_EQ(engine.Display(), QStringLiteral("0"));
    engine.PressAll(QStringLiteral("7/0="));
    EXPECT_TRUE(engine.HasError());
    engine.Backspace();
    EXPECT_FALSE(engine.HasError());
    EXPECT_EQ(engine.Display(), QStringLiteral("0"));
}

void Type(QWidget& window, int key, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&window, &press);
}

TEST(CalculatorDialog, KeyboardAndButtons)
{
    CalculatorDialog dialog;
    dialog.show();
    for (const QChar c : QStringLiteral("12*3"))
        Type(dialog, 0, c);
    EXPECT_EQ(dialog.lblPending->text(), QStringLiteral("12 ×"));
    Type(dialog, Qt::Key_Enter);
    EXPECT_EQ(dialog.edtDisplay->text(), QStringLiteral("36"));
    Type(dialog, 0, QStringLiteral(",")); // the keypad's decimal comma
    Type(dialog, 0, QStringLiteral("5"));
    Type(dialog, Qt::Key_Backspace);
    EXPECT_EQ(dialog.edtDisplay->text(), QStringLiteral("0."));
    Type(dialog, Qt::Key_Escape); // clears; the window stays
    EXPECT_EQ(dialog.edtDisplay->text(), QStringLiteral("0"));
    EXPECT_TRUE(dialog.isVisible());

    for (const char* name : {"btn7", "btnTimes", "btn6", "btnEquals"})
        dialog.findChild<QPushButton*>(QLatin1String(name))->click();
    EXPECT_EQ(dialog.edtDisplay->text(), QStringLiteral("42"));
    dialog.findChild<QPushButton*>(QStringLiteral("btnClear"))->click();
    EXPECT_EQ(dialog.edtDisplay->text(), QStringLiteral("0"));
}

// The search path holds only the given folder while the test runs.
class SearchPath {
public:
    explicit SearchPath(const QString& folder) : saved_(qgetenv("PATH")) { qputenv("PATH", folder.toLocal8Bit()); }
    ~SearchPath() { qputenv("PATH", saved_); }

private:
    QByteArray saved_;
};

TEST(OpenCalculator, TheDesktopsWhenInstalledElseTheOwn)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    {
        SearchPath path(folder.path());
        EXPECT_TRUE(FindDesktopCalculator().isEmpty());
        EXPECT_EQ(OpenCalculator(nullptr), CalculatorOpened::Own);
        auto own = QApplication::topLevelWidgets();
        CalculatorDialog* first = nullptr;
        for (QWidget* w : own)
            if (auto* d = qobject_cast<CalculatorDialog*>(w); d && d->isVisible())
                first = d;
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(OpenCalculator(nullptr), CalculatorOpened::Own); // the same window again
        int visible = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            visible += qobject_cast<CalculatorDialog*>(w) && w->isVisible() ? 1 : 0;
        EXPECT_EQ(visible, 1);
        first->close();
    }

    // A desktop calculator on the path is started instead.
    const QString marker = folder.filePath(QStringLiteral("started"));
    QFile program(folder.filePath(QStringLiteral("xcalc")));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.write("#!/bin/sh\n: > '" + marker.toLocal8Bit() + "'\n");
    program.close();
    program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    SearchPath path(folder.path());
    EXPECT_EQ(FindDesktopCalculator(), program.fileName());
    EXPECT_EQ(OpenCalculator(nullptr), CalculatorOpened::Desktop);
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(marker) && waited.elapsed() < 10000)
        QThread::msleep(20);
    EXPECT_TRUE(QFile::exists(marker));
}

} // namespace
