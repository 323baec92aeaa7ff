/*
 * Writes balanced vouchers for the fourteen months before the current one, then a carry-forward
 * rule and a depreciation scheme, and finally posts and updates the balances. The order matters:
 * the depreciation vouchers and whatever earlier steps left waiting are posted before the first
 * balance update, and the carry-forward voucher is posted before the second. The session day in
 * the module's global parameters is shared state: it moves for each voucher and is set back before
 * the month-end services run. A failed step throws instead of going on with incomplete books.
 */
#include "DemoMonthEnd.h"
#include "DemoDay.h"
#include "DemoModule.h"
#include "finance/monthend/MonthEnd.h"
#include "finance/vouchers/VoucherFlow.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shared/StockVoucher.h"
#include <QDir>
#include <stdexcept>

namespace tarn {

void AddDemoMonthEnd(db::Connection& conn)
{
    // The carry-forward rule is the marker, and any row in this table counts, whoever entered it.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM FS_MonthEnd_Chge")).toInt() > 0)
        return;
    const DemoDays days(conn);
    QuietOperator quiet;
    TdmUpdata dm(quiet, QDir::tempPath());
    AttachDemoModule(dm, conn, days.at(0, 9));
    SignInDemoAccountant(dm);
    db::Connection& c = dm.Data_01();
    // MIN picks one account when a code occurs twice. For an unknown code it yields NULL, which
    // toInt turns into 0, and the lookup throws instead of booking to no account.
    const auto account = [&c](const char* code) {
        const int id = c.scalar(QStringLiteral("SELECT MIN(id) FROM FS_finance_MAIN WHERE code = ?"), {QString::fromLatin1(code)}).toInt();
        if (id <= 0)
            throw std::runtime_error("the demo month end misses an account of the chart");
        return id;
    };
    // Currencies already present keep their row and name; only missing ones are added, so that the
    // codes on the voucher lines below have an entry.
    for (const auto& [code, name] : {std::pair{"USD", "美元"}, std::pair{"EUR", "欧元"}})
        if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM FnMoneyType WHERE MoneyCode = ?"), {QString::fromLatin1(code)}).toInt() == 0)
            c.exec(QStringLiteral("INSERT INTO FnMoneyType (MoneyCode, MoneyName) VALUES (?, ?)"),
                   {QString::fromLatin1(code), QString::fromUtf8(name)});

    // One export sale in dollars, one purchase in euros, a cost of sales and wages each month.
    struct Line { const char* code; double debit, credit; const char* currency; double foreign; };
    // The lines of one kind have to balance, and an account may occur only once in a kind, because
    // the currency update further down finds its line by voucher and account. A null `currency`
    // marks a line in home currency only.
    struct Kind { const char* text; QList<Line> lines; };
    const Kind kinds[] = {
        {"出口销售（美元）", {{"1122", 71200, 0, "USD", 10000}, {"6001", 0, 71200, nullptr, 0}}},
        {"进口材料（欧元）", {{"140302", 39000, 0, nullptr, 0}, {"2202", 0, 39000, "EUR", 5000}}},
        {"结转销售成本", {{"6401", 42000, 0, nullptr, 0}, {"140501", 0, 42000, nullptr, 0}}},
        {"其他业务收入", {{"100201", 3600, 0, nullptr, 0}, {"6051", 0, 3600, nullptr, 0}}},
    };
    // Runs from fourteen months back to last month; the current month gets none of these vouchers.
    // Fourteen months in a row cross a year end whatever the month of creation.
    for (int m = -14; m < 0; ++m) {
        const QDate month = days.monthStart(m);
        int n = 0;
        for (const Kind& k : kinds) {
            // The four kinds fall 5, 11, 17 and 23 days after the month's start, so even a
            // February holds them all, along with the session day one day later.
            const QDate d = month.addDays(5 + 6 * n++);
            // The writer dates a voucher the day before its session day.
            dm.GlobalParams().SetToday(db::ToDayNumber(QDateTime(d.addDays(1), QTime(9, 0))));
            db::Transaction tx(c);
            // The writer is used in a fixed order: Begin, one Add per line, Apply, and only then
            // VoucherId. A refusal at any point throws before the commit of this voucher's
            // transaction.
            StockVoucher w(dm, QStringLiteral("frmtv_fs_finace"), QStringLiteral("MSG_VoucherFailed"));
            StockVoucher::Header h;
            h.description = QStringLiteral("演示月末凭证");
            h.comment = QString::fromUtf8(k.text);
            h.approved = true;
            if (!w.Begin(h))
                throw std::runtime_error("the demo month-end voucher could not be begun");
            // Varies the amounts in a cycle of five months: 1.00, 1.02, 1.04, 1.06, 1.08, then
            // 1.00 again. Month -10 gives (-10 + 14) % 5 = 4, hence 1.08, and a dollar sale of
            // 76896. Both sides and the foreign amount share the factor, so the voucher stays
            // balanced and the rate stays at 7.12.
            const double scale = 1 + 0.02 * ((m + 14) % 5);
            for (const Line& l : k.lines) {
                StockVoucher::Row r;
                r.accountId = account(l.code);
                r.debit = StockVoucher::Cents(l.debit * scale);
                r.credit = StockVoucher::Cents(l.credit * scale);
                r.description = QString::fromUtf8(k.text);
                if (!w.Add(r))
                    throw std::runtime_error("the demo month-end voucher was refused");
            }
            if (!w.Apply())
                throw std::runtime_error("the demo month-end voucher was refused");
            // The rows handed to the writer carry no currency, so it is added once the voucher
            // exists, within the same transaction. The foreign amount goes to the side the line is
            // booked on and the other side gets 0: the dollar sale fills the debit column with
            // 10000, the euro purchase the credit column with 5000, each times the scale.
            for (const Line& l : k.lines)
                if (l.currency)
                    c.exec(QStringLiteral("UPDATE FS_finance_pz_Detail SET WBTYPE = ?, WBJF_MONEY = ?, WBDF_MONEY = ? "
                                          "WHERE Main_id = ? AND KM_ID = ?"),
                           {QString::fromLatin1(l.currency), l.debit > 0 ? StockVoucher::Cents(l.foreign * scale) : 0.0,
                            l.credit > 0 ? StockVoucher::Cents(l.foreign * scale) : 0.0, w.VoucherId(), account(l.code)});
            tx.commit();
        }
    }
    // The loop left the session in last month; the month-end work below belongs to the demo's day.
    dm.GlobalParams().SetToday(db::ToDayNumber(days.at(0, 9)));

    // The revenues and the cost of sales carried to the current-year profit.
    const int rule = dm.GetNextID(QStringLiteral("FS_MonthEnd_Chge"), QStringLiteral("ID"));
    c.exec(QStringLiteral("INSERT INTO FS_MonthEnd_Chge (ID, InKM_ID, Inkm_code, Inkm_name, opstate, COMMENT) "
                          "SELECT ?, id, code, name, 'Y', '收入成本结转本年利润' FROM FS_finance_MAIN WHERE id = ?"),
           {rule, account("4103")});
    // The letter names the side on which the account was booked above: D for the revenues 6001 and
    // 6051, which were credited, J for the cost of sales 6401, which was debited.
    for (const auto& [code, side] : {std::pair{"6001", "D"}, std::pair{"6051", "D"}, std::pair{"6401", "J"}})
        c.exec(QStringLiteral("INSERT INTO FS_MonthEnd_Chge_Detail (ID, Main_ID, KM_ID, km_code, km_name, KmQmYeType, CREATION_DATE, "
                              "CREATED_BY) SELECT ?, ?, id, code, name, ?, ?, 1 FROM FS_finance_MAIN WHERE id = ?"),
               {dm.GetNextID(QStringLiteral("FS_MonthEnd_Chge_Detail"), QStringLiteral("ID")), rule, QString::fromLatin1(side),
                days.at(0, 9), account(code)});
    // Monthly depreciation of the machines, for a year.
    const int asset = dm.GetNextID(QStringLiteral("FS_ASSET_Depreciation"), QStringLiteral("ID"));
    c.exec(QStringLiteral("INSERT INTO FS_ASSET_Depreciation (ID, typeName, opstate, COMMENT, stopDate) "
                          "VALUES (?, '机器设备折旧', 'Y', '计提本月折旧', ?)"),
           {asset, QDateTime(days.monthStart(12), QTime(0, 0))});
    // Debit and credit are the same 8600, so the voucher made from this scheme balances. Code and
    // name are copied from the chart, and `account` throws before an insert could select no row.
    for (const auto& [code, debit, credit] : {std::tuple{"5101", 8600.0, 0.0}, std::tuple{"1602", 0.0, 8600.0}})
        c.exec(QStringLiteral("INSERT INTO FS_ASSET_Depreciation_Detail (ID, Main_ID, KM_ID, km_code, km_name, JF_MONEY, DF_MONEY, "
                              "CREATION_DATE, CREATED_BY) SELECT ?, ?, id, code, name, ?, ?, ?, 1 FROM FS_finance_MAIN WHERE id = ?"),
               {dm.GetNextID(QStringLiteral("FS_ASSET_Depreciation_Detail"), QStringLiteral("ID")), asset, debit, credit,
                days.at(0, 9), account(code)});
    finance::MonthEnd monthEnd(dm);
    if (!monthEnd.GenerateDepreciationVouchers().error.isEmpty())
        throw std::runtime_error("the demo depreciation voucher could not be written");

    // The accountant posts what is waiting in entry, then updates and numbers.
    finance::VoucherFlow flow(dm);
    // The ids are collected before the first move, because moving a voucher changes the very state
    // the query selects on. Each voucher takes two moves, NEW to APPROVE to APPROVED, and the
    // first one that does not succeed throws. With nothing waiting this does nothing.
    const auto postWaiting = [&c, &flow] {
        QList<int> waiting;
        db::Query q = c.query(QStringLiteral("SELECT id FROM FS_finance_pz_Main WHERE pz_state = 'NEW' ORDER BY id"));
        while (q.next())
            waiting << q.value(0).toInt();
        for (int id : waiting)
            if (flow.Move(id, QStringLiteral("NEW"), QStringLiteral("APPROVE")) != finance::VoucherFlow::Result::Moved
                || flow.Move(id, QStringLiteral("APPROVE"), QStringLiteral("APPROVED")) != finance::VoucherFlow::Result::Moved)
                throw std::runtime_error("a demo voucher could not be posted");
    };
    postWaiting();
    const finance::MonthEnd::Run run = monthEnd.UpdateBalances();
    if (!run.ok())
        throw std::runtime_error("the demo balance update failed: " + run.error.toStdString());
    // Posted as the accountant would, the carry-forward voucher counts at the next update.
    postWaiting();
    // The renumbering runs only after the second update has succeeded, since || stops at the first
    // failure.
    if (!monthEnd.UpdateBalances().ok() || !monthEnd.RenumberVouchers().ok())
        throw std::runtime_error("the demo balance update failed");
    dm.RecountWorkNum(QStringLiteral("CREDINPUT"));
}

} // namespace tarn
