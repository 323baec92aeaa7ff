// Fixture of the return stock-in tests: the base-data session (operator 7 with the edit right,
// session 2024-05-20 09:00), a warehouse "W1" with area "A" (locations W1A-01 to W1A-04) and a
// warehouse "W2" with area "B" (W2B-01), a sales order, and the stock documents a return's
// disposition leaves: stock-ins in '3' and return receipts in '4' or '5', with their lines.
#pragma once
#include "BaseCodesFixture.h"
#include "sales/returnstockin/TReturnStockIn.h"

namespace tarn::test {

// Seeds one small world per test and gives the tests short calls to fill it and read it back.
// SetUp() adds warehouses, locations, the order and the menu rows to the base session; a test then
// writes documents and lines with document() and line(), puts goods on a location with stockOn(),
// and builds the data object with stockInOf(). The reading helpers query the tables directly, so
// they show what was really stored and not what a data object holds in memory.
class ReturnStockInTest : public BaseCodesTest {
protected:
    // Written as SOURCE_HEADER_ID of each document. Some tests in this folder use the literal 900
    // for the same order, so changing it here means changing it there.
    static constexpr int Order = 900;

    void SetUp() override
    {
        BaseCodesTest::SetUp();
        // A skip inside the base SetUp() only leaves that function; without this check the seeding
        // would go on in a skipped test.
        if (IsSkipped())
            return;
        // Item codes are cut to four characters when locations are offered: "W1A05" gives "W1A0",
        // which begins with warehouse "W1" and area "A".
        dm->GlobalParams().SetItemCodeLength(4);
        c().exec(QStringLiteral("INSERT INTO inv_warehouse (ID, CODE, NAME) VALUES (1, 'W1', '成品库'), (2, 'W2', '废品库')"));
        c().exec(QStringLiteral("INSERT INTO inv_warehouse_AREA (ID, WH_ID, CODE, NAME) VALUES (11, 1, 'A', '一区'), "
                                "(21, 2, 'B', '二区')"));
        // These locations start with no item, no stock and nothing incoming.
        location(101, 11, QStringLiteral("W1A-01"));
        location(102, 11, QStringLiteral("W1A-02"));
        location(103, 11, QStringLiteral("W1A-03"));
        location(104, 11, QStringLiteral("W1A-04"));
        location(201, 21, QStringLiteral("W2B-01"));
        // The flag starts as 'Y' so that a test can see the stock-in turn it to 'N'.
        c().exec(QStringLiteral("INSERT INTO OM_So_Headers (ID, ORDER_CODE, CURRENT_STATE, CANCELLED_FLAG) "
                                "VALUES (?, 'SO900', '6', 'Y')"),
                 {Order});
        // Rows are added only where the base data lacks them. menuCount() reads a missing row as
        // 0, so a counter could not be seen to change without its row.
        for (const char* code : {"SOITEMQT", "SOITEMQTD", "SORSCRAPIN", "OMRINVINDA", "FINORRDADT"})
            if (count(QStringLiteral("SELECT COUNT(*) FROM Menu WHERE Btn_lab = ?"), {QString::fromLatin1(code)}) == 0)
                c().exec(QStringLiteral("INSERT INTO Menu (bh, mc, Btn_lab, WORK_NUM) VALUES (?, ?, ?, 0)"),
                         {QString::fromLatin1(code), QString::fromLatin1(code), QString::fromLatin1(code)});
    }
    void location(int id, int area, const QString& code, int item = 0, double stock = 0, double incoming = 0)
    {
        // Area 11 belongs to warehouse 1 and any other area to warehouse 2, so a third area needs
        // this choice extended.
        c().exec(QStringLiteral("INSERT INTO inv_warehouse_LOCATION (ID, WH_ID, AREA_ID, CODE, NAME, ITEM_ID, "
                                "current_Number, DegreeQty, Source_Input_num) VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?)"),
                 {id, area == 11 ? 1 : 2, area, code, QString(QStringLiteral("库位") + code), item, stock, incoming});
    }
    void stockOn(const QString& code, int item, double stock)
    {
        // Replaces item and quantity, adding nothing to what was there; DegreeQty and
        // Source_Input_num keep their values.
        c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET ITEM_ID = ?, current_Number = ? WHERE CODE = ?"),
                 {item, stock, code});
    }
    // A return stock document of the return "R<id>" for the order.
    void document(int id, const QString& optype, const QString& state, const QString& tick = QStringLiteral("N"))
    {
        // The tick goes into opState, the column the receipt confirmations select by.
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, "
                                "OPERATE_DOC_NAME, OPERATE_DOC_CODE, INV_DOC_CODE, CUR_STATE, optype, VENDOR_CODE, "
                                "vendor_name, SOURCE_HEADER_ID, opState) VALUES (?, 'I', 'SO', ?, ?, ?, ?, ?, 'C01', "
                                "'客户一', ?, ?)"),
                 {id, optype, QStringLiteral("R%1").arg(id), QStringLiteral("IN%1").arg(id), state, optype, Order, tick});
    }
    // A line of the item (key `item`, code "W1A0<item>") for a quantity at price 10.
    void line(int id, int doc, int item, double qty, const QVariant& location = {},
              const QString& itemClass = QStringLiteral("1"), const QString& done = QStringLiteral("N"))
    {
        // The quantity fills both QTY_NEEDED and Trans_QUANTITY, while both confirmed quantities
        // start at 0. Without a location argument the column is stored as NULL.
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, ITEM_CODE, ITEM_NAME, "
                                "UNIT_OF_ISSUE, SOURCE_LINE_QTY, QTY_NEEDED, Trans_QUANTITY, QTY_DEPT_AFFIRM, "
                                "QTY_FIN_AFFIRM, Price_of_Unit, ItemClass, WAREHOUSE_AREA_LOCATION_CODE, "
                                "Has_Change_Other) VALUES (?, ?, ?, ?, ?, 'PCS', 10, ?, ?, 0, 0, 10, ?, ?, ?)"),
                 {id, doc, item, QStringLiteral("W1A0%1").arg(item), QStringLiteral("物料%1").arg(item), qty, qty,
                  itemClass, location, done});
    }
    QVariant lineValue(const char* column, int lineId)
    {
        // A column name cannot be a bound value, so it is put into the SQL text; pass literals
        // only.
        return c().scalar(QStringLiteral("SELECT %1 FROM inv_material_transactions_Detail WHERE id = ?")
                              .arg(QLatin1String(column)),
                          {lineId});
    }
    QString docState(int doc)
    {
        return c().scalar(QStringLiteral("SELECT CUR_STATE FROM inv_material_transactions_main WHERE ID = ?"), {doc})
            .toString();
    }
    double onLocation(const QString& code, const char* column = "current_Number")
    {
        return c().scalar(QStringLiteral("SELECT %1 FROM inv_warehouse_LOCATION WHERE CODE = ?").arg(QLatin1String(column)),
                          {code})
            .toDouble();
    }
    int menuCount(const QString& code)
    {
        return count(QStringLiteral("SELECT COALESCE(MAX(WORK_NUM), 0) FROM Menu WHERE UPPER(Btn_lab) = UPPER(?)"), {code});
    }
    // A stock-in data object of restocked goods showing the document.
    std::unique_ptr<sales::TReturnStockIn> stockInOf(int doc, const QString& optype = QStringLiteral("SORINV"))
    {
        auto data = std::make_unique<sales::TReturnStockIn>(*dm, optype);
        // The lines are read here, so the rows must be inserted before this call.
        data->load(doc);
        return data;
    }
};

} // namespace tarn::test
