// The subcontract issue window driven offscreen on both databases: the open lines with their
// kit quantity and the search column kept per operator, generation onto the document page, a
// lot chosen for a line, the close refused while the document waits, printing, the export of
// locations and lots, submission, cancelling, and ending a line; material rows added to a line
// and those not issued deleted.
#include "KitFixture.h"
#include "OpenedForm.h"
#include "ScIssueFixture.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "platform/ui/LookupCombo.h"
#include "purchasing/subcontract/issue/ScIssue.h"
#include "purchasing/subcontract/issue/TScIssueDocPage.h"
#include "purchasing/subcontract/issue/TScIssueLinesPage.h"
#include "purchasing/subcontract/issue/TfrmInv_out_SC_New.h"
#include "shared/FormRegistry.h"
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

using namespace tarn;
using namespace tarn::purchasing;

namespace {

// Drives the real window against a seeded database, calling the handlers of its lines page and
// document page directly. A line chosen on the first page is generated into a document on the
// second, which is then submitted or cancelled and leads back to the lines. Answers to the
// window's questions are queued on the operator object before the call that asks them, and a fake
// shell records prints, designs and exports. Results are checked both in the window's models and
// in the tables.
class ScIssueForm : public test::ScIssueTest {
protected:
    void SetUp() override
    {
        ScIssueTest::SetUp();
        if (IsSkipped())
            return;
        // The data module gets a plain pointer to the shell, which the fixture owns; it must be
        // set before a window opens and cleared before the shell goes.
        shell = std::make_unique<test::FakeShell>(*dm, forms);
        dm->SetShell(shell.get());
        dm->GlobalParams().SetCanEdit(true);
        dm->GlobalParams().SetCanPrint(true);
        item(1, QStringLiteral("M1"), 2);
        item(2, QStringLiteral("P1"), 50, QStringLiteral("SC"));
        item(3, QStringLiteral("M3"), 1);
        location(QStringLiteral("L1"), 1, 20);
        location(QStringLiteral("L2"), 1, 15);
        lot(1, QStringLiteral("L1"), 20, QStringLiteral("2024-01-01 08:00:00"));
        lot(1, QStringLiteral("L2"), 15, QStringLiteral("2024-01-02 08:00:00"));
        order(1, 11, 2, 10);
        material(101, 11, 1, 30);
        order(2, 21, 2, 4, QStringLiteral("V02"));
        material(201, 21, 3, 4);
        // The window takes its search column from what was stored earlier, so each test starts
        // from a known setting.
        dm->WriteRegSetting(QStringLiteral("SerchFldtype"), QStringLiteral("CODE"));
    }
    // The window goes first because it works with the data module and the shell. After a skipped
    // SetUp there may be no data module, hence the test for null.
    void TearDown() override
    {
        form.reset();
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        ScIssueTest::TearDown();
    }
    // The assignment builds the new window before it destroys the old one, so a test that reopens
    // resets the form first.
    TfrmInv_out_SC_New& Open()
    {
        form = std::make_unique<test::OpenedForm<TfrmInv_out_SC_New>>(*dm);
        form->resize(1280, 760);
        form->show();
        return *form;
    }
    // Calls the change handler itself, so the list is already filtered when this returns and can
    // be counted at once.
    void Search(const QString& text)
    {
        form->linesPage()->lkcpcode()->lineEdit()->setText(text);
        form->linesPage()->lkcpcodeChange();
    }
    int Column(ui::ListRowsModel* rows, const char* field) { return rows->columnOf(QString::fromLatin1(field)); }

