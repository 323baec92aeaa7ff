/*
 * Fills the database with backdated business under KPI- codes and then runs the KPI calculator on
 * it. One pass over equal time slots writes the purchase, inspection, production, sales and
 * payment rows of each slot, with figures derived from the slot number and the item prices, so
 * that the same masters and demo day give the same data. The rows go straight into the tables by
 * SQL: a small class hands out their keys, and a lambda writes a stock document and returns its
 * line keys. All inserts and the key reservation share one transaction, and the KPIs are computed
 * only after its commit.
 */
#include "DemoKpis.h"
#include "DemoDay.h"
#include "DemoKeys.h"
#include "finance/kpi/KpiCalculator.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include <cmath>

namespace tarn {

namespace {

// Fourteen months back from the demo day, a slot of business every fifteen days, so that every
// month has some; dated in days from the demo day, as the rest of the demo.
constexpr int KpiDemoSlots = 29;
constexpr int KpiDemoSlotDays = 15;
// Minus the number of slots times their length, 29 * 15 = 435: the last slot starts at -435 + 28 *
// 15 = -15 and ends on day -1, so no row is dated on the demo day or later. The three constants
// must change together.
constexpr int KpiDemoFirstDay = -435;
const char* const KpiDemoComment = "经营指标演示";

// The price is the item's INV_PRICE_UNIT; it serves as purchase and stock price, and the sales
// price is derived from it.
struct KpiDemoItem {
    int id;
    QString code, name;
    double price;
};

// The next keys of the step's tables, counted on from their largest.
class KpiDemoKeys {
public:
    explicit KpiDemoKeys(db::Connection& conn) : conn_(conn) {}
    // The first call for a table reads its largest key, 0 when the table is empty, and later calls
    // only count on in memory: after 41 come 42, 43 and so on. Nothing else may insert into these
    // tables meanwhile, or the keys would collide. The key column matters only on that first call.
    int next(const char* table, const char* key = "id")
    {
        const QString name = QString::fromLatin1(table);
        if (!last_.contains(name))
            last_[name] = conn_.scalar(QStringLiteral("SELECT COALESCE(MAX(%1), 0) FROM %2")
                                           .arg(QLatin1String(key), QLatin1String(table)))
                              .toInt();
        return ++last_[name];
    }

private:
    db::Connection& conn_;
    QHash<QString, int> last_;
};

// Rounds to two decimals, halves away from zero: 12.345 * 1.4 = 17.283 becomes 17.28.
double Money(double v)
{
    return std::round(v * 100) / 100;
}

} // namespace

void AddDemoKpis(db::Connection& conn)
{
    // One KPI- order is enough to show an earlier run, because the orders are committed together
    // with the other rows. The prefix must stay the one used for the order codes below.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Headers WHERE ORDER_CODE LIKE 'KPI-%'")).toInt() > 0)
        return;
    const DemoDays days(conn);
    QStringList customers;
    {
        db::Query q = conn.query(QStringLiteral("SELECT CODE FROM CONSUMER_Detail WHERE CODE IS NOT NULL ORDER BY CODE"));
        while (q.next() && customers.size() < 6)
            customers << q.text(QStringLiteral("CODE"));
    }
    QList<KpiDemoItem> items;
    {
        // Ordered by code, so that the choice is repeatable. Items without a positive price are
        // left out, as they would add nothing to the amounts.
        db::Query q = conn.query(QStringLiteral("SELECT ID, CODE, NAME, INV_PRICE_UNIT FROM inv_items WHERE INV_PRICE_UNIT > 0 "
                                                "AND CODE IS NOT NULL ORDER BY CODE"));
        while (q.next() && items.size() < 6)
            items.append({q.integer(QStringLiteral("ID")), q.text(QStringLiteral("CODE")), q.text(QStringLiteral("NAME")),
                          q.number(QStringLiteral("INV_PRICE_UNIT"))});
    }
    QList<int> operators;
    {
        db::Query q = conn.query(QStringLiteral("SELECT id FROM WIP_EQUIPMENT_OPERATOR ORDER BY id"));
        while (q.next() && operators.size() < 4)
            operators << q.integer(QStringLiteral("id"));
    }
    // Each slot trades two neighbouring items, which would be one and the same if the list held a
    // single one. Nothing has been written yet when this returns.
    if (customers.isEmpty() || items.size() < 2)
        return;
    // With no operators in the table the completion reports are spread over the ids 1 to 3.
    if (operators.isEmpty())
        operators = {1, 2, 3};

    db::Transaction tx(conn);
    KpiDemoKeys keys(conn);
    const QString comment = QString::fromUtf8(KpiDemoComment);
    // A stock document with its lines (item, quantity, price, source line, consumed line); the lines' keys.
    struct Move {
        // Points into the items list, which must therefore stay unchanged until the last document
        // is written.
        const KpiDemoItem* item;
        double qty, price;
        int source = 0, consumed = 0;
    };
    // Past business: posted, so that no window waits on it as an open document.
    // `order`: the code of the order a document serves, when it serves one.
    const auto document = [&](const char* type, const char* kind, const QDateTime& when, const QString& code,
                              const QList<Move>& moves, const QString& order) {
        const int doc = keys.next("inv_material_transactions_main", "ID");
        conn.exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, INV_DOC_CODE, OPERATE_TYPE, Transaction_type, "
                                 "OPERATE_DOC_CODE, CREATION_DATE, DOC_CREATED_DATE, COMMENT, nextDocCreateed, CUR_STATE) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'Y', '3')"),
                  {doc, code, QString::fromLatin1(kind), QString::fromLatin1(type), order.isEmpty() ? QVariant() : QVariant(order),
                   when, when, comment});
        QList<int> lines;
        for (const Move& m : moves) {
            const int line = keys.next("inv_material_transactions_Detail");
            // A source or consumed key of 0 means none and becomes NULL. Receipts name the
            // purchase line or work order they come from, deliveries the receipt line they
            // consume, and the material issue names neither.
            conn.exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, ITEM_CODE, ITEM_NAME, "
                                     "Trans_QUANTITY, Price_of_Unit, SOURCE_LINE_ID, intransLineID, CREATION_DATE) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {line, doc, m.item->id, m.item->code, m.item->name, m.qty, m.price,
                       m.source ? QVariant(m.source) : QVariant(), m.consumed ? QVariant(m.consumed) : QVariant(), when});
            lines << line;
        }
        return lines;
    };

    QList<int> received; // purchase receipt lines, the oldest first: what deliveries consume
    for (int k = 0; k < KpiDemoSlots; ++k) {
        const int slot = KpiDemoFirstDay + KpiDemoSlotDays * k;
        // A moment `day` days into the slot (before its next one) at `hour`.
        const auto at = [&days, slot](int day, int hour) { return days.at(slot + day % KpiDemoSlotDays, hour); };
        // The running number of the slot in three digits, 001 to 029, shared by the codes of its
        // documents; it is not a calendar month.
        const QString ym = QStringLiteral("%1").arg(k + 1, 3, 10, QLatin1Char('0'));
        const QDate month = days.date(slot);
        const KpiDemoItem& a = items.at(k % items.size());
        // The pair moves on by one item per slot and wraps around: with six items, slot 5 takes
        // the last and the first.
        const KpiDemoItem& b = items.at((k + 1) % items.size());
        // Business grows over the year, with a dip after the new year.
        const double season = 1.0 + 0.04 * k - (month.month() <= 2 ? 0.25 : 0.0);

        // Purchasing: an order early in the slot, received from four days before its promise to two after.
        const int po = keys.next("PO_HEADERS_ALL");
        conn.exec(QStringLiteral("INSERT INTO PO_HEADERS_ALL (id, PO_CODE, CREATION_DATE, STATUS_CODE) VALUES (?, ?, ?, '8')"),
                  {po, QStringLiteral("KPI-PO-%1").arg(ym), at(2, 9)});
        QList<Move> purchased;
        for (const KpiDemoItem* it : {&a, &b}) {
            const int line = keys.next("PO_LINE_ALL");
            // Between 30 and 54 pieces before the season is applied. Slot 1 gives 43 * 1.04 =
            // 44.72, so 45 pieces, or 43 * 0.79 = 33.97, so 34, when it starts in January or
            // February.
            const double qty = std::round((30 + (k * 13) % 25) * season);
            conn.exec(QStringLiteral("INSERT INTO PO_LINE_ALL (id, HEADER_ID, ITEM_ID, ITEM_CODE, QUANTITY, UNIT_PRICE, "
                                     "POR_RECEIVE_DATE, CREATION_DATE) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                      {line, po, it->id, it->code, qty, it->price, at(11, 8), at(2, 9)});
            purchased.append({it, qty, it->price, line});
        }
        // Received on slot day 7 to 13 against a promise of day 11: slot 0 on day 7, four days
        // early, slot 1 on day 12, one day late. Each slot adds two line keys to the list, one per
        // item.
        received << document("I", "PO", at(11 + (k * 5) % 7 - 4, 10), QStringLiteral("KPI-RV-%1").arg(ym), purchased,
                             QStringLiteral("KPI-PO-%1").arg(ym));
        // Receipt inspections of purchased, subcontracted and produced goods.
        const struct { const char* kind; int count; } inspected[] = {{"PO", 3}, {"SC", 1}, {"WIP", 2}};
        for (const auto& kind : inspected)
            for (int n = 0; n < kind.count; ++n) {
                // Fails once k + n is a multiple of five, so slot 0 fails the first inspection of
                // each kind and slot 1 none. A failure puts 6 of the 50 pieces into NUM_blank_out;
                // the degraded and rework counts vary independently of the result.
                const bool failed = (k + n) % 5 == 0;
                conn.exec(QStringLiteral("INSERT INTO Qlt_Check_inWH (id, CHECK_TYPE, INV_ITEM_ID, NUM_CHECK, NUM_degrade, "
                                         "NUM_blank_out, NUM_ReWork, CREATION_DATE, CHECK_RESULT, check_state) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'CHECKED')"),
                          {keys.next("Qlt_Check_inWH"), QString::fromLatin1(kind.kind), a.id, 50, (k + n) % 3, failed ? 6 : 0,
                           (k * 3 + n) % 4, at(15 + n, 11),
                           failed ? QStringLiteral("UNPASS") : QStringLiteral("PASS")});
            }

        // Production: a work order received early or late, its material issued, its reports.
        const int wip = keys.next("WIP_Main");
        conn.exec(QStringLiteral("INSERT INTO WIP_Main (id, WIP_CODE, INV_ITEM_ID, POR_RECEIVE_DATE, CUR_State, CREATION_DATE) "
                                 "VALUES (?, ?, ?, ?, '8', ?)"),
                  {wip, QStringLiteral("KPI-WIP-%1").arg(ym), b.id, at(20, 17), at(3, 9)});
        // One and a half pieces of item a are issued for each piece of item b made: slot 0,
        // outside January and February, makes 12 from 18.
        const double made = std::round((12 + k % 5) * season);
        document("O", "WIP", at(6, 9), QStringLiteral("KPI-WO-%1").arg(ym), {{&a, std::round(made * 1.5), a.price}},
                 QStringLiteral("KPI-WIP-%1").arg(ym));
        // For finished goods the source is the work order's key, where a purchase receipt carries
        // its order line's.
        document("I", "WIP", at(16 + (k % 3) * 3, 15), QStringLiteral("KPI-WI-%1").arg(ym), {{&b, made, b.price, wip}},
                 QStringLiteral("KPI-WIP-%1").arg(ym));
        const int opor = keys.next("WIP_TECH_OPOR");
        conn.exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR (id, WIP_ID, INV_ITEM_ID, WIP_CODE, CREATION_DATE, HasChanged) "
                                 "VALUES (?, ?, ?, ?, ?, 'Y')"),
                  {opor, wip, b.id, QStringLiteral("KPI-WIP-%1").arg(ym), at(7, 8)});
        for (int r = 0; r < 3; ++r) {
            // Each report finishes one piece more than the one before and passes up to two fewer:
            // slot 0 finishes 10, 11 and 12 and passes 10 each time. The first two reports carry
            // the NdTechCheck mark, the third does not.
            const double done = 10 + r + k % 4;
            conn.exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_Detail (id, TECH_OPOR_ID, OP_ID, CREATION_DATE, ActFinishQty, "
                                     "QTY_CHECK_PASSED, NdTechCheck, HasChanged, HaveChecked, Pass_RESULT) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, 'Y', 'Y', 'PASS')"),
                      {keys.next("WIP_TECH_OPOR_Detail"), opor, operators.at((k + r) % operators.size()), at(8 + 5 * r, 16),
                       done, done - (k + r) % 3, r < 2 ? QStringLiteral("Y") : QString()});
        }
        // First articles of operations and patrol checks, the patrols with their reading.
        for (int n = 0; n < 5; ++n) {
            // The last two of the five checks are patrols, and only they get a detail row. In slot
            // 0 the checks n = 0 and n = 4 come out NG, one of each type.
            const bool patrol = n >= 3;
            const int check = keys.next("Qlt_Check_First");
            conn.exec(QStringLiteral("INSERT INTO Qlt_Check_First (id, CHECK_TYPE, CHECK_RESULT, INV_ITEM_ID, TIME_SendTOCheck, "
                                     "CREATION_DATE, CUR_STATE) VALUES (?, ?, ?, ?, ?, ?, '4')"),
                      {check, patrol ? QStringLiteral("CRSE") : QStringLiteral("TECH"),
                       (k + n) % 4 == 0 ? QStringLiteral("NG") : QStringLiteral("OK"), b.id, at(9 + 3 * n, 10), at(9 + 3 * n, 10)});
            if (patrol)
                conn.exec(QStringLiteral("INSERT INTO Qlt_Check_First_D (ID, Main_id, Check_special_NAME) VALUES (?, ?, '外径')"),
                          {keys.next("Qlt_Check_First_D", "ID"), check});
        }

        // Sales: two orders of customers that join one by one, a delivery from older stock, receipts.
        for (int j = 0; j < 2; ++j) {
            const int order = keys.next("OM_So_Headers", "ID");
            // A further customer joins every third slot, and the index stops at the end of the
            // list: slot 0 sells to customers 0 and 1, slot 3 to 1 and 2, and with six customers
            // both orders go to number 5 from slot 15 on.
            const QVariant customer = customers.at(std::min(k / 3 + j, int(customers.size()) - 1));
            conn.exec(QStringLiteral("INSERT INTO OM_So_Headers (ID, ORDER_CODE, CUSTOMER_CODE, CUSTOMER_NAME, DATE_ORDERED, "
                                     "CURRENT_STATE, CREATION_DATE) VALUES (?, ?, ?, (SELECT name FROM CONSUMER_Detail WHERE CODE = ?), "
                                     "?, '8', ?)"),
                      {order, QStringLiteral("KPI-SO-%1-%2").arg(ym).arg(j + 1), customer, customer, at(3 + 9 * j, 10),
                       at(3 + 9 * j, 10)});
            for (const KpiDemoItem* it : {&a, &b})
                conn.exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, INV_ITEM_ID, ORDER_QUANTITY, UNIT_PRICE, "
                                         "REQUESTED_DATE_CUR, CREATION_DATE) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                          {keys.next("OM_So_Lines"), order, it->id, std::round((8 + (k * 7 + j) % 9) * season),
                           Money(it->price * 1.4), at(25, 17), at(3 + 9 * j, 10)});
        }
        double shipped = 0;
        QList<Move> delivered;
        for (const KpiDemoItem* it : {&a, &b}) {
            const double qty = std::round((7 + (k * 5) % 8) * season);
            // Older receipts go out first: the lot of a month or two before.
            const int lot = received.at(std::max(0, int(received.size()) - 2 - k % 2));
            delivered.append({it, qty, Money(it->price * 1.4), 0, lot});
            // Multiplies the rounded unit price, so that the sum agrees with the stored delivery
            // lines.
            shipped += qty * Money(it->price * 1.4);
        }
        document("O", "SO", at(20, 14), QStringLiteral("KPI-DL-%1").arg(ym), delivered, QString());
        // The payment covers 75 to 100 percent of the shipped value in steps of five: slot 0 pays
        // 750.00 for 1000.00 shipped, slot 5 all of it.
        conn.exec(QStringLiteral("INSERT INTO FnReceipt (id, RecCode, CustomerCode, Money, CREATION_DATE) VALUES (?, ?, ?, ?, ?)"),
                  {keys.next("FnReceipt"), QStringLiteral("KPI-REC-%1").arg(ym), customers.at(k % customers.size()),
                   Money(shipped * (0.75 + 0.05 * (k % 6))), at(26, 11)});
    }
    // Must list each table that keys.next was asked for, with the same key column, or ID_PUBLISH
    // would lag behind the rows written here.
    const std::pair<const char*, const char*> reserved[] = {
        {"inv_material_transactions_main", "ID"}, {"inv_material_transactions_Detail", "id"}, {"PO_HEADERS_ALL", "id"},
        {"PO_LINE_ALL", "id"}, {"Qlt_Check_inWH", "id"}, {"WIP_Main", "id"}, {"WIP_TECH_OPOR", "id"},
        {"WIP_TECH_OPOR_Detail", "id"}, {"Qlt_Check_First", "id"}, {"Qlt_Check_First_D", "ID"}, {"OM_So_Headers", "ID"},
        {"OM_So_Lines", "id"}, {"FnReceipt", "id"},
    };
    // Done before the commit, so that the rows and their recorded keys take effect together.
    ReserveDemoKeys(conn, reserved);
    tx.commit();

    // Every KPI computed on the demo day, as the window would at its first query.
    finance::KpiCalculator kpis(conn, days.at(0, 17));
    for (int id : finance::KpiCalculator::Ids())
        kpis.Compute(id);
}

} // namespace tarn
