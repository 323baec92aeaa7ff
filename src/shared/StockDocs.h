// What the stock documents of purchasing, production and inventory share: DataSet cells by
// column name, the shortest text of a quantity, the stock-movement tables the documents live
// in, storing a generated document, the locations a stock-in line may go to, and the posting
// of stock-in and stock-out lines onto locations and lots. Named (not anonymous) so that unity
// builds see one definition.
#pragma once
#include "platform/db/DataSet.h"
#include "platform/ui/DocumentData.h"
#include <QHash>
#include <QLocale>
#include <QString>
#include <functional>

namespace tarn { class TdmUpdata; }

namespace tarn {

// Text of a cell, trimmed.
inline QString CellText(const db::DataSet& d, int row, const char* column)
{
    return d.value(row, QLatin1StringView(column)).toString().trimmed();
}

inline double CellNum(const db::DataSet& d, int row, const char* column)
{
    return d.value(row, QLatin1StringView(column)).toDouble();
}

inline void SetCell(db::DataSet& d, int row, const char* column, const QVariant& v)
{
    d.setValue(row, QLatin1StringView(column), v);
}

// A quantity as message text: no trailing zeros.
inline QString ShortestNumber(double v)
{
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

inline const QString StockDocMain = QStringLiteral("inv_material_transactions_main");
inline const QString StockDocDetail = QStringLiteral("inv_material_transactions_Detail");

// Header and lines of a stock-movement document; editable while 'NEW'.
inline ui::DocumentTables StockDocTables()
{
    ui::DocumentTables t;
    t.headerTable = StockDocMain;
    t.headerKey = QStringLiteral("ID");
    t.linesTable = StockDocDetail;
    t.linesKey = QStringLiteral("id");
    t.linesHeaderKey = QStringLiteral("doc_ID");
    t.linesOrder = QStringLiteral("id");
    t.stateColumn = QStringLiteral("CUR_STATE");
    t.editableStates = {QStringLiteral("NEW")};
    return t;
}

// Stores a generated document (header and lines) in one transaction. The generation took the
// source document's lock (kind "PO" or "SC"): a database error releases it and is rethrown.
void StoreGenerated(TdmUpdata& dm, db::DataSet& header, db::DataSet& lines, const QString& lockKind, int lockedId);

// Writes a document's changed lines. A line the database refuses is named after its error
// (the item code between MSG28 and MSG29 of frmInv_InputRec) in the error rethrown.
void ApplyDocLines(TdmUpdata& dm, db::DataSet& lines);

// Deletes a stored document that was never submitted, with its lines and the barcodes of the
// lines given, in one transaction; a document submitted meanwhile keeps everything. Then frees
// the source document's lock (kind "PO" or "SC"; none when the kind is empty). True when the
// document was deleted.
bool DropUnsubmitted(TdmUpdata& dm, int docId, const QString& lockKind, int lockedId, const QList<int>& barcodeLines = {});
// The stock-in documents of one kind still open ('NEW'): the oldest one's ID (0: none), and
// every one's ID in key order (a document form's navigator).
int FirstOpenStockIn(TdmUpdata& dm, const QString& operateType);
QVariantList OpenStockInKeys(TdmUpdata& dm, const QString& operateType);

// Locations for a stock-in line of the item: those of the warehouse and area its code names
// (warehouse code followed by area code within the item-code prefix), empty or holding the
// item, fullest first; all of them when none fits the prefix, unless `fallBack` is None.
enum class LocationFallBack { AllLocations, None };
db::DataSet LocationChoicesFor(TdmUpdata& dm, int itemId, const QString& itemCode,
                               LocationFallBack fallBack = LocationFallBack::AllLocations);
// The same rows as one SELECT for a location drop-down (ID and CODE the location code, NAME its
// warehouse and area names, current_Number; no ORDER BY), with the values to bind for an item.
QString LocationChoicesSelect();
// The warehouses a stock-in line may go to (with 711085 only those the operator works in) and
// the areas of one warehouse (by its code), each as ID, CODE, NAME.
db::DataSet WarehouseChoicesFor(TdmUpdata& dm);
db::DataSet AreaChoicesFor(TdmUpdata& dm, const QString& warehouseCode);
// Where accepted goods go after inspection: the locations of the warehouse and area (by code)
// holding the item (stock or pending), then the empty ones, fullest first.
db::DataSet AfterInspectionChoicesFor(TdmUpdata& dm, const QString& warehouseCode, const QString& areaCode, int itemId);
QVariantList LocationChoicesValues(TdmUpdata& dm, int itemId, const QString& itemCode);

// The location TdmUpdata::SuggestLocations proposes for each of several items (ID, code), read
// in one statement: `location` empty when none fits; `read` when a location was read, its
// quantity in `quantity`; `anyLine` when the item came in before (else the location is
// FreeLocationForItem's).
struct SuggestedLocation {
    QString location;
    double quantity = 0;
    bool read = false;
    bool anyLine = false;
};
// `newestTried`: the caller has read NewestUsableLocation for its one item and found none.
QHash<int, SuggestedLocation> SuggestLocationsOf(TdmUpdata& dm, const QList<QPair<int, QString>>& items,
                                                 bool newestTried = false);
// The location that decides for one item when there is one: its newest stock-in line whose
// location holds the item or is empty (columns LINE_ITEM, CODE, ITEM_ID, qty; at most one row),
// with its values, for a caller that reads it together with the item.
QString NewestUsableLocation(TdmUpdata& dm);
QVariantList NewestUsableLocationValues(TdmUpdata& dm, int itemId);

// The cost columns a stock-out line copies from the lot it takes from.
inline constexpr const char* StockLotCostColumns[] = {"Price_Of_Unit_INV_Notax", "ManPrice_Unit",   "MakePrice_Unit",
                                                      "Depreciation_Unit",       "Repairs_Unit",    "Premiums_Unit",
                                                      "BusinessCost_Unit",       "LightWater_Unit", "OtherCost_Unit",
                                                      "VenUnitChgeRate"};

// Posts stock-in lines inside the caller's transaction (one of its own when there is none):
// every line with a quantity becomes a lot with its whole quantity open (Qty_LotCanUse =
// QTY_ACCEPT = quantity) and raises its location as PutItemOnLocation would, line after line,
// with the line's class and unit; all locations in one statement. False with `failure` naming
// the line when a location refuses (StockInRefusal); no location has changed then, the lines'
// cells may have. On PostgreSQL the locations are locked in code order first, in one statement.
// `take`, when given, chooses the rows posted; `incoming`, among them, the rows received for
// inspection: their location takes the quantity as incoming (ReserveLocationIn with
// `incomingKind` and the line's id), under the same one-item rule, and their lot columns are
// left to the caller.
using StockRowFilter = std::function<bool(int row)>;
struct StockInOptions {
    StockRowFilter take{};
    StockRowFilter incoming{};
    QString incomingKind{};    // 'PO', 'SC', 'WIP'
    int* refusedRow = nullptr; // set to the row refused
};
bool PostStockIn(TdmUpdata& dm, db::DataSet& lines, QString& failure, const StockInOptions& options);
inline bool PostStockIn(TdmUpdata& dm, db::DataSet& lines, QString& failure, const StockRowFilter& take = {})
{
    return PostStockIn(dm, lines, failure, StockInOptions{.take = take});
}
// Why the location of the line at `row` refused `quantity`: the location and the other item it
// holds (err027 of dmUpdata), else that it cannot take the quantity.
QString StockInRefusal(TdmUpdata& dm, const db::DataSet& lines, int row, double quantity);
// The same for goods of an item that are not a stock line (`what` names them to the operator).
QString StockInRefusal(TdmUpdata& dm, const QString& what, const QString& location, int itemId, double quantity);

// Asks receipt inspection for the received line at `row` (header at row 0): one Qlt_Check_inWH
// request of the check type for `quantity`, coded by document-code kind `codeKind`, with the
// line's item, pending and after-inspection locations and lot, and the header's vendor.
struct InboundCheck {
    QString checkType;  // 'PO', 'SC', 'WIP'
    int codeKind = 0;   // document-code kind of DOC_CODE_CHECK
    int mainLineId = 0; // the order line received against
    double quantity = 0;
    QVariant soLineId;  // sales-order line; null leaves it empty
    double needQty = 0;
};
void AddInboundCheckRequest(TdmUpdata& dm, const db::DataSet& header, const db::DataSet& lines, int row, const InboundCheck& c);

// A stock-out line cut to what its lot still gave.
struct StockOutCut {
    int row = -1;
    double quantity = 0;
};
// Posts stock-out lines inside the caller's transaction (one of its own when there is none), as
// line after line: a line with a lot (intransLineID > 0) consumes it and copies its cost
// columns; a lot that gives less cuts the line to it (Trans_QUANTITY, listed in `cuts`), a lot
// that gives nothing refuses the line; then the location gives the line's quantity with its
// class. The locations, the lots and the lots closed by an emptied location are written in one
// statement each. False with `failure` naming line, lot or location; nothing has changed then.
// Locations and lots are read once, on PostgreSQL locked in code and id order, so that two
// postings never wait for each other crosswise. `take`, when given, chooses the rows
// posted (workshop lines leave no location). A lot is a posted stock-in line of the line's item
// (an unposted one is refused); a line without class takes its lot's class.
bool PostStockOut(TdmUpdata& dm, db::DataSet& lines, QString& failure, QList<StockOutCut>* cuts = nullptr,
                  const StockRowFilter& take = {});

// What a stock-out caller asks beyond the plain posting above.
struct StockOutOptions {
    QList<StockOutCut>* cuts = nullptr;
    StockRowFilter take = {};
    // The line takes its lot's cost columns (a purchase return keeps the order's prices).
    bool copyLotCost = true;
    // A line above what its location holds is cut to that first (Trans_QUANTITY; not listed
    // in `cuts`): a purchase return sends back what is there.
    bool cutToLocation = false;
    // A lot that gives nothing leaves the line's whole quantity to its location instead of
    // refusing it (a sales delivery whose lot was emptied since picking).
    bool emptyLotFromLocation = false;
};
bool PostStockOut(TdmUpdata& dm, db::DataSet& lines, QString& failure, const StockOutOptions& options);

} // namespace tarn
