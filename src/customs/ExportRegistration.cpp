/*
 * Registers a sales order and the components of its products for customs. BuildComponents explodes
 * each order line's BOM into Decl_OMSO_PoItem, ComputeShares works out which part of each
 * component comes from customs vendors and at what price, and Register adds the open quantities to
 * the DeclItem totals and moves the order to its registered state. The steps hand data on through
 * the database, not through members, so each sees what was stored before it. FillLineCodes can
 * supply missing line codes from DeclItem before Register, which refuses an order with blank ones.
 */
#include "customs/ExportRegistration.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shared/KeyBlockReservation.h"
#include "shared/TdmUpdata.h"
#include <QHash>
#include <QList>
#include <algorithm>

namespace tarn::customs {

namespace {

// Below this a product's order quantity counts as registered.
constexpr double RegisteredTolerance = 0.0001;

// Blank text becomes a typed null; other text is stored trimmed.
QVariant TextOrNull(const QString& text)
{
    return text.trimmed().isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text.trimmed());
}

} // namespace

// weightedPrice is the sum of percentage times price, divided by 100. Vendors with 30% at 10 and
// 10% at 14 give a sum of 40 and a weighted price of 4.4, hence a fraction of 0.4 and a unit price
// of 4.4 / 0.4 = 11.
CustomsShare ShareOf(double proportionSum, double weightedPrice)
{
    CustomsShare share;
    const double s = std::min(proportionSum, 100.0);
    // Leaves before the division below, which would otherwise divide by zero.
    if (s <= 0)
        return share;
    share.fraction = s / 100.0;
    share.unitPrice = weightedPrice / share.fraction;
    return share;
}

void AddToDeclItem(db::Connection& conn, const QVariant& itemId, double qty, const QString& code,
                   const QString& cstType)
{
    // One statement inserts or adds, so concurrent calls for one item both count; it relies on
    // ItemID being unique in DeclItem. For an existing item the code is filled in only where the
    // stored one is blank, and cstType is left as it was.
    conn.exec(QStringLiteral("INSERT INTO DeclItem (ItemID, declQty, cstcode, cstType) VALUES (?, ?, ?, ?) "
                             "ON CONFLICT (ItemID) DO UPDATE SET declQty = COALESCE(DeclItem.declQty, 0) + excluded.declQty, "
                             "cstcode = CASE WHEN COALESCE(TRIM(DeclItem.cstcode), '') = '' "
                             "AND COALESCE(TRIM(excluded.cstcode), '') <> '' THEN excluded.cstcode ELSE DeclItem.cstcode END"),
              {itemId, qty, TextOrNull(code), TextOrNull(cstType)});
}

ExportRegistration::ExportRegistration(TdmUpdata& dm) : dm_(dm) {}

int ExportRegistration::FillLineCodes(const QVariant& orderId)
{
    // Codes already entered on a line are kept. The EXISTS test leaves out items without a usable
    // code, so that no line is overwritten with NULL. The result is the number of lines filled.
    return dm_.Data_01().exec(
        QStringLiteral("UPDATE OM_So_Lines SET cstCode = (SELECT d.cstcode FROM DeclItem d WHERE d.ItemID = OM_So_Lines.INV_ITEM_ID) "
                       "WHERE HEADER_ID = ? AND COALESCE(TRIM(cstCode), '') = '' AND EXISTS (SELECT 1 FROM DeclItem d "
                       "WHERE d.ItemID = OM_So_Lines.INV_ITEM_ID AND COALESCE(TRIM(d.cstcode), '') <> '')"),
        {orderId});
}

