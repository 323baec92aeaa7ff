/*
 * Shows the stock figures in three kinds of list window: in and out over a period, current stock,
 * and safety stock. The in/out window is one class run in three views; its subclasses pass a view
 * and replace name and title. A query fills the list first, and the movement pages are read for
 * the current item when they come to the front or the current row changes. Amount columns depend
 * on the add right, and the location and lot repairs are offered in the main view alone. The
 * selects come from StockPeriod, whose column aliases the grid fields must match.
 */
#include "inventory/periodstock/StockPeriodForms.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/FilterBar.h"
#include "platform/os/Operator.h"
#include "platform/ui/GridView.h"
#include "shared/FormKit.h"
#include "shared/FormRegistry.h"
#include "shared/ShellServices.h"
#include "shared/TdmUpdata.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

namespace tarn::inventory {

namespace {

using ui::GridColumn;

GridColumn PText(const char* field, const char* title)
{
    return GridColumn::text(QString::fromLatin1(field), QString::fromUtf8(title));
}

GridColumn PNumber(const char* field, const char* title)
{
    return GridColumn::number(QString::fromLatin1(field), QString::fromUtf8(title));
}

const char* const OpeningHint = "期初数量=当前库存+出库数量-入库数量，只供参考，若与实际有差别，可能是有关计算机的时钟不正确，或库存不正确";

// Without `money` the amount columns are not created at all. The rate PoUnitQty stays in either
// case because it holds no price.
QList<GridColumn> SummaryColumns(StockPeriod::View view, bool money)
{
    QList<GridColumn> columns{PText("code", "编码"), PText("name", "名称")};
    if (view != StockPeriod::View::Purchasing)
        columns << PText("MAP_NO", "图号") << PText("SPECIFICATION", "规格型号");
    columns << PText("UNIT_OF_ISSUE", "单位") << PNumber("ItemInQty", "入库数量");
    if (money)
        columns << PNumber("MoneyInall", "入库金额");
    columns << PNumber("ItemOutQty", "出库数量");
    if (money)
        columns << PNumber("MoneyOutall", "出库金额");
    columns << PNumber("current_Number", "当前库存数量") << PNumber("Source_Input_num", "待检数量")
            << PNumber("startDateQty", "期初(参考)");
    if (view == StockPeriod::View::Purchasing) {
        columns << PText("Ven_Item_Pay_Unit", "采购单位") << PNumber("PoUnitQty", "实际换算比例(均重)");
        if (money)
            columns << PNumber("PoUnitMoney", "平均单价");
    }
    return columns;
}

QList<GridColumn> MovementColumns(StockPeriod::View view, bool money)
{
    QList<GridColumn> columns{PText("code", "编码"), PText("name", "名称"), PText("UNIT_OF_ISSUE", "单位"),
                              PText("locCode", "库位"), PText("locLotCode", "批号"), PNumber("ItemInQty", "入库数量")};
    if (money)
        columns << PNumber("MoneyInall", "入库金额");
    columns << PNumber("ItemOutQty", "出库数量");
    if (money)
        columns << PNumber("MoneyOutall", "出库金额");
    columns << PText("ItemClass", "质量等级") << PText("Transaction_type", "方向")
            << GridColumn::dateTime(QStringLiteral("DOC_CREATED_DATE"), QStringLiteral("单据日期"))
            << PText("OPERATE_DOC_CODE", "单据号") << PText("CREATED_BY", "制单人ID");
    // The two branches mirror those in StockPeriod::Transactions: lot rates and prices are in the
    // purchasing select alone, LotLineID and Qty_LotCanUse in the other one. A column added on one
    // side needs its partner on the other.
    if (view == StockPeriod::View::Purchasing) {
        columns << PText("Ven_Item_Pay_Unit", "采购单位") << PNumber("InLotRate", "实际换算比例");
        if (money)
            columns << PNumber("InLotPrice", "实际入库金额");
        columns << PNumber("OutLotRate", "出库件比例");
        if (money)
            columns << PNumber("OutLotPrice", "出库件金额");
    } else {
        columns << PText("LotLineID", "内部批号") << PNumber("Qty_LotCanUse", "当前可用数量");
    }
    return columns;
}

QList<GridColumn> PerDayColumns(bool money)
{
    QList<GridColumn> columns{PText("code", "编码"), PText("name", "名称"), PText("UNIT_OF_ISSUE", "单位"),
                              PText("Transaction_type", "方向"), PText("ItemClass", "质量等级"),
                              GridColumn::date(QStringLiteral("DOC_DAY"), QStringLiteral("日期")), PNumber("ItemInQty", "入库数量")};
    if (money)
        columns << PNumber("MoneyInall", "入库金额");
    columns << PNumber("ItemOutQty", "出库数量");
    if (money)
        columns << PNumber("MoneyOutall", "出库金额");
    return columns;
}

// Finds the grid behind the current tab, which may be the page itself or a child of it. Without
// tabs, or when the page holds no grid, the caller gets its fallback.
ui::GridView* ShownGrid(QTabWidget* pages, ui::GridView* fallback)
{
    if (!pages)
        return fallback;
    QWidget* page = pages->currentWidget();
    if (auto* grid = qobject_cast<ui::GridView*>(page))
        return grid;
    if (page)
        if (auto* grid = page->findChild<ui::GridView*>())
            return grid;
    return fallback;
}

} // namespace

TfrmInvInOutQry::TfrmInvInOutQry(TdmUpdata& dm, QWidget* parent) : TfrmInvInOutQry(dm, StockPeriod::View::Main, parent) {}

// Builds the window for one view and runs the first query itself, so view_ has to be set in the
// initialiser list. Grid3, the two repair inputs and their buttons are created for the main view
// alone, which is why the handlers test those pointers before use.
TfrmInvInOutQry::TfrmInvInOutQry(TdmUpdata& dm, StockPeriod::View view, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm), view_(view)
{
    setObjectName(QStringLiteral("frmInvInOutQry"));
    setWindowTitle(QStringLiteral("进出库查询"));
    filterBar()->hide();
    printButton()->hide();
    exportButton()->hide();
    // The range defaults to the first of the month up to tomorrow. The movement reads stop where
    // the end date starts, so tomorrow is what brings today in: on 15 May they cover 1 to 15 May.
    const QDate today = dm.TodayDateOnly();
    DateTimePicker1 = ui::NewDateEdit(QDate(today.year(), today.month(), 1));
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setToolTip(QStringLiteral("含此日期数据"));
    DateTimePicker2 = ui::NewDateEdit(today.addDays(1));
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    DateTimePicker2->setToolTip(QStringLiteral("不包含此日期数据"));
    edtItem = new QLineEdit;
    edtItem->setObjectName(QStringLiteral("edtItem"));
    addInput(QStringLiteral("从 "), DateTimePicker1);
    addInput(QStringLiteral("至  "), DateTimePicker2);
    addInput(QStringLiteral("查询项目： "), edtItem);
    connect(edtItem, &QLineEdit::returnPressed, this, [this] { BitBtn1Click(); });
    BitBtn1 = addButton(QStringLiteral("BitBtn1"), QStringLiteral("查询"), [this] { BitBtn1Click(); });
    BitBtn2 = addButton(QStringLiteral("BitBtn2"), QStringLiteral("输出"), [this] { BitBtn2Click(); });

    const bool money = rights().canAdd;
    setColumns(SummaryColumns(view, money));
    grid()->setObjectName(QStringLiteral("Grid1"));
    grid()->setReadOnly(true);
    grid()->setToolTip(QString::fromUtf8(OpeningHint));
    const QString listCaption = QStringLiteral("入库、出库及当前库存");
    Grid2 = addSummaryPage(listCaption, QStringLiteral("Grid2"), QStringLiteral("项目出入库明细"), MovementColumns(view, money));
    if (view == StockPeriod::View::Main) {
        Grid3 = addSummaryPage(listCaption, QStringLiteral("Grid3"), QStringLiteral("项目出入库按天汇总"), PerDayColumns(money));
        connect(Grid2, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) { Grid2DblClick(Grid2->currentSourceRow()); });
        edtNewItem = new QLineEdit;
        edtNewItem->setObjectName(QStringLiteral("edtNewItem"));
        edtLocation = new QLineEdit;
        edtLocation->setObjectName(QStringLiteral("edtLocation"));
        addInput(QStringLiteral("物料编码："), edtNewItem);
        addInput(QStringLiteral("库位："), edtLocation);
        ui::ListButtonRule edit;
        edit.needsEdit = true;
        BitBtn5 = addButton(QStringLiteral("BitBtn5"), QStringLiteral("设置"), [this] { BitBtn5Click(); }, edit);
        BitBtn5->setToolTip(QStringLiteral("只有当库存不正确时，才需要设置，不能代替盘点！"));
        BitBtn6 = addButton(QStringLiteral("BitBtn6"), QStringLiteral("更正批次可用数量"), [this] { BitBtn6Click(); }, edit);
    }
    addButton(QStringLiteral("BitBtn3"), QStringLiteral("退出"), [this] { close(); });
    // Connected after the pages exist and before the first query, so that readMovements finds its
    // grids set and the row chosen by BitBtn1Click is noticed.
    connect(resultPages(), &QTabWidget::currentChanged, this, [this] { readMovements(); });
    connect(this, &ListForm::currentRowChanged, this, [this] { readMovements(); });
    BitBtn1Click();
}

