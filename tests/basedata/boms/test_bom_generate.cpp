// The engineering BOM check and the product BOM generation on both databases: the faults the
// check stops at, the costs it writes on the operations, the refusals of the generation and the
// rows it writes in the four product tables and on the items.
#include "BomBaseFixture.h"
#include "basedata/boms/TBomCheck.h"
#include "basedata/boms/TBomGenerate.h"
#include "platform/db/Transaction.h"
#include "platform/ui/LongRun.h"
#include "shared/TGlobalParams.h"
#include <array>
#include <functional>

using namespace tarn;

namespace {

// P1 (node 1) = S1 (node 2, WIP) + C2 (node 4, PO); S1 = C1 (node 3, PO). Nodes 1 and 2 have
// operations of existing processes.
class BomGenerate : public test::BomBaseTest {
protected:
    // Builds the check and the generation, then the four nodes with a different value in each
    // column that is to be copied. A value landing in the wrong column can then be seen.
    void SetUp() override
    {
        BomBaseTest::SetUp();
        if (IsSkipped())
            return;
        check = std::make_unique<basedata::TBomCheck>(*dm);
        // The generation works with this same check object, so a test can look at the state of the
        // check after generating.
        generate = std::make_unique<basedata::TBomGenerate>(*dm, *check);
        c().exec(QStringLiteral("INSERT INTO BAS_Technics (CODE, NAME, UNIT_NAME) VALUES ('T01', '车', 'MINUTE/PCS'), "
                                "('T02', '铣', 'MINUTE/PCS')"));
        // Material costs 10 for each item, the start of the cost sums. MAP_NO is made from the
        // item's code, so C1 has M-C1.
        c().exec(QStringLiteral("UPDATE inv_items SET INV_PRICE_UNIT_MATERIAL = 10, MAP_NO = 'M-' || CODE"));
        node(1, 0, 0, P1);
        node(2, 1, 1, S1);
        node(3, 2, 2, C1);
        node(4, 1, 1, C2);
        // MAP_NO 'x' on the node differs from the item's M-C1 on purpose: the copy test can tell
        // which of the two was taken.
        c().exec(QStringLiteral("UPDATE BOM_BILL_OF_MATERIALS SET COMPONENT_QUANTITY = 3, COMPONENT_YIELD_FACTOR = 0.9, "
                                "PLANNING_FACTOR = 1.1, PRODUCT_QTY = 2, QUANTITY_RELATED = 0.5, TechCODE = 'T02', "
                                "remaining_ITEM_ID_1 = ?, remaining_item_qty_1 = 0.25, MAP_NO = 'x' WHERE ID = 3"),
                 {int(R1)});
        // Operation IDs start with the node's number: 11 and 12 are on node 1, 21 on node 2.
        operation(11, 1, 10, "T01", 2, 1);
        operation(12, 1, 20, "T02", 3, 1);
        operation(21, 2, 10, "T01", 1, 0);
    }
    // Adds one operation to a BOM node; Inv_item_id takes the node's ID. Labour goes to UNIT_PRICE
    // and the other cost to MAKE_PRICE. QUANTITY starts at 0 and the costs before stay null, so
    // that the check's writing can be seen. The code serves as the name too.
    void operation(int id, int nodeId, int sn, const char* code, double labour, double other, const char* unit = "MINUTE/PCS")
    {
        c().exec(QStringLiteral("INSERT INTO inv_items_Technics (ID, Inv_item_id, SN_NUM, CODE, NAME, UNIT_NAME, UNIT_PRICE, "
                                "MAKE_PRICE, QUANTITY) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0)"),
                 {id, nodeId, sn, QString::fromLatin1(code), QString::fromLatin1(code), QString::fromLatin1(unit), labour,
                  other});
    }
    bool runCheck(int nodeId = 1)
    {
        // Each walk begins with Start. The edit flag is also cleared, so that a true value
        // afterwards comes from this walk, which sets it on a recursive BOM.
        check->Start();
        dm->GlobalParams().SetBomEditFlag(false);
        // Both are needed for a pass: the walk's own result and no fault noted on the way.
        return check->CheckBom(nodeId) && !check->Faulted();
    }
    // The costs before each operation of the product (material 10; labour 2 and other 1 on
    // the first), QUANTITY 0 made 1.
    void expectProductCostsBefore()
    {
        // Operation 11 has nothing before it, so only the material of 10 counts. Operation 12
        // comes after labour 2 and other 1, which gives 10 + 2 + 1 = 13. The last figure is
        // QUANTITY.
        const double expected[2][4] = {{0, 0, 10, 1}, {2, 1, 13, 1}};
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            db::Query q = c().query(QStringLiteral("SELECT UNIT_PRICE_Tatal_Before, MAKE_PRICE_Tatal_Before, "
                                                   "Single_Compensate, QUANTITY FROM inv_items_Technics WHERE ID = ?"),
                                    {11 + i});
            ASSERT_TRUE(q.next());
            for (int k = 0; k < 4; ++k)
                EXPECT_DOUBLE_EQ(q.value(k).toDouble(), expected[i][k]);
        }
    }
    // Cancels a run at its first progress report of half its known total, noting the step.
    static ui::LongRun::ProgressHook cancelHalfWay(qint64& cancelledAt)
    {
        // The variable is held by reference, so it has to outlive the run that uses this hook.
        return [&cancelledAt](qint64 done, qint64 total) {
            // A total of 0 means it is not known yet, and no cancel is made on it. Doubling the
            // steps done avoids cutting an odd total: of 6 nodes it cancels at 3, of 4 at 2, and
            // of 5 at 3.
            if (total == 0 || done * 2 < total)
                return false;
            cancelledAt = done;
            return true;
        };
    }
    int count(const char* table)
    {
        // A table name cannot be a bound parameter, so it is put into the text; the callers pass
        // fixed names.
        return c().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table))).toInt();
    }
    // The costs the check writes, the product rows and the items' marks, as text.
    QString snapshot()
    {
        QStringList out;
        db::Query q = c().query(QStringLiteral("SELECT ID, UNIT_PRICE_Tatal_Before, MAKE_PRICE_Tatal_Before, "
                                               "Single_Compensate, QUANTITY FROM inv_items_Technics ORDER BY ID"));
        // A null comes out as empty text, so a cost never written differs from a written 0.
        while (q.next())
            out << QStringLiteral("%1:%2/%3/%4/%5").arg(q.value(0).toString(), q.value(1).toString(),
                                                         q.value(2).toString(), q.value(3).toString(),
                                                         q.value(4).toString());
        // Only whether a BOM_ID is set is noted, since two runs may give the new product rows
        // different IDs.
        db::Query items = c().query(QStringLiteral("SELECT ID, COALESCE(BOM_ID, 0) > 0, COALESCE(Has_Change_Other, '') "
                                                   "FROM inv_items ORDER BY ID"));
        while (items.next())
            out << QStringLiteral("item %1:%2%3").arg(items.value(0).toString(), items.value(1).toString(),
                                                      items.value(2).toString());
        // The row count stands at the very end, where a test can compare it with endsWith.
        return out.join(QLatin1Char(' ')) + QStringLiteral(" rows %1").arg(productRows());
    }
    // Adds up the four product tables, so 0 proves in one number that a refused or cancelled
    // generation left nothing in any of them.
    int productRows()
    {
        return count("BOM_BILL_OF_MATERIALS_PDT") + count("BOM_PDT_items_Technics") + count("BOM_PDT_items_Technics_special")
            + count("BOM_PDT_items_Technics_TIE_ADD");
    }
    // Gives one value of the product BOM. The condition should fit a single row, or the column be
    // an aggregate such as COUNT(*), because only one value is read.
    QVariant pdt(const QString& where, const char* column)
    {
        return c().scalar(QStringLiteral("SELECT %1 FROM BOM_BILL_OF_MATERIALS_PDT WHERE %2").arg(QString::fromLatin1(column), where));
    }

    std::unique_ptr<basedata::TBomCheck> check;
    // Declared after check, which it refers to, so it is destroyed first.
    std::unique_ptr<basedata::TBomGenerate> generate;
};

