// The warehouse's side of indirect materials on both databases: the issue of approved requests
// from lots (one open document, prices, the split of a short lot, the line checks, posting with
// holdings and issued quantities), the receipt of approved returns, and the holdings query.
#include "IndirectFixture.h"
#include "inventory/indirect/FeiDocs.h"
#include "inventory/indirect/IndNames.h"
#include "platform/db/DbError.h"
#include "platform/db/Schema.h"
#include "shared/StockDocs.h"
#include <functional>

using namespace tarn;
using namespace tarn::inventory;

namespace {

// Drives FeiIssue and FeiReturn through whole document lives against a real database, and checks
// the results with plain SQL as well as through the objects. SetUp lays out the stock, request()
// or a holding with a return document supplies the paper to work on, and then Make opens the
// warehouse document, the lines get their locations and quantities, and Post or Cancel ends it.
// The tests share fixed ids, so the numbers in the assertions follow from the helpers' arithmetic.
// A second FeiIssue or FeiReturn on the same dm plays the other keeper. The last tests cover the
// holdings query and the schema step that brings in the one-open-document index.
class FeiDocs : public test::IndirectTest {
protected:
    void SetUp() override
    {
        IndirectTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so this one has to stop
        // by itself before it touches the database.
        if (IsSkipped())
            return;
        // IND02 has no unit price: its average (20 / 4) is taken.
        c().exec(QStringLiteral("UPDATE inv_items SET INV_PRICE_UNIT = 0, INV_PRICE = 20, MRP_CUR_STOCK_NUM = 4 WHERE ID = 32"));
        // Item 31 lies in two lots, 3 in L1 and 4 in L2. Neither covers the 5 that request() asks
        // for, which is what forces a split or a short issue in the tests.
        location(QStringLiteral("L1"), 31, 3);
        lotL1_ = lot(31, QStringLiteral("L1"), 3, QStringLiteral("1"), QStringLiteral("2024-01-01 08:00:00"));
        location(QStringLiteral("L2"), 31, 4);
        lotL2_ = lot(31, QStringLiteral("L2"), 4, QStringLiteral("1"), QStringLiteral("2024-01-02 08:00:00"));
        location(QStringLiteral("L3"), 32, 10);   // stock without an open lot
    }
    // An approved request of person 1: 5 of IND01 borrowed, 2 of IND02 consumed.
    void request(int id)
    {
        indDoc(id, IndTypeRequest, IndStateApproved);
        indLine(id * 10 + 1, id, 31, 5);
        indLine(id * 10 + 2, id, 32, 2);
        c().exec(QStringLiteral("UPDATE person_item_transactions_detail SET USE_TYPE = CASE WHEN ITEM_ID = 31 THEN '0' ELSE '1' "
                                "END WHERE HEADER_ID = ?"),
                 {id});
    }
    int rowOf(db::DataSet& d, const char* column, const QVariant& v)
    {
        // Compares as trimmed text, so that padded character columns still match. The first match
        // wins, and -1 means that the value is not there.
        for (int r = 0; r < d.rowCount(); ++r)
            if (d.value(r, QString::fromLatin1(column)).toString().trimmed() == v.toString())
                return r;
        return -1;
    }
    // Chooses the location (and its lot, if any) for the line at `row`.
    bool choose(FeiIssue& issue, int row, const QString& locationCode)
    {
        // `row` is the document line and `c` the row within the choices offered for that line. A
        // location that is not offered gives false without calling ChooseLot.
        db::DataSet choices = issue.LotChoices(row);
        const int c = rowOf(choices, "LOCATION_CODE", locationCode);
        return c >= 0 && issue.ChooseLot(row, choices, c);
    }
    bool locked(int id)
    {
        // A request is held by a warehouse document for as long as InvDocTime is filled; posting,
        // dropping and cancelling must all empty it again.
        return !c().scalar(QStringLiteral("SELECT InvDocTime FROM person_item_transactions_main WHERE ID = ?"), {id}).isNull();
    }
    int openDocs(const char* direction)
    {
        // The direction is 'O' for issues and 'I' for receipts of returns; each has its own count,
        // as one of each may be open together.
        return count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE OPERATE_TYPE = 'FEI' AND "
                                    "Transaction_type = ? AND CUR_STATE = 'NEW'"),
                     {QString::fromLatin1(direction)});
    }
    double committed(int lineId)
    {
        return number(QStringLiteral("SELECT QUANTITY_COMMITTED FROM person_item_transactions_detail WHERE ID = ?"), {lineId});
    }
    double heldOf(int empId, int itemId)
    {
        // SUM over no rows is NULL, so COALESCE lets a person who holds nothing read as 0.
        return number(QStringLiteral("SELECT COALESCE(SUM(QUANTITY_CUR), 0) FROM person_item_contents WHERE empID = ? AND "
                                     "ITEM_ID = ?"),
                      {empId, itemId});
    }

    // Ids of the detail rows that serve as lots, kept because lines refer to a lot by this id in
    // intransLineID.
    int lotL1_ = 0;
    int lotL2_ = 0;
};

