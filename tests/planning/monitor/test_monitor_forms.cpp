// The follow-up monitors offscreen on both databases: the sales and planning monitors' edits
// written on "查询" with the server's time and the cleared reply, colours, the export rule and
// the edit right, "批量更新" with its refusals, the supply monitors' late lines and replies, the
// work-order monitor's details and the stock documents of an order.
#include "../../kit/KitFixture.h"
#include "MonitorFixture.h"
#include "OpenedForm.h"
#include "planning/PlanningForms.h"
#include "planning/monitor/TSupplyMonitor.h"
#include "planning/monitor/TfrmInvInOutDetail.h"
#include "planning/monitor/TfrmOmSoCtrl.h"
#include "planning/monitor/TfrmPlanCtrl.h"
#include "planning/monitor/TfrmWipCtrl.h"
#include "platform/ui/EditableGrid.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "shared/FormRegistry.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

using namespace tarn;
using namespace tarn::planning;

namespace {

// Every test starts with order 1 of customer C01 and its two lines, 11 and 12, so these keys recur
// below. Supply, returns and stock documents are added by the tests that need them.
class MonitorForms : public test::MonitorTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the database module and the helpers used below come
        // from it.
        MonitorTest::SetUp();
        // A skip raised in the base only returns from the base's SetUp, so without this check the
        // lines below would run on a fixture that was not prepared.
        if (IsSkipped())
            return;
        // The registry is filled before the shell is built on it; later tests ask the shell for a
        // form by its class name.
        planning::RegisterForms(forms);
        shell = std::make_unique<test::FakeShell>(*dm, forms);
        dm->SetShell(shell.get());
        // The edit right is granted here for all tests; the read-only test takes it away again
        // before it opens a form.
        dm->GlobalParams().SetCanEdit(true);
        customer(1, QStringLiteral("C01"));
        order(1, QStringLiteral("C01"));
        line(11, 1, now.addSecs(10 * 3600));
        line(12, 1, now.addSecs(100 * 3600));
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped set-up, hence the test of dm. The module is given a
        // null shell before the shell is destroyed, so it never keeps a dangling pointer.
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        MonitorTest::TearDown();
    }
    // Edits through the model's setData with the edit role, as a cell editor does, and returns its
    // answer. False therefore means that the model refused the cell, which the tests use to check
    // read-only columns. Nothing here writes to the database; that is left to the form.
    static bool edit(ui::ListForm& form, const QVariant& key, const QString& field, const QVariant& value)
    {
        ui::ListRowsModel* rows = form.listRows();
        return rows->setData(rows->index(rows->rowOfKey(key), rows->columnOf(field)), value, Qt::EditRole);
    }
    // The same edit for the secondary grids of a form, which hold their own rows model.
    static bool edit(ui::EditableGrid& grid, const QVariant& key, const QString& field, const QVariant& value)
    {
        ui::ListRowsModel* rows = grid.rows();
        return rows->setData(rows->index(rows->rowOfKey(key), rows->columnOf(field)), value, Qt::EditRole);
    }
    // Declared before the shell, so it is destroyed after it.
    FormRegistry forms;
    std::unique_ptr<test::FakeShell> shell;
};

