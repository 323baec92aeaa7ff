/*
 * Adds patrol checks to the routing lines of open work orders and then leaves up to three
 * whole-order first articles waiting for inspection. The lines are collected first and feed both
 * parts. Routing steps and items without characteristics get two each, committed before the checks
 * are made. Each patrol check is created by the service, completed by SQL with inspector, time and
 * readings, and submitted. For the whole orders, the operations that need a first article of their
 * own are taken through it first, and then the order's request is submitted and left there.
 */
#include "DemoPatrolChecks.h"
#include "DemoDay.h"
#include "DemoModule.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "production/firstarticle/FirstArticle.h"
#include "quality/patrol/FirstArticleService.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QDir>

namespace tarn {

void AddDemoPatrolChecks(db::Connection& conn)
{
    // Looks at patrol checks only; the first articles further down have their own limit and their
    // own test per order.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Qlt_Check_First WHERE CHECK_TYPE = 'CRSE'")).toInt() > 0)
        return;
    const DemoDays days(conn);
    QuietOperator quiet;
    TdmUpdata dm(quiet, QDir::tempPath());
    AttachDemoModule(dm, conn, days.at(0, 14));
    dm.LoadSysParams();
    SignInDemoPlanner(dm.GlobalParams());
    db::Connection& c = dm.Data_01();

    // The routing lines of the open orders whose process is a step of the item's routing,
    // first operations first.
    struct Line {
        // The id is the routing line's and order is the work order it belongs to. The item is the
        // one the work order makes, read from WIP_Main and not from the line.
        int id = 0;
        int order = 0;
        int item = 0;
    };
    QList<Line> lines;
    {
        // EXISTS keeps one row per line even if the process code occurs twice in the routing. The
        // sort is by work order first, so all lines of the first order come before those of the
        // second.
        db::Query q = c.query(QStringLiteral("SELECT l.ID, l.MAIN_ID, w.INV_ITEM_ID FROM WIP_LINES l JOIN WIP_Main w ON w.id = l.MAIN_ID "
                                             "WHERE w.CUR_State IN ('5', '51', '6') AND EXISTS (SELECT 1 FROM inv_items i "
                                             "JOIN BOM_PDT_items_Technics t ON t.BOM_PDT_ID = i.BOM_ID WHERE i.ID = l.INV_ITEM_ID "
                                             "AND t.CODE = l.TechCODE) ORDER BY w.WIP_CODE, l.TECH_SN_NUM, l.ID"));
        while (q.next())
            lines.append({q.integer(QStringLiteral("ID")), q.integer(QStringLiteral("MAIN_ID")), q.integer(QStringLiteral("INV_ITEM_ID"))});
    }
    if (lines.isEmpty())
        return;

    {
        // Characteristics and the item's mark are committed together, before the first patrol
        // check is made.
        db::Transaction tx(c);
        // Two characteristics on every routing step of those items that has none, and the
        // items' own characteristics for their first articles.
        int special = c.scalar(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM BOM_PDT_items_Technics_special")).toInt();
        // DISTINCT folds several orders of one item into one row. A routing shared by two items
        // still gives a row for each, and each gets its own pair of characteristics.
        db::Query steps = c.query(QStringLiteral(
            "SELECT DISTINCT t.id, t.CODE, t.NAME, i.ID AS itemId FROM WIP_Main w JOIN inv_items i ON i.ID = w.INV_ITEM_ID "
            "JOIN BOM_PDT_items_Technics t ON t.BOM_PDT_ID = i.BOM_ID WHERE w.CUR_State IN ('5', '51', '6') "
            "AND NOT EXISTS (SELECT 1 FROM BOM_PDT_items_Technics_special s WHERE s.Technics_ID = t.id) ORDER BY t.id"));
        // Collected before the inserts, because the query tests the very table they write to.
        QList<QVariantList> rows;
        while (steps.next())
            rows << QVariantList{steps.value(0), steps.value(1), steps.value(2), steps.value(3)};
        for (const QVariantList& s : std::as_const(rows)) {
            // Each step takes two keys: after a maximum of 10 it uses 11 and 12, the next 13 and
            // 14. The limits are the standard value with its tolerances applied, so 25 with 0.05
            // either way gives 24.95 to 25.05.
            c.exec(QStringLiteral("INSERT INTO BOM_PDT_items_Technics_special (id, Technics_ID, Inv_item_id, special_CODE, special_NAME, "
                                  "STD_VALUE, LEFT_VALUE, RIGHT_VALUE, MAX_VALUE, MIN_VALUE, Tech_code, Tech_name, ck_Num) "
                                  "VALUES (?, ?, ?, 'D01', '外径', 25, 0.05, 0.05, 25.05, 24.95, ?, ?, 1), "
                                  "(?, ?, ?, 'L01', '长度', 120, 0.2, 0.2, 120.2, 119.8, ?, ?, 2)"),
                   {special + 1, s[0], s[3], s[1], s[2], special + 2, s[0], s[3], s[1], s[2]});
            special += 2;
        }
        // The same way of counting keys, two for each item, in the items' own table.
        int own = c.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM inv_items_special_inv")).toInt();
        db::Query items = c.query(QStringLiteral(
            "SELECT DISTINCT w.INV_ITEM_ID FROM WIP_Main w WHERE w.CUR_State IN ('5', '51', '6') AND NOT EXISTS "
            "(SELECT 1 FROM inv_items_special_inv s WHERE s.Inv_item_id = w.INV_ITEM_ID) ORDER BY w.INV_ITEM_ID"));
        // Read out in full before the loop below fills the table the query tests.
        QVariantList ids;
        while (items.next())
            ids << items.value(0);
        for (const QVariant& item : std::as_const(ids)) {
            c.exec(QStringLiteral("INSERT INTO inv_items_special_inv (ID, Inv_item_id, special_CODE, special_NAME, UNIT_NAME, STD_VALUE, "
                                  "LEFT_VALUE, RIGHT_VALUE, ck_Num) VALUES (?, ?, 'W01', '重量', 'kg', 3.2, 0.1, 0.1, 1), "
                                  "(?, ?, 'H01', '硬度', 'HRC', 45, 2, 2, 2)"),
                   {own + 1, item, own + 2, item});
            own += 2;
        }
        // The first order's item is watched on its rounds.
        c.exec(QStringLiteral("UPDATE inv_items SET CheckTech_NEED = 'Y' WHERE ID = ?"), {lines.first().item});
        tx.commit();
    }

    // Patrol checks of the first operations: passed, failed and released by concession.
    quality::FirstArticleService service(dm);
    const QStringList inspectors = service.Inspectors();
    // Result and readings belong together by position. The second set, 25.07 to 25.09, lies above
    // 25.05 and goes with NG; the first, 24.99 to 25.02, is within the limits and goes with OK.
    const char* const results[] = {"OK", "NG", "OK", "DV", "OK"};
    const double readings[][3] = {{25.01, 24.99, 25.02}, {25.08, 25.07, 25.09}, {24.98, 25.0, 25.01}, {25.06, 25.04, 0},
                                  {25.0, 25.03, 24.97}};
    for (int i = 0; i < 5; ++i) {
        // With fewer than five lines the checks start again from the top: with three lines, the
        // fourth check goes to the first line.
        const Line& line = lines.at(i % lines.size());
        const int id = service.NewPatrol(line.id);
        // 0 means no check was created, so there is nothing to complete.
        if (id == 0)
            continue;
        db::Transaction tx(c);
        // The line's id is bound three times, once for each lookup of the operation order; MIN
        // yields NULL when the line has none. The end times run from four days back at 9:00 to the
        // demo day at 13:00, an hour before the session's time.
        c.exec(QStringLiteral("UPDATE Qlt_Check_First SET CHECK_MAN = ?, TIME_CHECK_END = ?, COMMENT = ?, "
                              "ID_WIP_TECH_OPOR_MAIN = (SELECT MIN(o.MAIN_ID) FROM WIP_TECH_OPOR o WHERE o.WIP_LINE_ID = ?), "
                              "doc_Code_WIP_TECH_OPOR_MAIN = (SELECT MIN(m.doc_Code) FROM WIP_TECH_OPOR o JOIN WIP_TECH_OPOR_MAIN m "
                              "ON m.ID = o.MAIN_ID WHERE o.WIP_LINE_ID = ?), OPERATOR = (SELECT MIN(m.OperatorManName) "
                              "FROM WIP_TECH_OPOR o JOIN WIP_TECH_OPOR_MAIN m ON m.ID = o.MAIN_ID WHERE o.WIP_LINE_ID = ?) "
                              "WHERE id = ?"),
               {inspectors.isEmpty() ? QVariant() : QVariant(inspectors.at(i % inspectors.size())), days.at(-(4 - i), 9 + i),
                QString::fromLatin1(results[i]) == QLatin1String("OK") ? QStringLiteral("巡检正常") : QStringLiteral("外径偏大"),
                line.id, line.id, line.id, id});
        const QList<QVariantMap> chars = service.Characteristics(id);
        // Read anew for each check, since the previous one has added rows.
        int reading = c.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM Qlt_Check_First_D")).toInt();
        for (const QVariantMap& ch : chars) {
            QVariantMap r;
            quality::FirstArticleService::CopyCharacteristic(ch, r);
            // The readings are written for a standard of 25 and stretched to others. For the
            // length of 120 the factor is 4.8, so 25.01 becomes 120.048, inside its limits, and
            // 25.08 becomes 120.384, above 120.2.
            const double scale = r.value(QStringLiteral("STD_VALUE")).toDouble() / 25.0;
            const QVariantList values{readings[i][0] * scale, readings[i][1] * scale, readings[i][2] * scale};
            // The first three values are stored singly and their average beside them, with 0 if
            // the service gives no average.
            c.exec(QStringLiteral("INSERT INTO Qlt_Check_First_D (ID, Main_id, Check_special_code, Check_special_NAME, STD_VALUE, "
                                  "LEFT_VALUE, RIGHT_VALUE, MAX_VALUE, MIN_VALUE, Tech_code, Tech_name, ck_Num, ACT_VALUE, VALUE2, "
                                  "VALUE3, AverageVALUE, CREATED_BY, CREATION_DATE) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {++reading, id, r.value(QStringLiteral("Check_special_code")), r.value(QStringLiteral("Check_special_NAME")),
                    r.value(QStringLiteral("STD_VALUE")), r.value(QStringLiteral("LEFT_VALUE")), r.value(QStringLiteral("RIGHT_VALUE")),
                    r.value(QStringLiteral("MAX_VALUE")), r.value(QStringLiteral("MIN_VALUE")), r.value(QStringLiteral("Tech_code")),
                    r.value(QStringLiteral("Tech_name")), r.value(QStringLiteral("ck_Num")), values[0], values[1], values[2],
                    quality::FirstArticleService::AverageValue(values).value_or(0), 2, days.date(0)});
        }
        // Submitted once the readings are in, and within the same transaction, so the check is not
        // committed without them.
        service.SubmitPatrol(id, QString::fromLatin1(results[i]));
        tx.commit();
    }

    // First articles of whole orders waiting for the inspector: every open order whose
    // operations have passed theirs, up to three.
    production::FirstArticle first(dm);
    // Requests already waiting count towards the three: with two present, only one more is added.
    int waiting = c.scalar(QStringLiteral("SELECT COUNT(*) FROM Qlt_Check_First WHERE CHECK_TYPE = 'WIP' AND CUR_STATE = '2'")).toInt();
    QList<int> orders;
    // Keeps each order once, in the sequence of its first line.
    for (const Line& l : std::as_const(lines))
        if (!orders.contains(l.order))
            orders << l.order;
    for (int order : std::as_const(orders)) {
        if (waiting >= 3)
            break;
        // An order with a first article in any state is left alone, so a repeated run would not
        // request a second one.
        if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM Qlt_Check_First WHERE CHECK_TYPE = 'WIP' AND WIP_ID = ?"), {order}).toInt() > 0)
            continue;
        // The operations that need their own first article pass it first, as production asks.
        QList<int> pending;
        {
            // A NULL or empty check_state counts as not passed. DISTINCT is needed because the
            // joins can return a line more than once.
            db::Query q = c.query(QStringLiteral("SELECT DISTINCT l.ID FROM WIP_LINES l JOIN inv_items i ON i.ID = l.INV_ITEM_ID "
                                                 "JOIN BOM_PDT_items_Technics t ON t.BOM_PDT_ID = i.BOM_ID AND t.CODE = l.TechCODE "
                                                 "WHERE l.MAIN_ID = ? AND t.CHECKTECH_FIRST = 'Y' "
                                                 "AND COALESCE(l.check_state, '') <> 'Y' ORDER BY l.ID"),
                                  {order});
            while (q.next())
                pending << q.integer(QStringLiteral("ID"));
        }
        for (int line : std::as_const(pending)) {
            int id = 0;
            // Each call runs only if the one before succeeded, since Submit and Inspect need the
            // id of the new request. With no inspectors, value(0) gives an empty name instead of
            // failing as at(0) would.
            if (first.NewOperationRequest(line, &id) == production::FirstArticle::Result::Done
                && first.Submit(id) == production::FirstArticle::Result::Done)
                first.Inspect(id, QStringLiteral("OK"), inspectors.value(0), days.at(-1, 15), QStringLiteral("首件合格"));
        }
        int request = 0;
        // Submitted but not inspected, which is what keeps it waiting. A refused request does not
        // count, so the next order gets its turn.
        if (first.NewOrderRequest(order, &request) == production::FirstArticle::Result::Done
            && first.Submit(request) == production::FirstArticle::Result::Done)
            ++waiting;
    }
}

} // namespace tarn
