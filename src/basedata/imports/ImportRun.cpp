/*
 * Ties the enabled state of a dialog's widgets to the started and finished signals of its run, and
 * refuses the close event while that run is going.
 */
#include "basedata/imports/ImportRun.h"
#include "platform/db/Connection.h"
#include "platform/ui/LongRun.h"
#include "shared/TdmUpdata.h"
#include <QCloseEvent>
#include <QList>
#include <QPointer>
#include <QWidget>

namespace tarn::basedata {

ui::LongRun* NewImportRun(QWidget* dialog, TdmUpdata& dm, std::initializer_list<QWidget*> locked)
{
    auto* run = new ui::LongRun(dialog, dm.Data_01().params(), &dm.Op());
    // QPointer turns null when its widget is deleted, so the lambda, which keeps its own copy of
    // the list, skips widgets that are gone.
    QList<QPointer<QWidget>> widgets;
    for (QWidget* w : locked)
        widgets << w;
    const auto lock = [widgets](bool running) {
        for (const QPointer<QWidget>& w : widgets)
            if (w)
                w->setEnabled(!running);
    };
    QObject::connect(run, &ui::LongRun::started, dialog, [lock] { lock(true); });
    QObject::connect(run, &ui::LongRun::finished, dialog, [lock] { lock(false); });
    return run;
}

bool KeptOpenWhileRunning(const ui::LongRun& run, QCloseEvent* event)
{
    if (!run.isRunning())
        return false;
    event->ignore();
    return true;
}

} // namespace tarn::basedata
