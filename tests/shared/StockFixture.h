// A small warehouse for the stock tests: locations, items and stock documents with lots.
#pragma once
#include "DmTest.h"
#include "platform/db/Connection.h"

namespace tarn::test {

// The helpers number their own rows from counters held in the fixture, and doc() and line() return
// the id, so a test chains them: a document, then its lines, then lines that name an earlier lot
// by its line id.
class StockTest : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        if (IsSkipped())
            return;
        // location() writes 1 for both WH_ID and AREA_ID, so these two rows must keep id 1.
        c().exec(QStringLiteral("INSERT INTO inv_warehouse (ID, CODE, NAME) VALUES (1, 'W1', 'Main')"));
        c().exec(QStringLiteral("INSERT INTO inv_warehouse_AREA (ID, WH_ID, CODE, NAME) VALUES (1, 1, 'A', 'Area')"));
    }
    void location(const QString& code, int itemId = 0, double onHand = 0, double degree = 0, double incoming = 0)
    {
        c().exec(QStringLiteral("INSERT INTO inv_warehouse_LOCATION (ID, WH_ID, AREA_ID, CODE, ITEM_ID, current_Number, "
                                "DegreeQty, Source_Input_num) VALUES (?, 1, 1, ?, ?, ?, ?, ?)"),
                 {++locationKey_, code, itemId, onHand, degree, incoming});
    }
    void item(int id, const QString& code, const QString& sourceType = QStringLiteral("PO"))
    {
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, ITEM_SOURCE_TYPE, UNIT_OF_ISSUE) "
                                "VALUES (?, ?, ?, ?, 'PCS')"),
                 {id, code, QString(QStringLiteral("Item ") + code), sourceType});
    }
    // A stock document ("I" or "O") and its id; posted ('3') unless a state is given.
    int doc(const QString& type, const QString& state = QStringLiteral("3"))
    {
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, CUR_STATE) "
                                "VALUES (?, ?, ?)"),
                 {++docKey_, type, state});
        // The counter still holds the id just inserted, since the increment came before the bind.
        return docKey_;
    }
    // A line; for a stock-in document it is a lot with `open` still available.
    int line(int docId, int itemId, const QString& location, double qty, double open = 0,
             const QString& itemClass = QStringLiteral("1"), int lotId = 0, const QString& created = {})
    {
        // qty and open are stored independently: a lot of 10 with 4 left is line(d, i, loc, 10,
        // 4). Without a date the line gets a fixed one, so lots that must differ in age need
        // created.
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, "
                                "WAREHOUSE_AREA_LOCATION_CODE, Trans_QUANTITY, Qty_LotCanUse, ItemClass, intransLineID, "
                                "CREATION_DATE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {++lineKey_, docId, itemId, location, qty, open, itemClass, lotId,
                  created.isEmpty() ? QStringLiteral("2024-01-01 08:00:00") : created});
        return lineKey_;
    }
    double locValue(const QString& code, const QString& column)
    {
        // A column name cannot be a bound parameter, so it is pasted into the SQL and must be a
        // literal from the test; the code is bound.
        return c().scalar(QStringLiteral("SELECT %1 FROM inv_warehouse_LOCATION WHERE CODE = ?").arg(column), {code})
            .toDouble();
    }
    double lotOpen(int lineId)
    {
        return c().scalar(QStringLiteral("SELECT Qty_LotCanUse FROM inv_material_transactions_Detail WHERE id = ?"),
                          {lineId})
            .toDouble();
    }

    int locationKey_ = 0;
    int docKey_ = 0;
    // The first line is 1001 while the first document is 1, so a document id passed as a line id
    // finds nothing in a small test.
    int lineKey_ = 1000;
};

} // namespace tarn::test
