/*
 * Sets up empty tables and runs database steps on behalf of its callers, which fill the rows and
 * decide how to go on after a failure.
 */
#include "shell/ImWidgets.h"
#include "platform/db/DbError.h"
#include "platform/os/Operator.h"
#include "shared/TdmUpdata.h"
#include <QHeaderView>
#include <QTableWidget>

namespace tarn {

QTableWidget* NewImGrid(QWidget* parent, const char* name, const QStringList& captions)
{
    auto* grid = new QTableWidget(0, captions.size(), parent);
    grid->setObjectName(QLatin1String(name));
    grid->setHorizontalHeaderLabels(captions);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

bool ImGuarded(TdmUpdata& dm, const std::function<void()>& step)
{
    try {
        step();
        return true;
    } catch (const db::DbError& e) {
        // Only db::DbError ends here; other exceptions pass on to the caller. Nothing here undoes
        // what the step did before it threw.
        dm.Op().showError(e.message(), TdmUpdata::ProgramTitle());
        return false;
    }
}

} // namespace tarn
