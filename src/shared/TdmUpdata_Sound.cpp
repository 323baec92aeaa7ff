// Sound files of the program folder, played by a player program of the desktop.
#include "shared/TdmUpdata.h"
#include "shared/TdmUpdataMedia.h"
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QStandardPaths>

Q_DECLARE_LOGGING_CATEGORY(lcShared)

namespace tarn {

namespace {

// Players that take a sound file as their one argument, in the order they are tried.
const char* const SoundPlayerPrograms[] = {"pw-play", "paplay", "aplay", "afplay"};

void BeepOnce(TdmUpdata::MediaHooks& hooks)
{
    if (hooks.beep)
        hooks.beep();
    else
        QApplication::beep();
}

// Starts the first player found on the PATH with the file as its argument (no shell);
// false when none is found or none starts.
bool StartSoundPlayer(const QString& path)
{
    for (const char* name : SoundPlayerPrograms) {
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!program.isEmpty() && QProcess::startDetached(program, {path}))
            return true;
    }
    return false;
}

} // namespace

void PlayProgramSound(TdmUpdata& dm, const QString& fileName)
{
    const QString path = QDir(dm.ProgramDir()).filePath(fileName);
    TdmUpdata::MediaHooks& hooks = dm.Media();
    if (hooks.playSound) {
        hooks.playSound(path);
        return;
    }
    if (!QFileInfo(path).isFile()) {
        qCInfo(lcShared) << "no sound file" << path << "- beep instead";
        BeepOnce(hooks);
        return;
    }
    if (!StartSoundPlayer(path))
        BeepOnce(hooks);
}

} // namespace tarn
