// The product BOM's check, enabling, stopping and low-level codes on both databases: the make
// times of a structure, the faults the check stops at, a second version replacing the first,
// codes pushed down a structure and rebuilt from the active products, recursions that stop a
// walk instead of looping, and the stops of a product and of all its nodes.
#include "BaseCodesFixture.h"
#include "basedata/boms/TPdtBomCommands.h"
#include "platform/db/DayNumber.h"
#include "shared/TGlobalParams.h"
#include <gtest/gtest.h>

namespace tarn::test {
namespace {

using basedata::TPdtBomCommands;

// Builds small product structures straight in the tables, runs one command on them through `data`
// and reads the stored results back. Items come first, then nodes, then operations, since each
// helper looks up what the one before it stored.
class PdtBomCommands : public BaseCodesDataTest<TPdtBomCommands> {
protected:
    void SetUp() override
    {
        BaseCodesDataTest::SetUp();
        if (IsSkipped())
            return;
        // operation() gives its rows this code, so the process must exist before a check looks it
        // up. Its unit per PCS fits the default unit of item().
        c().exec(QStringLiteral("INSERT INTO BAS_Technics (CODE, NAME, UNIT_NAME) VALUES ('T1', 'turn', 'SEC/PCS')"));
    }
    // `source` decides how the commands treat the item: WIP is made in house, PO is bought, and SC
    // takes its lead time from the item. `level` is the stored low-level code, and `bomId` the
    // active product node, with 0 for none.
    void item(int id, const char* code, const char* source, int level = 0, int bomId = 0, const char* unit = "PCS")
    {
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, ITEM_SOURCE_TYPE, UNIT_OF_ISSUE, LOW_LEVEL_CODE, BOM_ID) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {id, QString::fromLatin1(code), QString::fromLatin1(code), QString::fromLatin1(source),
                  QString::fromLatin1(unit), level, bomId});
    }
    // A node of the item; `active` starts it (a product at the top of the tree when ptype is 0).
    void node(int id, int parent, int ptype, int itemId, bool active = false)
    {
        // Name and code are taken from the item so that they agree with it, which means the item
        // has to be inserted first.
        const QString code = c().scalar(QStringLiteral("SELECT CODE FROM inv_items WHERE ID = ?"), {itemId}).toString();
        // An inactive node gets a NULL typed as a date-time for its start date, and the quantity
        // per parent is 1 throughout.
        c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, NAME, INV_ITEM_ID, INV_ITEM_CODE, "
                                "COMPONENT_QUANTITY, START_USE_DATE) VALUES (?, ?, ?, ?, ?, ?, 1, ?)"),
                 {id, parent, ptype, code, itemId, code,
                  active ? QVariant(QDateTime(QDate(2024, 1, 2), QTime())) : QVariant(QMetaType(QMetaType::QDateTime))});
    }
    // `qty` is the time in seconds and `flow` the added minutes; `minHours` and `singleMinute`
    // count for work sent out. The number in the routing is id × 10, so operations run in key
    // order unless a test changes SN_NUM.
    void operation(int id, int nodeId, double qty, double flow, bool out = false, double minHours = 0,
                   double singleMinute = 0, bool inspected = false)
    {
        c().exec(QStringLiteral("INSERT INTO BOM_PDT_items_Technics (id, BOM_PDT_ID, CODE, UNIT_NAME, SN_NUM, QUANTITY, "
                                "TechFlowMinite, ndSendOut, MinHours, SingleMinute, CHECKTECH_FIRST, Inv_item_id) "
                                "VALUES (?, ?, 'T1', 'SEC/PCS', ?, ?, ?, ?, ?, ?, ?, "
                                "(SELECT INV_ITEM_ID FROM BOM_BILL_OF_MATERIALS_PDT WHERE ID = ?))"),
                 {id, nodeId, id * 10, qty, flow, QString::fromLatin1(out ? "Y" : "N"), minHours, singleMinute,
                  QString::fromLatin1(inspected ? "Y" : "N"), nodeId});
    }
    int level(int itemId) { return count(QStringLiteral("SELECT LOW_LEVEL_CODE FROM inv_items WHERE ID = ?"), {itemId}); }
    int bomId(int itemId) { return count(QStringLiteral("SELECT BOM_ID FROM inv_items WHERE ID = ?"), {itemId}); }
    // A column name cannot be bound as a parameter, so it is put into the SQL text; the tests here
    // pass fixed names.
    QVariant nodeValue(int nodeId, const char* column)
    {
        return c().scalar(QStringLiteral("SELECT %1 FROM BOM_BILL_OF_MATERIALS_PDT WHERE ID = ?").arg(QLatin1String(column)),
                          {nodeId});
    }
    // Routings with prices and the cost before each operation they must get, run through `command`
    // on a WIP product (node 1, item 1) with one bought component.
    void expectRunningCosts(const std::function<bool()>& command)
    {
        // `labour` and `other` are the operation's own prices and may be NULL; the last three
        // fields are the sums expected to be stored on it, without its own prices.
        struct Op {
            int id, sn;
            QVariant labour, other;
            double labourBefore, otherBefore, costBefore;
        };
        struct Case {
            const char* name;
            double material;
            std::vector<Op> ops;
        };
        const QVariant none{QMetaType(QMetaType::Double)};
        // In the second case the material 1.23456 rounds to 1.235. The operation at 20 has 2.0 +
        // 0.5 before it, giving 3.735; the one at 30 has labour 2.0 + 3.0 and other costs 0.5 +
        // 0.25, giving 1.235 + 5.75 = 6.985.
        const std::vector<Case> cases = {
            {"one operation: nothing before it", 2.5, {{1, 10, 4.0, 1.0, 0, 0, 2.5}}},
            {"sums in SN_NUM order, not key order; material rounded to 3 decimals", 1.23456,
             {{3, 10, 2.0, 0.5, 0, 0, 1.235}, {1, 20, 3.0, 0.25, 2.0, 0.5, 3.735}, {2, 30, 1.0, 1.0, 5.0, 0.75, 6.985}}},
            {"rows without prices add nothing", 0,
             {{1, 10, none, none, 0, 0, 0}, {2, 20, 1.5, none, 0, 0, 0}, {3, 30, none, 2.0, 1.5, 0, 1.5}}},
        };
        for (const Case& k : cases) {
            SCOPED_TRACE(k.name);
            // The cases use the same ids again, so the three tables have to be empty before each
            // one.
            c().exec(QStringLiteral("DELETE FROM BOM_BILL_OF_MATERIALS_PDT"));
            c().exec(QStringLiteral("DELETE FROM BOM_PDT_items_Technics"));
            c().exec(QStringLiteral("DELETE FROM inv_items"));
            item(1, "P", "WIP");
            // The product needs a component beside its routing to be a normal made structure;
            // being bought, the component asks for no structure of its own.
            item(2, "X", "PO");
            c().exec(QStringLiteral("UPDATE inv_items SET INV_PRICE_UNIT_MATERIAL = ? WHERE ID = 1"), {k.material});
            node(1, 0, 0, 1);
            node(2, 1, 1, 2);
            for (const Op& o : k.ops) {
                operation(o.id, 1, 60, 0);
                // The 99s stand in the result columns beforehand, so a command that skips a row
                // fails even where the right sum is 0. SN_NUM is overwritten here because
                // operation() derives it from the key.
                c().exec(QStringLiteral("UPDATE BOM_PDT_items_Technics SET SN_NUM = ?, UNIT_PRICE = ?, MAKE_PRICE = ?, "
                                        "UNIT_PRICE_Tatal_Before = 99, MAKE_PRICE_Tatal_Before = 99, Single_Compensate = 99 "
                                        "WHERE id = ?"),
                         {o.sn, o.labour, o.other, o.id});
            }
            EXPECT_TRUE(command()) << shown().join(QLatin1Char('|')).toStdString();
            for (const Op& o : k.ops) {
                SCOPED_TRACE(o.id);
                db::Query q = c().query(QStringLiteral("SELECT UNIT_PRICE_Tatal_Before, MAKE_PRICE_Tatal_Before, Single_Compensate "
                                                       "FROM BOM_PDT_items_Technics WHERE id = ?"),
                                        {o.id});
                ASSERT_TRUE(q.next());
                EXPECT_NEAR(q.number(QStringLiteral("UNIT_PRICE_Tatal_Before")), o.labourBefore, 1e-9);
                EXPECT_NEAR(q.number(QStringLiteral("MAKE_PRICE_Tatal_Before")), o.otherBefore, 1e-9);
                EXPECT_NEAR(q.number(QStringLiteral("Single_Compensate")), o.costBefore, 1e-9);
            }
        }
    }
    bool loggedRecursion()
    {
        // Kept in a variable because begin and end must come from the same set; two calls of
        // logs() could give two.
        const QSet<QString> lines = logs();
        return std::any_of(lines.begin(), lines.end(), [](const QString& l) { return l.contains(QStringLiteral("是递归调用!")); });
    }
};

