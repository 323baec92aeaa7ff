/*
 * Two scrap screens are built in their constructors, one on a department form and one on a
 * searchable item list. The column lists near the top serve twice: ScrapRows takes its field names
 * from them and the grids take their headings, so the two cannot drift apart. ScrapGrid joins a
 * data set, a model and a view, and ScrapRecords stacks two such grids for both screens. After
 * construction, control comes back here through edtCodeChange, which swaps the item list's query
 * and runs it again.
 */
#include "inventory/scrap/ScrapForms.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "shared/FormKit.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarn::inventory {

namespace {

using ui::GridColumn;

// Keeps the order of the column list, so a data set's fields stand in the same order as the
// columns of its grid.
QStringList ScrapFieldsOf(const QList<GridColumn>& columns)
{
    QStringList fields;
    for (const GridColumn& c : columns)
        fields << c.field;
    return fields;
}

// A field added to or renamed in one of these four lists changes the data set and the grid
// together, since ScrapRows and ScrapGrid both read it.
const QList<GridColumn> ScrapHoldingColumns{GridColumn::text(QStringLiteral("CODE"), QStringLiteral("物料编码")),
                                       GridColumn::text(QStringLiteral("name"), QStringLiteral("物料名称")),
                                       GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")),
                                       GridColumn::number(QStringLiteral("item_quantity"), QStringLiteral("首次剩余")),
                                       GridColumn::number(QStringLiteral("qry_used"), QStringLiteral("已经消耗"))};
const QList<GridColumn> ScrapLocationColumns{GridColumn::tick(QStringLiteral("SCRAP"), QStringLiteral("报废"), QStringLiteral("Y"), QString()),
                                        GridColumn::text(QStringLiteral("CODE"), QStringLiteral("库位号")),
                                        GridColumn::number(QStringLiteral("current_Number"), QStringLiteral("当前数量")),
                                        GridColumn::text(QStringLiteral("UNIT_OF_ITEM"), QStringLiteral("单位")),
                                        GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("备注"))};
const QList<GridColumn> ScrapHeaderColumns{GridColumn::number(QStringLiteral("ID"), QStringLiteral("单号"), false, true),
                                      GridColumn::text(QStringLiteral("OP_NAME"), QStringLiteral("操作人")),
                                      GridColumn::text(QStringLiteral("CUR_STATE"), QStringLiteral("状态")),
                                      GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("日期")),
                                      GridColumn::text(QStringLiteral("COMMENTS"), QStringLiteral("说明"))};
const QList<GridColumn> ScrapLineColumns{GridColumn::text(QStringLiteral("inv_Item_code"), QStringLiteral("物料编码")),
                                    GridColumn::text(QStringLiteral("inv_Item_name"), QStringLiteral("物料名称")),
                                    GridColumn::text(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("库位号")),
                                    GridColumn::number(QStringLiteral("SOURCE_QTY"), QStringLiteral("原数量")),
                                    GridColumn::number(QStringLiteral("SCRAP_quantity"), QStringLiteral("报废数量"), true),
                                    GridColumn::text(QStringLiteral("CUR_STATE"), QStringLiteral("状态")),
                                    GridColumn::text(QStringLiteral("comment"), QStringLiteral("备注"))};

// Ownership is split: the model belongs to owner (the form), the view to parent. The model is
// handed the address of rows, so callers pass members of the form's ScrapRows and never a local
// data set.
ui::GridView* ScrapGrid(QWidget* parent, const char* name, db::DataSet& rows, const QList<GridColumn>& columns,
                        bool canEdit, QObject* owner)
{
    auto* model = new ui::DataSetModel(owner);
    model->setColumns(columns);
    model->setDataSet(&rows);
    // The edit right is applied to the model here and to the view below; a change to one needs the
    // same change to the other.
    model->setReadOnly(!canEdit);
    auto* grid = new ui::GridView(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setSourceModel(model);
    grid->setReadOnly(!canEdit);
    return grid;
}

// The headers over their lines, as both screens show their scrap records.
QWidget* ScrapRecords(ScrapRows& rows, bool canEdit, QObject* owner, ui::GridView*& main, ui::GridView*& detail)
{
    // The splitter starts without a parent, and the caller's layout or page takes it over. main
    // and detail are references to the form's own pointers, filled here so that the form can reach
    // both grids later.
    auto* split = new QSplitter(Qt::Vertical);
    main = ScrapGrid(split, "gridMain", rows.headers, ScrapHeaderColumns, canEdit, owner);
    detail = ScrapGrid(split, "gridDetail", rows.lines, ScrapLineColumns, canEdit, owner);
    // The order of these two calls puts the headers on top and the lines below.
    split->addWidget(main);
    split->addWidget(detail);
    return split;
}

} // namespace

// Sets field names and loads nothing. As rows_ is a member, this has run before the form's
// constructor body hands the data sets to the grids.
ScrapRows::ScrapRows()
{
    holdings.setColumns(ScrapFieldsOf(ScrapHoldingColumns));
    locations.setColumns(ScrapFieldsOf(ScrapLocationColumns));
    headers.setColumns(ScrapFieldsOf(ScrapHeaderColumns));
    lines.setColumns(ScrapFieldsOf(ScrapLineColumns));
}

