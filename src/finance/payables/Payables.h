// Payable statements of confirmed supplier receipts, their transfer to the ledger and the
// supplier payments written off against them, in whole cents (FinMoney.h).
#pragma once
#include "finance/FinMoney.h"
#include "platform/db/DataSet.h"
#include <QDate>
#include <QList>
#include <QPair>
#include <QVariantList>
#include <QString>

namespace tarn {
class TdmUpdata;
}

namespace tarn::finance {

class ListedDocSet;

// Building and submitting one payable statement of one supplier's confirmed receipts.
// Building only fills the buffers; submitting writes them in one transaction.
class PayableStatement {
public:
    explicit PayableStatement(TdmUpdata& dm) : dm_(dm) {}

    // Confirmed purchase and subcontract receipts not yet on a statement, created between the
    // start of `from` and the end of `to`, whose supplier code contains `vendorCode`: the
    // statement with its bound values, and the rows read into Receipts().
    static QPair<QString, QVariantList> ReceiptList(TdmUpdata& dm, const QDate& from, const QDate& to,
                                                    const QString& vendorCode);
    // What the window's query (查询) lists: the receipts of ReceiptList kept in `kept`, their
    // keys in the order listed, which Take takes. Throws db::DbError (nothing kept).
    static QVariantList ListReceipts(TdmUpdata& dm, ListedDocSet& kept, const QDate& from, const QDate& to,
                                     const QString& vendorCode);
    // The receipts of `keys` (those a query listed) into Receipts(), in that order; false with
    // a message (nothing taken) when one of them is no longer to be listed: put on another
    // statement, its confirmation undone, or removed since.
    bool Take(const QVariantList& keys);
    db::DataSet& Receipts() { return receipts_; }
    // The lines of one receipt document.
    db::DataSet LinesOf(int docId) const;

    // The statement of every listed receipt into the buffers; false with a message when no code
    // was typed or the list holds more than one supplier (nothing built).
    bool Build(const QString& vendorCode);
    bool IsBuilt() const { return header_.rowCount() > 0; }
    db::DataSet& Header() { return header_; }
    db::DataSet& Lines() { return lines_; }

    // Writes the built statement in '2' and takes its receipts; false with a message when a
    // receipt was put on another statement meanwhile (nothing written).
    bool Submit();
    // Drops the built statement.
    void Cancel();

private:
    TdmUpdata& dm_;
    db::DataSet receipts_;
    db::DataSet header_;
    db::DataSet lines_;
    QList<int> docIds_;
};

// Transfer of submitted statements to the ledger.
class PayableTransfer {
public:
    // The supplier's tax rate in percent (0 when missing).
    static double GetVendorTaxValue(TdmUpdata& dm, int vendorId);
    // The finance no-tax unit price of a stock-document line (0 when missing).
    static double GetStockLineFinNoTaxPrice(TdmUpdata& dm, int lineId);
    // One voucher for the statement and the statement to '3'; false with a message when it
    // is not in '2' or the voucher cannot be written (the statement stays in '2').
    static bool TransferStatement(TdmUpdata& dm, int statementId);
    // Each statement in turn; a failure goes on with the next. The number transferred.
    static int TransferStatements(TdmUpdata& dm, const QList<int>& statementIds);
};

// Supplier payments: entry checks, transfer to the ledger and the write-off.
class SupplierPayment {
public:
    // The message key (section frmFNINVINPUT) that refuses submitting the payment, or empty.
    static QString EntryFault(int supplierId, double money, double used);
    // Checks the payment at `row`, sets it to '2' and writes every pending change of the list;
    // false with a message when a check fails (nothing written).
    static bool Submit(TdmUpdata& dm, db::DataSet& list, int row, const QString& table = QStringLiteral("FnApPay1"));
    // Back to entry ('1') while it has never been transferred; false when it has.
    static bool SendBack(TdmUpdata& dm, int paymentId);
    // The voucher on the first transfer, then the write-off of the rest against the supplier's
    // transferred statements, in one transaction; false with a message when nothing changed.
    static bool TransferPayment(TdmUpdata& dm, int paymentId);
    // Raises `Pay` of the supplier's transferred statements, oldest first, by up to `amount`
    // cents inside the caller's transaction; the cents used.
    static qint64 WriteOffStatements(TdmUpdata& dm, int supplierId, qint64 amountCents);
};

} // namespace tarn::finance
