/*
 * Builds the statements that decide which vendors may supply an item and maintains the quota rows
 * in inv_items_allot. Validity is judged in SQL against a time bound by the caller. The clean-up
 * runs four dependent statements in one transaction, each seeing what the previous ones left.
 * Question marks are positional, so the bound values must follow the order of the SQL text.
 */
#include "purchasing/vendors/quotas/PurchaseQuotas.h"
#include "basedata/imports/BulkInsert.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Transaction.h"
#include <QDateTime>

namespace tarn::purchasing::PurchaseQuotas {

namespace {

// The vendor `vendor` (an expression) is valid for the item `item` at `now`.
QString Valid(const QString& item, const QString& vendor)
{
    // The two arguments go into the SQL as text, so pass column expressions and not typed input.
    // One question mark remains, for the time. A null END_DATE fails the comparison and makes the
    // vendor invalid.
    return QStringLiteral("EXISTS (SELECT 1 FROM VENDOR_items vi JOIN VENDOR_Detail vd ON vd.id = vi.VENDOR_ID "
                          "WHERE vi.INV_ITEM_ID = %1 AND vi.VENDOR_ID = %2 AND vd.END_DATE > ?)")
        .arg(item, vendor);
}

} // namespace

QString PurchasedItemsSql()
{
    // The null test stands apart because IN does not match null.
    return QStringLiteral("SELECT ID, CODE, NAME FROM inv_items "
                          "WHERE ITEM_SOURCE_TYPE IS NULL OR ITEM_SOURCE_TYPE IN ('PO', 'SC')");
}

QString ValidVendorsSql()
{
    // EXISTS instead of a join lists a vendor once even when it has several price rows for the
    // item.
    return QStringLiteral("SELECT d.id, d.CODE, d.name, d.DESCRIPTION FROM VENDOR_Detail d "
                          "WHERE d.END_DATE > ? AND EXISTS (SELECT 1 FROM VENDOR_items vi "
                          "WHERE vi.VENDOR_ID = d.id AND vi.INV_ITEM_ID = ?) ORDER BY d.CODE");
}

// Neither validity nor an existing quota is checked here; the caller does that first. An unknown
// vendor ID makes the SELECT empty, so nothing is inserted and no error is raised.
void AddQuota(db::Connection& conn, int itemId, int vendorId, const QString& login, int loginId)
{
    const QDateTime now = conn.serverNow();
    conn.exec(QStringLiteral("INSERT INTO inv_items_allot (ITEM_ID, VENDOR_ID, VENDOR_CODE, VENDOR_NAME, ALLOT_proportion, "
                             "CREATION_DATE, CREATED_BY, LAST_UPDATE_DATE, LAST_UPDATED_BY, LAST_LOGIN_ID) "
                             "SELECT ?, id, CODE, name, 100, ?, ?, ?, ?, ? FROM VENDOR_Detail WHERE id = ?"),
              {itemId, now, login, now, login, loginId, vendorId});
}

CleanupResult Cleanup(db::Connection& conn, const QString& itemIds, const QVariantList& values, const QString& login,
                      int loginId, ui::RunContext* ctx)
{
    CleanupResult result;
    constexpr int Steps = 4;
    basedata::RunStep(ctx, 0, Steps);
    db::Transaction tx(conn);
    const QDateTime now = conn.serverNow();
    // `itemIds` must deliver a column named ID. Its question marks recur in each statement that
    // uses the scope, so `values` is bound again each time: before the time in the DELETE, after
    // the stamps in the INSERT and the first UPDATE.
    const QString scope = QStringLiteral("SELECT s.ID FROM (%1) s").arg(itemIds);

    // Runs first, so that an item losing its last quota here counts as one without quota in the
    // INSERT that follows.
    result.deleted = conn.exec(QStringLiteral("DELETE FROM inv_items_allot WHERE ITEM_ID IN (%1) AND NOT %2")
                                   .arg(scope, Valid(QStringLiteral("inv_items_allot.ITEM_ID"),
                                                     QStringLiteral("inv_items_allot.VENDOR_ID"))),
                               values + QVariantList{now});
    basedata::RunStep(ctx, 1, Steps);

    // The valid vendor of the lowest code (then key) of each item without quota.
    result.added = conn.exec(
        QStringLiteral("INSERT INTO inv_items_allot (ITEM_ID, VENDOR_ID, VENDOR_CODE, VENDOR_NAME, ALLOT_proportion, "
                       "CREATION_DATE, CREATED_BY, LAST_UPDATE_DATE, LAST_UPDATED_BY, LAST_LOGIN_ID) "
                       "SELECT f.ITEM_ID, d.id, d.CODE, d.name, 100, ?, ?, ?, ?, ? FROM "
                       "(SELECT i.ID AS ITEM_ID, (SELECT vd.id FROM VENDOR_items vi JOIN VENDOR_Detail vd ON vd.id = vi.VENDOR_ID "
                       "WHERE vi.INV_ITEM_ID = i.ID AND vd.END_DATE > ? ORDER BY vd.CODE, vd.id LIMIT 1) AS VENDOR_ID "
                       "FROM inv_items i WHERE i.ID IN (%1) "
                       "AND NOT EXISTS (SELECT 1 FROM inv_items_allot a WHERE a.ITEM_ID = i.ID)) f "
                       "JOIN VENDOR_Detail d ON d.id = f.VENDOR_ID")
            .arg(scope),
        QVariantList{now, login, now, login, loginId, now} + values);
    basedata::RunStep(ctx, 2, Steps);

    // A lone quota of 60 or null becomes 100, while a 60/40 split is left alone. Quotas already at
    // 100 are excluded, which keeps their update stamps.
    result.whole = conn.exec(QStringLiteral("UPDATE inv_items_allot SET ALLOT_proportion = 100, LAST_UPDATE_DATE = ?, "
                                            "LAST_UPDATED_BY = ?, LAST_LOGIN_ID = ? "
                                            "WHERE ITEM_ID IN (%1) AND COALESCE(ALLOT_proportion, 0) <> 100 "
                                            "AND (SELECT COUNT(*) FROM inv_items_allot o WHERE o.ITEM_ID = inv_items_allot.ITEM_ID) = 1")
                                 .arg(scope),
                             QVariantList{now, login, loginId} + values);
    basedata::RunStep(ctx, 3, Steps);

    // Comes after the previous update so that quotas just raised to 100 are included. COALESCE
    // lets null and empty text count as equal; a plain comparison with null would miss a code that
    // was never copied.
    result.renamed = conn.exec(
        QStringLiteral("UPDATE inv_items_allot SET VENDOR_CODE = (SELECT d.CODE FROM VENDOR_Detail d WHERE d.id = inv_items_allot.VENDOR_ID), "
                       "VENDOR_NAME = (SELECT d.name FROM VENDOR_Detail d WHERE d.id = inv_items_allot.VENDOR_ID) "
                       "WHERE ITEM_ID IN (%1) AND ALLOT_proportion = 100 AND EXISTS (SELECT 1 FROM VENDOR_Detail d "
                       "WHERE d.id = inv_items_allot.VENDOR_ID AND (COALESCE(d.CODE, '') <> COALESCE(inv_items_allot.VENDOR_CODE, '') "
                       "OR COALESCE(d.name, '') <> COALESCE(inv_items_allot.VENDOR_NAME, '')))")
            .arg(scope),
        values);
    // Reported before the commit, so a cancel thrown at this last step still leaves the database
    // unchanged.
    basedata::RunStep(ctx, Steps, Steps);
    tx.commit();
    return result;
}

} // namespace tarn::purchasing::PurchaseQuotas
