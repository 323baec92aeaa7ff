/*
 * Carries customer receivables from confirmed deliveries to ledger vouchers and on to their
 * settlement by receipts. Listed deliveries are taken into memory, built into a draft statement
 * and written by a submit that claims each delivery, so the order is Take, Build, Submit. A stored
 * statement in state 2 is then transferred as a voucher, and a receipt's transfer spreads its
 * money over the customer's statements and books the bank side once. Transfers add amounts in
 * whole cents, and booking and write-off share one rule for what a line owes. Submits and
 * transfers recheck the stored state inside their transaction, because other clients work on the
 * same rows.
 */
#include "finance/receivables/Receivables.h"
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
#include <QMap>
#include <QSet>
#include <cmath>

namespace tarn::finance {

namespace {

const char* const ReceivableSection = "frmFNRINVIN";

// A delivery that may still be put on a statement (the list's and the submit's condition).
const char* const StillListable =
    "OPERATE_TYPE = 'SO' AND CUR_STATE IN ('5','6','7','8','9') AND COALESCE(nextDocCreateed, 'N') <> 'Y'";

// Counter-account roles of the receivable postings.
enum ReceivableRoles { Receivable = 40, ReceiptBank = 50, Revenue = 60, OutputVat = 70, ExchangeDifference = 600 };

void ShowReceivable(TdmUpdata& dm, const char* key)
{
    dm.ShowMsg(QString::fromLatin1(ReceivableSection), QString::fromLatin1(key));
}

// "Handled by someone else meanwhile: nothing changed", shared with the payables.
QString HandledElsewhere(TdmUpdata& dm)
{
    return dm.GetMsg(QStringLiteral("frmFNINVINPUT"), QStringLiteral("MSG10"));
}

// The source type and id tie a voucher to its document: "3" with a statement's id, "4" with a
// receipt's. Only the exchange voucher replaces the default description, which tells it from the
// receipt voucher of the same source.
StockVoucher::Header ReceivableVoucher(const QString& sourceType, int sourceId, const QString& docCode,
                                       const QString& description = QStringLiteral("应收系统转入"))
{
    StockVoucher::Header vh;
    vh.description = description;
    vh.sourceType = sourceType;
    vh.sourceId = sourceId;
    vh.sourceDocCode = docCode;
    return vh;
}

// Leaves both amounts unset: the caller puts the money on the debit side (statement, exchange
// gain) or the credit side (receipt, exchange loss).
StockVoucher::Row CustomerRow(const QString& code, const QString& name, const QString& description)
{
    StockVoucher::Row r;
    r.account = Receivable;
    r.deptType = QStringLiteral("2");
    r.deptCode = code;
    r.deptName = name;
    r.description = description;
    return r;
}

// A whole number, halves to the even neighbour.
qint64 Whole(double amount)
{
    // nearbyint follows the current rounding mode, by default halves to even: 2.5 gives 2 and 3.5
    // gives 4, where std::round would give 3 and 4.
    return qint64(std::nearbyint(StockVoucher::Cents(amount)));
}

} // namespace

// --- Statements ----------------------------------------------------------------------------

QPair<QString, QVariantList> ReceivableStatement::DeliveryList(TdmUpdata& dm, const QDate& from, const QDate& to,
                                                               const QString& customerCode)
{
    db::Connection& conn = dm.Data_01();
    QString sql = QStringLiteral("SELECT * FROM inv_material_transactions_main WHERE OPERATE_TYPE = 'SO' "
                                 "AND CUR_STATE IN ('5','6','7','8','9') AND DOC_CREATED_DATE >= ? AND DOC_CREATED_DATE <= ? "
                                 "AND COALESCE(nextDocCreateed, 'N') <> 'Y'");
    // Both days count in full, from the start of the first to the end of the last. The values must
    // stay in the order of the question marks in the SQL.
    QVariantList values{TdmUpdata::StartOfDay(QDateTime(from, QTime(0, 0))), TdmUpdata::EndOfDay(QDateTime(to, QTime(0, 0)))};
    const QString code = customerCode.trimmed();
    if (!code.isEmpty()) {
        // The code matches anywhere within VENDOR_CODE, so one entry can list several customers;
        // Build refuses ticks that span more than one.
        sql += QStringLiteral(" AND ") + conn.dialect().textPosition(QStringLiteral("VENDOR_CODE"), QStringLiteral("?"))
               + QStringLiteral(" > 0");
        values << code;
    }
    return {sql, values};
}

// A query with a customer code ticks all it finds, in the kept set and in the stored marks alike;
// without a code the stored marks are left as they are. Keeping and marking share one transaction,
// so the two cannot end up half done.
QVariantList ReceivableStatement::ListDeliveries(TdmUpdata& dm, ListedDocSet& kept, const QDate& from, const QDate& to,
                                                 const QString& customerCode)
{
    const auto list = DeliveryList(dm, from, to, customerCode);
    const bool tickAll = !customerCode.trimmed().isEmpty();
    ListedDocSet::prepare(dm.Data_01());
    try {
        db::Transaction tx(dm.Data_01());
        const QVariantList keys = kept.keep(dm.Data_01(), list.first, list.second, tickAll);
        if (tickAll)
            MarkListed(dm, keys, true);
        tx.commit();
        return keys;
    } catch (...) {
        // The rollback brought back what was kept before: nothing of it is this query's.
        kept.lose(dm.Data_01());
        // Passed on after the kept set is dropped, so the caller learns that nothing is listed.
        // The transaction went out of scope before this handler began, so its rollback is already
        // over here.
        throw;
    }
}

// Writes the stored mark only on deliveries that may still be listed; one that a statement took
// meanwhile keeps its mark. The count returned can therefore be lower than the number of keys. It
// opens no transaction of its own: with more than one batch the caller's transaction is what holds
// them together.
int ReceivableStatement::MarkListed(TdmUpdata& dm, const QVariantList& keys, bool tick)
{
    // 500 keys a statement, as a statement binds only so many values.
    constexpr qsizetype KeysPerWrite = 500;
    int marked = 0;
    // 1200 keys go out as batches of 500, 500 and 200; mid() shortens the last one by itself. Each
    // statement binds one value more than its keys, the mark itself.
    for (qsizetype at = 0; at < keys.size(); at += KeysPerWrite) {
        const QVariantList part = keys.mid(at, KeysPerWrite);
        QVariantList values{tick ? QStringLiteral("Y") : QStringLiteral("N")};
        values << part;
        marked += dm.Data_01().exec(QStringLiteral("UPDATE inv_material_transactions_main SET opState = ? WHERE ID IN (%1) AND %2")
                                        .arg(db::Placeholders(part.size()), QString::fromLatin1(StillListable)),
                                    values);
    }
    return marked;
}

// Sets the window's own ticks and the stored marks in one transaction, both under the same
// condition, so a failure leaves neither changed alone.
int ReceivableStatement::MarkKept(TdmUpdata& dm, ListedDocSet& kept, const QVariantList& keys, bool tick)
{
    db::Transaction tx(dm.Data_01());
    kept.setAllTicked(dm.Data_01(), tick, QString::fromLatin1(StillListable));
    const int marked = MarkListed(dm, keys, tick);
    tx.commit();
    return marked;
}

// Loads the listed deliveries into deliveries_, the working copy that Build reads. On false it
// holds no rows, so a later Build stops at once.
bool ReceivableStatement::Take(const QVariantList& keys, const QSet<qint64>& ticked)
{
    // Only while they may still be listed (the submit's own condition). A listed delivery
    // another took meanwhile is left out when the operator had it unticked; ticked, the
    // statement would not be what was ticked.
    db::Connection& conn = dm_.Data_01();
    const QVariantList still = StillListedDocKeys(conn, QString::fromLatin1(StillListable), keys);
    bool gone = false;
    if (still.size() != keys.size()) {
        QSet<qint64> kept;
        for (const QVariant& key : still)
            kept.insert(key.toLongLong());
        // With 1, 2 and 3 listed and 2 taken by someone else, the statement goes on with 1 and 3
        // if 2 was unticked, and is refused if 2 was ticked.
        for (const QVariant& key : keys)
            if (!kept.contains(key.toLongLong()) && ticked.contains(key.toLongLong()))
                gone = true;
    }
    if (!gone && TakeListedDocs(conn, QString::fromLatin1(StillListable), still, deliveries_)) {
        if (deliveries_.rowCount() == 0 && !keys.isEmpty()) {
            // Every one listed is gone, none of them ticked.
            ShowReceivable(dm_, "MSG02");
            return false;
        }
        // Marked as the operator ticked them, whatever is stored now: another window or client
        // writes the stored marks too.
        for (int r = 0; r < deliveries_.rowCount(); ++r)
            deliveries_.setValue(r, QStringLiteral("opState"),
                                 ticked.contains(deliveries_.value(r, QStringLiteral("ID")).toLongLong()) ? QStringLiteral("Y")
                                                                                                          : QStringLiteral("N"));
        deliveries_.mergeChangeLog();
        return true;
    }
    deliveries_ = db::DataSet();
    dm_.Op().showError(HandledElsewhere(dm_), TdmUpdata::ProgramTitle());
    return false;
}

// Returns every line of the delivery, also those whose item is no longer in inv_items: itemKnown
// is 0 for them, and Build then leaves their currency amount at zero.
db::DataSet ReceivableStatement::LinesOf(int docId) const
{
    db::DataSet d;
    d.load(dm_.Data_01(),
           QStringLiteral("SELECT d.*, (SELECT COUNT(*) FROM inv_items i WHERE i.ID = d.ITEM_ID) AS itemKnown "
                          "FROM inv_material_transactions_Detail d WHERE d.doc_ID = ? ORDER BY d.id"),
           {docId});
    return d;
}

// Turns the ticked rows of deliveries_ into a draft header and lines held in memory; the database
// rows are left for Submit to write. Every check comes before the draft is touched, so a refusal
// there leaves an earlier draft as it was.
bool ReceivableStatement::Build(const QString& customerCode)
{
    if (deliveries_.rowCount() == 0)
        return false;
    if (customerCode.trimmed().isEmpty()) {
        ShowReceivable(dm_, "MSG01");
        return false;
    }
    QList<int> ticked;
    QSet<QString> customers;
    for (int r = 0; r < deliveries_.rowCount(); ++r)
        if (CellText(deliveries_, r, "opState") == QLatin1String("Y")) {
            ticked << r;
            // Id and code together name the customer, so two rows with the same code but different
            // ids count as two customers and are refused.
            customers.insert(deliveries_.value(r, QStringLiteral("Vendor_id")).toString() + QLatin1Char('|')
                             + CellText(deliveries_, r, "VENDOR_CODE"));
        }
    if (ticked.isEmpty()) {
        ShowReceivable(dm_, "MSG02");
        return false;
    }
    // A statement is owed by one customer.
    if (customers.size() > 1) {
        ShowReceivable(dm_, "MSG11");
        return false;
    }
    db::Connection& conn = dm_.Data_01();
    const int id = dm_.GetNextID(QStringLiteral("FnArInvoice"), QStringLiteral("id"));
    if (id <= 0)
        return false;
    const bool currencies = dm_.GlobalParams().GetSys201135();
    // The condition is never true: the load brings the table's columns without rows, which gives
    // appendRow its fields.
    header_.load(conn, QStringLiteral("SELECT * FROM FnArInvoice WHERE 1 = 0"));
    lines_.load(conn, QStringLiteral("SELECT * FROM FnArInvoiceDetail WHERE 1 = 0"));
    const int first = ticked.first();
    const int h = header_.appendRow();
    header_.setValue(h, QStringLiteral("id"), id);
    header_.setValue(h, QStringLiteral("InvCode"), dm_.NextDocCodeDated(8026));
    const QVariant days = deliveries_.value(first, QStringLiteral("PAY_TIME_LONG"));
    // The header takes its payment days from the first ticked delivery only, and stays empty where
    // they are null. The due dates of the lines follow each delivery's own days.
    header_.setValue(h, QStringLiteral("Payment"), days.isNull() ? QString() : QString::number(days.toDouble()));
    header_.setValue(h, QStringLiteral("CustomerID"), deliveries_.value(first, QStringLiteral("Vendor_id")));
    header_.setValue(h, QStringLiteral("CustomerCode"), CellText(deliveries_, first, "VENDOR_CODE"));
    header_.setValue(h, QStringLiteral("CustomerName"), CellText(deliveries_, first, "vendor_name"));
    header_.setValue(h, QStringLiteral("CREATION_DATE"), dm_.Today());
    header_.setValue(h, QStringLiteral("CREATED_BY"), dm_.GlobalParams().GetUserID());
    docIds_.clear();
    int line = 0;
    for (int r : ticked) {
        const int docId = deliveries_.value(r, QStringLiteral("ID")).toInt();
        docIds_ << docId;
        // Changes the working copy only. The stored flag is set by Submit, which also checks that
        // no one else has set it.
        deliveries_.setValue(r, QStringLiteral("nextDocCreateed"), QStringLiteral("Y"));
        const QDateTime docDate = deliveries_.value(r, QStringLiteral("DOC_CREATED_DATE")).toDateTime();
        const int payDays = int(std::lround(CellNum(deliveries_, r, "PAY_TIME_LONG")));
        const db::DataSet d = LinesOf(docId);
        for (int k = 0; k < d.rowCount(); ++k) {
            const int lineId = dm_.GetNextID(QStringLiteral("FnArInvoiceDetail"), QStringLiteral("id"));
            if (lineId <= 0) {
                // A draft with some of its lines missing must not be submitted, so all of it is
                // dropped when a line gets no id.
                Cancel();
                return false;
            }
            const int n = lines_.appendRow();
            const double qty = CellNum(d, k, "QTY_FIN_AFFIRM");
            const double rate = CellNum(d, k, "OutTaxRate");
            lines_.setValue(n, QStringLiteral("id"), lineId);
            lines_.setValue(n, QStringLiteral("MainID"), id);
            // The number runs on across deliveries: two deliveries of three and two lines give 1
            // to 5. The transfer and the write-offs read the lines in this order.
            lines_.setValue(n, QStringLiteral("Line"), ++line);
            lines_.setValue(n, QStringLiteral("DelNo"), CellText(deliveries_, r, "INV_DOC_CODE"));
            lines_.setValue(n, QStringLiteral("DelDate"), deliveries_.value(r, QStringLiteral("CREATION_DATE")));
            lines_.setValue(n, QStringLiteral("SOCode"), CellText(deliveries_, r, "OPERATE_DOC_CODE"));
            lines_.setValue(n, QStringLiteral("CustomerPOCode"), CellText(deliveries_, r, "WipOutDocCode"));
            lines_.setValue(n, QStringLiteral("ItemCode"), CellText(d, k, "ITEM_CODE"));
            lines_.setValue(n, QStringLiteral("ItemName"), CellText(d, k, "ITEM_NAME"));
            lines_.setValue(n, QStringLiteral("CItemCode"), CellText(d, k, "CstItemCode"));
            const QVariant lot = d.value(k, QStringLiteral("intransLineID"));
            // A missing lot stays an empty text; converting the null would store "0" as if it were
            // a lot.
            lines_.setValue(n, QStringLiteral("LotNo"), lot.isNull() ? QString() : QString::number(lot.toLongLong()));
            lines_.setValue(n, QStringLiteral("SendQty"), qty);
            lines_.setValue(n, QStringLiteral("Price"), CellNum(d, k, "Price_Of_Unit_FIN"));
            lines_.setValue(n, QStringLiteral("Price_NoTax"), CellNum(d, k, "Price_Of_Unit_FIN_Notax"));
            lines_.setValue(n, QStringLiteral("OutTaxRate"), rate);
            // Zero means "no settlement amount" to the foreign write-off, which then takes the
            // line's home amount as owed. It stays zero when currencies are off or the item is
            // unknown.
            lines_.setValue(n, QStringLiteral("currencyMoney"), 0);
            if (currencies) {
                const double price = CellNum(d, k, "CurrencyPrice_NoTax");
                lines_.setValue(n, QStringLiteral("Currency"), CellText(d, k, "Currency"));
                lines_.setValue(n, QStringLiteral("CurrencyPrice_NoTax"), price);
                // The currency price is without tax, so the tax is added here and the result
                // rounded to cents: 10 pieces at 5.00 with 13 percent give 10 * 5 * 1.13 = 56.50.
                if (d.value(k, QStringLiteral("itemKnown")).toInt() > 0)
                    lines_.setValue(n, QStringLiteral("currencyMoney"), FromCents(ToCents(qty * price * (rate / 100.0 + 1))));
            }
            // These three start at zero because the write-offs read the received amounts back and
            // add to them, and write the exchange difference only when there is one.
            lines_.setValue(n, QStringLiteral("RevCurrencyMoney"), 0);
            lines_.setValue(n, QStringLiteral("RateChgedMoney"), 0);
            lines_.setValue(n, QStringLiteral("RecMoney"), 0);
            if (docDate.isValid())
                lines_.setValue(n, QStringLiteral("NdPayDate"), docDate.addDays(payDays));
            lines_.setValue(n, QStringLiteral("sourceLineID"), d.value(k, QStringLiteral("id")));
        }
    }
    return true;
}

// Writes the draft and claims its deliveries in one transaction: either the statement is stored
// with all of them, or nothing is. The affected-row count of each claim is the check, so two
// clients submitting the same delivery cannot both succeed.
bool ReceivableStatement::Submit()
{
    if (!IsBuilt())
        return false;
    db::Connection& conn = dm_.Data_01();
    // State 2 is what the transfer looks for. It is set before the transaction because
    // applyUpdates writes the header as it stands.
    header_.setValue(0, QStringLiteral("curState"), 2);
    try {
        db::Transaction tx(conn);
        // Each delivery is taken once: a delivery another statement took meanwhile refuses this one.
        for (int docId : docIds_)
            if (conn.exec(QStringLiteral("UPDATE inv_material_transactions_main SET nextDocCreateed = 'Y', opState = 'N' "
                                         "WHERE ID = ? AND OPERATE_TYPE = 'SO' AND CUR_STATE IN ('5','6','7','8','9') "
                                         "AND COALESCE(nextDocCreateed, 'N') <> 'Y'"),
                          {docId})
                != 1)
                throw db::DbError(HandledElsewhere(dm_));
        header_.applyUpdates(conn, QStringLiteral("FnArInvoice"), {QStringLiteral("id")});
        lines_.applyUpdates(conn, QStringLiteral("FnArInvoiceDetail"), {QStringLiteral("id")});
        // Counted on the same connection within the transaction, so a refused statement does not
        // raise the transfer menu's number of waiting work.
        dm_.IncMenuWorkNum(conn, QStringLiteral("FNRINVADT"));
        tx.commit();
    } catch (const db::DbError& e) {
        // The draft stays in memory after a failure, with its state taken back to what Build left,
        // so it can be submitted again or cancelled.
        header_.setValue(0, QStringLiteral("curState"), QVariant());
        dm_.Op().showError(e.message(), TdmUpdata::ProgramTitle());
        return false;
    }
    Cancel();
    deliveries_ = db::DataSet();
    ShowReceivable(dm_, "MSG03");
    return true;
}

void ReceivableStatement::Cancel()
{
    // Drops the draft but keeps deliveries_ with its ticks, so Build can run again without another
    // Take. Submit empties deliveries_ itself.
    header_ = db::DataSet();
    lines_ = db::DataSet();
    docIds_.clear();
}

// --- Transfer -------------------------------------------------------------------------------

QList<ReceivableTransfer::Group> ReceivableTransfer::Groups(TdmUpdata& dm, int statementId)
{
    const TGlobalParams& gp = dm.GlobalParams();
    const bool currencies = gp.GetSys201135();
    const double vat = gp.GetSys201060();
    db::DataSet lines;
    lines.load(dm.Data_01(),
               QStringLiteral("SELECT SendQty, Price, Price_NoTax, OutTaxRate, Currency, currencyMoney FROM FnArInvoiceDetail "
                              "WHERE MainID = ? ORDER BY Line, id"),
               {statementId});
    // Per group, in whole cents: what its lines owe (the write-offs clear each line's
    // quantity at its price with tax), their net, and the amount in the currency. A line's net
    // is its no-tax amount; without a no-tax price it is taken out of the owed amount at the
    // line's own rate (the system's VAT where the line has none; in a currency group, as
    // the tax of its price with tax). The tax takes what the net leaves of the owed amount.
    QMap<QString, Group> groups;
    QStringList order;
    for (int r = 0; r < lines.rowCount(); ++r) {
        const QString c = currencies ? CellText(lines, r, "Currency") : QString();
        const double rate = CellNum(lines, r, "OutTaxRate");
        // Lines in USD at 13 and at 6 percent make the groups "USD|13" and "USD|6". Lines without
        // a currency share the empty key whatever their rate, as do all lines when currencies are
        // off.
        const QString key = c.isEmpty() ? QString() : c + QLatin1Char('|') + QString::number(rate, 'g', 12);
        if (!groups.contains(key)) {
            Group g;
            g.currency = c;
            groups.insert(key, g);
            order << key;
        }
        Group& g = groups[key];
        const double q = CellNum(lines, r, "SendQty");
        const double price = CellNum(lines, r, "Price");
        const double noTax = CellNum(lines, r, "Price_NoTax");
        const qint64 owed = LineOwedCents(q, price);
        qint64 net;
        if (noTax > 0)
            net = ToCents(q * noTax);
        else if (!c.isEmpty())
            net = owed - ToCents(q * price * rate / 100.0);
        else {
            const double lineRate = rate > 0 ? rate : vat;
            // 113.00 owed at 13 percent gives 113 / 1.13 = 100.00 net, which leaves 13.00 as tax.
            net = ToCents(FromCents(owed) / (lineRate / 100.0 + 1));
        }
        g.total += owed;
        g.net += net;
        // Derived from the running sums and never rounded by itself, so net and tax add up to the
        // total to the cent. The voucher's balance rests on this.
        g.tax = g.total - g.net;
        g.foreign += ToCents(CellNum(lines, r, "currencyMoney"));
    }
    QList<Group> out;
    for (const QString& key : order)
        out << groups.value(key);
    // A statement without lines still yields one group of zeros, so the caller's loop runs at
    // least once.
    if (out.isEmpty())
        out << Group{};
    return out;
}

// Books one statement: the customer is debited per group, revenue and output VAT are credited once
// for all groups. The voucher and the statement's new state commit together.
bool ReceivableTransfer::TransferStatement(TdmUpdata& dm, int statementId)
{
    db::Connection& conn = dm.Data_01();
    StockVoucher w(dm, QStringLiteral("frmInvWipSubItemBK_in"), QStringLiteral("MSG18"));
    QString invCode;
    try {
        db::Transaction tx(conn);
        db::DataSet st;
        // The row is read with the dialect's update lock and only in state 2. A second transfer of
        // the same statement finds no row and is told that it was handled elsewhere.
        st.load(conn, QStringLiteral("SELECT * FROM FnArInvoice WHERE id = ? AND curState = 2") + conn.dialect().forUpdate(),
                {statementId});
        if (st.rowCount() == 0)
            throw db::DbError(HandledElsewhere(dm));
        invCode = CellText(st, 0, "InvCode");
        const QString code = CellText(st, 0, "CustomerCode");
        const QString name = CellText(st, 0, "CustomerName");
        const QString description = QStringLiteral("销售出库应收结转");
        if (!w.Begin(ReceivableVoucher(QStringLiteral("3"), statementId, invCode)))
            return w.Abort();
        qint64 net = 0, tax = 0;
        for (const Group& g : Groups(dm, statementId)) {
            StockVoucher::Row owed = CustomerRow(code, name, description);
            owed.debit = FromCents(g.total);
            if (!g.currency.isEmpty()) {
                owed.foreignType = g.currency;
                owed.foreignDebit = FromCents(g.foreign);
            }
            if (!w.Add(owed))
                return w.Abort();
            // Groups owing 113.00 and 226.00 give debits of 339.00 against credits of 300.00 net
            // and 39.00 tax.
            net += g.net;
            tax += g.tax;
        }
        StockVoucher::Row revenue;
        revenue.account = Revenue;
        revenue.credit = FromCents(net);
        revenue.description = description;
        StockVoucher::Row vat = revenue;
        vat.account = OutputVat;
        vat.credit = FromCents(tax);
        if (!w.Add(revenue) || !w.Add(vat) || !w.Apply())
            return w.Abort();
        if (!MarkTransferred(dm, QStringLiteral("FnArInvoice"), statementId))
            throw db::DbError(HandledElsewhere(dm));
        tx.commit();
    } catch (const db::DbError& e) {
        dm.Op().showError(e.message(), TdmUpdata::ProgramTitle());
        return false;
    }
    // Logged after the commit, so a transfer that was rolled back leaves no entry.
    dm.LogOperation(10003, dm.GetMsg(QStringLiteral("LogMes"), QStringLiteral("MSG23")) + invCode);
    return true;
}

int ReceivableTransfer::TransferStatements(TdmUpdata& dm, const QList<int>& statementIds)
{
    // Each statement has its own transaction: one that fails does not take back those already
    // booked.
    return TransferEach(statementIds, [&dm](int id) { return TransferStatement(dm, id); });
}

// --- Receipts -------------------------------------------------------------------------------

QString CustomerReceipt::EntryFault(int customerId, double money, double used)
{
    if (customerId <= 0)
        return QStringLiteral("MSG05");
    if (Whole(money) <= 0)
        return QStringLiteral("MSG06");
    if (Whole(used) != 0 && Whole(used) > Whole(money))
        return QStringLiteral("MSG07");
    return {};
}

// Both conditions sit in the UPDATE, so check and change are one step. A receipt already booked
// but not fully used is still in state 2; its HaveChgeGL of 'Y' keeps it from going back to entry.
// False means that no row qualified.
bool CustomerReceipt::SendBack(TdmUpdata& dm, int receiptId)
{
    return dm.Data_01().exec(QStringLiteral("UPDATE FnReceipt SET curState = 1 WHERE id = ? AND curState = 2 "
                                            "AND COALESCE(HaveChgeGL, 'N') <> 'Y'"),
                             {receiptId})
           == 1;
}

// Spreads home money over the customer's statements, oldest first, and returns the cents it could
// place. It must run in the caller's transaction: the statements are locked, and the receipt's
// used amount has to change together with them.
qint64 CustomerReceipt::WriteOffStatements(TdmUpdata& dm, int customerId, qint64 amountCents)
{
    db::Connection& conn = dm.Data_01();
    qint64 left = amountCents;
    // State 4 is read as well as 3, since a statement is put in 4 when the money runs out on it,
    // possibly with lines still open.
    for (int statement : LockOldestFirst(conn, QStringLiteral("FnArInvoice"), QStringLiteral("CustomerID"), customerId, QStringLiteral("3, 4"))) {
        if (left <= 0)
            break;
        db::DataSet lines;
        lines.load(conn, QStringLiteral("SELECT id, SendQty, Price, RecMoney FROM FnArInvoiceDetail WHERE MainID = ? ORDER BY Line, id"),
                   {statement});
        for (int r = 0; r < lines.rowCount() && left > 0; ++r) {
            const qint64 owed = LineOwedCents(CellNum(lines, r, "SendQty"), CellNum(lines, r, "Price"));
            const qint64 received = ToCents(CellNum(lines, r, "RecMoney"));
            const qint64 open = owed - received;
            if (open <= 0)
                continue;
            qint64 now;
            // With 150.00 left, a line owing 100.00 with 40.00 received takes 60.00 and leaves
            // 90.00; a next line owing 120.00 then takes those 90.00 and stays open by 30.00. An
            // exact fit goes to the other branch and ends with the same full amount.
            if (left > open) {
                left -= open;
                now = owed;
            } else {
                now = received + left;
                left = 0;
            }
            conn.exec(QStringLiteral("UPDATE FnArInvoiceDetail SET RecMoney = ? WHERE id = ?"),
                      {FromCents(now), lines.value(r, QStringLiteral("id"))});
        }
        if (left == 0)
            conn.exec(QStringLiteral("UPDATE FnArInvoice SET curState = 4 WHERE id = ? AND curState IN (3, 4)"), {statement});
    }
    return amountCents - left;
}

// Amounts left and used are in the receipt's currency, while RecMoney collects their home value at
// the receipt's rate. The difference returned is the sum over the lines that this run completed,
// in home cents.
CustomerReceipt::ForeignResult CustomerReceipt::WriteOffStatementsForeign(TdmUpdata& dm, int customerId, double rate,
                                                                          qint64 amountCents)
{
    db::Connection& conn = dm.Data_01();
    qint64 left = amountCents;
    qint64 difference = 0;
    for (int statement : LockOldestFirst(conn, QStringLiteral("FnArInvoice"), QStringLiteral("CustomerID"), customerId, QStringLiteral("3"))) {
        if (left <= 0)
            break;
        db::DataSet lines;
        lines.load(conn,
                   QStringLiteral("SELECT id, SendQty, Price, RecMoney, currencyMoney, RevCurrencyMoney FROM FnArInvoiceDetail "
                                  "WHERE MainID = ? ORDER BY Line, id"),
                   {statement});
        bool allReceived = true;
        for (int r = 0; r < lines.rowCount(); ++r) {
            const qint64 home = LineOwedCents(CellNum(lines, r, "SendQty"), CellNum(lines, r, "Price"));
            const qint64 currency = ToCents(CellNum(lines, r, "currencyMoney"));
            // A line without a settlement amount owes its home amount in the receipt's money.
            const qint64 owed = currency == 0 ? home : currency;
            const qint64 got = ToCents(CellNum(lines, r, "RevCurrencyMoney"));
            const qint64 open = owed - got;
            if (open <= 0)
                continue;
            if (left <= 0) {
                // The loop goes on without money only to find lines still open. Leaving it when
                // the money fits one line exactly would close a statement whose later lines are
                // unpaid.
                allReceived = false;
                continue;
            }
            qint64 received = ToCents(CellNum(lines, r, "RecMoney"));
            qint64 now;
            qint64 e = 0;
            // An exact fit belongs here, unlike in the home write-off, because only this branch
            // books the exchange difference.
            if (left >= open) {
                left -= open;
                now = owed;
                received += ToCents(FromCents(open) * rate);
                // Fully received: the home value of every instalment against the amount booked.
                e = received - home;
                difference += e;
            } else {
                now = got + left;
                received += ToCents(FromCents(left) * rate);
                left = 0;
                allReceived = false;
            }
            QString sql = QStringLiteral("UPDATE FnArInvoiceDetail SET RevCurrencyMoney = ?, currencyMoney = ?, RecMoney = ?");
            // The owed amount is written back too, so a line that had no settlement amount carries
            // one from its first payment on.
            QVariantList values{FromCents(now), FromCents(owed), FromCents(received)};
            if (e != 0) {
                sql += QStringLiteral(", RateChgedMoney = ?");
                values << FromCents(e);
            }
            values << lines.value(r, QStringLiteral("id"));
            conn.exec(sql + QStringLiteral(" WHERE id = ?"), values);
        }
        // Only a statement received in full leaves collection; the rest stays collectable.
        if (allReceived)
            conn.exec(QStringLiteral("UPDATE FnArInvoice SET curState = 4 WHERE id = ? AND curState = 3"), {statement});
    }
    return {amountCents - left, difference};
}

namespace {

// The receipt voucher: bank debited, the customer's receivable credited by `home` cents (with
// the amount in the currency when it has one).
bool ReceiptVoucher(StockVoucher& w, const db::DataSet& p, int receiptId, qint64 home, qint64 foreign)
{
    const QString currency = CellText(p, 0, "Currency");
    if (!w.Begin(ReceivableVoucher(QStringLiteral("4"), receiptId, CellText(p, 0, "RecCode"))))
        return false;
    StockVoucher::Row owed = CustomerRow(CellText(p, 0, "CustomerCode"), CellText(p, 0, "CustomerName"),
                                         QStringLiteral("财务已付结转"));
    owed.credit = FromCents(home);
    if (!currency.isEmpty()) {
        owed.foreignType = currency;
        owed.foreignCredit = FromCents(foreign);
    }
    StockVoucher::Row bank;
    bank.account = ReceiptBank;
    // Bank and customer carry the same home amount, which keeps the voucher balanced; the currency
    // amount only goes along on the customer's row.
    bank.debit = FromCents(home);
    bank.description = owed.description;
    return w.Add(owed) && w.Add(bank) && w.Apply();
}

// The exchange voucher of a difference in home cents: a gain debits the receivable and credits
// the exchange account, a loss the opposite. The receivable line carries no foreign amount:
// the money in the currency was credited once by the receipt voucher.
bool ExchangeVoucher(StockVoucher& x, const db::DataSet& p, int receiptId, qint64 difference)
{
    if (!x.Begin(ReceivableVoucher(QStringLiteral("4"), receiptId, CellText(p, 0, "RecCode"),
                                   QStringLiteral("应收系统转入_外币核消结转损益"))))
        return false;
    StockVoucher::Row owed = CustomerRow(CellText(p, 0, "CustomerCode"), CellText(p, 0, "CustomerName"),
                                         QStringLiteral("财务已付结转"));
    StockVoucher::Row gain;
    gain.account = ExchangeDifference;
    gain.description = QStringLiteral("结转汇兑损益");
    // A receivable booked at 700.00 and credited with 710.00 by the receipt is 10.00 too low; the
    // gain debits those 10.00 and brings it to zero. Both branches write positive amounts, hence
    // the sign change for a loss.
    if (difference > 0) {
        owed.debit = FromCents(difference);
        gain.credit = owed.debit;
    } else {
        owed.credit = FromCents(-difference);
        gain.debit = owed.credit;
    }
    return x.Add(owed) && x.Add(gain) && x.Apply();
}

// One transfer run of a receipt, home or foreign, in one transaction under the lock of the
// receipt and of its customer's open statements.
bool TransferOne(TdmUpdata& dm, int receiptId, bool foreign)
{
    db::Connection& conn = dm.Data_01();
    const TGlobalParams& gp = dm.GlobalParams();
    StockVoucher w(dm, QStringLiteral("frmInvWipSubItemBK_in"), QStringLiteral("MSG18"));
    StockVoucher x(dm, QStringLiteral("frmInvWipSubItemBK_in"), QStringLiteral("MSG18"));
    QString recCode;
    try {
        db::Transaction tx(conn);
        db::DataSet p;
        p.load(conn, QStringLiteral("SELECT * FROM FnReceipt WHERE id = ? AND curState = 2") + conn.dialect().forUpdate(),
               {receiptId});
        if (p.rowCount() == 0)
            throw db::DbError(HandledElsewhere(dm));
        recCode = CellText(p, 0, "RecCode");
        const int customerId = p.value(0, QStringLiteral("CustomerID")).toInt();
        // On a receipt this column serves as the exchange rate, the factor from its currency to
        // home money; on statement lines the column of the same name is a tax percentage.
        const double rate = CellNum(p, 0, "OutTaxRate");
        const qint64 money = ToCents(CellNum(p, 0, "Money"));
        const qint64 used = ToCents(CellNum(p, 0, "HaveUsedMoney"));
        // The bank entry is made once, for the whole receipt. The flag is needed besides the used
        // amount: a first run that finds no open statement books the money and still leaves the
        // used amount at zero.
        const bool first = used == 0 && CellText(p, 0, "HaveChgeGL") != QLatin1String("Y");
        // The write-off runs inside the transaction; a voucher that fails takes it back.
        CustomerReceipt::ForeignResult off;
        if (foreign)
            off = CustomerReceipt::WriteOffStatementsForeign(dm, customerId, rate, money - used);
        else
            off.used = CustomerReceipt::WriteOffStatements(dm, customerId, money - used);
        if (first && !ReceiptVoucher(w, p, receiptId, foreign ? ToCents(FromCents(money) * rate) : money, money))
            return w.Abort();
        if (off.difference != 0 && !ExchangeVoucher(x, p, receiptId, off.difference))
            return x.Abort();
        const qint64 now = used + off.used;
        // State 3 is reached only when all of the money is used; otherwise the receipt stays in 2
        // for another run. The exchange differences of successive runs add up, while the used
        // amount is written as a new total.
        if (conn.exec(QStringLiteral("UPDATE FnReceipt SET curState = ?, HaveUsedMoney = ?, ChgeDefMny = COALESCE(ChgeDefMny, 0) + ?, "
                                     "HaveChgeGL = 'Y', Audit1_code = ?, Audit1_Name = ?, Audit1_DATE = ? "
                                     "WHERE id = ? AND curState = 2"),
                      {now == money ? 3 : 2, FromCents(now), FromCents(off.difference), gp.GetUserCode(), gp.GetUserName(),
                       dm.Today(), receiptId})
            != 1)
            throw db::DbError(HandledElsewhere(dm));
        tx.commit();
    } catch (const db::DbError& e) {
        dm.Op().showError(e.message(), TdmUpdata::ProgramTitle());
        return false;
    }
    dm.LogOperation(10003, dm.GetMsg(QStringLiteral("LogMes"), QStringLiteral("MSG24")) + recCode);
    return true;
}

} // namespace

// Chooses the way by the receipt's own currency; one that is blank after trimming counts as home
// money.
bool CustomerReceipt::Transfer(TdmUpdata& dm, int receiptId)
{
    const QString currency =
        dm.Data_01().scalar(QStringLiteral("SELECT Currency FROM FnReceipt WHERE id = ?"), {receiptId}).toString().trimmed();
    return TransferOne(dm, receiptId, !currency.isEmpty());
}

// Takes the home way whatever currency the receipt carries, so its rate is not applied.
bool CustomerReceipt::TransferReceipt(TdmUpdata& dm, int receiptId)
{
    return TransferOne(dm, receiptId, false);
}

// Takes the foreign way without looking at the currency, so the receipt's rate must be set: it
// multiplies both the bank amount and every line's received value.
bool CustomerReceipt::TransferForeignReceipt(TdmUpdata& dm, int receiptId)
{
    return TransferOne(dm, receiptId, true);
}

} // namespace tarn::finance
