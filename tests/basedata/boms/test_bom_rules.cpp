// The rules of the BOM rows (defaults, the quote check, the range corrections, the creator
// question, the product rows' log and in-use flag) and the cycle check of the product BOM.
#include "BomBaseFixture.h"
#include "basedata/boms/TBomRules.h"
#include "platform/db/DataSet.h"
#include "shared/TGlobalParams.h"
#include <gtest/gtest.h>

namespace tarn::test {
namespace {

using BomRules = BomBaseTest;

// Checks what the BOM rules do to a row on its way to the table, and how the product BOM is walked
// in search of a cycle. The row tests select or load a row, change a column, post it, then compare
// the stored value with the messages shown. The cycle tests build a small structure in which an
// item's BOM_ID names the node holding its components, and call the check from node 10. Messages
// and the BOM edit flag outlast a call, so loops reset them before each case.
const char* const YieldMsg = "产出因子也称为合格率，取值范围为：0<产出因子<=1，已修改为1";

TEST_F(BomRules, NodeRulesCorrectQuantitiesOutOfRange)
{
    // One column is changed per case: value is what is typed, posted what the table must hold
    // afterwards.
    struct Case {
        const char* column;
        double value;
        double posted;
        const char* message; // nullptr: passes silently
    };
    // The limits differ by column: a yield of 1 passes but 0 does not, while a quantity of 0
    // passes and only a negative one is corrected. Every correction goes to 1, not to the nearest
    // allowed value, so -0.5 becomes 1.
    const Case cases[] = {
        {"COMPONENT_YIELD_FACTOR", 1, 1, nullptr},
        {"COMPONENT_YIELD_FACTOR", 0.95, 0.95, nullptr},
        {"COMPONENT_YIELD_FACTOR", 1.01, 1, YieldMsg},
        {"COMPONENT_YIELD_FACTOR", 0, 1, YieldMsg},
        {"COMPONENT_YIELD_FACTOR", -0.5, 1, YieldMsg},
        {"PRODUCT_QTY", 0.5, 1, "产品基数不能小于1，已修改为1"},
        {"PLANNING_FACTOR", 0.9, 1, "计划百分比不能小于1，已修改为1"},
        {"COMPONENT_QUANTITY", 0, 0, nullptr},
        {"COMPONENT_QUANTITY", -2, 1, "构件数量不正确，已修改为1"},
    };
    // The last argument is the creator. Without it the post would ask about the missing creator,
    // and that extra message would break the exact comparison below.
    node(1, 0, 0, P1, 7);
    // All cases use the same row. Each post leaves an allowed value behind, so the next case shows
    // no message but its own.
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.column) + " " + std::to_string(k.value));
        ASSERT_TRUE(data->SelectNode(1));
        data->Node().setValue(0, QString::fromLatin1(k.column), k.value);
        op.clear();
        ASSERT_TRUE(data->PostNode());
        EXPECT_DOUBLE_EQ(col(1, k.column).toDouble(), k.posted);
        EXPECT_EQ(shown(), k.message ? QStringList{QString::fromUtf8(k.message)} : QStringList{});
    }
}

TEST_F(BomRules, AQuoteInATextRefusesThePost)
{
    node(1, 0, 0, P1, 7);
    for (const char* column : {"ASSEMBLY_COMMENT", "remaining_item_code_3"}) {
        ASSERT_TRUE(data->SelectNode(1));
        data->Node().setValue(0, QString::fromLatin1(column), QStringLiteral("it's"));
        op.clear();
        EXPECT_FALSE(data->PostNode());
        EXPECT_EQ(shown(), QStringList{msg("dmUpdata", "err024")});
        // The column is still null in the table, so the refusal came before anything was written.
        EXPECT_TRUE(col(1, column).isNull());
    }
}

