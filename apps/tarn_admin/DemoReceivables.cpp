/*
 * Builds a small receivables history by running finance's own classes over inserted rows. SoldDoc
 * writes and confirms deliveries, a statement per customer gathers the earlier ones and is
 * transferred, and a further statement stays submitted. DemoReceipt then writes receipts, of which
 * two are transferred and two wait. The order matters: statements list confirmed deliveries, and
 * the receipts follow the transferred statements. A single TdmUpdata carries connection, keys and
 * rates through all steps, and a failed step throws.
 */
#include "DemoReceivables.h"
#include "DemoDay.h"
#include "DemoModule.h"
#include "finance/payables/FinConfirm.h"
#include "finance/ListedDocs.h"
#include "finance/receivables/Receivables.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/os/Operator.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QDir>
#include <stdexcept>

namespace tarn {

namespace {

const char* const ReceivablesMark = "演示应收结账";

// One delivery line. price includes the tax and noTax does not, both in home currency; rate is the
// tax in percent, so 50 at 13 gives 56.5. An empty currency with currencyPrice 0 means a home
// sale; otherwise currencyPrice is the unit price in that currency.
struct SoldLine {
    double qty, price, noTax, rate;
    const char* currency;
    double currencyPrice;
};

// A sales delivery of the customer confirmed by its department, then by finance.
int SoldDoc(TdmUpdata& dm, const QVariantList& customer, const QString& item, const QDateTime& when,
            const QList<SoldLine>& lines, int n)
{
    db::Connection& c = dm.Data_01();
    const int id = dm.GetNextID(QStringLiteral("inv_material_transactions_main"), QStringLiteral("ID"));
    // The third delivery, dated 5 March 2024, becomes AR240305003. Dropping the first two letters
    // gives the matching order code SO240305003 and customer number PO-240305003.
    const QString code = QStringLiteral("AR%1%2").arg(when.date().toString(QStringLiteral("yyMMdd"))).arg(n, 3, 10, QLatin1Char('0'));
    c.exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, OPERATE_TYPE, Transaction_type, CUR_STATE, "
                          "DOC_CREATED_DATE, CREATION_DATE, OPERATE_DOC_CODE, INV_DOC_CODE, Vendor_id, VENDOR_CODE, vendor_name, "
                          "PAY_TIME_LONG, WipOutDocCode, COMMENT) VALUES (?, 'SO', 'O', '4', ?, ?, ?, ?, ?, ?, ?, 60, ?, ?)"),
           QVariantList{id, when, when, QString(QStringLiteral("SO") + code.mid(2)), code, customer.value(0), customer.value(1),
                        customer.value(2), QString(QStringLiteral("PO-") + code.mid(2)), QString::fromUtf8(ReceivablesMark)});
    for (const SoldLine& l : lines) {
        const int lineId = dm.GetNextID(QStringLiteral("inv_material_transactions_Detail"), QStringLiteral("id"));
        // Item key and name come from inv_items, so the code must exist there: an unknown one
        // inserts no line. Delivered, department and finance quantities are the same, which makes
        // the line confirmed in full.
        c.exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, ITEM_CODE, ITEM_NAME, "
                              "Trans_QUANTITY, QTY_DEPT_AFFIRM, QTY_FIN_AFFIRM, Price_Of_Unit_FIN_Notax, Price_Of_Unit_FIN, "
                              "OutTaxRate, Currency, CurrencyPrice_NoTax, DEPT_AFFIRM, FIN_AFFIRM, CREATION_DATE) "
                              "SELECT ?, ?, ID, CODE, NAME, ?, ?, ?, ?, ?, ?, ?, ?, 'Y', 'Y', ? FROM inv_items WHERE CODE = ?"),
               {lineId, id, l.qty, l.qty, l.qty, l.noTax, l.price, l.rate, QString::fromLatin1(l.currency), l.currencyPrice,
                when, item});
    }
    // Called once all lines are in, since it works on the whole document by its id.
    if (!finance::FinConfirm::ConfirmDelivery(dm, id))
        throw std::runtime_error("a demo delivery could not be confirmed");
    return id;
}

// Writes a receipt with nothing used yet and returns its id. State 1 is entered, 2 submitted. An
// empty currency means home money and stores 0 in OutTaxRate; for another currency that column
// takes the exchange rate from dm, not a tax.
int DemoReceipt(TdmUpdata& dm, const QVariantList& customer, int state, double money, const QString& currency,
                const QDateTime& when, const QString& note)
{
    const int id = dm.GetNextID(QStringLiteral("FnReceipt"), QStringLiteral("id"));
    dm.Data_01().exec(QStringLiteral("INSERT INTO FnReceipt (id, RecCode, curState, CustomerID, CustomerCode, CustomerName, Money, "
                                     "Currency, OutTaxRate, HaveUsedMoney, ChgeDefMny, Description, CREATION_DATE, CREATED_BY) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?, ?, 1)"),
                      {id, dm.NextDocCodeDated(8027), state, customer.value(0), customer.value(1), customer.value(2), money,
                       currency, currency.isEmpty() ? 0.0 : dm.GetExchangeRate(currency), note, when});
    return id;
}

} // namespace