TEST_F(BomGenerate, CheckWritesTheCostsOfTheOperationsBefore)
{
    ASSERT_TRUE(runCheck());
    EXPECT_TRUE(op.texts().isEmpty());
    expectProductCostsBefore();
    // S1 has a component of its own and is no reused part, so there is nothing that could be not
    // ready.
    EXPECT_FALSE(check->FNotReady);
}

// The costs are written in blocks of rows: a node with more operations than one block holds
// gets them all, the sums running on across the blocks.
TEST_F(BomGenerate, CheckWritesTheCostsOfAnyNumberOfOperations)
{
    constexpr int Many = 1234; // operations 101 .. 1334 on S1 after its own, labour 1 and other 2 each
    // SN_NUM runs from 11 upwards and so puts the new operations behind number 21, which has 10.
    c().exec(QStringLiteral("WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < ?) "
                            "INSERT INTO inv_items_Technics (ID, Inv_item_id, SN_NUM, CODE, NAME, UNIT_NAME, UNIT_PRICE, "
                            "MAKE_PRICE, QUANTITY) SELECT 100 + n, 2, 10 + n, 'T01', 'T01', 'MINUTE/PCS', 1, 2, 0 FROM s"),
             {Many});
    ASSERT_TRUE(runCheck());
    // Operation 100 + n follows S1's own (labour 1, other 0) and n - 1 of the new ones.
    const auto expectedAt = [](int n) { return std::array<double, 3>{1.0 + (n - 1), 2.0 * (n - 1), 10 + 1 + 3.0 * (n - 1)}; };
    // The IDs up to 100 are those of SetUp and stay out of the comparison. For n = 1 the row holds
    // 1, 0 and 11; for n = 2 it holds 2, 2 and 14, which is 10 + 2 + 2.
    db::Query q = c().query(QStringLiteral("SELECT ID, UNIT_PRICE_Tatal_Before, MAKE_PRICE_Tatal_Before, Single_Compensate, "
                                           "QUANTITY FROM inv_items_Technics WHERE ID > 100 ORDER BY ID"));
    int rows = 0;
    while (q.next()) {
        const int n = q.value(0).toInt() - 100;
        const auto expected = expectedAt(n);
        // Stops at the first wrong row, since a sum that slips once is wrong in each row after it.
        ASSERT_DOUBLE_EQ(q.value(1).toDouble(), expected[0]) << n;
        ASSERT_DOUBLE_EQ(q.value(2).toDouble(), expected[1]) << n;
        ASSERT_DOUBLE_EQ(q.value(3).toDouble(), expected[2]) << n;
        ASSERT_EQ(q.value(4).toInt(), 1) << n;
        ++rows;
    }
    // Without this count a query that found no rows would pass the loop.
    EXPECT_EQ(rows, Many);
    // The many operations belong to S1, so the sums of the product must not have moved.
    expectProductCostsBefore();
}

