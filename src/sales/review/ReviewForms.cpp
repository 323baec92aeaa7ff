/*
 * Ties two menu codes to the review windows they open, so that a caller holding the registry need
 * not know the form classes.
 */
#include "sales/review/ReviewForms.h"
#include "sales/review/TfrmPlanOrderAudit.h"
#include "sales/review/TfrmTechOMSOComment.h"
#include "shared/FormRegistry.h"

namespace tarn::sales {

// Each factory creates a new window on every call and hands it the given parent, which then owns
// it.
void RegisterReviewForms(FormRegistry& registry)
{
    registry.Register(QString::fromLatin1(PlanOrderAuditCode),
                      FormOf(QString::fromLatin1(PlanOrderAuditClass),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmPlanOrderAudit(dm, parent); }));
    registry.Register(QString::fromLatin1(TechCommentCode),
                      FormOf(QString::fromLatin1(TechCommentClass),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmTechOMSOComment(dm, parent); }));
}

} // namespace tarn::sales
