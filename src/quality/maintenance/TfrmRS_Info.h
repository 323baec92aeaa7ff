// The equipment register: the category tree tv1 over RESOURCE_type, the resources of the
// chosen category in Grid1 with the kit's navigator and "关闭", and below them the pages of
// the current resource ("基本信息", "标准操作规程", "检验规程", "说明").
#pragma once
#include "platform/ui/TreeGridForm.h"
#include "quality/maintenance/MaintenanceService.h"
#include <optional>

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;

namespace tarn { class TdmUpdata; }
namespace tarn::ui { class RowInspector; class RowNavigator; }

namespace tarn::quality {

inline constexpr char ResourceInfoCode[] = "RS9010";

class TfrmRS_Info : public ui::TreeGridForm {
    Q_OBJECT
public:
    explicit TfrmRS_Info(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmRS_Info() override;

    ResourceRegister& Register() { return data_; }
    int CurrentRow() const;
    int CurrentCategory() const;

    // Handlers (tests call them as a click would).
    void tv1NewBigClick();                // "新建同级类别"
    void tv1NewMidClick();                // "新建子类别"
    void N1Click();                       // "删除类别"
    void tv1Edited(const QString& label); // the chosen category renamed
    void edtItemCodeExit();               // a typed code goes into the row
    void BitBtn2Click();                  // "关闭"

    ui::CategoryTreeView* tv1 = nullptr;
    ui::GridView* Grid1 = nullptr;
    ui::RowNavigator* DBNavigator1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QLineEdit* edtItemCode = nullptr;
    ui::RowInspector* inspector = nullptr;
    ui::RowInspector* sopInspector = nullptr;
    ui::RowInspector* checkInspector = nullptr;
    ui::RowInspector* commentInspector = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction *tv1NewBig = nullptr, *tv1NewMid = nullptr, *N1 = nullptr;

protected:
    void currentNodeChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void reloadRows() override;
    // The close rule, and what PostPending writes beside it: a refusal keeps the form open.
    bool mayClose() override;

private:
    void BuildPages();
    void RowEntered(int row);
    // What the inspectors hold is written; false when a value was refused (said).
    bool AcceptPending();
    bool PostPending();
    void ShowRows(int row);
    void NewCategoryUnder(std::optional<int> parent, const char* promptKey, bool child);
    QList<ui::RowInspector*> Inspectors() const;

    TdmUpdata& dm_;
    ResourceRegister data_;
};

} // namespace tarn::quality