TEST_F(BomGenerate, OnALongRunTheCheckAsksFirstThenWritesAllOrNothing)
{
    // Two reused parts under the product: both are asked about before anything is written.
    node(5, 1, 1, S2);
    node(6, 1, 1, S2);
    QWidget host;
    ui::LongRun run(&host, dm->Data_01().params(), &dm->Op());
    const QString question = msg("frmBomBase", "MSGB4");
    // Counts the operations the check has touched. All of them start with QUANTITY 0 and no
    // Single_Compensate, so 0 means that nothing was kept.
    const auto costsWritten = [this] {
        return c().scalar(QStringLiteral("SELECT COUNT(*) FROM inv_items_Technics WHERE QUANTITY <> 0 "
                                         "OR COALESCE(Single_Compensate, 0) <> 0")).toInt();
    };
    // Runs one check to its end with the given answers. The name hides the fixture's check inside
    // this test, hence this->check for the object.
    const auto check = [&](std::initializer_list<bool> answers) {
        op.clear();
        for (bool yes : answers)
            op.answerConfirm(yes);
        bool ended = false;
        // The callback holds ended by reference, which is sound because the wait returns before
        // the variable goes out of scope.
        EXPECT_TRUE(this->check->StartRun(1, run, [&ended] { ended = true; }));
        EXPECT_TRUE(run.wait());
        EXPECT_TRUE(ended);
    };

    qint64 cancelledAt = -1;
    run.setProgressHook(cancelHalfWay(cancelledAt));
    check({true, true});
    EXPECT_EQ(run.lastOutcome(), ui::RunOutcome::Cancelled);
    EXPECT_EQ(cancelledAt, 3) << "of the six nodes, the product and its first part written";
    // Both questions came although the run was cancelled during the writing, so asking is finished
    // before the first row is written.
    EXPECT_EQ(op.texts(), (QStringList{question, question}));
    // The product and S1 had been written by then; the cancel took those rows back too.
    EXPECT_EQ(costsWritten(), 0);
    // S2 has no product BOM, but a cancelled run must not leave that finding behind.
    EXPECT_FALSE(this->check->FNotReady);

    // An empty hook lets the next run go to its end.
    run.setProgressHook({});
    check({true, true});
    EXPECT_EQ(run.lastOutcome(), ui::RunOutcome::Done);
    EXPECT_EQ(op.texts(), (QStringList{question, question}));
    // Operations 11, 12 and 21; the two S2 nodes have none of their own.
    EXPECT_EQ(costsWritten(), 3);
    expectProductCostsBefore();
    EXPECT_TRUE(this->check->FNotReady);
    // A code is added for each node, with a comma before it, so the same part stands there twice.
    EXPECT_EQ(this->check->FNotReadyCodes, QStringLiteral(",S2,S2"));
    EXPECT_FALSE(this->check->Faulted());

    // A No ends the walk of the later parts beside it: their question is not asked.
    check({false, true});
    // The queued Yes for the second part is never used.
    EXPECT_EQ(op.texts(), QStringList{question});
    EXPECT_TRUE(this->check->Faulted());
    // The flag was true after the run before, so this also shows that a new run starts without the
    // old finding.
    EXPECT_FALSE(this->check->FNotReady);
}

