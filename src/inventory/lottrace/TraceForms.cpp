/*
 * Builds and runs two stock-tracing windows. In the first, the user picks a vendor and a period,
 * ticks receipt lines and gets one flat grid of where they went. In the second, a stock-in line
 * becomes the root of a tree whose nodes are read when opened, and choosing a node refills the
 * movement, inspection, work-order and purchase panes. The grid models point at row sets held by
 * the forms, so new rows are put into the same set and the model is bound again. Database reads go
 * through `guarded`, mostly into local sets, so that a failed read leaves known rows behind.
 */
#include "inventory/lottrace/TraceForms.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/ListRowsModel.h"
#include "platform/ui/LookupSource.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/RowInspector.h"
#include "platform/ui/Teardown.h"
#include "shared/FormKit.h"
#include "shared/PictureCodec.h"
#include "shared/TdmUpdata.h"
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tarn::inventory {

namespace {

using ui::GridColumn;

// Binds a read-only grid to a row set the caller keeps: the model gets the address of `rows`, so
// that set must live as long as the grid and be refilled in place. The model comes back through
// the reference argument because callers bind it again after each refill. When `own` is given it
// is used as it is and `owner` plays no part.
ui::GridView* TraceGrid(QWidget* parent, const char* name, ui::DataSetModel*& model, db::DataSet& rows,
                        QList<GridColumn> columns, QObject* owner, ui::DataSetModel* own = nullptr)
{
    model = own ? own : new ui::DataSetModel(owner);
    model->setColumns(std::move(columns));
    model->setDataSet(&rows);
    model->setReadOnly(true);
    auto* grid = new ui::GridView(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setSourceModel(model);
    grid->setReadOnly(true);
    return grid;
}

// Shared by the list of receipts and by the stock-out and stock-in panes of a node, so a column
// changed here changes in all three grids, and the reads behind them have to supply it under the
// same name.
QList<GridColumn> StockLineColumns()
{
    return {GridColumn::text(QStringLiteral("OPERATE_TYPE"), QStringLiteral("来源类别")),
            GridColumn::text(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("指令号")),
            GridColumn::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("单据号")),
            GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
            GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
            GridColumn::number(QStringLiteral("Trans_QUANTITY"), QStringLiteral("数量")),
            GridColumn::number(QStringLiteral("QTY_ACCEPT"), QStringLiteral("接受数量")),
            GridColumn::text(QStringLiteral("locLotCode"), QStringLiteral("批次号")),
            GridColumn::text(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("库位")),
            GridColumn::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("对方编码")),
            GridColumn::text(QStringLiteral("vendor_name"), QStringLiteral("对方名称")),
            GridColumn::dateTime(QStringLiteral("DOC_DATE"), QStringLiteral("日期"))};
}

// The returned box has no parent yet; the caller hands it to a splitter, which takes it over. The
// layout moves `content` into the box, whatever parent it was created with, and the stretch of 1
// gives it the height the caption does not use.
QWidget* TraceBoxed(const QString& caption, QWidget* content)
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(new QLabel(caption));
    layout->addWidget(content, 1);
    return box;
}

// The result rows, the counterpart of a delivery to a customer in red.
class UsageRowsModel : public ui::DataSetModel {
public:
    // `rows` must be the same set the model is bound to, because `data` looks up the type of a row
    // in it by the model's row number.
    UsageRowsModel(const db::DataSet& rows, QObject* parent) : ui::DataSetModel(parent), rows_(rows) {}
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Only the text colour of the two counterpart columns is answered here; other roles and
        // columns fall through to the base class. A row whose type is 'SO ' still turns red, since
        // the value is trimmed before it is compared.
        if (role == Qt::ForegroundRole && index.isValid()
            && (index.column() == columnOf(QStringLiteral("VENDOR_CODE")) || index.column() == columnOf(QStringLiteral("vendor_name")))
            && rows_.value(index.row(), QStringLiteral("OPERATE_TYPE")).toString().trimmed() == QLatin1String("SO"))
            return QColor(Qt::red);
        return ui::DataSetModel::data(index, role);
    }

private:
    // Held by reference, so it stays right only because TraceClick moves new rows into the form's
    // `result_` instead of replacing the object.
    const db::DataSet& rows_;
};

} // namespace

// ---- usage trace

