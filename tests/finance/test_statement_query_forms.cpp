// Finance's statement and open-item queries driven offscreen: their menu codes, the search
// the voucher forms start ("查看原始单据"), the jumps to the receipt and shipment queries, the
// receipt query's searched column, the open-item query's footers and its customer order
// number, and the money plan.
#include "../kit/KitFixture.h"
#include "OpenedForm.h"
#include "ReceivablesFixture.h"
#include "finance/FinanceForms.h"
#include "finance/statementqueries/StatementQueryForms.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/PagedQueryModel.h"
#include "purchasing/PurchasingForms.h"
#include "purchasing/queries/TfrmPOINVQRY.h"
#include "sales/SalesForms.h"
#include "sales/shipments/TfrmOMSNDQRY.h"
#include "shared/FormRegistry.h"
#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

using namespace tarn;
using namespace tarn::finance;

namespace {

// Runs Finance's query forms against rows that the tests write themselves, then checks the row
// counts, footers, labels and saved values that come back. The fixture registers the Finance,
// Purchasing and Sales forms in one registry and builds a fake shell on it, which the data module
// then uses for jumps between forms and for exports. Tests reach a form through its registry
// entry, through the shell by class name, or by building it directly on the data module. Rows have
// to be written before the search that should find them, and scripted operator answers before the
// click that asks for them.
class StatementQueryForms : public test::ReceivablesTest {
protected:
    // The base set-up can skip the test; then nothing here is built and the tear-down meets an
    // empty shell. Three modules are registered because the jumps from statement lines lead out of
    // Finance into the receipt and shipment queries.
    void SetUp() override
    {
        ReceivablesTest::SetUp();
        if (IsSkipped())
            return;
        finance::RegisterForms(registry);
        purchasing::RegisterForms(registry);
        sales::RegisterForms(registry);
        shell = std::make_unique<test::FakeShell>(*dm, registry);
        dm->SetShell(shell.get());
    }
    // The data module is told to forget the shell before the shell is destroyed, so it is not left
    // with a dangling pointer. The module may be null after a skipped set-up, hence the test;
    // resetting an empty unique_ptr does nothing.
    void TearDown() override
    {
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        ReceivablesTest::TearDown();
    }
    // An order of the customer with one line delivered on the day and on statement 1, `collected`
    // of its qty x price collected.
    void delivered(int id, const char* customer, double qty, double price, double collected, const char* poCode = "")
    {
        const QDateTime day(QDate(2024, 3, 1), QTime(10, 0));
        // One id is the key of the order, its line, the stock document, that document's line and
        // the statement line, so the rows belong together and a test must not repeat an id.
        // delivered(5, ...) gives order SO5 and stock document DL5.
        c().exec(QStringLiteral("INSERT INTO OM_So_Headers (id, ORDER_CODE, PURCHASE_ORDER_CODE, CURRENT_STATE) VALUES (?, ?, ?, '5')"),
                 {id, QStringLiteral("SO%1").arg(id), QString::fromLatin1(poCode)});
        // Ordered and shipped quantity are both qty, so nothing of the line is left to ship.
        c().exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, INV_ITEM_ID, ORDER_QUANTITY, SHIPPED_QUANTITY, UNIT_PRICE, "
                                "REQUESTED_DATE_CUR) VALUES (?, ?, 1, ?, ?, ?, ?)"),
                 {id, id, qty, qty, price, day});
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, OPERATE_TYPE, Transaction_type, DOC_CREATED_DATE, "
                                "CREATION_DATE, INV_DOC_CODE, VENDOR_CODE, vendor_name) VALUES (?, 'SO', 'O', ?, ?, ?, ?, '客户')"),
                 {id, day, day, QStringLiteral("DL%1").arg(id), QString::fromLatin1(customer)});
        // The price without tax is set to half the price, which keeps the two amounts apart in the
        // checks: one piece at 30 is 30 with tax and 15 without.
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, ITEM_CODE, SOURCE_LINE_ID, "
                                "QTY_FIN_AFFIRM, Price_Of_Unit_FIN, Price_Of_Unit_FIN_Notax) VALUES (?, ?, 1, 'P1', ?, ?, ?, ?)"),
                 {id, id, id, qty, price, price / 2});
        // MainID is fixed at 1, so the test has to write the head of statement 1 itself. DelNo
        // repeats the stock document's number, which links the statement line to its shipment.
        c().exec(QStringLiteral("INSERT INTO FnArInvoiceDetail (id, MainID, Line, sourceLineID, SendQty, Price, RecMoney, DelNo) "
                                "VALUES (?, 1, ?, ?, ?, ?, ?, ?)"),
                 {id, id, id, qty, price, collected, QStringLiteral("DL%1").arg(id)});
    }
    // Asks the shell for the form by class name. qobject_cast turns a form of another class into
    // null instead of a wrongly typed pointer.
    template <class Form> Form* opened(const char* className)
    {
        return qobject_cast<Form*>(shell->FormInstance(QString::fromLatin1(className)));
    }

    // Declared ahead of the shell that is built on it: members are destroyed in reverse order, so
    // the registry outlives the shell.
    FormRegistry registry;
    std::unique_ptr<test::FakeShell> shell;
};

