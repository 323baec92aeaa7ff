// Stock count by location: a sheet is a snapshot of the open lots lying on the locations of one
// warehouse (or one of its areas), one line per lot with its book quantity, and the counted
// quantities the storekeeper types. The sheet records the count and changes no stock; the
// differences are booked with other stock-in and stock-out documents. A new sheet is written
// whole or not at all. No widgets here.
#pragma once
#include "platform/db/DataSet.h"
#include <QString>

namespace tarn {
class TdmUpdata;
}

namespace tarn::inventory {

class StockCount {
public:
    static constexpr const char* Section = "frmInv_CheckOp";

    explicit StockCount(TdmUpdata& dm) : dm_(dm) {}

    // The sheets, newest first (with 711085 only those of the operator's warehouses).
    db::DataSet Sheets();
    // The lines of a sheet, by location and lot.
    db::DataSet Lines(int sheetId);
    // The warehouses a sheet may count and the areas of one.
    db::DataSet Warehouses();
    db::DataSet Areas(const QString& warehouseCode);

    // Counts the warehouse (and area): the key of the new sheet, 0 when refused or failed
    // (no warehouse MSG13; no area asks MSG14; a database error is shown and drops the sheet).
    int NewSheet(const QString& warehouseCode, const QString& areaCode);
    // Deletes an open sheet with its lines; a corrected one only gets MSG04.
    bool DeleteSheet(int sheetId);
    // Whether the sheet is marked corrected.
    bool IsCorrected(int sheetId);
    // The new item of a line whose book quantity is 0 or less, after MSG10; stored at once and
    // logged (10004). False when refused or the item does not exist.
    bool SetLineItem(db::DataSet& lines, int row, int itemId);
    // Saves the typed counts and remarks of a sheet's lines.
    void SaveLines(db::DataSet& lines);
    // "处理完，更正库存": the count is booked with other stock documents.
    void CorrectStock();
    // The clean-up when the form closes: lines of open sheets older than five days (server
    // date), locations holding stock of no item, sheets without lines, and the count mark of
    // empty locations.
    void CloseCleanup();
    // The clean-up of the close empties the sheet: it is open and older than five days, so what
    // is typed into it goes with it.
    bool ClearedOnClose(int sheetId);

private:
    TdmUpdata& dm_;
};

} // namespace tarn::inventory
