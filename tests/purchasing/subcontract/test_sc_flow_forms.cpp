// The subcontract preparation, approval, confirmation and print lists offscreen on both
// databases: what each lists, the steps and their messages, the manual order dialog, the
// confirmation with its question, the prints and the search of the print list.
#include "OpenedForm.h"
#include "OtherFunction.h"
#include "../../kit/KitFixture.h"
#include "ItemPriceStandIn.h"
#include "ScFixture.h"
#include "platform/db/DayNumber.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "platform/ui/PagedQueryModel.h"
#include "platform/ui/RowInspector.h"
#include "purchasing/subcontract/TfrmScPR_New.h"
#include "purchasing/subcontract/flow/TfrmSC_FIRM_Cds.h"
#include "purchasing/subcontract/flow/TfrmSC_PrepareCds.h"
#include "purchasing/subcontract/flow/Tfrm_SCTECHPRN.h"
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

using namespace tarn;
using namespace tarn::purchasing;

namespace {

// Opens the subcontract lists offscreen and drives them through their click handlers, checking the
// stored states, the last message and the printed templates. A test inserts its orders and lines
// first, because the forms read them on opening, and presets the answer to a question before the
// call that asks it. The orders share one vendor, VA, and their lines one item, A-1, whose bill
// and process steps the setup provides. Tests that print or open another form lend dm a local
// shell and take it back once the form is gone.
class ScFlowForms : public test::ScTest {
protected:
    void SetUp() override
    {
        ScTest::SetUp();
        if (IsSkipped())
            return;
        dm->GlobalParams().SetCanEdit(true);
        // A fixed day keeps the due marks independent of the clock; the due dates in the tests are
        // chosen around 1 June 2024.
        dm->GlobalParams().SetToday(db::ToDayNumber(QDateTime(QDate(2024, 6, 1), QTime(8, 0))));
        for (const char* code : {"SCPREPARE", "InvInSO", "InvOutSO"})
            menu(QString::fromLatin1(code));
        // Run 2 is the latest and run 1 the older one, which lets a test tell orders of the
        // current run from leftovers.
        run(1);
        run(2);
        item(1, QStringLiteral("A-1"), 0, {}, QStringLiteral("SC"));
        item(2, QStringLiteral("C-2"), 0, {}, QStringLiteral("PO"));
        flowVendor(5, QStringLiteral("VA"));
        quota(1, 5, 1, QStringLiteral("A-1"), 10, 11.3);
        c().exec(QStringLiteral("INSERT INTO detail (id, CODE, name, BUSINESS_TYPE) VALUES (31, 'B01', '李采购', '1')"));
        // A-1 is made of two C-2.
        c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, INV_ITEM_ID) VALUES (100, 0, 0, 1)"));
        // Two pieces per A-1, so confirming an order for 3 must produce a need of 6.
        c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, INV_ITEM_ID, INV_ITEM_CODE, NAME, "
                                "COMPONENT_QUANTITY) VALUES (101, 100, 1, 2, 'C-2', '物料C-2', 2)"));
        // The item reaches its bill through BOM_ID, and the process steps hang on the same bill
        // number 100.
        c().exec(QStringLiteral("UPDATE inv_items SET BOM_ID = 100 WHERE ID = 1"));
        // The ids run against the step numbers on purpose: id 1 is step 20 and id 2 is step 10, so
        // a list sorted by id would show P20 first.
        c().exec(QStringLiteral("INSERT INTO BOM_PDT_items_Technics (id, BOM_PDT_ID, SN_NUM, CODE, NAME) VALUES "
                                "(1, 100, 20, 'P20', '电镀'), (2, 100, 10, 'P10', '车削')"));
    }
    // Orders start unticked with opState N. The note carries the order code, which gives the print
    // list's search a distinct text for each order.
    void order(int id, const QString& state, int run, const QString& code, bool hand = false)
    {
        c().exec(QStringLiteral("INSERT INTO SC_HEADERS_ALL (id, VENDOR_ID, VENDOR_CODE, VENDOR_NAME, STATUS_CODE, MRP_ID, "
                                "opState, PO_CODE, FROM_TYPE_LOOKUP_CODE, NOTE_TO_AUTHORIZER) VALUES (?, 5, 'VA', '供应商VA', ?, ?, 'N', ?, ?, ?)"),
                 {id, state, run, code, hand ? QVariant(QStringLiteral("HAND")) : QVariant(), QString(QStringLiteral("说明") + code)});
    }
    // The requested and the committed quantity are the same, and the two prices differ (2.5
    // without tax, 3 with it) so that a total shows which one was used. The lead time in days is
    // subtracted from the due date for the due mark.
    void scLine(int id, int header, double qty, const QDateTime& due, int lead = 5)
    {
        c().exec(QStringLiteral("INSERT INTO SC_LINE_ALL (id, HEADER_ID, LINE_NUM, ITEM_ID, ITEM_CODE, ITEM_NAME, QUANTITY, "
                                "QUANTITY_COMMITTED, UNIT_PRICE, UNIT_PRICE_TAX, POR_RECEIVE_DATE, FULL_LEAD_TIME) "
                                "VALUES (?, ?, 1, 1, 'A-1', '物料A-1', ?, ?, 2.5, 3, ?, ?)"),
                 {id, header, qty, qty, due, lead});
    }
    // A NULL state reads as an empty string, which is how an order inserted without a state is
    // compared.
    QString scState(int id)
    {
        return c().scalar(QStringLiteral("SELECT COALESCE(STATUS_CODE, '') FROM SC_HEADERS_ALL WHERE id = ?"), {id}).toString();
    }
    // The key gives a source row, which has to be mapped to the view row before the shown model is
    // written. The tick goes in as a check state, as a click on the box would, and the result is
    // false if the model refuses it.
    bool tick(ui::ListForm& form, int id)
    {
        QAbstractItemModel* shown = form.grid()->model();
        const int row = form.rowOfKey(id);
        return shown->setData(shown->index(form.grid()->viewRow(row), form.listRows()->columnOf(QStringLiteral("opState"))),
                              Qt::Checked, Qt::CheckStateRole);
    }
};

