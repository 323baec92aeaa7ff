// The four personnel forms driven offscreen: their menu codes, the employee form's search,
// inspectors, look-ups and buttons, the rights of each form, the code-list pages, and the
// query form's export through the shell.
#include "HRFixture.h"
#include "KitFixture.h"
#include "OpenedForm.h"
#include "basedata/BasedataForms.h"
#include "platform/ui/RowNavigator.h"
#include "basedata/personnel/TfrmHRForms.h"
#include "basedata/personnel/TfrmHRPSNINF.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/RowInspector.h"
#include "shared/FormRegistry.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QWindow>

using namespace tarn;
using basedata::TfrmHR_dept;
using basedata::Tfrm_HRPSQRY;
using basedata::TfrmHROTHINF;
using basedata::TfrmHRPSNINF;

namespace {

// Opens each form on the rows of HRTest and works it either by calling its click handlers or,
// where focus matters, by real key and mouse events. Results are checked at up to three levels:
// the form's model and inspectors, the messages collected by shown(), and the tables read through
// employees() and count(). In the employee form an edit stays in the form's list until
// btnSaveClick() stores it, so several tests query the table to prove that nothing was written
// early. The department and code-list forms write a new row when the user leaves it.
class HRForms : public test::HRTest {
protected:
    // Finds the column by field name, so the checks do not depend on column order, and returns the
    // text as displayed.
    static QString Cell(ui::DataSetModel& model, int row, const char* field)
    {
        return model.displayText(row, model.columnOf(QString::fromLatin1(field)));
    }
    static QStringList Items(QWidget* editor)
    {
        // An editor that is null or no combo box gives an empty list, because the loop condition
        // tests the cast before using it.
        auto* box = qobject_cast<QComboBox*>(editor);
        QStringList items;
        for (int i = 0; box && i < box->count(); ++i)
            items << box->itemText(i);
        return items;
    }
};

TEST_F(HRForms, TheMenuCodesOpenTheFourForms)
{
    TARN_REQUIRE_DB();
    FormRegistry registry;
    basedata::RegisterForms(registry);
    for (const auto& [code, className, objectName] :
         {std::tuple{"HRPSNINF", "TfrmHRPSNINF", "frmHRPSNINF"}, std::tuple{"HRDEPTINF", "TfrmHR_dept", "frmHR_dept"},
          std::tuple{"HROTHINF", "TfrmHROTHINF", "frmHROTHINF"}, std::tuple{"HRPSQRY", "Tfrm_HRPSQRY", "frm_HRPSQRY"}}) {
        const FormEntry* entry = registry.Find(QString::fromLatin1(code));
        ASSERT_TRUE(entry) << code;
        EXPECT_EQ(entry->className, QLatin1String(className));
        // The pointer owns the opened form, so each form is destroyed before the next menu code is
        // tried.
        std::unique_ptr<QWidget> form(test::OpenedEntry(*dm, *entry));
        EXPECT_EQ(form->objectName(), QLatin1String(objectName));
    }
}

TEST_F(HRForms, TheEmployeeFormSearchesEditsAndSaves)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<TfrmHRPSNINF> form(*dm);
    form.show();
    ui::DataSetModel& list = *form.listModel;
    // Three of the four employees: E002 has Job_state '2' and stays out until CheckBox1 is ticked.
    // The rows are therefore E001, E003 and E004.
    ASSERT_EQ(list.rowCount(), 3);
    EXPECT_EQ(Cell(list, 0, "CODE"), QStringLiteral("E001"));
    EXPECT_EQ(form.PageControl1->tabText(1), QStringLiteral("就职信息"));
    EXPECT_EQ(form.inspBase->fieldText(QStringLiteral("NAME")), QStringLiteral("张三"));
    // The row stores only the code D01; the inspector adds the name from HR_dept.
    EXPECT_EQ(form.inspJob->fieldText(QStringLiteral("Dept")), QStringLiteral("D01 生产部"));

