/*
 * Builds purchase orders of one vendor and item and carries them through approval, vendor
 * confirmation, release, a collective receipt and returns. EnterReturnsOrder writes each order,
 * and its id goes into one list whose order matters: the first four are meant for receipt and
 * return, the rest stay open. The purchasing classes share one TdmUpdata, while the checks between
 * steps read the same database through the caller's connection. Each stage needs the state left by
 * the one before, so a stage that fails throws instead of going on.
 */
#include "DemoPoReturns.h"
#include "DemoDay.h"
#include "DemoModule.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/os/Operator.h"
#include "purchasing/orders/PoConfirm.h"
#include "purchasing/orders/PoFlow.h"
#include "purchasing/orders/PoNewOrderData.h"
#include "purchasing/orders/PoReceiveNotice.h"
#include "purchasing/receiving/collect/PoCollectReceipt.h"
#include "purchasing/returns/PoReturn.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include "shared/FormKit.h"
#include <QDir>
#include <algorithm>
#include <stdexcept>

namespace tarn {

namespace {

// Also the mark of an earlier run: EnterReturnsOrder stores it in COMMENTS and AddDemoPoReturns
// looks for exactly this text, so changing it lets the orders be entered again in a database that
// already has them.
const QString ReturnsComment = QStringLiteral("圆钢分批交货，可汇总入库");
const QString ReturnsVendor = QStringLiteral("V001");
const QString ReturnsItem = QStringLiteral("10110001");

// The demo's storeman confirms the quantities he posts.
class PostingOperator : public QuietOperator {
public:
    // Answers yes to whatever the purchasing classes ask, since nobody is there to reply while the
    // demo is built.
    bool confirm(const QString&, const QString& = {}) override { return true; }
};

// A manual order of V001 for the round bar, due on the day; its id.
int EnterReturnsOrder(TdmUpdata& dm, double quantity, const QDate& due)
{
    purchasing::PoNewOrderData order(dm, dm.Data_01());
    order.setInsertAllowed(true);
    order.createNew();
    if (!order.SetVendor(ReturnsVendor))
        throw std::runtime_error("demo returns: vendor V001 missing");
    order.SetBuyer(dm.Data_01().scalar(QStringLiteral("SELECT CODE FROM Detail WHERE ID = 3")).toString());
    order.header().setValue(0, QStringLiteral("COMMENTS"), ReturnsComment);
    const int row = order.appendLine();
    // SetLineItem answers with a text, and an empty one means the item was accepted.
    if (!order.SetLineItem(row, ReturnsItem).isEmpty())
        throw std::runtime_error("demo returns: V001 does not sell the round bar");
    order.SetLineQuantity(row, quantity);
    order.SetLineVendorItem(row);
    // A price row may lack the vendor's own item name; the item's name then fills it before
    // validation.
    if (order.lines().value(row, QStringLiteral("VENDOR_ITEM_NAME")).toString().trimmed().isEmpty())
        order.lines().setValue(row, QStringLiteral("VENDOR_ITEM_NAME"), order.lines().value(row, QStringLiteral("ITEM_NAME")));
    order.lines().setValue(row, QStringLiteral("POR_RECEIVE_DATE"), QDateTime(due, QTime(0, 0)));
    if (const QString problem = order.validate(); !problem.isEmpty())
        throw std::runtime_error(problem.toStdString());
    order.save();
    // Read only after save(), when the header holds the id of the stored order.
    return order.header().value(0, QStringLiteral("ID")).toInt();
}

} // namespace

void AddDemoPoReturns(db::Connection& conn)
{
    const DemoDays days(conn);
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM PO_HEADERS_ALL WHERE COMMENTS = ?"), {ReturnsComment}).toInt() > 0)
        return;
    PostingOperator quiet;
    TdmUpdata dm(quiet, QDir::tempPath());
    AttachDemoModule(dm, conn, days.at(0, 8));
    // Signs in as the same Detail row, 3, whose CODE EnterReturnsOrder sets as the buyer.
    SignInDemoOperator(dm, 3);

    // Four orders to receive and return, three left open (10, 20, 30 due on three days).
    QList<int> orders;
    // Gives quantities 20, 25, 30 and 35, due on days 4 to 7. These must be entered first, because
    // the returns below pick them as orders[0] to orders[3].
    for (int i = 0; i < 4; ++i)
        orders << EnterReturnsOrder(dm, 20 + 5 * i, days.date(4 + i));
    const QList<double> open{10, 20, 30};
    // Due on days 25, 27 and 29, well after the day 15 limit used for the receipt.
    for (int i = 0; i < open.size(); ++i)
        orders << EnterReturnsOrder(dm, open[i], days.date(25 + 2 * i));
    purchasing::PoFlow flow(dm, dm.Data_01());
    purchasing::PoConfirm confirm(dm);
    for (const int id : orders) {
        const QString state = conn.scalar(QStringLiteral("SELECT STATUS_CODE FROM PO_HEADERS_ALL WHERE ID = ?"), {id}).toString();
        // The state is read afresh because Move is given the state the order is in now. Confirm
        // runs only when Move succeeded, as || stops at the first true operand.
        if (!flow.Move(id, state, flow.ApproveTarget(id, true)) || confirm.Confirm(id) != purchasing::PoConfirm::Outcome::Confirmed)
            throw std::runtime_error("demo returns: an order could not be approved and confirmed");
        conn.exec(QStringLiteral("UPDATE PO_HEADERS_ALL SET opState = 'Y' WHERE ID = ?"), {id});
    }
    // Runs once, after opState is 'Y' on all the orders.
    purchasing::PoReceiveNotice(dm).Notify();

    // The first four received together on one location.
    const int vendorId = conn.scalar(QStringLiteral("SELECT ID FROM VENDOR_Detail WHERE CODE = ?"), {ReturnsVendor}).toInt();
    purchasing::PoCollectReceipt collect(dm);
    // Day 15 separates the two groups: days 4 to 7 fall before it, days 25 to 29 after it.
    if (!collect.ListLines(ReturnsItem, vendorId, days.date(15)))
        throw std::runtime_error("demo returns: no open lines of the round bar");
    collect.SelectAll(true);
    purchasing::PoCollectReceipt::Totals totals;
    bool canCreate = false;
    collect.Compute(totals, canCreate);
    // Takes the whole collectible quantity, handed over as text. The code below works on row 0
    // alone, so exactly one receipt line is required.
    if (collect.Generate(QString::number(totals.collectible)) != purchasing::PoCollectReceipt::Generated::Done
        || collect.Lines().rowCount() != 1)
        throw std::runtime_error("demo returns: the collective receipt was not generated");
    // A location already on the line is kept. Otherwise the first offered choice is used, and
    // failing that the lowest code of a location with practically nothing in stock or on its way
    // in; the 0.00001 absorbs rounding in the stored quantities.
    if (collect.Lines().value(0, QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE")).toString().trimmed().isEmpty()) {
        const db::DataSet places = collect.LocationChoices();
        const QString place = places.rowCount() > 0
                                  ? places.value(0, QStringLiteral("CODE")).toString()
                                  : conn.scalar(QStringLiteral("SELECT MIN(CODE) FROM inv_warehouse_LOCATION WHERE "
                                                               "COALESCE(current_Number, 0) + COALESCE(Source_Input_num, 0) < 0.00001"))
                                        .toString();
        collect.SetLocation(place);
    }
    collect.Header().setValue(0, QStringLiteral("PlanPrtCode_cst"), QStringLiteral("SH-%1-01").arg(days.digits(0)));
    if (collect.Submit() != purchasing::PoCollectReceipt::Submitted::Done)
        throw std::runtime_error("demo returns: the collective receipt was not posted");

    // Returns of the four received orders, taken to NEW, 1, 2 and 3.
    for (int i = 0; i < 4; ++i) {
        purchasing::PoReturn prepare(dm, LoadedRights(dm));
        if (prepare.Generate(orders[i]) != purchasing::PoReturn::Result::Done)
            throw std::runtime_error("demo returns: a return was not generated");
        // Returns 2, 3, 4 and 5 pieces, far below the 20 to 35 ordered.
        prepare.SetQuantity(0, 2 + i);
        prepare.Header().setValue(0, QStringLiteral("COMMENT"), QStringLiteral("表面锈蚀，退回供应商"));
        if (prepare.Submit() != purchasing::PoReturn::Result::Done)
            throw std::runtime_error("demo returns: a return was not submitted");
        // The newest 'O' transaction of this order is the return just submitted; its id is needed
        // by the audit and the issue.
        const QVariant id = conn.scalar(QStringLiteral("SELECT MAX(ID) FROM inv_material_transactions_main WHERE "
                                                       "Transaction_type = 'O' AND SOURCE_HEADER_ID = ?"),
                                        {orders[i]});
        purchasing::PoReturn audit(dm, LoadedRights(dm));
        // i decides how far each return goes: 0 is sent back, 1 stays as submitted, 2 is agreed,
        // and 3 is agreed and then issued.
        if (i == 0)
            audit.SendBack({id});
        if (i >= 2)
            audit.Agree({id});
        if (i == 3) {
            purchasing::PoReturn issue(dm, LoadedRights(dm));
            issue.load(id);
            issue.Header().setValue(0, QStringLiteral("opState"), QStringLiteral("Y"));
            const db::DataSet choices = issue.IssueChoices(0);
            // Takes the first choice that names a lot and skips those without one.
            for (int r = 0; r < choices.rowCount(); ++r)
                if (!choices.value(r, QStringLiteral("LotID")).isNull()) {
                    // Read before SetIssueLocation and written back after it, so the line ends
                    // with the wanted quantity capped at what the lot can give: 5 wanted from a
                    // lot with 3 usable becomes 3.
                    const double wanted = issue.Lines().value(0, QStringLiteral("Trans_QUANTITY")).toDouble();
                    issue.SetIssueLocation(0, choices.value(r, QStringLiteral("CODE")).toString(),
                                           choices.value(r, QStringLiteral("current_Number")).toDouble(),
                                           choices.value(r, QStringLiteral("LotID")).toInt(),
                                           choices.value(r, QStringLiteral("Qty_LotCanUse")).toDouble());
                    issue.Lines().setValue(0, QStringLiteral("Trans_QUANTITY"),
                                           std::min(wanted, choices.value(r, QStringLiteral("Qty_LotCanUse")).toDouble()));
                    break;
                }
            if (issue.Issue() != purchasing::PoReturn::Result::Done)
                throw std::runtime_error("demo returns: a return was not issued");
        }
    }
}

} // namespace tarn
