// The components contained in exceptional stock-ins of made items, rebuilt at a run's start.
#include "DmTest.h"
#include "planning/mrp/OtherInComponents.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include <gtest/gtest.h>
#include <map>

using namespace tarn;

// Sets up a two-level product with stock-ins of several kinds and checks the component rows that
// RebuildOtherInComponents writes to Inv_OtherIn_SubItem. The usable quantity of a made item is
// multiplied down its node, and a made component is exploded in turn with the quantity just found.
// rows() reads the table back as sums by parent item, node and component. The last test checks
// that the supply purge stays inside the caller's transaction.
class MrpOtherIn : public test::DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        if (IsSkipped())
            return;
        // A (made, node 10) = 2 B (made, node 20) + 1 P; B = 3 P + 1 Q (customer-supplied: skipped).
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, ITEM_SOURCE_TYPE, BOM_ID) VALUES "
                                "(1, 'A', 'WIP', 10), (2, 'B', 'sc', 20), (3, 'P', 'PO', 0), (4, 'Q', 'CSM', 0), "
                                "(5, 'R', 'PO', 30)"));
        // Row 21 gives 1.5 P for one B, hence 3 P for the 2 B in one A. Row 31 would give P as
        // well, but belongs to R, which is purchased and not exploded.
        c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, INV_ITEM_ID, "
                                "COMPONENT_QUANTITY, PRODUCT_QTY, COMPONENT_YIELD_FACTOR, PLANNING_FACTOR, "
                                "QUANTITY_RELATED) VALUES "
                                "(11, 10, 1, 2, 2, 1, 1, 1, 0), (12, 10, 1, 3, 1, 1, 1, 1, 0), "
                                "(21, 20, 1, 3, 1.5, 1, 1, 1, 0), (22, 20, 1, 4, 1, 1, 1, 1, 0), "
                                "(31, 30, 1, 3, 1, 1, 1, 1, 0)"));
        // Stock-ins: 'OTHER' of A (4 usable, 1 used up), a purchase receipt of A, and R (purchased).
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, CUR_STATE) "
                                "VALUES (1, 'I', 'OTHER', '8'), (2, 'I', 'PO', '3'), (3, 'O', 'OTHER', '8')"));
        // Document 1 leaves 3 + 1 = 4 of A. The 50, 7 and 9 must not reach the result: a 'PO'
        // receipt, purchased R and an 'O' document.
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, Qty_LotCanUse) "
                                "VALUES (1, 1, 1, 3), (2, 1, 1, 1), (3, 1, 1, 0), (4, 2, 1, 50), (5, 1, 5, 7), "
                                "(6, 3, 1, 9)"));
    }

    // Rows with the same key are added up, so duplicates show in result.rows but not here.
    std::map<std::tuple<int, int, int>, double> rows()
    {
        std::map<std::tuple<int, int, int>, double> out;
        db::Query q = c().query(QStringLiteral("SELECT FItemid, BPID, Itemid, InvAlQty FROM Inv_OtherIn_SubItem"));
        while (q.next())
            out[{q.integer(QStringLiteral("FItemid")), q.integer(QStringLiteral("BPID")),
                 q.integer(QStringLiteral("Itemid"))}] += q.number(QStringLiteral("InvAlQty"));
        return out;
    }
};

TEST_F(MrpOtherIn, ExplodesMadeItemsDownTheirNodes)
{
    // A leftover row that the rebuild must clear away; it is absent from expected.
    c().exec(QStringLiteral("INSERT INTO Inv_OtherIn_SubItem (FItemid, BPID, Itemid, InvAlQty) VALUES (9, 9, 9, 9)"));
    const mrp::OtherInResult result = mrp::RebuildOtherInComponents(c(), true);
    EXPECT_TRUE(result.cycles.isEmpty());
    const auto got = rows();
    // 4 A hold 4 × 2 = 8 B and 4 P; those 8 B hold 8 × 1.5 = 12 P, stored under B and its node 20,
    // not under A.
    const std::map<std::tuple<int, int, int>, double> expected = {
        {{1, 10, 2}, 8}, {{1, 10, 3}, 4}, {{2, 20, 3}, 12}};
    EXPECT_EQ(got, expected);
    EXPECT_EQ(result.rows, 3);
}

TEST_F(MrpOtherIn, AnItemMetAgainIsReportedNotFollowed)
{
    // B contains A: A > B > A.
    c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, INV_ITEM_ID, "
                            "COMPONENT_QUANTITY, PRODUCT_QTY, COMPONENT_YIELD_FACTOR, PLANNING_FACTOR, "
                            "QUANTITY_RELATED) VALUES (23, 20, 1, 1, 1, 1, 1, 1, 0)"));
    const mrp::OtherInResult result = mrp::RebuildOtherInComponents(c(), false);
    ASSERT_EQ(result.cycles.size(), 1);
    EXPECT_EQ(result.cycles.front(), QStringLiteral("A > B > A"));
    EXPECT_EQ(rows().count({2, 20, 1}), 1u); // the row itself is written; A is not entered again
    EXPECT_EQ(result.rows, 4);
}

TEST_F(MrpOtherIn, SupplyPurgeAndLotRepairOnTheConnectionHandedIn)
{
    // Both run on the caller's connection within its transaction.
    c().exec(QStringLiteral("INSERT INTO PO_HEADERS_ALL (id, STATUS_CODE) VALUES (1, '6'), (2, '9')"));
    c().exec(QStringLiteral("INSERT INTO INV_ITEMS_SUPPLY (SUPPLY_KIND, SUPPLY_HEADER_ID, SUPPLY_LINE_ID, INV_ITEM_ID) "
                            "VALUES ('PO', 1, 1, 3), ('PO', 2, 2, 3), ('XX', 2, 3, 3)"));
    {
        // If the purge used another connection, or either call committed, the rollback could not
        // bring back all 3 rows.
        db::Transaction tx(c());
        TdmUpdata::PurgeClosedSupply(c());
        TdmUpdata::FixLotAvailability(c());
        tx.rollback();
    }
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM INV_ITEMS_SUPPLY")).toInt(), 3);
    // Run again without the transaction, it removes one row, so the 3 above came from the rollback
    // and not from a purge that found nothing.
    TdmUpdata::PurgeClosedSupply(c());
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM INV_ITEMS_SUPPLY")).toInt(), 2);
}