    // The shell is built on this registry, so it is declared first: members are destroyed in
    // reverse order, the window before the shell and the shell before the registry.
    FormRegistry forms;
    std::unique_ptr<test::FakeShell> shell;
    std::unique_ptr<TfrmInv_out_SC_New> form;
};

TEST_F(ScIssueForm, ListsOpenLinesWithTheirKitAndKeepsTheSearchColumn)
{
    order(3, 31, 2, 5, QStringLiteral("V00"));
    Open();
    TScIssueLinesPage& lines = *form->linesPage();
    ASSERT_EQ(lines.listRows()->rowCount(), 3);
    // By vendor, then item.
    EXPECT_EQ(lines.rowOfKey(31), 0);
    EXPECT_EQ(lines.rowOfKey(21), 2);
    const int row = lines.rowOfKey(11);
    EXPECT_DOUBLE_EQ(lines.listRows()->value(row, QStringLiteral("CanOutQty")).toDouble(), 10);
    EXPECT_DOUBLE_EQ(lines.listRows()->value(lines.rowOfKey(21), QStringLiteral("CanOutQty")).toDouble(), 0);
    // The material rows follow the current line; the usable 35 is the 20 at L1 plus the 15 at L2.
    lines.grid()->setCurrentSourceRow(row);
    ASSERT_EQ(lines.detailRows()->rowCount(), 1);
    EXPECT_DOUBLE_EQ(lines.detailRows()->value(0, QStringLiteral("Qty_canUse")).toDouble(), 35);
    EXPECT_EQ(lines.lblCap()->text(), QStringLiteral("供商编码"));
    Search(QStringLiteral("V02"));
    EXPECT_EQ(lines.listRows()->rowCount(), 1);
    // The quote and the percent sign are searched as plain text: the quote must not break the
    // statement, nor the percent match every vendor.
    Search(QStringLiteral("'%"));
    EXPECT_EQ(lines.listRows()->rowCount(), 0);

    // A title click picks the search column; the mnemonic is kept for the operator.
    lines.Grid2TitleButtonClick(Column(lines.listRows(), "PO_CODE"));
    EXPECT_EQ(lines.lblCap()->text(), QStringLiteral("按任务单号"));
    Search(QStringLiteral("SC2"));
    EXPECT_EQ(lines.listRows()->rowCount(), 1);
    // The quantity is not a column to search by, so a click on its title falls back to the item
    // code.
    lines.Grid2TitleButtonClick(Column(lines.listRows(), "QUANTITY"));
    EXPECT_EQ(lines.searchColumn(), QStringLiteral("ITEM_CODE"));
    lines.Grid2TitleButtonClick(Column(lines.listRows(), "NamePy"));
    EXPECT_EQ(lines.lblCap()->text(), QStringLiteral("按项目助记"));
    // The old window is destroyed first, so the column found after reopening can only come from
    // the stored setting.
    form.reset();
    Open();
    EXPECT_EQ(form->linesPage()->searchColumn(), QStringLiteral("NamePy"));
    // A vendor picked from the box searches by vendor code.
    form->linesPage()->lkcpcode()->lineEdit()->setText(QStringLiteral("V02"));
    form->linesPage()->lkcpcodeCloseUp();
    EXPECT_EQ(form->linesPage()->searchColumn(), QStringLiteral("VENDOR_CODE"));
    EXPECT_EQ(form->linesPage()->listRows()->rowCount(), 1);
}

TEST_F(ScIssueForm, GeneratesChoosesALotPrintsAndSubmits)
{
    Open();
    TScIssueLinesPage& lines = *form->linesPage();
    lines.grid()->setCurrentSourceRow(lines.rowOfKey(11));
    ASSERT_TRUE(form->btn_outScClick()) << op.texts().join(QLatin1Char('|')).toStdString();
    TScIssueDocPage& docs = *form->docPage();
    EXPECT_EQ(form->currentPage(), &docs);
    EXPECT_TRUE(docs.isEditing());
    // The need of 30 is split over two lots: all 20 of the earlier one at L1, then 10 of the 15 at
    // L2.
    ASSERT_EQ(docs.linesGrid()->model()->rowCount(), 2);

    // The window stays open while the document waits.
    op.clear();
    EXPECT_FALSE(form->close());
    EXPECT_EQ(op.lastText(), QStringLiteral("生成的出库单或者提交，或者取消，强制关闭将导致此外协单被锁2小时！"));

    // The second line's lot is changed to the first location's: the choice goes through the
    // operator; that lot holds 20 for a need of 10.
    docs.linesGrid()->setCurrentSourceRow(1);
    op.answerChoose(0);
    EXPECT_EQ(docs.dblc_LocExit(), int(ScIssue::Result::Done));
    EXPECT_EQ(form->issue().Lines().value(1, QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE")).toString(), QStringLiteral("L1"));
    EXPECT_EQ(form->issue().Lines().value(1, QStringLiteral("Trans_QUANTITY")).toDouble(), 10);
    // Back to its own lot.
    op.answerChoose(1);
    EXPECT_EQ(docs.dblc_LocExit(), int(ScIssue::Result::Done));

    // Printing, the report designer and the export end in the fake shell, which keeps the name or
    // title and the row count for checking.
    docs.BitBtn3Click();
    ASSERT_FALSE(shell->prints.empty());
    EXPECT_EQ(shell->prints.back().name, QStringLiteral("Inv_SC_LingLiaodan.rmf"));
    EXPECT_EQ(shell->prints.back().detailRows, 2);
    docs.btnPrnDesignClick();
    EXPECT_EQ(shell->designs.back().name, QStringLiteral("Inv_SC_LingLiaodan.rmf"));
    docs.btnOUtdetailClick();
    ASSERT_FALSE(shell->exports.empty());
    EXPECT_EQ(shell->exports.back().title, QStringLiteral("出库位置及批号"));

    op.answerConfirm(true);
    EXPECT_EQ(docs.BitBtn1Click(), int(ScIssue::Result::Done)) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(form->currentPage(), form->linesPage());
    EXPECT_EQ(number(QStringLiteral("SELECT QTY_ALLOTED FROM WIP_SubItems_ALL WHERE id = 101")), 30);
    EXPECT_EQ(text(QStringLiteral("SELECT CUR_STATE FROM SC_LINE_ALL WHERE id = 11")), QStringLiteral("3"));
    EXPECT_EQ(number(QStringLiteral("SELECT current_Number FROM inv_warehouse_LOCATION WHERE CODE = 'L2'")), 5);
    EXPECT_EQ(form->linesPage()->listRows()->rowCount(), 1);
    // With the document submitted nothing is waiting any more, so the same close that was refused
    // above now succeeds.
    EXPECT_TRUE(form->close());
    EXPECT_EQ(text(QStringLiteral("SELECT STATUS_CODE FROM SC_HEADERS_ALL WHERE id = 1")), QStringLiteral("6"));
}

// With one line's document shown and typed into, generating another line's asks first: a no keeps
// it and generates nothing, a yes saves it; the new document is then the one listed, shown and
// edited.
TEST_F(ScIssueForm, TheDocumentShownIsTheOneTheListHas)
{
    Open();
    TScIssueLinesPage& lines = *form->linesPage();
    TScIssueDocPage& docs = *form->docPage();
    lines.grid()->setCurrentSourceRow(lines.rowOfKey(11));
    ASSERT_TRUE(form->btn_outScClick()) << op.texts().join(QLatin1Char('|')).toStdString();
    const int first = form->issue().DocId();
    // Lets queued events run before the edit, so that nothing still pending from the generation
    // can disturb the typed value.
    QCoreApplication::processEvents();
    ASSERT_TRUE(docs.isEditing());
    ui::DataSetModel* model = docs.linesModel();
    // The 7 is typed into the model only; it is not yet in the table, which is why generating
    // another line has to ask.
    ASSERT_TRUE(model->setData(model->index(0, model->columnOf(QStringLiteral("Trans_QUANTITY"))), 7.0));

    form->showPage(&lines);
    lines.grid()->setCurrentSourceRow(lines.rowOfKey(21));
    op.clear();
    op.answerConfirm(false);
    EXPECT_FALSE(form->btn_outScClick());
    // Exactly one message: the question itself. After the no, the window returns to the first
    // document with its typed value still there.
    EXPECT_EQ(op.texts().size(), 1) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(form->currentPage(), &docs);
    EXPECT_EQ(form->issue().DocId(), first);
    EXPECT_DOUBLE_EQ(form->issue().Lines().value(0, QStringLiteral("Trans_QUANTITY")).toDouble(), 7);

    form->showPage(&lines);
    lines.grid()->setCurrentSourceRow(lines.rowOfKey(21));
    op.answerConfirm(true);
    ASSERT_TRUE(form->btn_outScClick()) << op.texts().join(QLatin1Char('|')).toStdString();
    const int second = form->issue().DocId();
    ASSERT_NE(second, first);
    // The first document's rows held 20 and 10, so a minimum of 7 shows that the typed value was
    // written before the second document was made.
    EXPECT_EQ(number(QStringLiteral("SELECT MIN(Trans_QUANTITY) FROM inv_material_transactions_Detail WHERE doc_ID = ?"),
                     {first}),
              7);
    QCoreApplication::processEvents();
    // The list, the header and the current document must all name the second document; otherwise
    // edits could land on one that is not shown.
    EXPECT_EQ(docs.keys(), QVariantList{second});
    EXPECT_EQ(form->issue().Header().value(0, QStringLiteral("ID")).toInt(), second);
    EXPECT_TRUE(docs.isEditing());
}

TEST_F(ScIssueForm, CancelsAndEndsALine)
{
    Open();
    TScIssueLinesPage& lines = *form->linesPage();
    lines.grid()->setCurrentSourceRow(lines.rowOfKey(11));
    ASSERT_TRUE(form->btn_outScClick());
    // A line given the subcontractor's own material is no longer edited in the grid.
    TScIssueDocPage& docs = *form->docPage();
    c().exec(QStringLiteral("INSERT INTO WIP_DEPT_ITEMS_content (id, dept_id, wip_id, inv_item_id, item_quantity, qry_used) "
                            "VALUES (71, 1, 0, 1, 4, 0)"));
    ui::DataSetModel* model = docs.linesModel();
    // Asks the model for the flags of a row's quantity cell, since editing is allowed or refused
    // row by row: below, row 1 is locked while row 0 stays open.
    auto editable = [&](int row) {
        return bool(model->flags(model->index(row, model->columnOf(QStringLiteral("Trans_QUANTITY")))) & Qt::ItemIsEditable);
    };
    docs.linesGrid()->setCurrentSourceRow(1);
    EXPECT_TRUE(editable(1));
    ASSERT_TRUE(docs.btnDeptItemClick());
    EXPECT_FALSE(editable(1));
    docs.linesGrid()->setCurrentSourceRow(0);
    EXPECT_TRUE(editable(0));
    // Ending any line waits for the document.
    EXPECT_FALSE(form->btn_overClick());
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInv_out_SC"), QStringLiteral("MSG10")));
    // Submitted by another client meanwhile: said, and back to the lines.
    c().exec(QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = '3' WHERE ID = ?"), {form->issue().DocId()});
    EXPECT_EQ(form->docPage()->BitBtn1Click(), int(ScIssue::Result::Refused));
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInv_In_Po"), QStringLiteral("MSG11")));
    EXPECT_EQ(form->currentPage(), form->linesPage());
    EXPECT_FALSE(form->issue().HasDocument());
    EXPECT_TRUE(form->issue().CanClose());
    // Puts the document back to waiting so that cancelling can be tried on it.
    c().exec(QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = 'NEW' WHERE Transaction_type = 'O'"));
    form->linesPage()->grid()->setCurrentSourceRow(form->linesPage()->rowOfKey(11));
    // Either outcome will do: a document newly generated, or the waiting one taken up again.
    // Cancelling needs only that there is one.
    ASSERT_TRUE(form->btn_outScClick() || form->issue().HasDocument());
    EXPECT_EQ(form->docPage()->BitBtn4Click(), int(ScIssue::Result::Dropped));
    // Cancelling deletes the document rather than marking it, and clears the order's InvDocTime.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE Transaction_type = 'O'")), 0);
    EXPECT_TRUE(c().scalar(QStringLiteral("SELECT InvDocTime FROM SC_HEADERS_ALL WHERE id = 1")).isNull());

    form->linesPage()->grid()->setCurrentSourceRow(form->linesPage()->rowOfKey(21));
    op.answerConfirm(true);
    EXPECT_TRUE(form->btn_overClick());
    EXPECT_EQ(text(QStringLiteral("SELECT CUR_STATE FROM SC_LINE_ALL WHERE id = 21")), QStringLiteral("3"));
    EXPECT_EQ(form->linesPage()->listRows()->rowCount(), 1);
}

} // namespace

namespace {

// With order planning the line's sales-order substitutions show beside the lines, and the
// document's line carries a tree of the components its sales-order line asks for.
TEST_F(ScIssueForm, OrderPlanningShowsSubstitutionsAndTheComponentTree)
{
    dm->GlobalParams().SetSys201040(true);
    c().exec(QStringLiteral("UPDATE SC_LINE_ALL SET SOURCE_LINE_id = 77 WHERE id = 11"));
    c().exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET SoLineID = 77 WHERE id = 101"));
    c().exec(QStringLiteral("INSERT INTO OM_So_Lines_Item_Changes (ID, SOLINEID, SUB_ITEM_ID, New_Item_id, NdChgeToNum) "
                            "VALUES (1, 77, 1, 3, 2)"));
    Open();
    TScIssueLinesPage& lines = *form->linesPage();
    ASSERT_TRUE(lines.pages());
    int tab = -1;
    // The tab is looked up by its caption, so the test does not depend on the order of the tabs.
    for (int i = 0; i < lines.pages()->count(); ++i)
        if (lines.pages()->tabText(i) == QStringLiteral("订单特殊物料要求"))
            tab = i;
    ASSERT_GE(tab, 0);
    lines.pages()->setCurrentIndex(tab);
    // Going to another line and back makes the current row really change, so the substitutions are
    // loaded with the tab in view. The document's grid gets the same treatment below.
    lines.grid()->setCurrentSourceRow(lines.rowOfKey(21));
    lines.grid()->setCurrentSourceRow(lines.rowOfKey(11));
    auto* grid = lines.findChild<QTableWidget*>(QStringLiteral("GridSubSpe"));
    ASSERT_TRUE(grid);
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("M1"));
    EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("M3"));

    // The material is bought, so its lots count as stock: the line can be issued.
    op.answerConfirm(true);
    ASSERT_TRUE(form->btn_outScClick()) << op.texts().join(QLatin1Char('|')).toStdString();
    TScIssueDocPage& docs = *form->docPage();
    docs.linesGrid()->setCurrentSourceRow(1);
    docs.linesGrid()->setCurrentSourceRow(0);
    ASSERT_EQ(docs.tv1()->rowCount(), 1);
    EXPECT_EQ(docs.tv1()->item(0)->text(), QStringLiteral("M1_物料M1"));
    EXPECT_EQ(docs.tv1()->property("soLine").toInt(), 77);
}

} // namespace

namespace {

TEST_F(ScIssueForm, WithoutTheEditRightNothingIsIssuedOrEnded)
{
    dm->GlobalParams().SetCanEdit(false);
    Open();
    form->linesPage()->grid()->setCurrentSourceRow(form->linesPage()->rowOfKey(11));
    for (const char* name : {"btn_outSc", "btn_over"}) {
        auto* b = form->linesPage()->findChild<QToolButton*>(QString::fromLatin1(name));
        ASSERT_TRUE(b) << name;
        EXPECT_FALSE(b->isEnabled()) << name;
    }
    auto* all = form->docPage()->findChild<QToolButton*>(QStringLiteral("sbtnOutDocAll"));
    ASSERT_TRUE(all);
    EXPECT_FALSE(all->isEnabled());
}

// The material rows of a listed line: a row is added by item code and quantity (allocated
// as at confirmation), a refused one changes nothing, and only rows not issued are deleted.
TEST_F(ScIssueForm, MaterialRowsAreAddedAndOnlyUnissuedOnesDeleted)
{
    item(4, QStringLiteral("M4"), 1);
    material(102, 11, 4, 5, 5); // issued
    // Matches the 30 that row 101 needs, so deleting that row later has to bring the figure to
    // exactly 0.
    figure(QStringLiteral("UPDATE inv_items SET MRP_ALLOCATED_NUM = 30 WHERE ID = 1"));
    Open();
    TScIssueLinesPage& lines = *form->linesPage();
    lines.grid()->setCurrentSourceRow(lines.rowOfKey(11));
    ASSERT_EQ(lines.detailRows()->rowCount(), 2);
    auto allocated = [&](int itemId) {
        return number(QStringLiteral("SELECT MRP_ALLOCATED_NUM FROM inv_items WHERE ID = ?"), {itemId});
    };

    // Two answers are queued, taken in order: the item code, then the quantity.
    op.answerText(QStringLiteral("M3"));
    op.answerText(QStringLiteral("6"));
    ASSERT_TRUE(lines.addMaterial()) << op.lastText().toStdString();
    EXPECT_EQ(lines.detailRows()->rowCount(), 3);
    EXPECT_EQ(number(QStringLiteral("SELECT NEED_QTY FROM WIP_SubItems_ALL WHERE WIP_ID = 11 AND INV_ITEM_ID = 3 AND dept_id = -9")), 6);
    EXPECT_EQ(allocated(3), 6);

    struct Refused {
        const char* code;
        const char* quantity;
        const char* key;
    };
    // One case for each reason to refuse: an unknown code, an item already on the line (M3 was
    // just added), and a quantity that is not a number or is negative. The line keeps its three
    // rows each time.
    for (const Refused& k : {Refused{"X9", "1", "MSG20"}, Refused{"M3", "2", "MSG21"}, Refused{"M4", "abc", "MSG22"},
                             Refused{"M4", "-1", "MSG22"}}) {
        SCOPED_TRACE(k.code);
        op.answerText(QString::fromLatin1(k.code));
        op.answerText(QString::fromLatin1(k.quantity));
        EXPECT_FALSE(lines.addMaterial());
        EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInv_out_SC"), QString::fromLatin1(k.key)));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_SubItems_ALL WHERE WIP_ID = 11")), 3);
    }

