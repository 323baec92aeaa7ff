#include "purchasing/subcontract/issue/ScVoucher.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/os/Operator.h"
#include "purchasing/DocCells.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmFinance.h"
#include "shared/TdmUpdata.h"
#include <cmath>
#include <memory>

namespace tarn::purchasing {

namespace {

// One voucher being buffered: its header row and detail rows, taken out again on an abort.
class VoucherWriter {
public:
    explicit VoucherWriter(TdmUpdata& dm) : dm_(dm)
    {
        if (dm.HasFinance()) {
            fin_ = &dm.Finance();
        } else {
            own_ = std::make_unique<TdmFinance>(dm);
            fin_ = own_.get();
        }
    }

    // The header of the stock document's voucher; false when no key could be reserved.
    bool Begin(const QString& description, const QString& sourceType, const db::DataSet& header, int headerRow,
               bool approved)
    {
        fin_->OpenKmFetch();
        if (!fin_->cdsPzMain.IsOpen())
            fin_->OpenPzMain();
        mainId_ = dm_.GetNextID(QStringLiteral("FS_finance_pz_Main"), QStringLiteral("ID"));
        if (mainId_ <= 0)
            return false;
        fin_->OpenPzDetail(mainId_);
        const TGlobalParams& gp = dm_.GlobalParams();
        const QDate today = dm_.Today().date();
        created_ = QDateTime(today, QTime(0, 0));
        pzDate_ = QDateTime(ScVoucher::VoucherDate(today), QTime(0, 0));
        db::DataSet& m = fin_->cdsPzMain;
        mainRow_ = m.appendRow();
        m.setValue(mainRow_, QStringLiteral("id"), mainId_);
        m.setValue(mainRow_, QStringLiteral("pz_code"), dm_.NextDocCode(81));
        m.setValue(mainRow_, QStringLiteral("pz_date"), pzDate_);
        m.setValue(mainRow_, QStringLiteral("affix_num"), QStringLiteral("1"));
        m.setValue(mainRow_, QStringLiteral("CREATION_DATE"), created_);
        m.setValue(mainRow_, QStringLiteral("CREATED_BY"), gp.GetUserID());
        m.setValue(mainRow_, QStringLiteral("input_man"), gp.GetUserName());
        m.setValue(mainRow_, QStringLiteral("DESCRIPTION"), description);
        m.setValue(mainRow_, QStringLiteral("SourceType"), sourceType);
        m.setValue(mainRow_, QStringLiteral("SourceID"), header.value(headerRow, QStringLiteral("ID")));
        m.setValue(mainRow_, QStringLiteral("sourceDocCode"), CellText(header, headerRow, "OPERATE_DOC_CODE"));
        if (approved)
            m.setValue(mainRow_, QStringLiteral("pz_state"), QStringLiteral("APPROVED"));
        return true;
    }

    struct Row {
        int account = 0;
        double debit = 0;
        double credit = 0;
        QString description;
        QString itemCode;
        double itemQty = 0;
        int soLineId = 0;
        QString deptCode;
        QString deptName;
        bool withDept = false;
    };
    // False when the account's mapping row is missing or names no account.
    bool Add(const Row& r)
    {
        const db::DataSet& k = fin_->qryKM_fetch;
        int found = -1;
        for (int i = 0; i < k.rowCount() && found < 0; ++i)
            if (k.value(i, QStringLiteral("id")).toInt() == r.account)
                found = i;
        if (found < 0 || CellText(k, found, "km_code").isEmpty())
            return false;
        const int id = dm_.GetNextID(QStringLiteral("FS_finance_pz_Detail"), QStringLiteral("ID"));
        if (id <= 0)
            return false;
        db::DataSet& d = fin_->cdsPzDetail;
        const int row = d.appendRow();
        rows_ << row;
        d.setValue(row, QStringLiteral("id"), id);
        d.setValue(row, QStringLiteral("Main_id"), mainId_);
        d.setValue(row, QStringLiteral("CREATION_DATE"), created_);
        d.setValue(row, QStringLiteral("pz_date"), pzDate_);
        d.setValue(row, QStringLiteral("CREATED_BY"), dm_.GlobalParams().GetUserID());
        d.setValue(row, QStringLiteral("KM_ID"), k.value(found, QStringLiteral("Km_id")));
        d.setValue(row, QStringLiteral("km_code"), CellText(k, found, "km_code"));
        d.setValue(row, QStringLiteral("km_name"), CellText(k, found, "km_name"));
        d.setValue(row, QStringLiteral("JF_MONEY"), r.debit);
        d.setValue(row, QStringLiteral("DF_MONEY"), r.credit);
        d.setValue(row, QStringLiteral("DESCRIPTION"), r.description);
        d.setValue(row, QStringLiteral("Itemcode"), r.itemCode);
        d.setValue(row, QStringLiteral("ItemQty"), r.itemQty);
        d.setValue(row, QStringLiteral("SoLineID"), r.soLineId);
        if (r.withDept) {
            d.setValue(row, QStringLiteral("DEPT_TYPE"), QStringLiteral("1"));
            d.setValue(row, QStringLiteral("DEPT_CODE"), r.deptCode);
            d.setValue(row, QStringLiteral("DEPT_NAME"), r.deptName);
        }
        return true;
    }

    // Writes the buffered voucher; a database error takes it out of the buffers again.
    bool Apply()
    {
        try {
            fin_->ApplyVouchers();
            return true;
        } catch (const db::DbError&) {
            return false;
        }
    }

