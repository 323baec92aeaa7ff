// The administration forms driven offscreen as an administrator would use them.
#include "AdminFixture.h"
#include "OpenedForm.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/RowInspector.h"
#include "shared/PasswordHash.h"
#include "shell/TFrmUserMgnTV_New.h"
#include "shell/TUserAdmin.h"
#include "shell/TUserAudit.h"
#include "shell/TfEditPwd.h"
#include "shell/TfrmUserAudit.h"
#include "shared/TGlobalParams.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

using namespace tarn;

namespace {

// Adds a small company to the administrator's session: a menu of three nested levels and two
// departments under the root. The forms are driven through their widgets and handlers, with
// answers to their questions queued in op beforehand, and results are read both from the widgets
// and from the database.
class AdminForms : public test::AdminTest {
protected:
    void SetUp() override
    {
        test::AdminTest::SetUp();
        if (IsSkipped())
            return;
        AddMenu(QStringLiteral("10"), QStringLiteral("销售管理"), QStringLiteral("10"));
        AddMenu(QStringLiteral("1001"), QStringLiteral("订单"), QStringLiteral("10"));
        // The codes nest by prefix, 10, 1001 and 100101, and only this innermost entry carries a
        // function code.
        AddMenu(QStringLiteral("100101"), QStringLiteral("订单录入"), QStringLiteral("10"), QStringLiteral("ORDERINPUT"));
        AddDept(2, 1, QStringLiteral("101"), QStringLiteral("生产部"));
        AddDept(3, 1, QStringLiteral("102"), QStringLiteral("采购部"));
    }
    // Call it after the test has put in its rows and set its rights, so that the form opens on
    // them.
    std::unique_ptr<TFrmUserMgnTV_New> OpenUserManager()
    {
        return std::make_unique<test::OpenedForm<TFrmUserMgnTV_New>>(*dm);
    }
    // Makes what a drag would carry: the ID as decimal text under the given type. The tests pass
    // the pointer straight into the drop handler, and the data lives only until that statement
    // ends.
    static std::unique_ptr<QMimeData> Drag(const char* type, int id)
    {
        auto mime = std::make_unique<QMimeData>();
        mime->setData(QLatin1String(type), QByteArray::number(id));
        return mime;
    }
    // Asks the database and not the form, so a move shown only on screen would not pass.
    int DeptOf(int operatorId)
    {
        return Count(QStringLiteral("SELECT PARENT FROM Detail WHERE ID = ?"), {operatorId});
    }
};

TEST_F(AdminForms, AnEmptyCompanyGetsItsFirstDepartment)
{
    TARN_REQUIRE_DB();
    // Removes the root as well, so the single node found below can only have been created by
    // opening the form.
    c().exec(QStringLiteral("DELETE FROM dept"));
    auto form = OpenUserManager();
    ASSERT_EQ(form->tv1->model()->rowCount(), 1);
    // Tree nodes read as code, underscore, name. Here the code is 1 and the name comes from the
    // message file.
    EXPECT_EQ(form->tv1->model()->index(0, 0).data().toString(), QStringLiteral("1_") + Msg("FrmUserMgnTV", "MSG01"));
    EXPECT_EQ(form->pages->currentWidget(), form->tabDept);
    EXPECT_EQ(form->inspDept->fieldText(QStringLiteral("CODE")), QStringLiteral("1"));
}

// One long session in which the steps build on each other: the workshop and the operator zhao
// created here are used again by the rights, drag and delete steps, so their order matters.
TEST_F(AdminForms, AdministratorManagesDepartmentsOperatorsAndRights)
{
    TARN_REQUIRE_DB();
    auto form = OpenUserManager();
    QAbstractItemModel* tree = form->tv1->model();
    ASSERT_EQ(form->CurrentDeptID(), 1);
    ASSERT_EQ(tree->rowCount(tree->index(0, 0)), 2); // the root's children are loaded on selection
    EXPECT_EQ(tree->index(0, 0, tree->index(0, 0)).data().toString(), QStringLiteral("101_生产部"));

    // Department page: a new name is written and shown in the tree.
    ASSERT_TRUE(form->SelectDept(2));
    EXPECT_EQ(form->inspDept->fieldText(QStringLiteral("NAME")), QStringLiteral("生产部"));
    ASSERT_TRUE(form->inspDept->setFieldText(QStringLiteral("NAME"), QStringLiteral("生产一部")));
    // The change is looked up in the data and then in the tree, as either could be updated without
    // the other.
    EXPECT_EQ(form->Admin().Dept(2)->name, QStringLiteral("生产一部"));
    EXPECT_EQ(form->CurrentNodeText(), QStringLiteral("101_生产一部"));

    // A sub-department from the tree's pop-up menu.
    op.answerText(QStringLiteral("10101"));
    op.answerText(QStringLiteral("机加车间"));
    // Both answers have to be queued before the trigger. They are used in order, the first as the
    // code and the second as the name, which gives the node 10101_机加车间.
    form->GChange->trigger();
    // Looked up after the insertion, because a plain model index should not be kept across changes
    // to the model.
    const QModelIndex node2 = form->FindDeptNode(2);
    ASSERT_EQ(tree->rowCount(node2), 1);
    // The new department's ID is not known in advance, so it is taken from the node's key.
    const int workshop = tree->index(0, 0, node2).data(TdmUpdata::TreeKeyRole).toInt();
    EXPECT_EQ(form->Admin().Dept(workshop)->parent, 2);
    EXPECT_EQ(tree->index(0, 0, node2).data().toString(), QStringLiteral("10101_机加车间"));

    // A new operator of the department, allowed to log in through the inspector.
    op.answerText(QStringLiteral("Z01"));
    op.answerText(QStringLiteral("zhao"));
    // This navigator button adds an operator to the selected department, with the queued Z01 as
    // code and zhao as name.
    form->navigator[4]->click();
    ASSERT_EQ(form->Grid1->model()->rowCount(), 1);
    ASSERT_EQ(form->CurrentOperatorRow(), 0);
    EXPECT_EQ(form->Grid1->model()->index(0, 1).data().toString(), QStringLiteral("zhao"));
    const int zhao = form->Admin().Operators().value(0, QStringLiteral("ID")).toInt();
    ASSERT_TRUE(form->inspDetail->setFieldText(QStringLiteral("IsOperator"), QStringLiteral("是")));
    ASSERT_TRUE(form->inspDetail->setFieldText(QStringLiteral("BUSINESS_TYPE"), QStringLiteral("生产")));
    ASSERT_TRUE(form->inspDetail->setFieldText(QStringLiteral("StopWebLoginDate"), QStringLiteral("2024-12-31")));
    db::Query q = c().query(QStringLiteral("SELECT IsOperator, BUSINESS_TYPE, StopWebLoginDate FROM Detail WHERE ID = ?"), {zhao});
    ASSERT_TRUE(q.next());
    // The inspector takes the displayed words while the table keeps codes: 是 is stored as Y, and
    // 生产 as 7.
    EXPECT_EQ(q.text(QStringLiteral("IsOperator")), QStringLiteral("Y"));
    EXPECT_EQ(q.text(QStringLiteral("BUSINESS_TYPE")), QStringLiteral("7"));
    EXPECT_EQ(q.dateTime(QStringLiteral("StopWebLoginDate")).date(), QDate(2024, 12, 31));
    // The grid translates the stored Y back into 是.
    EXPECT_EQ(form->Grid1->model()->index(0, 3).data().toString(), QStringLiteral("是"));

    // Rights: every function readable, then one made editable in the grid.
    op.answerConfirm(true);
    form->spbnAddAll->click();
    QAbstractItemModel* rights = form->gridRights->model();
    // One row for each of the three menu entries added in SetUp.
    ASSERT_EQ(rights->rowCount(), 3);
    const QModelIndex edit = rights->index(2, 3);
    // Adding all rights grants reading only, so the edit box of the third row, 100101, starts
    // unchecked.
    EXPECT_EQ(rights->data(edit, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    ASSERT_TRUE(rights->setData(edit, Qt::Checked, Qt::CheckStateRole));
    // Rights are stored for the department and not for the operator. Granting edit must leave the
    // read right in place.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM User_level_New WHERE DEPT_ID = 2 AND workNum = '100101' "
                                   "AND can_edit = 'Y' AND can_read = 'Y'")), 1);