// The structure is P with A and B below it, and the bought X below each of those. Times add up
// within one node's routing, but the parent takes the longest of its components, since they can be
// made side by side.
TEST_F(PdtBomCommands, TheCheckStoresOwnAndSubMakeTimesOfEveryNodeWithChildren)
{
    // Hours in a working day, used to turn the lead time of an SC item from days into hours.
    dm->GlobalParams().SetSys201026(8);
    item(1, "P", "WIP");
    item(2, "A", "WIP");
    item(3, "B", "SC");
    c().exec(QStringLiteral("UPDATE inv_items SET FULL_LEAD_TIME = 2 WHERE ID = 3"));
    item(4, "X", "PO");
    node(1, 0, 0, 1);
    node(2, 1, 1, 2);
    node(3, 1, 1, 3);
    node(4, 2, 1, 4);
    node(5, 3, 1, 4);
    // The check takes the outsourced times from the process.
    c().exec(QStringLiteral("UPDATE BAS_Technics SET MinHours = 2, SingleMinute = 30"));
    operation(1, 1, 3600, 30);             // 1 h + 0.5 h in house
    operation(2, 1, 0, 0, true, 2, 30);     // 2 h + 0.5 h outsourced; no time becomes 1 s
    operation(3, 2, 7200, 0);               // 2 h
    EXPECT_TRUE(data->CheckCommand(1)) << shown().join(QLatin1Char('|')).toStdString();
    EXPECT_DOUBLE_EQ(nodeValue(1, "MakeTimeLeast").toDouble(), 1.5 + 2.5);
    // Only the in-house operation counts per further piece: 3600 s is 1 hour, and the outsourced
    // one adds nothing.
    EXPECT_DOUBLE_EQ(nodeValue(1, "MakeTimeSingleAdd").toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(nodeValue(1, "SubMakeLeast").toDouble(), 16.0);   // SC: 8 x 2 days beats 2 h
    // The 7200 s of A are the 2 hours here, although B gives the longest least time, so the two
    // maxima may come from different components.
    EXPECT_DOUBLE_EQ(nodeValue(1, "SubMakeSingleAdd").toDouble(), 2.0);
    EXPECT_DOUBLE_EQ(nodeValue(2, "MakeTimeLeast").toDouble(), 2.0);
    EXPECT_DOUBLE_EQ(nodeValue(3, "MakeTimeLeast").toDouble(), 16.0);
    EXPECT_TRUE(nodeValue(4, "MakeTimeLeast").isNull());               // leaves keep their values
    // The time of 0 is not just counted as 1 second but stored that way in the routing.
    EXPECT_EQ(count(QStringLiteral("SELECT QUANTITY FROM BOM_PDT_items_Technics WHERE id = 2")), 1);
    // Of P's two operations the first takes 3600 s against 1 s, so it carries the mark of the
    // longest.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT longestTech FROM BOM_PDT_items_Technics WHERE id = 1")).toString(),
              QStringLiteral("Y"));
}

