// The rules an inv_items row keeps wherever the operator edits it (the item master and the item
// maintenance form): texts without quote characters, numbers typed as texts stored as numbers,
// and the drawing-number rule. Each form names its own messages.
#pragma once
#include <QString>
#include <QStringList>
#include <span>

namespace tarn { class TdmUpdata; }
namespace tarn::db { class DataSet; }

namespace tarn::basedata {

// A column whose quote character the form refuses with its own message (key of its section).
struct ItemQuoteRule {
    const char* column;
    const char* key;
};

// False after the message when a column of the row holds a quote character: first the form's
// own columns (their keys of `section`), then the other free-text columns of an item, which
// share (dmUpdata, err024).
bool CheckItemQuotes(TdmUpdata& dm, const db::DataSet& rows, int row, const QString& section,
                     std::span<const ItemQuoteRule> own);
// What CheckItemQuotes would say of the row, said by nobody; empty when no column holds a quote.
QString ItemQuoteRefusal(const TdmUpdata& dm, const db::DataSet& rows, int row, const QString& section,
                         std::span<const ItemQuoteRule> own);

// The editors hand over texts; the numeric and date columns of inv_items get numbers (a blank
// or unreadable text: no value). The allocation (MRP_ALLOCATED_NUM) is the postings' running
// figure, moved by differences: whatever the row holds for it goes back to what was read, so
// that no item form writes it.
void NormaliseItemNumbers(TdmUpdata& dm, db::DataSet& rows, int row);

// How a form asks and refuses in the drawing-number rule.
struct MapNoRule {
    QString section;
    QString askKey;    // asked before a drawing number is changed
    QString takenKey;  // shown when another item has the new number (parameter 103036)
    bool blankTaken;   // a cleared number counts as taken when another item has none either
};

// Leaving MAP_NO of a saved item, with `oldValue` the value it had on entering: equal values
// (after trimming) pass; changing a number asks first (empty before: nothing asked); with
// parameter 103036 a number another item has is refused. False with the old value back in
// the row.
bool KeepMapNoChange(TdmUpdata& dm, db::DataSet& rows, int row, const QString& oldValue, const MapNoRule& rule);

// The pick lists of the unit columns: the unit types, and the units of a type (by its id, or
// by its name; none for a name no type has). Unit type 8 holds the weights, 9 the volumes.
QStringList ItemUnitTypes(TdmUpdata& dm);
QStringList ItemUnits(TdmUpdata& dm, int unitTypeId);
QStringList ItemUnits(TdmUpdata& dm, const QString& unitType);

} // namespace tarn::basedata