// 0 stands for no current row, which readMovements turns into an empty page. ITEM_ID is not a
// shown column but is part of the list's select.
int TfrmInvInOutQry::currentItem() const
{
    const int row = currentRow();
    return row < 0 ? 0 : valueOfRow(row, QStringLiteral("ITEM_ID")).toInt();
}

// Building the select also fills `values`, so both go to setListQuery together. ROW_KEY is the key
// because the purchasing view can list an item more than once.
void TfrmInvInOutQry::BitBtn1Click()
{
    const QDate from = DateTimePicker1->date();
    const QDate to = DateTimePicker2->date();
    QVariantList values;
    StockPeriod period(dm_.Data_01());
    QString select;
    if (!guarded([&] { select = period.SummarySelect(view_, from, to, edtItem->text(), values); }))
        return;
    setListQuery(select, values, QStringLiteral("ROW_KEY"));
    // The movement pages are read for the current item when they are shown.
    for (ui::GridView* page : {Grid2, Grid3})
        if (page)
            setSummaryRead(page, [](db::Connection&) { return db::DataSet(); });
    // The list comes to the front before the query: readMovements then returns early while the
    // rows change, and no movements are read for an item of the old list.
    showResultPage(grid());
    runQuery();
    // The first item is the one whose movements the pages show until another is chosen.
    if (rowCount() > 0 && currentRow() < 0)
        grid()->setCurrentSourceRow(grid()->sourceRow(0));
}