TEST_F(PdtBomCommands, TheCheckStopsAtTheFirstFaultWithItsMessage)
{
    // `build` fills the emptied tables with a structure that has one fault, and `stoppedAt` is the
    // id of the node where the check must halt.
    struct Case {
        const char* name;
        std::function<void()> build;
        QString message;
        int stoppedAt;
    };
    const QString inspected = QStringLiteral("请给需要检验的工序定义检验标准值（特征值）！");
    // The first fault lies on node 2, a made item that has neither components here nor an active
    // node elsewhere. The other three lie on the product itself.
    const std::vector<Case> cases = {
        {"WIP leaf without an active node", [this] {
             item(1, "P", "SC"); item(2, "W", "WIP");
             node(1, 0, 0, 1); node(2, 1, 1, 2);
         }, msg("frmBomBase", "MSGB5"), 2},
        {"inspected operation without characteristics", [this] {
             item(1, "P", "WIP"); item(2, "X", "PO");
             node(1, 0, 0, 1); node(2, 1, 1, 2);
             operation(1, 1, 60, 0, false, 0, 0, true);
         }, inspected, 1},
        {"operation in another unit", [this] {
             item(1, "P", "WIP", 0, 0, "KG"); item(2, "X", "PO");
             node(1, 0, 0, 1); node(2, 1, 1, 2);
             operation(1, 1, 60, 0);
         }, msg("frmBomBase", "MSGB8"), 1},
        {"WIP with components and no routing", [this] {
             item(1, "P", "WIP"); item(2, "X", "PO");
             node(1, 0, 0, 1); node(2, 1, 1, 2);
         }, msg("frmBomBase", "MSG42"), 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c().exec(QStringLiteral("DELETE FROM BOM_BILL_OF_MATERIALS_PDT"));
        c().exec(QStringLiteral("DELETE FROM BOM_PDT_items_Technics"));
        c().exec(QStringLiteral("DELETE FROM inv_items"));
        k.build();
        // Reading the messages also clears them, so what follows belongs to this case alone.
        shown();
        EXPECT_FALSE(data->CheckCommand(1));
        EXPECT_EQ(shown(), QStringList{k.message});
        EXPECT_EQ(data->StoppedAt(), k.stoppedAt);
    }
    // If the text were missing, an empty expected message could match an empty shown one, so it is
    // checked that the text exists.
    EXPECT_FALSE(msg("frmBomBase", "MSGB5").isEmpty());
}

TEST_F(PdtBomCommands, AProductHoldingItsOwnItemCannotBeEnabledAndTheRecursionIsLogged)
{
    item(1, "P", "SC");
    item(2, "A", "SC");
    node(1, 0, 0, 1);
    node(2, 1, 1, 2);
    node(3, 2, 1, 1);   // P again, two levels down (and without an active node: the check's own fault)
    EXPECT_FALSE(data->EnableCommand(1));
    // Read once into a variable, because a second call of shown() would come back empty.
    const QStringList texts = shown();
    EXPECT_TRUE(texts.contains(QStringLiteral("编码:P递归调用!")));
    EXPECT_EQ(texts.last(), QStringLiteral("产品结构出现递归,不能生成产品BOM"));
    EXPECT_TRUE(loggedRecursion());
    // A refused product must be left as it was: no start date on the node and no active node on
    // the item.
    EXPECT_TRUE(nodeValue(1, "START_USE_DATE").isNull());
    EXPECT_EQ(bomId(1), 0);
}

TEST_F(PdtBomCommands, ASecondVersionStopsTheFirstAndTakesTheItemsActiveNode)
{
    // The item already points to node 1, which makes the enabling of node 10 a change of version
    // rather than a first start.
    item(1, "P", "SC", 0, 1);
    item(2, "X", "PO");
    node(1, 0, 0, 1, true);
    node(3, 1, 1, 2);
    node(10, 0, 0, 1);
    node(11, 10, 1, 2);
    op.answerConfirm(true);   // MSG31, and nothing else is asked
    EXPECT_TRUE(data->EnableCommand(10));
    EXPECT_EQ(bomId(1), 10);
    EXPECT_EQ(nodeValue(1, "REPLACE_BOM_ID").toInt(), 10);
    // The old version is stamped with the fixture's time and user, and its REPLACE_BOM_ID leads to
    // the version that took over.
    EXPECT_EQ(db::ToDayNumber(nodeValue(1, "STOP_USE_DATE")), db::ToDayNumber(QDateTime(QDate(2024, 5, 20), QTime(9, 0))));
    EXPECT_EQ(nodeValue(1, "STOP_USE_BY").toInt(), 7);
    EXPECT_FALSE(nodeValue(10, "START_USE_DATE").isNull());
    EXPECT_TRUE(nodeValue(10, "STOP_USE_DATE").isNull());
    EXPECT_EQ(level(2), 1);   // under the product (level 0)
    EXPECT_EQ(shown(), (QStringList{msg("frmBomPdt", "MSG31"), msg("frmBomPdt", "MSG32")}));
}

TEST_F(PdtBomCommands, EnablingAComponentPushesItsLevelThroughItsActiveNode)
{
    // P has code 3, so C below it needs 4 and C's own components 5. D rises from 0 to 5, while E
    // keeps 7 because a push only raises a code.
    item(1, "P", "SC", 3, 1);
    item(2, "C", "WIP", 2, 20);
    item(3, "D", "PO", 0);
    item(4, "E", "PO", 7);
    node(1, 0, 0, 1, true);
    // This node has no children of its own, so the walk has to go on through C's active node 20 to
    // reach D and E.
    node(2, 1, 1, 2);        // C borrowed from its own product
    node(20, 0, 0, 2, true);
    node(21, 20, 1, 3);
    node(22, 20, 1, 4);
    EXPECT_TRUE(data->EnableNode(2));
    EXPECT_EQ(level(2), 4);
    EXPECT_EQ(level(3), 5);
    EXPECT_EQ(level(4), 7);

    // Without an active node the made leaf is refused and nothing is kept.
    c().exec(QStringLiteral("UPDATE inv_items SET BOM_ID = 0, LOW_LEVEL_CODE = 2 WHERE ID = 2"));
    shown();
    EXPECT_FALSE(data->EnableNode(2));
    EXPECT_EQ(shown(), QStringList{QStringLiteral("数据错误，制造件没有下级!请修改")});
    // Still 2 and not 4: the refusal must also leave no trace of the new level.
    EXPECT_EQ(level(2), 2);
}

TEST_F(PdtBomCommands, TheCheckRefreshesEveryOperationFromItsProcessBeforeSumming)
{
    dm->GlobalParams().SetSys104170(true);
    // Each value differs from what the operations below carry or would default to, so a field that
    // is not refreshed can be told apart.
    c().exec(QStringLiteral("UPDATE BAS_Technics SET NAME = 'turning', QUANTITY = 30, BASE_NUM = 4, Man_PRICE = 2, "
                            "MAKE_PRICE = 1, TechFlowMinite = 6, MinHours = 3, SingleMinute = 12, DESCRIPTION = 'from T1'"));
    c().exec(QStringLiteral("INSERT INTO BAS_Technics (CODE, NAME, UNIT_NAME, QUANTITY, Man_PRICE, MAKE_PRICE) "
                            "VALUES ('T2', 'mill', 'MINUTE/PCS', 1, 6, 3)"));
    item(1, "P", "WIP");
    item(2, "X", "PO");
    node(1, 0, 0, 1);
    node(2, 1, 1, 2);
    operation(1, 1, 30, 6);              // prices from the time, per process QUANTITY 30 and BASE_NUM 4
    operation(2, 1, 60, 0);              // a time: prices from the time in the process's unit
    operation(3, 1, 30, 0, true, 9, 9);  // outsourced: the process's MinHours and SingleMinute replace its own
    // The lower-case code must still find T2 and be stored in the process's spelling. T2 has no
    // description, so the row keeps its own, while the prices of 99 must be replaced.
    c().exec(QStringLiteral("UPDATE BOM_PDT_items_Technics SET CODE = 't2', UNIT_NAME = 'SEC/PCS', "
                            "DESCRIPTION = 'kept', UNIT_PRICE = 99, MAKE_PRICE = 99 WHERE id = 2"));
    EXPECT_TRUE(data->CheckCommand(1)) << shown().join(QLatin1Char('|')).toStdString();
    // Prices come from process price / BASE_NUM × time / process QUANTITY. For the first row that
    // is 2 / 4 × 30 / 30 = 0.5 and 1 / 4 = 0.25; for the second, 6 × 60 / 1 = 360 and 3 × 60 =
    // 180.
    struct Expect {
        int id;
        const char* code;
        const char* name;
        const char* description;
        double quantity, labour, other, flow, minHours;
    } expected[] = {
        {1, "T1", "turning", "from T1", 30, 0.5, 0.25, 6, 3},
        {2, "T2", "mill", "kept", 60, 360, 180, 0, 0},   // the process's unit: 60 minutes
        {3, "T1", "turning", "from T1", 30, 0.5, 0.25, 0, 3},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.id);
        db::Query q = c().query(QStringLiteral("SELECT * FROM BOM_PDT_items_Technics WHERE id = ?"), {e.id});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.text(QStringLiteral("CODE")), QLatin1String(e.code));
        EXPECT_EQ(q.text(QStringLiteral("NAME")), QString::fromUtf8(e.name));
        EXPECT_EQ(q.text(QStringLiteral("DESCRIPTION")), QLatin1String(e.description));
        EXPECT_DOUBLE_EQ(q.number(QStringLiteral("QUANTITY")), e.quantity);
        EXPECT_NEAR(q.number(QStringLiteral("UNIT_PRICE")), e.labour, 1e-9);
        EXPECT_NEAR(q.number(QStringLiteral("MAKE_PRICE")), e.other, 1e-9);
        EXPECT_DOUBLE_EQ(q.number(QStringLiteral("TechFlowMinite")), e.flow);
        EXPECT_DOUBLE_EQ(q.number(QStringLiteral("MinHours")), e.minHours);
    }
    // Own least time from the refreshed rows: 30 s + 6 min and 60 s in house, 3 h + 12 min outsourced.
    EXPECT_NEAR(nodeValue(1, "MakeTimeLeast").toDouble(), 30.0 / 3600 + 0.1 + 60.0 / 3600 + 3 + 0.2, 1e-9);
    // The running sum uses the refreshed prices too: 0.5 + 360 stand before the third operation,
    // not the 99 it was given.
    EXPECT_NEAR(c().scalar(QStringLiteral("SELECT UNIT_PRICE_Tatal_Before FROM BOM_PDT_items_Technics WHERE id = 3"))
                    .toDouble(),
                360.5, 1e-9);
}

