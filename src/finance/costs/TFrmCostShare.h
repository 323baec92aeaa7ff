// 费用分摊 (menu code FNCSTSHRE): the overhead amounts of a period with the three money bases,
// new amounts entered on their own page and checked before they are stored, their allocation
// onto the period's documents, and the month-end cost roll-up as a long run of the form.
#pragma once
#include "finance/costs/CostAllocation.h"
#include "platform/ui/ListForm.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QToolButton;

namespace tarn {
class TdmUpdata;
}

namespace tarn::finance {

class TFrmCostShare : public ui::ListForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "FNCSTSHRE";
    static constexpr const char* ClassName = "TFrmCostShare";

    explicit TFrmCostShare(TdmUpdata& dm, QWidget* parent = nullptr);

    // "查询": the rows of the whole months picked, with the three bases.
    void BitBtn1Click();
    void btnNewClick();
    // "保存": the checks in order; false with the first failure said.
    bool btnSaveClick();
    void btnNoSaveClick();
    // "取消" on the list: deletes the current row unless allocated.
    bool btnCancelClick();
    // "执行分摊" and "月末成本结转"; `ask` false skips the confirmation (the tests).
    bool btnShareClick(bool ask = true);
    bool btnUpAllCostClick(bool ask = true);

    QDateEdit* dtpBegin = nullptr;
    QDateEdit* dtpEnd = nullptr;
    QLineEdit* edtWip = nullptr;
    QLineEdit* edtSc = nullptr;
    QLineEdit* edtPo = nullptr;
    QToolButton* btnNew = nullptr;
    QWidget* tsNew = nullptr;
    QLineEdit* edtMoney = nullptr;
    QComboBox* cbType = nullptr;
    QDateEdit* dtpNewBegin = nullptr;
    QDateEdit* dtpNewEnd = nullptr;
    QCheckBox* ckWip = nullptr;
    QCheckBox* ckSc = nullptr;
    QCheckBox* ckPo = nullptr;
    QLineEdit* edtWipPercent = nullptr;
    QLineEdit* edtScPercent = nullptr;
    QLineEdit* edtPoPercent = nullptr;
    bool newOpen() const { return newOpen_; }
    const CostAllocation::Bases& bases() const { return bases_; }

private:
    QString msg(const char* key) const;
    bool refuseWhileNew();
    void closeNew();
    TdmUpdata& dm_;
    CostAllocation alloc_;
    CostAllocation::Bases bases_;
    QDateTime begin_, end_;
    bool newOpen_ = false;
    bool queried_ = false;
};

} // namespace tarn::finance
