// The personnel import through the open employee form: the checks of every row before any is
// taken (one table of cases), what a good workbook brings in, the last row, and the sample
// workbook of the test data through the dialog's own button.
#include "HRFixture.h"
#include "OpenedForm.h"
#include "basedata/personnel/Tfrm_Hr_loadIn.h"
#include "basedata/personnel/TfrmHRPSNINF.h"
#include "platform/sheet/WorkbookReader.h"
#include "platform/sheet/WorkbookWriter.h"
#include "platform/ui/LongRun.h"
#include <QPushButton>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace tarn;
using basedata::Tfrm_Hr_loadIn;
using basedata::TfrmHRPSNINF;

namespace {

using Rows = QList<QStringList>; // columns A to H of rows 2, 3 ...

// Holds an open employee form and the import dialog built on it. A test passes rows to Import,
// which has Book write them to a workbook, hands the sheet to the dialog and waits for the run.
// The outcome is then read from the dialog, from the form's data and, through row() and
// employees(), from the database.
class HRImport : public test::HRTest {
protected:
    void SetUp() override
    {
        // The base may skip the test, and then nothing below may run, since dm is dereferenced to
        // build the form.
        HRTest::SetUp();
        if (IsSkipped())
            return;
        // The form comes first because the dialog is constructed with a reference to it.
        form = std::make_unique<test::OpenedForm<TfrmHRPSNINF>>(*dm);
        dialog = std::make_unique<Tfrm_Hr_loadIn>(*form);
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the dialog refers to the form, and the form was built on the
        // base's dm. After a skipped SetUp both pointers are empty and the resets do nothing.
        dialog.reset();
        form.reset();
        HRTest::TearDown();
    }
    // A workbook with a title row and the rows, as written by a spreadsheet program.
    QString Book(const Rows& rows)
    {
        // The counter gives each workbook a name of its own, so a test that imports several times
        // does not write over an earlier file.
        const QString path = dir.filePath(QStringLiteral("book%1.xlsx").arg(++books));
        sheet::WorkbookWriter book;
        EXPECT_TRUE(book.open(path) && book.addSheet(QStringLiteral("人员")));
        book.writeTitleRow(0, {QStringLiteral("工号"), QStringLiteral("姓名"), QStringLiteral("性别")});
        // Row 0 is the title, so rows[0] lands in spreadsheet row 2. Values are written as text,
        // numbers included, and a short row leaves its remaining columns unwritten.
        for (int r = 0; r < rows.size(); ++r)
            for (int col = 0; col < rows[r].size(); ++col)
                book.writeString(r + 1, col, rows[r][col]);
        EXPECT_TRUE(book.close()) << book.errorString().toStdString();
        return path;
    }
    // lastRow counts as the spreadsheet does, title included: 2 takes just the first of the rows,
    // 1 takes none. The wait keeps the local reader alive until the run is over.
    bool Import(const Rows& rows, int lastRow)
    {
        sheet::WorkbookReader reader;
        EXPECT_TRUE(reader.open(Book(rows)));
        const bool started = dialog->ImportRows(reader.sheet(0), lastRow);
        if (started) {
            EXPECT_TRUE(dialog->Run().wait());
        }
        // A refused start and a negative Imported() both count as failure; a run that took 0 rows
        // is a success.
        return started && dialog->Imported() >= 0;
    }
    // The values of an employee's columns, joined by '|' (empty for null).
    QString row(const QString& code, const QString& columns)
    {
        // The code is bound as a parameter, so a number with a quote such as N'04 can be looked
        // up. The column list goes into the SQL as it stands.
        db::Query q = c().query(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM HR_Personal WHERE CODE = ?"), {code});
        if (!q.next())
            return QStringLiteral("(none)");
        QStringList values;
        // The column count is the number of commas plus one: "NAME,SEX_TYPE" has one comma, so two
        // values are read. An expression with a comma inside would break this.
        for (int i = 0; i < columns.count(QLatin1Char(',')) + 1; ++i)
            values << q.value(i).toString();
        return values.join(QLatin1Char('|'));
    }

    QTemporaryDir dir;
    int books = 0;
    std::unique_ptr<TfrmHRPSNINF> form;
    std::unique_ptr<Tfrm_Hr_loadIn> dialog;
};

const QStringList Good1{QStringLiteral("N01"), QStringLiteral("甲")};
const QStringList Good2{QStringLiteral("N02"), QStringLiteral("乙")};

// The cases share one dialog and one form, so a refusal that left something behind would show up
// in the cases after it.
TEST_F(HRImport, OneBrokenRowAnywhereImportsNothingAndNamesTheFirstBrokenRule)
{
    TARN_REQUIRE_DB();
    const QString quote = QStringLiteral("a'b");
    struct Case {
        const char* what;
        Rows rows;
        int lastRow;
        QString message;
    };
    // One text serves for school, department and telephone, columns F to H; the cases try the
    // first and the last of them.
    const QString schoolEtc = QStringLiteral("学校、科系或办公电话中含有引号,请去掉后再试");
    // Cases with two broken cells in a row show that columns are checked from left to right. In
    // the last case the data ends at row 3 and the last row is 5, so row 4 is read as a row with
    // an empty number.
    const Case cases[] = {
        {"A empty, first row", {{QString(), QStringLiteral("甲")}, Good1, Good2}, 4, QStringLiteral("员工工号不能为空")},
        {"B empty, middle row", {Good1, {QStringLiteral("N03")}, Good2}, 4, QStringLiteral("名称不能为空")},
        {"B quote, last row", {Good1, Good2, {QStringLiteral("N03"), quote}}, 4, msg("frmItem_LoadIn", "MSG07")},
        {"B empty before C quote", {{QStringLiteral("N03"), QString(), quote}}, 2, QStringLiteral("名称不能为空")},
        {"C quote", {{QStringLiteral("N03"), QStringLiteral("丙"), quote}}, 2, QStringLiteral("性别中含有引号,请去掉后再试")},
        {"D quote before E quote", {{QStringLiteral("N03"), QStringLiteral("丙"), QStringLiteral("1"), quote, quote}}, 2,
         QStringLiteral("籍贯中含有引号,请去掉后再试")},
        {"E quote", {{QStringLiteral("N03"), QStringLiteral("丙"), QString(), QString(), quote}}, 2,
         QStringLiteral("身份证号中含有引号,请去掉后再试")},
        {"F quote", {{QStringLiteral("N03"), QStringLiteral("丙"), QString(), QString(), QString(), quote}}, 2, schoolEtc},
        {"H quote", {{QStringLiteral("N03"), QStringLiteral("丙"), QString(), QString(), QString(), QString(), QString(), quote}},
         2, schoolEtc},
        {"a number twice in the workbook", {Good1, Good2, {QStringLiteral("N01"), QStringLiteral("丁")}}, 4,
         msg("frm_Hr_loadIn", "MSG02") + QStringLiteral("N01")},
        {"the last row past the data", {Good1, Good2}, 5, QStringLiteral("员工工号不能为空")},
    };
    for (const Case& k : cases) {
        EXPECT_FALSE(Import(k.rows, k.lastRow)) << k.what;
        // This comparison relies on shown() handing over the messages since its previous call;
        // otherwise the second case would see two.
        EXPECT_EQ(shown(), QStringList{k.message}) << k.what;
        EXPECT_EQ(employees(), QStringLiteral("E001,E002,E003,E004")) << k.what;
        EXPECT_FALSE(form->Data().HasChanges()) << k.what;
    }
    EXPECT_TRUE(logs().isEmpty());
}

TEST_F(HRImport, GoodRowsComeInTogetherAndKnownNumbersAreSkipped)
{
    TARN_REQUIRE_DB();
    // Six rows fill spreadsheet rows 2 to 7. The spaces around N02 must be trimmed, and the quote
    // in N'04 is accepted because it stands in column A.
    const Rows rows{
        {QStringLiteral("N01"), QStringLiteral("甲"), QStringLiteral("1"), QStringLiteral("广东"), QStringLiteral("4401"),
         QStringLiteral("中大"), QStringLiteral("机械"), QStringLiteral("020-1")},
        {QStringLiteral(" N02 "), QStringLiteral("乙"), QStringLiteral("男")},
        {QStringLiteral("N03"), QStringLiteral("丙"), QStringLiteral("2")},
        {QStringLiteral("E001"), QStringLiteral("已有的人")},   // in HR_Personal: skipped
        {QStringLiteral("E001"), QStringLiteral("又一次")},     // so is its repetition
        {QStringLiteral("N'04"), QStringLiteral("丁"), QStringLiteral("0")},
    };
    ASSERT_TRUE(Import(rows, 7));
    // Six rows less the two with E001 leave four.
    EXPECT_EQ(dialog->Imported(), 4);
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_EQ(employees(), QStringLiteral("E001,E002,E003,E004,N'04,N01,N02,N03"));
    const QString all = QStringLiteral("NAME,SEX_TYPE,native_place,ID_card,finish_school,finish_science,TELEPHONE,Job_state");
    // The closing 1 is Job_state, which has no column in the workbook: the import sets it itself.
    EXPECT_EQ(row(QStringLiteral("N01"), all), QStringLiteral("甲|1|广东|4401|中大|机械|020-1|1"));
    EXPECT_EQ(row(QStringLiteral("N02"), all), QStringLiteral("乙|||||||1")) << "a sex other than 1 or 0 is left empty";
    EXPECT_EQ(row(QStringLiteral("N03"), QStringLiteral("SEX_TYPE")), QString());
    EXPECT_EQ(row(QStringLiteral("N'04"), QStringLiteral("NAME,SEX_TYPE")), QStringLiteral("丁|0"));
    // The skipped rows carried other names, so the old name shows that the existing employee was
    // not overwritten.
    EXPECT_EQ(row(QStringLiteral("E001"), QStringLiteral("NAME")), QStringLiteral("张三"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT ID) FROM HR_Personal WHERE ID > 4")), 4) << "keys of their own";
    EXPECT_TRUE(logs().contains(QStringLiteral("删除记录_导入人力资源员工信息")));
    EXPECT_FALSE(form->Data().HasChanges());
    // Three employed people were listed before, and the four new ones make seven.
    EXPECT_EQ(form->Data().List().rowCount(), 7) << "the form shows them";
}

TEST_F(HRImport, TheLastRowBoundsTheImport)
{
    TARN_REQUIRE_DB();
    ASSERT_TRUE(Import({Good1, Good2}, 2));
    EXPECT_EQ(employees(QStringLiteral("CODE LIKE 'N%'")), QStringLiteral("N01"));
    // Last row 1 is the title itself: the run starts, finds nothing to take and ends well with 0,
    // leaving N01 from the first import alone.
    ASSERT_TRUE(Import({Good1, Good2}, 1));
    EXPECT_EQ(dialog->Imported(), 0);
    EXPECT_EQ(employees(QStringLiteral("CODE LIKE 'N%'")), QStringLiteral("N01"));
}

TEST_F(HRImport, AValueTooLongForItsColumnImportsNothing)
{
    TARN_REQUIRE_DB();
    // The first row is good and the second has 51 characters for NAME, too many for that column.
    // N01 must stay out as well.
    EXPECT_FALSE(Import({Good1, {QStringLiteral("N02"), QString(51, QChar(0x4E59))}}, 3));
    EXPECT_EQ(shown().size(), 1);
    EXPECT_EQ(employees(), QStringLiteral("E001,E002,E003,E004"));
    EXPECT_FALSE(form->Data().HasChanges());
}

TEST_F(HRImport, ACancelPartWayLeavesNoEmployeeAndTheNextRunStartsAfresh)
{
    TARN_REQUIRE_DB();
    Rows many;
    // Numbers M000 to M249 fill rows 2 to 251, which gives the last row passed below.
    for (int i = 0; i < 250; ++i)
        many << QStringList{QStringLiteral("M%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("员工%1").arg(i)};
    qint64 cancelledAt = 0;
    // The hook has to be in place before Import, which starts the run and waits for its end.
    dialog->Run().setProgressHook(CancelPartWay(cancelledAt));
    EXPECT_FALSE(Import(many, 251));
    EXPECT_EQ(dialog->Run().lastOutcome(), ui::RunOutcome::Cancelled);
    // The variable began at 0, so a greater value proves that the hook stepped in after the run
    // was under way.
    EXPECT_GT(cancelledAt, 0);
    EXPECT_EQ(employees(), QStringLiteral("E001,E002,E003,E004"));
    EXPECT_TRUE(logs().isEmpty());
    EXPECT_TRUE(dialog->BitBtn1->isEnabled());

    // Without the hook the same dialog can carry its second run through to the end.
    dialog->Run().setProgressHook({});
    ASSERT_TRUE(Import(many.mid(0, 2), 3));
    EXPECT_EQ(employees(QStringLiteral("CODE LIKE 'M%'")), QStringLiteral("M000,M001"));
}

TEST_F(HRImport, AFailingRowIsToldAfterTheRollbackWhileAnotherConnectionCanWrite)
{
    TARN_REQUIRE_DB();
    // "e001" is not E001 for the skip, but this index takes no two numbers that differ in case.
    c().exec(QStringLiteral("CREATE UNIQUE INDEX UQ_test_HR_code ON HR_Personal (LOWER(CODE))"));
    // A separate connection sees committed data only, so it can tell whether the rollback has
    // really happened.
    auto other = db->connect();
    // What another connection finds and does when the run has ended, just before its message.
    QStringList seen;
    // Connected before Import so that the end of the run is caught. The lambda holds locals of
    // this test by reference, so a run must end within the test body, which the wait in Import
    // ensures.
    QObject::connect(&dialog->Run(), &ui::LongRun::finished, [&] {
        seen << QString::number(op.shown().size());
        // An exception must not leave a Qt slot. Its text goes into the list instead, and the
        // comparison below then fails and prints it.
        try {
            seen << other->scalar(QStringLiteral("SELECT COUNT(*) FROM HR_Personal")).toString();
            seen << QString::number(other->exec(QStringLiteral("UPDATE HR_Personal SET NAME = '改' WHERE ID = 1")));
        } catch (const db::DbError& e) {
            seen << e.message();
        }
    });
    EXPECT_FALSE(Import({Good1, {QStringLiteral("e001"), QStringLiteral("乙")}}, 3));
    // No message shown yet, four employees as before the run, and one row updated by the other
    // connection.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("0"), QStringLiteral("4"), QStringLiteral("1")}));
    EXPECT_EQ(shown().size(), 1);
    EXPECT_EQ(employees(), QStringLiteral("E001,E002,E003,E004"));
    EXPECT_TRUE(logs().isEmpty());
    EXPECT_EQ(form->Data().List().rowCount(), 3) << "the list read again";
}

TEST_F(HRImport, TheDialogAsksForTheLastRowAndTheFile)
{
    TARN_REQUIRE_DB();
    EXPECT_EQ(dialog->edtNum->text(), QStringLiteral("10"));

    // A last row that is no number is refused before the file is asked for, hence a single
    // message.
    dialog->edtNum->setText(QStringLiteral("abc"));
    dialog->BitBtn1Click();
    EXPECT_EQ(shown(), QStringList{msg("frmItem_LoadIn", "MSG03")});

    // The title and five employees make six rows. The value stays in the field for the sample
    // workbook further down.
    dialog->edtNum->setText(QStringLiteral("6"));
    const QString askFile = dialog->windowTitle(); // the question for the file
    op.answerText(std::nullopt);                   // cancelled
    dialog->BitBtn1Click();
    EXPECT_EQ(shown(), QStringList{askFile});

    op.answerText(dir.filePath(QStringLiteral("missing.xlsx")));
    dialog->BitBtn1Click();
    const QStringList told = shown();
    // The question for the file comes first, then the error. The size is asserted because told[1]
    // is read next, and just the start is compared because details follow the message.
    ASSERT_EQ(told.size(), 2);
    EXPECT_TRUE(told[1].startsWith(msg("frm_Hr_loadIn", "MSG01"))) << told[1].toStdString();
    EXPECT_EQ(employees(), QStringLiteral("E001,E002,E003,E004"));

    // The sample workbook of the test data: five employees, one with 男 as his sex.
    op.answerText(test::SourcePath(QStringLiteral("tests/basedata/personnel/data/hr_import_sample.xlsx")));
    // The click starts the run without waiting for it, so the test waits here itself.
    dialog->BitBtn1Click();
    ASSERT_TRUE(dialog->Run().wait());
    EXPECT_EQ(shown(), QStringList{askFile});
    EXPECT_EQ(dialog->Imported(), 5);
    EXPECT_EQ(employees(QStringLiteral("CODE LIKE 'S%'")), QStringLiteral("S001,S002,S003,S004,S005"));
    EXPECT_EQ(row(QStringLiteral("S003"), QStringLiteral("NAME,SEX_TYPE,native_place")), QStringLiteral("黄伟||湖南长沙"));
}

} // namespace