TEST_F(BomGenerate, CheckStopsAtTheFirstFaultAnywhereBelow)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString message;
        bool cycle;
    };
    // Each case changes the sound BOM of SetUp in one respect. An empty message means that the
    // check must pass, so several faults stand next to a like case that is allowed.
    const Case cases[] = {
        {"A > B > A",
         [&] {
             // Turns the bought part below S1 into the made part S2, giving S1 > S2 > S1 once node
             // 5 is added.
             c().exec(QStringLiteral("UPDATE BOM_BILL_OF_MATERIALS SET INV_ITEM_ID = ?, INV_ITEM_CODE = 'S2' WHERE ID = 3"),
                      {int(S2)});
             // S2 is a made part and needs an operation; without one the check could stop for that
             // reason and not for the cycle.
             operation(31, 3, 10, "T01", 1, 1);
             node(5, 3, 3, S1);
         },
         QStringLiteral("编码:S1递归调用!"), true},
        {"purchased part with components", [&] { node(5, 4, 2, C1); }, msg("frmBomBase", "MSG43"), false},
        {"process deleted", [&] { operation(22, 2, 20, "gone", 1, 1); },
         QStringLiteral("工艺gone已经被删除，或改成其它编码，请重新设置"), false},
        {"process code in another letter case", [&] { operation(22, 2, 20, "t02", 1, 1); }, QString(), false},
        {"inspected operation without characteristics",
         [&] { c().exec(QStringLiteral("UPDATE inv_items_Technics SET NdTechCheck = 'Y' WHERE ID = 21")); },
         QStringLiteral("请给需要检验的工序定义检验标准值（特征值）！"), false},
        {"inspected operation with a characteristic",
         [&] {
             // The inspection mark is the first-piece one here, and the characteristic is found by
             // both the item and the operation.
             c().exec(QStringLiteral("UPDATE inv_items_Technics SET CHECKTECH_FIRST = 'Y' WHERE ID = 21"));
             c().exec(QStringLiteral("INSERT INTO inv_items_special_Tech (id, Inv_item_id, Technics_ID) VALUES (1, ?, 21)"),
                      {int(S1)});
         },
         QString(), false},
        {"unit KG against MINUTE/PCS",
         [&] { c().exec(QStringLiteral("UPDATE inv_items SET UNIT_OF_ISSUE = 'KG' WHERE ID = ?"), {int(S1)}); },
         msg("frmBomBase", "MSGB8"), false},
        {"unit KG against MINUTE/KG",
         [&] {
             // The item's unit alone is a fault, as the case before shows; the operation's unit
             // has to change with it.
             c().exec(QStringLiteral("UPDATE inv_items SET UNIT_OF_ISSUE = 'KG' WHERE ID = ?"), {int(S1)});
             c().exec(QStringLiteral("UPDATE inv_items_Technics SET UNIT_NAME = 'MINUTE/KG' WHERE ID = 21"));
         },
         QString(), false},
        {"made part without operations",
         [&] { c().exec(QStringLiteral("DELETE FROM inv_items_Technics WHERE ID = 21")); },
         msg("frmBomBase", "MSG42"), false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Kept outside the block, because they are compared only after the rollback.
        bool passed = false;
        bool cycle = false;
        bool generated = false;
        int rows = 0;
        {
            // The case's rows are rolled back with this transaction; what the check and the
            // generation say inside it goes out as it ends.
            db::Transaction tx(c());
            k.arrange();
            op.clear();
            passed = runCheck();
            // Read before the generation, which walks the BOM again and could change the flag.
            cycle = dm->GlobalParams().GetBomEditFlag();
            if (!k.message.isEmpty()) {
                // The generation refuses after the same message, writing nothing.
                op.answerConfirm(true);
                op.answerConfirm(true);
                generated = generate->BOM1Click(1);
                // Counted before the rollback; afterwards the tables would be empty whatever the
                // generation had done.
                rows = productRows();
            }
            tx.rollback();
        }
        // value(0) gives an empty text when nothing was said, which equals the empty message of
        // the passing cases.
        EXPECT_EQ(op.texts().value(0), k.message);
        EXPECT_EQ(passed, k.message.isEmpty());
        EXPECT_EQ(cycle, k.cycle);
        if (!k.message.isEmpty()) {
            EXPECT_FALSE(generated);
            // The same message comes straight after the first, so the generation asked no
            // confirmation before it.
            EXPECT_EQ(op.texts().value(1), k.message);
            EXPECT_EQ(rows, 0);
        }
    }
}

