// The payables forms driven offscreen as finance uses them: their menu codes and pages, the
// review's confirmation, a statement built, submitted and transferred, and a payment entered,
// submitted, transferred and written off.
#include "OpenedForm.h"
#include "PayablesFixture.h"
#include "finance/FinanceForms.h"
#include "finance/payables/PayableForms.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListForm.h"
#include "platform/ui/ListRowsModel.h"
#include "shared/TGlobalParams.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/RowInspector.h"
#include "shared/FormRegistry.h"
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace tarn;
using namespace tarn::finance;

namespace {

class PayableForms : public test::PayablesTest {
protected:
    // Gives the tab titles in page order, so one comparison checks both the wording and the order.
    static QStringList tabs(const QTabWidget& pages)
    {
        QStringList out;
        for (int i = 0; i < pages.count(); ++i)
            out << pages.tabText(i);
        return out;
    }
    static QToolButton* button(QWidget& form, const char* name)
    {
        return form.findChild<QToolButton*>(QString::fromLatin1(name));
    }
};

// Opens each form through the registry by its menu code, as the menu would, and checks the class
// name, the object name and the page titles. A renamed class or a reordered tab shows up here.
TEST_F(PayableForms, TheMenuCodesOpenTheForms)
{
    FormRegistry registry;
    finance::RegisterForms(registry);
    // An empty page list stands for a form whose tabs are not checked.
    const struct { const char* code; const char* cls; QStringList pages; } forms[] = {
        {"FNPIINADT", "TfrmInv_InDoc_FinAudit", {QStringLiteral("财务送货复核"), QStringLiteral("全部未复核项目")}},
        {"FNPINVIN", "TfrmFNINVINPUT", {QStringLiteral("待处理入库单"), QStringLiteral("新生成的结账单")}},
        {"FNPINVADT", "TfrmFNPINVADT", {QStringLiteral("待结转应付"), QStringLiteral("已结转应付"), QStringLiteral("已核消")}},
        {"FNPREVIN", "TfrmFnApPay", {}},
        {"FNPORADT", "TfrmPO_Out_FinFIRM_New", {}},
        {"FINOUTDADT", "TfrmInv_OutDoc_FinAudit_New1", {QStringLiteral("销售发货复核"), QStringLiteral("全部未复核项目")}},
        {"FNPREVTOGL", "TfrmFNApPayAdt", {QStringLiteral("待处理付款单"), QStringLiteral("已处理付款单")}},
    };
    for (const auto& f : forms) {
        SCOPED_TRACE(f.code);
        // Find gives a pointer, so the ASSERT ends the test on an unknown code before the entry is
        // read.
        const FormEntry* entry = registry.Find(QString::fromLatin1(f.code));
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->className, QLatin1String(f.cls));
        // The unique_ptr owns the opened form and destroys it at the end of each round, before the
        // next one opens.
        std::unique_ptr<QWidget> form(test::OpenedEntry(*dm, *entry));
        EXPECT_EQ(form->objectName(), QLatin1String(f.cls));
        if (!f.pages.isEmpty()) {
            // The tabs are reached through the PageHolder interface, so this one loop can handle
            // forms of different classes. The cast gives null for a form that does not offer it.
            auto* holder = qobject_cast<ui::PageHolder*>(form.get());
            ASSERT_TRUE(holder);
            EXPECT_EQ(tabs(*holder->tabs()), f.pages);
        }
    }
}

