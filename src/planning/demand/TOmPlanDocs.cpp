/*
 * Binds the plan header and line tables to the generic table document, and stamps edited lines
 * just before that document saves them.
 */
#include "planning/demand/TOmPlanDocs.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

namespace tarn::planning {

namespace {

ui::DocumentTables PlanTables()
{
    ui::DocumentTables t;
    t.headerTable = QStringLiteral("OM_SCHEDULE_MAIN");
    t.headerKey = QStringLiteral("id");
    t.linesTable = QStringLiteral("OM_SCHEDULE_ITEMS");
    t.linesHeaderKey = QStringLiteral("MAIN_ID");
    t.linesOrder = QStringLiteral("PRODUCT_CODE, ID");
    t.stateColumn = QStringLiteral("Has_Change_Other");
    t.editableStates = {QStringLiteral("N")};
    return t;
}

} // namespace

// The key source captures dm and not this, because it is built for the base class before dm_ is
// initialised.
TOmPlanDocs::TOmPlanDocs(TdmUpdata& dm)
    : ui::TableDocument(dm.Data_01(), PlanTables(),
                        [&dm](const QString& table) { return QVariant(dm.GetNextID(table, QStringLiteral("ID"))); }),
      dm_(dm)
{
}

void TOmPlanDocs::save()
{
    db::DataSet& l = lines();
    const QString name = dm_.GlobalParams().GetUserName();
    const QDateTime now = dm_.SessionNow();
    // Rows in another state keep their stamp. Name and time are read once above, so the lines of
    // one save share them.
    for (int r = 0; r < l.rowCount(); ++r)
        if (l.rowState(r) == db::DataSet::RowState::Modified) {
            l.setValue(r, QStringLiteral("CHANGE_BY_NAME"), name);
            l.setValue(r, QStringLiteral("CHANGE_DATE"), now);
        }
    TableDocument::save();
}

} // namespace tarn::planning
