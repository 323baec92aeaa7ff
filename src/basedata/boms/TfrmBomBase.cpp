/*
 * Lets an operator edit the engineering BOM as a tree, with the chosen node's fields, routing and
 * costs on tabs beside it. Choosing a node runs tv1Change, which commits pending edits, makes
 * data_ select the node and calls ShowNode to refill the pages. ShowNode also refreshes locked_,
 * the flag that the editing commands and fields follow. Branch commands, the check and the
 * generation of product BOMs go to helper objects, after which the tree is brought in line. While
 * a long run writes, the tree and pages are disabled and the form refuses to close.
 */
#include "basedata/boms/TfrmBomBase.h"
#include "platform/ui/LongRun.h"
#include "basedata/boms/TBomCostPage.h"
#include "basedata/routings/TBomRoutingPage.h"
#include "basedata/boms/TfrmBomSelectLoc.h"
#include "basedata/boms/TfrmEngBomLondIn.h"
#include "basedata/boms/Tfrm_BomTechCal_Qty.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/os/Operator.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/MemoEdit.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/RowInspector.h"
#include "platform/ui/Teardown.h"
#include "shared/TdmUpdata.h"
#include "shared/FormKit.h"
#include "shared/TGlobalParams.h"
#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTreeView>

namespace tarn::basedata {

namespace {

using EngRow = ui::InspectorRow;
// The tree, the inspector and the memo all take their table name from here, so they stay on the
// same table.
const QString EngNodeTable = QString::fromLatin1(TBomBaseData::Table);

QList<QPair<QString, QString>> EngYesNo()
{
    return {{QStringLiteral("Y"), QStringLiteral("Yes")}, {QStringLiteral("N"), QStringLiteral("No")}};
}

// Value and caption are the same text here: {"M", "E"} gives the pairs (M, M) and (E, E).
QList<QPair<QString, QString>> EngChoiceValues(std::initializer_list<const char*> values)
{
    QList<QPair<QString, QString>> out;
    for (const char* v : values)
        out.append({QString::fromLatin1(v), QString::fromLatin1(v)});
    return out;
}

// The rows of the inspector that parameter 104010 hides, with the offcut group.
const QStringList EngDetailRows{
    QStringLiteral("INV_ITEM_VERTION"), QStringLiteral("ASSEMBLY_TYPE"), QStringLiteral("COMPONENT_YIELD_FACTOR"),
    QStringLiteral("PLANNING_FACTOR"), QStringLiteral("QUANTITY_RELATED"), QStringLiteral("OPTIONAL"),
    QStringLiteral("MUTUALLY_EXCLUSIVE_OPTIONS"), QStringLiteral("BOM_ITEM_TYPE"), QStringLiteral("INCLUDE_ON_SHIP_DOCS"),
    QStringLiteral("REQUIRED_FOR_REVENUE"), QStringLiteral("REQUIRED_TO_SHIP"), QStringLiteral("SHIPPING_ALLOWED"),
    QStringLiteral("INCLUDE_IN_COST_ROLLUP"), QStringLiteral("CHECK_ATP"), QStringLiteral("LOW_QUANTITY"),
    QStringLiteral("HIGH_QUANTITY")};

// Builds the full list first and then trims it. With hideDetail the 16 names in EngDetailRows are
// removed from the 22 basic rows, leaving 6: name, code, drawing number, specification, component
// quantity and product base. Without it the 9 offcut rows are added, 31 in all.
QList<EngRow> EngInspectorRows(bool hideDetail)
{
    QList<EngRow> rows{
        EngRow::text(QStringLiteral("NAME"), QStringLiteral("物料名称"), true),
        EngRow::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("物料编码"), true),
        EngRow::text(QStringLiteral("MAP_NO"), QStringLiteral("图号"), true),
        EngRow::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格型号"), true),
        EngRow::text(QStringLiteral("COMPONENT_QUANTITY"), QStringLiteral("构件数量")),
        EngRow::text(QStringLiteral("COMPONENT_YIELD_FACTOR"), QStringLiteral("产出因子")),
        EngRow::text(QStringLiteral("PRODUCT_QTY"), QStringLiteral("产品基数")),
        EngRow::text(QStringLiteral("PLANNING_FACTOR"), QStringLiteral("计划百分比")),
        EngRow::text(QStringLiteral("QUANTITY_RELATED"), QStringLiteral("附加数量")),
        EngRow::choice(QStringLiteral("OPTIONAL"), QStringLiteral("是否可选"), EngYesNo()),
        EngRow::choice(QStringLiteral("MUTUALLY_EXCLUSIVE_OPTIONS"), QStringLiteral("互斥标志"), EngYesNo()),
        EngRow::text(QStringLiteral("INV_ITEM_VERTION"), QStringLiteral("物料版本")),
        EngRow::choice(QStringLiteral("ASSEMBLY_TYPE"), QStringLiteral("装配类型"), EngChoiceValues({"M", "E"})),
        EngRow::choice(QStringLiteral("BOM_ITEM_TYPE"), QStringLiteral("清单项目类型"), EngChoiceValues({"1", "2", "3", "4"})),
        EngRow::choice(QStringLiteral("INCLUDE_ON_SHIP_DOCS"), QStringLiteral("包含在发运文档中"), EngYesNo()),
        EngRow::choice(QStringLiteral("REQUIRED_FOR_REVENUE"), QStringLiteral("需要进款"), EngYesNo()),
        EngRow::choice(QStringLiteral("REQUIRED_TO_SHIP"), QStringLiteral("需要发运"), EngYesNo()),
        EngRow::choice(QStringLiteral("SHIPPING_ALLOWED"), QStringLiteral("搬运允许"), EngYesNo()),
        EngRow::choice(QStringLiteral("INCLUDE_IN_COST_ROLLUP"), QStringLiteral("计入成本累加中"), EngYesNo()),
        EngRow::choice(QStringLiteral("CHECK_ATP"), QStringLiteral("ATP检查"), EngYesNo()),
        EngRow::text(QStringLiteral("LOW_QUANTITY"), QStringLiteral("最小数量")),
        EngRow::text(QStringLiteral("HIGH_QUANTITY"), QStringLiteral("最多数量")),
    };
    if (!hideDetail) {
        // Field names count from 1, so the second group reads remaining_item_NAME_2,
        // remaining_item_UNIT_2 and remaining_item_qty_2; only the quantity is not marked with the
        // trailing true.
        for (int n = 1; n <= 3; ++n) {
            const QString s = QString::number(n);
            rows << EngRow::text(QStringLiteral("remaining_item_NAME_") + s, QStringLiteral("联产品或边角整料") + s + QStringLiteral(" 名称"), true)
                 << EngRow::text(QStringLiteral("remaining_item_UNIT_") + s, QStringLiteral("单位"), true)
                 << EngRow::text(QStringLiteral("remaining_item_qty_") + s, QStringLiteral("数量"));
        }
    }
    // The match is on the field name, so a row renamed above must be renamed in EngDetailRows too,
    // or it stays visible.
    if (hideDetail)
        rows.erase(std::remove_if(rows.begin(), rows.end(), [](const EngRow& r) { return EngDetailRows.contains(r.field); }),
                   rows.end());
    return rows;
}

} // namespace

