/*
 * Seeds demand from three sources and runs order planning over it. Independent demands go in
 * through TIndDemandData, a person item request by plain SQL, and open lines of existing orders
 * are only marked with NeedPlan. TOmPlanData then generates a plan, which is named and submitted.
 * The steps share one TdmUpdata attached to the caller's connection, and planning comes last so
 * that the rows written before it are already in place.
 */
#include "DemoPlanning.h"
#include "DemoDay.h"
#include "DemoModule.h"
#include "DemoText.h"
#include "planning/demand/TIndDemandData.h"
#include "planning/demand/TOmPlanData.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/os/Operator.h"
#include <QDir>

namespace tarn {

void AddDemoPlanning(db::Connection& conn)
{
    const DemoDays days(conn);
    // A single header of ORDER_TYPE 2 ends the run here, so the request and the plan are not added
    // again either.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Headers WHERE ORDER_TYPE = 2")).toInt() > 0)
        return;
    QVariantList items;
    {
        db::Query q = conn.query(QStringLiteral("SELECT ID FROM inv_items WHERE SELL_ITEM_FLAG = 'Y' ORDER BY CODE"));
        while (q.next() && items.size() < 3)
            items << q.value(0);
    }
    // Checked before the first write, so too few saleable items leave the database as it was.
    if (items.size() < 2)
        return;
    QuietOperator quiet;
    TdmUpdata dm(quiet, QDir::tempPath());
    AttachDemoModule(dm, conn, days.at(-2, 9));
    SignInDemoStoreman(dm);
    dm.GlobalParams().SetCanEdit(true);
    db::Connection& c = dm.Data_01();

    // Independent demands, entered as the form enters them.
    struct Demand {
        const char* customer;
        const char* name;
        const char* agent;
        const char* comment;
        // Needs at least one entry, with the latest date last: the header's requested date is
        // taken from lines.last(), day 39 for D-ZZ.
        QList<QPair<double, QDate>> lines;
    };
    const Demand demands[] = {
        {"D-ZZ", "总装车间", "lisi", "总装车间备库", {{5, days.date(25)}, {8, days.date(39)}}},
        {"D-XS", "销售部", "zhangsan", "展会样机", {{2, days.date(18)}}},
    };
    planning::TIndDemandData ind(dm);
    int n = 0;
    for (const Demand& d : demands) {
        ind.createNew();
        db::DataSet& h = ind.header();
        h.setValue(0, QStringLiteral("CUSTOMER_CODE"), U(d.customer));
        h.setValue(0, QStringLiteral("CUSTOMER_NAME"), U(d.name));
        h.setValue(0, QStringLiteral("SalesAgentName"), U(d.agent));
        h.setValue(0, QStringLiteral("COMMENT"), U(d.comment));
        h.setValue(0, QStringLiteral("DATE_REQUESTED_CURRENT"), QDateTime(d.lines.last().second, QTime(0, 0)));
        for (const auto& l : d.lines) {
            const int row = ind.appendLine();
            // n runs on across the demands: with three items the lines get items 0, 1 and 2, with
            // two they get 0, 1 and 0. The item is applied first, so the quantity, class and date
            // set below are the ones that stand.
            ind.ApplyItem(row, items.at(n++ % items.size()).toInt());
            ind.lines().setValue(row, QStringLiteral("ORDER_QUANTITY"), l.first);
            ind.lines().setValue(row, QStringLiteral("ItemClass"), QStringLiteral("1"));
            ind.lines().setValue(row, QStringLiteral("REQUESTED_DATE_CUR"), QDateTime(l.second, QTime(0, 0)));
        }
        ind.save();
    }

    // A person item request approved for the plan (the protective items of the flows).
    if (c.tableExists(QStringLiteral("person_item_transactions_main"))) {
        const int header = c.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) + 1 FROM person_item_transactions_main")).toInt();
        const int line = c.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) + 1 FROM person_item_transactions_detail")).toInt();
        const QVariant itemId = c.scalar(QStringLiteral("SELECT MIN(ID) FROM inv_items WHERE CODE LIKE 'FZ-%'"));
        // MIN over no rows gives NULL, so without an FZ- item neither the header nor its line is
        // written.
        if (!itemId.isNull()) {
            c.exec(QStringLiteral("INSERT INTO person_item_transactions_main (ID, Transaction_type, CUR_STATE, EditDept, "
                                  "Need_byCode, CREATED_BY, CREATED_byCode, CREATED_byName, CREATION_DATE) "
                                  "VALUES (?, 'O', '4', '10101', 'E0010', 2, 'zhangsan', 'zhangsan', ?)"),
                   {header, days.at(-5, 10)});
            // Code and name are selected from inv_items by the same ID, so the line agrees with
            // its item.
            c.exec(QStringLiteral("INSERT INTO person_item_transactions_detail (ID, HEADER_ID, empid, ITEM_ID, ITEM_CODE, "
                                  "ITEM_NAME, QUANTITY, NEED_DATE) SELECT ?, ?, 2, ID, CODE, NAME, 20, ? FROM inv_items WHERE ID = ?"),
                   {line, header, days.at(16, 0), itemId});
        }
    }

    // The approved orders and forecasts still open wait for planning.
    c.exec(QStringLiteral("UPDATE OM_So_Lines SET NeedPlan = 'Y' WHERE NeedPlan IS NULL "
                          "AND ORDER_QUANTITY - COALESCE(CANCELLED_QUANTITY, 0) - COALESCE(SHIPPED_QUANTITY, 0) > 0 "
                          "AND HEADER_ID IN (SELECT ID FROM OM_So_Headers WHERE (ORDER_TYPE = 1 AND CURRENT_STATE = '4') "
                          "OR (ORDER_TYPE = 10 AND CURRENT_STATE IN ('4', '5')))"));
    planning::TOmPlanData plan(dm);
    plan.ReadPlanFlag();
    const auto made = plan.Generate(QStringLiteral("0"), true);
    // A plan without lines is neither named nor submitted. The name uses day -2, the day the
    // module was attached with.
    if (made.planId > 0 && made.lines > 0) {
        c.exec(QStringLiteral("UPDATE OM_SCHEDULE_MAIN SET COMMENT = ? WHERE id = ?"),
               {QString(DemoWeekName(days.date(-2)) + QStringLiteral("经营计划")), made.planId});
        plan.Submit(made.planId);
    }
}

} // namespace tarn