// Runs on a page change and on a row change. It does nothing while the list is in front, so
// stepping through the items costs no movement query.
void TfrmInvInOutQry::readMovements()
{
    ui::GridView* shown = ShownGrid(resultPages(), grid());
    if (shown != Grid2 && (!Grid3 || shown != Grid3))
        return;
    const int item = currentItem();
    const QDate from = DateTimePicker1->date();
    const QDate to = DateTimePicker2->date();
    // The readers capture copies of view, item and dates instead of `this`. They work on the
    // connection handed to them and do not touch the widgets, whenever they are run.
    const StockPeriod::View view = view_;
    if (shown == Grid2)
        setSummaryRead(Grid2, [view, item, from, to](db::Connection& conn) {
            return item ? StockPeriod(conn).Transactions(view, item, from, to) : db::DataSet();
        });
    else
        setSummaryRead(Grid3, [item, from, to](db::Connection& conn) {
            return item ? StockPeriod(conn).PerDay(item, from, to) : db::DataSet();
        });
    readSummaryNow(shown);
}

// Exports whichever grid is in front, list or movement page. The message is looked up under
// frmInvInOutQry in all three views, although the subclasses change the object name.
void TfrmInvInOutQry::BitBtn2Click()
{
    const QString title = QStringLiteral("库存报表") + dm_.GetMsg(QStringLiteral("frmInvInOutQry"), QStringLiteral("MSG06"))
                          + DateTimePicker1->date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("--")
                          + DateTimePicker2->date().toString(QStringLiteral("yyyy-MM-dd"));
    dm_.Shell().ShowExportDialog(*ShownGrid(resultPages(), grid()), title);
}

