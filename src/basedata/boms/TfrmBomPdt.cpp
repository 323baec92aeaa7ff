/*
 * Runs the product data window: a tree of categories and item nodes on the left, and tabs on the
 * right that follow the selected node. Selection is the hub: tv1Change loads the chosen key into
 * data_, whose current category or node row then feeds the labels, memos, inspector, routing and
 * cost pages. Menu handlers take the selected node, hand the work to data_, commands_ or outputs_,
 * and refresh the view where the result changes it. FormCreate builds the widgets before the first
 * tree level is read. ApplyRights must follow each opening, because the handlers judge by the
 * rights it stores in the form.
 */
#include "basedata/boms/TfrmBomPdt.h"
#include "basedata/routings/TBomRoutingPage.h"
#include "basedata/boms/TPdtBomCommands.h"
#include "basedata/boms/TPdtBomOutputs.h"
#include "basedata/boms/TPdtCostPage.h"
#include "basedata/boms/TfrmBomSelectLoc.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/os/Operator.h"
#include "platform/ui/GridView.h"
#include "platform/ui/MemoEdit.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/RowInspector.h"
#include "shared/ShellServices.h"
#include "shared/TdmUpdata.h"
#include "shared/FormKit.h"
#include "shared/TGlobalParams.h"
#include <QAction>
#include <QBoxLayout>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTreeView>

namespace tarn::basedata {

namespace {

using PdtRow = ui::InspectorRow;
// Shared by the inspector and the DBMemo2 binding, so both name the table that TBomPdtData itself
// uses for nodes.
const QString PdtNodeTable = QString::fromLatin1(TBomPdtData::NodeTable);

// A made node stopped at for want of a routing: its routing page comes up.
void ShowRoutingWhenMissing(const TPdtBomCommands& commands, QTabWidget* pages, QWidget* routingPage)
{
    // Relies on RunNodeCommand having already moved the selection to the node the command stopped
    // at, so the tab's visibility speaks for that node. A node without a routing keeps the tab
    // hidden and the current page stays.
    if (commands.RoutingMissing() && pages->isTabVisible(pages->indexOf(routingPage)))
        pages->setCurrentWidget(routingPage);
}

QList<QPair<QString, QString>> PdtYesNo()
{
    return {{QStringLiteral("N"), QStringLiteral("No")}, {QStringLiteral("Y"), QStringLiteral("Yes")}};
}

// The order of this list is the order handed to the inspector. The first entry of each row is the
// field name, the second its caption, so a renamed field has to be changed here as well as in the
// lists and lookups that use the same name.
QList<PdtRow> PdtInspectorRows()
{
    QList<PdtRow> rows{
        PdtRow::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("物料编码"), true),
        PdtRow::text(QStringLiteral("NAME"), QStringLiteral("物料名称"), true),
        PdtRow::text(QStringLiteral("MAP_NO"), QStringLiteral("图号"), true),
        PdtRow::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格型号"), true),
        PdtRow::text(QStringLiteral("START_USE_DATE"), QStringLiteral("START_USE_DATE"), true),
        PdtRow::text(QStringLiteral("STOP_USE_DATE"), QStringLiteral("STOP_USE_DATE"), true),
        PdtRow::choice(QStringLiteral("ASSEMBLY_TYPE"), QStringLiteral("装配类型"),
                    {{QStringLiteral("M"), QStringLiteral("M")}, {QStringLiteral("E"), QStringLiteral("E")}}),
        PdtRow::text(QStringLiteral("COMPONENT_QUANTITY"), QStringLiteral("构件数量")),
        PdtRow::text(QStringLiteral("COMPONENT_YIELD_FACTOR"), QStringLiteral("产出因子")),
        PdtRow::text(QStringLiteral("PLANNING_FACTOR"), QStringLiteral("计划百分比")),
        PdtRow::text(QStringLiteral("PRODUCT_QTY"), QStringLiteral("产品基数")),
        PdtRow::text(QStringLiteral("QUANTITY_RELATED"), QStringLiteral("生产附加数量")),
        PdtRow::text(QStringLiteral("INV_ITEM_VERTION"), QStringLiteral("项目版本")),
        PdtRow::text(QStringLiteral("WIP_SingleTime"), QStringLiteral("单件加工时间(分)"), true),
        PdtRow::choice(QStringLiteral("OPTIONAL"), QStringLiteral("是否可选"), PdtYesNo()),
        PdtRow::text(QStringLiteral("MUTUALLY_EXCLUSIVE_OPTIONS"), QStringLiteral("互斥标志"), true),
        PdtRow::text(QStringLiteral("BOM_ITEM_TYPE"), QStringLiteral("清单项目类型"), true),
        PdtRow::text(QStringLiteral("INCLUDE_IN_COST_ROLLUP"), QStringLiteral("计入成本累加中"), true),
        PdtRow::text(QStringLiteral("CHECK_ATP"), QStringLiteral("ATP检查"), true),
        PdtRow::text(QStringLiteral("LOW_QUANTITY"), QStringLiteral("最小数量"), true),
        PdtRow::text(QStringLiteral("HIGH_QUANTITY"), QStringLiteral("最多数量"), true),
    };
    // Adds four rows per offcut slot, twelve in total, by appending the slot number to a fixed
    // prefix. For n = 2 the fields are remaining_item_code_2, remaining_item_NAME_2,
    // remaining_item_UNIT_2 and remaining_item_qty_2, and the first caption reads "联产品或边角料2 编码".
    for (int n = 1; n <= 3; ++n) {
        const QString s = QString::number(n);
        rows << PdtRow::text(QStringLiteral("remaining_item_code_") + s, QStringLiteral("联产品或边角料") + s + QStringLiteral(" 编码"), true)
             << PdtRow::text(QStringLiteral("remaining_item_NAME_") + s, QStringLiteral("名称"), true)
             << PdtRow::text(QStringLiteral("remaining_item_UNIT_") + s, QStringLiteral("单位"), true)
             << PdtRow::text(QStringLiteral("remaining_item_qty_") + s, QStringLiteral("数量"));
    }
    rows << PdtRow::text(QStringLiteral("INV_ITEM_ID"), QStringLiteral("物料ID"));
    return rows;
}

// The tree with the drag of a product and its drop on a category handed to the form.
class PdtTree : public QTreeView {
public:
    PdtTree(TfrmBomPdt& form, QWidget* parent) : QTreeView(parent), form_(form) {}

protected:
    // The form decides first and remembers the dragged node in dragged_. When it refuses, the base
    // class is not called, so Qt starts no drag at all.
    void startDrag(Qt::DropActions actions) override
    {
        if (form_.tv1StartDrag(currentIndex()))
            QTreeView::startDrag(actions);
    }
    // Runs repeatedly while the mouse moves, so the answer follows the node under the cursor.
    // Drags from other widgets are ignored even over a valid target, because the form could not
    // tell which node they carry.
    void dragMoveEvent(QDragMoveEvent* event) override
    {
        if (event->source() == this && form_.tv1DragOver(indexAt(event->position().toPoint())))
            event->acceptProposedAction();
        else
            event->ignore();
    }
    // The base handler is skipped so that Qt does not insert copies of the dropped rows. Reporting
    // IgnoreAction back to the drag matters just as much: after a MoveAction the item view would
    // delete the source rows on its own, and the form would then work on a node that is going
    // away.
    void dropEvent(QDropEvent* event) override
    {
        // The form moves the node itself; the model is left alone.
        event->setDropAction(Qt::IgnoreAction);
        event->accept();
        if (event->source() == this)
            form_.tv1DragDrop(indexAt(event->position().toPoint()));
    }

private:
    // The tree calls back into the form on each drag event, so the form has to outlive it.
    TfrmBomPdt& form_;
};

} // namespace

