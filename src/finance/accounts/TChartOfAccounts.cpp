/*
 * Reads and edits the account tree in FS_finance_MAIN and keeps the running balances stored on the
 * voucher lines. PZChangeDate on the account row links the two: it tells UpdateRunningBalances
 * from which day an account must be recomputed, and whoever changes an earlier line has to lower
 * it. Rename and Delete check first to pick a message, then repeat the decisive conditions in the
 * writing statement. DetailSql and DetailValues form a pair and must be given the same filter.
 */
#include "finance/accounts/TChartOfAccounts.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QDateTime>

namespace tarn::finance {
namespace {

// A money column as whole millionths, so that sums are exact integers on both databases.
QString ChartMillionths(const QString& column)
{
    // NULL counts as 0, and anything past the sixth decimal is rounded: 12.345 becomes 12345000.
    return QStringLiteral("CAST(ROUND(COALESCE(%1, 0) * 1000000) AS BIGINT)").arg(column);
}

QDateTime DayStart(const QDate& d) { return QDateTime(d, QTime(0, 0)); }

} // namespace

QList<TChartOfAccounts::Node> TChartOfAccounts::Children(int parent)
{
    // The subquery counts the sub-accounts along with each account, so the tree can tell which
    // nodes open without a further query for each node.
    QList<Node> nodes;
    db::Query q = dm_.Data_01().query(
        QStringLiteral("SELECT a.id, a.code, a.name, (SELECT COUNT(*) FROM FS_finance_MAIN c WHERE c.PARENT = a.id) AS kids "
                       "FROM FS_finance_MAIN a WHERE a.PARENT = ? ORDER BY a.code, a.id"),
        {parent});
    while (q.next())
        nodes << Node{q.integer(QStringLiteral("id")), q.text(QStringLiteral("code")), q.text(QStringLiteral("name")),
                      q.integer(QStringLiteral("kids")) > 0};
    return nodes;
}

bool TChartOfAccounts::HasChildren(int id)
{
    return dm_.Data_01().scalar(QStringLiteral("SELECT COUNT(*) FROM FS_finance_MAIN WHERE PARENT = ?"), {id}).toInt() > 0;
}

int TChartOfAccounts::NewAccount(int parent, const QString& code, const QString& name, ChartRefusal* refusal)
{
    const QString c0 = code.trimmed(), n0 = name.trimmed();
    // An account cannot be added at the top level, since a parent of 0 or less also returns 0 with
    // the refusal left untouched.
    if (c0.isEmpty() || n0.isEmpty() || parent <= 0)
        return 0;
    db::Connection& c = dm_.Data_01();
    db::Transaction tx(c);
    // The parent's row stays locked to the end of the transaction, so two sub-accounts being added
    // to the same parent go one after the other.
    db::Query p = c.query(QStringLiteral("SELECT KMXZ, CLASSNUM FROM FS_finance_MAIN WHERE id = ?") + c.dialect().forUpdate(),
                          {parent});
    if (!p.next())
        return 0;
    const QString nature = p.text(QStringLiteral("KMXZ"));
    const int level = p.integer(QStringLiteral("CLASSNUM")) + 1;
    // The code must be new in the whole chart, not just under this parent, because Delete finds
    // the lines of an account by its code.
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM FS_finance_MAIN WHERE code = ?"), {c0}).toInt() > 0) {
        if (refusal)
            *refusal = {QStringLiteral("frmtv_fs_finaceNew"), QStringLiteral("MSG07")};
        return 0;
    }
    const int id = dm_.GetNextID(c, QStringLiteral("FS_finance_MAIN"), QStringLiteral("ID"));
    if (id <= 0)
        return 0;
    const TGlobalParams& gp = dm_.GlobalParams();
    c.exec(QStringLiteral("INSERT INTO FS_finance_MAIN (id, PARENT, code, name, KMXZ, CLASSNUM, ActState, AddUpType, "
                          "OP_CLASS, CREATION_DATE, CREATED_BY) VALUES (?, ?, ?, ?, ?, ?, 'Y', 'A', 1, ?, ?)"),
           {id, parent, c0, n0, nature, level, dm_.Today(), gp.GetUserID()});
    // A posting account hands its bookings and roles to its first sub-account.
    c.exec(QStringLiteral("UPDATE FS_finance_pz_Detail SET KM_ID = ?, km_code = ?, km_name = ? WHERE KM_ID = ?"),
           {id, c0, n0, parent});
    // Both handovers run for every new account. Once the first sub-account has taken over, they
    // match no rows unless something was booked on the parent again.
    c.exec(QStringLiteral("UPDATE FnAcFetch SET Km_id = ?, km_code = ?, km_name = ? WHERE Km_id = ?"), {id, c0, n0, parent});
    dm_.LogOperation(c, 10003, dm_.GetMsg(QStringLiteral("frmtv_bas"), QStringLiteral("MSG04")) + c0 + QLatin1Char('_') + n0);
    tx.commit();
    return id;
}