Tfrm_POITEMUSE::Tfrm_POITEMUSE(TdmUpdata& dm, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm), data_(dm)
{
    setObjectName(QStringLiteral("frm_POITEMUSE"));
    setWindowTitle(QStringLiteral("采购物料使用追溯"));
    filterBar()->hide();
    // The default period comes from the session's clock, not from the PC's. Both ends are read as
    // midnight and the later one is excluded, so the end defaults to tomorrow: if today is day 40,
    // the range runs from day 9 up to the start of day 41, and day 40 counts in full.
    const QDate today = dm.SessionNow().date();
    DateTimePicker1 = new QDateEdit(today.addDays(-31));
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setToolTip(QStringLiteral("含此日期数据"));
    DateTimePicker2 = new QDateEdit(today.addDays(1));
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    DateTimePicker2->setCalendarPopup(true);
    DateTimePicker2->setToolTip(QStringLiteral("不包含此日期数据"));
    // The lookup source is shared between the form and the combo, so RefreshVendors can replace
    // the rows without touching the combo. The order of the two columns here must match the order
    // of the values it puts in each row.
    vendors_ = std::make_shared<ui::LookupSource>(QStringList{QStringLiteral("VENDOR_CODE"), QStringLiteral("vendor_name")},
                                                  QStringLiteral("VENDOR_CODE"), QStringLiteral("VENDOR_CODE"),
                                                  QStringLiteral("vendor_name"));
    wwDBLookupCombo1 = new ui::LookupCombo;
    wwDBLookupCombo1->setObjectName(QStringLiteral("wwDBLookupCombo1"));
    wwDBLookupCombo1->setSource(vendors_, {{QStringLiteral("VENDOR_CODE"), QStringLiteral("供商编码")},
                                           {QStringLiteral("vendor_name"), QStringLiteral("名称")}});
    wwDBLookupCombo1->setShowName(true);
    wwDBLookupCombo1->setAllowEmpty(true);
    edtItemcode = new QLineEdit;
    edtItemcode->setObjectName(QStringLiteral("edtItemcode"));
    addInput(QStringLiteral("从"), DateTimePicker1);
    addInput(QStringLiteral("至"), DateTimePicker2);
    addInput(QStringLiteral("供应商："), wwDBLookupCombo1);
    addInput(QStringLiteral("物料编码："), edtItemcode);
    auto* refresh = new QPushButton(QStringLiteral("刷新"));
    refresh->setObjectName(QStringLiteral("SpeedButton1"));
    addInput(QString(), refresh);
    // Leaving either date field reloads the vendor list, but editing the item code does not; after
    // changing the code, this button brings the list in line with it.
    connect(refresh, &QPushButton::clicked, this, &Tfrm_POITEMUSE::RefreshVendors);
    connect(DateTimePicker1, &QDateEdit::editingFinished, this, &Tfrm_POITEMUSE::RefreshVendors);
    connect(DateTimePicker2, &QDateEdit::editingFinished, this, &Tfrm_POITEMUSE::RefreshVendors);

    // The last function holds true only while the receipt list itself is on show, neither the
    // result page nor another grid, which ties the query button to the list it fills.
    addButton(QStringLiteral("btnFind"), QStringLiteral("查询"), [this] { btnFindClick(); },
              {false, false, false, {}, [this] { return !resultPageShown() && shownGrid() == grid(); }});
    addButton(QStringLiteral("btnAll"), QStringLiteral("全选"), [this] { TickAll(true); });
    addButton(QStringLiteral("btnNone"), QStringLiteral("全不选"), [this] { TickAll(false); });
    addButton(QStringLiteral("btnTrace"), QStringLiteral("查询使用情况"), [this] { TraceClick(); });
    addButton(QStringLiteral("btnPrt"), QStringLiteral("输出"), [this] { btnPrtClick(); });
    exportButton()->hide();

    setColumns({GridColumn::flag(QStringLiteral("OP1"), QStringLiteral("选择"), true),
                GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
                GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
                GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格型号")),
                GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")),
                GridColumn::number(QStringLiteral("Trans_QUANTITY"), QStringLiteral("本次入库")),
                GridColumn::number(QStringLiteral("QTY_ACCEPT"), QStringLiteral("接受数量")),
                GridColumn::number(QStringLiteral("QTY_NEEDED"), QStringLiteral("订单数量")),
                GridColumn::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("供应商编码")),
                GridColumn::text(QStringLiteral("vendor_name"), QStringLiteral("供应商名称")),
                GridColumn::text(QStringLiteral("Transaction_type"), QStringLiteral("类型")),
                GridColumn::text(QStringLiteral("OPERATE_TYPE"), QStringLiteral("业务类型")),
                GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("备注"))});
    grid()->setObjectName(QStringLiteral("Grid1"));
    // Ticks are kept in the window and not written to the database, which is why TraceClick
    // collects them from the list model and passes them on.
    setEditable(QStringLiteral("OP1"), ui::ListWrite::InWindow);
    // Gives the list its key column and an empty result before a vendor has been chosen: the
    // condition 1 = 0 matches no row. btnFindClick replaces it with the real query.
    setListQuery(QStringLiteral("SELECT 'N' AS OP1, d.id FROM inv_material_transactions_Detail d WHERE 1 = 0"), {},
                 QStringLiteral("id"));

    // The columns are set before the grid is bound, so the result grid has a well-formed empty set
    // behind it until the first trace.
    result_.setColumns(UsageTrace::ResultColumns());
    resultPage_ = new QWidget;
    auto* layout = new QVBoxLayout(resultPage_);
    layout->setContentsMargins(0, 0, 0, 0);
    gridUse = TraceGrid(resultPage_, "gridUse", resultModel_, result_,
                        {GridColumn::dateTime(QStringLiteral("DOC_CREATED_DATE"), QStringLiteral("日期")),
                         GridColumn::text(QStringLiteral("Transaction_type"), QStringLiteral("方向")),
                         GridColumn::text(QStringLiteral("OPERATE_TYPE"), QStringLiteral("类型")),
                         GridColumn::text(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("指令号")),
                         GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
                         GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
                         GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")),
                         GridColumn::number(QStringLiteral("Trans_QUANTITY"), QStringLiteral("发生")),
                         GridColumn::number(QStringLiteral("QTY_ACCEPT"), QStringLiteral("接受")),
                         GridColumn::text(QStringLiteral("locLotCode"), QStringLiteral("批次号")),
                         GridColumn::number(QStringLiteral("QTY_NEEDED"), QStringLiteral("总需求")),
                         GridColumn::number(QStringLiteral("bomQty"), QStringLiteral("标准构件数量")),
                         GridColumn::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("供应商、加工方或客户编码")),
                         GridColumn::text(QStringLiteral("vendor_name"), QStringLiteral("供应商、加工方或客户")),
                         GridColumn::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("单据号")),
                         GridColumn::text(QStringLiteral("WAREHOUSE_CODE"), QStringLiteral("仓库")),
                         GridColumn::text(QStringLiteral("WAREHOUSE_AREA_CODE"), QStringLiteral("库区")),
                         GridColumn::text(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("库位")),
                         GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格型号")),
                         GridColumn::text(QStringLiteral("MAP_NO"), QStringLiteral("图号")),
                         GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("备注")),
                         GridColumn::number(QStringLiteral("ID"), QStringLiteral("顺序号"), false, true)},
                        this, new UsageRowsModel(result_, this));
    layout->addWidget(gridUse);
    // The callback has nothing to do, because TraceClick fills the rows before it shows the page.
    addResultWidget(resultPage_, QStringLiteral("物料入库信息"), QStringLiteral("物料使用详细信息"), [] {});
    // Comes last because it reads the two dates and the item code and fills the lookup source, all
    // of which are created above.
    RefreshVendors();
}

Tfrm_POITEMUSE::~Tfrm_POITEMUSE() = default;

