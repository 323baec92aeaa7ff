/*
 * Puts the firmed WO-WF- orders on machines, then takes them through work tickets and
 * first-article checks. Two SQL updates give the operations their machine and its name; they come
 * first because tickets are then created by filtering on that machine code. The first-article part
 * works from the same orders but does not depend on the tickets. A ticket or request that cannot
 * be made is skipped, and the rest carries on.
 */
#include "DemoDispatch.h"
#include "DemoDay.h"
#include "DemoModule.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/os/Operator.h"
#include "production/dispatch/Dispatch.h"
#include "production/firstarticle/FirstArticle.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include "shared/FormKit.h"
#include <QDir>

namespace tarn {

void AddDemoDispatch(db::Connection& conn)
{
    // A ticket line of one of these orders marks the step as done, so the function leaves before
    // it signs anyone in or changes a machine.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_TECH_OPOR t JOIN WIP_Main w ON w.id = t.WIP_ID "
                                   "WHERE w.WIP_CODE LIKE 'WO-WF-%'"))
            .toInt()
        > 0)
        return;
    const DemoDays days(conn);
    QuietOperator quiet;
    TdmUpdata dm(quiet, QDir::tempPath());
    AttachDemoModule(dm, conn, days.at(0, 9));
    dm.LoadSysParams();
    TGlobalParams& gp = dm.GlobalParams();
    SignInDemoPlanner(gp);
    gp.SetCanAdd(true);
    db::Connection& c = dm.Data_01();

    // The firmed orders' operations on the benchmark machine of their process.
    c.exec(QStringLiteral("UPDATE WIP_LINES SET Equip_CODE = (SELECT MIN(t.Equip_CODE) FROM WIP_EQUIPMENT_Technics t "
                          "WHERE t.CODE = WIP_LINES.TechCODE AND t.DEFAULT_EQUEIPMENT = 'Y'), "
                          "equipID = (SELECT MIN(t.Equip_id) FROM WIP_EQUIPMENT_Technics t "
                          "WHERE t.CODE = WIP_LINES.TechCODE AND t.DEFAULT_EQUEIPMENT = 'Y') "
                          "WHERE MAIN_ID IN (SELECT id FROM WIP_Main WHERE WIP_CODE LIKE 'WO-WF-%' AND CUR_State IN ('5', '6')) "
                          "AND EXISTS (SELECT 1 FROM WIP_EQUIPMENT_Technics t WHERE t.CODE = WIP_LINES.TechCODE "
                          "AND t.DEFAULT_EQUEIPMENT = 'Y')"));
    // Runs second because it looks the name up by the Equip_CODE just written. It has no state
    // condition, so it also refreshes the names of WO-WF- operations outside states 5 and 6 that
    // already have a machine; a code not found in WIP_EQUIPMENT gives a null name.
    c.exec(QStringLiteral("UPDATE WIP_LINES SET Equip_NAME = (SELECT e.NAME FROM WIP_EQUIPMENT e WHERE e.CODE = WIP_LINES.Equip_CODE) "
                          "WHERE Equip_CODE IS NOT NULL AND MAIN_ID IN (SELECT id FROM WIP_Main WHERE WIP_CODE LIKE 'WO-WF-%')"));

    // One ticket per machine with its first operator, the first machine's ticket finished; the
    // last machine's operations are left to schedule.
    QStringList machines;
    {
        db::Query q = c.query(QStringLiteral("SELECT DISTINCT l.Equip_CODE FROM WIP_LINES l JOIN WIP_Main w ON w.id = l.MAIN_ID "
                                             "WHERE w.WIP_CODE LIKE 'WO-WF-%' AND w.CUR_State IN ('5', '6') "
                                             "AND l.Equip_CODE IS NOT NULL ORDER BY l.Equip_CODE"));
        while (q.next())
            machines << q.text(QStringLiteral("Equip_CODE"));
    }
    // With machines A, B and C, tickets are tried for A and B. A single machine is kept, as
    // otherwise no ticket would be made at all.
    if (machines.size() > 1)
        machines.removeLast();
    production::Dispatch dispatch(dm, LoadedRights(dm).canAdd);
    int ticketNo = 0;
    for (const QString& machine : machines) {
        production::DispatchFilter f;
        f.begin = days.date(-90);
        f.end = days.date(90);
        f.equipCode = machine;
        production::WorkTicket ticket;
        // A machine without open operations between 90 days back and 90 days ahead gives no ticket
        // or an empty one, and is passed over.
        if (dispatch.CreateTicket(f, ticket) != production::Dispatch::Create::Made || ticket.lines.isEmpty())
            continue;
        const QList<QVariantMap> operators = dispatch.Operators(ticket.equipId());
        if (!operators.isEmpty())
            dispatch.ChooseOperator(ticket, operators.first().value(QStringLiteral("id")).toInt());
        // The counter rises only after a successful save, because && stops at a failed one. So the
        // ticket marked 'Y' is the first one saved: if machine A's ticket fails and B's is saved,
        // B's gets the mark.
        if (dispatch.SaveTicket(ticket) == production::Dispatch::Save::Saved && ++ticketNo == 1)
            c.exec(QStringLiteral("UPDATE WIP_TECH_OPOR_MAIN SET UPDATE_TO_NEXT = 'Y' WHERE ID = ?"),
                   {ticket.header.value(QStringLiteral("id"))});
    }

    // First articles of the operations of the first firmed order, one in each state.
    QList<int> lines;
    {
        db::Query q = c.query(QStringLiteral("SELECT l.ID FROM WIP_LINES l JOIN WIP_Main w ON w.id = l.MAIN_ID "
                                             "WHERE w.WIP_CODE LIKE 'WO-WF-%' AND w.CUR_State IN ('5', '6') "
                                             "ORDER BY w.WIP_CODE, l.TECH_SN_NUM, l.ID"));
        while (q.next())
            lines << q.integer(QStringLiteral("ID"));
    }
    production::FirstArticle first(dm);
    // Indexed by request number: 0 stays unsubmitted, 1 is submitted, 2 (OK) and 3 (NG) are also
    // inspected, 4 (OK) and 5 (NG) are closed as well. A null entry means no inspection.
    const char* const results[] = {nullptr, nullptr, "OK", "NG", "OK", "NG"};
    // The modulo reuses operations when there are fewer than six: with four, requests 4 and 5 go
    // to the operations at 0 and 1 again.
    for (int i = 0; i < 6 && !lines.isEmpty(); ++i) {
        int id = 0;
        if (first.NewOperationRequest(lines.at(i % lines.size()), &id) != production::FirstArticle::Result::Done)
            continue;
        if (i >= 1)
            first.Submit(id);
        if (results[i]) {
            first.AddMeasuredLine(id);
            // The remark follows the parity of i, which has to match the results table: OK stands
            // at 2 and 4, NG at 3 and 5. The inspections fall at 12, 13, 14 and 15 o'clock.
            first.Inspect(id, QString::fromLatin1(results[i]), QStringLiteral("李检"), days.at(0, 10 + i),
                          i % 2 == 0 ? QStringLiteral("首件合格") : QStringLiteral("外径超差"));
        }
        if (i >= 4)
            first.CloseInspected(id, true);
    }
    // A whole order's first article, once its operations passed theirs.
    const int order = c.scalar(QStringLiteral("SELECT MIN(id) FROM WIP_Main WHERE WIP_CODE LIKE 'WO-WF-%' AND CUR_State IN ('5', '6')"))
                          .toInt();
    int request = 0;
    if (order > 0 && first.NewOrderRequest(order, &request) == production::FirstArticle::Result::Done)
        first.Submit(request);
}

} // namespace tarn