TEST_F(ScFlowForms, PreparationListsTheRunAndManualOrdersMarksTheDueAndPassesTheTickedOn)
{
    const QDateTime far(QDate(2024, 7, 1), QTime(0, 0));
    order(1, QStringLiteral("PREPARE"), 2, QStringLiteral("SC1"));
    scLine(1, 1, 4, QDateTime(QDate(2024, 6, 6), QTime(0, 0))); // 6-5 days <= 1 June + 0.6: due
    // An order without a state is listed along with those in PREPARE. Its line is due on 1 July,
    // and 5 days earlier is still well after today, so it is not marked.
    order(2, QString(), 2, QStringLiteral("SC2"));
    scLine(2, 2, 1, far);
    order(3, QStringLiteral("PREPARE"), 1, QStringLiteral("SC3"), true); // manual order of an older run
    scLine(3, 3, 1, far);
    order(4, QStringLiteral("PREPARE"), 1, QStringLiteral("SC4")); // an older run's
    scLine(4, 4, 1, far);
    // Already past preparation, so it must stay out although it belongs to the latest run.
    order(6, QStringLiteral("2"), 2, QStringLiteral("SC6"));
    scLine(6, 6, 1, far);

    test::OpenedForm<TfrmSC_PrepareCds> form(*dm);
    form.show();
    QStringList keys;
    for (int row = 0; row < form.rowCount(); ++row)
        keys << form.keyOfRow(row).toString();
    // The keys are sorted because only membership is checked here, not the order of the list.
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"1", "2", "3"}));
    EXPECT_EQ(form.valueOfRow(form.rowOfKey(1), QStringLiteral("DUE")).toString(), u"Y");
    EXPECT_EQ(form.valueOfRow(form.rowOfKey(2), QStringLiteral("DUE")).toString(), u"N");

    // The detail grid and the inspector show the current order, so the row is set before either is
    // read.
    form.grid()->setCurrentSourceRow(form.rowOfKey(1));
    const int untaxed = form.detailModel()->columnOf(QStringLiteral("UNIT_PRICE"));
    const int qty = form.detailModel()->columnOf(QStringLiteral("QUANTITY_COMMITTED"));
    EXPECT_EQ(form.detailGrid()->totalTexts().value(qty), QStringLiteral("总金额"));
    // 4 pieces at 2.5 make 10.00; the taxed price would give 12.00. The label sits under the
    // quantity column and the amount under the price column.
    EXPECT_EQ(form.detailGrid()->totalTexts().value(untaxed).trimmed(), QStringLiteral("10.00"));
    form.pages()->setCurrentIndex(form.pages()->count() - 1);
    EXPECT_EQ(form.pages()->tabText(form.pages()->currentIndex()), QStringLiteral("外协单内容"));
    EXPECT_EQ(form.rowInspector()->fieldText(QStringLiteral("PO_CODE")), QStringLiteral("SC1"));

    // Nothing ticked: said, nothing moves.
    EXPECT_EQ(form.btn_OKClick(), 0);
    EXPECT_EQ(op.lastText(), msg("frmSC_Prepare", "MSG01"));
    ASSERT_TRUE(tick(form, 1));
    ASSERT_TRUE(tick(form, 3));
    // Only the ticked orders move. Order 2 is listed but unticked and keeps its empty state, and
    // the approval counter rises by one for each order passed on.
    EXPECT_EQ(form.btn_OKClick(), 2);
    EXPECT_EQ(scState(1), u"2");
    EXPECT_EQ(scState(3), u"2");
    EXPECT_EQ(scState(2), u"");
    EXPECT_EQ(workNum(QStringLiteral("SCApprove")), 2);
}