    // Takes the voucher out of the buffers and says so; always false.
    bool Abort()
    {
        db::DataSet& d = fin_->cdsPzDetail;
        for (int i = int(rows_.size()) - 1; i >= 0; --i)
            if (rows_.at(i) < d.rowCount())
                d.deleteRow(rows_.at(i));
        rows_.clear();
        if (mainRow_ >= 0 && mainRow_ < fin_->cdsPzMain.rowCount())
            fin_->cdsPzMain.deleteRow(mainRow_);
        mainRow_ = -1;
        dm_.ShowMsg(QStringLiteral("frmInvWipSubItemBK_in"), QStringLiteral("MSG18"));
        return false;
    }

private:
    TdmUpdata& dm_;
    TdmFinance* fin_ = nullptr;
    std::unique_ptr<TdmFinance> own_;
    int mainId_ = 0;
    int mainRow_ = -1;
    QList<int> rows_;
    QDateTime created_;
    QDateTime pzDate_;
};

struct LineCost {
    QString sourceType;
    double price = 0;
};

LineCost CostOf(TdmUpdata& dm, const QString& itemCode)
{
    LineCost c;
    dm.GetItemSourceTypeOrPO(itemCode, c.sourceType);
    double material = 0, labour = 0, other = 0, sell = 0;
    dm.GetItemPrices(itemCode, c.price, material, labour, other, sell);
    return c;
}

} // namespace

double ScVoucher::Cents(double amount)
{
    // The product's binary noise is cut at a millionth of a cent before the tie is decided.
    const double cents = std::nearbyint(amount * 100.0 * 1e6) / 1e6;
    return std::nearbyint(cents) / 100.0;
}

int ScVoucher::StockAccount(const QString& sourceType)
{
    const QString t = sourceType.trimmed().toUpper();
    if (t == QLatin1String("WIP"))
        return StockMade;
    if (t == QLatin1String("SC"))
        return StockSubcontracted;
    return StockPurchased;
}

bool ScVoucher::ConfirmZeroPrices(TdmUpdata& dm, const db::DataSet& lines)
{
    for (int r = 0; r < lines.rowCount(); ++r) {
        if (CostOf(dm, CellText(lines, r, "ITEM_CODE")).price != 0)
            continue;
        if (!dm.Op().confirm(CellText(lines, r, "ITEM_CODE") + QLatin1Char(' ')
                             + dm.GetMsg(QStringLiteral("frmInv_out_Wip"), QStringLiteral("MSG38"))))
            return false;
    }
    return true;
}

bool ScVoucher::WriteIssueVoucher(TdmUpdata& dm, const db::DataSet& header, int headerRow, const db::DataSet& lines,
                                  int soLineId, double lineQuantity, const QString& itemCode, bool askZeroPrice)
{
    VoucherWriter w(dm);
    const bool approved = dm.GlobalParams().GetSys801030();
    if (!w.Begin(QStringLiteral("SC领料结转"), QStringLiteral("21"), header, headerRow, approved))
        return w.Abort();
    double sum = 0;
    for (int r = 0; r < lines.rowCount(); ++r) {
        const QString code = CellText(lines, r, "ITEM_CODE");
        const LineCost cost = CostOf(dm, code);
        if (cost.price == 0 && askZeroPrice
            && !dm.Op().confirm(code + QLatin1Char(' ')
                                + dm.GetMsg(QStringLiteral("frmInv_out_Wip"), QStringLiteral("MSG38"))))
            return w.Abort();
        const double qty = CellNum(lines, r, "Trans_QUANTITY");
        const double amount = Cents(qty * cost.price);
        VoucherWriter::Row row;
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
    VoucherWriter::Row close;
    close.account = InTransit;
    close.debit = Cents(sum);
    close.description = QStringLiteral("SC出库，在途物料");
    close.itemCode = itemCode;
    close.itemQty = lineQuantity;
    close.soLineId = soLineId;
    close.deptCode = CellText(header, headerRow, "VENDOR_CODE");
    close.deptName = CellText(header, headerRow, "vendor_name");
    close.withDept = true;
    if (!w.Add(close) || !w.Apply())
        return w.Abort();
    if (!approved)
        dm.IncMenuWorkNum(QStringLiteral("CredInput"));
    return true;
}

bool ScVoucher::WriteReturnVoucher(TdmUpdata& dm, const db::DataSet& header, int headerRow, const db::DataSet& lines,
                                   int soLineId, double committedQuantity, const QString& itemCode)
{
    VoucherWriter w(dm);
    if (!w.Begin(QStringLiteral("SC退料入库结转"), QStringLiteral("23"), header, headerRow, false))
        return w.Abort();
    double charge = 0, loss = 0, returned = 0;
    for (int r = 0; r < lines.rowCount(); ++r) {
        const double normalLoss = CellNum(lines, r, "QTY_NEEDED");
        const double good = CellNum(lines, r, "Trans_QUANTITY");
        const double expected = CellNum(lines, r, "SOURCE_LINE_QTY");
        if (expected + normalLoss == 0)
            continue;
        const QString code = CellText(lines, r, "ITEM_CODE");
        const LineCost cost = CostOf(dm, code);
        if (cost.price == 0) {
            dm.ShowMsg(QStringLiteral("frmINVSCIN"), QStringLiteral("MSG05"));
            return w.Abort();
        }
        const double shortfall = expected - good;
        if (shortfall > 0)
            charge += Cents(shortfall * cost.price);
        if (normalLoss > 0)
            loss += Cents(normalLoss * cost.price);
        if (good > 0) {
            const double amount = Cents(good * cost.price);
            VoucherWriter::Row row;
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
    VoucherWriter::Row close;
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
    close.debit = 0;
    close.credit = Cents(loss + returned + charge);
    close.description = QStringLiteral("SC关闭后余料处理，结转在途");
    if (!w.Add(close) || !w.Apply())
        return w.Abort();
    dm.IncMenuWorkNum(QStringLiteral("CredInput"));
    return true;
}

} // namespace tarn::purchasing
