// The main window's messaging lists (colleagues and groups) come from the poll thread's first
// pass, on a connection of its own. A picture taken before that pass has delivered its rows
// shows the lists empty, which is what a busy machine gets within a fixed settle time; so a
// picture of the main window waits for the pass itself.
#pragma once
#include "shell/TThreadQuery.h"
#include "shell/TfrmMain.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

namespace tarn::test {

// Waits until the first poll pass has sent its rows and delivers them; false when no pass came
// within two minutes (a paused poll).
inline bool AwaitMessagingLists(TfrmMain& main)
{
    TThreadQuery* poll = main.ImThread();
    if (!poll)
        return true;
    QElapsedTimer waited;
    waited.start();
    // A pass sends its rows before the next one starts; the poke cuts the sleep between them.
    while (poll->Passes() < 2) {
        if (waited.elapsed() > 120000)
            return false;
        poll->Poke();
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    QApplication::processEvents();
    return true;
}

} // namespace tarn::test
