// The collective receipt's line when the reference values' set-up (row 511001) cannot be read.
#include "OpenedForm.h"
#include "RefValueSetUpFault.h"
#include "receiving/ReceiptFixture.h"
#include "purchasing/receiving/collect/TCollectDocPage.h"
#include "purchasing/receiving/collect/Tfrm_Po_Collect_In.h"

using namespace tarn;

namespace {

using CollectRefValues = test::ReceiptTest;

TEST_F(CollectRefValues, AFailedReadOfTheSetUpIsShownAndShowsNoReferenceColumn)
{
    test::BreakRefValueSetUp(c(), 3);
    test::OpenedForm<purchasing::Tfrm_Po_Collect_In> form(*dm);
    test::ExpectNoRefValueColumns(op, *form.docPage()->linesModel(),
                                  {"ITEM_CODE", "Trans_QUANTITY", "WAREHOUSE_AREA_LOCATION_CODE", "COMMENT"});
}

} // namespace