void Tfrm_POITEMUSE::RefreshVendors()
{
    // The rows are read completely before the lookup source is touched, so when the read fails the
    // combo keeps the vendors it had.
    guarded([this] {
        const db::DataSet rows = data_.Vendors(DateTimePicker1->date(), DateTimePicker2->date(), edtItemcode->text());
        std::vector<ui::LookupRow> list;
        for (int r = 0; r < rows.rowCount(); ++r) {
            // Columns 0 and 1 are taken by position as code and name, so the order of the fields
            // in the vendor query matters. The code is trimmed here and again in btnFindClick,
            // which keeps stray blanks out of the comparison with the stored vendor code.
            const QString code = rows.value(r, 0).toString().trimmed();
            list.push_back({code, code, rows.value(r, 1).toString(), {code, rows.value(r, 1)}});
        }
        vendors_->setRows(std::move(list));
    });
}

void Tfrm_POITEMUSE::btnFindClick()
{
    // A vendor is required: without one the user gets a message and the list keeps its present
    // query and rows.
    const QString vendor = wwDBLookupCombo1->code().trimmed();
    if (vendor.isEmpty()) {
        dm_.ShowMsg(QString::fromLatin1(UsageTrace::Section), QStringLiteral("MSG01"));
        return;
    }
    // The values stand in the order of the question marks in the query: vendor, start, end. Both
    // dates become midnight, and the query compares with >= and <, so a document created at 00:00
    // on the end date is already outside.
    QVariantList values{vendor, QDateTime(DateTimePicker1->date(), QTime(0, 0)), QDateTime(DateTimePicker2->date(), QTime(0, 0))};
    // The starting tick comes from the document, not the line, so all lines of one document start
    // alike; an `opState` that is null or anything but 'Y' gives 'N'. Lines of zero or negative
    // quantity are left out. The item join is a left join, so a line whose item record is missing
    // still appears, with an empty specification.
    QString sql = QStringLiteral(
        "SELECT CASE WHEN m.opState = 'Y' THEN 'Y' ELSE 'N' END AS OP1, d.id, d.ITEM_CODE, d.ITEM_NAME, i.SPECIFICATION, "
        "d.UNIT_OF_ISSUE, d.Trans_QUANTITY, d.QTY_ACCEPT, d.QTY_NEEDED, m.VENDOR_CODE, m.vendor_name, m.Transaction_type, "
        "m.OPERATE_TYPE, d.COMMENT FROM inv_material_transactions_Detail d "
        "JOIN inv_material_transactions_main m ON m.ID = d.doc_ID LEFT JOIN inv_items i ON i.ID = d.ITEM_ID "
        "WHERE m.Transaction_type = 'I' AND m.OPERATE_TYPE IN ('PO', 'SC') AND m.VENDOR_CODE = ? "
        "AND m.DOC_CREATED_DATE >= ? AND m.DOC_CREATED_DATE < ? AND d.Trans_QUANTITY > 0");
    if (!edtItemcode->text().trimmed().isEmpty()) {
        // The code has to match in full, not just in part. The condition is added at the end of
        // the text, so its value has to be added at the end of the list as well.
        sql += QStringLiteral(" AND d.ITEM_CODE = ?");
        values << edtItemcode->text().trimmed();
    }
    setListQuery(sql, values, QStringLiteral("id"));
    runQuery();
}

