// The delivery window driven offscreen on both databases: the order search and its lines, the
// item search, generation onto the document page, the hand choice of a location through the
// lines grid, submission and "取消入库", the close rule with its clean-up, "返回销售", and the
// rights.
#include "DeliveryDataFixture.h"
#include "KitFixture.h"
#include "OpenedForm.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "platform/ui/LookupCombo.h"
#include "sales/barcodes/TSoBarcodePage.h"
#include "sales/delivery/TfrmOM_OrderOutPut_New.h"
#include "sales/delivery/TfrmOM_OrderOutPut_NewDocs.h"
#include "sales/delivery/TfrmOM_OrderOutPut_NewOrders.h"
#include "shared/FormRegistry.h"
#include <QAbstractItemDelegate>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

using namespace tarn;
using namespace tarn::sales;

namespace {

class DeliveryForm : public test::DeliveryDataTest {
protected:
    void SetUp() override
    {
        DeliveryDataTest::SetUp();
        if (IsSkipped())
            return;
        shell = std::make_unique<test::FakeShell>(*dm, forms);
        dm->SetShell(shell.get());
        AddOrder(1);
        AddLine({.id = 11, .order = 1, .item = 1, .ordered = 8});
        AddLine({.id = 12, .order = 1, .item = 2, .ordered = 4, .shipped = 4});   // delivered: not shown
        AddOrder(2);
        AddLine({.id = 21, .order = 2, .item = 2, .ordered = 5});
        c().exec(QStringLiteral("UPDATE OM_So_Lines SET ItemClass = '2' WHERE id = 21"));
        AddLocation(31, 1, 5);
        AddLot(301, 1, 31, 5);
        AddLocation(32, 1, 10);
        AddLot(302, 1, 32, 10, "2");
    }
    void TearDown() override
    {
        form.reset();
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        DeliveryDataTest::TearDown();
    }
    TfrmOM_OrderOutPut_New& Open()
    {
        form = std::make_unique<test::OpenedForm<TfrmOM_OrderOutPut_New>>(*dm);
        form->resize(1100, 700);
        form->show();
        return *form;
    }
    // Types the text into the customer box as the operator would.
    void Search(const QString& text)
    {
        form->ordersPage()->lkcpcode()->lineEdit()->setText(text);
        form->ordersPage()->lkcpcodeChange();
    }
    TOrderOutOrdersPage& Orders() { return *form->ordersPage(); }
    TOrderOutDocsPage& Docs() { return *form->docsPage(); }
    QString Lines(const char* field)
    {
        QStringList values;
        const db::DataSet& l = form->data().lines();
        for (int row = 0; row < l.rowCount(); ++row)
            values << l.value(row, QString::fromLatin1(field)).toString().trimmed();
        return values.join(QLatin1Char(','));
    }
    // Generates for the order through "生成出库单".
    bool Generate(int order)
    {
        Search(QStringLiteral("C01"));
        Orders().grid()->setCurrentSourceRow(Orders().rowOfKey(order));
        return form->btn_OutClick();
    }
    QString Option(const char* key) const { return msg(QStringLiteral("frmFi_Option"), QString::fromLatin1(key)); }
    QString DocState(const QVariant& doc)
    {
        return Value(QStringLiteral("SELECT CUR_STATE FROM inv_material_transactions_main WHERE ID = ?"), {doc}).toString().trimmed();
    }

