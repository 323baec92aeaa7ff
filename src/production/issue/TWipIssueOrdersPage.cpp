/*
 * Fills a list of work orders with their component lines and each line's substitutes, and lets the
 * operator search orders, tick them and enter sets to issue, all held in the window. Typed text
 * goes through lkcpcodeChange into text_, and queryText and queryValues turn it, with
 * searchColumn_, into the query. Changes to component lines go to ComponentLines, and when they
 * succeed reopen reads the list again and returns to the order. showOrderSides fills the side
 * pages for a row. btnCAlcuClick sums material over the ticked orders and hides the rest, a filter
 * that reopen keeps until SpeedButton1Click lifts it.
 */
#include "production/issue/TWipIssueOrdersPage.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/ListRowsModel.h"
#include "platform/ui/LookupSource.h"
#include "production/issue/ComponentLines.h"
#include "production/issue/WipIssue.h"
#include "shared/ShellServices.h"
#include "shared/SubItemKinds.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QAction>
#include <QBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeView>
#include <functional>

namespace tarn::production {

namespace {

// Setting under which the search column is remembered. Grid2TitleButtonClick writes "NAMEPY" or
// "CODE" here and the constructor reads it back, so both must agree on these words.
const QString WipIssueRegSearch = QStringLiteral("SerchFldtype");

// Builds a read-only table whose column count comes from the titles. fillTable puts query columns
// in by position, so the order of the titles must match the order of the SELECT it is filled from.
QTableWidget* WipIssueSideTable(const char* name, const QStringList& titles)
{
    auto* t = new QTableWidget;
    t->setObjectName(QString::fromLatin1(name));
    t->setColumnCount(int(titles.size()));
    t->setHorizontalHeaderLabels(titles);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->hide();
    return t;
}

// The item of a component line, changed through its item cell: the code chosen names the new
// item; a refusal was told by the line's rules and leaves the line as it is.
class WipComponentItemEdits : public ui::ListEdits {
public:
    // Holds dm by reference, so the data module must outlive this object.
    explicit WipComponentItemEdits(TdmUpdata& dm) : dm_(dm) {}
    QString table() const override { return QStringLiteral("WIP_SubItems_ALL"); }
    void writeValue(db::Connection& conn, const QVariant& key, const QString& field, const QVariant& value) override
    {
        // ITEM_CODE is joined in from inv_items and is no column of WIP_SubItems_ALL, so it can't
        // be stored as a plain field. It is turned into an item id and handed to ChangeItem; any
        // other field is ignored.
        if (field.compare(QLatin1String("ITEM_CODE"), Qt::CaseInsensitive) != 0)
            return;
        // MIN gives one id when several items share a code: with ids 7 and 12, item 7 is taken. A
        // code that no item has yields null, which toInt makes 0.
        const int item = conn.scalar(QStringLiteral("SELECT MIN(ID) FROM inv_items WHERE CODE = ?"), {value.toString().trimmed()})
                             .toInt();
        // key is the id of the component line. Only Done counts as a change, so after a refusal
        // changed() answers false.
        changed_ = ComponentLines(dm_).ChangeItem(key.toInt(), item) == ComponentLines::Result::Done;
    }
    // Changing many lines in one go is not offered here: nothing is written and 0 is reported.
    int writeAll(db::Connection&, const ui::ListSelection&, const QString&, const QVariant&) override { return 0; }
    bool changed() const { return changed_; }

private:
    TdmUpdata& dm_;
    // Outcome of the last item write, read by dblkitemExit right after it sets the cell.
    bool changed_ = false;
};

// The item cell opens only for a line whose item may change (asked as the cell is entered).
class WipComponentItemDelegate : public ui::LookupDelegate {
public:
    using Gate = std::function<bool(const QModelIndex&)>;
    // Store::Code makes the cell hold the item's code and not its id, which is what
    // WipComponentItemEdits::writeValue looks up.
    WipComponentItemDelegate(std::shared_ptr<ui::LookupSource> source, Gate gate, QObject* parent)
        : ui::LookupDelegate(std::move(source), Store::Code, parent), gate_(std::move(gate))
    {
    }
    // Returning no editor is how Qt is told that the cell stays closed. The gate is asked at each
    // opening, so the answer follows the line's present state; with no gate set the cell opens as
    // usual.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (gate_ && !gate_(index))
            return nullptr;
        return ui::LookupDelegate::createEditor(parent, option, index);
    }

private:
    Gate gate_;
};

} // namespace

