/*
 * Turns an approved subcontract order into expected supply rows and material rows. Confirm claims
 * the order by a conditional status update, reads its lines into memory and has MaterialOf explode
 * each one through Base, Decimals and WholeRest, so it knows how many keys to reserve before the
 * first insert. AddScMaterial then writes the material rows between the opening and the settling
 * of one AllocationMove. The helpers use the same Data_01 connection as Confirm, so their
 * statements belong to its transaction; the work counters are recounted after the commit.
 */
#include "purchasing/subcontract/ScConfirm.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shared/AllocationMove.h"
#include "shared/KeyBlockReservation.h"
#include "shared/Rounding.h"
#include "shared/SubItemKinds.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <cmath>

namespace tarn::purchasing {

namespace {

// One order line held in memory, so that its query is finished before the material lists are read
// and the rows written. `committed` serves both as the supply quantity and as the multiplier of
// the material list.
struct Line {
    int id = 0;
    int item = 0;
    int soLine = 0;
    double committed = 0;
    QVariant planCode, unit, due;
};

} // namespace

// An ordered quantity of 100 at 2 each is 200; a yield of 0.8 raises that to 250, and a product
// quantity of 10 brings it down to 25. Factors outside their range are left out, so a 0 never
// divides.
double ScConfirm::Base(double quantity, double perUnit, double yield, double productQty)
{
    double base = quantity * perUnit;
    if (yield > 0 && yield < 1)
        base /= yield;
    // The tolerance treats a stored value such as 1.0005 as 1, while 1.01 does divide.
    if (productQty > 0 && std::abs(productQty - 1) > 0.001)
        base /= productQty;
    return base;
}

// The 0.0000001 absorbs floating-point noise: a made item's 11.99999999 gives 12 instead of 11,
// and a purchased item's 12.00000001 gives 12 instead of 13. A real rest of 2.4 becomes 2 or 3. A
// blank source type counts as purchased.
double ScConfirm::WholeRest(double rest, const QString& sourceType)
{
    const QString type = sourceType.trimmed().toUpper();
    if (!type.isEmpty() && type != u"PO")
        return std::floor(rest + 0.0000001);
    return std::ceil(rest - 0.0000001);
}

// The result lies between 0 and 5: 5 stays 5, 6 drops to 3 and a negative value becomes 0.
int ScConfirm::Decimals(int sys711901)
{
    if (sys711901 > 5)
        return 3;
    return sys711901 < 0 ? 0 : sys711901;
}

// Nets each component's base against what the sales-order line substitutes for it. With a base of
// 100, a change from 2 to 3 adds a row of 3 / 2 * 100 = 150 and covers 2 / 3 * 150 = 100, so no
// row of the original component is left. An item without a BOM node gives an empty list, which
// Confirm accepts: the line still gets its supply row.
QList<ScMaterial> ScConfirm::MaterialOf(int itemId, double quantity, int soLine)
{
    db::Connection& conn = dm_.Data_01();
    QList<ScMaterial> out;
    const int bom = conn.scalar(QStringLiteral("SELECT BOM_ID FROM inv_items WHERE ID = ?"), {itemId}).toInt();
    if (bom <= 0)
        return out;
    const bool bySalesLine = dm_.IsSys201040On() && soLine > 0;
    const int decimals = Decimals(dm_.GlobalParams().GetSys711901());
    struct Component {
        ScMaterial m;
        double perUnit, yield, productQty;
        QString sourceType;
    };
    // Read to the end first, because the loop below runs a query of its own for each component on
    // the same connection.
    QList<Component> components;
    {
        db::Query q = conn.query(QStringLiteral("SELECT b.INV_ITEM_ID, b.INV_ITEM_CODE, b.NAME, b.COMPONENT_QUANTITY, "
                                                "b.COMPONENT_YIELD_FACTOR, b.PRODUCT_QTY, i.UNIT_OF_ISSUE, i.ITEM_SOURCE_TYPE "
                                                "FROM BOM_BILL_OF_MATERIALS_PDT b LEFT JOIN inv_items i ON i.ID = b.INV_ITEM_ID "
                                                "WHERE b.PARENT = ? AND b.Ptype = 1 ORDER BY b.ID"),
                                 {bom});
        while (q.next()) {
            Component c;
            c.m.itemId = q.integer(QStringLiteral("INV_ITEM_ID"));
            c.m.code = q.text(QStringLiteral("INV_ITEM_CODE"));
            c.m.name = q.text(QStringLiteral("NAME"));
            c.m.unit = q.text(QStringLiteral("UNIT_OF_ISSUE"));
            c.perUnit = q.number(QStringLiteral("COMPONENT_QUANTITY"));
            c.yield = q.number(QStringLiteral("COMPONENT_YIELD_FACTOR"));
            c.productQty = q.number(QStringLiteral("PRODUCT_QTY"));
            c.sourceType = q.text(QStringLiteral("ITEM_SOURCE_TYPE"));
            components << c;
        }
    }
    for (const Component& c : components) {
        const double base = Base(quantity, c.perUnit, c.yield, c.productQty);
        double replaced = 0;
        if (bySalesLine) {
            db::Query s = conn.query(QStringLiteral("SELECT New_Item_id, New_ITEM_CODE, New_ITEM_NAME, SUB_ITEM_CODE, "
                                                    "SUB_ITEM_NAME, UNIT_CODE, Need_QUANTITY, NdChgeToNum "
                                                    "FROM OM_So_Lines_Item_Changes WHERE SOLINEID = ? AND SUB_ITEM_ID = ?"),
                                     {soLine, c.m.itemId});
            while (s.next()) {
                ScMaterial m;
                const int newItem = s.integer(QStringLiteral("New_Item_id"));
                // Below 1 the change names no other item: the component keeps its own id, but
                // code, name and unit still come from the change row.
                if (newItem >= 1) {
                    m.itemId = newItem;
                    m.code = s.text(QStringLiteral("New_ITEM_CODE"));
                    m.name = s.text(QStringLiteral("New_ITEM_NAME"));
                } else {
                    m.itemId = c.m.itemId;
                    m.code = s.text(QStringLiteral("SUB_ITEM_CODE"));
                    m.name = s.text(QStringLiteral("SUB_ITEM_NAME"));
                }
                m.unit = s.text(QStringLiteral("UNIT_CODE"));
                const double need = s.number(QStringLiteral("Need_QUANTITY"));
                const double to = s.number(QStringLiteral("NdChgeToNum"));
                // Without a positive need there is no ratio to form, so the row takes the whole
                // base.
                m.quantity = need > 0 ? RoundTo(to / need * base, decimals) : base;
                // Converts the rounded row back into the component's own measure. Several change
                // rows add up; one with a target of 0 covers nothing, which also avoids dividing
                // by it.
                if (to > 0)
                    replaced += RoundTo(need / to * m.quantity, decimals);
                out << m;
            }
        }
        // A rest that rounds to 0 or lies below it, as when the changes cover more than the base,
        // gives no row. A made item with 0.4 left gets none, a purchased one gets 1.
        const double rest = WholeRest(base - replaced, c.sourceType);
        if (rest > 0) {
            ScMaterial m = c.m;
            m.quantity = rest;
            out << m;
        }
    }
    return out;
}

ScConfirm::Outcome ScConfirm::Confirm(int orderId)
{
    // Asked before the transaction opens, so the order is not held locked while the operator
    // decides. Going on despite open work is logged; with askOpenWork unset nothing is asked or
    // logged.
    if (!dm_.SumPurchasingWork() && askOpenWork) {
        if (!askOpenWork())
            return Outcome::Declined;
        dm_.LogOperation(20100, dm_.GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG02")));
    }
    if (orderId <= 0)
        return Outcome::NoOrder;

    db::Connection& conn = dm_.Data_01();
    {
        db::Transaction tx(conn);
        // Conditional on the state listed: a second client confirming the same order waits
        // here for the first and then finds it in 5.
        const int moved = conn.exec(QStringLiteral("UPDATE SC_HEADERS_ALL SET STATUS_CODE = '5', FIRM_DATE = ? "
                                                   "WHERE id = ? AND STATUS_CODE = '4'"),
                                    {dm_.Today(), orderId});
        if (moved != 1)
            return Outcome::Moved;

        // A line that already has its 'SC' supply row for the item is left out here, and with it
        // its material, so neither is written twice.
        QList<Line> lines;
        {
            db::Query q = conn.query(QStringLiteral("SELECT l.ID, l.ITEM_ID, l.SOURCE_LINE_id, l.MRP_PLAN_CODE, "
                                                    "l.QUANTITY_COMMITTED, l.UNIT_CODE, l.POR_RECEIVE_DATE FROM SC_LINE_ALL l "
                                                    "WHERE l.HEADER_ID = ? AND NOT EXISTS (SELECT 1 FROM INV_ITEMS_SUPPLY s "
                                                    "WHERE s.SUPPLY_KIND = 'SC' AND s.SUPPLY_LINE_ID = l.ID "
                                                    "AND s.INV_ITEM_ID = l.ITEM_ID) ORDER BY l.LINE_NUM, l.ID"),
                                     {orderId});
            while (q.next()) {
                Line l;
                l.id = q.integer(QStringLiteral("ID"));
                l.item = q.integer(QStringLiteral("ITEM_ID"));
                l.soLine = q.integer(QStringLiteral("SOURCE_LINE_id"));
                l.planCode = q.text(QStringLiteral("MRP_PLAN_CODE"));
                l.committed = q.number(QStringLiteral("QUANTITY_COMMITTED"));
                l.unit = q.text(QStringLiteral("UNIT_CODE"));
                const QDateTime due = q.dateTime(QStringLiteral("POR_RECEIVE_DATE"));
                // Without a receive date the value is a null that still carries the date-time
                // type, for the two date columns it is bound to.
                l.due = due.isValid() ? QVariant(TdmUpdata::StartOfDay(due)) : QVariant(QMetaType(QMetaType::QDateTime));
                lines << l;
            }
        }
        // materials[i] belongs to lines[i]. The lists are worked out ahead of the inserts because
        // their total sets the size of the key block: two lines with 3 and 4 rows need 2 supply
        // keys and 7 material keys.
        QList<QList<ScMaterial>> materials;
        int rows = 0;
        for (const Line& l : lines) {
            materials << MaterialOf(l.item, l.committed, l.soLine);
            rows += int(materials.last().size());
        }
        int supplyKey = 0;
        int materialKey = 0;
        if (!lines.isEmpty())
            supplyKey = ReserveKeyBlock(conn, QStringLiteral("INV_ITEMS_SUPPLY"), QStringLiteral("ID"), int(lines.size()));
        if (rows > 0)
            materialKey = ReserveKeyBlock(conn, QStringLiteral("WIP_SubItems_ALL"), QStringLiteral("id"), rows);
        // A count of 0 reserves nothing and is no error. Throwing here leaves before the commit,
        // so the change to state 5 is not kept either.
        if ((!lines.isEmpty() && supplyKey <= 0) || (rows > 0 && materialKey <= 0))
            throw db::DbError(QStringLiteral("no key could be reserved for the confirmation"));

        const int creator = dm_.GlobalParams().GetUserID();
        QList<int> lineIds;
        for (const Line& l : lines)
            lineIds << l.id;
        // Opened before the first material row is inserted and settled after the last, so it
        // brackets every insert of the loop. It covers just the lines read above, not those
        // skipped for having supply.
        AllocationMove move = AllocationMove::ScLines(dm_, lineIds);
        for (int i = 0; i < lines.size(); ++i) {
            const Line& l = lines[i];
            conn.exec(QStringLiteral("INSERT INTO INV_ITEMS_SUPPLY (ID, INV_ITEM_ID, MRP_PLAN_CODE, SUPPLY_KIND, "
                                     "SUPPLY_HEADER_ID, SUPPLY_LINE_ID, QUANTITY, UOM_CODE, NEED_BY_DATE, RECEIPT_DATE, "
                                     "SoLineID, CREATION_DATE, CREATED_BY) VALUES (?, ?, ?, 'SC', ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {supplyKey++, l.item, l.planCode, orderId, l.id, l.committed, l.unit, l.due, l.due, l.soLine,
                       dm_.Today(), creator});
            // One key is used up for each row counted above, so the calls end exactly with the
            // reserved block.
            for (const ScMaterial& m : materials[i])
                AddScMaterial(materialKey++, l.id, l.item, l.soLine, m);
        }
        // Has to come before the commit, so that a failure to settle also undoes the supply and
        // material rows.
        move.SettleOrThrow();
        // Firmed orders with a line that has nothing to send: issue is done before it starts.
        conn.exec(QStringLiteral("UPDATE SC_HEADERS_ALL SET STATUS_CODE = '6' WHERE STATUS_CODE = '5' AND id IN "
                                 "(SELECT l.HEADER_ID FROM SC_LINE_ALL l WHERE NOT EXISTS (SELECT 1 FROM WIP_SubItems_ALL w "
                                 "WHERE w.WIP_ID = l.ID AND ")
                  + ScMaterialRows("w") + QStringLiteral("))"));
        if (beforeCommit)
            beforeCommit();
        tx.commit();
    }
    // Runs once the transaction block has closed, so the counts are taken from the committed
    // states and a failure here cannot undo the confirmation.
    dm_.RecountWorkNum(QStringLiteral("InvInSO"));
    dm_.RecountWorkNum(QStringLiteral("InvOutSO"));
    return Outcome::Confirmed;
}

// Only inserts the row: no statement here touches the allocated quantity, which Confirm handles
// through the AllocationMove around its calls. The dept_id of -9 marks a subcontract material row,
// and text is cut to fixed lengths before it is bound.
void ScConfirm::AddScMaterial(int key, int lineId, int lineItem, int soLine, const ScMaterial& m)
{
    db::Connection& conn = dm_.Data_01();
    TdmUpdata::SoItemComment remark;
    // Looked up by the item actually sent, so a substituted row asks for the remark of the new
    // item, not of the component it replaces.
    dm_.GetSoItemComment(soLine, m.itemId, remark);
    conn.exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, dept_id, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, "
                             "UNIT_CODE, NEED_QTY, EngComment, refValue11, refValue12, refValue21, refValue22, refValue31, "
                             "refValue32, SoLineID, MAIN_ITEM_ID) VALUES (?, ?, -9, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {key, lineId, m.itemId, m.code.left(30), m.name.left(50), m.unit.left(25), m.quantity,
               remark.comment.left(200), remark.refValue11, remark.refValue12, remark.refValue21, remark.refValue22,
               remark.refValue31, remark.refValue32, soLine, lineItem});
}

} // namespace tarn::purchasing
