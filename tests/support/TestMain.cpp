// main() of every test program: a QApplication (offscreen under ctest) around GoogleTest.
#include <QApplication>
#include <QTemporaryDir>
#include <QThread>
#include "OperatorActs.h"
#include "TestDb.h"
#include "platform/os/ProgramFault.h"
#include <gtest/gtest.h>

namespace tarn::test {

namespace {

OperatorActWatcher* actWatcher = nullptr;

// What the operator does to a widget: a click, a key, the wheel, a context menu.
bool IsOperatorActOnAWidget(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

// What the program runs afterwards, on its own (a 0-timer or a queued call a click posted: a
// list's page following its row, a long run's completion, a deferred close), and a key matched
// as a shortcut (QTest::keyClick reaches a QShortcut or QAction so, not as a key press): the test
// never sends these for its own setting up, whatever object they reach.
bool IsOperatorActOnAnyObject(QEvent::Type type)
{
    switch (type) {
    case QEvent::Timer:
    case QEvent::MetaCall:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
        return true;
    default:
        return false;
    }
}

// The application of the test programs: tells the watcher about the acts above.
class TestApplication final : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        // Only the main thread's events are acts, and only it touches the state below: an event
        // of another thread (a worker's timer or queued call) is delivered as it is.
        if (QThread::currentThread() != mainThread_)
            return QApplication::notify(receiver, event);
        if (!actWatcher || acting_
            || !(IsOperatorActOnAnyObject(event->type())
                 || (IsOperatorActOnAWidget(event->type()) && receiver->isWidgetType())))
            return QApplication::notify(receiver, event);
        OperatorActWatcher* watcher = actWatcher;
        acting_ = true;
        watcher->actBegins();
        bool result = false;
        try {
            result = QApplication::notify(receiver, event);
        } catch (...) {
            acting_ = false;
            if (actWatcher == watcher)
                watcher->actEnds();
            throw;
        }
        acting_ = false;
        if (actWatcher == watcher) // the test did not end meanwhile
            watcher->actEnds();
        return result;
    }

private:
    QThread* const mainThread_ = QThread::currentThread(); // built by main()
    bool acting_ = false;
};

} // namespace

void SetOperatorActWatcher(OperatorActWatcher* watcher)
{
    actWatcher = watcher;
}

} // namespace tarn::test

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
    tarn::test::TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // A fault the program reports of itself (a question asked while a transaction is open)
    // fails the test it happens in.
    tarn::SetProgramFaultHandler([](const QString& fault) { ADD_FAILURE() << "program fault: " << fault.toStdString(); });
    const int result = RUN_ALL_TESTS();
    tarn::test::DropTemplates();
    return result;
}
