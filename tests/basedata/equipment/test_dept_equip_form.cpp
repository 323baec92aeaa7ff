// The equipment window (Tfrmtv_DeptEquip) and the equipment import dialog offscreen: the lists
// following the tree, the rights, the whole list, a drag onto another department, the process
// chooser in the grid, and the import from a workbook with its row checks and result list.
#include "EquipFixture.h"
#include "OpenedForm.h"
#include "platform/ui/RowNavigator.h"
#include "basedata/equipment/TfrmEquipLoadIn.h"
#include "basedata/equipment/Tfrmtv_DeptEquip.h"
#include "platform/sheet/WorkbookReader.h"
#include "platform/sheet/WorkbookWriter.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LongRun.h"
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace tarn;
using basedata::TfrmEquipLoadIn;
using basedata::Tfrmtv_DeptEquip;

namespace {

// Adds a department with a negative key to the equipment rows. It can be selected in the tree, but
// nothing may be imported into it.
class EquipForm : public test::EquipTest {
protected:
    void SetUp() override
    {
        EquipTest::SetUp();
        // The base has returned here after its own skip; going on would run the insert without the
        // set-up it needs.
        if (IsSkipped())
            return;
        // A department below the company whose key is not a real department.
        c().exec(QStringLiteral("INSERT INTO dept (ID, PARENT, CODE, NAME) VALUES (-1, 0, '09', '待分配')"));
    }
};

TEST_F(EquipForm, TheListsFollowTheTreeAndTheImportNeedsARealDepartment)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<Tfrmtv_DeptEquip> form(*dm);
    ASSERT_TRUE(form.Opened());
    EXPECT_EQ(form.PageControl1->tabText(0), QStringLiteral("设备信息"));
    EXPECT_EQ(form.PageControl2->tabText(0), QStringLiteral("设备工艺"));
    EXPECT_EQ(form.PageControl2->tabText(1), QStringLiteral("设备操作人员"));
    EXPECT_EQ(form.N1->text(), QStringLiteral("计算设备能力系数"));
    // No department has been selected yet, so there is no place to import into.
    EXPECT_FALSE(form.btn_equip_in->isEnabled());

    ASSERT_TRUE(form.SelectDept(10));
    EXPECT_EQ(form.CurDeptID(), 10);
    EXPECT_EQ(form.Grid1->model()->rowCount(), 2);
    EXPECT_TRUE(form.btn_equip_in->isEnabled());
    // The first equipment (L1) is current: its two processes below.
    EXPECT_EQ(form.Grid2->model()->rowCount(), 2);
    // The row is looked up in the form's own data, not in the fixture's, because the grid shows
    // the former. The index is that of the data row, whatever order the grid shows.
    form.Grid1->setCurrentSourceRow(equipRow(QStringLiteral("M1"), &form.Data()));
    EXPECT_EQ(form.Grid2->model()->rowCount(), 0);

    // The selection itself succeeds; the list is empty, the import is off and no message appears.
    ASSERT_TRUE(form.SelectDept(-1));
    EXPECT_FALSE(form.btn_equip_in->isEnabled());
    EXPECT_EQ(form.Grid1->model()->rowCount(), 0);
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(EquipForm, WithoutTheEditRightTheWindowOnlyShows)
{
    TARN_REQUIRE_DB();
    dm->GlobalParams().SetCanEdit(false);
    test::OpenedForm<Tfrmtv_DeptEquip> form(*dm);
    form.SelectDept(10);
    EXPECT_FALSE(form.DBNavigator1->isEnabled());
    EXPECT_FALSE(form.DBNavigator2->isEnabled());
    // The process grid is disabled as a whole, while the equipment grid is checked below for its
    // cells alone, which may be seen but not edited.
    EXPECT_FALSE(form.Grid2->isEnabled());
    EXPECT_FALSE(form.btn_equip_in->isEnabled());
    EXPECT_FALSE(form.SpeedButton1->isEnabled());
    EXPECT_FALSE(form.CheckBox1->isEnabled());
    EXPECT_FALSE(form.N1->isEnabled());
    const QModelIndex code = form.Grid1->model()->index(0, 0);
    EXPECT_FALSE(form.Grid1->model()->flags(code) & Qt::ItemIsEditable);
}

TEST_F(EquipForm, TheWholeListStillAddsToTheTreeDepartmentAndADragMovesEquipment)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<Tfrmtv_DeptEquip> form(*dm);
    form.SelectDept(10);
    form.ckb_all->setChecked(true);
    // setChecked does not emit clicked, so the handler is called by hand.
    form.ckb_allClick();
    EXPECT_EQ(form.Grid1->model()->rowCount(), 3);
    form.DBNavigator1->Insert();
    // The navigator makes the inserted row current, which is how its index is found.
    const int row = form.Grid1->currentSourceRow();
    db::DataSet& equip = form.Data().cdsEquip();
    equip.setValue(row, QStringLiteral("CODE"), QStringLiteral("D1"));
    equip.setValue(row, QStringLiteral("NAME"), QStringLiteral("钻床"));
    ASSERT_TRUE(form.DBNavigator1->Post());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_EQUIPMENT WHERE CODE = 'D1' AND DEPT_ID = 10")), 1);