TfrmBomPdt::TfrmBomPdt(TdmUpdata& dm, QWidget* parent)
    : TBomTreeForm(dm, "pgCtrl", parent), data_(dm), commands_(std::make_unique<TPdtBomCommands>(dm)),
      outputs_(std::make_unique<TPdtBomOutputs>(dm))
{
    setObjectName(QStringLiteral("frmBomPdt"));
    setWindowTitle(QStringLiteral("产品数据管理"));
    // Default answer is a modal dialog; as a std::function it can be replaced by a caller.
    // childFirst preselects the "below" choice, which the drop uses and adding a category does
    // not. An empty optional means cancelled, and callers treat an unset function the same way.
    askPlacement = [this](bool childFirst) -> std::optional<TBomPdtData::Placement> {
        TfrmBomSelectLoc dialog(dm_, this);
        if (childFirst)
            dialog.locSubrbn->setChecked(true);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.Below() ? TBomPdtData::Placement::Child : TBomPdtData::Placement::Sibling;
    };
    FormCreate();
}

// Defined here, where the command and output classes are complete types, because unique_ptr needs
// that to delete them.
TfrmBomPdt::~TfrmBomPdt() = default;

// The order matters: the tree and pages come first, then the data, because loading or selecting
// tree nodes can reach handlers that write into the labels, memos and pages.
void TfrmBomPdt::FormCreate()
{
    pgCtrl = Pages();
    BuildTree();
    TabMain = new QWidget(pgCtrl);
    TabMain->setObjectName(QStringLiteral("TabMain"));
    auto* mainForm = new QFormLayout(TabMain);
    lblCategoryName = new QLabel(TabMain);
    lblCategoryName->setObjectName(QStringLiteral("lblCategoryName"));
    // The row is fetched through a function on each use rather than held as a pointer, and null is
    // returned while no category row is loaded, so the memo then has nothing to edit.
    MainComment = AddMemo(TabMain, "MainComment", QStringLiteral("类别说明"),
                          {QString::fromLatin1(TBomPdtData::MainTable), QStringLiteral("COMMENT"),
                           [this] { return data_.CategoryRow().rowCount() > 0 ? &data_.CategoryRow() : nullptr; },
                           [this] { return data_.PostCategory(); }});
    mainForm->addRow(QStringLiteral("类别名称"), lblCategoryName);
    mainForm->addRow(QStringLiteral("类别说明"), MainComment);
    pgCtrl->addTab(TabMain, QStringLiteral("类别说明"));
    BuildDetailPage();
    BuildRoutingPages();
    LayOut(QStringLiteral("物料编码："), false, {320, 880}, QSize(1200, 720));

    // The root has to be ensured before the first level is read. A database error in either step
    // is shown and construction goes on, leaving a usable window with a tree that may be empty.
    try {
        data_.EnsureRoot();
        data_.LoadTreeLevel(*tvModel_, {}, true);
    } catch (const db::DbError& e) {
        ShowDbError(e);
    }
    const TGlobalParams& gp = dm_.GlobalParams();
    // This enables or disables the whole inspector by a global setting. ApplyRights separately
    // sets it read-only by the add right, so editing takes both.
    dataipBom->setEnabled(gp.GetSys104020());
    // The entry is hidden, not disabled, for this user id. ApplyCommandRights later sets only its
    // enabled state, so the hiding lasts.
    if (dm_.GlobalParams().GetUserID() == -2)
        BOM_del->setVisible(false);
    // Read before the first ShowPage, since ShowPage and ShowRouting both go by this flag.
    showCost_ = data_.ShowCost();
    ShowPage(TabDetail);
}

