/*
 * Fills the finance side of the demo company with receipts, statements and payments, and carries
 * some of them through the real finance classes. PayableDoc writes one stock document with its
 * lines and returns its ID. AddDemoPayables collects those IDs, confirms the chosen receipts,
 * builds statements from them and then transfers one statement and one payment to the ledger. The
 * order is binding: statements are made from confirmed receipts, and the transfer looks up a
 * statement already submitted. Documents, statements and payments go through the same TdmUpdata,
 * and a step that reports failure ends the run with an exception.
 */
#include "DemoPayables.h"
#include "DemoDay.h"
#include "DemoModule.h"
#include "finance/ListedDocs.h"
#include "finance/payables/FinConfirm.h"
#include "finance/payables/Payables.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/os/Operator.h"
#include "shared/TdmUpdata.h"
#include <QDir>
#include <stdexcept>

namespace tarn {

namespace {

// Written into COMMENT of each document made here and tested at the start of AddDemoPayables, so a
// changed text would let a company that already has these documents receive them a second time.
const char* const PayablesMark = "演示财务复核";

// One document line. Here price is the unit price with tax and noTax the one without, at a ratio
// of 1.17 throughout: 5.0 becomes 5.85 and 20.0 becomes 23.4.
struct PayableLine {
    QString item;
    // The three are filled by position in the braces, quantity first, then the taxed price, then
    // the untaxed one; swapping the last two would still compile.
    double qty, price, noTax;
};

// A stock document of the vendor (or customer) in '4' with its lines at the prices agreed.
int PayableDoc(TdmUpdata& dm, const char* opType, const char* txType, const QVariantList& partner,
               const QDateTime& when, const QList<PayableLine>& lines, int n)
{
    db::Connection& c = dm.Data_01();
    const int id = dm.GetNextID(QStringLiteral("inv_material_transactions_main"), QStringLiteral("ID"));
    // The number n is padded to three digits, so document 7 of 5 March 2024 becomes FR240305007.
    // The order and plan codes reuse everything after FR, giving PO240305007 and SN240305007. The
    // caller raises n for each document, which keeps codes apart even on the same day.
    const QString code = QStringLiteral("FR%1%2").arg(when.date().toString(QStringLiteral("yyMMdd"))).arg(n, 3, 10, QLatin1Char('0'));
    c.exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, OPERATE_TYPE, Transaction_type, CUR_STATE, "
                          "DOC_CREATED_DATE, CREATION_DATE, OPERATE_DOC_CODE, INV_DOC_CODE, Vendor_id, VENDOR_CODE, vendor_name, "
                          "PAY_TIME_LONG, PlanPrtCode_cst, COMMENT) VALUES (?, ?, ?, '4', ?, ?, ?, ?, ?, ?, ?, 30, ?, ?)"),
           QVariantList{id, QString::fromLatin1(opType), QString::fromLatin1(txType), when, when,
                        QString(QStringLiteral("PO") + code.mid(2)), code, partner.value(0), partner.value(1), partner.value(2),
                        QString(QStringLiteral("SN") + code.mid(2)), QString::fromUtf8(PayablesMark)});
    // Quantities and prices of the stock, department and finance stages all start equal, so a line
    // shows no difference until a caller alters one stage. The item's ID and name are selected
    // from inv_items by code; a code that is not there inserts no line and raises no error here.
    for (const PayableLine& l : lines) {
        const int lineId = dm.GetNextID(QStringLiteral("inv_material_transactions_Detail"), QStringLiteral("id"));
        c.exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, ITEM_CODE, ITEM_NAME, "
                              "Trans_QUANTITY, QTY_ACCEPT, QTY_DEPT_AFFIRM, QTY_FIN_AFFIRM, Price_Of_Unit_INV_Notax, "
                              "Price_Of_Unit_INV, Price_Of_Unit_DEPT_Notax, Price_Of_Unit_DEPT, Price_Of_Unit_FIN_Notax, "
                              "Price_Of_Unit_FIN, Price_of_Unit, CurrencyPrice_NoTax, Currency, ItemClass, DEPT_AFFIRM, "
                              "CREATION_DATE) SELECT ?, ?, ID, CODE, NAME, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'RMB', '1', 'Y', ? "
                              "FROM inv_items WHERE CODE = ?"),
               {lineId, id, l.qty, l.qty, l.qty, l.qty, l.noTax, l.price, l.noTax, l.price, l.noTax, l.price, l.price, l.noTax,
                when, l.item});
    }
    // The caller needs the ID to confirm the receipt or to alter its lines.
    return id;
}

} // namespace