// Stores the components of one order line once. Existing also covers a line that is not found, and
// NoBom leaves without writing anything. The rows and the check for earlier ones share one
// transaction.
ExportRegistration::Built ExportRegistration::BuildComponents(const QVariant& lineId)
{
    db::Connection& conn = dm_.Data_01();
    db::Transaction tx(conn);
    // The line locked: two operators on one line build its components once.
    db::Query line = conn.query(QStringLiteral("SELECT HEADER_ID, INV_ITEM_ID, ORDER_QUANTITY FROM OM_So_Lines WHERE ID = ?")
                                    + conn.dialect().forUpdate(),
                                {lineId});
    if (!line.next())
        return Built::Existing;
    // Has to follow the lock: an operator who waited for it then sees the rows the first one
    // committed.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Decl_OMSO_PoItem WHERE SO_LINE_ID = ?"), {lineId}).toInt() > 0)
        return Built::Existing;
    const QVariant headerId = line.value(QStringLiteral("HEADER_ID"));
    const int itemId = line.integer(QStringLiteral("INV_ITEM_ID"));
    const double orderQty = line.number(QStringLiteral("ORDER_QUANTITY"));
    const int bomId = dm_.GetItemBomID2(itemId);
    if (bomId <= 0)
        return Built::NoBom;

    db::DataSet buffer;
    // Gives the buffer its columns before ExplodeBom fills it.
    TdmUpdata::SetupSubItemDataSet(buffer);
    QString list;
    try {
        dm_.ExplodeBom(bomId, buffer, list);
    } catch (const TdmUpdata::BomCycleError& e) {
        // A BOM that contains itself: said as any failed read.
        throw db::DbError(QString::fromUtf8(e.what()));
    }
    // One row per component, with the quantity of its first occurrence.
    QList<int> items;
    QHash<int, double> firstQty;
    for (int r = 0; r < buffer.rowCount(); ++r) {
        const int id = buffer.value(r, QStringLiteral("id")).toInt();
        if (firstQty.contains(id))
            continue;
        items << id;
        firstQty.insert(id, buffer.value(r, QStringLiteral("Qty")).toDouble());
    }
    // A BOM without components counts as built, though no row is stored, so a later call explodes
    // it again.
    if (items.isEmpty()) {
        tx.commit();
        return Built::Built;
    }
    // The components' item rows by one statement, their keys as one block.
    QStringList marks;
    // One placeholder per component, in step with the bound IDs.
    QVariantList ids;
    for (const int id : std::as_const(items)) {
        marks << QStringLiteral("?");
        ids << id;
    }
    db::DataSet rows;
    rows.load(conn,
              QStringLiteral("SELECT ID, CODE, NAME, UNIT_OF_ISSUE, SPECIFICATION FROM inv_items WHERE ID IN (%1)")
                  .arg(marks.join(QLatin1Char(','))),
              ids);
    // Maps item ID to row, because the query returns the items in no set order.
    QHash<int, int> rowOf;
    for (int r = 0; r < rows.rowCount(); ++r)
        rowOf.insert(rows.value(r, QStringLiteral("ID")).toInt(), r);
    if (rows.rowCount() == 0) {
        tx.commit();
        return Built::Built;
    }
    // The block is as large as the number of item rows found, not of components, since components
    // without an inv_items row are skipped below and use no key.
    int key = ReserveKeyBlock(conn, QStringLiteral("Decl_OMSO_PoItem"), QStringLiteral("ID"), int(rows.rowCount()));
    if (key <= 0)
        throw db::DbError(QStringLiteral("no keys for Decl_OMSO_PoItem"));
    // Walks the components in the order they first appear in the BOM, so the keys rise in that
    // order too.
    for (const int id : std::as_const(items)) {
        const auto found = rowOf.constFind(id);
        if (found == rowOf.cend())
            continue;
        const int r = *found;
        const double one = firstQty.value(id);
        // OneNdQty is the need for one product and TatalNdQty that for the whole line: 2 per piece
        // and 50 ordered give 100.
        conn.exec(QStringLiteral("INSERT INTO Decl_OMSO_PoItem (ID, SO_HEADER_ID, SO_LINE_ID, ItemID, ItemCode, ItemName, "
                                 "UNIT_OF_ISSUE, SPECIFICATION, OneNdQty, TatalNdQty) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {key++, headerId, lineId, id, rows.value(r, QStringLiteral("CODE")), rows.value(r, QStringLiteral("NAME")),
                   rows.value(r, QStringLiteral("UNIT_OF_ISSUE")),
                   TextOrNull(rows.value(r, QStringLiteral("SPECIFICATION")).toString()), one, one * orderQty});
    }
    tx.commit();
    return Built::Built;
}

