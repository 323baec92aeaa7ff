// The confirmations of return receipts on both databases: the department passes exactly the
// ticked receipts in '4' to finance, finance negates and confirms exactly the ticked ones in
// '5' in one transaction.
#include "ReturnStockInFixture.h"
#include "sales/returnstockin/TReturnReceiptConfirm.h"
#include "shared/TdmUpdata.h"

using namespace tarn;

namespace {

using ReceiptConfirm = test::ReturnStockInTest;

// Covers the two steps that carry a return receipt ('SORPASSINV') from '4' to '5' and from '5' to
// '6'. Each test sets one receipt that qualifies beside others that miss a single condition, then
// compares the whole table, so a receipt moved by mistake shows as clearly as one left behind. The
// number returned counts receipts, not their lines.
TEST_F(ReceiptConfirm, TheDepartmentPassesTheTickedReceiptsToFinance)
{
    TARN_REQUIRE_DB();
    EXPECT_EQ(sales::ConfirmReceiptsByDept(*dm), 0); // none ticked
    document(1, QStringLiteral("SORPASSINV"), QStringLiteral("4"), QStringLiteral("Y"));
    document(2, QStringLiteral("SORPASSINV"), QStringLiteral("4"), QStringLiteral("N"));
    document(3, QStringLiteral("SORINV"), QStringLiteral("4"), QStringLiteral("Y"));     // no receipt
    document(4, QStringLiteral("SORPASSINV"), QStringLiteral("5"), QStringLiteral("Y")); // at finance already
    // Taken beforehand because the menu row may come from the base data with a count of its own.
    const int before = menuCount(QStringLiteral("FINORRDADT"));
    EXPECT_EQ(sales::ConfirmReceiptsByDept(*dm), 1);
    // The tick of receipt 1 stays 'Y' after the move, so it reaches finance already ticked.
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, CUR_STATE, opState FROM inv_material_transactions_main ORDER BY ID")),
              (QStringList{QStringLiteral("1/5/Y"), QStringLiteral("2/4/N"), QStringLiteral("3/4/Y"),
                           QStringLiteral("4/5/Y")}));
    EXPECT_EQ(menuCount(QStringLiteral("FINORRDADT")), before + 1);
}

TEST_F(ReceiptConfirm, FinanceNegatesAndConfirmsExactlyTheTickedReceipts)
{
    TARN_REQUIRE_DB();
    document(1, QStringLiteral("SORPASSINV"), QStringLiteral("5"), QStringLiteral("Y"));
    line(11, 1, 5, -2);
    line(12, 1, 6, -1);
    // The department typed a positive confirmed quantity.
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET QTY_DEPT_AFFIRM = 3, QTY_FIN_AFFIRM = -1 "
                            "WHERE id = 12"));
    document(2, QStringLiteral("SORPASSINV"), QStringLiteral("5"), QStringLiteral("N"));
    line(21, 2, 5, 4);
    document(3, QStringLiteral("SORPASSINV"), QStringLiteral("4"), QStringLiteral("Y"));
    line(31, 3, 5, 4);

    // Returns 1 although the receipt has two lines.
    EXPECT_EQ(sales::ConfirmReceiptsByFinance(c()), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, CUR_STATE, opState FROM inv_material_transactions_main ORDER BY ID")),
              (QStringList{QStringLiteral("1/6/N"), QStringLiteral("2/5/N"), QStringLiteral("3/4/Y")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT id, Trans_QUANTITY, QTY_DEPT_AFFIRM, QTY_FIN_AFFIRM, opState "
                                  "FROM inv_material_transactions_Detail ORDER BY id")),
              (QStringList{QStringLiteral("11/-2/0/0/Y"), QStringLiteral("12/-1/-3/-1/Y"), QStringLiteral("21/4/0/0/"),
                           QStringLiteral("31/4/0/0/")}));
    // Receipt 1 is now in '6', 2 is unticked and 3 is still in '4'.
    EXPECT_EQ(sales::ConfirmReceiptsByFinance(c()), 0);
}

} // namespace
