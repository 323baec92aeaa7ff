// Material issue to subcontractors: kit quantities, generating, lot choice, submission (a
// line finished meanwhile refusing it; one closed by the pass of its inspection:
// test_sc_pending_close.cpp), ending a line and closing, and the location kept on a line of an
// order-made item, on both databases.
#include "AllocationCheck.h"
#include "ConcurrentClients.h"
#include "ScIssueFixture.h"
#include <optional>
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "purchasing/subcontract/issue/ScIssue.h"
#include "purchasing/subcontract/receipt/ScReceipt.h"
#include "shared/TLanguageFile.h"
#include "shared/TdmUpdata.h"
#include <QDir>

using namespace tarn;
using purchasing::ScIssue;

namespace {

class ScIssueFlow : public test::ScIssueTest {
protected:
    void SetUp() override
    {
        ScIssueTest::SetUp();
        if (IsSkipped())
            return;
        issue = std::make_unique<ScIssue>(*dm);
    }
    void TearDown() override
    {
        issue.reset();
        ScIssueTest::TearDown();
    }
    // A line of 10 P1 needing 30 M1, with lots of 20 (L1) and 15 (L2).
    void standard()
    {
        item(1, QStringLiteral("M1"), 2);
        item(2, QStringLiteral("P1"), 50, QStringLiteral("SC"));
        location(QStringLiteral("L1"), 1, 20);
        location(QStringLiteral("L2"), 1, 15);
        lotA = lot(1, QStringLiteral("L1"), 20, QStringLiteral("2024-01-01 08:00:00"));
        lotB = lot(1, QStringLiteral("L2"), 15, QStringLiteral("2024-01-02 08:00:00"));
        figure(QStringLiteral("UPDATE inv_items SET MRP_ALLOCATED_NUM = 30 WHERE ID = 1"));
        order(1, 11, 2, 10);
        material(101, 11, 1, 30);
    }
    QStringList docLines()
    {
        QStringList out;
        db::Query q = c().query(QStringLiteral("SELECT d.WAREHOUSE_AREA_LOCATION_CODE, d.Trans_QUANTITY, d.intransLineID FROM "
                                               "inv_material_transactions_Detail d JOIN inv_material_transactions_main m ON "
                                               "m.ID = d.doc_ID WHERE m.Transaction_type = 'O' ORDER BY d.id"));
        while (q.next())
            out << QStringLiteral("%1=%2").arg(q.value(0).toString().trimmed()).arg(q.value(1).toDouble());
        return out;
    }
    QString lineState(int id) { return text(QStringLiteral("SELECT CUR_STATE FROM SC_LINE_ALL WHERE id = ?"), {id}); }
    QStringList log()
    {
        QStringList out;
        db::Query q = c().query(QStringLiteral("SELECT COMMENT FROM LoginLogDetail ORDER BY OP_TIME"));
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

    std::unique_ptr<ScIssue> issue;
    int lotA = 0, lotB = 0;
};

TEST_F(ScIssueFlow, KitQuantityOfEveryOpenLineInOneStatement)
{
    item(1, QStringLiteral("M1"), 1);
    item(2, QStringLiteral("M2"), 1);
    item(3, QStringLiteral("P1"), 1, QStringLiteral("SC"));
    location(QStringLiteral("L1"), 1, 150);
    struct Case { int line; double qty; double need1, issued1; double need2; double kit; };
    const Case cases[] = {
        {11, 100, 200, 0, 0, 75},    // 100 / 200 x 150
        {12, 100, 200, 0, 50, 0},    // a material without stock
        {13, 100, 200, 200, 0, 0},   // nothing outstanding
        {14, 10, 20, 10, 0, 5},      // 10 / 20 x min(10 outstanding, 150)
        {15, 3, 7, 0, 0, 3},         // 3 / 7 x 7 = 2.9999…: counts as 3
    };
    int material_ = 100;
    for (const Case& k : cases) {
        order(1, k.line, 3, k.qty);
        material(++material_, k.line, 1, k.need1, k.issued1);
        if (k.need2 > 0)
            material(++material_, k.line, 2, k.need2);
    }
    const QHash<int, double> kit = ScIssue::KitQuantities(*dm);
    for (const Case& k : cases) {
        EXPECT_DOUBLE_EQ(kit.value(k.line, 0), k.kit) << k.line;
        EXPECT_DOUBLE_EQ(issue->KitQuantity(k.line), k.kit) << k.line;
    }
    const db::DataSet lines = issue->OpenLines();
    ASSERT_EQ(lines.rowCount(), 5);
    EXPECT_DOUBLE_EQ(lines.value(0, QStringLiteral("CanOutQty")).toDouble(), 75);

    // Lot-bound: a made material counts only the lots of the line's sales-order line.
    item(4, QStringLiteral("S1"), 1, QStringLiteral("WIP"));
    location(QStringLiteral("L4"), 4, 100);
    order(2, 21, 3, 10, QStringLiteral("V01"), 77);
    material(200, 21, 4, 10);
    const int bound = lot(4, QStringLiteral("L4"), 4);
    c().exec(QStringLiteral("UPDATE inv_material_transactions_main SET OPERATE_TYPE = 'WIP' WHERE ID = "
                            "(SELECT doc_ID FROM inv_material_transactions_Detail WHERE id = ?)"),
             {bound});
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET SoLineID = 77 WHERE id = ?"), {bound});
    EXPECT_DOUBLE_EQ(issue->KitQuantity(21), 10);
    dm->GlobalParams().SetSys201040(true);
    EXPECT_DOUBLE_EQ(issue->KitQuantity(21), 4);
    // A receipt of the made item generated for the line and not yet posted adds nothing.
    const int unposted = lot(4, QStringLiteral("L4"), 5);
    c().exec(QStringLiteral("UPDATE inv_material_transactions_main SET OPERATE_TYPE = 'SC', CUR_STATE = 'NEW' WHERE ID = "
                            "(SELECT doc_ID FROM inv_material_transactions_Detail WHERE id = ?)"),
             {unposted});
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET SoLineID = 77 WHERE id = ?"), {unposted});
    EXPECT_DOUBLE_EQ(issue->KitQuantity(21), 4);
}

TEST_F(ScIssueFlow, TheSearchTextIsAValue)
{
    standard();
    order(2, 12, 2, 5, QStringLiteral("V%'2"));
    EXPECT_EQ(issue->OpenLines(QStringLiteral("VENDOR_CODE"), QStringLiteral("V%'")).rowCount(), 1);
    EXPECT_EQ(issue->OpenLines(QStringLiteral("VENDOR_CODE"), QStringLiteral("%")).rowCount(), 1);
    EXPECT_EQ(issue->OpenLines(QStringLiteral("VENDOR_CODE"), QStringLiteral("V0")).rowCount(), 1);
    EXPECT_EQ(issue->OpenLines(QStringLiteral("x; DROP TABLE SC_LINE_ALL"), QStringLiteral("P1")).rowCount(), 2);
    EXPECT_EQ(issue->OpenLines(QStringLiteral("PO_CODE"), QStringLiteral("SC2")).rowCount(), 1);
}

TEST_F(ScIssueFlow, GenerateSpreadsTheNeedOverLotsAndLocksTheOrder)
{
    standard();
    ASSERT_EQ(issue->Generate(11), ScIssue::Result::Done);
    EXPECT_EQ(docLines(), (QStringList{QStringLiteral("L1=20"), QStringLiteral("L2=10")}));
    db::Query h = c().query(QStringLiteral("SELECT OPERATE_TYPE, Transaction_type, CUR_STATE, SOURCE_HEADER_ID, SOURCE_LINE_ID, "
                                           "OPERATE_DOC_CODE, VENDOR_CODE, SC_INV_ITEM_CODE, INV_DOC_CODE FROM "
                                           "inv_material_transactions_main WHERE Transaction_type = 'O'"));
    ASSERT_TRUE(h.next());
    EXPECT_EQ(h.value(0).toString().trimmed(), QStringLiteral("SC"));
    EXPECT_EQ(h.value(2).toString().trimmed(), QStringLiteral("NEW"));
    EXPECT_EQ(h.value(3).toInt(), 1);
    EXPECT_EQ(h.value(4).toInt(), 11);
    EXPECT_EQ(h.value(5).toString().trimmed(), QStringLiteral("SC1"));
    EXPECT_EQ(h.value(7).toString().trimmed(), QStringLiteral("P1"));
    EXPECT_EQ(text(QStringLiteral("SELECT MIN(MRP_PLAN_CODE) FROM inv_material_transactions_Detail WHERE doc_ID = ?"),
                   {issue->DocId()}),
              QStringLiteral("O_SC1"));
    EXPECT_FALSE(c().scalar(QStringLiteral("SELECT InvDocTime FROM SC_HEADERS_ALL WHERE id = 1")).isNull());
    EXPECT_FALSE(issue->CanClose());

    // Again for the same line: its stored document is shown.
    ScIssue other(*dm);
    op.clear();
    EXPECT_EQ(other.Generate(11), ScIssue::Result::Refused);
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInv_out_SC"), QStringLiteral("MSG08")));
    EXPECT_EQ(other.DocId(), issue->DocId());
    // Another line of the locked order.
    material(102, 11, 1, 0);
    order(1, 12, 2, 5);
    material(103, 12, 1, 5);
    EXPECT_EQ(other.Generate(12), ScIssue::Result::Refused);
    EXPECT_EQ(op.lastText(), QStringLiteral("已经生成了相关的入库单据，可能还没有提交，若生成后异常退出，1小时后才可再次操作此外协单！"));
}

// A receipt generated and not posted (its line carrying an open rest, as receipts stored at
// generation did) is neither picked nor offered: the issue takes what lies on the shelf.
TEST_F(ScIssueFlow, AnUnpostedReceiptIsNoLotToIssueFrom)
{
    standard();
    const int unposted = lot(1, QStringLiteral("L1"), 4, QStringLiteral("2023-01-01 08:00:00"));
    c().exec(QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = 'NEW' WHERE ID = "
                            "(SELECT doc_ID FROM inv_material_transactions_Detail WHERE id = ?)"),
             {unposted});
    ASSERT_EQ(issue->Generate(11), ScIssue::Result::Done);
    EXPECT_EQ(docLines(), (QStringList{QStringLiteral("L1=20"), QStringLiteral("L2=10")}));
    const db::DataSet choices = issue->LotChoices(0);
    ASSERT_GT(choices.rowCount(), 0);
    for (int r = 0; r < choices.rowCount(); ++r)
        EXPECT_NE(choices.value(r, QStringLiteral("inLineID")).toInt(), unposted);
}

TEST_F(ScIssueFlow, GenerateRefusals)
{
    standard();
    order(2, 12, 2, 5);
    material(102, 12, 1, 5, 5);
    const struct { int line; const char* section; const char* key; const char* literal; } cases[] = {
        {0, "frmInv_out_SC", "MSG07", ""},
        {12, "frmInv_out_SC", "MSG09", ""},
        {99, "", "", "已经有其他人处理了此外协订单，请选择其他外协单"},
    };
    for (const auto& k : cases) {
        op.clear();
        EXPECT_EQ(issue->Generate(k.line), ScIssue::Result::Refused) << k.line;
        EXPECT_EQ(op.lastText(), *k.literal ? QString::fromUtf8(k.literal)
                                            : msg(QString::fromLatin1(k.section), QString::fromLatin1(k.key)));
    }
    // An operator who may not handle the material gets no document, the order stays free, and
    // the code taken for the document goes back: the next document of the day gets it.
    dm->GlobalParams().SetSys711095(true);
    c().exec(QStringLiteral("INSERT INTO inv_items_Op (ID, item_ID, Op_id, OpNAME) VALUES (1, 1, 999, '别人')"));
    const auto codeCounter = [&] { return count(QStringLiteral("SELECT COALESCE(last_code_num, 0) FROM tblcode_publish WHERE id = 58")); };
    const int counter = codeCounter();
    for (int attempt = 0; attempt < 2; ++attempt) {
        op.clear();
        EXPECT_EQ(issue->Generate(11), ScIssue::Result::Refused);
        EXPECT_EQ(op.lastText(), QStringLiteral("可能物料设置了操作员，不能生成出库数据"));
        EXPECT_EQ(codeCounter(), counter);
    }
    EXPECT_TRUE(c().scalar(QStringLiteral("SELECT InvDocTime FROM SC_HEADERS_ALL WHERE id = 1")).isNull());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE Transaction_type = 'O'")), 0);
    EXPECT_TRUE(issue->CanClose());
    c().exec(QStringLiteral("DELETE FROM inv_items_Op"));
    ASSERT_EQ(issue->Generate(11), ScIssue::Result::Done);
    EXPECT_EQ(codeCounter(), counter + 1);
}

// Without the numbering rule of the issue document, the missing rule is said with nothing held:
// no transaction open (the fixture fails anything shown inside one, on any connection), nothing
// held back to be said after one, and the order not locked for the issue while it shows. No
// document is stored under "error".
TEST_F(ScIssueFlow, AMissingCodeRuleRefusesBeforeTheLineIsHeld)
{
    standard();
    c().exec(QStringLiteral("DELETE FROM tblcode_publish WHERE id = 58"));
    op.clear();
    const int heldBefore = dm->HeldSoFar();
    QList<bool> orderLocked;
    op.alsoShow = [&](const test::ScriptedOperator::Shown&) {
        orderLocked << !c().scalar(QStringLiteral("SELECT InvDocTime FROM SC_HEADERS_ALL WHERE id = 1")).isNull();
    };
    EXPECT_EQ(issue->Generate(11), ScIssue::Result::Refused);
    op.alsoShow = nullptr;
    EXPECT_EQ(op.texts(), QStringList{msg(QStringLiteral("dmUpdata"), QStringLiteral("err012"))});
    EXPECT_EQ(orderLocked, QList<bool>{false});
    EXPECT_EQ(dm->HeldSoFar(), heldBefore);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE Transaction_type = 'O'")), 0);
    EXPECT_TRUE(c().scalar(QStringLiteral("SELECT InvDocTime FROM SC_HEADERS_ALL WHERE id = 1")).isNull());
    EXPECT_TRUE(issue->CanClose());
}

TEST_F(ScIssueFlow, KitQuestionsWithOrderPlanning)
{
    standard();
    dm->GlobalParams().SetSys201040(true);
    c().exec(QStringLiteral("UPDATE inv_items SET ITEM_SOURCE_TYPE = 'WIP' WHERE ID = 1"));
    // Kit 0 (no lot of the made material bound to the line): the forced-issue question; No stops.
    op.answerConfirm(false);
    EXPECT_EQ(issue->Generate(11), ScIssue::Result::Refused);
    EXPECT_EQ(op.lastText(), QStringLiteral("物料没有齐套，若领用其它产品的零部件，则可能不匹配，也会造成其它产品缺料！继续出库吗？"));
    op.answerConfirm(true);
    EXPECT_EQ(issue->Generate(11), ScIssue::Result::Done);
    ASSERT_FALSE(log().isEmpty());
    EXPECT_TRUE(log().back().endsWith(QStringLiteral("没有齐套强制出库，零部件可能不匹配，也会造成其它产品缺料!加工件：P1,外协单ID=1")))
        << log().back().toStdString();
    // Without a kit the need goes on one line without location.
    EXPECT_EQ(docLines(), (QStringList{QStringLiteral("=30")}));
}

TEST_F(ScIssueFlow, ChoosingLots)
{
    standard();
    figure(QStringLiteral("UPDATE WIP_SubItems_ALL SET NEED_QTY = 8 WHERE id = 101"));
    location(QStringLiteral("L3"), 1, 5);
    const int small = lot(1, QStringLiteral("L3"), 5, QStringLiteral("2025-01-01 08:00:00"));
    ASSERT_EQ(issue->Generate(11), ScIssue::Result::Done);
    ASSERT_EQ(issue->Lines().rowCount(), 1);
    db::DataSet choices = issue->LotChoices(0);
    int pick = -1;
    for (int r = 0; r < choices.rowCount(); ++r)
        if (choices.value(r, QStringLiteral("inLineID")).toInt() == small)
            pick = r;
    ASSERT_GE(pick, 0);
    op.answerConfirm(true);
    EXPECT_EQ(issue->ChooseLot(0, choices, pick), ScIssue::Result::Done);
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInv_out_Wip"), QStringLiteral("MSG11")));
    ASSERT_EQ(issue->Lines().rowCount(), 2);
    EXPECT_EQ(issue->Lines().value(0, QStringLiteral("Trans_QUANTITY")).toDouble(), 5);
    EXPECT_EQ(issue->Lines().value(0, QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE")).toString(), QStringLiteral("L3"));
    EXPECT_EQ(issue->Lines().value(0, QStringLiteral("intransLineID")).toInt(), small);
    EXPECT_EQ(issue->Lines().value(1, QStringLiteral("Trans_QUANTITY")).toDouble(), 3);
    EXPECT_EQ(issue->Lines().value(1, QStringLiteral("QTY_NEEDED")).toDouble(), 3);
    EXPECT_TRUE(issue->Lines().value(1, QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE")).toString().isEmpty());

    // 712075: no more than the need.
    dm->GlobalParams().SetSys712075(true);
    issue->SetQuantity(1, 12);
    EXPECT_EQ(issue->Lines().value(1, QStringLiteral("Trans_QUANTITY")).toDouble(), 3);
    EXPECT_EQ(op.lastText(), QStringLiteral("出库数量不能大于需求数量，已修改为需求数量 ，若确实需要多出库，请修改系统参数的 712075"));
    dm->GlobalParams().SetSys712075(false);
    issue->SetQuantity(1, 12);
    EXPECT_EQ(issue->Lines().value(1, QStringLiteral("Trans_QUANTITY")).toDouble(), 12);

    // With order planning a made item's lot held by an open sales order is refused.
    dm->GlobalParams().SetSys201040(true);
    c().exec(QStringLiteral("UPDATE inv_items SET ITEM_SOURCE_TYPE = 'WIP' WHERE ID = 1"));
    c().exec(QStringLiteral("INSERT INTO OM_So_Headers (id, CURRENT_STATE) VALUES (1, '5'), (2, '8')"));
    c().exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID) VALUES (61, 1), (62, 2)"));
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET SoLineID = CASE WHEN id = ? THEN 61 ELSE 62 END "
                            "WHERE id IN (?, ?)"),
             {lotA, lotA, lotB});
    choices = issue->LotChoices(1);
    ASSERT_EQ(choices.rowCount(), 2);
    for (int r = 0; r < 2; ++r) {
        const bool held = choices.value(r, QStringLiteral("inLineID")).toInt() == lotA;
        const QString before = issue->Lines().value(1, QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE")).toString();
        EXPECT_EQ(choices.value(r, QStringLiteral("CanUse")).toString(),
                  held ? QStringLiteral("订单占用不可挪用") : QStringLiteral("可以选择_请核对"));
        EXPECT_EQ(issue->ChooseLot(1, choices, r), held ? ScIssue::Result::Refused : ScIssue::Result::Done);
        EXPECT_EQ(issue->Lines().value(1, QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE")).toString(),
                  held ? before : QStringLiteral("L2"));
    }
}

TEST_F(ScIssueFlow, SubmitPostsEverythingTogether)
{
    standard();
    dm->GlobalParams().SetSys801025(true);
    ASSERT_EQ(issue->Generate(11), ScIssue::Result::Done);
    // Meanwhile the second lot was partly taken: it gives 8 of the 10.
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET Qty_LotCanUse = 8 WHERE id = ?"), {lotB});
    op.clear();
    op.answerConfirm(true);
    ASSERT_EQ(issue->Submit(), ScIssue::Result::Done) << op.lastText().toStdString();
    EXPECT_EQ(docLines(), (QStringList{QStringLiteral("L1=20"), QStringLiteral("L2=8")}));
    EXPECT_EQ(number(QStringLiteral("SELECT current_Number FROM inv_warehouse_LOCATION WHERE CODE = 'L1'")), 0);
    EXPECT_EQ(number(QStringLiteral("SELECT current_Number FROM inv_warehouse_LOCATION WHERE CODE = 'L2'")), 7);
    EXPECT_EQ(number(QStringLiteral("SELECT Qty_LotCanUse FROM inv_material_transactions_Detail WHERE id = ?"), {lotB}), 0);
    EXPECT_EQ(number(QStringLiteral("SELECT MRP_ALLOCATED_NUM FROM inv_items WHERE ID = 1")), 2);
    EXPECT_EQ(number(QStringLiteral("SELECT QTY_ALLOTED FROM WIP_SubItems_ALL WHERE id = 101")), 28);
    EXPECT_EQ(text(QStringLiteral("SELECT CUR_STATE FROM inv_material_transactions_main WHERE Transaction_type = 'O'")),
              QStringLiteral("3"));
    EXPECT_EQ(number(QStringLiteral("SELECT SUM(DF_MONEY) FROM FS_finance_pz_Detail")), 56);
    EXPECT_EQ(number(QStringLiteral("SELECT SUM(JF_MONEY) FROM FS_finance_pz_Detail")), 56);
    EXPECT_EQ(lineState(11), QStringLiteral("NEW")); // 28 of 30
    EXPECT_TRUE(c().scalar(QStringLiteral("SELECT InvDocTime FROM SC_HEADERS_ALL WHERE id = 1")).isNull());
    EXPECT_EQ(work(QStringLiteral("InvInSO")), 1);
    EXPECT_TRUE(log().back().endsWith(msg(QStringLiteral("frmInv_out_SC"), QStringLiteral("MSG02")) + QStringLiteral("SC1")));
    EXPECT_TRUE(issue->CanClose());
    test::ExpectAllocationsMatchRows(c());

    // The rest issued: the line is done, with its start date.
    location(QStringLiteral("L5"), 1, 2);
    lot(1, QStringLiteral("L5"), 2);
    ASSERT_EQ(issue->Generate(11), ScIssue::Result::Done);
    // The stock left covers no whole unit: the line comes without location, and gets its lot.
    ASSERT_EQ(issue->Lines().rowCount(), 1);
    EXPECT_TRUE(issue->Lines().value(0, QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE")).toString().isEmpty());
    const db::DataSet choices = issue->LotChoices(0);
    ASSERT_EQ(choices.rowCount(), 2);
    int l5 = choices.value(0, QStringLiteral("LOCATION_CODE")).toString() == QLatin1String("L5") ? 0 : 1;
    ASSERT_EQ(issue->ChooseLot(0, choices, l5), ScIssue::Result::Done);
    op.answerConfirm(true);
    ASSERT_EQ(issue->Submit(), ScIssue::Result::Done) << op.lastText().toStdString();
    EXPECT_EQ(lineState(11), QStringLiteral("3"));
    EXPECT_FALSE(c().scalar(QStringLiteral("SELECT DATE_ACTUAL_START FROM SC_LINE_ALL WHERE id = 11")).isNull());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main WHERE SourceType = '21'")), 2);
    test::ExpectAllocationsMatchRows(c());
}

// A failure anywhere in the posting leaves every row as it was and the document NEW.
TEST_F(ScIssueFlow, AFailingPostingRollsEverythingBack)
{
    standard();
    dm->GlobalParams().SetSys801025(true);
    const struct { const char* name; const char* sabotage; } cases[] = {
        {"voucher account missing", "DELETE FROM FnAcFetch WHERE id = 210"},
        {"location emptied meanwhile", "UPDATE inv_warehouse_LOCATION SET current_Number = 3 WHERE CODE = 'L2'"},
        {"document submitted elsewhere", "UPDATE inv_material_transactions_main SET CUR_STATE = 'NEW' WHERE 1 = 0"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_EQ(issue->Generate(11), ScIssue::Result::Done);
        c().exec(QString::fromLatin1(k.sabotage));
        op.answerConfirm(true);
        const ScIssue::Result r = issue->Submit();
        if (QString::fromLatin1(k.sabotage).contains(QLatin1String("1 = 0"))) {
            EXPECT_EQ(r, ScIssue::Result::Done);
            break;
        }
        EXPECT_EQ(r, ScIssue::Result::Failed);
        EXPECT_EQ(number(QStringLiteral("SELECT current_Number FROM inv_warehouse_LOCATION WHERE CODE = 'L1'")), 20);
        EXPECT_EQ(number(QStringLiteral("SELECT Qty_LotCanUse FROM inv_material_transactions_Detail WHERE id = ?"), {lotA}), 20);
        EXPECT_EQ(number(QStringLiteral("SELECT MRP_ALLOCATED_NUM FROM inv_items WHERE ID = 1")), 30);
        EXPECT_EQ(number(QStringLiteral("SELECT QTY_ALLOTED FROM WIP_SubItems_ALL WHERE id = 101")), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main")), 0);
        EXPECT_EQ(text(QStringLiteral("SELECT CUR_STATE FROM inv_material_transactions_main WHERE ID = ?"), {issue->DocId()}),
                  QStringLiteral("NEW"));
        // Repaired, the same document goes through.
        mapRoles();
        c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET current_Number = 15 WHERE CODE = 'L2'"));
        ASSERT_EQ(issue->Cancel(), ScIssue::Result::Dropped);
    }
}

TEST_F(ScIssueFlow, ALineTheDatabaseRefusesIsNamedAndNothingPosts)
{
    standard();
    ASSERT_EQ(issue->Generate(11), ScIssue::Result::Done);
    // The issue document's lines refuse every change.
    if (test::CurrentKind() == db::Kind::PostgreSQL) {
        c().exec(QStringLiteral("CREATE FUNCTION refuse_line() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'line refused'; "
                                "END $$ LANGUAGE plpgsql"));
        c().exec(QStringLiteral("CREATE TRIGGER refuse_line BEFORE UPDATE ON inv_material_transactions_Detail FOR EACH ROW "
                                "WHEN (NEW.doc_ID = %1) EXECUTE FUNCTION refuse_line()")
                     .arg(issue->DocId()));
    } else {
        c().exec(QStringLiteral("CREATE TRIGGER refuse_line BEFORE UPDATE ON inv_material_transactions_Detail "
                                "WHEN NEW.doc_ID = %1 BEGIN SELECT RAISE(ABORT, 'line refused'); END")
                     .arg(issue->DocId()));
    }
    op.clear();
    op.answerConfirm(true);
    EXPECT_EQ(issue->Submit(), ScIssue::Result::Failed);
    EXPECT_TRUE(op.lastText().contains(QStringLiteral("line refused"))) << op.lastText().toStdString();
    EXPECT_TRUE(op.lastText().contains(msg(QStringLiteral("frmInv_InputRec"), QStringLiteral("MSG28")) + QStringLiteral("M1")))
        << op.lastText().toStdString();
    EXPECT_TRUE(op.lastText().endsWith(msg(QStringLiteral("frmInv_InputRec"), QStringLiteral("MSG29"))));
    EXPECT_EQ(number(QStringLiteral("SELECT current_Number FROM inv_warehouse_LOCATION WHERE CODE = 'L1'")), 20);
    EXPECT_EQ(number(QStringLiteral("SELECT QTY_ALLOTED FROM WIP_SubItems_ALL WHERE id = 101")), 0);
    EXPECT_EQ(text(QStringLiteral("SELECT CUR_STATE FROM inv_material_transactions_main WHERE ID = ?"), {issue->DocId()}),
              QStringLiteral("NEW"));
    c().exec(QStringLiteral("DROP TRIGGER refuse_line") +
             (test::CurrentKind() == db::Kind::PostgreSQL ? QStringLiteral(" ON inv_material_transactions_Detail") : QString()));
}

TEST_F(ScIssueFlow, CancelDeletesTheDocumentAndUnlocksTheOrder)
{
    standard();
    ASSERT_EQ(issue->Generate(11), ScIssue::Result::Done);
    EXPECT_EQ(issue->Cancel(), ScIssue::Result::Dropped);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE Transaction_type = 'O'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_Detail WHERE Trans_QUANTITY = 0")), 0);
    EXPECT_TRUE(c().scalar(QStringLiteral("SELECT InvDocTime FROM SC_HEADERS_ALL WHERE id = 1")).isNull());
    EXPECT_EQ(number(QStringLiteral("SELECT current_Number FROM inv_warehouse_LOCATION WHERE CODE = 'L1'")), 20);
    EXPECT_TRUE(issue->CanClose());
}

// A line finished while its issue waited (its receipt ended by hand) takes nothing more: the
// issue is refused with a word, nothing leaves the shelf, the line stays finished, and the
// document can still be cancelled.
TEST_F(ScIssueFlow, AnIssueOntoALineFinishedMeanwhileIsRefused)
{
    standard();
    ASSERT_EQ(issue->Generate(11), ScIssue::Result::Done);
    op.answerConfirm(true);
    ASSERT_TRUE(purchasing::ScReceipt(*dm).EndLine(11)) << op.lastText().toStdString();
    ASSERT_EQ(lineState(11), QStringLiteral("4"));
    op.clear();
    op.answerConfirm(true);
    EXPECT_EQ(issue->Submit(), ScIssue::Result::Failed);
    EXPECT_EQ(op.lastText(), QStringLiteral("已经有其他人处理了此外协订单，请选择其他外协单"));
    EXPECT_EQ(lineState(11), QStringLiteral("4"));
    EXPECT_EQ(number(QStringLiteral("SELECT SUM(current_Number) FROM inv_warehouse_LOCATION")), 35);
    EXPECT_EQ(number(QStringLiteral("SELECT QTY_ALLOTED FROM WIP_SubItems_ALL WHERE id = 101")), 0);
    test::ExpectAllocationsMatchRows(c());
    EXPECT_EQ(issue->Cancel(), ScIssue::Result::Dropped);
}

TEST_F(ScIssueFlow, EndingALineReleasesWhatWasNotIssued)
{
    item(1, QStringLiteral("M1"), 2);
    item(2, QStringLiteral("P1"), 50, QStringLiteral("SC"));
    figure(QStringLiteral("UPDATE inv_items SET MRP_ALLOCATED_NUM = 9 WHERE ID = 1"));
    order(1, 11, 2, 10);
    material(101, 11, 1, 10, 6);
    op.answerConfirm(false);
    EXPECT_EQ(issue->EndLine(11), ScIssue::Result::Refused);
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInv_out_SC"), QStringLiteral("MSG13")));
    EXPECT_EQ(lineState(11), QStringLiteral("NEW"));
    op.answerConfirm(true);
    EXPECT_EQ(issue->EndLine(11), ScIssue::Result::Done);
    EXPECT_EQ(number(QStringLiteral("SELECT MRP_ALLOCATED_NUM FROM inv_items WHERE ID = 1")), 5);
    EXPECT_EQ(lineState(11), QStringLiteral("3"));
    EXPECT_TRUE(log().back().endsWith(QStringLiteral("在外协出库时手工停止了:SC1 P1的领料")));
    // Ended already: nothing is released twice.
    op.answerConfirm(true);
    EXPECT_EQ(issue->EndLine(11), ScIssue::Result::Refused);
    EXPECT_EQ(number(QStringLiteral("SELECT MRP_ALLOCATED_NUM FROM inv_items WHERE ID = 1")), 5);
    // An unsubmitted issue document anywhere stops it.
    order(2, 12, 2, 5);
    material(102, 12, 1, 5);
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, CUR_STATE) "
                            "VALUES (9, 'O', 'SC', 'NEW')"));
    EXPECT_EQ(issue->EndLine(12), ScIssue::Result::Refused);
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInv_out_SC"), QStringLiteral("MSG10")));
}

TEST_F(ScIssueFlow, AnIssuedLineIsMarkedAndItsIssuedMaterialStays)
{
    standard();
    material(102, 11, 2, 5, 5);
    EXPECT_TRUE(issue->CheckOutstanding(11));
    EXPECT_FALSE(issue->DeleteMaterial(102));
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInv_out_Wip"), QStringLiteral("MSG22")));
    EXPECT_TRUE(issue->DeleteMaterial(101));
    EXPECT_FALSE(issue->CheckOutstanding(11));
    EXPECT_EQ(lineState(11), QStringLiteral("3"));
}

// A line of 10 P1 needs A 10 and B 5; its document is generated. While it waits for its
// submission the line's material rows stay as they are: deleting B or adding C is refused and
// writes nothing. A row gone all the same (another client's) refuses the submission: nothing
// leaves stock, no allocation moves, the line stays open.
TEST_F(ScIssueFlow, TheMaterialOfALineWithAGeneratedDocumentStaysAsGenerated)
{
    item(1, QStringLiteral("MA"), 2);
    item(3, QStringLiteral("MB"), 2);
    item(4, QStringLiteral("MC"), 2);
    item(2, QStringLiteral("P1"), 50, QStringLiteral("SC"));
    location(QStringLiteral("LA"), 1, 10);
    location(QStringLiteral("LB"), 3, 5);
    lot(1, QStringLiteral("LA"), 10);
    lot(3, QStringLiteral("LB"), 5);
    figure(QStringLiteral("UPDATE inv_items SET MRP_ALLOCATED_NUM = 10 WHERE ID = 1"));
    figure(QStringLiteral("UPDATE inv_items SET MRP_ALLOCATED_NUM = 5 WHERE ID = 3"));
    order(1, 11, 2, 10);
    material(101, 11, 1, 10);
    material(102, 11, 3, 5);
    ASSERT_EQ(issue->Generate(11), ScIssue::Result::Done);
    auto allocated = [&](int item) { return number(QStringLiteral("SELECT MRP_ALLOCATED_NUM FROM inv_items WHERE ID = ?"), {item}); };
    const QString generated = msg(QStringLiteral("frmInv_out_SC"), QStringLiteral("MSG08"));

    EXPECT_FALSE(issue->DeleteMaterial(102));
    EXPECT_EQ(op.lastText(), generated);
    EXPECT_EQ(issue->AddMaterial(11, QStringLiteral("MC"), 2), ScIssue::Result::Refused);
    EXPECT_EQ(op.lastText(), generated);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_SubItems_ALL WHERE WIP_ID = 11")), 2);
    EXPECT_EQ(allocated(3), 5);
    EXPECT_EQ(allocated(4), 0);

    figure(QStringLiteral("DELETE FROM WIP_SubItems_ALL WHERE id = 102"));
    op.answerConfirm(true);
    EXPECT_EQ(issue->Submit(), ScIssue::Result::Failed);
    EXPECT_TRUE(op.lastText().startsWith(QStringLiteral("MB "))) << op.lastText().toStdString();
    EXPECT_EQ(number(QStringLiteral("SELECT current_Number FROM inv_warehouse_LOCATION WHERE CODE = 'LB'")), 5);
    EXPECT_EQ(number(QStringLiteral("SELECT current_Number FROM inv_warehouse_LOCATION WHERE CODE = 'LA'")), 10);
    EXPECT_EQ(allocated(1), 10);
    EXPECT_EQ(allocated(3), 5);
    EXPECT_EQ(number(QStringLiteral("SELECT QTY_ALLOTED FROM WIP_SubItems_ALL WHERE id = 101")), 0);
    EXPECT_EQ(text(QStringLiteral("SELECT CUR_STATE FROM inv_material_transactions_main WHERE ID = ?"), {issue->DocId()}),
              QStringLiteral("NEW"));
    EXPECT_EQ(lineState(11), QStringLiteral("NEW"));

    // Cancelled, the rows may change again.
    ASSERT_EQ(issue->Cancel(), ScIssue::Result::Dropped);
    EXPECT_EQ(issue->AddMaterial(11, QStringLiteral("MC"), 2), ScIssue::Result::Done);
    EXPECT_EQ(allocated(4), 2);
    EXPECT_TRUE(issue->DeleteMaterial(101));
    EXPECT_EQ(allocated(1), 0);
}

// A material row is added only to a line still open.
TEST_F(ScIssueFlow, NoMaterialIsAddedToALineAnotherClientClosed)
{
    standard();
    item(4, QStringLiteral("MC"), 2);
    figure(QStringLiteral("UPDATE SC_LINE_ALL SET CUR_STATE = '3' WHERE id = 11"));
    EXPECT_EQ(issue->AddMaterial(11, QStringLiteral("MC"), 2), ScIssue::Result::Refused);
    EXPECT_EQ(op.lastText(), QStringLiteral("已经有其他人处理了此外协订单，请选择其他外协单"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_SubItems_ALL WHERE INV_ITEM_ID = 4")), 0);
    EXPECT_EQ(number(QStringLiteral("SELECT MRP_ALLOCATED_NUM FROM inv_items WHERE ID = 4")), 0);
}

// Two clients add the same item to one line at once, each on its own thread and connection:
// the second waits for the first's line and then finds the row. One row, one allocation.
TEST_F(ScIssueFlow, TwoClientsAddingOneItemAddOneRow)
{
    if (test::CurrentKind() != db::Kind::PostgreSQL)
        GTEST_SKIP() << "concurrent writers need PostgreSQL";
    standard();
    item(4, QStringLiteral("MC"), 2);
    ScIssue::Result first = ScIssue::Result::Failed;
    test::HeldOnAThread other([&](const test::HeldOnAThread::Keep& keep) {
        test::ScriptedOperator otherOp;
        TdmUpdata otherDm(otherOp, QDir::tempPath());
        otherDm.AttachConnection(db->connect());
        try {
            db::Transaction tx(otherDm.Data_01());
            first = ScIssue(otherDm).AddMaterial(11, QStringLiteral("MC"), 4);
            keep();
            tx.commit();
        } catch (const db::DbError& e) {
            ADD_FAILURE() << e.message().toStdString();
        }
    });
    ScIssue::Result second = ScIssue::Result::Done;
    test::ActWhileHeld(*db, other, [&] {
        try {
            second = issue->AddMaterial(11, QStringLiteral("MC"), 4);
        } catch (const db::DbError& e) {
            ADD_FAILURE() << e.message().toStdString();
        }
    });
    EXPECT_EQ(first, ScIssue::Result::Done);
    EXPECT_EQ(second, ScIssue::Result::Refused);
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInv_out_SC"), QStringLiteral("MSG21")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_SubItems_ALL WHERE WIP_ID = 11 AND INV_ITEM_ID = 4")), 1);
    EXPECT_EQ(number(QStringLiteral("SELECT MRP_ALLOCATED_NUM FROM inv_items WHERE ID = 4")), 4);
}

// An operator who answers a question only after another client has acted.
class ScIssueLateAnswer : public test::ScriptedOperator {
public:
    std::function<void()> meanwhile;
    bool confirm(const QString& text, const QString& caption = {}) override
    {
        if (meanwhile)
            std::exchange(meanwhile, nullptr)();
        return ScriptedOperator::confirm(text, caption);
    }
};

// A second client on a connection of its own, with the program's messages.
struct ScIssueClient {
    explicit ScIssueClient(test::TestDb& db, test::ScriptedOperator& op) : dm(op, QDir::tempPath())
    {
        dm.AttachConnection(db.connect());
        dm.LanguageFile().SetMessageFile(test::SourcePath(QStringLiteral("resources/Multi_lang/GB2312/sys_Message.ini")));
        dm.GlobalParams().SetUserID(8);
    }
    TdmUpdata dm;
};

// Client B ends the line ("出库完成") while client A's screen still shows it: A's delete of a
// material is refused and frees nothing a second time; so is an add.
TEST_F(ScIssueFlow, NoMaterialIsDeletedFromALineAnotherClientEnded)
{
    standard();
    item(3, QStringLiteral("MB"), 2);
    material(102, 11, 3, 10);
    figure(QStringLiteral("UPDATE inv_items SET MRP_ALLOCATED_NUM = 10 WHERE ID = 3"));
    auto allocated = [&](int item) { return number(QStringLiteral("SELECT MRP_ALLOCATED_NUM FROM inv_items WHERE ID = ?"), {item}); };
    test::ScriptedOperator otherOp;
    ScIssueClient b(*db, otherOp);
    otherOp.answerConfirm(true);
    ASSERT_EQ(ScIssue(b.dm).EndLine(11), ScIssue::Result::Done);
    EXPECT_EQ(allocated(3), 0);

    EXPECT_FALSE(issue->DeleteMaterial(102));
    EXPECT_EQ(op.lastText(), QStringLiteral("已经有其他人处理了此外协订单，请选择其他外协单"));
    EXPECT_EQ(allocated(3), 0);
    EXPECT_EQ(allocated(1), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_SubItems_ALL WHERE WIP_ID = 11")), 2);
    EXPECT_EQ(issue->AddMaterial(11, QStringLiteral("MB"), 3), ScIssue::Result::Refused);
    EXPECT_EQ(allocated(3), 0);
}

// While client A's "出库完成" waits for its answer, client B deletes one material row and adds
// another: A releases the rows as they stand then, so no allocation goes below 0 and none
// stays raised on the closed line. A document B generates meanwhile stops A (MSG10).
TEST_F(ScIssueFlow, EndingReleasesTheRowsAsTheyStandAfterItsQuestion)
{
    item(1, QStringLiteral("MA"), 2);
    item(3, QStringLiteral("MB"), 2);
    item(4, QStringLiteral("MC"), 2);
    item(2, QStringLiteral("P1"), 50, QStringLiteral("SC"));
    order(1, 11, 2, 10);
    material(101, 11, 1, 10, 4);
    material(102, 11, 3, 5);
    figure(QStringLiteral("UPDATE inv_items SET MRP_ALLOCATED_NUM = 6 WHERE ID = 1"));
    figure(QStringLiteral("UPDATE inv_items SET MRP_ALLOCATED_NUM = 5 WHERE ID = 3"));
    auto allocated = [&](int item) { return number(QStringLiteral("SELECT MRP_ALLOCATED_NUM FROM inv_items WHERE ID = ?"), {item}); };
    ScIssueLateAnswer aOp;
    ScIssueClient a(*db, aOp);
    ScIssue ending(a.dm);
    aOp.meanwhile = [&] {
        EXPECT_TRUE(issue->DeleteMaterial(102));
        EXPECT_EQ(issue->AddMaterial(11, QStringLiteral("MC"), 4), ScIssue::Result::Done);
    };
    aOp.answerConfirm(true);
    ASSERT_EQ(ending.EndLine(11), ScIssue::Result::Done) << aOp.lastText().toStdString();
    EXPECT_EQ(allocated(1), 0);
    EXPECT_EQ(allocated(3), 0);
    EXPECT_EQ(allocated(4), 0);
    EXPECT_EQ(lineState(11), QStringLiteral("3"));

    // A second line: B generates its document during A's question.
    order(2, 12, 2, 5);
    material(103, 12, 1, 5);
    figure(QStringLiteral("UPDATE inv_items SET MRP_ALLOCATED_NUM = 5 WHERE ID = 1"));
    aOp.meanwhile = [&] { EXPECT_EQ(issue->Generate(12), ScIssue::Result::Done) << op.lastText().toStdString(); };
    aOp.answerConfirm(true);
    EXPECT_EQ(ending.EndLine(12), ScIssue::Result::Refused);
    EXPECT_EQ(aOp.lastText(), msg(QStringLiteral("frmInv_out_SC"), QStringLiteral("MSG10")));
    EXPECT_EQ(lineState(12), QStringLiteral("NEW"));
    EXPECT_EQ(allocated(1), 5);
}

// Client B's "出库完成" holds the line, uncommitted, while client A deletes a material of it:
// A waits, then finds the line closed. The allocation B released is not released again.
TEST_F(ScIssueFlow, ADeleteWaitsForTheLineAnotherClientIsEnding)
{
    if (test::CurrentKind() != db::Kind::PostgreSQL)
        GTEST_SKIP() << "concurrent writers need PostgreSQL";
    standard();
    ScIssue::Result first = ScIssue::Result::Failed;
    test::HeldOnAThread other([&](const test::HeldOnAThread::Keep& keep) {
        test::ScriptedOperator otherOp;
        ScIssueClient b(*db, otherOp);
        try {
            // B's ending stays uncommitted: held open from its question's answer on (a question
            // is never asked inside a transaction), around the ending's own.
            std::optional<db::Transaction> tx;
            otherOp.alsoShow = [&](const test::ScriptedOperator::Shown&) {
                if (!tx)
                    tx.emplace(b.dm.Data_01());
            };
            otherOp.answerConfirm(true);
            first = ScIssue(b.dm).EndLine(11);
            otherOp.alsoShow = nullptr;
            keep();
            if (tx)
                tx->commit();
        } catch (const db::DbError& e) {
            ADD_FAILURE() << e.message().toStdString();
        }
    });
    bool deleted = true;
    test::ActWhileHeld(*db, other, [&] {
        try {
            deleted = issue->DeleteMaterial(101);
        } catch (const db::DbError& e) {
            ADD_FAILURE() << e.message().toStdString();
        }
    });
    EXPECT_EQ(first, ScIssue::Result::Done);
    EXPECT_FALSE(deleted);
    EXPECT_EQ(op.lastText(), QStringLiteral("已经有其他人处理了此外协订单，请选择其他外协单"));
    EXPECT_EQ(number(QStringLiteral("SELECT MRP_ALLOCATED_NUM FROM inv_items WHERE ID = 1")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_SubItems_ALL WHERE id = 101")), 1);
}

// One material issued beyond its need does not make up another's shortfall.
TEST_F(ScIssueFlow, ALineIsIssuedInFullOnlyWhenEachMaterialIs)
{
    item(1, QStringLiteral("MA"), 2);
    item(3, QStringLiteral("MB"), 2);
    item(2, QStringLiteral("P1"), 50, QStringLiteral("SC"));
    location(QStringLiteral("LA"), 1, 11);
    location(QStringLiteral("LB"), 3, 4);
    lot(1, QStringLiteral("LA"), 11);
    lot(3, QStringLiteral("LB"), 4);
    order(1, 11, 2, 10);
    material(101, 11, 1, 10);
    material(102, 11, 3, 5);
    ASSERT_EQ(issue->Generate(11), ScIssue::Result::Done);
    for (int r = 0; r < issue->Lines().rowCount(); ++r)
        if (issue->Lines().value(r, QStringLiteral("ITEM_ID")).toInt() == 1)
            issue->SetQuantity(r, 11);
    op.answerConfirm(true);
    ASSERT_EQ(issue->Submit(), ScIssue::Result::Done) << op.lastText().toStdString();
    EXPECT_EQ(number(QStringLiteral("SELECT QTY_ALLOTED FROM WIP_SubItems_ALL WHERE id = 101")), 11);
    EXPECT_EQ(number(QStringLiteral("SELECT QTY_ALLOTED FROM WIP_SubItems_ALL WHERE id = 102")), 4);
    EXPECT_EQ(lineState(11), QStringLiteral("NEW")) << "B is 1 short";
    EXPECT_TRUE(issue->CheckOutstanding(11));

    // B's missing unit is issued next: now the line is done.
    location(QStringLiteral("LC"), 3, 1);
    lot(3, QStringLiteral("LC"), 1);
    ASSERT_EQ(issue->Generate(11), ScIssue::Result::Done);
    ASSERT_EQ(issue->Lines().rowCount(), 1);
    EXPECT_EQ(issue->Lines().value(0, QStringLiteral("ITEM_ID")).toInt(), 3);
    EXPECT_EQ(issue->Lines().value(0, QStringLiteral("Trans_QUANTITY")).toDouble(), 1);
    op.answerConfirm(true);
    ASSERT_EQ(issue->Submit(), ScIssue::Result::Done) << op.lastText().toStdString();
    EXPECT_EQ(lineState(11), QStringLiteral("3"));
}

// With 712075 off a material may go beyond its need: the allocation goes down by what the row
// still held (3), not by all that left (12); line 12's hold on the item stays.
TEST_F(ScIssueFlow, AnIssueBeyondTheNeedReleasesOnlyWhatTheRowHeld)
{
    item(1, QStringLiteral("M1"), 2);
    item(2, QStringLiteral("P1"), 50, QStringLiteral("SC"));
    location(QStringLiteral("L1"), 1, 20);
    lot(1, QStringLiteral("L1"), 20);
    order(1, 11, 2, 1);
    material(101, 11, 1, 3);
    order(1, 12, 2, 5);
    material(102, 12, 1, 5);
    figure(QStringLiteral("UPDATE inv_items SET MRP_ALLOCATED_NUM = 8 WHERE ID = 1"));
    test::ExpectAllocationsMatchRows(c());
    dm->GlobalParams().SetSys712075(false);
    ASSERT_EQ(issue->Generate(11), ScIssue::Result::Done);
    ASSERT_EQ(issue->Lines().rowCount(), 1);
    issue->SetQuantity(0, 12);
    ASSERT_EQ(issue->Lines().value(0, QStringLiteral("Trans_QUANTITY")).toDouble(), 12);
    op.answerConfirm(true);
    ASSERT_EQ(issue->Submit(), ScIssue::Result::Done) << op.lastText().toStdString();
    EXPECT_EQ(number(QStringLiteral("SELECT QTY_ALLOTED FROM WIP_SubItems_ALL WHERE id = 101")), 12);
    EXPECT_EQ(number(QStringLiteral("SELECT current_Number FROM inv_warehouse_LOCATION WHERE CODE = 'L1'")), 8);
    EXPECT_EQ(number(QStringLiteral("SELECT MRP_ALLOCATED_NUM FROM inv_items WHERE ID = 1")), 5);
    EXPECT_EQ(lineState(11), QStringLiteral("3"));
    test::ExpectAllocationsMatchRows(c());
}

// Issued to within half the last digit kept, the line counts as issued: the rest its row still
// held goes back with it.
TEST_F(ScIssueFlow, AnIssueThatLeavesARestBelowTheLastDigitGivesItBack)
{
    dm->GlobalParams().SetSys711901(2);
    item(1, QStringLiteral("M1"), 2);
    item(2, QStringLiteral("P1"), 50, QStringLiteral("SC"));
    location(QStringLiteral("L1"), 1, 20);
    lot(1, QStringLiteral("L1"), 20);
    order(1, 11, 2, 1);
    material(101, 11, 1, 3.333);
    figure(QStringLiteral("UPDATE inv_items SET MRP_ALLOCATED_NUM = 3.333 WHERE ID = 1"));
    test::ExpectAllocationsMatchRows(c());
    ASSERT_EQ(issue->Generate(11), ScIssue::Result::Done);
    ASSERT_EQ(issue->Lines().rowCount(), 1);
    issue->SetQuantity(0, 3.33);
    op.answerConfirm(true);
    ASSERT_EQ(issue->Submit(), ScIssue::Result::Done) << op.lastText().toStdString();
    EXPECT_EQ(lineState(11), QStringLiteral("3"));
    EXPECT_NEAR(number(QStringLiteral("SELECT MRP_ALLOCATED_NUM FROM inv_items WHERE ID = 1")), 0, 1e-9);
    test::ExpectAllocationsMatchRows(c());
}

TEST_F(ScIssueFlow, ClosingDiscardsOnlyOwnAndLapsedDocuments)
{
    standard();
    order(2, 12, 2, 5);
    material(102, 12, 1, 5);
    order(3, 13, 2, 5);
    material(103, 13, 1, 5);
    ScIssue other(*dm), lapsed(*dm);
    ASSERT_EQ(other.Generate(12), ScIssue::Result::Done);
    ASSERT_EQ(lapsed.Generate(13), ScIssue::Result::Done);
    c().exec(QStringLiteral("UPDATE SC_HEADERS_ALL SET InvDocTime = ? WHERE id = 3"),
             {QDateTime::currentDateTime().addSecs(-2 * 3600)});
    ASSERT_EQ(issue->Generate(11), ScIssue::Result::Done);
    const int own = issue->DocId();
    EXPECT_FALSE(issue->Close());
    EXPECT_EQ(op.lastText(), QStringLiteral("生成的出库单或者提交，或者取消，强制关闭将导致此外协单被锁2小时！"));
    // This client's own document is discarded once it is no longer pending (e.g. given up).
    ASSERT_EQ(issue->Cancel(), ScIssue::Result::Dropped);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE ID = ?"), {own}), 0);
    figure(QStringLiteral("UPDATE SC_LINE_ALL SET CUR_STATE = '3' WHERE id = 11"));
    EXPECT_TRUE(issue->Close());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE ID = ?"), {other.DocId()}), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE ID = ?"), {lapsed.DocId()}), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_Detail WHERE doc_ID = ?"), {lapsed.DocId()}), 0);
    EXPECT_EQ(text(QStringLiteral("SELECT STATUS_CODE FROM SC_HEADERS_ALL WHERE id = 1")), QStringLiteral("6"));
    EXPECT_EQ(text(QStringLiteral("SELECT STATUS_CODE FROM SC_HEADERS_ALL WHERE id = 2")), QStringLiteral("5"));
}

} // namespace

namespace {

// Material the subcontractor already holds (its department stock) is used up instead of stock:
// no location or lot is touched, and never more than the department still holds.
TEST_F(ScIssueFlow, DepartmentMaterialIsUsedUpInsteadOfStock)
{
    standard();
    ASSERT_EQ(issue->Generate(11), ScIssue::Result::Done);
    ASSERT_EQ(issue->Lines().rowCount(), 2);
    EXPECT_FALSE(issue->UseDeptMaterial(1));
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInv_out_Wip"), QStringLiteral("MSG12")));
    c().exec(QStringLiteral("INSERT INTO WIP_DEPT_ITEMS_content (id, dept_id, wip_id, inv_item_id, item_quantity, qry_used) "
                            "VALUES (71, 1, 55, 1, 6, 1)"));
    ASSERT_TRUE(issue->UseDeptMaterial(1));
    EXPECT_EQ(issue->Lines().value(1, QStringLiteral("Trans_QUANTITY")).toDouble(), 5);
    EXPECT_EQ(issue->Lines().value(1, QStringLiteral("Material_Source_type")).toString(), QStringLiteral("WKSP"));
    EXPECT_EQ(issue->Lines().value(1, QStringLiteral("SoLineID")).toInt(), 55);

    // Someone used some of it meanwhile: the posting is refused whole.
    c().exec(QStringLiteral("UPDATE WIP_DEPT_ITEMS_content SET qry_used = 3 WHERE id = 71"));
    op.answerConfirm(true);
    EXPECT_EQ(issue->Submit(), ScIssue::Result::Failed);
    EXPECT_EQ(number(QStringLiteral("SELECT current_Number FROM inv_warehouse_LOCATION WHERE CODE = 'L1'")), 20);
    c().exec(QStringLiteral("UPDATE WIP_DEPT_ITEMS_content SET qry_used = 1 WHERE id = 71"));
    op.answerConfirm(true);
    ASSERT_EQ(issue->Submit(), ScIssue::Result::Done) << op.lastText().toStdString();
    EXPECT_EQ(number(QStringLiteral("SELECT qry_used FROM WIP_DEPT_ITEMS_content WHERE id = 71")), 6);
    EXPECT_EQ(number(QStringLiteral("SELECT current_Number FROM inv_warehouse_LOCATION WHERE CODE = 'L2'")), 15);
    EXPECT_EQ(number(QStringLiteral("SELECT current_Number FROM inv_warehouse_LOCATION WHERE CODE = 'L1'")), 0);
    EXPECT_EQ(number(QStringLiteral("SELECT QTY_ALLOTED FROM WIP_SubItems_ALL WHERE id = 101")), 25);
}

// With sales-order material the location of a generated line stays as generated for a made
// item that carries a lot; a bought item, or the parameter off, leaves it free.
TEST_F(ScIssueFlow, TheLocationOfAnOrderMadeItemsLotStaysAsGenerated)
{
    standard();
    ASSERT_EQ(issue->Generate(11), ScIssue::Result::Done);
    ASSERT_GT(issue->GeneratedKit(), 0);
    struct Case {
        bool orderMaterial;
        const char* sourceType;
        bool locked;
    };
    for (const Case& k : {Case{true, "WIP", true}, Case{true, "SC", true}, Case{true, "PO", false}, Case{false, "WIP", false}}) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(k.orderMaterial).arg(QString::fromLatin1(k.sourceType)).toStdString());
        dm->GlobalParams().SetSys201040(k.orderMaterial);
        c().exec(QStringLiteral("UPDATE inv_items SET ITEM_SOURCE_TYPE = ? WHERE ID = 1"), {QString::fromLatin1(k.sourceType)});
        EXPECT_EQ(issue->LocationLocked(0), k.locked);
    }
    // A line without a lot quantity is free.
    issue->Lines().setValue(0, QStringLiteral("Qty_LotCanUse"), 0);
    dm->GlobalParams().SetSys201040(true);
    c().exec(QStringLiteral("UPDATE inv_items SET ITEM_SOURCE_TYPE = 'WIP' WHERE ID = 1"));
    EXPECT_FALSE(issue->LocationLocked(0));
}

} // namespace
