/*
 * Turns the counter rows of Menu_dept and Menu into the logged-in operator's list of open work.
 * Build drives it: it sets the session date, derives from name, ID and department which functions
 * to filter on, then has ReadSource append the department rows and after them the global rows to
 * entries_. RightsRows alone reads the rights table, for Build and for the two list getters, so a
 * failed read reaches all three as an empty set. The getters query anew on each call and leave
 * entries_ alone.
 */
#include "shell/TWorkList.h"
#include "platform/db/Dialect.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"
#include "shell/ShellLog.h"
#include "shell/TMenuRights.h"
#include <QSet>

namespace tarn {

namespace {

// A session date must lie after this day number (1927-05-18); an earlier server clock is not
// believed.
constexpr double EarliestSessionDay = 10000;

} // namespace

bool TWorkList::IsAllDepartmentsView(const QString& userName)
{
    return userName.toUpper() == QLatin1String("ADMIN");
}

void TWorkList::RefreshSessionDate()
{
    // A clock at or before the limit leaves the session date as it was.
    const double today = db::ToDayNumber(dm_.Data_01().serverNow());
    if (today > EarliestSessionDay)
        dm_.GlobalParams().SetToday(today);
}

QList<int> TWorkList::GetDeptChain()
{
    return TMenuRights(dm_.Data_01()).DeptChain(dm_.GlobalParams().GetDeptID());
}

std::vector<TWorkList::RightsRow> TWorkList::RightsRows()
{
    std::vector<RightsRow> rows;
    try {
        // With no department there would be nothing to put into IN (), so the method returns
        // before the SQL is built.
        const QList<int> chain = GetDeptChain();
        if (chain.isEmpty())
            return rows;
        QVariantList values;
        for (int d : chain)
            values << d;
        // DISTINCT compares whole records, not workNum, so a function granted to two departments
        // still comes back twice, possibly with different can_read values.
        db::Query q = dm_.Data_01().query(QStringLiteral("SELECT DISTINCT b.* FROM User_level_New b WHERE b.DEPT_ID IN (%1) "
                                                         "AND LENGTH(RTRIM(b.workNum)) = 6 ORDER BY b.workNum")
                                              .arg(db::Placeholders(values.size())),
                                          values);
        while (q.next()) {
            const QString workNum = q.text(QStringLiteral("workNum")).trimmed();
            if (workNum.isEmpty())
                continue;
            rows.push_back({workNum, q.text(QStringLiteral("can_read")).trimmed().toUpper() == QLatin1String("Y")});
        }
    } catch (const db::DbError& e) {
        // An unreadable rights table counts as no rights.
        qCWarning(lcShell).noquote() << "work list: rights not read:" << e.message();
        // The error may come midway through the fetch; rows already collected are dropped, so that
        // callers see all the rights or none.
        rows.clear();
    }
    return rows;
}

bool TWorkList::ReadsEveryFunction() const
{
    const TGlobalParams& gp = dm_.GlobalParams();
    return TMenuRights::IsAdminName(gp.GetUserName()) || gp.GetUserID() == TMenuRights::FirstAdministratorID;
}

QStringList TWorkList::GetRightsFunctionList()
{
    QStringList list;
    for (const RightsRow& r : RightsRows())
        list << r.workNum;
    return list;
}

QStringList TWorkList::GetReadableFunctionList()
{
    const bool all = ReadsEveryFunction();
    QStringList list;
    for (const RightsRow& r : RightsRows())
        if (all || r.canRead)
            list << r.workNum;
    return list;
}

bool TWorkList::Build()
{
    // Cleared before the first return, so a false result leaves no entries of an earlier build
    // behind.
    entries_.clear();
    RefreshSessionDate();
    const TGlobalParams& gp = dm_.GlobalParams();
    const bool allDepartments = IsAllDepartmentsView(gp.GetUserName());

    // The functions to list: every one for an operator who may read them all in the view of
    // every department, else the readable ones of the chain's rights rows.
    const bool filtered = !(allDepartments && ReadsEveryFunction());
    // Stays empty when filtered is false; then neither query gets an IN clause.
    QStringList functions;
    if (filtered) {
        const std::vector<RightsRow> rows = RightsRows();
        if (rows.empty() && !allDepartments)
            return false;
        const bool all = ReadsEveryFunction();
        QSet<QString> listed;
        // A row that may not be read is skipped without entering the set. If 010203 comes first
        // with N and then with Y, the second row still lists it; two Y rows list it once.
        for (const RightsRow& r : rows)
            if ((all || r.canRead) && !listed.contains(r.workNum)) {
                listed.insert(r.workNum);
                functions << r.workNum;
            }
        // This return also keeps an empty IN list out of both queries.
        if (functions.isEmpty())
            return true; // rights rows, but none to read: nothing to list
    }

    QString inFunctions;
    QVariantList functionValues;
    if (filtered) {
        // Both queries name their table a, so the one fragment fits either. Three functions give
        // three placeholders, filled by three values in the same order.
        inFunctions = QStringLiteral(" AND a.BH IN (%1)").arg(db::Placeholders(functions.size()));
        for (const QString& f : std::as_const(functions))
            functionValues << f;
    }
    QString deptSql = QStringLiteral("SELECT * FROM Menu_dept a WHERE a.WORK_NUM > 0");
    QVariantList deptValues;
    if (!allDepartments) {
        deptSql += QStringLiteral(" AND a.deptCode = ?");
        deptValues << gp.GetDeptCode();
    }
    // Values are bound by position: the department code belongs to the first placeholder, the
    // functions to those after it.
    ReadSource(deptSql + inFunctions + QStringLiteral(" ORDER BY a.BH, a.deptCode"), deptValues + functionValues, true);
    ReadSource(QStringLiteral("SELECT * FROM Menu a WHERE a.WORK_NUM > 0") + inFunctions + QStringLiteral(" ORDER BY a.BH"),
               functionValues, false);
    return true;
}

void TWorkList::ReadSource(const QString& sql, const QVariantList& values, bool department)
{
    // All rows are fetched and the query object is gone at the end of the inner block, before the
    // loop below hands the same connection to the rights loader.
    std::vector<WorkListEntry> rows;
    {
        db::Query q = dm_.Data_01().query(sql, values);
        while (q.next()) {
            WorkListEntry e;
            e.caption = q.text(QStringLiteral("MC")).trimmed();
            e.count = q.integer(QStringLiteral("WORK_NUM"));
            e.lastOpBy = q.text(QStringLiteral("LAST_OP_BY")).trimmed();
            e.lastOpDate = q.dateTime(QStringLiteral("LAST_OP_DATE"));
            e.code = q.text(QStringLiteral("Btn_lab")).trimmed();
            e.bh = q.text(QStringLiteral("BH")).trimmed();
            // The global query passes false here, which leaves deptCode empty and so marks the
            // entry as global.
            if (department)
                e.deptCode = q.text(QStringLiteral("deptCode")).trimmed();
            rows.push_back(std::move(e));
        }
    }
    const TGlobalParams& gp = dm_.GlobalParams();
    for (WorkListEntry& e : rows) {
        // The equipment dispatch counts its work live, by the operator's add right on that
        // function (the session holds the rights of whatever function opened last); a live
        // count of 0 means no work.
        int live = -1;
        if (e.code.compare(QLatin1String("MESEQPWKSCH"), Qt::CaseInsensitive) == 0) {
            const bool canAdd =
                TMenuRights(dm_.Data_01()).Load(gp.GetUserName(), gp.GetUserID(), gp.GetDeptID(), e.bh).canAdd;
            live = dm_.CountEquipmentWork(e.code, canAdd);
        }
        if (live == 0)
            continue;
        if (live > 0)
            e.count = live;
        entries_.push_back(std::move(e));
    }
}

} // namespace tarn
