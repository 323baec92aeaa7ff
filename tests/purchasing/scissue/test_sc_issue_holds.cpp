// What the subcontract issue decides under the line's hold, on both databases: a line is marked
// issued only when no material row is open once another client's add is in, a document is made
// from the material rows as they stand once another client's delete is in, and a line ended
// during the kit question takes no document. Each ends with the allocation equal to what the
// open rows hold.
#include "AllocationCheck.h"
#include "ConcurrentClients.h"
#include "ScIssueFixture.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "purchasing/subcontract/issue/ScIssue.h"
#include "shared/TLanguageFile.h"
#include "shared/TdmUpdata.h"
#include <QDir>

using namespace tarn;
using purchasing::ScIssue;

namespace {

// Another client on a connection of its own, with the program's messages.
struct ScHoldClient {
    explicit ScHoldClient(test::TestDb& db, test::ScriptedOperator& op) : dm(op, QDir::tempPath())
    {
        dm.AttachConnection(db.connect());
        dm.LanguageFile().SetMessageFile(test::SourcePath(QStringLiteral("resources/Multi_lang/GB2312/sys_Message.ini")));
        dm.GlobalParams().SetUserID(8);
    }
    TdmUpdata dm;
};

// An operator who answers a question only after another client has acted.
class ScHoldLateAnswer : public test::ScriptedOperator {
public:
    std::function<void()> meanwhile;
    bool confirm(const QString& text, const QString& caption = {}) override
    {
        if (meanwhile)
            std::exchange(meanwhile, nullptr)();
        return ScriptedOperator::confirm(text, caption);
    }
};

class ScIssueHolds : public test::ScIssueTest {
protected:
    // Line 11 of 10 P1: MA 10 (on LA) and MB 5 (on LB), the allocation raised as firming does;
    // its rows 101 (MA) and 102 (MB), or the other way round (`mbFirst`).
    void twoMaterials(double maIssued = 0, bool mbFirst = false)
    {
        item(1, QStringLiteral("MA"), 2);
        item(3, QStringLiteral("MB"), 2);
        item(4, QStringLiteral("MC"), 2);
        item(2, QStringLiteral("P1"), 50, QStringLiteral("SC"));
        location(QStringLiteral("LA"), 1, 10);
        location(QStringLiteral("LB"), 3, 5);
        lot(1, QStringLiteral("LA"), 10);
        lot(3, QStringLiteral("LB"), 5);
        order(1, 11, 2, 10);
        material(mbFirst ? 102 : 101, 11, 1, 10, maIssued);
        material(mbFirst ? 101 : 102, 11, 3, 5);
        figure(QStringLiteral("UPDATE inv_items SET MRP_ALLOCATED_NUM = ? WHERE ID = 1"), {10 - maIssued});
        figure(QStringLiteral("UPDATE inv_items SET MRP_ALLOCATED_NUM = 5 WHERE ID = 3"));
    }
    QString lineState(int id) { return text(QStringLiteral("SELECT CUR_STATE FROM SC_LINE_ALL WHERE id = ?"), {id}); }
    double allocated(int itemId) { return number(QStringLiteral("SELECT MRP_ALLOCATED_NUM FROM inv_items WHERE ID = ?"), {itemId}); }
};

// Everything of line 11 is issued while client B adds MC 4 to it, uncommitted: the line's
// check waits for B's add and leaves the line open with MC to issue.
TEST_F(ScIssueHolds, ALineIsNotMarkedIssuedBesideAMaterialBeingAdded)
{
    if (test::CurrentKind() != db::Kind::PostgreSQL)
        GTEST_SKIP() << "concurrent writers need PostgreSQL";
    twoMaterials(10);
    DeclareAllocationBaseline([&] {
        c().exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET QTY_ALLOTED = NEED_QTY WHERE id = 102"));
        c().exec(QStringLiteral("UPDATE inv_items SET MRP_ALLOCATED_NUM = 0 WHERE ID IN (1, 3)"));
    });
    ScIssue issue(*dm);
    ScIssue::Result added = ScIssue::Result::Failed;
    test::HeldOnAThread other([&](const test::HeldOnAThread::Keep& keep) {
        test::ScriptedOperator otherOp;
        ScHoldClient b(*db, otherOp);
        try {
            db::Transaction tx(b.dm.Data_01());
            added = ScIssue(b.dm).AddMaterial(11, QStringLiteral("MC"), 4);
            keep();
            tx.commit();
        } catch (const db::DbError& e) {
            ADD_FAILURE() << e.message().toStdString();
        }
    });
    bool outstanding = false;
    test::ActWhileHeld(*db, other, [&] {
        try {
            outstanding = issue.CheckOutstanding(11);
        } catch (const db::DbError& e) {
            ADD_FAILURE() << e.message().toStdString();
        }
    });
    EXPECT_EQ(added, ScIssue::Result::Done);
    EXPECT_TRUE(outstanding);
    EXPECT_EQ(lineState(11), QStringLiteral("NEW"));
    EXPECT_DOUBLE_EQ(allocated(4), 4);
    test::ExpectAllocationsMatchRows(c());
    // Without an add the line is marked issued, once.
    EXPECT_TRUE(issue.DeleteMaterial(c().scalar(QStringLiteral("SELECT id FROM WIP_SubItems_ALL WHERE INV_ITEM_ID = 4")).toInt()));
    EXPECT_FALSE(issue.CheckOutstanding(11));
    EXPECT_EQ(lineState(11), QStringLiteral("3"));
    EXPECT_FALSE(issue.CheckOutstanding(11));
    test::ExpectAllocationsMatchRows(c());
}

// Client B deletes MB from line 11, uncommitted, while client A generates the line's
// document: A's document is made from the rows as they stand once B's delete is in, so MB
// reaches no document line and the submission goes through.
TEST_F(ScIssueHolds, ADocumentTakesTheMaterialRowsAsTheyStandUnderTheHold)
{
    if (test::CurrentKind() != db::Kind::PostgreSQL)
        GTEST_SKIP() << "concurrent writers need PostgreSQL";
    twoMaterials();
    ScIssue issue(*dm);
    bool deleted = false;
    test::HeldOnAThread other([&](const test::HeldOnAThread::Keep& keep) {
        test::ScriptedOperator otherOp;
        ScHoldClient b(*db, otherOp);
        try {
            db::Transaction tx(b.dm.Data_01());
            deleted = ScIssue(b.dm).DeleteMaterial(102);
            keep();
            tx.commit();
        } catch (const db::DbError& e) {
            ADD_FAILURE() << e.message().toStdString();
        }
    });
    ScIssue::Result generated = ScIssue::Result::Failed;
    test::ActWhileHeld(*db, other, [&] {
        try {
            generated = issue.Generate(11);
        } catch (const db::DbError& e) {
            ADD_FAILURE() << e.message().toStdString();
        }
    });
    ASSERT_TRUE(deleted);
    ASSERT_EQ(generated, ScIssue::Result::Done) << op.lastText().toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_Detail d JOIN inv_material_transactions_main m "
                                   "ON m.ID = d.doc_ID WHERE m.Transaction_type = 'O' AND d.ITEM_ID = 3")),
              0);
    op.answerConfirm(true);
    ASSERT_EQ(issue.Submit(), ScIssue::Result::Done) << op.lastText().toStdString();
    EXPECT_EQ(lineState(11), QStringLiteral("3"));
    EXPECT_DOUBLE_EQ(allocated(1), 0);
    EXPECT_DOUBLE_EQ(allocated(3), 0);
    test::ExpectAllocationsMatchRows(c());
}

