/*
 * Fills the two report definition tables with formulas, not amounts. Each row holds a caption and
 * two formulas, and the balance sheet holds such a set for each of its two sides. Formulas refer
 * either to an account in angle brackets or to other rows of the same report by column letter and
 * row id. Both tables are written in one transaction, from the two arrays above the function.
 */
#include "DemoStatements.h"
#include "DemoDay.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"

namespace tarn {

namespace {

// Assets on the left (A to D), liabilities and equity on the right (E to H); a liability is a
// credit balance, so its figure is the credit side less the debit side.
const struct {
    // Doubles as the row number in formulas: C80-C90 subtracts the row with id 90 from the one
    // with id 80. Renumbering a row means changing each total that names it, and a row added as 65
    // would fall outside SUM(C10:C60).
    int id;
    const char* asset;
    // Year-start formulas use JC@1 and DC@1, those for the period's end JY and DY. Accumulated
    // depreciation takes the credit side although it stands among the assets, so that row 100 can
    // subtract it as a positive figure.
    const char* assetStart;
    const char* assetEnd;
    const char* liability;
    // Liabilities are summed in row 80 and equity in row 120; row 130 adds these two and not the
    // single rows, which would count them twice.
    const char* liabilityStart;
    const char* liabilityEnd;
} BalanceSheetLines[] = {
    {10, "货币资金", "<1001>JC@1+<1002>JC@1+<1012>JC@1", "<1001>JY+<1002>JY+<1012>JY",
     "短期借款", "<2001>DC@1-<2001>JC@1", "<2001>DY-<2001>JY"},
    {20, "应收票据", "<1121>JC@1", "<1121>JY", "应付票据", "<2201>DC@1-<2201>JC@1", "<2201>DY-<2201>JY"},
    {30, "应收账款", "<1122>JC@1-<1122>DC@1", "<1122>JY-<1122>DY", "应付账款", "<2202>DC@1-<2202>JC@1", "<2202>DY-<2202>JY"},
    {40, "预付账款", "<1123>JC@1", "<1123>JY", "预收账款", "<2203>DC@1", "<2203>DY"},
    {50, "其他应收款", "<1221>JC@1", "<1221>JY", "应付职工薪酬", "<2211>DC@1-<2211>JC@1", "<2211>DY-<2211>JY"},
    {60, "存货", "<1402>JC@1+<1403>JC@1+<1405>JC@1+<1408>JC@1+<1411>JC@1+<5001>JC@1",
     "<1402>JY+<1403>JY+<1405>JY+<1408>JY+<1411>JY+<5001>JY",
     "应交税费", "<2221>DC@1-<2221>JC@1", "<2221>DY-<2221>JY"},
    {70, "流动资产合计", "SUM(C10:C60)", "SUM(D10:D60)", "其他应付款", "<2241>DC@1", "<2241>DY"},
    {80, "固定资产原价", "<1601>JC@1", "<1601>JY", "负债合计", "SUM(G10:G70)", "SUM(H10:H70)"},
    {90, "减：累计折旧", "<1602>DC@1", "<1602>DY", "实收资本", "<4001>DC@1", "<4001>DY"},
    {100, "固定资产净值", "C80-C90", "D80-D90", "本年利润", "<4103>DC@1-<4103>JC@1", "<4103>DY-<4103>JY"},
    {110, "长期待摊费用", "<1801>JC@1", "<1801>JY", "利润分配", "<4104>DC@1-<4104>JC@1", "<4104>DY-<4104>JY"},
    {120, "资产总计", "C70+C100+C110", "D70+D100+D110", "所有者权益合计", "SUM(G90:G110)", "SUM(H90:H110)"},
    {130, "", "", "", "负债和所有者权益总计", "G80+G120", "H80+H120"},
};

// Revenues are credit turnover, costs debit turnover: the month (DF, JF) and the year (ND, NJ).
const struct { int id; const char* item; const char* month; const char* year; } IncomeLines[] = {
    {10, "一、营业收入", "<6001>DF+<6051>DF", "<6001>ND+<6051>ND"},
    {20, "减：营业成本", "<6401>JF", "<6401>NJ"},
    {30, "销售费用", "<6601>JF", "<6601>NJ"},
    {40, "管理费用", "<6602>JF", "<6602>NJ"},
    {50, "财务费用", "<6603>JF+<6061>JF-<6061>DF", "<6603>NJ+<6061>NJ-<6061>ND"},
    {60, "二、营业利润", "C10-C20-C30-C40-C50", "D10-D20-D30-D40-D50"},
    {70, "减：营业外支出", "<6711>JF", "<6711>NJ"},
    {80, "三、利润总额", "C60-C70", "D60-D70"},
    {90, "减：所得税费用", "<6801>JF", "<6801>NJ"},
    {100, "四、净利润", "C80-C90", "D80-D90"},
};

} // namespace

void AddDemoStatements(db::Connection& conn)
{
    // The balance sheet table answers for both: any row in it, whatever its origin, leaves the
    // income statement alone too.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM FnRT01OUT")).toInt() > 0)
        return;
    const DemoDays days(conn);
    const QDateTime created = days.at(-30, 10);
    db::Transaction tx(conn);
    int n = 0;
    for (const auto& l : BalanceSheetLines) {
        ++n;
        conn.exec(QStringLiteral("INSERT INTO FnRT01OUT (ID, zcTatal, zcLineNum, zcYearStartNum, zcCurEndNum, fzTatal, "
                                 "fzLineNum, fzYearStartNum, fzCurEndNum, CREATION_DATE, CREATED_BY) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"),
                  {l.id, QString::fromUtf8(l.asset), *l.asset ? QVariant(n) : QVariant(), QString::fromUtf8(l.assetStart),
                   QString::fromUtf8(l.assetEnd), QString::fromUtf8(l.liability), n + 20,
                   QString::fromUtf8(l.liabilityStart), QString::fromUtf8(l.liabilityEnd), created});
    }
    // The income statement numbers its lines from 1 again. In its formulas C is the month and D
    // the year, so revenue of 100 less costs of 60, 10, 5 and 5 gives 20 in row 60, from which
    // rows 80 and 100 go on.
    n = 0;
    for (const auto& l : IncomeLines)
        conn.exec(QStringLiteral("INSERT INTO FnRT02OUT (ID, KmTatal, LineNum, MonthNum, YearNum, CREATION_DATE, "
                                 "CREATED_BY) VALUES (?, ?, ?, ?, ?, ?, 1)"),
                  {l.id, QString::fromUtf8(l.item), ++n, QString::fromUtf8(l.month), QString::fromUtf8(l.year), created});
    tx.commit();
}

} // namespace tarn