TfrmBomBase::TfrmBomBase(TdmUpdata& dm, QWidget* parent)
    : TBomTreeForm(dm, "PageControl1", parent), data_(dm), check_(dm), generate_(dm, check_)
{
    setObjectName(QStringLiteral("frmBomBase"));
    setWindowTitle(QStringLiteral("BOM维护-（工程BOM）"));
    // Kept as a replaceable function so that N1Click does not depend on the dialog. An empty
    // result means the operator cancelled; the count is passed on as the text typed.
    askPlacement = [this]() -> std::optional<Placement> {
        TfrmBomSelectLoc dialog(dm_, this);
        dialog.ShowCount(true);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return Placement{dialog.Below(), dialog.CountText()};
    };
    // The widgets must exist before ApplyEditRights, which sets them read-only, enabled or visible
    // without testing the pointers.
    FormCreate();
    ApplyEditRights();
}

TfrmBomBase::~TfrmBomBase()
{
    // Destroyed without closing: what fits is still written, but the form's teardown has begun
    // (platform/ui/Teardown.h), so a memo longer than its column is neither written nor said.
    ui::BeginTeardown(*this);
    // closed_ is already set when FormClose has run or the whole BOM was cleared; in both cases
    // nothing may be written a second time.
    if (!closed_) {
        WriteMemos();
        FormClose();
    }
}

void TfrmBomBase::FormCreate()
{
    PageControl1 = Pages();
    BuildTree();
    BuildBasePage();
    RoutingPage = new TBomRoutingPage(dm_, PageControl1);
    // The routing page asks its question through this function; without a parent of its own the
    // dialog is placed over the form, and the result of exec is the answer.
    RoutingPage->askSeconds = [this](QWidget* parent) {
        Tfrm_BomTechCal_Qty dialog(dm_, parent ? parent : this);
        return dialog.exec();
    };
    TabTech = AddTab("TabTech", QStringLiteral("工艺定义"), RoutingPage);
    CostPage = new TBomCostPage(dm_, PageControl1);
    TabCost = AddTab("TabCost", QStringLiteral("成本估算"), CostPage);
    // The output actions are made in BuildTree, so they can be connected only after it.
    WireCostAndOutputs();
    LayOut(QStringLiteral("产品编码："), true, {300, 900}, QSize(1200, 700));

    // Opening: the first node of an empty table, the top level, the routing and cost tabs hidden
    // until a made or subcontracted node is chosen, the first page shown.
    try {
        // The root is ensured before the first level is read, so that an empty table still yields
        // a node to show. A database error is reported and the form opens all the same.
        data_.EnsureRoot();
        data_.LoadTreeLevel(*tvModel_, {}, true);
    } catch (const db::DbError& e) {
        ShowDbError(e);
    }
    SetTabVisible(TabTech, false);
    SetTabVisible(TabCost, false);
    PageControl1->setCurrentIndex(0);
}