ChartRefusal TChartOfAccounts::Rename(int id, const QString& name)
{
    const QString n0 = name.trimmed();
    db::Connection& c = dm_.Data_01();
    // The fragment brings its own placeholder, so a statement that uses it binds the id once more.
    const QString lines = QStringLiteral("(SELECT COUNT(*) FROM FS_finance_pz_Detail WHERE KM_ID = ?)");
    if (c.scalar(QStringLiteral("SELECT ") + lines, {id}).toInt() >= 2)
        return {QStringLiteral("frmtv_fs_finace"), QStringLiteral("MSG05")};
    const QString old = c.scalar(QStringLiteral("SELECT name FROM FS_finance_MAIN WHERE id = ?"), {id}).toString().trimmed();
    // An empty or unchanged name counts as success: nothing is written or logged, and the empty
    // refusal answers ok() with true.
    if (n0.isEmpty() || n0 == old)
        return {};
    const TGlobalParams& gp = dm_.GlobalParams();
    db::Transaction tx(c);
    // The count again in the same statement: a second line booked meanwhile refuses it.
    if (c.exec(QStringLiteral("UPDATE FS_finance_MAIN SET name = ?, LAST_UPDATE_DATE = ?, LAST_UPDATED_BY = ?, "
                              "LAST_LOGIN_ID = ? WHERE id = ? AND ")
                   + lines + QStringLiteral(" < 2"),
               {n0, dm_.Today(), gp.GetUserID(), gp.GetLoginLogID(), id, id})
        == 0)
        return {QStringLiteral("frmtv_fs_finace"), QStringLiteral("MSG05")};
    dm_.LogOperation(c, 10004,
                     dm_.GetMsg(QStringLiteral("frmtv_bas"), QStringLiteral("MSG01")) + old
                         + dm_.GetMsg(QStringLiteral("frmtv_bas"), QStringLiteral("MSG02")) + n0);
    tx.commit();
    return {};
}

ChartRefusal TChartOfAccounts::Delete(int id)
{
    db::Connection& c = dm_.Data_01();
    // The order of the checks decides which message is given: a fixed account with sub-accounts is
    // refused for the sub-accounts.
    if (HasChildren(id))
        return {QStringLiteral("frmtv_fs_finace"), QStringLiteral("MSG15")};
    // Account 6 is still refused here, while 7 goes on to the next check.
    if (id <= LastFixedAccount)
        return {QStringLiteral("frmElevBaseInfo"), QStringLiteral("MSG14")};
    // Lines are matched by the account's code, not by KM_ID, so a line that carries the code
    // blocks the deletion even when its KM_ID names another account.
    const QString used = QStringLiteral("EXISTS (SELECT 1 FROM FS_finance_pz_Detail l WHERE l.km_code = "
                                        "(SELECT a.code FROM FS_finance_MAIN a WHERE a.id = ?))");
    if (c.scalar(QStringLiteral("SELECT CASE WHEN ") + used + QStringLiteral(" THEN 1 ELSE 0 END"), {id}).toInt() == 1)
        return {QStringLiteral("frmtv_fs_finace"), QStringLiteral("MSG16")};
    // The same conditions in the statement: a line or sub-account added meanwhile keeps it.
    if (c.exec(QStringLiteral("DELETE FROM FS_finance_MAIN WHERE id = ? AND id > ? AND NOT EXISTS (SELECT 1 FROM "
                              "FS_finance_MAIN s WHERE s.PARENT = ?) AND NOT ")
                   + used,
               {id, LastFixedAccount, id, id})
        == 0)
        return {QStringLiteral("frmtv_fs_finace"), QStringLiteral("MSG16")};
    return {};
}