TEST_F(BomGenerate, AReusedPartWithoutProductBomIsNotReady)
{
    node(5, 1, 1, S2); // made, no components: reused as a standard part
    op.answerConfirm(true);
    // Yes accepts the part as reused and the check passes; that the part has no product BOM is
    // only noted in FNotReady.
    EXPECT_TRUE(runCheck());
    EXPECT_TRUE(check->FNotReady);
    EXPECT_EQ(check->FNotReadyCodes, QStringLiteral(",S2"));

    op.clear();
    op.answerConfirm(true);
    EXPECT_FALSE(generate->BOM1Click(1));
    // The first text is the question about the reused part. The refusal then names the codes with
    // their leading comma.
    EXPECT_EQ(op.texts().value(1), QStringLiteral("该产品中引用的部分零部件BOM:,S2,还没有准备好，暂时不能转成产品BOM"));
    EXPECT_EQ(productRows(), 0);

    // Answered No, the check stops there.
    op.clear();
    op.answerConfirm(false);
    // The same BOM that passed with Yes now counts as faulted.
    EXPECT_FALSE(runCheck());
}

TEST_F(BomGenerate, GenerationRefusals)
{
    op.clear();
    // No node at all, then a part that is not the top product.
    EXPECT_FALSE(generate->BOM1Click(0));
    EXPECT_FALSE(generate->BOM1Click(2));
    // A BOM_ID on the product's item means it already has a product BOM, and it is not generated
    // twice.
    c().exec(QStringLiteral("UPDATE inv_items SET BOM_ID = 99 WHERE ID = ?"), {int(P1)});
    EXPECT_FALSE(generate->BOM1Click(1));
    // Three texts for three calls, in their order: each refusal comes before the check and before
    // any question.
    EXPECT_EQ(op.texts(), (QStringList{msg("frmBomBase", "MSG12"), msg("frmBomBase", "MSG13"),
                                       msg("frmBomBase", "MSG15")}));
    c().exec(QStringLiteral("UPDATE inv_items SET BOM_ID = 0"));
    op.clear();
    op.answerConfirm(true);
    op.answerConfirm(false); // No to the second question
    // The first Yes and the passed check write nothing in the product tables; only the second Yes
    // would.
    EXPECT_FALSE(generate->BOM1Click(1));
    EXPECT_EQ(productRows(), 0);
}

