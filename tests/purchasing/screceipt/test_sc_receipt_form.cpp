// The subcontract receiving window driven offscreen on both databases: the search with its
// column kept per operator, the can-receive quantity shown half to even, the finished lines
// only with the add right, generation onto the receipt page, a location chosen in the lines
// grid, the close refused while a receipt waits, submission, the export, barcodes, cancelling
// and ending a line.
#include "KitFixture.h"
#include "OpenedForm.h"
#include "ScReceiptFixture.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "platform/ui/LookupCombo.h"
#include "purchasing/subcontract/receipt/TInScDocPage.h"
#include "purchasing/subcontract/receipt/TInScLinesPage.h"
#include "purchasing/subcontract/receipt/TfrmInv_In_SC_New.h"
#include "shared/FormRegistry.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStyledItemDelegate>
#include <QTabWidget>

using namespace tarn;
using namespace tarn::purchasing;
using Sub = ScReceipt::Submitted;

namespace {

// Runs the real window on the fixture's database, with a fake shell in place of the main program.
// The tests call the window's handlers directly, then compare what the pages show with what
// ScReceipt stored.
class ScReceiptForm : public test::ScReceiptTest {
protected:
    void SetUp() override
    {
        ScReceiptTest::SetUp();
        if (IsSkipped())
            return;
        shell = std::make_unique<test::FakeShell>(*dm, forms);
        dm->SetShell(shell.get());
        dm->GlobalParams().SetCanEdit(true);
        part(10, QStringLiteral("P10"), QStringLiteral("SC"));
        part(11, QStringLiteral("Q11"), QStringLiteral("SC"));
        part(20, QStringLiteral("C20"), QStringLiteral("PO"), 1);
        scOrder(60);
        scLine(61, 60, 10, 1);
        material(1, 61, 20, 4, 10); // 2.5 per the material
        scLine(62, 60, 11, 5, 5, 5, 0, QStringLiteral("4"));
        material(2, 62, 20, 5, 6, 5);
        c().exec(QStringLiteral("UPDATE inv_items SET NamePy = 'WXJ' WHERE ID = 10"));
        // The search column is a kept setting, so the starting one is fixed here and does not
        // depend on an earlier test.
        dm->WriteRegSetting(QStringLiteral("SerchFldtype"), QStringLiteral("CODE"));
    }
    void TearDown() override
    {
        // The window goes first because it uses the shell and dm; dm then lets go of the shell
        // before that is destroyed. TearDown also runs after a skipped SetUp, when dm may be
        // missing.
        form.reset();
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        ScReceiptTest::TearDown();
    }
    TfrmInv_In_SC_New& Open()
    {
        form = std::make_unique<test::OpenedForm<TfrmInv_In_SC_New>>(*dm);
        form->resize(1200, 720);
        form->show();
        return *form;
    }
    // The change handler is called by hand, since setting the text from code does not count as
    // typing in Qt.
    void Search(const QString& text)
    {
        form->linesPage()->lkcpcode()->lineEdit()->setText(text);
        form->linesPage()->lkcpcodeChange();
    }
    // Reads the text through the cell's delegate, because rounding belongs to the display; the
    // model's own value would not show it. Without a delegate the text is empty and the comparison
    // fails.
    QString Shown(int row, const char* field)
    {
        TInScLinesPage& p = *form->linesPage();
        const QModelIndex index = p.grid()->model()->index(row, p.listRows()->columnOf(QString::fromLatin1(field)));
        auto* cell = qobject_cast<QStyledItemDelegate*>(p.grid()->itemDelegateForIndex(index));
        return cell ? cell->displayText(index.data(), QLocale()) : QString();
    }