TEST_F(StatementQueryForms, TheMenuCodesOpenTheQueries)
{
    // TfrmFNOMSOQRY stands under two codes, FNOMSOQRY and FNRNOPAYQRY; both entries must keep
    // leading to the same class and caption.
    const struct { const char* code; const char* cls; const char* caption; } forms[] = {
        {"FNPINVQRY", "TfrmFNPINVQRY", "应付结账单查询"}, {"FNPREVQRY", "TfrmFNPREVQRY", "付款单查询"},
        {"FNRINVQRY", "TfrmFNRINVQRY", "应收结账单查询"}, {"FNRREVQRY", "TfrmFNRREVQRY", "收款单查询"},
        {"FNPNOPAYQRY", "TfrmPoItemCheckDoc", "应付明细查询"}, {"FNOMSOQRY", "TfrmFNOMSOQRY", "应收明细查询"},
        {"FNRNOPAYQRY", "TfrmFNOMSOQRY", "应收明细查询"}, {"FNWIPQRY", "TfrmFNWIPQRY", "在制工单查询"},
        {"FNPOSCQRY", "TfrmFNPOSCQRY", "在途查询"}, {"MI906092", "TfrmFnMoneyPlan", "资金收支计划（单位：元）"},
    };
    for (const auto& f : forms) {
        SCOPED_TRACE(f.code);
        const FormEntry* entry = registry.Find(QString::fromLatin1(f.code));
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->className, QLatin1String(f.cls));
        // The unique_ptr destroys the form at the end of its round, before the next code is
        // opened.
        std::unique_ptr<QWidget> form(test::OpenedEntry(*dm, *entry));
        EXPECT_EQ(form->objectName(), QLatin1String(f.cls));
        EXPECT_EQ(form->windowTitle(), QString::fromUtf8(f.caption));
        // The cast proves that the form derives from the common query base, and gives access to
        // the search button checked below.
        auto* query = qobject_cast<TStatementQueryForm*>(form.get());
        ASSERT_TRUE(query);
        EXPECT_EQ(query->btnFind->text(), QStringLiteral("查询"));
    }
}

