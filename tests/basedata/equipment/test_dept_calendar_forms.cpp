// The calendar window, the operator window and the operator page of the equipment window
// driven offscreen: the lists follow the department and the equipment, a shift's hours follow
// its times, the rights make the grids read-only, a drop moves an operator, closing clears the
// equipment calendars.
#include "BaseCodesFixture.h"
#include "OpenedForm.h"
#include "platform/ui/RowNavigator.h"
#include "basedata/equipment/TEquipOperatorsPage.h"
#include "basedata/equipment/Tfrmtv_DeptCALENDAR.h"
#include "basedata/equipment/Tfrmtv_DeptOp.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "shared/TGlobalParams.h"
#include <QCheckBox>
#include <QCoreApplication>
#include <QMimeData>
#include <memory>
#include <QTabWidget>

using namespace tarn;
using namespace tarn::basedata;

namespace {

// Runs five rounds of event processing, so that an event posted while another is handled still
// gets its turn. The tests call it before they read lists that may be refreshed by queued events.
void Settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Two departments, two persons, two machines of department 21 and one operator. Each test opens
// its windows on these rows and then checks both the window and the tables behind it.
class DeptCalendarForms : public test::BaseCodesTest {
protected:
    void SetUp() override
    {
        BaseCodesTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so without this check the
        // inserts below would still run.
        if (IsSkipped())
            return;
        c().exec(QStringLiteral("INSERT INTO dept (ID, PARENT, CODE, NAME) VALUES (21, 0, '01', '生产'), (22, 0, '02', '装配')"));
        c().exec(QStringLiteral("INSERT INTO HR_Personal (ID, CODE, NAME, SubGroup) VALUES (1, 'E001', '张三', 'A组'), "
                                "(2, 'E002', '李四', 'B组')"));
        // Both machines start with calendar 4, so a 0 found later was written by the window.
        c().exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT (ID, DEPT_ID, CODE, NAME, calendarid) VALUES "
                                "(1, 21, 'M1', '车床', 4), (2, 21, 'M2', '铣床', 4)"));
        // EquipID is left null on purpose: E001 belongs to department 21 but to no machine, which
        // the equipment page test relies on.
        c().exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT_OPERATOR (id, DEPT_ID, CODE, NAME, EquipID) VALUES "
                                "(1, 21, 'E001', '张三', NULL)"));
    }
    // Department 生产 with a new calendar saved, a new shift and a new exception.
    static bool NewRowsOfEachList(Tfrmtv_DeptCALENDAR& form)
    {
        if (!form.SelectDept(21))
            return false;
        Settle();
        form.wwDBNavigator1->Insert();
        // The calendar has to be saved before the shift is added: a shift inserted while the
        // department has no calendar adds no row. The shift and the exception stay unsaved for the
        // tests to edit.
        if (!form.wwDBNavigator1->Post())
            return false;
        form.wwDBNavigator2->Insert();
        form.wwDBNavigator3->Insert();
        return true;
    }
    // Writes through the model as a cell editor does, so the window's checks run on the value. The
    // result of setData is not looked at: a refused value shows in the messages and in the value
    // that is kept.
    static void Edit(ui::DataSetModel& model, int row, const char* field, const QVariant& value)
    {
        model.setData(model.index(row, model.columnOf(QString::fromLatin1(field))), value, Qt::EditRole);
        Settle();
    }
};

TEST_F(DeptCalendarForms, CalendarWindowShiftHoursAndClose)
{
    TARN_REQUIRE_DB();
    {
        // The form lives in this inner block, so the counts after it read what is left in the
        // tables once the window is closed and gone.
        test::OpenedForm<Tfrmtv_DeptCALENDAR> form(*dm);
        ASSERT_TRUE(form.Opened());
        EXPECT_EQ(form.PageControl1->count(), 2);
        EXPECT_EQ(form.PageControl1->tabText(1), QStringLiteral("部门例外日程维护"));
        ASSERT_TRUE(form.SelectDept(21));
        Settle();
        form.wwDBNavigator2->Insert();
        EXPECT_EQ(form.Data().Shifts().rowCount(), 0) << "no calendar yet";

        form.wwDBNavigator1->Insert();
        ASSERT_TRUE(form.wwDBNavigator1->Post());
        form.wwDBNavigator2->Insert();
        ASSERT_EQ(form.Data().Shifts().rowCount(), 1);
        // A new shift runs from 8:00 to 17:00. Starting at 8:30 leaves 17 - 8.5 = 8.5 hours.
        Edit(*form.model2, 0, "BEGIN_MINUTE", 30);
        EXPECT_DOUBLE_EQ(form.Data().Shifts().value(0, QStringLiteral("WORKHOUR")).toDouble(), 8.5);
        // Reading the messages also empties them, so the next comparison sees just those of the
        // edit that follows.
        shown();
        // An end of 8:00 lies before the start of 8:30. The window tells so and puts the end hour
        // to 9, which gives 9:00 - 8:30 = 0.5 hours.
        Edit(*form.model2, 0, "END_HOUR", 8);
        EXPECT_EQ(shown(), QStringList{msg("frmtv_DeptCALENDAR", "MSG01")});
        EXPECT_EQ(form.Data().Shifts().value(0, QStringLiteral("END_HOUR")).toInt(), 9);
        EXPECT_DOUBLE_EQ(form.Data().Shifts().value(0, QStringLiteral("WORKHOUR")).toDouble(), 0.5);

        form.wwDBNavigator3->Insert();
        EXPECT_EQ(form.Data().Exceptions().rowCount(), 1);
        // Neither the shift nor the exception was posted, so the rows counted below were written
        // by the close.
        form.close();
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_CALENDAR_DETAIL WHERE WORKHOUR = 0.5")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_CALENDAR_EXCEPTIONS WHERE DEPT_ID = 21")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_EQUIPMENT WHERE calendarid = 0")), 2);
}

