// The estimate lists driven offscreen: purchase lines estimated, corrected and submitted one by
// one and in a batch on the worker, a vendor without rates refused with its message, and a work
// order estimated from its operations and submitted.
#include "FinanceFixture.h"
#include "OpenedForm.h"
#include "finance/costs/TCostEstimateForm.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/EditableGrid.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "platform/ui/LongRun.h"
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QLineEdit>

using namespace tarn;

namespace {

// Drives the purchase-line and work-order estimate forms through their handlers, and checks both
// the rows they list and the rows they write. The fixture seeds receipts and issues that later
// tests extend; a test then opens a form, queries, and estimates the current row or the ticked
// ones. An estimate is stored in a cost table of its own, and submitting carries it to the
// receipt's line and takes the order off the unsubmitted list. The order of calls matters: rates
// come before an estimate, and an estimate before its submission. Batches run on a worker, so
// their results are read only after waiting for it.
class EstimateForms : public test::FinanceTest {
protected:
    void SetUp() override
    {
        FinanceTest::SetUp();
        // A skip raised in the base SetUp leaves only that function, so this one must return as
        // well before it uses the connection.
        if (IsSkipped())
            return;
        c().exec(QStringLiteral("INSERT INTO inv_items (id, CODE, INV_PRICE_UNIT) VALUES (1, 'P-1', 2), (3, 'W-1', 9)"));
        // Only vendor 1 gets rates. Vendor 2 stays without a row, which is what the batch later
        // trips over.
        c().exec(QStringLiteral("INSERT INTO Vendor_Cost (Venid, ManPrice_SE, ManPrice_Type) VALUES (1, 50, 'F')"));
        c().exec(QStringLiteral("INSERT INTO PO_HEADERS_ALL (id, PO_CODE, STATUS_CODE, VENDOR_ID, VENDOR_CODE) VALUES "
                                "(1, 'PO1', '8', 1, 'V1'), (2, 'PO2', '8', 2, 'V2')"));
        c().exec(QStringLiteral("INSERT INTO PO_LINE_ALL (id, HEADER_ID, ITEM_ID, ITEM_CODE, UNIT_PRICE, QTY_ACCEPT, "
                                "ACT_ACCEPT_DATE) VALUES (1, 1, 1, 'P-1', 2, 100, '2024-02-20 10:00:00'), "
                                "(2, 1, 1, 'P-1', 1, 10, '2024-02-21 10:00:00'), (3, 2, 1, 'P-1', 1, 10, '2024-02-22 10:00:00')"));
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE) VALUES "
                                "(10, 'I', 'PO'), (20, 'I', 'WIP'), (30, 'O', 'WIP')"));
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, SOURCE_LINE_ID, ITEM_ID, "
                                "Trans_QUANTITY) VALUES (101, 10, 1, 1, 100), (102, 10, 2, 1, 10), (201, 20, 1, 3, 5), "
                                "(301, 30, 1, 1, 10)"));
    }
};

