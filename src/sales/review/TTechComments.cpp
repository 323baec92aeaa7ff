/*
 * Keeps the comments of one order line in rows_ and writes accepted changes back to the table.
 * ShowLine sets the line and item that Insert and ComponentIds work from, so it has to come first.
 * Insert and SetComponent fill a row and store it through Post, which reports a database error
 * itself and returns false, while the reading queries let their errors reach the caller.
 */
#include "sales/review/TTechComments.h"
#include "basedata/SharedNames.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/os/Operator.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

namespace tarn::sales {

namespace {

const QString CommentTable = QStringLiteral("OM_so_items_comment");
const QString CommentSection = QStringLiteral("frmTechOMSOComment");

} // namespace

TTechComments::TTechComments(TdmUpdata& dm) : dm_(dm)
{
    // Loads an empty set, so a model can be attached to rows_ before an order line is current.
    ShowLine(0, 0);
}

void TTechComments::ShowLine(int lineId, int itemId)
{
    lineId_ = lineId;
    itemId_ = itemId;
    rows_.load(dm_.Data_01(),
               QStringLiteral("SELECT ID, so_lineID, so_ItemID, inv_item_id, inv_item_code, inv_item_name, comment, "
                              "refValue11, refValue12, refValue21, refValue22, refValue31, refValue32, "
                              "CREATED_PERSON, CREATED_DATE FROM OM_so_items_comment WHERE so_lineID = ? ORDER BY ID"),
               {lineId});
}

QList<int> TTechComments::ComponentIds(bool* hasBom)
{
    const int bomId = itemId_ > 0 ? dm_.GetItemBomID2(itemId_) : 0;
    // Set before the children are read, so a BOM that exists but cannot be listed is not taken for
    // a missing one.
    if (hasBom)
        *hasBom = bomId != 0;
    if (bomId == 0)
        return {};
    QList<int> ids{itemId_};
    QString children;
    try {
        dm_.ListBomChildren(bomId, children);
    } catch (const TdmUpdata::BomCycleError& e) {
        // A product BOM that contains itself is told as a failed read.
        throw db::DbError(QString::fromUtf8(e.what()));
    }
    // For item 7 and children "12,7,,15" the result is 7, 12, 15: empty parts, repeats and text
    // that is no positive number are dropped.
    for (const QString& id : children.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const int component = id.trimmed().toInt();
        if (component > 0 && !ids.contains(component))
            ids << component;
    }
    return ids;
}

QString TTechComments::ComponentSelect(const QList<int>& ids)
{
    // IN (NULL) matches no row, while an empty IN () is a syntax error in many databases.
    // Otherwise there is one placeholder per id, and the caller must bind the same ids.
    return QStringLiteral("SELECT ID, CODE, NAME, DESCRIPTION, SPECIFICATION, MAP_NO, UNIT_OF_ISSUE FROM inv_items "
                          "WHERE ID IN (%1)")
        .arg(ids.isEmpty() ? QStringLiteral("NULL") : db::Placeholders(ids.size()));
}

QStringList TTechComments::EarlierComments(int itemId)
{
    QStringList offered;
    // Insert stores 0 for a row without a component, so a search for 0 would mix the comments of
    // unrelated rows.
    if (itemId <= 0)
        return offered;
    db::Query q = dm_.Data_01().query(
        QStringLiteral("SELECT DISTINCT comment FROM OM_so_items_comment WHERE inv_item_id = ? AND comment <> '' "
                       "ORDER BY comment"),
        {itemId});
    while (q.next())
        offered << q.text(QStringLiteral("comment"));
    return offered;
}

int TTechComments::Insert()
{
    if (lineId_ <= 0) {
        dm_.ShowMsg(CommentSection, QStringLiteral("MSG01"));
        return -1;
    }
    const int id = dm_.GetNextID(CommentTable, QStringLiteral("ID"));
    if (id <= 0)
        return -1;
    const int row = rows_.appendRow();
    rows_.setValue(row, QStringLiteral("ID"), id);
    rows_.setValue(row, QStringLiteral("so_lineID"), lineId_);
    rows_.setValue(row, QStringLiteral("so_ItemID"), itemId_);
    rows_.setValue(row, QStringLiteral("inv_item_id"), 0);   // no component chosen yet
    rows_.setValue(row, QStringLiteral("CREATED_PERSON"), dm_.GlobalParams().GetUserName());
    // A row that could not be stored is withdrawn, so the grid keeps no comment the table lacks.
    // cancelUpdates works on the whole set, not on this row alone.
    if (!Post(row)) {
        rows_.cancelUpdates();
        return -1;
    }
    return row;
}

bool TTechComments::Post(int row)
{
    if (row < 0 || row >= rows_.rowCount())
        return false;
    if (basedata::HasQuote(rows_.value(row, QStringLiteral("comment")).toString())) {
        dm_.ShowNoQuoteMsg();
        return false;
    }
    // The quote check looks at this row only, but hasChanges and applyUpdates concern the whole
    // set.
    if (!rows_.hasChanges())
        return true;
    try {
        rows_.applyUpdates(dm_.Data_01(), CommentTable, {QStringLiteral("ID")});
    } catch (const db::DbError& e) {
        dm_.Op().showError(e.message());
        return false;
    }
    // Makes the stored values the new baseline; otherwise the next Post would send them again and
    // Cancel would undo them.
    rows_.mergeChangeLog();
    return true;
}

bool TTechComments::SetComponent(int row, int itemId)
{
    if (row < 0 || row >= rows_.rowCount())
        return false;
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT ID, CODE, NAME FROM inv_items WHERE ID = ?"), {itemId});
    // An unknown item leaves the row untouched. Membership in the BOM is not checked here;
    // chooseComponent does that before it calls.
    if (!q.next())
        return false;
    rows_.setValue(row, QStringLiteral("inv_item_id"), q.integer(QStringLiteral("ID")));
    rows_.setValue(row, QStringLiteral("inv_item_code"), q.text(QStringLiteral("CODE")));
    rows_.setValue(row, QStringLiteral("inv_item_name"), q.text(QStringLiteral("NAME")));
    return Post(row);
}

} // namespace tarn::sales