void AddDemoReceivables(db::Connection& conn)
{
    if (DemoDocsMarked(conn, ReceivablesMark))
        return;
    const DemoDays days(conn);
    QuietOperator quiet;
    TdmUpdata dm(quiet, QDir::tempPath());
    AttachDemoModule(dm, conn, days.at(-1, 11));
    SignInDemoAccountant(dm);
    dm.GlobalParams().SetUserCode(QStringLiteral("admin"));
    db::Connection& c = dm.Data_01();
    // Returns id, code and name, in the positions SoldDoc and DemoReceipt read. An unknown code
    // gives an empty list, which the check below catches.
    const auto customerOf = [&c](const char* code) {
        return DemoPartners(c, QStringLiteral("SELECT id, CODE, NAME FROM CONSUMER_Detail WHERE CODE = ?"), {QString::fromLatin1(code)})
            .value(0);
    };
    const QVariantList home = customerOf("C001");
    const QVariantList usd = customerOf("C002");
    // The lowest code among priced items; with none, MIN yields null and the text is empty.
    const QString item = c.scalar(QStringLiteral("SELECT MIN(CODE) FROM inv_items WHERE INV_PRICE_UNIT > 0")).toString();
    if (home.isEmpty() || usd.isEmpty() || item.isEmpty())
        throw std::runtime_error("the demo receivables lack their customers or an item");

    // The home customer's deliveries in RMB with 13% VAT; the export customer's in USD without,
    // valued at the order's rate of 7.0, below today's: its receipts gain on the exchange.
    const double rate = 7.0;
    int n = 0;
    // n is raised for each delivery, which keeps the codes apart even on one date. This one comes
    // to 100 × 56.5 + 40 × 113 = 10170 with tax, the next to 3390.
    SoldDoc(dm, home, item, days.at(-20, 9), {{100, 56.5, 50, 13, "", 0}, {40, 113, 100, 13, "", 0}}, ++n);
    SoldDoc(dm, home, item, days.at(-15, 14), {{60, 56.5, 50, 13, "", 0}}, ++n);
    // 12.5 USD at 7.0 is 87.5 a piece, so 200 pieces are 2500 USD or 17500 in home currency.
    // Without tax both prices are equal.
    SoldDoc(dm, usd, item, days.at(-18, 10), {{200, 12.5 * rate, 12.5 * rate, 0, "USD", 12.5}}, ++n);
    SoldDoc(dm, usd, item, days.at(-12, 11), {{80, 30 * rate, 30 * rate, 0, "USD", 30}}, ++n);
    SoldDoc(dm, home, item, days.at(-5, 16), {{25, 113, 100, 13, "", 0}}, ++n);
    // Confirmed, left for the next statement of the export customer.
    SoldDoc(dm, usd, item, days.at(-2, 10), {{50, 12.5 * rate, 12.5 * rate, 0, "USD", 12.5}}, ++n);

    // Statements: each customer's earlier deliveries transferred to the ledger; the home
    // customer's latest submitted.
    c.exec(QStringLiteral("UPDATE inv_material_transactions_main SET opState = 'N' WHERE COMMENT = ?"),
           {QString::fromUtf8(ReceivablesMark)});
    // As the window builds them: 查询 with the customer's code ticks every delivery listed.
    const auto listed = [&](finance::ReceivableStatement& s, const QDate& from, const QDate& to, const QString& code) {
        finance::ListedDocSet kept;
        const QVariantList keys = finance::ReceivableStatement::ListDeliveries(dm, kept, from, to, code);
        // The result is held so that the kept list is forgotten whether or not the deliveries were
        // taken.
        const bool taken = s.Take(keys, kept.ticked(c));
        kept.forget(c);
        return taken;
    };
    // The range ends ten days back: it takes in the home deliveries of days -20 and -15 and the
    // USD ones of -18 and -12, and leaves those of -5 and -2.
    for (const QVariantList& customer : {home, usd}) {
        const QString code = customer.value(1).toString();
        finance::ReceivableStatement s(dm);
        // Taken, built, submitted, in that order; the first failure stops the rest.
        if (!listed(s, days.date(-40), days.date(-10), code) || !s.Build(code) || !s.Submit())
            throw std::runtime_error("a demo receivable statement could not be made");
        // The statement just submitted is the customer's newest, hence the highest id.
        const int id = c.scalar(QStringLiteral("SELECT MAX(id) FROM FnArInvoice WHERE CustomerID = ?"), {customer.value(0)}).toInt();
        if (!finance::ReceivableTransfer::TransferStatement(dm, id))
            throw std::runtime_error("a demo receivable statement could not be transferred");
    }
    {
        // The home customer's one delivery left.
        finance::ReceivableStatement s(dm);
        // The range now reaches today and so the delivery of day -5, 25 × 113 = 2825. No transfer
        // follows, which leaves this statement submitted.
        if (!listed(s, days.date(-40), days.date(0), home.value(1).toString()) || !s.Build(home.value(1).toString())
            || !s.Submit())
            throw std::runtime_error("the submitted demo receivable statement could not be made");
    }

    // Receipts: the home customer's part payment and the export customer's first USD transfer,
    // both written off; a home receipt submitted and a USD one entered wait.
    const int paid = DemoReceipt(dm, home, 2, 8000, QString(), days.at(-3, 10), QStringLiteral("电汇货款"));
    const int dollars = DemoReceipt(dm, usd, 2, 2600, QStringLiteral("USD"), days.at(-3, 15), QStringLiteral("Wire transfer"));
    for (int id : {paid, dollars})
        if (!finance::CustomerReceipt::Transfer(dm, id))
            throw std::runtime_error("a demo receipt could not be transferred");
    DemoReceipt(dm, home, 2, 3000, QString(), days.at(-1, 9), QStringLiteral("承兑汇票"));
    DemoReceipt(dm, usd, 1, 1500, QStringLiteral("USD"), days.at(-1, 10), QStringLiteral("Advance"));
    // Last, so that the counts include all the documents made above.
    for (const char* code : {"FNRINVIN", "FNRINVADT", "FNRREVIN", "FNRREVTOGL"})
        dm.RecountWorkNum(QString::fromLatin1(code));
}

} // namespace tarn
