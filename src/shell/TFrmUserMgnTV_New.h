// The user, department and rights administration window: the department tree on the left,
// and the pages of the selected department's data, its rights and its operators. The data
// work is TUserAdmin's; the handlers keep the names of the window's controls and events.
#pragma once
#include "shell/AdminForms.h"
#include <QTableView>
#include <QTreeView>
#include <QWidget>
#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QMimeData;
class QPushButton;
class QStandardItem;
class QStandardItemModel;
class QTabWidget;
class QToolButton;

namespace tarn {

class TUserAdmin;
namespace ui { class DataSetModel; class RowInspector; }

// Mime types of the two drags the tree accepts.
inline constexpr char DeptMimeType[] = "application/x-tarn-dept";
inline constexpr char OperatorMimeType[] = "application/x-tarn-operator";

// The department tree: drags a department, accepts a department or an operator dropped on a
// department node. The form decides what a drop does.
class DeptTreeView : public QTreeView {
    Q_OBJECT
public:
    using QTreeView::QTreeView;
signals:
    void dropped(const QModelIndex& target, const QMimeData* mime);
protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

// The operator grid: once armed (double click), drags the current operator.
class OperatorGridView : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;
    // The ID of the operator a drag carries, 0 when none.
    std::function<int()> currentOperatorId;
protected:
    void startDrag(Qt::DropActions supportedActions) override;
};

class TFrmUserMgnTV_New : public QWidget {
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
    void tv1Change(const QModelIndex& current, const QModelIndex& previous);
    void GInsertClick();
    void GChangeClick();
    void DdeleteClick();
    // A drop on a department node: a department is moved under it, an operator into it.
    void tv1DragDrop(const QModelIndex& target, const QMimeData* mime);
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
    DeptTreeView* tv1 = nullptr;
    QTabWidget* pages = nullptr;
    QWidget* tabDept = nullptr;
    QWidget* TabMenu = nullptr;
    QWidget* tabOperaor = nullptr;
    ui::RowInspector* inspDept = nullptr;
    QTableView* gridRights = nullptr;
    QTableView* gridMenu = nullptr;
    OperatorGridView* Grid1 = nullptr;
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
    // FormClose: what is still being typed is written before the window goes.
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void BuildWidgets();
    void ApplyEditRight();
    // Fills the roots (parent null) or the children of a node; marks the node loaded.
    void LoadDeptNodes(QStandardItem* parent);
    QStandardItem* NewDeptItem(int id, const QString& text, bool loaded) const;
    void ReloadRights(const QString& selectWorkNum = {});
    void ReloadOperators(int selectId = 0);
    void ShowOperatorRow();
    bool WriteOperators();
    bool LeaveOperatorRow();
    void MoveOperatorCursor(int row);
    // Runs a handler body; a database error is shown to the operator.
    void Guarded(const std::function<void()>& body);

    TdmUpdata& dm_;
    std::unique_ptr<TUserAdmin> admin_;
    GridExportHandler exporter_;
    bool canEdit_ = false;
    QStandardItemModel* deptModel_ = nullptr;
    ui::DataSetModel* rightsModel_ = nullptr;
    ui::DataSetModel* menuModel_ = nullptr;
    ui::DataSetModel* detailModel_ = nullptr;
    bool reverting_ = false; // a refused cursor move is being undone
};

} // namespace tarn