    // The operator dragged onto the workshop; the department dragged onto its own workshop.
    form->Grid1DblClick();
    // The double click switches dragging on for a session that may edit. Without that right it
    // stays off, as the viewer test shows.
    EXPECT_TRUE(form->Grid1->dragEnabled());
    form->tv1DragDrop(form->FindDeptNode(workshop), Drag(OperatorMimeType, zhao).get());
    EXPECT_EQ(DeptOf(zhao), workshop);
    // The grid still lists department 2, which has just lost its only operator.
    EXPECT_EQ(form->Grid1->model()->rowCount(), 0);
    // Moving a department below its own child would close a loop and cut both off from the root,
    // so the drop must change nothing: the parent stays 1.
    form->tv1DragDrop(form->FindDeptNode(workshop), Drag(DeptMimeType, 2).get());
    EXPECT_EQ(form->Admin().Dept(2)->parent, 1);
    EXPECT_TRUE(form->FindDeptNode(2).isValid());

    // The workshop has an operator now: it cannot be deleted.
    ASSERT_TRUE(form->SelectDept(workshop));
    // Drops the texts of the earlier steps, so the comparison below also shows that the refusal
    // comes without a question before it.
    op.clear();
    form->Ddelete->trigger();
    EXPECT_EQ(op.texts(), QStringList{Msg("FrmUserMgnTV_New", "MSG11")});
    EXPECT_TRUE(form->FindDeptNode(workshop).isValid());
}