// The base class builds the tree widget, search box and popup menu; only then can the entries here
// be appended to PopupMenu1. The entries appear in the order they are added, with the output
// entries last.
void TfrmBomPdt::BuildTree()
{
    TBomTreeForm::BuildTree(new PdtTree(*this, nullptr), QStringLiteral("inv_items"), QStringLiteral("CODE"));
    btnPdtFind->setDefault(true);
    MenuItem1 = PopupMenu1->addAction(QStringLiteral("添加类别"));
    MenuItem7 = PopupMenu1->addAction(QStringLiteral("删除类别"));
    MenuItem5 = PopupMenu1->addAction(QStringLiteral("修改名称"));
    PopupMenu1->addSeparator();
    BOM_del = PopupMenu1->addAction(QStringLiteral("删除产品BOM"));
    connect(MenuItem1, &QAction::triggered, this, [this] { MenuItem1Click(); });
    connect(MenuItem5, &QAction::triggered, this, [this] { MenuItem5Click(); });
    connect(MenuItem7, &QAction::triggered, this, [this] { MenuItem7Click(); });
    connect(BOM_del, &QAction::triggered, this, [this] { BOM_delClick(); });
    PopupMenu1->addSeparator();
    MENU_CHECK = PopupMenu1->addAction(QStringLiteral("正确性检查"));
    N3 = PopupMenu1->addAction(QStringLiteral("启用(设置下层节点为分解标准)"));
    pdtBom_Stop = PopupMenu1->addAction(QStringLiteral("停用(停止使用此产品数据)"));
    bomstopAll = PopupMenu1->addAction(QStringLiteral("停用所有节点（慎用！）"));
    MenuItem_UpdateAll = PopupMenu1->addAction(QStringLiteral("刷新所有节点_关联分解信息"));
    PopupMenu1->addSeparator();
    N7 = PopupMenu1->addAction(QStringLiteral("计算加工件的标准工时"));
    connect(N7, &QAction::triggered, this, [this] { N7Click(); });
    connect(MENU_CHECK, &QAction::triggered, this, [this] { MENU_CHECKClick(); });
    connect(N3, &QAction::triggered, this, [this] { N3Click(); });
    connect(pdtBom_Stop, &QAction::triggered, this, [this] { pdtBom_StopClick(); });
    connect(bomstopAll, &QAction::triggered, this, [this] { bomstopAllClick(); });
    connect(MenuItem_UpdateAll, &QAction::triggered, this, [this] { MenuItem_UpdateAllClick(); });
    BuildOutputEntries();
}

