/*
 * Loads persons, indirect items and the holdings that join them, with three inserts over a
 * generated row number n in one transaction. Each key is a base plus n, and the holdings compute
 * their person and item keys from the same bases, so the three statements must keep to one
 * numbering.
 */
#include "RefCompanyIndirect.h"
#include "BenchDatabase.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"

namespace tarn::bench {

void IndirectHoldings(db::Connection& conn)
{
    // The bound values follow the order of the placeholders, with the row count for Numbers()
    // first. Holding 801 belongs to person 81 and item 1; the 64 hot ones fall to persons 1 to 7.
    // Ten holdings per person means IndHoldings must stay ten times IndPersons.
    db::Transaction tx(conn);
    conn.exec(Numbers() + QStringLiteral("INSERT INTO HR_Personal (ID, CODE, NAME, Job_state) SELECT ? + n, "
                                         "'BP' || CAST(n AS VARCHAR(10)), 'Person ' || CAST(n AS VARCHAR(10)), '1' FROM s"),
              {IndPersons, IndPersonBase});
    conn.exec(Numbers() + QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, UNIT_OF_ISSUE, INV_PRICE_UNIT) SELECT ? + n, "
                                         "'IND-' || CAST(n AS VARCHAR(10)), 'Indirect ' || CAST(n AS VARCHAR(10)), 'PCS', 2.5 "
                                         "FROM s"),
              {IndItems, IndItemBase});
    // Holding n: person (n - 1) / 10 + 1, item (n - 1) % 800 + 1; the hot ones hold a lot.
    conn.exec(Numbers() + QStringLiteral("INSERT INTO person_item_contents (id, ITEM_ID, ITEM_CODE, ITEM_NAME, UNIT_CODE, "
                                         "UNIT_PRICE, QUANTITY, QUANTITY_CUR, fromMainID, fromLineID, empID) SELECT ? + n, "
                                         "? + (n - 1) % ? + 1, 'IND-' || CAST((n - 1) % ? + 1 AS VARCHAR(10)), 'Indirect', "
                                         "'PCS', 2.5, CASE WHEN n <= ? THEN ? ELSE 5 END, CASE WHEN n <= ? THEN ? ELSE 5 END, "
                                         "0, 0, ? + (n - 1) / 10 + 1 FROM s"),
              {IndHoldings, IndHoldingBase, IndItemBase, IndItems, IndItems, IndHotHoldings, IndHotQuantity, IndHotHoldings,
               IndHotQuantity, IndPersonBase});
    tx.commit();
}

} // namespace tarn::bench
