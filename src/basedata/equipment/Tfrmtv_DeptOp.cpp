/*
 * Shows the operators of the department picked in the tree and moves one to another department by
 * drag and drop. Changes of selection, filter or department take the same path: post the pending
 * edit, let data_ change its rows inside guarded, then reload through the navigator. A drag hands
 * its operator over through data_, so the drop needs only the target department; the MIME type is
 * what the tree is told to accept.
 */
#include "basedata/equipment/Tfrmtv_DeptOp.h"
#include "platform/ui/RowNavigator.h"
#include "basedata/equipment/TEquipOperatorsPage.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tarn::basedata {

namespace {

// The operator rows; a drag (the grid drags while "移动人员（选）" is ticked) remembers the
// operator.
class OperatorModel : public ui::DataSetModel {
public:
    OperatorModel(TDeptOpData& data, QObject* parent) : ui::DataSetModel(parent), data_(data) {}

    QStringList mimeTypes() const override { return {QString::fromLatin1(Tfrmtv_DeptOp::OperatorMime)}; }
    QMimeData* mimeData(const QModelIndexList& indexes) const override
    {
        if (indexes.isEmpty())
            return nullptr;
        // This must run before the payload is built, since DragOperatorID is read back from data_
        // below; operator 42 travels as the text "42".
        data_.Grid1StartDrag(indexes.first().row());
        auto* mime = new QMimeData;
        mime->setData(QString::fromLatin1(Tfrmtv_DeptOp::OperatorMime), QByteArray::number(data_.DragOperatorID()));
        return mime;
    }

private:
    TDeptOpData& data_;
};

} // namespace

Tfrmtv_DeptOp::Tfrmtv_DeptOp(TdmUpdata& dm, QWidget* parent)
    : Tfrmtv_DeptOnly(dm, parent), data_(dm, TDeptOpData::Mode::Department)
{
    setObjectName(QStringLiteral("frmtv_DeptOp"));
    setWindowTitle(QStringLiteral("设备操作人员"));
    // Leaving here keeps the grid, navigator and check boxes null, which is why tvDeptChange tests
    // DBNavigator1.
    if (!Opened())
        return;
    guarded([this] { data_.Open(); });
    tvDept->setToolTip(QStringLiteral("人员所属部门"));
    PageControl1->setTabText(0, QStringLiteral("操作人员维护"));

    auto* layout = new QVBoxLayout(TabSheet1);
    layout->setContentsMargins(2, 2, 2, 2);
    model = new OperatorModel(data_, this);
    const ui::RowEditor editor = NewOperatorEditor(TabSheet1, "Grid1", "DBNavigator1", model, data_, dm);
    Grid1 = editor.grid;
    DBNavigator1 = editor.navigator;
    Grid1->setToolTip(QStringLiteral("一个员工只属于一个部门，否则不能保存！"));
    Grid1->setDragDropMode(QAbstractItemView::DragOnly);
    layout->addWidget(Grid1, 1);

    auto* bar = new QHBoxLayout;
    bar->addWidget(DBNavigator1);
    CheckBox1 = new QCheckBox(QStringLiteral("移动人员（选）"), TabSheet1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    ckb_all = new QCheckBox(QStringLiteral("全部人员(选)"), TabSheet1);
    ckb_all->setObjectName(QStringLiteral("ckb_all"));
    ckb_all->setToolTip(QStringLiteral("是否显示全部人员"));
    bar->addWidget(CheckBox1);
    bar->addWidget(ckb_all);
    bar->addStretch(1);
    layout->addLayout(bar);

    editor.setEditable(data_.CanEdit());

    connect(CheckBox1, &QCheckBox::toggled, this, &Tfrmtv_DeptOp::CheckBox1Click);
    connect(ckb_all, &QCheckBox::toggled, this, &Tfrmtv_DeptOp::ckb_allClick);
    AcceptDrops({QString::fromLatin1(OperatorMime)});
    connect(this, &Tfrmtv_DeptOnly::deptDropped, this, [this](int deptId, const QMimeData*) { tvDeptDragDrop(deptId); });
    // DragOnly above has switched dragging on, and an unticked box emits no toggled signal at
    // start, so dragging is switched off here by hand.
    CheckBox1Click(false);
    DBNavigator1->Reload(0);
    Rescale();
}

Tfrmtv_DeptOp::~Tfrmtv_DeptOp() = default;

void Tfrmtv_DeptOp::tvDeptChange(const QModelIndex& node)
{
    Tfrmtv_DeptOnly::tvDeptChange(node);
    PageControl1->show();
    if (!node.isValid() || !DBNavigator1)
        return;
    // The pending edit belongs to the rows of the previous department, so it is posted before
    // data_ replaces them.
    DBNavigator1->PostPending();
    guarded([this] { data_.tvDeptChange(SelectedDeptID()); });
    // Unticking would otherwise fire ckb_allClick(false) and load the rows a second time.
    const QSignalBlocker block(ckb_all);
    ckb_all->setChecked(false);
    DBNavigator1->Reload(0);
}

void Tfrmtv_DeptOp::ckb_allClick(bool checked)
{
    // Id 0 means that no department is selected; the rows then stay as they are.
    if (SelectedDeptID() == 0)
        return;
    DBNavigator1->PostPending();
    guarded([&] { data_.ckb_allClick(checked); });
    DBNavigator1->Reload(0);
}

void Tfrmtv_DeptOp::CheckBox1Click(bool checked)
{
    Grid1->setDragEnabled(checked);
}

void Tfrmtv_DeptOp::Grid1StartDrag()
{
    data_.Grid1StartDrag(Grid1->currentSourceRow());
}

void Tfrmtv_DeptOp::tvDeptDragDrop(int deptId)
{
    if (!CheckBox1->isChecked())
        return;
    DBNavigator1->PostPending();
    // Stays false unless data_ reports a move, so a refused drop leaves the grid and its current
    // row untouched.
    bool moved = false;
    guarded([&] { moved = data_.tvDeptDragDrop(deptId); });
    if (moved)
        DBNavigator1->Reload(0);
}


} // namespace tarn::basedata