TEST_F(MonitorForms, SalesMonitorWritesUrgencyOnSearchAndColoursByDueHours)
{
    TARN_REQUIRE_DB();
    // A planning request stands on the line before the sales edit, so that the test can see it
    // being cleared by the write.
    c().exec(QStringLiteral("UPDATE OM_So_Lines SET PlanMoniType = '4' WHERE id = 11"));
    test::OpenedForm<TfrmOmSoCtrl> form(*dm);
    ASSERT_EQ(form.keysShown(), QVariantList({11, 12}));
    const int row = form.rowOfKey(11);
    EXPECT_EQ(form.cellColour(row, QStringLiteral("REQUESTED_DATE_CUR")), QColor(Qt::red));
    EXPECT_EQ(form.cellColour(row, QStringLiteral("INV_ITEM_CODE")), QColor(Qt::red));
    EXPECT_EQ(form.cellColour(row, QStringLiteral("CUSTOMER_CODE")), QColor());
    EXPECT_EQ(form.cellColour(form.rowOfKey(12), QStringLiteral("REQUESTED_DATE_CUR")), QColor());

    EXPECT_TRUE(edit(form, 11, QStringLiteral("SOMoniType"), QStringLiteral("2")));
    // The accepted edit is still only in the grid; the column stays NULL until the search button
    // writes it.
    EXPECT_TRUE(c().scalar(QStringLiteral("SELECT SOMoniType FROM OM_So_Lines WHERE id = 11")).isNull());
    EXPECT_TRUE(form.BitBtn1Click());
    // The columns are joined with a slash, so "2/" means urgency 2 and an emptied PlanMoniType,
    // which was 4 before.
    EXPECT_EQ(rows(QStringLiteral("SELECT SOMoniType, PlanMoniType FROM OM_So_Lines WHERE id = 11")), QStringList({"2/"}));
    EXPECT_FALSE(c().scalar(QStringLiteral("SELECT SoAskTime FROM OM_So_Lines WHERE id = 11")).isNull());
    // The row is looked up again by key because the search may have reloaded the list.
    EXPECT_EQ(form.cellColour(form.rowOfKey(11), QStringLiteral("SOMoniType")), QColor(Qt::blue));

    // Export: a chosen customer or the advanced right.
    EXPECT_FALSE(form.ordersExportButton()->isEnabled());
    form.customerBox()->setCurrentText(QStringLiteral("C01__客户C01"));
    EXPECT_TRUE(form.ordersExportButton()->isEnabled());
    // Order numbers and dates are shown only.
    EXPECT_FALSE(edit(form, 11, QStringLiteral("ORDER_CODE"), QStringLiteral("X")));
}

TEST_F(MonitorForms, ReturnsPageRecordsTheHandlingAndTheExchangeIsNotBuilt)
{
    TARN_REQUIRE_DB();
    c().exec(QStringLiteral("INSERT INTO OM_So_QUIT_Headers (ID, CUSTOMER_CODE, CUSTOMER_NAME, QUIT_CODE, CREATION_DATE) "
                            "VALUES (1, 'C01', '甲', 'R1', ?)"),
             {now});
    // Neither return line has a handling yet; only 11 is edited below, so 12 shows that the write
    // leaves other lines alone.
    c().exec(QStringLiteral("INSERT INTO OM_So_QUIT_Lines (ID, HEADER_ID) VALUES (11, 1), (12, 1)"));
    c().exec(QStringLiteral("INSERT INTO CSTSUP_CHGEDATA (CSTNO, CSTPOLineID, CSTPOORDERNO) VALUES ('C01', 1, 'K-1')"));
    test::OpenedForm<TfrmOmSoCtrl> form(*dm);
    ui::EditableGrid& returns = *form.returnsGrid();
    ASSERT_EQ(returns.keys(), QVariantList({11, 12}));
    EXPECT_EQ(form.exchangeGrid()->rowCount(), 1);
    // Reads the text colour in the first column and finds the row anew at each call, so it still
    // holds after the page has been written.
    const auto colour = [&](int key) {
        return returns.rows()->data(returns.rows()->index(returns.rows()->rowOfKey(key), 0), Qt::ForegroundRole).value<QColor>();
    };
    EXPECT_EQ(colour(11), QColor(Qt::red));
    EXPECT_TRUE(edit(returns, 11, QStringLiteral("OmMoniType"), QStringLiteral("6")));
    // The returns page has its own button; the one used for the order lines is BitBtn1Click.
    EXPECT_TRUE(form.BitBtn2Click());
    // COALESCE turns NULL into "-", so "12/-" proves that the untouched line was not given even an
    // empty value.
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, COALESCE(OmMoniType, '-') FROM OM_So_QUIT_Lines ORDER BY ID")),
              QStringList({"11/6", "12/-"}));
    EXPECT_FALSE(c().scalar(QStringLiteral("SELECT OmMoniTime FROM OM_So_QUIT_Lines WHERE ID = 11")).isNull());
    EXPECT_NE(colour(11), QColor(Qt::red));

    auto* download = form.findChild<QPushButton*>(QStringLiteral("btnDownLoad"));
    ASSERT_NE(download, nullptr);
    download->click();
    // The exchange button answers with a message, and its text is kept under the section
    // frm_PoCtrl, not under this form's name.
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frm_PoCtrl"), QStringLiteral("MSG02")));
}

