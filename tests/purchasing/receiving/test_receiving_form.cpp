// The receiving window driven offscreen on both databases: the order search with the search
// column kept per operator, the open lines, generation onto the receipt page, a location
// chosen in the lines grid, the close refused while a receipt waits, submission through
// "提交", the export of locations and lots, barcodes, and "返回采购"; the item search making
// the line current, the company's reference columns, and the location after inspection
// chosen in the grid being where the inspection puts the accepted goods.
#include "KitFixture.h"
#include "OpenedForm.h"
#include "OtherFunction.h"
#include "ReceiptFixture.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/DocumentList.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "platform/ui/LookupCombo.h"
#include "purchasing/receiving/TInPoDocsPage.h"
#include "purchasing/receiving/TInPoOrdersPage.h"
#include "purchasing/receiving/TfrmInv_In_Po.h"
#include "quality/receipt/InwhInspection.h"
#include "shared/FormRegistry.h"
#include "shared/RefValueColumns.h"
#include <QAbstractItemDelegate>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace tarn;
using namespace tarn::purchasing;

namespace {

class ReceivingForm : public test::ReceiptTest {
protected:
    void SetUp() override
    {
        ReceiptTest::SetUp();
        if (IsSkipped())
            return;
        shell = std::make_unique<test::FakeShell>(*dm, forms);
        dm->SetShell(shell.get());
        dm->GlobalParams().SetCanEdit(true);
        stockItem(1, QStringLiteral("A01"));
        stockItem(2, QStringLiteral("B02"));
        releasedOrder(10);
        poLine(101, 10, 1, 10);
        poLine(102, 10, 2, 5, 5, 5); // received: not listed
        releasedOrder(20);
        poLine(201, 20, 2, 8);
        c().exec(QStringLiteral("UPDATE VENDOR_Detail SET namePy = 'GYS' WHERE id = 5"));
        dm->WriteRegSetting(QStringLiteral("SerchFldtype"), QStringLiteral("CODE")); // kept per operator
    }
    void TearDown() override
    {
        form.reset();
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        ReceiptTest::TearDown();
    }
    TfrmInv_In_Po& Open()
    {
        form = std::make_unique<test::OpenedForm<TfrmInv_In_Po>>(*dm);
        form->resize(1200, 720);
        form->show();
        return *form;
    }
    void Search(const QString& text)
    {
        form->ordersPage()->lkcpVencode()->lineEdit()->setText(text);
        form->ordersPage()->lkcpVencodeChange();
    }
    int Column(ui::ListRowsModel* rows, const char* field) { return rows->columnOf(QString::fromLatin1(field)); }

    FormRegistry forms;
    std::unique_ptr<test::FakeShell> shell;
    std::unique_ptr<TfrmInv_In_Po> form;
};

TEST_F(ReceivingForm, SearchesOrdersShowsOpenLinesAndKeepsTheSearchColumn)
{
    Open();
    TInPoOrdersPage& orders = *form->ordersPage();
    EXPECT_EQ(orders.Label1()->text(), QStringLiteral("供商编码："));
    Search(QStringLiteral("V0"));
    EXPECT_EQ(orders.listRows()->rowCount(), 2);
    orders.grid()->setCurrentSourceRow(orders.rowOfKey(10));
    EXPECT_EQ(orders.detailRows()->rowCount(), 1) << "the received line is not open";

    // A click on the mnemonic's title searches it and is kept for the operator.
    orders.Grid2TitleButtonClick(Column(orders.listRows(), "NamePy"));
    EXPECT_EQ(orders.Label1()->text(), QStringLiteral("助记码:"));
    Search(QStringLiteral("GY"));
    EXPECT_EQ(orders.listRows()->rowCount(), 2);
    Search(QStringLiteral("%"));
    EXPECT_EQ(orders.listRows()->rowCount(), 0) << "a wildcard is found literally";
    form.reset();
    Open();
    EXPECT_EQ(form->ordersPage()->searchColumn(), "NamePy");

    // The item search moves to the order holding the item.
    Search(QStringLiteral("GY"));
    TInPoOrdersPage& again = *form->ordersPage();
    again.grid()->setCurrentSourceRow(again.rowOfKey(10));
    again.edtItemcode()->setText(QStringLiteral("b0"));
    EXPECT_TRUE(again.SpeedButton3Click());
    EXPECT_EQ(again.currentOrder().toInt(), 20);
    again.edtItemcode()->clear();
    EXPECT_FALSE(again.SpeedButton3Click());
    EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("frmInv_In_Po"), QStringLiteral("MSG25")));
}

