// What the picture, export and help services of TdmUpdata hand to the desktop. The client
// installs its help window here; tests record instead of opening anything.
#pragma once
#include "shared/TdmUpdata.h"
#include <QString>
#include <functional>

class QWidget;

namespace tarn {

struct TdmUpdata::MediaHooks {
    // Opens a file with the program registered for its type; by default the desktop's.
    std::function<void(const QString& path)> openFile;
    // Shows a help topic file (which may not exist); by default opened as a file.
    std::function<void(const QString& topicPath)> showHelp;
    // One system sound; by default the platform's beep.
    std::function<void()> beep;
    // Plays a sound file; by default with a sound player of the desktop found on the PATH,
    // else the beep.
    std::function<void(const QString& path)> playSound;
};

// Plays a sound file of the program folder (e.g. "TechFinish.wav") through the hooks above.
void PlayProgramSound(TdmUpdata& dm, const QString& fileName);

// Panel colours as the forms keep them: a Windows colour value 0x00BBGGRR above 0 is that
// colour, 0 or less the system's window colour.
void SetPanelColor(int color, QWidget& panel);

} // namespace tarn