    // The search bar: blank, then a name; the box lists the leavers too.
    form.btnQueryClick();
    // The message ends with the label of the field being searched. Reading shown() also empties
    // it, which is why the check at the end of this test sees only later messages.
    EXPECT_EQ(shown(), QStringList{msg("frmFNRINVIN", "MSG10") + QStringLiteral("姓名：")});
    form.edtInput->setText(QStringLiteral("李"));
    form.btnQueryClick();
    // The only name with 李 is that of E002, who has left, so the search finds nobody until leavers
    // are included.
    EXPECT_EQ(list.rowCount(), 0);
    form.CheckBox1->setChecked(true);
    form.btnQueryClick();
    ASSERT_EQ(list.rowCount(), 1);
    EXPECT_EQ(form.inspJob->fieldText(QStringLiteral("Job_state")), QStringLiteral("离职"));

    // A code list entered anew offers what was added since the form opened.
    c().exec(QStringLiteral("INSERT INTO HR_TypeInfo (typeID, CODE) VALUES (4, '经理')"));
    QWidget* position = form.inspJob->editor(QStringLiteral("Position"));
    // The box was filled before the insert above and still offers just its blank entry. The focus
    // event is what makes it read the list again; sendEvent delivers it at once, without the
    // window needing real focus.
    EXPECT_EQ(Items(position), QStringList{QString()});
    QFocusEvent focus(QEvent::FocusIn);
    QCoreApplication::sendEvent(position, &focus);
    EXPECT_EQ(Items(position), (QStringList{QString(), QStringLiteral("经理")}));
    // An entry is the code followed by its comment, or the code alone where COMMENTS is NULL, as
    // for 大专.
    EXPECT_EQ(Items(form.inspBase->editor(QStringLiteral("edu_level"))),
              (QStringList{QString(), QStringLiteral("大专"), QStringLiteral("本科 大学本科")}));

    // 新建, typed into the inspectors, 保存.
    form.btnNewClick();
    const int row = form.CurrentRow();
    // The list still holds the single row of the last search, E002 at row 0, so the new employee
    // lands on row 1.
    ASSERT_EQ(row, 1);
    ASSERT_TRUE(form.inspBase->setFieldText(QStringLiteral("CODE"), QStringLiteral("E009")));
    ASSERT_TRUE(form.inspBase->setFieldText(QStringLiteral("NAME"), QStringLiteral("赵六")));
    ASSERT_TRUE(form.inspJob->setFieldText(QStringLiteral("Position"), QStringLiteral("经理")));
    ASSERT_TRUE(form.inspContact->setFieldText(QStringLiteral("TELEPHONE"), QStringLiteral("0755-1")));
    EXPECT_EQ(form.inspBase->fieldText(QStringLiteral("TELEPHONE")), QStringLiteral("0755-1")) << "on both pages";
    EXPECT_EQ(Cell(list, row, "NAME"), QStringLiteral("赵六"));
    EXPECT_EQ(employees(QStringLiteral("CODE = 'E009'")), QString());
    EXPECT_TRUE(form.btnSaveClick());
    // Job_state was never typed: the form itself gives a new employee the state '1', which keeps
    // him among those listed by default.
    EXPECT_EQ(employees(QStringLiteral("CODE = 'E009' AND Position = '经理' AND TELEPHONE = '0755-1' AND Job_state = '1'")),
              QStringLiteral("E009"));

    // 放弃 drops what was not saved.
    ASSERT_TRUE(form.inspBase->setFieldText(QStringLiteral("NAME"), QStringLiteral("改过")));
    form.btnCancelClick();
    EXPECT_EQ(employees(QStringLiteral("NAME = '改过'")), QString());
    EXPECT_TRUE(shown().isEmpty());
}

