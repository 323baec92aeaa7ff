/*
 * Reads, extends and posts the order, indirect-material and extra-material tables, and gives their
 * new rows keys and defaults. Insert appends a row in memory and calls the table's AfterInsert
 * handler, which the module's constructor binds to one of its own methods; that method draws a key
 * and fills the columns. A handler that returns false makes Insert take the row out again. New
 * rows reach the database at Post, except order headers, which their handler posts itself. The
 * quantity methods at the end work out what can be shipped of an order line.
 */
#include "shared/TdmSchdule.h"
#include "shared/SoRowDefaults.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "shared/SubItemKinds.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"
#include <QDateTime>
#include <cmath>

namespace tarn {

namespace {

const QString Id = QStringLiteral("ID");
const QString HeaderId = QStringLiteral("HEADER_ID");

} // namespace

void TSchduleTable::SetTableName(const QString& table)
{
    // The name becomes part of the SQL text, where a placeholder cannot stand for a table, so it
    // must pass the identifier check. Rows read under the former name are dropped with Close.
    table_ = db::CheckIdentifier(table.trimmed());
    Close();
}

void TSchduleTable::Open(db::Connection& conn, int masterId)
{
    // A name given to the constructor has not been through SetTableName, and the extra-material
    // detail table starts with an empty one, so the check is repeated before the name is used.
    db::CheckIdentifier(table_);
    QStringList where;
    QVariantList values;
    if (!masterField_.isEmpty()) {
        where << masterField_ + QStringLiteral(" = ?");
        values << masterId;
    }
    // The brackets matter when a filter contains OR: without them, HEADER_ID = ? AND a OR b would
    // also let in rows of other masters for which b holds.
    if (filtered_ && !filter_.isEmpty())
        where << QStringLiteral("(") + filter_ + QStringLiteral(")");
    // For the order lines with the filter on, this gives SELECT * FROM OM_So_Lines WHERE HEADER_ID
    // = ? AND (OP_STATE = 'NEW') ORDER BY HEADER_ID, ID.
    load(conn,
         QStringLiteral("SELECT * FROM %1%2 ORDER BY %3")
             .arg(table_, where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")),
                  masterField_.isEmpty() ? Id : masterField_ + QStringLiteral(", ") + Id),
         values);
    masterId_ = masterId;
    open_ = true;
}

void TSchduleTable::Close()
{
    setColumns({});
    open_ = false;
    masterId_ = 0;
}

int TSchduleTable::Insert(db::Connection& conn)
{
    // A closed table needs its columns before a row can be appended, and WHERE 1 = 0 fetches them
    // without rows. No master is chosen this way: after Close masterId_ is 0, so a detail row gets
    // its master's key only if Open was called with one.
    if (!open_) {
        db::CheckIdentifier(table_);
        load(conn, QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table_));
        open_ = true;
    }
    const int row = appendRow();
    if (!masterField_.isEmpty() && masterId_ > 0)
        setValue(row, masterField_, masterId_);
    if (AfterInsert && !AfterInsert(row)) {
        deleteRow(row);
        return -1;
    }
    return row;
}

void TSchduleTable::Post(db::Connection& conn)
{
    if (!hasChanges())
        return;
    applyUpdates(conn, table_, {Id});
    mergeChangeLog();
}

TdmSchdule::TdmSchdule(TdmUpdata& dm)
    : tblSoHeader_(QStringLiteral("OM_So_Headers")),
      tblSoLines_(QStringLiteral("OM_So_Lines"), HeaderId),
      tblIndMain(QStringLiteral("person_item_transactions_main")),
      tblIndDetail(QStringLiteral("person_item_transactions_detail"), HeaderId),
      tblWipItemAddMain(QStringLiteral("WIP_item_change_main")),
      tblWipItemAddDetail(QString()),
      dm_(dm)
{
    // These conditions are only stored here; Open applies them when SetFiltered(true) was called
    // before it.
    tblSoHeader_.SetFilter(QStringLiteral("(CREATED_BY = 1 AND CURRENT_STATE = 'NEW') OR CURRENT_STATE = 'REEDIT'"));
    tblSoLines_.SetFilter(QStringLiteral("OP_STATE = 'NEW'"));
    // The handlers capture this module's address, which would go stale in a copy; the class is not
    // copyable.
    tblSoHeader_.AfterInsert = [this](int row) { return tblSoHeader_AfterInsert(row); };
    tblSoLines_.AfterInsert = [this](int row) { return tblSoLines_AfterInsert(row); };
    tblIndMain.AfterInsert = [this](int row) { return tblIndMainAfterInsert(row); };
    tblIndDetail.AfterInsert = [this](int row) { return tblIndDetailAfterInsert(row); };
    tblWipItemAddMain.AfterInsert = [this](int row) { return tblWipItemAddMainAfterInsert(row); };
    tblWipItemAddDetail.AfterInsert = [this](int row) { return tblWipItemAddDetailAfterInsert(row); };
}

bool TdmSchdule::KeyInto(TSchduleTable& table, int row, const QString& keyTable)
{
    // A result of zero or below counts as no key. The row is then left untouched, and the false
    // return travels through the handler to Insert, which removes the row.
    const int id = dm_.GetNextID(keyTable, Id);
    if (id <= 0)
        return false;
    table.setValue(row, Id, id);
    return true;
}