TEST_F(ScFlowForms, ManualOrderChecksItsFieldsAndACancelGivesTheCodeBack)
{
    // The right to add is set before the form opens, since the button's state is checked as soon
    // as it shows.
    dm->GlobalParams().SetCanAdd(true);
    order(1, QStringLiteral("PREPARE"), 2, QStringLiteral("SC1"));
    scLine(1, 1, 4, QDateTime(QDate(2024, 7, 1), QTime(0, 0)));
    test::OpenedForm<TfrmSC_PrepareCds> form(*dm);
    form.show();
    EXPECT_TRUE(form.btnNewOrder->isEnabled());
    // The dialog belongs to the preparation: a function without its rights opened since changes nothing.
    test::OpenAnotherFunction(*dm, false, false, false);

    TfrmScNewOrder* dialog = form.btnNewOrderClick();
    ASSERT_TRUE(dialog);
    // The code is remembered to show below that a cancelled order leaves no gap in the numbering.
    const QString first = dialog->Data().header().value(0, QStringLiteral("PO_CODE")).toString();
    EXPECT_TRUE(first.startsWith(QStringLiteral("SC")));
    EXPECT_EQ(dialog->Data().header().value(0, QStringLiteral("FROM_TYPE_LOOKUP_CODE")).toString(), u"HAND");
    // A manual order is attached to the latest run, 2.
    EXPECT_EQ(dialog->Data().header().value(0, QStringLiteral("MRP_ID")).toInt(), 2);
    // Refused close: only save or cancel end it.
    EXPECT_FALSE(dialog->close());
    // Cancelling asks first, so the yes has to be in place before the click. Nothing of the order
    // may remain in the table afterwards.
    op.answerConfirm(true);
    ASSERT_TRUE(dialog->btnCloseClick());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SC_HEADERS_ALL WHERE FROM_TYPE_LOOKUP_CODE = 'HAND'")), 0);

    dialog = form.btnNewOrderClick();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->Data().header().value(0, QStringLiteral("PO_CODE")).toString(), first); // the code came back
    // No vendor, buyer or summary: MSG02, the dialog stays.
    EXPECT_FALSE(dialog->BitBtn3Click());
    EXPECT_EQ(op.lastText(), msg("frmScNewOrder", "MSG02"));
    // Header fields go in through the inspector by text, as a user would type them. Vendor and
    // buyer both match rows added in the setup.
    ASSERT_TRUE(dialog->inspector()->setFieldText(QStringLiteral("VENDOR_CODE"), QStringLiteral("VA")));
    ASSERT_TRUE(dialog->inspector()->setFieldText(QStringLiteral("AGENT_NAME"), QStringLiteral("李采购")));
    ASSERT_TRUE(dialog->inspector()->setFieldText(QStringLiteral("COMMENTS"), QStringLiteral("急件")));
    EXPECT_FALSE(dialog->BitBtn3Click());
    // With the header complete the check moves on to the lines, and an order without any is
    // refused with MSG03.
    EXPECT_EQ(op.lastText(), msg("frmScNewOrder", "MSG03"));
    ASSERT_TRUE(dialog->addLine());
    db::DataSet& lines = dialog->Data().lines();
    lines.setValue(0, QStringLiteral("ITEM_CODE"), QStringLiteral("A-1"));
    // Setting a value in the data does not run what leaving the cell would, so the exit handlers
    // are called by hand after each change.
    dialog->ItemCodeExit(0);
    // Emptied again so that the save is refused. The test never types a vendor item, yet V-A-1 is
    // stored in the end, because the exit handlers below fill it in.
    lines.setValue(0, QStringLiteral("VENDOR_ITEM_CODE"), QString());
    EXPECT_FALSE(dialog->BitBtn3Click()); // no quantity nor vendor item
    EXPECT_EQ(op.lastText(), msg("frmScNewOrder", "MSG04"));
    lines.setValue(0, QStringLiteral("QUANTITY_COMMITTED"), 6);
    dialog->QuantityExit(0);
    dialog->VendorItemExit(0);
    ASSERT_TRUE(dialog->BitBtn3Click());
    // The saved order starts in PREPARE, the first state of the flow, and so joins the preparation
    // list.
    EXPECT_EQ(cells(QStringLiteral("SELECT h.STATUS_CODE, l.LINE_NUM, l.QUANTITY_COMMITTED, l.VENDOR_ITEM_CODE FROM SC_HEADERS_ALL h "
                                   "JOIN SC_LINE_ALL l ON l.HEADER_ID = h.id WHERE h.FROM_TYPE_LOOKUP_CODE = 'HAND'")),
              QStringList{QStringLiteral("PREPARE/1/6/V-A-1")});

    // The line numbers run on in the next order while the form is open.
    dialog = form.btnNewOrderClick();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(dialog->inspector()->setFieldText(QStringLiteral("VENDOR_CODE"), QStringLiteral("VA")));
    ASSERT_TRUE(dialog->addLine());
    EXPECT_EQ(dialog->Data().lines().value(0, QStringLiteral("LINE_NUM")).toInt(), 2);
    op.answerConfirm(true);
    ASSERT_TRUE(dialog->btnCloseClick());
}