TEST_F(MonitorForms, WithoutTheEditRightEveryGridIsReadOnly)
{
    TARN_REQUIRE_DB();
    // The right is withdrawn before the forms are opened, so they are built without it.
    dm->GlobalParams().SetCanEdit(false);
    test::OpenedForm<TfrmPlanCtrl> plan(*dm);
    EXPECT_TRUE(plan.grid()->isReadOnly());
    EXPECT_FALSE(plan.batchButton()->isEnabled());
    for (int l = 0; l < 3; ++l)
        EXPECT_TRUE(plan.supplyGrid(l)->grid()->isReadOnly());
    // A read-only view only keeps editors from opening; this checks that the model refuses a
    // direct edit as well.
    EXPECT_FALSE(edit(plan, 11, QStringLiteral("PlanMoniType"), QStringLiteral("2")));
    test::OpenedForm<TfrmOmSoCtrl> sales(*dm);
    EXPECT_TRUE(sales.grid()->isReadOnly());
    EXPECT_TRUE(sales.returnsGrid()->grid()->isReadOnly());
}

TEST_F(MonitorForms, PlanningMonitorShowsTheLinesSupplyAndUpdatesAListAtOnce)
{
    TARN_REQUIRE_DB();
    purchase(1, QStringLiteral("V01"));
    purchaseLine(101, 1, now.addDays(-1), QVariant(), 10, 11);
    purchaseLine(102, 1, now.addDays(2), 3.0, 10, 11);
    purchaseLine(103, 1, now, 10.0, 10, 11);   // received in full
    // A reply is already present on 102, so that the batch update has something to clear.
    c().exec(QStringLiteral("UPDATE PO_LINE_ALL SET PoMoniType = '8' WHERE id = 102"));
    workOrder(201, QStringLiteral("5"), now, 11);
    test::OpenedForm<TfrmPlanCtrl> form(*dm);
    form.grid()->setCurrentSourceRow(form.rowOfKey(11));
    ui::EditableGrid& po = *form.supplyGrid(0);
    ASSERT_EQ(po.keys(), QVariantList({101, 102}));
    EXPECT_EQ(form.supplyGrid(2)->keys(), QVariantList({201}));

    // The refusals change nothing.
    form.requestText()->setText(QStringLiteral("  尽快  "));
    // No list is chosen yet, and the request box is still at its first entry. The answer is MSG01
    // and not the MSG02 seen below, so the list is checked before the request.
    EXPECT_FALSE(form.btnLotChgeClick());
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmPlanCtrl"), QStringLiteral("MSG01")));
    form.listChoice(1)->setChecked(true);
    form.requestText()->clear();
    form.requestBox()->setCurrentIndex(1);
    // A list and a request are chosen but the text is empty, which gives MSG03.
    EXPECT_FALSE(form.btnLotChgeClick());
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmPlanCtrl"), QStringLiteral("MSG03")));
    form.requestBox()->setCurrentIndex(0);
    form.requestText()->setText(QStringLiteral("x"));
    // Index 0 of the box counts as no request, so text alone is refused with MSG02.
    EXPECT_FALSE(form.btnLotChgeClick());
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmPlanCtrl"), QStringLiteral("MSG02")));
    EXPECT_TRUE(rows(QStringLiteral("SELECT id FROM PO_LINE_ALL WHERE PlanMoniType IS NOT NULL")).isEmpty());

    // Every row of the purchase list gets the request and the trimmed text; the replies go.
    form.listChoice(0)->setChecked(true);
    form.requestBox()->setCurrentIndex(2);   // 4 "急"
    form.requestText()->setText(QStringLiteral("  尽快  "));
    EXPECT_TRUE(form.btnLotChgeClick());
    // Both open lines carry request 4 and the text without its blanks. The reply of 102 went from
    // 8 to an empty string, not to NULL, which would read "-" as it does for the untouched 103.
    EXPECT_EQ(rows(QStringLiteral("SELECT id, COALESCE(PlanMoniType, '-'), COALESCE(PlanMoniComment, '-'), "
                                  "COALESCE(PoMoniType, '-') FROM PO_LINE_ALL ORDER BY id")),
              QStringList({"101/4/尽快/", "102/4/尽快/", "103/-/-/-"}));
    // The grid shows the new text at once, without a new search.
    EXPECT_EQ(po.value(po.rows()->rowOfKey(102), QStringLiteral("PlanMoniComment")).toString(), QStringLiteral("尽快"));

    // A request typed on a work order is written when another line is chosen.
    EXPECT_TRUE(edit(*form.supplyGrid(2), 201, QStringLiteral("PlanMoniType"), QStringLiteral("2")));
    form.grid()->setCurrentSourceRow(form.rowOfKey(12));
    EXPECT_EQ(rows(QStringLiteral("SELECT PlanMoniType FROM WIP_Main WHERE id = 201")), QStringList({"2"}));
    EXPECT_TRUE(form.supplyGrid(0)->keys().isEmpty());
}

