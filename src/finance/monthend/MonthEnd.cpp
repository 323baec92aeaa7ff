/*
 * Computes ledger balances from approved voucher lines, writes the vouchers that close a month,
 * and numbers approved vouchers per month. Grouped turnover and the account tree are read into
 * memory, MeFoldMonths turns turnover into running monthly rows, and MeInsert writes them in bulk.
 * UpdateBalances and RenumberVouchers go through Locked, which holds the run lock, opens the
 * transaction and stops while a voucher is pending. Order matters in UpdateBalances: the
 * carry-forward vouchers read FS_finance_YEFSE, so the monthly rows are rebuilt before them, and
 * the currency and day rows come after them.
 */
#include "finance/monthend/MonthEnd.h"
#include "finance/costs/CostRunLock.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shared/KeyBlockReservation.h"
#include "shared/StockVoucher.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QHash>
#include <QMap>
#include <QSet>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

namespace tarn::finance {

namespace {

using MeAmount = std::optional<double>;

// Rounds to cents, halves away from zero. The running balances pass through here at each step,
// because 0.3 - 0.1 - 0.2 in binary doubles leaves a tiny remainder instead of 0, and the tests of
// b against 0 would then see a balance that is not there.
double MeRound2(double v)
{
    return std::round(v * 100.0) / 100.0;
}

// Numbers months without gaps, so that a year change is an ordinary step of 1 and months compare
// as integers. June 2003 gives 2003 * 12 + 5 = 24041; index / 12 gives back 2003 and index % 12 +
// 1 gives 6.
int MonthIndex(int year, int month)
{
    return year * 12 + (month - 1);
}

// One balance row as written: empty sides stay NULL.
struct MeBalance {
    int year = 0, month = 0;
    MeAmount qcj, qcd, jf, df, qmj, qmd, bj, bd;
};

struct MeTurnover {
    double jf = 0, df = 0;
};

QVariant MeValue(const MeAmount& m)
{
    return m ? QVariant(*m) : QVariant(QMetaType(QMetaType::Double));
}

// The monthly rows of one account (or one account's currency) from its turnover per month:
// the months between two with turnover carry the balance, and after the last the rows go on
// up to the month before the session month while the balance or the year's sums are not 0.
std::vector<MeBalance> MeFoldMonths(const std::map<int, MeTurnover>& months, int sessionMonth)
{
    std::vector<MeBalance> out;
    // b is the signed balance, debit positive, and runs over all years; yj and yd restart when the
    // year y0 changes.
    double b = 0, yj = 0, yd = 0;
    int y0 = -1;
    auto filler = [&](int index, bool withSums) {
        MeBalance r;
        r.year = index / 12;
        r.month = index % 12 + 1;
        if (b >= 0)
            r.qcj = r.qmj = b;
        else
            r.qcd = r.qmd = -b;
        if (withSums) {
            r.bj = yj;
            r.bd = yd;
        }
        out.push_back(r);
    };
    for (auto it = months.begin(); it != months.end(); ++it) {
        const int y = it->first / 12;
        if (y != y0) {
            yj = yd = 0;
            y0 = y;
        }
        yj += it->second.jf;
        yd += it->second.df;
        MeBalance r;
        r.year = y;
        r.month = it->first % 12 + 1;
        r.qcj = b >= 0 ? b : 0.0;
        r.qcd = b < 0 ? -b : 0.0;
        r.jf = it->second.jf;
        r.df = it->second.df;
        r.bj = yj;
        r.bd = yd;
        b = MeRound2(b + it->second.jf - it->second.df);
        if (b >= 0)
            r.qmj = b;
        else
            r.qmd = -b;
        out.push_back(r);
        auto next = std::next(it);
        if (next != months.end()) {
            for (int m = it->first + 1; m < next->first; ++m)
                filler(m, m / 12 == y0);
        } else {
            // Rows end before the session month. A balance of 100 from November 2023 with the
            // session in March 2024 gives filler rows for December, January and February; the
            // session month gets a row only from turnover of its own.
            for (int m = it->first + 1; (b != 0 || yj != 0 || yd != 0) && m < sessionMonth; ++m) {
                // Past the year of the last turnover the year's sums are 0 and stay empty.
                if (m / 12 > y0)
                    yj = yd = 0;
                // An account closed at 0 keeps rows to December for its year's sums and ends
                // there; with those sums just cleared, the next row would hold nothing but zeros.
                if (m / 12 > y0 && b == 0)
                    break;
                filler(m, m / 12 == y0);
            }
        }
    }
    return out;
}

// Adds one side into a parent's sum. The sum stays empty while each child's value is empty, so a
// parent shows NULL rather than 0 where no child has an amount.
void MeAdd(MeAmount& to, const MeAmount& v)
{
    if (v)
        to = to.value_or(0) + *v;
}

// Rows written many to a statement; the parameters of one stay under SQLite's oldest limit.
void MeInsert(db::Connection& conn, const QString& table, const QStringList& columns,
              const std::vector<QVariantList>& rows)
{
    if (rows.empty())
        return;
    const int perRow = int(columns.size());
    // Monthly rows have 13 columns, so 900 / 13 = 69 rows with 897 parameters go into one
    // statement. The column list must not be empty, since perRow is the divisor.
    const int chunk = std::max(1, 900 / perRow);
    const QString one = QLatin1Char('(') + db::Placeholders(perRow) + QLatin1Char(')');
    for (size_t at = 0; at < rows.size(); at += size_t(chunk)) {
        const size_t end = std::min(rows.size(), at + size_t(chunk));
        QStringList tuples;
        QVariantList values;
        values.reserve(int(end - at) * perRow);
        for (size_t i = at; i < end; ++i) {
            tuples << one;
            values << rows[i];
        }
        conn.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES %3").arg(table, columns.join(QLatin1Char(',')), tuples.join(QLatin1Char(','))),
                  values);
    }
}

// The chart as a tree from the top (parent 0): posting accounts (no sub-accounts) and the
// parents, deepest level first.
struct MeChart {
    QList<int> posting;
    QList<int> parentsDeepFirst;
    QHash<int, QList<int>> children;
};

// Walks down from parent 0 with an explicit stack. An account gets into the result only if its
// chain of parents reaches 0; an empty PARENT reads as 0 and so counts as top level.
MeChart MeReadChart(db::Connection& conn)
{
    MeChart chart;
    db::Query q = conn.query(QStringLiteral("SELECT id, PARENT FROM FS_finance_MAIN ORDER BY id"));
    while (q.next())
        chart.children[q.value(1).toInt()] << q.value(0).toInt();
    std::vector<std::pair<int, int>> parents; // depth, id
    QList<std::pair<int, int>> walk{{0, 0}};
    QSet<int> seen{0};
    while (!walk.isEmpty()) {
        const auto [id, depth] = walk.takeLast();
        for (int child : chart.children.value(id)) {
            if (seen.contains(child))
                continue; // a loop in the chart is not followed
            seen.insert(child);
            if (chart.children.value(child).isEmpty()) {
                chart.posting << child;
            } else {
                parents.push_back({depth + 1, child});
                walk.append({child, depth + 1});
            }
        }
    }
    // A parent can itself be a child: with 1 above 11 above 111, account 11 has depth 2 and is
    // summed before 1 at depth 1, which then finds the finished rows of 11.
    std::stable_sort(parents.begin(), parents.end(), [](auto a, auto b) { return a.first > b.first; });
    for (const auto& p : parents)
        chart.parentsDeepFirst << p.second;
    return chart;
}

// Posted turnover per posting account and day, read in one grouped statement.
using MeDays = QHash<int, std::map<QDate, MeTurnover>>;

// The amounts text has to name the two sums first, read at columns 2 and 3, and with byCurrency
// the currency code after them at column 4. The where text extends a condition and so starts with
// AND. With byCurrency the turnover goes there by month and the returned days stay empty.
MeDays MeReadDays(db::Connection& conn, const QString& amounts, const QString& where, const QVariantList& values,
                  QHash<int, QHash<QString, std::map<int, MeTurnover>>>* byCurrency = nullptr)
{
    MeDays days;
    db::Query q = conn.query(QStringLiteral("SELECT b.KM_ID, a.pz_date, %1 FROM FS_finance_pz_Detail b "
                                            "JOIN FS_finance_pz_Main a ON a.id = b.Main_id "
                                            "WHERE a.pz_state = 'APPROVED'%2 GROUP BY b.KM_ID, a.pz_date%3")
                                 .arg(amounts, where, byCurrency ? QStringLiteral(", b.WBTYPE") : QString()),
                             values);
    while (q.next()) {
        const QDate day = db::ToDateTime(q.value(1)).date();
        if (!day.isValid())
            continue;
        if (byCurrency) {
            MeTurnover& t = (*byCurrency)[q.value(0).toInt()][q.value(4).toString().trimmed()]
                                                      [MonthIndex(day.year(), day.month())];
            t.jf += q.value(2).toDouble();
            t.df += q.value(3).toDouble();
            continue;
        }
        MeTurnover& t = days[q.value(0).toInt()][day];
        // Added rather than assigned: pz_date may carry a time, and two groups of the same day
        // then fall on one entry.
        t.jf += q.value(2).toDouble();
        t.df += q.value(3).toDouble();
    }
    return days;
}

// The same order as the rows built in RebuildMonthBalances: key, account, year, month and date,
// then the eight amounts of MeBalanceValues. A change in one needs the same change in the others.
const QStringList& MeMonthColumns()
{
    static const QStringList c{QStringLiteral("id"),     QStringLiteral("KM_ID"),  QStringLiteral("year"),
                               QStringLiteral("month"),  QStringLiteral("CREATION_DATE"), QStringLiteral("QCYE_J"),
                               QStringLiteral("QCYE_D"), QStringLiteral("JFFS"),   QStringLiteral("DFFS"),
                               QStringLiteral("QMYE_J"), QStringLiteral("QMYE_D"), QStringLiteral("BNLJ_J"),
                               QStringLiteral("BNLJ_D")};
    return c;
}

QVariantList MeBalanceValues(const MeBalance& r)
{
    return {MeValue(r.qcj), MeValue(r.qcd), MeValue(r.jf), MeValue(r.df), MeValue(r.qmj),
            MeValue(r.qmd), MeValue(r.bj),  MeValue(r.bd)};
}

} // namespace

