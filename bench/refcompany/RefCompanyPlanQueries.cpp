#include "RefCompanyPlanQueries.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include <QDateTime>

namespace tarn::bench {

void AddPlanQueryWork(db::Connection& conn, const QDate& today, RefPlanQuerySize size)
{
    db::Transaction tx(conn);
    for (int i = 0; i < size.products; ++i)
        conn.exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, MAP_NO, SPECIFICATION) VALUES (?, ?, ?, ?, ?)"),
                  {PlanQueryBase + i, QStringLiteral("PQP%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("在制产品%1").arg(i),
                   QStringLiteral("MAP-%1").arg(i), QStringLiteral("规格%1").arg(i % 7)});
    for (int i = 0; i < size.components; ++i)
        conn.exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, INV_PRICE) VALUES (?, ?, ?, ?)"),
                  {PlanQueryBase + size.products + i, QStringLiteral("PQC%1").arg(i, 4, 10, QLatin1Char('0')),
                   QStringLiteral("配料%1").arg(i), 1.5 + i % 20});
    const int perOrder = size.operationsPerOrder;
    for (int w = 0; w < size.workOrders; ++w) {
        const int id = PlanQueryBase + w;
        const int product = w % size.products;
        const double planned = 20 + w % 40;
        // Some orders received in full, some with nothing planned yet.
        const double received = w % 9 == 0 ? planned : (w % 5) * 2;
        const QDateTime start(today.addDays(-(w % 30)), QTime(8, 0));
        conn.exec(QStringLiteral("INSERT INTO WIP_Main (id, WIP_CODE, INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, MAP_NO, "
                                 "CUR_State, POR, PLAN_POR, QTY_RECEIVED, DATE_PLAN_START) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {id, QStringLiteral("PQWO%1").arg(w, 5, 10, QLatin1Char('0')), PlanQueryBase + product,
                   QStringLiteral("PQP%1").arg(product, 4, 10, QLatin1Char('0')), QStringLiteral("在制产品%1").arg(product),
                   QStringLiteral("MAP-%1").arg(product), QString::number(4 + w % 3), planned,
                   w % 97 == 0 ? 0.0 : planned, received, start});
        for (int s = 0; s < perOrder; ++s) {
            const int line = PlanQueryBase + w * perOrder + s;
            conn.exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, TechCODE, TechNAME, TECH_SN_NUM, QTY_PLAN, "
                                     "QTY_CHECK_PASSED, QtyChkErrSelf, QtyChkErr, DATE_PLAN_START) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {line, id, QStringLiteral("T%1").arg(s + 1), QStringLiteral("工序%1").arg(s + 1), (s + 1) * 10, planned,
                       planned - s * 3, s % 2, 1, start.addDays(s)});
            conn.exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR (id, WIP_ID, WIP_LINE_ID, QTY_PLAN, ActFinishQty, EquipPriceUnit, "
                                     "ItemPriceUnit) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                      {line, id, line, planned, planned - s * 3, 1.2 + 0.1 * s, 0.5});
        }
        for (int c = 0; c < size.componentsPerOrder; ++c) {
            const int key = PlanQueryBase + w * size.componentsPerOrder + c;
            const int item = (w * 7 + c) % size.components;
            const double need = 2 + c;
            conn.exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, dept_id, "
                                     "NEED_QTY, QTY_ALLOTED, QTY_used, Qty_add, Back_state) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {key, id, PlanQueryBase + size.products + item, QStringLiteral("PQC%1").arg(item, 4, 10, QLatin1Char('0')),
                       QStringLiteral("配料%1").arg(item), c == 9 && w % 4 == 0 ? -9 : 0, need,
                       need + (c == 3 && w % 3 == 0 ? 2 : 0), need / 2, c == 5 && w % 5 == 0 ? 1 : 0,
                       c == 7 && w % 6 == 0 ? QVariant(QStringLiteral("1")) : QVariant()});
        }
    }
    tx.commit();
}

} // namespace tarn::bench