void TfrmBomPdt::BuildDetailPage()
{
    TabDetail = new QWidget(pgCtrl);
    TabDetail->setObjectName(QStringLiteral("TabDetail"));
    auto* layout = new QVBoxLayout(TabDetail);
    layout->setContentsMargins(2, 2, 2, 2);
    lblItemType = new QLabel(TabDetail);
    lblItemType->setObjectName(QStringLiteral("lblItemType"));
    lbl_itemid = new QLabel(TabDetail);
    lbl_itemid->setObjectName(QStringLiteral("lbl_itemid"));
    lblBreakDown = new QLabel(TabDetail);
    lblBreakDown->setObjectName(QStringLiteral("lblBreakDown"));
    auto* header = new QHBoxLayout;
    header->addWidget(lblItemType);
    header->addStretch(1);
    header->addWidget(lblBreakDown);
    header->addWidget(new QLabel(QStringLiteral("物料ID："), TabDetail));
    header->addWidget(lbl_itemid);
    layout->addLayout(header);

    auto* split = new QSplitter(Qt::Horizontal, TabDetail);
    auto* scroll = new QScrollArea(split);
    scroll->setWidgetResizable(true);
    // The inspector edits the row of data_.Node() in place, and the last function posts it.
    // tv1Change therefore has to commit a pending cell before that row is replaced.
    BuildInspector(scroll, PdtInspectorRows(), PdtNodeTable,
                   {QStringLiteral("ASSEMBLY_TYPE"), QStringLiteral("BOM_ITEM_TYPE"), QStringLiteral("COMPONENT_YIELD_FACTOR"),
                    QStringLiteral("PLANNING_FACTOR"), QStringLiteral("MUTUALLY_EXCLUSIVE_OPTIONS"),
                    QStringLiteral("COMPONENT_QUANTITY")},
                   data_.Node(), [this] { return data_.PostNode(); });
    scroll->setWidget(dataipBom);
    split->addWidget(scroll);

    pgItem = new QTabWidget(split);
    pgItem->setObjectName(QStringLiteral("pgItem"));
    pgItem->addTab(BuildPicture(pgItem), QStringLiteral("物料图片"));
    auto* notes = new QWidget(pgItem);
    auto* notesForm = new QFormLayout(notes);
    lbl_bomID = new QLabel(notes);
    lbl_bomID->setObjectName(QStringLiteral("lbl_bomID"));
    // Bound to the same node row as the inspector, so both edits go out through PostNode. It
    // returns null without a current node or with an empty row, which covers the time before a
    // first selection.
    DBMemo2 = AddMemo(notes, "DBMemo2", QStringLiteral("产品注释"),
                      {PdtNodeTable, QStringLiteral("COMMENT"),
                       [this] { return data_.CurNodeID() > 0 && data_.Node().rowCount() > 0 ? &data_.Node() : nullptr; },
                       [this] { return data_.PostNode(); }});
    // A plain text box without a binding: ShowNode fills it from ASSEMBLY_COMMENT, and nothing
    // typed or set here is written back.
    DBMemo1 = new QPlainTextEdit(notes);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setReadOnly(true);
    notesForm->addRow(QStringLiteral("BOM_ID(版本号) :"), lbl_bomID);
    notesForm->addRow(QStringLiteral("产品注释"), DBMemo2);
    notesForm->addRow(QStringLiteral("装配注释"), DBMemo1);
    pgItem->addTab(notes, QStringLiteral("BOM说明"));
    split->addWidget(pgItem);
    split->setStretchFactor(0, 1);
    layout->addWidget(split, 1);
    pgCtrl->addTab(TabDetail, QStringLiteral("产品信息"));
}

bool TfrmBomPdt::CanEdit() const
{
    return rights().canEdit;
}

// Combines the check with its message, so a handler can simply return on false. The menu entries
// are disabled as well, but handlers can be called directly and therefore ask again.
bool TfrmBomPdt::Allowed(bool allowed)
{
    if (!allowed)
        ShowNoRight(dm_);
    return allowed;
}

void TfrmBomPdt::ApplyRights()
{
    // The dispatcher has just loaded this function's rights: the form and its commands act by
    // them until the function is opened again, whatever is opened meanwhile.
    setRights(LoadedRights(dm_));
    // Must come before ApplyCommandRights, which asks commands_ and not the form what may be
    // written or stopped.
    commands_->SetRights(rights());
    const bool canEdit = rights().canEdit;
    // Dragging files a product under another place, so it follows the edit right. tv1DragDrop
    // checks that right once more before anything is moved.
    tv1->setDragEnabled(canEdit);
    tv1->setAcceptDrops(canEdit);
    tv1->setDropIndicatorShown(canEdit);
    tv1->setDragDropMode(canEdit ? QAbstractItemView::DragDrop : QAbstractItemView::NoDragDrop);
    DBMemo2->setReadOnly(!canEdit);
    MainComment->setReadOnly(!canEdit);
    // The inspector goes by the add right, unlike the two memos, which go by the edit right. A
    // user with edit but not add can change the notes and not the fields.
    dataipBom->setReadOnly(!rights().canAdd);
    RoutingPage->setEditable(canEdit);
    for (QAction* entry : {MenuItem1, MenuItem5, MenuItem7})
        entry->setEnabled(canEdit);
    ApplyCommandRights();
    ApplyOutputRights();
}