TEST_F(AdminForms, DepartmentMovesUnderAnotherBranch)
{
    TARN_REQUIRE_DB();
    AddDept(4, 2, QStringLiteral("10101"), QStringLiteral("车间"));
    auto form = OpenUserManager();
    ASSERT_TRUE(form->SelectDept(2)); // loads the workshop node
    // Department 2 is moved with its child node already loaded, so the tree has to deal with a
    // whole branch and not just one node.
    form->tv1DragDrop(form->FindDeptNode(3), Drag(DeptMimeType, 2).get());
    EXPECT_EQ(form->Admin().Dept(2)->parent, 3);
    const QModelIndex moved = form->FindDeptNode(2);
    ASSERT_TRUE(moved.isValid());
    EXPECT_EQ(moved.parent().data(TdmUpdata::TreeKeyRole).toInt(), 3);
    // Its sub-departments come back on its first selection.
    ASSERT_TRUE(form->SelectDept(2));
    EXPECT_TRUE(form->FindDeptNode(4).isValid());
    // Exactly one child: loading the branch again must not list the workshop twice.
    EXPECT_EQ(form->tv1->model()->rowCount(form->FindDeptNode(2)), 1);
}

TEST_F(AdminForms, CustomerOperatorKeepsTheSelectionUntilCoded)
{
    TARN_REQUIRE_DB();
    AddOperator(5, 2, QStringLiteral("K1"), QStringLiteral("kunde"));
    AddOperator(6, 2, QStringLiteral("K2"), QStringLiteral("other"));
    // Turns K1 into a business partner that has no VenOrCusCODE yet, the state in which the form
    // refuses to leave the row.
    c().exec(QStringLiteral("UPDATE Detail SET BUSINESS_TYPE = '8' WHERE ID = 5"));
    auto form = OpenUserManager();
    ASSERT_TRUE(form->SelectDept(2));
    ASSERT_EQ(form->CurrentOperatorRow(), 0); // K1

    // Both ways of leaving the row are tried, another operator and another department. Each must
    // fail with a message of its own, hence the count of two below.
    EXPECT_FALSE(form->SelectOperatorRow(1));
    EXPECT_FALSE(form->SelectDept(3));
    EXPECT_EQ(form->CurrentDeptID(), 2);
    EXPECT_EQ(op.textsOf(QStringLiteral("message")).size(), 2);
    EXPECT_EQ(op.lastText(), QStringLiteral("操作员是客户或供应商，必须设置客户或供应商的实际编码！请修改"));

    // Filling in the code lifts the block, and the same two moves now succeed.
    ASSERT_TRUE(form->inspDetail->setFieldText(QStringLiteral("VenOrCusCODE"), QStringLiteral("C-001")));
    EXPECT_TRUE(form->SelectOperatorRow(1));
    EXPECT_TRUE(form->SelectDept(3));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT VenOrCusCODE FROM Detail WHERE ID = 5")).toString(), QStringLiteral("C-001"));
}