void Tfrm_POITEMUSE::TickAll(bool ticked)
{
    // Goes through the list model's check state, the same path TraceClick reads back, so ticks set
    // here and ticks set by hand are treated alike.
    ui::ListRowsModel* rows = listRows();
    const int column = rows->columnOf(QStringLiteral("OP1"));
    for (int r = 0; r < rows->rowCount(); ++r)
        rows->setData(rows->index(r, column), ticked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

void Tfrm_POITEMUSE::TraceClick()
{
    // The ticks as the grid shows them (kept in the window), in list order.
    ui::ListRowsModel* rows = listRows();
    const int column = rows->columnOf(QStringLiteral("OP1"));
    // Each list row goes into the set, the unticked ones with 'N', so the trace gets the whole
    // list with its flags. With three rows and the second ticked, it receives N, Y, N with their
    // line ids.
    db::DataSet ticks;
    ticks.setColumns({QStringLiteral("OP1"), QStringLiteral("id")});
    for (int r = 0; r < rowCount(); ++r) {
        const int t = ticks.appendRow();
        const bool ticked = rows->data(rows->index(r, column), Qt::CheckStateRole).toInt() == Qt::Checked;
        ticks.setValue(t, 0, ticked ? QStringLiteral("Y") : QStringLiteral("N"));
        // The key is the `id` column named in setListQuery, here the id of the receipt line.
        ticks.setValue(t, 1, keyOfRow(r));
    }
    // The trace fills a local set first. If it throws or returns false, the method leaves and the
    // previous result and the page on show stay as they were.
    db::DataSet result;
    bool traced = false;
    if (!guarded([&] { traced = data_.Trace(ticks, result); }) || !traced)
        return;
    // Moving into the member keeps its address, which both the model's pointer and the reference
    // in UsageRowsModel depend on. The model is then bound again so that it takes up the new rows.
    result_ = std::move(result);
    resultModel_->setDataSet(&result_);
    showResultPage(resultPage_);
}

void Tfrm_POITEMUSE::btnPrtClick()
{
    // Exports the result grid, not the receipt list, whichever of the two is on show; before the
    // first trace that grid has no rows.
    exportGrid(*gridUse, windowTitle());
}

// ---- inbound lot trace

// ---- the lot tree's nodes

void TLotTraceTreeData::Start(const LotTraceNode& root)
{
    // The key counter is not reset, so keys are not reused between traces. If the last tree ended
    // at key 3, the new root gets 4, and a late request for key 2 finds nothing instead of hitting
    // a node of the new tree.
    nodes_.clear();
    children_.clear();
    shown_ = LotTraceClick();
    root_ = ++next_;
    nodes_[root_] = root;
}

const LotTraceNode* TLotTraceTreeData::Node(const QVariant& key) const
{
    // An unknown key gives null. The pointer leads into the node store and goes stale when Start
    // clears it, so callers should use it at once and not keep it.
    const auto it = nodes_.find(key.toInt());
    return it == nodes_.end() ? nullptr : &it->second;
}

LotTraceClick TLotTraceTreeData::open(int key)
{
    // Click changes the node it is given, so it works on a copy. If it throws, the stored node
    // still has state 1 and no children, and the next attempt opens it afresh.
    LotTraceNode node = nodes_.at(key);
    // Has to be noted before the call, because Click sets the state to 0 when it opens the node.
    const bool opening = node.stateIndex == 1;
    LotTraceClick click = trace_.Click(node); // throws before anything is kept
    nodes_[key] = node;
    // Children are added on the first opening only. If node 1 opens with two children while the
    // counter is at 1, they get keys 2 and 3; a second click on node 1 reads its lists again but
    // finds state 0 and leaves the children alone, so the tree does not gain duplicates.
    if (opening) {
        std::vector<int>& keys = children_[key];
        for (const LotTraceNode& child : click.children) {
            nodes_[++next_] = child;
            keys.push_back(next_);
        }
    }
    return click;
}

std::vector<ui::CategoryNode> TLotTraceTreeData::childNodes(const QVariant& parentKey)
{
    std::vector<ui::CategoryNode> nodes;
    // A null parent asks for the top level, which holds the single root, or nothing before the
    // first Start.
    if (parentKey.isNull()) {
        if (root_ > 0 && nodes_.count(root_))
            nodes.push_back({root_, nodes_.at(root_).text});
        return nodes;
    }
    const int key = parentKey.toInt();
    if (!nodes_.count(key))
        return nodes;
    // The lists read on this path are dropped and `shown_` stays as it is, since expanding a node
    // does not choose it. If the node is chosen later, loadRows reads the lists again, by then
    // with state 0, so the children are not added twice.
    if (nodes_.at(key).stateIndex == 1) // opened from the tree without being chosen
        open(key);
    // Looked up with find, so that a node without children gives an empty list and no empty entry
    // is created for it.
    const auto it = children_.find(key);
    if (it != children_.end())
        for (int child : it->second)
            nodes.push_back({child, nodes_.at(child).text});
    return nodes;
}

void TLotTraceTreeData::loadRows(const QVariant& nodeKey)
{
    // Cleared before the read: if opening the node throws, the panes get empty lists and not those
    // of the node chosen before.
    shown_ = LotTraceClick();
    if (!nodes_.count(nodeKey.toInt()))
        return;
    shown_ = open(nodeKey.toInt());
}

// ---- inbound lot trace

Tfrm_InvIn_Use::Tfrm_InvIn_Use(TdmUpdata& dm, QWidget* parent)
    : ui::TreeGridForm(FormContextOf(dm), tree_, parent), dm_(dm), data_(dm), tree_(data_),
      picture_(std::make_unique<TPictureHolder>())
{
    setObjectName(QStringLiteral("frm_InvIn_Use"));
    setWindowTitle(QStringLiteral("入库物料追溯"));
    tree()->setObjectName(QStringLiteral("tvUse"));
    tree()->setHeaderHidden(true);
    // The chosen node's lists change as stock moves: a second click reads them again.
    setClickChoosesAgain(true);
    // The box is bound to the picture holder once; from then on showChosen only clears or loads
    // the holder.
    ImageItem = new ui::PictureBox;
    ImageItem->setObjectName(QStringLiteral("ImageItem"));
    BindPicture(*picture_, *ImageItem);
    setTreeFooter(ImageItem);

    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    pages = new QTabWidget(content);
    pages->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(pages);

    // Page 1: the stock-in lines of a period.
    auto* listPage = new QWidget;
    auto* listLayout = new QVBoxLayout(listPage);
    auto* bar = new QHBoxLayout;
    // The end date is treated differently from the other window: StockInLines takes its day in
    // full, so this default reaches to the end of tomorrow.
    const QDate today = QDate::currentDate();
    dtpFrom = new QDateEdit(today.addDays(-30));
    dtpFrom->setObjectName(QStringLiteral("dtpFrom"));
    dtpFrom->setCalendarPopup(true);
    dtpTo = new QDateEdit(today.addDays(1));
    dtpTo->setObjectName(QStringLiteral("dtpTo"));
    dtpTo->setCalendarPopup(true);
    edtItemCode = new QLineEdit;
    edtItemCode->setObjectName(QStringLiteral("edtItemCode"));
    auto* query = new QPushButton(QStringLiteral("查询"));
    query->setObjectName(QStringLiteral("btnQuery"));
    auto* close = new QPushButton(QStringLiteral("退出"));
    close->setObjectName(QStringLiteral("btnClose"));
    auto* trace = new QPushButton(QStringLiteral("追溯使用范围"));
    trace->setObjectName(QStringLiteral("btnTrace"));
    bar->addWidget(new QLabel(QStringLiteral("从 ")));
    bar->addWidget(dtpFrom);
    bar->addWidget(new QLabel(QStringLiteral("至  ")));
    bar->addWidget(dtpTo);
    bar->addWidget(new QLabel(QStringLiteral("物料编码： ")));
    bar->addWidget(edtItemCode);
    bar->addWidget(query);
    bar->addWidget(trace);
    bar->addWidget(close);
    bar->addStretch(1);
    listLayout->addLayout(bar);
    gridLines = TraceGrid(listPage, "gridLines", linesModel_, lines_, StockLineColumns(), this);
    listLayout->addWidget(gridLines, 1);
    pages->addTab(listPage, QStringLiteral("需要追溯的入库物料"));
    connect(query, &QPushButton::clicked, this, &Tfrm_InvIn_Use::btnQueryClick);
    connect(trace, &QPushButton::clicked, this, &Tfrm_InvIn_Use::TraceClick);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    // Page 2: the panes of the chosen node.
    sourcePages = new QTabWidget;
    // showSource hides and shows these pages by position: 0 the movements, 1 the work order, 2 the
    // purchase order. A page inserted before the last one shifts those numbers.
    sourcePages->setObjectName(QStringLiteral("PageControl2"));
    auto* moves = new QSplitter(Qt::Vertical);
    gridOut = TraceGrid(moves, "gridOut", outModel_, out_, StockLineColumns(), this);
    moves->addWidget(TraceBoxed(QStringLiteral("出库信息："), gridOut));
    // showInspection addresses these tabs by position too: 0 the stock-in lines, 1 the inspection,
    // 2 its readings.
    inPages = new QTabWidget(moves);
    gridIn = TraceGrid(inPages, "gridIn", inModel_, in_, StockLineColumns(), this);
    inPages->addTab(gridIn, QStringLiteral("入库信息"));
    inspection = new ui::RowInspector;
    inspection->setObjectName(QStringLiteral("inspInWH"));
    inspection->setRows({ui::InspectorRow::text(QStringLiteral("DOC_CODE_CHECK"), QStringLiteral("检验单号"), true),
                         ui::InspectorRow::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("物料编码"), true),
                         ui::InspectorRow::number(QStringLiteral("NUM_SEND"), QStringLiteral("送检数量")),
                         ui::InspectorRow::choice(QStringLiteral("check_state"), QStringLiteral("状态"),
                                                  {{QStringLiteral("NEW"), QStringLiteral("新建")},
                                                   {QStringLiteral("CHECKED"), QStringLiteral("已处理")}}),
                         ui::InspectorRow::choice(QStringLiteral("CHECK_RESULT"), QStringLiteral("检验结果"),
                                                  {{QStringLiteral("PASS"), QStringLiteral("合格")},
                                                   {QStringLiteral("UNPASS"), QStringLiteral("不合格")}}),
                         ui::InspectorRow::text(QStringLiteral("check_Man1"), QStringLiteral("检验员")),
                         ui::InspectorRow::dateTime(QStringLiteral("CHECK_TIME"), QStringLiteral("检验时间")),
                         ui::InspectorRow::text(QStringLiteral("COMMENT"), QStringLiteral("备注"))});
    inspection->setReadOnly(true);
    inPages->addTab(inspection, QStringLiteral("入库检验"));
    gridInspection = TraceGrid(inPages, "gridInspection", testLinesModel_, testLines_,
                               {GridColumn::text(QStringLiteral("CODE"), QStringLiteral("检验项目编码")),
                                GridColumn::text(QStringLiteral("NAME"), QStringLiteral("检验项目")),
                                GridColumn::number(QStringLiteral("STD_VALUE"), QStringLiteral("标准值")),
                                GridColumn::number(QStringLiteral("VALUE1"), QStringLiteral("测量值1")),
                                GridColumn::text(QStringLiteral("CHECK_OK"), QStringLiteral("合格"))},
                               this);
    inPages->addTab(gridInspection, QStringLiteral("入库检验明细"));
    moves->addWidget(inPages);
    sourcePages->addTab(moves, QStringLiteral("出入库信息"));

    // The work order behind the movement, with the pages of its shop floor and quality.
    const auto own = [this](const char* name, QList<GridColumn> columns) {
        // The row set is created on the heap so that its address, already given to the model, does
        // not change when the owning pointer moves into the map. The map entry is what makes a
        // grid usable with RowsOf and setRows; grids from TraceGrid have none.
        auto* model = new ui::DataSetModel(this);
        auto rows = std::make_unique<db::DataSet>();
        model->setColumns(std::move(columns));
        model->setDataSet(rows.get());
        model->setReadOnly(true);
        auto* grid = new ui::GridView;
        grid->setObjectName(QString::fromLatin1(name));
        grid->setSourceModel(model);
        grid->setReadOnly(true);
        sourceRows_[grid] = {model, std::move(rows)};
        return grid;
    };
    const QList<GridColumn> firstArticle{GridColumn::text(QStringLiteral("WIP_CODE"), QStringLiteral("任务令号")),
                                         GridColumn::text(QStringLiteral("TechCODE"), QStringLiteral("工序编码")),
                                         GridColumn::text(QStringLiteral("TechNAME"), QStringLiteral("工序名称")),
                                         GridColumn::text(QStringLiteral("Equip_CODE"), QStringLiteral("设备")),
                                         GridColumn::text(QStringLiteral("OPERATOR"), QStringLiteral("操作者")),
                                         GridColumn::text(QStringLiteral("CUR_STATE"), QStringLiteral("状态")),
                                         GridColumn::text(QStringLiteral("CHECK_RESULT"), QStringLiteral("检验结果")),
                                         GridColumn::text(QStringLiteral("CHECK_MAN"), QStringLiteral("检验员")),
                                         GridColumn::dateTime(QStringLiteral("TIME_CHECK_END"), QStringLiteral("检验完成"))};
    const QList<GridColumn> readings{GridColumn::text(QStringLiteral("Check_special_code"), QStringLiteral("检验项目编码")),
                                     GridColumn::text(QStringLiteral("Check_special_NAME"), QStringLiteral("检验项目")),
                                     GridColumn::number(QStringLiteral("STD_VALUE"), QStringLiteral("标准值")),
                                     GridColumn::number(QStringLiteral("MAX_VALUE"), QStringLiteral("上限")),
                                     GridColumn::number(QStringLiteral("MIN_VALUE"), QStringLiteral("下限")),
                                     GridColumn::number(QStringLiteral("ACT_VALUE"), QStringLiteral("实测值"))};
    // Used for both the tickets beside the operations and the operation checks, as both are filled
    // by the same Tickets read.
    const QList<GridColumn> tickets{GridColumn::text(QStringLiteral("CODE"), QStringLiteral("派工单号")),
                                    GridColumn::text(QStringLiteral("TechCODE"), QStringLiteral("工序编码")),
                                    GridColumn::text(QStringLiteral("Equip_CODE"), QStringLiteral("设备")),
                                    GridColumn::number(QStringLiteral("QTY_PLAN"), QStringLiteral("计划数量")),
                                    GridColumn::number(QStringLiteral("ActFinishQty"), QStringLiteral("完工数量")),
                                    GridColumn::number(QStringLiteral("QTY_CHECK_PASSED"), QStringLiteral("合格数量")),
                                    GridColumn::number(QStringLiteral("ScrapNum"), QStringLiteral("报废数量"))};
    auto* wipPage = new QSplitter(Qt::Vertical);
    gridWip = own("gridWip", {GridColumn::text(QStringLiteral("WIP_CODE"), QStringLiteral("任务令号")),
                              GridColumn::text(QStringLiteral("INV_ITEN_CODE"), QStringLiteral("产品编码")),
                              GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("产品名称")),
                              GridColumn::text(QStringLiteral("CUR_State"), QStringLiteral("状态"))});
    wipPage->addWidget(TraceBoxed(QStringLiteral("任务令信息："), gridWip));
    wipPages = new QTabWidget(wipPage);
    wipPages->setObjectName(QStringLiteral("PageControl3"));
    auto* lines = new QSplitter(Qt::Horizontal);
    gridWipLines = own("gridWipLines", {GridColumn::text(QStringLiteral("TechCODE"), QStringLiteral("工序编码")),
                                        GridColumn::text(QStringLiteral("TechNAME"), QStringLiteral("工序名称"))});
    gridTickets = own("gridTickets", tickets);
    lines->addWidget(gridWipLines);
    lines->addWidget(gridTickets);
    // The order in which pages are added to `wipPages` is the order of the cases in
    // showWorkOrderPage, with this one as page 0.
    wipPages->addTab(lines, QStringLiteral("任务令加工信息 "));
    // The upper grid leads and the lower one shows what belongs to its current row; the refill
    // itself is done by showUnder, not by the splitter.
    const auto twoLevels = [](ui::GridView* top, ui::GridView* under) {
        auto* split = new QSplitter(Qt::Vertical);
        split->addWidget(top);
        split->addWidget(under);
        return split;
    };
    gridTechFirst = own("gridTechFirst", firstArticle);
    gridTechFirstD = own("gridTechFirstD", readings);
    wipPages->addTab(twoLevels(gridTechFirst, gridTechFirstD), QStringLiteral("工序首检"));
    gridWipFirst = own("gridWipFirst", firstArticle);
    gridWipFirstD = own("gridWipFirstD", readings);
    wipPages->addTab(twoLevels(gridWipFirst, gridWipFirstD), QStringLiteral("任务令首检"));
    gridChecks = own("gridChecks", tickets);
    gridChecksD = own("gridChecksD", {GridColumn::text(QStringLiteral("OperatorManName"), QStringLiteral("操作者")),
                                      GridColumn::dateTime(QStringLiteral("ActStart_time"), QStringLiteral("开始时间")),
                                      GridColumn::dateTime(QStringLiteral("ActEnd_time"), QStringLiteral("结束时间")),
                                      GridColumn::number(QStringLiteral("ActFinishQty"), QStringLiteral("完工数量")),
                                      GridColumn::number(QStringLiteral("QTY_CHECK_PASSED"), QStringLiteral("合格数量")),
                                      GridColumn::number(QStringLiteral("QtyChkErr"), QStringLiteral("不合格数量")),
                                      GridColumn::number(QStringLiteral("ScrapNum"), QStringLiteral("报废数量")),
                                      GridColumn::text(QStringLiteral("Pass_RESULT"), QStringLiteral("检验结果"))});
    wipPages->addTab(twoLevels(gridChecks, gridChecksD), QStringLiteral("工序检验"));
    auto* dossiers = new QTabWidget;
    gridDossiers = own("gridDossiers", {GridColumn::text(QStringLiteral("PdtSN"), QStringLiteral("产品条码")),
                                        GridColumn::text(QStringLiteral("ItemCode"), QStringLiteral("产品编码")),
                                        GridColumn::text(QStringLiteral("ItemName"), QStringLiteral("产品名称")),
                                        GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
                                        GridColumn::text(QStringLiteral("WipCode"), QStringLiteral("任务令号")),
                                        GridColumn::text(QStringLiteral("PdtOperateMan"), QStringLiteral("操作者")),
                                        GridColumn::text(QStringLiteral("curState"), QStringLiteral("状态"))});
    gridDossierParts = own("gridDossierParts", {GridColumn::text(QStringLiteral("ItemCode"), QStringLiteral("物料编码")),
                                                GridColumn::text(QStringLiteral("ItemName"), QStringLiteral("物料名称")),
                                                GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
                                                GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")),
                                                GridColumn::text(QStringLiteral("ItemSN"), QStringLiteral("物料条码")),
                                                GridColumn::number(QStringLiteral("StdQty"), QStringLiteral("标准数量")),
                                                GridColumn::number(QStringLiteral("ActQty"), QStringLiteral("实际数量"))});
    dossiers->addTab(gridDossiers, QStringLiteral("产品信息"));
    dossiers->addTab(gridDossierParts, QStringLiteral("构成信息"));
    wipPages->addTab(dossiers, QStringLiteral("具体产品的档案"));
    wipPage->addWidget(wipPages);
    sourcePages->addTab(wipPage, QStringLiteral("制造加工信息"));
    auto* poPage = new QSplitter(Qt::Vertical);
    gridPo = own("gridPo", {GridColumn::text(QStringLiteral("PO_CODE"), QStringLiteral("采购订单号")),
                            GridColumn::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("供应商")),
                            GridColumn::text(QStringLiteral("STATUS_CODE"), QStringLiteral("状态"))});
    poPage->addWidget(TraceBoxed(QStringLiteral("采购订单信息："), gridPo));
    gridPoLines = own("gridPoLines", {GridColumn::number(QStringLiteral("LINE_NUM"), QStringLiteral("行号"), false, true),
                                      GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
                                      GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称"))});
    poPage->addWidget(TraceBoxed(QStringLiteral("订单行信息："), gridPoLines));
    sourcePages->addTab(poPage, QStringLiteral("采购信息"));
    // Becomes page 1, the index TraceClick switches to.
    pages->addTab(sourcePages, QStringLiteral("使用范围"));

    // The work-order side follows the page entered and its current rows.
    connect(gridWipLines->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showOperation(); });
    for (ui::GridView* grid : {gridTechFirst, gridWipFirst, gridChecks, gridDossiers})
        connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this, grid] { showUnder(grid); });
    connect(wipPages, &QTabWidget::currentChanged, this, [this] { showWorkOrderPage(); });
    // showChosen takes what loadRows left in the tree data, so the signal has to arrive after the
    // node's rows have been read.
    connect(this, &ui::TreeGridForm::nodeChosen, this, [this] { showChosen(); });

    setContentWidget(content);
    // Brings the panes to their state for no node: source and inspection tabs hidden, work-order
    // number 0, grids empty. It needs the grids and the map entries to exist, hence its place at
    // the end.
    showSource({}, 0);
    showInspection();
}

