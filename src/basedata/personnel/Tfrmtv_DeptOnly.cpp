/*
 * Builds the department tree beside a page control and reads the tree level by level as nodes are
 * selected. Construction loads the top level, or queues the window's close when the table is
 * empty. After that a change of node reads that node's children if needed and then announces the
 * node's key. Derived windows hook into tvDeptChange and rely on a node's key being its department
 * number, with 0 standing for no department.
 */
#include "basedata/personnel/Tfrmtv_DeptOnly.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include <QBoxLayout>
#include <QCloseEvent>
#include <QSplitter>
#include <QTabWidget>

namespace tarn::basedata {

static_assert(ui::CategoryTreeModel::KeyRole == TdmUpdata::TreeKeyRole, "the tree keeps the department in the tree key role");

// The base is handed deptData_ before that member is constructed, so during its own construction
// it may keep the reference but not use the object.
Tfrmtv_DeptOnly::Tfrmtv_DeptOnly(TdmUpdata& dm, QWidget* parent)
    : ui::TreeGridForm(FormContextOf(dm), deptData_, parent), dm_(dm), deptData_(dm)
{
    setObjectName(QStringLiteral("frmtv_DeptOnly"));
    Splitter1 = splitter();
    Splitter1->setObjectName(QStringLiteral("Splitter1"));

    // The tree on its panel at the left.
    tvDept = tree();
    tvDept->setObjectName(QStringLiteral("tvDept"));
    Paneladd1 = new QWidget(this);
    Paneladd1->setObjectName(QStringLiteral("Paneladd1"));
    auto* panelLayout = new QVBoxLayout(Paneladd1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    // The splitter takes the panel in place of the tree at index 0 and leaves the tree without a
    // parent. The panel's layout adopts it in the next line, and show() is needed because the
    // change of parent hides it.
    Splitter1->replaceWidget(0, Paneladd1);
    panelLayout->addWidget(tvDept);
    tvDept->show();
    tvDept->setIndentation(19);
    tvDept->setSelectionBehavior(QAbstractItemView::SelectRows);
    tvDept->setSelectionMode(QAbstractItemView::SingleSelection);
    tvDept->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Read only: departments are kept by the user administration. Drops only when a derived
    // window asks for them.
    tvDept->setDragEnabled(false);
    tvDept->setAcceptDrops(false);
    tvDept->viewport()->setAcceptDrops(false);
    tvDept->setAcceptedMimeTypes({});

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new QWidget(PageControl1);
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    PageControl1->addTab(TabSheet1, QStringLiteral("TabSheet1"));
    setContentWidget(PageControl1);
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    // At the design width this gives 236 to the tree and 764 to the pages; with the stretch
    // factors above, extra width goes to the pages.
    Splitter1->setSizes({TreeWidth, DesignWidth - TreeWidth});

    connect(tvDept, &ui::CategoryTreeView::dropped, this,
            [this](const QModelIndex& target, const QMimeData* mime) {
                // A drop beside the nodes has no valid target and is ignored, since DeptOf would
                // report it as department 0.
                if (target.isValid())
                    emit deptDropped(DeptOf(target), mime);
            });

    resize(DesignWidth, DesignHeight);
    // The derived part does not exist yet: a node selected during this call reaches the
    // tvDeptChange of this class, not an override.
    FormCreate();
}

Tfrmtv_DeptOnly::~Tfrmtv_DeptOnly() = default;

void Tfrmtv_DeptOnly::FormCreate()
{
    deptData_.SetTreeTable(QStringLiteral("dept"));
    // A count that failed has shown its own message; the tree is read all the same.
    if (deptData_.IsTableEmpty() == 1) {
        dm_.ShowMsg(QString::fromLatin1(TDeptTreeData::Section), QStringLiteral("MSG01"));
        // Queued, because the constructors are still running; the close comes with the event loop,
        // and opened_ stays false for the derived window to test.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    opened_ = true;
    LoadDeptLevel(true);
    CenterOnScreen();
}

void Tfrmtv_DeptOnly::LoadDeptLevel(bool topLevel)
{
    if (topLevel) {
        guarded([this] { treeModel()->loadRoots(); });
        return;
    }
    loadNodeChildren(tvDept->currentIndex());
}

void Tfrmtv_DeptOnly::currentNodeChanged(const QModelIndex& current, const QModelIndex&)
{
    // The children are read before the signal goes out, so its receivers find them in the tree.
    tvDeptChange(current);
    emit nodeChosen(treeModel()->keyOf(current));
}

void Tfrmtv_DeptOnly::tvDeptChange(const QModelIndex& node)
{
    // LoadDeptLevel reads the children of the tree's current index, not of this parameter, so node
    // must be the current node here.
    if (node.isValid() && StateIndex(node) == 1)
        LoadDeptLevel(false);
}

int Tfrmtv_DeptOnly::DeptOf(const QModelIndex& node) const
{
    const QVariant key = treeModel()->keyOf(node);
    return key.isNull() ? 0 : key.toInt();
}

int Tfrmtv_DeptOnly::SelectedDeptID() const
{
    return DeptOf(tvDept->currentIndex());
}

int Tfrmtv_DeptOnly::StateIndex(const QModelIndex& node) const
{
    return treeModel()->isLoaded(node) ? 0 : 1;
}

QModelIndex Tfrmtv_DeptOnly::NodeOf(int deptId) const
{
    return treeModel()->find(deptId);
}

bool Tfrmtv_DeptOnly::SelectDept(int deptId)
{
    return selectNode(deptId);
}

void Tfrmtv_DeptOnly::AcceptDrops(const QStringList& mimeTypes)
{
    tvDept->setAcceptedMimeTypes(mimeTypes);
    const bool any = !mimeTypes.isEmpty();
    tvDept->setAcceptDrops(any);
    tvDept->viewport()->setAcceptDrops(any);
}

} // namespace tarn::basedata
