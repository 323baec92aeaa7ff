// The three estimate lists (purchase lines FCOPO, subcontract lines FCOSC, work orders FCOWIP):
// the lines or orders received between two dates, ticks kept in the window, the estimate of the
// current one editable until it is submitted, its issued materials, its totals and its receipt
// lines as pages; "估算费用" and the submission of the current one, the batches over the
// ticked ones on a worker. A missing rate opens the rate form on the vendor or equipment.
#pragma once
#include "finance/costs/CostEstimate.h"
#include "platform/db/DataSet.h"
#include "platform/ui/ListEdits.h"
#include "platform/ui/ListForm.h"

class QCheckBox;
class QDateTimeEdit;
class QLineEdit;

namespace tarn {
class TdmUpdata;
}
namespace tarn::ui {
class DataSetModel;
class EditableGrid;
class GridView;
}

namespace tarn::finance {

class TCostEstimateForm : public ui::ListForm {
    Q_OBJECT
public:
    TCostEstimateForm(TdmUpdata& dm, CostEstimate::Kind kind, QWidget* parent);

    // "查询": the unsubmitted (with chkCostOk also the submitted) lines between the dates.
    void btnQueryClick();
    // "估算费用" on the current line; false when refused (said).
    bool btnNewCoseClick();
    // "提交" / "汇总并提交" on the current line; false when refused (said).
    bool btnSaveClick();
    // "批量核算费用" / "批量提交" over the ticked lines, on a worker; false when none is ticked.
    bool BitBtn5Click();
    bool BitBtn6Click();
    void tickAll(bool on);
    QVariantList ticked() const;

    QDateTimeEdit* dtpBegin = nullptr;
    QDateTimeEdit* dtpEnd = nullptr;
    QLineEdit* edtCode = nullptr;
    QCheckBox* chkCostOk = nullptr;
    ui::EditableGrid* gridCost = nullptr; // the estimate (own part, operations) being edited
    ui::GridView* gridOps = nullptr;       // work orders: the operations, estimated or not

private:
    bool submitted(int sourceRow) const;
    void showEstimate(int sourceRow);
    // Says a refusal and, for missing rates, opens the rate form on the code.
    void sayRefusal(const CostEstimate::Result& r);
    void afterChange();
    bool runBatch(bool submit);
    void showOperations(const QVariant& wipId);
    // The estimate row of the current operation becomes current.
    void followOperation();
    // The estimate's data object: a submitted line's estimate is not written.
    class Edits : public ui::TableListEdits {
    public:
        Edits(TdmUpdata& dm, CostEstimate::Kind kind, QString table, QString key);
        void writeValue(db::Connection& conn, const QVariant& key, const QString& field, const QVariant& value) override;

    private:
        TdmUpdata& dm_;
        CostEstimate::Kind kind_;
    };

    TdmUpdata& dm_;
    CostEstimate::Kind kind_;
    Edits edits_;
    bool hasEstimate_ = false;
    db::DataSet ops_;
    ui::DataSetModel* opsModel_ = nullptr;
};

class Tfrm_FCOPO : public TCostEstimateForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "FCOPO";
    static constexpr const char* ClassName = "Tfrm_FCOPO";
    explicit Tfrm_FCOPO(TdmUpdata& dm, QWidget* parent = nullptr);
};

class Tfrm_FCOSC : public TCostEstimateForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "FCOSC";
    static constexpr const char* ClassName = "Tfrm_FCOSC";
    explicit Tfrm_FCOSC(TdmUpdata& dm, QWidget* parent = nullptr);
};

class Tfrm_FCOWIP : public TCostEstimateForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "FCOWIP";
    static constexpr const char* ClassName = "Tfrm_FCOWIP";
    explicit Tfrm_FCOWIP(TdmUpdata& dm, QWidget* parent = nullptr);
};

} // namespace tarn::finance
