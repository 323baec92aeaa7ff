// Fixture of the subcontract-receipt tests: the receiving fixture's vendor, warehouse and
// locations, subcontract orders in '6' with lines, expected supply and material lists whose
// issued quantity is set directly, component items with their BOM usage, work orders and
// stock lots to borrow from, and production's back-flush registered.
#pragma once
#include "production/ProductionModule.h"
#include "production/TdmWip_CalSubItem.h"
#include "purchasing/subcontract/receipt/ScReceipt.h"
#include "receiving/ReceiptFixture.h"

namespace tarn::test {

class ScReceiptTest : public ReceiptTest {
protected:
    void SetUp() override
    {
        ReceiptTest::SetUp();
        if (IsSkipped())
            return;
        for (const char* code : {"POINVINSC", "POSTOPSC", "INVINSO"})
            menu(QString::fromLatin1(code));
        production = std::make_unique<production::ProductionModule>(*dm);
    }
    void TearDown() override
    {
        production.reset();
        ReceiptTest::TearDown();
    }
    TdmWip_CalSubItem& cal() { return production->CalSubItem(); }

    // An item of a source type ('SC', 'WIP', 'PO'), with a BOM row of its usage when qty > 0.
    void part(int id, const QString& code, const QString& source = QStringLiteral("PO"), double qty = 0,
              const QString& inspect = QStringLiteral("N"))
    {
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, UNIT_OF_ISSUE, WareHouse_In_Check, ITEM_SOURCE_TYPE, "
                                "MRP_ALLOCATED_NUM) VALUES (?, ?, ?, 'PCS', ?, ?, 0)"),
                 {id, code, QString(QStringLiteral("物料") + code), inspect, source});
        if (qty > 0)
            usage(id, qty);
    }
    void usage(int itemId, double qty, double yield = 1, double productQty = 1, double related = 0)
    {
        c().exec(QStringLiteral("DELETE FROM BOM_BILL_OF_MATERIALS_PDT WHERE ID = ?"), {1000 + itemId});
        c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, INV_ITEM_ID, COMPONENT_QUANTITY, "
                                "COMPONENT_YIELD_FACTOR, PRODUCT_QTY, QUANTITY_RELATED, PLANNING_FACTOR) "
                                "VALUES (?, 1, 1, ?, ?, ?, ?, ?, 3)"),
                 {1000 + itemId, itemId, qty, yield, productQty, related});
        c().exec(QStringLiteral("UPDATE inv_items SET bom_id = ? WHERE ID = ?"), {1000 + itemId, itemId});
    }
    // A subcontract order of vendor 5 (code SC<id>, 13 % tax).
    void scOrder(int id, const QString& state = QStringLiteral("6"))
    {
        c().exec(QStringLiteral("INSERT INTO SC_HEADERS_ALL (id, PO_CODE, VENDOR_ID, VENDOR_CODE, VENDOR_NAME, STATUS_CODE, "
                                "TAXVALUE, PAY_TIME_LONG) VALUES (?, ?, 5, 'V05', '供应商V05', ?, 13, 30)"),
                 {id, QStringLiteral("SC%1").arg(id), state});
    }
    // A line with its expected supply; QUANTITY follows the committed quantity.
    void scLine(int id, int header, int itemId, double committed, double received = 0, double accepted = 0, int soLine = 0,
                const QString& state = QStringLiteral("3"))
    {
        c().exec(QStringLiteral("INSERT INTO SC_LINE_ALL (id, HEADER_ID, LINE_NUM, ITEM_ID, ITEM_CODE, ITEM_NAME, QUANTITY, "
                                "QUANTITY_COMMITTED, QTY_RECEIVED, QTY_ACCEPT, SOURCE_LINE_id, CUR_STATE, UNIT_PRICE, "
                                "Ven_Unit_PRICE, Ven_Unit_PRICE_Notax) VALUES (?, ?, ?, ?, (SELECT CODE FROM inv_items WHERE "
                                "ID = ?), (SELECT NAME FROM inv_items WHERE ID = ?), ?, ?, ?, ?, ?, ?, 10, 11.3, 10)"),
                 {id, header, id, itemId, itemId, itemId, committed, committed, received, accepted, soLine, state});
        c().exec(QStringLiteral("INSERT INTO INV_ITEMS_SUPPLY (ID, INV_ITEM_ID, SUPPLY_KIND, SUPPLY_HEADER_ID, SUPPLY_LINE_ID, "
                                "QUANTITY, QTY_RECEIVED) VALUES (?, ?, 'SC', ?, ?, ?, ?)"),
                 {5000 + id, itemId, header, id, committed, received});
    }
    // A material row of a subcontract line (dept -9) or of a work order (dept 1); an open line's
    // or a firmed order's row holds its unissued need of the item's allocation, as confirmation
    // and firming raise it.
    void material(int id, int order, int itemId, double need, double allotted, double used = 0, int dept = -9)
    {
        c().exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, INV_ITEM_ID, dept_id, NEED_QTY, QTY_ALLOTED, "
                                "QTY_used, Qty_add) VALUES (?, ?, ?, ?, ?, ?, ?, 0)"),
                 {id, order, itemId, dept, need, allotted, used});
        const bool holds = dept == -9 ? value(QStringLiteral("SELECT COUNT(*) FROM SC_LINE_ALL WHERE id = ? AND CUR_STATE = 'NEW'"),
                                              {order}) > 0
                                      : value(QStringLiteral("SELECT COUNT(*) FROM WIP_Main WHERE id = ? AND CUR_State IN ('4', '5')"),
                                              {order}) > 0;
        if (holds && need > allotted)
            c().exec(QStringLiteral("UPDATE inv_items SET MRP_ALLOCATED_NUM = COALESCE(MRP_ALLOCATED_NUM, 0) + ? WHERE ID = ?"),
                     {need - allotted, itemId});
    }
    void workOrder(int id, int itemId, double plan, int soLine, double received = 0)
    {
        c().exec(QStringLiteral("INSERT INTO WIP_Main (id, INV_ITEM_ID, PLAN_POR, QTY_RECEIVED, QTY_ACCEPT, SOURCE_LINE_id, "
                                "CUR_State) VALUES (?, ?, ?, ?, ?, ?, '5')"),
                 {id, itemId, plan, received, received, soLine});
    }
    // An open stock-in lot of the item on a location that holds `onHand`.
    void lot(int id, int itemId, const QString& location, double qty, double onHand, const QDateTime& created)
    {
        c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET ITEM_ID = ?, current_Number = ? WHERE CODE = ?"),
                 {itemId, onHand, location});
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, CUR_STATE) "
                                "VALUES (?, 'I', 'PO', '3') "),
                 {id});
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, Trans_QUANTITY, Qty_LotCanUse, "
                                "WAREHOUSE_AREA_LOCATION_CODE, ItemClass, CREATION_DATE) VALUES (?, ?, ?, ?, ?, ?, '1', ?)"),
                 {id, id, itemId, qty, qty, location, created});
    }
    double scValue(const char* column, int lineId)
    {
        return value(QStringLiteral("SELECT %1 FROM SC_LINE_ALL WHERE id = ?").arg(QString::fromLatin1(column)), {lineId});
    }
    QString scText(const char* column, const QString& table, int id)
    {
        return c().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE id = ?").arg(QString::fromLatin1(column), table), {id})
            .toString()
            .trimmed();
    }
    // QTY_ALLOTED/QTY_used of a material row.
    QString issuedUsed(int rowId)
    {
        return cells(QStringLiteral("SELECT QTY_ALLOTED, QTY_used FROM WIP_SubItems_ALL WHERE id = %1").arg(rowId)).value(0);
    }
    // Generates the receipt of the line onto the location with a delivery-note number.
    void generate(purchasing::ScReceipt& r, int lineId, const QString& location = QStringLiteral("L1"))
    {
        ASSERT_EQ(r.Generate(lineId), purchasing::ScReceipt::Generated::Done) << op.texts().join(u'|').toStdString();
        ASSERT_TRUE(r.SetLocation(0, location));
        r.Header().setValue(0, QStringLiteral("PlanPrtCode_cst"), QStringLiteral("DN-1"));
    }

    std::unique_ptr<production::ProductionModule> production;
};

} // namespace tarn::test
