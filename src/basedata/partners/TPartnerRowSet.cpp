/*
 * Holds one table's rows for one partner and writes them row by row. Inserting and changing
 * partner first go through PostPending, so an edit is saved or refused before the next step.
 * postRow and deleteRow both write through ApplyAtOnce, while derived classes supply the query,
 * the new row's values, the check and any further writes.
 */
#include "basedata/partners/TPartnerRowSet.h"
#include "basedata/MasterRows.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "shared/FieldSizes.h"
#include "shared/TdmUpdata.h"
#include <cmath>

namespace tarn::basedata {

TPartnerRowSet::TPartnerRowSet(TdmUpdata& dm, const TPartnerKind& kind, QString table, QStringList keyColumns)
    : dm_(dm), kind_(kind), table_(std::move(table)), keys_(std::move(keyColumns))
{
    setDataSet(&rows_);
}

TPartnerRowSet::~TPartnerRowSet() = default;

void TPartnerRowSet::SetPartner(qint64 partnerId)
{
    // A change that cannot be saved is dropped here, since the load below replaces the rows in any
    // case.
    if (rows_.hasChanges() && !PostPending())
        rows_.cancelUpdates(); // told why; the rows are read again when the partner comes back
    partnerId_ = partnerId > 0 ? partnerId : 0;
    Load();
}

void TPartnerRowSet::Load()
{
    rows_.load(dm_.Data_01(), LoadSql(), LoadValues());
}

bool TPartnerRowSet::PostPending()
{
    const int row = ui::PendingRow(rows_);
    return row < 0 || postRow(row);
}

int TPartnerRowSet::insertRow()
{
    if (partnerId_ <= 0 || !PostPending())
        return -1;
    const int row = rows_.appendRow();
    // FillNew may fail, for instance for want of a key; the half-made row is then taken out again.
    if (!FillNew(row)) {
        rows_.cancelUpdates();
        return -1;
    }
    return row;
}

bool TPartnerRowSet::postRow(int row)
{
    if (!ui::IsPending(rows_, row))
        return true;
    // Reports success although nothing is written, so a locked row does not hold up the move to
    // another row or partner.
    if (Locked(row)) {
        rows_.cancelUpdates(); // an entry past its open days keeps what it holds
        return true;
    }
    if (!CheckFieldSizes(dm_, table_, rows_))
        return false;
    QString refusal;
    QString error;
    const SaveResult result =
        ApplyAtOnce(dm_, rows_, table_, keys_, [&] { return CheckSave(row, refusal); }, [&] { AlsoWrite(row); }, &error);
    switch (result) {
    case SaveResult::Saved:
        Saved(row);
        return true;
    case SaveResult::Refused:
        // A check that refuses without a text stays silent; the caller only sees false.
        if (!refusal.isEmpty())
            dm_.ShowMsg(Section(), refusal);
        return false;
    case SaveResult::Failed:
        ShowWriteFailed(dm_, table_, error);
        return false;
    }
    return false;
}

bool TPartnerRowSet::deleteRow(int row)
{
    if (row < 0 || row >= rows_.rowCount() || Locked(row))
        return false;
    rows_.deleteRow(row);
    QString error;
    if (ApplyAtOnce(dm_, rows_, table_, keys_, {}, {}, &error) == SaveResult::Saved)
        return true;
    ShowWriteFailed(dm_, table_, error);
    // Brings the row back into the list, as it still stands in the table.
    rows_.cancelUpdates();
    return false;
}

bool TPartnerRowSet::FillKeyAndStamp(int row, const QString& partnerColumn, const QVariant& creator)
{
    // The key is reserved before a value is set, so a failure leaves the row untouched.
    const int key = dm_.GetNextID(table_, QStringLiteral("ID"));
    if (key <= 0)
        return false;
    rows_.setValue(row, QStringLiteral("ID"), key);
    rows_.setValue(row, partnerColumn, partnerId_);
    rows_.setValue(row, QStringLiteral("CREATION_DATE"), dm_.SessionNow());
    rows_.setValue(row, QStringLiteral("CREATED_BY"), creator);
    return true;
}

// An empty or unreadable date never counts as outside. The distance is absolute, so future dates
// are limited too.
bool TPartnerRowSet::OutsideOpenDays(const QVariant& when) const
{
    const QDateTime at = db::ToDateTime(when);
    if (when.isNull() || !at.isValid())
        return false;
    // By calendar days an entry of three days ago is open the whole day.
    if (kind_.openDaysByCalendar)
        return std::llabs(at.date().daysTo(dm_.SessionNow().date())) > OpenDays;
    // With a limit of 3, an entry of 1 May 08:00 seen on 4 May 17:00 is 291600 s old, above
    // 259200, so outside; by calendar it is 3 days and still open.
    return std::llabs(at.secsTo(dm_.SessionNow())) > qint64(OpenDays) * 24 * 3600;
}

QVariant TPartnerRowSet::Stored(int row, const QString& column) const
{
    // A row not yet in the table has no stored value, so the result is an invalid QVariant.
    if (rows_.rowState(row) == db::DataSet::RowState::Inserted)
        return {};
    return rows_.originalValue(row, rows_.columnIndex(column));
}

} // namespace tarn::basedata
