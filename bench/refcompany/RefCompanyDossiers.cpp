/*
 * Fills the dossier and component tables from the work orders and items already stored, then
 * reports what they hold. Owners, states and serials are worked out from a row number, so no key
 * is read back between the inserts. Work orders without a code are given one first, because the
 * dossier insert copies it.
 */
#include "RefCompanyDossiers.h"
#include "BenchDatabase.h"
#include "RefCompany.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"

namespace tarn::bench {

RefDossierFacts StoreRefDossiers(db::Connection& conn, int dossiers, int components)
{
    RefDossierFacts f;
    // Both counts serve as moduli into the ids, which must therefore run from 1 to the count
    // without gaps; the inner joins drop a row whose id is absent. With 3 work orders, dossier 4
    // goes to work order 1.
    const int orders = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_Main")).toInt();
    const int items = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_items")).toInt();
    // Without work orders or items the moduli below would be zero, so nothing is written and all
    // facts stay 0.
    if (orders < 1 || items < 1)
        return f;
    db::Transaction tx(conn);
    // The work orders get codes of their own, as the dossiers copy them.
    conn.exec(QStringLiteral("UPDATE WIP_Main SET WIP_CODE = 'RW' || CAST(100000 + id AS VARCHAR(10)) WHERE WIP_CODE IS NULL"));
    // Dossier n belongs to work order (n - 1) % orders + 1; its state cycles through them all.
    conn.exec(Numbers() + Pct(QStringLiteral(
                              "INSERT INTO PdtDocumentMain (id, ItemID, ItemCode, ItemName, WipID, WipCode, PdtSN, PdtBodyCode, "
                              "curState, PdtOperateMan, checkInfo) "
                              "SELECT n, w.INV_ITEM_ID, w.INV_ITEN_CODE, w.INV_ITEM_NAME, w.id, w.WIP_CODE, "
                              "'PS' || CAST(10000000 + n AS VARCHAR(10)), 'B' || CAST(n AS VARCHAR(10)), "
                              "CASE n %% 5 WHEN 0 THEN '1' WHEN 1 THEN '2' WHEN 2 THEN '3' WHEN 3 THEN '5' ELSE '6' END, "
                              "'bench', 'ok' FROM s JOIN WIP_Main w ON w.id = (n - 1) %% %1 + 1")
                              .arg(orders)),
              {dossiers});
    // Component n belongs to dossier (n - 1) / components + 1.
    conn.exec(Numbers() + Pct(QStringLiteral(
                              "INSERT INTO PdtDocumentDetail (ID, MainID, ItemID, ItemCode, ItemName, UNIT_OF_ISSUE, StdQty, ActQty, ItemSN) "
                              "SELECT n, (n - 1) / %1 + 1, i.ID, i.CODE, i.NAME, i.UNIT_OF_ISSUE, 1, 1, "
                              "'CS' || CAST(100000000 + n AS VARCHAR(12)) FROM s JOIN inv_items i ON i.ID = (n * 7) %% %2 + 1")
                              .arg(components)
                              .arg(items)),
              {dossiers * components});
    tx.commit();
    // The facts are counted from the tables, so rows stored earlier are included.
    f.dossiers = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM PdtDocumentMain")).toInt();
    f.components = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM PdtDocumentDetail")).toInt();
    f.workOrders = conn.scalar(QStringLiteral("SELECT COUNT(DISTINCT WipID) FROM PdtDocumentMain")).toInt();
    return f;
}

} // namespace tarn::bench
