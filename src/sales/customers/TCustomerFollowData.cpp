/*
 * Holds what accompanies a customer: contacts, log, to-dos, delivery and payment terms, and
 * designated vendors. The first three only bind the shared partner lists to CustomerKind. Terms
 * and vendors are row sets of their own that hook into the saving of a row: CheckSave can refuse
 * it, AlsoWrite adds statements to it, and Saved brings the rows in memory in line. Clearing out
 * old to-dos is a free function that works across all customers.
 */
#include "sales/customers/TCustomerFollowData.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

namespace tarn::sales {

// The contacts, the log and the to-dos are the partner lists over the customer's tables.

TCustomerContactsData::TCustomerContactsData(TdmUpdata& dm) : CustomerRows(dm, CustomerKind()) {}

const QStringList& TCustomerContactsData::Sexes()
{
    static const QStringList sexes = {QStringLiteral("MALE"), QStringLiteral("FEMALE")};
    return sexes;
}

TCustomerLogData::TCustomerLogData(TdmUpdata& dm) : CustomerRows(dm, CustomerKind()) {}

TCustomerToDoData::TCustomerToDoData(TdmUpdata& dm) : CustomerRows(dm, CustomerKind()) {}

// Deletes the to-dos whose date has passed and whose active_state is something other than 'Y', and
// returns the result of the delete. A null active_state does not satisfy <> 'Y' in SQL, so such a
// row stays.
int DeleteFinishedToDos(TdmUpdata& dm)
{
    db::Connection& conn = dm.Data_01();
    const QDateTime now = dm.SessionNow();
    const QString column = QStringLiteral("ToDo_DATE");
    // A date an older version kept as a text (SQLite) is read through the one reading: one that
    // names a passed day goes by its id, one that names none stays (the list shows its text).
    QVariantList passed;
    db::Query q = conn.query(QStringLiteral("SELECT ID, ToDo_DATE FROM CST_CONSUMER_TimeToDo WHERE %1 AND active_state <> 'Y'")
                                 .arg(conn.dialect().keptDayText(column)));
    while (q.next()) {
        const QDateTime day = db::ReadStoredDay(q.value(1)).day;
        if (day.isValid() && day < now)
            passed << q.value(0);
    }
    // The leading OR is added only when there are ids, as an empty IN list is not valid
    // everywhere. The date's placeholder comes first, so for ids 7 and 9 the values are now, 7, 9.
    // The brackets in the statement keep the state condition in force for both branches.
    const QString byId = passed.isEmpty() ? QString() : QStringLiteral(" OR ID IN (%1)").arg(db::Placeholders(passed.size()));
    return conn.exec(QStringLiteral("DELETE FROM CST_CONSUMER_TimeToDo WHERE active_state <> 'Y' AND (%1%2)")
                         .arg(db::StoredDayMeets(conn.dialect(), column, QStringLiteral("< ?")), byId),
                     QVariantList{now} + passed);
}

// --- Delivery and payment terms ----------------------------------------------------------------

TCustomerTermsData::TCustomerTermsData(TdmUpdata& dm)
    : TCustomerRowSet(dm, QStringLiteral("CONSUMER_SENDPAY"), {QStringLiteral("ID")})
{
}

QString TCustomerTermsData::LoadSql() const
{
    return QStringLiteral("SELECT * FROM CONSUMER_SENDPAY WHERE MAIN_ID = ? ORDER BY ID");
}

bool TCustomerTermsData::FillNew(int row)
{
    return FillKeyAndStamp(row, QStringLiteral("MAIN_ID"), dm_.GlobalParams().GetUserID());
}

// Keeps one default per customer: saving a row as 'Y' sets the customer's other defaults to 'N'.
// If row 5 was the default and row 8 is saved as 'Y', the statement changes row 5.
void TCustomerTermsData::AlsoWrite(int row)
{
    clearedOthers_ = rows_.value(row, QStringLiteral("isDefault")).toString().trimmed() == QLatin1String("Y");
    if (clearedOthers_)
        dm_.Data_01().exec(QStringLiteral("UPDATE CONSUMER_SENDPAY SET isDefault = 'N' WHERE MAIN_ID = ? AND ID <> ? "
                                          "AND isDefault = 'Y'"),
                           {Customer(), rows_.value(row, QStringLiteral("ID"))});
}

void TCustomerTermsData::Saved(int row)
{
    if (!clearedOthers_)
        return;
    // The other rows as the statement left them.
    for (int other = 0; other < rows_.rowCount(); ++other)
        if (other != row && rows_.value(other, QStringLiteral("isDefault")).toString().trimmed() == QLatin1String("Y"))
            rows_.setValue(other, QStringLiteral("isDefault"), QStringLiteral("N"));
    // The change log is merged because the database already has these values; otherwise they would
    // count as unsaved edits.
    rows_.mergeChangeLog();
}

// --- Designated vendors ------------------------------------------------------------------------

TCustomerVendorsData::TCustomerVendorsData(TdmUpdata& dm)
    : TCustomerRowSet(dm, QStringLiteral("CustVenInfo"), {QStringLiteral("CustId"), QStringLiteral("Venid")})
{
}

// Ends without a condition or an order, because ChooseVendor appends its own WHERE.
QString TCustomerVendorsData::VendorLookupSql()
{
    return QStringLiteral("SELECT ID, CODE, NAME FROM VENDOR_Detail");
}

QString TCustomerVendorsData::LoadSql() const
{
    return QStringLiteral("SELECT * FROM CustVenInfo WHERE CustId = ? ORDER BY Vencode");
}

// Venid stays null until ChooseVendor fills it, and postRow recognises an unused new row by that.
bool TCustomerVendorsData::FillNew(int row)
{
    rows_.setValue(row, QStringLiteral("CustId"), Customer());
    return true;
}

// Takes ID, code and name from the same vendor record, so the copies in the link agree with each
// other. The false returns before that leave the row unchanged; after it the result is that of
// postRow.
bool TCustomerVendorsData::ChooseVendor(int row, qint64 vendorId)
{
    if (row < 0 || row >= rows_.rowCount() || Customer() <= 0)
        return false;
    db::Query vendor = dm_.Data_01().query(VendorLookupSql() + QStringLiteral(" WHERE ID = ?"), {vendorId});
    if (!vendor.next())
        return false;
    rows_.setValue(row, QStringLiteral("CustId"), Customer());
    rows_.setValue(row, QStringLiteral("Venid"), vendor.value(QStringLiteral("ID")));
    rows_.setValue(row, QStringLiteral("Vencode"), vendor.text(QStringLiteral("CODE")));
    rows_.setValue(row, QStringLiteral("VenName"), vendor.text(QStringLiteral("NAME")));
    return postRow(row);
}

// Dropping an unused row counts as success, so leaving it does not hold the operator up, and
// CheckSave never sees a null vendor from a pending row.
bool TCustomerVendorsData::postRow(int row)
{
    if (ui::IsPending(rows_, row) && rows_.value(row, QStringLiteral("Venid")).isNull()) {
        rows_.cancelUpdates(); // a link without a vendor is no link
        return true;
    }
    return TCustomerRowSet::postRow(row);
}

// Refuses a vendor the customer already has. A stored row whose vendor is unchanged skips the
// count, since it would find itself: one link to vendor 12 gives a count of 1 and would be refused
// on every later save.
bool TCustomerVendorsData::CheckSave(int row, QString& refusal)
{
    const QVariant vendor = rows_.value(row, QStringLiteral("Venid"));
    if (rows_.rowState(row) != db::DataSet::RowState::Inserted && Stored(row, QStringLiteral("Venid")) == vendor)
        return true;
    const int taken = dm_.Data_01()
                          .scalar(QStringLiteral("SELECT COUNT(*) FROM CustVenInfo WHERE CustId = ? AND Venid = ?"),
                                  {Customer(), vendor})
                          .toInt();
    if (taken > 0) {
        refusal = QStringLiteral("MSG03");
        return false;
    }
    return true;
}

} // namespace tarn::sales