TEST_F(ScFlowForms, PriceHistoryOfTheCurrentLineWithTheSubcontractKind)
{
    FormRegistry registry;
    registry.Register(QStringLiteral("ITEMPOPRICE"), FormOf(QString::fromLatin1(ItemPoPriceClass), [](TdmUpdata&, QWidget* parent) {
                          return new test::ItemPriceStandIn(parent);
                      }));
    test::FakeShell shell(*dm, registry);
    // The shell is a local object and dm keeps only a pointer to it. The inner block makes the
    // form go first, while the shell is still set.
    dm->SetShell(&shell);
    {
        order(1, QStringLiteral("PREPARE"), 2, QStringLiteral("SC1"));
        scLine(1, 1, 4, QDateTime(QDate(2024, 7, 1), QTime(0, 0)));
        order(2, QStringLiteral("PREPARE"), 2, QStringLiteral("SC2")); // no lines
        test::OpenedForm<TfrmSC_PrepareCds> form(*dm);
        form.show();
        form.grid()->setCurrentSourceRow(form.rowOfKey(1));
        EXPECT_TRUE(form.N1Click());
        auto* prices = qobject_cast<test::ItemPriceStandIn*>(shell.FormInstance(QString::fromLatin1(ItemPoPriceClass)));
        ASSERT_TRUE(prices);
        EXPECT_EQ(prices->shownItem, QStringLiteral("A-1"));
        EXPECT_EQ(prices->shownKind, QStringLiteral("SC"));
        // An order without lines has no item whose prices could be shown, so the click reports it
        // and returns false.
        form.grid()->setCurrentSourceRow(form.rowOfKey(2));
        EXPECT_FALSE(form.N1Click());
        EXPECT_EQ(op.lastText(), msg("frmSC_PrepareCds", "MSG01"));
    }
    // Cleared before the local shell goes out of scope; otherwise dm would be left with a dangling
    // pointer.
    dm->SetShell(nullptr);
}

