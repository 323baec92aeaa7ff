// What workshops hold of issued material: the unconsumed component lines of a department, the
// lines of one item in a department whatever their balance, the issues that later drew on the
// department's surplus holdings of such a line, and the unconsumed lines of closed work orders
// by workshop. Read only; a line without a return mark (null) counts as free.
#pragma once
#include <QString>

namespace tarn::production {

struct WorkshopBalance {
    // '?' = the department: id, Code, NAME, UNIT_OF_ISSUE, item_quantity per component line
    // with a balance that no request in preparation holds.
    static QString DeptBalance();
    // '?' = the department, the item code: LINE_ID, WIP_ID, WIP_CODE, ID (the item), Code,
    // NAME, UNIT_OF_ISSUE, item_quantity (any sign, any mark).
    static QString ItemHistory();
    // '?' = the order, the department and the item of a history row: the work-order issues
    // drawn from the workshop holdings of that order, department and item.
    static QString HoldingUse();
    // Unconsumed lines of closed orders not held by a request: LINE_ID, CODE, NAME (the
    // workshop), INV_ITEM_CODE, INV_ITEM_NAME, UNIT_CODE, QTY_ALLOTED, QTY_used, wip_code.
    static QString ClosedOrderRest();
};

} // namespace tarn::production