TEST_F(ReceivingForm, GeneratesChoosesALocationRefusesToCloseAndSubmits)
{
    Open();
    TInPoOrdersPage& orders = *form->ordersPage();
    Search(QStringLiteral("V05"));
    orders.grid()->setCurrentSourceRow(orders.rowOfKey(10));
    ASSERT_TRUE(form->BitBtn1Click()) << op.texts().join(QLatin1Char('|')).toStdString() << " current " << orders.currentOrder().toInt();
    TInPoDocsPage& docs = *form->docsPage();
    EXPECT_EQ(form->currentPage(), &docs);
    EXPECT_TRUE(docs.isEditing());
    ASSERT_EQ(docs.Grid5()->model()->rowCount(), 1);

    // A location chosen through the lines grid: an occupied one is refused, an empty one taken.
    location(9, QStringLiteral("L9"), 2, 3);
    EXPECT_FALSE(docs.wwDBLookupCombo9Exit(0, QStringLiteral("L9")));
    EXPECT_TRUE(docs.wwDBLookupCombo9Exit(0, QStringLiteral("L2")));
    EXPECT_EQ(form->receipt().Lines().value(0, QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE")).toString(), "L2");

    // Closing is refused while the receipt waits.
    op.clear();
    form->close();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("frmInv_In_Po"), QStringLiteral("MSG09")));

    docs.btnOutClick();
    ASSERT_EQ(shell->exports.size(), 1u);
    EXPECT_EQ(shell->exports.back().title, QStringLiteral("入库位置及批号"));

    // Without the delivery-note number nothing is posted.
    EXPECT_EQ(docs.btn_OKClick(), int(PoReceipt::Submitted::Refused));
    EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("frmInv_In_Po"), QStringLiteral("MSG22")));
    form->receipt().Header().setValue(0, QStringLiteral("PlanPrtCode_cst"), QStringLiteral("DN-7"));
    op.answerConfirm(true);
    EXPECT_EQ(docs.btn_OKClick(), int(PoReceipt::Submitted::Done)) << op.lastText().toStdString();
    EXPECT_EQ(value(QStringLiteral("SELECT current_Number FROM inv_warehouse_LOCATION WHERE CODE = 'L2'")), 10);
    EXPECT_EQ(status(10), "8");
    EXPECT_EQ(form->currentPage(), form->ordersPage());
    form->close();
    EXPECT_FALSE(form->isVisible()) << "nothing waits: the window closes";
}

