/*
 * Carries a supplier's debt from confirmed receipts to the ledger and on to payment. A statement
 * is built in memory by Take, then Build, then Submit, each relying on what the one before left in
 * the object; Submit stores it with curState 2. The transfer books a stored statement as a
 * voucher, and a payment in state 2 is booked in the same way and then spent on the lines of
 * transferred statements. The curState columns drive the flow: the updates test the state they
 * expect, so a document that moved on meanwhile is refused. Amounts are summed and compared in
 * whole cents, and the stored changes of a step share one transaction.
 */
#include "finance/payables/Payables.h"
#include "finance/ListedDocs.h"
#include "finance/Statements.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "shared/StockDocs.h"
#include "shared/StockVoucher.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QSet>
#include <cmath>

namespace tarn::finance {

namespace {

// Section under which the message keys of statements, transfers and payments are looked up;
// EntryFault returns bare keys that Submit resolves here.
const char* const PayableSection = "frmFNINVINPUT";

// Counter-account roles of the payable postings.
enum PayableRoles { MaterialStock = 10, SubcontractCost = 25, Payable = 30, PaymentBank = 55, InputVat = 80, ScInTransit = 210 };

// Gives the text without showing it, for throwing as a DbError: the catch blocks then show it the
// same way as a database error.
QString PayableMsg(TdmUpdata& dm, const char* key)
{
    return dm.GetMsg(QString::fromLatin1(PayableSection), QString::fromLatin1(key));
}

void ShowPayable(TdmUpdata& dm, const char* key)
{
    dm.ShowMsg(QString::fromLatin1(PayableSection), QString::fromLatin1(key));
}

// The header of a voucher of the payables: statements (source type 1) and payments (2).
StockVoucher::Header PayableVoucher(const QString& sourceType, int sourceId, const QString& docCode)
{
    StockVoucher::Header vh;
    vh.description = QStringLiteral("应付系统转入");
    vh.sourceType = sourceType;
    vh.sourceId = sourceId;
    vh.sourceDocCode = docCode;
    return vh;
}

} // namespace

// --- Statements ----------------------------------------------------------------------------

QPair<QString, QVariantList> PayableStatement::ReceiptList(TdmUpdata& dm, const QDate& from, const QDate& to,
                                                           const QString& vendorCode)
{
    // The text and the values travel as a pair because the placeholders are bound by position:
    // from, to, then the supplier code if there is one. A condition added here needs its value
    // appended in the same order.
    db::Connection& conn = dm.Data_01();
    QString sql = QStringLiteral("SELECT * FROM inv_material_transactions_main WHERE OPERATE_TYPE IN ('PO','SC') "
                                 "AND CUR_STATE IN ('5') AND DOC_CREATED_DATE >= ? AND DOC_CREATED_DATE <= ? "
                                 "AND nextDocCreateed IS NULL");
    // Both bounds are inclusive, so the upper one is moved to the end of its day; at midnight it
    // would drop receipts made during the last day.
    QVariantList values{TdmUpdata::StartOfDay(QDateTime(from, QTime(0, 0))), TdmUpdata::EndOfDay(QDateTime(to, QTime(0, 0)))};
    const QString code = vendorCode.trimmed();
    if (!code.isEmpty()) {
        // Matches a part of the code, not the whole: "12" also finds "A123". The list can
        // therefore hold several suppliers, which Build refuses later.
        sql += QStringLiteral(" AND ") + conn.dialect().textPosition(QStringLiteral("VENDOR_CODE"), QStringLiteral("?"))
               + QStringLiteral(" > 0");
        values << code;
    }
    return {sql, values};
}

QVariantList PayableStatement::ListReceipts(TdmUpdata& dm, ListedDocSet& kept, const QDate& from, const QDate& to,
                                            const QString& vendorCode)
{
    const auto list = ReceiptList(dm, from, to, vendorCode);
    return kept.keep(dm.Data_01(), list.first, list.second, false);
}

// First step of a statement: fills receipts_, the rows that Build reads. The condition has to stay
// in line with the one in Submit's UPDATE, or receipts would be accepted here and refused there.
bool PayableStatement::Take(const QVariantList& keys)
{
    // As the receipts stand now, and only while they may still be listed (the submit's own
    // condition): a listed receipt that another statement took (or that left the list)
    // meanwhile refuses it, as the statement would not be what was listed.
    if (TakeListedDocs(dm_.Data_01(), QStringLiteral("nextDocCreateed IS NULL AND CUR_STATE = '5'"), keys, receipts_))
        return true;
    ShowPayable(dm_, "MSG10");
    return false;
}

// The order by id is what makes the statement's line numbers follow the receipt's own line order.
db::DataSet PayableStatement::LinesOf(int docId) const
{
    db::DataSet d;
    d.load(dm_.Data_01(), QStringLiteral("SELECT * FROM inv_material_transactions_Detail WHERE doc_ID = ? ORDER BY id"), {docId});
    return d;
}

// Second step: turns the taken receipts into one header and one line per receipt line, held in
// header_ and lines_. The rows reach the statement tables only in Submit, so Cancel can drop them
// without a database change.
bool PayableStatement::Build(const QString& vendorCode)
{
    if (receipts_.rowCount() == 0)
        return false;
    // The code passed in is only tested for being filled; the supplier written to the header comes
    // from the receipts themselves.
    if (vendorCode.trimmed().isEmpty()) {
        ShowPayable(dm_, "MSG01");
        return false;
    }
    // A statement is owed to one supplier.
    QSet<QString> suppliers;
    // Id and code are joined with a separator so that different pairs can't look alike: 1 and "23"
    // give "1|23", 12 and "3" give "12|3", where plain joining would give "123" for both.
    for (int r = 0; r < receipts_.rowCount(); ++r)
        suppliers.insert(receipts_.value(r, QStringLiteral("Vendor_id")).toString() + QLatin1Char('|')
                         + CellText(receipts_, r, "VENDOR_CODE"));
    if (suppliers.size() > 1) {
        ShowPayable(dm_, "MSG09");
        return false;
    }
    db::Connection& conn = dm_.Data_01();
    // Drawn before the buffers are touched: the lines need it as MainID, and a failure here leaves
    // whatever was built before unchanged.
    const int id = dm_.GetNextID(QStringLiteral("FnApInvoice"), QStringLiteral("id"));
    if (id <= 0)
        return false;
    // Empty buffers with the tables' columns: no stored row, whatever its key, comes along.
    header_.load(conn, QStringLiteral("SELECT * FROM FnApInvoice WHERE 1 = 0"));
    lines_.load(conn, QStringLiteral("SELECT * FROM FnApInvoiceDetail WHERE 1 = 0"));
    const int h = header_.appendRow();
    header_.setValue(h, QStringLiteral("id"), id);
    header_.setValue(h, QStringLiteral("InvCode"), dm_.NextDocCodeDated(8021));
    // The header shows the first receipt's term as text, 30.0 becoming "30" and null an empty
    // text. Due dates don't use it: each line counts from the term of its own receipt.
    const QVariant days = receipts_.value(0, QStringLiteral("PAY_TIME_LONG"));
    header_.setValue(h, QStringLiteral("Payment"), days.isNull() ? QString() : QString::number(days.toDouble()));
    header_.setValue(h, QStringLiteral("SupplierID"), receipts_.value(0, QStringLiteral("Vendor_id")));
    header_.setValue(h, QStringLiteral("SupplierCode"), CellText(receipts_, 0, "VENDOR_CODE"));
    header_.setValue(h, QStringLiteral("SupplierName"), CellText(receipts_, 0, "vendor_name"));
    header_.setValue(h, QStringLiteral("CREATION_DATE"), dm_.Today());
    header_.setValue(h, QStringLiteral("CREATED_BY"), dm_.GlobalParams().GetUserID());
    // Building again must start from an empty list, or Submit would try to claim receipts of the
    // earlier build too.
    docIds_.clear();
    int line = 0;
    for (int r = 0; r < receipts_.rowCount(); ++r) {
        const int docId = receipts_.value(r, QStringLiteral("ID")).toInt();
        docIds_ << docId;
        // Marks only the loaded copy. The stored receipt is claimed in Submit, so until then
        // another statement may still take it.
        receipts_.setValue(r, QStringLiteral("nextDocCreateed"), QStringLiteral("Y"));
        const QDateTime docDate = receipts_.value(r, QStringLiteral("DOC_CREATED_DATE")).toDateTime();
        // addDays needs whole days, so the term is rounded: 29.6 counts as 30. A receipt of 1
        // March with 30 days falls due on 31 March; one without a valid date leaves NdPayDate
        // unset.
        const int payDays = int(std::lround(CellNum(receipts_, r, "PAY_TIME_LONG")));
        const db::DataSet d = LinesOf(docId);
        for (int k = 0; k < d.rowCount(); ++k) {
            const int lineId = dm_.GetNextID(QStringLiteral("FnApInvoiceDetail"), QStringLiteral("id"));
            // Without an id for a line the whole draft is dropped, so that a statement missing
            // some of its lines can't be submitted.
            if (lineId <= 0) {
                Cancel();
                return false;
            }
            const int n = lines_.appendRow();
            lines_.setValue(n, QStringLiteral("id"), lineId);
            lines_.setValue(n, QStringLiteral("MainID"), id);
            lines_.setValue(n, QStringLiteral("Line"), ++line);
            lines_.setValue(n, QStringLiteral("POCode"), CellText(receipts_, r, "OPERATE_DOC_CODE"));
            lines_.setValue(n, QStringLiteral("SupplyNote"), CellText(receipts_, r, "PlanPrtCode_cst"));
            lines_.setValue(n, QStringLiteral("PoRvNo"), CellText(receipts_, r, "INV_DOC_CODE"));
            lines_.setValue(n, QStringLiteral("RecvDate"), receipts_.value(r, QStringLiteral("CREATION_DATE")));
            lines_.setValue(n, QStringLiteral("ItemCode"), CellText(d, k, "ITEM_CODE"));
            lines_.setValue(n, QStringLiteral("ItemName"), CellText(d, k, "ITEM_NAME"));
            lines_.setValue(n, QStringLiteral("CItemCode"), CellText(d, k, "CstItemCode"));
            lines_.setValue(n, QStringLiteral("LotNo"), CellText(d, k, "CstLotNo"));
            // Quantity and prices are copied at this moment. The transfer later refreshes
            // Price_NoTax from the receipt line, but books QcevQty and Price as they were stored
            // here.
            lines_.setValue(n, QStringLiteral("QcevQty"), CellNum(d, k, "QTY_FIN_AFFIRM"));
            lines_.setValue(n, QStringLiteral("Price"), CellNum(d, k, "Price_Of_Unit_FIN"));
            lines_.setValue(n, QStringLiteral("Price_NoTax"), CellNum(d, k, "Price_Of_Unit_FIN_Notax"));
            lines_.setValue(n, QStringLiteral("Currency"), CellText(d, k, "Currency"));
            if (docDate.isValid())
                lines_.setValue(n, QStringLiteral("NdPayDate"), docDate.addDays(payDays));
            // Running total paid on the line; WriteOffStatements raises it towards the owed
            // amount.
            lines_.setValue(n, QStringLiteral("Pay"), 0);
            // The link back to the receipt line, through which the transfer finds the current
            // no-tax price.
            lines_.setValue(n, QStringLiteral("sourceLineID"), d.value(k, QStringLiteral("id")));
            lines_.setValue(n, QStringLiteral("SoLineID"), d.value(k, QStringLiteral("SoLineID")));
            lines_.setValue(n, QStringLiteral("SOURCE_LINE_QTY"), d.value(k, QStringLiteral("SOURCE_LINE_QTY")));
        }
    }
    return true;
}

// Third step: stores the draft and claims its receipts. On failure the draft stays in memory, so
// the user can submit again or cancel.
bool PayableStatement::Submit()
{
    if (!IsBuilt())
        return false;
    db::Connection& conn = dm_.Data_01();
    // State 2 is the one TransferStatement asks for. It is set before the try because applyUpdates
    // writes the buffer as it stands.
    header_.setValue(0, QStringLiteral("curState"), 2);
    try {
        // Claims, header, lines and the work count of the transfer menu belong together: a throw
        // leaves before the commit, so no receipt stays claimed for a statement that was not
        // stored.
        db::Transaction tx(conn);
        // Each receipt is taken once: a receipt another statement took meanwhile refuses this one.
        for (int docId : docIds_)
            if (conn.exec(QStringLiteral("UPDATE inv_material_transactions_main SET nextDocCreateed = 'Y' "
                                         "WHERE ID = ? AND nextDocCreateed IS NULL AND CUR_STATE = '5'"),
                          {docId})
                != 1)
                throw db::DbError(PayableMsg(dm_, "MSG10"));
        header_.applyUpdates(conn, QStringLiteral("FnApInvoice"), {QStringLiteral("id")});
        lines_.applyUpdates(conn, QStringLiteral("FnApInvoiceDetail"), {QStringLiteral("id")});
        dm_.IncMenuWorkNum(conn, QStringLiteral("FNPINVADT"));
        tx.commit();
    } catch (const db::DbError& e) {
        // Back to null, as Build left it, since the draft was not submitted.
        header_.setValue(0, QStringLiteral("curState"), QVariant());
        dm_.Op().showError(e.message(), TdmUpdata::ProgramTitle());
        return false;
    }
    // The receipts go as well, unlike in Cancel: they are used up, and the next statement has to
    // begin with Take.
    header_ = db::DataSet();
    lines_ = db::DataSet();
    docIds_.clear();
    receipts_ = db::DataSet();
    ShowPayable(dm_, "MSG02");
    return true;
}

// Leaves receipts_ in place, so Build can run again on the same receipts without a new Take.
void PayableStatement::Cancel()
{
    header_ = db::DataSet();
    lines_ = db::DataSet();
    docIds_.clear();
}

// --- Transfer -------------------------------------------------------------------------------

double PayableTransfer::GetVendorTaxValue(TdmUpdata& dm, int vendorId)
{
    // The rate is a percentage, 13 meaning 13 %. A null reads as 0, which TransferStatement treats
    // as a supplier without a rate.
    return dm.Data_01().scalar(QStringLiteral("SELECT TAXVALUE FROM VENDOR_Detail WHERE id = ?"), {vendorId}).toDouble();
}

double PayableTransfer::GetStockLineFinNoTaxPrice(TdmUpdata& dm, int lineId)
{
    return dm.Data_01()
        .scalar(QStringLiteral("SELECT Price_Of_Unit_FIN_Notax FROM inv_material_transactions_Detail WHERE id = ?"), {lineId})
        .toDouble();
}

// Books one statement as a voucher: per line a cost and an input tax debit, for items not bought
// also a transit credit, and one payable credit for the whole. The debits equal the credits
// because the payable is the sum of the same owed cents that each line splits into net and tax.
bool PayableTransfer::TransferStatement(TdmUpdata& dm, int statementId)
{
    db::Connection& conn = dm.Data_01();
    db::DataSet st;
    // A first look without a lock, to refuse early and to fetch the supplier's data; the state is
    // tested again under the lock below.
    st.load(conn, QStringLiteral("SELECT * FROM FnApInvoice WHERE id = ? AND curState = 2"), {statementId});
    if (st.rowCount() == 0) {
        ShowPayable(dm, "MSG10");
        return false;
    }
    const QString supplierCode = CellText(st, 0, "SupplierCode");
    const QString supplierName = CellText(st, 0, "SupplierName");
    const QString invCode = CellText(st, 0, "InvCode");
    const double taxRate = GetVendorTaxValue(dm, st.value(0, QStringLiteral("SupplierID")).toInt());
    // The no-tax prices follow the receipts' current ones, even when the transfer fails; a line
    // without a no-tax price keeps none.
    conn.exec(QStringLiteral("UPDATE FnApInvoiceDetail SET Price_NoTax = COALESCE((SELECT d.Price_Of_Unit_FIN_Notax FROM "
                             "inv_material_transactions_Detail d WHERE d.id = FnApInvoiceDetail.sourceLineID), 0) "
                             "WHERE MainID = ? AND Price_NoTax <> 0"),
              {statementId});
    StockVoucher w(dm, QStringLiteral("frmInvWipSubItemBK_in"), QStringLiteral("MSG18"));
    try {
        db::Transaction tx(conn);
        // Locks the statement and repeats the test, since another user may have transferred it
        // after the first look. No matching row reads as 0, which differs from the id and so
        // refuses.
        if (conn.scalar(QStringLiteral("SELECT id FROM FnApInvoice WHERE id = ? AND curState = 2") + conn.dialect().forUpdate(),
                        {statementId})
                .toInt()
            != statementId)
            throw db::DbError(PayableMsg(dm, "MSG10"));
        if (!w.Begin(PayableVoucher(QStringLiteral("1"), statementId, invCode)))
            return w.Abort();
        db::DataSet lines;
        // Read after the price refresh above, so the voucher uses the receipts' current no-tax
        // prices.
        lines.load(conn, QStringLiteral("SELECT * FROM FnApInvoiceDetail WHERE MainID = ? ORDER BY Line, id"), {statementId});
        qint64 payable = 0;
        for (int r = 0; r < lines.rowCount(); ++r) {
            const QString item = CellText(lines, r, "ItemCode");
            const double q = CellNum(lines, r, "QcevQty");
            const double price = CellNum(lines, r, "Price");
            const double noTax = CellNum(lines, r, "Price_NoTax");
            QString type;
            dm.GetItemSourceTypeOrPO(item, type);
            // Any source type other than "PO", an empty one included, takes the subcontract path.
            const bool bought = type.trimmed().toUpper() == QLatin1String("PO");
            // Holds what the postings of a line share; each posting starts as a copy, so item,
            // quantity and order line are the same on them.
            StockVoucher::Row row;
            row.itemCode = item;
            row.itemQty = q;
            row.soLineId = lines.value(r, QStringLiteral("SoLineID")).toInt();
            qint64 lineTotal = 0;
            if (!bought) {
                double unit = 0, material = 0, labour = 0, other = 0, sell = 0;
                if (!dm.GetItemPrices(item, unit, material, labour, other, sell)) {
                    ShowPayable(dm, "MSG04");
                    return w.Abort();
                }
                // Material held by the subcontractor leaves transit and becomes part of the cost.
                // With 10 pieces at 2.00 material, 10.00 net and 11.30 owed, transit is credited
                // 20.00, cost debited 30.00 and tax 1.30: debits of 31.30 against 20.00 plus the
                // payable 11.30.
                const qint64 n = ToCents(q * material);
                lineTotal = n;
                StockVoucher::Row transit = row;
                transit.account = ScInTransit;
                transit.deptType = QStringLiteral("1");
                transit.deptCode = supplierCode;
                transit.deptName = supplierName;
                transit.credit = FromCents(n);
                transit.description = QStringLiteral("外协入库，在途结转");
                if (!w.Add(transit))
                    return w.Abort();
            }
            // The line owes what the payments clear; its tax takes what the net leaves, so the
            // voucher books the owed amount whatever the rounding of the two prices. The
            // supplier's rate on the net is not used: where the two prices disagree with it,
            // the payable would differ from the owed amount that the payments clear. A line
            // without a net price has its net taken out of what it owes at the supplier's
            // rate, and of a supplier without a rate the price is the net: else its whole
            // amount would be booked as tax.
            const qint64 owedLine = LineOwedCents(q, price);
            qint64 j = ToCents(q * noTax);
            // Example for a line owing 113.00 without a net price: at a rate of 13 the net is
            // 113.00 / 1.13 = 100.00 and the tax 13.00; without a rate the net is 113.00 and the
            // tax 0.
            if (noTax == 0)
                j = taxRate > 0 ? ToCents(FromCents(owedLine) / (1 + taxRate / 100)) : owedLine;
            lineTotal += j;
            payable += owedLine;
            StockVoucher::Row cost = row;
            cost.account = bought ? MaterialStock : SubcontractCost;
            cost.debit = FromCents(lineTotal);
            cost.description = bought ? QStringLiteral("采购入库结转材料成本") : QStringLiteral("外协入库结转加工及材料费");
            if (!w.Add(cost))
                return w.Abort();
            const qint64 v = owedLine - j;
            StockVoucher::Row vat = row;
            vat.account = InputVat;
            vat.debit = FromCents(v);
            vat.description = bought ? QStringLiteral("采购入库进项税额") : QStringLiteral("外协入库加工费进项税额");
            if (!w.Add(vat))
                return w.Abort();
        }
        // One posting for the whole statement, carrying the supplier; it has to follow the loop,
        // which adds up its amount.
        StockVoucher::Row owed;
        owed.account = Payable;
        owed.deptType = QStringLiteral("1");
        owed.deptCode = supplierCode;
        owed.deptName = supplierName;
        owed.credit = FromCents(payable);
        owed.description = QStringLiteral("采购(含外协)入库应付结转");
        if (!w.Add(owed) || !w.Apply())
            return w.Abort();
        // Inside the same transaction as the voucher: if the mark fails, the throw prevents the
        // commit, so a voucher can't remain beside a statement that could be transferred again.
        if (!MarkTransferred(dm, QStringLiteral("FnApInvoice"), statementId))
            throw db::DbError(PayableMsg(dm, "MSG10"));
        tx.commit();
    } catch (const db::DbError& e) {
        dm.Op().showError(e.message(), TdmUpdata::ProgramTitle());
        return false;
    }
    // Logged after the commit, so a failed transfer leaves no entry saying it was done.
    dm.LogOperation(10003, dm.GetMsg(QStringLiteral("LogMes"), QStringLiteral("MSG21")) + invCode);
    return true;
}

// Each statement has its own transaction, so a failing one does not undo those already committed.
int PayableTransfer::TransferStatements(TdmUpdata& dm, const QList<int>& statementIds)
{
    return TransferEach(statementIds, [&dm](int id) { return TransferStatement(dm, id); });
}

// --- Payments -------------------------------------------------------------------------------

QString SupplierPayment::EntryFault(int supplierId, double money, double used)
{
    // Returns the key of the first rule broken, or an empty text when the payment may be
    // submitted; the order decides which message is shown if several apply.
    if (supplierId <= 0)
        return QStringLiteral("MSG05");
    if (money < 0.001)
        return QStringLiteral("MSG06");
    // Compared in cents because sums of doubles carry noise: 0.1 + 0.2 is slightly more than 0.3,
    // yet both are 30 cents.
    if (ToCents(used) > ToCents(money))
        return QStringLiteral("MSG07");
    return {};
}

bool SupplierPayment::Submit(TdmUpdata& dm, db::DataSet& list, int row, const QString& table)
{
    if (row < 0 || row >= list.rowCount())
        return false;
    const QString fault = EntryFault(list.value(row, QStringLiteral("SupplierID")).toInt(), CellNum(list, row, "Money"),
                                     CellNum(list, row, "HaveUsedMoney"));
    if (!fault.isEmpty()) {
        dm.ShowMsg(QString::fromLatin1(PayableSection), fault);
        return false;
    }
    // Kept so that a failed submit can put the row back to the state it had, whatever that was.
    const QVariant before = list.value(row, QStringLiteral("curState"));
    list.setValue(row, QStringLiteral("curState"), 2);
    db::Connection& conn = dm.Data_01();
    try {
        db::Transaction tx(conn);
        list.applyUpdates(conn, table, {QStringLiteral("id")});
        dm.IncMenuWorkNum(conn, QStringLiteral("FNPREVTOGL"));
        tx.commit();
    } catch (const db::DbError& e) {
        list.setValue(row, QStringLiteral("curState"), before);
        dm.Op().showError(e.message(), TdmUpdata::ProgramTitle());
        return false;
    }
    // Reached only after the commit, so after a failure the changes are still pending and can be
    // submitted again.
    list.mergeChangeLog();
    return true;
}

// Takes a payment back from state 2 to 1, but only while it is not in the ledger. TransferPayment
// sets HaveChgeGL to 'Y' even if money is left over and the state stays 2, which is why the state
// alone is not enough. A null mark counts as not booked.
bool SupplierPayment::SendBack(TdmUpdata& dm, int paymentId)
{
    return dm.Data_01().exec(QStringLiteral("UPDATE FnApPay1 SET curState = 1 WHERE id = ? AND curState = 2 "
                                            "AND COALESCE(HaveChgeGL, 'N') <> 'Y'"),
                             {paymentId})
           == 1;
}

// Spends the amount on the supplier's open statement lines, oldest statement first, and returns
// the cents used. It opens no transaction: the caller's must be running, so that the payments on
// lines and the payment's own record are stored together.
qint64 SupplierPayment::WriteOffStatements(TdmUpdata& dm, int supplierId, qint64 amountCents)
{
    db::Connection& conn = dm.Data_01();
    qint64 left = amountCents;
    for (int statement : LockOldestFirst(conn, QStringLiteral("FnApInvoice"), QStringLiteral("SupplierID"), supplierId,
                                         QStringLiteral("3, 4"))) {
        if (left <= 0)
            break;
        db::DataSet lines;
        lines.load(conn, QStringLiteral("SELECT id, QcevQty, Price, Pay FROM FnApInvoiceDetail WHERE MainID = ? ORDER BY Line, id"),
                   {statement});
        for (int r = 0; r < lines.rowCount() && left > 0; ++r) {
            const qint64 owed = LineOwedCents(CellNum(lines, r, "QcevQty"), CellNum(lines, r, "Price"));
            const qint64 paid = ToCents(CellNum(lines, r, "Pay"));
            // Statements in state 4 are fetched again by later payments, so lines already settled
            // have to be passed over.
            if (owed == paid)
                continue;
            const qint64 open = owed - paid;
            qint64 pay;
            // With 1000 to spend and lines open for 600 and 700, the first is paid in full and
            // leaves 400; the second gets those 400 and nothing is left. An exact match takes the
            // else branch, which also pays the full amount.
            if (left > open) {
                left -= open;
                pay = owed;
            } else {
                pay = paid + left;
                left = 0;
            }
            // Stores the line's new total, not the part just added: a line with 200 paid that gets
            // 300 more is set to 500 cents, written as 5.00.
            conn.exec(QStringLiteral("UPDATE FnApInvoiceDetail SET Pay = ? WHERE id = ?"),
                      {FromCents(pay), lines.value(r, QStringLiteral("id"))});
        }
        if (left == 0)
            conn.exec(QStringLiteral("UPDATE FnApInvoice SET curState = 4 WHERE id = ? AND curState IN (3, 4)"), {statement});
    }
    return amountCents - left;
}

// Can run several times for one payment: the first run books it and writes off what it can, later
// ones spend the remainder on statements transferred since.
bool SupplierPayment::TransferPayment(TdmUpdata& dm, int paymentId)
{
    db::Connection& conn = dm.Data_01();
    const TGlobalParams& gp = dm.GlobalParams();
    StockVoucher w(dm, QStringLiteral("frmInvWipSubItemBK_in"), QStringLiteral("MSG18"));
    QString payCode;
    bool first = false;
    try {
        db::Transaction tx(conn);
        db::DataSet p;
        // The lock keeps a second transfer from reading the same unused amount and spending it
        // twice.
        p.load(conn, QStringLiteral("SELECT * FROM FnApPay1 WHERE id = ? AND curState = 2") + conn.dialect().forUpdate(), {paymentId});
        if (p.rowCount() == 0)
            throw db::DbError(PayableMsg(dm, "MSG10"));
        payCode = CellText(p, 0, "PayCode");
        const int supplierId = p.value(0, QStringLiteral("SupplierID")).toInt();
        const qint64 money = ToCents(CellNum(p, 0, "Money"));
        const qint64 used = ToCents(CellNum(p, 0, "HaveUsedMoney"));
        first = used == 0;
        // The voucher covers the full amount once, whatever is written off. A payment of 100.00
        // against 60.00 open books 100.00 and stays in state 2 with 60.00 used; the next run has
        // 40.00 to spend and books nothing.
        if (used == 0 && CellText(p, 0, "HaveChgeGL") != QLatin1String("Y")) {
            if (!w.Begin(PayableVoucher(QStringLiteral("2"), paymentId, payCode)))
                return w.Abort();
            StockVoucher::Row owed;
            owed.account = Payable;
            owed.deptType = QStringLiteral("1");
            owed.deptCode = CellText(p, 0, "SupplierCode");
            owed.deptName = CellText(p, 0, "SupplierName");
            owed.debit = FromCents(money);
            owed.description = QStringLiteral("财务已付结转");
            StockVoucher::Row bank;
            bank.account = PaymentBank;
            bank.credit = FromCents(money);
            bank.description = owed.description;
            if (!w.Add(owed) || !w.Add(bank) || !w.Apply())
                return w.Abort();
        }
        const qint64 now = used + WriteOffStatements(dm, supplierId, money - used);
        // State 3 is reached when the whole amount is used; otherwise the payment stays in 2 for
        // another run. HaveChgeGL is set in either case, which blocks SendBack and a second
        // voucher.
        if (conn.exec(QStringLiteral("UPDATE FnApPay1 SET curState = ?, HaveUsedMoney = ?, Audit1_code = ?, Audit1_Name = ?, "
                                     "HaveChgeGL = 'Y', Audit1_DATE = ? WHERE id = ? AND curState = 2"),
                      {now == money ? 3 : 2, FromCents(now), gp.GetUserCode(), gp.GetUserName(), dm.Today(), paymentId})
            != 1)
            throw db::DbError(PayableMsg(dm, "MSG10"));
        tx.commit();
    } catch (const db::DbError& e) {
        dm.Op().showError(e.message(), TdmUpdata::ProgramTitle());
        return false;
    }
    if (first)
        dm.LogOperation(10003, dm.GetMsg(QStringLiteral("LogMes"), QStringLiteral("MSG22")) + payCode);
    return true;
}

} // namespace tarn::finance