// The closing is stored on one side or, for a parent, possibly on both, so both are read and
// netted; NULL reads as 0. A closing of credit 50 gives -50 for J and 50 for any other side.
double MonthEnd::GetMonthEndBalance(int accountId, int year, const QString& side, int month)
{
    db::Query q = dm_.Data_01().query(
        QStringLiteral("SELECT QMYE_J, QMYE_D FROM FS_finance_YEFSE WHERE KM_ID = ? AND year = ? AND month = ?"),
        {accountId, year, month});
    if (!q.next())
        return 0;
    const double debit = q.value(0).toDouble();
    const double credit = q.value(1).toDouble();
    return side.trimmed() == QLatin1String("J") ? debit - credit : credit - debit;
}

// Folds the turnover of the posting accounts into monthly rows, builds the parents from them in
// memory and writes it all at the end. It only inserts, so FS_finance_YEFSE must be empty
// beforehand or the months would be there twice.
void MonthEnd::RebuildMonthBalances()
{
    db::Connection& conn = dm_.Data_01();
    const MeChart chart = MeReadChart(conn);
    const MeDays days = MeReadDays(conn, QStringLiteral("SUM(b.JF_MONEY), SUM(b.DF_MONEY)"), {}, {});
    const QDate today = dm_.Today().date();
    const int sessionMonth = MonthIndex(today.year(), today.month());

    // Rows per account and month index.
    QHash<int, std::map<int, MeBalance>> rows;
    for (int account : chart.posting) {
        auto d = days.find(account);
        if (d == days.end())
            continue;
        std::map<int, MeTurnover> months;
        for (const auto& [day, t] : *d) {
            MeTurnover& m = months[MonthIndex(day.year(), day.month())];
            m.jf += t.jf;
            m.df += t.df;
        }
        for (const MeBalance& r : MeFoldMonths(months, sessionMonth))
            rows[account][MonthIndex(r.year, r.month)] = r;
    }
    // Parents as the sums of their children, each side on its own, deepest level first.
    for (int parent : chart.parentsDeepFirst) {
        std::map<int, MeBalance> sums;
        for (int child : chart.children.value(parent)) {
            auto c = rows.find(child);
            if (c == rows.end())
                continue;
            for (const auto& [index, r] : *c) {
                // Sides are not netted: children closing at debit 100 and credit 30 give a parent
                // with 100 and 30, not 70. Without the children's filler rows a parent's month
                // would lack the balance of a child that did not move.
                MeBalance& s = sums[index];
                s.year = r.year;
                s.month = r.month;
                MeAdd(s.qcj, r.qcj);
                MeAdd(s.qcd, r.qcd);
                MeAdd(s.jf, r.jf);
                MeAdd(s.df, r.df);
                MeAdd(s.qmj, r.qmj);
                MeAdd(s.qmd, r.qmd);
                MeAdd(s.bj, r.bj);
                MeAdd(s.bd, r.bd);
            }
        }
        // The chart's rows start at June 2003 when there is one for it.
        const int start = MonthIndex(2003, 6);
        // Cut before it is stored, so parents further up add the shortened rows. Without a row for
        // that month nothing is cut and the earlier months stay.
        if (sums.count(start))
            sums.erase(sums.begin(), sums.find(start));
        if (!sums.empty())
            rows[parent] = std::move(sums);
    }

    std::vector<QVariantList> out;
    for (auto a = rows.cbegin(); a != rows.cend(); ++a)
        for (const auto& [index, r] : a.value()) {
            // The empty first value holds the place of the key, which is set once the number of
            // rows is known.
            QVariantList v{QVariant(), a.key(), r.year, r.month, QDateTime(QDate(r.year, r.month, 20), QTime(0, 0))};
            v << MeBalanceValues(r);
            out.push_back(std::move(v));
        }
    if (out.empty())
        return;
    const int first = ReserveKeyBlock(conn, QStringLiteral("FS_finance_YEFSE"), QStringLiteral("id"), int(out.size()));
    // The block covers all rows: with first = 501 and three rows the keys are 501, 502 and 503.
    // Under Locked the throw rolls the run back, so the emptied tables keep their old rows.
    if (first <= 0)
        throw db::DbError(QStringLiteral("no key could be reserved for FS_finance_YEFSE"));
    for (size_t i = 0; i < out.size(); ++i)
        out[i][0] = first + int(i);
    MeInsert(conn, QStringLiteral("FS_finance_YEFSE"), MeMonthColumns(), out);
}