    // The process chooser in the grid fills the row from the process.
    form.SelectDept(20);
    // Going to another department and back loads the list afresh and unticks the whole list.
    form.SelectDept(10);
    EXPECT_FALSE(form.ckb_all->isChecked());
    form.Grid1->setCurrentSourceRow(equipRow(QStringLiteral("D1"), &form.Data()));
    form.DBNavigator2->Insert();
    ui::DataSetModel& tech = *form.techModel;
    // Typing the code into the cell is enough: the name and the hourly cost follow from the
    // process. D1 had no process before, so the new row is row 0.
    ASSERT_TRUE(tech.setData(tech.index(0, tech.columnOf(QStringLiteral("CODE"))), QStringLiteral("P1")));
    EXPECT_EQ(form.Data().cdsEquTech().value(0, QStringLiteral("NAME")).toString(), QStringLiteral("车削"));
    ASSERT_TRUE(form.DBNavigator2->Post());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_EQUIPMENT_Technics WHERE Equip_CODE = 'D1' AND CODE = 'P1' "
                                   "AND UNITHOUR_COST = 18")),
              1);

    // Dragged onto 装配车间: it leaves the list, with its calendar to be resolved again.
    form.CheckBox1->setChecked(true);
    // Called by hand for the same reason as the other check box; it switches dragging on in the
    // grid.
    form.CheckBox1Click();
    EXPECT_TRUE(form.Grid1->dragEnabled());
    form.Grid1->setCurrentSourceRow(equipRow(QStringLiteral("L1"), &form.Data()));
    form.Grid1StartDrag();
    // The start of the drag remembers the machine's ID, here 1 for L1, and the drop sets it back
    // to 0.
    EXPECT_EQ(form.DragEquipID, 1);
    QMimeData mime;
    mime.setData(QString::fromLatin1(Tfrmtv_DeptEquip::EquipMimeType), "1");
    // The drop is given as the tree's signal, with the node of department 20 as its target. The
    // MIME object can live on the stack because it is needed during this call alone.
    emit form.tvDept->dropped(form.NodeOf(20), &mime);
    EXPECT_EQ(form.DragEquipID, 0);
    // One number for two columns: department 20 and calendar 0 give 20 x 10 + 0 = 200. A null
    // calendar would give null, read as 0.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT DEPT_ID * 10 + calendarid FROM WIP_EQUIPMENT WHERE ID = 1")).toInt(), 200);
    // L1 has left department 10; M1 and D1 remain.
    EXPECT_EQ(form.Grid1->model()->rowCount(), 2);
    EXPECT_TRUE(shown().isEmpty());
}

