// The remaining-material list and the offcut yield of completed work orders, on both
// databases.
#include "DmTest.h"
#include "platform/db/Connection.h"
#include "production/offcuts/OffcutQueries.h"

using namespace tarn;
using production::OffcutQueries;

namespace {

// Seeds six work orders with remaining-material rows, operation lines and completion records, then
// checks which ids and figures OffcutQueries returns for them. SetUp inserts parents before the
// rows that refer to them. The orders differ in state, target and rows, so a wrong id in a result
// points to the filter that let it in or kept it out. The window from..to covers the dates of all
// six, and a test narrows it to prove that the dates count.
class OffcutQueryTest : public test::DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // A skip in the base set-up returns only from that function, so it is asked for again
        // before anything is inserted.
        if (IsSkipped())
            return;
        // Orders: 1 open rows, 2 all rows closed, 3 no rows; 4 completed with a target,
        // 5 not completed, 6 completed without a target.
        order(1, "WO-1", "P100", "7", 0);
        order(2, "WO-2", "P100", "8", 0);
        order(3, "WO-3", "P100", "7", 0);
        order(4, "WO-4", "P200", "8", 10);
        // Has a target but state 5, so its record 501, 90 % short, must stay out of the operator
        // yield.
        order(5, "WO-5", "P200", "5", 10);
        order(6, "WO-6", "P200", "7", 0);
        remain(1, 1, "N");
        remain(2, 2, "Y");
        remain(2, 3, "Y");
        // Operation lines and completion records: shortfalls 10.5 %, exactly 10 %, no target.
        line(40, 4, "P200");
        line(50, 5, "P200");
        record(401, 40, "张三", 10, 8.95);
        record(402, 40, "李四", 10, 9);
        record(403, 40, "张三", 0, 1);
        record(501, 50, "张三", 10, 1);
    }
    // The dates follow from the id: order 1 gets 6 and 7 March, order 6 gets 11 and 12 March.
    void order(int id, const char* code, const char* product, const char* state, double ask)
    {
        c().exec(QStringLiteral("INSERT INTO WIP_Main (ID, WIP_CODE, INV_ITEN_CODE, INV_ITEM_NAME, CUR_State, RemderAsk, RemderAct, "
                                "Periods_Time, POR_RECEIVE_Time, RemainderCode) VALUES (?, ?, ?, '产品', ?, ?, ?, ?, ?, 'RM1')"),
                 {id, QString::fromLatin1(code), QString::fromLatin1(product), QString::fromLatin1(state), ask, ask * 0.9, day(5 + id),
                  day(6 + id)});
    }
    void remain(int wip, int key, const char* closed)
    {
        c().exec(QStringLiteral("INSERT INTO WIP_Remaining_Items_ALL (id, WIP_ID, INV_ITEM_ID, INV_ITEM_CODE, STD_QTY, ACCEPT_QTY, "
                                "CLOSEFLAG) VALUES (?, ?, ?, 'R1', 2, 0, ?)"),
                 {key, wip, key, QString::fromLatin1(closed)});
    }
    void line(int id, int wip, const char* product)
    {
        c().exec(QStringLiteral("INSERT INTO WIP_LINES (id, MAIN_ID, TECH_SN_NUM, INV_ITEN_CODE, INV_ITEM_NAME) VALUES (?, ?, 1, ?, '产品')"),
                 {id, wip, QString::fromLatin1(product)});
    }
    // Takes a QString because the operator names are not Latin-1, which the fromLatin1 of the
    // other helpers could not carry.
    void record(int id, int lineId, const QString& who, double ask, double act)
    {
        c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_Detail (id, WIP_LINE_ID, OperatorManName, RemderAsk, RemderAct) VALUES (?, ?, "
                                "?, ?, ?)"),
                 {id, lineId, who, ask, act});
    }
    static QDateTime day(int d) { return QDateTime(QDate(2024, 3, d), QTime(8, 0)); }
    // Keeps the row order of the result, so comparing with a list also fixes the sorting.
    static QList<int> ids(const db::DataSet& d, const char* column = "ID")
    {
        QList<int> out;
        for (int r = 0; r < d.rowCount(); ++r)
            out << d.value(r, QString::fromLatin1(column)).toInt();
        return out;
    }
    const QDateTime from = day(1), to = day(28);
};