// Follows request 1 from Make to Post with one split line, while request 2 waits for its turn
// behind it.
TEST_F(FeiDocs, AnIssueTakesLotsSplitsAShortOneAndMakesBorrowedLinesHoldings)
{
    request(1);
    request(2);
    FeiIssue issue(*dm);
    ASSERT_EQ(issue.Make(1), FeiIssue::Result::Done);
    EXPECT_FALSE(issue.CanClose());
    EXPECT_TRUE(locked(1));
    db::DataSet& l = issue.Lines();
    ASSERT_EQ(l.rowCount(), 2);
    EXPECT_EQ(issue.Header().value(0, QStringLiteral("CUR_STATE")).toString().trimmed(), QStringLiteral("NEW"));
    EXPECT_EQ(issue.Header().value(0, QStringLiteral("VENDOR_CODE")).toString().trimmed(), QStringLiteral("E001"));
    EXPECT_EQ(issue.Header().value(0, QStringLiteral("OPERATE_DOC_NAME")).toString(), msg(FeiOutSection, QStringLiteral("MSG03")));
    EXPECT_DOUBLE_EQ(l.value(0, QStringLiteral("Price_of_Unit")).toDouble(), 12.5);
    // 20 of stock value over 4 in stock gives 5, the fallback for an item whose unit price is 0.
    EXPECT_DOUBLE_EQ(l.value(1, QStringLiteral("Price_of_Unit")).toDouble(), 5);
    EXPECT_EQ(l.value(0, QStringLiteral("opState")).toString().trimmed(), QStringLiteral("Y"));   // borrowed
    EXPECT_TRUE(l.value(1, QStringLiteral("opState")).toString().trimmed().isEmpty());
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT UNIT_PRICE FROM person_item_transactions_detail WHERE ID = 12")), 5);

    // A second keeper is told of the open issue and shown it.
    FeiIssue second(*dm);
    EXPECT_EQ(second.Make(2), FeiIssue::Result::Refused);
    EXPECT_EQ(op.lastText(), msg(FeiOutSection, QStringLiteral("MSG02")));
    // The refused object now shows the document of the first keeper, so DocId is valid after a
    // refusal, but it does not belong to request 2, which stays unlocked.
    EXPECT_EQ(second.DocId(), issue.DocId());
    EXPECT_FALSE(locked(2));
    // ... also when he got past the check: the index refuses the second open document.
    EXPECT_THROW(c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, "
                                         "CUR_STATE) VALUES (9999, 'O', 'FEI', 'NEW')")),
                 db::DbError);

    // The lot of 3 for 5: Yes splits the rest onto a line marked for return.
    op.answerConfirm(true);
    ASSERT_TRUE(choose(issue, 0, QStringLiteral("L1")));
    EXPECT_EQ(op.lastText(), msg(FeiOutSection, QStringLiteral("MSG09")));
    ASSERT_EQ(l.rowCount(), 3);
    // The 5 needed become 3 on the chosen line and 2 on a new line at the end, so the existing row
    // numbers stay valid.
    EXPECT_DOUBLE_EQ(l.value(0, QStringLiteral("Trans_QUANTITY")).toDouble(), 3);
    EXPECT_EQ(l.value(0, QStringLiteral("intransLineID")).toInt(), lotL1_);
    EXPECT_DOUBLE_EQ(l.value(2, QStringLiteral("Trans_QUANTITY")).toDouble(), 2);
    EXPECT_EQ(l.value(2, QStringLiteral("opState")).toString().trimmed(), QStringLiteral("Y"));
    EXPECT_EQ(l.value(2, QStringLiteral("SOURCE_LINE_ID")).toInt(), 11);
    // The split is already stored before posting, not only held in the data set.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_Detail WHERE doc_ID = ?"), {issue.DocId()}), 3);
    ASSERT_TRUE(choose(issue, 2, QStringLiteral("L2")));
    ASSERT_TRUE(choose(issue, 1, QStringLiteral("L3")));   // location without lot: its stock

    EXPECT_EQ(issue.Post(), FeiIssue::Result::Done);
    EXPECT_EQ(op.lastText(), msg(FeiOutSection, QStringLiteral("MSG08")));
    EXPECT_TRUE(issue.CanClose());
    EXPECT_EQ(state(1), QStringLiteral("6"));
    EXPECT_FALSE(locked(1));
    EXPECT_EQ(openDocs("O"), 0);
    // L1 gives 3 of 3 and L2 gives 2 of 4. Lot rest and location stock must fall together: 0 and
    // 0, then 2 and 2. L3 has no lot, so only its stock falls, from 10 to 8.
    EXPECT_DOUBLE_EQ(rest(lotL1_), 0);
    EXPECT_DOUBLE_EQ(rest(lotL2_), 2);
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("L1")), 0);
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("L2")), 2);
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("L3")), 8);
    EXPECT_DOUBLE_EQ(committed(11), 5);   // the two split lines add up
    EXPECT_DOUBLE_EQ(committed(12), 2);
    EXPECT_DOUBLE_EQ(heldOf(1, 31), 5);
    EXPECT_DOUBLE_EQ(heldOf(1, 32), 0);   // consumed
    // Each issued line makes its own holding row, so the split of 3 and 2 leaves two rows with the
    // same source line and price.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM person_item_contents WHERE fromMainID = 1 AND fromLineID = 11 AND "
                                   "UNIT_PRICE = 12.5")),
              2);

    // The second keeper's turn now.
    EXPECT_EQ(second.Make(2), FeiIssue::Result::Done);
}