// The equipment navigator's 取消 with a process's remark changed and not yet saved: the remark
// is dropped with the rest, not saved as the equipment's rows are shown again, and both lists stay
// on the rows they showed.
TEST_F(EquipForm, TheEquipmentsCancelDropsAProcessChangeInsteadOfSavingIt)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<Tfrmtv_DeptEquip> form(*dm);
    ASSERT_TRUE(form.SelectDept(10));
    // The window is shown so that the mouse click below reaches a visible button.
    form.show();
    ui::DataSetModel& tech = *form.techModel;
    // The second process is made current, so that a list thrown back to its first row by the
    // cancel would be noticed.
    form.Grid2->setCurrentSourceRow(1);
    ASSERT_TRUE(tech.setData(tech.index(1, tech.columnOf(QStringLiteral("DESCRIPTION"))), QStringLiteral("X9")));
    // The change has to be pending at this point, or the cancel would have nothing to drop and the
    // test would prove nothing.
    ASSERT_TRUE(form.Data().cdsEquTech().hasChanges());

    // A click on the button, not a call of a method, so the whole path from the button to both
    // lists is run.
    QTest::mouseClick(form.DBNavigator1->nbCancel, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_EQUIPMENT_Technics WHERE DESCRIPTION = 'X9'")), 0);
    EXPECT_FALSE(form.Data().cdsEquTech().hasChanges());
    EXPECT_EQ(form.Grid1->currentSourceRow(), 0);
    EXPECT_EQ(form.Grid2->currentSourceRow(), 1);
    EXPECT_EQ(form.Grid2->model()->rowCount(), 2);
    // Closing is another moment at which pending changes could be written, so the table is counted
    // once more afterwards.
    EXPECT_TRUE(form.close());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_EQUIPMENT_Technics WHERE DESCRIPTION = 'X9'")), 0);
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(EquipForm, TheOperatorPageFollowsTheEquipmentAndTheRight)
{
    TARN_REQUIRE_DB();
    // One operator of the lathe, one of the mill, one of no equipment.
    c().exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT_OPERATOR (id, DEPT_ID, CODE, NAME, EquipID) VALUES "
                            "(1, 10, 'E1', '张一', 1), (2, 10, 'E2', '张二', 2), (3, 10, 'E3', '张三', NULL)"));
    // The form is built anew in each pass, after the right is set, so both states are seen from
    // the opening on.
    for (const bool canEdit : {true, false}) {
        SCOPED_TRACE(canEdit);
        dm->GlobalParams().SetCanEdit(canEdit);
        test::OpenedForm<Tfrmtv_DeptEquip> form(*dm);
        ASSERT_NE(form.gridOp, nullptr);
        form.SelectDept(10);
        form.Grid1->setCurrentSourceRow(equipRow(QStringLiteral("L1"), &form.Data()));
        // L1 shows E1 and the unbound E3, M1 shows E2 and E3: two rows each time, though not the
        // same two.
        EXPECT_EQ(form.gridOp->model()->rowCount(), 2);
        form.Grid1->setCurrentSourceRow(equipRow(QStringLiteral("M1"), &form.Data()));
        EXPECT_EQ(form.gridOp->model()->rowCount(), 2);
        const QModelIndex code = form.gridOp->model()->index(0, 0);
        // The flag test is turned into a bool so that it can be compared with the right.
        EXPECT_EQ(bool(form.gridOp->model()->flags(code) & Qt::ItemIsEditable), canEdit);
    }
}

// Opens the import dialog on the fixture's data with department 20 selected, and writes the
// workbooks to be read. The tests either press the dialog's button and answer the file question,
// or hand a sheet to ImportRows directly.
class EquipImport : public EquipForm {
protected:
    void SetUp() override
    {
        EquipForm::SetUp();
        if (IsSkipped())
            return;
        // Selected before the dialog is made: the imported machines go to this department.
        data->SelectDept(20);
        dialog = std::make_unique<TfrmEquipLoadIn>(*data);
    }
    void TearDown() override
    {
        // The dialog was built on the fixture's data, so it is destroyed before the base takes its
        // own things down.
        dialog.reset();
        EquipForm::TearDown();
    }
    // Writes the title row and then the given rows, so the first of them is row 2 of the sheet as
    // the dialog counts. Rows may be shorter than the titles; the cells left out are not written.
    QString Book(const QList<QStringList>& rows)
    {
        // A new number for each book, so a second book in the same test does not overwrite the
        // first.
        const QString path = dir.filePath(QStringLiteral("book%1.xlsx").arg(++books));
        sheet::WorkbookWriter book;
        // EXPECT and not ASSERT, since a fatal check cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(book.open(path) && book.addSheet(QStringLiteral("设备")));
        book.writeTitleRow(0, {QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("说明"), QStringLiteral("供应商")});
        for (int r = 0; r < rows.size(); ++r)
            for (int col = 0; col < rows[r].size(); ++col)
                book.writeString(r + 1, col, rows[r][col]);
        EXPECT_TRUE(book.close()) << book.errorString().toStdString();
        return path;
    }
    std::unique_ptr<TfrmEquipLoadIn> dialog;
    QTemporaryDir dir;
    int books = 0;
};

