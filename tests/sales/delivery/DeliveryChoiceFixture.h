// Stock on locations and lots, released orders and a NEW sales stock-out document whose lines
// are chosen for by hand: the rows each test needs, inserted as they are.
#pragma once
#include "DmTest.h"
#include "platform/db/Connection.h"
#include "orders/OrderDataFixture.h"
#include "sales/delivery/TDeliveryChoice.h"
#include "sales/delivery/TSoDeliveryDocs.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <memory>

namespace tarn::test {

class ChoiceTest : public DmTest {
protected:
    static constexpr int DocId = 900;

    void SetUp() override
    {
        DmTest::SetUp();
        if (IsSkipped())
            return;
        SetSessionTime(*dm, QDateTime::currentDateTime());
        // Items: 1 bought, 2 made to order (bill 20).
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, ITEM_SOURCE_TYPE, BOM_ID, SPECIFICATION, MAP_NO) VALUES "
                                "(1, 'P-100', '轴承座', 'PO', 0, 'φ40', 'D-100'), (2, 'W-200', '减速机', 'WIP', 20, 'R5', 'D-200')"));
        c().exec(QStringLiteral("INSERT INTO inv_warehouse (ID, CODE, NAME) VALUES (1, 'WH1', '成品库')"));
        c().exec(QStringLiteral("INSERT INTO inv_warehouse_AREA (ID, WH_ID, CODE, NAME) VALUES (1, 1, 'A1', '一区')"));
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, CUR_STATE) "
                                "VALUES (?, 'O', 'SO', 'NEW')"),
                 {DocId});
        doc = std::make_unique<sales::TSoDeliveryDocs>(*dm, c(), ask);
    }
    void TearDown() override
    {
        choice.reset();
        doc.reset();
        DmTest::TearDown();
    }

    void Location(const QString& code, int item, double onHand)
    {
        c().exec(QStringLiteral("INSERT INTO inv_warehouse_LOCATION (ID, WH_ID, AREA_ID, CODE, ITEM_ID, current_Number) "
                                "VALUES ((SELECT COALESCE(MAX(ID), 0) + 1 FROM inv_warehouse_LOCATION), 1, 1, ?, ?, ?)"),
                 {code, item, onHand});
    }
    // A stock-in lot on a location; `orderLine` the sales-order line it was made for (0 none).
    void Lot(int id, const QString& location, int item, double open, const char* itemClass = "1", int orderLine = 0,
             int ageDays = 10)
    {
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, CUR_STATE) "
                                "VALUES (?, 'I', ?, '8')"),
                 {id, orderLine ? QStringLiteral("WIP") : QStringLiteral("PO")});
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, WAREHOUSE_AREA_LOCATION_CODE, "
                                "Qty_LotCanUse, Trans_QUANTITY, locLotCode, ItemClass, SoLineID, CREATION_DATE) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {id, id, item, location, open, open, QStringLiteral("LOT%1").arg(id), QString::fromLatin1(itemClass),
                  orderLine, QDateTime::currentDateTime().addDays(-ageDays)});
    }
    // A released order with one line per item; the line ids are given.
    void Order(int id, const char* state, int lineId, int item, double quantity)
    {
        if (!c().scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Headers WHERE ID = ?"), {id}).toInt())
            c().exec(QStringLiteral("INSERT INTO OM_So_Headers (ID, ORDER_CODE, ORDER_TYPE, CURRENT_STATE) VALUES (?, ?, 1, ?)"),
                     {id, QStringLiteral("SO%1").arg(id), QString::fromLatin1(state)});
        c().exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, INV_ITEM_ID, ORDER_QUANTITY) VALUES (?, ?, ?, ?)"),
                 {lineId, id, item, quantity});
    }
    // A line of the document needing `need` of the item for the order line, no location yet.
    void Line(int id, int item, double need, int orderLine = 1, const char* itemClass = "1")
    {
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, ITEM_CODE, ITEM_NAME, "
                                "SOURCE_LINE_ID, SoLineID, QTY_NEEDED, Trans_QUANTITY, ItemClass, Price_of_Unit, "
                                "Material_Source_type, opState, Has_Change_Other, MRP_PLAN_CODE) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, ?, 12.5, 'INV', 'Y', 'N', 'O_SO1')"),
                 {id, DocId, item, item == 1 ? QStringLiteral("P-100") : QStringLiteral("W-200"),
                  item == 1 ? QStringLiteral("轴承座") : QStringLiteral("减速机"), orderLine, orderLine, need,
                  QString::fromLatin1(itemClass)});
    }
    // Reads the document and starts choosing.
    void Open()
    {
        doc->load(DocId);
        choice = std::make_unique<sales::TDeliveryChoice>(*dm, *doc, ask);
    }
    int Row(int lineId) const
    {
        for (int row = 0; row < doc->lines().rowCount(); ++row)
            if (doc->lines().value(row, QStringLiteral("id")).toInt() == lineId)
                return row;
        return -1;
    }
    QVariant At(int row, const char* column) const { return doc->lines().value(row, QString::fromLatin1(column)); }
    // The candidate of the location and lot (0: the location without lot), -1 when not listed.
    int Candidate(const QString& location, int lot) const
    {
        const db::DataSet& list = choice->candidates();
        for (int row = 0; row < list.rowCount(); ++row)
            if (list.value(row, QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE")).toString().trimmed() == location
                && list.value(row, QStringLiteral("inLineID")).toInt() == lot)
                return row;
        return -1;
    }
    // Enters the location cell of the line, chooses the location and lot, and leaves it.
    sales::TDeliveryChoice::Result Choose(int lineId, const QString& location, int lot)
    {
        const int row = Row(lineId);
        choice->enter(row);
        const int candidate = Candidate(location, lot);
        EXPECT_GE(candidate, 0) << location.toStdString() << " lot " << lot << " is not offered";
        return choice->leave(row, candidate);
    }

    ScriptedSoQuestions ask;   // no answer scripted: "yes"
    std::unique_ptr<sales::TSoDeliveryDocs> doc;
    std::unique_ptr<sales::TDeliveryChoice> choice;
};

} // namespace tarn::test