TEST_F(AdminForms, ShowAllListsEveryOperatorButTheAdministrator)
{
    TARN_REQUIRE_DB();
    AddOperator(5, 2, QStringLiteral("A1"), QStringLiteral("a1"));
    AddOperator(6, 3, QStringLiteral("B1"), QStringLiteral("b1"));
    auto form = OpenUserManager();
    EXPECT_EQ(form->Grid1->model()->rowCount(), 0); // the root has only the administrator
    form->ckbShowAll->setChecked(true);
    // setChecked does not emit clicked, so the click handler is called by hand.
    form->ckbShowAllClick();
    // Operators 5 and 6 from different departments are listed, and the administrator is left out.
    EXPECT_EQ(form->Grid1->model()->rowCount(), 2);
    ASSERT_TRUE(form->SelectDept(3));
    // Choosing a department ends the show-all mode, and the grid returns to that department's
    // single operator.
    EXPECT_FALSE(form->ckbShowAll->isChecked());
    EXPECT_EQ(form->Grid1->model()->rowCount(), 1);

    op.answerConfirm(true);
    op.answerText(QStringLiteral("temp-123"));
    // Resets the password of the current operator, ID 6. The form first asks for confirmation and
    // then for the new password, which is why both answers are queued above.
    form->BitBtn1->click();
    // The column holds a hash, so the password is verified against it and not compared as text.
    EXPECT_TRUE(VerifyPassword(QStringLiteral("temp-123"),
                               c().scalar(QStringLiteral("SELECT Password FROM Detail WHERE ID = 6")).toString()));
    // The question came with the standard proposal filled in, and the typed temp-123 replaced it.
    EXPECT_EQ(op.initials, QStringList{TUserAdmin::ResetPasswordProposal()});

    // A name still being typed when the window closes is written all the same.
    auto* fullName = qobject_cast<QLineEdit*>(form->inspDetail->editor(QStringLiteral("English_NAME")));
    // The cast gives null if the field's editor is not a line edit, so the test stops before using
    // it.
    ASSERT_NE(fullName, nullptr);
    // Setting the text directly leaves the entry unconfirmed, as if the cursor were still in the
    // field. Closing the form has to write it.
    fullName->setText(QStringLiteral("李四"));
    form->close();
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT English_NAME FROM Detail WHERE ID = 6")).toString(), QStringLiteral("李四"));
}