TEST_F(BomRules, AnEditedRowWithoutCreatorAsksToTakeTheOperator)
{
    node(1, 0, 0, P1);
    ASSERT_TRUE(data->SelectNode(1));
    data->Node().setValue(0, QStringLiteral("COMMENT"), QStringLiteral("a"));
    // The answer has to be set before the post, which asks while it runs. With no, the row is
    // still written and just the creator stays empty, so the next edit asks again.
    op.answerConfirm(false);
    ASSERT_TRUE(data->PostNode());
    EXPECT_EQ(shown(), QStringList{msg("dmUpdata", "MSG65")});
    EXPECT_TRUE(col(1, "CREATED_BY").isNull());

    data->Node().setValue(0, QStringLiteral("COMMENT"), QStringLiteral("b"));
    op.answerConfirm(true);
    ASSERT_TRUE(data->PostNode());
    EXPECT_EQ(col(1, "CREATED_BY").toInt(), 7);
    EXPECT_EQ(col(1, "LAST_UPDATED_BY").toInt(), 7);

    // With 104130 nobody is asked.
    c().exec(QStringLiteral("UPDATE BOM_BILL_OF_MATERIALS SET CREATED_BY = NULL"));
    dm->GlobalParams().SetSys104130(true);
    // The UPDATE went past the data object, so the row is selected again to bring in the emptied
    // creator.
    ASSERT_TRUE(data->SelectNode(1));
    data->Node().setValue(0, QStringLiteral("COMMENT"), QStringLiteral("c"));
    op.clear();
    ASSERT_TRUE(data->PostNode());
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(BomRules, ProductRowsAreCorrectedWrittenAndLogged)
{
    c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, INV_ITEM_ID, INV_ITEM_CODE, "
                            "COMPONENT_QUANTITY) VALUES (11, 10, 1, ?, 'C1', 2)"),
             {C1});
    db::DataSet rows;
    rows.load(c(), QStringLiteral("SELECT * FROM BOM_BILL_OF_MATERIALS_PDT WHERE ID = 11"));
    rows.setValue(0, QStringLiteral("PRODUCT_QTY"), 0.5);
    // The rule is called on a data set loaded here, with no node selected: it corrects 0.5 to 1
    // and writes the row itself.
    data->Rules().PostPdtDetail(rows, 0);
    EXPECT_EQ(shown(), QStringList{QStringLiteral("产品基数不能小于1，已修改为1")});
    EXPECT_DOUBLE_EQ(c().scalar(QStringLiteral("SELECT PRODUCT_QTY FROM BOM_BILL_OF_MATERIALS_PDT WHERE ID = 11")).toDouble(), 1);
    // Only the end of the log line is compared; the code C1 in it matches the row's INV_ITEM_CODE.
    const QSet<QString> lines = logs();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const QString& l) { return l.endsWith(QStringLiteral("修改产品BOM中 C1 的参数")); }));
}

