// The one writer of system vouchers (stock, production, purchasing, payable and receivable
// postings, month-end vouchers), through the voucher buffers of the finance module
// (TdmFinance) inside the caller's transaction (never committed here): a header of
// kind 81 dated the day before the session day (a month-end voucher: the session day), lines
// on the account of a counter-account role (FnAcFetch) or on a given account. Left unposted, the
// voucher is 'NEW' by the table's default and raises the work list of voucher entry. An
// unbalanced voucher is refused; a voucher that cannot be completed is taken out of the buffers
// again, so a failure leaves no row.
#pragma once
#include "platform/db/DataSet.h"
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <memory>

namespace tarn {

class TdmUpdata;
class TdmFinance;
class KeyBlock;

class StockVoucher {
public:
    // Mapping rows of the stock accounts by their fixed id.
    enum StockAccounts { StockPurchased = 10, StockMade = 20, StockSubcontracted = 25 };

    // `failSection`/`failKey`: the message shown when the voucher fails.
    StockVoucher(TdmUpdata& dm, QString failSection, QString failKey);
    ~StockVoucher();
    StockVoucher(const StockVoucher&) = delete;
    StockVoucher& operator=(const StockVoucher&) = delete;

    // The header for the stock document at headerRow; false when no key could be reserved.
    bool Begin(const QString& description, const QString& sourceType, const db::DataSet& header, int headerRow,
               bool approved);

    struct Header {
        QString description;   // the writer's fixed text ("来源")
        QString comment;       // the voucher's summary
        QString sourceType;    // origin code; empty for month-end vouchers
        QVariant sourceId;
        QString sourceDocCode;
        bool approved = false; // the writer's posting parameter
        bool monthEnd = false; // dated the session day, no attachment count
    };
    bool Begin(const Header& h);
    // Before Begin: the header's key and the lines' keys come from these blocks of the
    // caller's (a writer of one voucher after another), not from reservations of their own.
    void TakeKeysFrom(KeyBlock* headerKeys, KeyBlock* lineKeys)
    {
        headerKeys_ = headerKeys;
        lineKeys_ = lineKeys;
    }

    struct Row {
        int account = 0;    // the counter-account role (FnAcFetch id)
        int accountId = 0;  // or, when above 0, this posting account of the chart
        double debit = 0;
        double credit = 0;
        QString description;
        QString comment; // the line's own note; empty leaves it unset
        QString itemCode;
        double itemQty = 0;
        int soLineId = 0;
        QString deptType; // empty: no department on the line
        QString deptCode;
        QString deptName;
        QString foreignType; // the settlement currency; empty: no foreign amount on the line
        double foreignDebit = 0;
        double foreignCredit = 0;
    };
    // False when the given account is missing or names no account; a role's mapping row is
    // read when the voucher is written.
    bool Add(const Row& r);
    // Writes the buffered voucher and, when it is left unposted, raises the work list of voucher
    // entry; false (nothing written) when it does not balance, a role's mapping row is missing
    // or names no account, or a text is too long for its column. On its own it writes in a
    // transaction and a database error answers false; inside the caller's transaction (a
    // posting) the error reaches the caller, whose transaction then rolls back whole.
    bool Apply();
    int VoucherId() const { return mainId_; }
    // Takes the voucher out of the buffers and shows the failure message; always false.
    bool Abort();

    // Money as whole millionths, so that sums are exact integers.
    static qint64 Millionths(double amount);
    // Debit and credit totals that differ by no more than 0.0001.
    static bool IsBalanced(qint64 debitMillionths, qint64 creditMillionths);
    static bool IsBalanced(double debit, double credit) { return IsBalanced(Millionths(debit), Millionths(credit)); }

    // Money to cents, ties to the even cent (a product such as 10 x 1.005 counts as the tie it
    // is written as).
    static double Cents(double amount);
    // The stock account of an item's source type: 'WIP' 20, 'SC' 25, any other 10.
    static int StockAccount(const QString& sourceType);
    // The voucher date of a session day: the day before.
    static QDate VoucherDate(const QDate& sessionDay) { return sessionDay.addDays(-1); }

    // An item's source type ('PO' when empty) and stock price (INV_PRICE_UNIT).
    struct ItemCost {
        QString sourceType;
        double price = 0;
    };
    static ItemCost CostOf(TdmUpdata& dm, const QString& itemCode);
    // The costs of the items the lines name (column ITEM_CODE), read in one statement and kept
    // by the item's code; a code not found there is asked alone by CostIn. With `anyCase` a
    // line's code finds its item whatever the case of either.
    using ItemCosts = QHash<QString, ItemCost>;
    static ItemCosts CostsOf(TdmUpdata& dm, const db::DataSet& lines, bool anyCase = false);
    static ItemCost CostIn(const ItemCosts& costs, TdmUpdata& dm, const QString& itemCode);
    // Before a transaction: each line whose item has no price asks the item code followed by
    // the message (section, key); false when the operator declined one.
    static bool ConfirmZeroPrices(TdmUpdata& dm, const db::DataSet& lines, const QString& section, const QString& key);
    // The same with the items' costs as the caller read them.
    static bool ConfirmZeroPrices(TdmUpdata& dm, const db::DataSet& lines, const ItemCosts& costs, const QString& section,
                                  const QString& key);

private:
    bool SetAccount(int row, const QVariant& kmId, const QString& code, const QString& name);
    // The accounts of the roles the lines name, in one statement; false when one is missing.
    bool ResolveRoles();
    bool Write();
    // Whether the lines go in as one INSERT (within the values one statement binds).
    bool OneInsert() const;
    // The buffered lines of the voucher (keys from `first` on); false, with none of them left,
    // when a role's mapping row is missing or names no account.
    bool WriteLines(db::Connection& conn, int first);
    // Takes the voucher's rows out of the buffers.
    void Discard();

    TdmUpdata& dm_;
    QString failSection_;
    QString failKey_;
    TdmFinance* fin_ = nullptr;
    std::unique_ptr<TdmFinance> own_;
    KeyBlock* headerKeys_ = nullptr;
    KeyBlock* lineKeys_ = nullptr;
    int mainId_ = 0;
    int mainRow_ = -1;
    QList<int> rows_;
    QList<std::pair<int, int>> roleRows_; // buffer row, role, until the roles are read
    QDateTime created_;
    QDateTime pzDate_;
    bool approved_ = false;
    qint64 debit_ = 0;
    qint64 credit_ = 0;
};

} // namespace tarn