TEST_F(ScFlowForms, ApprovalSignsOrReturnsTheTicked)
{
    const QDateTime far(QDate(2024, 7, 1), QTime(0, 0));
    order(1, QStringLiteral("2"), 2, QStringLiteral("SC1"));
    scLine(1, 1, 1, far);
    order(2, QStringLiteral("2"), 2, QStringLiteral("SC2"));
    scLine(2, 2, 1, far);
    test::OpenedForm<TfrmSC_APPROVE_Cds> form(*dm);
    form.show();
    EXPECT_EQ(form.rowCount(), 2);
    // Approval only signs or returns: the lines cannot be edited and the button for manual orders
    // is hidden.
    EXPECT_TRUE(form.detailGrid()->isReadOnly());
    EXPECT_FALSE(form.btnNewOrder->isVisible());
    EXPECT_EQ(form.Approve(), 0);
    EXPECT_EQ(op.lastText(), msg("frmSC_APPROVE", "MSG01"));
    ASSERT_TRUE(tick(form, 1));
    // Signing moves an order from 2 to 4, where it waits for confirmation.
    EXPECT_EQ(form.Approve(), 1);
    EXPECT_EQ(scState(1), u"4");
    ASSERT_TRUE(tick(form, 2));
    // Returning sends the order back to PREPARE instead of on to 4, so it has to be prepared
    // again.
    EXPECT_EQ(form.btn_return_1Click(), 1);
    EXPECT_EQ(scState(2), u"PREPARE");
}