void TfrmBomBase::BuildTree()
{
    // The base class receives the tree view and its table first; the lines after this already work
    // on tv1 and PopupMenu1.
    TBomTreeForm::BuildTree(new QTreeView, EngNodeTable, QStringLiteral("INV_ITEM_CODE"));
    tv1->setDragDropMode(QAbstractItemView::NoDragDrop);
    N1 = PopupMenu1->addAction(QStringLiteral("新建"));
    N8 = PopupMenu1->addAction(QStringLiteral("在当前节点下插入新节点"));
    NDeleteLeaf = PopupMenu1->addAction(QStringLiteral("删除叶节点"));
    PopupMenu1->addSeparator();
    NCopyBranch = PopupMenu1->addAction(QStringLiteral("复制分支"));
    NPasteBranch = PopupMenu1->addAction(QStringLiteral("粘贴分支"));
    PopupMenu1->addSeparator();
    NCheck = PopupMenu1->addAction(QStringLiteral("BOM正确性检查"));
    NGenerate = PopupMenu1->addAction(QStringLiteral("生成产品BOM"));
    PopupMenu1->addSeparator();
    NOutput = PopupMenu1->addAction(QStringLiteral("输出BOM清单"));
    NOutputEng = PopupMenu1->addAction(QStringLiteral("输出英文BOM清单"));
    NOutputCost = PopupMenu1->addAction(QStringLiteral("输出成本(报价)清单"));
    PopupMenu1->addSeparator();
    EXCEL1 = PopupMenu1->addAction(QStringLiteral("从EXCEL导入"));
    NClear = PopupMenu1->addAction(QStringLiteral("工程BOM清空！"));
    NCheck->setToolTip(QStringLiteral("检查制造件是否定义了工艺，采购件是否定义了下级物料"));
    connect(N1, &QAction::triggered, this, [this] { N1Click(); });
    connect(N8, &QAction::triggered, this, [this] { N8Click(); });
    connect(NCheck, &QAction::triggered, this, [this] { BOM2Click(); });
    connect(EXCEL1, &QAction::triggered, this, [this] { EXCEL1Click(); });
    connect(NGenerate, &QAction::triggered, this, [this] { BOM1Click(); });
    // Comes last because it inserts two more entries before NCopyBranch and connects actions
    // created above.
    WireBranchCommands();
}

