/*
 * Spreads cost sums of a period over purchase lines, subcontract lines and work orders, in
 * proportion to the money of each row. An entry is tested by Check against the bases, saved by
 * Store with HaveSet 'N', and later allocated by AllocateRow, which turns it to 'Y' and raises the
 * targets in one transaction. HaveSet is the state the steps share: only 'N' entries can be
 * removed or allocated. AllocateAll takes the waiting entries in id order under a run lock and
 * stops at the first database error.
 */
#include "finance/costs/CostAllocation.h"
#include "finance/costs/CostRunLock.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/FiniteNumber.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <cmath>

namespace tarn::finance {

namespace {

// One allocation target: its rows, the money of a row (null counts as 0) and the period filter
// over (begin, end).
struct ShareTarget {
    // Table, money and filter are pasted into the statement text, so they must remain constants of
    // the code and never come from input.
    const char* table;
    // The same expression is summed for the base and multiplied in the update. The shares add up
    // to the amount only while both use it.
    const char* money;
    // Holds exactly two placeholders, begin before end. TargetBase and AllocateRow bind by
    // position, so another placeholder would upset both.
    const char* filter;
    bool flagsRows; // NewCostIn 'Y' set on the rows raised
};
constexpr ShareTarget PurchaseLines{"PO_LINE_ALL", "UNIT_PRICE * QTY_ACCEPT * VenUnitChgeRate",
                                    "ACT_ACCEPT_DATE > ? AND (ACT_ACCEPT_DATE < ? OR ACT_ACCEPT_DATE IS NULL)", true};
constexpr ShareTarget SubcontractLines{"SC_LINE_ALL", "UNIT_PRICE * QTY_ACCEPT",
                                       "DATE_ACTUAL_START > ? AND (ACT_ACCEPT_DATE < ? OR ACT_ACCEPT_DATE IS NULL)", true};
// An order that has started but not ended still takes a share, while the operation lines below
// count only once they have ended.
constexpr ShareTarget WorkOrders{"WIP_Main", "(ManPrice + MakePrice) * QTY_ACCEPT",
                                 "DATE_ACTUAL_START > ? AND (DATE_ACTUAL_END < ? OR DATE_ACTUAL_END IS NULL)", true};
constexpr ShareTarget OperationLines{"WIP_LINES", "QTY_CHECK_PASSED * (TECH_UNIT_PRICE + TECH_MAKE_PRICE)",
                                     "DATE_ACTUAL_END > ? AND DATE_ACTUAL_END < ?", false};

// The column a share type raises; labour lands on ManPrice_Align of a work order.
QString ShareColumn(const QString& type, const ShareTarget& target)
{
    // The position is the stored type: "1" is Depreciation and "9" is OtherCost. Reordering the
    // list would send existing entries to other columns.
    static const char* const columns[] = {"Depreciation", "Repairs",  "Premiums",  "BusinessCost", "lightWater",
                                          "GasCost",      "RentCost", "transport", "OtherCost"};
    const QString t = type.trimmed().toUpper();
    // The target is recognised by its address, so callers must pass the constant itself and not a
    // copy. ManPrice is part of a work order's weight, and raising it would distort the
    // allocations that follow.
    if (t == QLatin1String("A"))
        return &target == &WorkOrders ? QStringLiteral("ManPrice_Align") : QStringLiteral("ManPrice");
    bool ok = false;
    const int n = t.toInt(&ok);
    // Types such as "0", "10" or "B" give an empty name, which Check and AllocateRow treat as
    // unknown.
    return ok && n >= 1 && n <= 9 ? QString::fromLatin1(columns[n - 1]) : QString();
}

// The value is overwritten even when the text cannot be read, so a default set by the caller does
// not survive a failure.
bool ParseNumber(const QString& text, double& value)
{
    bool ok = false;
    value = os::ReadFiniteNumber(text, &ok);
    return ok;
}

} // namespace

QDateTime CostAllocation::MonthStart(const QDate& day)
{
    return QDateTime(QDate(day.year(), day.month(), 1), QTime(0, 0));
}

// Ends on the last millisecond of the month; daysInMonth takes care of leap years.
QDateTime CostAllocation::MonthEnd(const QDate& day)
{
    return QDateTime(QDate(day.year(), day.month(), day.daysInMonth()), QTime(23, 59, 59, 999));
}

void CostAllocation::DefaultPeriod(QDateTime& begin, QDateTime& end) const
{
    // addMonths shortens the day where needed, so 31 March goes to the end of February and not
    // back into March.
    const QDate previous = dm_.SessionNow().date().addMonths(-1);
    begin = MonthStart(previous);
    end = MonthEnd(previous);
}

// Base and AllocateRow both choose through this function, so the base shown and the base divided
// by follow the same setting.
static const ShareTarget& WorkOrderTarget(TdmUpdata& dm)
{
    return dm.GlobalParams().GetSys302045() ? WorkOrders : OperationLines;
}

// No matching rows, or only null amounts, give 0 rather than null, which callers read as nothing
// to share by.
static double TargetBase(db::Connection& conn, const ShareTarget& target, const QDateTime& begin, const QDateTime& end)
{
    return conn
        .scalar(QStringLiteral("SELECT COALESCE(SUM(%1), 0) FROM %2 WHERE %3")
                    .arg(QLatin1String(target.money), QLatin1String(target.table), QLatin1String(target.filter)),
                {begin, end})
        .toDouble();
}

double CostAllocation::Base(Target target, const QDateTime& begin, const QDateTime& end)
{
    const ShareTarget& t = target == Target::Purchase      ? PurchaseLines
                           : target == Target::Subcontract ? SubcontractLines
                                                           : WorkOrderTarget(dm_);
    return TargetBase(dm_.Data_01(), t, begin, end);
}

CostAllocation::Bases CostAllocation::AllBases(const QDateTime& begin, const QDateTime& end)
{
    // Positional: work orders, subcontract, purchase. All three are plain numbers, so a wrong
    // order would compile unnoticed.
    return {Base(Target::WorkOrders, begin, end), Base(Target::Subcontract, begin, end),
            Base(Target::Purchase, begin, end)};
}

// Returns the message key of the first rule broken, or an empty string for a valid entry.
QString CostAllocation::Check(const NewRow& row, const Bases& bases)
{
    double money = 0;
    if (!ParseNumber(row.money, money) || money <= 0)
        return QStringLiteral("MSG_CostMoney");
    if (ShareColumn(row.shareType, PurchaseLines).isEmpty())
        return QStringLiteral("MSG_CostType");
    if (!row.begin.isValid() || !row.end.isValid() || row.begin >= row.end)
        return QStringLiteral("MSG_CostDates");
    double wip = 0, sc = 0, po = 0;
    if (!ParseNumber(row.wipPercent, wip) || !ParseNumber(row.scPercent, sc) || !ParseNumber(row.poPercent, po))
        return QStringLiteral("MSG_CostPercentSum3");
    // Labour may go to work orders only. The percentages count here even if their boxes are not
    // ticked.
    if (row.shareType.trimmed().toUpper() == QLatin1String("A") && (sc > 0 || po > 0))
        return QStringLiteral("MSG_CostLabourOnly");
    // A hair of rounding over 100 is not a sum above 100.
    if (wip < 0 || sc < 0 || po < 0 || wip + sc + po > 100 + 1e-9)
        return QStringLiteral("MSG_CostPercentRange");
    const int ticked = int(row.wip) + int(row.sc) + int(row.po);
    if (ticked == 0)
        return QStringLiteral("MSG_CostNoTarget");
    // Only ticked targets count. Three shares of 33.333333 make 99.999999 and pass the tolerance,
    // while 33.33 three times makes 99.99 and is refused. Ticked shares of 60 and 30 give the
    // message for two targets.
    const double sum = (row.wip ? wip : 0) + (row.sc ? sc : 0) + (row.po ? po : 0);
    if (std::abs(sum - 100) > 1e-5)
        return ticked == 3   ? QStringLiteral("MSG_CostPercentSum3")
               : ticked == 2 ? QStringLiteral("MSG_CostPercentSum2")
                             : QStringLiteral("MSG_CostPercent1");
    // A target with a share needs a positive base, or its part would stay unallocated. One ticked
    // at 0 percent needs none.
    if (row.wip && wip > 0 && bases.workOrders <= 0)
        return QStringLiteral("MSG_CostWipBase");
    if (row.sc && sc > 0 && bases.subcontract <= 0)
        return QStringLiteral("MSG_CostScBase");
    if (row.po && po > 0 && bases.purchase <= 0)
        return QStringLiteral("MSG_CostPoBase");
    return {};
}

// Ignores the results of parsing, so the row must have passed Check first.
int CostAllocation::Store(const NewRow& row)
{
    double money = 0, wip = 0, sc = 0, po = 0;
    ParseNumber(row.money, money);
    ParseNumber(row.wipPercent, wip);
    ParseNumber(row.scPercent, sc);
    ParseNumber(row.poPercent, po);
    const int id = dm_.GetNextID(QStringLiteral("CostShareList"), QStringLiteral("ID"));
    const auto flag = [](bool on) { return on ? QStringLiteral("Y") : QString(); };
    // The percentage of an unticked target is saved as 0, whatever was typed. HaveSet 'N' makes
    // the entry available to AllocateAll and Remove.
    dm_.Data_01().exec(
        QStringLiteral("INSERT INTO CostShareList (id, ShareBdate, ShareEdate, ShareType, Money, ndWIP, ndSC, ndPO, "
                       "WipPercent, ScPercent, PoPercent, Createdate, CREATED_BY, created_by_Name, HaveSet) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'N')"),
        {id, row.begin, row.end, row.shareType.trimmed().toUpper(), money, flag(row.wip), flag(row.sc), flag(row.po),
         row.wip ? wip : 0.0, row.sc ? sc : 0.0, row.po ? po : 0.0, dm_.SessionNow(), dm_.GlobalParams().GetUserID(),
         dm_.GlobalParams().GetUserName()});
    return id;
}

// The state is tested and the row deleted in one statement, so an entry allocated in the meantime
// is not lost. The query after it only finds out why nothing was deleted.
CostAllocation::Cancel CostAllocation::Remove(int id)
{
    db::Connection& conn = dm_.Data_01();
    if (conn.exec(QStringLiteral("DELETE FROM CostShareList WHERE id = ? AND HaveSet = 'N'"), {id}) == 1)
        return Cancel::Deleted;
    return conn.scalar(QStringLiteral("SELECT 1 FROM CostShareList WHERE id = ?"), {id}).isValid() ? Cancel::Allocated
                                                                                                 : Cancel::NotFound;
}

bool CostAllocation::AllocateRow(int id)
{
    db::Connection& conn = dm_.Data_01();
    db::Transaction tx(conn);
    // Claims the entry: a second call changes no row and returns false, so a cost is never added
    // twice. The claim is committed together with the raises.
    if (conn.exec(QStringLiteral("UPDATE CostShareList SET HaveSet = 'Y' WHERE id = ? AND HaveSet = 'N'"), {id}) != 1) {
        tx.rollback();
        return false;
    }
    db::Query row = conn.query(QStringLiteral("SELECT ShareType, Money, ShareBdate, ShareEdate, ndWIP, ndSC, ndPO, "
                                              "WipPercent, ScPercent, PoPercent FROM CostShareList WHERE id = ?"),
                               {id});
    row.next();
    const QString type = row.text(QStringLiteral("ShareType"));
    const double money = row.number(QStringLiteral("Money"));
    const QDateTime begin = row.value(QStringLiteral("ShareBdate")).toDateTime();
    const QDateTime end = row.value(QStringLiteral("ShareEdate")).toDateTime();
    if (ShareColumn(type, PurchaseLines).isEmpty())
        throw db::DbError(QStringLiteral("unknown share type '%1' of CostShareList row %2").arg(type).arg(id));
    struct Share {
        const ShareTarget* target;
        const char* flag;
        const char* percent;
    };
    const Share shares[] = {{&WorkOrderTarget(dm_), "ndWIP", "WipPercent"},
                            {&SubcontractLines, "ndSC", "ScPercent"},
                            {&PurchaseLines, "ndPO", "PoPercent"}};
    struct Raise {
        const ShareTarget* target;
        double amount;
    };
    QList<Raise> raises;
    for (const Share& s : shares) {
        const double percent = row.number(QLatin1String(s.percent));
        // A sum of 1000 at 60 and 40 percent becomes 600 and 400.
        if (row.text(QLatin1String(s.flag)) == QLatin1String("Y") && percent > 0)
            raises.append({s.target, percent * money / 100});
    }
    for (const Raise& r : raises) {
        const ShareTarget& t = *r.target;
        // Summed again at this point, because the lines may have changed since the entry was
        // checked.
        const double base = TargetBase(conn, t, begin, end);
        if (base <= 0)
            continue; // nothing to share it by: the amount stays unallocated
        const QString column = ShareColumn(type, t);
        // With 600 over a base of 3000 the factor is 0.2, so a row worth 500 gains 100. The gain
        // is added to what the column holds, so several entries accumulate.
        conn.exec(QStringLiteral("UPDATE %1 SET %2 = COALESCE(%2, 0) + ? * COALESCE(%3, 0)%4 WHERE %5")
                      .arg(QLatin1String(t.table), column, QLatin1String(t.money),
                           t.flagsRows ? QStringLiteral(", NewCostIn = 'Y'") : QString(), QLatin1String(t.filter)),
                  {r.amount / base, begin, end});
        // Operation lines are not flagged themselves; the work orders of the same period are
        // flagged instead.
        if (!t.flagsRows)
            conn.exec(QStringLiteral("UPDATE WIP_Main SET NewCostIn = 'Y' WHERE %1").arg(QLatin1String(WorkOrders.filter)),
                      {begin, end});
    }
    tx.commit();
    return true;
}

// Each entry commits on its own. If the second of three fails, the first stays allocated, the
// third stays 'N', and the result holds a count of 1 with the error.
CostAllocation::RunResult CostAllocation::AllocateAll()
{
    RunResult result;
    CostRunLock lock(dm_, dm_.Data_01());
    if (!lock.held()) {
        result.locked = false;
        result.holder = lock.holder();
        return result;
    }
    db::Connection& conn = dm_.Data_01();
    QList<int> ids;
    // The ids are collected before any work starts, so no open result is being read while
    // AllocateRow updates the same table.
    db::Query q = conn.query(QStringLiteral("SELECT id FROM CostShareList WHERE HaveSet = 'N' ORDER BY id"));
    while (q.next())
        ids.append(q.value(0).toInt());
    for (int id : ids) {
        try {
            if (AllocateRow(id))
                ++result.allocated;
        } catch (const db::DbError& e) {
            result.error = e.message();
            break;
        }
    }
    return result;
}

// Sets empty, zero and negative unit factors to 1 and returns the number of rows changed. It works
// on the inventory transaction details, not on the purchase lines weighed above.
int CostAllocation::RepairUnitFactors()
{
    return dm_.Data_01().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET VenUnitChgeRate = 1 "
                                             "WHERE VenUnitChgeRate IS NULL OR VenUnitChgeRate <= 0"));
}

} // namespace tarn::finance
