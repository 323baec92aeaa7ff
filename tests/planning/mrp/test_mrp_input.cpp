// The run's input read by set queries: items, nodes, routings, stock and open component need.
#include "DmTest.h"
#include "planning/mrp/RunInput.h"
#include <gtest/gtest.h>

using namespace tarn;

// Writes a few rows per test and compares what the loaders make of them with totals worked out by
// hand. Rows that count stand beside near misses (another node, an outgoing document, a closed
// line), so a lost filter shows as a wrong sum. The loaded input is also a running balance that
// the take calls reduce, so their order matters. Released orders are checked by setting one bulk
// load against the per-item call.
class MrpInput : public test::DmTest {};

TEST_F(MrpInput, ReadsOnceWhatTheRunNeeds)
{
    DeclareAllocationBaseline([&] { // bare rows: the check keeps their offset
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, ITEM_SOURCE_TYPE, BOM_ID, LOW_LEVEL_CODE, "
                                "START_AUTO_LOT_NUMBER, FULL_LEAD_TIME, MRP_MIN_STOCK_NUM) VALUES "
                                "(1, 'A', ' wip', 10, 0, 0, 0, 0), (2, 'P', 'PO', 0, 1, 100, 3, 5)"));
        c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, INV_ITEM_ID, "
                                "COMPONENT_QUANTITY) VALUES (11, 10, 1, 2, 2), (12, 10, 1, 99, 1), (13, 10, 2, 2, 7)"));
        // Row 3 is item 1's too, but on node 77 while its BOM_ID is 10, so it stays out.
        c().exec(QStringLiteral("INSERT INTO BOM_PDT_items_Technics (id, BOM_PDT_ID, Inv_item_id, QUANTITY, WIP_SameNum) "
                                "VALUES (1, 10, 1, 60, 10), (2, 10, 1, 120, 1), (3, 77, 1, 5, 1)"));
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, CUR_STATE) VALUES (1, 'I', '3'), (2, 'O', '3')"));
        // Item 2 has 4 + 3 = 7; the 50 belong to an 'O' document. Item 1's lot has 0 left, so it
        // gets no entry instead of a zero.
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, Qty_LotCanUse) "
                                "VALUES (1, 1, 2, 4), (2, 1, 2, 3), (3, 2, 2, 50), (4, 1, 1, 0)"));
        c().exec(QStringLiteral("INSERT INTO WIP_Main (id, SOURCE_LINE_id) VALUES (1, 501)"));
        c().exec(QStringLiteral("INSERT INTO SC_LINE_ALL (id, SOURCE_LINE_id) VALUES (1, 502)"));
        c().exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, INV_ITEM_ID, dept_id, NEED_QTY, QTY_ALLOTED, "
                                "MAIN_ITEM_ID) VALUES (1, 1, 2, 3, 10, 4, 1), (2, 1, 2, 3, 5, 5, 1), (3, 1, 2, -9, 7, 0, 1)"));
        c().exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, INV_ITEM_ID, dept_id, NEED_QTY, QTY_ALLOTED, "
                                "MAIN_ITEM_ID, CLOSEFLAG) VALUES (4, 1, 2, 3, 9, 0, 1, 'Y')"));
    });

    mrp::RunInput input = mrp::LoadRunInput(c());
    ASSERT_TRUE(input.items.contains(1));
    EXPECT_EQ(input.items[1].sourceType, QStringLiteral("WIP"));
    EXPECT_EQ(input.items[2].leadTime, 3);
    EXPECT_DOUBLE_EQ(input.items[2].lotMinimum, 100);
    EXPECT_EQ(input.maxLevel, 1);
    const auto components = input.Components(10);
    ASSERT_EQ(components.size(), 2u); // Ptype 1 only
    EXPECT_EQ(components[0].code, QStringLiteral("P"));
    EXPECT_EQ(components[1].sourceType, QString()); // missing from the items: zeros
    ASSERT_EQ(input.routings[1].size(), 2u);       // the item's own node only
    EXPECT_DOUBLE_EQ(input.stock.value(2), 7);
    EXPECT_FALSE(input.stock.contains(1));
    EXPECT_DOUBLE_EQ(input.openNeed[1].value(2), 13); // 6 + 7, the closed line not counted
    EXPECT_DOUBLE_EQ(input.openNeedBySoLine[2].value(501), 6);
    EXPECT_DOUBLE_EQ(input.openNeedBySoLine[2].value(502), 7);
    // Lines give in the order of the list: 502 gives its 7, then 501 gives 3 of its 6.
    EXPECT_DOUBLE_EQ(mrp::TakeOpenComponentNeedBySoLine(input, 2, QStringLiteral("502,501"), 10), 10);
    EXPECT_DOUBLE_EQ(input.openNeedBySoLine[2].value(502), 0);
    EXPECT_DOUBLE_EQ(input.openNeedBySoLine[2].value(501), 3);
    EXPECT_DOUBLE_EQ(mrp::TakeOpenComponentNeedBySoLine(input, 2, QStringLiteral("9,501"), 10), 3);
}