    FormRegistry forms;
    std::unique_ptr<test::FakeShell> shell;
    std::unique_ptr<TfrmOM_OrderOutPut_New> form;
};

TEST_F(DeliveryForm, TheCustomerBoxSearchesTheColumnChosenAndShowsTheOpenLines)
{
    TARN_REQUIRE_DB();
    Open();
    EXPECT_EQ(form->tabs()->tabText(0), QStringLiteral("销售订单"));
    EXPECT_EQ(form->tabs()->tabText(1), QStringLiteral("销售出库处理"));
    EXPECT_EQ(Orders().rowCount(), 0);   // closed until something is searched
    EXPECT_EQ(Orders().searchLabel()->text(), Option("MSG17"));

    Search(QStringLiteral("C0"));
    EXPECT_EQ(Orders().keysShown(), (QVariantList{1, 2}));
    // A title chooses the column searched and names it before the box.
    const int orderCode = Orders().listRows()->columnOf(QStringLiteral("ORDER_CODE"));
    Orders().Grid1TitleButtonClick(orderCode);
    EXPECT_EQ(Orders().searchLabel()->text(), Option("MSG16"));
    Search(OrderCode(2));
    EXPECT_EQ(Orders().keysShown(), (QVariantList{2}));
    Orders().Grid1TitleButtonClick(Orders().listRows()->columnOf(QStringLiteral("DATE_ORDERED")));
    EXPECT_EQ(Orders().searchLabel()->text(), Option("MSG19"));
    Search(QStringLiteral("PO-1"));
    EXPECT_EQ(Orders().keysShown(), (QVariantList{1}));
    // An empty box closes the list and says so.
    Search(QStringLiteral("  "));
    EXPECT_EQ(Orders().rowCount(), 0);
    EXPECT_EQ(op.lastText(), QStringLiteral("请输入或选择查询关键字！"));

    // The open lines of the current order, with what stock allows in blue and another quality
    // than '1' in green.
    Orders().Grid1TitleButtonClick(Orders().listRows()->columnOf(QStringLiteral("CUSTOMER_CODE")));
    Search(QStringLiteral("C01"));
    Orders().grid()->setCurrentSourceRow(Orders().rowOfKey(1));
    ui::ListRowsModel* lines = Orders().detailRows();
    ASSERT_EQ(lines->rowCount(), 1);   // line 12 is delivered
    EXPECT_DOUBLE_EQ(lines->value(0, QStringLiteral("CanOutQty")).toDouble(), 8);   // 15 in stock, 8 open
    QAbstractItemModel* shown = Orders().detailGrid()->model();
    EXPECT_EQ(shown->index(0, lines->columnOf(QStringLiteral("CanOutQty"))).data(Qt::ForegroundRole).value<QColor>(),
              QColor(Qt::blue));
    Orders().grid()->setCurrentSourceRow(Orders().rowOfKey(2));
    ASSERT_EQ(lines->rowCount(), 1);
    EXPECT_DOUBLE_EQ(lines->value(0, QStringLiteral("CanOutQty")).toDouble(), 0);   // nothing of W-200 in stock
    EXPECT_EQ(shown->index(0, lines->columnOf(QStringLiteral("INV_ITEM_CODE"))).data(Qt::ForegroundRole).value<QColor>(),
              QColor(0x00, 0x80, 0x00));
}

TEST_F(DeliveryForm, TheItemSearchFindsTheFirstListedOrderWithTheItem)
{
    TARN_REQUIRE_DB();
    Open();
    Search(QStringLiteral("C01"));
    Orders().edtItemcode()->setText(QStringLiteral(" w-200 "));
    ASSERT_TRUE(Orders().SpeedButton3Click());
    EXPECT_EQ(Orders().currentOrder(), QVariant(2));   // order 1's W-200 line is delivered
    // A title of the lines turns the search to its column, named in the box's hint.
    Orders().Grid2TitleButtonClick(Orders().detailRows()->columnOf(QStringLiteral("INV_ITEM_NAME")));
    EXPECT_EQ(Orders().edtItemcode()->toolTip(), msg(QStringLiteral("frmOM_OrderOutPut_New"), QStringLiteral("MSG07")));
    Orders().edtItemcode()->setText(QStringLiteral("轴承"));
    ASSERT_TRUE(Orders().SpeedButton3Click());
    EXPECT_EQ(Orders().currentOrder(), QVariant(1));
    // Closing the customer drop-down turns it back to the item code.
    Orders().lkcpcodeCloseUp();
    EXPECT_EQ(Orders().edtItemcode()->toolTip(), msg(QStringLiteral("frmOM_OrderOutPut_New"), QStringLiteral("MSG10")));
    Orders().edtItemcode()->clear();
    EXPECT_FALSE(Orders().SpeedButton3Click());
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmOM_OrderOutPut_New"), QStringLiteral("MSG06")));
}

TEST_F(DeliveryForm, GenerationShowsTheDocumentAndSubmissionPostsIt)
{
    TARN_REQUIRE_DB();
    Open();
    Search(QStringLiteral("C01"));
    Orders().grid()->setCurrentSourceRow(Orders().rowOfKey(1));
    // The arranged quantity typed in the lines is written before the generation reads it.
    QAbstractItemModel* shown = Orders().detailGrid()->model();
    ASSERT_TRUE(shown->setData(shown->index(0, Orders().detailRows()->columnOf(QStringLiteral("TellSendQty"))), 7, Qt::EditRole));
    ASSERT_TRUE(form->btn_OutClick());

    EXPECT_EQ(form->currentPage(), &Docs());
    EXPECT_TRUE(Docs().isEditing());
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("SELECT TellSendQty FROM OM_So_Lines WHERE id = 11")), 7);
    EXPECT_EQ(Lines("WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("L-31,L-32"));
    EXPECT_EQ(Lines("Trans_QUANTITY"), QStringLiteral("5,2"));
    EXPECT_EQ(Docs().Grid4()->model()->rowCount(), 2);
    EXPECT_TRUE(Locked(1));
    const QVariant doc = form->data().key();
    EXPECT_EQ(DocState(doc), QStringLiteral("NEW"));

    // A second generation for the order turns to its document (MSG08).
    form->showPage(&Orders());
    EXPECT_FALSE(form->btn_OutClick());
    EXPECT_EQ(op.lastText(), Option("MSG08"));
    EXPECT_EQ(form->currentPage(), &Docs());

    // "输出": the locations and lots, under their own title.
    Docs().btnOutClick();
    ASSERT_EQ(shell->exports.size(), 1u);
    EXPECT_EQ(shell->exports[0].title, QStringLiteral("出库位置及批号"));

    // "提交": no barcode yet (yes, go on), the quantities confirmed.
    op.clear();
    op.answerConfirm(true);
    op.answerConfirm(true);
    ASSERT_TRUE(Docs().BitBtn3Click());
    EXPECT_EQ(DocState(doc), QStringLiteral("3"));
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("SELECT SHIPPED_QUANTITY FROM OM_So_Lines WHERE id = 11")), 7);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("SELECT current_Number FROM inv_warehouse_LOCATION WHERE ID = 31")), 0);
    EXPECT_FALSE(Locked(1));
    EXPECT_TRUE(op.texts().contains(Option("MSG13")));
    EXPECT_EQ(form->currentPage(), &Orders());
    EXPECT_FALSE(Docs().hasDocument());
    // The window may close now; nothing of the posted document is removed.
    EXPECT_TRUE(form->close());
    EXPECT_EQ(DocState(doc), QStringLiteral("3"));
}