// Every line has a transaction of its own here, so a failure at a later line does not by itself
// undo the components of earlier ones. Returns the item codes of the lines without a BOM.
QStringList ExportRegistration::BuildOrderComponents(const QVariant& orderId)
{
    QStringList withoutBom;
    db::DataSet lines;
    lines.load(dm_.Data_01(), QStringLiteral("SELECT ID, INV_ITEM_CODE FROM OM_So_Lines WHERE HEADER_ID = ? ORDER BY ID"),
               {orderId});
    for (int r = 0; r < lines.rowCount(); ++r)
        if (BuildComponents(lines.value(r, QStringLiteral("ID"))) == Built::NoBom)
            withoutBom << lines.value(r, QStringLiteral("INV_ITEM_CODE")).toString().trimmed();
    return withoutBom;
}

// Can be run again: components already built are kept, while shares, prices and open quantities
// are worked out anew. Products without a BOM are returned and do not stop the others.
QStringList ExportRegistration::ComputeShares(const QVariant& orderId)
{
    // Comes first because both queries below read the component rows it stores.
    const QStringList withoutBom = BuildOrderComponents(orderId);
    db::Connection& conn = dm_.Data_01();
    // The customs vendors' shares of every component item of the order, by one statement.
    QHash<int, CustomsShare> shares;
    // Only vendors marked ndCstDecl = 'Y' with a positive proportion count. S is their percentage
    // sum and P their weighted price, as ShareOf expects them; a missing price counts as 0.
    db::Query q = conn.query(
        QStringLiteral("SELECT b.ITEM_ID, SUM(b.ALLOT_proportion) AS S, SUM(b.ALLOT_proportion * COALESCE(b.PRICE1, 0)) / 100 AS P "
                       "FROM inv_items_allot b JOIN VENDOR_Detail a ON a.id = b.VENDOR_ID WHERE a.ndCstDecl = 'Y' "
                       "AND b.ALLOT_proportion > 0 AND b.ITEM_ID IN (SELECT ItemID FROM Decl_OMSO_PoItem WHERE SO_HEADER_ID = ?) "
                       "GROUP BY b.ITEM_ID"),
        {orderId});
    while (q.next())
        shares.insert(q.integer(QStringLiteral("ITEM_ID")), ShareOf(q.number(QStringLiteral("S")), q.number(QStringLiteral("P"))));

    db::DataSet parts;
    parts.load(conn,
               QStringLiteral("SELECT p.ID, p.ItemID, p.OneNdQty, p.TatalNdQty, d.cstcode AS DeclCode FROM Decl_OMSO_PoItem p "
                              "LEFT JOIN DeclItem d ON d.ItemID = p.ItemID WHERE p.SO_HEADER_ID = ? ORDER BY p.SO_LINE_ID, p.ID"),
               {orderId});
    db::Transaction tx(conn);
    for (int r = 0; r < parts.rowCount(); ++r) {
        const QVariant id = parts.value(r, QStringLiteral("ID"));
        const QString code = parts.value(r, QStringLiteral("DeclCode")).toString().trimmed();
        // Written even when the item has no customs share, while a blank DeclItem code leaves the
        // component's own code alone.
        if (!code.isEmpty())
            conn.exec(QStringLiteral("UPDATE Decl_OMSO_PoItem SET cstcode = ? WHERE ID = ?"), {code, id});
        // An item without customs vendors is not in the hash and yields a default share, which the
        // next test passes over.
        const CustomsShare share = shares.value(parts.value(r, QStringLiteral("ItemID")).toInt());
        if (share.fraction <= 0)
            continue;
        // A need of 100 with a fraction of 0.4 gives 40 for customs; if 15 of it was registered
        // before, declQty becomes 25.
        const double totalCst = parts.value(r, QStringLiteral("TatalNdQty")).toDouble() * share.fraction;
        // What is still to register follows what was registered, as stored now.
        conn.exec(QStringLiteral("UPDATE Decl_OMSO_PoItem SET UnitPrice = ?, OneNdQty_cst = ?, TatalNdQty_cst = ?, "
                                 "declQty = ? - COALESCE(declQty_tatal, 0), ndcst = 'Y' WHERE ID = ?"),
                  {share.unitPrice, parts.value(r, QStringLiteral("OneNdQty")).toDouble() * share.fraction, totalCst,
                   totalCst, id});
    }
    tx.commit();
    return withoutBom;
}