// Takes the foreign amounts of the lines, for currencies listed in FnMoneyType, and folds each
// account and currency on its own. Unlike the monthly rows it covers posting accounts only, with
// no parents summed and no id written.
void MonthEnd::RebuildCurrencyBalances()
{
    db::Connection& conn = dm_.Data_01();
    const MeChart chart = MeReadChart(conn);
    QHash<int, QHash<QString, std::map<int, MeTurnover>>> byCurrency;
    MeReadDays(conn, QStringLiteral("SUM(b.WBJF_MONEY), SUM(b.WBDF_MONEY), b.WBTYPE"),
               QStringLiteral(" AND b.WBTYPE IN (SELECT MoneyCode FROM FnMoneyType)"), {}, &byCurrency);
    const QDate today = dm_.Today().date();
    const int sessionMonth = MonthIndex(today.year(), today.month());
    std::vector<QVariantList> out;
    for (int account : chart.posting) {
        auto a = byCurrency.find(account);
        if (a == byCurrency.end())
            continue;
        for (auto c = a->cbegin(); c != a->cend(); ++c)
            for (const MeBalance& r : MeFoldMonths(c.value(), sessionMonth)) {
                QVariantList v{account, c.key(), r.year, r.month};
                v << MeBalanceValues(r);
                out.push_back(std::move(v));
            }
    }
    MeInsert(conn, QStringLiteral("FS_finance_YEFSE_MNY"),
             {QStringLiteral("KM_ID"), QStringLiteral("Currency"), QStringLiteral("year"), QStringLiteral("month"),
              QStringLiteral("QCYE_J"), QStringLiteral("QCYE_D"), QStringLiteral("JFFS"), QStringLiteral("DFFS"),
              QStringLiteral("QMYE_J"), QStringLiteral("QMYE_D"), QStringLiteral("BNLJ_J"), QStringLiteral("BNLJ_D")},
             out);
}