// With a receipt of one order typed into, generating for an order that has unfinished receipts
// asks about what was typed first (kept: nothing else happens); saved, the page lists the
// order's unfinished receipts and shows the first; a click on another shows that one, and
// 提交 posts the receipt the list has current.
TEST_F(ReceivingForm, TheReceiptShownIsTheOneTheListHasCurrent)
{
    // Two unfinished receipts of order 20, as an earlier session left them.
    PoReceipt earlier(*dm);
    generate(earlier, 20);
    const int first = earlier.DocId();
    c().exec(QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = 'X' WHERE ID = ?"), {first});
    dm->UnlockSourceDoc(QStringLiteral("PO"), 20);
    PoReceipt later(*dm);
    op.answerConfirm(true); // earlier receipts of the order
    generate(later, 20);
    const int second = later.DocId();
    c().exec(QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = 'NEW' WHERE ID = ?"), {first});
    op.clear();

    Open();
    TInPoOrdersPage& orders = *form->ordersPage();
    TInPoDocsPage& docs = *form->docsPage();
    Search(QStringLiteral("V05"));
    orders.grid()->setCurrentSourceRow(orders.rowOfKey(10));
    ASSERT_TRUE(form->BitBtn1Click()) << op.texts().join(QLatin1Char('|')).toStdString();
    const int typed = form->receipt().DocId();
    QCoreApplication::processEvents();
    ASSERT_TRUE(docs.isEditing());
    ui::DataSetModel* lines = docs.linesModel();
    ASSERT_TRUE(lines->setData(lines->index(0, lines->columnOf(QStringLiteral("Trans_QUANTITY"))), 7.0));
    const QString leave = dm->GetMsg(QStringLiteral("FormKit"), QStringLiteral("MSG12"));

    // Kept: the typed receipt stays shown, nothing is loaded in its place.
    form->showPage(&orders);
    orders.grid()->setCurrentSourceRow(orders.rowOfKey(20));
    op.clear();
    op.answerConfirm(false);
    EXPECT_FALSE(form->BitBtn1Click());
    EXPECT_EQ(op.texts(), QStringList{leave});
    EXPECT_EQ(form->currentPage(), &docs);
    EXPECT_EQ(form->receipt().DocId(), typed);
    EXPECT_DOUBLE_EQ(form->receipt().Lines().value(0, QStringLiteral("Trans_QUANTITY")).toDouble(), 7);
    EXPECT_TRUE(docs.isEditing());

    // Saved: the order's unfinished receipts are listed, the first current and shown.
    form->showPage(&orders);
    orders.grid()->setCurrentSourceRow(orders.rowOfKey(20));
    op.clear();
    op.answerConfirm(true);
    EXPECT_FALSE(form->BitBtn1Click());
    EXPECT_EQ(op.texts(), (QStringList{leave, dm->GetMsg(QStringLiteral("frmInv_In_Po"), QStringLiteral("MSG02"))}));
    EXPECT_EQ(value(QStringLiteral("SELECT Trans_QUANTITY FROM inv_material_transactions_Detail WHERE doc_ID = ?"), {typed}), 7);
    QCoreApplication::processEvents();
    ASSERT_EQ(docs.documentsModel()->rowCount(), 2);
    EXPECT_EQ(docs.documentsGrid()->currentSourceRow(), 0);
    EXPECT_EQ(docs.positionLabel()->text(), QStringLiteral("1 / 2"));
    EXPECT_EQ(form->receipt().DocId(), first);
    EXPECT_TRUE(docs.isEditing());

    // A click on the other: it is shown, edited and held.
    docs.documentsGrid()->setCurrentSourceRow(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(docs.documentsGrid()->currentSourceRow(), 1);
    EXPECT_EQ(docs.positionLabel()->text(), QStringLiteral("2 / 2"));
    EXPECT_EQ(form->receipt().DocId(), second);
    EXPECT_EQ(form->receipt().Header().value(0, QStringLiteral("ID")).toInt(), second);
    EXPECT_TRUE(docs.isEditing());

    // 提交 posts the receipt the list has current.
    ASSERT_TRUE(docs.wwDBLookupCombo9Exit(0, QStringLiteral("L3")));
    form->receipt().Header().setValue(0, QStringLiteral("PlanPrtCode_cst"), QStringLiteral("DN-2"));
    op.answerConfirm(true);
    EXPECT_EQ(docs.btn_OKClick(), int(PoReceipt::Submitted::Done)) << op.texts().join(QLatin1Char('|')).toStdString();
    const auto state = [&](int doc) {
        return c().scalar(QStringLiteral("SELECT CUR_STATE FROM inv_material_transactions_main WHERE ID = ?"), {doc}).toString();
    };
    EXPECT_EQ(state(first), QStringLiteral("NEW"));
    EXPECT_NE(state(second), QStringLiteral("NEW"));
    EXPECT_EQ(state(typed), QStringLiteral("NEW"));
    EXPECT_EQ(value(QStringLiteral("SELECT current_Number FROM inv_warehouse_LOCATION WHERE CODE = 'L3'")), 8);
}

// 入库数量 of a line needing 120: "abc" typed and left with Tab is refused with a word, and the
// cell keeps its editor; all selected, 50 typed and Tab: 提交 receives 50, not the 120 the cell
// showed again, nor a 50 in the location cell after it.
TEST_F(ReceivingForm, AQuantityTypedAfterARefusalIsTheOneReceived)
{
    releasedOrder(40);
    poLine(401, 40, 1, 120);
    Open();
    TInPoOrdersPage& orders = *form->ordersPage();
    Search(QStringLiteral("V05"));
    orders.grid()->setCurrentSourceRow(orders.rowOfKey(40));
    ASSERT_TRUE(form->BitBtn1Click()) << op.lastText().toStdString();
    TInPoDocsPage& docs = *form->docsPage();
    ASSERT_TRUE(docs.wwDBLookupCombo9Exit(0, QStringLiteral("L2")));
    form->receipt().Header().setValue(0, QStringLiteral("PlanPrtCode_cst"), QStringLiteral("DN-40"));
    QApplication::setActiveWindow(form.get());
    ui::GridView* grid = docs.Grid5();
    const int quantity = docs.linesModel()->columnOf(QStringLiteral("Trans_QUANTITY"));
    grid->setFocus();
    grid->setCurrentSourceRow(0, quantity);
    QTest::keyClick(grid, Qt::Key_F2);
    QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("120"));
    op.clear();
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("abc"));
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_EQ(op.texts(), QStringList{QStringLiteral("入库数量：") + dm->GetMsg(QStringLiteral("FormKit"), QStringLiteral("MSG07"))});
    QApplication::setActiveWindow(form.get());   // back from the message
    ASSERT_EQ(QApplication::focusWidget(), editor.data()) << "the refused cell keeps its editor";
    EXPECT_EQ(grid->currentIndex().column(), quantity);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("50"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_DOUBLE_EQ(form->receipt().Lines().value(0, QStringLiteral("Trans_QUANTITY")).toDouble(), 50);
    EXPECT_EQ(form->receipt().Lines().value(0, QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE")).toString(), "L2");

    op.answerConfirm(true);
    ASSERT_EQ(docs.btn_OKClick(), int(PoReceipt::Submitted::Done)) << op.lastText().toStdString();
    EXPECT_EQ(value(QStringLiteral("SELECT Trans_QUANTITY FROM inv_material_transactions_Detail WHERE SOURCE_LINE_ID = 401")), 50);
    EXPECT_EQ(poValue("QTY_RECEIVED", 401), 50);
    EXPECT_EQ(value(QStringLiteral("SELECT current_Number FROM inv_warehouse_LOCATION WHERE CODE = 'L2'")), 50);
}

TEST_F(ReceivingForm, BarcodesOfTheCurrentLineAndCancelClosesTheWindow)
{
    dm->GlobalParams().SetSys711020(true);
    Open();
    TInPoOrdersPage& orders = *form->ordersPage();
    Search(QStringLiteral("V05"));
    orders.grid()->setCurrentSourceRow(orders.rowOfKey(20));
    ASSERT_TRUE(form->BitBtn1Click());
    TInPoDocsPage& docs = *form->docsPage();
    docs.Grid5()->setCurrentSourceRow(0);
    for (const char* code : {"C1", "C2", "C1"}) {
        docs.edtBarcode()->setText(QString::fromLatin1(code));
        docs.BitBtn6Click();
    }
    EXPECT_EQ(docs.edtBarCount()->text(), "2");
    docs.barcodeList()->setCurrentRow(0);
    docs.BitBtn5Click();
    EXPECT_EQ(docs.edtBarCount()->text(), "1");

    form->receipt().Header().setValue(0, QStringLiteral("PlanPrtCode_cst"), QStringLiteral("DN"));
    EXPECT_EQ(docs.BitBtn3Click(), int(PoReceipt::Submitted::Dropped));
    EXPECT_FALSE(locked(20));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM INV_IN_BARCODE")), 0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->isVisible()) << "an emptied receipt ends with the window";
}

// The barcodes of a receipt line are written at once: they take the edit right of the form as
// it opened, not that of a function opened since. A receipt shown in a form without it (as
// another operator generated it) keeps its barcodes, with a word.
TEST_F(ReceivingForm, BarcodesTakeTheEditRightTheFormOpenedWith)
{
    dm->GlobalParams().SetSys711020(true);
    dm->GlobalParams().SetCanEdit(false);
    Open();
    test::OpenAnotherFunction(*dm, true, true, true);
    ASSERT_EQ(form->receipt().Generate(20), PoReceipt::Generated::Done);
    const int line = form->receipt().Lines().value(0, QStringLiteral("id")).toInt();
    c().exec(QStringLiteral("INSERT INTO INV_IN_BARCODE (ID, InDocLineID, barCODE) VALUES (990, ?, 'C0')"), {line});
    TInPoDocsPage& docs = *form->docsPage();
    docs.showReceipt();
    docs.Grid5()->setCurrentSourceRow(0);
    ASSERT_EQ(docs.barcodeList()->count(), 1);
    for (const char* name : {"BitBtn6", "BitBtn5"}) {
        auto* button = docs.pnelBarcode()->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_FALSE(button->isEnabled()) << name;
    }
    op.clear();
    docs.edtBarcode()->setText(QStringLiteral("C1"));
    docs.BitBtn6Click();
    docs.barcodeList()->setCurrentRow(0);
    docs.BitBtn5Click();
    EXPECT_EQ(op.texts(), QStringList(2, dm->GetMsg(QStringLiteral("FormKit"), QStringLiteral("MSG_NoRight"))));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM INV_IN_BARCODE WHERE barCODE = 'C0'")), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM INV_IN_BARCODE WHERE barCODE = 'C1'")), 0);
}

TEST_F(ReceivingForm, GradeExpiryAndBarcodesFollowTheirParameters)
{
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        dm->GlobalParams().SetSys613050(on);
        dm->GlobalParams().SetSys711065On(on);
        dm->GlobalParams().SetSys711020(on);
        Open();
        const ui::DataSetModel* lines = form->docsPage()->linesModel();
        EXPECT_EQ(lines->columnOf(QStringLiteral("ItemClass")) >= 0, on);
        EXPECT_EQ(lines->columnOf(QStringLiteral("DateCanbeUsedTo")) >= 0, on);
        EXPECT_EQ(form->docsPage()->pnelBarcode()->isVisibleTo(form.get()), false) << "on its tab, not shown yet";
        auto* side = form->docsPage()->findChild<QTabWidget*>(QStringLiteral("PageControl2"));
        ASSERT_NE(side, nullptr);
        EXPECT_EQ(side->count(), on ? 2 : 1);
        form.reset();
    }
}