void TfrmBomBase::BuildBasePage()
{
    TabBase = new QWidget(PageControl1);
    TabBase->setObjectName(QStringLiteral("TabBase"));
    auto* scroll = new QScrollArea(TabBase);
    scroll->setWidgetResizable(true);
    auto* holder = new QWidget(scroll);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(2, 2, 2, 2);

    Lbl_cratec = new QLabel(holder);
    Lbl_cratec->setObjectName(QStringLiteral("Lbl_cratec"));
    lblItemType = new QLabel(holder);
    lblItemType->setObjectName(QStringLiteral("lblItemType"));
    lblRemainder = new QLabel(holder);
    lblRemainder->setObjectName(QStringLiteral("lblRemainder"));
    auto* labels = new QHBoxLayout;
    labels->addWidget(lblItemType);
    labels->addWidget(lblRemainder);
    labels->addStretch(1);
    labels->addWidget(new QLabel(QStringLiteral("创建人："), holder));
    labels->addWidget(Lbl_cratec);
    layout->addLayout(labels);

    // Shared by the item field and the three offcut fields. The source is set only with a
    // connection, so without one the combo is still built, but has no rows to offer.
    const auto itemCombo = [this, holder](const char* name, const QString& select) {
        auto* combo = new ui::LookupCombo(holder);
        combo->setObjectName(QLatin1String(name));
        combo->setOperator(&dm_.Op());
        combo->setAllowEmpty(false);
        if (dm_.IsConnected())
            combo->setSource(std::make_shared<ui::LookupSource>(dm_.Data_01(), select),
                             {{QStringLiteral("CODE"), QStringLiteral("编码")}, {QStringLiteral("NAME"), QStringLiteral("名称")},
                              {QStringLiteral("SPECIFICATION"), QStringLiteral("规格型号")},
                              {QStringLiteral("ITEM_SOURCE_TYPE"), QStringLiteral("来源")}});
        return combo;
    };
    wwDBLookupCombo1 = itemCombo("wwDBLookupCombo1",
                                 QStringLiteral("SELECT ID, CODE, NAME, SPECIFICATION, ITEM_SOURCE_TYPE FROM inv_items"));
    wwDBLookupCombo1->setEnabled(false);
    CkBoxEditItem = new QCheckBox(QStringLiteral("更换当前BOM节点的项目编码（选）"), holder);
    CkBoxEditItem->setObjectName(QStringLiteral("CkBoxEditItem"));
    ckb_RefItem = new QCheckBox(QStringLiteral("每次都从数据库取物料信息（选）"), holder);
    ckb_RefItem->setObjectName(QStringLiteral("ckb_RefItem"));
    // Uses clicked, which Qt emits for the operator's click and not for setChecked. When tv1Change
    // clears the box in code, this handler does not run, so tv1Change disables the combo itself.
    connect(CkBoxEditItem, &QCheckBox::clicked, this, [this] { CkBoxEditItemClick(); });
    // Choosing the item the node already has is no change and is dropped here, before any rights
    // message can appear.
    connect(wwDBLookupCombo1, &ui::LookupCombo::rowChosen, this, [this](const ui::LookupRow& r) {
        if (r.isValid() && r.key.toInt() != data_.ItemId())
            wwDBLookupCombo1CloseUp(r.key.toInt());
    });
    // The focus arrives at the inner line edit, so the filter is set on that and not on the combo;
    // eventFilter compares with the same object.
    wwDBLookupCombo1->lineEdit()->installEventFilter(this);
    auto* itemForm = new QFormLayout;
    itemForm->addRow(QStringLiteral("物料编码"), wwDBLookupCombo1);
    auto* checks = new QHBoxLayout;
    checks->addWidget(CkBoxEditItem);
    checks->addWidget(ckb_RefItem);
    checks->addStretch(1);
    layout->addLayout(itemForm);
    layout->addLayout(checks);

    const bool hideDetail = dm_.GlobalParams().GetSys104010();
    // The inspector edits the data set of the selected node in place and stores it through
    // PostNode, the same route the memo below takes.
    BuildInspector(holder, EngInspectorRows(hideDetail), EngNodeTable,
                   {QStringLiteral("ASSEMBLY_TYPE"), QStringLiteral("BOM_ITEM_TYPE"), QStringLiteral("COMPONENT_YIELD_FACTOR"),
                    QStringLiteral("PLANNING_FACTOR"), QStringLiteral("COMPONENT_QUANTITY"), QStringLiteral("PRODUCT_QTY")},
                   data_.Node(), [this] { return data_.PostNode(); });
    layout->addWidget(dataipBom);

    gbRemain = new QGroupBox(QStringLiteral("联产品或边角整料"), holder);
    gbRemain->setObjectName(QStringLiteral("gbRemain"));
    auto* remainForm = new QFormLayout(gbRemain);
    // The array counts from 0, names and slots from 1: n = 0 gives "dblpRemain1", the caption
    // "编码1" and slot 1 in dblpRemainCloseUp.
    for (int n = 0; n < 3; ++n) {
        dblpRemain[n] = itemCombo(QStringLiteral("dblpRemain%1").arg(n + 1).toLatin1().constData(),
                                  QStringLiteral("SELECT ID, CODE, NAME, UNIT_OF_ISSUE FROM inv_items"));
        remainForm->addRow(QStringLiteral("编码%1").arg(n + 1), dblpRemain[n]);
        connect(dblpRemain[n], &ui::LookupCombo::rowChosen, this, [this, n](const ui::LookupRow& r) {
            if (r.isValid())
                dblpRemainCloseUp(n + 1, r.key.toInt());
        });
    }
    // The group is only hidden, never left out, because ShowNode and ApplyNodeOwnerLock go through
    // all three combos without testing them.
    gbRemain->setVisible(!hideDetail);
    layout->addWidget(gbRemain);

    auto* memoBox = new QGroupBox(QStringLiteral("BOM说明"), holder);
    auto* memoLayout = new QVBoxLayout(memoBox);
    // The memo asks for its data set each time through this function; a null pointer tells it that
    // no node is selected.
    MemoComment = AddMemo(memoBox, "MemoComment", memoBox->title(),
                          {EngNodeTable, QStringLiteral("ASSEMBLY_COMMENT"),
                           [this] { return data_.NodeId() > 0 ? &data_.Node() : nullptr; },
                           [this] { return data_.PostNode(); }, true});
    MemoComment->setMaximumHeight(80);
    memoLayout->addWidget(MemoComment);
    layout->addWidget(memoBox);

    // The filter lets a double click on the picture reach eventFilter, which opens it outside the
    // program.
    BuildPicture(holder)->installEventFilter(this);
    layout->addWidget(ImageItem);
    layout->addStretch(1);
    scroll->setWidget(holder);
    auto* pageLayout = new QVBoxLayout(TabBase);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(scroll);
    // Added before the routing and cost tabs, so this is page 0, the one FormCreate brings to the
    // front.
    PageControl1->addTab(TabBase, QStringLiteral("基本信息"));
}

