/*
 * Turns the lines of a stock document into a balanced voucher, one for material issued to a
 * subcontractor and one for leftovers coming back. Both follow the same path through StockVoucher:
 * Begin opens it, Add takes row after row, and Apply comes last, with any failing step leaving
 * through Abort. Item costs are fetched once for all lines, and line amounts are rounded before
 * they are summed, so the closing goods-in-transit row matches the rows before it.
 */
#include "purchasing/subcontract/issue/ScVoucher.h"
#include "platform/os/Operator.h"
#include "shared/StockDocs.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

namespace tarn::purchasing {

bool ScVoucher::ConfirmZeroPrices(TdmUpdata& dm, const db::DataSet& lines)
{
    return StockVoucher::ConfirmZeroPrices(dm, lines, QStringLiteral("frmInv_out_Wip"), QStringLiteral("MSG38"));
}

bool ScVoucher::WriteIssueVoucher(TdmUpdata& dm, const db::DataSet& header, int headerRow, const db::DataSet& lines,
                                  int soLineId, double lineQuantity, const QString& itemCode)
{
    StockVoucher w(dm, QStringLiteral("frmInvWipSubItemBK_in"), QStringLiteral("MSG18"));
    const bool approved = dm.GlobalParams().GetSys801030();
    if (!w.Begin(QStringLiteral("SC领料结转"), QStringLiteral("21"), header, headerRow, approved))
        return w.Abort();
    double sum = 0;
    const ItemCosts costs = CostsOf(dm, lines);
    for (int r = 0; r < lines.rowCount(); ++r) {
        const QString code = CellText(lines, r, "ITEM_CODE");
        const ItemCost cost = CostIn(costs, dm, code);
        const double qty = CellNum(lines, r, "Trans_QUANTITY");
        // Rounded per line, not on the total: the debit is the sum of these amounts, and rounding
        // only at the end could leave the two sides a cent apart.
        const double amount = Cents(qty * cost.price);
        StockVoucher::Row row;
        row.account = StockAccount(cost.sourceType);
        row.credit = amount;
        row.description = QStringLiteral("SC出库领取") + cost.sourceType + QStringLiteral("物料");
        row.itemCode = code;
        row.itemQty = qty;
        row.soLineId = soLineId;
        if (!w.Add(row))
            return w.Abort();
        sum += amount;
    }
    StockVoucher::Row close;
    close.account = InTransit;
    // Rounds away the binary residue left by adding doubles; the parts are already whole cents.
    close.debit = Cents(sum);
    close.description = QStringLiteral("SC出库，在途物料");
    close.itemCode = itemCode;
    close.itemQty = lineQuantity;
    close.soLineId = soLineId;
    close.deptCode = CellText(header, headerRow, "VENDOR_CODE");
    close.deptName = CellText(header, headerRow, "vendor_name");
    close.deptType = QStringLiteral("1");
    if (!w.Add(close) || !w.Apply())
        return w.Abort();
    return true;
}

// With 10 expected, 6 back in good state, a normal loss of 1 and a price of 2, stock is debited
// 12, the loss 2 and the vendor 8 for the 4 short; goods in transit are credited 22.
bool ScVoucher::WriteReturnVoucher(TdmUpdata& dm, const db::DataSet& header, int headerRow, const db::DataSet& lines,
                                   int soLineId, double committedQuantity, const QString& itemCode)
{
    StockVoucher w(dm, QStringLiteral("frmInvWipSubItemBK_in"), QStringLiteral("MSG18"));
    if (!w.Begin(QStringLiteral("SC退料入库结转"), QStringLiteral("23"), header, headerRow, false))
        return w.Abort();
    double charge = 0, loss = 0, returned = 0;
    const ItemCosts costs = CostsOf(dm, lines);
    for (int r = 0; r < lines.rowCount(); ++r) {
        const double normalLoss = CellNum(lines, r, "QTY_NEEDED");
        const double good = CellNum(lines, r, "Trans_QUANTITY");
        const double expected = CellNum(lines, r, "SOURCE_LINE_QTY");
        // Comes before the price test, so a line with nothing expected and no loss cannot abort
        // the voucher for want of a price.
        if (expected + normalLoss == 0)
            continue;
        const QString code = CellText(lines, r, "ITEM_CODE");
        const ItemCost cost = CostIn(costs, dm, code);
        if (cost.price == 0) {
            dm.ShowMsg(QStringLiteral("frmINVSCIN"), QStringLiteral("MSG05"));
            return w.Abort();
        }
        const double shortfall = expected - good;
        // A surplus gives no negative charge: with 5 expected and 7 back, the vendor is charged
        // nothing and all 7 go to stock.
        if (shortfall > 0)
            charge += Cents(shortfall * cost.price);
        if (normalLoss > 0)
            loss += Cents(normalLoss * cost.price);
        if (good > 0) {
            const double amount = Cents(good * cost.price);
            StockVoucher::Row row;
            row.account = StockAccount(cost.sourceType);
            row.debit = amount;
            row.description = QStringLiteral("SC退料入库结转在途物料");
            row.itemCode = code;
            row.itemQty = good;
            row.soLineId = soLineId;
            if (!w.Add(row))
                return w.Abort();
            returned += amount;
        }
    }
    // One row object serves up to three closing rows, so whatever is set for one carries over to
    // the next unless it is overwritten.
    StockVoucher::Row close;
    close.itemCode = itemCode;
    close.itemQty = committedQuantity;
    close.soLineId = soLineId;
    if (loss > 0) {
        close.account = StockSubcontracted;
        close.debit = Cents(loss);
        close.description = QStringLiteral("SC正常消耗，结转成本");
        if (!w.Add(close))
            return w.Abort();
    }
    if (charge > 0) {
        close.account = VendorCharge;
        close.debit = Cents(charge);
        close.description = QStringLiteral("SC非正常消耗，结转到应付");
        if (!w.Add(close))
            return w.Abort();
    }
    close.account = InTransit;
    // Clears the debit left by the loss or charge row, which would otherwise stand beside the
    // credit and unbalance the voucher.
    close.debit = 0;
    close.credit = Cents(loss + returned + charge);
    close.description = QStringLiteral("SC关闭后余料处理，结转在途");
    if (!w.Add(close) || !w.Apply())
        return w.Abort();
    return true;
}

} // namespace tarn::purchasing
