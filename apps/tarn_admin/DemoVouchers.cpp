/*
 * Makes one handwritten voucher for each route in a table and moves it along that route, so that
 * the vouchers end in different states. Entry and approval run through VoucherEntry and
 * VoucherFlow on a module signed in as the demo accountant; summaries and amounts are written
 * straight to the tables. The dollar rate must be in place before the dollar voucher is made. The
 * work counts are refreshed at the end.
 */
#include "DemoVouchers.h"
#include "DemoDay.h"
#include "DemoModule.h"
#include "finance/vouchers/VoucherEntry.h"
#include "finance/vouchers/VoucherFlow.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include <QDir>
#include <stdexcept>

namespace tarn {

void AddDemoVouchers(db::Connection& conn)
{
    // Recognises an earlier run by the comment prefix shared by all the routes below.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main WHERE COMMENT LIKE ?"), {QStringLiteral("演示手工凭证%")})
            .toInt()
        > 0)
        return;
    const DemoDays days(conn);
    QuietOperator quiet;
    TdmUpdata dm(quiet, QDir::tempPath());
    AttachDemoModule(dm, conn, days.at(-1, 10));
    SignInDemoAccountant(dm);
    db::Connection& c = dm.Data_01();

    // US dollars at the month's fixed rate.
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM FnMoneyType WHERE MoneyCode = 'USD'")).toInt() == 0)
        c.exec(QStringLiteral("INSERT INTO FnMoneyType (MoneyCode, MoneyName, Description) VALUES ('USD', '美元', '美国')"));
    // 100 dollars stand against 712 in local money, a rate of 7.12, for the demo day's year and
    // month. A dollar rate of any month already there is kept and none is added.
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM FnExchangerate WHERE MoneyCode = 'USD'")).toInt() == 0)
        c.exec(QStringLiteral("INSERT INTO FnExchangerate (id, MoneyCode, CREATION_DATE, RateYear, RateMonth, StartForeignNum, "
                              "StartLocalNum) VALUES (?, 'USD', ?, ?, ?, 100, 712)"),
               {dm.GetNextID(QStringLiteral("FnExchangerate"), QStringLiteral("ID")), days.at(-20, 9), days.day().year(),
                days.day().month()});
    const auto account = [&c](const char* code) {
        return c.scalar(QStringLiteral("SELECT id FROM FS_finance_MAIN WHERE code = ?"), {QString::fromLatin1(code)}).toInt();
    };

    // A voucher per state: its summary, the route it takes from entry.
    struct Route { const char* comment; QStringList steps; };
    // The steps are the states after NEW, in order. An empty list leaves the voucher in entry, and
    // {"APPROVE", "REEDIT"} sends it for approval and back.
    const Route routes[] = {
        {"演示手工凭证：预付货款（制单中）", {}},
        {"演示手工凭证：支付电费（退回修改）", {"APPROVE", "REEDIT"}},
        {"演示手工凭证：收到美元货款", {"APPROVE"}},
        {"演示手工凭证：提取备用金（出纳复核）", {"APPROVE", "APPROVE1"}},
        {"演示手工凭证：报销办公费（待复核）", {"APPROVE", "APPROVE2"}},
        {"演示手工凭证：购置设备（待批准）", {"APPROVE", "APPROVE3"}},
        {"演示手工凭证：支付差旅借款（已入帐）", {"APPROVE", "APPROVED"}},
    };
    finance::VoucherEntry entry(dm);
    finance::VoucherFlow flow(dm);
    int n = 0;
    for (const Route& r : routes) {
        const int id = entry.NewVoucher();
        if (id <= 0)
            throw std::runtime_error("the demo voucher could not be made");
        // The attachment number cycles through 1, 2 and 3; n is still the index of this voucher
        // here, as it is raised only at the amount.
        c.exec(QStringLiteral("UPDATE FS_finance_pz_Main SET COMMENT = ?, affix_num2 = ? WHERE id = ?"),
               {QString::fromUtf8(r.comment), 1 + n % 3, id});
        // The summary text decides the kind of voucher, so changing 美元 in the table also changes
        // the accounts and amounts used.
        const bool dollars = QString::fromUtf8(r.comment).contains(QStringLiteral("美元"));
        // Gives 1200, 2050 and so on up to 6300 for the seventh voucher. The dollar voucher uses
        // up its turn but takes its amount from the rate.
        const double amount = 1200 + 850 * n++;
        int debit = 0, credit = 0;
        if (!entry.AddLine(id, account(dollars ? "100201" : "660201"), &debit).isEmpty()
            || !entry.AddLine(id, account(dollars ? "1122" : "1001"), &credit).isEmpty())
            throw std::runtime_error("the demo voucher lines were refused");
        if (dollars) {
            double rate = 0;
            if (!entry.LineRate(QStringLiteral("USD"), &rate).isEmpty())
                throw std::runtime_error("the demo rate is missing");
            // 1000 dollars at the rate just read, 7120 at 7.12. Only the debit line carries the
            // currency fields; the credit line gets the same local amount, so both sides agree.
            c.exec(QStringLiteral("UPDATE FS_finance_pz_Detail SET WBTYPE = 'USD', HL = ?, WBJF_MONEY = 1000, JF_MONEY = ? "
                                  "WHERE id = ?"),
                   {rate, finance::VoucherEntry::Local(1000, rate), debit});
            c.exec(QStringLiteral("UPDATE FS_finance_pz_Detail SET DF_MONEY = ? WHERE id = ?"),
                   {finance::VoucherEntry::Local(1000, rate), credit});
        } else {
            c.exec(QStringLiteral("UPDATE FS_finance_pz_Detail SET JF_MONEY = ? WHERE id = ?"), {amount, debit});
            c.exec(QStringLiteral("UPDATE FS_finance_pz_Detail SET DF_MONEY = ? WHERE id = ?"), {amount, credit});
        }
        // Move takes the state left as well as the state entered, so the current one is carried
        // from step to step. Any result but Moved ends the step with an exception.
        QString state = QStringLiteral("NEW");
        for (const QString& to : r.steps) {
            if (flow.Move(id, state, to) != finance::VoucherFlow::Result::Moved)
                throw std::runtime_error("the demo voucher could not be moved");
            state = to;
        }
    }
    // Run once after the last move, when every voucher has reached its final state.
    for (const char* code : {"CREDINPUT", "CREDAUDIT", "CREDAUDIT1", "CREDAUDIT2", "CREDAUDIT3"})
        dm.RecountWorkNum(QString::fromLatin1(code));
}

} // namespace tarn
