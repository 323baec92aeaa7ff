/*
 * Gives the hand-line dialog of the purchase plan its subcontract title and messages; saving and
 * cancelling stay with the base class.
 */
#include "planning/purchase/TfrmPlanSCRHand.h"
#include "shared/TdmUpdata.h"

namespace tarn::planning {

TfrmPlanSCRHand::TfrmPlanSCRHand(TdmUpdata& dm, const PlanKind& kind, int runId, const QString& sourceType, QWidget* parent)
    : TfrmPlanPRHand(dm, kind, runId, sourceType, parent)
{
    setObjectName(QStringLiteral("frmPlanSCRHand"));
    setWindowTitle(QStringLiteral("增加外协计划"));
}

QString TfrmPlanSCRHand::RefusalText(const QString& key) const
{
    // Section is this class's own constant and hides the base's; other keys fall back to the
    // purchase dialog's text.
    if (key == u"MSG01")
        return Dm().GetMsg(QString::fromLatin1(Section), key);
    return TfrmPlanPRHand::RefusalText(key);
}

QString TfrmPlanSCRHand::CancelQuestion() const
{
    return Dm().GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG02"));
}

} // namespace tarn::planning