void AddDemoPayables(db::Connection& conn)
{
    // Tested before the module is set up, so a repeated run changes nothing.
    if (DemoDocsMarked(conn, PayablesMark))
        return;
    const DemoDays days(conn);
    QuietOperator quiet;
    TdmUpdata dm(quiet, QDir::tempPath());
    // The module has to be attached to the connection and signed in before Data_01 and the finance
    // classes are used through it.
    AttachDemoModule(dm, conn, days.at(-1, 10));
    SignInDemoAccountant(dm);
    dm.GlobalParams().SetUserCode(QStringLiteral("admin"));
    db::Connection& c = dm.Data_01();

    const QList<QVariantList> vendors =
        DemoPartners(c, QStringLiteral("SELECT id, CODE, name FROM VENDOR_Detail WHERE id > 0 ORDER BY CODE LIMIT 3"));
    // MIN over no rows yields NULL, which becomes an empty string and is caught by the check
    // below.
    const QString bought = c.scalar(QStringLiteral("SELECT MIN(CODE) FROM inv_items WHERE ITEM_SOURCE_TYPE = 'PO' AND "
                                                   "INV_PRICE_UNIT > 0"))
                               .toString();
    const QString made = c.scalar(QStringLiteral("SELECT MIN(CODE) FROM inv_items WHERE ITEM_SOURCE_TYPE = 'SC'")).toString();
    const QVariantList customer =
        DemoPartners(c, QStringLiteral("SELECT id, CODE, NAME FROM CONSUMER_Detail ORDER BY CODE LIMIT 1")).value(0);
    // All three suppliers are indexed directly further down, so fewer than three must stop here.
    // An absent customer arrives as an empty list from value(0).
    if (vendors.size() < 3 || bought.isEmpty() || made.isEmpty() || customer.isEmpty())
        throw std::runtime_error("the demo payables lack vendors, items or a customer");

    // Receipts: the first two suppliers' confirmed by finance, the second's with a subcontracted
    // part; the third's waiting, one line priced apart from its order.
    int n = 0;
    QList<int> confirmed;
    // With the next receipt this makes 200 x 5.85 + 50 x 11.7 + 120 x 5.85 = 2457 with tax for the
    // first supplier, more than the 1500 payment that is transferred at the end.
    confirmed << PayableDoc(dm, "PO", "I", vendors[0], days.at(-12, 9), {{bought, 200, 5.85, 5.0}, {bought, 50, 11.7, 10.0}}, ++n);
    confirmed << PayableDoc(dm, "PO", "I", vendors[0], days.at(-9, 14), {{bought, 120, 5.85, 5.0}}, ++n);
    confirmed << PayableDoc(dm, "PO", "I", vendors[1], days.at(-11, 10), {{bought, 80, 23.4, 20.0}}, ++n);
    confirmed << PayableDoc(dm, "SC", "I", vendors[1], days.at(-8, 16), {{made, 40, 35.1, 30.0}}, ++n);
    const int waiting = PayableDoc(dm, "PO", "I", vendors[2], days.at(-3, 11), {{bought, 300, 2.34, 2.0}, {bought, 60, 4.68, 4.0}}, ++n);
    // Confirmed, left for the next statement.
    const int unlisted = PayableDoc(dm, "PO", "I", vendors[2], days.at(-2, 15), {{bought, 90, 2.34, 2.0}}, ++n);
    // The finance quantity 60 singles out the second line of the waiting receipt; the first has
    // 300. The department then stands at 58 pieces for 4.2 untaxed, against 60 for 4.0 in stock
    // and finance, which gives the line a difference in both quantity and price.
    c.exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET Price_Of_Unit_DEPT_Notax = 4.2, Price_Of_Unit_DEPT = 4.91, "
                          "QTY_DEPT_AFFIRM = 58 WHERE doc_ID = ? AND QTY_FIN_AFFIRM = 60"),
           {waiting});
    PayableDoc(dm, "PO", "O", vendors[0], days.at(-4, 10), {{bought, 20, 5.85, 5.0}}, ++n);
    PayableDoc(dm, "SO", "O", customer, days.at(-2, 9), {{bought, 10, 9.36, 8.0}}, ++n);
    // The waiting receipt, the purchase return and the sales delivery are left out on purpose of
    // this list, so they stay unconfirmed. The lines are flagged for finance before the document
    // itself is confirmed.
    for (int id : confirmed + QList<int>{unlisted}) {
        c.exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET FIN_AFFIRM = 'Y' WHERE doc_ID = ?"), {id});
        if (!finance::FinConfirm::ConfirmReceipt(dm, id))
            throw std::runtime_error("a demo receipt could not be confirmed");
    }

    // A statement of the second supplier submitted; the first's transferred to the ledger; the
    // third's confirmed receipt waits for its statement.
    for (int v : {0, 1}) {
        // Each supplier gets a fresh statement and key set, so nothing taken for the first carries
        // over to the second.
        finance::PayableStatement s(dm);
        finance::ListedDocSet kept;
        const QVariantList keys = finance::PayableStatement::ListReceipts(dm, kept, days.date(-40), days.date(0),
                                                                          vendors[v].value(1).toString());
        // The conditions run from left to right and stop at the first failure: receipts are taken,
        // the statement is built for the supplier's code, and only then is it submitted.
        if (!s.Take(keys) || !s.Build(vendors[v].value(1).toString()) || !s.Submit())
            throw std::runtime_error("a demo payable statement could not be made");
    }
    // The statement's ID is not kept by the loop above, so it is looked up again: the highest ID
    // of the first supplier in state 2, the state expected after Submit.
    const int transferred = c.scalar(QStringLiteral("SELECT MAX(id) FROM FnApInvoice WHERE SupplierID = ? AND curState = 2"),
                                     {vendors[0].value(0)})
                                .toInt();
    if (!finance::PayableTransfer::TransferStatement(dm, transferred))
        throw std::runtime_error("the demo payable statement could not be transferred");

    // Payments to the first supplier: one entered, one submitted for the transfer, and an
    // earlier one transferred to the ledger with its voucher and written off its statement.
    struct Payment { int state; double money; const char* text; int day; };
    // Keeps the ID of the first payment in the list, the 1500 one. Reordering the list would send
    // another payment to the ledger, and the first entry has to be one in state 2.
    int paid = 0;
    for (const Payment& p : {Payment{2, 1500, "电汇货款（已结转）", -3}, Payment{1, 1000, "下月付款", -1},
                             Payment{2, 2500, "电汇货款", -1}}) {
        const int id = dm.GetNextID(QStringLiteral("FnApPay1"), QStringLiteral("id"));
        // HaveUsedMoney starts at 0, as nothing of a new payment has been written off yet.
        c.exec(QStringLiteral("INSERT INTO FnApPay1 (id, PayCode, curState, SupplierID, SupplierCode, SupplierName, Money, "
                              "HaveUsedMoney, Description, CREATION_DATE, CREATED_BY) VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?, ?, 1)"),
               {id, dm.NextDocCodeDated(8022), p.state, vendors[0].value(0), vendors[0].value(1), vendors[0].value(2), p.money,
                QString::fromUtf8(p.text), days.at(p.day, 10)});
        if (!paid)
            paid = id;
    }
    if (!finance::SupplierPayment::TransferPayment(dm, paid))
        throw std::runtime_error("the demo payment could not be transferred");
    // The work counts are refreshed last, once all documents have reached their final states;
    // counted earlier they would miss the later steps.
    for (const char* code : {"FNPIINADT", "FNPORADT", "FINOUTDADT", "FNPINVIN", "FNPINVADT", "FNPREVIN", "FNPREVTOGL"})
        dm.RecountWorkNum(QString::fromLatin1(code));
}

} // namespace tarn