TEST_F(ReceivingForm, HandsTheOrderBackToPurchasing)
{
    Open();
    TInPoOrdersPage& orders = *form->ordersPage();
    Search(QStringLiteral("V05"));
    orders.grid()->setCurrentSourceRow(orders.rowOfKey(20));
    op.answerConfirm(true);
    EXPECT_TRUE(form->btn_In_OverClick());
    EXPECT_EQ(status(20), "5");
    EXPECT_EQ(orders.listRows()->rowCount(), 1);
}

TEST_F(ReceivingForm, ItemSearchMakesTheMatchingLineCurrent)
{
    stockItem(3, QStringLiteral("B03"));
    poLine(103, 10, 3, 4); // order 10: A01, B03; order 20: B02
    Open();
    TInPoOrdersPage& orders = *form->ordersPage();
    Search(QStringLiteral("V05"));
    orders.grid()->setCurrentSourceRow(orders.rowOfKey(10));
    orders.edtItemcode()->setText(QStringLiteral("b0"));
    struct Step {
        int order;
        const char* line;
    };
    // Each search starts after the current line: B03 in order 10, then B02 in order 20; past
    // the last order it goes on from the top: B03 in order 10 again. A01, before the current
    // line of the current order, is found there once the others were searched.
    for (const Step& step : {Step{10, "B03"}, Step{20, "B02"}, Step{10, "B03"}, Step{10, "A01"}}) {
        SCOPED_TRACE(step.line);
        if (step.line == std::string("A01"))
            orders.edtItemcode()->setText(QStringLiteral("a01"));
        op.clear();
        EXPECT_TRUE(orders.SpeedButton3Click());
        EXPECT_TRUE(op.texts().isEmpty()) << op.lastText().toStdString();
        EXPECT_EQ(orders.currentOrder().toInt(), step.order);
        const int line = orders.detailCurrentRow();
        ASSERT_GE(line, 0);
        EXPECT_EQ(orders.detailRows()->value(line, QStringLiteral("ITEM_CODE")).toString(), QString::fromLatin1(step.line));
    }
}