// Each case breaks one rule on an otherwise valid document, so the message proves which check
// refused it.
TEST_F(FeiDocs, TheLineChecksRefuseWhatCannotBeIssued)
{
    request(1);
    FeiIssue issue(*dm);
    ASSERT_EQ(issue.Make(1), FeiIssue::Result::Done);
    db::DataSet& l = issue.Lines();
    struct Case {
        const char* name;
        const char* key;
        // The setters capture the line data set by reference and edit its cells directly,
        // bypassing ChooseLot, which would not produce such combinations.
        std::function<void()> set;
    };
    const auto reset = [&] {
        op.answerConfirm(false);
        choose(issue, 0, QStringLiteral("L2"));   // 4 of 5: no split
        choose(issue, 1, QStringLiteral("L3"));
        SetCell(l, 1, "Trans_QUANTITY", 2);
    };
    const Case cases[] = {
        {"above the location", "MSG12", [&] { SetCell(l, 1, "Trans_QUANTITY", 11); }},
        {"above the lot", "MSG16", [&] { SetCell(l, 0, "Trans_Location_QUANTITY", 9); SetCell(l, 0, "Trans_QUANTITY", 5); }},
        {"no location", "MSG13", [&] { SetCell(l, 1, "WAREHOUSE_AREA_LOCATION_CODE", QString()); }},
        {"one location together above it", "MSG15",
         [&] { SetCell(l, 1, "WAREHOUSE_AREA_LOCATION_CODE", QStringLiteral("L2")); SetCell(l, 1, "Trans_Location_QUANTITY", 4);
               // Lot 0 means no lot, which keeps this case clear of the check for one lot used
               // twice.
               SetCell(l, 1, "intransLineID", 0); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        reset();
        k.set();
        // Drops the messages left by reset(), so that lastText can only come from the check
        // itself.
        op.clear();
        EXPECT_EQ(issue.CheckIssueLines(), -1);
        EXPECT_EQ(op.lastText(), msg(FeiOutSection, QString::fromLatin1(k.key)));
    }
    // The same lot twice: the message names the location.
    reset();
    SetCell(l, 1, "WAREHOUSE_AREA_LOCATION_CODE", QStringLiteral("L2"));
    SetCell(l, 1, "intransLineID", lotL2_);
    SetCell(l, 1, "Trans_QUANTITY", 0.5);
    SetCell(l, 1, "Trans_Location_QUANTITY", 4);
    SetCell(l, 1, "Qty_LotCanUse", 4);
    // 1 and 0.5 together stay well below the 4 in the lot, so no quantity check can fire and only
    // the repeated lot id is left to refuse.
    SetCell(l, 0, "Trans_QUANTITY", 1);
    EXPECT_EQ(issue.CheckIssueLines(), -1);
    EXPECT_EQ(op.lastText(), msg(FeiOutSection, QStringLiteral("MSG14")) + QStringLiteral("L2"));

    // Less than needed is fine; lines without quantity go.
    reset();
    SetCell(l, 0, "Trans_QUANTITY", 1);
    SetCell(l, 1, "Trans_QUANTITY", 0);
    EXPECT_EQ(issue.CheckIssueLines(), 0);
    EXPECT_EQ(l.rowCount(), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_Detail WHERE doc_ID = ?"), {issue.DocId()}), 1);

    // No line left: the document goes, the request is free again and stays approved.
    SetCell(l, 0, "Trans_QUANTITY", 0);
    // Dropped is a result of its own, apart from Done and Failed: nothing was issued, yet the
    // document is closed and the window may go.
    EXPECT_EQ(issue.Post(), FeiIssue::Result::Dropped);
    EXPECT_EQ(op.lastText(), msg(FeiOutSection, QStringLiteral("MSG07")));
    EXPECT_EQ(openDocs("O"), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_Detail WHERE doc_ID = ?"), {issue.DocId()}), 0);
    EXPECT_FALSE(locked(1));
    EXPECT_EQ(state(1), QStringLiteral("4"));
    EXPECT_TRUE(issue.CanClose());
}

// The stock is changed behind the open document by plain SQL, first at a location and then in a
// lot, to show that Post goes by the database and not by the figures read when the lot was chosen.
TEST_F(FeiDocs, APostingIssuesWhatTheLotStillHasAndARefusalChangesNothing)
{
    request(1);
    FeiIssue issue(*dm);
    ASSERT_EQ(issue.Make(1), FeiIssue::Result::Done);
    op.answerConfirm(false);
    ASSERT_TRUE(choose(issue, 0, QStringLiteral("L2")));   // lot of 4
    ASSERT_TRUE(choose(issue, 1, QStringLiteral("L3")));

    // Another document took from the location meanwhile: the location refuses, nothing moves.
    c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET current_Number = 1 WHERE CODE = 'L3'"));
    EXPECT_EQ(issue.Post(), FeiIssue::Result::Failed);
    EXPECT_EQ(state(1), QStringLiteral("4"));
    // A failed posting leaves the document open and the request locked, so the same object can
    // post again once the stock is right.
    EXPECT_EQ(openDocs("O"), 1);
    EXPECT_TRUE(locked(1));
    EXPECT_FALSE(issue.CanClose());
    EXPECT_DOUBLE_EQ(rest(lotL2_), 4);
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("L2")), 4);
    EXPECT_DOUBLE_EQ(heldOf(1, 31), 0);
    EXPECT_DOUBLE_EQ(committed(11), 0);

    // The lot shrank from 4 to 3: 3 are issued and recorded.
    c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET current_Number = 10 WHERE CODE = 'L3'"));
    // Only the lot is lowered; the location still holds 4. That is why the two end apart: the lot
    // at 0 and L2 at 4 - 3 = 1.
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET Qty_LotCanUse = 3 WHERE id = ?"), {lotL2_});
    EXPECT_EQ(issue.Post(), FeiIssue::Result::Done);
    // The request line and the holding record the 3 really issued, not the 4 that stood on the
    // document line.
    EXPECT_DOUBLE_EQ(committed(11), 3);
    EXPECT_DOUBLE_EQ(heldOf(1, 31), 3);
    EXPECT_DOUBLE_EQ(rest(lotL2_), 0);
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("L2")), 1);
    // A request counts as finished after one posting even when it got less than it asked for, here
    // 3 of 5.
    EXPECT_EQ(state(1), QStringLiteral("6"));
}

