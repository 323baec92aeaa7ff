#include "purchasing/DocCells.h"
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
        dm.UnlockSourceDoc(lockKind, lockedId);
        throw;
    }
}

} // namespace tarn::purchasing