// The entries that write follow the commands' own rights; without the edit right the stop is
// not even shown.
void TfrmBomPdt::ApplyCommandRights()
{
    const bool mayWrite = commands_->MayWrite();
    for (QAction* entry : {MENU_CHECK, N3, N7, MenuItem_UpdateAll, BOM_del})
        entry->setEnabled(mayWrite);
    for (QAction* entry : {pdtBom_Stop, bomstopAll})
        entry->setEnabled(commands_->MayStop());
    pdtBom_Stop->setVisible(mayWrite);
}

// The English list with 103015, the cost sheet with the add right, the copy with the edit right.
void TfrmBomPdt::ApplyOutputRights()
{
    bom_ToExcelEng_ACT->setVisible(dm_.GlobalParams().GetSys103015());
    menuOutPutChenBen->setEnabled(rights().canAdd);
    bomToEng->setEnabled(rights().canEdit);
}

// Runs while the tree is built, before the dispatcher's rights are applied, so the rights call
// here only sets a starting state. ApplyRights repeats it with the loaded rights.
void TfrmBomPdt::BuildOutputEntries()
{
    PopupMenu1->addSeparator();
    BOM2 = PopupMenu1->addMenu(QStringLiteral("输出BOM清单"));
    BOM2->setObjectName(QStringLiteral("BOM2"));
    bom_ToExcel_ACT = BOM2->addAction(QStringLiteral("输出BOM清单_ACT"));
    bom_ToExcelEng_ACT = BOM2->addAction(QStringLiteral("输出英文BOM清单_ACT"));
    bom_ToExcelTree_ACT = BOM2->addAction(QStringLiteral("输出树形BOM清单_ACT"));
    menuOutPutChenBen = PopupMenu1->addAction(QStringLiteral("输出成本(报价)清单"));
    bomToEng = PopupMenu1->addAction(QStringLiteral("复制产品BOM到工程BOM中"));
    ApplyOutputRights();
    connect(bom_ToExcel_ACT, &QAction::triggered, this, [this] { bom_ToExcel_ACTClick(); });
    connect(bom_ToExcelEng_ACT, &QAction::triggered, this, [this] { bom_ToExcelEng_ACTClick(); });
    connect(bom_ToExcelTree_ACT, &QAction::triggered, this, [this] { bom_ToExcelTree_ACTClick(); });
    connect(menuOutPutChenBen, &QAction::triggered, this, [this] { menuOutPutChenBenClick(); });
    connect(bomToEng, &QAction::triggered, this, [this] { bomToEngClick(); });
}

// Returns 0 both for no selection and for a category, so a category's key is never mistaken for a
// node's. A category with key 12 gives 0, an item node with key 12 gives 12.
int TfrmBomPdt::SelectedNodeID() const
{
    QStandardItem* node = CurrentNode();
    return node && TBomPdtData::KindOf(node) != TBomPdtData::Category ? TBomPdtData::KeyOf(node) : 0;
}

// The pending inspector cell is committed first, since the export is given just the node's id and
// would not otherwise learn of a value still being typed. The other output handlers do the same.
QString TfrmBomPdt::bom_ToExcel_ACTClick()
{
    dataipBom->commitPending();
    return outputs_->ExportBomList(SelectedNodeID(), false);
}

QString TfrmBomPdt::bom_ToExcelEng_ACTClick()
{
    // The menu entry is merely hidden without this setting, so a direct call is stopped here,
    // silently and with an empty result.
    if (!dm_.GlobalParams().GetSys103015())
        return {};
    dataipBom->commitPending();
    return outputs_->ExportBomList(SelectedNodeID(), true);
}

QString TfrmBomPdt::bom_ToExcelTree_ACTClick()
{
    dataipBom->commitPending();
    return outputs_->ExportBomTree(SelectedNodeID());
}

QString TfrmBomPdt::menuOutPutChenBenClick()
{
    if (!Allowed(rights().canAdd))
        return {};
    dataipBom->commitPending();
    return outputs_->ExportCostSheet(SelectedNodeID());
}

qint64 TfrmBomPdt::bomToEngClick()
{
    if (!Allowed(CanEdit()))
        return 0;
    CommitPending();
    return outputs_->CopyCommand(SelectedNodeID());
}

// Joins the node's tree text and its trimmed specification. A node "A100" with specification
// "10x20" gives "A100_10x20"; without a loaded node row the underscore stays, giving "A100_".
QString TfrmBomPdt::RoutingExportTitle()
{
    QStandardItem* node = CurrentNode();
    const db::DataSet& row = data_.Node();
    const QString spec = data_.CurNodeID() > 0 && row.rowCount() > 0
                             ? row.value(0, QStringLiteral("SPECIFICATION")).toString().trimmed()
                             : QString();
    return (node ? node->text() : QString()) + QLatin1Char('_') + spec;
}

void TfrmBomPdt::btnOutClick()
{
    // Edits still waiting in the routing page are applied before the grid is handed to the export
    // dialog.
    RoutingPage->ApplyPending();
    dm_.Shell().ShowExportDialog(*RoutingPage->Gridadd, RoutingExportTitle());
}