TEST_F(BomGenerate, ThreeLevelsBecomeOneProduct)
{
    // The first two characteristics belong to P1. The third hangs on the same operation 11 but on
    // item 999, and must not be copied.
    c().exec(QStringLiteral("INSERT INTO inv_items_special_Tech (id, Inv_item_id, Technics_ID, special_CODE, AskChkNum, "
                            "ChkBaseNum) VALUES (1, ?, 11, 'D1', 2.5, 2.7), (2, ?, 11, 'D2', 3.5, 0.4), "
                            "(3, 999, 11, 'other item', 1, 1)"),
             {int(P1), int(P1)});
    c().exec(QStringLiteral("INSERT INTO inv_items_Technics_TIE_ADD (ID, BOM_TECH_ID, TIE_ID, TIE_CODE, NEED_QUANTITY) "
                            "VALUES (1, 21, 5, 'JIG', 2)"));
    op.answerConfirm(true);
    op.answerConfirm(true);
    // Nothing is reused in this BOM, so the two answers serve the two confirmations.
    ASSERT_TRUE(generate->BOM1Click(1));
    EXPECT_EQ(op.texts().last(), QStringLiteral("已经复制到产品BOM中,重新打开产品BOM模块就可以看到"));

    // The generation leaves the ID of the new top row on the product's item, and the rest is found
    // from there.
    const int product = c().scalar(QStringLiteral("SELECT BOM_ID FROM inv_items WHERE ID = ?"), {int(P1)}).toInt();
    ASSERT_GT(product, 0);
    EXPECT_EQ(pdt(QStringLiteral("ID = %1").arg(product), "PARENT").toInt(), 0);
    EXPECT_EQ(pdt(QStringLiteral("ID = %1").arg(product), "Ptype").toInt(), 0);
    EXPECT_FALSE(pdt(QStringLiteral("ID = %1").arg(product), "START_USE_DATE").isNull());
    EXPECT_EQ(count("BOM_BILL_OF_MATERIALS_PDT"), 4);
    // Only the top row has Ptype 0, so exactly one product came out.
    EXPECT_EQ(pdt(QStringLiteral("Ptype = 0"), "COUNT(*)").toInt(), 1);

    // The new rows have IDs of their own, so the tree is followed by item: C1 must hang below the
    // new S1 row, not below node ID 2.
    const int s1Row = pdt(QStringLiteral("INV_ITEM_ID = %1").arg(S1), "ID").toInt();
    EXPECT_EQ(pdt(QStringLiteral("ID = %1").arg(s1Row), "PARENT").toInt(), product);
    const QString c1 = QStringLiteral("INV_ITEM_ID = %1").arg(C1);
    EXPECT_EQ(pdt(c1, "PARENT").toInt(), s1Row);
    EXPECT_EQ(pdt(c1, "Ptype").toInt(), 1);
    EXPECT_EQ(pdt(c1, "TechCODE").toString(), QStringLiteral("T02"));
    EXPECT_DOUBLE_EQ(pdt(c1, "COMPONENT_QUANTITY").toDouble(), 3);
    EXPECT_DOUBLE_EQ(pdt(c1, "COMPONENT_YIELD_FACTOR").toDouble(), 0.9);
    EXPECT_DOUBLE_EQ(pdt(c1, "PLANNING_FACTOR").toDouble(), 1.1);
    EXPECT_DOUBLE_EQ(pdt(c1, "PRODUCT_QTY").toDouble(), 2);
    EXPECT_DOUBLE_EQ(pdt(c1, "QUANTITY_RELATED").toDouble(), 0.5);
    EXPECT_EQ(pdt(c1, "remaining_ITEM_ID_1").toInt(), int(R1));
    EXPECT_DOUBLE_EQ(pdt(c1, "remaining_item_qty_1").toDouble(), 0.25);
    EXPECT_EQ(pdt(c1, "MAP_NO").toString(), QStringLiteral("M-C1"));                               // filled: the item's
    EXPECT_TRUE(pdt(QStringLiteral("INV_ITEM_ID = %1").arg(C2), "MAP_NO").toString().isEmpty()); // blank stays empty
    EXPECT_EQ(pdt(c1, "CREATED_BY").toInt(), dm->GlobalParams().GetUserID());

    // P1, S1, C1 and C2, the four items used in this BOM.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM inv_items WHERE Has_Change_Other = 'Y'")).toInt(), 4);

    // Operations under their node's new row, with the costs the check wrote.
    EXPECT_EQ(count("BOM_PDT_items_Technics"), 3);
    const QVariant secondOp = c().scalar(QStringLiteral("SELECT MAKE_PRICE_Tatal_Before FROM BOM_PDT_items_Technics "
                                                        "WHERE BOM_PDT_ID = ? AND SN_NUM = 20"),
                                         {product});
    // The other cost of the first operation, copied as the check wrote it; this needs the check to
    // finish before the copy.
    EXPECT_DOUBLE_EQ(secondOp.toDouble(), 1.0);
    // Characteristics of the node's item only, whole numbers with halves to even.
    db::Query q = c().query(QStringLiteral("SELECT s.AskChkNum, s.ChkBaseNum FROM BOM_PDT_items_Technics_special s "
                                           "JOIN BOM_PDT_items_Technics t ON t.id = s.Technics_ID ORDER BY s.special_CODE"));
    // 2.5 becomes 2 and 3.5 becomes 4, while 2.7 and 0.4 go to the nearest whole number, 3 and 0.
    // Rounding halves up would give 3 for the 2.5.
    const double rounded[2][2] = {{2, 3}, {4, 0}};
    for (const auto& r : rounded) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toDouble(), r[0]);
        EXPECT_EQ(q.value(1).toDouble(), r[1]);
    }
    // A third row would be the characteristic of item 999.
    EXPECT_FALSE(q.next());
    // The tie of a component's operation, under the new operation.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT t.BOM_PDT_ID FROM BOM_PDT_items_Technics_TIE_ADD a JOIN BOM_PDT_items_Technics t "
                                        "ON t.id = a.BOM_TECH_ID WHERE a.TIE_CODE = 'JIG' AND a.NEED_QUANTITY = 2"))
                  .toInt(),
              s1Row);
}

