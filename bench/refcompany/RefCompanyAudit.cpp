/*
 * Reshapes the stored sales orders into a repeatable audit workload. Orders are chosen by id
 * range, then the lines are dealt out over them in turn with a new item and cost, and component
 * changes are added for every tenth line. The changes depend on the items just assigned, so that
 * order matters. The counts are read after the commit.
 */
#include "RefCompanyAudit.h"
#include "RefCompany.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"

namespace tarn::bench {

namespace {

// Key range of the change rows, above those of the reference company.
constexpr int AuditChangeKeyBase = 27000000;

} // namespace

// The count must be above zero, since it divides the line offsets. The orders are expected to have
// consecutive ids, as lines are assigned to first + offset % orders without a lookup.
AuditOrdersFacts PrepareAuditOrders(db::Connection& conn, int orders)
{
    AuditOrdersFacts f;
    db::Transaction tx(conn);
    const int first = conn.scalar(QStringLiteral("SELECT MIN(ID) FROM OM_So_Headers")).toInt();
    const int firstLine = conn.scalar(QStringLiteral("SELECT MIN(id) FROM OM_So_Lines")).toInt();
    // Made items on the first level of the product BOMs: their structure reaches every level.
    // A line's item is read from its product node by key (inv_items has no index on BOM_ID,
    // and a search of the items per line made a round cost minutes).
    const int levels = RefCompanySize::Reference().bomLevels;
    conn.exec(QStringLiteral("UPDATE OM_So_Headers SET CURRENT_STATE = 'NEW', opState = 'N' WHERE ID >= ?"), {first + orders});
    conn.exec(QStringLiteral("UPDATE OM_So_Headers SET CURRENT_STATE = '2', opState = 'Y', EditDept = NULL, "
                             "Audit1_code = NULL, Audit1_Name = NULL, Audit1_date = NULL, Audit_code_other = NULL "
                             "WHERE ID < ?"),
              {first + orders});
    // Node offset % 300 * 7 + 1 is on the top BOM level, the highest being 2094 of 2500. Cost
    // exceeds price only where the order offset divides by 10 and the line offset by 7: with 300
    // orders, order offset 10 gets such a line at offset 910.
    conn.exec(Pct(QStringLiteral(
                  "UPDATE OM_So_Lines SET HEADER_ID = ? + (id - ?) %% ?, "
                  "INV_ITEM_ID = (SELECT b.INV_ITEM_ID FROM BOM_BILL_OF_MATERIALS_PDT b "
                  "WHERE b.ID = ((OM_So_Lines.id - ?) %% 300) * %1 + 1 AND b.Ptype = 0), "
                  "ItemUnitCost = UNIT_PRICE_NoTax * (CASE WHEN ((id - ?) %% ?) %% 10 = 0 AND (id - ?) %% 7 = 0 "
                  "THEN 1.2 ELSE 0.8 END)"))
                  .arg(levels),
              {first, firstLine, orders, firstLine, firstLine, orders, firstLine});
    // Clears the rows of an earlier round, whose ids the insert would use again.
    conn.exec(QStringLiteral("DELETE FROM OM_So_Lines_Item_Changes WHERE ID >= ?"), {AuditChangeKeyBase});
    conn.exec(QStringLiteral("INSERT INTO OM_So_Lines_Item_Changes (ID, SOLINEID, BomParentid, SUB_ITEM_ID, Need_QUANTITY, "
                             "NdChgeToNum, NdChgeToQty) "
                             "SELECT ? + l.id - ?, l.id, b.ID, b.INV_ITEM_ID, 1, 2, 0 FROM OM_So_Lines l "
                             "JOIN inv_items i ON i.ID = l.INV_ITEM_ID "
                             "JOIN BOM_BILL_OF_MATERIALS_PDT b ON b.ID = (SELECT MIN(c.ID) FROM BOM_BILL_OF_MATERIALS_PDT c "
                             "WHERE c.PARENT = i.BOM_ID AND c.Ptype = 1) "
                             "WHERE (l.id - ?) % 10 = 0"),
              {AuditChangeKeyBase, firstLine, firstLine});
    tx.commit();
    f.orders = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Headers WHERE CURRENT_STATE = '2' AND opState = 'Y'")).toInt();
    f.lines = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines l JOIN OM_So_Headers h ON h.ID = l.HEADER_ID "
                                         "WHERE h.CURRENT_STATE = '2'")).toInt();
    f.changes = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines_Item_Changes WHERE ID >= ?"), {AuditChangeKeyBase}).toInt();
    f.belowCost = conn.scalar(QStringLiteral("SELECT COUNT(DISTINCT HEADER_ID) FROM OM_So_Lines "
                                             "WHERE ItemUnitCost > UNIT_PRICE_NoTax")).toInt();
    return f;
}

} // namespace tarn::bench