TEST_F(StatementQueryForms, TheVoucherFormsFindTheSourceDocumentOfEachStatementQuery)
{
    // The two payable statements differ in state, and API2 must be found in state 1 too. Only API1
    // gets a line, as its pop-up is the one tried further down.
    c().exec(QStringLiteral("INSERT INTO FnApInvoice (id, InvCode, curState) VALUES (1, 'API1', 3), (2, 'API2', 1)"));
    c().exec(QStringLiteral("INSERT INTO FnApInvoiceDetail (id, MainID, Line, PoRvNo) VALUES (11, 1, 1, 'RV1')"));
    c().exec(QStringLiteral("INSERT INTO FnApPay1 (id, PayCode, curState) VALUES (1, 'PAY1', 2), (2, 'PAY2', 2)"));
    arStatement(1, 1, QDateTime(QDate(2024, 3, 1), QTime(8, 0)), {});
    arStatement(2, 1, QDateTime(QDate(2024, 3, 1), QTime(8, 0)), {});
    delivered(5, "C01", 1, 10, 0);
    receipt(1, 1, 100);
    receipt(2, 1, 200);
    // Moves both receipts to 20 February, inside the receipt query's default range, which opens 60
    // days before 1 March.
    c().exec(QStringLiteral("UPDATE FnReceipt SET CREATION_DATE = ?"), {QDateTime(QDate(2024, 2, 20), QTime(9, 0))});
    const struct { const char* cls; const char* code; } sources[] = {
        {"TfrmFNPINVQRY", "API2"}, {"TfrmFNPREVQRY", "PAY1"}, {"TfrmFNRINVQRY", "ARI2"}, {"TfrmFNRREVQRY", "REC2"}};
    for (const auto& s : sources) {
        SCOPED_TRACE(s.cls);
        // The journal's entry: the form shown, the code invoked.
        ASSERT_TRUE(shell->ShowForm(QString::fromLatin1(s.cls), {}));
        auto* form = opened<ui::ListForm>(s.cls);
        ASSERT_TRUE(form);
        // Called by name through the meta-object, so findCode must remain a slot or Q_INVOKABLE
        // method taking one QString; otherwise invokeMethod returns false.
        ASSERT_TRUE(QMetaObject::invokeMethod(form, "findCode", Q_ARG(QString, QString::fromLatin1(s.code))));
        ASSERT_EQ(form->rowCount(), 1);
        // The account book's entry: the code put into edtCode and the search run.
        auto* box = form->findChild<QLineEdit*>(QStringLiteral("edtCode"));
        ASSERT_TRUE(box);
        // Drops the code before searching again. Two rows then come back, which shows that the
        // single row above was the result of the search and not of sparse data.
        box->clear();
        form->findChild<QToolButton*>(QStringLiteral("btnFind"))->click();
        EXPECT_EQ(form->rowCount(), 2); // a blank box: every document
    }
    // No message may have appeared in the whole loop; the last text is printed to tell which one
    // did.
    EXPECT_TRUE(op.shown().empty()) << op.lastText().toStdString();

    // The lines' pop-ups open the receipt and shipment queries on the line's document.
    auto* payable = opened<TfrmFNPINVQRY>("TfrmFNPINVQRY");
    payable->findCode(QStringLiteral("API1"));
    // The statement has to be the current row before its lines are counted, and the line has to be
    // current before N1Click, because the pop-up works on that line.
    payable->grid()->setCurrentSourceRow(0);
    ASSERT_EQ(payable->detailModel()->rowCount(), 1);
    payable->detailGrid()->setCurrentSourceRow(0);
    EXPECT_EQ(payable->N1->text(), QStringLiteral("查询采购入库单"));
    // True although the receipt query comes up with no rows, so the result does not tell whether
    // the document was found.
    ASSERT_TRUE(payable->N1Click());
    auto* receipts = opened<purchasing::TfrmPOINVQRY>("TfrmPOINVQRY");
    ASSERT_TRUE(receipts);
    EXPECT_EQ(receipts->rowCount(), 0); // the receipt lines of RV1: none written here

    auto* receivable = opened<TfrmFNRINVQRY>("TfrmFNRINVQRY");
    receivable->findCode(QStringLiteral("ARI1"));
    receivable->grid()->setCurrentSourceRow(0);
    ASSERT_EQ(receivable->detailModel()->rowCount(), 1);
    receivable->detailGrid()->setCurrentSourceRow(0);
    ASSERT_TRUE(receivable->N1Click());
    auto* shipments = opened<sales::TfrmOMSNDQRY>("TfrmOMSNDQRY");
    ASSERT_TRUE(shipments);
    // The one shipment is DL5, written by delivered(5, ...) and reached through the DelNo of the
    // line on statement 1.
    EXPECT_EQ(shipments->rowCount(), 1);
}

TEST_F(StatementQueryForms, AReceiptSearchKeepsTheLabelOfAColumnOtherThanNumberOrCustomer)
{
    receipt(1, 1, 1250);
    receipt(2, 1, 300);
    c().exec(QStringLiteral("UPDATE FnReceipt SET CREATION_DATE = ?"), {QDateTime(QDate(2024, 2, 20), QTime(9, 0))});
    test::OpenedForm<TfrmFNRREVQRY> form(*dm);
    // With 29 days in February 2024, the range starts on 1 January; the receipts of 20 February
    // fall inside it.
    EXPECT_EQ(form.DateTimePicker1->date(), QDate(2024, 3, 1).addDays(-60));
    EXPECT_EQ(form.lblField->text(), QStringLiteral("客户编码："));
    form.gridTitleClick(QStringLiteral("RecCode"));
    EXPECT_EQ(form.lblField->text(), QStringLiteral("收款单号:"));
    // Money becomes the searched column, but the label keeps its previous text, so the label
    // cannot be used to tell which column is searched.
    form.gridTitleClick(QStringLiteral("Money"));
    EXPECT_EQ(form.lblField->text(), QStringLiteral("收款单号:"));
    EXPECT_EQ(form.searchedColumn(), QStringLiteral("Money"));
    // Amounts are matched by part of their digits: 125 occurs in 1250 but not in 300, which leaves
    // REC1.
    form.edtCode->setText(QStringLiteral("125"));
    form.btnFindClick();
    ASSERT_EQ(form.rowCount(), 1);
    EXPECT_EQ(form.valueOfRow(0, QStringLiteral("RecCode")).toString(), QStringLiteral("REC1"));
    form.gridTitleClick(QStringLiteral("CREATION_DATE")); // not searched by: the search stays
    EXPECT_EQ(form.searchedColumn(), QStringLiteral("Money"));
}