TEST_F(MonitorForms, PurchaseMonitorLateLinesTurnBlueOnReplyAndOpenTheirReceipts)
{
    TARN_REQUIRE_DB();
    purchase(1, QStringLiteral("V01"));
    purchaseLine(101, 1, now.addDays(-1), QVariant());
    purchaseLine(102, 1, now.addDays(-1), 10.0);   // received in full
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, SOURCE_HEADER_ID, Transaction_type, OPERATE_TYPE, "
                            "INV_DOC_CODE) VALUES (1, 1, 'I', 'PO', 'IN-1')"));
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (ID, doc_ID, ITEM_ID, ITEM_CODE, Trans_QUANTITY) "
                            "VALUES (1, 1, 2, 'M-1', 4), (2, 1, 3, 'M-9', 1)"));
    test::OpenedForm<Tfrm_PoCtrl> form(*dm);
    ASSERT_EQ(form.keysShown(), QVariantList({101}));
    // Overdue by a day and not answered, hence red; once the reply is written the same row turns
    // blue.
    EXPECT_EQ(form.cellColour(0), QColor(Qt::red));
    EXPECT_TRUE(edit(form, 101, QStringLiteral("PoMoniType"), QStringLiteral("8")));
    EXPECT_TRUE(form.BitBtn1Click());
    EXPECT_EQ(form.cellColour(form.rowOfKey(101)), QColor(Qt::blue));
    EXPECT_FALSE(c().scalar(QStringLiteral("SELECT PoReplyTime FROM PO_LINE_ALL WHERE id = 101")).isNull());
    // The vendor name is shown only.
    EXPECT_FALSE(edit(form, 101, QStringLiteral("VENDOR_NAME"), QStringLiteral("X")));

    form.openDocument(form.rowOfKey(101));
    // The document view is opened through the shell, so it is fetched from there by class name.
    auto* view = qobject_cast<TfrmInvInOutDetail*>(shell->FormInstance(QStringLiteral("TfrmInvInOutDetail")));
    ASSERT_NE(view, nullptr);
    // For a purchase order page 1 holds the receipts, and page 0 is hidden.
    EXPECT_TRUE(view->pages()->isTabVisible(1));
    EXPECT_FALSE(view->pages()->isTabVisible(0));
    EXPECT_EQ(view->lines()->keys(), QVariantList({1, 2}));
}

