/*
 * Plays a year of purchasing through the application's own classes, month by month from the
 * oldest. Each order is created, approved and confirmed on its day, and all but those of the
 * latest month are then received by another user ten days later. Since the classes take the day
 * and the user from the shared module, both are set before each step and put back afterwards. When
 * all months are done, part of the resulting inspections are posted, each with the day after its
 * receipt as today.
 */
#include "DemoPurchaseHistory.h"
#include "DemoDay.h"
#include "DemoModule.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Query.h"
#include "platform/os/Operator.h"
#include "purchasing/orders/PoConfirm.h"
#include "purchasing/orders/PoFlow.h"
#include "purchasing/orders/PoNewOrderData.h"
#include "purchasing/orders/PoReceiveNotice.h"
#include "purchasing/receiving/PoReceipt.h"
#include "quality/receipt/InwhInspection.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QDir>
#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

namespace tarn {

namespace {

// Serves as the marker of these orders: it is written to each header, stops a second run and picks
// out the receipts to inspect. Changing the text makes existing demo orders unrecognisable, and
// the history would be added again.
const QString HistoryComment = QStringLiteral("历史采购订单");

// The storeman of the demo says yes to the receipt questions.
class AgreeingOperator : public QuietOperator {
public:
    bool confirm(const QString&, const QString& = {}) override { return true; }
};

// An order of the vendor's first price-list item at this month's price; 0 when it sells nothing.
int HistoryOrder(TdmUpdata& dm, const QString& vendor, double quantity, double priceFactor)
{
    // The calls build on each other: the vendor must be set before its items can be listed, and
    // the line needs its item before quantity and vendor item.
    purchasing::PoNewOrderData order(dm, dm.Data_01());
    order.setInsertAllowed(true);
    order.createNew();
    if (!order.SetVendor(vendor))
        return 0;
    order.header().setValue(0, QStringLiteral("COMMENTS"), HistoryComment);
    const auto sold = order.VendorItems();
    if (sold.isEmpty())
        return 0;
    const int row = order.appendLine();
    // SetLineItem answers with a text, and an empty one means that the item was accepted. A
    // refused item gives 0, just like a vendor with nothing to sell, and nothing has been saved by
    // then.
    if (!order.SetLineItem(row, sold.first().first).isEmpty())
        return 0;
    order.SetLineQuantity(row, quantity);
    order.SetLineVendorItem(row);
    // A price-list entry without a vendor's name for the item falls back to our own item name, so
    // the field is not left blank.
    if (order.lines().value(row, QStringLiteral("VENDOR_ITEM_NAME")).toString().trimmed().isEmpty())
        order.lines().setValue(row, QStringLiteral("VENDOR_ITEM_NAME"), order.lines().value(row, QStringLiteral("ITEM_NAME")));
    for (const char* field : {"UNIT_PRICE", "UNIT_PRICE_TAX"}) {
        const double base = order.lines().value(row, QString::fromLatin1(field)).toDouble();
        // Rounds to two decimals after applying the factor. A missing or zero price counts as 10,
        // so with factor 1.05 it becomes 10.50.
        order.lines().setValue(row, QString::fromLatin1(field), std::round((base > 0 ? base : 10) * priceFactor * 100) / 100);
    }
    order.lines().setValue(row, QStringLiteral("POR_RECEIVE_DATE"), QDateTime(dm.TodayDateOnly().addDays(14), QTime(0, 0)));
    order.lines().setValue(row, QStringLiteral("QTY_RCV_TOLERANCE"), 5);
    // Unlike the returns of 0 above, a rejected order throws, because here the demo data itself
    // does not fit the rules.
    if (const QString problem = order.validate(); !problem.isEmpty())
        throw std::runtime_error(problem.toStdString());
    order.save();
    // The key is read from the header only after saving and is what all later steps use to find
    // the order.
    return order.header().value(0, QStringLiteral("ID")).toInt();
}

// Receives the whole order onto the first location offered; false when it could not.
bool Receive(TdmUpdata& dm, int orderId)
{
    purchasing::PoReceipt receipt(dm);
    if (receipt.Generate(orderId) != purchasing::PoReceipt::Generated::Done)
        return false;
    // Every line needs a location before the receipt is submitted. If one line has none to offer
    // or refuses it, the receipt already generated is cancelled as a whole and nothing is
    // submitted.
    for (int row = 0; row < receipt.Lines().rowCount(); ++row) {
        const db::DataSet choices = receipt.LocationChoices(row);
        if (choices.rowCount() == 0 || !receipt.SetLocation(row, choices.value(0, QStringLiteral("CODE")).toString())) {
            receipt.Cancel();
            return false;
        }
    }
    // The delivery note number is derived from the order key, so order 57 gets DN-57.
    receipt.Header().setValue(0, QStringLiteral("PlanPrtCode_cst"), QStringLiteral("DN-%1").arg(orderId));
    return receipt.Submit() == purchasing::PoReceipt::Submitted::Done;
}

} // namespace

void AddDemoPurchaseHistory(db::Connection& conn)
{
    const DemoDays days(conn);
    // One order with the marker is enough to stop the run, so a partly built history is not
    // continued.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM PO_HEADERS_ALL WHERE COMMENTS = ?"), {HistoryComment}).toInt() > 0)
        return;
    AgreeingOperator op;
    TdmUpdata dm(op, QDir::tempPath());
    AttachDemoModule(dm, conn, days.at(-1, 9));
    dm.LoadSysParams();
    // User 3 places the orders. Name, key and the right to add are set after the system parameters
    // are loaded and before the first order is made.
    dm.GlobalParams().SetUserName(dm.Data_01().scalar(QStringLiteral("SELECT NAME FROM Detail WHERE ID = 3")).toString());
    dm.GlobalParams().SetUserID(3);
    dm.GlobalParams().SetCanAdd(true);

    purchasing::PoFlow flow(dm, dm.Data_01());
    purchasing::PoConfirm confirm(dm);
    // Runs from twelve months back to one, so keys and receipts grow in the order of time.
    for (int back = 12; back >= 1; --back) {
        const QDateTime day(days.date(-4).addMonths(-back), QTime(9, 30));
        // The module's today is moved to the order day, from which HistoryOrder also derives the
        // delivery date 14 days later.
        dm.GlobalParams().SetToday(db::ToDayNumber(day));
        // Prices drift over the year, V003's the other way round.
        const double drift = 1.0 + 0.08 * std::sin(back / 2.0);
        const struct {
            const char* vendor;
            double quantity;
            double factor;
        } orders[] = {{"V001", 100.0 + 10 * (back % 4), drift}, {"V003", 30.0 + 5 * (back % 3), 2.0 - drift}};
        for (const auto& o : orders) {
            const int id = HistoryOrder(dm, QString::fromLatin1(o.vendor), o.quantity, o.factor);
            if (!id)
                continue;
            // The state is read back after saving, because Move needs the state the order is
            // leaving as well as the one it goes to.
            const QString state =
                dm.Data_01().scalar(QStringLiteral("SELECT STATUS_CODE FROM PO_HEADERS_ALL WHERE ID = ?"), {id}).toString();
            if (!flow.Move(id, state, flow.ApproveTarget(id, true)))
                throw std::runtime_error("demo purchase history: an order could not be approved");
            if (confirm.Confirm(id) != purchasing::PoConfirm::Outcome::Confirmed)
                throw std::runtime_error("demo purchase history: an order could not be confirmed");
            // The order was made and confirmed on that day.
            dm.Data_01().exec(QStringLiteral("UPDATE PO_HEADERS_ALL SET CREATION_DATE = ?, FIRM_DATE = ?, opState = 'Y' WHERE ID = ?"),
                              {day, day.addSecs(3600), id});
            // The orders of the latest month are left confirmed but not received, so the demo also
            // has open deliveries.
            if (back > 1) {
                purchasing::PoReceiveNotice(dm).Notify();
                // The storeman, wangwu, who handles the demo items, receives ten days later.
                dm.GlobalParams().SetToday(db::ToDayNumber(day.addDays(10)));
                dm.GlobalParams().SetUserID(4);
                // Runs as user 4 on the later day. Its result is not looked at: an order that
                // could not be received simply stays open, and the history goes on.
                Receive(dm, id);
                // User and day are put back at once, because the second vendor's order of the same
                // month is made with them.
                dm.GlobalParams().SetUserID(3);
                dm.GlobalParams().SetToday(db::ToDayNumber(day));
            }
        }
    }
    // Half of the inspected receipts were inspected the day after they came in: passed, or
    // passed with a degraded part and a defect, posted as the inspection window posts them.
    std::vector<std::pair<int, QDateTime>> inspected;
    {
        // Follows each inspection back through its stock transaction and order line to the header,
        // so that only receipts of the marked orders are taken. The list is complete before the
        // first inspection is posted, and those no longer NEW are left out.
        db::Query q = dm.Data_01().query(
            QStringLiteral("SELECT q.id, b.CREATION_DATE FROM Qlt_Check_inWH q JOIN inv_material_transactions_Detail b "
                           "ON b.id = q.trans_Line_id JOIN PO_LINE_ALL l ON l.id = b.SOURCE_LINE_ID JOIN PO_HEADERS_ALL h "
                           "ON h.id = l.HEADER_ID WHERE q.CHECK_TYPE = 'PO' AND q.check_state = 'NEW' AND q.id % 2 = 0 "
                           "AND h.COMMENTS = ? ORDER BY q.id"),
            {HistoryComment});
        while (q.next())
            inspected.emplace_back(q.value(0).toInt(), q.value(1).toDateTime());
    }
    for (const auto& [id, received] : inspected) {
        // Each receipt has its own day, so today is set anew for every inspection and before the
        // inspection object is created.
        dm.GlobalParams().SetToday(db::ToDayNumber(received.addDays(1)));
        quality::InwhInspection inspection(dm);
        inspection.load(id);
        db::DataSet& h = inspection.header();
        // The query leaves only even keys, of which every second one is a multiple of four: of 2,
        // 4, 6 and 8, inspections 4 and 8 get two degraded pieces and a defect, the others a plain
        // pass.
        const bool degraded = id % 4 == 0;
        h.setValue(0, QStringLiteral("CHECK_RESULT"), QStringLiteral("PASS"));
        h.setValue(0, QStringLiteral("NUM_degrade"), degraded ? 2.0 : 0.0);
        if (degraded)
            h.setValue(0, QStringLiteral("bug1"), QStringLiteral("表面划伤"));
        h.setValue(0, QStringLiteral("treat_with_people"), QStringLiteral("质检员"));
        if (inspection.Submit() != quality::InwhInspection::Submitted::Done)
            throw std::runtime_error("demo purchase history: an inspection was not posted");
    }
}

} // namespace tarn