void TChartOfAccounts::RecomputeFromFirstLine(int id)
{
    // With no change day, UpdateRunningBalances finds no restart, carries 0 and goes over every
    // line of the account.
    dm_.Data_01().exec(QStringLiteral("UPDATE FS_finance_MAIN SET PZChangeDate = NULL WHERE id = ?"), {id});
}

int TChartOfAccounts::UpdateRunningBalances()
{
    db::Connection& c = dm_.Data_01();
    db::Transaction tx(c);
    // The chart rows of the accounts with lines, locked in id order: voucher entry lowering a
    // restart day waits for this update instead of being overwritten by it.
    QList<QPair<int, QDateTime>> accounts;
    {
        // Accounts without lines are not chosen, so their PZChangeDate stays as it is. The braces
        // end this query before the updates start on the same connection.
        db::Query q = c.query(QStringLiteral("SELECT id, PZChangeDate FROM FS_finance_MAIN WHERE id IN "
                                             "(SELECT DISTINCT KM_ID FROM FS_finance_pz_Detail) ORDER BY id")
                              + c.dialect().forUpdate());
        while (q.next())
            accounts << qMakePair(q.integer(QStringLiteral("id")), q.dateTime(QStringLiteral("PZChangeDate")));
    }
    // Undated lines come first, then the order is by date and id; the carry query below must
    // follow the same order reversed. JF_MONEY 100 followed by DF_MONEY 130 gives the sums
    // 100000000 and -30000000.
    const QString bal = QStringLiteral("SUM(%1 - %2) OVER (ORDER BY CASE WHEN pz_date IS NULL THEN 0 ELSE 1 END, pz_date, id "
                                       "ROWS UNBOUNDED PRECEDING)")
                            .arg(ChartMillionths(QStringLiteral("JF_MONEY")), ChartMillionths(QStringLiteral("DF_MONEY")));
    // A sum of -30000000 is stored as YE_J 0 and YE_D 30; dividing by 1000000.0 instead of an
    // integer keeps the decimals. The NULL tests are needed because ChartMillionths reads NULL as
    // 0, so an unfilled line with balance 0 would otherwise look up to date. The second arg call
    // puts a new %1 where %2 stood, which each account later fills with its date condition or with
    // nothing.
    const QString update =
        QStringLiteral("UPDATE FS_finance_pz_Detail SET YE_J = w.ye_j, YE_D = w.ye_d FROM (SELECT id, bal, "
                       "CASE WHEN bal >= 0 THEN bal / 1000000.0 ELSE 0 END AS ye_j, "
                       "CASE WHEN bal < 0 THEN -bal / 1000000.0 ELSE 0 END AS ye_d "
                       "FROM (SELECT id, CAST(? AS BIGINT) + %1 AS bal FROM FS_finance_pz_Detail WHERE KM_ID = ? %2) x) w "
                       "WHERE FS_finance_pz_Detail.id = w.id AND (FS_finance_pz_Detail.YE_J IS NULL OR "
                       "FS_finance_pz_Detail.YE_D IS NULL OR %3 - %4 <> w.bal)")
            .arg(bal)
            .arg(QStringLiteral("%1"),
                 ChartMillionths(QStringLiteral("FS_finance_pz_Detail.YE_J")),
                 ChartMillionths(QStringLiteral("FS_finance_pz_Detail.YE_D")));
    int written = 0;
    for (const auto& [id, change] : accounts) {
        // The restart: the last day with lines not after the change day, carrying the balance of
        // the line before it; the first line when there is none.
        QDateTime from;
        if (change.isValid()) {
            // Lines on the change day itself count, whatever their time. With lines on 5, 8 and 12
            // March and a change day of 10 March, the restart is 8 March: the lines of the 8th and
            // 12th are recomputed on top of the balance stored on the 5th.
            const QDateTime day = db::ToDateTime(
                c.scalar(QStringLiteral("SELECT MAX(pz_date) FROM FS_finance_pz_Detail WHERE KM_ID = ? AND pz_date < ?"),
                         {id, DayStart(change.date().addDays(1))}));
            if (day.isValid())
                from = DayStart(day.date());
        }
        qint64 carry = 0;
        if (from.isValid()) {
            // Picks the line directly before the restart, falling back to an undated one when no
            // dated line is earlier. Its stored balance is taken as correct; without such a line
            // the carry stays 0.
            db::Query q = c.query(QStringLiteral("SELECT %1 - %2 FROM FS_finance_pz_Detail WHERE KM_ID = ? AND "
                                                 "(pz_date < ? OR pz_date IS NULL) ORDER BY CASE WHEN pz_date IS NULL "
                                                 "THEN 0 ELSE 1 END DESC, pz_date DESC, id DESC LIMIT 1")
                                      .arg(ChartMillionths(QStringLiteral("YE_J")), ChartMillionths(QStringLiteral("YE_D"))),
                                  {id, from});
            if (q.next())
                carry = q.value(0).toLongLong();
            // The values follow the placeholders in the text: carry, account, then the restart
            // day. Undated lines fail the date condition, but their amounts are already in the
            // carry.
            written += c.exec(update.arg(QStringLiteral("AND pz_date >= ?")), {carry, id, from});
        } else {
            written += c.exec(update.arg(QString()), {carry, id});
        }
        // MAX skips NULL dates, so an account with only undated lines gets no valid day here and
        // keeps its PZChangeDate.
        const QVariant last = c.scalar(QStringLiteral("SELECT MAX(pz_date) FROM FS_finance_pz_Detail WHERE KM_ID = ?"), {id});
        const QDateTime lastDay = db::ToDateTime(last);
        // The condition spares the write when the day is already right. These chart rows are not
        // part of the returned count, which covers voucher lines only.
        if (lastDay.isValid())
            c.exec(QStringLiteral("UPDATE FS_finance_MAIN SET PZChangeDate = ? WHERE id = ? AND "
                                  "(PZChangeDate IS NULL OR PZChangeDate <> ?)"),
                   {DayStart(lastDay.date()), id, DayStart(lastDay.date())});
    }
    tx.commit();
    return written;
}