// Writes rows only for days with turnover and only for posting accounts, so the balance on a day
// without a row is the closing of the last row before it. FS_finance_YEFSE_Day has to be empty
// beforehand.
void MonthEnd::RebuildDayBalances()
{
    db::Connection& conn = dm_.Data_01();
    const MeChart chart = MeReadChart(conn);
    const MeDays days = MeReadDays(conn, QStringLiteral("SUM(b.JF_MONEY), SUM(b.DF_MONEY)"), {}, {});
    std::vector<QVariantList> out;
    for (int account : chart.posting) {
        auto d = days.find(account);
        if (d == days.end())
            continue;
        // One row per day with lines: the balance runs over all days, the year's and the
        // month's sums start again when the year or the month changes.
        double b = 0, yj = 0, yd = 0, mj = 0, md = 0;
        int year = -1, month = -1;
        for (const auto& [day, t] : *d) {
            if (day.year() != year) {
                yj = yd = 0;
                // The year change must restart the month too: with turnover on 15 March 2023 and
                // next on 3 March 2024 the month number is the same, and the month's sums would
                // otherwise run on.
                month = -1;
                year = day.year();
            }
            if (day.month() != month) {
                mj = md = 0;
                month = day.month();
            }
            yj += t.jf;
            yd += t.df;
            mj += t.jf;
            md += t.df;
            const double opening = b;
            b = MeRound2(opening + t.jf - t.df);
            out.push_back({QVariant(), account, day.year(), day.month(), day.day(), QDateTime(day, QTime(0, 0)),
                           opening >= 0 ? opening : 0.0, opening < 0 ? -opening : 0.0, t.jf, t.df,
                           b >= 0 ? QVariant(b) : QVariant(QMetaType(QMetaType::Double)),
                           b < 0 ? QVariant(-b) : QVariant(QMetaType(QMetaType::Double)), yj, yd, mj, md});
        }
    }
    if (out.empty())
        return;
    const int first = ReserveKeyBlock(conn, QStringLiteral("FS_finance_YEFSE_Day"), QStringLiteral("id"), int(out.size()));
    if (first <= 0)
        throw db::DbError(QStringLiteral("no key could be reserved for FS_finance_YEFSE_Day"));
    for (size_t i = 0; i < out.size(); ++i)
        out[i][0] = first + int(i);
    MeInsert(conn, QStringLiteral("FS_finance_YEFSE_Day"),
             {QStringLiteral("id"), QStringLiteral("KM_ID"), QStringLiteral("year"), QStringLiteral("month"),
              QStringLiteral("day"), QStringLiteral("CREATION_DATE"), QStringLiteral("QCYE_J"), QStringLiteral("QCYE_D"),
              QStringLiteral("JFFS"), QStringLiteral("DFFS"), QStringLiteral("QMYE_J"), QStringLiteral("QMYE_D"),
              QStringLiteral("BNLJ_J"), QStringLiteral("BNLJ_D"), QStringLiteral("BQLJ_J"), QStringLiteral("BQLJ_D")},
             out);
}