TEST_F(ScFlowForms, ConfirmationAsksWhilePurchasingIsOpenAndPrintsByTheTaxFlag)
{
    FormRegistry registry;
    test::FakeShell shell(*dm, registry);
    dm->SetShell(&shell);
    {
        const QDateTime far(QDate(2024, 7, 1), QTime(0, 0));
        order(1, QStringLiteral("4"), 2, QStringLiteral("SC1"));
        scLine(1, 1, 3, far);
        order(2, QStringLiteral("4"), 2, QStringLiteral("SC2"));
        scLine(2, 2, 1, far);
        // The flag is stored with a trailing blank, which the comparison has to tolerate. An order
        // flagged Y prints with ScPrintTemplate, one without the flag with ScPrintTemplateTax.
        c().exec(QStringLiteral("UPDATE SC_HEADERS_ALL SET Print_Order_tax = 'Y ' WHERE id = 2"));
        order(3, QStringLiteral("4"), 2, QStringLiteral("SC3")); // a line ordered at 0 only: purged
        scLine(3, 3, 0, far);
        menu(QStringLiteral("POPREPARE"));
        // One open piece of work on the purchasing menu entry is what makes the confirmation ask
        // its question.
        c().exec(QStringLiteral("UPDATE Menu SET WORK_NUM = 1 WHERE Btn_lab = 'POPREPARE'"));

        test::OpenedForm<TfrmSC_FIRM_Cds> form(*dm);
        form.show();
        // The purge has already run by the time the form shows, so order 3 is gone from the table
        // and not just hidden from the list.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SC_HEADERS_ALL WHERE id = 3")), 0);
        ASSERT_EQ(form.rowCount(), 2);

        // Order 2 is printed first, so prints[0] belongs to the flagged order and prints[1] to the
        // unflagged one.
        form.grid()->setCurrentSourceRow(form.rowOfKey(2));
        form.btnPrintClick();
        form.grid()->setCurrentSourceRow(form.rowOfKey(1));
        form.btnPrintClick();
        ASSERT_EQ(shell.prints.size(), 2u);
        EXPECT_EQ(shell.prints[0].name, QString::fromLatin1(ScPrintTemplate));
        EXPECT_EQ(shell.prints[1].name, QString::fromLatin1(ScPrintTemplateTax));
        EXPECT_EQ(shell.prints[1].detailRows, 1);
        // Order 1 is still current, so the designer opens the same template that its print used.
        op.answerConfirm(true);
        form.btnPrnDesignClick();
        ASSERT_EQ(shell.designs.size(), 1u);
        EXPECT_EQ(shell.designs[0].name, QString::fromLatin1(ScPrintTemplateTax));
        form.BitBtn4Click();
        ASSERT_EQ(shell.exports.size(), 1u);
        // The export title is the message text followed directly by the vendor's code and name.
        EXPECT_EQ(shell.exports[0].title, msg("frmSC_FIRM", "MSG04") + QStringLiteral("VA供应商VA"));

        // Answering No must leave everything as it was, with the order still in state 4.
        op.answerConfirm(false); // purchasing is open: No
        EXPECT_FALSE(form.btn_OKClick());
        EXPECT_EQ(scState(1), u"4");
        op.answerConfirm(true);
        EXPECT_TRUE(form.btn_OKClick());
        EXPECT_EQ(scState(1), u"5");
        // Confirming writes the material need of the line: 3 ordered times 2 per piece gives 6 of
        // C-2.
        EXPECT_EQ(cells(QStringLiteral("SELECT INV_ITEM_CODE, NEED_QTY FROM WIP_SubItems_ALL WHERE WIP_ID = 1")),
                  QStringList{QStringLiteral("C-2/6")});
        // Confirmation takes the current order without any tick, so order 2 is still waiting in
        // the list.
        EXPECT_EQ(form.rowCount(), 1);
    }
    dm->SetShell(nullptr);
}

