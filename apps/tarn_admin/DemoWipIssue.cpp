/*
 * Issues material to the first two firmed orders after making sure the issue can succeed. The
 * balancing account is mapped first, because posting writes a voucher, and then the open
 * components are priced and put into stock lots. One WipIssue object serves both orders, so each
 * document is posted before the next is built. With no suitable order nothing is stocked, and with
 * only one the step ends after its whole-order issue. A document that can't be built or posted
 * throws.
 */
#include "DemoWipIssue.h"
#include "DemoDay.h"
#include "DemoModule.h"
#include "DemoScIssue.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "production/issue/WipIssue.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include "shared/SubItemKinds.h"
#include <QDir>
#include <cmath>
#include <stdexcept>

namespace tarn {

namespace {

// The balancing account of the issue voucher: material in work in process.
void MapWipTransitAccount(db::Connection& c)
{
    // MIN yields a null value rather than no row when account 5001 is missing; the account is then
    // created under the next free id.
    QVariant id = c.scalar(QStringLiteral("SELECT MIN(id) FROM FS_finance_MAIN WHERE code = '5001'"));
    if (id.isNull()) {
        id = c.scalar(QStringLiteral("SELECT COALESCE(MAX(id), 0) + 1 FROM FS_finance_MAIN"));
        c.exec(QStringLiteral("INSERT INTO FS_finance_MAIN (id, code, name) VALUES (?, '5001', '生产成本')"), {id});
    }
    // exec returns the number of rows changed, so 0 means that row 230 is not there yet and has to
    // be inserted.
    if (c.exec(QStringLiteral("UPDATE FnAcFetch SET Km_id = ?, km_code = '5001', km_name = '生产成本' WHERE id = 230"), {id}) == 0)
        c.exec(QStringLiteral("INSERT INTO FnAcFetch (id, Km_id, km_code, km_name) VALUES (230, ?, '5001', '生产成本')"), {id});
}

} // namespace

void AddDemoWipIssue(db::Connection& conn)
{
    // Once: the issue's voucher marks it.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main WHERE SourceType = '11'")).toInt() > 0)
        return;
    const DemoDays days(conn);
    DemoYesOperator yes;
    TdmUpdata dm(yes, QDir::tempPath());
    AttachDemoModule(dm, conn, days.at(0, 10));
    // The storeman.
    SignInDemoOperator(dm, 4);
    dm.GlobalParams().SetSys801005(true); // the issue writes its voucher
    db::Connection& c = dm.Data_01();
    MapWipTransitAccount(c);

    // Firmed orders with an issuing department and open components: the first two by code.
    db::DataSet orders;
    orders.load(c, QStringLiteral("SELECT m.id FROM WIP_Main m WHERE m.CUR_State = '5' AND COALESCE(m.InvOutDeptid, 0) > 0 "
                                  "AND EXISTS (SELECT 1 FROM WIP_SubItems_ALL w WHERE w.WIP_ID = m.id AND ") + WipComponentRows("w") + QStringLiteral(" AND w.dept_id > 0 "
                                  "AND w.NEED_QTY > COALESCE(w.QTY_ALLOTED, 0)) ORDER BY m.WIP_CODE"));
    if (orders.rowCount() == 0)
        return;
    // Their open components in two lots each, enough for both orders and a little more.
    db::DataSet open;
    // Summed per item over all firmed orders with an issuing department, not only the two issued
    // below, so the others find stock as well. Additional quantities count as need, and what is
    // already allotted is taken off.
    open.load(c, QStringLiteral("SELECT w.INV_ITEM_ID, SUM(w.NEED_QTY + COALESCE(w.Qty_add, 0) - COALESCE(w.QTY_ALLOTED, 0)) AS rest "
                                "FROM WIP_SubItems_ALL w JOIN WIP_Main m ON m.id = w.WIP_ID WHERE m.CUR_State = '5' "
                                "AND COALESCE(m.InvOutDeptid, 0) > 0 AND ") + WipComponentRows("w") + QStringLiteral(" AND w.dept_id > 0 GROUP BY w.INV_ITEM_ID ORDER BY w.INV_ITEM_ID"));
    for (int r = 0; r < open.rowCount(); ++r) {
        const double rest = std::ceil(open.value(r, QStringLiteral("rest")).toDouble());
        if (rest <= 0)
            continue;
        const int itemId = open.value(r, QStringLiteral("INV_ITEM_ID")).toInt();
        // Only items without a unit price are touched. They get their highest positive vendor
        // price, or 8.6 when no vendor has one.
        c.exec(QStringLiteral("UPDATE inv_items SET INV_PRICE_UNIT = COALESCE((SELECT MAX(v.Ven_Item_PRICE_Notax) FROM "
                              "VENDOR_items v WHERE v.INV_ITEM_ID = inv_items.ID AND v.Ven_Item_PRICE_Notax > 0), 8.6) "
                              "WHERE ID = ? AND COALESCE(INV_PRICE_UNIT, 0) = 0"),
               {itemId});
        // Lot A takes 60 percent rounded up, lot B the remainder plus 20. For a rest of 42 that is
        // 26 and 36, together 62. The extra 20 also keeps lot B above zero when the rest is 1 and
        // lot A takes it all.
        DemoStockLot(dm, itemId, std::ceil(rest * 0.6), QStringLiteral("LOT-%1-W%2A").arg(days.digits(0, QStringLiteral("yyMM"))).arg(r + 1));
        DemoStockLot(dm, itemId, rest - std::ceil(rest * 0.6) + 20,
                     QStringLiteral("LOT-%1-W%2B").arg(days.digits(0, QStringLiteral("yyMM"))).arg(r + 1));
    }

    // The first order's whole-order issue, posted with its voucher.
    production::WipIssue issue(dm);
    // Row 0 has the lowest order code. PostIssueDoc takes no order: it posts the document that the
    // build call before it left in the object.
    const int first = orders.value(0, QStringLiteral("id")).toInt();
    if (issue.BuildWholeOrder(first) != production::WipIssue::Result::Done)
        throw std::runtime_error("demo work-order issue: no issue document was built");
    if (issue.PostIssueDoc() != production::WipIssue::Result::Done)
        throw std::runtime_error("demo work-order issue: the issue was not posted");
    if (orders.rowCount() < 2)
        return;
    // The second order draws the material of its first operation.
    const int second = orders.value(1, QStringLiteral("id")).toInt();
    // An order without operations cannot be issued by operation; the step then ends with the first
    // order's issue in place.
    const QStringList operations = issue.Operations(second);
    if (operations.isEmpty())
        return;
    // Switched on only now, after the whole-order issue has been posted, for the issue by
    // operation that follows.
    dm.GlobalParams().SetSys712040(true);
    if (issue.IssueByOperation(second, operations.first()) != production::WipIssue::Result::Done)
        throw std::runtime_error("demo work-order issue: no document of the operation was built");
    if (issue.PostIssueDoc() != production::WipIssue::Result::Done)
        throw std::runtime_error("demo work-order issue: the operation's issue was not posted");
}

} // namespace tarn
