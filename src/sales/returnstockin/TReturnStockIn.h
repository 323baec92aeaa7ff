// The warehouse's stock-in of returned goods: the stock-in documents a return's disposition
// leaves for the warehouse (Transaction_type 'I', OPERATE_TYPE 'SO', one optype: SORINV
// restock, SORDEGREE degraded goods, SORSCRAP scrap) while they wait in '3'. The warehouse
// gives each line a quality and a location; the stock-in puts the lines still to stock
// (Has_Change_Other 'N') on their locations and closes the document at '83'.
#pragma once
#include "platform/ui/DocumentData.h"
#include "platform/ui/LookupSource.h"
#include <QPair>
#include <memory>
#include <vector>

namespace tarn { class TdmUpdata; }
namespace tarn::db { class Dialect; }

namespace tarn::sales {

inline constexpr char ReturnRestockOptype[] = "SORINV";
inline constexpr char ReturnDegradedOptype[] = "SORDEGREE";
inline constexpr char ReturnScrapOptype[] = "SORSCRAP";
inline constexpr char ReturnStockInMessages[] = "frmInvIn_soQuit";
// The state a document waits in, and the state the stock-in leaves it in.
inline constexpr char ReturnStockInWaiting[] = "3";
inline constexpr int ReturnStockInDone = 83;
// Operation-log code of a return stock-in.
inline constexpr int ReturnStockInLog = 10501;

// The qualities a line may take: stored value, text.
QList<QPair<QString, QString>> ReturnItemClasses();

// What the first look at the lines found (nothing has been written).
enum class StockInCheck {
    Ready,          // lines to stock, each with a location
    NoDocument,     // MSG02
    NegativeLine,   // MSG07: a line still to stock with a quantity below 0
    NoLocation,     // MSG03: a line to stock has no location
    NothingToStock, // MSG04 asks whether to close the document as it is
};

// How a stock-in ended.
struct StockInResult {
    enum class Outcome {
        Done,           // committed: lines on their locations, the document in '83'
        LineNotSaved,   // a line could not be written: `error` and `itemCode` say which
        LocationFailed, // a location posting was refused (no such location, below 0, another item): `error` says why
        StateFailed,    // the document had left '3' (another operator)
    };
    Outcome outcome = Outcome::Done;
    int stocked = 0;
    QString itemCode;
    QString error;
};

// What taking a location for a line did.
enum class LocationTaken {
    Empty,    // an empty location: lot "1"
    Occupied, // one that holds the item (711001 on): its stock and the line's key as lot
    Refused,  // MSG01: it holds stock and adding to it is not allowed; the location cleared
};

class TReturnStockIn : public ui::TableDocument {
public:
    TReturnStockIn(TdmUpdata& dm, const QString& optype);

    const QString& Optype() const { return optype_; }

    // The location drop-down, bound to the line it is opened on (BindLocations). Its rows:
    // ID and CODE the location code, NAME, WhName, AreaName, ITEM_ID and current_Number
    // (stock plus stock awaiting inspection), ordered fullest first, then by code.
    std::shared_ptr<ui::LookupSource> LocationSource() const { return locations_; }
    // The select of the locations an item may go to, '?' bound to the item-code prefix and
    // the item's key: the areas whose warehouse code followed by area code occurs in the
    // prefix, each location empty or holding this item.
    static QString LocationSelect(const db::Dialect& dialect);
    static QString LocationOrder();
    // The values of LocationSelect for an item code and key (the prefix as long as the item
    // code length the session says; the whole code when it says none).
    QVariantList LocationValues(const QString& itemCode, const QVariant& itemId) const;
    // Binds the drop-down to a line of lines().
    void BindLocations(int line);
    // The locations offered for a line, in the drop-down's order.
    std::vector<ui::LookupRow> LocationChoices(int line, int limit = 1000);
    // Takes the chosen location (code, its stock) for a line, in lines().
    LocationTaken TakeLocation(int line, const QString& code, double stock);

    // The first look of "处理完成，提交" over the lines of the document shown.
    StockInCheck CheckStockIn();
    // Closes the document shown with nothing stocked ('83').
    void CloseUnstocked();
    // Stocks the lines to stock in one transaction (a savepoint inside a caller's): each line's
    // confirmed quantities and prices written and the line marked stocked, the quantity put on
    // its location, then the document to '83'; any failure rolls the whole of it back and the
    // lines are read again as they are stored. After the commit the operation is logged and
    // the order's CANCELLED_FLAG set to 'N'.
    StockInResult StockIn();

private:
    TdmUpdata& dm_;
    QString optype_;
    std::shared_ptr<ui::LookupSource> locations_;
};

// A line is still to stock when it is not marked stocked.
bool ReturnLineToStock(const db::DataSet& lines, int row);

} // namespace tarn::sales
