// The item maintenance form (menu ITEMSETUP, a sized window): the code edit edtInput with
// "查询" and "退出", the item list found by code, and the pages "基本信息", "库存属性",
// "计划属性" (inspectors over the item row), "ITEM检验特征" (the item's inspection
// characteristics, the item master's page with a field inspector) and "可替代项目" (its substitute items, with a
// navigator). It edits existing items only. Without the edit right every page is read-only,
// the navigators are disabled and so is the item list. The data work is TItemTechData.
#pragma once
#include "basedata/items/TItemTechData.h"
#include "platform/ui/KitForm.h"
#include <functional>

class QLineEdit;
class QPushButton;
class QTabWidget;

namespace tarn {

class TdmUpdata;
namespace ui { class DataSetModel; class GridView; class RowInspector; class RowNavigator; }

namespace basedata {

class TItemInspectionPage;

class TfrmItemTech_2 : public ui::KitForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "ITEMSETUP";
    static constexpr const char* ClassName = "TfrmItemTech_2";

    TfrmItemTech_2(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmItemTech_2() override;

    TItemTechData& Data() { return data_; }
    // The item row the list's cursor is on (-1: none).
    int CurrentRow() const;
    // Moves the list's cursor as a click would (the row left is written first).
    void ChooseRow(int row);

    void BitBtn2Click(); // "查询"
    void BitBtn1Click(); // "退出"
    // A value of an inspector was changed by the operator (the editor was left).
    void FieldEdited(ui::RowInspector* from, const QString& field);
    // The substitute of a row chosen from the item look-up (as the look-up does).
    void SubstituteChosen(int row, qint64 itemId);

    QLineEdit* edtInput = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    ui::GridView* Grid1 = nullptr;
    ui::DataSetModel* ItemModel = nullptr;
    ui::RowNavigator* ItemNavigator = nullptr; // moves and writes the item rows; not shown
    QTabWidget* PageControl1 = nullptr;
    ui::RowInspector* inspBase = nullptr;
    ui::RowInspector* inspInv = nullptr;
    ui::RowInspector* inspPlan = nullptr;
    ui::RowInspector* inspFinance = nullptr;
    TItemInspectionPage* tsCheck = nullptr;
    ui::RowInspector* inspCheck = nullptr; // the current characteristic
    ui::GridView* GridReplace = nullptr;
    ui::DataSetModel* ReplaceModel = nullptr;
    ui::RowNavigator* ReplaceNavigator = nullptr;

protected:
    // What is pending is written; one that could not be asks (MSG14) whether to close anyway.
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    QList<ui::RowInspector*> Inspectors() const;
    bool RowEntered(int row);
    void ShowRow(int row);
    void LockUnits();
    void ShowDescriptionHint();
    bool Guarded(const std::function<void()>& work);
    // Writes what the form holds; false when something could not be written (told).
    bool WritePending();

    TdmUpdata& dm_;
    TItemTechData data_;
    bool canEdit_ = false;
    qint64 shownItem_ = -1;
    QString mapNoOld_;
};

} // namespace basedata
} // namespace tarn
