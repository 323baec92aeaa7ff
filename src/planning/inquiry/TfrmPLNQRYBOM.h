// BOM展开查询 (PLNQRYBOM): what a quantity of a manufactured or subcontracted item would need.
// The tree tv1 holds the product BOM, one level read per node chosen, each node with its
// gross requirement and the requirement left after netting stock level by level; beside it
// the chosen node's figures, item, open supply and routing or purchase sources.
#pragma once
#include "planning/inquiry/InquiryGrids.h"
#include "planning/inquiry/WhatIf.h"
#include "platform/ui/TreeGridForm.h"

class QDateEdit;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace tarn { class TdmUpdata; }
namespace tarn::ui { class LookupCombo; }

namespace tarn::planning {

class TfrmPLNQRYBOM : public ui::TreeGridForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "PLNQRYBOM";
    static constexpr const char* ClassName = "TfrmPLNQRYBOM";
    static constexpr const char* Section = "frmPLNQRYBOM";

    explicit TfrmPLNQRYBOM(TdmUpdata& dm, QWidget* parent = nullptr);

    TWhatIfData& Data() { return data_; }
    // The item chosen in the lookup (0: none).
    void chooseItem(int itemId);
    // "查询": builds the tree; false when the input is refused.
    bool BitBtn1Click();

    ui::LookupCombo* lkpc_ItemCode = nullptr;
    QLineEdit* edtname = nullptr;
    QLineEdit* edtMap = nullptr;
    QLineEdit* edtQty = nullptr;
    QDateEdit* DateTimePicker1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QLineEdit* edtMax = nullptr;
    QLineEdit* edtMin = nullptr;
    QLineEdit* edtMin_bom = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* tsTech = nullptr;
    QWidget* tsSource = nullptr;
    ReadGrid GridSupply, GridTech, GridSource;

protected:
    void currentNodeChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void ShowNode(const QVariant& key);

    TdmUpdata& dm_;
    TWhatIfData data_;
    int itemId_ = 0;
};

} // namespace tarn::planning