// Each column the lines' titles offer is searched (its title clicked first): the order holding
// the text and its line become current; a text no listed line holds is said, and the first
// order becomes current.
TEST_F(ReceivingForm, ItemSearchFindsEachColumnTheTitlesOffer)
{
    c().exec(QStringLiteral("UPDATE inv_items SET NAME = '六角螺栓', SPECIFICATION = 'M8x20' WHERE ID = 1"));
    c().exec(QStringLiteral("UPDATE inv_items SET NAME = '平垫片', SPECIFICATION = 'Φ8' WHERE ID = 2"));
    Open();
    TInPoOrdersPage& orders = *form->ordersPage();
    struct Case {
        const char* column;
        const char* text;
        int order; // 0: none holds it
        const char* line;
    };
    for (const Case& k : {Case{"ITEM_CODE", "b02", 20, "B02"}, Case{"ITEM_NAME", "垫片", 20, "B02"},
                          Case{"SPECIFICATION", "m8x", 10, "A01"}, Case{"ITEM_NAME", "M8x", 0, ""},
                          Case{"ITEM_CODE", "C0", 0, ""}}) {
        SCOPED_TRACE(std::string(k.column) + " " + k.text);
        op.clear();
        Search(QStringLiteral("V05"));
        orders.dbgPo_LineTitleButtonClick(Column(orders.detailRows(), k.column));
        orders.edtItemcode()->setText(QString::fromUtf8(k.text));
        EXPECT_EQ(orders.SpeedButton3Click(), k.order != 0);
        if (k.order == 0) {
            EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("frmInv_In_Po"), QStringLiteral("MSG30")));
            EXPECT_EQ(orders.currentRow(), orders.grid()->sourceRow(0));
            continue;
        }
        EXPECT_TRUE(op.texts().isEmpty()) << op.lastText().toStdString();
        EXPECT_EQ(orders.currentOrder().toInt(), k.order);
        const int line = orders.detailCurrentRow();
        ASSERT_GE(line, 0);
        EXPECT_EQ(orders.detailRows()->value(line, QStringLiteral("ITEM_CODE")).toString(), QString::fromLatin1(k.line));
    }
}

