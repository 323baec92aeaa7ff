// The three smaller personnel forms: the HR departments (TfrmHR_dept, menu code HRDEPTINF),
// the six HR code lists (TfrmHROTHINF, HROTHINF) and the employee query with its export
// (Tfrm_HRPSQRY, HRPSQRY). Their data work is THRDeptData's, THRCodesData's and
// THRQueryData's.
#pragma once
#include "basedata/personnel/THRCodesData.h"
#include "basedata/personnel/THRPersonData.h"
#include "platform/ui/KitForm.h"

class QCloseEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace tarn { class TdmUpdata; }
namespace tarn::ui { class DataSetModel; class GridView; class RowNavigator; }

namespace tarn::basedata {


// 人事部门信息: all HR departments in a grid with its navigator; each row is written when it
// is left or posted, a deletion at once. Without the edit right the grid only shows.
class TfrmHR_dept : public ui::KitForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "HRDEPTINF";
    static constexpr const char* ClassName = "TfrmHR_dept";

    explicit TfrmHR_dept(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmHR_dept() override;

    THRDeptData& Data() { return data_; }

    ui::GridView* Grid1 = nullptr;
    ui::DataSetModel* model = nullptr;
    ui::RowNavigator* DBNavigator1 = nullptr;
    QPushButton* btnClose = nullptr;

private:
    THRDeptData data_;
};

// 人事代码维护: one page per HR code list (学历, 分部维护, 分组维护, 职位, 级别, 宿舍), each with
// its codes and comments and "新建", "保存", "删除"; the first page also has "退出".
// Changing the page writes the row being edited first (with its own list); a row that cannot
// be written keeps its page. Without the edit right the lists only show.
class TfrmHROTHINF : public ui::KitForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "HROTHINF";
    static constexpr const char* ClassName = "TfrmHROTHINF";

    explicit TfrmHROTHINF(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmHROTHINF() override;

    THRCodesData& Data() { return data_; }

    // The handlers of the buttons and of a page change (tests call them as a click would).
    void btnNewClick();
    void btnSaveClick();
    void btnDelClick();
    void PageControl1Change(int index);

    QTabWidget* PageControl1 = nullptr;
    ui::GridView* Grid1 = nullptr;
    ui::DataSetModel* model = nullptr;
    QPushButton* btnNew = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnDel = nullptr;
    QPushButton* btnExit = nullptr;

private:
    THRCodesData data_;
    ui::RowNavigator* navigator_ = nullptr;
    QWidget* listPanel_ = nullptr;
    int shownPage_ = 0;
};

// 人员信息查询: the employees by name, those who left included; "输出" hands the grid to the
// export dialog.
class Tfrm_HRPSQRY : public ui::KitForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "HRPSQRY";
    static constexpr const char* ClassName = "Tfrm_HRPSQRY";

    explicit Tfrm_HRPSQRY(TdmUpdata& dm, QWidget* parent = nullptr);
    ~Tfrm_HRPSQRY() override;

    THRQueryData& Data() { return data_; }
    void btnQueryClick();
    void btnOutClick();

    QLineEdit* edtName = nullptr;
    QPushButton* btnQuery = nullptr;
    QPushButton* btnOut = nullptr;
    QPushButton* btnExit = nullptr;
    ui::GridView* Grid1 = nullptr;
    ui::DataSetModel* model = nullptr;

private:
    THRQueryData data_;
};

} // namespace tarn::basedata