Tfrmtv_DeptItemScrap::Tfrmtv_DeptItemScrap(TdmUpdata& dm, QWidget* parent) : basedata::Tfrmtv_DeptOnly(dm, parent)
{
    setObjectName(QStringLiteral("frmtv_DeptItemScrap"));
    setWindowTitle(QStringLiteral("车间物料报废"));
    // When the base form has not opened, construction stops here: the grid and button pointers
    // stay null and the second tab is not added. Code that uses those members has to allow for
    // null.
    if (!Opened())
        return;
    const bool canEdit = dm.GlobalParams().GetCanEdit();
    PageControl1->setTabText(0, QStringLiteral("部门当前物料"));
    // The first page of the base form is reused for the holdings; the scrap records get a page of
    // their own, added at the end.
    auto* holdings = new QVBoxLayout(TabSheet1);
    holdings->setContentsMargins(2, 2, 2, 2);
    gridItems = ScrapGrid(TabSheet1, "gridItems", rows_.holdings, ScrapHoldingColumns, canEdit, this);
    holdings->addWidget(gridItems);
    auto* scrapPage = new QWidget;
    auto* layout = new QVBoxLayout(scrapPage);
    layout->setContentsMargins(2, 2, 2, 2);
    // Stretch 1 gives the records the spare height, while the button bar added below keeps its
    // natural height.
    layout->addWidget(ScrapRecords(rows_, canEdit, this, gridMain, gridDetail), 1);
    auto* bar = new QHBoxLayout;
    btnMake = new QPushButton(QStringLiteral("生成报费单据"));
    btnMake->setObjectName(QStringLiteral("btnMake"));
    btnDo = new QPushButton(QStringLiteral("执行报废处理"));
    btnDo->setObjectName(QStringLiteral("btnDo"));
    btnMake->setEnabled(canEdit);
    btnDo->setEnabled(canEdit);
    bar->addWidget(btnMake);
    bar->addWidget(btnDo);
    bar->addStretch(1);
    layout->addLayout(bar);
    PageControl1->addTab(scrapPage, QStringLiteral("报废处理"));
}

TfrmInv_ItemScrap::TfrmInv_ItemScrap(TdmUpdata& dm, QWidget* parent) : ui::ListForm(FormContextOf(dm), parent), dm_(dm)
{
    setObjectName(QStringLiteral("frmInv_ItemScrap"));
    setWindowTitle(QStringLiteral("库存物料报废"));
    const bool canEdit = rights().canEdit;
    // The code box added below takes the place of the standard filter bar on this screen.
    filterBar()->hide();
    edtCode = new QLineEdit;
    edtCode->setObjectName(QStringLiteral("edtCode"));
    addInput(QStringLiteral("项目编码"), edtCode);
    // Connected while the box is still empty, so no search is triggered during construction; the
    // first load is the runQuery at the end.
    connect(edtCode, &QLineEdit::textChanged, this, &TfrmInv_ItemScrap::edtCodeChange);
    setColumns({GridColumn::text(QStringLiteral("CODE"), QStringLiteral("项目编码")),
                GridColumn::text(QStringLiteral("NAME"), QStringLiteral("项目名称")),
                GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格型号")),
                GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位"))});
    grid()->setObjectName(QStringLiteral("gridItems"));
    // The item list is read-only even with the edit right, unlike the location and scrap grids,
    // which follow canEdit.
    grid()->setReadOnly(true);
    // The same statement stands in edtCodeChange for an empty box. A column added here must be
    // added to both statements there, or it goes missing as soon as someone types.
    setListQuery(QStringLiteral("SELECT ID, CODE, NAME, SPECIFICATION, UNIT_OF_ISSUE FROM inv_items"), {}, QStringLiteral("ID"));

    auto* locationsPage = new QWidget;
    auto* locations = new QVBoxLayout(locationsPage);
    locations->setContentsMargins(0, 0, 0, 0);
    gridLocations = ScrapGrid(locationsPage, "gridLocations", rows_.locations, ScrapLocationColumns, canEdit, this);
    locations->addWidget(gridLocations);
    // The callback does nothing with the number it is given, so this page and the next do not
    // react to it.
    addPage(locationsPage, QStringLiteral("库存情况"), [](int) {});
    addPage(ScrapRecords(rows_, canEdit, this, gridMain, gridDetail), QStringLiteral("报废记录"), [](int) {});
    addButton(QStringLiteral("btnMake"), QStringLiteral("生成报废单据"), [] {}, {true});
    addButton(QStringLiteral("btnDo"), QStringLiteral("处理并更新"), [] {}, {true});
    addButton(QStringLiteral("btnExit"), QStringLiteral("退出"), [this] { close(); });
    // Comes last, when the columns, the query and the pages are all in place.
    runQuery();
}

void TfrmInv_ItemScrap::edtCodeChange(const QString& text)
{
    // Narrows the list to the codes starting with the text, in any case; the text is bound.
    const QString typed = text.trimmed();
    // Text of blanks alone counts as empty and brings back the full list. Otherwise the position
    // of the text within the lowered code must be 1: " Ab1 " is bound as "ab1", which keeps AB100
    // (position 1) and drops XAB1 (position 2). Both sides are lowered, so the case typed does not
    // matter.
    if (typed.isEmpty())
        setListQuery(QStringLiteral("SELECT ID, CODE, NAME, SPECIFICATION, UNIT_OF_ISSUE FROM inv_items"), {}, QStringLiteral("ID"));
    else
        setListQuery(QStringLiteral("SELECT ID, CODE, NAME, SPECIFICATION, UNIT_OF_ISSUE FROM inv_items WHERE %1 = 1")
                         .arg(dm_.Data_01().dialect().textPosition(QStringLiteral("LOWER(CODE)"), QStringLiteral("?"))),
                     {typed.toLower()}, QStringLiteral("ID"));
    // Runs on each change of the text, so every keystroke costs one query.
    runQuery();
}

} // namespace tarn::inventory