// Offsets each source balance by an opposite line and books the difference on the rule's target. A
// J source of 500 and a source of the other side of 300 give credit 500 and debit 300, t = 200,
// and a target line of debit 200, so both sides reach 500. The closings come from
// FS_finance_YEFSE, which must be current for the session month.
int MonthEnd::GenerateMonthEndVouchers()
{
    db::Connection& conn = dm_.Data_01();
    const QDate today = dm_.Today().date();
    const bool approved = dm_.GlobalParams().GetSys801003();
    struct Rule {
        int id, target;
    };
    QList<Rule> rules;
    {
        db::Query q = conn.query(QStringLiteral("SELECT ID, InKM_ID FROM FS_MonthEnd_Chge ORDER BY ID"));
        while (q.next())
            rules.append({q.value(0).toInt(), q.value(1).toInt()});
    }
    int written = 0;
    for (const Rule& rule : rules) {
        struct Source {
            int account;
            QString side;
        };
        QList<Source> sources;
        {
            db::Query q = conn.query(QStringLiteral("SELECT KM_ID, KmQmYeType FROM FS_MonthEnd_Chge_Detail WHERE Main_ID = ? ORDER BY ID"),
                                     {rule.id});
            while (q.next())
                sources.append({q.value(0).toInt(), q.value(1).toString().trimmed()});
        }
        QList<StockVoucher::Row> lines;
        double t = 0;
        for (const Source& s : sources) {
            const double a = GetMonthEndBalance(s.account, today.year(), s.side, today.month());
            if (a == 0)
                continue;
            StockVoucher::Row r;
            r.accountId = s.account;
            r.description = QStringLiteral("结转本期损益");
            // The side comes from the rule, not from the sign: a J source with a balance of -50
            // gets credit -50 and t falls by 50, so the voucher still balances.
            if (s.side == QLatin1String("J")) {
                r.credit = a;
                t += a;
            } else {
                r.debit = a;
                t -= a;
            }
            lines << r;
        }
        // Compared in cents, so that sources which cancel out leave no target line for a remainder
        // of floating point.
        if (StockVoucher::Cents(t) != 0) {
            StockVoucher::Row r;
            r.accountId = rule.target;
            r.description = QStringLiteral("结转本期损益");
            if (t >= 0)
                r.debit = t;
            else
                r.credit = -t;
            lines << r;
        }
        if (lines.isEmpty())
            continue;
        StockVoucher v(dm_, QStringLiteral("frmtv_fs_finace"), QStringLiteral("MSG_VoucherFailed"));
        StockVoucher::Header h;
        h.description = QStringLiteral("系统生成期末结转");
        h.comment = QStringLiteral("结转本期损益");
        h.approved = approved;
        h.monthEnd = true;
        // A voucher that cannot be completed is taken out of the writer's buffers again.
        if (!v.Begin(h))
            throw db::DbError(QStringLiteral("no key could be reserved for a carry-forward voucher"));
        for (const StockVoucher::Row& r : lines)
            if (!v.Add(r)) {
                v.Abort();
                throw db::DbError(QStringLiteral("the account %1 of a transfer rule is not in the chart").arg(r.accountId));
            }
        if (!v.Apply()) {
            v.Abort();
            throw db::DbError(QStringLiteral("the carry-forward voucher of rule %1 could not be written").arg(rule.id));
        }
        ++written;
    }
    conn.exec(QStringLiteral("UPDATE FS_MonthEnd_Chge SET LAST_UPDATE_DATE = ?"), {QDateTime(today, QTime(0, 0))});
    return written;
}