TEST_F(PdtBomCommands, TheCheckWritesTheCostBeforeEachOperation)
{
    expectRunningCosts([this] { return data->CheckCommand(1); });
}

TEST_F(PdtBomCommands, EnablingAMadeNodeWritesTheCostBeforeEachOperation)
{
    // Enabling a single node must store the same sums as the full check, so both commands run
    // through the same cases.
    expectRunningCosts([this] { return data->EnableNode(1); });
}

TEST_F(PdtBomCommands, RunawayCodesAreResetAboveTheLimit)
{
    // `reset16` and `reset21` are the codes expected afterwards on the items that start at 16 and
    // 21. With 5 both are above the limit and go to 0; with 20 the 16 stays and only the 21 is
    // cleared.
    const struct {
        int parameter;
        int reset16;
        int reset21;
    } cases[] = {{5, 0, 0}, {20, 16, 0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.parameter);
        c().exec(QStringLiteral("DELETE FROM inv_items"));
        item(1, "A", "PO", 16);
        item(2, "B", "PO", 21);
        dm->GlobalParams().SetSys104165(k.parameter);
        data->ResetRunawayCodes();
        EXPECT_EQ(level(1), k.reset16);
        EXPECT_EQ(level(2), k.reset21);
    }
}

TEST_F(PdtBomCommands, ARecursionStopsThePushDownAndTheRebuildInsteadOfLoopingForEver)
{
    item(1, "A", "WIP", 0, 1);
    item(2, "B", "WIP", 0, 2);
    node(1, 0, 0, 1, true);
    node(3, 1, 1, 2);
    node(2, 0, 0, 2, true);
    node(4, 2, 1, 1);   // B holds A, whose active node holds B
    // The walk gives B code 1, follows B's active node and meets A again. It must stop there,
    // since each further round would raise both codes by one without end.
    data->PushDownLowLevelCode(1, 0);
    EXPECT_EQ(level(2), 1);
    EXPECT_EQ(data->Cycles(), QStringList{QStringLiteral("编码:A递归调用!")});
    EXPECT_TRUE(loggedRecursion());
    data->ShowCycles();
    EXPECT_EQ(shown(), QStringList{QStringLiteral("编码:A递归调用!")});

    op.answerConfirm(true);
    // Both products are still counted although each one runs into the recursion; the rebuild
    // reports it and carries on.
    EXPECT_EQ(data->RebuildCommand(), 2);
    const QStringList texts = shown();
    EXPECT_TRUE(texts.size() >= 3);
    EXPECT_EQ(texts.last(), QStringLiteral("执行完,共更新了:2 个产品BOM"));
}

