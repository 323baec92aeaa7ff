/*
 * Binds the shared partner lists for contacts, log and to-dos to the vendor tables, and adds the
 * credit records, which have their own query, lock rule and defaults for new rows.
 */
#include "purchasing/vendors/TVendorFollowData.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

namespace tarn::purchasing {

// The contacts, the log and the to-dos are the partner lists over the vendor's tables.

TVendorContactsData::TVendorContactsData(TdmUpdata& dm) : VendorRows(dm, VendorKind()) {}

TVendorLogData::TVendorLogData(TdmUpdata& dm) : VendorRows(dm, VendorKind()) {}

TVendorToDoData::TVendorToDoData(TdmUpdata& dm) : VendorRows(dm, VendorKind()) {}

// --- Credit ------------------------------------------------------------------------------------

TVendorCreditData::TVendorCreditData(TdmUpdata& dm) : TVendorRowSet(dm, QStringLiteral("Vendor_Credit"), {QStringLiteral("ID")}) {}

// The list is built on the first call and lives until the program ends, so the reference stays
// valid.
const QStringList& TVendorCreditData::Grades()
{
    static const QStringList grades = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                       QStringLiteral("D"), QStringLiteral("E")};
    return grades;
}

QString TVendorCreditData::LoadSql() const
{
    // Records of the same date are ordered by ID, which keeps their sequence stable between reads.
    return QStringLiteral("SELECT * FROM Vendor_Credit WHERE Vendor_ID = ? ORDER BY Doing_DATE, ID");
}

// The lock counts from the stored creation date, so changing Doing_DATE does not unlock a record.
bool TVendorCreditData::Locked(int row) const
{
    return OutsideOpenDays(Stored(row, QStringLiteral("CREATION_DATE")));
}

bool TVendorCreditData::FillNew(int row)
{
    // Without a key and stamp the row is given up before the date is set.
    if (!FillKeyAndStamp(row, QStringLiteral("Vendor_ID"), dm_.GlobalParams().GetUserID()))
        return false;
    rows_.setValue(row, QStringLiteral("Doing_DATE"), dm_.SessionNow());
    return true;
}

} // namespace tarn::purchasing
