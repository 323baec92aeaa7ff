/*
 * Grows the demo's chart of accounts and fills it with balanced, approved vouchers through the
 * program's own chart and voucher classes. The accounts already there are placed under parents
 * first, because the missing ones then look up their parent by code, and the roles and vouchers in
 * turn need the finished chart. Codes are the link between the tables here: AccountOfCode turns
 * each into the id that the rows store. Regrouping runs in one transaction and every voucher in
 * one of its own; running balances come last, once all vouchers stand.
 */
#include "DemoFinance.h"
#include "DemoDay.h"
#include "DemoModule.h"
#include "finance/accounts/TChartOfAccounts.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shared/StockVoucher.h"
#include <QDir>
#include <QHash>
#include <iterator>
#include <stdexcept>

namespace tarn {

namespace {

// The accounts of the demo's chart by code; a code of six digits is a sub-account of the code
// of its first four.
const char* const FinanceChart[][2] = {
    {"1001", "库存现金"}, {"1002", "银行存款"}, {"100201", "工商银行"}, {"100202", "建设银行"},
    {"1012", "其他货币资金"}, {"1121", "应收票据"}, {"1122", "应收账款"}, {"1123", "预付账款"},
    {"1221", "其他应收款"}, {"1402", "在途物资"}, {"1403", "原材料"}, {"140301", "钢材"},
    {"140302", "电子元件"}, {"140303", "辅料"}, {"1405", "库存商品"}, {"140501", "成品"},
    {"140502", "外协加工件"}, {"1408", "委托加工物资"}, {"1411", "自制半成品"}, {"1601", "固定资产"},
    {"160101", "机器设备"}, {"160102", "运输设备"}, {"1602", "累计折旧"}, {"1801", "长期待摊费用"},
    {"2001", "短期借款"}, {"2201", "应付票据"}, {"2202", "应付账款"}, {"2203", "预收账款"},
    {"2211", "应付职工薪酬"}, {"2221", "应交税费"}, {"222101", "应交增值税(销项税额)"},
    {"222102", "应交增值税(进项税额)"}, {"222103", "应交所得税"}, {"2241", "其他应付款"},
    {"3101", "衍生工具"}, {"4001", "实收资本"}, {"4103", "本年利润"}, {"4104", "利润分配"},
    {"5001", "生产成本"}, {"500101", "直接材料"}, {"500102", "直接人工"}, {"500103", "委外加工费"},
    {"500104", "其他费用"}, {"5101", "制造费用"}, {"6001", "主营业务收入"}, {"6051", "其他业务收入"},
    {"6061", "汇兑损益"}, {"6401", "主营业务成本"}, {"6601", "销售费用"}, {"6602", "管理费用"},
    {"660201", "办公费"}, {"660202", "差旅费"}, {"6603", "财务费用"}, {"6711", "营业外支出"},
    {"6801", "所得税费用"}, {"1901", "待处理财产损溢"},
};

// The counter-account roles as the system vouchers use them.
const struct { int role; const char* code; } FinanceRoles[] = {
    {10, "140301"}, {20, "1411"}, {25, "140502"}, {30, "2202"}, {35, "500103"}, {40, "1122"},
    {50, "100201"}, {55, "100202"}, {60, "6001"}, {70, "222101"}, {80, "222102"}, {110, "500102"},
    {120, "500104"}, {210, "1408"}, {230, "500101"}, {330, "1402"}, {350, "1901"}, {600, "6061"},
};

// Gives 0 for a code that has no account: MIN over no rows is NULL, which toInt makes 0. Callers
// therefore test for an id above 0.
int AccountOfCode(db::Connection& c, const QString& code)
{
    return c.scalar(QStringLiteral("SELECT MIN(id) FROM FS_finance_MAIN WHERE code = ?"), {code}).toInt();
}

// The parent of a code: the account whose code it extends, else the top of its class.
int ParentOfCode(db::Connection& c, const QString& code)
{
    // "140301" goes under "1403" if that account exists, else under class 1. "1403" itself goes
    // straight to class 1, as the first digit of a code serves as the id of its fixed top account.
    // A first character that is no digit, or a digit outside the fixed range, gives 0, meaning no
    // parent.
    if (code.size() > 4)
        if (const int p = AccountOfCode(c, code.left(4)); p > 0)
            return p;
    const int top = code.left(1).toInt();
    return top >= 1 && top <= finance::TChartOfAccounts::LastFixedAccount ? top : 0;
}

} // namespace

void AddDemoFinance(db::Connection& conn)
{
    // The description given to each voucher below doubles as the mark that this step has run, so
    // the two texts must stay the same.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main WHERE DESCRIPTION = ?"),
                    {QStringLiteral("演示凭证")})
            .toInt()
        > 0)
        return;
    const DemoDays days(conn);
    DemoYesOperator yes;
    TdmUpdata dm(yes, QDir::tempPath());
    AttachDemoModule(dm, conn, days.at(0, 9));
    SignInDemoAccountant(dm);
    db::Connection& c = dm.Data_01();
    finance::TChartOfAccounts chart(dm);

    {
        db::Transaction tx(c);
        // The accounts of the earlier steps under their class or the account they extend.
        db::Query stray = c.query(QStringLiteral("SELECT id, code FROM FS_finance_MAIN WHERE PARENT = 0 AND id > ? "
                                                 "ORDER BY LENGTH(code), code"),
                                  {finance::TChartOfAccounts::LastFixedAccount});
        // The rows are collected before anything is changed, so the updates do not alter the table
        // under an open query that filters on PARENT.
        QList<QPair<int, QString>> moves;
        while (stray.next())
            moves << qMakePair(stray.integer(QStringLiteral("id")), stray.text(QStringLiteral("code")));
        // Shorter codes come first, so a four-digit account has taken KMXZ from its class before a
        // six-digit one copies it from that account. CLASSNUM follows the code's length: 2 up to
        // four digits, 3 beyond.
        for (const auto& [id, code] : moves)
            if (const int parent = ParentOfCode(c, code); parent > 0 && parent != id)
                c.exec(QStringLiteral("UPDATE FS_finance_MAIN SET PARENT = ?, KMXZ = (SELECT p.KMXZ FROM FS_finance_MAIN p "
                                      "WHERE p.id = ?), CLASSNUM = ? WHERE id = ?"),
                       {parent, parent, code.size() > 4 ? 3 : 2, id});
        tx.commit();
    }
    // The chart's missing accounts, level by level; a sub-account takes its parent's bookings.
    for (const auto& a : FinanceChart) {
        const QString code = QString::fromUtf8(a[0]);
        if (AccountOfCode(c, code) > 0)
            continue;
        // This lookup needs FinanceChart to list an account before its sub-accounts: with "222101"
        // ahead of "2221", the sub-account would land directly under class 2.
        const int parent = ParentOfCode(c, code);
        if (parent <= 0 || chart.NewAccount(parent, code, QString::fromUtf8(a[1])) <= 0)
            throw std::runtime_error("the demo chart could not be made");
    }
    // Id, code and name are copied together so that a role's three columns agree. A code without
    // an account, or a role without a row, changes nothing and raises no error.
    for (const auto& r : FinanceRoles)
        c.exec(QStringLiteral("UPDATE FnAcFetch SET Km_id = a.id, km_code = a.code, km_name = a.name FROM "
                              "(SELECT id, code, name FROM FS_finance_MAIN WHERE code = ?) a WHERE FnAcFetch.id = ?"),
               {QString::fromLatin1(r.code), r.role});

    // Three months of posted vouchers, one of each kind every few days.
    struct Kind { const char* text; const char* debit; const char* credit; double amount; const char* tax; };
    const Kind kinds[] = {
        {"销售开票", "1122", "6001", 56500, "222101"}, {"采购入库", "140301", "2202", 33900, "222102"},
        {"客户回款", "100201", "1122", 48000, nullptr}, {"支付货款", "2202", "100202", 30000, nullptr},
        {"提取现金", "1001", "100201", 9000, nullptr}, {"报销差旅费", "660202", "1001", 1860, nullptr},
    };
    // Account ids are looked up once for all kinds; a null tax code, for a kind without tax, is
    // skipped.
    QHash<QString, int> ids;
    for (const Kind& k : kinds)
        for (const char* code : {k.debit, k.credit, k.tax})
            if (code)
                ids.insert(QString::fromLatin1(code), AccountOfCode(c, QString::fromLatin1(code)));
    const QDate first = days.monthStart(-3);
    int n = 0;
    // The six kinds take turns, one voucher every four days, stopping before the demo day.
    for (QDate d = first.addDays(2); d < days.day(); d = d.addDays(4), ++n) {
        // Cash is drawn before it is spent: the cash account never runs below nothing.
        const Kind& k = kinds[n % std::size(kinds)];
        // The factor runs from 0.80 to 1.20 in steps of 0.05 and starts again after nine vouchers.
        // The first sale is 56500 * 0.80 = 45200, the first purchase 33900 * 0.85 = 28815.
        const double amount = StockVoucher::Cents(k.amount * (0.8 + 0.05 * (n % 9)));
        // The module's today is set to the day after d. As d stays before the demo day, this
        // reaches the demo day at the latest.
        dm.GlobalParams().SetToday(db::ToDayNumber(QDateTime(d.addDays(1), QTime(9, 0))));
        db::Transaction tx(c);
        StockVoucher w(dm, QStringLiteral("frmInvWipSubItemBK_in"), QStringLiteral("MSG18"));
        StockVoucher::Header h;
        h.description = QStringLiteral("演示凭证");
        h.comment = QString::fromUtf8(k.text);
        h.approved = true;
        if (!w.Begin(h))
            throw std::runtime_error("the demo voucher could not be begun");
        StockVoucher::Row debit, credit;
        debit.accountId = ids.value(QString::fromLatin1(k.debit));
        credit.accountId = ids.value(QString::fromLatin1(k.credit));
        debit.description = credit.description = QString::fromUtf8(k.text);
        debit.debit = amount;
        if (k.tax) {
            // The amount holds 13 % tax, booked on the tax account.
            const double net = StockVoucher::Cents(amount / 1.13);
            // The tax row starts as a copy of the debit row for its description, so the copied
            // debit amount has to be cleared. Tax is the amount less the rounded net, not a
            // rounded 13 % of its own, which keeps both sides equal to the cent.
            StockVoucher::Row tax = debit;
            tax.debit = 0;
            tax.accountId = ids.value(QString::fromLatin1(k.tax));
            const bool sale = QString::fromLatin1(k.tax) == QLatin1String("222101");
            (sale ? credit.credit : debit.debit) = net;
            (sale ? tax.credit : tax.debit) = StockVoucher::Cents(amount - net);
            // A purchase of 28815 debits 25500 to material and 3315 to tax against a credit of
            // 28815.
            if (!sale) {
                credit.credit = amount;
                if (!w.Add(debit) || !w.Add(tax) || !w.Add(credit) || !w.Apply())
                    throw std::runtime_error("the demo voucher was refused");
            } else {
                // A sale of 45200 debits the customer in full and credits 40000 to revenue and
                // 5200 to tax.
                if (!w.Add(debit) || !w.Add(credit) || !w.Add(tax) || !w.Apply())
                    throw std::runtime_error("the demo voucher was refused");
            }
        } else {
            credit.credit = amount;
            if (!w.Add(debit) || !w.Add(credit) || !w.Apply())
                throw std::runtime_error("the demo voucher was refused");
        }
        tx.commit();
    }
    chart.UpdateRunningBalances();
}

} // namespace tarn
