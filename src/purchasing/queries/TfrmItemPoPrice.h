// "采购价格查询" (ITEMPOPRICE): the vendors' negotiated prices of the items whose code contains
// the text typed, with each vendor's share of the item's quota, and the prices actually ordered
// in the last months, of purchase orders or (kind 'SC') subcontract orders. Other windows open
// it by class through the shell and hand over an item and a kind through ShowItemPrices.
#pragma once
#include "sales/queries/TQueryListForm.h"

class QLineEdit;
class QSpinBox;

namespace tarn { class TdmUpdata; }

namespace tarn::purchasing {

class TfrmItemPoPrice : public sales::TQueryListForm {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmItemPoPrice";
    static constexpr const char* MenuCode = "ITEMPOPRICE";

    explicit TfrmItemPoPrice(TdmUpdata& dm, QWidget* parent = nullptr);

    // "查询采购单价": false (said) when no item was typed.
    bool BitBtn2Click();

    QLineEdit* edtInput = nullptr;   // 项目编码
    QSpinBox* edtMonth = nullptr;    // months back, 6 at first
    ui::GridView* Grid2 = nullptr;   // 供应商谈判价格
    ui::GridView* Grid1 = nullptr;   // 实际采购价格
    QString OrderKind = QStringLiteral("PO");

public slots:
    // The entry other windows call by name: shows the prices of the item for orders of the
    // kind ('PO' purchase, else subcontract).
    void ShowItemPrices(const QString& itemCode, const QString& kind);

private:
    TdmUpdata& dm_;
};

} // namespace tarn::purchasing
