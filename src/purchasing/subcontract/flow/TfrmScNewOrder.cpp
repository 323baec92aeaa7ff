/*
 * Adapts the manual purchase order dialog to subcontract orders, supplying other tables, messages
 * and numbering.
 */
#include "purchasing/subcontract/flow/TfrmScNewOrder.h"

namespace tarn::purchasing {

// Values follow NewOrderKind's member order; the counter stays the caller's.
NewOrderKind TfrmScNewOrder::Kind(int* lineCounter)
{
    return {"SC_HEADERS_ALL", "SC_LINE_ALL", Section, DocKind, "SC", "MSG02", "MSG03", "MSG04", "MSG01",
            "VENDOR_ITEM_CODE", false, lineCounter};
}

TfrmScNewOrder::TfrmScNewOrder(TdmUpdata& dm, ui::FormContext ctx, int* lineCounter, QWidget* parent)
    : TfrmPoNewOrder(dm, std::move(ctx), Kind(lineCounter), parent)
{
    setObjectName(QStringLiteral("frmScNewOrder"));
    setWindowTitle(QStringLiteral("新建手工外协订单"));
}

} // namespace tarn::purchasing
