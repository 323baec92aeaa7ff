// Sixteen warehouse clients deliver sixteen orders of one item at once, each on its own
// connection, from the same lots and locations (PostgreSQL: SQLite lets one writer in at a
// time). The deliveries are generated together and submitted together; afterwards nothing was
// shipped that the stock did not hold, no lot or location is below 0, and every document either
// posted whole or left no trace.
#include "DmTest.h"
#include "ScriptedOperator.h"
#include "TestDb.h"
#include "orders/OrderDataFixture.h"
#include "sales/delivery/TSoDeliveryDocs.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QDir>
#include <QMap>
#include <barrier>
#include <cmath>
#include <thread>

using namespace tarn;

namespace {

// Sizes the barrier, the outcomes and the set of orders alike: client k delivers order OrderBase +
// k, so 100 to 115. The barrier opens when this many threads have arrived, so starting fewer would
// hang the test.
constexpr int Clients = 16;
constexpr int OrderBase = 100;

// One lot on hand. The id is the key of the receipt header and of its line, ends the lot code and
// is added as seconds to the creation date, so it has to be unique: lot 11 becomes LOT11, created
// at 08:00:11.
struct LotSeed {
    int id;
    const char* location;
    double open;
};
// 4 locations with 2 or 3 lots each: 62 pieces for 16 orders of 2 to 7 (72 wanted).
const LotSeed Lots[] = {
    {11, "L-1", 4}, {12, "L-1", 6}, {13, "L-1", 5},
    {21, "L-2", 7}, {22, "L-2", 3},
    {31, "L-3", 9}, {32, "L-3", 8}, {33, "L-3", 2},
    {41, "L-4", 10}, {42, "L-4", 8},
};
// Repeats every 6 clients: clients 0 to 5 want 2+3+4+5+6+7 = 27, so do 6 to 11, and 12 to 15 want
// 14. That is 68 against 62 in the lots, so the orders can't all be filled, whatever the timing.
double Wanted(int client) { return 2 + client % 6; }

// Written by the client's thread and read after the join. A submission that ends other than Done
// without an exception leaves error empty and submitted false, which the test takes as a rollback;
// error is kept for a failed generation and for exceptions.
struct DeliveryOutcome {
    int docId = 0;
    bool submitted = false;
    QString error;
};

// One warehouse client: waits for the others, generates the delivery of its order, waits again,
// and submits it, answering "yes" to every question.
DeliveryOutcome DeliverTogether(TdmUpdata& dm, int order, std::barrier<>& together)
{
    DeliveryOutcome o;
    test::ScriptedSoQuestions ask;
    dm.GlobalParams().SetUserID(1);
    dm.GlobalParams().SetUserName(QStringLiteral("ADMIN"));
    dm.GlobalParams().SetCanEdit(true);
    test::SetSessionTime(dm, QDateTime::currentDateTime());
    sales::TSoDeliveryDocs docs(dm, dm.Data_01(), ask);
    together.arrive_and_wait();
    // An exception that left the thread function would end the process through std::terminate, and
    // a client gone before the second barrier would leave the others waiting there. So it becomes
    // text for the main thread to assert on.
    try {
        const sales::TSoDeliveryDocs::Generated g = docs.Generate(order);
        if (g == sales::TSoDeliveryDocs::Generated::Done)
            o.docId = docs.key().toInt();
        else
            o.error = QStringLiteral("not generated (%1): %2").arg(int(g)).arg(ask.said.join(QLatin1Char('|')));
    } catch (const std::exception& e) {
        o.error = QStringLiteral("generation failed: ") + QString::fromUtf8(e.what());
    }
    // Reached after a failed generation too, as the barrier counts 16 arrivals per phase. Up to
    // here nobody has posted, so the deliveries were picked from the same untouched stock and
    // compete for it from now on.
    together.arrive_and_wait();
    if (o.docId > 0) {
        try {
            o.submitted = docs.Submit() == sales::TSoDeliveryDocs::Submitted::Done;
        } catch (const std::exception& e) {
            o.error = QStringLiteral("submission failed: ") + QString::fromUtf8(e.what());
        }
    }
    return o;
}

class DeliveryConcurrency : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // GTEST_SKIP in the base SetUp returns from that function only, so the skip has to be
        // checked here before the connection is used.
        if (IsSkipped())
            return;
        if (test::CurrentKind() != db::Kind::PostgreSQL)
            GTEST_SKIP() << "concurrent writers need PostgreSQL";
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, ITEM_SOURCE_TYPE, UNIT_OF_ISSUE) VALUES (1, 'P-100', '轴承座', 'PO', 'PCS')"));
        c().exec(QStringLiteral("INSERT INTO inv_warehouse (ID, CODE, NAME) VALUES (1, 'WH1', '成品库')"));
        c().exec(QStringLiteral("INSERT INTO inv_warehouse_AREA (ID, WH_ID, CODE, NAME) VALUES (1, 1, 'A1', '一区')"));
        c().exec(QStringLiteral("INSERT INTO CONSUMER_Detail (id, CODE, name) VALUES (1, 'C01', '华东机电')"));
        // Lots share a location, so their quantities add up to its on-hand figure: L-1 gets 4 + 6
        // + 5 = 15, L-2 10, L-3 19, L-4 18. QMap iterates in key order, which gives the locations
        // the ids 1 to 4.
        QMap<QString, double> onHand;
        for (const LotSeed& lot : Lots)
            onHand[QString::fromLatin1(lot.location)] += lot.open;
        int id = 0;
        for (auto it = onHand.cbegin(); it != onHand.cend(); ++it)
            c().exec(QStringLiteral("INSERT INTO inv_warehouse_LOCATION (ID, WH_ID, AREA_ID, CODE, ITEM_ID, current_Number) "
                                    "VALUES (?, 1, 1, ?, 1, ?)"),
                     {++id, it.key(), it.value()});
        for (const LotSeed& lot : Lots) {
            c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, CUR_STATE) "
                                    "VALUES (?, 'I', 'PO', '8')"),
                     {lot.id});
            c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, WAREHOUSE_CODE, "
                                    "WAREHOUSE_AREA_CODE, WAREHOUSE_AREA_LOCATION_CODE, Trans_QUANTITY, Qty_LotCanUse, "
                                    "locLotCode, ItemClass, CREATION_DATE) VALUES (?, ?, 1, 'WH1', 'A1', ?, ?, ?, ?, '1', ?)"),
                     {lot.id, lot.id, QString::fromLatin1(lot.location), lot.open, lot.open, QStringLiteral("LOT%1").arg(lot.id),
                      QDateTime(QDate(2024, 1, 1), QTime(8, 0)).addSecs(lot.id)});
        }
        for (int k = 0; k < Clients; ++k) {
            const int order = OrderBase + k;
            c().exec(QStringLiteral("INSERT INTO OM_So_Headers (ID, ORDER_CODE, ORDER_TYPE, CURRENT_STATE, CUSTOMER_ID, "
                                    "CUSTOMER_CODE, CUSTOMER_NAME) VALUES (?, ?, 1, '5', 1, 'C01', '华东机电')"),
                     {order, QStringLiteral("SO%1").arg(order)});
            // TellSendQty equals the ordered quantity, so the arranged quantity doesn't cut the
            // need of the line.
            c().exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, "
                                    "ORDER_QUANTITY, SHIPPED_QUANTITY, CANCELLED_QUANTITY, BACK_QUANTITY, TellSendQty, "
                                    "UNIT_PRICE, ItemClass) VALUES (?, ?, 1, 'P-100', '轴承座', ?, 0, 0, 0, ?, 10, '1')"),
                     {order, order, Wanted(k), Wanted(k)});
        }
    }
    db::Connection& c() { return *conn; }
    double Sum(const QString& sql, const QVariantList& values = {})
    {
        return c().scalar(sql, values).toDouble();
    }
};

