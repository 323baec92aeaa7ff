#include "sales/customers/TCustomerFollowData.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

namespace tarn::sales {

// --- Contacts ----------------------------------------------------------------------------------

TCustomerContactsData::TCustomerContactsData(TdmUpdata& dm)
    : TCustomerRowSet(dm, QStringLiteral("CONSUMER_CONTACTOR"), {QStringLiteral("Consum_ID"), QStringLiteral("CONTACTOR")})
{
}

const QStringList& TCustomerContactsData::Sexes()
{
    static const QStringList sexes = {QStringLiteral("MALE"), QStringLiteral("FEMALE")};
    return sexes;
}

QString TCustomerContactsData::LoadSql() const
{
    return QStringLiteral("SELECT * FROM CONSUMER_CONTACTOR WHERE Consum_ID = ? ORDER BY CONTACTOR");
}

bool TCustomerContactsData::FillNew(int row)
{
    rows_.setValue(row, QStringLiteral("Consum_ID"), Customer());
    rows_.setValue(row, QStringLiteral("CONTACTOR"),
                   QString(QStringLiteral("新联系人") + dm_.SessionNow().date().toString(QStringLiteral("yyyy-MM-dd"))));
    return true;
}

bool TCustomerContactsData::CheckSave(int row, QString& refusal)
{
    const QString name = rows_.value(row, QStringLiteral("CONTACTOR")).toString().trimmed();
    if (name.isEmpty()) {
        refusal = QStringLiteral("MSG04");
        return false;
    }
    // Another contact of the customer under that name (the row's own stored name excepted).
    const bool renamed = rows_.rowState(row) == db::DataSet::RowState::Inserted ||
                         Stored(row, QStringLiteral("CONTACTOR")).toString().trimmed() != name;
    if (!renamed)
        return true;
    const int others = dm_.Data_01()
                           .scalar(QStringLiteral("SELECT COUNT(*) FROM CONSUMER_CONTACTOR WHERE Consum_ID = ? AND "
                                                  "TRIM(CONTACTOR) = ?"),
                                   {Customer(), name})
                           .toInt();
    if (others > 0) {
        refusal = QStringLiteral("MSG02");
        return false;
    }
    return true;
}

// --- Contact log -------------------------------------------------------------------------------

TCustomerLogData::TCustomerLogData(TdmUpdata& dm)
    : TCustomerRowSet(dm, QStringLiteral("CST_CONSUMER_CONTACT"), {QStringLiteral("ID")})
{
}

QString TCustomerLogData::LoadSql() const
{
    return QStringLiteral("SELECT * FROM CST_CONSUMER_CONTACT WHERE Consum_ID = ? ORDER BY LX_DATE, ID");
}

bool TCustomerLogData::Locked(int row) const
{
    return OutsideOpenDays(Stored(row, QStringLiteral("CREATION_DATE")));
}

bool TCustomerLogData::FillNew(int row)
{
    if (!FillKeyAndStamp(row, QStringLiteral("Consum_ID"), dm_.GlobalParams().GetUserName()))
        return false;
    rows_.setValue(row, QStringLiteral("LX_DATE"), dm_.SessionNow());
    return true;
}

// --- To-dos ------------------------------------------------------------------------------------

TCustomerToDoData::TCustomerToDoData(TdmUpdata& dm)
    : TCustomerRowSet(dm, QStringLiteral("CST_CONSUMER_TimeToDo"), {QStringLiteral("ID")})
{
}

void TCustomerToDoData::SetFilter(bool ownOnly, bool currentCustomerOnly)
{
    if (rows_.hasChanges() && !PostPending())
        rows_.cancelUpdates();
    ownOnly_ = ownOnly;
    currentOnly_ = currentCustomerOnly;
    Load();
}

QString TCustomerToDoData::LoadSql() const
{
    // The customer's code and name are shown beside each to-do (never written).
    QString sql = QStringLiteral("SELECT t.*, c.CODE AS CstCode, c.NAME AS CstName FROM CST_CONSUMER_TimeToDo t "
                                 "LEFT JOIN CONSUMER_Detail c ON c.ID = t.Consum_ID WHERE 1 = 1");
    if (ownOnly_)
        sql += QStringLiteral(" AND t.CREATED_BY = ?");
    if (currentOnly_)
        sql += QStringLiteral(" AND t.Consum_ID = ?");
    return sql + QStringLiteral(" ORDER BY t.ToDo_DATE, t.ID");
}

QVariantList TCustomerToDoData::LoadValues() const
{
    QVariantList values;
    if (ownOnly_)
        values << dm_.GlobalParams().GetUserName();
    if (currentOnly_)
        values << Customer();
    return values;
}

bool TCustomerToDoData::Due(int row) const
{
    if (row < 0 || row >= rows_.rowCount())
        return false;
    if (rows_.value(row, QStringLiteral("active_state")).toString().trimmed() != QLatin1String("Y"))
        return false;
    const QDateTime due = db::ToDateTime(rows_.value(row, QStringLiteral("ToDo_DATE")));
    return due.isValid() && due < dm_.SessionNow().addDays(1);
}

qint64 TCustomerToDoData::CustomerOf(int row) const
{
    if (row < 0 || row >= rows_.rowCount())
        return 0;
    return rows_.value(row, QStringLiteral("Consum_ID")).toLongLong();
}

bool TCustomerToDoData::FillNew(int row)
{
    if (!FillKeyAndStamp(row, QStringLiteral("Consum_ID"), dm_.GlobalParams().GetUserName()))
        return false;
    rows_.setValue(row, QStringLiteral("ToDo_DATE"), dm_.SessionNow());
    rows_.setValue(row, QStringLiteral("active_state"), QStringLiteral("Y"));
    return true;
}

int DeleteFinishedToDos(TdmUpdata& dm)
{
    return dm.Data_01().exec(
        QStringLiteral("DELETE FROM CST_CONSUMER_TimeToDo WHERE ToDo_DATE < ? AND active_state <> 'Y'"),
        {dm.SessionNow()});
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
    rows_.mergeChangeLog();
}

// --- Designated vendors ------------------------------------------------------------------------

TCustomerVendorsData::TCustomerVendorsData(TdmUpdata& dm)
    : TCustomerRowSet(dm, QStringLiteral("CustVenInfo"), {QStringLiteral("CustId"), QStringLiteral("Venid")})
{
}

QString TCustomerVendorsData::VendorLookupSql()
{
    return QStringLiteral("SELECT ID, CODE, NAME FROM VENDOR_Detail");
}

QString TCustomerVendorsData::LoadSql() const
{
    return QStringLiteral("SELECT * FROM CustVenInfo WHERE CustId = ? ORDER BY Vencode");
}

bool TCustomerVendorsData::FillNew(int row)
{
    rows_.setValue(row, QStringLiteral("CustId"), Customer());
    return true;
}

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

bool TCustomerVendorsData::postRow(int row)
{
    if (ui::IsPending(rows_, row) && rows_.value(row, QStringLiteral("Venid")).isNull()) {
        rows_.cancelUpdates(); // a link without a vendor is no link
        return true;
    }
    return TCustomerRowSet::postRow(row);
}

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
