// Helpers of the programs that render the screenshots in docs/screenshots (scripts/screenshots.sh
// runs them offscreen on a fresh demo company).
#pragma once
#include "platform/os/Logging.h"
#include "platform/os/YesOperator.h"
#include <QAbstractAnimation>
#include <QApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>

namespace tarn::test {

// Answers every question with yes, so that the window closes and ends its session.
using YesOperator = tarn::YesOperator;

// Copies a folder with everything below it (the program folder's resources).
inline bool CopyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QFileInfo& fi : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = QDir(to).filePath(fi.fileName());
        if (fi.isDir() ? !CopyFolder(fi.filePath(), target) : !QFile::copy(fi.filePath(), target))
            return false;
    }
    return true;
}

// Lets queued events (layouts, deferred slots) run before a window is grabbed, and Qt's own
// short animations (the fade-in of a line edit's clear button) reach their end.
inline void Settle()
{
    QElapsedTimer waited;
    waited.start();
    do
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    while (waited.elapsed() < 300);
}

// A program folder of its own (the shipped resources: messages, report folder, help) and a
// settings store of its own, in a temporary folder, so that every run starts the same.
class ScreenshotHome {
public:
    ScreenshotHome()
    {
        os::InstallToolLogging();
        QApplication::setCursorFlashTime(0); // a text cursor that does not blink is drawn the same each run
        qputenv("TARN_SETTINGS_DIR", dir_.filePath(QStringLiteral("settings")).toLocal8Bit());
        qputenv("TMPDIR", dir_.path().toLocal8Bit());
        ok_ = dir_.isValid() && CopyFolder(QStringLiteral(TARN_SOURCE_DIR "/resources"), programDir());
    }
    bool ok() const { return ok_; }
    QString programDir() const { return dir_.filePath(QStringLiteral("prog")); }

private:
    QTemporaryDir dir_;
    bool ok_ = false;
};

// The output folder of the pictures (made when missing).
inline QString OutputFolder(const QString& path)
{
    const QString out = QDir(path).absolutePath();
    QDir().mkpath(out);
    return out;
}

// Qt's animations run on a clock of their own, so a picture taken while one runs (the busy
// bar of a long run, a fade-in) would show whatever frame the machine's load lets it reach.
// Each is put at one frame: a finite one at its end, an endless one at its start.
inline void PinAnimations(QWidget& widget)
{
    // One that ends may delete others (a group its members): each is looked at while it lives.
    QList<QPointer<QAbstractAnimation>> animations;
    for (QAbstractAnimation* animation : widget.findChildren<QAbstractAnimation*>())
        animations.append(animation);
    for (const QPointer<QAbstractAnimation>& animation : std::as_const(animations)) {
        if (!animation || animation->state() != QAbstractAnimation::Running)
            continue;
        const int total = animation->totalDuration();
        animation->setCurrentTime(total < 0 ? 0 : total);
    }
}

// Shows a function form as the operator finds it (a tab of the main window) while its picture
// is taken: the widget to draw then, nullptr for a widget that is not a function form.
class PictureHost {
public:
    virtual ~PictureHost() = default;
    virtual QWidget* Host(QWidget& form) = 0;
    // After the hosted form was laid out, before it is drawn.
    virtual void Shown(QWidget&) {}
};

// The host of the program's pictures; none: each widget is drawn as it stands.
inline PictureHost*& CurrentPictureHost()
{
    static PictureHost* host = nullptr;
    return host;
}

// Saves the widget as it is drawn into out/name (a function form as the tab of the main window
// that a host shows it in); false (and a line on stderr) when it fails.
inline bool SavePicture(QWidget& widget, const QString& out, const QString& name)
{
    QWidget* shown = CurrentPictureHost() ? CurrentPictureHost()->Host(widget) : nullptr;
    Settle();
    if (shown)
        CurrentPictureHost()->Shown(widget);
    QWidget& drawn = shown ? *shown : widget;
    PinAnimations(drawn);
    if (drawn.grab().save(QDir(out).filePath(name)))
        return true;
    std::fprintf(stderr, "screenshots: %s was not written\n", qPrintable(name));
    return false;
}

// The open top-level window of that object name, nullptr when there is none.
inline QWidget* TopLevel(const QString& objectName)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == objectName && w->isVisible())
            return w;
    return nullptr;
}

} // namespace tarn::test