TEST_F(FeiDocs, ARequestIsEndedOnlyWhileNoIssueIsOpenAndOnlyOnce)
{
    request(1);
    request(2);
    FeiIssue issue(*dm);
    ASSERT_EQ(issue.Make(1), FeiIssue::Result::Done);
    FeiIssue other(*dm);
    // The open issue belongs to request 1, yet it blocks the ending of request 2 as well: the rule
    // looks at open issues as a whole.
    EXPECT_EQ(other.EndRequest(2), FeiIssue::Result::Refused);
    EXPECT_EQ(op.lastText(), msg(FeiOutSection, QStringLiteral("MSG05")));
    op.answerConfirm(true);
    EXPECT_EQ(issue.Cancel(), FeiIssue::Result::Done);
    EXPECT_FALSE(locked(1));
    EXPECT_EQ(openDocs("O"), 0);
    // Cancelling removes the document but leaves the request approved, so it can be issued later.
    EXPECT_EQ(state(1), QStringLiteral("4"));

    // Id 0 stands for no request chosen and is refused with a message of its own.
    EXPECT_EQ(other.EndRequest(0), FeiIssue::Result::Refused);
    EXPECT_EQ(op.lastText(), msg(FeiOutSection, QStringLiteral("MSG04")));
    op.answerConfirm(true);
    EXPECT_EQ(other.EndRequest(2), FeiIssue::Result::Done);
    // Ending sets the same state as a posting, although nothing was issued.
    EXPECT_EQ(state(2), QStringLiteral("6"));
    op.answerConfirm(true);   // a stale list: told, nothing changed
    EXPECT_EQ(other.EndRequest(2), FeiIssue::Result::Failed);
    // Request 2 is no longer approved, so no document can be made for it either.
    EXPECT_EQ(other.Make(2), FeiIssue::Result::Refused);
}

