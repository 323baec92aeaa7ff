// The period stock reports: 入库、出库及当前库存 (INVINOUTQ) with the item's movements and the
// two repair tools, its purchasing view (INVPOINOUTQ), the current stock (FININVITEM), the
// customer-supplied material (INVCSMIOQ) and the safety stock (SAFEQTYQRY). The figures are
// StockPeriod's; the repairs LocationRepair's.
#pragma once
#include "inventory/periodstock/StockPeriod.h"
#include "platform/ui/ListForm.h"

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QToolButton;

namespace tarn {
class FormRegistry;
class TdmUpdata;
}

namespace tarn::inventory {

inline constexpr const char* InOutQryCode = "INVINOUTQ";
inline constexpr const char* InOutQryClass = "TfrmInvInOutQry";
inline constexpr const char* PoInOutQryCode = "INVPOINOUTQ";
inline constexpr const char* PoInOutQryClass = "TfrmInvInOutQry_POOnly";
inline constexpr const char* ItemQryCode = "FININVITEM";
inline constexpr const char* ItemQryClass = "TfrmInvItemQry";
inline constexpr const char* CsmInOutQryCode = "INVCSMIOQ";
inline constexpr const char* CsmInOutQryClass = "Tfrm_CSMInOutQry";
inline constexpr const char* SafeQtyQryCode = "SAFEQTYQRY";
inline constexpr const char* SafeQtyQryClass = "Tfrm_SafeQtyQry";

class TfrmInvInOutQry : public ui::ListForm {
    Q_OBJECT
public:
    TfrmInvInOutQry(TdmUpdata& dm, QWidget* parent = nullptr);

    // "查询": the summary of the period, on its first page.
    void BitBtn1Click();
    // "输出": the grid of the page shown.
    void BitBtn2Click();
    // A movement row double-clicked: its item and location into the repair fields.
    void Grid2DblClick(int sourceRow);
    // "设置" and "更正批次可用数量" (the edit right); the messages said, true when done.
    bool BitBtn5Click();
    bool BitBtn6Click();
    // The item of the summary's current row (0: none).
    int currentItem() const;

    QDateEdit* DateTimePicker1 = nullptr;
    QDateEdit* DateTimePicker2 = nullptr;
    QLineEdit* edtItem = nullptr;    // 查询项目：
    QLineEdit* edtNewItem = nullptr; // 物料编码：
    QLineEdit* edtLocation = nullptr; // 库位：
    QToolButton* BitBtn1 = nullptr;
    QToolButton* BitBtn2 = nullptr;
    QToolButton* BitBtn5 = nullptr;
    QToolButton* BitBtn6 = nullptr;
    ui::GridView* Grid2 = nullptr; // 项目出入库明细
    ui::GridView* Grid3 = nullptr; // 项目出入库按天汇总

protected:
    TfrmInvInOutQry(TdmUpdata& dm, StockPeriod::View view, QWidget* parent);
    TdmUpdata& dm_;
    StockPeriod::View view_;

private:
    void readMovements();
};

class TfrmInvInOutQry_POOnly : public TfrmInvInOutQry {
    Q_OBJECT
public:
    TfrmInvInOutQry_POOnly(TdmUpdata& dm, QWidget* parent = nullptr);
};

// Current stock per item.
class TfrmInvItemQry : public ui::ListForm {
    Q_OBJECT
public:
    TfrmInvItemQry(TdmUpdata& dm, QWidget* parent = nullptr);
    void BitBtn2Click();
    QToolButton* BitBtn2 = nullptr; // 输出库存明细表

private:
    TdmUpdata& dm_;
};

// Customer-supplied material in, out and on hand over a period.
class Tfrm_CSMInOutQry : public TfrmInvInOutQry {
    Q_OBJECT
public:
    Tfrm_CSMInOutQry(TdmUpdata& dm, QWidget* parent = nullptr);
};

// Items against their safety stock.
class Tfrm_SafeQtyQry : public ui::ListForm {
    Q_OBJECT
public:
    Tfrm_SafeQtyQry(TdmUpdata& dm, QWidget* parent = nullptr);
    void BitBtn1Click();
    QCheckBox* chkShort = nullptr; // 只取安全库存不足物料(选)
    QLineEdit* edtItem = nullptr;
    QToolButton* BitBtn1 = nullptr;

private:
    TdmUpdata& dm_;
};

void RegisterPeriodStockForms(FormRegistry& registry);

} // namespace tarn::inventory