TEST_F(ReceivingForm, ReceiptLinesShowTheReferenceColumnsTheCompanyUses)
{
    if (c().exec(QStringLiteral("UPDATE syscode_publish SET float_value = 2, charField1 = '长度', charField2 = '宽度' WHERE id = 511001"))
        == 0)
        c().exec(QStringLiteral("INSERT INTO syscode_publish (id, float_value, charField1, charField2) VALUES (511001, 2, '长度', '宽度')"));
    Open();
    const ui::DataSetModel* lines = form->docsPage()->linesModel();
    const int length = lines->columnOf(QStringLiteral("refValue11"));
    ASSERT_GE(length, 0);
    EXPECT_EQ(lines->headerData(length, Qt::Horizontal).toString(), QStringLiteral("长度"));
    EXPECT_EQ(lines->headerData(lines->columnOf(QStringLiteral("refValue12")), Qt::Horizontal).toString(), QStringLiteral("宽度"));
    for (const char* unused : {"refValue21", "refValue22", "refValue31", "refValue32"})
        EXPECT_LT(lines->columnOf(QString::fromLatin1(unused)), 0) << unused;
}

// A set-up row that cannot be read is told, and the receipt lines keep their columns without
// the reference values.
TEST_F(ReceivingForm, AFailedReadOfTheReferenceSetUpIsShownAndLeavesTheOtherColumns)
{
    if (c().exec(QStringLiteral("UPDATE syscode_publish SET float_value = 2, charField1 = '长度' WHERE id = 511001")) == 0)
        c().exec(QStringLiteral("INSERT INTO syscode_publish (id, float_value, charField1) VALUES (511001, 2, '长度')"));
    c().exec(QStringLiteral("ALTER TABLE syscode_publish RENAME COLUMN charField6 TO charField6_off"));
    Open();
    EXPECT_TRUE(op.texts().join(u'|').contains(QStringLiteral("charField6"), Qt::CaseInsensitive))
        << op.texts().join(u'|').toStdString();
    const ui::DataSetModel* lines = form->docsPage()->linesModel();
    for (const char* field : {"ITEM_CODE", "Trans_QUANTITY", "WAREHOUSE_AREA_LOCATION_CODE", "COMMENT"})
        EXPECT_GE(lines->columnOf(QString::fromLatin1(field)), 0) << field;
    for (const QString& field : RefValueFields())
        EXPECT_LT(lines->columnOf(field), 0) << field.toStdString();
}

