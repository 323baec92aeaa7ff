/*
 * Defines the rows a partner's contacts, contact log and to-dos consist of: which are read, what a
 * new one starts with and when a contact may be saved. Table and column names come from the
 * TPartnerKind and go into the SQL text, while partner, contact name and operator name are bound
 * to the '?' marks. All of them work on the inherited rows_, so a value there may be unsaved
 * input, and Stored() is used where the saved value must decide.
 */
#include "basedata/partners/TPartnerFollowData.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

namespace tarn::basedata {

// --- Contacts ----------------------------------------------------------------------------------

TPartnerContactsData::TPartnerContactsData(TdmUpdata& dm, const TPartnerKind& kind)
    : TPartnerRowSet(dm, kind, kind.contactsTable, {kind.contactsPartner, QStringLiteral("CONTACTOR")})
{
}

QString TPartnerContactsData::LoadSql() const
{
    // The one '?' is the partner, bound by the inherited LoadValues(), which this class does not
    // override.
    return QStringLiteral("SELECT * FROM %1 WHERE %2 = ? ORDER BY CONTACTOR").arg(Table(), Kind().contactsPartner);
}

bool TPartnerContactsData::FillNew(int row)
{
    rows_.setValue(row, Kind().contactsPartner, Partner());
    // The name is half of the row's key, so a new row needs one from the start. Contacts added on
    // the same day start with the same name: once the first is saved, CheckSave() refuses the next
    // until it is renamed.
    rows_.setValue(row, QStringLiteral("CONTACTOR"),
                   QString(QStringLiteral("新联系人") + dm_.SessionNow().date().toString(QStringLiteral("yyyy-MM-dd"))));
    return true;
}

bool TPartnerContactsData::CheckSave(int row, QString& refusal)
{
    const QString name = rows_.value(row, QStringLiteral("CONTACTOR")).toString().trimmed();
    if (name.isEmpty()) {
        refusal = Kind().contactNoName;
        return false;
    }
    // Another contact of the partner under that name (the row's own stored name excepted).
    const bool renamed = rows_.rowState(row) == db::DataSet::RowState::Inserted ||
                         Stored(row, QStringLiteral("CONTACTOR")).toString().trimmed() != name;
    // An unchanged name must skip the count below, which would find the row itself in the table.
    if (!renamed)
        return true;
    // The new name is not yet in the table for this row, so a hit is another contact. Both sides
    // are trimmed: a stored "Li " blocks a new "Li".
    const int others =
        dm_.Data_01()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ? AND TRIM(CONTACTOR) = ?").arg(Table(), Kind().contactsPartner),
                    {Partner(), name})
            .toInt();
    if (others > 0) {
        refusal = Kind().contactNameTaken;
        return false;
    }
    return true;
}

// --- Contact log -------------------------------------------------------------------------------

TPartnerLogData::TPartnerLogData(TdmUpdata& dm, const TPartnerKind& kind)
    : TPartnerRowSet(dm, kind, kind.logTable, {QStringLiteral("ID")})
{
}

QString TPartnerLogData::LoadSql() const
{
    return QStringLiteral("SELECT * FROM %1 WHERE %2 = ? ORDER BY LX_DATE, ID").arg(Table(), Kind().logPartner);
}

bool TPartnerLogData::Locked(int row) const
{
    // The stored date decides, so changing CREATION_DATE in the row does not open a locked entry.
    return OutsideOpenDays(Stored(row, QStringLiteral("CREATION_DATE")));
}

bool TPartnerLogData::FillNew(int row)
{
    if (!FillKeyAndStamp(row, Kind().logPartner, dm_.GlobalParams().GetUserName()))
        return false;
    rows_.setValue(row, QStringLiteral("LX_DATE"), dm_.SessionNow());
    return true;
}

// --- To-dos ------------------------------------------------------------------------------------

TPartnerToDoData::TPartnerToDoData(TdmUpdata& dm, const TPartnerKind& kind)
    : TPartnerRowSet(dm, kind, kind.toDoTable, {QStringLiteral("ID")})
{
}

void TPartnerToDoData::SetFilter(bool ownOnly, bool currentPartnerOnly)
{
    // Must come before Load(), which replaces the rows. A pending change that cannot be posted is
    // dropped so that the new filter still takes effect.
    if (rows_.hasChanges() && !PostPending())
        rows_.cancelUpdates();
    ownOnly_ = ownOnly;
    currentOnly_ = currentPartnerOnly;
    Load();
}

// The LEFT JOIN keeps a to-do whose partner row is gone; its code and name are then null.
QString TPartnerToDoData::LoadSql() const
{
    const TPartnerKind& kind = Kind();
    // The partner's code and name are shown beside each to-do (never written).
    QString sql = QStringLiteral("SELECT t.*, p.CODE AS %1, p.NAME AS %2 FROM %3 t LEFT JOIN %4 p ON p.ID = t.%5 WHERE 1 = 1")
                      .arg(kind.toDoCodeAlias, kind.toDoNameAlias, Table(), kind.masterTable, kind.toDoPartner);
    // Each condition adds one '?', so the order here must stay that of LoadValues(). "WHERE 1 = 1"
    // lets either be appended with AND, or neither.
    if (ownOnly_)
        sql += QStringLiteral(" AND t.CREATED_BY = ?");
    if (currentOnly_)
        sql += QStringLiteral(" AND t.%1 = ?").arg(kind.toDoPartner);
    return sql + QStringLiteral(" ORDER BY t.ToDo_DATE, t.ID");
}

QVariantList TPartnerToDoData::LoadValues() const
{
    QVariantList values;
    if (ownOnly_)
        values << dm_.GlobalParams().GetUserName();
    if (currentOnly_)
        values << Partner();
    return values;
}

// There is no lower limit, so overdue entries stay due. At 10:00 an entry for 09:59 tomorrow is
// due, one for 10:00 tomorrow is not yet. A missing or unreadable date is not due.
bool TPartnerToDoData::Due(int row) const
{
    if (row < 0 || row >= rows_.rowCount())
        return false;
    if (rows_.value(row, QStringLiteral("active_state")).toString().trimmed() != QLatin1String("Y"))
        return false;
    const QDateTime due = db::ToDateTime(rows_.value(row, QStringLiteral("ToDo_DATE")));
    return due.isValid() && due < dm_.SessionNow().addDays(1);
}

qint64 TPartnerToDoData::PartnerOf(int row) const
{
    if (row < 0 || row >= rows_.rowCount())
        return 0;
    return rows_.value(row, Kind().toDoPartner).toLongLong();
}

bool TPartnerToDoData::FillNew(int row)
{
    if (!FillKeyAndStamp(row, Kind().toDoPartner, dm_.GlobalParams().GetUserName()))
        return false;
    // Dated now and set to 'Y', a new to-do counts as due at once.
    rows_.setValue(row, QStringLiteral("ToDo_DATE"), dm_.SessionNow());
    rows_.setValue(row, QStringLiteral("active_state"), QStringLiteral("Y"));
    return true;
}

} // namespace tarn::basedata