void TfrmBomBase::ApplyEditRights()
{
    // The dispatcher has just loaded this function's rights: the form, its node data and its
    // branch commands act by them until the function is opened again, whatever is opened
    // meanwhile.
    setRights(LoadedRights(dm_));
    // data_ needs the rights before EditMode and ShowCost are asked below, and both flags have to
    // be set before ApplyNodeOwnerLock reads them.
    data_.SetRights(rights());
    branch_.SetRights(rights());
    FCanEditBom = data_.EditMode();
    FShowCost = data_.ShowCost();
    const bool canEdit = rights().canEdit;
    CkBoxEditItem->setVisible(canEdit);
    NOutputEng->setVisible(dm_.GlobalParams().GetSys103015());
    ApplyNodeOwnerLock();
}

// Run again for each node shown, since the lock depends on the node as well as on the rights.
// locked_ is true when BOM editing is not granted or the node's owner lock holds; the handlers
// test it again before they write.
void TfrmBomBase::ApplyNodeOwnerLock()
{
    locked_ = !FCanEditBom || data_.NodeOwnerLocked(FCanEditBom);
    const bool writable = !locked_;
    dataipBom->setReadOnly(!writable);
    MemoComment->setReadOnly(!writable);
    for (auto* combo : dblpRemain)
        combo->setReadOnly(!writable);
    // The item can be changed only when both hold: the node is writable and the operator has
    // ticked the box for replacing it.
    wwDBLookupCombo1->setEnabled(writable && CkBoxEditItem->isChecked());
    N8->setEnabled(writable);
    RoutingPage->setEditable(writable);
    // The check writes the costs before each operation: it follows the owner lock as the lists do.
    const bool ownerLocked = data_.NodeOwnerLocked(FCanEditBom);
    for (QAction* entry : {NCheck, NOutput, NOutputEng})
        entry->setEnabled(!ownerLocked);
    NGenerate->setEnabled(rights().canAdd);
    EXCEL1->setEnabled(writable);
    EnableBranchCommands();
    NOutputCost->setEnabled(rights().canAdd);
}

bool TfrmBomBase::SelectNodeKey(int key)
{
    return SelectTreeKey(key);
}

QString TfrmBomBase::RowHint(const QString& field) const
{
    return data_.RowHint(field);
}

// Moves the form from one node to another. Besides the tree's own selection, other handlers call
// it to show the current node again after a command has changed data behind it.
void TfrmBomBase::tv1Change(const QModelIndex& current)
{
    // The permission to replace the item counts for one node only, so it is withdrawn at each
    // change.
    CkBoxEditItem->setChecked(false);
    wwDBLookupCombo1->setEnabled(false);
    // Pending edits belong to the node still held by data_, so they must be stored before
    // SelectNode replaces it.
    CommitPending();
    QStandardItem* node = current.isValid() ? tvModel_->itemFromIndex(current) : nullptr;
    if (!node) {
        // Node 0 means none: ShowNode then empties the fields and hides the routing and cost tabs.
        data_.SelectNode(0);
        ShowNode();
        return;
    }
    try {
        // State 1 marks a node whose children are still to be read; they are fetched on its first
        // selection, so opening the form loads only the top level.
        if (node->data(TdmUpdata::TreeStateRole).toInt() == 1) {
            data_.LoadTreeLevel(*tvModel_, current, false);
            tv1->expand(current);
        }
        data_.SelectNode(node->data(TdmUpdata::TreeKeyRole).toInt());
    } catch (const db::DbError& e) {
        ShowDbError(e);
    }
    ShowNode();
}

// The import works on the stored table, so edits are committed and leftover operations purged
// first; if the purge fails, the import is not offered.
void TfrmBomBase::EXCEL1Click()
{
    if (!Allowed(!locked_))
        return;
    if (!dm_.Op().confirm(data_.Msg("MSG74"), TdmUpdata::ProgramTitle()))
        return;
    CommitPending();
    try {
        data_.PurgeOrphanOperations();
    } catch (const db::DbError& e) {
        ShowDbError(e);
        return;
    }
    {
        // The inner block destroys the dialog before the form closes. The result of exec is not
        // looked at, so the form asks to close after a cancelled import as well.
        TfrmEngBomLondIn dialog(dm_, this);
        dialog.exec();
    }
    close();
}

// Starts the check from the selected node and returns while it is still running. The tree is
// locked only when StartRun reports a start; a database error leaves started false and the form
// usable.
void TfrmBomBase::BOM2Click()
{
    const QModelIndex current = tv1->currentIndex();
    if (!current.isValid() || !Allowed(!data_.NodeOwnerLocked(FCanEditBom)))
        return;
    CommitPending();
    bool started = false;
    try {
        dm_.GlobalParams().SetBomEditFlag(false);
        // The walk runs on the form's long run; the tree waits for it, and then the operations
        // show the costs it wrote.
        started = check_.StartRun(current.data(TdmUpdata::TreeKeyRole).toInt(), longRun(), [this] {
            // The tree is unlocked first, then asked for its current index anew, because a model
            // index kept from before the run need not be valid any more.
            LockForRun(false);
            if (tv1->currentIndex().isValid())
                tv1Change(tv1->currentIndex());
        });
    } catch (const db::DbError& e) {
        ShowDbError(e);
    }
    if (started)
        LockForRun(true);
}