// On the third employee a mail typed into its empty field and 放弃 clicked: the form shows the
// first employee, whose mail is empty too, and neither the field nor any employee holds the
// text; 保存 then stores none.
TEST_F(HRForms, TheEmployeeFormsCancelDropsTheFieldBeingTypedOnEveryEmployee)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<TfrmHRPSNINF> form(*dm);
    form.resize(900, 600);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_EQ(form.listModel->rowCount(), 3);
    // Row 2 is E004, since the leaver E002 is not in the list.
    form.Grid1->setCurrentSourceRow(2);
    ASSERT_EQ(Cell(*form.listModel, 2, "CODE"), QStringLiteral("E004"));
    form.PageControl1->setCurrentIndex(2);
    auto* mail = qobject_cast<QLineEdit*>(form.inspContact->editor(QStringLiteral("EMAIL")));
    ASSERT_NE(mail, nullptr);
    ASSERT_TRUE(mail->text().isEmpty());
    // Typing needs the window active and the field focused, so that the text is still pending in
    // the editor when the cancel button is clicked.
    QApplication::setActiveWindow(&form);
    mail->setFocus();
    QTest::keyClicks(mail, QStringLiteral("e4@mail"));
    op.clear();
    // The click is sent to the window at the button's position, mapped to form coordinates. It
    // takes the path of a user's click, including any focus change that commits the field, which a
    // direct call of btnCancelClick() would skip.
    QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, form.btnCancel->mapTo(&form, form.btnCancel->rect().center()));
    QApplication::processEvents();
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_EQ(form.CurrentRow(), 0);
    // Both employees have an empty mail, so the field's value does not change with the row; the
    // typed text must be cleared from the editor all the same.
    EXPECT_EQ(form.inspContact->fieldText(QStringLiteral("EMAIL")), QString())
        << "the typed mail is shown on the first employee";
    const db::DataSet& people = form.Data().List();
    // Every row is searched, not just the third: text committed late would land on whichever
    // employee is current by then, such as the first.
    for (int r = 0; r < people.rowCount(); ++r)
        EXPECT_NE(people.value(r, QStringLiteral("EMAIL")).toString(), QStringLiteral("e4@mail")) << r;
    // Saving right after the cancel shows that no pending edit survived it, as any left over would
    // now reach the table.
    EXPECT_TRUE(form.btnSaveClick());
    EXPECT_EQ(employees(QStringLiteral("EMAIL = 'e4@mail'")), QString());
    EXPECT_TRUE(shown().isEmpty());
}

// A mail typed on the third employee, then one on the first, and the form closed (its 退出 or the
// tab's close): nothing reaches the database before 保存, so the close asks whether to drop it;
// no keeps the form open with both typed, yes closes it and no employee holds either.
TEST_F(HRForms, TheEmployeeFormsCloseAsksBeforeItDropsWhatWasTyped)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<TfrmHRPSNINF> form(*dm);
    form.resize(900, 600);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_FALSE(form.hasUnsavedWork()) << "nothing typed: the form closes as any other";
    form.PageControl1->setCurrentIndex(2);
    auto* mail = qobject_cast<QLineEdit*>(form.inspContact->editor(QStringLiteral("EMAIL")));
    ASSERT_NE(mail, nullptr);
    // Types a mail on the given row. The order matters: focus goes to the grid before the row
    // changes, so that text still in the field is stored on the employee it was typed for. Ctrl+A
    // then selects the old text and the new keys replace it.
    const auto typeMail = [&](int row, const QString& text) {
        QApplication::setActiveWindow(&form);
        form.Grid1->setFocus();   // as a click on the list: the field typed last is left first
        form.Grid1->setCurrentSourceRow(row);
        mail->setFocus();
        QTest::keyClick(mail, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(mail, text);
    };
    typeMail(2, QStringLiteral("e4@mail"));
    // The text is still only in the focused editor here, and it must already count as unsaved.
    EXPECT_TRUE(form.hasUnsavedWork());
    EXPECT_TRUE(form.asksOnClose()) << "its own question is the only one";
    EXPECT_TRUE(form.keptOnClose().isEmpty());
    typeMail(0, QStringLiteral("e1@mail"));   // the third employee's mail went into the list

    op.clear();
    // The answer is set beforehand because the question is asked and answered while the click is
    // being handled.
    op.answerConfirm(false);
    QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, form.btnExit->mapTo(&form, form.btnExit->rect().center()));
    QApplication::processEvents();
    const QStringList asked = shown();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.front().contains(QStringLiteral("放弃"))) << asked.front().toStdString();
    EXPECT_TRUE(form.isVisible()) << "no keeps the form open";
    EXPECT_EQ(mail->text(), QStringLiteral("e1@mail"));
    // After the refusal both edits are still there: the first employee's in the editor, the
    // third's in the list at row 2.
    EXPECT_EQ(form.Data().List().value(2, QStringLiteral("EMAIL")).toString(), QStringLiteral("e4@mail"));

    op.clear();
    // The second attempt goes through close() instead of the exit button and must ask once again.
    // With a yes it returns true, and the query below finds neither mail stored.
    op.answerConfirm(true);
    EXPECT_TRUE(form.close());
    EXPECT_EQ(shown().size(), 1);
    EXPECT_EQ(employees(QStringLiteral("EMAIL IN ('e1@mail', 'e4@mail')")), QString());
}