// The products share components, so a code is right only once the longest path to the item has
// been walked: S lies directly below P1 but also below T, which itself lies below P2.
TEST_F(PdtBomCommands, TheRebuildGivesTheCodesOfTheWalkOverEveryActiveProduct)
{
    item(1, "P1", "SC", 0, 1);
    item(2, "P2", "SC", 2, 10);
    item(3, "S", "WIP", 0, 20);
    item(4, "T", "WIP", 5, 30);
    item(5, "U", "PO", 0);
    item(6, "V", "PO", 9);
    // If 40 were left standing it would win over any pushed code. Cleared first, W ends at 6, one
    // below T's 5.
    item(7, "W", "PO", 40);   // runaway
    node(1, 0, 0, 1, true);
    node(2, 1, 1, 3);
    node(3, 1, 1, 5);
    node(10, 0, 0, 2, true);
    node(11, 10, 1, 4);
    node(20, 0, 0, 3, true);
    node(21, 20, 1, 5);
    node(22, 20, 1, 6);
    node(30, 0, 0, 4, true);
    node(31, 30, 1, 3);
    node(32, 30, 1, 7);
    c().exec(QStringLiteral("UPDATE BOM_BILL_OF_MATERIALS_PDT SET INV_ITEM_ID = 99 WHERE ID = 32"));   // repaired by code
    op.answerConfirm(true);
    // The active products are the nodes 1, 10, 20 and 30; components are not counted.
    EXPECT_EQ(data->RebuildCommand(), 4);
    // T keeps 5 (P2's push of 3 does not raise it), so S gets 6 from T's product and U 7 below it.
    const std::map<int, int> expected{{1, 0}, {2, 2}, {3, 6}, {4, 5}, {5, 7}, {6, 9}, {7, 6}};
    for (const auto& [id, code] : expected)
        EXPECT_EQ(level(id), code) << "item " << id;
    // The rebuild also writes the corrected item back to the node, found through the node's item
    // code W.
    EXPECT_EQ(nodeValue(32, "INV_ITEM_ID").toInt(), 7);
    EXPECT_EQ(shown().last(), QStringLiteral("执行完,共更新了:4 个产品BOM"));
}