TEST_F(DeliveryConcurrency, SixteenClientsNeverShipMoreThanTheStockHeld)
{
    double held = 0;
    for (const LotSeed& lot : Lots)
        held += lot.open;

    std::barrier together(Clients);
    // Sized before the threads start: each writes its own element, so no lock is needed and
    // nothing is moved under them.
    std::vector<DeliveryOutcome> outcomes(Clients);
    std::vector<std::thread> clients;
    for (int k = 0; k < Clients; ++k)
        clients.emplace_back([&, k] {
            // Operator, data module and connection live in the thread, since they carry the
            // session and the transaction of one client. k is captured by value, as the loop goes
            // on changing it.
            test::ScriptedOperator op;
            TdmUpdata dm(op, QDir::tempPath());
            dm.AttachConnection(db->connect());
            outcomes[k] = DeliverTogether(dm, OrderBase + k, together);
        });
    for (std::thread& t : clients)
        t.join();

    int posted = 0;
    for (int k = 0; k < Clients; ++k) {
        SCOPED_TRACE(QStringLiteral("order %1").arg(OrderBase + k).toStdString());
        const DeliveryOutcome& o = outcomes[k];
        ASSERT_TRUE(o.error.isEmpty()) << o.error.toStdString();
        ASSERT_GT(o.docId, 0);
        const QString state = c().scalar(QStringLiteral("SELECT TRIM(CUR_STATE) FROM inv_material_transactions_main "
                                                        "WHERE ID = ?"),
                                         {o.docId})
                                  .toString();
        const double shipped =
            Sum(QStringLiteral("SELECT SHIPPED_QUANTITY FROM OM_So_Lines WHERE id = ?"), {OrderBase + k});
        const double lines = Sum(QStringLiteral("SELECT COALESCE(SUM(Trans_QUANTITY), 0) FROM inv_material_transactions_Detail "
                                                "WHERE doc_ID = ? AND Has_Change_Other = 'Y'"),
                                 {o.docId});
        const int unposted = c().scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_Detail "
                                                       "WHERE doc_ID = ? AND COALESCE(Has_Change_Other, 'N') <> 'Y'"),
                                        {o.docId})
                                 .toInt();
        // The branch follows the state in the database, and the client's own answer is then
        // checked against it, so a submission that posted but reported otherwise, or the reverse,
        // fails.
        if (state == QLatin1String("3")) {
            // Posted whole: every line, and the order line by what the lines took.
            ++posted;
            EXPECT_TRUE(o.submitted);
            EXPECT_EQ(unposted, 0);
            EXPECT_GT(lines, 0);
            EXPECT_NEAR(shipped, lines, 1e-9);
            EXPECT_LE(shipped, Wanted(k) + 1e-9);
        } else {
            // Rolled back: nothing of it reached the stock or the order.
            EXPECT_EQ(state, "NEW");
            EXPECT_FALSE(o.submitted);
            EXPECT_DOUBLE_EQ(lines, 0);
            EXPECT_DOUBLE_EQ(shipped, 0);
        }
    }
    // If every client rolled back, the checks in the loop would still pass; this asks for at least
    // two deliveries that went through.
    EXPECT_GT(posted, 1);

    // No lot or location below 0, and each location lower by exactly what the posted lines
    // took from it.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM inv_warehouse_LOCATION WHERE current_Number < 0")).toInt(), 0);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_Detail WHERE Qty_LotCanUse < 0")).toInt(), 0);
    // The join to posted stock-outs keeps out the seeded receipts and the documents still NEW,
    // which lie in the same two tables.
    const QString postedFrom = QStringLiteral(
        "SELECT COALESCE(SUM(d.Trans_QUANTITY), 0) FROM inv_material_transactions_Detail d "
        "JOIN inv_material_transactions_main m ON m.ID = d.doc_ID AND m.Transaction_type = 'O' AND TRIM(m.CUR_STATE) = '3' "
        "WHERE d.Has_Change_Other = 'Y' AND d.WAREHOUSE_AREA_LOCATION_CODE = ?");
    QMap<QString, double> startOf;
    for (const LotSeed& lot : Lots)
        startOf[QString::fromLatin1(lot.location)] += lot.open;
    double shippedAll = 0;
    for (auto it = startOf.cbegin(); it != startOf.cend(); ++it) {
        // Example: L-1 starts at 15; with 9 left, the posted lines there have to add up to 6.
        const double left = Sum(QStringLiteral("SELECT current_Number FROM inv_warehouse_LOCATION WHERE CODE = ?"), {it.key()});
        const double taken = Sum(postedFrom, {it.key()});
        EXPECT_NEAR(it.value() - left, taken, 1e-9) << it.key().toStdString();
        shippedAll += taken;
    }
    // The same total from a third side: what the order lines say was shipped has to match what the
    // document lines took.
    EXPECT_NEAR(Sum(QStringLiteral("SELECT SUM(SHIPPED_QUANTITY) FROM OM_So_Lines")), shippedAll, 1e-9);
    EXPECT_LE(shippedAll, held + 1e-9);
}

} // namespace
