/*
 * Holds the rows of one vendor and writes each change to the database as soon as a row is posted
 * or deleted. SetVendor settles the pending row, then loads the next vendor; insertRow settles it
 * too before it appends. At most one row should be pending, because cancelUpdates drops every
 * unsaved change of the set. What differs between lists is asked of LoadSql, FillNew, Locked,
 * CheckSave and AlsoWrite.
 */
#include "purchasing/vendors/TVendorRowSet.h"
#include "basedata/MasterRows.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "shared/FieldSizes.h"
#include "shared/TdmUpdata.h"
#include <cmath>

namespace tarn::purchasing {

TVendorRowSet::TVendorRowSet(TdmUpdata& dm, QString table, QStringList keyColumns)
    : dm_(dm), table_(std::move(table)), keys_(std::move(keyColumns))
{
    setDataSet(&rows_);
}

TVendorRowSet::~TVendorRowSet() = default;

QString TVendorRowSet::Section() const
{
    return QStringLiteral("frmPo_Vendor_New");
}

void TVendorRowSet::SetVendor(qint64 vendorId)
{
    // Must come before Load, which replaces the rows. A change that cannot be saved is dropped and
    // the move to the next vendor goes on.
    if (rows_.hasChanges() && !PostPending())
        rows_.cancelUpdates(); // told why; the rows are read again when the vendor comes back
    vendorId_ = vendorId > 0 ? vendorId : 0;
    Load();
}

void TVendorRowSet::Load()
{
    rows_.load(dm_.Data_01(), LoadSql(), LoadValues());
}

bool TVendorRowSet::PostPending()
{
    const int row = ui::PendingRow(rows_);
    return row < 0 || postRow(row);
}

int TVendorRowSet::insertRow()
{
    // With the pending row posted first, the cancelUpdates below takes back only the row just
    // appended.
    if (vendorId_ <= 0 || !PostPending())
        return -1;
    const int row = rows_.appendRow();
    if (!FillNew(row)) {
        rows_.cancelUpdates();
        return -1;
    }
    return row;
}

bool TVendorRowSet::postRow(int row)
{
    if (!ui::IsPending(rows_, row))
        return true;
    // A locked row is restored and still reported as posted, so the operator can leave it.
    if (Locked(row)) {
        rows_.cancelUpdates(); // an entry past its open days keeps what it holds
        return true;
    }
    if (!CheckFieldSizes(dm_, table_, rows_))
        return false;
    QString refusal;
    QString error;
    // CheckSave explains a refusal through refusal, and a failed write explains itself through
    // error. In neither case does this method undo the row, so what was typed can be corrected.
    const basedata::SaveResult result = basedata::ApplyAtOnce(
        dm_, rows_, table_, keys_, [&] { return CheckSave(row, refusal); }, [&] { AlsoWrite(row); }, &error);
    switch (result) {
    case basedata::SaveResult::Saved:
        Saved(row);
        return true;
    case basedata::SaveResult::Refused:
        if (!refusal.isEmpty())
            dm_.ShowMsg(Section(), refusal);
        return false;
    case basedata::SaveResult::Failed:
        basedata::ShowWriteFailed(dm_, table_, error);
        return false;
    }
    return false;
}

bool TVendorRowSet::deleteRow(int row)
{
    if (row < 0 || row >= rows_.rowCount() || Locked(row))
        return false;
    rows_.deleteRow(row);
    QString error;
    if (basedata::ApplyAtOnce(dm_, rows_, table_, keys_, {}, {}, &error) == basedata::SaveResult::Saved)
        return true;
    basedata::ShowWriteFailed(dm_, table_, error);
    // Brings the deleted row back into the list, since the database still has it.
    rows_.cancelUpdates();
    return false;
}

bool TVendorRowSet::FillKeyAndStamp(int row, const QString& vendorColumn, const QVariant& creator)
{
    // The key is fetched before any field is set; without one, insertRow discards the row.
    const int key = dm_.GetNextID(table_, QStringLiteral("ID"));
    if (key <= 0)
        return false;
    rows_.setValue(row, QStringLiteral("ID"), key);
    rows_.setValue(row, vendorColumn, vendorId_);
    rows_.setValue(row, QStringLiteral("CREATION_DATE"), dm_.SessionNow());
    rows_.setValue(row, QStringLiteral("CREATED_BY"), creator);
    return true;
}

// A missing or unreadable date counts as open. The distance is absolute, so with three open days
// an entry dated four days ahead is outside just like one four days old.
bool TVendorRowSet::OutsideOpenDays(const QVariant& when) const
{
    const QDateTime at = db::ToDateTime(when);
    if (when.isNull() || !at.isValid())
        return false;
    // Counted in days of the calendar: an entry of three days ago is open the whole day.
    return std::llabs(at.date().daysTo(dm_.SessionNow().date())) > OpenDays;
}

QVariant TVendorRowSet::Stored(int row, const QString& column) const
{
    // A row not yet inserted has no stored value, so the result is a null QVariant.
    if (rows_.rowState(row) == db::DataSet::RowState::Inserted)
        return {};
    return rows_.originalValue(row, rows_.columnIndex(column));
}

} // namespace tarn::purchasing
