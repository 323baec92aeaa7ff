/*
 * Keeps independent demand as a header-and-lines document over the sales-order tables, told apart
 * from other orders by ORDER_TYPE. The base class holds the rows and their states, while the
 * overrides supply keys, defaults, checks and the operation log. Removing a line queues its log
 * text in deletedLogs_, and save() adds a text for each changed line and commits both with the
 * rows. Cancelling empties that queue, so it holds only deletions still to be saved.
 */
#include "planning/demand/TIndDemandData.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/FiniteNumber.h"
#include "shared/FormKit.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

namespace tarn::planning {

namespace {

ui::DocumentTables IndDemandTables()
{
    ui::DocumentTables t;
    t.headerTable = QStringLiteral("OM_So_Headers");
    t.linesTable = QStringLiteral("OM_So_Lines");
    t.linesKey = QStringLiteral("id");
    t.stateColumn = QStringLiteral("CURRENT_STATE");
    // The empty entry matches the null CURRENT_STATE that initHeader writes.
    t.editableStates = {QString(), QStringLiteral("NEW")};
    t.listWhere = QStringLiteral("ORDER_TYPE = ?");
    t.listValues = {IndDemandType};
    t.linesOrder = QStringLiteral("id");
    return t;
}

QString ShortestNumber(double v)
{
    // Up to 15 significant digits without trailing zeros: 12.0 reads as 12, and 0.1 + 0.2 as 0.3.
    return QString::number(v, 'g', 15);
}

// 9 May 2003, day 37750 of the stored day numbers.
const QDateTime TimeCutFrom(QDate(2003, 5, 9), QTime(0, 0));

} // namespace

// The key callback holds dm by reference and may run long after construction, so dm must outlive
// the document. Rights are read once here; a later change to them is not seen by this object.
TIndDemandData::TIndDemandData(TdmUpdata& dm)
    : ui::TableDocument(dm.Data_01(), IndDemandTables(),
                        [&dm](const QString& table) { return QVariant(dm.GetNextID(table, QStringLiteral("ID"))); }),
      dm_(dm), rights_(LoadedRights(dm))
{
}

// Newest order first; the descending ID settles the order of documents with equal dates.
QVariantList TIndDemandData::documentKeys()
{
    QVariantList keys;
    db::Query q = conn().query(QStringLiteral("SELECT ID FROM OM_So_Headers WHERE ORDER_TYPE = ? "
                                              "ORDER BY DATE_ORDERED DESC, ID DESC"),
                               {IndDemandType});
    while (q.next())
        keys << q.value(0);
    return keys;
}

// Without a header row nothing is editable. Otherwise an empty or NEW state suffices, and canAdd
// opens the document in any other state too.
bool TIndDemandData::isEditable() const
{
    if (const_cast<TIndDemandData*>(this)->header().rowCount() == 0)
        return false;
    const QString s = state();
    return s.isEmpty() || s == QLatin1String("NEW") || rights_.canAdd;
}

void TIndDemandData::initHeader(int row)
{
    db::DataSet& h = header();
    // Read once, so that DATE_ORDERED and CREATION_DATE are identical.
    const QDateTime now = dm_.SessionNow();
    h.setValue(row, QStringLiteral("CURRENT_STATE"), QVariant()); // no state until planned
    h.setValue(row, QStringLiteral("ORDER_CODE"), dm_.NextDocCode(IndDemandCodeKind));
    h.setValue(row, QStringLiteral("ORDER_TYPE"), IndDemandType);
    h.setValue(row, QStringLiteral("DATE_ORDERED"), now);
    h.setValue(row, QStringLiteral("CREATION_DATE"), now);
    h.setValue(row, QStringLiteral("CREATED_BY"), dm_.GlobalParams().GetUserID());
}

void TIndDemandData::initLine(int row)
{
    lines().setValue(row, QStringLiteral("CUR_STATE"), QStringLiteral("NEW"));
    for (const char* q : {"ORDER_QUANTITY", "CANCELLED_QUANTITY", "SHIPPED_QUANTITY"})
        lines().setValue(row, QString::fromLatin1(q), 0.0);
}

// Copies the item's master data into the line. A missing header, a row out of range or an unknown
// item returns false before any field is set.
bool TIndDemandData::ApplyItem(int row, int itemId)
{
    if (header().rowCount() == 0 || row < 0 || row >= lines().rowCount())
        return false;
    db::Query q = conn().query(QStringLiteral("SELECT ID, CODE, NAME, UNIT_OF_ISSUE, MAP_NO FROM inv_items WHERE ID = ?"),
                               {itemId});
    if (!q.next())
        return false;
    db::DataSet& l = lines();
    l.setValue(row, QStringLiteral("INV_ITEM_ID"), q.integer(QStringLiteral("ID")));
    l.setValue(row, QStringLiteral("INV_ITEM_CODE"), q.text(QStringLiteral("CODE")));
    l.setValue(row, QStringLiteral("INV_ITEM_NAME"), q.text(QStringLiteral("NAME")));
    l.setValue(row, QStringLiteral("UNIT_CODE"), q.text(QStringLiteral("UNIT_OF_ISSUE")));
    const QString map = q.text(QStringLiteral("MAP_NO"));
    if (!map.trimmed().isEmpty())
        l.setValue(row, QStringLiteral("MAP_NO"), map);
    return true;
}

// Returns the message of the first failing check, or an empty text when all pass; a header with no
// lines passes.
QString TIndDemandData::validate()
{
    if (header().rowCount() == 0)
        return dm_.GetMsg(QStringLiteral("frmInddemand"), QStringLiteral("MSG01"));
    db::DataSet& l = lines();
    for (int r = 0; r < l.rowCount(); ++r) {
        if (l.value(r, QStringLiteral("INV_ITEM_ID")).toInt() <= 0)
            return dm_.GetMsg(QStringLiteral("frmInddemand"), QStringLiteral("MSG03"));
        const QVariant qty = l.value(r, QStringLiteral("ORDER_QUANTITY"));
        bool ok = true;
        // A null quantity is accepted: it skips the parse and leaves ok true.
        if (!qty.isNull())
            os::ReadFiniteNumber(qty.toString(), &ok);
        if (!ok)
            return dm_.GetMsg(QStringLiteral("frmInddemand"), QStringLiteral("MSG04"));
    }
    return {};
}

QString TIndDemandData::SavedLogText(const QString& code, double quantity)
{
    return QStringLiteral("增加或修改独立需求:") + code + QStringLiteral(" 数量是：") + ShortestNumber(quantity);
}

QString TIndDemandData::DeletedLogText(const QString& code, double quantity)
{
    return QStringLiteral("删除独立需求:") + code + QStringLiteral(" 数量是：") + ShortestNumber(quantity);
}

// Drops the time of day from values later than midnight of 9 May 2003: 10 May 2003 14:30 becomes
// 10 May 00:00, while 8 May 2003 14:30 stays as it is. Null and unreadable values come back
// unchanged.
QVariant TIndDemandData::CutRequestedDate(const QVariant& value)
{
    const QDateTime dt = db::ToDateTime(value);
    if (value.isNull() || !dt.isValid() || dt <= TimeCutFrom)
        return value;
    return QDateTime(dt.date(), QTime(0, 0));
}

void TIndDemandData::removeLine(int row)
{
    // An inserted row was never stored, so its removal leaves no log entry. The texts are built
    // before the base call, while the row can still be read.
    if (lines().rowState(row) != db::DataSet::RowState::Inserted)
        deletedLogs_ << DeletedLogText(lines().value(row, QStringLiteral("INV_ITEM_CODE")).toString(),
                                       lines().value(row, QStringLiteral("ORDER_QUANTITY")).toDouble());
    TableDocument::removeLine(row);
}

void TIndDemandData::cancelChanges()
{
    deletedLogs_.clear();
    TableDocument::cancelChanges();
}

void TIndDemandData::save()
{
    db::DataSet& l = lines();
    QStringList logs;
    // Runs before the base save because it selects lines by their pending row state; the cut date
    // is set first, so it is what gets stored.
    for (int r = 0; r < l.rowCount(); ++r) {
        if (l.rowState(r) == db::DataSet::RowState::Unchanged)
            continue;
        const QVariant date = l.value(r, QStringLiteral("REQUESTED_DATE_CUR"));
        const QVariant cut = CutRequestedDate(date);
        if (cut != date)
            l.setValue(r, QStringLiteral("REQUESTED_DATE_CUR"), cut);
        logs << SavedLogText(l.value(r, QStringLiteral("INV_ITEM_CODE")).toString(),
                             l.value(r, QStringLiteral("ORDER_QUANTITY")).toDouble());
    }
    db::Connection& c = conn();
    // Log entries go through the same connection as the rows, so neither is committed without the
    // other.
    db::Transaction tx(c);
    for (const QString& text : std::as_const(deletedLogs_))
        dm_.LogOperation(c, 10005, text);
    for (const QString& text : std::as_const(logs))
        dm_.LogOperation(c, 10004, text);
    TableDocument::save();
    tx.commit();
    // Cleared only after the commit; if an earlier step throws, the deletion texts remain for the
    // next attempt.
    deletedLogs_.clear();
}

// Not limited to one ORDER_TYPE: lines of any kind without a header go, including those whose
// HEADER_ID is null, since null matches no header.
void TIndDemandData::PurgeOrphanLines()
{
    conn().exec(QStringLiteral("DELETE FROM OM_So_Lines WHERE NOT EXISTS "
                               "(SELECT 1 FROM OM_So_Headers h WHERE h.ID = OM_So_Lines.HEADER_ID)"));
}

} // namespace tarn::planning