// With sales-order planning the line's kit is short, and while the operator answers the
// question client B ends the line ("出库完成"): the document is refused, nothing of it stays, the
// order is free again and the allocation B released is not touched.
TEST_F(ScIssueHolds, ALineEndedDuringTheKitQuestionTakesNoDocument)
{
    twoMaterials();
    dm->GlobalParams().SetSys201040(true);
    c().exec(QStringLiteral("UPDATE inv_items SET ITEM_SOURCE_TYPE = 'WIP' WHERE ID = 1"));
    ScHoldLateAnswer aOp;
    ScHoldClient a(*db, aOp);
    a.dm.GlobalParams().SetSys201040(true);
    ScIssue generating(a.dm);
    aOp.meanwhile = [&] {
        op.answerConfirm(true);
        EXPECT_EQ(ScIssue(*dm).EndLine(11), ScIssue::Result::Done) << op.lastText().toStdString();
    };
    aOp.answerConfirm(true);
    EXPECT_EQ(generating.Generate(11), ScIssue::Result::Refused);
    EXPECT_EQ(aOp.lastText(), QStringLiteral("已经有其他人处理了此外协订单，请选择其他外协单"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE Transaction_type = 'O'")), 0);
    EXPECT_TRUE(c().scalar(QStringLiteral("SELECT InvDocTime FROM SC_HEADERS_ALL WHERE id = 1")).isNull());
    EXPECT_TRUE(generating.CanClose());
    EXPECT_EQ(lineState(11), QStringLiteral("3"));
    EXPECT_DOUBLE_EQ(allocated(1), 0);
    EXPECT_DOUBLE_EQ(allocated(3), 0);
    test::ExpectAllocationsMatchRows(c());
}

// Line 11's document issues MB (item 3) alone; MA (item 1) was issued but for a rest below the
// last digit kept, which its row still holds, so the posting ends the line and gives that rest
// back. Meanwhile client B holds MA, as the master plan's clean-up holds its items, lowest first,
// and then wants MB (PostgreSQL): the posting takes MB and MA together, in ID order, so it waits
// for MA without holding MB, and B gets MB. Taking MB first and MA with the rest, B would wait
// for the posting and the posting for B.
TEST_F(ScIssueHolds, AnIssueTakesItsItemsInIdOrder)
{
    if (test::CurrentKind() != db::Kind::PostgreSQL)
        GTEST_SKIP() << "concurrent writers need PostgreSQL";
    twoMaterials(10 - 0.0001, true);
    ScIssue issue(*dm);
    ASSERT_EQ(issue.Generate(11), ScIssue::Result::Done) << op.lastText().toStdString();
    // The document issues MB alone, from its lot on LB.
    int mb = -1;
    for (int r = 0; r < issue.Lines().rowCount(); ++r)
        if (issue.Lines().value(r, QStringLiteral("ITEM_ID")).toInt() == 3)
            mb = r;
        else
            ASSERT_TRUE(issue.SetQuantity(r, 0));
    ASSERT_GE(mb, 0);
    db::DataSet choices = issue.LotChoices(mb);
    ASSERT_EQ(choices.rowCount(), 1);
    ASSERT_EQ(issue.ChooseLot(mb, choices, 0), ScIssue::Result::Done) << op.lastText().toStdString();
    bool tookMb = false;
    test::HeldOnAThread other([&](const test::HeldOnAThread::Keep& keep) {
        try {
            std::unique_ptr<db::Connection> b = db->connect();
            db::Transaction tx(*b);
            b->exec(QStringLiteral("SELECT ID FROM inv_items WHERE ID = 1 FOR UPDATE"));
            keep();
            b->exec(QStringLiteral("SELECT ID FROM inv_items WHERE ID = 3 FOR UPDATE NOWAIT"));
            tookMb = true;
            tx.commit();
        } catch (const db::DbError&) {
            // MB held by the posting: B gives up, as the database would end one of two crossed.
        }
    });
    ScIssue::Result submitted = ScIssue::Result::Failed;
    test::ActWhileHeld(*db, other, [&] {
        op.answerConfirm(true);
        submitted = issue.Submit();
    });
    EXPECT_TRUE(tookMb);
    ASSERT_EQ(submitted, ScIssue::Result::Done) << op.lastText().toStdString();
    EXPECT_EQ(lineState(11), QStringLiteral("3"));
    EXPECT_NEAR(allocated(1), 0, 1e-9);
    EXPECT_NEAR(allocated(3), 0, 1e-9);
    test::ExpectAllocationsMatchRows(c());
}

} // namespace