TEST_F(FeiDocs, AReturnIsReceivedAsALotOfWhatCameBackAndLowersTheHolding)
{
    // Holding 40 is the row that the return line points at, and the receipt has to lower exactly
    // this one.
    holding(40, 1, 31, 5);
    indDoc(3, IndTypeReturn, IndStateApproved);
    // The first 31 is the line id and the second the item id; they are equal by chance. The last
    // argument ties the line to holding 40.
    indLine(31, 3, 31, 5, 5, 40);
    location(QStringLiteral("LR"), 31, 0);
    FeiReturn receipt(*dm);
    ASSERT_EQ(receipt.Make(3), FeiReturn::Result::Done);
    EXPECT_EQ(op.lastText(), msg(FeiInSection, QStringLiteral("MSG06")));
    db::DataSet& l = receipt.Lines();
    ASSERT_EQ(l.rowCount(), 1);
    // On a receipt the source line is the holding, 40, and not the return's line, 31. On an issue
    // the same column carries the request's line.
    EXPECT_EQ(l.value(0, QStringLiteral("SOURCE_LINE_ID")).toInt(), 40);
    EXPECT_DOUBLE_EQ(l.value(0, QStringLiteral("Trans_QUANTITY")).toDouble(), 5);

    // A location holding stock is refused while 711001 is off.
    EXPECT_FALSE(receipt.SetLocation(0, QStringLiteral("L1")));
    EXPECT_EQ(op.lastText(), msg(FeiInSection, QStringLiteral("MSG07")));
    // A refused location must not stay in the cell, or the line would look ready to post.
    EXPECT_TRUE(l.value(0, QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE")).toString().trimmed().isEmpty());
    EXPECT_TRUE(receipt.SetLocation(0, QStringLiteral("LR")));

    // A second receipt is refused while this one is open.
    FeiReturn second(*dm);
    // Make is called for the same return here; the refusal comes from the receipt that is still
    // open.
    EXPECT_EQ(second.Make(3), FeiReturn::Result::Refused);
    EXPECT_EQ(op.lastText(), msg(FeiInSection, QStringLiteral("MSG02")));

    // 3 of the 5 asked back arrive. The holding drops by what came back, 5 - 3 = 2, and the
    // location and the new lot both get 3.
    SetCell(l, 0, "Trans_QUANTITY", 3);
    receipt.SaveLines();
    EXPECT_EQ(receipt.Post(), FeiReturn::Result::Done);
    EXPECT_EQ(op.lastText(), msg(FeiInSection, QStringLiteral("MSG10")));
    EXPECT_EQ(state(3), QStringLiteral("6"));
    EXPECT_DOUBLE_EQ(held(40), 2);
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("LR")), 3);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT Qty_LotCanUse FROM inv_material_transactions_Detail d JOIN "
                                           "inv_material_transactions_main m ON m.ID = d.doc_ID WHERE m.OPERATE_TYPE = 'FEI' "
                                           "AND m.Transaction_type = 'I' AND m.CUR_STATE = '3'")),
                     3);
    // A receipt below the return is logged. The pattern starts with a wildcard only, so the log
    // text must end with the message and NP3, and it must be there exactly once.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail WHERE COMMENT LIKE ?"),
                    {QString(QStringLiteral("%") + msg(FeiInSection, QStringLiteral("MSG09")) + QStringLiteral("NP3"))}),
              1);
    EXPECT_FALSE(locked(3));
}

