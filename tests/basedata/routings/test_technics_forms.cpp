// The process master window and the customer, vendor and process import dialog, offscreen on
// both databases: the columns parameter 104015 removes, the rights, the equipment of the
// current process, the unit guard typed into the grid, "自动更新", the close question; the
// imports as tables of workbook rows (refusals, skipped rows, minutes, numbers, the end row
// and the record count, an error that imports nothing).
#include "OpenedForm.h"
#include "TechnicsFixture.h"
#include "platform/ui/RowNavigator.h"
#include "basedata/routings/TfrmCostom_Vendor_LoadIn.h"
#include "basedata/routings/TfrmTechnics.h"
#include "platform/db/Query.h"
#include "platform/sheet/WorkbookReader.h"
#include "platform/sheet/WorkbookWriter.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LongRun.h"
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace tarn;
using basedata::TfrmCostom_Vendor_LoadIn;
using basedata::TfrmTechnics;

namespace {

using Rows = QList<QStringList>; // columns A, B, ... of rows 2, 3 ...

// Fixture for the form tests below. Book() turns rows into a workbook file, a WorkbookReader reads
// it back, importPartners() or importTechnics() runs the import to its end, and codes() or row()
// then show what reached the database. shown() hands over the messages since the last call, so a
// test reads them after the step that raises them and the next check starts from none.
class TechnicsForms : public test::TechnicsTest {
protected:
    // A workbook with a title row and the rows; a cell "#n" is written as the number n.
    QString Book(const Rows& rows)
    {
        // The counter gives a new file name per call, because a test may still hold the reader of
        // an earlier book open when it builds the next one.
        const QString path = dir.filePath(QStringLiteral("book%1.xlsx").arg(++books));
        sheet::WorkbookWriter book;
        EXPECT_TRUE(book.open(path) && book.addSheet(QStringLiteral("Sheet1")));
        // The title takes row 0 of the writer, which is row 1 of the sheet, so rows[0] lands in
        // sheet row 2. An import that should read the whole book needs rows.size() + 1 as its end
        // row: 250 rows end at 251.
        book.writeTitleRow(0, {QStringLiteral("编码"), QStringLiteral("名称")});
        for (int r = 0; r < rows.size(); ++r)
            for (int col = 0; col < rows[r].size(); ++col) {
                const QString& cell = rows[r][col];
                // The mark lets a table of strings hold real number cells: "#3.5" becomes the
                // number 3.5 and "abc" stays text. A text that itself starts with # can't be
                // written this way.
                if (cell.startsWith(QLatin1Char('#')))
                    book.writeNumber(r + 1, col, cell.mid(1).toDouble());
                else
                    book.writeString(r + 1, col, cell);
            }
        // The book is closed before its path is returned, so the reader opens a finished file.
        EXPECT_TRUE(book.close()) << book.errorString().toStdString();
        return path;
    }
    QString codes(const QString& table, const QString& where = QStringLiteral("1 = 1"))
    {
        // Table and condition go into the SQL text as they are, so a quote inside a literal must
        // be doubled by the caller. No matching row gives an empty string.
        QStringList out;
        db::Query q = c().query(QStringLiteral("SELECT CODE FROM ") + table + QStringLiteral(" WHERE ") + where +
                                QStringLiteral(" ORDER BY CODE"));
        while (q.next())
            out << q.value(0).toString();
        return out.join(QLatin1Char(','));
    }
    // Gives -1 when the list has no such code. Look the row up again after a save or a reload
    // instead of keeping an old index.
    int rowOf(TfrmTechnics& form, const char* code) { return form.Data().FindCode(QString::fromLatin1(code)); }
    // The customer or vendor import of the dialog, to its end.
    int importPartners(TfrmCostom_Vendor_LoadIn& dialog, const sheet::Sheet& sheet, int count)
    {
        // There is a run to wait for only when the call returns true. The result is read from
        // PartnersAdded() in both cases, so a refused target shows as -1 and a count of 0 as 0.
        if (dialog.ImportCustomerVendor(sheet, count)) {
            EXPECT_TRUE(dialog.Run().wait());
        }
        return dialog.PartnersAdded();
    }
    // The process import likewise: the rows added, -1 when nothing was.
    int importTechnics(TfrmCostom_Vendor_LoadIn& dialog, const sheet::Sheet& sheet, int endRow)
    {
        // endRow is a row number of the sheet, title included, while importPartners() takes a
        // number of records: end row 2 reads one process, count 1 reads one partner.
        if (dialog.ImportTechnics(sheet, endRow)) {
            EXPECT_TRUE(dialog.Run().wait());
        }
        return dialog.TechnicsAdded();
    }