// Takes each active definition through its checks, then writes voucher and stamp in a transaction
// of its own. A failed check skips to the next definition; a db::DbError while writing ends the
// run, with the vouchers committed before it kept and counted. Errors while reading definitions or
// lines are not caught here.
MonthEnd::Generated MonthEnd::GenerateDepreciationVouchers()
{
    Generated result;
    db::Connection& conn = dm_.Data_01();
    const QDate today = dm_.Today().date();
    const int thisMonth = MonthIndex(today.year(), today.month());
    const bool approved = dm_.GlobalParams().GetSys801003();
    struct Definition {
        int id;
        QString comment;
        QDate last, stop;
    };
    QList<Definition> definitions;
    {
        db::Query q = conn.query(QStringLiteral("SELECT ID, COMMENT, LAST_UPDATE_DATE, stopDate FROM FS_ASSET_Depreciation "
                                                "WHERE opstate = 'Y' ORDER BY ID"));
        while (q.next())
            definitions.append({q.value(0).toInt(), q.value(1).toString().trimmed(), db::ToDateTime(q.value(2)).date(),
                                db::ToDateTime(q.value(3)).date()});
    }
    for (const Definition& d : definitions) {
        // Dates before 18 May 1927 (empty ones too) count as never generated.
        if (d.last.isValid() && d.last >= QDate(1927, 5, 18) && MonthIndex(d.last.year(), d.last.month()) >= thisMonth) {
            dm_.WriteLocalLog(QStringLiteral("14"), dm_.GetMsg(QStringLiteral("LogMes"), QStringLiteral("MSG58")));
            continue;
        }
        // The month of the stop date no longer generates: with a stop on 10 June 2024 the last
        // voucher is that of May. A definition without a valid stop date does not generate either
        // and is noted the same way.
        if (!d.stop.isValid() || thisMonth >= MonthIndex(d.stop.year(), d.stop.month())) {
            result.notes << d.comment + QStringLiteral(": ") + dm_.GetMsg(QStringLiteral("frmtv_fs_finace"), QStringLiteral("MSG_StopDate"));
            continue;
        }
        struct Line {
            int account;
            double debit, credit;
            QString text;
            QString code;
        };
        QList<Line> lines;
        double debit = 0, credit = 0;
        {
            // The left join keeps a line whose account is missing from the chart; it then fails at
            // Add and stops the voucher, where an inner join would silently shorten it.
            db::Query q = conn.query(QStringLiteral("SELECT l.KM_ID, l.JF_MONEY, l.DF_MONEY, l.COMMENT, k.code FROM "
                                                    "FS_ASSET_Depreciation_Detail l LEFT JOIN FS_finance_MAIN k ON k.id = l.KM_ID "
                                                    "WHERE l.Main_ID = ? ORDER BY l.ID"),
                                     {d.id});
            while (q.next()) {
                const QString text = q.value(3).toString().trimmed();
                lines.append({q.value(0).toInt(), q.value(1).toDouble(), q.value(2).toDouble(), text.isEmpty() ? d.comment : text,
                              q.value(4).toString()});
                debit += q.value(1).toDouble();
                credit += q.value(2).toDouble();
            }
        }
        if (lines.isEmpty())
            continue;
        // Half a cent of tolerance absorbs floating point: sums of 100.00 and 99.996 pass, 100.00
        // and 99.99 do not. TMonthEndDocs::validate uses the same limit.
        if (std::fabs(debit - credit) >= 0.005) {
            result.notes << d.comment + QStringLiteral(": ") + dm_.GetMsg(QStringLiteral("frmtv_fs_finace"), QStringLiteral("MSG_Unbalanced"));
            continue;
        }
        try {
            db::Transaction tx(conn);
            StockVoucher v(dm_, QStringLiteral("frmtv_fs_finace"), QStringLiteral("MSG_VoucherFailed"));
            StockVoucher::Header h;
            h.description = QStringLiteral("系统生成凭证");
            h.comment = d.comment;
            h.approved = approved;
            h.monthEnd = true;
            if (!v.Begin(h))
                throw db::DbError(QStringLiteral("no key could be reserved for a fixed voucher"));
            for (const Line& l : lines) {
                StockVoucher::Row r;
                r.accountId = l.account;
                r.debit = l.debit;
                r.credit = l.credit;
                r.description = l.text;
                // Lines of generated vouchers say so in their note, by account.
                r.comment = l.code + QStringLiteral("_自动生成会计凭证");
                if (!v.Add(r)) {
                    v.Abort();
                    throw db::DbError(QStringLiteral("the account %1 of a fixed voucher is not in the chart").arg(l.account));
                }
            }
            if (!v.Apply()) {
                v.Abort();
                throw db::DbError(QStringLiteral("the fixed voucher %1 could not be written").arg(d.id));
            }
            // Only the definition that generated is stamped: one switched on later this month
            // still generates.
            conn.exec(QStringLiteral("UPDATE FS_ASSET_Depreciation SET LAST_UPDATE_DATE = ? WHERE ID = ?"),
                      {QDateTime(today, QTime(0, 0)), d.id});
            // The voucher and the stamp are committed together; a voucher without its stamp would
            // be generated again in the same month. The count rises only after the commit.
            tx.commit();
            ++result.vouchers;
        } catch (const db::DbError& e) {
            result.error = e.message();
            return result;
        }
    }
    return result;
}

