// Vouchers of subcontract material: an issue moves the material from stock into goods in
// transit at the subcontractor; a return of a stopped order's leftover clears the goods in
// transit into stock, production cost and the vendor's charge. Both are written through the
// voucher buffers of the finance module (TdmFinance) inside the caller's transaction, with the
// accounts of the mapping rows (FnAcFetch) 10, 20, 25 (stock of purchased, made and
// subcontracted items), 35 (charge to the vendor) and 210 (goods in transit).
#pragma once
#include "platform/db/DataSet.h"
#include "shared/StockVoucher.h"
#include <QString>

namespace tarn {
class TdmUpdata;
}

namespace tarn::purchasing {

// The stock voucher's rounding, dates and accounts (StockVoucher) with the two subcontract
// vouchers.
class ScVoucher : public StockVoucher {
public:
    // Mapping rows by their fixed id, beside the stock accounts.
    enum Account { VendorCharge = 35, InTransit = 210 };

    // The issue of a submitted stock-out document (header row `headerRow`; lines with ITEM_CODE
    // and Trans_QUANTITY): one credit per line on the item's stock account, the sum debited on
    // goods in transit with the vendor as department; a line whose item has no price goes with 0
    // (ConfirmZeroPrices asks before the caller's transaction). False after MSG18
    // (frmInvWipSubItemBK_in) with nothing written.
    static bool WriteIssueVoucher(TdmUpdata& dm, const db::DataSet& header, int headerRow, const db::DataSet& lines,
                                  int soLineId, double lineQuantity, const QString& itemCode);
    // Before a transaction: each line whose item has no price asks MSG38 (frmInv_out_Wip);
    // false when the operator declined one.
    static bool ConfirmZeroPrices(TdmUpdata& dm, const db::DataSet& lines);

    // The return of leftover material (lines with QTY_NEEDED the normal loss, Trans_QUANTITY
    // what came back, SOURCE_LINE_QTY what was expected): good returns debited to stock, the
    // loss to account 25, the shortfall to the vendor (35), all credited to goods in transit.
    // A line without price aborts (MSG05 of frmINVSCIN, then MSG18).
    static bool WriteReturnVoucher(TdmUpdata& dm, const db::DataSet& header, int headerRow, const db::DataSet& lines,
                                   int soLineId, double committedQuantity, const QString& itemCode);
};

} // namespace tarn::purchasing