// Walks through the review: a query without a supplier is refused, a query with one narrows the
// list, and the current receipt is confirmed after its lines are ticked.
TEST_F(PayableForms, ReviewConfirmsTheCurrentReceipt)
{
    // Both receipts are in state "4", waiting for finance, but belong to different suppliers, so
    // the supplier filter has something to leave out.
    doc(1, 1, "PO", "I", "4", day, {{11, "P1", 2, 10, 9}});
    doc(2, 3, "PO", "I", "4", day, {{21, "P1", 2, 10, 9}});
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET ItemClass = '1'"));
    test::OpenedForm<TfrmInv_InDoc_FinAudit> form(*dm);
    EXPECT_EQ(form.cbxVendow()->count(), 3); // the empty entry and two suppliers
    // No supplier is chosen yet, so the query is refused with a message.
    EXPECT_FALSE(form.BitBtn1Click());
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInv_inDoc_POAudit"), QStringLiteral("MSG01")));
    // The entry is the supplier's code and name joined by two underscores, the form in which the
    // box takes its text.
    form.cbxVendow()->setEditText(QStringLiteral("0100__厂1"));
    ASSERT_TRUE(form.BitBtn1Click());
    ASSERT_EQ(form.docsPage()->rowCount(), 1);
    // The lines and their footer follow the current row. processEvents lets that happen before the
    // footer is read.
    form.docsPage()->grid()->setCurrentSourceRow(0);
    QApplication::processEvents();
    // The footer shows the value of the lines, 2 x 10, and not a sum of prices.
    EXPECT_EQ(form.footers().value(QStringLiteral("Price_Of_Unit_FIN")), QStringLiteral("20.00"));
    EXPECT_EQ(form.allPage()->rowCount(), 1);
    EXPECT_FALSE(form.BitBtn4Click()); // the line is not ticked
    form.btnAllSelClick();
    EXPECT_TRUE(form.BitBtn4Click());
    // State "5" is what the statement form lists, so the receipt has moved on to the next step.
    EXPECT_EQ(text(QStringLiteral("SELECT CUR_STATE FROM inv_material_transactions_main WHERE ID = 1")), QStringLiteral("5"));
    // The counter of the statement input goes to 1, as the other supplier's receipt is still
    // waiting in state "4".
    EXPECT_EQ(work(QStringLiteral("FNPINVIN")), 1);
}

TEST_F(PayableForms, ReturnsAndDeliveriesAreConfirmed)
{
    // The order type and the direction decide which form a document belongs to: "PO" going out is
    // a return to the supplier, "SO" going out a delivery to a customer.
    doc(1, 1, "PO", "O", "4", day, {{11, "P1", 5, 10, 9}});
    doc(2, 1, "SO", "O", "4", day, {{21, "P1", 1, 10, 9}});
    doc(3, 2, "SO", "O", "4", day, {{31, "P1", 1, 10, 9}});
    {
        // The block closes the returns form before the deliveries form is opened.
        test::OpenedForm<TfrmPO_Out_FinFIRM_New> form(*dm);
        ASSERT_EQ(form.rowCount(), 1);
        // The click returns the number of returns confirmed, so 0 means nothing was done and not
        // an error.
        EXPECT_EQ(form.btn_OKClick(), 0); // nothing ticked
        form.tickAll(true);
        EXPECT_EQ(form.btn_OKClick(), 1);
    }
    // Entered as 5, the returned quantity is stored as -5 on confirmation, so that it counts
    // against the receipts.
    EXPECT_EQ(number(QStringLiteral("SELECT QTY_FIN_AFFIRM FROM inv_material_transactions_Detail WHERE id = 11")), -5.0);
    test::OpenedForm<TfrmInv_OutDoc_FinAudit_New1> form(*dm);
    // Both deliveries are listed as soon as the form opens, while the return from above is not
    // among them.
    EXPECT_EQ(form.docsPage()->rowCount(), 2);
    form.cbxVendow()->setEditText(QStringLiteral("A10__厂2"));
    ASSERT_TRUE(form.BitBtn1Click());
    ASSERT_EQ(form.docsPage()->rowCount(), 1);
    form.cbxVendow()->setEditText(QString());
    ASSERT_TRUE(form.BitBtn1Click()); // an empty customer lists every delivery
    ASSERT_EQ(form.docsPage()->rowCount(), 2);
    // The row is looked up by key, so the test does not depend on the order of the list.
    form.docsPage()->grid()->setCurrentSourceRow(form.docsPage()->rowOfKey(2));
    QApplication::processEvents();
    // This footer holds a caption, 交货金额, and no figure.
    EXPECT_EQ(form.footers().value(QStringLiteral("Trans_QUANTITY")), QStringLiteral("交货金额"));
    EXPECT_TRUE(form.BitBtn4Click());
    EXPECT_EQ(text(QStringLiteral("SELECT CUR_STATE FROM inv_material_transactions_main WHERE ID = 2")), QStringLiteral("5"));
    // One delivery was confirmed; number 3 is still in state "4" and is not counted.
    EXPECT_EQ(work(QStringLiteral("FNRINVIN")), 1);
}