TEST_F(BomRules, BomBreakDownTellsARowInUse)
{
    using R = basedata::TBomRules;
    // Dates are day numbers and 0 means no date, so jan2024 + 30 = 45322 is 2024-01-31. A row is
    // in use when it has a start and its stop is missing or earlier than that start.
    const double jan2024 = 45292; // 2024-01-01
    EXPECT_EQ(R::BomBreakDown(jan2024, 0), QStringLiteral("Yes"));          // started, never stopped
    EXPECT_EQ(R::BomBreakDown(jan2024, jan2024 + 30), QStringLiteral("No")); // stopped after the start
    EXPECT_EQ(R::BomBreakDown(jan2024 + 30, jan2024), QStringLiteral("Yes")); // started again
    EXPECT_EQ(R::BomBreakDown(0, 0), QStringLiteral("No"));
    // The second form of the function takes the dates from a row. STOP_USE_DATE is left unset and
    // counts as no stop, like the 0 above.
    db::DataSet rows;
    rows.setColumns({QStringLiteral("START_USE_DATE"), QStringLiteral("STOP_USE_DATE")});
    rows.appendRow();
    rows.setValue(0, 0, QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
    EXPECT_EQ(R::BomBreakDown(rows, 0), QStringLiteral("Yes"));
}

// The product BOM: P1 (node 10) holds S1 and C1; S1 (node 20) holds C1 and S2; S2 (node 30)
// holds C2. C1 twice in two branches is no cycle.
class BomRecursion : public BomBaseTest {
protected:
    void SetUp() override
    {
        BomBaseTest::SetUp();
        if (IsSkipped())
            return;
        // These links let the walk go down: a component row names an item, the item's BOM_ID names
        // a node, and the rows with that node as PARENT are the next level. C1 and C2 get no link
        // here and end their branches.
        c().exec(QStringLiteral("UPDATE inv_items SET BOM_ID = 10 WHERE ID = ?"), {P1});
        c().exec(QStringLiteral("UPDATE inv_items SET BOM_ID = 20 WHERE ID = ?"), {S1});
        c().exec(QStringLiteral("UPDATE inv_items SET BOM_ID = 30 WHERE ID = ?"), {S2});
        row(11, 10, S1);
        row(12, 10, C1);
        row(21, 20, C1);
        row(22, 20, S2);
        row(31, 30, C2);
        // The check raises this flag on a cycle, so it has to start lowered for the tests to see
        // the change.
        dm->GlobalParams().SetBomEditFlag(false);
    }
    // The row carries no item code, so a code named in a cycle message cannot come from here.
    void row(int id, int parent, int itemId)
    {
        c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, INV_ITEM_ID) VALUES (?, ?, 1, ?)"),
                 {id, parent, itemId});
    }
};

TEST_F(BomRecursion, TheSameItemInTwoBranchesIsNoCycle)
{
    // The path starts with the code of the item being walked. It is compared again at the end
    // because the walk extends it and must leave it as it was.
    QStringList path{QStringLiteral("P1")};
    EXPECT_TRUE(data->Rules().CheckBomRecursion(10, path));
    EXPECT_FALSE(dm->GlobalParams().GetBomEditFlag());
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_EQ(path, QStringList{QStringLiteral("P1")});
}

TEST_F(BomRecursion, ARepeatOnThePathIsReportedAtAnyDepth)
{
    struct Case {
        int parent;
        int item;
        const char* code;
    };
    // S2 holding S1 (two levels up), S2 holding the top item, P1 holding itself.
    const Case cases[] = {{30, S1, "S1"}, {30, P1, "P1"}, {10, P1, "P1"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.code);
        // Removes the row of the case before, so that each pass holds a single cycle. The first
        // case, for example, gives P1 > S1 > S2 > S1.
        c().exec(QStringLiteral("DELETE FROM BOM_BILL_OF_MATERIALS_PDT WHERE ID = 99"));
        row(99, k.parent, k.item);
        dm->GlobalParams().SetBomEditFlag(false);
        op.clear();
        QStringList path{QStringLiteral("P1")};
        EXPECT_FALSE(data->Rules().CheckBomRecursion(10, path));
        EXPECT_TRUE(dm->GlobalParams().GetBomEditFlag());
        // Exactly one message is expected, however deep the repeat lies: it is not shown again on
        // the way back up.
        EXPECT_EQ(shown(), QStringList{QStringLiteral("编码:") + QString::fromLatin1(k.code) + QStringLiteral("递归调用!")});
        EXPECT_EQ(path, QStringList{QStringLiteral("P1")});
    }
}

TEST_F(BomRecursion, ASubAssemblyUsedTwiceIsReadAndWalkedOnce)
{
    // P1 holds S2 beside S1, and S1 holds S2 too: node 30 is walked once.
    row(13, 10, S2);
    QStringList path{QStringLiteral("P1")};
    EXPECT_TRUE(data->Rules().CheckBomRecursion(10, path));
    // 2 + 1 (node 10) + 2 (node 20) + 1 (node 30) component rows, each read once.
    EXPECT_EQ(data->Rules().NodesRead(), 6);
}

} // namespace
} // namespace tarn::test
