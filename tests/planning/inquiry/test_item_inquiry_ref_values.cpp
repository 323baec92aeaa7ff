// The item inquiry's stock lots when the reference values' set-up (row 511001) cannot be read.
#include "InquiryFixture.h"
#include "OpenedForm.h"
#include "RefValueSetUpFault.h"
#include "planning/inquiry/TfrmQryItem_1.h"

using namespace tarn;

namespace {

using ItemInquiryRefValues = test::InquiryTest;

TEST_F(ItemInquiryRefValues, AFailedReadOfTheSetUpIsShownAndShowsNoReferenceColumn)
{
    test::BreakRefValueSetUp(c(), 4);
    std::unique_ptr<planning::TfrmQryItem_1> form;
    ASSERT_NO_THROW(form = std::make_unique<test::OpenedForm<planning::TfrmQryItem_1>>(*dm));
    test::ExpectNoRefValueColumns(op, *form->GridInv.model, {"CODE", "LOCATION_CODE", "Qty_LotCanUse", "REMARK"});
}

} // namespace
