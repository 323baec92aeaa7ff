// The main window's part of the messaging: its page, the poll thread's start after the login
// and its end before the data modules go, and the pause of the planning runs.
#include "platform/db/Connection.h"
#include "shared/TdmUpdata.h"
#include "shell/TImPage.h"
#include "shell/TThreadQuery.h"
#include "shell/TfrmMain.h"
#include <QTimer>

namespace tarn {

void TfrmMain::BuildImPage(QWidget* smallHost)
{
    im_ = new TImPage(dm_, pageMain, tabIM_local, smallHost, this);
    im_->SetPauseHook([this](bool timerEnabled, bool paused) { PauseIm(timerEnabled, paused); });
}

void TfrmMain::StartIm()
{
    if (imThread_ || !dm_.IsConnected())
        return;
    imThread_ = std::make_unique<TThreadQuery>(dm_.Data_01().params());
    im_->SetThread(imThread_.get());
    imThread_->start();
}

void TfrmMain::StopIm()
{
    if (!imThread_)
        return;
    imThread_->Stop();
    if (im_)
        im_->SetThread(nullptr);
    imThread_.reset();
}

void TfrmMain::PauseIm(bool timerEnabled, bool paused)
{
    if (timerEnabled)
        Timer2->start();
    else
        Timer2->stop();
    if (imThread_)
        imThread_->SetPaused(paused);
    if (im_ && !paused)
        im_->UpdateRequest(true);
}

} // namespace tarn
