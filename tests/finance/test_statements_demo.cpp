// The demo company's statement lines: every account their formulas name is in the demo chart,
// and both statements evaluate without a faulty term, on both databases.
#include "DemoCompany.h"
#include "DemoFinance.h"
#include "DemoStatements.h"
#include "DmTest.h"
#include "finance/statements/FormulaStatement.h"
#include "platform/db/Connection.h"
#include <QRegularExpression>

namespace statements_demo_test {

using namespace tarn;

// Seeds the company, its activity, its finance data and its statement lines, then reads the
// formula text back from FnRT01OUT and FnRT02OUT. Account codes are cut out of that text and
// looked up one at a time in FS_finance_MAIN. Last, FormulaStatement loads and evaluates both
// kinds for 2024, period 2.
class DemoStatements : public test::DmTest {};

TEST_F(DemoStatements, LinesOverTheDemoChartEvaluateCleanly)
{
    CreateDemoCompany(c());
    AddDemoActivity(c());
    AddDemoFinance(c());
    AddDemoStatements(c());
    // The second call must add no rows; otherwise the exact counts of 13 and 10 below would fail.
    AddDemoStatements(c()); // once
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM FnRT01OUT")).toInt(), 13);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM FnRT02OUT")).toInt(), 10);
    QStringList formulas;
    // Both queries yield four columns so one loop can read either. FnRT02OUT has just two formula
    // columns, so they are selected twice and their terms count double in the total.
    for (const char* sql : {"SELECT zcYearStartNum, zcCurEndNum, fzYearStartNum, fzCurEndNum FROM FnRT01OUT",
                            "SELECT MonthNum, YearNum, MonthNum, YearNum FROM FnRT02OUT"}) {
        db::Query q = c().query(QString::fromLatin1(sql));
        while (q.next())
            for (int i = 0; i < 4; ++i)
                formulas << q.value(i).toString();
    }
    const QRegularExpression account(QStringLiteral("<([^>]*)>"));
    int terms = 0;
    for (const QString& f : formulas)
        for (auto m = account.globalMatch(f); m.hasNext(); ++terms) {
            const QString code = m.next().captured(1);
            // Exactly one match is required, so a code that is missing and a code that is
            // duplicated in the chart both fail, with the code printed.
            EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM FS_finance_MAIN WHERE code = ?"), {code}).toInt(), 1)
                << code.toStdString();
        }
    // Guards against a vacuous pass: with empty formulas the loop above would check nothing.
    EXPECT_GT(terms, 50);
    for (const auto kind : {finance::StatementKind::BalanceSheet, finance::StatementKind::IncomeStatement}) {
        finance::FormulaStatement statement(*dm, kind);
        statement.LoadLines();
        EXPECT_TRUE(statement.Evaluate(2024, 2).has_value());
    }
    EXPECT_TRUE(op.texts().isEmpty()) << op.texts().join(u'|').toStdString();
}

} // namespace statements_demo_test
