#include "purchasing/vendors/TVendorFollowData.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

namespace tarn::purchasing {

// --- Contacts ----------------------------------------------------------------------------------

TVendorContactsData::TVendorContactsData(TdmUpdata& dm)
    : TVendorRowSet(dm, QStringLiteral("VENDOR_CONTACTOR"), {QStringLiteral("VENDOR_ID"), QStringLiteral("CONTACTOR")})
{
}

QString TVendorContactsData::LoadSql() const
{
    return QStringLiteral("SELECT * FROM VENDOR_CONTACTOR WHERE VENDOR_ID = ? ORDER BY CONTACTOR");
}

bool TVendorContactsData::FillNew(int row)
{
    rows_.setValue(row, QStringLiteral("VENDOR_ID"), Vendor());
    rows_.setValue(row, QStringLiteral("CONTACTOR"),
                   QString(QStringLiteral("新联系人") + dm_.SessionNow().date().toString(QStringLiteral("yyyy-MM-dd"))));
    return true;
}

bool TVendorContactsData::CheckSave(int row, QString& refusal)
{
    const QString name = rows_.value(row, QStringLiteral("CONTACTOR")).toString().trimmed();
    if (name.isEmpty()) {
        refusal = QStringLiteral("MSG13");
        return false;
    }
    // Another contact of the vendor under that name (the row's own stored name excepted).
    const bool renamed = rows_.rowState(row) == db::DataSet::RowState::Inserted ||
                         Stored(row, QStringLiteral("CONTACTOR")).toString().trimmed() != name;
    if (!renamed)
        return true;
    const int others = dm_.Data_01()
                           .scalar(QStringLiteral("SELECT COUNT(*) FROM VENDOR_CONTACTOR WHERE VENDOR_ID = ? AND "
                                                  "TRIM(CONTACTOR) = ?"),
                                   {Vendor(), name})
                           .toInt();
    if (others > 0) {
        refusal = QStringLiteral("MSG12");
        return false;
    }
    return true;
}

// --- Contact log -------------------------------------------------------------------------------

TVendorLogData::TVendorLogData(TdmUpdata& dm) : TVendorRowSet(dm, QStringLiteral("VENDOR_CONTACT"), {QStringLiteral("ID")}) {}

QString TVendorLogData::LoadSql() const
{
    return QStringLiteral("SELECT * FROM VENDOR_CONTACT WHERE Vendor_ID = ? ORDER BY LX_DATE, ID");
}

bool TVendorLogData::Locked(int row) const
{
    return OutsideOpenDays(Stored(row, QStringLiteral("CREATION_DATE")));
}

bool TVendorLogData::FillNew(int row)
{
    if (!FillKeyAndStamp(row, QStringLiteral("Vendor_ID"), dm_.GlobalParams().GetUserName()))
        return false;
    rows_.setValue(row, QStringLiteral("LX_DATE"), dm_.SessionNow());
    return true;
}

// --- To-dos ------------------------------------------------------------------------------------

TVendorToDoData::TVendorToDoData(TdmUpdata& dm) : TVendorRowSet(dm, QStringLiteral("Vendor_TimeToDo"), {QStringLiteral("ID")}) {}

void TVendorToDoData::SetFilter(bool ownOnly, bool currentVendorOnly)
{
    if (rows_.hasChanges() && !PostPending())
        rows_.cancelUpdates();
    ownOnly_ = ownOnly;
    currentOnly_ = currentVendorOnly;
    Load();
}

QString TVendorToDoData::LoadSql() const
{
    // The vendor's code and name are shown beside each to-do (never written).
    QString sql = QStringLiteral("SELECT t.*, v.CODE AS VenCode, v.name AS VenName FROM Vendor_TimeToDo t "
                                 "LEFT JOIN VENDOR_Detail v ON v.id = t.Vendor_ID WHERE 1 = 1");
    if (ownOnly_)
        sql += QStringLiteral(" AND t.CREATED_BY = ?");
    if (currentOnly_)
        sql += QStringLiteral(" AND t.Vendor_ID = ?");
    return sql + QStringLiteral(" ORDER BY t.ToDo_DATE, t.ID");
}

QVariantList TVendorToDoData::LoadValues() const
{
    QVariantList values;
    if (ownOnly_)
        values << dm_.GlobalParams().GetUserName();
    if (currentOnly_)
        values << Vendor();
    return values;
}

bool TVendorToDoData::Due(int row) const
{
    if (row < 0 || row >= rows_.rowCount())
        return false;
    if (rows_.value(row, QStringLiteral("active_state")).toString().trimmed() != QLatin1String("Y"))
        return false;
    const QDateTime due = db::ToDateTime(rows_.value(row, QStringLiteral("ToDo_DATE")));
    return due.isValid() && due < dm_.SessionNow().addDays(1);
}

qint64 TVendorToDoData::VendorOf(int row) const
{
    if (row < 0 || row >= rows_.rowCount())
        return 0;
    return rows_.value(row, QStringLiteral("Vendor_ID")).toLongLong();
}

bool TVendorToDoData::FillNew(int row)
{
    if (!FillKeyAndStamp(row, QStringLiteral("Vendor_ID"), dm_.GlobalParams().GetUserName()))
        return false;
    rows_.setValue(row, QStringLiteral("ToDo_DATE"), dm_.SessionNow());
    rows_.setValue(row, QStringLiteral("active_state"), QStringLiteral("Y"));
    return true;
}

// --- Credit ------------------------------------------------------------------------------------

TVendorCreditData::TVendorCreditData(TdmUpdata& dm) : TVendorRowSet(dm, QStringLiteral("Vendor_Credit"), {QStringLiteral("ID")}) {}

const QStringList& TVendorCreditData::Grades()
{
    static const QStringList grades = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                       QStringLiteral("D"), QStringLiteral("E")};
    return grades;
}

QString TVendorCreditData::LoadSql() const
{
    return QStringLiteral("SELECT * FROM Vendor_Credit WHERE Vendor_ID = ? ORDER BY Doing_DATE, ID");
}

bool TVendorCreditData::Locked(int row) const
{
    return OutsideOpenDays(Stored(row, QStringLiteral("CREATION_DATE")));
}

bool TVendorCreditData::FillNew(int row)
{
    if (!FillKeyAndStamp(row, QStringLiteral("Vendor_ID"), dm_.GlobalParams().GetUserID()))
        return false;
    rows_.setValue(row, QStringLiteral("Doing_DATE"), dm_.SessionNow());
    return true;
}

} // namespace tarn::purchasing