// A made or outsourced node has a routing and a cost estimate.
bool TfrmBomPdt::Routed() const
{
    return data_.CurNodeID() > 0
           && (data_.SourceType() == QLatin1String("WIP") || data_.SourceType() == QLatin1String("SC"));
}

// Shows either the category page or the product page, with routing and cost as companions of the
// latter. The user stays on the routing or cost tab while moving between routed nodes: from a WIP
// node to an SC node TabTech remains in front, while moving on to a node of another source type
// brings TabDetail up.
void TfrmBomPdt::ShowPage(QWidget* page)
{
    const bool routed = page == TabDetail && Routed();
    pgCtrl->setTabVisible(pgCtrl->indexOf(TabMain), page == TabMain);
    pgCtrl->setTabVisible(pgCtrl->indexOf(TabDetail), page == TabDetail);
    pgCtrl->setTabVisible(pgCtrl->indexOf(TabTech), routed);
    pgCtrl->setTabVisible(pgCtrl->indexOf(TabCost), routed && showCost_);
    if (page != TabDetail || (pgCtrl->currentWidget() != TabTech && pgCtrl->currentWidget() != TabCost) || !routed)
        pgCtrl->setCurrentWidget(page);
}

void TfrmBomPdt::BuildRoutingPages()
{
    // The ProductRouting tag chooses the page's kind of data, and Routing() depends on that choice
    // for its cast.
    RoutingPage = new TBomRoutingPage(dm_, TBomRoutingPage::ProductRouting{}, pgCtrl);
    btnOut = new QPushButton(QStringLiteral("输出"), pgCtrl);
    btnOut->setObjectName(QStringLiteral("btnOut"));
    connect(btnOut, &QPushButton::clicked, this, [this] { btnOutClick(); });
    auto* outBar = new QHBoxLayout;
    outBar->addStretch(1);
    outBar->addWidget(btnOut);
    TabTech = AddTab("TabTech", QStringLiteral("产品工序"), RoutingPage, outBar);
    CostPage = new TPdtCostPage(dm_, pgCtrl);
    TabCost = AddTab("TabCost", QStringLiteral("成本估算"), CostPage);
}

// The downcast is not checked at run time. It holds only as long as BuildRoutingPages creates the
// page with the ProductRouting tag.
TPdtRoutingData& TfrmBomPdt::Routing()
{
    return static_cast<TPdtRoutingData&>(RoutingPage->Data());
}

// The routing and the cost estimate follow the node.
void TfrmBomPdt::ShowRouting()
{
    // A node that is not routed passes zeros and an empty source type, so both pages are told to
    // leave the previous node instead of keeping its ids. The cost page gets the same when costs
    // are not to be shown.
    const bool routed = Routed();
    RoutingPage->setNode(routed ? data_.CurNodeID() : 0, routed ? data_.CurItemID() : 0);
    if (routed && showCost_)
        CostPage->LoadCostEstimate(data_.SourceType(), data_.CurItemID(), data_.CurNodeID());
    else
        CostPage->LoadCostEstimate(QString(), 0, 0);
}

void TfrmBomPdt::N7Click()
{
    QStandardItem* node = CurrentNode();
    if (!node || !Allowed(commands_->MayWrite()))
        return;
    // The calculation starts from an item node. On a category it ends with a message and touches
    // nothing.
    if (TBomPdtData::KindOf(node) == TBomPdtData::Category) {
        dm_.ShowMsg(QStringLiteral("frmBomBase"), QStringLiteral("MSG65"));
        return;
    }
    dm_.ShowMsg(QStringLiteral("frmBomBase"), QStringLiteral("MSG66"));
    UpdateStdTimes(node->index());
}

// Walks the branch depth first by really selecting each node, because the routing page works on
// the current one. Selecting also runs tv1Change, which reads a node's children if they are not in
// the model yet, so the row count below is taken only afterwards. Children without a positive key
// are skipped, and the selection ends on the last node visited.
void TfrmBomPdt::UpdateStdTimes(const QModelIndex& node)
{
    if (!node.isValid())
        return;
    tv1->setCurrentIndex(node); // the node's routing loads, its children are read
    Routing().StdTimeFromProduction();
    QStandardItem* item = tvModel_->itemFromIndex(node);
    for (int i = 0; item && i < item->rowCount(); ++i)
        if (QStandardItem* child = item->child(i); child && TBomPdtData::KeyOf(child) > 0)
            UpdateStdTimes(child->index());
    RoutingPage->ApplyPending();
}

