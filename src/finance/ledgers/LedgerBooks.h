// The statements of the ledger books, without widgets: the voucher summary, the general and
// the detailed ledger, the account journal, the monthly balance lists, the multi-column ledger
// and the line query by account and unit. Every value is bound; a day range runs from the
// first day's start up to (not including) the day after the last.
#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantList>

namespace tarn::db { class Connection; class DataSet; }

namespace tarn::finance {

struct LedgerQuery {
    QString sql;
    QVariantList values;
};

// The fields every printed book gets on its master rows.
struct BookHeading {
    QString company;  // cmpName
    QString operatorName; // curOpName
    QDateTime at;     // curTimeStr
};

class LedgerBooks {
public:
    // --- Voucher summary (vouchers of every state) ----------------------------------------------
    // One row: PzNum, fixNUm.
    static LedgerQuery SummaryCount(const QDate& from, const QDate& to);
    // km_code, km_name, jf, df per account; key RN.
    static LedgerQuery SummaryAccounts(const QDate& from, const QDate& to);
    // "2024年04月01日至30日 记：1~12号;   共12张 ".
    static QString SummaryDays(const QDate& from, const QDate& to, int vouchers);

    // --- General ledger (monthly balances) ------------------------------------------------------
    // Accounts with a code longer than two characters and a monthly row from the month of
    // `from` to that of `to`: code, name, id.
    static LedgerQuery LedgerAccounts(const QDate& from, const QDate& to);
    // One row of the account: its chart row.
    static LedgerQuery Account(const QString& code);
    // The account's months of the period that have vouchers (any state): year, month, pznum,
    // PzInDays, opening and closing side and amount, turnover; key RN, by year and month.
    static LedgerQuery LedgerMonths(const QString& code, const QDate& from, const QDate& to);

    // --- Detailed ledger and journal (posted lines) ---------------------------------------------
    // Accounts of the lines dated in the range (every state): code, name, id; key RN.
    static LedgerQuery LineAccounts(const QDate& from, const QDate& to);
    // The account's monthly rows dated (the 20th) in the range, with the closing side and
    // amount (YE_FANGXIANG, YE_Money).
    static LedgerQuery DetailMonths(const QString& code, const QDate& from, const QDate& to);
    // The posted lines of those months, with their side and amount and the month's closing
    // side ("借"/"贷") and amount (M_FANGXIANG, M_Money); only the lines of `unit` when it is not empty;
    // key RN, by year, month and number within the month.
    static LedgerQuery DetailLines(const QString& code, const QDate& from, const QDate& to, const QString& unit);
    // The account's daily rows of the range with their closing side and amount.
    static LedgerQuery JournalDays(const QString& code, const QDate& from, const QDate& to);
    // The posted lines of those days: pz_date, side "借"/"贷", amount, MonthPZSN, the day's
    // closing side ("借"/"贷") and amount (D_FANGXIANG, D_Money); key RN.
    static LedgerQuery JournalLines(const QString& code, const QDate& from, const QDate& to);

    // --- Monthly balance lists ------------------------------------------------------------------
    // Every account's balance row of the month (only accounts with voucher lines when
    // `withLinesOnly`), with code and name; key RN by code. `currency`: the foreign-currency rows.
    static LedgerQuery MonthBalances(int year, int month, bool withLinesOnly, bool currency);

    // --- Multi-column ledger --------------------------------------------------------------------
    // Accounts with at least one posting sub-account: ID, CODE, NAME (no ORDER BY: a lookup's rows).
    static LedgerQuery SummaryAccountChoices();
    // The direct sub-accounts of `parent` with voucher lines (any state) in the range, by code.
    static LedgerQuery SubAccountsWithLines(int parent, const QDate& from, const QDate& to);
    // One row per voucher line of the sub-accounts with an amount on the side (debit or
    // credit): 日期 pz_date, pz_code, MonthPZSN, DESCRIPTION, and a column c<id> per
    // sub-account holding the line's amount in its account's column; key RN by date.
    static LedgerQuery MultiColumn(const QList<int>& subAccounts, bool debit, const QDate& from, const QDate& to);
    static QString MultiColumnField(int account) { return QStringLiteral("c%1").arg(account); }

    // --- Line query by account and unit (posted lines) ------------------------------------------
    static LedgerQuery LineAccountNames();
    // The non-blank kinds (DEPT_TYPE) of an account's lines.
    static LedgerQuery KindsOf(const QString& accountName);
    // The units (DEPT_CODE, DEPT_NAME) of an account's lines of a kind.
    static LedgerQuery UnitsOf(const QString& accountName, const QString& kind);
    struct UnitFilter {
        QString accountName;
        QString kind;     // empty: any
        QString unitName; // empty: any
        QDate from, to;   // posted from `from` up to the day before `to`
    };
    // "明细帐": the lines with their voucher's code, number and dates; key RN.
    static LedgerQuery UnitLines(const UnitFilter& f);
    // "按时间汇总": the lines summed per account and unit; key RN.
    static LedgerQuery UnitTotals(const UnitFilter& f);

    // The rows of a statement with the heading fields (cmpName, curOpName, curTimeStr) and,
    // when given, PzInDays added to every row.
    static db::DataSet WithHeading(db::Connection& conn, const LedgerQuery& q, const BookHeading& heading,
                                   const QString& pzInDays = QString());
    // An expression of the year, month or day of a stored date-time (both databases).
    static QString YearOf(const QString& expr);
    static QString MonthOf(const QString& expr);
    static QString DayOf(const QString& expr);
};

} // namespace tarn::finance