TEST_F(BomGenerate, ANodeWithoutItemWritesNothing)
{
    node(5, 2, 2); // no item
    // Calls the copy directly, without the check or the confirmations, so the refusal is the
    // copy's own.
    EXPECT_FALSE(generate->CopyToProductBom(P1, 1));
    EXPECT_EQ(op.texts().value(0), msg("frmBomBase", "MSG29"));
    EXPECT_EQ(productRows(), 0);
    // The items of the sound nodes must stay unmarked too, so the copy is all or nothing.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM inv_items WHERE Has_Change_Other = 'Y' OR BOM_ID > 0")).toInt(), 0);
}

TEST_F(BomGenerate, ACallersOpenTransactionIsNotCommitted)
{
    {
        // The copy runs inside this transaction and must leave the final word to it.
        db::Transaction outer(c());
        ASSERT_TRUE(generate->CopyToProductBom(P1, 1));
        // The rows are there within the transaction, so the empty tables below come from the
        // rollback and not from a copy that did nothing.
        EXPECT_EQ(count("BOM_BILL_OF_MATERIALS_PDT"), 4);
        outer.rollback();
    }
    EXPECT_EQ(productRows(), 0);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COALESCE(MAX(BOM_ID), 0) FROM inv_items")).toInt(), 0);
}

// The generation on a long run: the check walks first (its costs written in its own
// transaction), then the product BOM is written; a cancel half way through either leaves every
// table as it was.
TEST_F(BomGenerate, OnALongRunACancelHalfWayLeavesTheTablesAndAFinishedRunTellsAfterItsCommit)
{
    QWidget host;
    ui::LongRun run(&host, dm->Data_01().params(), &dm->Op());
    const QString before = snapshot();
    // Generates once on the run with both confirmations answered Yes and compares how it ended.
    // The messages are cleared first, so each call leaves only its own.
    const auto generateOn = [&](ui::RunOutcome outcome) {
        op.clear();
        op.answerConfirm(true);
        op.answerConfirm(true);
        bool ended = false;
        ASSERT_TRUE(generate->BOM1Click(1, &run, [&ended] { ended = true; }));
        ASSERT_TRUE(run.wait());
        EXPECT_TRUE(ended);
        EXPECT_EQ(run.lastOutcome(), outcome);
    };

    // Half way through the check's four nodes.
    qint64 cancelledAt = -1;
    // The first run the hook sees is the check's walk, so it is cancelled before the writing of
    // the product BOM begins.
    run.setProgressHook(cancelHalfWay(cancelledAt));
    generateOn(ui::RunOutcome::Cancelled);
    EXPECT_EQ(cancelledAt, 2);
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(op.texts().isEmpty()) << "no question asked after the cancel";

    // Half way through the write of the product BOM.
    cancelledAt = -1;
    const ui::LongRun::ProgressHook half = cancelHalfWay(cancelledAt);
    // Lets the check pass by looking only at reports whose total is the generation's own number of
    // steps, and then cancels half way through those.
    run.setProgressHook([&half](qint64 done, qint64 total) {
        return total == basedata::TBomGenerate::Steps && half(done, total);
    });
    generateOn(ui::RunOutcome::Cancelled);
    EXPECT_GE(cancelledAt, 3);
    EXPECT_LT(cancelledAt, basedata::TBomGenerate::Steps) << "cancelled before the last step";
    // The full snapshot is not compared here: the check had finished by then, and its costs stay
    // on the operations.
    EXPECT_EQ(productRows(), 0);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM inv_items WHERE Has_Change_Other = 'Y' OR BOM_ID > 0")).toInt(), 0);

    run.setProgressHook({});
    generateOn(ui::RunOutcome::Done);
    // The second confirmation and the closing message come last, in this order; the message about
    // the copy is told only once it is done.
    EXPECT_EQ(op.texts().mid(op.texts().size() - 2),
              (QStringList{msg("frmBomBase", "MSG18"), QStringLiteral("已经复制到产品BOM中,重新打开产品BOM模块就可以看到")}));
    EXPECT_EQ(count("BOM_BILL_OF_MATERIALS_PDT"), 4);
    EXPECT_EQ(count("BOM_PDT_items_Technics"), 3);
    expectProductCostsBefore();
}