// The order of the steps matters: the caption label exists before setSearchColumn writes to it,
// the columns are set before columnOf looks them up, and the side widgets exist before runQuery
// loads the first orders. dm and issue are kept as references and must outlive the page.
TWipIssueOrdersPage::TWipIssueOrdersPage(TdmUpdata& dm, WipIssue& issue, ui::FormContext ctx, QWidget* parent)
    : ui::ListForm(std::move(ctx), parent), dm_(dm), issue_(issue)
{
    setObjectName(QStringLiteral("TWipIssueOrdersPage"));
    setWindowTitle(QStringLiteral("任务令导航"));
    filterBar()->hide();
    lblCap_ = new QLabel;
    lblCap_->setObjectName(QStringLiteral("lblCap"));
    // The products and names of the offered orders.
    lkcpcode_ = new ui::LookupCombo;
    lkcpcode_->setObjectName(QStringLiteral("lkcpcode"));
    lkcpcode_->setMinimumWidth(220);
    lkcpcode_->setAllowEmpty(true);
    lkcpcode_->setOperator(&op());
    // Without a connection the combo has no rows to offer. DISTINCT gives an item one row even
    // when several open orders make it, and an order counts as open in state '5' with StopState
    // null or 'N'.
    if (context().conn)
        lkcpcode_->setSource(std::make_shared<ui::LookupSource>(
                                 *context().conn,
                                 QStringLiteral("SELECT DISTINCT INV_ITEN_CODE AS ID, INV_ITEN_CODE AS CODE, INV_ITEM_NAME AS NAME "
                                                "FROM WIP_Main WHERE CUR_State = '5' AND (StopState IS NULL OR StopState = 'N')")),
                             {{QStringLiteral("CODE"), QStringLiteral("项目编码")}, {QStringLiteral("NAME"), QStringLiteral("项目名称")}});
    lkcpcode_->lineEdit()->setMaxLength(100);
    addInput(QString(), lblCap_);
    addInput(QString(), lkcpcode_);
    lblCap_->setBuddy(lkcpcode_->lineEdit());
    QString kept;
    // Anything other than NAMEPY, an empty setting included, starts the search on the item code.
    // Searches by name or by order number are not remembered, so a new page opens with the last of
    // the two columns that are.
    dm_.ReadRegSetting(WipIssueRegSearch, kept);
    setSearchColumn(kept.trimmed().toUpper() == QLatin1String("NAMEPY") ? QStringLiteral("ItemNamePy")
                                                                         : QStringLiteral("INV_ITEN_CODE"));

    using ui::GridColumn;
    setColumns({GridColumn::flag(QStringLiteral("UPDATE_TO_NEXT"), QStringLiteral("计算"), true),
                GridColumn::text(QStringLiteral("INV_ITEN_CODE"), QStringLiteral("项目编码")),
                GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("项目名称")),
                GridColumn::text(QStringLiteral("ItemNamePy"), QStringLiteral("助记码")),
                GridColumn::text(QStringLiteral("WIP_CODE"), QStringLiteral("任务令号")),
                GridColumn::number(QStringLiteral("id"), QStringLiteral("ID")),
                GridColumn::text(QStringLiteral("SOURCE_TYPE"), QStringLiteral("来源")),
                GridColumn::number(QStringLiteral("PLAN_POR"), QStringLiteral("计划数量")),
                GridColumn::number(QStringLiteral("CanOutQty"), QStringLiteral("可出库套数")),
                GridColumn::number(QStringLiteral("WantOutQty"), QStringLiteral("出库套数"), true),
                GridColumn::text(QStringLiteral("CanSendOut"), QStringLiteral("已派工")),
                GridColumn::number(QStringLiteral("HaveDoneQty"), QStringLiteral("已完成")),
                GridColumn::number(QStringLiteral("MrpAffirmQty"), QStringLiteral("MRP确认数")),
                GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("说明")),
                GridColumn::date(QStringLiteral("Periods_Time"), QStringLiteral("计划开工")),
                GridColumn::date(QStringLiteral("POR_RECEIVE_Time"), QStringLiteral("计划完工"))});
    grid()->setObjectName(QStringLiteral("Grid2"));
    grid()->setSortingEnabled(false); // a title click chooses the search column
    connect(grid()->horizontalHeader(), &QHeaderView::sectionClicked, this, &TWipIssueOrdersPage::Grid2TitleButtonClick);
    // The select without a condition. queryText starts from this same select and adds the search
    // condition, so both give the columns declared above.
    setListQuery(WipIssue::OrdersSelect(dm_), {}, QStringLiteral("id"));
    // The sets to issue and the tick stay in the window.
    setEditable(QStringLiteral("WantOutQty"), ui::ListWrite::InWindow);
    setEditable(QStringLiteral("UPDATE_TO_NEXT"), ui::ListWrite::InWindow);
    // One setting hides both progress columns here and, further down, keeps the page with the
    // production progress out of the window.
    const bool hideProgress = dm_.GlobalParams().GetSys302045();
    for (const char* field : {"CanSendOut", "HaveDoneQty"})
        grid()->setColumnHidden(listRows()->columnOf(QString::fromLatin1(field)), hideProgress);
    ui::ListRowsModel* orders = listRows();
    // The first match decides. CanOutQty is blue whatever the source, and MrpAffirmQty compares
    // itself with CanOutQty: 5 confirmed against 5 issuable is blue, 4 against 5 is red. The other
    // cells turn red for orders whose SOURCE_TYPE is HAND and otherwise keep the default colour.
    setCellColors([orders](int row, const QString& field) {
        if (field == QLatin1String("CanOutQty"))
            return QColor(Qt::blue);
        if (field == QLatin1String("MrpAffirmQty"))
            return orders->value(row, QStringLiteral("MrpAffirmQty")).toDouble() >= orders->value(row, QStringLiteral("CanOutQty")).toDouble()
                       ? QColor(Qt::blue)
                       : QColor(Qt::red);
        return orders->value(row, QStringLiteral("SOURCE_TYPE")).toString().trimmed() == QLatin1String("HAND") ? QColor(Qt::red)
                                                                                                               : QColor();
    });

    // Qty_canUse adds only the locations with stock above zero, so 5, -2 and 3 give 8, and an item
    // with no stock gives 0 instead of null. The LEFT JOIN keeps a line whose item is missing from
    // inv_items. WipComponentRows is appended straight after AND, so it must yield a bare
    // condition.
    setDetail({GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
               GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
               GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
               GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")),
               GridColumn::text(QStringLiteral("TechCODE"), QStringLiteral("工序")),
               GridColumn::number(QStringLiteral("NEED_QTY"), QStringLiteral("需要数量")),
               GridColumn::number(QStringLiteral("Qty_add"), QStringLiteral("补料")),
               GridColumn::number(QStringLiteral("QTY_ALLOTED"), QStringLiteral("已出库")),
               GridColumn::number(QStringLiteral("Qty_canUse"), QStringLiteral("库存"))},
              QStringLiteral("SELECT w.id, w.INV_ITEM_ID, i.CODE AS ITEM_CODE, i.NAME AS ITEM_NAME, i.SPECIFICATION, i.UNIT_OF_ISSUE, w.TechCODE, "
                             "w.NEED_QTY, w.Qty_add, w.QTY_ALLOTED, COALESCE((SELECT SUM(l.current_Number) FROM "
                             "inv_warehouse_LOCATION l WHERE l.ITEM_ID = w.INV_ITEM_ID AND l.current_Number > 0), 0) AS Qty_canUse "
                             "FROM WIP_SubItems_ALL w LEFT JOIN inv_items i ON i.ID = w.INV_ITEM_ID WHERE w.WIP_ID = ? AND ")
                  + WipComponentRows("w"),
              QStringLiteral("id"));
    detailGrid()->setObjectName(QStringLiteral("Grid3"));
    // Lines of an item type of the operator's warehouses are blue.
    ui::ListRowsModel* components = detailRows();
    TdmUpdata* dmp = &dm_;
    setDetailCellColors([components, dmp](int row, const QString&) {
        return dmp->IsOperatorItemType(components->value(row, QStringLiteral("ITEM_CODE")).toString().trimmed()) ? QColor(Qt::blue)
                                                                                                                  : QColor();
    });
    // The item of a line not yet issued from may change with 712055.
    if (context().conn && dm_.GlobalParams().GetSys712055() && rights().canEdit) {
        // Set only when there is a connection, the setting is on and the user may edit. Otherwise
        // itemEdits_ stays null, which dblkitemExit takes as "items can't be changed".
        itemEdits_ = std::make_unique<WipComponentItemEdits>(dm_);
        setDetailEdits(itemEdits_.get());
        setDetailEditable(QStringLiteral("ITEM_CODE"), ui::ListWrite::AtOnce);
        auto items = std::make_shared<ui::LookupSource>(
            *context().conn, QStringLiteral("SELECT ID, CODE, NAME, DESCRIPTION, UNIT_OF_ISSUE FROM inv_items"));
        itemPicker_ = new WipComponentItemDelegate(
            items,
            [this](const QModelIndex& index) {
                // The index is a row of the view, while the line id is read by source row, so the
                // row is translated first. A view row without a source row keeps the cell closed.
                const int line = detailGrid()->sourceRow(index.row());
                if (line < 0)
                    return false;
                // Starts false, so the cell opens only when the check ran to its end and allowed
                // the change.
                bool may = false;
                guarded([&] { may = ComponentLines(dm_).MayChangeItem(detailRows()->value(line, QStringLiteral("id")).toInt()); });
                return may;
            },
            detailGrid());
        itemPicker_->setObjectName(QStringLiteral("dblkitem"));
        itemPicker_->setColumns({{QStringLiteral("CODE"), QStringLiteral("编码")},
                                 {QStringLiteral("NAME"), QStringLiteral("名称")},
                                 {QStringLiteral("DESCRIPTION"), QStringLiteral("说明")},
                                 {QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")}});
        itemPicker_->setOperator(&op());
        detailGrid()->setItemDelegateForColumn(detailRows()->columnOf(QStringLiteral("ITEM_CODE")), itemPicker_);
    }
    // INV_ITEM_ID of the component line is named as the link to its substitutes. The detail query
    // must therefore go on selecting it although no column shows it; N1Click reads it too.
    setSubDetail({GridColumn::text(QStringLiteral("Replace_Item_Code"), QStringLiteral("替代项目编码")),
                  GridColumn::text(QStringLiteral("Replace_Item_Name"), QStringLiteral("替代项目名称")),
                  GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")),
                  GridColumn::number(QStringLiteral("Replace_proportion"), QStringLiteral("替代比例")),
                  GridColumn::number(QStringLiteral("FreeStock"), QStringLiteral("可用库存"))},
                 ComponentLines::SubstitutesSelect(), QStringLiteral("Replace_Item_ID"), {QStringLiteral("INV_ITEM_ID")});
    QToolButton* change = addButton(QStringLiteral("btnChange"), QStringLiteral("替换"), [this] { btnChangeClick(); },
                                    {.needsEdit = true, .needsRow = true});
    change->setToolTip(QStringLiteral("用替换项目代替，注意此操作不可逆"));
    addButton(QStringLiteral("btnDelLine"), QStringLiteral("删除物料"), [this] { deleteComponentLine(); },
              {.needsEdit = true, .needsRow = true});
    // With ActionsContextMenu the grid shows its own actions on a right click, so adding the
    // action to the grid is all it takes to put it in the menu.
    auto* add = new QAction(QStringLiteral("填加到材料表中"), subDetailGrid());
    add->setObjectName(QStringLiteral("N1"));
    connect(add, &QAction::triggered, this, [this] { N1Click(); });
    subDetailGrid()->addAction(add);
    subDetailGrid()->setContextMenuPolicy(Qt::ActionsContextMenu);

    // The order's sides.
    tech_ = WipIssueSideTable("GridTech", {QStringLiteral("工序编码"), QStringLiteral("工序名称"), QStringLiteral("设备编码"),
                                           QStringLiteral("设备名称"), QStringLiteral("计划开工"), QStringLiteral("完成数量")});
    operations_ = new QListWidget;
    operations_->setObjectName(QStringLiteral("lstWipTech"));
    auto* summary = new QWidget;
    summary->setObjectName(QStringLiteral("TabSummary"));
    summaryGrid_ = WipIssueSideTable("gridSubItemAll", {QStringLiteral("物料编码"), QStringLiteral("物料名称"), QStringLiteral("单位"),
                                                        QStringLiteral("汇总数量"), QStringLiteral("库存量")});
    {
        auto* layout = new QVBoxLayout(summary);
        auto* bar = new QHBoxLayout;
        // Returns the button so that a caller can go on setting it up, as is done for the tooltip
        // of SpeedButton1.
        const auto button = [&](const char* name, const QString& caption, auto click) {
            auto* b = new QPushButton(caption);
            b->setObjectName(QString::fromLatin1(name));
            connect(b, &QPushButton::clicked, this, click);
            bar->addWidget(b);
            return b;
        };
        button("btnCAlcu", QStringLiteral("计算外购物料"), [this] { btnCAlcuClick(); });
        button("SpeedButton1", QStringLiteral("全部任务令"), [this] { SpeedButton1Click(); })
            ->setToolTip(QStringLiteral("重新取回所有任务令"));
        button("BitBtn3", QStringLiteral("输出清单"), [this] { BitBtn3Click(); });
        button("btnGridPrn", QStringLiteral("打印清单"), [this] { btnGridPrnClick(); });
        bar->addStretch();
        layout->addLayout(bar);
        layout->addWidget(summaryGrid_);
    }
    salesLine_ = WipIssueSideTable("GridSoLine", {QStringLiteral("订单号"), QStringLiteral("客户"), QStringLiteral("订单类型"),
                                                  QStringLiteral("状态"), QStringLiteral("数量")});
    specials_ = WipIssueSideTable("GridSubSpe", {QStringLiteral("原物料"), QStringLiteral("替代物料"), QStringLiteral("替代数量")});
    // One model serves every order. showOrderSides clears it and puts in a new root, and the view
    // loads the components as nodes are opened.
    needs_ = new QStandardItemModel(this);
    auto* needsView = new QTreeView;
    needsView->setObjectName(QStringLiteral("tvNeeds"));
    needsView->setHeaderHidden(true);
    needsView->setModel(needs_);
    // Loads a node's components when it is first needed. State 1 marks a node not loaded yet; its
    // placeholder child is removed before the real children come in, or an empty row would stay
    // among them. The sales-order line comes from the model's soLine property, set by
    // showOrderSides.
    connect(needsView, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        if (needs_->data(index, TdmUpdata::TreeStateRole).toInt() != 1)
            return;
        if (QStandardItem* node = needs_->itemFromIndex(index))
            node->removeRows(0, node->rowCount());
        guarded([&] { dm_.LoadSoSubItems(*needs_, index, needs_->property("soLine").toInt()); });
    });
    // The side widgets are created whether or not their page is added, because showOrderSides
    // writes to them without asking which pages exist. Each of these pages refreshes through that
    // one method.
    if (!hideProgress)
        addPage(tech_, QStringLiteral("生产安排及完成情况"), [this](int row) { showOrderSides(row); });
    if (dm_.GlobalParams().GetSys712040())
        addPage(operations_, QStringLiteral("按工序领料"), [this](int row) { showOrderSides(row); });
    // Filled by the summary over ticked orders.
    addPage(summary, QStringLiteral("多个任务令物料汇总"), [](int) {});
    addPage(salesLine_, QStringLiteral("销售订单"), [this](int row) { showOrderSides(row); });
    if (dm_.IsSys201040On()) {
        addPage(specials_, QStringLiteral("订单特殊物料要求"), [this](int row) { showOrderSides(row); });
        addPage(needsView, QStringLiteral("要求明细"), [this](int row) { showOrderSides(row); });
    }

    // textEdited fires for the operator's typing and not for text set by the program, so filling
    // the box from code does not start a search on its own.
    connect(lkcpcode_->lineEdit(), &QLineEdit::textEdited, this, [this] { lkcpcodeChange(); });
    connect(lkcpcode_, &ui::LookupCombo::rowChosen, this, [this] { lkcpcodeCloseUp(); });
    // Comes last, since the query needs the search column and the results need the grids and side
    // pages.
    runQuery();
}

TWipIssueOrdersPage::~TWipIssueOrdersPage() = default;

// Sets the column that the next query searches and the caption beside the box, without running a
// query. Any column other than name, order number and mnemonic gets the caption for the item code.
void TWipIssueOrdersPage::setSearchColumn(const QString& column)
{
    searchColumn_ = column;
    if (column == QLatin1String("INV_ITEM_NAME"))
        lblCap_->setText(dm_.GetMsg(QString::fromLatin1(WipIssue::Section), QStringLiteral("MSG24")));
    else if (column == QLatin1String("WIP_CODE"))
        lblCap_->setText(dm_.GetMsg(QString::fromLatin1(WipIssue::Section), QStringLiteral("MSG25")));
    else if (column == QLatin1String("ItemNamePy"))
        lblCap_->setText(QStringLiteral("项目助记码"));
    else
        lblCap_->setText(QStringLiteral("项目编码："));
}

// A click on a title chooses the search column; a title whose field can't be searched falls back
// to the item code. The list itself stays as it is until text is typed or the query runs for
// another reason.
void TWipIssueOrdersPage::Grid2TitleButtonClick(int column)
{
    QString field = listRows()->fieldOf(column);
    if (!WipIssue::SearchColumns().contains(field))
        field = QStringLiteral("INV_ITEN_CODE");
    setSearchColumn(field);
    // Replaces the fixed caption that setSearchColumn has just set, so this must come after it. At
    // start-up the fixed caption remains.
    if (field == QLatin1String("INV_ITEN_CODE"))
        lblCap_->setText(dm_.GetMsg(QString::fromLatin1(WipIssue::Section), QStringLiteral("MSG23")));
    // Only these two columns are saved; a click on another searchable title leaves the saved
    // choice untouched.
    if (field == QLatin1String("ItemNamePy") || field == QLatin1String("INV_ITEN_CODE"))
        dm_.WriteRegSetting(WipIssueRegSearch, field == QLatin1String("ItemNamePy") ? QStringLiteral("NAMEPY") : QStringLiteral("CODE"));
}

void TWipIssueOrdersPage::lkcpcodeChange()
{
    const QString text = lkcpcode_->lineEdit()->text().trimmed();
    // A blank text keeps the list as it is.
    if (text.isEmpty())
        return;
    // The last text that was not blank stays in force: emptying the box does not lift the
    // condition, and later calls of runQuery, such as the one in reopen, search with it again.
    text_ = text;
    runQuery();
}

// A row picked from the drop-down is searched by item code whatever column was chosen before.
// Going through Grid2TitleButtonClick also updates the caption and saves the code as the search
// column.
void TWipIssueOrdersPage::lkcpcodeCloseUp()
{
    Grid2TitleButtonClick(listRows()->columnOf(QStringLiteral("INV_ITEN_CODE")));
    lkcpcodeChange();
}

// Only the text is used here and the collected values are dropped. queryValues calls
// SearchCondition again with the same column and text, so that the values fit the placeholders;
// change one only together with the other.
QString TWipIssueOrdersPage::queryText(const ui::BoundConditions&) const
{
    QVariantList values;
    return WipIssue::OrdersSelect(dm_) + WipIssue::SearchCondition(searchColumn_, text_, values);
}

QVariantList TWipIssueOrdersPage::queryValues(const ui::BoundConditions&) const
{
    QVariantList values;
    WipIssue::SearchCondition(searchColumn_, text_, values);
    return values;
}

// Null when no row is current; reopen and N1Click test for that.
QVariant TWipIssueOrdersPage::currentOrder() const
{
    const int row = currentRow();
    return row < 0 ? QVariant() : keyOfRow(row);
}

// The sets typed by the operator are held in the window and not in the database, so a held value
// for the order goes before the one read. If 10 was read and 4 typed, the result is 4. No current
// row gives 0.
double TWipIssueOrdersPage::currentWantSets() const
{
    const int row = currentRow();
    if (row < 0)
        return 0.0;
    const QVariant key = keyOfRow(row);
    for (const ui::HeldListValue& kept : listRows()->keptValues(QStringLiteral("WantOutQty")))
        if (kept.key == key)
            return kept.value.toDouble();
    return listRows()->value(row, QStringLiteral("WantOutQty")).toDouble();
}

// Empty when nothing is selected. showOrderSides clears the list, so a chosen operation does not
// survive a move to another order.
QString TWipIssueOrdersPage::currentOperation() const
{
    const QListWidgetItem* item = operations_->currentItem();
    return item ? item->text() : QString();
}

// Reads the orders again and looks the given one up by its key, since its row may have moved.
// False means that no order was given or that it is no longer in the list, in which case no row is
// set as current here.
bool TWipIssueOrdersPage::reopen(const QVariant& order)
{
    // With the summary in use the list keeps its orders, ticks and filter: it is read again.
    if (summaryFiltered_) {
        // The hidden rows are worked out anew after reading, because rows may have come, gone or
        // moved.
        readAgain();
        applySummaryFilter();
    } else {
        runQuery();
    }
    const int row = order.isNull() ? -1 : rowOfKey(order);
    if (row < 0)
        return false;
    grid()->setCurrentSourceRow(row);
    return true;
}

// Replaces the rows with those of the query, matching columns by position, so the SELECT must
// return at least as many columns as the table has. Needs a connection; the caller checks that.
void TWipIssueOrdersPage::fillTable(QTableWidget* table, const QString& sql, const QVariantList& values)
{
    // Emptied before the query runs, so the rows of the previous order are gone even if it fails.
    table->setRowCount(0);
    guarded([&] {
        db::Query q = context().conn->query(sql, values);
        while (q.next()) {
            const int r = table->rowCount();
            table->insertRow(r);
            for (int c = 0; c < table->columnCount(); ++c)
                table->setItem(r, c, new QTableWidgetItem(q.value(c).toString().trimmed()));
        }
    });
}

// A tick set in the window overrides the value read, in both directions: an order read as "N" but
// held as "Y" counts, and one read as "Y" but held as "N" does not. The ids come back in list
// order.
QList<int> TWipIssueOrdersPage::tickedOrders() const
{
    QHash<int, QString> kept;
    for (const ui::HeldListValue& v : listRows()->keptValues(QStringLiteral("UPDATE_TO_NEXT")))
        kept.insert(v.key.toInt(), v.value.toString().trimmed());
    QList<int> out;
    for (int r = 0; r < listRows()->rowCount(); ++r) {
        const int id = listRows()->value(r, QStringLiteral("id")).toInt();
        const QString tick = kept.contains(id) ? kept.value(id)
                                               : listRows()->value(r, QStringLiteral("UPDATE_TO_NEXT")).toString().trimmed();
        if (tick == QLatin1String("Y"))
            out << id;
    }
    return out;
}

// Sums the material of the ticked orders and returns the number of summary rows. The ticks are
// gathered before the list is narrowed to them.
int TWipIssueOrdersPage::btnCAlcuClick()
{
    summaryGrid_->setRowCount(0);
    const QList<int> orders = tickedOrders();
    // The list shows the ticked orders only.
    summaryOrders_ = orders;
    // From here on reopen takes its summary branch. With nothing ticked summaryOrders_ is empty
    // and all orders are hidden until SpeedButton1Click.
    summaryFiltered_ = true;
    applySummaryFilter();
    guarded([&] {
        ComponentLines lines(dm_);
        const db::DataSet sum = lines.Summary(orders);
        for (int r = 0; r < sum.rowCount(); ++r) {
            // The table was emptied at the start, so row r of the result is also row r of the
            // table.
            summaryGrid_->insertRow(r);
            int c = 0;
            for (const char* field : {"INV_ITEM_CODE", "INV_ITEM_NAME", "UNIT_CODE"})
                summaryGrid_->setItem(r, c++, new QTableWidgetItem(sum.value(r, QString::fromLatin1(field)).toString().trimmed()));
            auto* need = new QTableWidgetItem(QString::number(sum.value(r, QStringLiteral("NEED_QTY")).toDouble()));
            need->setForeground(QColor(Qt::blue));
            summaryGrid_->setItem(r, c++, need);
            summaryGrid_->setItem(r, c, new QTableWidgetItem(QString::number(sum.value(r, QStringLiteral("Qty_canUse")).toDouble())));
        }
    });
    return summaryGrid_->rowCount();
}

// Only shows the hidden rows again; nothing is read, and the ticks and the summary table stay.
// With the flag off, reopen goes back to a full runQuery.
void TWipIssueOrdersPage::SpeedButton1Click()
{
    summaryFiltered_ = false;
    for (int r = 0; r < listRows()->rowCount(); ++r)
        grid()->setRowHidden(grid()->viewRow(r), false);
}

// Hides by order id and translates each source row to its view row, as the grid counts rows by its
// view.
void TWipIssueOrdersPage::applySummaryFilter()
{
    for (int r = 0; r < listRows()->rowCount(); ++r)
        grid()->setRowHidden(grid()->viewRow(r), !summaryOrders_.contains(listRows()->value(r, QStringLiteral("id")).toInt()));
}

// Changes a line's item from code, by the same path as an edit in the cell. True only if the cell
// took the value and ChangeItem accepted it; a line outside the list or a page without item
// editing gives false.
bool TWipIssueOrdersPage::dblkitemExit(int line, const QString& itemCode)
{
    if (!itemEdits_ || line < 0 || line >= detailRows()->rowCount())
        return false;
    // The cast holds because the constructor puts nothing but a WipComponentItemEdits into
    // itemEdits_. Another kind of edits object there would break it.
    auto* edits = static_cast<WipComponentItemEdits*>(itemEdits_.get());
    const int lineId = detailRows()->value(line, QStringLiteral("id")).toInt();
    bool may = false;
    guarded([&] { may = ComponentLines(dm_).MayChangeItem(lineId); });
    if (!may)
        return false;
    // As the cell does: the value written through the line's data object, the line read back.
    const bool written = detailRows()->setData(detailRows()->index(line, detailRows()->columnOf(QStringLiteral("ITEM_CODE"))),
                                               itemCode, Qt::EditRole);
    return written && edits->changed();
}

void TWipIssueOrdersPage::BitBtn3Click()
{
    guarded([&] { dm_.Shell().ShowExportDialog(*summaryGrid_->model(), QStringLiteral("多个任务令物料汇总")); });
}

// An empty summary prints nothing, whereas the export above opens its dialog in that case as well.
void TWipIssueOrdersPage::btnGridPrnClick()
{
    if (summaryGrid_->rowCount() == 0)
        return;
    guarded([&] { dm_.Shell().ShowGridReport(*summaryGrid_->model(), QStringLiteral("多个任务令物料汇总")); });
}

// Replaces the current line's item by the chosen substitute. Without a line the operator is told
// with MSG13; without a substitute 0 is passed on and ComponentLines::Replace decides.
bool TWipIssueOrdersPage::btnChangeClick()
{
    const int line = detailGrid()->currentSourceRow();
    const int sub = subDetailGrid()->currentSourceRow();
    if (line < 0) {
        dm_.ShowMsg(QString::fromLatin1(WipIssue::Section), QStringLiteral("MSG13"));
        return false;
    }
    const int lineId = detailRows()->value(line, QStringLiteral("id")).toInt();
    const int subId = sub < 0 ? 0 : subDetailRows()->value(sub, QStringLiteral("Replace_Item_ID")).toInt();
    // Starts as Refused, so a call that fails before giving a result is treated like a refusal and
    // the list is not read again.
    ComponentLines::Result result = ComponentLines::Result::Refused;
    guarded([&] { result = ComponentLines(dm_).Replace(lineId, subId); });
    if (result != ComponentLines::Result::Done)
        return false;
    // The key of the current order is taken before the list is read again, and the new read brings
    // the changed lines.
    reopen(currentOrder());
    return true;
}

// Unlike btnChangeClick this passes the order and the two item ids, not the line id, and it
// returns false without a message when no order or line is current.
bool TWipIssueOrdersPage::N1Click()
{
    const QVariant order = currentOrder();
    const int line = detailGrid()->currentSourceRow();
    const int sub = subDetailGrid()->currentSourceRow();
    if (order.isNull() || line < 0)
        return false;
    const int itemId = detailRows()->value(line, QStringLiteral("INV_ITEM_ID")).toInt();
    const int subId = sub < 0 ? 0 : subDetailRows()->value(sub, QStringLiteral("Replace_Item_ID")).toInt();
    ComponentLines::Result result = ComponentLines::Result::Refused;
    guarded([&] { result = ComponentLines(dm_).AddSubstitute(order.toInt(), itemId, subId); });
    if (result != ComponentLines::Result::Done)
        return false;
    reopen(order);
    return true;
}

// Deletes the current component line if ComponentLines allows it, then reads the order again; a
// refusal leaves the list as it stands.
bool TWipIssueOrdersPage::deleteComponentLine()
{
    const int line = detailGrid()->currentSourceRow();
    if (line < 0)
        return false;
    const int lineId = detailRows()->value(line, QStringLiteral("id")).toInt();
    ComponentLines::Result result = ComponentLines::Result::Refused;
    guarded([&] { result = ComponentLines(dm_).Delete(lineId); });
    if (result != ComponentLines::Result::Done)
        return false;
    reopen(currentOrder());
    return true;
}

// Fills the side pages for one order, or empties them when there is no row or no connection. The
// list of operations and the tree are cleared first in either case, so nothing of the previous
// order remains.
void TWipIssueOrdersPage::showOrderSides(int row)
{
    operations_->clear();
    needs_->clear();
    if (row < 0 || !context().conn) {
        for (QTableWidget* t : {tech_, salesLine_, specials_})
            t->setRowCount(0);
        return;
    }
    const int order = listRows()->value(row, QStringLiteral("id")).toInt();
    const QVariant soLine = listRows()->value(row, QStringLiteral("SOURCE_LINE_id"));
    // The finished quantity is summed over the reports of each operation line; a line with no
    // reports shows 0.
    fillTable(tech_,
              QStringLiteral("SELECT l.TechCODE, l.TechNAME, l.Equip_CODE, l.Equip_NAME, l.DATE_PLAN_START, COALESCE((SELECT "
                             "SUM(f.ActFinishQty) FROM WIP_TECH_OPOR_Detail f WHERE f.WIP_LINE_ID = l.ID), 0) FROM WIP_LINES l "
                             "WHERE l.MAIN_ID = ? ORDER BY l.ID"),
              {order});
    if (dm_.GlobalParams().GetSys712040())
        guarded([&] { operations_->addItems(issue_.Operations(order)); });
    // The codes are turned into words in the query: type 1 reads 标准订单 and state '5' reads 库存出货,
    // while a code not listed is shown as it is. The type is cast to text so that it can be
    // compared with, and returned beside, the words.
    fillTable(salesLine_,
              QStringLiteral("SELECT h.ORDER_CODE, h.CUSTOMER_NAME, CASE CAST(h.ORDER_TYPE AS VARCHAR(10)) WHEN '1' THEN '标准订单' "
                             "WHEN '10' THEN '订单预测' ELSE CAST(h.ORDER_TYPE AS VARCHAR(10)) END, CASE h.CURRENT_STATE WHEN 'New' THEN '新建' WHEN '2' THEN '审核' WHEN '3' THEN "
                             "'审批' WHEN '4' THEN '已批准' WHEN '5' THEN '库存出货' WHEN '6' THEN '结束' WHEN '21' THEN '计划' WHEN "
                             "'22' THEN '工程' WHEN '9' THEN '关闭' ELSE h.CURRENT_STATE END, l.ORDER_QUANTITY FROM OM_So_Lines l "
                             "JOIN OM_So_Headers h ON h.id = l.HEADER_ID WHERE l.id = ?"),
              {soLine});
    if (!dm_.IsSys201040On())
        return;
    // The LEFT JOINs keep a change whose old or new item is missing from inv_items; its code is
    // then blank.
    fillTable(specials_,
              QStringLiteral("SELECT o.CODE, n.CODE, c.NdChgeToNum FROM OM_So_Lines_Item_Changes c LEFT JOIN inv_items o ON "
                             "o.ID = c.SUB_ITEM_ID LEFT JOIN inv_items n ON n.ID = c.New_Item_id WHERE c.SOLINEID = ? "
                             "ORDER BY c.SUB_ITEM_ID"),
              {soLine});
    // Kept on the model because the expand handler gets only an index and needs the line to load
    // components.
    needs_->setProperty("soLine", soLine.toInt());
    auto* node = new QStandardItem(listRows()->value(row, QStringLiteral("INV_ITEN_CODE")).toString().trimmed() + QLatin1Char('_')
                                   + listRows()->value(row, QStringLiteral("INV_ITEM_NAME")).toString().trimmed());
    node->setData(0, TdmUpdata::TreeKeyRole);
    // State 1 is what the expand handler looks for; with any other value the node would open on
    // its placeholder and load nothing.
    node->setData(1, TdmUpdata::TreeStateRole);
    node->setData(listRows()->value(row, QStringLiteral("INV_ITEM_ID")).toInt(), TdmUpdata::TreeSelectedIndexRole);
    // A tree view offers no expander for a node without children, so without this empty child the
    // root could not be opened and its components would not be loaded.
    node->appendRow(new QStandardItem()); // pending expansion
    needs_->appendRow(node);
}

} // namespace tarn::production
