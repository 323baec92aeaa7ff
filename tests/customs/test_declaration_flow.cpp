// Preparing, filing and finishing declarations on both databases: the states and the moves
// that start only from their own state; a hand-made declaration prepared and submitted in one
// transaction; the delete that gives an order back its quantities; finishing that adds to the
// register once, import and export; the code lists and the register's corrections.
#include "CustomsFixture.h"
#include "customs/declare/DeclarationFlow.h"
#include "customs/register/CustomsRegister.h"
#include "customs/DeclarationFromOrder.h"
#include "platform/db/DbError.h"

using namespace tarn;
using namespace tarn::customs;

namespace {

// Puts declarations, orders and register rows straight into the tables in a chosen state, runs one
// call of the flow, and reads the tables back to see what it changed. Most tests go through
// DeclarationFlow, whose moves take a declaration from preparation (1) to filing (3), filed (5)
// and finished (6), or back a step, and answer false when the stored state is not the one the move
// starts from. Finishing also feeds the register in DeclItem, and deleting corrects the source
// order. The rest cover declarations made by hand, the code lists and the register's own
// corrections.
class DeclFlow : public test::CustomsTest {
protected:
    // A stored declaration of a type and state, one line per (item, quantity, source line).
    struct Line { int item; double quantity; int sourceLine = 0; };
    void declaration(int id, const char* type, const char* state, std::initializer_list<Line> lines, int order = 0)
    {
        c().exec(QStringLiteral("INSERT INTO CustomDeclMAIN (ID, CUSTOM_type, CurSTATE, Source_HEADER_ID, CREATION_DATE) "
                                "VALUES (?, ?, ?, ?, ?)"),
                 {id, QString::fromLatin1(type), QString::fromLatin1(state), order ? QVariant(order) : QVariant(),
                  QDateTime(QDate(2026, 12, 1), QTime(9, 0))});
        int n = 0;
        for (const Line& l : lines)
            c().exec(QStringLiteral("INSERT INTO CustomDeclDetail (ID, Main_id, ItemInvID, Quantity, SO_LINE_id) "
                                    "VALUES (?, ?, ?, ?, ?)"),
                     {id * 100 + ++n, id, l.item, l.quantity, l.sourceLine ? QVariant(l.sourceLine) : QVariant()});
    }
    // Finishing updates register rows but makes none, so an item whose quantities a test wants to
    // follow needs its row here first.
    void registered(int item, double in = 0, double out = 0, double used = 0)
    {
        c().exec(QStringLiteral("INSERT INTO DeclItem (ItemID, InQty, OutQty, UsedQty) VALUES (?, ?, ?, ?)"), {item, in, out, used});
    }
    QString state(int id) { return text(QStringLiteral("SELECT CurSTATE FROM CustomDeclMAIN WHERE ID = ?"), {id}); }
    // A column name cannot be bound as a parameter, so it is put into the SQL text; only literals
    // from the tests reach it.
    double reg(const char* column, int item)
    {
        return number(QStringLiteral("SELECT %1 FROM DeclItem WHERE ItemID = ?").arg(QString::fromLatin1(column)), {item});
    }
};

TEST_F(DeclFlow, MovesStartOnlyFromTheirOwnState)
{
    declaration(1, "I", "3", {});
    DeclarationFlow flow(*dm);
    // State 3 is waiting to be filed. BackToFiling and Finish both start from 5, so both are
    // refused and leave the state at 3 for the next move.
    EXPECT_FALSE(flow.BackToFiling(1)) << "not filed";
    EXPECT_FALSE(flow.Finish(1));
    EXPECT_TRUE(flow.MarkFiled(1));
    EXPECT_EQ(state(1), "5");
    EXPECT_FALSE(flow.MarkFiled(1)) << "filed twice";
    // SendBack starts from 3, so a filed declaration has to take two steps to preparation:
    // BackToFiling 5 to 3, then SendBack 3 to 1.
    EXPECT_FALSE(flow.SendBack(1));
    EXPECT_TRUE(flow.BackToFiling(1));
    EXPECT_TRUE(flow.SendBack(1));
    EXPECT_EQ(state(1), "1");
    EXPECT_FALSE(flow.MarkFiled(1));
    EXPECT_FALSE(flow.MarkFiled(99)) << "no declaration";

    // A transaction some failure left open is rolled back, not committed with the move.
    declaration(2, "I", "3", {});
    // Opens a transaction and leaves it open with a change inside. If MarkFiled simply joined it,
    // the stray change would be committed with the move or the move would stay uncommitted.
    c().beginRaw();
    c().exec(QStringLiteral("UPDATE CustomDeclMAIN SET BefInputCode = 'stray' WHERE ID = 2"));
    EXPECT_TRUE(flow.MarkFiled(2));
    EXPECT_EQ(c().transactionDepth(), 0);
    EXPECT_EQ(state(2), "5");
    // The helper never sets BefInputCode, so an empty text means the stray update is gone while
    // the new state was kept.
    EXPECT_EQ(text(QStringLiteral("SELECT BefInputCode FROM CustomDeclMAIN WHERE ID = 2")), "");
}

TEST_F(DeclFlow, FinishingAddsToTheRegisterOnce)
{
    // Import: item A (201) on two lines, item B (202) without a register row.
    registered(201, 1);
    // Two lines carry the same item, so their quantities must be summed before they reach its one
    // register row: 1 + 5 + 7 = 13. Adding just one of the lines would give 6 or 8.
    declaration(1, "I", "5", {{201, 5}, {201, 7}, {202, 9}});
    // Export: a line of 40 on a sales line of 100 whose component C3 has 250 in all, and a line
    // on a sales line of quantity 0.
    soOrder(10, QStringLiteral("1"));
    soLine(11, 10, 100, 100);
    soLine(12, 10, 110, 0);
    c().exec(QStringLiteral("INSERT INTO Decl_OMSO_PoItem (ID, SO_HEADER_ID, SO_LINE_ID, ItemID, TatalNdQty_cst) "
                            "VALUES (1, 10, 11, 203, 250), (2, 10, 12, 203, 80), (3, 10, 11, 204, 10)"));
    registered(100, 0, 2);
    registered(110);
    registered(203, 0, 0, 1);
    declaration(2, "O", "5", {{100, 40, 11}, {110, 6, 12}});

    DeclarationFlow flow(*dm);
    ASSERT_TRUE(flow.Finish(1));
    EXPECT_EQ(reg("InQty", 201), 13);
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM DeclItem WHERE ItemID = 202")), 0) << "no row is made";
    EXPECT_EQ(state(1), "6");
    EXPECT_FALSE(flow.Finish(1)) << "finished twice";
    EXPECT_EQ(reg("InQty", 201), 13);

    ASSERT_TRUE(flow.Finish(2));
    EXPECT_EQ(reg("OutQty", 100), 42);
    EXPECT_EQ(reg("OutQty", 110), 6) << "quantity 0: OutQty only";
    // The 1 already there plus the share of 100. The 80 of the zero line would show here if it
    // were counted.
    EXPECT_EQ(reg("UsedQty", 203), 101);
    // The exported products themselves move only OutQty; the quantities brought in and used stay
    // at 0 for them.
    EXPECT_EQ(reg("InQty", 100) + reg("UsedQty", 100) + reg("UsedQty", 110), 0);
    EXPECT_FALSE(flow.Finish(2));
    EXPECT_EQ(reg("UsedQty", 203), 101);

    // A failure part-way leaves the state and the register as they were.
    declaration(3, "I", "5", {{201, 5}});
    // With the register table renamed, Finish fails on its register update and throws instead of
    // answering false. The name is put back before the checks, because reg() reads the same table.
    c().exec(QStringLiteral("ALTER TABLE DeclItem RENAME TO DeclItem_off"));
    EXPECT_THROW(flow.Finish(3), db::DbError);
    c().exec(QStringLiteral("ALTER TABLE DeclItem_off RENAME TO DeclItem"));
    EXPECT_EQ(state(3), "5");
    EXPECT_EQ(reg("InQty", 201), 13);
}

TEST_F(DeclFlow, AHandMadeDeclarationIsPreparedAndSubmittedInOneTransaction)
{
    // The direction is given once to the object and ends up in CUSTOM_type of the header it
    // creates.
    PreparedDeclaration d(*dm, QStringLiteral("O"));
    EXPECT_THROW(d.appendLine(), db::DbError) << "no header";
    d.createNew();
    // The ID exists before anything is saved, so lines can be attached to the header and the test
    // can find the stored row later.
    ASSERT_GT(d.header().value(0, QStringLiteral("ID")).toInt(), 0);
    const int id = d.header().value(0, QStringLiteral("ID")).toInt();
    for (int n = 0; n < 3; ++n) {
        const int row = d.appendLine();
        // Items 201 to 203 with 10, 20 and 30, a total of 60 that the later sums are compared
        // with.
        d.lines().setValue(row, QStringLiteral("ItemInvID"), 201 + n);
        d.lines().setValue(row, QStringLiteral("Quantity"), 10.0 * (n + 1));
    }
    d.save();
    EXPECT_EQ(state(id), "1");
    EXPECT_EQ(text(QStringLiteral("SELECT CUSTOM_type FROM CustomDeclMAIN WHERE ID = ?"), {id}), "O");
    EXPECT_EQ(text(QStringLiteral("SELECT SOURCE_TYPE FROM CustomDeclMAIN WHERE ID = ?"), {id}), "");
    EXPECT_EQ(text(QStringLiteral("SELECT CREATED_BY FROM CustomDeclMAIN WHERE ID = ?"), {id}), "7");
    // documentKeys lists the declarations still in preparation, so this one is in it now and drops
    // out once it is submitted.
    EXPECT_EQ(d.documentKeys(), QVariantList{id});

    // Another operator sent it on meanwhile: refused, nothing of the edit is stored.
    d.lines().setValue(0, QStringLiteral("Quantity"), 99.0);
    // Changes the stored state behind the object's back, while its own header still says 1. Both
    // submit and save must go by the stored state and throw.
    c().exec(QStringLiteral("UPDATE CustomDeclMAIN SET CurSTATE = '3' WHERE ID = ?"), {id});
    EXPECT_THROW(d.SubmitPrepared(), db::DbError);
    EXPECT_THROW(d.save(), db::DbError);
    // The header in memory must be back at 1 after the failed submit, or the same object could not
    // be submitted again below.
    EXPECT_EQ(d.header().value(0, QStringLiteral("CurSTATE")).toString(), "1");
    // Still 10 + 20 + 30: the 99 typed into the first line was not stored with either refused
    // call.
    EXPECT_EQ(number(QStringLiteral("SELECT SUM(Quantity) FROM CustomDeclDetail WHERE Main_id = ?"), {id}), 60);

    c().exec(QStringLiteral("UPDATE CustomDeclMAIN SET CurSTATE = '1' WHERE ID = ?"), {id});
    // The edit is still held in memory, so submitting stores it together with the new state: 99 +
    // 20 + 30 = 149. No separate save is needed.
    d.SubmitPrepared();
    EXPECT_EQ(state(id), "3");
    EXPECT_FALSE(one(QStringLiteral("SELECT CREATION_DATE FROM CustomDeclMAIN WHERE ID = ?"), {id}).isNull());
    EXPECT_EQ(number(QStringLiteral("SELECT SUM(Quantity) FROM CustomDeclDetail WHERE Main_id = ?"), {id}), 149);
    EXPECT_TRUE(d.documentKeys().isEmpty()) << "it left preparation";
    // Made by hand, it is filed and finished like a generated one.
    DeclarationFlow flow(*dm);
    EXPECT_TRUE(flow.MarkFiled(id));
    EXPECT_TRUE(flow.Finish(id));
}

TEST_F(DeclFlow, DeletingGivesAGeneratedDeclarationsQuantitiesBackToItsOrder)
{
    // Order 1 fully declared by declaration 1 (7 of 10, then 3 by declaration 2).
    poOrder(1, QStringLiteral("2"));
    // The last two numbers are the ordered and the already declared quantity. Here 10 of 10 are
    // declared, which is why order 1 stands at state 2.
    poLine(11, 1, 201, 10, 10);
    declaration(1, "I", "1", {{201, 7, 11}}, 1);
    declaration(2, "I", "3", {{201, 3, 11}}, 1);
    // Order 2 closed by hand with 4 of 10 declared.
    poOrder(2, QStringLiteral("2"));
    poLine(21, 2, 202, 10, 4);
    declaration(3, "I", "1", {{202, 4, 21}}, 2);
    declaration(4, "O", "1", {{201, 1}});

    DeclarationFlow flow(*dm);
    EXPECT_FALSE(flow.Delete(2)) << "no longer in preparation";
    // Takes 7 off the 10 declared, leaving the 3 of declaration 2. The line is no longer fully
    // declared, so the order reopens.
    EXPECT_TRUE(flow.Delete(1));
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM CustomDeclMAIN WHERE ID = 1")), 0);
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM CustomDeclDetail WHERE Main_id = 1")), 0);
    EXPECT_EQ(number(QStringLiteral("SELECT CostomQty FROM PO_LINE_ALL WHERE id = 11")), 3);
    EXPECT_EQ(text(QStringLiteral("SELECT cstState FROM PO_HEADERS_ALL WHERE id = 1")), "1") << "can be declared again";

    // Returns the 4, but the order was at state 2 with only 4 of 10 declared, so it had not been
    // closed by its quantities and the delete must not reopen it.
    EXPECT_TRUE(flow.Delete(3));
    EXPECT_EQ(number(QStringLiteral("SELECT CostomQty FROM PO_LINE_ALL WHERE id = 21")), 0);
    EXPECT_EQ(text(QStringLiteral("SELECT cstState FROM PO_HEADERS_ALL WHERE id = 2")), "2") << "closed by hand stays";

    EXPECT_TRUE(flow.Delete(4)) << "made by hand: no order";
    // What remains is declaration 2, whose delete was refused.
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM CustomDeclMAIN")), 1);
}

TEST_F(DeclFlow, CodeListsTakeCodesOnlyUnderATypeAndWriteAtOnce)
{
    DeclCodeLists lists(*dm);
    lists.Open();
    EXPECT_EQ(lists.Types().rowCount(), 15);
    // Opening the lists selects no type; a code inserted now would belong to none, so -1 is
    // returned instead of a row.
    EXPECT_EQ(lists.InsertCode(), -1) << "no current type";
    lists.ScrollType(4); // ID 5, currencies
    ASSERT_EQ(lists.CurrentTypeId(), 5);
    const int row = lists.InsertCode();
    ASSERT_GE(row, 0);
    lists.Codes().setValue(row, QStringLiteral("opcode"), QStringLiteral("USD"));
    lists.Codes().setValue(row, QStringLiteral("Shortname"), QStringLiteral("美元"));
    // The row is written here, without a save of the whole list; the query below reads it from the
    // table.
    lists.PostCode(row);
    EXPECT_EQ(text(QStringLiteral("SELECT Shortname FROM CustomDeclOpLine WHERE TypeID = 5 AND opcode = 'USD'")), "美元");
    // Codes follow the current type: moving to the first type shows none, and moving back reads
    // the stored code again.
    lists.ScrollType(0);
    EXPECT_EQ(lists.Codes().rowCount(), 0);
    lists.ScrollType(4);
    ASSERT_EQ(lists.Codes().rowCount(), 1);
    lists.DeleteCode(0);
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM CustomDeclOpLine")), 0);
}

TEST_F(DeclFlow, TheRegisterIsFilledFromItemsAndItsCodesChangedWithALog)
{
    // Four cases: no item data, an item code of spaces only, a row already filled in, and an item
    // ID that brings nothing to copy. Only the first two count as filled, since spaces are treated
    // like NULL.
    c().exec(QStringLiteral("INSERT INTO DeclItem (ItemID, ItemCode, ItemName, cstcode) VALUES "
                            "(201, NULL, NULL, 'H1'), (202, '  ', NULL, NULL), (203, 'MINE', '我的', NULL), (999, NULL, NULL, NULL)"));
    c().exec(QStringLiteral("UPDATE inv_items SET SPECIFICATION = '' WHERE ID = 202"));
    // This local hides the fixture's reg() for the rest of the test, so the register is read with
    // plain queries.
    DeclRegister reg(*dm);
    EXPECT_EQ(reg.CopyItemInfo(), 2);
    EXPECT_EQ(text(QStringLiteral("SELECT ItemCode FROM DeclItem WHERE ItemID = 201")), "C1");
    EXPECT_EQ(text(QStringLiteral("SELECT SPECIFICATION FROM DeclItem WHERE ItemID = 201")), "规格C1");
    EXPECT_EQ(text(QStringLiteral("SELECT ItemName FROM DeclItem WHERE ItemID = 202")), "物料C2");
    EXPECT_EQ(text(QStringLiteral("SELECT SPECIFICATION FROM DeclItem WHERE ItemID = 202")), "") << "blank spec not copied";
    EXPECT_EQ(text(QStringLiteral("SELECT ItemCode FROM DeclItem WHERE ItemID = 203")), "MINE") << "not overwritten";

    const auto logs = [&] { return number(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail")); };
    const double before = logs();
    EXPECT_FALSE(reg.ChangeCstCode(201, QStringLiteral("H1")));
    EXPECT_EQ(logs(), before) << "the same code logs nothing";
    EXPECT_TRUE(reg.ChangeCstCode(201, QStringLiteral("H2")));
    EXPECT_EQ(text(QStringLiteral("SELECT cstcode FROM DeclItem WHERE ItemID = 201")), "H2");
    EXPECT_EQ(logs(), before + 1);
    // The log entry holds the old and the new code, so a change can be traced from the log alone.
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail WHERE COMMENT LIKE ?"), {QStringLiteral("%H1->H2%")}), 1);
    // An item without a register row throws, while an unchanged code only answers false.
    EXPECT_THROW(reg.ChangeCstCode(555, QStringLiteral("X")), db::DbError);
}

} // namespace