// Returns MissingCode or Gone with nothing changed; for Done, quantities, totals and the new state
// are committed together.
ExportRegistration::Registered ExportRegistration::Register(const QVariant& orderId)
{
    db::Connection& conn = dm_.Data_01();
    // Blank codes are counted on all lines of the order, but only on those components marked ndcst
    // = 'Y'.
    const int missing =
        conn.scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines WHERE HEADER_ID = ? AND COALESCE(TRIM(cstCode), '') = ''"),
                    {orderId})
            .toInt()
        + conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Decl_OMSO_PoItem WHERE SO_HEADER_ID = ? AND ndcst = 'Y' "
                                     "AND COALESCE(TRIM(cstcode), '') = ''"),
                      {orderId})
              .toInt();
    if (missing > 0)
        return Registered::MissingCode;

    db::Transaction tx(conn);
    // The order locked and still waiting: a second operator's run finds it registered.
    const QVariant state = conn.scalar(QStringLiteral("SELECT cstState FROM OM_So_Headers WHERE ID = ?")
                                           + conn.dialect().forUpdate(),
                                       {orderId});
    // An order that does not exist gives an empty state and ends here as well.
    if (state.toString().trimmed() != QLatin1String(WaitingState))
        return Registered::Gone;

    db::DataSet parts;
    parts.load(conn,
               QStringLiteral("SELECT ID, ItemID, cstcode, COALESCE(declQty, 0) AS declQty, COALESCE(declQty_tatal, 0) AS done, "
                              "COALESCE(TatalNdQty_cst, 0) AS total FROM Decl_OMSO_PoItem WHERE SO_HEADER_ID = ? AND ndcst = 'Y' "
                              "ORDER BY SO_LINE_ID, ID"),
               {orderId});
    for (int r = 0; r < parts.rowCount(); ++r) {
        const double done = parts.value(r, QStringLiteral("done")).toDouble();
        const double total = parts.value(r, QStringLiteral("total")).toDouble();
        // Limited to what is open, so a stored declQty above the remainder cannot push the
        // registered sum past the total: with total 40, done 15 and declQty 30, d is 25.
        const double d = std::min(parts.value(r, QStringLiteral("declQty")).toDouble(), total - done);
        if (d <= 0)
            continue;
        // Both right sides read the row as it was before the update, so d is taken off once: total
        // 40, done 15 and d 10 store 25 as done and 15 as still open.
        conn.exec(QStringLiteral("UPDATE Decl_OMSO_PoItem SET declQty_tatal = COALESCE(declQty_tatal, 0) + ?, "
                                 "declQty = COALESCE(TatalNdQty_cst, 0) - COALESCE(declQty_tatal, 0) - ? WHERE ID = ?"),
                  {d, d, parts.value(r, QStringLiteral("ID"))});
        // Adds just this run's d; earlier quantities are already in the DeclItem total.
        AddToDeclItem(conn, parts.value(r, QStringLiteral("ItemID")), d, parts.value(r, QStringLiteral("cstcode")).toString());
    }

    db::DataSet lines;
    lines.load(conn,
               QStringLiteral("SELECT ID, INV_ITEM_ID, cstCode, COALESCE(ORDER_QUANTITY, 0) - COALESCE(CstDeclQty, 0) AS todo "
                              "FROM OM_So_Lines WHERE HEADER_ID = ? ORDER BY ID"),
               {orderId});
    for (int r = 0; r < lines.rowCount(); ++r) {
        const double todo = lines.value(r, QStringLiteral("todo")).toDouble();
        // Also passes over lines already registered in full, so they are not added to DeclItem
        // twice.
        if (todo <= RegisteredTolerance)
            continue;
        conn.exec(QStringLiteral("UPDATE OM_So_Lines SET CstDeclQty = ORDER_QUANTITY WHERE ID = ?"),
                  {lines.value(r, QStringLiteral("ID"))});
        AddToDeclItem(conn, lines.value(r, QStringLiteral("INV_ITEM_ID")), todo,
                      lines.value(r, QStringLiteral("cstCode")).toString(), QStringLiteral("8"));
    }
    // Within the same transaction as the quantities: an operator waiting on the header lock then
    // reads this state and gets Gone instead of adding everything again.
    conn.exec(QStringLiteral("UPDATE OM_So_Headers SET cstState = ? WHERE ID = ?"),
              {QString::fromLatin1(RegisteredState), orderId});
    tx.commit();
    return Registered::Done;
}

} // namespace tarn::customs