TEST_F(EstimateForms, PurchaseLinesEstimatedCorrectedAndSubmitted)
{
    test::OpenedForm<finance::Tfrm_FCOPO> form(*dm);
    // The range opens exactly one day before the earliest seeded acceptance, 2024-02-20 10:00.
    EXPECT_EQ(form.dtpBegin->dateTime(), QDateTime(QDate(2024, 2, 19), QTime(10, 0)));
    // The end is set by hand so that all three acceptances, 20 to 22 February, fall inside the
    // range.
    form.dtpEnd->setDateTime(QDateTime(QDate(2024, 3, 2), QTime(0, 0)));
    form.btnQueryClick();
    QCoreApplication::processEvents();
    ASSERT_EQ(form.rowCount(), 3);
    // Estimates the current line alone, which is why the cost grid holds one row although three
    // lines are listed.
    ASSERT_TRUE(form.btnNewCoseClick());
    ASSERT_EQ(form.gridCost->rowCount(), 1);
    // Unit price 2 times accepted quantity 100.
    EXPECT_DOUBLE_EQ(form.gridCost->value(0, QStringLiteral("MtrlPrice_SE")).toDouble(), 200);
    // The operator corrects the labour before submitting.
    c().exec(QStringLiteral("UPDATE Po_LINE_Cost SET ManPrice_SE = 40 WHERE PoLid = 1"));
    ASSERT_TRUE(form.btnSaveClick()) << op.lastText().toStdString();
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT ManPrice_SE FROM Trans_Lines_Cost WHERE TransLid = 101")), 40);
    EXPECT_EQ(form.rowCount(), 2);
    // A vendor without rates is refused with its message; the batch stops there.
    form.tickAll(true);
    // A true result means only that the batch has started; a refusal inside it comes out through
    // the message after the wait.
    ASSERT_TRUE(form.BitBtn5Click());
    ASSERT_TRUE(form.longRun().wait());
    EXPECT_EQ(op.lastText(), QStringLiteral("供应商：V2 没有设置订单费率，请设置后再试！"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Po_LINE_Cost")), 2);
    // With the rates set the batch estimates and submits the rest.
    c().exec(QStringLiteral("INSERT INTO Vendor_Cost (Venid) VALUES (2)"));
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, SOURCE_LINE_ID, ITEM_ID, "
                            "Trans_QUANTITY) VALUES (103, 10, 3, 1, 10)"));
    form.tickAll(true);
    ASSERT_TRUE(form.BitBtn5Click());
    ASSERT_TRUE(form.longRun().wait());
    form.tickAll(true);
    // Submitting comes after the wait above, because it needs the estimates the first batch
    // writes. The ticks are set again between the two.
    ASSERT_TRUE(form.BitBtn6Click());
    ASSERT_TRUE(form.longRun().wait());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PO_LINE_ALL WHERE CostOk_SE = 'Y'")), 3);
    EXPECT_EQ(form.rowCount(), 0);
    // With the box ticked the query also brings back submitted lines, which the list otherwise
    // leaves out.
    form.chkCostOk->setChecked(true);
    form.btnQueryClick();
    EXPECT_EQ(form.rowCount(), 3);
}

TEST_F(EstimateForms, WorkOrderFromItsOperations)
{
    // The issued material counts as submitted, with 60 as its material estimate; this is the
    // figure the finished item should inherit.
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET CostOk_SE = 'Y' WHERE id = 301"));
    c().exec(QStringLiteral("INSERT INTO Trans_Lines_Cost (TransLid, MtrlPrice_SE) VALUES (301, 60)"));
    c().exec(QStringLiteral("INSERT INTO WIP_Main (id, WIP_CODE, INV_ITEM_ID, INV_ITEN_CODE, QTY_ACCEPT, CUR_State, "
                            "Periods_Time) VALUES (1, 'WO1', 3, 'W-1', 5, '8', '2024-02-10 00:00:00')"));
    // The rate belongs to a pair of equipment and process code, here 5 and 'A', matching the
    // work-order line inserted next.
    c().exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT_Technics (id, Equip_id, CODE, ManPrice_SE, ManPrice_Type) "
                            "VALUES (1, 5, 'A', 30, 'T')"));
    c().exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, TechCODE, Equip_CODE, equipID) VALUES (11, 1, 'A', 'EQ5', 5)"));
    c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_Detail (id, WIP_LINE_ID, ActFinishQty, ActUsedHour) VALUES (1, 11, 5, 2)"));
    test::OpenedForm<finance::Tfrm_FCOWIP> form(*dm);
    // Part of the item code W-1 is enough. The order's own code WO1 does not contain this text, so
    // the match is on the item.
    form.edtCode->setText(QStringLiteral("W-"));
    form.btnQueryClick();
    QCoreApplication::processEvents();
    ASSERT_EQ(form.rowCount(), 1);
    ASSERT_TRUE(form.btnNewCoseClick()) << op.lastText().toStdString();
    ASSERT_EQ(form.gridCost->rowCount(), 1);
    // Type 'T' goes by used hours: 30 x 2 = 60. By the 5 finished pieces it would be 150.
    EXPECT_DOUBLE_EQ(form.gridCost->value(0, QStringLiteral("ManPrice_SE")).toDouble(), 60);
    ASSERT_TRUE(form.btnSaveClick()) << op.lastText().toStdString();
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT MtrlPrice_SE FROM Trans_Lines_Cost WHERE TransLid = 201")), 60);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT ManPrice_SE FROM WIP_Main_Cost WHERE Wipid = 1")), 60);
    EXPECT_EQ(form.rowCount(), 0);
}