// Unlike the check, this also works with nothing selected and then passes key 0. When no run
// starts, the selected node is shown again, as CommitPending may have changed it.
void TfrmBomBase::BOM1Click()
{
    if (!Allowed(rights().canAdd))
        return;
    const QModelIndex current = tv1->currentIndex();
    CommitPending();
    bool started = false;
    try {
        // The check and the product BOM are written on the form's long run; the tree waits for them.
        started = generate_.BOM1Click(current.isValid() ? current.data(TdmUpdata::TreeKeyRole).toInt() : 0, &longRun(),
                                      [this] {
                                          LockForRun(false);
                                          if (tv1->currentIndex().isValid())
                                              tv1Change(tv1->currentIndex());
                                      });
    } catch (const db::DbError& e) {
        ShowDbError(e);
    }
    if (started) {
        LockForRun(true);
        return;
    }
    if (current.isValid())
        tv1Change(current);
}

// Nothing of the tree is edited, chosen or written while a run of the form writes.
void TfrmBomBase::LockForRun(bool running)
{
    tv1->setEnabled(!running);
    PageControl1->setEnabled(!running);
}

// Refills all pages from data_ and may be called at any time, also to undo a refused choice on the
// screen. Without a node the inspector is bound to no data set and row -1, and the combos are
// cleared.
void TfrmBomBase::ShowNode()
{
    const bool has = data_.NodeId() > 0;
    db::DataSet& row = data_.Node();
    dataipBom->bind(has ? &row : nullptr, has ? 0 : -1);
    const int creator = has ? row.value(0, QStringLiteral("CREATED_BY")).toInt() : 0;
    Lbl_cratec->setText(QString::number(creator));
    lblItemType->setText(has ? data_.ItemTypeLabel() : QString());
    lblRemainder->setText(has ? data_.RemainderLabel() : QString());
    ShowMemo(MemoComment);
    if (has && data_.ItemId() > 0)
        wwDBLookupCombo1->setKey(data_.ItemId());
    else
        wwDBLookupCombo1->clear();
    // The stored column counts from 1: n = 2 reads remaining_ITEM_ID_3. An empty or zero key
    // clears the combo.
    for (int n = 0; n < 3; ++n) {
        const int key = has ? row.value(0, QStringLiteral("remaining_ITEM_ID_%1").arg(n + 1)).toInt() : 0;
        if (key > 0)
            dblpRemain[n]->setKey(key);
        else
            dblpRemain[n]->clear();
    }
    // Needs the node already selected in data_, since the owner lock is asked for that node.
    ApplyNodeOwnerLock();
    const bool routed = has && data_.Item().routed();
    SetTabVisible(TabTech, routed);
    // A node that is not routed passes 0 and 0, so the routing page does not keep the operations
    // of the node shown before.
    RoutingPage->setNode(routed ? data_.NodeId() : 0, routed ? data_.ItemId() : 0);
    // The conditions stop at the first false one: costs are loaded only for an operator allowed to
    // see them and a routed node, and the tab appears only if LoadCostTab returns true.
    SetTabVisible(TabCost, FShowCost && routed && CostPage->LoadCostTab(data_.Item().sourceType, data_.NodeId()));
    ShowItemPicture(has ? data_.ItemId() : 0);
}

// The new nodes are placed relative to the selected one, so a selection is required. Cancelling
// the question, or having no askPlacement function, ends the command without a change.
void TfrmBomBase::N1Click()
{
    if (!Allowed(FCanEditBom))
        return;
    if (!tv1->currentIndex().isValid()) {
        dm_.Op().showMessage(data_.Msg("MSG04"), TdmUpdata::ProgramTitle());
        return;
    }
    const auto placement = askPlacement ? askPlacement() : std::nullopt;
    if (!placement)
        return;
    try {
        data_.InsertNodes(*tvModel_, *tv1->selectionModel(), placement->below, placement->count);
    } catch (const db::DbError& e) {
        ShowDbError(e);
    }
    // Nodes inserted below the current one would stay hidden under a collapsed parent.
    if (placement->below)
        tv1->expand(tv1->currentIndex());
}

// Only a positive result counts as inserted. The new node comes between the current one and its
// children, so the branch is collapsed and the node shown afresh.
void TfrmBomBase::N8Click()
{
    if (!Allowed(!locked_))
        return;
    const QModelIndex current = tv1->currentIndex();
    if (data_.InsertIntermediateNode(*tvModel_, *tv1->selectionModel()) > 0) {
        tv1->collapse(current);
        tv1Change(current); // its children are read again
    }
}

// The result is a row of the top level, which is why the index is made without a parent; with no
// match the selection stays where it is.
void TfrmBomBase::btnPdtFindClick()
{
    if (const auto row = data_.FindProduct(EditPdtCode->text(), *tvModel_)) {
        tv1->setCurrentIndex(tvModel_->index(*row, 0));
        tv1->scrollTo(tv1->currentIndex());
    }
}