Tfrm_InvIn_Use::~Tfrm_InvIn_Use()
{
    // The grids' rows and the tree's nodes go with this class: nothing may call back into them,
    // nor may the tree read children from nodes that are gone.
    ui::BeginTeardown(*this);
    // C++ destroys the members of this class before its base class, so the tree model could still
    // ask for children after `tree_` is gone. The replacement loader captures nothing and answers
    // with an empty list.
    treeModel()->setLoader([](const QVariant&) { return std::vector<ui::CategoryNode>{}; });
}

void Tfrm_InvIn_Use::btnQueryClick()
{
    // The assignment happens only when the read succeeds, so after a failure the grid goes on
    // showing the earlier lines.
    guarded([this] { lines_ = data_.StockInLines(dtpFrom->date(), dtpTo->date(), edtItemCode->text()); });
    linesModel_->setDataSet(&lines_);
}

void Tfrm_InvIn_Use::TraceClick()
{
    // With no current row the first line of the set is traced. The row is a source row, so it
    // indexes `lines_` correctly even when the grid is sorted; the check below covers an empty
    // list, for which row 0 does not exist.
    const int row = gridLines->currentSourceRow() >= 0 ? gridLines->currentSourceRow() : 0;
    if (lines_.rowCount() == 0)
        return;
    // The new root has to be in place before loadTree, which asks the tree data for its top level.
    tree_.Start(LotTrace::RootNode(lines_, row));
    pages->setCurrentIndex(1);
    loadTree(); // the root is chosen: its lines are shown and its sources read
}

