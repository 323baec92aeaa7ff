// "销售退货-加工前确定工、料" (WIPSORADD): rework orders of returned goods, and manual orders
// that approval sent back, get their operations (process, equipment that can run it, hours,
// price) and their material before they are ticked and submitted for approval.
#pragma once
#include "platform/ui/ListEdits.h"
#include "platform/ui/ListForm.h"
#include "production/rework/ReworkPrepare.h"

class QDoubleSpinBox;
class QToolButton;

namespace tarn { class TdmUpdata; }
namespace tarn::ui { class LookupCombo; }

namespace tarn::production {

class TfrmWip_SoQuitPrepare : public ui::ListForm {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmWip_SoQuitPrepare";
    static constexpr const char* MenuCode = "WIPSORADD";
    explicit TfrmWip_SoQuitPrepare(TdmUpdata& dm, QWidget* parent = nullptr);

    int currentOrder() const;
    // An operation of the process on the current order; its id (0: refused).
    int addOperation(const QString& techCode);
    // The equipment of the current operation line.
    bool setEquipment(const QString& equipCode);
    // A material line of the item on the current order; its id (0: refused, said why).
    int addMaterial(int itemId, double quantity);
    // "删除工序" / "删除物料": the current line of the grid, after a confirmation.
    bool deleteOperation();
    bool deleteMaterial();
    // "修改数量": the current material line's need becomes the quantity box's value.
    bool correctNeed();
    // "提交审批": the orders submitted (-1 when the step failed).
    int btnSendClick();

    ui::LookupCombo* dblkTechcode = nullptr;
    ui::LookupCombo* dblkcEquip = nullptr;
    ui::LookupCombo* DBLCItemCodeList = nullptr;
    QDoubleSpinBox* edtNeedQty = nullptr;
    ui::GridView* Grid1 = nullptr;
    QToolButton* btnSend = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void reloadEquipment();
    void say(const char* key, const QString& arg = {});
    int currentMaterial() const;
    bool afterLineChange(bool done);

    TdmUpdata& dm_;
    ReworkPrepare rework_;
    bool deptConfirmed_ = false;
    ui::TableListEdits orderEdits_{QStringLiteral("WIP_Main"), QStringLiteral("id")};
    ui::TableListEdits lineEdits_{QStringLiteral("WIP_LINES"), QStringLiteral("ID")};
};

} // namespace tarn::production