void TfrmBomBase::CkBoxEditItemClick()
{
    wwDBLookupCombo1->setEnabled(CkBoxEditItem->isChecked() && !locked_);
}

void TfrmBomBase::wwDBLookupCombo1CloseUp(int itemId)
{
    // Allowed stands last because it shows a message: with no node or an unchanged item the
    // operator sees none.
    if (data_.NodeId() <= 0 || itemId == data_.ItemId() || !Allowed(!locked_))
        return;
    const auto text = data_.ChooseItem(itemId);
    if (text) {
        // Only the caption of this tree node changes, so the level need not be read again.
        if (QStandardItem* node = tvModel_->itemFromIndex(tv1->currentIndex()))
            node->setText(*text);
    }
    // Refused or taken, the fields show the node as it is now.
    ShowNode();
}

// Slot runs from 1 to 3. ShowNode follows whether or not the choice was taken, so the combo
// returns to the stored value after a refusal.
void TfrmBomBase::dblpRemainCloseUp(int slot, int itemId)
{
    if (data_.NodeId() <= 0 || !Allowed(!locked_))
        return;
    data_.ChooseOffcut(slot, itemId);
    ShowNode();
}

bool TfrmBomBase::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        // With the box ticked, each entry into the item field opens the item codes anew. The event
        // is passed on afterwards, since the field still needs its focus.
        if (watched == wwDBLookupCombo1->lineEdit() && ckb_RefItem->isChecked() && dm_.IsConnected())
            dm_.OpenItemCodes(true);
    } else if (event->type() == QEvent::MouseButtonDblClick && watched == ImageItem) {
        dm_.OpenImageExternally(*itemPicture_, rights().canPrint);
        // The double click ends here; returning true keeps it from the picture box itself.
        return true;
    }
    return TBomTreeForm::eventFilter(watched, event);
}

void TfrmBomBase::FormClose()
{
    // Set before anything else, so that holdsClose no longer holds the form and the destructor
    // does not close it a second time. A failed purge is reported but does not stop the closing.
    closed_ = true;
    TBomTreeForm::FormClose();
    try {
        data_.PurgeOrphanOperations();
    } catch (const db::DbError& e) {
        ShowDbError(e);
    }
}

// A run holds the form even when it is already closed_; only after that is the base class asked,
// and only for a form that is still open.
bool TfrmBomBase::holdsClose(QString* why)
{
    return heldWhileRunning(isRunning(), why) || (!closed_ && TBomTreeForm::holdsClose(why));
}

void TfrmBomBase::closeEvent(QCloseEvent* event)
{
    // The run calls back into this form when it ends, so the form has to stay until then.
    if (isRunning()) {
        event->ignore();
        return;
    }
    // Closed already (after the whole BOM was cleared): nothing is left to write.
    if (closed_)
        event->accept();
    else
        TBomTreeForm::closeEvent(event);
}

void TfrmBomBase::WireBranchCommands()
{
    N11 = new QAction(QStringLiteral("删除分支（全部）"), PopupMenu1);
    N12 = new QAction(QStringLiteral("删除分支（不含当前节点）"), PopupMenu1);
    // They go in before the copy entry, giving the order: delete leaf, separator, delete with
    // node, delete below node, copy, paste.
    PopupMenu1->insertActions(NCopyBranch, {N11, N12});
    connect(NDeleteLeaf, &QAction::triggered, this, [this] { N2Click(); });
    connect(NCopyBranch, &QAction::triggered, this, [this] { N4Click(); });
    connect(NPasteBranch, &QAction::triggered, this, [this] { N7Click(); });
    connect(N11, &QAction::triggered, this, [this] { N11Click(); });
    connect(N12, &QAction::triggered, this, [this] { N12Click(); });
    connect(NClear, &QAction::triggered, this, [this] { MenuDeleteAllClick(); });
}

// Copying reads only; pasting and deleting follow the owner lock of the node; clearing needs the
// add right.
void TfrmBomBase::EnableBranchCommands()
{
    const bool writable = !locked_;
    NCopyBranch->setEnabled(true);
    for (QAction* write : {NDeleteLeaf, NPasteBranch, N11, N12})
        write->setEnabled(writable);
    NClear->setEnabled(rights().canAdd);
}

void TfrmBomBase::WireCostAndOutputs()
{
    connect(NOutput, &QAction::triggered, this, [this] { MItemBom_OutClick(); });
    connect(NOutputEng, &QAction::triggered, this, [this] { MItemBom_OutEngClick(); });
    connect(NOutputCost, &QAction::triggered, this, [this] { nOutPutChenBenClick(); });
}

// Returns 0 when no node is selected; the output commands pass that on unchanged.
qint64 TfrmBomBase::SelectedNodeKey() const
{
    QStandardItem* node = CurrentNode();
    return node ? node->data(TdmUpdata::TreeKeyRole).toLongLong() : 0;
}

