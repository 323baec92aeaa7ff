#include "DemoWorkshopReturn.h"
#include "DemoDay.h"
#include "DemoModule.h"
#include "inventory/wipreturn/WipReturnReceipt.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/os/Operator.h"
#include "production/materialreturn/WorkshopReturn.h"
#include "shared/Rounding.h"
#include "shared/StockDocs.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include "shared/SubItemKinds.h"
#include <QDir>
#include <cmath>

namespace tarn {

namespace {

// A closed order of its own, copied from a demo order with its component lines, the material
// issued to its workshop and `usedShare` of it consumed; closed short, before anything of it
// was received (no receipt stands behind it).
int ClosedReturnOrder(TdmUpdata& dm, db::Connection& c, int sourceId, const QString& code, double usedShare)
{
    const int id = dm.GetNextID(c, QStringLiteral("WIP_MAIN"), QStringLiteral("ID"));
    c.exec(QStringLiteral("INSERT INTO WIP_Main (id, WIP_CODE, MRP_ID, INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, SPECIFICATION, "
                          "MAP_NO, SOURCE_TYPE, CUR_State, POR, PLAN_POR, QTY_RECEIVED, QTY_ACCEPT, PLAN_DATE, DATE_PLAN_END, "
                          "InvOutDeptid, InvOutDeptCode, InvOUtDeptName, SOURCE_LINE_id) SELECT ?, ?, MRP_ID, INV_ITEM_ID, "
                          "INV_ITEN_CODE, INV_ITEM_NAME, SPECIFICATION, MAP_NO, SOURCE_TYPE, '8', POR, PLAN_POR, 0, "
                          "0, PLAN_DATE, DATE_PLAN_END, InvOutDeptid, InvOutDeptCode, InvOUtDeptName, SOURCE_LINE_id "
                          "FROM WIP_Main WHERE id = ?"),
           {id, code, sourceId});
    const QVariant dept = c.scalar(QStringLiteral("SELECT COALESCE(MIN(InvOutDeptid), (SELECT MIN(ID) FROM dept)) FROM WIP_Main "
                                                  "WHERE id = ?"),
                                   {id});
    QList<QPair<int, double>> subs;
    db::Query s = c.query(QStringLiteral("SELECT id, COALESCE(NEED_QTY, 0) FROM WIP_SubItems_ALL WHERE WIP_ID = ? AND ") + WipComponentRows() + QStringLiteral(" "
                                         "ORDER BY id"),
                          {sourceId});
    while (s.next())
        subs.append({s.integer(QStringLiteral("id")), s.value(1).toDouble()});
    for (const auto& [sub, need] : subs)
        c.exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, dept_id, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, UNIT_CODE, "
                              "NEED_QTY, QTY_ALLOTED, QTY_used, Qty_add, backQty) SELECT ?, ?, ?, INV_ITEM_ID, INV_ITEM_CODE, "
                              "INV_ITEM_NAME, UNIT_CODE, NEED_QTY, ?, ?, 0, 0 FROM WIP_SubItems_ALL WHERE id = ?"),
               {dm.GetNextID(c, QStringLiteral("WIP_SubItems_ALL"), QStringLiteral("id")), id, dept, need + 1.376,
                std::round(need * usedShare * 100) / 100, sub});
    return id;
}

} // namespace

void AddDemoWorkshopReturn(db::Connection& conn)
{
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_subitem_back_main")).toInt() > 0)
        return;
    const DemoDays days(conn);
    QuietOperator quiet;
    TdmUpdata dm(quiet, QDir::tempPath());
    AttachDemoModule(dm, conn, days.at(0, 10));
    dm.LoadSysParams();
    TGlobalParams& gp = dm.GlobalParams();
    SignInDemoPlanner(gp);
    db::Connection& c = dm.Data_01();

    // The orders are copied from one whose components all have a stock price, where there is
    // one: the received return then gets its voucher.
    const QVariant source = c.scalar(QStringLiteral("SELECT w.id FROM WIP_Main w WHERE w.CUR_State IN ('5','6') AND EXISTS (SELECT 1 "
                                                    "FROM WIP_SubItems_ALL s WHERE s.WIP_ID = w.id AND ") + WipComponentRows("s") + QStringLiteral(") ORDER BY "
                                                    "(SELECT COUNT(*) FROM WIP_SubItems_ALL s LEFT JOIN inv_items i ON i.ID = "
                                                    "s.INV_ITEM_ID WHERE s.WIP_ID = w.id AND ") + WipComponentRows("s") + QStringLiteral(" AND "
                                                    "COALESCE(i.INV_PRICE_UNIT, 0) = 0), w.id LIMIT 1"));
    if (source.isNull())
        return;
    // Seven closed orders: six with a request, one still waiting for its request.
    QList<int> orders;
    for (int i = 1; i <= 7; ++i)
        orders << ClosedReturnOrder(dm, c, source.toInt(), QStringLiteral("WO-BK-%1").arg(i, 2, 10, QLatin1Char('0')), 0.5 + 0.05 * i);

    production::WorkshopReturn wr(dm);
    QList<int> requests;
    const QStringList remarks = {QStringLiteral("订单关闭余料退回"), QStringLiteral("工艺变更后多领"), QStringLiteral("试制结束余料"),
                                 QStringLiteral("客户取消部分数量"), QStringLiteral("余料退库"), QStringLiteral("换型余料退回")};
    for (int i = 0; i < remarks.size(); ++i) {
        const int id = wr.Create();
        if (!wr.ChooseOrder(id, orders[i]))
            return;
        wr.SetComment(id, remarks[i]);
        // The whole part goes back, the fraction is material scrap; one row records over-use.
        bool first = true;
        for (const production::ReturnDetail& d : wr.Details(id)) {
            const double overUse = first && i % 2 == 1 ? 1 : 0;
            wr.SetQuantities(d.id, overUse, 0, RoundTo(d.need - std::floor(d.need), 4));
            first = false;
        }
        requests << id;
    }
    // 1 in preparation; 2 submitted; 3, 4 and 5 past one, two and three approvals; 6 received.
    for (int i = 1; i < requests.size(); ++i)
        wr.SubmitRequest(requests[i]);
    for (int level = 1; level <= 3; ++level)
        for (int i = level + 1; i < requests.size(); ++i)
            wr.Approve(requests[i], level);
    for (int i = 0; i < requests.size(); ++i)
        c.exec(QStringLiteral("UPDATE WIP_subitem_back_main SET CREATION_DATE = ? WHERE id = ?"), {days.at(i - 8, 9 + i), requests[i]});

    // The warehouse received the last approved request onto empty locations of its areas.
    inventory::WipReturnReceipt receipt(dm);
    if (receipt.Generate(requests.last()) != inventory::WipReturnReceipt::Generated::Done)
        return;
    QStringList taken;
    for (int r = 0; r < receipt.Lines().rowCount(); ++r) {
        db::Query free = c.query(QStringLiteral("SELECT CODE FROM inv_warehouse_LOCATION WHERE COALESCE(current_Number, 0) + "
                                                "COALESCE(Source_Input_num, 0) < 0.00001 ORDER BY CODE"));
        while (free.next()) {
            const QString code = db::TrimmedText(free.value(0));
            if (!taken.contains(code) && receipt.SetLocation(r, code)) {
                taken << code;
                break;
            }
        }
    }
    receipt.Submit();
}

} // namespace tarn