// Fills both repair inputs from one movement line, so that item and location belong together.
// `sourceRow` indexes the rows of the data set, hence the range check against rowCount().
void TfrmInvInOutQry::Grid2DblClick(int sourceRow)
{
    const db::DataSet* rows = summaryRows(Grid2);
    if (!rows || sourceRow < 0 || sourceRow >= rows->rowCount() || !edtNewItem)
        return;
    edtNewItem->setText(rows->value(sourceRow, QStringLiteral("code")).toString());
    edtLocation->setText(rows->value(sourceRow, QStringLiteral("locCode")).toString());
}

// Tests the edit right itself rather than rely on the button's rule. Each returned text is shown,
// and the result is true when the list is exactly Done()'s text; two refusals at once, such as
// empty input plus an unknown item, give false.
bool TfrmInvInOutQry::BitBtn5Click()
{
    if (!edtNewItem || !rights().canEdit)
        return false;
    QStringList said;
    if (!guarded([&] { said = LocationRepair(dm_.Data_01()).GiveLocation(edtLocation->text(), edtNewItem->text()); }))
        return false;
    for (const QString& text : std::as_const(said))
        dm_.Op().showMessage(text, TdmUpdata::ProgramTitle());
    return said == QStringList{LocationRepair::Done()};
}

bool TfrmInvInOutQry::BitBtn6Click()
{
    if (!rights().canEdit)
        return false;
    return guarded([&] { LocationRepair(dm_.Data_01()).FixLots(); });
}

TfrmInvInOutQry_POOnly::TfrmInvInOutQry_POOnly(TdmUpdata& dm, QWidget* parent)
    : TfrmInvInOutQry(dm, StockPeriod::View::Purchasing, parent)
{
    // By now the base constructor has built the pages and run the first query; what is left is to
    // replace its name and title.
    setObjectName(QStringLiteral("frmInvInOutQry_POOnly"));
    setWindowTitle(QStringLiteral("采购物料进出库查询"));
}

Tfrm_CSMInOutQry::Tfrm_CSMInOutQry(TdmUpdata& dm, QWidget* parent)
    : TfrmInvInOutQry(dm, StockPeriod::View::CustomerSupplied, parent)
{
    setObjectName(QStringLiteral("frm_CSMInOutQry"));
    setWindowTitle(QStringLiteral("客供料进出查询"));
}

// --- Current stock ------------------------------------------------------------------------------

TfrmInvItemQry::TfrmInvItemQry(TdmUpdata& dm, QWidget* parent) : ui::ListForm(FormContextOf(dm), parent), dm_(dm)
{
    setObjectName(QStringLiteral("frmInvItemQry"));
    setWindowTitle(QStringLiteral("库存物料查询"));
    filterBar()->hide();
    printButton()->hide();
    exportButton()->hide();
    setColumns({PText("code", "编码"), PText("name", "名称"), PText("UNIT_OF_ISSUE", "单位"),
                PNumber("current_Number", "库存数量").withDecimals(ui::QuantityDecimals)});
    grid()->setObjectName(QStringLiteral("Grid1"));
    grid()->setReadOnly(true);
    ui::ListButtonRule firstPage;
    // BitBtn2Click exports the list whatever page is open, so the button is allowed just while the
    // list is in front.
    firstPage.formAllows = [this] { return ShownGrid(resultPages(), grid()) == grid(); };
    BitBtn2 = addButton(QStringLiteral("BitBtn2"), QStringLiteral("输出库存明细表"), [this] { BitBtn2Click(); }, firstPage);
    addButton(QStringLiteral("BitBtn3"), QStringLiteral("退出"), [this] { close(); });
    setListQuery(StockPeriod(dm.Data_01()).CurrentStockSelect(), {}, QStringLiteral("ID"));
    runQuery();
}