void TfrmBomBase::MItemBom_OutClick()
{
    if (Allowed(!data_.NodeOwnerLocked(FCanEditBom)))
        outputs_.ExportBomList(SelectedNodeKey(), false);
}

void TfrmBomBase::MItemBom_OutEngClick()
{
    if (Allowed(!data_.NodeOwnerLocked(FCanEditBom)))
        outputs_.ExportBomList(SelectedNodeKey(), true);
}

void TfrmBomBase::nOutPutChenBenClick()
{
    if (Allowed(rights().canAdd))
        outputs_.ExportCostSheet(SelectedNodeKey());
}

// Tells the operator about a refusal and hands the answer back, so a handler can test and report
// in one condition. The menu entries are disabled by similar rules, but the handlers do not rely
// on that.
bool TfrmBomBase::Allowed(bool allowed)
{
    if (!allowed)
        ShowNoRight(dm_);
    return allowed;
}

// Hands branch_ the key of the node to copy, or 0 without a selection. Nothing is written, so the
// lock is not tested.
void TfrmBomBase::N4Click()
{
    QStandardItem* node = CurrentNode();
    branch_.CopyBranch(node ? node->data(TdmUpdata::TreeKeyRole).toInt() : 0);
}

// Pastes the copied branch below the selected node. Pending edits are stored first, because the
// selection is shown again at the end.
void TfrmBomBase::N7Click()
{
    if (!Allowed(!locked_))
        return;
    QStandardItem* node = CurrentNode();
    CommitPending();
    const auto pasted = branch_.PasteBranch(node ? node->data(TdmUpdata::TreeKeyRole).toInt() : 0);
    if (!pasted) {
        // A made node without operations is shown with its routing page.
        if (branch_.FailedNode() > 0 && SelectNodeKey(branch_.FailedNode())
            && PageControl1->isTabVisible(PageControl1->indexOf(TabTech)))
            PageControl1->setCurrentWidget(TabTech);
        return;
    }
    // With state 1 the children are not read yet, and tv1Change below will fetch them together
    // with the pasted one; adding it here too would show it twice. Otherwise it is appended by
    // hand, with state 1 so that its own children are read when it is selected.
    if (node->data(TdmUpdata::TreeStateRole).toInt() != 1) {
        auto* child = new QStandardItem(pasted->text);
        child->setEditable(false);
        child->setData(pasted->id, TdmUpdata::TreeKeyRole);
        child->setData(1, TdmUpdata::TreeStateRole);
        child->setData(1, TdmUpdata::TreeSelectedIndexRole);
        node->appendRow(child);
    }
    tv1->setCurrentIndex(node->index());
    // When the node is current already, setCurrentIndex signals no change, so the refresh is
    // called directly.
    tv1Change(node->index());
}

void TfrmBomBase::N2Click()
{
    if (!Allowed(!locked_))
        return;
    QStandardItem* node = CurrentNode();
    if (!node) {
        dm_.ShowMsg(QStringLiteral("dmUpdata"), QStringLiteral("MSG004"));
        return;
    }
    // The caption goes along with the key; a false result means nothing was deleted, and the tree
    // is left as it is.
    if (!branch_.DeleteSelectedLeaf(node->data(TdmUpdata::TreeKeyRole).toInt(), node->text()))
        return;
    const QModelIndex index = node->index();
    // Removing the row deletes the item, so node must not be used after this. The view picks a new
    // current index, which is shown next; if none is left, tv1Change empties the pages.
    tvModel_->removeRow(index.row(), index.parent());
    tv1Change(tv1->currentIndex());
}

void TfrmBomBase::N11Click()
{
    DeleteBranchClick(true);
}

void TfrmBomBase::N12Click()
{
    DeleteBranchClick(false);
}

// The branch with its node, or the branches below it (the node stays, its children read anew).
void TfrmBomBase::DeleteBranchClick(bool includeNode)
{
    QStandardItem* node = CurrentNode();
    if (!node || !Allowed(!locked_))
        return;
    const int key = node->data(TdmUpdata::TreeKeyRole).toInt();
    // The database side comes first; the tree rows are removed only when it reports success.
    if (!(includeNode ? branch_.DeleteBranchAll(key, node->text()) : branch_.DeleteBranchBelow(key, node->text())))
        return;
    const QModelIndex index = node->index();
    if (includeNode) {
        tvModel_->removeRow(index.row(), index.parent());
    } else {
        node->removeRows(0, node->rowCount());
        // State 0 means there is nothing left to fetch, so tv1Change does not read the level again
        // for this node.
        node->setData(0, TdmUpdata::TreeStateRole);
    }
    tv1Change(tv1->currentIndex());
}

void TfrmBomBase::MenuDeleteAllClick()
{
    CommitPending();
    if (branch_.MenuDeleteAllClick()) {
        // Must be set before close, so that closeEvent accepts at once and neither memos nor other
        // pending edits are written to a BOM that has just been cleared.
        closed_ = true;
        close();
    }
}

} // namespace tarn::basedata
