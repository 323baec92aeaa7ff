// 物料综合查询 (ITEMQRY1): one item's stock by location and lot, its open supply and demand and
// its purchase settings; and the items below their safety stock, whose supply and demand
// follow the item chosen. Other forms hand an item code over with showItemCode.
#pragma once
#include "planning/inquiry/InquiryGrids.h"
#include "planning/inquiry/ItemInquiry.h"
#include "platform/ui/ListForm.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace tarn { class TdmUpdata; }

namespace tarn::planning {

// The tab "低于安全库存物料明细": the items below safety stock of a source type.
class TLowStockPage : public ui::ListForm {
    Q_OBJECT
public:
    TLowStockPage(TdmUpdata& dm, ui::FormContext ctx, QWidget* parent = nullptr);
    // "检索库存及供应情况".
    void BitBtn5Click();
    QString CurrentItemCode() const;

    QComboBox* ComboBox1 = nullptr;
    QToolButton* BitBtn5 = nullptr;
    QToolButton* BitBtn6 = nullptr;
    QToolButton* BitBtn4 = nullptr;   // 返回

signals:
    // "返回": the inquiry closes.
    void returnClicked();
};

class TfrmQryItem_1 : public ui::KitForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "ITEMQRY1";
    static constexpr const char* ClassName = "TfrmQryItem_1";
    static constexpr const char* Section = "frmQryItem_1";

    explicit TfrmQryItem_1(TdmUpdata& dm, QWidget* parent = nullptr);

    // The code into edtItemCode, then "检索在制情况" (the entry other forms use).
    Q_INVOKABLE void showItemCode(const QString& code);
    // "检索在制情况": false (MSG01) without a code.
    bool BitBtn2Click();
    // The supply, demand and settings pages for an item.
    void LoadSupplyAndDemand(const QString& code);

    QTabWidget* PageControl1 = nullptr;
    QLineEdit* edtItemCode = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    ReadGrid GridInv;
    QTabWidget* PageControl4 = nullptr;
    ReadGrid GridPO, GridSC, GridWIP, GridChk, GridSO, GridForecast, GridNeed, GridItem, GridQuota;
    TLowStockPage* LowList = nullptr;

    db::DataSet& Stock() { return stock_; }
    db::DataSet& Purchases() { return po_; }
    db::DataSet& Subcontracts() { return sc_; }
    db::DataSet& WorkOrders() { return wip_; }
    db::DataSet& Inspections() { return chk_; }
    db::DataSet& SalesLines() { return so_; }
    db::DataSet& Forecasts() { return fc_; }
    db::DataSet& Needs() { return need_; }

private:
    QWidget* CodePage();
    QWidget* SupplyPages();
    void Load(db::DataSet& set, const BoundQuery& q, const ReadGrid& grid);

    TdmUpdata& dm_;
    db::DataSet stock_, po_, sc_, wip_, chk_, so_, fc_, need_, item_, quota_;
};

} // namespace tarn::planning