// The shift and exception cells refuse a weekday, hour or minute out of its range as it is typed.
TEST_F(DeptCalendarForms, TimeCellsRefuseValuesOutOfTheirRange)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<Tfrmtv_DeptCALENDAR> form(*dm);
    ASSERT_TRUE(NewRowsOfEachList(form));
    struct Case {
        ui::DataSetModel* model;
        const char* field;
        const char* typed;
        const char* refusal;   // nullptr: taken
        // The value after the edit: the earlier one if the typed value was refused, otherwise the
        // typed one.
        int kept;
    };
    // The cases share one row of each list, so their order matters. Weekday 8 is refused and
    // leaves the new row's 1, then 7 is taken; minute 60 leaves 0, then 45 is taken. Hour 24 is
    // already out of range.
    const Case cases[] = {{form.model2, "SEQ_NUM", "8", "MSG08", 1},       {form.model2, "SEQ_NUM", "7", nullptr, 7},
                          {form.model2, "BEGIN_HOUR", "25", "MSG09", 8},   {form.model2, "END_MINUTE", "70", "MSG10", 0},
                          {form.model3, "END_HOUR", "24", "MSG09", 17},    {form.model3, "BEGIN_MINUTE", "60", "MSG10", 0},
                          {form.model3, "BEGIN_MINUTE", "45", nullptr, 45}};
    for (const Case& k : cases) {
        shown();
        Edit(*k.model, 0, k.field, QString::fromLatin1(k.typed));
        EXPECT_EQ(shown(), k.refusal ? QStringList{msg("frmtv_DeptCALENDAR", k.refusal)} : QStringList()) << k.field << k.typed;
        EXPECT_EQ(k.model->dataSet()->value(0, QString::fromLatin1(k.field)).toInt(), k.kept) << k.field << k.typed;
    }
}