TEST_F(EstimateForms, WorkOrderOperationsShowWhetherEstimatedAndMoveTheEstimate)
{
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET CostOk_SE = 'Y' WHERE id = 301"));
    c().exec(QStringLiteral("INSERT INTO WIP_Main (id, WIP_CODE, INV_ITEM_ID, INV_ITEN_CODE, QTY_ACCEPT, CUR_State, "
                            "Periods_Time) VALUES (1, 'WO1', 3, 'W-1', 5, '8', '2024-02-10 00:00:00')"));
    c().exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT_Technics (id, Equip_id, CODE, ManPrice_SE, ManPrice_Type) "
                            "VALUES (1, 5, 'A', 30, 'T')"));
    c().exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, TechCODE, Equip_CODE, equipID, QTY_CHECK_PASSED, TIME_NEED_IN_HOUR) "
                            "VALUES (11, 1, 'A', 'EQ5', 5, 4, 3), (12, 1, 'B', 'EQ6', 6, 5, 1), (13, 1, 'C', 'EQ5', 5, 0, 1)"));
    // Line 13 has no completion record: it is neither listed nor costed.
    c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_Detail (id, WIP_LINE_ID, ActFinishQty, ActUsedHour) "
                            "VALUES (1, 11, 3, 1.5), (2, 11, 2, 0.5), (3, 12, 5, 1)"));
    c().exec(QStringLiteral("INSERT INTO WIP_LINES_Cost (Wipid, WipLid, ManPrice_SE) VALUES (1, 12, 7)"));
    test::OpenedForm<finance::Tfrm_FCOWIP> form(*dm);
    form.btnQueryClick();
    QCoreApplication::processEvents();
    ASSERT_EQ(form.rowCount(), 1);
    ASSERT_NE(form.gridOps, nullptr);
    // The cast is unchecked and relies on the grid's source model being a DataSetModel. The
    // pointer is kept across the estimate, so the form must refill this model and not replace it.
    auto* ops = static_cast<ui::DataSetModel*>(form.gridOps->sourceModel());
    // Reads the model afresh at each call, so the same check serves before and after the estimate.
    // Cells are trimmed, which keeps padded text columns from upsetting the comparison.
    const auto opsRows = [&] {
        QStringList out;
        for (int r = 0; r < ops->rowCount(); ++r) {
            QStringList cells;
            for (const char* f : {"TechCODE", "ActFinishQty", "ActUsedHour", "QTY_CHECK_PASSED", "TIME_NEED_IN_HOUR", "Estimated"})
                cells << ops->dataSet()->value(r, QString::fromLatin1(f)).toString().trimmed();
            out << cells.join(QLatin1Char('/'));
        }
        return out;
    };
    EXPECT_EQ(opsRows(), (QStringList{QStringLiteral("A/5/2/4/3/N"), QStringLiteral("B/5/1/5/1/Y")}));
    ASSERT_TRUE(form.btnNewCoseClick()) << op.lastText().toStdString();
    QCoreApplication::processEvents();
    // Only the flag of A changes, from N to Y; quantities and hours stay as they were.
    EXPECT_EQ(opsRows(), (QStringList{QStringLiteral("A/5/2/4/3/Y"), QStringLiteral("B/5/1/5/1/Y")}));
    ASSERT_EQ(form.gridCost->rowCount(), 2);
    for (const int line : {12, 11}) {
        form.gridOps->setCurrentSourceRow(line == 11 ? 0 : 1);
        // Selecting an operation must carry the cost grid to the row with the same WipLid. The row
        // is checked first, since a negative one means nothing is current.
        const int current = form.gridCost->currentRow();
        ASSERT_GE(current, 0);
        EXPECT_EQ(form.gridCost->value(current, QStringLiteral("WipLid")).toInt(), line);
    }
}

} // namespace