void Tfrm_InvIn_Use::NodeClick(const QVariant& key)
{
    // The current node goes through chooseAgain so that its lists are read anew; another node, or
    // a null key, goes through selectNode.
    if (!key.isNull() && key == currentNode())
        chooseAgain();
    else
        selectNode(key);
}

QVariantList Tfrm_InvIn_Use::NodeKeys(const QVariant& parent) const
{
    const QModelIndex at = parent.isNull() ? QModelIndex() : treeModel()->find(parent);
    QVariantList keys;
    // An invalid index means the top level to a Qt model. Without this check an unknown key would
    // return the root as if it were its child.
    if (!parent.isNull() && !at.isValid())
        return keys;
    for (int r = 0; r < treeModel()->rowCount(at); ++r)
        keys << treeModel()->keyOf(treeModel()->index(r, 0, at));
    return keys;
}

QString Tfrm_InvIn_Use::NodeText(const QVariant& key) const
{
    const LotTraceNode* node = tree_.Node(key);
    return node ? node->text : QString();
}

void Tfrm_InvIn_Use::showChosen()
{
    // The lists are copied into members because the models point at those members, while the
    // tree's own result is overwritten by the next choice. `in_` has to be filled before
    // showInspection, which takes the inspection number from it.
    const LotTraceClick& click = tree_.Shown();
    out_ = click.stockOut;
    in_ = click.stockIn;
    outModel_->setDataSet(&out_);
    inModel_->setDataSet(&in_);
    showInspection();
    showSource(click.sourceType, click.sourceId);
    // Cleared first, so that a node without an item, or a picture that fails to load, does not
    // leave the previous item's picture beside the tree.
    picture_->Clear();
    if (click.itemId > 0)
        guarded([&] { dm_.LoadImageBlob(QStringLiteral("inv_items_Image"), QStringLiteral("ItemImage"), *picture_, click.itemId); });
}