void TfrmBomPdt::tv1Change(const QModelIndex& current)
{
    // Must come before data_ moves to another row; otherwise the value still being typed would be
    // committed against the newly selected node.
    dataipBom->commitPending();
    lbl_bomID->clear();
    QStandardItem* node = current.isValid() ? tvModel_->itemFromIndex(current) : nullptr;
    if (!node)
        return;
    // Painting is held back while pages are filled and tabs switched. Database errors are caught
    // below without returning, so updates are switched on again after a failed load too.
    pgCtrl->setUpdatesEnabled(false);
    try {
        if (TBomPdtData::KindOf(node) == TBomPdtData::Category) {
            data_.SelectCategory(TBomPdtData::KeyOf(node));
            db::DataSet& row = data_.CategoryRow();
            const bool has = row.rowCount() > 0;
            lblCategoryName->setText(has ? row.value(0, QStringLiteral("NAME")).toString().trimmed() : QString());
            ShowMemo(MainComment);
            ShowPage(TabMain);
        } else {
            data_.SelectNode(TBomPdtData::KeyOf(node));
            ShowNode();
            // Follows SelectNode, because Routed() reads the current node and its source type from
            // data_. ShowPage comes last for the same reason, as it decides the visible tabs from
            // them.
            ShowRouting();
            ShowPage(TabDetail);
        }
        // The tree is read lazily: a node in state 1 gets its next level when it is first
        // selected.
        if (node->data(TdmUpdata::TreeStateRole).toInt() == 1)
            data_.LoadTreeLevel(*tvModel_, current, false);
    } catch (const db::DbError& e) {
        ShowDbError(e);
    }
    pgCtrl->setUpdatesEnabled(true);
    if (!CanEdit())
        for (QAction* entry : {MenuItem1, MenuItem5, MenuItem7})
            entry->setEnabled(false);
}

// Redraws the product page from the row data_ already holds, without changing the selection, so
// RunNodeCommand can use it to refresh after a command. Without a current node the inspector is
// bound to no row (-1) and the texts are emptied.
void TfrmBomPdt::ShowNode()
{
    const bool has = data_.CurNodeID() > 0;
    db::DataSet& row = data_.Node();
    dataipBom->bind(has ? &row : nullptr, has ? 0 : -1);
    lbl_bomID->setText(has ? QString::number(data_.CurNodeID()) : QString());
    lbl_itemid->setText(has ? QString::number(data_.CurItemID()) : QString());
    lblItemType->setText(has ? data_.ItemTypeLabel() : QString());
    lblBreakDown->setText(has ? QStringLiteral("BOM分解标准: ") + data_.BomBreakDown() : QString());
    ShowMemo(DBMemo2);
    DBMemo1->setPlainText(has ? row.value(0, QStringLiteral("ASSEMBLY_COMMENT")).toString() : QString());
    ShowItemPicture(has ? data_.CurItemID() : 0);
}

QString TfrmBomPdt::RowHint(const QString& field) const
{
    return data_.RowHint(field);
}

void TfrmBomPdt::MenuItem1Click()
{
    if (!Allowed(CanEdit()) || !data_.CanAddCategory(CurrentNode()))
        return;
    const auto where = askPlacement ? askPlacement(false) : std::nullopt;
    if (!where)
        return;
    // Taken before the insert, because AddCategory is given the selection model and may move the
    // current index. A child placement expands this old node so the new category can be seen; a
    // sibling appears on a level that is already open.
    const QModelIndex selected = tv1->currentIndex();
    if (!data_.AddCategory(*tvModel_, *tv1->selectionModel(), *where).isEmpty()
        && *where == TBomPdtData::Placement::Child)
        tv1->expand(selected);
}

void TfrmBomPdt::MenuItem5Click()
{
    if (!Allowed(CanEdit()))
        return;
    data_.RenameClick(CurrentNode());
    // A rename does not change the selection, so tv1Change does not run and the label has to be
    // refreshed here.
    if (QStandardItem* node = CurrentNode(); node && TBomPdtData::KindOf(node) == TBomPdtData::Category)
        lblCategoryName->setText(node->text());
}

void TfrmBomPdt::MenuItem7Click()
{
    if (!Allowed(CanEdit()))
        return;
    data_.DeleteCategoryClick(*tvModel_, CurrentNode());
}

void TfrmBomPdt::BOM_delClick()
{
    if (!Allowed(commands_->MayWrite()))
        return;
    data_.DeleteProductBom(*tvModel_, CurrentNode());
}

// Common frame for the commands on one node. A category is passed as id 0 with the flag set, so
// the command can refuse it or handle it. The command's bool is not used; what follows depends on
// StoppedAt.
void TfrmBomPdt::RunNodeCommand(const std::function<bool(int, bool)>& command)
{
    QStandardItem* node = CurrentNode();
    if (!node)
        return;
    dataipBom->commitPending();
    const bool isCategory = TBomPdtData::KindOf(node) == TBomPdtData::Category;
    command(isCategory ? 0 : TBomPdtData::KeyOf(node), isCategory);
    const int stopped = commands_->StoppedAt();
    QVector<TBomPdtData::PathStep> steps;
    try {
        // If the command stopped at node 57, its path is built and selected, which loads it
        // through tv1Change, and its parents are opened. If nothing was stopped at, or the path
        // cannot be found, the original item node is reloaded; a category needs no reload.
        if (stopped > 0 && !data_.BuildNodePath(stopped, &steps).isEmpty()
            && data_.SelectPath(*tvModel_, *tv1->selectionModel(), steps)) {
            RevealCurrent();
        } else if (!isCategory) {
            data_.SelectNode(TBomPdtData::KeyOf(node));   // the node's row as the command left it
            ShowNode();
        }
    } catch (const db::DbError& e) {
        ShowDbError(e);
    }
}

