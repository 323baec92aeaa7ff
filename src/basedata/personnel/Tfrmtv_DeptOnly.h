// Tfrmtv_DeptOnly: the base window of every function that works per department (equipment,
// calendars, operators, and department windows of inventory and quality). On the left the
// department tree tvDept (Paneladd1, 236 wide), read level by level from table dept; on the
// right, behind Splitter1, the page control PageControl1 whose pages (TabSheet1 to begin
// with) the derived window fills with the data of the selected department. Design size
// 1000 x 640, centred. The window is never opened by itself; the data work is TDeptTreeData's.
//
// What a derived window does:
// - its constructor runs after this one, which has done FormCreate: when Opened() is false
//   the departments table is empty, the window closes as soon as it can, and the derived
//   window opens none of its lists; it calls Rescale() at the end of its construction;
// - it overrides tvDeptChange, calls Tfrmtv_DeptOnly::tvDeptChange first (the node's children
//   are read then), and takes the department from SelectedDeptID() (the node's key, in the
//   tree key role TdmUpdata::TreeKeyRole);
// - its lists are saved by the close rule every form has (what is typed, the rows its
//   navigators hold; a refused save keeps the window open); FormClose is its clean-up after;
// - for drag and drop onto the tree it calls AcceptDrops with its mime types and handles
//   deptDropped, which names the department of the node under the drop.
#pragma once
#include "basedata/personnel/TDeptTreeData.h"
#include "platform/ui/TreeGridForm.h"
#include <QMimeData>
#include <QStringList>

class QCloseEvent;
class QSplitter;
class QTabWidget;

namespace tarn { class TdmUpdata; }

namespace tarn::basedata {

class Tfrmtv_DeptOnly : public ui::TreeGridForm {
    Q_OBJECT
public:
    static constexpr int DesignWidth = 1000;
    static constexpr int DesignHeight = 640;
    static constexpr int TreeWidth = 236;

    explicit Tfrmtv_DeptOnly(TdmUpdata& dm, QWidget* parent = nullptr);
    ~Tfrmtv_DeptOnly() override;

    TdmUpdata& Dm() const { return dm_; }
    TDeptTreeData& DeptTree() { return deptData_; }
    // The table the tree is read from: "dept".
    const QString& TreeTable() const { return deptData_.TreeTable(); }

    // FormCreate found departments (otherwise the window is closing).
    bool Opened() const { return opened_; }
    // The department of the selected node, of a node; 0 for none.
    int SelectedDeptID() const;
    int DeptOf(const QModelIndex& node) const;
    // 1 while the node's sub-departments are not read yet, 0 once they are.
    int StateIndex(const QModelIndex& node) const;
    // The node of a department among those read so far.
    QModelIndex NodeOf(int deptId) const;
    // Selects the node of a department read so far, as a click would; false when not shown.
    bool SelectDept(int deptId);

    // Drops of these kinds are taken on the tree's nodes (deptDropped tells of each one).
    void AcceptDrops(const QStringList& mimeTypes);

    QWidget* Paneladd1 = nullptr;
    ui::CategoryTreeView* tvDept = nullptr;
    QSplitter* Splitter1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;

signals:
    // Something was dropped onto the node of a department (whatever the rights: the derived
    // window decides what a drop may do).
    void deptDropped(int deptId, const QMimeData* mime);

protected:
    // One more level of the tree: the top level (topLevel), else the children of the
    // selected node.
    void LoadDeptLevel(bool topLevel);
    // Another node was selected: the first selection of a node reads its sub-departments.
    virtual void tvDeptChange(const QModelIndex& node);
    // The window closes (and is freed by its host), its rows saved by the close rule: what a
    // derived window cleans up then. Nothing here.
    virtual void FormClose() {}

    void whenClosing() override { FormClose(); }
    void currentNodeChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void FormCreate();

    TdmUpdata& dm_;
    TDeptTreeData deptData_;
    bool opened_ = false;
};

} // namespace tarn::basedata