// Two limits apply in turn: the quantity is cut to what the return asks for, and the result must
// then be covered by the holding.
TEST_F(FeiDocs, AReceiptIsCappedAtTheReturnAndNeverTakesMoreThanIsHeld)
{
    holding(40, 1, 31, 2);   // transferred away meanwhile: 2 left of the 5 asked back
    indDoc(3, IndTypeReturn, IndStateApproved);
    indLine(31, 3, 31, 5, 5, 40);
    location(QStringLiteral("LR"), 31, 0);
    FeiReturn receipt(*dm);
    ASSERT_EQ(receipt.Make(3), FeiReturn::Result::Done);
    db::DataSet& l = receipt.Lines();
    ASSERT_TRUE(receipt.SetLocation(0, QStringLiteral("LR")));
    // 9 is typed against a return of 5 and a holding of 2. Even cut to 5 it is more than is held,
    // so the posting fails as a whole and the receipt stays open.
    SetCell(l, 0, "Trans_QUANTITY", 9);
    EXPECT_EQ(receipt.Post(), FeiReturn::Result::Failed);
    EXPECT_EQ(op.lastText(), msg(FeiInSection, QStringLiteral("MSG14")).arg(QStringLiteral("IND01")));
    EXPECT_DOUBLE_EQ(held(40), 2);
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("LR")), 0);
    EXPECT_EQ(state(3), QStringLiteral("4"));
    EXPECT_EQ(openDocs("I"), 1);

    c().exec(QStringLiteral("UPDATE person_item_contents SET QUANTITY_CUR = 7 WHERE id = 40"));
    // The same receipt is posted again with 7 held. The holding ends at 2 as it was before, so it
    // is the 5 now in LR that shows the goods moved.
    EXPECT_EQ(receipt.Post(), FeiReturn::Result::Done);
    EXPECT_DOUBLE_EQ(held(40), 2);   // 7 less the 5 asked back, not 9
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("LR")), 5);

    // Sending back: the ticked returns of the scope to '1'.
    indDoc(4, IndTypeReturn, IndStateApproved);
    indDoc(5, IndTypeReturn, IndStateApproved, QStringLiteral("N"));
    // The result is the number of returns sent back. Return 5, created with 'N', is passed over
    // and stays approved.
    EXPECT_EQ(FeiReturn(*dm).SendBack(), 1);
    EXPECT_EQ(state(4), QStringLiteral("1"));
    EXPECT_EQ(state(5), QStringLiteral("4"));
}

