/*
 * Keeps the currencies, their rates and, further down, the counter-account roles in row sets held
 * in memory, and writes edited rows through basedata::SaveAtOnce. TRatesData turns on
 * currencyRow_: ScrollCurrency posts the pending rates, sets that row and has LoadRates read both
 * rate sets for it. Open must come first, as it sets the edit right and the start date that the
 * later calls depend on. Inserting only appends a row to a set; the database gets it when the row
 * is posted. Fixed and daily rates share one insert, post and delete routine and differ in row
 * set, table and date fields.
 */
#include "finance/currency/TRatesData.h"
#include "basedata/MasterRows.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include "platform/os/Operator.h"

namespace tarn::finance {

using basedata::IsBlank;
using basedata::PendingRow;

namespace {
const QString MoneyTable = QStringLiteral("FnMoneyType");
const QString FixedTable = QStringLiteral("FnExchangerate");
const QString DayTable = QStringLiteral("FnExchangerate_Day");
} // namespace

TRatesData::TRatesData(TdmUpdata& dm) : dm_(dm) {}

void TRatesData::Open()
{
    canEdit_ = dm_.GlobalParams().GetCanEdit();
    floating_ = dm_.GlobalParams().GetSys800001On();
    const QDate today = dm_.Today().date();
    // The first of the session's month, not of the computer's: a session day of 17 March gives 1
    // March.
    start_ = QDate(today.year(), today.month(), 1);
    currencies_.load(dm_.Data_01(), QStringLiteral("SELECT * FROM FnMoneyType ORDER BY MoneyCode"));
    // Reset before LoadRates, which takes its currency from this index; an index kept from an
    // earlier list could point at a different currency.
    currencyRow_ = -1;
    LoadRates();
}

// Gives the code as it stands in the row, including an edit not yet saved, and a null string when
// no row is current.
QString TRatesData::CurrentMoneyCode() const
{
    if (currencyRow_ < 0 || currencyRow_ >= currencies_.rowCount())
        return {};
    return currencies_.value(currencyRow_, QStringLiteral("MoneyCode")).toString().trimmed();
}

void TRatesData::LoadRates()
{
    db::Connection& c = dm_.Data_01();
    // A currency still being inserted counts as none here, so a code that is only typed does not
    // bring up rates stored under the same code.
    const QString code = currencyRow_ >= 0 && currencies_.rowState(currencyRow_) != db::DataSet::RowState::Inserted
                             ? CurrentMoneyCode()
                             : QString();
    // The start is midnight and the comparison is strict, so a row stamped exactly 00:00 on the
    // first is not listed.
    const QVariantList values{code, QDateTime(start_, QTime(0, 0))};
    fixed_.load(c, QStringLiteral("SELECT * FROM FnExchangerate WHERE MoneyCode = ? AND CREATION_DATE > ? "
                                  "ORDER BY RateYear, RateMonth, id"),
                values);
    day_.load(c, QStringLiteral("SELECT * FROM FnExchangerate_Day WHERE MoneyCode = ? AND CREATION_DATE > ? "
                                "ORDER BY RateDate, id"),
              values);
}

// A refused post returns before currencyRow_ changes, so the unsaved rate stays on view beside its
// own currency. A row out of range makes no currency current, which is what callers rely on when
// the list has become empty and they pass -1.
bool TRatesData::ScrollCurrency(int row)
{
    if (const int p = PendingRow(fixed_); p >= 0 && !PostFixedRate(p))
        return false;
    if (const int p = PendingRow(day_); p >= 0 && !PostDayRate(p))
        return false;
    currencyRow_ = row >= 0 && row < currencies_.rowCount() ? row : -1;
    LoadRates();
    return true;
}

int TRatesData::InsertCurrency()
{
    if (!canEdit_)
        return -1;
    // Posting the open row first keeps a second unsaved currency from being started beside it.
    if (const int p = PendingRow(currencies_); p >= 0 && !PostCurrency(p))
        return -1;
    // Appended before the scroll, because ScrollCurrency checks the index against the row count
    // and would turn it into -1.
    const int row = currencies_.appendRow();
    ScrollCurrency(row);
    return row;
}

bool TRatesData::PostCurrency(int row)
{
    // Comes before the check of the edit right, so a row without changes counts as posted for a
    // read-only user too.
    if (!basedata::IsPending(currencies_, row))
        return true;
    if (!canEdit_)
        return false;
    if (IsBlank(currencies_.value(row, QStringLiteral("MoneyCode")))) {
        dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG02"));
        return false;
    }
    // Noted before the save, because the test after it has to know what the row was, not what the
    // save made of it.
    const bool added = currencies_.rowState(row) == db::DataSet::RowState::Inserted;
    if (added) {
        const QString code = currencies_.value(row, QStringLiteral("MoneyCode")).toString().trimmed();
        currencies_.setValue(row, QStringLiteral("MoneyCode"), code);
        // The new row is not in the table yet, so a count above 0 can only come from another
        // currency with this code.
        if (dm_.Data_01().scalar(QStringLiteral("SELECT COUNT(*) FROM FnMoneyType WHERE MoneyCode = ?"), {code}).toInt() > 0) {
            dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG03"));
            return false;
        }
        currencies_.setValue(row, QStringLiteral("CREATION_DATE"), dm_.Today());
        currencies_.setValue(row, QStringLiteral("CREATED_BY"), dm_.GlobalParams().GetUserID());
    }
    if (!basedata::SaveAtOnce(dm_, currencies_, MoneyTable, {QStringLiteral("MoneyCode")}))
        return false;
    // Until now LoadRates treated this row as no currency; with its code saved, the rates are read
    // under it.
    if (added && row == currencyRow_)
        LoadRates();
    return true;
}

// Takes one of two ways: a row never saved is just dropped from the set without a question, while
// a saved one is checked for rates, confirmed, deleted by SQL and followed by a fresh read of the
// list.
bool TRatesData::DeleteCurrency(int row)
{
    if (!canEdit_ || row < 0 || row >= currencies_.rowCount())
        return false;
    if (currencies_.rowState(row) == db::DataSet::RowState::Inserted) {
        currencies_.deleteRow(row);
        ScrollCurrency(std::min(row, currencies_.rowCount() - 1));
        return true;
    }
    // The saved code, not the displayed one: after an unsaved edit of the code, the displayed one
    // could name another currency.
    const QVariant code = currencies_.originalValue(row, currencies_.columnIndex(QStringLiteral("MoneyCode")));
    db::Connection& c = dm_.Data_01();
    // Used both for the check and as the condition of the DELETE. It holds two placeholders, so
    // the code is bound twice in the check and three times in the DELETE.
    const QString rates = QStringLiteral("(SELECT COUNT(*) FROM FnExchangerate WHERE MoneyCode = ?) + "
                                         "(SELECT COUNT(*) FROM FnExchangerate_Day WHERE MoneyCode = ?)");
    if (c.scalar(QStringLiteral("SELECT ") + rates, {code, code}).toInt() > 0) {
        dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG01"));
        return false;
    }
    if (!dm_.Op().confirm(dm_.GetMsg(QStringLiteral("dmUpdata"), QStringLiteral("err02")), TdmUpdata::ProgramTitle()))
        return false;
    // A rate added meanwhile keeps its currency.
    if (c.exec(QStringLiteral("DELETE FROM FnMoneyType WHERE MoneyCode = ? AND 0 = ") + rates, {code, code, code}) == 0) {
        dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG01"));
        return false;
    }
    currencies_.load(c, QStringLiteral("SELECT * FROM FnMoneyType ORDER BY MoneyCode"));
    // The old index belongs to the list before the reload. If ScrollCurrency stops at a refused
    // rate, no currency is current rather than a wrong one.
    currencyRow_ = -1;
    // Stays at the same position or moves to the new last row: deleting row 4 of rows 0 to 4
    // leaves 3 as the last, so 3 becomes current. An empty list gives -1.
    ScrollCurrency(std::min(row, currencies_.rowCount() - 1));
    return true;
}

int TRatesData::InsertRate(db::DataSet& rows, const QString& table)
{
    if (!canEdit_)
        return -1;
    // The test for a negative index stands first so that rowState is not asked about row -1. The
    // currency must be saved because the rate row stores its code.
    if (currencyRow_ < 0 || currencies_.rowState(currencyRow_) == db::DataSet::RowState::Inserted
        || CurrentMoneyCode().isEmpty()) {
        dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG04"));
        return -1;
    }
    // Done before an id is fetched, so a refused post uses up no number.
    if (const int p = PendingRow(rows); p >= 0 && !PostRate(rows, table, p))
        return -1;
    const int id = dm_.GetNextID(table, QStringLiteral("id"));
    if (id <= 0) {
        dm_.ShowMsg(QStringLiteral("dmUpdata"), QStringLiteral("err009"));
        return -1;
    }
    const int row = rows.appendRow();
    rows.setValue(row, QStringLiteral("id"), id);
    rows.setValue(row, QStringLiteral("MoneyCode"), CurrentMoneyCode());
    // The lists select by the creation time: it is written with the row.
    rows.setValue(row, QStringLiteral("CREATION_DATE"), dm_.Today());
    rows.setValue(row, QStringLiteral("CREATED_BY"), dm_.GlobalParams().GetUserID());
    return row;
}

int TRatesData::InsertFixedRate()
{
    const int row = InsertRate(fixed_, FixedTable);
    if (row >= 0) {
        const QDate today = dm_.Today().date();
        fixed_.setValue(row, QStringLiteral("RateYear"), today.year());
        fixed_.setValue(row, QStringLiteral("RateMonth"), today.month());
    }
    return row;
}

int TRatesData::InsertDayRate()
{
    const int row = InsertRate(day_, DayTable);
    // Stored with the time at midnight, so RateDate carries the day alone.
    if (row >= 0)
        day_.setValue(row, QStringLiteral("RateDate"), QDateTime(dm_.Today().date(), QTime(0, 0)));
    return row;
}

bool TRatesData::PostRate(db::DataSet& rows, const QString& table, int row)
{
    if (!basedata::IsPending(rows, row))
        return true;
    if (!canEdit_)
        return false;
    // SaveAtOnce gets the whole set; the row only decides whether there is something to save.
    return basedata::SaveAtOnce(dm_, rows, table, {QStringLiteral("id")});
}

bool TRatesData::PostFixedRate(int row) { return PostRate(fixed_, FixedTable, row); }
bool TRatesData::PostDayRate(int row) { return PostRate(day_, DayTable, row); }

bool TRatesData::DeleteRate(db::DataSet& rows, const QString& table, int row)
{
    if (!canEdit_ || row < 0 || row >= rows.rowCount())
        return false;
    if (!dm_.Op().confirm(dm_.GetMsg(QStringLiteral("dmUpdata"), QStringLiteral("err02")), TdmUpdata::ProgramTitle()))
        return false;
    rows.deleteRow(row);
    return basedata::SaveAtOnce(dm_, rows, table, {QStringLiteral("id")});
}

bool TRatesData::DeleteFixedRate(int row) { return DeleteRate(fixed_, FixedTable, row); }
bool TRatesData::DeleteDayRate(int row) { return DeleteRate(day_, DayTable, row); }

void TRatesData::CancelEdits()
{
    currencies_.cancelUpdates();
    fixed_.cancelUpdates();
    day_.cancelUpdates();
}

double TRatesData::Rate(double foreign, double local)
{
    // Without the test a zero foreign amount would give infinity, or NaN when both are zero.
    return foreign == 0 ? 0 : local / foreign;
}

// ---- counter-account roles

void TAcFetchData::Open()
{
    canEdit_ = dm_.GlobalParams().GetCanEdit();
    roles_.load(dm_.Data_01(), QStringLiteral("SELECT * FROM FnAcFetch ORDER BY id"));
}

int TAcFetchData::InsertRole()
{
    dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG01"));
    return -1;
}

QString TAcFetchData::PostingAccountsSql()
{
    // The subquery must leave out NULL parents: NOT IN against a list holding a NULL is true for
    // no row. With account 1 at the top and 2 under it, the list is {1} and 2 is returned.
    return QStringLiteral("SELECT CODE, NAME, id FROM FS_finance_MAIN WHERE id NOT IN "
                          "(SELECT DISTINCT PARENT FROM FS_finance_MAIN WHERE PARENT IS NOT NULL) ORDER BY CODE");
}

bool TAcFetchData::SetAccount(int row, const QString& code)
{
    if (!canEdit_ || row < 0 || row >= roles_.rowCount())
        return false;
    roles_.setValue(row, QStringLiteral("km_code"), code.trimmed());
    return PostRole(row);
}

bool TAcFetchData::PostRole(int row)
{
    if (!basedata::IsPending(roles_, row))
        return true;
    if (!canEdit_)
        return false;
    // Only the account changes, and only to a posting account of the code typed or chosen.
    const QString code = roles_.value(row, QStringLiteral("km_code")).toString().trimmed();
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT id, code, name FROM FS_finance_MAIN WHERE code = ? AND id NOT IN "
                                                     "(SELECT DISTINCT PARENT FROM FS_finance_MAIN WHERE PARENT IS NOT NULL)"),
                                      {code});
    if (!q.next()) {
        dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG02"));
        // Withdraws the unsaved code, so the role shows its former account again.
        roles_.cancelUpdates();
        return false;
    }
    // All three fields come from the one row found, so id, code and name agree and the code takes
    // the spelling of the accounts table.
    roles_.setValue(row, QStringLiteral("Km_id"), q.integer(QStringLiteral("id")));
    roles_.setValue(row, QStringLiteral("km_code"), q.text(QStringLiteral("code")));
    roles_.setValue(row, QStringLiteral("km_name"), q.text(QStringLiteral("name")));
    return basedata::SaveAtOnce(dm_, roles_, QStringLiteral("FnAcFetch"), {QStringLiteral("id")});
}

} // namespace tarn::finance