    // Finds a row by its id, as adding and deleting may move rows; -1 if it is not listed.
    auto rowOf = [&](int id) {
        for (int r = 0; r < lines.detailRows()->rowCount(); ++r)
            if (lines.detailRows()->value(r, QStringLiteral("id")).toInt() == id)
                return r;
        return -1;
    };
    lines.detailGrid()->setCurrentSourceRow(rowOf(102));
    EXPECT_FALSE(lines.deleteMaterial());
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInv_out_Wip"), QStringLiteral("MSG22")));
    lines.detailGrid()->setCurrentSourceRow(rowOf(101));
    EXPECT_TRUE(lines.deleteMaterial());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_SubItems_ALL WHERE id = 101")), 0);
    EXPECT_EQ(allocated(1), 0) << "the quantity it held for the line is freed";
    // Left are the issued row 102 and the added row of M3.
    EXPECT_EQ(lines.detailRows()->rowCount(), 2);

    // Without the edit right neither is done.
    dm->GlobalParams().SetCanEdit(false);
    form.reset();
    Open();
    form->linesPage()->grid()->setCurrentSourceRow(form->linesPage()->rowOfKey(11));
    // Refused in the method itself, not just by a disabled button; the two rows stay.
    EXPECT_FALSE(form->linesPage()->addMaterial());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_SubItems_ALL WHERE WIP_ID = 11")), 2);
}

