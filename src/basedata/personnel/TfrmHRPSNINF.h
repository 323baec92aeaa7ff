// 人员信息维护 (menu code HRPSNINF): the employees found by name in a read-only list, the
// current one on three pages of field inspectors (基本信息, 就职信息, 联系信息), kept with
// 新建, 保存 and 放弃; with the add right also the import from a workbook (sbtnIns) and the
// deletion (btnDel). Nothing is written before "保存". The data work is THRPersonData's.
#pragma once
#include "basedata/personnel/THRPersonData.h"
#include "platform/ui/KitForm.h"
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace tarn { class TdmUpdata; }
namespace tarn::ui { class DataSetModel; class GridView; class RowInspector; }

namespace tarn::basedata {

class TfrmHRPSNINF : public ui::KitForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "HRPSNINF";
    static constexpr const char* ClassName = "TfrmHRPSNINF";

    explicit TfrmHRPSNINF(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmHRPSNINF() override;

    TdmUpdata& Dm() const { return dm_; }
    THRPersonData& Data() { return data_; }

    // The buttons' handlers (tests and the import call them as a click would).
    void btnQueryClick();    // 查询
    void btnNewClick();      // 新建: the new employee becomes the current row
    bool btnSaveClick();     // 保存: false when nothing could be written
    void btnCancelClick();   // 放弃
    void btnDelClick();      // 删除当前员工
    void sbtnInsClick();     // 使用EXCEL导入
    // Reads the choices of a look-up field again (the HR departments, an HR code list), as
    // when the field is entered.
    void OpenTypeList(const QString& field);
    // Shows the list as it is in the data object, with the cursor on that row.
    void ShowList(int row);

    int CurrentRow() const;
    ui::RowInspector* InspectorOf(const QString& field) const;

    QLabel* lblCap = nullptr;
    QLineEdit* edtInput = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QPushButton* btnQuery = nullptr;
    QPushButton* btnExit = nullptr;
    QPushButton* btnNew = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* sbtnIns = nullptr;
    QPushButton* btnDel = nullptr;
    ui::GridView* Grid1 = nullptr;
    ui::DataSetModel* listModel = nullptr;
    QTabWidget* PageControl1 = nullptr;
    ui::RowInspector* inspBase = nullptr;
    ui::RowInspector* inspJob = nullptr;
    ui::RowInspector* inspContact = nullptr;

    // Nothing reaches the database before "保存": what the inspectors hold typed or written is
    // dropped by the close, which asks first (FormKit MSG_EscapeDrops), whatever closes the form
    // (退出, the tab's close); no keeps it open with the work. As the program ends (its question
    // named the form) it is dropped unasked.
    bool mayClose() override;
    bool asksOnClose() override;
    QString droppedOnClose() override { return {}; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void Bind(int row);
    void CommitEditors();
    QList<ui::RowInspector*> Inspectors() const;

    TdmUpdata& dm_;
    THRPersonData data_;
};

} // namespace tarn::basedata