// The rebuilds read approved vouchers only, so a voucher in another state, of whatever date, would
// be left out of the balances; that is why Locked stops on it.
bool MonthEnd::Pending()
{
    return dm_.Data_01().scalar(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main WHERE pz_state <> 'APPROVED'")).toInt() > 0;
}

// Ends in four ways: lock not held, a voucher pending, an error, or done. Counters that work set
// before a failure stay in the result although their rows were rolled back, so a caller has to
// look at ok() first. Exceptions other than db::DbError pass through.
MonthEnd::Run MonthEnd::Locked(const std::function<void(Run&)>& work)
{
    Run run;
    db::Connection& conn = dm_.Data_01();
    CostRunLock lock(dm_, conn, LockState);
    if (!lock.held()) {
        run.locked = false;
        run.holder = lock.holder();
        return run;
    }
    try {
        db::Transaction tx(conn);
        // Tested inside the lock, so that no other run posts meanwhile.
        if (Pending()) {
            run.pending = true;
            return run;
        }
        // A plain return inside work still reaches the commit; an exception skips it.
        work(run);
        tx.commit();
    } catch (const db::DbError& e) {
        run.error = e.message();
    }
    return run;
}

MonthEnd::Run MonthEnd::UpdateBalances()
{
    return Locked([this](Run& run) {
        db::Connection& conn = dm_.Data_01();
        conn.exec(QStringLiteral("DELETE FROM FS_finance_YEFSE_MNY"));
        conn.exec(QStringLiteral("DELETE FROM FS_finance_YEFSE"));
        conn.exec(QStringLiteral("DELETE FROM FS_finance_YEFSE_Day"));
        RebuildMonthBalances();
        run.vouchers = GenerateMonthEndVouchers();
        // Without newly approved vouchers the monthly rows still hold and the second pass is left
        // out.
        if (run.vouchers > 0 && dm_.GlobalParams().GetSys801003()) {
            // Posted at once, the carry-forward vouchers count in the balances.
            conn.exec(QStringLiteral("DELETE FROM FS_finance_YEFSE"));
            RebuildMonthBalances();
        }
        RebuildCurrencyBalances();
        RebuildDayBalances();
        conn.exec(QStringLiteral("UPDATE Tarnsys_state SET dateInfo = ? WHERE id = 2"),
                  {QDateTime(dm_.Today().date().addDays(-30), QTime(0, 0))});
    });
}

// Counts the approved vouchers of the span afresh instead of only filling gaps. Vouchers 4, 7 and
// 9 of one month with the numbers 1, none and 2 become 1, 2 and 3, so 7 and 9 are written and a
// number already given may change.
MonthEnd::Run MonthEnd::RenumberVouchers()
{
    return Locked([this](Run& run) {
        db::Connection& conn = dm_.Data_01();
        const QDate earliest = db::ToDateTime(conn.scalar(QStringLiteral("SELECT MIN(pz_date) FROM FS_finance_pz_Main "
                                                                         "WHERE pz_state = 'APPROVED' AND MonthPZSN IS NULL")))
                                   .date();
        if (!earliest.isValid())
            return;
        const QDate now = conn.serverNow().date();
        // Back to the first of the month, because the count starts at 1 and has to pass the
        // vouchers numbered earlier in it.
        const QDate from(earliest.year(), earliest.month(), 1);
        // Exclusive end, so that times on the last day are included: on 15 December 2024 it is 1
        // January 2025.
        const QDate to = QDate(now.year(), now.month(), 1).addMonths(1);
        if (from >= to)
            return;
        QHash<int, int> numbers; // month index -> last number given
        QList<std::pair<int, int>> changes;
        db::Query q = conn.query(QStringLiteral("SELECT id, pz_date, MonthPZSN FROM FS_finance_pz_Main WHERE pz_state = 'APPROVED' "
                                                "AND pz_date >= ? AND pz_date < ? ORDER BY id"),
                                 {QDateTime(from, QTime(0, 0)), QDateTime(to, QTime(0, 0))});
        while (q.next()) {
            const QDate day = db::ToDateTime(q.value(1)).date();
            // A month not met before starts at 0 in the hash, so its first voucher gets 1; the
            // sequence follows the id, not the date.
            const int n = ++numbers[MonthIndex(day.year(), day.month())];
            if (q.value(2).isNull() || q.value(2).toInt() != n)
                changes.append({q.value(0).toInt(), n});
        }
        // Only the numbers that change are written.
        for (const auto& [id, n] : changes)
            conn.exec(QStringLiteral("UPDATE FS_finance_pz_Main SET MonthPZSN = ? WHERE id = ?"), {n, id});
        run.changed = int(changes.size());
    });
}

} // namespace tarn::finance