void TfrmBomPdt::MENU_CHECKClick()
{
    RunNodeCommand([this](int id, bool isCategory) {
        // The check works on a product, so a category gets a message here and the command is not
        // started.
        if (isCategory) {
            dm_.Op().showMessage(data_.Msg("MSG16"), TdmUpdata::ProgramTitle());
            return false;
        }
        return commands_->CheckCommand(id);
    });
    ShowRoutingWhenMissing(*commands_, pgCtrl, TabTech);
}

void TfrmBomPdt::N3Click()
{
    // Unlike the check, a category is passed on with its flag and EnableCommand decides what to do
    // with it.
    RunNodeCommand([this](int id, bool isCategory) { return commands_->EnableCommand(id, isCategory); });
    ShowRoutingWhenMissing(*commands_, pgCtrl, TabTech);
}

void TfrmBomPdt::pdtBom_StopClick()
{
    RunNodeCommand([this](int id, bool isCategory) { return commands_->StopProduct(id, isCategory); });
}

void TfrmBomPdt::bomstopAllClick()
{
    RunNodeCommand([this](int id, bool isCategory) { return commands_->StopAllCommand(id, isCategory); });
}

void TfrmBomPdt::MenuItem_UpdateAllClick()
{
    commands_->RebuildCommand();
}

// Expands the ancestors from the nearest parent up to the top and leaves the node itself as it
// was. Scrolling comes last, when the row has its place in the opened tree.
void TfrmBomPdt::RevealCurrent()
{
    for (QModelIndex up = tv1->currentIndex().parent(); up.isValid(); up = up.parent())
        tv1->expand(up);
    tv1->scrollTo(tv1->currentIndex());
}

void TfrmBomPdt::btnPdtFindClick()
{
    try {
        // A hit has already become the current node through the selection model, so only its
        // branch remains to be opened. On no hit the tree is left alone.
        if (data_.FindItem(*tvModel_, *tv1->selectionModel(), EditPdtCode->text()))
            RevealCurrent();
    } catch (const db::DbError& e) {
        ShowDbError(e);
    }
}

bool TfrmBomPdt::tv1StartDrag(const QModelIndex& dragged)
{
    // Cleared first, so a refused drag cannot leave an earlier node behind for the next drop. The
    // persistent index keeps pointing at the same node if rows are inserted or moved before the
    // drop.
    dragged_ = QPersistentModelIndex();
    QStandardItem* node = dragged.isValid() ? tvModel_->itemFromIndex(dragged) : nullptr;
    if (!data_.StartDrag(node))
        return false;
    dragged_ = dragged;
    return true;
}

// Judges the target alone, without asking for rights or showing messages, since it is called for
// each mouse move.
bool TfrmBomPdt::tv1DragOver(const QModelIndex& target) const
{
    return target.isValid() && TBomPdtData::AcceptsDrop(tvModel_->itemFromIndex(target));
}

void TfrmBomPdt::tv1DragDrop(const QModelIndex& target)
{
    if (!target.isValid() || !dragged_.isValid())
        return;
    if (!Allowed(CanEdit()))
        return;
    QStandardItem* into = tvModel_->itemFromIndex(target);
    QStandardItem* node = tvModel_->itemFromIndex(dragged_);
    if (!TBomPdtData::AcceptsDrop(into))
        return;
    // Filing below the target is the default. Targets that leave a choice ask for it, with "below"
    // preselected, and cancelling returns before anything is moved.
    auto where = std::optional<TBomPdtData::Placement>(TBomPdtData::Placement::Child);
    if (TBomPdtData::NeedsPlacement(into)) {
        where = askPlacement ? askPlacement(true) : std::nullopt;
        if (!where)
            return;
    }
    data_.FileProduct(*tvModel_, node, into, *where);
    // Forgotten once filed, so another drop needs a new drag.
    dragged_ = QPersistentModelIndex();
}

// Category and node keys belong to different tables, so a number alone is ambiguous: key 12 can be
// a category and also an item node. Matching the kind as well picks the intended one.
bool TfrmBomPdt::SelectKey(int key, TBomPdtData::Kind kind)
{
    return SelectTreeKey(key, [kind](const QStandardItem* node) { return TBomPdtData::KindOf(node) == kind; });
}

} // namespace tarn::basedata
