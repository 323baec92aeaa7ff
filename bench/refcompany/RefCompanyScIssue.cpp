// Subcontract lines open for material issue on the reference company (RefCompanyScIssue.h).
#include "RefCompanyScIssue.h"
#include "BenchDatabase.h"
#include "RefCompany.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace tarn::bench {

namespace {

// Must equal IssueHeaderKeyBase, because the header insert writes that base as VENDOR_ID.
constexpr int IssueVendorKey = 3100000;
constexpr int IssueHeaderKeyBase = 3100000;
constexpr int IssueLineKeyBase = 31000000;
// Material row k of line n has the key base + n * perLine + k, so the keys run on without gaps or
// duplicates.
constexpr int IssueMaterialKeyBase = 32000000;
constexpr int IssueAccountKeyBase = 3100000;

} // namespace

// Needs stock in inv_warehouse_LOCATION; without any, or with lines below 1, it returns an empty
// result and writes nothing. The keys are fixed, so a second call would write the same ones again.
RefScIssue AddScIssueLines(db::Connection& conn, int lines, int perLine, int hotItems, double need)
{
    RefScIssue made;
    {
        // Items with the largest stock over all their locations, ties going to the lower ID so
        // that the choice repeats. The braces end the query before the transaction opens.
        db::Query q = conn.query(QStringLiteral("SELECT ITEM_ID, SUM(current_Number) FROM inv_warehouse_LOCATION "
                                                "WHERE current_Number > 0 GROUP BY ITEM_ID ORDER BY 2 DESC, 1 LIMIT ?"),
                                 {hotItems});
        while (q.next())
            made.items << q.value(0).toInt();
    }
    if (made.items.isEmpty() || lines < 1)
        return made;
    // Can be less than hotItems when fewer items have stock; the remainder below needs the real
    // number.
    const int hot = int(made.items.size());
    // Every line orders this one product, as only the material rows are meant to differ.
    const int product = conn.scalar(QStringLiteral("SELECT MIN(ID) FROM inv_items")).toInt();
    db::Transaction tx(conn);
    conn.exec(QStringLiteral("INSERT INTO VENDOR_Detail (id, CODE, name) VALUES (?, 'VSCI', '发料基准外协商')"), {IssueVendorKey});
    conn.exec(Numbers() + QStringLiteral(
                  "INSERT INTO SC_HEADERS_ALL (id, PO_CODE, VENDOR_ID, VENDOR_CODE, VENDOR_NAME, STATUS_CODE, CREATION_DATE, "
                  "CREATED_BY) SELECT %1 + n, 'SI' || %2, %1, 'VSCI', '发料基准外协商', '5', '2024-03-01 00:00:00', 1 FROM s")
                  .arg(IssueHeaderKeyBase)
                  .arg(Padded(QStringLiteral("n"), 6)),
              {lines});
    // Header n and line n share their number, which makes one line for each order.
    conn.exec(Numbers() + QStringLiteral(
                  "INSERT INTO SC_LINE_ALL (id, HEADER_ID, LINE_NUM, ITEM_ID, ITEM_CODE, ITEM_NAME, QUANTITY, QUANTITY_COMMITTED, "
                  "QTY_RECEIVED, CUR_STATE, SOURCE_LINE_id) SELECT %1 + n, %2 + n, 1, i.ID, i.CODE, i.NAME, 10, 10, 0, 'NEW', 0 "
                  "FROM s JOIN inv_items i ON i.ID = ?")
                  .arg(IssueLineKeyBase)
                  .arg(IssueHeaderKeyBase),
              {lines, product});
    // The hot items by rank, so that material row k of line n asks for item (n x perLine + k) mod hot.
    conn.exec(QStringLiteral("CREATE TEMPORARY TABLE sci_hot (rk INTEGER NOT NULL PRIMARY KEY, item INTEGER)"));
    // Ranks start at 0 to match the remainders 0 to hot - 1.
    for (int r = 0; r < hot; ++r)
        conn.exec(QStringLiteral("INSERT INTO sci_hot (rk, item) VALUES (?, ?)"), {r, made.items[r]});
    for (int k = 0; k < perLine; ++k)
        conn.exec(Numbers() + Pct(QStringLiteral(
                      "INSERT INTO WIP_SubItems_ALL (id, WIP_ID, dept_id, INV_ITEM_ID, INV_ITEM_CODE, NEED_QTY, QTY_ALLOTED, "
                      "Qty_add, QTY_used) SELECT %1 + n * %2 + %3, %4 + n, -9, i.ID, i.CODE, ?, 0, 0, 0 FROM s "
                      "JOIN sci_hot h ON h.rk = (n * %2 + %3) %% %5 JOIN inv_items i ON i.ID = h.item"))
                      .arg(IssueMaterialKeyBase)
                      .arg(perLine)
                      .arg(k)
                      .arg(IssueLineKeyBase)
                      .arg(hot),
                  {lines, need});
    // Priced, so that the voucher carries amounts.
    conn.exec(QStringLiteral("UPDATE inv_items SET INV_PRICE_UNIT = 1.25 WHERE ID IN (SELECT item FROM sci_hot) "
                             "AND COALESCE(INV_PRICE_UNIT, 0) = 0"));
    // A temporary table lasts as long as the connection, so one left behind would make the next
    // CREATE fail.
    conn.exec(QStringLiteral("DROP TABLE sci_hot"));
    // The voucher's accounts: material stock 10, made 20, subcontracted 25, the vendor's
    // charge 35, goods at the subcontractor 210.
    const int roles[] = {10, 20, 25, 35, 210};
    // The bound is the length of roles; change both together.
    for (int i = 0; i < 5; ++i) {
        const int account = IssueAccountKeyBase + roles[i];
        conn.exec(QStringLiteral("INSERT INTO FS_finance_MAIN (id, code, name) VALUES (?, ?, ?)"),
                  {account, QStringLiteral("SI%1").arg(roles[i]), QStringLiteral("外协发料科目%1").arg(roles[i])});
        // Each role number is also the FnAcFetch id, so role 25 is pointed at account 3100025 with
        // code SI25. This is only an update: a role without a row there stays without one.
        conn.exec(QStringLiteral("UPDATE FnAcFetch SET Km_id = ?, km_code = ?, km_name = ? WHERE id = ?"),
                  {account, QStringLiteral("SI%1").arg(roles[i]), QStringLiteral("外协发料科目%1").arg(roles[i]), roles[i]});
    }
    tx.commit();
    // Rebuilt from the key rule of the line insert, so both must count from 1.
    for (int n = 1; n <= lines; ++n)
        made.lines << IssueLineKeyBase + n;
    // Worked out, not counted; it holds while every hot item is in inv_items, which the insert
    // joins.
    made.materialRows = lines * perLine;
    return made;
}

} // namespace tarn::bench
