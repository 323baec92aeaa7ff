// wangwu's 物资进库单据 on the demo company: a document whose 单据编号 is left blank is saved,
// as the demo's own other stock-ins carry numbers of their own.
#include "DemoFlowFixture.h"
#include "inventory/TfrmInv_InputRec.h"
#include "platform/db/DataSet.h"
#include "platform/ui/RowInspector.h"
#include "shared/StockDocs.h"

using namespace tarn;

namespace {

using StockInFlow = test::DemoFlowTest;

// Fills a stock-in by writing straight to the document's data sets and calling the form's exit
// handlers, since no focus leaves a cell here to set them off. The header is filled first, then
// one line in the order item, location, quantity, each followed by its handler. BitBtn3Click then
// saves it, and the tables are counted to judge the result.
TEST_F(StockInFlow, ABlankNumberedStockInIsSaved)
{
    TARN_REQUIRE_DB();
    ASSERT_TRUE(LogIn(QStringLiteral("wangwu")));
    auto* form = Open<inventory::TfrmInv_InputRec>(QStringLiteral("INVINDOC"));
    ASSERT_NE(form, nullptr);
    db::Connection& conn = dm->Data_01();
    const int before = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE OPERATE_TYPE = 'OTHER' "
                                                  "AND Transaction_type = 'I'"))
                           .toInt();

    // Found goods of a priced item, put where the form proposes; 单据编号 stays blank.
    db::DataSet& h = form->Document().header();
    const QString dept = conn.scalar(QStringLiteral("SELECT MIN(CODE) FROM HR_dept")).toString().trimmed();
    SetCell(h, 0, "VENDOR_CODE", dept);
    SetCell(h, 0, "vendor_name", conn.scalar(QStringLiteral("SELECT NAME FROM HR_dept WHERE CODE = ?"), {dept}).toString().trimmed());
    SetCell(h, 0, "COMMENT", QStringLiteral("盘点盘盈"));
    // The name is given only if the form proposed none.
    if (CellText(h, 0, "OPERATE_DOC_NAME").isEmpty())
        SetCell(h, 0, "OPERATE_DOC_NAME", QStringLiteral("盘盈"));
    form->inspector()->refresh();
    // Guards the premise of the test: neither the form nor the refresh has filled in a number.
    ASSERT_TRUE(CellText(h, 0, "OPERATE_DOC_CODE").isEmpty());
    const QString item =
        conn.scalar(QStringLiteral("SELECT MIN(CODE) FROM inv_items WHERE CODE LIKE '1%' AND COALESCE(INV_PRICE_UNIT, 0) > 0"))
            .toString()
            .trimmed();
    // MIN over no rows gives null, which reads as an empty text, so a demo without such an item
    // stops here.
    ASSERT_FALSE(item.isEmpty());
    ASSERT_TRUE(form->addLine());
    db::DataSet& lines = form->Document().lines();
    SetCell(lines, 0, "ITEM_CODE", item);
    form->ItemExit(0);
    // The test never writes a location, so one found here was proposed by the form.
    ASSERT_FALSE(CellText(lines, 0, "WAREHOUSE_AREA_LOCATION_CODE").isEmpty()) << "no location proposed for " << item.toStdString();
    form->LocationExit(0);
    SetCell(lines, 0, "Trans_QUANTITY", 5);
    form->PriceQtyExit(0);

    // The posting question (and the voucher's, should it ask).
    op.answerConfirm(true);
    op.answerConfirm(true);
    EXPECT_TRUE(form->BitBtn3Click()) << op.texts().join(u'|').toStdString();
    // Looks for state and blank number together; exactly 1 also needs the demo to hold no such
    // document beforehand.
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE OPERATE_TYPE = 'OTHER' "
                                         "AND Transaction_type = 'I' AND CUR_STATE = '8' AND COALESCE(OPERATE_DOC_CODE, '') = ''"))
                  .toInt(),
              1);
    // The total over all states grows by one, so a document was added and not an existing one
    // changed.
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE OPERATE_TYPE = 'OTHER' "
                                         "AND Transaction_type = 'I'"))
                  .toInt(),
              before + 1);
}

} // namespace