TEST_F(ReceivingForm, TheLocationAfterInspectionChosenInTheGridIsWhereTheInspectionPutsTheGoods)
{
    stockItem(3, QStringLiteral("C03"), QStringLiteral("Y")); // inspected on receipt
    releasedOrder(30);
    poLine(301, 30, 3, 10);
    for (const char* code : {"QINPOCTRL", "InvInPO", "INVCHKREWK", "INVCHKOUT"})
        menu(QString::fromLatin1(code));
    Open();
    TInPoOrdersPage& orders = *form->ordersPage();
    Search(QStringLiteral("V05"));
    orders.grid()->setCurrentSourceRow(orders.rowOfKey(30));
    ASSERT_TRUE(form->BitBtn1Click()) << op.lastText().toStdString();
    TInPoDocsPage& docs = *form->docsPage();
    ASSERT_TRUE(docs.wwDBLookupCombo9Exit(0, QStringLiteral("L2")));

    // The pickers of the grid: warehouse, area and the location after inspection.
    ui::GridView* grid = docs.Grid5();
    auto pick = [&](const char* field, const char* editorName, const QString& code) {
        const int column = docs.linesModel()->columnOf(QString::fromLatin1(field));
        ASSERT_GE(column, 0) << field;
        const QModelIndex cell = grid->model()->index(0, column);
        QAbstractItemDelegate* delegate = grid->itemDelegateForColumn(column);
        ASSERT_NE(delegate, nullptr) << field;
        std::unique_ptr<QWidget> editor(delegate->createEditor(grid->viewport(), QStyleOptionViewItem(), cell));
        auto* combo = qobject_cast<QComboBox*>(editor.get());
        ASSERT_NE(combo, nullptr) << field;
        EXPECT_EQ(combo->objectName(), QString::fromLatin1(editorName));
        const int at = combo->findData(code);
        ASSERT_GE(at, 0) << field << " offers " << code.toStdString();
        combo->setCurrentIndex(at);
        delegate->setModelData(combo, grid->model(), cell);
    };
    pick("WAREHOUSE_CODE", "wwDBLookupCombo7", QStringLiteral("W1"));
    EXPECT_TRUE(form->receipt().Lines().value(0, QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE")).isNull())
        << "a warehouse clears the location";
    ASSERT_TRUE(docs.wwDBLookupCombo9Exit(0, QStringLiteral("L2")));
    pick("WAREHOUSE_AREA_CODE", "wwDBLookupCombo8", QStringLiteral("A"));
    ASSERT_TRUE(docs.wwDBLookupCombo9Exit(0, QStringLiteral("L2")));
    pick("UTG_WHL_LOCATION_CODE", "lkcb_UpgLocation", QStringLiteral("L3"));
    EXPECT_EQ(form->receipt().Lines().value(0, QStringLiteral("UTG_WHL_LOCATION_CODE")).toString(), "L3");

    form->receipt().Header().setValue(0, QStringLiteral("PlanPrtCode_cst"), QStringLiteral("DN-3"));
    op.answerConfirm(true);
    ASSERT_EQ(docs.btn_OKClick(), int(PoReceipt::Submitted::Done)) << op.lastText().toStdString();
    const QVariant request = c().scalar(QStringLiteral("SELECT id FROM Qlt_Check_inWH WHERE MAIN_LINE_ID = 301"));
    ASSERT_FALSE(request.isNull());
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT WHAL_CODE_NEW FROM Qlt_Check_inWH WHERE id = ?"), {request}).toString(), "L3");

    quality::InwhInspection inspection(*dm);
    inspection.load(request);
    inspection.header().setValue(0, QStringLiteral("CHECK_RESULT"), QStringLiteral("PASS"));
    for (const char* none : {"NUM_degrade", "NUM_ReWork", "NUM_blank_out", "NUM_bad_Incheck"})
        inspection.header().setValue(0, QString::fromLatin1(none), 0);
    op.answerConfirm(true);
    ASSERT_EQ(inspection.Submit(), quality::InwhInspection::Submitted::Done) << op.lastText().toStdString();
    EXPECT_EQ(value(QStringLiteral("SELECT current_Number FROM inv_warehouse_LOCATION WHERE CODE = 'L3'")), 10);
    EXPECT_EQ(value(QStringLiteral("SELECT COALESCE(current_Number, 0) + COALESCE(Source_Input_num, 0) FROM "
                                   "inv_warehouse_LOCATION WHERE CODE = 'L2'")),
              0);
}

} // namespace