TEST_F(FeiDocs, TheQueryShowsHoldingsAndPostedHistoryOfAPersonOrEverybody)
{
    holding(40, 1, 31, 5);
    holding(41, 2, 32, 1);
    holding(42, 2, 31, 0);   // given back: hidden
    holding(43, 1, 32, -1);  // below 0: hidden
    // A posted issue on the first day of the range, an open one, a transfer from 1 to 2 and one
    // from 2 to 1, a scrap.
    request(1);
    // 801 lies at midnight of the first day, the very edge of the range, so it tests that the
    // start is inclusive. 802 lies inside the range and can only be left out for its state.
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, CUR_STATE, "
                            "SOURCE_HEADER_ID, CREATION_DATE) VALUES (801, 'O', 'FEI', '3', 1, ?), (802, 'O', 'FEI', 'NEW', 1, ?)"),
             {QDateTime(QDate(2024, 2, 26), QTime(0, 0)), QDateTime(QDate(2024, 2, 27), QTime(0, 0))});
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, ITEM_CODE, QTY_NEEDED, "
                            "Trans_QUANTITY) VALUES (8011, 801, 31, 'IND01', 5, 5), (8021, 802, 32, 'IND02', 2, 2)"));
    // 5 is a finished transfer, 6 a draft transfer and 7 a finished scrap, all dated inside the
    // range.
    for (int id : {5, 6, 7}) {
        indDoc(id, id == 7 ? IndTypeScrap : IndTypeTransfer, id == 6 ? IndStateDraft : IndStateDone);
        indLine(id * 10, id, id == 6 ? 32 : 31, 1, 1);
        c().exec(QStringLiteral("UPDATE person_item_transactions_main SET CREATION_DATE = ? WHERE ID = ?"),
                 {QDateTime(QDate(2024, 2, 28), QTime(0, 0)), id});
    }
    // Makes person 2 the receiver of transfer 5 and, below, the giver of transfer 6, so that both
    // sides of the person filter are hit.
    c().exec(QStringLiteral("UPDATE person_item_transactions_main SET MoveToCode = 'E002' WHERE ID = 5"));
    c().exec(QStringLiteral("UPDATE person_item_transactions_main SET Need_byCode = 'E002', Need_byID = 2, MoveToCode = 'E001' "
                            "WHERE ID = 6"));

    const auto rowsOf = [&](FeiQuery::Page page, const FeiQueryFilter& f) {
        return FeiQuery::Rows(*dm, page, f).rowCount();
    };
    // Person 0 with an empty code means everybody, and an empty item code sets no limit on the
    // items.
    FeiQueryFilter all{QDate(2024, 2, 26), QDate(2024, 3, 1), 0, {}, {}};
    // Holdings 40 and 41 are left; 42 and 43 drop out because their quantities are not above 0.
    EXPECT_EQ(rowsOf(FeiQuery::Held, all), 2);
    EXPECT_EQ(rowsOf(FeiQuery::Issues, all), 1);   // the open one is not shown; the first day is
    EXPECT_EQ(rowsOf(FeiQuery::Returns, all), 0);
    EXPECT_EQ(rowsOf(FeiQuery::Scraps, all), 1);
    EXPECT_EQ(rowsOf(FeiQuery::Transfers, all), 2);   // drafts too

    FeiQueryFilter second{QDate(2024, 2, 26), QDate(2024, 3, 1), 2, QStringLiteral("E002"), {}};
    // Only holding 41 remains for person 2. The posted issue went to person 1, which is why the
    // issues page is empty for this filter.
    EXPECT_EQ(rowsOf(FeiQuery::Held, second), 1);
    EXPECT_EQ(rowsOf(FeiQuery::Issues, second), 0);
    EXPECT_EQ(rowsOf(FeiQuery::Transfers, second), 2);   // as receiver and as giver
    const db::DataSet held = FeiQuery::Rows(*dm, FeiQuery::Held, second);
    EXPECT_EQ(held.value(0, QStringLiteral("userName")).toString(), QStringLiteral("E002_李四"));

    // The item code anywhere in the code, any case, taken literally.
    FeiQueryFilter byCode = all;
    // Lower case and from the middle of IND02. Holding 43 is of the same item but is negative, so
    // one row is found.
    byCode.itemCode = QStringLiteral("d02");
    EXPECT_EQ(rowsOf(FeiQuery::Held, byCode), 1);
    // As a wildcard or as SQL this text would bring rows back; as a plain piece of a code it
    // matches none.
    byCode.itemCode = QStringLiteral("%' OR 1=1 --");
    EXPECT_EQ(rowsOf(FeiQuery::Held, byCode), 0);
    // Starting one day later loses 801, and 802 is still open, so no issue is left.
    FeiQueryFilter later{QDate(2024, 2, 27), QDate(2024, 3, 1), 0, {}, {}};
    EXPECT_EQ(rowsOf(FeiQuery::Issues, later), 0);
    EXPECT_EQ(FeiQuery::ExportTitle(QStringLiteral("E001"), QDate(2024, 2, 25), QDate(2024, 3, 2)),
              QStringLiteral("个人保有资产报表E001  2024-02-25--2024-03-02"));
}