// On a long run the generation asks and tells what the walk in place does, in the same order,
// and leaves the same tables, whatever the answers to the reused parts.
TEST_F(BomGenerate, OnALongRunTheOutcomeIsThatOfTheWalkInPlace)
{
    // With these two there are six nodes, and each S2 node brings its own question.
    node(5, 1, 1, S2); // made, no components: reused standard parts
    node(6, 1, 1, S2);
    // S2 has a product BOM of its own, so that the generation can go on after two Yes.
    c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, INV_ITEM_ID) VALUES (900, 0, 0, ?)"),
             {int(S2)});
    // Without this the reused parts would be not ready, and even two Yes could not lead to a
    // product BOM.
    c().exec(QStringLiteral("UPDATE inv_items SET BOM_ID = 900 WHERE ID = ?"), {int(S2)});
    QWidget host;
    ui::LongRun run(&host, dm->Data_01().params(), &dm->Op());
    struct Case {
        const char* name;
        // Queued in full for each case; after a No the later ones may stay unused.
        std::vector<bool> answers; // the reused parts', then the two confirmations
        bool written;              // a product BOM
    };
    const Case cases[] = {
        {"No to the first part", {false, true, true}, false},
        {"Yes to the first part, No to the second", {true, false, true, true}, false},
        {"Yes to both, then confirmed", {true, true, true, true}, true},
        {"Yes to both, No to the second confirmation", {true, true, true, false}, false},
    };
    // The tables as before any generation.
    const auto reset = [this] {
        // Row 900 is S2's own product BOM and must survive, as the cases that go on rely on it.
        c().exec(QStringLiteral("DELETE FROM BOM_BILL_OF_MATERIALS_PDT WHERE ID <> 900"));
        for (const char* table : {"BOM_PDT_items_Technics", "BOM_PDT_items_Technics_special", "BOM_PDT_items_Technics_TIE_ADD"})
            c().exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
        c().exec(QStringLiteral("UPDATE inv_items SET BOM_ID = CASE WHEN ID = ? THEN 900 ELSE 0 END, Has_Change_Other = NULL"),
                 {int(S2)});
        // Takes back the costs too, since an earlier case may have written them and the snapshot
        // includes them.
        c().exec(QStringLiteral("UPDATE inv_items_Technics SET UNIT_PRICE_Tatal_Before = NULL, MAKE_PRICE_Tatal_Before = NULL, "
                                "Single_Compensate = NULL, QUANTITY = 0"));
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const auto generateBy = [&](bool onRun) {
            reset();
            op.clear();
            for (bool yes : k.answers)
                op.answerConfirm(yes);
            if (onRun) {
                // False means that no run was started, and then there is nothing to wait for.
                if (generate->BOM1Click(1, &run)) {
                    EXPECT_TRUE(run.wait());
                }
            } else {
                generate->BOM1Click(1);
            }
            // Texts and tables are taken together, after the run has ended, as the whole outcome
            // of one way.
            return std::pair<QStringList, QString>{op.texts(), snapshot()};
        };
        // Both ways start from the same reset tables and the same answers, so a difference can
        // only come from how the walk is run.
        const auto inPlace = generateBy(false);
        const auto onRun = generateBy(true);
        // Done also where nothing was written: a No is an answer and not a cancel.
        EXPECT_EQ(run.lastOutcome(), ui::RunOutcome::Done);
        EXPECT_EQ(onRun.first, inPlace.first);
        EXPECT_EQ(onRun.second, inPlace.second);
        // Two empty lists would be equal as well, so at least one text is required.
        EXPECT_FALSE(inPlace.first.isEmpty());
        // One row is S2's own product node, so any larger count means that a product BOM was
        // written. The text is matched at its end, so a count such as 10 is not taken for 1.
        EXPECT_EQ(!inPlace.second.endsWith(QStringLiteral(" rows 1")), k.written) << "beside S2's own product node";
    }
}

} // namespace