// Checks which columns finance may change on which tab, and that an accepted edit is in the
// database at once. The switch 201135 decides whether the currency price column exists.
TEST_F(PayableForms, FinanceEditsADeliverysContractQuantityFreightAndOrderPrices)
{
    doc(2, 1, "SO", "O", "4", day, {{21, "P1", 1, 10, 9}});
    // Edits row 0 the way a grid cell would. A false result means that the column is not there or
    // that the model refused the value.
    const auto edit = [](ui::PagedQueryModel* rows, const char* field, const QVariant& value) {
        const int column = rows->columnOf(QString::fromLatin1(field));
        return column >= 0 && rows->setData(rows->index(0, column), value, Qt::EditRole);
    };
    // Reads the line from the database and not from the model, so an edit kept in memory alone
    // would fail the check.
    const auto stored = [this](const char* field) {
        return c().scalar(QStringLiteral("SELECT %1 FROM inv_material_transactions_Detail WHERE id = 21").arg(QLatin1String(field)));
    };
    // The delivery is not confirmed in either round, so it is still listed when the form opens a
    // second time.
    for (const bool currency : {false, true}) {
        SCOPED_TRACE(currency ? "201135 on" : "201135 off");
        // The switch is set before the form is opened, so that the columns are built with it.
        dm->GlobalParams().SetSys201135(currency);
        test::OpenedForm<TfrmInv_OutDoc_FinAudit_New1> form(*dm);
        ASSERT_TRUE(form.BitBtn1Click());
        form.docsPage()->grid()->setCurrentSourceRow(0);
        QApplication::processEvents();
        ui::PagedQueryModel* lines = form.docsPage()->detailModel();
        ASSERT_EQ(lines->rowCount(), 1);
        EXPECT_EQ(lines->columnOf(QStringLiteral("CurrencyPrice_NoTax")) >= 0, currency);
        // With the switch on, just the presence of the column is checked; the edits are tried in
        // the round with it off.
        if (currency)
            continue;
        EXPECT_TRUE(edit(lines, "SOURCE_LINE_QTY", 12.0));
        EXPECT_TRUE(edit(lines, "SHIP_MONEY_ACT", 1.5));
        EXPECT_TRUE(edit(lines, "SHIP_CODE_ACT", QStringLiteral("SF-1")));
        EXPECT_EQ(stored("SOURCE_LINE_QTY").toDouble(), 12.0);
        EXPECT_EQ(stored("SHIP_MONEY_ACT").toDouble(), 1.5);
        EXPECT_EQ(stored("SHIP_CODE_ACT").toString(), QStringLiteral("SF-1"));
        // The order prices are corrected on the second tab only.
        EXPECT_FALSE(edit(lines, "Price_Of_Unit_INV", 11.0));
        // The model of the second tab, where the same line's order prices can be edited.
        ui::PagedQueryModel* all = form.allPage()->listRows();
        ASSERT_EQ(all->rowCount(), 1);
        EXPECT_TRUE(edit(all, "Price_Of_Unit_INV_Notax", 9.5));
        EXPECT_TRUE(edit(all, "Price_Of_Unit_INV", 11.0));
        EXPECT_EQ(stored("Price_Of_Unit_INV_Notax").toDouble(), 9.5);
        EXPECT_EQ(stored("Price_Of_Unit_INV").toDouble(), 11.0);
    }
}