void Tfrm_InvIn_Use::showInspection()
{
    // The first stock-in line decides: its `TEST_ID` is the inspection to read, and 0, null or an
    // empty list means there is none. Inspections of further lines are not looked at.
    const int testId = in_.rowCount() > 0 ? in_.value(0, QStringLiteral("TEST_ID")).toInt() : 0;
    // Both sets are emptied before the read. If the inspection is read but its readings fail, the
    // header is shown with no lines, not with those of the last node.
    test_ = db::DataSet();
    testLines_ = db::DataSet();
    if (testId != 0)
        guarded([&] {
            test_ = data_.Inspection(testId);
            testLines_ = data_.InspectionReadings(testId);
        });
    inspection->bind(&test_, test_.rowCount() > 0 ? 0 : -1);
    testLinesModel_->setDataSet(&testLines_);
    // Visibility follows the number, not the rows found: a line that names an inspection shows
    // both tabs even when the read returned nothing.
    const bool shown = testId != 0;
    inPages->setTabVisible(1, shown);
    inPages->setTabVisible(2, shown);
}

const db::DataSet* Tfrm_InvIn_Use::RowsOf(const ui::GridView* grid) const
{
    // Null for a grid that was not made by `own`. Callers that dereference the result at once rely
    // on passing one of those grids.
    const auto it = sourceRows_.find(grid);
    return it == sourceRows_.end() ? nullptr : it->second.second.get();
}

void Tfrm_InvIn_Use::setRows(ui::GridView* grid, db::DataSet rows)
{
    // The new rows are moved into the set already held, so the model's pointer stays valid. A grid
    // without an entry makes `at` throw.
    auto& [model, held] = sourceRows_.at(grid);
    *held = std::move(rows);
    model->setDataSet(held.get());
    // Selects the top row as displayed: if sorting puts source row 3 first, sourceRow(0) returns 3
    // and that row becomes current. The row change refills whatever hangs below the grid. An empty
    // list selects nothing, so callers refresh the dependent grids themselves.
    if (held->rowCount() > 0)
        grid->setCurrentSourceRow(grid->sourceRow(0));
}

