// 设备工艺费率 (menu code FCOWIPBAS): the equipment found by code, and beside it the processes
// of the chosen equipment with the rates of the process under the cursor in two grids, held
// until "保存", a move or closing; one process's rates can be copied and pasted onto another.
// The processes themselves come from the equipment forms: none is added here.
#pragma once
#include "finance/costs/CostRates.h"
#include "platform/ui/ListEdits.h"
#include "platform/ui/ListForm.h"

class QLineEdit;

namespace tarn {
class TdmUpdata;
}
namespace tarn::ui {
class EditableGrid;
}

namespace tarn::finance {

class Tfrm_FCOWIPBAS : public ui::ListForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "FCOWIPBAS";
    static constexpr const char* ClassName = "Tfrm_FCOWIPBAS";

    explicit Tfrm_FCOWIPBAS(TdmUpdata& dm, QWidget* parent = nullptr);

    // "查询": the equipment whose code contains edtCode's text (all when blank), by code.
    void BitBtn1Click();
    void ShowEquipment(const QString& code);
    // "复制工艺成本数据": remembers the process under the cursor (nothing without one).
    void btnCopyClick();
    // "粘贴工艺成本数据": the remembered process's rates onto the one under the cursor.
    bool btnPasteClick();
    bool SaveRates();
    QVariant copiedProcess() const { return copied_; }

    QLineEdit* edtCode = nullptr;
    ui::EditableGrid* gridTechnics = nullptr;
    ui::EditableGrid* gridRates1 = nullptr;
    ui::EditableGrid* gridRates2 = nullptr;

private:
    void showEquipment(int sourceRow);
    void showProcess();
    TdmUpdata& dm_;
    CostRates rates_;
    QVariant copied_;
    ui::TableListEdits edits_{QStringLiteral("WIP_EQUIPMENT_Technics"), QStringLiteral("id")};
};

} // namespace tarn::finance