TEST_F(ScFlowForms, PrintListShowsStepsAndMaterialAndSearchesBoundValues)
{
    FormRegistry registry;
    test::FakeShell shell(*dm, registry);
    dm->SetShell(&shell);
    {
        const QDateTime far(QDate(2024, 7, 1), QTime(0, 0));
        order(1, QStringLiteral("5"), 2, QStringLiteral("SC1"));
        scLine(1, 1, 3, far);
        DeclareAllocationBaseline([&] { // bare rows of a printed list: the check keeps their offset
            c().exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, dept_id, INV_ITEM_ID, INV_ITEM_CODE, NEED_QTY) "
                                    "VALUES (1, 1, -9, 2, 'C-2', 6), (2, 1, 3, 2, 'C-2', 99)"));
        });
        // State 6 is listed as well as 5, so the list holds orders 1, 2 and 12.
        order(2, QStringLiteral("6"), 2, QStringLiteral("SC2"));
        scLine(2, 2, 1, far);
        order(17, QStringLiteral("4"), 2, QStringLiteral("SC17")); // not firmed
        // The id 12 appears in no order code, so a search for 12 can only succeed through the id.
        // The order has no lines, which keeps it out of the searches by item.
        order(12, QStringLiteral("5"), 2, QStringLiteral("X'17"));

        test::OpenedForm<Tfrm_SCTECHPRN> form(*dm);
        form.show();
        EXPECT_EQ(form.rowCount(), 3);
        EXPECT_EQ(form.lblCap->text(), msg("frmPlan_Poqry", "MSG06"));
        form.grid()->setCurrentSourceRow(form.rowOfKey(1));
        form.pages()->setCurrentIndex(0);
        auto* steps = form.findChild<ui::GridView*>(QStringLiteral("Grid3"));
        auto* material = form.findChild<ui::GridView*>(QStringLiteral("wwDBGrid1"));
        ASSERT_TRUE(steps && material);
        EXPECT_EQ(form.pages()->tabText(0), QStringLiteral("工序"));
        ASSERT_EQ(steps->sourceModel()->rowCount(), 2);
        // P10 comes first although its row has the higher id.
        EXPECT_EQ(steps->sourceModel()->index(0, 1).data().toString(), QStringLiteral("P10")); // by step number
        form.pages()->setCurrentIndex(1);
        ASSERT_EQ(material->sourceModel()->rowCount(), 1); // the subcontract rows only
        // The 6 comes from the row with department -9. The row of department 3 shares the WIP_ID,
        // and its 99 must not show.
        EXPECT_EQ(material->sourceModel()->index(0, 3).data().toDouble(), 6);

        struct Case {
            const char* title; // the column clicked (order or line column)
            bool line;
            const char* input;
            int found;
        };
        // The search matches part of a text: A-1 finds the two orders whose item name is 物料A-1.
        // SC1 finds only one, because SC17 also contains it but is not firmed and so is never
        // listed.
        const Case cases[] = {
            {"PO_CODE", false, "SC1", 1},
            {"PO_CODE", false, "X'17", 1},         // a quote is a plain character
            {"PO_CODE", false, "12", 1},           // a whole number also finds the id: order 12
            {"NOTE_TO_AUTHORIZER", false, "说明SC2", 1},
            {"ITEM_NAME", true, "A-1", 2},
            {"ITEM_CODE", true, "Z", 0},
            {"COMMENTS", false, "", 3},            // not searchable: back to the vendor code, all
        };
        for (const Case& k : cases) {
            SCOPED_TRACE(k.input);
            // The title click chooses the column and the search that follows uses it, so the click
            // has to come before the button. Order and line columns have separate handlers, one
            // for each grid.
            if (k.line)
                form.Grid4TitleButtonClick(QString::fromLatin1(k.title));
            else
                form.Grid1TitleButtonClick(QString::fromLatin1(k.title));
            // The input is decoded as UTF-8 because one case contains Chinese text, which Latin-1
            // would turn into something no note contains.
            form.edtInput->setText(QString::fromUtf8(k.input));
            form.BitBtn1Click();
            EXPECT_EQ(form.rowCount(), k.found);
        }
        // The last case clicked COMMENTS, so this confirms the fallback by the field name and not
        // only by the number of rows.
        EXPECT_EQ(form.searchField(), QStringLiteral("VENDOR_CODE"));
        form.Grid4TitleButtonClick(QStringLiteral("UNIT_CODE"));
        EXPECT_EQ(form.lblCap->text(), msg("frmPlan_Poqry", "MSG12"));

        // An empty search lists all firmed orders again, so that order 1 can be made current for
        // the print.
        form.edtInput->clear();
        form.BitBtn1Click();
        form.grid()->setCurrentSourceRow(form.rowOfKey(1));
        form.btnPrintClick();
        ASSERT_EQ(shell.prints.size(), 1u);
        // Order 1 has no tax flag, so it gets the same template here as an unflagged order does at
        // confirmation.
        EXPECT_EQ(shell.prints[0].name, QString::fromLatin1(ScPrintTemplateTax));
    }
    dm->SetShell(nullptr);
}

} // namespace