QString TChartOfAccounts::DetailSql(const DetailFilter& f) const
{
    const db::Dialect& d = dm_.Data_01().dialect();
    // The three fixed placeholders are account, first day and the day after the last; the optional
    // ones follow as department, then item. DetailValues has to supply them in just this order.
    QString sql = QStringLiteral(
        "SELECT b.id, a.pz_date AS pzDate, a.CREATION_DATE AS CDate, a.AUDITED_DATE, a.SourceType, a.sourceDocCode, "
        "a.pz_code, b.Main_id, b.KM_ID, b.km_code, b.km_name, b.DESCRIPTION, b.JF_MONEY, b.DF_MONEY, b.YE_J, b.YE_D, "
        "b.DEPT_TYPE, b.DEPT_CODE, b.DEPT_NAME, b.Itemcode, b.ItemQty, b.WBTYPE, b.WBJF_MONEY, b.WBDF_MONEY, b.HL "
        "FROM FS_finance_pz_Detail b JOIN FS_finance_pz_Main a ON a.id = b.Main_id "
        "WHERE b.KM_ID = ? AND a.pz_state = 'APPROVED' AND a.pz_date >= ? AND a.pz_date < ?");
    // A filter of blanks only adds no condition, and DetailValues makes the same trimmed test, so
    // placeholders and values stay equal in number.
    if (!f.deptCode.trimmed().isEmpty())
        sql += QStringLiteral(" AND %1 > 0").arg(d.textPosition(QStringLiteral("b.DEPT_CODE"), QStringLiteral("?")));
    if (!f.itemCode.trimmed().isEmpty())
        sql += QStringLiteral(" AND %1 > 0").arg(d.textPosition(QStringLiteral("b.Itemcode"), QStringLiteral("?")));
    return sql + QStringLiteral(" ORDER BY a.pz_date, b.id");
}

// With the last day 31 January the upper bound is 1 February 0:00, which the query excludes. A
// filter with only the item code " A1 " gives four values, the last being "A1".
QVariantList TChartOfAccounts::DetailValues(int account, const DetailFilter& f) const
{
    // Both days whole: up to the start of the day after "to".
    QVariantList v{account, DayStart(f.from), DayStart(f.to.addDays(1))};
    if (!f.deptCode.trimmed().isEmpty())
        v << f.deptCode.trimmed();
    if (!f.itemCode.trimmed().isEmpty())
        v << f.itemCode.trimmed();
    return v;
}

} // namespace tarn::finance
