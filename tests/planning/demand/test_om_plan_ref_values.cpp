// The order plan's lines when the reference values' set-up (row 511001) cannot be read.
#include "OpenedForm.h"
#include "PlanFixture.h"
#include "RefValueSetUpFault.h"
#include "planning/demand/TfrmOm_Plan.h"

using namespace tarn;

namespace {

using OmPlanRefValues = test::PlanTest;

TEST_F(OmPlanRefValues, AFailedReadOfTheSetUpIsShownAndShowsNoReferenceColumn)
{
    test::BreakRefValueSetUp(c(), 2);
    test::OpenedForm<planning::TfrmOm_Plan> form(*dm);
    test::ExpectNoRefValueColumns(op, *form.linesModel(), {"PRODUCT_CODE", "SCHEDULE_QUANTITY", "CHANGE_BY_NAME"});
}

} // namespace