bool TdmSchdule::tblSoHeader_AfterInsert(int row)
{
    TSchduleTable& t = tblSoHeader_;
    if (!KeyInto(t, row, QStringLiteral("OM_So_Headers")) || !FillSoHeaderDefaults(dm_, t, row))
        return false;
    // Posted at once, so that its lines have a header to belong to.
    t.Post(dm_.Data_01());
    return true;
}

bool TdmSchdule::tblSoLines_AfterInsert(int row)
{
    if (!KeyInto(tblSoLines_, row, QStringLiteral("OM_So_Lines")))
        return false;
    // The ship method of the lines' header (the current header row of the same key).
    QString shipMethod;
    const int masterId = tblSoLines_.MasterId();
    // Only headers held in memory are searched. When none has the lines' master key, the ship
    // method stays empty and is passed on like that.
    for (int h = 0; h < tblSoHeader_.rowCount(); ++h)
        if (tblSoHeader_.value(h, Id).toInt() == masterId)
            shipMethod = tblSoHeader_.value(h, QStringLiteral("SHIP_METHOD_CODE")).toString();
    FillSoLineDefaults(dm_, tblSoLines_, row, shipMethod);
    return true;
}

bool TdmSchdule::tblIndMainAfterInsert(int row)
{
    TSchduleTable& t = tblIndMain;
    if (!KeyInto(t, row, QStringLiteral("person_item_transactions_main")))
        return false;
    const TGlobalParams& gp = dm_.GlobalParams();
    t.setValue(row, QStringLiteral("CREATION_DATE"), TdmUpdata::StartOfDay(dm_.SessionNow()));
    t.setValue(row, QStringLiteral("CREATED_BY"), gp.GetUserID());
    t.setValue(row, QStringLiteral("CUR_STATE"), QStringLiteral("1"));
    t.setValue(row, QStringLiteral("CREATED_byCode"), gp.GetUserCode());
    t.setValue(row, QStringLiteral("CREATED_byName"), gp.GetUserName());
    return true;
}

bool TdmSchdule::tblIndDetailAfterInsert(int row)
{
    if (!KeyInto(tblIndDetail, row, QStringLiteral("person_item_transactions_detail")))
        return false;
    tblIndDetail.setValue(row, QStringLiteral("empid"), dm_.GlobalParams().GetUserID());
    // The time of day is kept: a session time of 3 March 10:00 gives 10 March 10:00.
    tblIndDetail.setValue(row, QStringLiteral("NEED_DATE"), dm_.SessionNow().addDays(7));
    return true;
}

bool TdmSchdule::tblWipItemAddMainAfterInsert(int row)
{
    TSchduleTable& t = tblWipItemAddMain;
    if (!KeyInto(t, row, QStringLiteral("WIP_item_change_main")))
        return false;
    const TGlobalParams& gp = dm_.GlobalParams();
    t.setValue(row, QStringLiteral("CREATED_BY"), gp.GetUserID());
    t.setValue(row, QStringLiteral("CUR_STATE"), QStringLiteral("1"));
    t.setValue(row, QStringLiteral("CREATED_byCode"), gp.GetUserCode());
    t.setValue(row, QStringLiteral("CREATED_byName"), gp.GetUserName());
    t.setValue(row, QStringLiteral("Request_man"), gp.GetUserName());
    return true;
}

bool TdmSchdule::tblWipItemAddDetailAfterInsert(int row)
{
    return KeyInto(tblWipItemAddDetail, row, QStringLiteral("WIP_item_change_detail"));
}

void TdmSchdule::tblWipItemAddMainAfterScroll(int row)
{
    // Without a current request the component rows are cleared, so those of the request shown
    // before do not linger.
    if (row < 0 || row >= tblWipItemAddMain.rowCount()) {
        qryWipSubItems.setColumns({});
        return;
    }
    qryWipSubItems.load(dm_.Data_01(),
                        QStringLiteral("SELECT * FROM WIP_SubItems_ALL WHERE ") + WipComponentRows()
                            + QStringLiteral(" AND WIP_ID = ? ORDER BY id"),
                        {tblWipItemAddMain.value(row, QStringLiteral("WIP_ID")).toInt()});
}

double TdmSchdule::CanOutQtyOf(double ordered, double cancelled, double shipped, double stock)
{
    // With 10 ordered, 1 cancelled and 4.5 shipped, 4.5 is open; a stock of 3.2567 is smaller, and
    // 3256.7 rounds down to 3256, giving 3.256. More shipped than ordered gives a negative result:
    // 5 ordered and 7 shipped come out as -2.
    const double open = ordered - cancelled - shipped;
    // The guard keeps a product such as 4.567 x 1000 = 4566.9999... at 4567.
    return std::floor(std::min(open, stock) * 1000 + 1e-7) / 1000;
}

double TdmSchdule::qryCanOutQty(int itemId)
{
    return dm_.Data_01()
        .scalar(QStringLiteral("SELECT SUM(current_Number) AS CanoutQty FROM inv_warehouse_LOCATION "
                               "WHERE ITEM_ID = ? AND current_Number > 0"),
                {itemId})
        .toDouble();
}

double TdmSchdule::CanOutQty(int lineRow)
{
    const TSchduleTable& l = tblSoLines_;
    return CanOutQtyOf(l.value(lineRow, QStringLiteral("ORDER_QUANTITY")).toDouble(),
                       l.value(lineRow, QStringLiteral("CANCELLED_QUANTITY")).toDouble(),
                       l.value(lineRow, QStringLiteral("SHIPPED_QUANTITY")).toDouble(),
                       qryCanOutQty(l.value(lineRow, QStringLiteral("INV_ITEM_ID")).toInt()));
}

} // namespace tarn