// Takes one receipt through the two forms: the statement is built and submitted in the first, then
// found and transferred in the second.
TEST_F(PayableForms, StatementIsBuiltSubmittedAndTransferred)
{
    doc(1, 1, "PO", "I", "5", day, {{11, "P1", 3, 12, 10}});
    {
        test::OpenedForm<TfrmFNINVINPUT> form(*dm);
        // The range opens at the start of 2024, so the receipt is listed before anything has been
        // queried.
        EXPECT_EQ(form.DateTimePicker1()->date(), QDate(2024, 1, 1));
        EXPECT_EQ(form.receiptsPage()->rowCount(), 1);
        // Building is not allowed yet, although a receipt is listed: a query with a supplier has
        // to come first.
        EXPECT_FALSE(form.sendNewAllowed());
        // Part of the code is enough. "10" is found in 0100 as well as in A10, but just one of
        // them has a receipt here, so the statement still has a single supplier.
        form.edtVencode()->setText(QStringLiteral("10"));
        form.btnQryClick();
        EXPECT_TRUE(form.sendNewAllowed());
        ASSERT_TRUE(form.btnSendNewClick());
        // The form turns to the second tab, where the new statement is shown for completion before
        // it is submitted.
        EXPECT_EQ(form.tabs()->currentIndex(), 1);
        ASSERT_TRUE(form.headerInspector()->setFieldText(QStringLiteral("Description"), QStringLiteral("二月")));
        ASSERT_TRUE(form.btnAplyClick());
        EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmFNINVINPUT"), QStringLiteral("MSG02")));
        // The supplier box is emptied after a submit, so the next statement starts with a fresh
        // query.
        EXPECT_TRUE(form.edtVencode()->text().isEmpty());
    }
    EXPECT_EQ(text(QStringLiteral("SELECT Description FROM FnApInvoice WHERE curState = 2")), QStringLiteral("二月"));
    // Opened after the submit, so its first page already lists the new statement (state 2).
    test::OpenedForm<TfrmFNPINVADT> adt(*dm);
    ASSERT_EQ(adt.newPage()->rowCount(), 1);
    adt.newPage()->grid()->setCurrentSourceRow(0);
    EXPECT_TRUE(adt.BitBtn1Click());
    // The transferred statement leaves the first page and appears on the second without the form
    // being opened again.
    EXPECT_EQ(adt.newPage()->rowCount(), 0);
    EXPECT_EQ(adt.transferredPage()->rowCount(), 1);
}