TEST_F(MonitorForms, SubcontractMonitorFindsVendorsByPartOfTheCode)
{
    TARN_REQUIRE_DB();
    // V011 contains V01 and V02 does not, which is what separates a partial match from an exact
    // one below.
    c().exec(QStringLiteral("INSERT INTO SC_HEADERS_ALL (id, VENDOR_CODE, VENDOR_NAME, STATUS_CODE) VALUES "
                            "(1, 'V01', '甲', '5'), (2, 'V011', '乙', '6'), (3, 'V02', '丙', '5')"));
    // One line per order, numbered 10, 20 and 30, each due yesterday with nothing received, so all
    // three are listed at first.
    for (int h = 1; h <= 3; ++h)
        c().exec(QStringLiteral("INSERT INTO SC_LINE_ALL (id, HEADER_ID, ITEM_ID, ITEM_CODE, QUANTITY_COMMITTED, POR_RECEIVE_DATE) "
                                "VALUES (?, ?, 5, 'S-1', 5, ?)"),
                 {h * 10, h, now.addDays(-1)});
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, SOURCE_HEADER_ID, Transaction_type, OPERATE_TYPE, "
                            "INV_DOC_CODE) VALUES (1, 1, 'O', 'SC', 'OUT-1')"));
    test::OpenedForm<TfrmScCtrl> form(*dm);
    EXPECT_EQ(form.keysShown(), QVariantList({10, 20, 30}));
    form.vendorBox()->setCurrentIndex(form.vendorBox()->findText(QStringLiteral("V01__甲")));
    ASSERT_TRUE(form.BitBtn1Click());
    EXPECT_EQ(form.keysShown(), QVariantList({10, 20}));
    EXPECT_TRUE(edit(form, 10, QStringLiteral("PoMoniType"), QStringLiteral("18")));
    // Closing the form writes the pending reply, just as a search would.
    EXPECT_TRUE(form.close());
    EXPECT_EQ(rows(QStringLiteral("SELECT PoMoniType FROM SC_LINE_ALL WHERE id = 10")), QStringList({"18"}));
    // A double click shows the issues first.
    test::OpenedForm<TfrmScCtrl> again(*dm);
    again.openDocument(again.rowOfKey(10));
    auto* view = qobject_cast<TfrmInvInOutDetail*>(shell->FormInstance(QStringLiteral("TfrmInvInOutDetail")));
    ASSERT_NE(view, nullptr);
    // Page 2 holds the issues of a subcontract order, here the single document OUT-1.
    EXPECT_EQ(view->pages()->currentIndex(), 2);
    EXPECT_EQ(view->docs(2)->rowCount(), 1);
}

TEST_F(MonitorForms, StockDocumentViewOfASubcontractOrder)
{
    TARN_REQUIRE_DB();
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, SOURCE_HEADER_ID, Transaction_type, OPERATE_TYPE, "
                            "INV_DOC_CODE) VALUES (1, 7, 'O', 'SC', 'OUT-1'), (2, 7, 'I', 'SC', 'IN-1')"));
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (ID, doc_ID, ITEM_ID, ITEM_CODE, Trans_QUANTITY) "
                            "VALUES (1, 1, 5, 'M-5', 4), (2, 1, 6, 'M-6', 1), (3, 2, 9, 'S-9', 2)"));
    test::OpenedForm<TfrmInvInOutDetail> view(*dm);
    // Shows the SC documents of order 7, with item 5 as the one to be marked.
    view.ShowSourceDocs(3, 7, 5);
    EXPECT_EQ(view.pages()->currentIndex(), 2);   // the issues first
    EXPECT_TRUE(view.pages()->isTabVisible(3));
    ASSERT_EQ(view.lines()->keys(), QVariantList({1, 2}));
    ui::EditableGrid& lines = *view.lines();
    const auto colour = [&](int key) {
        return lines.rows()->data(lines.rows()->index(lines.rows()->rowOfKey(key), 0), Qt::ForegroundRole).value<QColor>();
    };
    EXPECT_EQ(colour(1), QColor(Qt::blue));
    EXPECT_NE(colour(2), QColor(Qt::blue));
    view.pages()->setCurrentIndex(3);
    EXPECT_EQ(view.lines()->keys(), QVariantList({3}));
    // An order without documents shows no lines.
    view.ShowSourceDocs(3, 8, 5);
    EXPECT_TRUE(view.lines()->keys().isEmpty());
}

