// Receivable statements of finance-confirmed sales deliveries, their transfer to the ledger and
// the customer receipts written off against them, in home or settlement currency with the
// exchange difference booked on full receipt. Money is kept in whole cents (FinMoney.h).
#pragma once
#include "finance/FinMoney.h"
#include "platform/db/DataSet.h"
#include <QDate>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVariantList>

namespace tarn {
class TdmUpdata;
}

namespace tarn::finance {

class ListedDocSet;

// Building and submitting one receivable statement of one customer's confirmed deliveries.
// Building only fills the buffers; submitting writes them in one transaction.
class ReceivableStatement {
public:
    explicit ReceivableStatement(TdmUpdata& dm) : dm_(dm) {}

    // Confirmed sales deliveries not yet on a statement, created between the start of `from`
    // and the end of `to`, whose customer code contains `customerCode` (empty: any): the
    // statement and its bound values.
    static QPair<QString, QVariantList> DeliveryList(TdmUpdata& dm, const QDate& from, const QDate& to,
                                                     const QString& customerCode);
    // What 查询 lists now, kept in `kept` (the window's list): with a code typed every one of
    // them ticked there and in its stored mark, in one transaction. Their keys, by day, then key.
    static QVariantList ListDeliveries(TdmUpdata& dm, ListedDocSet& kept, const QDate& from, const QDate& to,
                                       const QString& customerCode);
    // Sets the selection mark of the deliveries of `keys` (those a query listed) that may still
    // be listed; the number marked. A delivery that came into the list since is not touched.
    static int MarkListed(TdmUpdata& dm, const QVariantList& keys, bool tick);
    // "全选/全不选" of a window: the deliveries `kept` (those of `keys`, its query's) that may
    // still be listed ticked or cleared in the window and in their stored marks, in one
    // transaction; the number marked.
    static int MarkKept(TdmUpdata& dm, ListedDocSet& kept, const QVariantList& keys, bool tick);
    // The deliveries of `keys` (those a query listed) into Deliveries(), in that order, marked
    // as `ticked` (the ticks the operator sees), whatever marks are stored now. One that is no
    // longer to be listed (put on another statement, its confirmation undone, removed) is left
    // out when it is not ticked; a ticked one refuses with a message (nothing taken), as the
    // statement would not be what was ticked. None left of those listed: MSG02 (nothing ticked).
    bool Take(const QVariantList& keys, const QSet<qint64>& ticked);
    db::DataSet& Deliveries() { return deliveries_; }
    // The lines of one delivery document, with `itemKnown` 1 when the item is in the item master.
    db::DataSet LinesOf(int docId) const;

    // The statement of the ticked deliveries into the buffers; false with a message when no
    // code was typed (MSG01), nothing is ticked (MSG02) or the ticked ones belong to more than
    // one customer (MSG11); nothing built.
    bool Build(const QString& customerCode);
    bool IsBuilt() const { return header_.rowCount() > 0; }
    db::DataSet& Header() { return header_; }
    db::DataSet& Lines() { return lines_; }

    // Writes the built statement in '2' and takes its deliveries; false with a message when a
    // delivery was put on another statement meanwhile (nothing written).
    bool Submit();
    // Drops the built statement.
    void Cancel();

private:
    TdmUpdata& dm_;
    db::DataSet deliveries_;
    db::DataSet header_;
    db::DataSet lines_;
    QList<int> docIds_;
};

// Transfer of submitted statements to the ledger: one receivable line per currency and
// tax-rate group, revenue and output tax.
class ReceivableTransfer {
public:
    // The amounts of one group of a statement, in cents.
    struct Group {
        QString currency; // empty: home currency
        qint64 total = 0;
        qint64 net = 0;
        qint64 tax = 0;
        qint64 foreign = 0;
    };
    // The groups the statement's voucher books (at least one).
    static QList<Group> Groups(TdmUpdata& dm, int statementId);
    // One voucher for the statement and the statement to '3'; false with a message when it is
    // not in '2' or the voucher cannot be written (the statement stays in '2').
    static bool TransferStatement(TdmUpdata& dm, int statementId);
    // Each statement in turn; a failure goes on with the next. The number transferred.
    static int TransferStatements(TdmUpdata& dm, const QList<int>& statementIds);
};

// Customer receipts: entry checks, transfer to the ledger and the write-offs.
class CustomerReceipt {
public:
    // The message key (section frmFNRINVIN) that refuses submitting the receipt, or empty:
    // amounts compared as whole numbers, halves to even.
    static QString EntryFault(int customerId, double money, double used);
    // Back to entry ('1') while it has never been transferred; false when it has.
    static bool SendBack(TdmUpdata& dm, int receiptId);
    // The receipt voucher on the first transfer and the write-off of the rest against the
    // customer's transferred statements, in one transaction; false with a message when nothing
    // changed. A receipt with a currency goes the foreign way.
    static bool Transfer(TdmUpdata& dm, int receiptId);
    static bool TransferReceipt(TdmUpdata& dm, int receiptId);
    static bool TransferForeignReceipt(TdmUpdata& dm, int receiptId);
    // Raises `RecMoney` of the customer's statements in '3' and '4', oldest first, by up to
    // `amount` cents inside the caller's transaction; the cents used.
    static qint64 WriteOffStatements(TdmUpdata& dm, int customerId, qint64 amountCents);
    // Raises `RevCurrencyMoney` of the customer's statements in '3', oldest first, by up to
    // `amount` cents of the currency at `rate`, inside the caller's transaction. The cents used
    // and the exchange difference in home cents.
    struct ForeignResult {
        qint64 used = 0;
        qint64 difference = 0;
    };
    static ForeignResult WriteOffStatementsForeign(TdmUpdata& dm, int customerId, double rate, qint64 amountCents);
};

} // namespace tarn::finance
