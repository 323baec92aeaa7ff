// Fixture of the order-management plan and independent-demand tests: the base-data session
// (operator 7 "zhang" with the edit right, session 2024-05-20 09:00), the plan data object, and
// helpers that store items, sales documents of a type and state with their lines, stock lots
// of a quality class and person item requests.
#pragma once
#include "BaseCodesFixture.h"
#include "planning/demand/TOmPlanData.h"
#include "platform/db/Connection.h"

namespace tarn::test {

class PlanTest : public BaseCodesTest {
protected:
    void SetUp() override
    {
        BaseCodesTest::SetUp();
        if (IsSkipped())
            return;
        dm->GlobalParams().SetUserName(QStringLiteral("zhang"));
        plan = std::make_unique<planning::TOmPlanData>(*dm);
    }
    void item(int id, const QString& code, double factor = 0, double minAddOn = 0)
    {
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, MAP_NO, UNIT_OF_ISSUE, PLAN_FACTOR_OM, "
                                "Om_SoPlanAddMinQty) VALUES (?, ?, ?, ?, 'PCS', ?, ?)"),
                 {id, code, QString(QStringLiteral("name ") + code), QString(QStringLiteral("DWG-") + code), factor,
                  minAddOn});
    }
    // A sales document: type 1 order, 10 forecast, 2 independent demand.
    void order(int id, int type, const QString& state = QStringLiteral("4"))
    {
        c().exec(QStringLiteral("INSERT INTO OM_So_Headers (ID, ORDER_CODE, ORDER_TYPE, CURRENT_STATE, DATE_ORDERED) "
                                "VALUES (?, ?, ?, ?, '2024-05-06 10:00:00')"),
                 {id, QStringLiteral("SO-%1").arg(id), type, state.isNull() ? QVariant() : QVariant(state)});
    }
    void line(int id, int orderId, int itemId, double ordered, const QString& requested = QStringLiteral("2024-06-30 00:00:00"),
              const QString& itemClass = {}, double shipped = 0, double back = 0)
    {
        c().exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, UNIT_CODE, "
                                "CUR_STATE, ORDER_QUANTITY, SHIPPED_QUANTITY, BACK_QUANTITY, REQUESTED_DATE_CUR, ItemClass, "
                                "NeedPlan) VALUES (?, ?, ?, ?, ?, 'PCS', 'NEW', ?, ?, ?, ?, ?, 'Y')"),
                 {id, orderId, itemId, QStringLiteral("P%1").arg(itemId), QStringLiteral("name P%1").arg(itemId), ordered,
                  shipped, back, requested, itemClass});
    }
    // A line of `open` of the item and class on a stock document of its own: by default a lot of
    // a posted stock-in.
    void lot(int id, int itemId, const QString& itemClass, double open, const char* type = "I", const char* state = "3")
    {
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, CUR_STATE) VALUES (?, ?, ?)"),
                 {id, QString::fromLatin1(type), QString::fromLatin1(state)});
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, ItemClass, Qty_LotCanUse) "
                                "VALUES (?, ?, ?, ?, ?)"),
                 {id, id, itemId, itemClass, open});
    }
    void personRequest(int id, int lineId, int itemId, double qty, const QString& state = QStringLiteral("4"))
    {
        c().exec(QStringLiteral("INSERT INTO person_item_transactions_main (ID, Transaction_type, CUR_STATE) VALUES (?, 'O', ?)"),
                 {id, state});
        c().exec(QStringLiteral("INSERT INTO person_item_transactions_detail (ID, HEADER_ID, ITEM_ID, ITEM_CODE, ITEM_NAME, "
                                "QUANTITY, NEED_DATE) VALUES (?, ?, ?, ?, 'req', ?, '2024-06-10 00:00:00')"),
                 {lineId, id, itemId, QStringLiteral("P%1").arg(itemId), qty});
    }
    int pendingState()
    {
        return count(QStringLiteral("SELECT curState FROM Tarnsys_state WHERE id = 3202"));
    }
    // SOURCE_TYPE/SOURCE_line_ID/SCHEDULE_QUANTITY of a plan's lines, by source line.
    QStringList planLines(int planId)
    {
        QStringList out;
        db::Query q = c().query(QStringLiteral("SELECT SOURCE_TYPE, SOURCE_line_ID, SCHEDULE_QUANTITY FROM OM_SCHEDULE_ITEMS "
                                               "WHERE MAIN_ID = ? ORDER BY SOURCE_line_ID"),
                                {planId});
        while (q.next())
            out << QStringLiteral("%1/%2/%3").arg(q.text(QStringLiteral("SOURCE_TYPE")))
                       .arg(q.integer(QStringLiteral("SOURCE_line_ID")))
                       .arg(q.number(QStringLiteral("SCHEDULE_QUANTITY")));
        return out;
    }
    std::unique_ptr<planning::TOmPlanData> plan;
};

} // namespace tarn::test