TEST_F(MonitorForms, WorkOrderMonitorSearchesOnlyOnRequestAndShowsTheShopFloor)
{
    TARN_REQUIRE_DB();
    // Two days behind, so the search finds it; order 2, dated now with status 01, stays out of the
    // list.
    workOrder(1, QStringLiteral("6"), now.addDays(-2));
    workOrder(2, QStringLiteral("01"), now);
    // The shop-floor rows form a chain: order 1, step 10, machine task 30 under equipment 20,
    // operator record 40, and barcode 50, which points at both step 10 and record 40.
    c().exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, TechCODE, DATE_PLAN_END) VALUES (10, 1, 'T1', ?)"), {now.addDays(-1)});
    c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_MAIN (ID, EquipCode, EquipName) VALUES (20, 'E1', '车床')"));
    c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR (id, MAIN_ID, WIP_LINE_ID, DATE_PLAN_END) VALUES (30, 20, 10, ?)"),
             {now.addDays(-1)});
    c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_Detail (id, TECH_OPOR_ID, OperatorManName, ActFinishQty) VALUES (40, 30, '张三', 3)"));
    c().exec(QStringLiteral("INSERT INTO WIPLINES_FINISHED (ID, wipLineID, barCODE, WipLine_OPOR_Detail_id, CREATED_DATE) "
                            "VALUES (50, 10, 'BC-1', 40, ?)"),
             {now});
    test::OpenedForm<TfrmWipCtrl> form(*dm);
    // The form opens empty; rows are loaded only by the search button.
    EXPECT_EQ(form.rowCount(), 0);
    ASSERT_TRUE(form.BitBtn1Click());
    ASSERT_EQ(form.keysShown(), QVariantList({1}));
    // Each level is loaded from the current row of the level above, so the order is selected first
    // and then its step.
    form.grid()->setCurrentSourceRow(0);
    EXPECT_EQ(form.cellColour(0), QColor(Qt::red));
    ASSERT_EQ(form.detailModel()->rowCount(), 1);
    form.detailGrid()->setCurrentSourceRow(0);
    ASSERT_NE(form.subDetailModel(), nullptr);
    ASSERT_EQ(form.subDetailModel()->rowCount(), 1);
    // The machine name comes from the equipment row 20, reached through MAIN_ID of task 30.
    EXPECT_EQ(form.subDetailModel()->value(0, QStringLiteral("EquipName")).toString(), QStringLiteral("车床"));
    EXPECT_EQ(form.recordsGrid()->keys(), QVariantList({40}));
    EXPECT_EQ(form.barcodesGrid()->value(0, QStringLiteral("barCODE")).toString(), QStringLiteral("BC-1"));

    EXPECT_TRUE(edit(form, 1, QStringLiteral("MesMoniType"), QStringLiteral("6")));
    // Closing does two things here: it saves the pending reply and it refreshes the count in the
    // menu.
    EXPECT_TRUE(form.close());
    EXPECT_EQ(rows(QStringLiteral("SELECT MesMoniType FROM WIP_Main WHERE id = 1")), QStringList({"6"}));
    // Closing recounts the work list: the open order, not the proposal.
    EXPECT_EQ(rows(QStringLiteral("SELECT WORK_NUM FROM Menu WHERE Btn_lab = 'WIPCTRL'")), QStringList({"1"}));
}

} // namespace
