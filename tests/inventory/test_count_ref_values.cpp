// The stock count's lines when the reference values' set-up (row 511001) cannot be read.
#include "InventoryFixture.h"
#include "OpenedForm.h"
#include "RefValueSetUpFault.h"
#include "inventory/counts/TfrmInv_CheckOp.h"

using namespace tarn;

namespace {

using CountRefValues = test::InventoryTest;

TEST_F(CountRefValues, AFailedReadOfTheSetUpIsShownAndShowsNoReferenceColumn)
{
    test::BreakRefValueSetUp(c(), 1);
    test::OpenedForm<inventory::TfrmInv_CheckOp> form(*dm);
    test::ExpectNoRefValueColumns(op, *form.linesModel(), {"Item_CODE", "Location_Check_QUANTITY", "COMMENT"});
}

} // namespace