    FormRegistry forms;
    std::unique_ptr<test::FakeShell> shell;
    std::unique_ptr<TfrmInv_In_SC_New> form;
};

TEST_F(ScReceiptForm, SearchesLinesShowsTheirCoverAndKeepsTheSearchColumn)
{
    dm->GlobalParams().SetSys711060(0);
    dm->GlobalParams().SetCanAdd(false);
    Open();
    TInScLinesPage& lines = *form->linesPage();
    EXPECT_EQ(lines.listRows()->rowCount(), 0) << "empty until searched";
    EXPECT_EQ(lines.Label1()->text(), QStringLiteral("供商编码："));
    Search(QStringLiteral("V0"));
    ASSERT_EQ(lines.listRows()->rowCount(), 1) << "the ended line is not listed";
    EXPECT_EQ(Shown(0, "CanInRaw"), "2");
    EXPECT_EQ(lines.currentLine(), 61);
    EXPECT_EQ(lines.detailRows()->rowCount(), 1);
    Search(QStringLiteral("%"));
    EXPECT_EQ(lines.listRows()->rowCount(), 0) << "a wildcard is found literally";

    // A click on a column title makes that column the one searched; the label follows, and WX then
    // finds the WXJ set for item 10.
    lines.Grid2TitleButtonClick(lines.listRows()->columnOf(QStringLiteral("NamePy")));
    EXPECT_EQ(lines.Label1()->text(), QStringLiteral("按助记码"));
    Search(QStringLiteral("WX"));
    EXPECT_EQ(lines.listRows()->rowCount(), 1);
    // The first window is gone before the second opens, so the column can only come from the kept
    // setting.
    form.reset();
    Open();
    EXPECT_EQ(form->linesPage()->searchField(), "NamePy");
    EXPECT_FALSE(form->linesPage()->ckb_showClose()->isVisibleTo(form.get())) << "finished lines need the add right";
}

TEST_F(ScReceiptForm, FinishedLinesAreListedWithTheAddRight)
{
    dm->GlobalParams().SetCanAdd(true);
    dm->GlobalParams().SetSys711060(1);
    Open();
    TInScLinesPage& lines = *form->linesPage();
    Search(QStringLiteral("V05"));
    EXPECT_EQ(Shown(0, "CanInRaw"), "2.5");
    lines.ckb_showClose()->setChecked(true);
    EXPECT_EQ(lines.listRows()->rowCount(), 2);
}

TEST_F(ScReceiptForm, GeneratesChoosesALocationRefusesToCloseAndSubmits)
{
    // 10 ordered, 40 needed and issued: 10 receivable.
    c().exec(QStringLiteral("UPDATE SC_LINE_ALL SET QUANTITY = 10, QUANTITY_COMMITTED = 10 WHERE id = 61"));
    // 40 issued for 40 needed covers the 10 ordered, the quantity expected at the location after
    // posting.
    c().exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET QTY_ALLOTED = 40, NEED_QTY = 40 WHERE id = 1"));
    Open();
    TInScLinesPage& lines = *form->linesPage();
    Search(QStringLiteral("V05"));
    ASSERT_TRUE(form->BitBtn1Click()) << op.texts().join(u'|').toStdString();
    TInScDocPage& doc = *form->docPage();
    EXPECT_EQ(form->currentPage(), &doc);
    EXPECT_TRUE(doc.isEditing());
    // The list is locked while a receipt is open, so the current line cannot change under it.
    EXPECT_FALSE(lines.grid()->isEnabled());
    ASSERT_EQ(doc.linesGrid()->model()->rowCount(), 1);

    location(9, QStringLiteral("L9"), 20, 3);
    // False means the location was refused; the next call chooses L2, where the goods have to
    // arrive.
    EXPECT_FALSE(doc.wwDBLookupCombo9Exit(0, QStringLiteral("L9")));
    EXPECT_TRUE(doc.wwDBLookupCombo9Exit(0, QStringLiteral("L2")));

    op.clear();
    // The close must be refused while the receipt waits, as the order would otherwise stay locked;
    // the message says so.
    form->close();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(op.lastText(), QStringLiteral("生成的入库单或者提交，或者取消，强制关闭将导致此外协单被锁2小时！"));

    doc.btnOutClick();
    ASSERT_EQ(shell->exports.size(), 1u);
    EXPECT_EQ(shell->exports.back().title, QStringLiteral("入库位置及批号"));

    // The page refuses to submit without a delivery note. The receipt stays open, so the same
    // button works once the note is filled in.
    EXPECT_EQ(doc.btn_OKClick(), int(Sub::Refused));
    EXPECT_EQ(op.lastText(), msg("frmInv_In_SC", "MSG17"));
    form->receipt().Header().setValue(0, QStringLiteral("PlanPrtCode_cst"), QStringLiteral("DN-7"));
    op.answerConfirm(true);
    EXPECT_EQ(doc.btn_OKClick(), int(Sub::Done)) << op.lastText().toStdString();
    // Found at L2, so the choice made in the grid reached the posting.
    EXPECT_EQ(value(QStringLiteral("SELECT current_Number FROM inv_warehouse_LOCATION WHERE CODE = 'L2'")), 10);
    EXPECT_EQ(form->currentPage(), form->linesPage());
    EXPECT_TRUE(lines.grid()->isEnabled());
    form->close();
    EXPECT_FALSE(form->isVisible()) << "nothing waits: the window closes";
}

// 生成入库单 again with the receipt typed into asks about what was typed first: kept, nothing
// else happens; saved, the line's unfinished receipt is shown as saved, edited.
TEST_F(ScReceiptForm, TheReceiptTypedIntoIsAskedAboutBeforeItIsReadAgain)
{
    Open();
    Search(QStringLiteral("V05"));
    ASSERT_TRUE(form->BitBtn1Click()) << op.texts().join(u'|').toStdString();
    TInScDocPage& doc = *form->docPage();
    const int receipt = form->receipt().DocId();
    // Lets queued events run, so the page has settled before its editing state is checked.
    QCoreApplication::processEvents();
    ASSERT_TRUE(doc.isEditing());
    ui::DataSetModel* lines = doc.linesModel();
    ASSERT_TRUE(lines->setData(lines->index(0, lines->columnOf(QStringLiteral("Trans_QUANTITY"))), 0.5));
    const auto stored = [&] {
        return value(QStringLiteral("SELECT Trans_QUANTITY FROM inv_material_transactions_Detail WHERE doc_ID = ?"), {receipt});
    };
    const double generated = stored();
    // If the generated quantity were 0.5 as well, the checks below could not tell the typed value
    // from the stored one.
    ASSERT_NE(generated, 0.5);

    form->showPage(form->linesPage());
    op.clear();
    op.answerConfirm(false);
    EXPECT_FALSE(form->BitBtn1Click());
    // Exactly one message: after No, neither a refusal nor a new reading of the receipt may
    // follow.
    EXPECT_EQ(op.texts(), QStringList{msg("FormKit", "MSG12")});
    EXPECT_EQ(form->currentPage(), &doc);
    EXPECT_DOUBLE_EQ(form->receipt().Lines().value(0, QStringLiteral("Trans_QUANTITY")).toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(stored(), generated);
    EXPECT_TRUE(doc.isEditing());

    op.clear();
    op.answerConfirm(true);
    // False even after Yes: the typed value is saved first, then the line's unfinished receipt is
    // found and shown in place of a new one.
    EXPECT_FALSE(form->BitBtn1Click());
    EXPECT_EQ(op.texts().value(0), msg("FormKit", "MSG12"));
    EXPECT_DOUBLE_EQ(stored(), 0.5);
    QCoreApplication::processEvents();
    // The page must point to the same receipt as before, not to a second one for the line.
    EXPECT_EQ(doc.keys(), QVariantList{receipt});
    EXPECT_EQ(form->receipt().DocId(), receipt);
    EXPECT_DOUBLE_EQ(form->receipt().Lines().value(0, QStringLiteral("Trans_QUANTITY")).toDouble(), 0.5);
    EXPECT_TRUE(doc.isEditing());
}

TEST_F(ScReceiptForm, BarcodesGradeAndCancelClosingTheWindow)
{
    // Both parameters are set before the window opens, because its columns are checked straight
    // after opening.
    dm->GlobalParams().SetSys711022(true);
    dm->GlobalParams().SetSys613052(true);
    Open();
    EXPECT_GE(form->docPage()->linesModel()->columnOf(QStringLiteral("ItemClass")), 0);
    EXPECT_LT(form->docPage()->linesModel()->columnOf(QStringLiteral("DateCanbeUsedTo")), 0);
    Search(QStringLiteral("V05"));
    ASSERT_TRUE(form->BitBtn1Click());
    TInScDocPage& doc = *form->docPage();
    doc.linesGrid()->setCurrentSourceRow(0);
    // The material covers 2.5 at most, so B1 and B2 fit and a third code would exceed the
    // quantity. The repeated B1 must not raise the count either.
    for (const char* code : {"B1", "B2", "B3", "B1"}) {
        doc.edtBarcode()->setText(QString::fromLatin1(code));
        doc.BitBtn6Click();
    }
    EXPECT_EQ(doc.edtBarCount()->text(), "2");
    EXPECT_EQ(op.lastText(), "扫描数量不能多于入库数量!");
    doc.barcodeList()->setCurrentRow(0);
    doc.BitBtn5Click();
    EXPECT_EQ(doc.edtBarCount()->text(), "1");

    form->receipt().Header().setValue(0, QStringLiteral("PlanPrtCode_cst"), QStringLiteral("DN"));
    EXPECT_EQ(doc.BitBtn3Click(), int(Sub::Dropped));
    // Scanned codes belong to the receipt and must vanish with it, or they would stay behind
    // without a document.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM INV_IN_BARCODE")), 0);
    // The window may close through a queued event, so that has to run before its visibility is
    // checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->isVisible()) << "a cancelled receipt ends with the window";
}

TEST_F(ScReceiptForm, EndsTheReceivingOfALine)
{
    Open();
    Search(QStringLiteral("V05"));
    op.answerConfirm(true);
    EXPECT_TRUE(form->btn_In_OverClick());
    EXPECT_EQ(scText("CUR_STATE", QStringLiteral("SC_LINE_ALL"), 61), "4");
    // The ended line leaves the list, which shows open lines only unless the box is ticked.
    EXPECT_EQ(form->linesPage()->listRows()->rowCount(), 0);
    EXPECT_EQ(scText("STATUS_CODE", QStringLiteral("SC_HEADERS_ALL"), 60), "11"); // material left with the subcontractor
}

} // namespace