void Tfrm_InvIn_Use::showSource(const QString& type, int id)
{
    // Both source pages start hidden and all the local sets start empty, so a type other than
    // 'WIP' or 'PO', 'SC' included, leaves just the movements page and clears what the previous
    // node showed.
    sourcePages->setTabVisible(1, false);
    sourcePages->setTabVisible(2, false);
    wipId_ = 0;
    db::DataSet wip, wipLines, po, poLines;
    if (type == QLatin1String("WIP") && id > 0) {
        guarded([&] {
            wip = data_.WorkOrder(id);
            wipLines = data_.Operations(id);
        });
        // Kept only when the order was found. After a failed or empty read it is 0, which stops
        // the order-level reads in showWorkOrderPage, though the page itself is still shown.
        wipId_ = wip.rowCount() > 0 ? id : 0;
        sourcePages->setTabVisible(1, true);
    } else if (type == QLatin1String("PO") && id > 0) {
        // `id` is a purchase-order line here, not the order; both reads work from that line to its
        // order.
        guarded([&] {
            po = data_.PurchaseOrder(id);
            poLines = data_.PurchaseLines(id);
        });
        sourcePages->setTabVisible(2, true);
    }
    setRows(gridWip, std::move(wip));
    setRows(gridPo, std::move(po));
    setRows(gridPoLines, std::move(poLines));
    // `wipId_` must be set by now, because selecting the first operation can lead through
    // showOperation to showWorkOrderPage, which uses it. The direct call below covers an order
    // without operations, where no row becomes current.
    setRows(gridWipLines, std::move(wipLines)); // the current operation's tickets follow
    showOperation();
}

void Tfrm_InvIn_Use::showOperation()
{
    const db::DataSet& lines = *RowsOf(gridWipLines);
    // The row can be -1 when nothing is selected; then the tickets stay empty and the grid is
    // cleared. The operation's line id and its code are both needed for the read.
    const int row = gridWipLines->currentSourceRow();
    db::DataSet tickets;
    if (row >= 0 && row < lines.rowCount())
        guarded([&] {
            tickets = data_.Tickets(lines.value(row, QStringLiteral("id")).toInt(),
                                    lines.value(row, QStringLiteral("TechCODE")).toString());
        });
    setRows(gridTickets, std::move(tickets));
    showWorkOrderPage();
}

void Tfrm_InvIn_Use::showWorkOrderPage()
{
    // Only the page entered is read; an empty list closes the rows under it.
    const db::DataSet& lines = *RowsOf(gridWipLines);
    // Pages 1 and 3 depend on the current operation, pages 2 and 4 on the order alone, so an order
    // with no operations can still show its first articles and dossiers.
    const int row = gridWipLines->currentSourceRow();
    const bool hasLine = row >= 0 && row < lines.rowCount();
    const int lineId = hasLine ? lines.value(row, QStringLiteral("id")).toInt() : 0;
    const QString techCode = hasLine ? lines.value(row, QStringLiteral("TechCODE")).toString() : QString();
    ui::GridView* grid = nullptr;
    // Left empty when the page lacks the number it needs. The lambdas capture locals by reference,
    // which holds because `read` is called before this method returns; it must not be stored for
    // later.
    std::function<db::DataSet()> read;
    switch (wipPages->currentIndex()) {
    case 1: // 工序首检
        grid = gridTechFirst;
        if (wipId_ > 0 && hasLine)
            read = [&] { return data_.OperationFirstArticles(wipId_, techCode); };
        break;
    case 2: // 任务令首检
        grid = gridWipFirst;
        if (wipId_ > 0)
            read = [&] { return data_.OrderFirstArticles(wipId_); };
        break;
    case 3: // 工序检验
        grid = gridChecks;
        if (hasLine)
            read = [&] { return data_.Tickets(lineId, techCode); };
        break;
    case 4: // 具体产品的档案
        grid = gridDossiers;
        if (wipId_ > 0)
            read = [&] { return data_.Dossiers(wipId_); };
        break;
    default:
        // Page 0 needs nothing here, since showOperation has already filled its tickets.
        return;
    }
    db::DataSet rows;
    if (read)
        guarded([&] { rows = read(); });
    // Runs even when nothing was read, so a missing order or operation clears the page. showUnder
    // is then called directly because an empty grid triggers no row change and would otherwise
    // keep the old detail rows.
    setRows(grid, std::move(rows));
    showUnder(grid);
}

void Tfrm_InvIn_Use::showUnder(ui::GridView* grid)
{
    // The measured lines of a first article, the completion records of a ticket, the parts of a dossier.
    if (grid == gridTechFirst || grid == gridWipFirst)
        showRowsUnder(grid, grid == gridTechFirst ? gridTechFirstD : gridWipFirstD,
                      [this](int id) { return data_.FirstArticleReadings(id); });
    else if (grid == gridChecks)
        showRowsUnder(grid, gridChecksD, [this](int id) { return data_.CompletionRecords(id); });
    else if (grid == gridDossiers)
        showRowsUnder(grid, gridDossierParts, [this](int id) { return data_.DossierParts(id); });
}

// Passes the `id` of the leading grid's current row to `read` and puts the answer in `under`. With
// no current row, or when the read fails, `lines` stays empty and the lower grid is cleared, so it
// does not show details of another row.
void Tfrm_InvIn_Use::showRowsUnder(ui::GridView* grid, ui::GridView* under, const std::function<db::DataSet(int id)>& read)
{
    const db::DataSet& rows = *RowsOf(grid);
    const int row = grid->currentSourceRow();
    db::DataSet lines;
    if (row >= 0 && row < rows.rowCount())
        guarded([&] { lines = read(rows.value(row, QStringLiteral("id")).toInt()); });
    setRows(under, std::move(lines));
}

} // namespace tarn::inventory