TEST_F(DeliveryForm, AGeneratedDocumentKeepsTheWindowOpenAndCancelClosesItCleanly)
{
    TARN_REQUIRE_DB();
    Open();
    ASSERT_TRUE(Generate(1));
    const QVariant doc = form->data().key();
    form->showPage(&Orders());
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(op.lastText(), TSoDeliveryDocs::CloseRefusalText());
    EXPECT_EQ(form->currentPage(), &Docs());

    // "取消入库": the lines unticked and submitted (questions answered yes), the document goes,
    // the order is unlocked and the window closes, its clean-up run.
    op.clear();
    op.answerConfirm(true);
    ASSERT_TRUE(Docs().BitBtn1Click());
    EXPECT_TRUE(op.texts().contains(Option("MSG10")));
    EXPECT_FALSE(Locked(1));
    EXPECT_TRUE(DocState(doc).isEmpty());
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->isVisible());
    // Order 1 had 8 arranged (0 told): nothing arranged and quantity open goes back to sales.
    EXPECT_EQ(OrderState(1), QStringLiteral("4"));
}

TEST_F(DeliveryForm, TheLocationCellChoosesByHandAndSplitsAShortLot)
{
    TARN_REQUIRE_DB();
    c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET current_Number = 0 WHERE ID = 32"));
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET Qty_LotCanUse = 0 WHERE id = 302"));
    AddLocation(33, 1, 10);
    AddLot(303, 1, 33, 10, "2");
    AddLocation(34, 1, 0);   // stocked after the generation
    AddLot(304, 1, 34, 2, "3");
    Open();
    ASSERT_TRUE(Generate(1));
    ASSERT_EQ(Lines("Trans_QUANTITY"), QStringLiteral("5,3"));   // L-31 lot 301 (class 1), then L-33

    // The second line (need 3) chooses L-31 in the cell's drop-down: lot 301 gives 3 of its 5
    // (the automatic picks do not count against hand choices).
    ui::GridView* grid = Docs().Grid4();
    const int location = Docs().linesModel()->columnOf(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"));
    const QModelIndex cell = grid->model()->index(grid->viewRow(1), location);
    QAbstractItemDelegate* delegate = grid->itemDelegateForColumn(location);
    ASSERT_NE(delegate, nullptr);
    std::unique_ptr<QWidget> editor(delegate->createEditor(grid->viewport(), QStyleOptionViewItem(), cell));
    auto* combo = qobject_cast<QComboBox*>(editor.get());
    ASSERT_NE(combo, nullptr);
    int l31 = -1;
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i) == QStringLiteral("L-31"))
            l31 = i;
    ASSERT_GE(l31, 0);
    combo->setCurrentIndex(l31);
    delegate->setModelData(combo, grid->model(), cell);
    EXPECT_EQ(Lines("WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("L-31,L-31"));
    EXPECT_EQ(Lines("Trans_QUANTITY"), QStringLiteral("5,3"));

    // It chooses again, a lot of 2: its plan on lot 301 is given back, it takes 2 of its 3, and
    // a yes to MSG21 adds a line for the last 1, made current to be chosen next.
    c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET current_Number = 2 WHERE ID = 34"));
    const db::DataSet* candidates = Docs().wwDBLookupCombo9Enter(1);
    ASSERT_NE(candidates, nullptr);
    int lot304 = -1;
    for (int r = 0; r < candidates->rowCount(); ++r)
        if (candidates->value(r, QStringLiteral("inLineID")).toInt() == 304)
            lot304 = r;
    ASSERT_GE(lot304, 0);
    op.answerConfirm(true);
    Docs().wwDBLookupCombo9Exit(1, lot304);
    EXPECT_EQ(op.lastText(), Option("MSG21"));
    EXPECT_EQ(Lines("WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("L-31,L-34,"));
    EXPECT_EQ(Lines("Trans_QUANTITY"), QStringLiteral("5,2,1"));
    EXPECT_EQ(Docs().Grid4()->model()->rowCount(), 3);
    EXPECT_EQ(Docs().Grid4()->currentSourceRow(), 2);   // the new line, to be chosen next
}

TEST_F(DeliveryForm, ReturnToSalesAndTheRights)
{
    TARN_REQUIRE_DB();
    {
        Open();
        Search(QStringLiteral("C01"));
        Orders().grid()->setCurrentSourceRow(Orders().rowOfKey(2));
        op.answerConfirm(true);
        ASSERT_TRUE(form->btn_In_OverClick());
        EXPECT_EQ(op.lastText(), Option("MSG24"));
        EXPECT_EQ(OrderState(2), QStringLiteral("4"));
        EXPECT_EQ(Orders().keysShown(), (QVariantList{1}));
        form.reset();
    }
    // Without the edit right: nothing generated, sent back or submitted, the arranged quantity
    // read-only; the advanced right lists every document being prepared.
    dm->GlobalParams().SetCanEdit(false);
    dm->GlobalParams().SetCanAdd(true);
    Open();
    Search(QStringLiteral("C01"));
    ASSERT_EQ(Orders().rowCount(), 1);
    auto enabled = [&](const char* name) {
        auto* b = form->findChild<QToolButton*>(QString::fromLatin1(name));
        return b && b->isEnabled();
    };
    EXPECT_FALSE(enabled("btn_Out"));
    EXPECT_FALSE(enabled("btn_In_Over"));
    EXPECT_FALSE(enabled("BitBtn3"));
    EXPECT_TRUE(enabled("sbtnOutDocAll"));
    EXPECT_TRUE(enabled("BitBtn2"));
    QAbstractItemModel* shown = Orders().detailGrid()->model();
    const QModelIndex told = shown->index(0, Orders().detailRows()->columnOf(QStringLiteral("TellSendQty")));
    EXPECT_FALSE(shown->flags(told) & Qt::ItemIsEditable);
    EXPECT_FALSE(shown->setData(told, 3, Qt::EditRole));
    EXPECT_FALSE(Orders().hasHeldEdits());
}

} // namespace

namespace {

TEST_F(DeliveryForm, PendingMrpBlocksGenerationAndAllDocumentsAreListedWhileOneIsEdited)
{
    TARN_REQUIRE_DB();
    // A document being prepared for order 2 by someone else.
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, CUR_STATE, "
                            "SOURCE_HEADER_ID, INV_DOC_CODE) VALUES (950, 'O', 'SO', 'NEW', 2, 'SOUT-950')"));
    c().exec(QStringLiteral("DELETE FROM Tarnsys_state WHERE id = 3202"));
    c().exec(QStringLiteral("INSERT INTO Tarnsys_state (id, curState) VALUES (3202, 1)"));
    dm->GlobalParams().SetSys712085(true);
    Open();
    EXPECT_TRUE(form->mrpBlocked());
    EXPECT_EQ(op.lastText(), form->data().GenerationBlockText());
    Search(QStringLiteral("C01"));
    EXPECT_FALSE(form->findChild<QToolButton*>(QStringLiteral("btn_Out"))->isEnabled());
    form.reset();

    c().exec(QStringLiteral("UPDATE Tarnsys_state SET curState = 0 WHERE id = 3202"));
    dm->GlobalParams().SetCanAdd(true);
    Open();
    EXPECT_FALSE(form->mrpBlocked());
    EXPECT_TRUE(Docs().keys().isEmpty());   // someone else's document is not shown at opening
    ASSERT_TRUE(Generate(1));
    // A quantity changed, then every unsubmitted stock-out listed: the change is saved first.
    const QVariant doc = form->data().key();
    QAbstractItemModel* grid = Docs().Grid4()->model();
    ASSERT_TRUE(grid->setData(grid->index(0, Docs().linesModel()->columnOf(QStringLiteral("Trans_QUANTITY"))), 4, Qt::EditRole));
    ASSERT_TRUE(form->findChild<QToolButton*>(QStringLiteral("sbtnOutDocAll"))->isEnabled());
    Docs().sbtnOutDocAllClick();
    EXPECT_EQ(Docs().keys(), (QVariantList{950, doc}));
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("SELECT MAX(Trans_QUANTITY) FROM inv_material_transactions_Detail WHERE doc_ID = ?"), {doc}), 4);
}

// The window goes while the operator's cursor is in the customer box with a search typed:
// the box's commit on losing the focus must not reach the half-destroyed order list.
TEST_F(DeliveryForm, TheWindowGoesWithTheFocusInTheCustomerBox)
{
    TARN_REQUIRE_DB();
    Open();
    QApplication::setActiveWindow(form.get());
    Search(QStringLiteral("C0"));
    QLineEdit* box = Orders().lkcpcode()->lineEdit();
    box->setFocus();
    QApplication::processEvents();
    box->setText(Value(QStringLiteral("SELECT CUSTOMER_CODE FROM OM_So_Headers WHERE ID = 1")).toString().trimmed());
    form.reset();
    SUCCEED();
}

} // namespace