TEST_F(HRForms, TheEmployeeFormDeletesWithItsQuestionAndSavesTheDeletion)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<TfrmHRPSNINF> form(*dm);
    form.Grid1->setCurrentSourceRow(0); // E001
    op.answerConfirm(true);
    form.btnDelClick();
    // The employee leaves the form's list at once, while the table keeps the row until the save.
    EXPECT_EQ(form.listModel->rowCount(), 2);
    EXPECT_EQ(employees(QStringLiteral("CODE = 'E001'")), QStringLiteral("E001")) << "until saved";
    EXPECT_TRUE(form.btnSaveClick());
    EXPECT_EQ(employees(QStringLiteral("CODE = 'E001'")), QString());
    // Saving the deletion also removes the employee's registration as an equipment operator; the
    // fixture's only such row is that of E001.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_EQUIPMENT_OPERATOR")), 0);
}

TEST_F(HRForms, EachFormHoldsToTheRightsOfItsFunction)
{
    TARN_REQUIRE_DB();
    struct Case { bool edit; bool add; };
    // All four combinations of the two rights are tried. They are set before the forms are
    // constructed, so each form opens under the rights being checked.
    for (const Case& k : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
        SCOPED_TRACE(testing::Message() << "edit " << k.edit << ", add " << k.add);
        dm->GlobalParams().SetCanEdit(k.edit);
        dm->GlobalParams().SetCanAdd(k.add);

        test::OpenedForm<TfrmHRPSNINF> persons(*dm);
        EXPECT_EQ(persons.inspBase->isReadOnly(), !k.edit);
        EXPECT_EQ(persons.inspJob->isReadOnly(), !k.edit);
        EXPECT_EQ(persons.btnNew->isEnabled(), k.edit);
        EXPECT_EQ(persons.btnSave->isEnabled(), k.edit || k.add) << "the add right saves its deletions";
        // The form is never shown here, so isVisible() would be false in every case; isVisibleTo()
        // tells whether the button would appear with its form.
        EXPECT_EQ(persons.sbtnIns->isVisibleTo(&persons), k.add);
        EXPECT_EQ(persons.btnDel->isVisibleTo(&persons), k.add);
        EXPECT_TRUE(persons.btnQuery->isEnabled());

        test::OpenedForm<TfrmHR_dept> depts(*dm);
        EXPECT_EQ(depts.model->isReadOnly(), !k.edit);
        EXPECT_EQ(depts.DBNavigator1->isEnabled(), k.edit);

        test::OpenedForm<TfrmHROTHINF> codes(*dm);
        EXPECT_EQ(codes.model->isReadOnly(), !k.edit);
        for (QPushButton* b : {codes.btnNew, codes.btnSave, codes.btnDel})
            EXPECT_EQ(b->isEnabled(), k.edit);
        EXPECT_TRUE(codes.btnExit->isEnabled());
    }
}

