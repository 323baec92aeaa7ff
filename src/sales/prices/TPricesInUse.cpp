/*
 * Rebuilds one customer's prices in use from its price lists in a single transaction: empty lists
 * go, the old rows go, then one INSERT ... SELECT writes the top-ranked line of each item. The
 * ranking takes its list order from PriceListNewestFirst.
 */
#include "sales/prices/TPricesInUse.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"

namespace tarn::sales {

namespace {

// The line columns the prices in use copy, under the same names.
const char* const PricesInUseCopied =
    "CST_ITEM_NAME, CST_ITEM_CODE, CST_ITEM_VERTION, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, UNIT_OF_ISSUE, "
    "START_AUTO_LOT_NUMBER, MIN_PACK_NUMBER, PREPROCESSING_LEAD_TIME, POSTPROCESSING_LEAD_TIME, FULL_LEAD_TIME, "
    "FIXED_LEAD_TIME, SAFETY_TIME, LOT_NUM1, LOT_NUM2, LOT_NUM3, LOT_NUM4, LOT_NUM5, PRICE1, PRICE2, PRICE3, PRICE4, "
    "PRICE5, COMMENTS, PRICE1_NoTax, PRICE2_NoTax, PRICE3_NoTax, PRICE4_NoTax, PRICE5_NoTax, Export_TaxRate, "
    "Export_TaxRate_Handback";

} // namespace

QString PriceListNewestFirst(const QString& alias)
{
    // The CASE puts undated lists last whatever place the database gives NULL in a sort. With
    // equal dates the higher ID comes first.
    return QStringLiteral("CASE WHEN %1CREATION_DATE IS NULL THEN 1 ELSE 0 END, %1CREATION_DATE DESC, %1ID DESC")
        .arg(alias);
}

int RebuildPricesInUse(db::Connection& conn, int customerId, const QString& customerCode)
{
    const QString copied = QString::fromLatin1(PricesInUseCopied);
    // Only the separators are replaced, so the first column gets no prefix here and the "r.%2" in
    // the statement supplies it: "A, B" becomes "A, r.B". The column constant must therefore keep
    // ", " between its names.
    QString fromLine = copied;
    fromLine.replace(QStringLiteral(", "), QStringLiteral(", r."));
    db::Transaction tx(conn);
    conn.exec(QStringLiteral("DELETE FROM CONSUMER_PRICE_MAIN WHERE CONSUMER_CODE = ? AND NOT EXISTS "
                             "(SELECT 1 FROM CONSUMER_PRICE_DETAIL d WHERE d.MAIN_ID = CONSUMER_PRICE_MAIN.ID)"),
              {customerCode});
    // These rows are found by id but the lists by code, so both arguments must name the same
    // customer.
    conn.exec(QStringLiteral("DELETE FROM CONSUMER_PRICE_USEING WHERE Cid = ?"), {customerId});
    // Of the lines of an item, the one of the newest list (within a list the first by code).
    const int written = conn.exec(
        QStringLiteral("INSERT INTO CONSUMER_PRICE_USEING (Cid, PdtM_ID, PdtDID, %1, Currency) "
                       "SELECT CAST(? AS INTEGER), r.MAIN_ID, r.ID, r.%2, r.LIST_CURRENCY FROM ("
                       "SELECT d.*, m.Currency AS LIST_CURRENCY, ROW_NUMBER() OVER (PARTITION BY d.INV_ITEM_ID "
                       "ORDER BY %3, d.INV_ITEM_CODE, d.ID) AS NEWEST "
                       "FROM CONSUMER_PRICE_DETAIL d JOIN CONSUMER_PRICE_MAIN m ON m.ID = d.MAIN_ID "
                       "WHERE m.CONSUMER_CODE = ? AND d.INV_ITEM_ID IS NOT NULL) r WHERE r.NEWEST = 1")
            .arg(copied, fromLine, PriceListNewestFirst(QStringLiteral("m."))),
        {customerId, customerCode});
    tx.commit();
    return written;
}

} // namespace tarn::sales
