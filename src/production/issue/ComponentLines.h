// Changes to a work order's component lines before issuing: replacing a line's item by one of
// its substitutes, adding a substitute as a new line, re-itemising and deleting a line, and the
// open material of several orders summed by item. A line from which anything was issued is
// never changed; every change moves the line's open MRP allocation with it in the same
// transaction. No widgets here; messages and questions go through the data module's operator.
#pragma once
#include "platform/db/DataSet.h"
#include <QList>
#include <QString>

namespace tarn {
class TdmUpdata;
}

namespace tarn::production {

class ComponentLines {
public:
    static constexpr const char* Section = "frmInv_out_Wip";

    enum class Result { Done, Refused, Failed };

    explicit ComponentLines(TdmUpdata& dm);

    // The substitutes of an item (Replace_Item_ID, Replace_Item_Code, Replace_Item_Name,
    // Replace_proportion, the item's UNIT_OF_ISSUE and its free stock FreeStock), by code.
    db::DataSet Substitutes(int itemId);
    static QString SubstitutesSelect();

    // The line's item replaced by the substitute: NEED_QTY times its proportion (MSG13 without
    // one, MSG14 once issued, MSG16 asks).
    Result Replace(int lineId, int substituteId);
    // A new line of the order for the substitute of `itemId`: need 1, the session date and the
    // order's issuing department (only with 712055; MSG08 without a substitute id).
    Result AddSubstitute(int orderId, int itemId, int substituteId);
    // Whether the line's item may be changed: MSG20 once issued, MSG21 asks for a line with a
    // need. `quiet`: no message (a click in the cell).
    bool MayChangeItem(int lineId, bool quiet = false);
    // The line gets the item (id, code, name, unit of issue).
    Result ChangeItem(int lineId, int itemId);
    // The line goes (MSG22 once issued), logged.
    Result Delete(int lineId);

    // Whether the operator may handle the item; when not, the allowed operators are shown.
    bool OperatorAllowed(const QString& itemCode);

    // One row per item of the open quantity (NEED_QTY - QTY_ALLOTED, Qty_add not counted) of
    // the orders' component lines, with the item's stock Qty_canUse, in one statement.
    static QString SummarySelect(int orderCount);
    db::DataSet Summary(const QList<int>& orderIds);

private:
    struct Line;
    bool ReadLine(int lineId, Line& line);
    // Locks the line while nothing is issued from it; false when something is.
    bool LockUnissued(int lineId);
    void Show(const char* key);

    TdmUpdata& dm_;
};

} // namespace tarn::production