TEST_F(EquipImport, TheLastRowIsAWholeNumberOfThreeOrMore)
{
    TARN_REQUIRE_DB();
    EXPECT_EQ(dialog->edtNum->text(), QStringLiteral("0"));
    // A text that is not a whole number gets one message, a whole number below 3 another. Row 1
    // holds the titles.
    const struct {
        const char* last;
        QString message;
    } cases[] = {{"x", msg("frmItem_LoadIn", "MSG03")}, {"2.5", msg("frmItem_LoadIn", "MSG03")},
                 {"2", QStringLiteral("导入的行数不正确，不能导入！")}, {"0", QStringLiteral("导入的行数不正确，不能导入！")}};
    for (const auto& k : cases) {
        dialog->edtNum->setText(QString::fromLatin1(k.last));
        dialog->BitBtn1Click();
        // The question for the file would be among the texts too, so the refusal comes before any
        // file is asked for.
        EXPECT_EQ(shown(), QStringList{k.message}) << k.last;
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_EQUIPMENT")), 3);
}

TEST_F(EquipImport, RowsTwoToTheLastRowComeInTrimmedAndAreListed)
{
    TARN_REQUIRE_DB();
    const QString path = Book({{QStringLiteral(" N1 "), QStringLiteral(" 新一  "), QStringLiteral("说明"), QStringLiteral(" 供应商")},
                               {QStringLiteral("L1"), QStringLiteral("车床")},
                               {QStringLiteral("N4"), QStringLiteral("第四行")}});
    // Rows 2 and 3 are read; N4 stands in row 4.
    dialog->edtNum->setText(QStringLiteral("3"));
    // The answer is laid ready before the click, because the question comes up while the click is
    // handled.
    op.answerText(path);
    dialog->BitBtn1Click();
    // The run may still be going on when the click returns, so the table and the result list are
    // read after the wait.
    ASSERT_TRUE(dialog->Run().wait());
    EXPECT_EQ(shown(), QStringList{QStringLiteral("设备导入")}) << "the file question only";
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_EQUIPMENT WHERE CODE = 'N1' AND NAME = '新一' AND DEPT_ID = 20 "
                                   "AND DESCRIPTION = '说明' AND VENDOR_INFO = '供应商'")),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_EQUIPMENT WHERE CODE = 'N4'")), 0) << "row 4 is past the last row";
    ASSERT_EQ(dialog->lstResult->count(), 2);
    EXPECT_EQ(dialog->lstResult->item(0)->text(), QStringLiteral("第2行 N1：已导入"));
    EXPECT_EQ(dialog->lstResult->item(1)->text(), QStringLiteral("第3行 L1：已存在，未导入"));

    // A blank name anywhere: nothing at all.
    sheet::WorkbookReader reader;
    ASSERT_TRUE(reader.open(Book({{QStringLiteral("N5"), QStringLiteral("五")}, {QStringLiteral("N6"), QStringLiteral("  ")}})));
    // A blank name is found before the run starts: the answer is false and there is nothing to
    // wait for. N6's name consists of spaces and counts as blank once trimmed.
    EXPECT_FALSE(dialog->ImportRows(reader.sheet(0), 3));
    EXPECT_EQ(shown(), QStringList{QStringLiteral("设备编码及名称不能为空，请修改后再导入")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_EQUIPMENT WHERE CODE = 'N5'")), 0);
    // The two results of the earlier import are cleared as well.
    EXPECT_EQ(dialog->lstResult->count(), 0);
}

TEST_F(EquipImport, ACancelPartWayLeavesNoEquipmentAndTheNextRunStartsAfresh)
{
    TARN_REQUIRE_DB();
    QList<QStringList> many;
    // Codes M000 to M249, padded to three digits. With the title row the last one stands in row
    // 251.
    for (int i = 0; i < 250; ++i)
        many << QStringList{QStringLiteral("M%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("设备%1").arg(i)};
    sheet::WorkbookReader reader;
    ASSERT_TRUE(reader.open(Book(many)));
    // The log is counted beforehand, since the rollback has to take back the log entries along
    // with the machines.
    const QString before = QString::number(count(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail")));
    qint64 cancelledAt = 0;
    dialog->Run().setProgressHook(CancelPartWay(cancelledAt));
    // True says that the run was started, not that it succeeded; how it ended is asked after the
    // wait.
    ASSERT_TRUE(dialog->ImportRows(reader.sheet(0), 251));
    ASSERT_TRUE(dialog->Run().wait());
    EXPECT_EQ(dialog->Run().lastOutcome(), ui::RunOutcome::Cancelled);
    // Still 0 if the hook had not cancelled, so this proves that the run was stopped under way.
    EXPECT_GT(cancelledAt, 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_EQUIPMENT")), 3);
    EXPECT_EQ(QString::number(count(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail"))), before);
    EXPECT_EQ(dialog->lstResult->count(), 0);
    EXPECT_TRUE(dialog->BitBtn1->isEnabled());

    // An empty hook takes the cancelling one away, which would otherwise act on the next run too.
    dialog->Run().setProgressHook({});
    // Last row 3 limits this run to rows 2 and 3, that is M000 and M001.
    ASSERT_TRUE(dialog->ImportRows(reader.sheet(0), 3));
    ASSERT_TRUE(dialog->Run().wait());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_EQUIPMENT WHERE CODE IN ('M000', 'M001') AND DEPT_ID = 20")), 2);
    EXPECT_EQ(dialog->lstResult->count(), 2);
}

TEST_F(EquipImport, AFailingRowIsToldAfterTheRollbackWhileAnotherConnectionCanWrite)
{
    TARN_REQUIRE_DB();
    // "l1" is not L1 for the skip, but this index takes no two codes that differ in case.
    c().exec(QStringLiteral("CREATE UNIQUE INDEX UQ_test_equip_code ON WIP_EQUIPMENT (LOWER(CODE))"));
    sheet::WorkbookReader reader;
    // N1 is written first. Then l1 passes the check for known codes, which tells case apart, and
    // fails on the index, so there is something to roll back.
    ASSERT_TRUE(reader.open(Book({{QStringLiteral("N1"), QStringLiteral("新一")}, {QStringLiteral("l1"), QStringLiteral("车床")}})));
    auto other = db->connect();
    // What another connection finds and does when the run has ended, just before its message.
    QStringList seen;
    // The slot reads and writes through the second connection at the moment the run reports its
    // end, which is before the wait returns.
    QObject::connect(&dialog->Run(), &ui::LongRun::finished, [&] {
        seen << QString::number(op.shown().size());
        // Qt does not support exceptions that leave a slot. The error text goes into the list
        // instead and shows up in the comparison below.
        try {
            seen << other->scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_EQUIPMENT")).toString();
            seen << QString::number(other->exec(QStringLiteral("UPDATE WIP_EQUIPMENT SET NAME = '改' WHERE CODE = 'L1'")));
        } catch (const db::DbError& e) {
            seen << e.message();
        }
    });
    ASSERT_TRUE(dialog->ImportRows(reader.sheet(0), 3));
    ASSERT_TRUE(dialog->Run().wait());
    // No message shown yet, three machines because N1 was rolled back, and one row updated: the
    // run no longer holds a lock that would stop another writer.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("1")}));
    // The message about the failure came after the slot had run, and it came once.
    EXPECT_EQ(shown().size(), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_EQUIPMENT WHERE CODE = 'N1'")), 0);
    EXPECT_EQ(dialog->lstResult->count(), 0);
}

} // namespace
