// The balance sheet and the income statement evaluated from their formula lines, their forms
// driven offscreen, and the template report filled from the balances of a month.
#include "FinanceFixture.h"
#include "OpenedForm.h"
#include "finance/FinanceForms.h"
#include "finance/statements/FormulaStatement.h"
#include "finance/statements/StatementForms.h"
#include "finance/statements/StatementLines.h"
#include "finance/statements/TemplateReport.h"
#include "platform/sheet/WorkbookReader.h"
#include "platform/sheet/WorkbookWriter.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/FolderPicker.h"
#include "platform/ui/GridView.h"
#include "platform/ui/RowNavigator.h"
#include "shared/FormRegistry.h"
#include "shared/TdmUpdataMedia.h"
#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace statements_test {

using namespace tarn;
using finance::FormulaStatement;
using finance::StatementKind;

// Checks two statements whose figures come from short formulas stored in their line tables, and a
// report that fills a template workbook from the same monthly balances. The set-up writes a few
// balance rows with mostly distinct figures, so that a wrong column or month shows. A statement
// loads its lines, evaluates the formulas and, when produced, asks for a file name, writes the
// workbook and passes it on to be opened. Many faulty terms only count as zero with a message,
// while cycles and unreadable references stop the run. The template tests reuse this fixture and
// its balances.
class Statements : public test::FinanceTest {
protected:
    void SetUp() override
    {
        FinanceTest::SetUp();
        if (IsSkipped())
            return;
        // 1002: every column its own figure in February 2024, and a January row;
        // 1403: February; 2202: a credit account; 6001: January only.
        balance(11, 2, {100, 1, 20, 2, 150.5, 3, 40, 4});
        // January differs from February in its first two figures, 80 and 8 against 100 and 1, so a
        // formula that reads the wrong month is noticed.
        balance(11, 1, {80, 8, 0, 0, 100, 9, 0, 0});
        balance(12, 2, {0, 0, 0, 0, 200.25, 0, 0, 0});
        balance(13, 2, {0, 50, 0, 0, -10.125, 60, 0, 0});
        balance(14, 1, {7, 70, 0, 0, 0, 0, 0, 0});
        // Replaces the opening of a finished workbook: the path is only recorded, so tests can
        // check what would have been opened, and that nothing was after a refusal.
        dm->Media().openFile = [this](const QString& path) { opened << path; };
    }
    // Writes one month's balance row, with the figures in the order of the SQL columns. Formula
    // suffixes read them so: JC the first, JF and DF the third and fourth, JY and DY the fifth and
    // sixth, NJ and ND the last two. The key is account * 100 + month, 1102 for account 11 in
    // February, so an account and month can be written once per test.
    void balance(int account, int month, const std::array<double, 8>& v)
    {
        c().exec(QStringLiteral("INSERT INTO FS_finance_YEFSE (id, KM_ID, year, month, QCYE_J, QCYE_D, JFFS, DFFS, "
                                "QMYE_J, QMYE_D, BNLJ_J, BNLJ_D) VALUES (?, ?, 2024, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {account * 100 + month, account, month, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]});
    }
    // Writes one balance sheet line. Formulas address it by its ID, so C10 means column C of the
    // line with ID 10, while the printed line number is ID / 10. The parameters c and d become the
    // formulas of columns C and D. Column G gets <2202>DY, which is 60 in February, and column H
    // gets no formula.
    void line(qint64 id, const QString& c, const QString& d = {}, const QString& caption = QStringLiteral("行"))
    {
        c_().exec(QStringLiteral("INSERT INTO FnRT01OUT (ID, zcTatal, zcLineNum, zcYearStartNum, zcCurEndNum, "
                                 "fzTatal, fzYearStartNum) VALUES (?, ?, ?, ?, ?, '负债', '<2202>DY')"),
                  {id, caption, int(id / 10), c, d});
    }
    // Another name for c(), needed because the parameter c of line hides that function there.
    db::Connection& c_() { return c(); }
    // Takes the number of messages noted before a run and returns those added since, so earlier
    // cases do not disturb the check.
    QStringList shownSince(int from) const
    {
        return op.texts().mid(from);
    }
    QTemporaryDir dir;
    QStringList opened;
};

TEST_F(Statements, FormulasOfOneLine)
{
    // Lines 10 to 30 and 60 stay; each case writes the formulas of line 50.
    line(10, QStringLiteral("<1002>JY"));
    line(20, QStringLiteral("<1403>JY"));
    // In February C10 is 150.5 and C20 is 200.25, so C30 is 350.75; the cases below build on these
    // three.
    line(30, QStringLiteral("SUM(C10:C20)"));
    line(50, {});
    line(60, QStringLiteral("<2202>JY"));
    // Terms are worked from left to right: 150.5 - 200.25 + 100 = 50.25, where grouping the last
    // two would give -149.75. The mixed case reads 20 - 2 + 40 - 4 = 54. Lower case and extra
    // blanks change nothing, and @1 reads January's 80 instead of February's 100.
    const struct {
        const char* c;
        const char* d;
        // Expected figures of cells C50 and D50, after rounding to two decimals.
        double valueC, valueD;
        const char* message; // the key shown, if any
    } cases[] = {
        {"<1002>JY+<1403>JY", "", 350.75, 0, nullptr},
        {"<1002>jy  +   <1403>JY", " ", 350.75, 0, nullptr},
        {"<1002>JY-<1403>JY+<1002>JC", "", 50.25, 0, nullptr},     // left to right
        {"<1002>JC@1", "<1002>JC", 80, 100, nullptr},              // month 1, the month
        {"<1002>JC@2", "<1002>JF-<1002>DF+<1002>NJ-<1002>ND", 100, 54, nullptr},
        {"<1002JY", "", 0, 0, "MSG02"},
        {"<1002>J", "", 0, 0, "MSG03"},
        {"<1002>XY", "", 0, 0, "MSG17"},
        {"<9999>JY", "", 0, 0, nullptr},                            // no balance row
        {"C60", "SUM(C10:C60)", 0, 691.38, "MSG04"},               // 150.5+200.25+350.75+0-10.125
        {"C30-C10", "SUM(G10:G20)", 200.25, 120, nullptr},         // G of lines 10 and 20: 60 each
        {"SUM(C10:D60)", "", 0, 0, "MSG05"},
        {"100", "", 0, 0, "MSG06"},
        {"<1002>JY+-<1403>JY", "", 150.5, 0, "MSG06"},             // "-<1403>JY" is one faulty term
        {"-<1002>JY", "<1002>JY+", -150.5, 150.5, nullptr},         // leading sign, trailing operator
        {"", "SUM(C1:C999)", 0, 691.38, nullptr},                   // beyond the last line: those there
        {"<2202>JY", "", -10.12, 0, nullptr},                       // halves to even
    };
    for (const auto& t : cases) {
        c().exec(QStringLiteral("UPDATE FnRT01OUT SET zcYearStartNum = ?, zcCurEndNum = ? WHERE ID = 50"),
                 {QString::fromUtf8(t.c), QString::fromUtf8(t.d)});
        const int shown = int(op.texts().size());
        FormulaStatement statement(*dm, StatementKind::BalanceSheet);
        statement.LoadLines();
        // Evaluate still returns rows when a formula is faulty; an empty result would mean the run
        // had stopped.
        ASSERT_TRUE(statement.Evaluate(2024, 2).has_value()) << t.c;
        EXPECT_DOUBLE_EQ(*statement.ValueOf(u'C', 50), t.valueC) << t.c;
        EXPECT_DOUBLE_EQ(*statement.ValueOf(u'D', 50), t.valueD) << t.c;
        const QStringList messages = shownSince(shown);
        if (t.message) {
            // Exactly one message per faulty case. Only its beginning is compared, because the
            // text goes on after the fixed part.
            ASSERT_EQ(messages.size(), 1) << t.c;
            EXPECT_TRUE(messages.first().startsWith(msg(QStringLiteral("frmFNRT01OUT"), QLatin1String(t.message))))
                << messages.first().toStdString();
        } else {
            EXPECT_TRUE(messages.isEmpty()) << t.c << messages.join(u'|').toStdString();
        }
    }
}

TEST_F(Statements, RunsThatStopWriteNoWorkbook)
{
    line(10, QStringLiteral("<1002>JY"));
    line(20, {});
    // Unlike the faulty terms above, these end the whole run. C15 is well formed but names no
    // line, C10*2 and SUM(C10) cannot be read as references, and the last two lead back to the
    // cell they started from.
    const struct {
        const char* c;
        const char* d;
        const char* key;
        // The first name is the cell that holds the formula, the second the reference at fault; a
        // cycle gives one argument, the path from cell to cell.
        QStringList args; // what the message names
    } cases[] = {
        {"C15", "", "MSG15", {"C20", "C15"}},                 // no line 15
        {"C10*2", "", "MSG16", {"C20", "C10*2"}},             // not a whole number
        {"SUM(C10)", "", "MSG16", {"C20", "SUM(C10)"}},
        {"D20", "C20", "MSG14", {"C20 → D20 → C20"}},          // a cycle
        {"SUM(C10:C20)", "", "MSG14", {"C20 → C20"}},          // a range holding its own cell
    };
    for (const auto& t : cases) {
        c().exec(QStringLiteral("UPDATE FnRT01OUT SET zcYearStartNum = ?, zcCurEndNum = ? WHERE ID = 20"),
                 {QString::fromUtf8(t.c), QString::fromUtf8(t.d)});
        const int shown = int(op.texts().size());
        FormulaStatement statement(*dm, StatementKind::BalanceSheet);
        // Produce loads the lines itself, so no LoadLines call is needed; an empty path is its
        // sign that no workbook was written.
        EXPECT_TRUE(statement.Produce(QDate(2024, 2, 29)).isEmpty()) << t.c;
        const QStringList messages = shownSince(shown);
        ASSERT_EQ(messages.size(), 1) << t.c;
        QString expected = msg(QStringLiteral("frmFNRT01OUT"), QLatin1String(t.key));
        // Each arg call fills the lowest numbered placeholder left in the message, so the order of
        // the arguments matters.
        for (const QString& a : t.args)
            expected = expected.arg(a);
        EXPECT_EQ(messages.first(), expected);
        // The formulas are judged before the operator is asked for a file name, so a run that
        // stops costs no needless question.
        EXPECT_TRUE(op.proposedFiles().isEmpty()) << "no file asked for";
        EXPECT_TRUE(opened.isEmpty());
    }
}

TEST_F(Statements, RoundingHalvesToEven)
{
    // An exact half goes to the even cent: 10.125 has an even 2 before the half and drops to
    // 10.12, while 10.375 has an odd 7 and rises to 10.38. The sign makes no difference, and 2.5
    // needs no rounding.
    const struct { double in, out; } cases[] = {{10.125, 10.12}, {10.375, 10.38}, {0.285, 0.28}, {-10.125, -10.12},
                                                 {2.5, 2.5}, {1.005, 1.0}};
    for (const auto& t : cases)
        EXPECT_DOUBLE_EQ(FormulaStatement::RoundMoney(t.in), t.out) << t.in;
}

TEST_F(Statements, IncomeStatementIgnoresYearStartAndBothLoadsAgree)
{
    // The income statement has two figure columns, C from MonthNum and D from YearNum.
    // SUM(D10:D10) is a range of one cell and simply repeats D10.
    c().exec(QStringLiteral("INSERT INTO FnRT02OUT (ID, KmTatal, LineNum, MonthNum, YearNum) VALUES "
                            "(10, '主营业务收入', 1, '<1002>JC@1', '<1002>NJ'), (20, '合计', 2, 'C10+G10', 'SUM(D10:D10)')"));
    // Runs the same lines with both settings of SetTermQueries; the expected figures are shared,
    // so the two ways of loading balances must not drift apart.
    for (const bool perTerm : {false, true}) {
        FormulaStatement statement(*dm, StatementKind::IncomeStatement);
        statement.SetTermQueries(perTerm);
        statement.LoadLines();
        const auto rows = statement.Evaluate(2024, 2);
        ASSERT_TRUE(rows.has_value());
        ASSERT_EQ(rows->size(), 2u);
        EXPECT_EQ(rows->at(0).at(0).toString(), QStringLiteral("主营业务收入"));
        EXPECT_EQ(rows->at(0).at(1).toInt(), 1);
        // February's opening figure, 100; honouring the month mark would have given January's 80.
        EXPECT_DOUBLE_EQ(rows->at(0).at(2).toDouble(), 100); // "@1" is no month 1 here
        EXPECT_DOUBLE_EQ(rows->at(0).at(3).toDouble(), 40);
        EXPECT_DOUBLE_EQ(rows->at(1).at(2).toDouble(), 100); // G is no column here: MSG06, 0
        EXPECT_DOUBLE_EQ(rows->at(1).at(3).toDouble(), 40);
    }
}

TEST_F(Statements, TheBalanceSheetWorkbook)
{
    // Set before the statement is produced, since the name is printed in the second row of the
    // workbook.
    dm->GlobalParams().SetCompanyName(QStringLiteral("泰安机械"));
    line(10, QStringLiteral("<1002>JY"), QStringLiteral("<1002>JC@1"), QStringLiteral("货币资金"));
    line(20, QStringLiteral("C10"), {}, QStringLiteral("合计"));
    const QString path = dir.filePath(QStringLiteral("bs"));
    // The answer has no extension; the path returned and the file opened both end in .xlsx, so
    // Produce adds it.
    op.answerText(path);
    FormulaStatement statement(*dm, StatementKind::BalanceSheet);
    ASSERT_EQ(statement.Produce(QDate(2024, 2, 29)), path + QStringLiteral(".xlsx"));
    EXPECT_EQ(opened, QStringList{path + QStringLiteral(".xlsx")});
    sheet::WorkbookReader book;
    ASSERT_TRUE(book.open(opened.first()));
    const sheet::Sheet s = book.sheet(0);
    EXPECT_EQ(s.text(0, 0), msg(QStringLiteral("xlsheet"), QStringLiteral("MSG14")));
    // The printed date is 2024-3-1, without leading zeros, and not the 29 February passed to
    // Produce, which only selects the month of the balances.
    EXPECT_EQ(s.text(1, 0), msg(QStringLiteral("frmFNRT01OUT"), QStringLiteral("MSG11")) + QStringLiteral("泰安机械    2024-3-1    ")
                                + msg(QStringLiteral("frmFNRT01OUT"), QStringLiteral("MSG12")));
    EXPECT_EQ(s.text(2, 7), msg(QStringLiteral("xlsheet"), QStringLiteral("MSG22")));
    // First line as printed: caption, line number 10 / 10 = 1, C at 150.5 and D at January's 80,
    // then the right half with its caption, no line number, G at 60 and the column without a
    // formula as 0.
    EXPECT_EQ(s.rowTexts(3, 8), QStringList({QStringLiteral("货币资金"), QStringLiteral("1"), QStringLiteral("150.5"),
                                             QStringLiteral("80"), QStringLiteral("负债"), QString(),
                                             QStringLiteral("60"), QStringLiteral("0")}));
    // The second line takes its figure from C10, so the reference yields the value and not the
    // formula text.
    EXPECT_EQ(s.cell(4, 2).toDouble(), 150.5);
    EXPECT_EQ(s.text(5, 0), msg(QStringLiteral("xlsheet"), QStringLiteral("MSG23")));
    // Three heading rows, two lines and the closing row.
    EXPECT_EQ(s.rowCount(), 6);
}

TEST_F(Statements, NewLinesTakeTheHighestIdPlusTen)
{
    line(120, {});
    finance::StatementLines lines(*dm, QStringLiteral("FnRT01OUT"));
    lines.Load();
    const int first = lines.Append();
    // The second number counts the first new line although nothing has been posted yet: 120 leads
    // to 130, then 140. Looking at the table alone would give 130 twice.
    const int second = lines.Append();
    EXPECT_EQ(lines.Rows().value(first, QStringLiteral("ID")).toInt(), 130);
    EXPECT_EQ(lines.Rows().value(second, QStringLiteral("ID")).toInt(), 140);
    lines.Post(second);
    // Posting the second line leaves both in the table, stamped with the operator's id 7.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FnRT01OUT WHERE ID IN (130, 140) AND CREATED_BY = 7")), 2);
    // Another operator's line meanwhile: the next insert goes above it.
    line(150, {});
    EXPECT_EQ(lines.Rows().value(lines.Append(), QStringLiteral("ID")).toInt(), 160);
    lines.Rows().cancelUpdates();
    lines.Delete(first);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FnRT01OUT")), 3);
}

TEST_F(Statements, TheFormsOpenByTheirCodesWithLastMonth)
{
    // Mid-January makes last month fall in the previous year, so the step from 2025 back to
    // December 2024 is covered. The time must be set before the forms are created, as they take
    // their date then.
    test::SetSessionTime(*dm, QDateTime(QDate(2025, 1, 15), QTime(9, 0)));
    FormRegistry registry;
    finance::RegisterForms(registry);
    for (const char* code : {"FNRT01OUT", "FNRT02OUT", "FIOUTPUT"})
        ASSERT_TRUE(registry.Find(QString::fromLatin1(code))) << code;
    std::unique_ptr<QWidget> sheet(registry.Find(QStringLiteral("FNRT01OUT"))->create(*dm, nullptr));
    auto* bs = qobject_cast<finance::TfrmFNRT01OUT*>(sheet.get());
    ASSERT_TRUE(bs);
    // The statement forms propose the last day of last month, whereas the template report below
    // proposes the first.
    EXPECT_EQ(bs->DateTimePicker1->date(), QDate(2024, 12, 31));
    EXPECT_EQ(bs->BitBtn1->text(), QStringLiteral("生成负债表"));
    std::unique_ptr<QWidget> income(registry.Find(QStringLiteral("FNRT02OUT"))->create(*dm, nullptr));
    EXPECT_EQ(qobject_cast<finance::TfrmFNRT02OUT*>(income.get())->DateTimePicker1->date(), QDate(2024, 12, 31));
    std::unique_ptr<QWidget> out(registry.Find(QStringLiteral("FIOUTPUT"))->create(*dm, nullptr));
    EXPECT_EQ(qobject_cast<finance::TfrmFi_rptOutPut*>(out.get())->DateTimePicker1->date(), QDate(2024, 12, 1));
}

TEST_F(Statements, TheFormInsertsLinesAndProduces)
{
    line(120, QStringLiteral("<1002>JY"));
    test::OpenedForm<finance::TfrmFNRT01OUT> form(*dm);
    form.show();
    // February 2024 is the month with the closing balance of 1002 that the workbook is checked
    // against.
    form.DateTimePicker1->setDate(QDate(2024, 2, 1));
    form.wwDBNavigator1->nbInsert->click();
    form.wwDBNavigator1->nbInsert->click();
    // One post saves both inserted lines; they get 130 and 140, as the highest ID so far is 120.
    form.wwDBNavigator1->nbPost->click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FnRT01OUT WHERE ID IN (130, 140)")), 2);
    // Here the answer already ends in .xlsx and comes back unchanged, without a second extension.
    op.answerText(dir.filePath(QStringLiteral("a.xlsx")));
    EXPECT_EQ(form.BitBtn1Click(), dir.filePath(QStringLiteral("a.xlsx")));
    sheet::WorkbookReader book;
    ASSERT_TRUE(book.open(dir.filePath(QStringLiteral("a.xlsx"))));
    EXPECT_EQ(book.sheet(0).cell(3, 2).toDouble(), 150.5);
    EXPECT_EQ(book.sheet(0).rowCount(), 7); // three rows of titles, three lines, the closing row
}

// A line's cell typed over and left open, then 返回 clicked or the window closed: the close saves
// the line (the questions before it say so), and the form opened again shows what was typed.
TEST_F(Statements, ALineTypedIsSavedByReturnAndByTheWindowsClose)
{
    line(120, QStringLiteral("<1002>JY"));
    // Each way of closing types its own formula, so the second round cannot pass on the text saved
    // by the first. The text is only stored here and not evaluated.
    for (const bool byReturn : {true, false}) {
        const QString typed = byReturn ? QStringLiteral("<1002>QM") : QStringLiteral("<1403>QM");
        {
            test::OpenedForm<finance::TfrmFNRT01OUT> form(*dm);
            form.show();
            // Key events and focusWidget depend on an active window, which an offscreen form does
            // not become by itself.
            QApplication::setActiveWindow(&form);
            form.Grid1->setFocus();
            form.Grid1->setCurrentSourceRow(0, form.model->columnOf(QStringLiteral("zcYearStartNum")));
            // F2 opens the cell's editor, which takes the focus and is then picked up as the focus
            // widget.
            QTest::keyClick(form.Grid1, Qt::Key_F2);
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            ASSERT_NE(editor, nullptr);
            // Selects the old formula so that typing replaces it instead of adding to it. No Enter
            // follows: the editor stays open, which is the state under test.
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(editor, typed);
            // Text in an open editor already counts as unsaved work, before it has reached the
            // row.
            EXPECT_TRUE(form.hasUnsavedWork());
            EXPECT_EQ(form.keptOnClose(), msg(QStringLiteral("FormKit"), QStringLiteral("MSG16"))) << "the close names its save";
            if (byReturn)
                QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
            else
                EXPECT_TRUE(form.close());
            EXPECT_FALSE(form.isVisible());
        }
        // Read from the table after the first form is destroyed, so the check does not depend on
        // anything that form still held.
        EXPECT_EQ(c().scalar(QStringLiteral("SELECT zcYearStartNum FROM FnRT01OUT WHERE ID = 120")).toString(), typed);
        test::OpenedForm<finance::TfrmFNRT01OUT> again(*dm);
        EXPECT_EQ(again.lines().Rows().value(0, QStringLiteral("zcYearStartNum")).toString(), typed);
    }
}

// A template: control cells in Q to Z, receiving cells left of them.
class TemplateReports : public Statements {
protected:
    // One template row. The control cells form two groups of five, Q to U and V to Z: an account
    // code followed by two pairs of kind and receiving column.
    struct Control {
        // Counted from 0, so row 4 here is row 5 in the sheet and in messages.
        int row;
        QStringList q; // Q .. Z from Q on
        // Written to R as a real number; q then leaves its second entry null, so the cell is not
        // written twice.
        QVariant numericKind = {}; // a number in R instead of its text
    };
    QString writeTemplate(const QList<Control>& rows)
    {
        const QString path = dir.filePath(QStringLiteral("template.xlsx"));
        sheet::WorkbookWriter book;
        EXPECT_TRUE(book.open(path));
        EXPECT_TRUE(book.addSheet(QStringLiteral("报表")));
        for (const Control& c : rows) {
            // A marker in column C: if it is still there after the run, the report did not fill
            // that cell.
            EXPECT_TRUE(book.writeString(c.row, 2, QStringLiteral("模板")));
            for (int i = 0; i < c.q.size(); ++i) {
                // A null string leaves the cell unwritten, which differs from writing an empty
                // text into it.
                if (!c.q.at(i).isNull()) {
                    EXPECT_TRUE(book.writeString(c.row, 16 + i, c.q.at(i)));
                }
            }
            if (c.numericKind.isValid()) {
                EXPECT_TRUE(book.writeNumber(c.row, 17, c.numericKind.toDouble()));
            }
        }
        EXPECT_TRUE(book.close());
        return path;
    }
};

TEST_F(TemplateReports, ControlCellsFillTheirRow)
{
    const QString n; // an empty control cell
    QList<Control> rows;
    // The eight kinds follow the balance columns: 1 to 6 are the first six figures of the month, 7
    // and 8 the first two of January. Kind 3 of 1002 is therefore 20, and kind 7 is 80.
    for (int k = 1; k <= 8; ++k) // kinds 1 to 8 of 1002 into D
        rows << Control{k - 1, {QStringLiteral("1002"), QString::number(k), QStringLiteral("D")}};
    // The fourth row shows that the pairs stand alone: kind "x" fills nothing, while the pair 8
    // and E beside it still works. The row for 6001 stays unfilled although January has a 7,
    // because there is no February balance. Lower case "c" is accepted as a column.
    rows << Control{10, {QStringLiteral("1403"), QStringLiteral("1"), QStringLiteral("C")}}      // zero: template kept
         << Control{11, {QStringLiteral("2202"), QStringLiteral("5"), QStringLiteral("C")}}      // negative
         << Control{12, {QStringLiteral("6001"), QStringLiteral("7"), QStringLiteral("C")}}      // no February row
         << Control{13, {QStringLiteral("1002"), QStringLiteral("x"), QStringLiteral("C"), QStringLiteral("8"), QStringLiteral("E")}}
         << Control{14, {QStringLiteral("  1002 "), QStringLiteral("5"), QStringLiteral("C"), n, n,
                         QStringLiteral(" 1002"), QStringLiteral("5"), QStringLiteral("E")}}   // Q trimmed, V not
         << Control{15, {QStringLiteral("1002"), n, QStringLiteral("C")}, 3}                    // numeric 3
         << Control{16, {QStringLiteral("1002"), QStringLiteral("3.0"), QStringLiteral("C")}}   // text 3.0: nothing
         << Control{17, {QStringLiteral("1002"), QStringLiteral(" 3"), QStringLiteral("C")}}
         << Control{18, {QStringLiteral("1002"), QStringLiteral("5"), QStringLiteral("c"), n, n,
                         QStringLiteral("1403"), n, QStringLiteral("E"), n, QStringLiteral("F")}} // second code, no kinds
         << Control{19, {QStringLiteral("1002"), QStringLiteral("5"), QStringLiteral("AB")}}
         << Control{299, {QStringLiteral("1002"), QStringLiteral("5"), QStringLiteral("C")}}    // row 300
         << Control{300, {QStringLiteral("1002"), QStringLiteral("5"), QStringLiteral("C")}};   // row 301: never
    const QString path = writeTemplate(rows);
    test::OpenedForm<finance::TfrmFi_rptOutPut> form(*dm);
    // The day is of no importance; the tenth selects February's balances like any other day of the
    // month.
    form.DateTimePicker1->setDate(QDate(2024, 2, 10));
    form.setTemplate(path);
    // The output path is put together from this folder, the name typed below and the .xlsx
    // extension.
    form.shel_dir->setFolder(dir.path());
    form.edtFileName->setText(QStringLiteral("out"));
    const QString output = form.BitBtn3Click();
    ASSERT_EQ(output, dir.filePath(QStringLiteral("out.xlsx"))) << op.lastText().toStdString();
    EXPECT_EQ(opened, QStringList{output});

    sheet::WorkbookReader book;
    ASSERT_TRUE(book.open(output));
    const sheet::Sheet s = book.sheet(0);
    // Kinds 1 to 8 in order: February's first six figures, then January's 80 and 8.
    const double kinds[] = {100, 1, 20, 2, 150.5, 3, 80, 8};
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(s.cell(k, 3).toDouble(), kinds[k]) << "kind " << k + 1;
    // Rows and columns count from 0, so AB is column 27, after Z at 25 and AA at 26. The negative
    // figure arrives as -10.125, not rounded to cents as in the statements. An empty QVariant
    // stands for a cell that was not filled and had no marker.
    const struct { int row, col; QVariant value; } cells[] = {
        {10, 2, QStringLiteral("模板")}, {11, 2, -10.125}, {12, 2, QStringLiteral("模板")},
        {13, 2, QStringLiteral("模板")}, {13, 4, 8.0},
        {14, 2, 150.5}, {14, 4, QVariant()}, {15, 2, 20.0}, {16, 2, QStringLiteral("模板")},
        {17, 2, QStringLiteral("模板")}, {18, 2, 150.5}, {18, 4, QVariant()}, {18, 5, QVariant()},
        {19, 27, 150.5}, {299, 2, 150.5}, {300, 2, QStringLiteral("模板")},
    };
    for (const auto& t : cells)
        EXPECT_EQ(s.cell(t.row, t.col), t.value) << "row " << t.row + 1 << " col " << t.col;
    EXPECT_EQ(s.text(0, 16), QStringLiteral("1002")); // control cells stay
}

TEST_F(TemplateReports, RefusalsWriteNothing)
{
    // C1 is a cell address, not a column name, so the receiving column cannot be resolved.
    const QString bad = writeTemplate({{4, {QStringLiteral("1002"), QStringLiteral("5"), QStringLiteral("C1")}}});
    test::OpenedForm<finance::TfrmFi_rptOutPut> form(*dm);
    form.DateTimePicker1->setDate(QDate(2024, 2, 10));
    form.shel_dir->setFolder(dir.path());
    const QString output = dir.filePath(QStringLiteral("out.xlsx"));
    // No name, no template, a receiving column that is no column name.
    EXPECT_TRUE(form.BitBtn3Click().isEmpty());
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmExportSelectOption"), QStringLiteral("MSG02")));
    form.edtFileName->setText(QStringLiteral("out"));
    EXPECT_TRUE(form.BitBtn3Click().isEmpty());
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmExportSelectOption"), QStringLiteral("MSG03")));
    form.setTemplate(bad);
    EXPECT_TRUE(form.BitBtn3Click().isEmpty());
    EXPECT_TRUE(op.lastText().startsWith(msg(QStringLiteral("frmFi_rptOutPut"), QStringLiteral("MSG10"))));
    // The message names the sheet and the row as the user sees it: index 4 is shown as 5.
    EXPECT_TRUE(op.lastText().contains(QStringLiteral("报表!5"))) << op.lastText().toStdString();
    form.setTemplate(dir.filePath(QStringLiteral("missing.xlsx")));
    EXPECT_TRUE(form.BitBtn3Click().isEmpty());
    // Checked after all the refusals, so none of them may leave even a partial file behind.
    EXPECT_FALSE(QFile::exists(output));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(TemplateReports, TheBalanceExport)
{
    test::OpenedForm<finance::TfrmFi_rptOutPut> form(*dm);
    // May has no balances, yet January and February are exported: the export goes by the year of
    // the date and ignores its month.
    form.DateTimePicker1->setDate(QDate(2024, 5, 1));
    op.answerText(dir.filePath(QStringLiteral("y2024")));
    const QString path = form.BitBtn5Click();
    ASSERT_EQ(path, dir.filePath(QStringLiteral("y2024.xlsx")));
    sheet::WorkbookReader book;
    ASSERT_TRUE(book.open(path));
    const sheet::Sheet s = book.sheet(0);
    EXPECT_EQ(s.text(0, 0), msg(QStringLiteral("xlsheet"), QStringLiteral("MSG04")));
    EXPECT_EQ(s.text(0, 9), msg(QStringLiteral("xlsheet"), QStringLiteral("MSG13")));
    // One heading row and the five balance rows from the set-up.
    ASSERT_EQ(s.rowCount(), 6);
    // The rows run by account code and then by month, so 1002 comes first with January, February
    // follows in the next row, and 6001 is last. The first ten columns end with the sixth figure,
    // 9.
    EXPECT_EQ(s.rowTexts(1, 10), QStringList({QStringLiteral("1002"), QStringLiteral("银行存款"), QStringLiteral("2024"),
                                              QStringLiteral("1"), QStringLiteral("80"), QStringLiteral("8"),
                                              QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("100"),
                                              QStringLiteral("9")}));
    EXPECT_EQ(s.text(2, 3), QStringLiteral("2"));
    EXPECT_EQ(s.text(5, 0), QStringLiteral("6001"));

    // A year without balances is not refused: the workbook is still written and holds just the
    // heading row.
    form.DateTimePicker1->setDate(QDate(2023, 5, 1));
    op.answerText(dir.filePath(QStringLiteral("y2023.xlsx")));
    ASSERT_FALSE(form.BitBtn5Click().isEmpty());
    sheet::WorkbookReader empty;
    ASSERT_TRUE(empty.open(dir.filePath(QStringLiteral("y2023.xlsx"))));
    EXPECT_EQ(empty.sheet(0).rowCount(), 1);
}

} // namespace statements_test

namespace statements_test {

TEST_F(TemplateReports, TheShippedSampleFills)
{
    QList<sheet::CellPatch> cells;
    QString error;
    // Plan works out the cells to fill and returns them in the list, so the sample can be checked
    // without an output file, an operator's answer or a form.
    finance::TemplateReport report(*dm);
    ASSERT_TRUE(report.Plan(test::SourcePath(QStringLiteral("resources/Report/Fi_rptOutPut_Sample.xlsx")), 2024, 2,
                            &cells, &error))
        << error.toStdString();
    // 货币资金: 1002's opening of the year into E3, its closing debit into F3.
    QStringList filled;
    // Turns the zero-based position into a sheet address, column 4 and row 2 becoming E3. Adding
    // the column to 'A' works up to column Z, which is enough for this sample.
    for (const sheet::CellPatch& p : cells)
        filled << QStringLiteral("%1%2=%3").arg(QChar(u'A' + p.col)).arg(p.row + 1).arg(p.value.toDouble());
    // The order is compared too: patches come row by row. The last one is the closing figure of
    // 1403, 200.25.
    EXPECT_EQ(filled, QStringList({QStringLiteral("E3=80"), QStringLiteral("F3=150.5"), QStringLiteral("D5=200.25")}));
}

} // namespace statements_test
