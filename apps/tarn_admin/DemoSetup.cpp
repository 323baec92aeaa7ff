/*
 * Gives the demo database its transport costs between places and its report templates.
 * AddDemoSetup attaches a data module to the connection and runs the two parts one after the
 * other, each in a transaction of its own. There is no common "done" check: each part looks at
 * what is already stored and adds what it lacks, so the step can be repeated.
 */
#include "DemoSetup.h"
#include "DemoDay.h"
#include "DemoText.h"
#include "DemoModule.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "platform/report/TemplateStore.h"
#include "shared/TdmUpdata.h"
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>

namespace tarn {

namespace {

// Cost of moving goods between two demo places (yuan a tonne), the same both ways.
struct Link {
    const char* from;
    const char* to;
    double cost;
    bool moveable;
    const char* comment;
};

// Each pair is listed once, in either direction; AddTransportCosts writes the row for the way back
// itself.
const Link Links[] = {
    {"深圳", "佛山", 60, true, "珠三角短途汽运"},
    {"上海", "苏州", 45, true, "长三角短途汽运"},
    {"深圳", "上海", 380, true, "干线物流"},
    {"苏州", "天津", 320, true, "干线物流"},
    {"上海", "天津", 300, true, "铁路联运"},
    {"佛山", "天津", 560, false, "不直发，经深圳中转"},
};

void AddTransportCosts(TdmUpdata& dm)
{
    db::Connection& conn = dm.Data_01();
    db::Transaction tx(conn);
    dm.SyncAddressCost(); // the (place, place) rows
    // A single row between two different places, whoever entered it, keeps the whole list out, so
    // costs already maintained are not mixed with the demo's.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM BAS_ADDRESS_COST WHERE ADDRESS_START <> ADDRESS_END")).toInt() == 0) {
        QSet<QString> places;
        db::Query q = conn.query(QStringLiteral("SELECT DISTINCT Xmnr FROM DMXM WHERE Main_id = 42"));
        while (q.next())
            places.insert(q.text(QStringLiteral("Xmnr")));
        // A link is written only when both its places are in the address list read above; one
        // missing end drops both directions.
        for (const Link& l : Links) {
            if (!places.contains(U(l.from)) || !places.contains(U(l.to)))
                continue;
            // The 60 between 深圳 and 佛山 becomes two rows, one for each direction, with the same
            // cost, flag and comment.
            for (const auto& [start, end] : {std::pair{l.from, l.to}, std::pair{l.to, l.from}})
                conn.exec(QStringLiteral("INSERT INTO BAS_ADDRESS_COST (ADDRESS_START, ADDRESS_END, MOVE_COST, MOVEABLE, "
                                         "COMMENT, CREATION_DATE, CREATED_BY) VALUES (?, ?, ?, ?, ?, ?, 1)"),
                          {U(start), U(end), l.cost, l.moveable ? QStringLiteral("Y") : QStringLiteral("N"),
                           U(l.comment), dm.SessionNow()});
        }
    }
    tx.commit();
}

// The template files shipped in the program's report folder (built into this tool).
void AddShippedTemplates(TdmUpdata& dm)
{
    db::Connection& conn = dm.Data_01();
    db::Transaction tx(conn);
    QDirIterator it(QStringLiteral(":/Report"), {QStringLiteral("*.rmf")}, QDir::Files);
    QStringList files;
    while (it.hasNext())
        files << it.next();
    // A directory iterator promises no order; sorting makes the templates receive their IDs in
    // order of file name.
    files.sort();
    for (const QString& path : files) {
        const QString name = QFileInfo(path).fileName();
        // Templates are matched by file name alone, so one already stored keeps its content even
        // when the shipped file differs.
        if (report::FindReportID(conn, name) != 0)
            continue;
        QFile file(path);
        // Throwing here leaves the function before the commit, so no partial set of templates is
        // committed.
        if (!file.open(QIODevice::ReadOnly))
            throw db::DbError(QStringLiteral("cannot read the shipped template ") + name);
        report::InsertReport(conn, dm.GetNextID(QStringLiteral("PRT_Report"), QStringLiteral("ID")), name,
                             QStringLiteral("admin"), file.readAll());
    }
    // The administrator's own description of a template the page does not describe.
    conn.exec(QStringLiteral("UPDATE PRT_Report SET DESCRIPTION = ? WHERE ReportName = 'Sys_UserAuditList.rmf' "
                             "AND (DESCRIPTION IS NULL OR DESCRIPTION = '')"),
              {U("用户登录记录")});
    tx.commit();
    // Follows the commit, when the new templates and the description set above are already stored.
    dm.FillReportDescriptions();
}

} // namespace

void AddDemoSetup(db::Connection& conn)
{
    const DemoDays days(conn);
    QuietOperator op;
    TdmUpdata dm(op, QDir::tempPath());
    // Must precede both parts, which work through the module's connection; the cost rows also take
    // their creation date from its session time.
    AttachDemoModule(dm, conn, days.at(-6, 9, 30));
    AddTransportCosts(dm);
    AddShippedTemplates(dm);
}

} // namespace tarn
