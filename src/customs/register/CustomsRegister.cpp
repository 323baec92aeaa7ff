/*
 * Reads and writes the customs code lists and the register of customs items, with database errors
 * passed to the caller as exceptions. In DeclCodeLists the current type decides which codes are
 * loaded and which type a new code belongs to, so Open and then ScrollType must come before
 * InsertCode. DeclRegister keeps no data and works on DeclItem directly.
 */
#include "customs/register/CustomsRegister.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "shared/TdmUpdata.h"

namespace tarn::customs {

DeclCodeLists::DeclCodeLists(TdmUpdata& dm) : dm_(dm) {}

void DeclCodeLists::Open()
{
    types_.load(dm_.Data_01(), QStringLiteral("SELECT ID, TYPEname, COMMENT FROM CustomDeclOpMain ORDER BY ID"));
    // Reset before loadCodes: an old row number would otherwise point into the newly read types.
    // With no current type the codes are read for TypeID 0.
    typeRow_ = -1;
    loadCodes();
}

int DeclCodeLists::CurrentTypeId() const
{
    return typeRow_ >= 0 && typeRow_ < types_.rowCount() ? types_.value(typeRow_, QStringLiteral("ID")).toInt() : 0;
}

void DeclCodeLists::ScrollType(int row)
{
    typeRow_ = row >= 0 && row < types_.rowCount() ? row : -1;
    loadCodes();
}

void DeclCodeLists::loadCodes()
{
    codes_.load(dm_.Data_01(),
                QStringLiteral("SELECT ID, TypeID, opcode, Shortname, Longname, COMMENT FROM CustomDeclOpLine "
                               "WHERE TypeID = ? ORDER BY ID"),
                {CurrentTypeId()});
}

// The new row exists only in the data set until PostCode. Its TypeID is set here so that it
// belongs to the type whose codes are loaded.
int DeclCodeLists::InsertCode()
{
    const int type = CurrentTypeId();
    if (type < 1)
        return -1;
    const int row = codes_.appendRow();
    codes_.setValue(row, QStringLiteral("ID"), dm_.GetNextID(QStringLiteral("CustomDeclOpLine"), QStringLiteral("ID")));
    codes_.setValue(row, QStringLiteral("TypeID"), type);
    return row;
}

// The row number is not used: all pending changes are written. If applyUpdates throws,
// mergeChangeLog is not reached and the changes stay pending.
void DeclCodeLists::PostCode(int)
{
    codes_.applyUpdates(dm_.Data_01(), QStringLiteral("CustomDeclOpLine"), {QStringLiteral("ID")});
    codes_.mergeChangeLog();
}

void DeclCodeLists::DeleteCode(int row)
{
    if (row < 0 || row >= codes_.rowCount())
        return;
    codes_.deleteRow(row);
    try {
        PostCode(row);
    } catch (...) {
        // Brings the deleted row back when the database refuses; other unposted changes are
        // dropped with it.
        codes_.cancelUpdates();
        throw;
    }
}

int DeclRegister::CopyItemInfo()
{
    // The EXISTS condition below keeps rows without an item untouched, since these subqueries
    // would give them nulls. An item specification of two spaces trims to '', becomes null, and
    // leaves the register's own text in place.
    const QString item = QStringLiteral("(SELECT i.%1 FROM inv_items i WHERE i.ID = DeclItem.ItemID)");
    return dm_.Data_01().exec(
        QStringLiteral("UPDATE DeclItem SET ItemCode = %1, ItemName = %2, UNIT_OF_ISSUE = %3, "
                       "SPECIFICATION = COALESCE(NULLIF(TRIM(%4), ''), SPECIFICATION) "
                       "WHERE (ItemCode IS NULL OR TRIM(ItemCode) = '') "
                       "AND EXISTS (SELECT 1 FROM inv_items i WHERE i.ID = DeclItem.ItemID)")
            .arg(item.arg(QStringLiteral("CODE")), item.arg(QStringLiteral("NAME")), item.arg(QStringLiteral("UNIT_OF_ISSUE")),
                 item.arg(QStringLiteral("SPECIFICATION"))));
}

bool DeclRegister::ChangeCstCode(int itemId, const QString& newCode)
{
    db::Connection& c = dm_.Data_01();
    db::Transaction tx(c);
    const QVariant stored = c.scalar(QStringLiteral("SELECT cstcode FROM DeclItem WHERE ItemID = ?"), {itemId});
    // A missing row and a duplicated ItemID both stop here, so the update below concerns exactly
    // one row.
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM DeclItem WHERE ItemID = ?"), {itemId}).toInt() != 1)
        throw db::DbError(dm_.GetMsg(QStringLiteral("frmDeclQry1060"), QStringLiteral("MSG04")));
    const QString old = stored.toString();
    // Compared without outer spaces: "8471 " against "8471" counts as no change.
    if (old.trimmed() == newCode.trimmed())
        return false;
    // Changed only from the code read: another operator's change meanwhile is not overwritten.
    if (c.exec(QStringLiteral("UPDATE DeclItem SET cstcode = ? WHERE ItemID = ? AND COALESCE(cstcode, '') = ?"),
               {newCode, itemId, old})
        != 1)
        throw db::DbError(dm_.GetMsg(QStringLiteral("frmDeclQry1060"), QStringLiteral("MSG04")));
    // Comes before the commit, so a log entry that throws also keeps the new code from being
    // stored. Changing 8471 to 8473 logs the message text followed by "8471->8473".
    dm_.LogOperation(10004, dm_.GetMsg(QStringLiteral("LogMes"), QStringLiteral("MSG14")) + old + QStringLiteral("->") + newCode);
    tx.commit();
    return true;
}

} // namespace tarn::customs