    QTemporaryDir dir;
    int books = 0;
};

TEST_F(TechnicsForms, TheWindowFollowsParameterAndRights)
{
    {
        // This window lives in its own block, so it is gone before the parameter and the right are
        // changed. The second window is opened after the change and has to pick both up while it
        // is built.
        test::OpenedForm<TfrmTechnics> form(*dm);
        EXPECT_EQ(form.windowTitle(), QStringLiteral("工艺定义"));
        EXPECT_GE(form.techModel->columnOf(QStringLiteral("taxUnitPrice")), 0);
        EXPECT_TRUE(form.BitBtn1->isEnabled() && form.BitBtn2->isEnabled() && form.DBNavigator1->isEnabled());
        // The base of the costs is titled over its column as the number of pieces it counts.
        const ui::ColumnBands& bands = form.Grid1->columnBands();
        const int base = bands.groupOf(form.techModel->columnOf(QStringLiteral("BASE_NUM")));
        // The index is checked first, since at() below needs a valid one.
        ASSERT_GE(base, 0);
        EXPECT_EQ(bands.groups().at(base).title, QStringLiteral("加工件数的"));
        // Making P1 the current row is what fills the equipment list; its one machine is M01.
        form.Grid1->setCurrentSourceRow(rowOf(form, "P1"));
        ASSERT_EQ(form.equipModel->rowCount(), 1);
        EXPECT_EQ(form.equipModel->displayText(0, 0), QStringLiteral("M01"));
    }
    dm->GlobalParams().SetSys104015(false);
    dm->GlobalParams().SetCanEdit(false);
    test::OpenedForm<TfrmTechnics> form(*dm);
    for (const char* field : {"VendorCode", "VendorName", "MinHours", "SingleMinute", "taxUnitPrice"})
        EXPECT_EQ(form.techModel->columnOf(QString::fromLatin1(field)), -1) << field;
    // A column that must stay, to show that switching the parameter off doesn't simply empty the
    // grid.
    EXPECT_GE(form.techModel->columnOf(QStringLiteral("dept_code")), 0);
    EXPECT_TRUE(form.techModel->isReadOnly());
    // The negated "or" fails as soon as one of the three is still enabled.
    EXPECT_FALSE(form.BitBtn1->isEnabled() || form.BitBtn2->isEnabled() || form.DBNavigator1->isEnabled());
}

TEST_F(TechnicsForms, UnitGuardUpdateAndCloseQuestion)
{
    test::OpenedForm<TfrmTechnics> form(*dm);
    const int p3 = rowOf(form, "P3");
    // setData() returns true although the unit is refused, so the refusal has to be read from the
    // dataset, which still holds SEC/KG, and from the message.
    ASSERT_TRUE(form.techModel->setData(form.techModel->index(p3, form.techModel->columnOf(QStringLiteral("UNIT_NAME"))),
                                        QStringLiteral("SEC/PCS")));
    EXPECT_EQ(form.Data().cdsTech().value(p3, QStringLiteral("UNIT_NAME")).toString(), QStringLiteral("SEC/KG"));
    EXPECT_EQ(shown(), QStringList{msg("frmTechnics", "MSG04")});

    // A used process renamed: closing asks, and No keeps the window open.
    const int p1 = rowOf(form, "P1");
    form.Grid1->setCurrentSourceRow(p1);
    form.techModel->setData(form.techModel->index(p1, form.techModel->columnOf(QStringLiteral("NAME"))), QStringLiteral("精车"));
    // The rename has to be stored before the close question is tested, otherwise the question
    // could be about an unsaved row instead of a used process whose copies are out of date.
    ASSERT_TRUE(form.DBNavigator1->PostPending());
    form.Data().Cancel(); // the unit typed into P3 above
    // The answer is set before close(), because the question is raised and answered inside that
    // call.
    op.answerConfirm(false);
    EXPECT_FALSE(form.close());
    EXPECT_EQ(shown(), QStringList{msg("frmTechnics", "MSG02")});

    form.BitBtn1->click();
    // The click only starts the run, so the copied name may be read only after wait().
    ASSERT_TRUE(form.autoUpdateRun->wait());
    EXPECT_EQ(form.Data().Updated(), 3);
    EXPECT_EQ(row(QStringLiteral("WIP_TECH_OPOR"), QStringLiteral("id = 1"), QStringLiteral("TechNAME")), QStringLiteral("精车"));
    EXPECT_TRUE(form.close());
    // With the new name copied there is nothing left to ask, and the same window now closes
    // without a message.
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(TechnicsForms, AutoUpdateLocksTheListKeepsARowEditedBeforeItAndACancelWritesNothing)
{
    test::OpenedForm<TfrmTechnics> form(*dm);
    const int nameColumn = form.techModel->columnOf(QStringLiteral("NAME"));
    // The row is looked up on each call, as a run may have read the list again. A failed ASSERT
    // leaves just this lambda, not the test around it.
    const auto rename = [&](const QString& name) {
        const int p1 = rowOf(form, "P1");
        form.Grid1->setCurrentSourceRow(p1);
        ASSERT_TRUE(form.techModel->setData(form.techModel->index(p1, nameColumn), name));
    };
    const auto copied = [this] {
        return row(QStringLiteral("WIP_TECH_OPOR"), QStringLiteral("id = 1"), QStringLiteral("TechNAME"));
    };
    // Kept to compare with after the cancelled run, which must leave the copy exactly like this.
    const QString before = copied();

    // Cancelled after the first process: no copy changes, the rename stays saved.
    rename(QStringLiteral("精车"));
    // Returning true asks the run to stop. With a total of 3 the hook says so at 1 and 2 but not
    // at 0 or 3, so the cancel falls after some work is done and before the end.
    form.autoUpdateRun->setProgressHook([](qint64 done, qint64 total) { return done >= 1 && done < total; });
    form.BitBtn1->click();
    ASSERT_TRUE(form.autoUpdateRun->wait());
    EXPECT_EQ(form.autoUpdateRun->lastOutcome(), ui::RunOutcome::Cancelled);
    EXPECT_EQ(copied(), before);
    EXPECT_EQ(form.Data().Updated(), 0);
    // The rename was saved ahead of the run, so undoing the run doesn't take it back.
    EXPECT_EQ(row(QStringLiteral("BAS_Technics"), QStringLiteral("CODE = 'P1'"), QStringLiteral("NAME")), QStringLiteral("精车"));

    // A row typed but not saved when the run starts is saved first, and nothing is edited,
    // saved or imported while it runs.
    form.autoUpdateRun->setProgressHook({});
    // The row is left unsaved on purpose: the click has to store it, or the run would copy the old
    // name.
    rename(QStringLiteral("粗车"));
    form.BitBtn1->click();
    // Checked straight after the click, before wait() lets the run finish; the lock tested below
    // exists only in that time.
    ASSERT_TRUE(form.autoUpdateRun->isRunning());
    EXPECT_TRUE(form.techModel->isReadOnly());
    EXPECT_FALSE(form.DBNavigator1->isEnabled() || form.BitBtn1->isEnabled() || form.BitBtn2->isEnabled());
    ASSERT_TRUE(form.autoUpdateRun->wait());
    EXPECT_EQ(form.autoUpdateRun->lastOutcome(), ui::RunOutcome::Done);
    // The lock must be lifted when the run ends, or the list would stay read-only until the window
    // is opened again.
    EXPECT_FALSE(form.techModel->isReadOnly());
    EXPECT_TRUE(form.DBNavigator1->isEnabled() && form.BitBtn1->isEnabled() && form.BitBtn2->isEnabled());
    EXPECT_EQ(form.Data().cdsTech().value(rowOf(form, "P1"), QStringLiteral("NAME")).toString(), QStringLiteral("粗车"));
    EXPECT_EQ(copied(), QStringLiteral("粗车"));
}

// "X9" typed over P1's 编码 and the navigator's 取消 clicked: the rows read again and no
// editor, no row and, once the window is closed, no table holds it.
TEST_F(TechnicsForms, TheNavigatorsCancelDropsTheCodeBeingTypedForGood)
{
    // Held by pointer so that the window can be destroyed in the middle of the test and the table
    // read afterwards.
    auto form = std::make_unique<test::OpenedForm<TfrmTechnics>>(*dm);
    form->resize(900, 600);
    form->show();
    // The test sends real key and mouse events, which need a window that is already on screen,
    // even on the offscreen platform.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    ui::GridView* grid = form->Grid1;
    const int p1 = rowOf(*form, "P1");
    // Without an active window and focus on the grid, F2 would not leave the cell editor as the
    // focus widget, which is how the editor is found below.
    QApplication::setActiveWindow(form.get());
    grid->setFocus();
    grid->setCurrentSourceRow(p1, form->techModel->columnOf(QStringLiteral("CODE")));
    QTest::keyClick(grid, Qt::Key_F2);
    // The cancel may delete the editor; a QPointer then turns null instead of pointing at freed
    // memory.
    QPointer<QLineEdit> cell = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(cell, nullptr);
    // Selects the old code first, so that the keys replace it: the cell reads X9 and not P1X9.
    QTest::keyClick(cell, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(cell, QStringLiteral("X9"));
    // Drops earlier messages, so the check after the click sees just what the cancel itself
    // raised.
    op.clear();
    QToolButton* cancel = form->DBNavigator1->nbCancel;
    // The click goes to the window at the button's position, not straight to the button, so it
    // takes the same path as a user's click. mapTo() turns the button's centre into window
    // coordinates.
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, cancel->mapTo(form.get(), cancel->rect().center()));
    // Lets events queued by the click run first, so an editor that reopens late is caught by the
    // next checks.
    QApplication::processEvents();
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_EQ(grid->indexWidget(grid->currentIndex()), nullptr) << "the cell reopened with the dropped code";
    EXPECT_EQ(rowOf(*form, "X9"), -1);
    EXPECT_EQ(form->Data().cdsTech().value(rowOf(*form, "P1"), QStringLiteral("CODE")).toString(), QStringLiteral("P1"));
    EXPECT_FALSE(static_cast<ui::KitForm&>(*form).hasUnsavedWork());
    EXPECT_TRUE(form->close());
    // The table is read after the window is gone, so a write made while closing or destroying it
    // would show too.
    form.reset();
    EXPECT_EQ(codes(QStringLiteral("BAS_Technics")), QStringLiteral("P1,P3,P4"));
}

// Existing: P1 车削, P3 称重包装, P4 新工序. Columns C to G all ticked, time in minutes.
TEST_F(TechnicsForms, ProcessImport)
{
    test::OpenedForm<TfrmTechnics> form(*dm);
    // The dialog works on the window's own process data, which is why form.Data() can be asked
    // below for what an import added or left out.
    test::OpenedForm<TfrmCostom_Vendor_LoadIn> dialog(*dm, &form.Data());
    dialog.ShowImportPage(1);
    EXPECT_FALSE(dialog.PageControl1->isTabVisible(0));
    EXPECT_TRUE(dialog.PageControl1->isTabVisible(1));
    // One box per optional column, C to G in this order. A column whose box is not ticked is left
    // at its defaults, as the second import shows.
    for (QCheckBox* box : {dialog.chkPrap, dialog.chkTime, dialog.chkTechManPrice, dialog.chkTechMKPrice, dialog.chkTechSoPrice})
        box->setChecked(true);
    dialog.rbtnMinite->setChecked(true);
    const Rows rows{
        {QStringLiteral("p1"), QStringLiteral("钻孔")},      // code in another letter case
        {QStringLiteral("P5"), QStringLiteral("车削")},      // name of P1
        {QString(), QStringLiteral("空")},                   // skipped
        {QStringLiteral("P6"), QStringLiteral("铣削"), QString(), QStringLiteral("#2"), QStringLiteral("abc"), QString(),
         QStringLiteral("#3.5")},
        {QStringLiteral("P6"), QStringLiteral("铣削二")},    // repeated
        {QStringLiteral("P'7"), QStringLiteral("磨'削"), QStringLiteral("#30"), QString()},
        {QStringLiteral("P8"), QStringLiteral("不读")},      // after the end row
    };
    sheet::WorkbookReader reader;
    ASSERT_TRUE(reader.open(Book(rows)));
    // End row 7 covers the first six rows of the table: p1, P5 and the second P6 are refused, the
    // row without a code is skipped without a message, and P6 and P'7 are added, which makes 2.
    EXPECT_EQ(importTechnics(dialog, reader.sheet(0), 7), 2);
    EXPECT_EQ(shown(), QStringList{msg("frmCostom_Vendor_LoadIn", "MSG01") + QStringLiteral(",p1,P5,P6")});
    const QString cols = QStringLiteral("NAME, UNIT_NAME, WIP_SameNum, TechFlowMinite, QUANTITY, Man_PRICE, MAKE_PRICE, HourPrice");
    // The time of 2 minutes is stored as 120 seconds. The empty column C, the text "abc" and the
    // empty column F each become 1, and the number in G is kept as 3.5.
    EXPECT_EQ(row(QStringLiteral("BAS_Technics"), QStringLiteral("CODE = 'P6'"), cols), QStringLiteral("铣削|SEC/PCS|1|1|120|1|1|3.5"));
    // Column C gives the 30. The empty time cell counts as 1 minute, hence 60. The quotes in code
    // and name must arrive unchanged.
    EXPECT_EQ(row(QStringLiteral("BAS_Technics"), QStringLiteral("CODE = 'P''7'"), cols), QStringLiteral("磨'削|SEC/PCS|1|30|60|1|1|1"));
    EXPECT_EQ(codes(QStringLiteral("BAS_Technics")), QStringLiteral("P'7,P1,P3,P4,P6"));
    // One log entry per added process; refused and skipped rows leave none.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail WHERE LoginID = 3 AND COMMENT LIKE '新增工序%'")), 2);

    // End row 2 reads one row; unticked columns keep the defaults.
    for (QCheckBox* box : {dialog.chkPrap, dialog.chkTime, dialog.chkTechManPrice, dialog.chkTechMKPrice, dialog.chkTechSoPrice})
        box->setChecked(false);
    sheet::WorkbookReader second;
    ASSERT_TRUE(second.open(Book({{QStringLiteral("P9"), QStringLiteral("抛光")}, {QStringLiteral("P10"), QStringLiteral("不读")}})));
    EXPECT_EQ(importTechnics(dialog, second.sheet(0), 2), 1);
    // An unticked time column gives 0, unlike a ticked column with an empty cell, which gave 60
    // above.
    EXPECT_EQ(row(QStringLiteral("BAS_Technics"), QStringLiteral("CODE = 'P9'"), QStringLiteral("QUANTITY, BASE_NUM")), QStringLiteral("0|1"));
    EXPECT_EQ(form.Data().FindCode(QStringLiteral("P10")), -1);

    // A row the process list refuses (blank name) imports nothing and names its row; the
    // refused codes are still shown.
    sheet::WorkbookReader third;
    // P11 is good, P1 exists already and P12 has a blank name. The rows lie in sheet rows 2, 3 and
    // 4, so the failure has to name row 4.
    ASSERT_TRUE(third.open(Book({{QStringLiteral("P11"), QStringLiteral("清洗")},
                                 {QStringLiteral("P1"), QStringLiteral("x")},
                                 {QStringLiteral("P12"), QStringLiteral(" ")}})));
    op.clear();
    EXPECT_EQ(importTechnics(dialog, third.sheet(0), 4), -1);
    const QStringList texts = shown();
    ASSERT_EQ(texts.size(), 3);
    // The order matters: the process list's own refusal first, then the failing row, then the
    // codes refused before it.
    EXPECT_EQ(texts[0], msg("frmTechnics", "MSG01"));
    EXPECT_TRUE(texts[1].startsWith(msg("frmCostom_Vendor_LoadIn", "MSG03") + QStringLiteral("4")));
    EXPECT_EQ(texts[2], msg("frmCostom_Vendor_LoadIn", "MSG01") + QStringLiteral(",P1"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BAS_Technics WHERE CODE IN ('P11', 'P12')")), 0);
    // The good row must be gone from the list in memory as well as from the table, or the window
    // would show a process that was not stored.
    EXPECT_EQ(form.Data().FindCode(QStringLiteral("P11")), -1);

    // The end row: not a number, below 2.
    for (const char* text : {"x", "1"}) {
        // "x" is no number and "1" is the title row, so the two get different messages, in this
        // order.
        dialog.edtNum_tech->setText(QString::fromLatin1(text));
        dialog.BitBtn3->click();
    }
    EXPECT_EQ(shown(), (QStringList{msg("frmCostom_Vendor_LoadIn", "MSG02"), QStringLiteral("导入行数不正确！")}));
}

TEST_F(TechnicsForms, ProcessImportCancelledPartWayOrFailingWritesNothingAndTellsAfterTheRollback)
{
    test::OpenedForm<TfrmTechnics> form(*dm);
    test::OpenedForm<TfrmCostom_Vendor_LoadIn> dialog(*dm, &form.Data());
    dialog.ShowImportPage(1);
    const QString before = codes(QStringLiteral("BAS_Technics"));
    Rows many;
    // Codes M000 to M249, padded to three digits. The run is long enough for the hook to stop it
    // after some rows and before the last.
    for (int i = 0; i < 250; ++i)
        many << QStringList{QStringLiteral("M%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("工序%1").arg(i)};
    sheet::WorkbookReader reader;
    ASSERT_TRUE(reader.open(Book(many)));
    // Stays 0 unless the hook really stops the run, so the check below can tell a cancelled import
    // from one that was not interrupted.
    qint64 cancelledAt = 0;
    dialog.Run().setProgressHook(CancelPartWay(cancelledAt));
    ASSERT_TRUE(dialog.ImportTechnics(reader.sheet(0), 251));
    ASSERT_TRUE(dialog.Run().wait());
    EXPECT_EQ(dialog.Run().lastOutcome(), ui::RunOutcome::Cancelled);
    EXPECT_GT(cancelledAt, 0);
    // A cancelled run reports -1 like a failed one, not 0 or the number of rows it had reached.
    EXPECT_EQ(dialog.TechnicsAdded(), -1);
    EXPECT_EQ(codes(QStringLiteral("BAS_Technics")), before);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail WHERE COMMENT LIKE '新增工序%'")), 0);
    // The import can be started again after a cancel, and the cancel itself shows no message.
    EXPECT_TRUE(dialog.BitBtn3->isEnabled());
    EXPECT_TRUE(shown().isEmpty());

    // A row without a name after good ones: nothing written, the message once the run has
    // ended, while another connection can write.
    dialog.Run().setProgressHook({});
    sheet::WorkbookReader bad;
    ASSERT_TRUE(bad.open(Book({{QStringLiteral("P11"), QStringLiteral("清洗")}, {QStringLiteral("P12"), QStringLiteral(" ")}})));
    // A second connection, because the import's own one would not be stopped by its own open
    // transaction.
    auto other = db->connect();
    QStringList seen;
    // Runs at the moment the import reports its end and notes two things: how many messages were
    // shown by then, and whether the other connection could write.
    QObject::connect(&dialog.Run(), &ui::LongRun::finished, [&] {
        seen << QString::number(op.shown().size());
        try {
            seen << QString::number(other->exec(QStringLiteral("UPDATE BAS_Technics SET NAME = '改' WHERE CODE = 'P4'")));
        } catch (const db::DbError& e) {
            // A refused write is noted as text, so it fails the comparison below with its reason
            // and no exception passes through the signal.
            seen << e.message();
        }
    });
    ASSERT_TRUE(dialog.ImportTechnics(bad.sheet(0), 3));
    ASSERT_TRUE(dialog.Run().wait());
    // "0" means that no message was up yet, "1" that the update changed its one row. A transaction
    // still open behind a message box would block other users until someone closed it.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("0"), QStringLiteral("1")}));
    const QStringList texts = shown();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[1].startsWith(msg("frmCostom_Vendor_LoadIn", "MSG03") + QStringLiteral("3")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BAS_Technics WHERE CODE = 'P11'")), 0);
}

TEST_F(TechnicsForms, CustomerAndVendorImport)
{
    test::OpenedForm<TfrmCostom_Vendor_LoadIn> dialog(*dm);
    dialog.TargetTable = QStringLiteral("VENDOR_Detail");
    // Imported partners are filed under this type; the 7 is found again in type_ID below.
    dialog.TypeID = 7;
    dialog.ShowImportPage(0);
    EXPECT_TRUE(dialog.PageControl1->isTabVisible(0));
    EXPECT_FALSE(dialog.PageControl1->isTabVisible(1));
    // Just the columns for site and phone are ticked. The first row also has a fax text, which
    // must not be stored.
    dialog.ckbSite->setChecked(true);
    dialog.ckbPhone->setChecked(true);
    const Rows rows{
        {QStringLiteral(" V3 "), QStringLiteral(" 新材料厂 "), QStringLiteral("上海"), QStringLiteral("#2188"), QStringLiteral("传真")},
        {QStringLiteral("V1"), QStringLiteral("重复")},
        {QStringLiteral(" "), QStringLiteral("空行")},
        {QStringLiteral("V3"), QStringLiteral("又一次")},
        {QStringLiteral("V'4"), QStringLiteral("O'Brien")},
        {QStringLiteral("V5"), QStringLiteral("不读")},
    };
    sheet::WorkbookReader reader;
    ASSERT_TRUE(reader.open(Book(rows)));
    // A count of 0 imports nothing and isn't an error: the result is 0, not -1, and no message
    // appears.
    EXPECT_EQ(importPartners(dialog, reader.sheet(0), 0), 0);
    EXPECT_TRUE(shown().isEmpty());
    // The first five rows count, the blank one included, so V5 is not read. V1 exists, the second
    // V3 repeats the first, and V3 and V'4 are added.
    EXPECT_EQ(importPartners(dialog, reader.sheet(0), 5), 2);
    EXPECT_EQ(shown(), QStringList{msg("frmCostom_Vendor_LoadIn", "MSG01") + QStringLiteral(",V1,V3")});
    // Spaces around code and name are cut off, the number cell is stored as 2188 without decimals,
    // and the fax stays empty.
    EXPECT_EQ(row(QStringLiteral("VENDOR_Detail"), QStringLiteral("CODE = 'V3'"), QStringLiteral("name, type_ID, SITE, TELEPHONE, FAX")),
              QStringLiteral("新材料厂|7|上海|2188|"));
    EXPECT_EQ(codes(QStringLiteral("VENDOR_Detail")), QStringLiteral("V'4,V1,V2,V3"));
    EXPECT_GT(count(QStringLiteral("SELECT MIN(id) FROM VENDOR_Detail WHERE CODE IN ('V3', 'V''4')")), 2);

    // The customer table, and no other.
    dialog.TargetTable = QStringLiteral("CONSUMER_Detail");
    // V3 is in the vendor table by now, yet it is accepted here: codes are compared within the
    // target table.
    EXPECT_EQ(importPartners(dialog, reader.sheet(0), 1), 1);
    EXPECT_EQ(codes(QStringLiteral("CONSUMER_Detail")), QStringLiteral("V3"));
    dialog.TargetTable = QStringLiteral("Detail");
    // A table name other than the two partner tables is refused with -1.
    EXPECT_EQ(importPartners(dialog, reader.sheet(0), 1), -1);
    // Empties the message list, so the count below covers just the click.
    shown();
    dialog.edtNum->setText(QStringLiteral("ten"));
    dialog.BitBtn1->click();
    EXPECT_EQ(shown().size(), 1);
}

// A code that differs from one the table has, or from an earlier row, only in letter case is
// refused as the partner form would refuse it, on both databases.
TEST_F(TechnicsForms, PartnerCodesDifferingOnlyInCaseAreRefused)
{
    test::OpenedForm<TfrmCostom_Vendor_LoadIn> dialog(*dm);
    dialog.TargetTable = QStringLiteral("VENDOR_Detail");
    dialog.ShowImportPage(0);
    const Rows rows{
        {QStringLiteral("v1"), QStringLiteral("小写")},
        {QStringLiteral("c9"), QStringLiteral("新厂")},
        {QStringLiteral("C9"), QStringLiteral("大写")},
        {QStringLiteral("V2X"), QStringLiteral("另一家")},
    };
    sheet::WorkbookReader reader;
    ASSERT_TRUE(reader.open(Book(rows)));
    // v1 meets the existing V1, and C9 meets c9 from two rows above. V2X merely starts like V2 and
    // is accepted, so c9 and V2X make 2.
    EXPECT_EQ(importPartners(dialog, reader.sheet(0), 4), 2);
    EXPECT_EQ(shown(), QStringList{msg("frmCostom_Vendor_LoadIn", "MSG01") + QStringLiteral(",v1,C9")});
    // UPPER makes the count see both letter cases, whether or not the database tells them apart.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM VENDOR_Detail WHERE UPPER(CODE) = 'V1'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM VENDOR_Detail WHERE UPPER(CODE) = 'C9'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM VENDOR_Detail WHERE CODE = 'V2X'")), 1);
}

// A text longer than its column names its row and column and the import writes nothing, on
// both databases (a code or a name; the table would take neither whole).
TEST_F(TechnicsForms, CustomerImportRefusesATextLongerThanItsColumn)
{
    test::OpenedForm<TfrmCostom_Vendor_LoadIn> dialog(*dm);
    dialog.TargetTable = QStringLiteral("CONSUMER_Detail");
    dialog.ShowImportPage(0);
    // holds is the length the column takes and has the length of the text in the book; both
    // numbers appear in the message.
    struct Case { Rows rows; const char* column; int holds, has; };
    const Case cases[] = {
        {{{QStringLiteral("C1"), QStringLiteral("第一家")}, {QStringLiteral("C2"), QString(120, u'名')}}, "name", 100, 120},
        {{{QStringLiteral("C1"), QStringLiteral("第一家")}, {QString(35, u'C'), QStringLiteral("第二家")}}, "CODE", 30, 35},
    };
    // Both cases use the customer table, and the second counts on the first having left it empty.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.column);
        sheet::WorkbookReader reader;
        ASSERT_TRUE(reader.open(Book(k.rows)));
        // The first row is good and the second too long, so -1 also shows that the good row was
        // not kept. The second row lies in sheet row 3, the number the message must give.
        EXPECT_EQ(importPartners(dialog, reader.sheet(0), 2), -1);
        const QString tooLong = msg("dmUpdata", "err026")
                                    .arg(QString::fromLatin1(k.column), QString::number(k.holds), QString::number(k.has));
        EXPECT_EQ(shown(), QStringList{msg("frmCostom_Vendor_LoadIn", "MSG03") + QStringLiteral("3\n") + tooLong});
        EXPECT_EQ(codes(QStringLiteral("CONSUMER_Detail")), QString());
    }
}

TEST_F(TechnicsForms, ARecordCountThatIsNoNumberIsToldWithItsText)
{
    test::OpenedForm<TfrmCostom_Vendor_LoadIn> dialog(*dm);
    dialog.TargetTable = QStringLiteral("VENDOR_Detail");
    dialog.ShowImportPage(0);
    dialog.edtNum->setText(QStringLiteral("ten"));
    dialog.BitBtn1->click();
    const QString text = msg("frm_ItemNewCreate", "MSG12");
    // Without this check a missing text would match an equally empty message and the test would
    // pass.
    EXPECT_FALSE(text.isEmpty());
    EXPECT_EQ(shown(), QStringList{text});
}

} // namespace