TEST_F(PdtBomCommands, StoppingAProductAndAllItsNodes)
{
    item(1, "P", "SC", 0, 1);
    // A's active node 99 lies outside this structure, so stopping the nodes here must not clear
    // it.
    item(2, "A", "SC", 0, 99);
    item(3, "X", "PO");
    item(4, "Q", "SC", 0, 50);
    node(1, 0, 0, 1, true);
    node(2, 1, 1, 2, true);
    node(3, 2, 1, 3);
    node(5, 0, 0, 4, true);   // Q's active node is another one
    data->SetRights({true, true, false});   // stopping takes the add right beside the edit right

    // A product: stored, its item left without active node; a second time MSG26.
    op.answerConfirm(true);
    // The item loses its active node together with the stop, so no item is left pointing to a
    // stopped product.
    EXPECT_TRUE(data->StopProduct(1));
    EXPECT_FALSE(nodeValue(1, "STOP_USE_DATE").isNull());
    EXPECT_EQ(bomId(1), 0);
    op.answerConfirm(true);
    EXPECT_FALSE(data->StopProduct(1));
    EXPECT_EQ(shown().last(), msg("frmBomPdt", "MSG26"));
    // A component is refused; a product whose item uses another node stores nothing and says so.
    EXPECT_FALSE(data->StopProduct(2));
    EXPECT_EQ(shown(), QStringList{msg("frmBomBase", "MSG63")});
    op.answerConfirm(true);
    EXPECT_FALSE(data->StopProduct(5));
    EXPECT_EQ(shown().last(), msg("frmBomPdt", "MSGC1"));
    // The refusal holds for both records: the node gets no stop date and Q keeps its active node
    // 50.
    EXPECT_TRUE(nodeValue(5, "STOP_USE_DATE").isNull());
    EXPECT_EQ(bomId(4), 50);

    // All nodes: those with components stop; leaves stay; BOM_ID cleared only where it pointed here.
    c().exec(QStringLiteral("UPDATE BOM_BILL_OF_MATERIALS_PDT SET STOP_USE_DATE = NULL"));
    // The stop earlier in this test set BOM_ID to 0, so it is put back to give the next command
    // something to clear.
    c().exec(QStringLiteral("UPDATE inv_items SET BOM_ID = 1 WHERE ID = 1"));
    op.answerConfirm(true);
    EXPECT_TRUE(data->StopAllCommand(1));
    EXPECT_FALSE(nodeValue(1, "STOP_USE_DATE").isNull());
    EXPECT_FALSE(nodeValue(2, "STOP_USE_DATE").isNull());
    EXPECT_TRUE(nodeValue(3, "STOP_USE_DATE").isNull());
    EXPECT_EQ(bomId(1), 0);
    EXPECT_EQ(bomId(2), 99);
}

} // namespace
} // namespace tarn::test