// A database from before the one-open-document index: posted indirect documents and open
// documents of other kinds never stop the upgrade; two open issues do.
TEST_F(FeiDocs, TheUpgradeChecksOnlyOpenIndirectDocuments)
{
    // Puts the database back before step 17: the index goes, and so does the record of the step,
    // otherwise upgrade() would take it as done.
    c().exec(QStringLiteral("DROP INDEX UX_inv_mtm_open_fei"));
    c().exec(QStringLiteral("DELETE FROM tarn_schema_version WHERE module LIKE '%inventory' AND step = 17"));
    // Of these rows only 905 and 907 clash, being both open FEI issues. 901 and 902 are posted,
    // 903 and 904 are of another kind, and 906 is open in the other direction.
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, CUR_STATE) VALUES "
                            "(901, 'O', 'FEI', '3'), (902, 'O', 'FEI', '3'), (903, 'O', 'PO', 'NEW'), (904, 'O', 'PO', 'NEW'), "
                            "(905, 'O', 'FEI', 'NEW'), (906, 'I', 'FEI', 'NEW'), (907, 'O', 'FEI', 'NEW')"));
    try {
        db::SchemaInstaller(c()).upgrade();
        // Reached only if upgrade() did not throw; without it the test would pass when the clash
        // goes unnoticed.
        ADD_FAILURE() << "the upgrade went on over two open issues";
    } catch (const db::DbError& e) {
        // The message has to name the index, so that whoever runs the upgrade can tell which rule
        // the data breaks.
        EXPECT_TRUE(e.message().contains(QStringLiteral("UX_inv_mtm_open_fei"))) << e.message().toStdString();
    }
    c().exec(QStringLiteral("DELETE FROM inv_material_transactions_main WHERE ID = 907"));
    // One step is applied, which also shows that the refused attempt did not record step 17 as
    // done.
    EXPECT_EQ(db::SchemaInstaller(c()).upgrade(), 1);
    // One open issue and one open receipt live side by side under the index, and the upgrade
    // removed neither.
    EXPECT_EQ(openDocs("O"), 1);
    EXPECT_EQ(openDocs("I"), 1);
}

} // namespace