TEST_F(StatementQueryForms, TheOpenItemQueryShowsItsFootersAndFillsInAMissingCustomerOrderNumber)
{
    // Amount, collected and open per order: order 1 has 100, 100, 0; order 2 has 100, 40, 60;
    // order 3 has 30, 10, 20. The footers below are sums of these.
    arStatement(1, 1, QDateTime(QDate(2024, 3, 1), QTime(8, 0)), {});
    delivered(1, "C01", 2, 50, 100, "PO-A"); // collected in full
    delivered(2, "C01", 2, 50, 40);
    delivered(3, "C02", 1, 30, 10, "PO-C");
    test::OpenedForm<TfrmFNOMSOQRY> form(*dm);
    // The default range begins on the delivery day, so the rows stamped 10:00 on 1 March are found
    // without changing the dates.
    EXPECT_EQ(form.DateTimePicker1->date(), QDate(2024, 3, 1));
    EXPECT_EQ(form.DateTimePicker2->date(), QDate(2024, 3, 2));
    EXPECT_EQ(form.ckb_ShowAll->toolTip(), QStringLiteral("显示已核消内容（选）"));
    form.btnFindClick();
    ASSERT_EQ(form.rowCount(), 2);
    // Order 1 has nothing left to collect and is left out: 100 + 30 = 130 and 40 + 10 = 50.
    // Despite its name, SHIP_METHOD_ACT carries the open amount, 60 + 20 = 80.
    EXPECT_EQ(form.footer(QStringLiteral("MoneyAll")), QStringLiteral("130.00"));
    EXPECT_EQ(form.footer(QStringLiteral("RecMoney")), QStringLiteral("50.00"));
    EXPECT_EQ(form.footer(QStringLiteral("SHIP_METHOD_ACT")), QStringLiteral("80.00"));
    // Order 1 now returns as the third row but adds 100 - 100 = 0, so the open total stays at 80.
    form.ckb_ShowAll->setChecked(true);
    form.btnFindClick();
    ASSERT_EQ(form.rowCount(), 3);
    EXPECT_EQ(form.footer(QStringLiteral("SHIP_METHOD_ACT")), QStringLiteral("80.00"));
    form.edtVencode->setCode(QStringLiteral("C02"));
    form.btnFindClick();
    ASSERT_EQ(form.rowCount(), 1);
    EXPECT_EQ(form.footer(QStringLiteral("MoneyAll_Notax")), QStringLiteral("15.00"));

    // A row with an order number: said, nothing asked.
    form.grid()->setCurrentSourceRow(0);
    // Order 3 already has PO-C, so the click is refused with a message and needs no scripted
    // answer.
    EXPECT_FALSE(form.SpeedButton3Click());
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmOrderSend"), QStringLiteral("MSG08")));
    form.edtVencode->clear();
    form.ckb_ShowAll->setChecked(false);
    form.btnFindClick();
    ASSERT_EQ(form.rowCount(), 2);
    // Orders 2 and 3 are left and their sequence is not relied on; the row without an order number
    // is found by its orderID.
    const int row = form.valueOfRow(0, QStringLiteral("orderID")).toInt() == 2 ? 0 : 1;
    form.grid()->setCurrentSourceRow(row);
    // An empty answer writes nothing; a number confirmed is written.
    op.answerText(QStringLiteral("  "));
    EXPECT_FALSE(form.SpeedButton3Click());
    op.answerText(QStringLiteral("PO-B"));
    // The number is typed but the confirmation refused, so the click returns false and order 2
    // stays as it was.
    op.answerConfirm(false);
    EXPECT_FALSE(form.SpeedButton3Click());
    EXPECT_EQ(text(QStringLiteral("SELECT PURCHASE_ORDER_CODE FROM OM_So_Headers WHERE id = 2")), QString());
    form.grid()->setCurrentSourceRow(row);
    op.answerText(QStringLiteral(" PO-B "));
    op.answerConfirm(true);
    // The blanks around the typed number are cut off before it is stored: " PO-B " is saved as
    // PO-B.
    EXPECT_TRUE(form.SpeedButton3Click());
    EXPECT_EQ(text(QStringLiteral("SELECT PURCHASE_ORDER_CODE FROM OM_So_Headers WHERE id = 2")), QStringLiteral("PO-B"));
}