TEST_F(AdminForms, WithoutEditRightTheFormIsAViewer)
{
    TARN_REQUIRE_DB();
    AddOperator(5, 2, QStringLiteral("A1"), QStringLiteral("a1"));
    c().exec(QStringLiteral("INSERT INTO User_level_New (DEPT_ID, workNum, can_read) VALUES (2, '10', 'Y')"));
    // Has to come before the form is opened, which sets itself up as a viewer from this right.
    dm->GlobalParams().SetCanEdit(false);
    auto form = OpenUserManager();
    EXPECT_EQ(form->tv1->contextMenuPolicy(), Qt::NoContextMenu);
    EXPECT_FALSE(form->tv1->dragEnabled());
    for (QToolButton* b : {form->spbnAdd, form->spbnDel, form->spbnAddAll, form->spbnDelAll, form->btnEditAll, form->btnEditNo})
        EXPECT_TRUE(b->isHidden());
    EXPECT_TRUE(form->inspDept->isReadOnly());
    EXPECT_TRUE(form->inspDetail->isReadOnly());
    ASSERT_TRUE(form->SelectDept(2));
    QAbstractItemModel* rights = form->gridRights->model();
    // Reading still works: the one right granted to department 2 above is listed.
    ASSERT_EQ(rights->rowCount(), 1);
    EXPECT_FALSE(rights->flags(rights->index(0, 3)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(form->inspDept->setFieldText(QStringLiteral("NAME"), QStringLiteral("x")));
    // Calls the drop handler directly, although dragging is off in the tree. The handler has to
    // respect the missing right by itself, and operator 5 stays in department 2.
    form->tv1DragDrop(form->FindDeptNode(3), Drag(OperatorMimeType, 5).get());
    EXPECT_EQ(DeptOf(5), 2);
    form->Grid1DblClick();
    EXPECT_FALSE(form->Grid1->dragEnabled());
}

TEST_F(AdminForms, PasswordDialog)
{
    TARN_REQUIRE_DB();
    c().exec(QStringLiteral("UPDATE Detail SET Password = ? WHERE ID = 1"), {HashPassword(QStringLiteral("secret"), 1000)});
    test::OpenedForm<TfEditPwd> dialog(*dm);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("修改口令"));
    EXPECT_EQ(dialog.lblUserName->text(), QStringLiteral("admin"));
    EXPECT_EQ(dialog.NewPwd->echoMode(), QLineEdit::Password);

    dialog.OldPwd->setText(QStringLiteral("secret"));
    dialog.NewPwd->setText(QStringLiteral("abcd"));
    // The two new entries differ in the last letter. The dialog must stay open and empty both of
    // them, but keep the old password so that it need not be typed again.
    dialog.RePwd->setText(QStringLiteral("abce"));
    dialog.btnOk->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.NewPwd->text().isEmpty());
    EXPECT_TRUE(dialog.RePwd->text().isEmpty());
    EXPECT_EQ(dialog.OldPwd->text(), QStringLiteral("secret"));
    // The mismatch is not reported through the operator interface.
    EXPECT_TRUE(op.texts().isEmpty());

    // Blanks around the entry do not count: it matches the repeated abcd, and abcd without blanks
    // is the password verified at the end.
    dialog.NewPwd->setText(QStringLiteral(" abcd "));
    dialog.RePwd->setText(QStringLiteral("abcd"));
    dialog.btnOk->click();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(VerifyPassword(QStringLiteral("abcd"), c().scalar(QStringLiteral("SELECT Password FROM Detail WHERE ID = 1")).toString()));
}

