#include "DemoPoReceiving.h"
#include "DemoDay.h"
#include "DemoModule.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "purchasing/orders/PoConfirm.h"
#include "purchasing/orders/PoFlow.h"
#include "purchasing/orders/PoNewOrderData.h"
#include "purchasing/orders/PoReceiveNotice.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QDir>
#include <algorithm>
#include <stdexcept>

namespace tarn {

namespace {

const QString DemoComment = QStringLiteral("到货请按送货单核对数量");

// A manual order of the vendor for an item of its price list; its id, 0 when it does not sell it.
int EnterOrder(TdmUpdata& dm, const QString& vendor, const QString& itemCode, double quantity, const QString& payUnit,
               double rate)
{
    purchasing::PoNewOrderData order(dm, dm.Data_01());
    order.setInsertAllowed(true);
    order.createNew();
    if (!order.SetVendor(vendor))
        return 0;
    order.SetBuyer(dm.Data_01().scalar(QStringLiteral("SELECT CODE FROM Detail WHERE ID = 3")).toString());
    order.header().setValue(0, QStringLiteral("COMMENTS"), DemoComment);
    const int row = order.appendLine();
    // The item asked for when the vendor sells it, else the first of its price list; an item
    // settled in another unit is one kept in a unit of its own.
    const auto sold = order.VendorItems();
    if (sold.isEmpty())
        return 0;
    auto unitOf = [&](const QString& code) {
        return dm.Data_01().scalar(QStringLiteral("SELECT UNIT_OF_ISSUE FROM inv_items WHERE CODE = ?"), {code}).toString().trimmed();
    };
    QString item = sold.first().first;
    for (const auto& s : sold)
        if (s.first == itemCode || (!payUnit.isEmpty() && unitOf(item) == payUnit && unitOf(s.first) != payUnit)) {
            item = s.first;
            if (s.first == itemCode)
                break;
        }
    if (!order.SetLineItem(row, item).isEmpty())
        return 0;
    order.SetLineQuantity(row, quantity);
    order.SetLineVendorItem(row);
    // A price row without the vendor's own name: the item's name stands for it.
    if (order.lines().value(row, QStringLiteral("VENDOR_ITEM_NAME")).toString().trimmed().isEmpty())
        order.lines().setValue(row, QStringLiteral("VENDOR_ITEM_NAME"), order.lines().value(row, QStringLiteral("ITEM_NAME")));
    order.lines().setValue(row, QStringLiteral("POR_RECEIVE_DATE"), QDateTime(dm.TodayDateOnly().addDays(14), QTime(0, 0)));
    order.lines().setValue(row, QStringLiteral("QTY_RCV_TOLERANCE"), 5);
    if (!payUnit.isEmpty() && unitOf(item) != payUnit) {
        order.lines().setValue(row, QStringLiteral("Ven_Item_Pay_Unit"), payUnit);
        order.lines().setValue(row, QStringLiteral("VenUnitChgeRate"), rate);
    }
    if (const QString problem = order.validate(); !problem.isEmpty())
        throw std::runtime_error(problem.toStdString());
    order.save();
    return order.header().value(0, QStringLiteral("ID")).toInt();
}

} // namespace

void AddDemoPoReceiving(db::Connection& conn)
{
    const DemoDays days(conn);
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM PO_HEADERS_ALL WHERE COMMENTS = ?"), {DemoComment}).toInt() > 0)
        return;
    QuietOperator quiet;
    TdmUpdata dm(quiet, QDir::tempPath());
    AttachDemoModule(dm, conn, days.at(-1, 13));
    dm.LoadSysParams();
    dm.GlobalParams().SetUserName(dm.Data_01().scalar(QStringLiteral("SELECT NAME FROM Detail WHERE ID = 3")).toString());
    dm.GlobalParams().SetUserID(3);

    struct Demo {
        const char* vendor;
        const char* item;
        double quantity;
        const char* payUnit;
        double rate;
    };
    // V002's bearings are invoiced by weight (0.12 kg a piece).
    const Demo demos[] = {{"V001", "10110001", 200, "", 0}, {"V002", "10210001", 120, "KG", 0.12},
                          {"V003", "10110002", 40, "", 0}};
    QList<int> orders;
    for (const Demo& d : demos)
        if (const int id = EnterOrder(dm, QString::fromLatin1(d.vendor), QString::fromLatin1(d.item), d.quantity,
                                      QString::fromLatin1(d.payUnit), d.rate))
            orders << id;

    // Approved, confirmed by the vendor (their expected supply), released to the warehouse.
    purchasing::PoFlow flow(dm, dm.Data_01());
    purchasing::PoConfirm confirm(dm);
    for (const int id : orders) {
        const QString state = dm.Data_01().scalar(QStringLiteral("SELECT STATUS_CODE FROM PO_HEADERS_ALL WHERE ID = ?"), {id}).toString();
        if (!flow.Move(id, state, flow.ApproveTarget(id, true)))
            throw std::runtime_error("demo receiving: an order could not be approved");
        if (confirm.Confirm(id) != purchasing::PoConfirm::Outcome::Confirmed)
            throw std::runtime_error("demo receiving: an order could not be confirmed");
        dm.Data_01().exec(QStringLiteral("UPDATE PO_HEADERS_ALL SET opState = 'Y' WHERE ID = ?"), {id});
    }
    purchasing::PoReceiveNotice(dm).Notify();

    db::Transaction tx(conn);
    // V003's round bar is inspected when it comes from V003; barcodes are kept per receipt line.
    conn.exec(QStringLiteral("UPDATE VENDOR_items SET WareHouse_In_Check = 'Y' WHERE VENDOR_ID = (SELECT id FROM VENDOR_Detail "
                             "WHERE CODE = 'V003') AND INV_ITEM_ID IN (SELECT l.ITEM_ID FROM PO_LINE_ALL l JOIN PO_HEADERS_ALL h "
                             "ON h.ID = l.HEADER_ID WHERE h.COMMENTS = ? AND h.VENDOR_CODE = 'V003')"),
              {DemoComment});
    conn.exec(QStringLiteral("UPDATE syscode_publish SET char_Value = 'Y' WHERE id = 711020"));
    tx.commit();
}

} // namespace tarn