// With sales-order material, the lot a made item's line was generated with is not chosen again.
TEST_F(ScIssueForm, TheLotOfAnOrderMadeItemsLineIsNotChosenAgain)
{
    dm->GlobalParams().SetSys201040(true);
    Open();
    form->linesPage()->grid()->setCurrentSourceRow(form->linesPage()->rowOfKey(11));
    op.answerConfirm(true);
    ASSERT_TRUE(form->btn_outScClick()) << op.texts().join(QLatin1Char('|')).toStdString();
    TScIssueDocPage& docs = *form->docPage();
    docs.linesGrid()->setCurrentSourceRow(0);
    op.clear();
    // The item turns from bought to made only now, after the document was generated from its
    // stock.
    c().exec(QStringLiteral("UPDATE inv_items SET ITEM_SOURCE_TYPE = 'WIP' WHERE ID = 1"));
    const QString before = form->issue().Lines().value(0, QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE")).toString();
    op.answerChoose(1);
    EXPECT_EQ(docs.dblc_LocExit(), int(ScIssue::Result::Refused));
    EXPECT_EQ(form->issue().Lines().value(0, QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE")).toString(), before);
    // Without sales-order material the choice is asked (the answer kept above) and taken.
    dm->GlobalParams().SetSys201040(false);
    // The refusal came before the question, so the queued choice is still unused and serves this
    // call.
    EXPECT_EQ(docs.dblc_LocExit(), int(ScIssue::Result::Done)) << op.texts().join(QLatin1Char('|')).toStdString();
}

} // namespace
