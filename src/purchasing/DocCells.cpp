/*
 * Saves and deletes stock-movement documents and releases the source document's lock where the
 * outcome calls for it. Storing and dropping each open one transaction over header and lines;
 * writing changed lines opens none itself and only rewords the error.
 */
#include "purchasing/DocCells.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "shared/TdmUpdata.h"

namespace tarn::purchasing {

void StoreGenerated(TdmUpdata& dm, db::DataSet& header, db::DataSet& lines, const QString& lockKind, int lockedId)
{
    db::Connection& conn = dm.Data_01();
    try {
        db::Transaction tx(conn);
        header.applyUpdates(conn, StockDocMain, {QStringLiteral("ID")});
        lines.applyUpdates(conn, StockDocDetail, {QStringLiteral("id")});
        tx.commit();
    } catch (const db::DbError&) {
        // `tx` belongs to the try block, so it has ended before the lock is released. After a
        // successful commit the lock stays held.
        dm.UnlockSourceDoc(lockKind, lockedId);
        throw;
    }
}

void ApplyDocLines(TdmUpdata& dm, db::DataSet& lines)
{
    try {
        lines.applyUpdates(dm.Data_01(), StockDocDetail, {QStringLiteral("id")});
    } catch (const db::DbError& e) {
        // The first row not marked Unchanged is named as the refused one; if there is none, the
        // original error goes on as it came.
        for (int r = 0; r < lines.rowCount(); ++r)
            if (lines.rowState(r) != db::DataSet::RowState::Unchanged)
                throw db::DbError(e.message() + QLatin1Char('\n') + dm.GetMsg(QStringLiteral("frmInv_InputRec"), QStringLiteral("MSG28"))
                                      + CellText(lines, r, "ITEM_CODE")
                                      + dm.GetMsg(QStringLiteral("frmInv_InputRec"), QStringLiteral("MSG29")),
                                  e.sql(), e.nativeCode());
        throw;
    }
}

bool DropUnsubmitted(TdmUpdata& dm, int docId, const QString& lockKind, int lockedId, const QList<int>& barcodeLines)
{
    db::Connection& conn = dm.Data_01();
    db::Transaction tx(conn);
    // The state test is part of the DELETE, so no submission can slip in between checking and
    // deleting.
    const bool dropped =
        conn.exec(QStringLiteral("DELETE FROM inv_material_transactions_main WHERE ID = ? AND CUR_STATE = 'NEW'"), {docId}) == 1;
    if (dropped) {
        for (int id : barcodeLines)
            dm.DeleteLineBarcodes(id);
        conn.exec(QStringLiteral("DELETE FROM inv_material_transactions_Detail WHERE doc_ID = ?"), {docId});
    }
    tx.commit();
    // Released after the commit, even when nothing was deleted.
    if (!lockKind.isEmpty())
        dm.UnlockSourceDoc(lockKind, lockedId);
    return dropped;
}

} // namespace tarn::purchasing
