// The user, department and rights administration window: the department tree on the left,
// and the pages of the selected department's data, its rights and its operators. A tree +
// grid form of the kit: the tree read level by level, the operators of the chosen department
// as the grid, departments and operators moved by drag. The data work is TUserAdmin's; the
// handlers keep the names of the window's controls and events.
#pragma once
#include "platform/ui/TreeGridForm.h"
#include "shell/AdminForms.h"
#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QMimeData;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace tarn {

class TUserAdmin;
namespace ui { class DataSetModel; class GridView; class RowInspector; }

// Mime types of the two drags the tree accepts.
inline constexpr char DeptMimeType[] = "application/x-tarn-dept";
inline constexpr char OperatorMimeType[] = "application/x-tarn-operator";

// The departments as the tree + grid base sees them: the tree read level by level, the
// operators of the chosen department as its rows, and the two drags.
class TUserAdminTree : public ui::TreeGridData {
public:
    // showAll: whether the operator list shows every operator.
    TUserAdminTree(TUserAdmin& admin, std::function<bool()> showAll) : admin_(admin), showAll_(std::move(showAll)) {}
    std::vector<ui::CategoryNode> childNodes(const QVariant& parentKey) override;
    db::DataSet& rows() override;
    void loadRows(const QVariant& deptId) override;
    // Writes what is pending first; refused while the row being left breaks a rule.
    bool moveRows(const QVariantList& operatorIds, const QVariant& deptId) override;
    bool moveNode(const QVariant& deptId, const QVariant& targetId) override;

private:
    TUserAdmin& admin_;
    std::function<bool()> showAll_;
};

class TFrmUserMgnTV_New : public ui::TreeGridForm {
    Q_OBJECT
public:
    explicit TFrmUserMgnTV_New(TdmUpdata& dm, QWidget* parent = nullptr, GridExportHandler exporter = {});
    ~TFrmUserMgnTV_New() override;

    TUserAdmin& Admin() { return *admin_; }
    bool CanEdit() const { return canEdit_; }

    // The selected department's ID (0 when none) and its node text.
    int CurrentDeptID() const;
    QString CurrentNodeText() const;
    // The tree node of a department among the loaded nodes.
    QModelIndex FindDeptNode(int deptId) const;
    bool SelectDept(int deptId);

    // The current operator's list row, -1 when none; moving honours the customer/vendor rule.
    int CurrentOperatorRow() const;
    bool SelectOperatorRow(int row);

    // --- Handlers ------------------------------------------------------------------------
    void GInsertClick();
    void GChangeClick();
    void DdeleteClick();
    // A drop on a department node: a department is moved under it, an operator into it.
    void tv1DragDrop(const QModelIndex& target, const QMimeData* mime);
    // Another department chosen; the customer/vendor rule of the operator row being left
    // keeps the selection.
    void tv1Change(const QModelIndex& current, const QModelIndex& previous);
    void edtcodeExit();
    void cdsDeptAfterPost();
    void InsertOperatorClick();
    void DeleteOperatorClick();
    void PostOperatorClick();
    void Grid1DblClick();
    void ckbShowAllClick();
    void BitBtn1Click();
    void spbnAddClick();
    void spbnDelClick();
    void spbnAddAllClick();
    void spbnDelAllClick();
    void btnEditAllClick();
    void btnEditNoClick();
    void btnOutAllClick();

    // Controls, named as in the window's design (tests drive them).
    ui::CategoryTreeView* tv1 = nullptr;
    QTabWidget* pages = nullptr;
    QWidget* tabDept = nullptr;
    QWidget* TabMenu = nullptr;
    QWidget* tabOperaor = nullptr;
    ui::RowInspector* inspDept = nullptr;
    ui::GridView* gridRights = nullptr;
    ui::GridView* gridMenu = nullptr;
    ui::GridView* Grid1 = nullptr;
    ui::RowInspector* inspDetail = nullptr;
    QCheckBox* ckbShowAll = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QToolButton* spbnAdd = nullptr;
    QToolButton* spbnDel = nullptr;
    QToolButton* spbnAddAll = nullptr;
    QToolButton* spbnDelAll = nullptr;
    QToolButton* btnEditAll = nullptr;
    QToolButton* btnEditNo = nullptr;
    QToolButton* btnOutAll = nullptr;
    QList<QToolButton*> navigator; // first, prior, next, last, insert, delete, post
    QMenu* treeMenu = nullptr;
    QAction* GInsert = nullptr;
    QAction* GChange = nullptr;
    QAction* Ddelete = nullptr;

protected:
    // FormClose, once the close rule wrote what is still typed (a refused field keeps the
    // window open): the operators and the rights are saved.
    void whenClosing() override;
    void currentNodeChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void reloadRows() override;

private:
    void FormCreate();
    void BuildWidgets();
    void ApplyEditRight();
    void ReloadRights(const QString& selectWorkNum = {});
    void ReloadOperators(int selectId = 0);
    void ShowOperatorRow();
    bool WriteOperators();
    bool LeaveOperatorRow();
    void MoveOperatorCursor(int row);

    TdmUpdata& dm_;
    std::unique_ptr<TUserAdmin> admin_;
    TUserAdminTree tree_;
    GridExportHandler exporter_;
    bool canEdit_ = false;
    ui::DataSetModel* rightsModel_ = nullptr;
    ui::DataSetModel* menuModel_ = nullptr;
    ui::DataSetModel* detailModel_ = nullptr;
    bool reverting_ = false; // a refused cursor move is being undone
};

} // namespace tarn