// An exception's type longer than its one character is refused as it is typed, not by the close's
// save after the calendars were written: the close saves the calendar's note and the exception
// without it.
TEST_F(DeptCalendarForms, AnExceptionTypeLongerThanItsColumnIsRefusedAsItIsTyped)
{
    TARN_REQUIRE_DB();
    {
        test::OpenedForm<Tfrmtv_DeptCALENDAR> form(*dm);
        ASSERT_TRUE(NewRowsOfEachList(form));
        // Three characters for a column of one: the cell stays empty instead of taking a shortened
        // text.
        Edit(*form.model3, 0, "EXCEPTION_TYPE", QStringLiteral("加班了"));
        EXPECT_TRUE(form.Data().Exceptions().value(0, QStringLiteral("EXCEPTION_TYPE")).toString().isEmpty());
        // Left unposted, so that the close has a calendar change to write along with the
        // exception.
        Edit(*form.model1, 0, "COMMENT", QStringLiteral("X9"));
        QString why;
        // False means that nothing holds the window open; the reason is printed if the check
        // fails.
        EXPECT_FALSE(form.holdsClose(&why)) << why.toStdString();
        EXPECT_TRUE(form.close());
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_CALENDAR WHERE COMMENT = 'X9'")), 1);
    // COALESCE counts a null type and an empty one alike.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_CALENDAR_EXCEPTIONS WHERE DEPT_ID = 21 AND COALESCE(EXCEPTION_TYPE, '') = ''")), 1);
}

TEST_F(DeptCalendarForms, ReadOnlyWithoutTheEditRight)
{
    TARN_REQUIRE_DB();
    // Taken away before the windows are opened, because their state is checked straight after
    // opening.
    dm->GlobalParams().SetCanEdit(false);
    test::OpenedForm<Tfrmtv_DeptCALENDAR> calendar(*dm);
    for (ui::DataSetModel* m : {calendar.model1, calendar.model2, calendar.model3})
        EXPECT_TRUE(m->isReadOnly());
    EXPECT_FALSE(calendar.wwDBNavigator1->isEnabled());
    test::OpenedForm<Tfrmtv_DeptOp> operators(*dm);
    EXPECT_TRUE(operators.model->isReadOnly());
    EXPECT_FALSE(operators.DBNavigator1->isEnabled());
    test::OpenedForm<TEquipOperatorsPage> page(*dm);
    EXPECT_TRUE(page.model->isReadOnly());
    // The page has its own switch: it opens the grid and the navigator here although the global
    // right is still off.
    page.setEditable(true);
    EXPECT_FALSE(page.model->isReadOnly());
    EXPECT_TRUE(page.navOp->isEnabled());
}

TEST_F(DeptCalendarForms, OperatorWindowChooserAllAndDrop)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<Tfrmtv_DeptOp> form(*dm);
    ASSERT_TRUE(form.Opened());
    ASSERT_TRUE(form.SelectDept(22));
    Settle();
    EXPECT_EQ(form.Data().Rows().rowCount(), 0);
    // Department 22 has no operator of its own; the whole list brings in E001 of department 21.
    form.ckb_all->setChecked(true);
    EXPECT_EQ(form.Data().Rows().rowCount(), 1);
    form.DBNavigator1->Insert();
    const int row = form.Data().Rows().rowCount() - 1;
    // The code alone is typed. The name and the group come from the person with that code in
    // HR_Personal, the group from SubGroup.
    Edit(*form.model, row, "CODE", QStringLiteral("E002"));
    EXPECT_EQ(form.Data().Rows().value(row, QStringLiteral("NAME")).toString(), QStringLiteral("李四"));
    EXPECT_EQ(form.Data().Rows().value(row, QStringLiteral("InClase")).toString(), QStringLiteral("B组"));
    ASSERT_TRUE(form.DBNavigator1->Post());
    // The row was added with the whole list ticked, yet it belongs to the selected department.
    // count() serves here to read a single number.
    EXPECT_EQ(count(QStringLiteral("SELECT DEPT_ID FROM WIP_EQUIPMENT_OPERATOR WHERE CODE = 'E002'")), 22);

    // Dropped on another department while moving is off: nothing; on: moved.
    ASSERT_TRUE(form.SelectDept(21));
    Settle();
    // Selecting a department unticks the whole list, so E002 of department 22 is gone from it.
    EXPECT_FALSE(form.ckb_all->isChecked());
    ASSERT_EQ(form.Data().Rows().rowCount(), 1);
    form.Grid1StartDrag();
    form.tvDeptDragDrop(22);
    EXPECT_EQ(count(QStringLiteral("SELECT DEPT_ID FROM WIP_EQUIPMENT_OPERATOR WHERE CODE = 'E001'")), 21);
    form.CheckBox1->setChecked(true);
    EXPECT_TRUE(form.Grid1->dragEnabled());
    // The drag of the grid's row names the operator.
    std::unique_ptr<QMimeData> mime(form.model->mimeData({form.model->index(0, 0)}));
    // The payload is the operator's id as decimal text; E001 has id 1.
    EXPECT_EQ(mime->data(QString::fromLatin1(Tfrmtv_DeptOp::OperatorMime)), QByteArray("1"));
    form.tvDeptDragDrop(22);
    EXPECT_EQ(count(QStringLiteral("SELECT DEPT_ID FROM WIP_EQUIPMENT_OPERATOR WHERE CODE = 'E001'")), 22);
    EXPECT_EQ(form.Data().Rows().rowCount(), 0);
}

TEST_F(DeptCalendarForms, EquipmentPageFollowsTheEquipment)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<TEquipOperatorsPage> page(*dm);
    EXPECT_EQ(page.Data().Rows().rowCount(), 0);
    // The arguments are the machine and its department. Operators bound to no machine are listed
    // beside those of the machine.
    page.setEquipment(2, 21);
    EXPECT_EQ(page.Data().Rows().rowCount(), 1) << "E001 works on no equipment";
    page.navOp->Insert();
    Edit(*page.model, 1, "CODE", QStringLiteral("E002"));
    // Saves the typed row without the navigator's Post. The machine's id and code are filled in
    // from the page, not typed.
    ASSERT_TRUE(page.writePending());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_EQUIPMENT_OPERATOR WHERE CODE = 'E002' AND EquipID = 2 "
                                   "AND Equipcode = 'M2'")),
              1);
    // E002 is now bound to machine 2 and drops out of the list of machine 1; E001 is the one row
    // left.
    page.setEquipment(1, 21);
    EXPECT_EQ(page.Data().Rows().rowCount(), 1);
}

} // namespace