TEST_F(HRForms, TheHRDepartmentsAreKeptWithTheNavigator)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<TfrmHR_dept> form(*dm);
    ui::DataSetModel& rows = *form.model;
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.headerData(rows.columnOf(QStringLiteral("DEPT_assistant")), Qt::Horizontal).toString(),
              QStringLiteral("部门文员"));
    form.DBNavigator1->Insert();
    // The two departments of the fixture take rows 0 and 1, so the inserted one is row 2.
    const int row = form.Grid1->currentSourceRow();
    ASSERT_EQ(row, 2);
    ASSERT_TRUE(rows.setData(rows.index(row, rows.columnOf(QStringLiteral("CODE"))), QStringLiteral("D03")));
    ASSERT_TRUE(rows.setData(rows.index(row, rows.columnOf(QStringLiteral("NAME"))), QStringLiteral("人事部")));
    form.DBNavigator1->First(); // leaving the row writes it
    // The ID was not entered: the new department gets 3, following the fixture's 1 and 2.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HR_dept WHERE CODE = 'D03' AND ID = 3")), 1);
}

TEST_F(HRForms, ACodeListPageChangeWritesTheNewRowWithItsOwnList)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<TfrmHROTHINF> form(*dm);
    form.show();
    ASSERT_EQ(form.PageControl1->count(), 6);
    EXPECT_EQ(form.PageControl1->tabText(5), QStringLiteral("宿舍"));
    // A page shows the list whose typeID is its index plus one. Page 0 shows list 1 with its two
    // education levels; page 3 below is list 4 and page 5 is list 6.
    EXPECT_EQ(form.model->rowCount(), 2);

    form.PageControl1->setCurrentIndex(3); // 职位
    form.btnNewClick();
    ui::DataSetModel& rows = *form.model;
    // List 4 has no rows in the fixture, so the new one is row 0.
    ASSERT_TRUE(rows.setData(rows.index(0, rows.columnOf(QStringLiteral("CODE"))), QStringLiteral("经理")));
    form.PageControl1->setCurrentIndex(5); // 宿舍
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HR_TypeInfo WHERE typeID = 4 AND CODE = '经理'")), 1);
    EXPECT_EQ(form.Data().CurrentList(), 6);
    EXPECT_EQ(form.model->rowCount(), 0);
    EXPECT_TRUE(form.PageControl1->currentWidget()->isAncestorOf(form.Grid1)) << "the list shows on its page";

    // A row that cannot be written keeps its page.
    form.btnNewClick();
    // The new row's CODE is still blank, so it cannot be written. The tab goes back to page 5 and
    // the form says why, instead of losing the row.
    form.PageControl1->setCurrentIndex(0);
    EXPECT_EQ(form.PageControl1->currentIndex(), 5);
    EXPECT_EQ(shown(), QStringList{msg("frmHROTHINF", "MSG01")});
}

TEST_F(HRForms, TheQueryFormFindsLeaversAndHandsItsGridToTheExport)
{
    TARN_REQUIRE_DB();
    FormRegistry registry;
    test::FakeShell shell(*dm, registry);
    // The shell records each export request, so the test can inspect the title and the model
    // handed over.
    dm->SetShell(&shell);
    {
        test::OpenedForm<Tfrm_HRPSQRY> form(*dm);
        form.setWindowTitle(QStringLiteral("人员信息查询"));
        form.edtName->setText(QStringLiteral("李"));
        form.btnQueryClick();
        // The leaver E002 is found without ticking anything, unlike in the employee form.
        ASSERT_EQ(form.model->rowCount(), 1);
        EXPECT_EQ(Cell(*form.model, 0, "CODE"), QStringLiteral("E002"));
        form.btnOutClick();
        ASSERT_EQ(shell.exports.size(), 1u);
        // The export takes its title from the window title set above.
        EXPECT_EQ(shell.exports[0].title, QStringLiteral("人员信息查询"));
        EXPECT_EQ(shell.exports[0].model->rowCount(), 1);
    }
    // The shell is local to this test while dm belongs to the fixture, so the pointer is cleared
    // before the shell goes out of scope. The inner block has already destroyed the form by then.
    dm->SetShell(nullptr);
}

} // namespace