TEST_F(OffcutQueryTest, RemainingMaterialListsOrdersWithRowsOpenOrClosedOnceATextIsTyped)
{
    OffcutQueries q(*dm);
    // Text of blanks alone counts as nothing typed and lists nothing, although the window covers
    // the orders.
    EXPECT_EQ(q.RemainOrders(QStringLiteral("INV_ITEN_CODE"), QStringLiteral("  "), from, to).rowCount(), 0);
    // Order 3 has the same product but no rows; order 2 has two closed rows and still appears
    // once.
    EXPECT_EQ(ids(q.RemainOrders(QStringLiteral("INV_ITEN_CODE"), QStringLiteral("P1"), from, to)), (QList<int>{1, 2}));
    EXPECT_EQ(ids(q.RemainOrders(QStringLiteral("WIP_CODE"), QStringLiteral("WO-2"), from, to)), (QList<int>{2}));
    EXPECT_EQ(q.RemainOrders(QStringLiteral("WIP_CODE"), QStringLiteral("nothing"), from, to).rowCount(), 0);
    EXPECT_EQ(q.RemainOrders(QStringLiteral("INV_ITEN_CODE"), QStringLiteral("P1"), day(20), to).rowCount(), 0);
    // A field name that is no column has to end in an empty result, not in an exception.
    EXPECT_EQ(q.RemainOrders(QStringLiteral("x; DROP TABLE WIP_Main"), QStringLiteral("'"), from, to).rowCount(), 0);
    EXPECT_EQ(q.RemainItems(2).rowCount(), 2);
}

TEST_F(OffcutQueryTest, YieldListsOnlyCompletedOrdersWithATargetAndShortfallsAboveTheLimitAreRed)
{
    OffcutQueries q(*dm);
    EXPECT_EQ(ids(q.YieldOrders(QStringLiteral("P200"), from, to)), (QList<int>{4}));
    // Order 2 is in state 8 like order 4, but its target of 0 keeps it out.
    EXPECT_EQ(q.YieldOrders(QStringLiteral("P100"), from, to).rowCount(), 0);
    EXPECT_EQ(ids(q.YieldLines(4), "id"), (QList<int>{40}));
    // Here the record without a target is still counted, unlike in the operator yield below.
    EXPECT_EQ(q.YieldRecords(40).rowCount(), 3);

    const db::DataSet all = q.OperatorYield(QStringLiteral("P200"), QString(), from, to);
    ASSERT_EQ(ids(all, "id"), (QList<int>{401, 402})); // no target: never listed, never divided
    // 10 - 8.95 is not exactly 1.05 in binary, hence the tolerance.
    EXPECT_NEAR(all.value(0, QStringLiteral("shortNum")).toDouble(), 1.05, 1e-9);
    EXPECT_DOUBLE_EQ(all.value(0, QStringLiteral("Sper")).toDouble(), 10.5);
    EXPECT_DOUBLE_EQ(all.value(1, QStringLiteral("Sper")).toDouble(), 10);
    EXPECT_EQ(all.value(0, QStringLiteral("RemainderCode")).toString(), QStringLiteral("RM1"));
    EXPECT_TRUE(OffcutQueries::IsRed(10.5, 10));
    // The limit itself is not red: only a shortfall strictly above it is.
    EXPECT_FALSE(OffcutQueries::IsRed(10, 10));
    EXPECT_EQ(ids(q.OperatorYield(QStringLiteral("P200"), QStringLiteral("李"), from, to), "id"), (QList<int>{402}));
    EXPECT_EQ(q.OperatorYield(QStringLiteral("P200"), QString(), day(20), to).rowCount(), 0);
}

} // namespace