TEST_F(StatementQueryForms, TheMoneyPlanZeroesEmptyLabourPricesAndListsTheMonths)
{
    c().exec(QStringLiteral("INSERT INTO OM_So_Headers (id, CURRENT_STATE) VALUES (1, '5')"));
    // Requested dates in March and April give the plan its two rows. Each line has one of four
    // pieces shipped at 10, hence 10 in soSendMny.
    c().exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, ORDER_QUANTITY, SHIPPED_QUANTITY, UNIT_PRICE, REQUESTED_DATE_CUR) "
                            "VALUES (1, 1, 4, 1, 10, ?), (2, 1, 4, 1, 10, ?)"),
             {QDateTime(QDate(2024, 3, 5), QTime(0, 0)), QDateTime(QDate(2024, 4, 5), QTime(0, 0))});
    // Emptied on purpose: the later count expects a 0 here, so using the plan also writes to the
    // item table.
    c().exec(QStringLiteral("UPDATE inv_items SET INV_PRICE_UNIT_PERSON = NULL, INV_PRICE_UNIT_OTHER = NULL WHERE ID = 3"));
    test::OpenedForm<TfrmFnMoneyPlan> form(*dm);
    form.btnFindClick();
    ASSERT_EQ(form.rowCount(), 2);
    EXPECT_DOUBLE_EQ(form.valueOfRow(0, QStringLiteral("soSendMny")).toDouble(), 10);
    EXPECT_DOUBLE_EQ(form.valueOfRow(1, QStringLiteral("AllDif")).toDouble(), 40);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items WHERE ID = 3 AND INV_PRICE_UNIT_PERSON = 0")), 1);
    // The form is built on the data module alone, yet its export arrives in the fake shell,
    // because the set-up gave the module that shell.
    form.findChild<QToolButton*>(QStringLiteral("btnExport"))->click();
    ASSERT_EQ(shell->exports.size(), 1u);
    EXPECT_EQ(shell->exports.front().title, QStringLiteral("资金收支计划（单位：元）"));
}

TEST_F(StatementQueryForms, InTransitListsPurchaseAndSubcontractTabs)
{
    c().exec(QStringLiteral("INSERT INTO PO_HEADERS_ALL (id, VENDOR_CODE, VENDOR_NAME, STATUS_CODE) VALUES (1, '0100', '甲厂', '5')"));
    c().exec(QStringLiteral("INSERT INTO PO_LINE_ALL (id, HEADER_ID, ITEM_CODE, QUANTITY_COMMITTED, QTY_RECEIVED) VALUES (1, 1, 'P1', 5, 1)"));
    c().exec(QStringLiteral("INSERT INTO SC_HEADERS_ALL (id, VENDOR_CODE, VENDOR_NAME, STATUS_CODE) VALUES (1, 'A10', '乙厂', '6')"));
    // Header 1 exists in both the purchase and the subcontract tables; the two sets of rows are
    // kept apart by their tables, not by their ids.
    c().exec(QStringLiteral("INSERT INTO SC_LINE_ALL (id, HEADER_ID, ITEM_CODE, QUANTITY, QUANTITY_COMMITTED, QTY_RECEIVED) "
                            "VALUES (1, 1, 'S1', 3, 3, 0), (2, 1, 'S2', 3, 3, 0)"));
    test::OpenedForm<TfrmFNPOSCQRY> form(*dm);
    QStringList tabs;
    for (int i = 0; i < form.resultPages()->count(); ++i)
        tabs << form.resultPages()->tabText(i);
    EXPECT_EQ(tabs, (QStringList{QStringLiteral("采购在途"), QStringLiteral("外协在途")}));
    form.btnFindClick();
    EXPECT_EQ(form.rowCount(), 1);
    // rowCount counts the purchase tab and resultRows the subcontract tab, and one click on search
    // fills both.
    EXPECT_EQ(form.resultRows()->rowCount(), 2);
    // The vendor filter applies to both tabs: 0100 has the purchase line, while the subcontract
    // lines belong to A10 and disappear.
    form.edtVencode->setCode(QStringLiteral("0100"));
    form.btnFindClick();
    EXPECT_EQ(form.rowCount(), 1);
    EXPECT_EQ(form.resultRows()->rowCount(), 0);
}

} // namespace