TEST_F(AdminForms, AuditFollowsOperatorsSessionsAndExportsOne)
{
    TARN_REQUIRE_DB();
    const QDateTime now = c().serverNow();
    c().exec(QStringLiteral("UPDATE Detail SET LAST_UPDATE_DATE = ? WHERE ID = 1"), {now});
    c().exec(QStringLiteral("INSERT INTO LoginLog (ID, USER_ID, USER_NAME, START_TIME, COMPUTER_NAME) VALUES (5, 1, 'admin', ?, 'PC9')"),
             {QDateTime(QDate(2024, 5, 2), QTime(8, 0))});
    c().exec(QStringLiteral("INSERT INTO LoginLogDetail (USER_ID, LoginID, OP_TIME, COMMENT) VALUES (1, 5, ?, '打开功能_订单录入')"),
             {QDateTime(QDate(2024, 5, 2), QTime(8, 1))});
    // Set before the form opens. The session keeps its edit right, so the hidden purge controls
    // follow from this right alone.
    dm->GlobalParams().SetCanAdd(false);
    QString exportedTitle;
    // Starts at -1, so an export that never happened differs from one with no rows.
    int exportedRows = -1;
    // The callback takes the place of a real export and keeps only the title and the number of
    // rows.
    test::OpenedForm<TfrmUserAudit> form(*dm, nullptr, [&](QAbstractItemModel& grid, const QString& title) {
        exportedTitle = title;
        exportedRows = grid.rowCount();
    });
    EXPECT_EQ(form.windowTitle(), QStringLiteral("用户操作审计"));
    EXPECT_TRUE(form.btnDelete->isHidden()); // purging needs the advanced right too
    EXPECT_TRUE(form.spnMonths->isHidden());
    EXPECT_EQ(form.spnMonths->minimum(), 6);
    EXPECT_EQ(form.spnMonths->maximum(), 100);
    // Opening the form fills all three grids without a click: the operator leads to the session,
    // and the session to its log entries.
    ASSERT_EQ(form.Grid1->model()->rowCount(), 1);
    ASSERT_EQ(form.gridLogM->model()->rowCount(), 1);
    ASSERT_EQ(form.gridLogD->model()->rowCount(), 1);
    EXPECT_EQ(form.gridLogD->model()->index(0, 0).data().toString(), QStringLiteral("打开功能_订单录入"));

    form.btnSave->click();
    EXPECT_EQ(exportedRows, 1);
    const QString audit = QStringLiteral("frmUserAudit");
    // The title joins the message parts with the operator's name, the computer and the session's
    // start time, here admin, PC9 and 2024-05-02 08:00:00.
    EXPECT_EQ(exportedTitle, dm->GetMsg(audit, QStringLiteral("MSG01")) + QStringLiteral("admin")
                                 + dm->GetMsg(audit, QStringLiteral("MSG02")) + QStringLiteral("PC9")
                                 + dm->GetMsg(audit, QStringLiteral("MSG03")) + dm->GetMsg(audit, QStringLiteral("MSG04"))
                                 + QStringLiteral("2024-05-02 08:00:00"));

    // Only a part of the stored comment 打开功能_订单录入, so the search has to match within the text.
    form.edtKey->setText(QStringLiteral("订单录入"));
    form.btnFindItem->click();
    EXPECT_EQ(form.gridFound->model()->rowCount(), 1);
    // The computer name is kept with the session and not with the log entry, so the found row has
    // to be joined to session 5.
    EXPECT_EQ(form.gridFound->model()->index(0, 3).data().toString(), QStringLiteral("PC9"));
}

// Renders the user manager on a small company, for the operator guide:
// TARN_SCREENSHOT_DIR names the folder of the picture.
TEST_F(AdminForms, UserManagerPicture)
{
    TARN_REQUIRE_DB();
    AddDept(4, 1, QStringLiteral("103"), QStringLiteral("销售部"));
    AddDept(5, 2, QStringLiteral("10101"), QStringLiteral("机加车间"));
    AddDept(6, 2, QStringLiteral("10102"), QStringLiteral("装配车间"));
    AddOperator(7, 2, QStringLiteral("zhangsan"), QStringLiteral("zhangsan"));
    AddOperator(8, 2, QStringLiteral("zhaoliu"), QStringLiteral("zhaoliu"));
    c().exec(QStringLiteral("UPDATE Detail SET English_NAME = '张三', BUSINESS_TYPE = '7', AllowWebLogin = 'N', "
                            "USE_FLAG = 'Y', SEX_TYPE = 'M', POSITION = '车间主任', MOBIL_PHONE = '13800000000' WHERE ID = 7"));
    c().exec(QStringLiteral("UPDATE Detail SET English_NAME = '赵六', BUSINESS_TYPE = '5', IsOperator = 'N' WHERE ID = 8"));
    // Opened after all the updates above, so that the picture shows the finished rows.
    auto form = OpenUserManager();
    form->resize(1100, 680);
    ASSERT_TRUE(form->SelectDept(2));
    form->pages->setCurrentWidget(form->tabOperaor);
    form->show();
    QCoreApplication::processEvents(); // let the layouts settle as the event loop would
    const QPixmap picture = form->grab();
    // The window is drawn on every run, so this check also counts when no folder is given. Only
    // the saving depends on the environment variable.
    ASSERT_FALSE(picture.isNull());
    const QString dir = qEnvironmentVariable("TARN_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        EXPECT_TRUE(picture.save(dir + QStringLiteral("/user_admin.png")));
        form->pages->setCurrentWidget(form->TabMenu);
        // Queued for the question that adding all rights asks. The rights page is brought to the
        // front first, so that the second picture shows the filled list.
        op.answerConfirm(true);
        form->spbnAddAllClick();
        EXPECT_TRUE(form->grab().save(dir + QStringLiteral("/user_admin_rights.png")));
    }
}

} // namespace