void TfrmInvItemQry::BitBtn2Click()
{
    dm_.Shell().ShowExportDialog(*grid(), dm_.GetMsg(QStringLiteral("frmInvItemQry"), QStringLiteral("MSG01")));
}

// --- Safety stock ---------------------------------------------------------------------------------

Tfrm_SafeQtyQry::Tfrm_SafeQtyQry(TdmUpdata& dm, QWidget* parent) : ui::ListForm(FormContextOf(dm), parent), dm_(dm)
{
    setObjectName(QStringLiteral("frm_SafeQtyQry"));
    setWindowTitle(QStringLiteral("安全库存查询"));
    // The export button is not hidden here, unlike in the other windows, because this one adds no
    // export button of its own.
    filterBar()->hide();
    printButton()->hide();
    chkShort = new QCheckBox(QStringLiteral("只取安全库存不足物料(选)"));
    chkShort->setObjectName(QStringLiteral("chkShort"));
    chkShort->setChecked(true);
    edtItem = new QLineEdit;
    edtItem->setObjectName(QStringLiteral("edtItem"));
    addInput(QStringLiteral("物料编码："), edtItem);
    addInput(QString(), chkShort);
    connect(edtItem, &QLineEdit::returnPressed, this, [this] { BitBtn1Click(); });
    BitBtn1 = addButton(QStringLiteral("BitBtn1"), QStringLiteral("查询"), [this] { BitBtn1Click(); });
    addButton(QStringLiteral("BitBtn3"), QStringLiteral("退出"), [this] { close(); });
    setColumns({PText("code", "编码"), PText("name", "名称"), PText("UNIT_OF_ISSUE", "单位"),
                PNumber("MRP_MIN_STOCK_NUM", "安全库存"), PNumber("current_Number", "当前库存"),
                PNumber("MrpAffirmQty", "已安排数量"), PNumber("ndSafeQty", "安全库存不足数量")});
    grid()->setObjectName(QStringLiteral("Grid1"));
    grid()->setReadOnly(true);
    // Empty until the first query.
    QVariantList none;
    // Wrapping the real select in a false condition gives the list the same fields and key as a
    // later query without returning a row.
    setListQuery(QStringLiteral("SELECT * FROM (%1) s WHERE 1 = 0").arg(StockPeriod(dm.Data_01()).SafetyStockSelect(false, {}, none)),
                 none, QStringLiteral("ID"));
    runQuery();
}

// Takes both filters as they are at the click. With the box ticked only items with a shortage are
// kept; otherwise items that meet their safety stock are listed too, with a shortage of 0.
void Tfrm_SafeQtyQry::BitBtn1Click()
{
    QVariantList values;
    const QString select = StockPeriod(dm_.Data_01()).SafetyStockSelect(chkShort->isChecked(), edtItem->text(), values);
    setListQuery(select, values, QStringLiteral("ID"));
    runQuery();
}

// Pairs each window's code with its class name and a factory. The lambdas matter because the
// constructors run queries: creating the windows here would read the database at registration.
void RegisterPeriodStockForms(FormRegistry& registry)
{
    registry.Register(QString::fromLatin1(InOutQryCode),
                      FormOf(QString::fromLatin1(InOutQryClass),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmInvInOutQry(dm, parent); }));
    registry.Register(QString::fromLatin1(PoInOutQryCode),
                      FormOf(QString::fromLatin1(PoInOutQryClass),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmInvInOutQry_POOnly(dm, parent); }));
    registry.Register(QString::fromLatin1(ItemQryCode),
                      FormOf(QString::fromLatin1(ItemQryClass),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmInvItemQry(dm, parent); }));
    registry.Register(QString::fromLatin1(CsmInOutQryCode),
                      FormOf(QString::fromLatin1(CsmInOutQryClass),
                             [](TdmUpdata& dm, QWidget* parent) { return new Tfrm_CSMInOutQry(dm, parent); }));
    registry.Register(QString::fromLatin1(SafeQtyQryCode),
                      FormOf(QString::fromLatin1(SafeQtyQryClass),
                             [](TdmUpdata& dm, QWidget* parent) { return new Tfrm_SafeQtyQry(dm, parent); }));
}

} // namespace tarn::inventory