TEST_F(MrpInput, ReleasedOrdersLoadedOnceSplitAsPerItem)
{
    c().exec(QStringLiteral("INSERT INTO WIP_Main (id, INV_ITEM_ID, SOURCE_LINE_id, CUR_State, POR) VALUES "
                            "(1, 2, 501, '6', 5), (2, 2, 502, '1', 5), (3, 3, 503, '5', 5)"));
    // Loaded without naming an item; 503 has an order for item 3 only, so it tests that
    // SplitByKind keeps to item 2.
    const TdmUpdata::ReleasedLines released = TdmUpdata::LoadReleasedLines(c(), QStringLiteral("WIP"));
    for (const QString& list : {QStringLiteral("501,502,503"), QStringLiteral("502"), QString()}) {
        const TdmUpdata::SoLineSplit once = TdmUpdata::SplitByKind(released, 2, list);
        const TdmUpdata::SoLineSplit asked = dm->SplitByKind(2, list, QStringLiteral("WIP"));
        EXPECT_EQ(once.released, asked.released) << qPrintable(list);
        EXPECT_EQ(once.open, asked.open) << qPrintable(list);
        EXPECT_EQ(once.firstReleased, asked.firstReleased);
        EXPECT_EQ(once.lastOpen, asked.lastOpen);
    }
    // The loop only shows that both ways agree; this pins the answer: 501 in state '6' is
    // released, 502 in state '1' is not.
    EXPECT_EQ(TdmUpdata::SplitByKind(released, 2, QStringLiteral("501,502")).released, QStringLiteral("501"));
}

TEST_F(MrpInput, SubstitutionsStillToPlan)
{
    c().exec(QStringLiteral("INSERT INTO OM_So_Lines_Item_Changes (ID, SOLINEID, BomParentid, SUB_ITEM_ID, New_Item_id, "
                            "Need_QUANTITY, NdChgeToNum, NdChgeToQty, HaveChgeToQty) VALUES "
                            "(1, 71, 10, 4, 5, 1, 2, 10, 3), (2, 71, 20, 4, 6, 1, 1, 50, 0), "
                            "(3, 72, 10, 4, 5, 1, 2, 5, 5), (5, 73, 10, 4, 0, 0, 2, 8, 0)"));
    // A NULL HaveChgeToQty reads as 0 planned and must not drop the row.
    c().exec(QStringLiteral("INSERT INTO OM_So_Lines_Item_Changes (ID, SOLINEID, SUB_ITEM_ID, NdChgeToQty, "
                            "HaveChgeToQty) VALUES (4, 74, 4, 6, NULL)"));
    const mrp::RunInput input = mrp::LoadRunInput(c());
    const auto subs = input.substitutions.value(4);
    ASSERT_EQ(subs.size(), 3); // line 72 has nothing left to plan
    const mrp::ItemSubstitution first = subs.value(71); // the first row of a line and component
    EXPECT_EQ(first.change.newItem, 5);
    EXPECT_DOUBLE_EQ(first.change.convert(3), 6);
    EXPECT_DOUBLE_EQ(first.toPlan, 10);
    EXPECT_DOUBLE_EQ(first.planned, 3);
    EXPECT_FALSE(subs.value(73).change.usable());
    EXPECT_DOUBLE_EQ(subs.value(74).planned, 0);
}