// The statement is built from the receipts the query listed, not from what the boxes hold
// when "生成结账单" is clicked, nor from what another client confirmed since.
TEST_F(PayableForms, TheStatementTakesTheListedReceipts)
{
    // Receipt 1 is the one to be listed. Receipt 2 is of another supplier, and receipt 3 is of the
    // same supplier but not yet confirmed.
    doc(1, 1, "PO", "I", "5", day, {{11, "P1", 3, 11.7, 10}, {12, "P1", 1, 11.7, 10}});
    doc(2, 2, "PO", "I", "5", day, {{21, "P1", 5, 12, 10}});
    doc(3, 1, "PO", "I", "4", day, {{31, "P1", 2, 11.7, 10}});
    test::OpenedForm<TfrmFNINVINPUT> form(*dm);
    form.edtVencode()->setText(QStringLiteral("0100"));
    form.btnQryClick();
    ASSERT_EQ(form.receiptsPage()->rowCount(), 1);
    // From here on receipt 3 would match the query too. The statement must still leave it out, as
    // it was not listed.
    c().exec(QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = '5' WHERE ID = 3"));
    // Typed, not queried: another supplier, and a range without the listed receipt.
    form.edtVencode()->setText(QStringLiteral("A10"));
    form.DateTimePicker1()->setDate(day.date().addDays(1));
    // Typing in the boxes does not withdraw the permission given by the last query.
    EXPECT_TRUE(form.sendNewAllowed());
    ASSERT_TRUE(form.btnSendNewClick());
    // Supplier 0100 is the one that was queried; A10 is what the box holds now.
    EXPECT_EQ(form.statement().Header().value(0, QStringLiteral("SupplierCode")).toString().trimmed(), QStringLiteral("0100"));
    db::DataSet& lines = form.statement().Lines();
    // Both lines of receipt 1 and none of receipt 3.
    ASSERT_EQ(lines.rowCount(), 2);
    for (int r = 0; r < lines.rowCount(); ++r)
        EXPECT_EQ(lines.value(r, QStringLiteral("PoRvNo")).toString().trimmed(), QStringLiteral("RV1"));
    ASSERT_TRUE(form.btnAplyClick());
    EXPECT_EQ(text(QStringLiteral("SELECT nextDocCreateed FROM inv_material_transactions_main WHERE ID = 1")), QStringLiteral("Y"));
    // The mark that keeps a receipt off further statements must not be set on the two that were
    // left out.
    for (const char* other : {"2", "3"})
        EXPECT_TRUE(text(QStringLiteral("SELECT nextDocCreateed FROM inv_material_transactions_main WHERE ID = ")
                         + QLatin1String(other))
                        .isEmpty())
            << other;

    // More receipts than a page of the list, the list sorted by a title click after 查询 (which
    // reads its first page again), one receipt confirmed by another client meanwhile: the
    // statement holds every receipt 查询 listed and no other, by day and key.
    for (int id = 4; id <= 7; ++id)
        doc(id, 1, "PO", "I", "5", day, {{id * 10 + 1, "P1", 1, 11.7, 10}});
    doc(8, 1, "PO", "I", "4", day, {{81, "P1", 1, 11.7, 10}});
    // A second connection plays the other client, so its changes reach the form only through the
    // database.
    const std::unique_ptr<db::Connection> other = db->connect();
    // lines refers to the statement's own buffer, so this reads the current statement each time it
    // is called, also after a new build.
    const auto receipts = [&] {
        QStringList codes;
        for (int r = 0; r < lines.rowCount(); ++r)
            codes << lines.value(r, QStringLiteral("PoRvNo")).toString().trimmed();
        return codes;
    };
    ui::ListForm* list = form.receiptsPage();
    // Five receipts, 3 to 7, match the query, so with two rows a page the list holds only part of
    // them when the statement is built.
    list->listRows()->setPageSize(2);
    // The title row needs its real sizes for the mouse click below to hit the column.
    form.show();
    form.edtVencode()->setText(QStringLiteral("0100"));
    // Moved back to the day of the receipts, after the earlier step had set it one day later.
    form.DateTimePicker1()->setDate(day.date());
    form.btnQryClick();
    other->exec(QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = '5' WHERE ID = 8"));
    const int code = list->listRows()->columnOf(QStringLiteral("INV_DOC_CODE"));
    QHeaderView* titles = list->grid()->horizontalHeader();
    // Clicks the middle of the title INV_DOC_CODE. The x position comes from the view, so it holds
    // for a scrolled title row as well.
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                      QPoint(titles->sectionViewportPosition(code) + titles->sectionSize(code) / 2, titles->height() / 3));
    // Makes sure that the click sorted by the intended column; otherwise the following checks
    // would prove nothing about sorting.
    ASSERT_EQ(titles->sortIndicatorSection(), code);
    EXPECT_LT(list->rowOfKey(8), 0); // the list read again shows what 查询 listed
    ASSERT_TRUE(form.btnSendNewClick());
    // All five are on one day, so the key decides their order. Receipt 8, confirmed after the
    // query, is missing.
    EXPECT_EQ(receipts(), (QStringList{QStringLiteral("RV3"), QStringLiteral("RV4"), QStringLiteral("RV5"),
                                       QStringLiteral("RV6"), QStringLiteral("RV7")}));

    // A listed receipt another client put on a statement since: the submit writes nothing.
    other->exec(QStringLiteral("UPDATE inv_material_transactions_main SET nextDocCreateed = 'Y' WHERE ID = 5"));
    // One taken receipt stops the whole submit: the four others are not written either.
    EXPECT_FALSE(form.btnAplyClick());
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmFNINVINPUT"), QStringLiteral("MSG10")));
    // The one statement counted is that of the first part of the test.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FnApInvoice")), 1);
    // Receipt 1 from the first statement and receipt 5 from the other client. A submit that had
    // marked some receipts before failing would raise this number.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE nextDocCreateed = 'Y'")), 2);
    // Drops the refused statement, so that the IsBuilt check at the end speaks for the new attempt
    // alone.
    form.btnCancelClick();
    // Taken between 查询 and 生成结账单: nothing is built, rather than a statement without it.
    form.btnQryClick();
    other->exec(QStringLiteral("UPDATE inv_material_transactions_main SET nextDocCreateed = 'Y' WHERE ID = 6"));
    EXPECT_FALSE(form.btnSendNewClick());
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmFNINVINPUT"), QStringLiteral("MSG10")));
    EXPECT_FALSE(form.statement().IsBuilt());
}

// Enters a payment, has it refused for want of a supplier, completes and submits it, and then
// transfers it against an open statement.
TEST_F(PayableForms, PaymentIsEnteredAndWrittenOff)
{
    // A statement that owes 130, more than the payment of 100, so the payment is used up
    // completely.
    statement(5, 1, day, {60, 70});
    {
        test::OpenedForm<TfrmFnApPay> form(*dm);
        ASSERT_TRUE(form.lkpcbbVencode());
        ASSERT_TRUE(form.newDocument());
        EXPECT_TRUE(form.inspector()->setFieldText(QStringLiteral("Money"), QStringLiteral("100")));
        ASSERT_TRUE(form.saveDocument());
        // The answer is set before the call because the question comes up inside submitDocument.
        // It is set again for the second submit.
        op.answerConfirm(true);
        // Saving without a supplier is accepted, but submitting checks for one.
        EXPECT_FALSE(form.submitDocument()); // no supplier yet
        EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmFNINVINPUT"), QStringLiteral("MSG05")));
        ASSERT_TRUE(form.editDocument());
        // The code is entered through the lookup, which also fills in the supplier's id that the
        // query below looks for.
        ASSERT_TRUE(form.lkpcbbVencode()->commitText(QStringLiteral("0100")));
        QApplication::processEvents();
        ASSERT_TRUE(form.saveDocument());
        op.answerConfirm(true);
        ASSERT_TRUE(form.submitDocument());
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FnApPay1 WHERE curState = 2 AND SupplierID = 1 AND Money = 100")), 1);
    EXPECT_EQ(work(QStringLiteral("FNPREVTOGL")), 1);
    test::OpenedForm<TfrmFNApPayAdt> adt(*dm);
    ASSERT_EQ(adt.openPage()->rowCount(), 1);
    EXPECT_EQ(adt.BitBtn1Click(), 0); // nothing ticked
    // Ticks the payment directly in the database; the transfer goes by this mark and not by the
    // current row.
    c().exec(QStringLiteral("UPDATE FnApPay1 SET oPstate = 'Y'"));
    EXPECT_EQ(adt.BitBtn1Click(), 1);
    // The payment runs out on this statement, which brings it to state 4 although 30 of its 130
    // are still open.
    EXPECT_EQ(count(QStringLiteral("SELECT curState FROM FnApInvoice WHERE id = 5")), 4);
    EXPECT_EQ(adt.openPage()->rowCount(), 0);
    // The page of handled payments is filled by its own query, first without a supplier and then
    // with one who has no payment.
    adt.BitBtn4Click();
    EXPECT_EQ(adt.donePage()->rowCount(), 1);
    adt.edtVencode()->setText(QStringLiteral("A10"));
    adt.BitBtn4Click();
    EXPECT_EQ(adt.donePage()->rowCount(), 0);
}

} // namespace
