/*
 * Drives the window for one new stock-in document: the constructor builds header rows, line
 * columns, drop-downs and buttons, then starts the document. Edits land in data_ first; when a
 * cell is left, the matching exit handler lets data_ check or complete the line and then refreshes
 * the row from it. The partner list and the location list are not fixed: the first follows the
 * customer-supplied choice, the second the current line's item. The window refuses to close by
 * itself, so each way out, whether save, cancel or a missing edit right, has to call allowClose
 * first.
 */
#include "inventory/TfrmInv_InputRec.h"
#include "inventory/OtherStockFormParts.h"
#include "platform/os/Operator.h"
#include "platform/ui/GridCellWatch.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/LookupSource.h"
#include "platform/ui/RowInspector.h"
#include "shared/FormKit.h"
#include "shared/ItemClasses.h"
#include "shared/ShellServices.h"
#include "shared/StockDocPage.h"
#include "shared/StockDocs.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QFormLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QToolButton>

namespace tarn::inventory {

// The order of the steps matters: the columns come before the pickers, which look up their column
// index, and newDocument comes last, when the lookups and handlers it may touch are in place.
TfrmInv_InputRec::TfrmInv_InputRec(TdmUpdata& dm, QWidget* parent)
    : ui::DocumentForm(FormContextOf(dm), data_, parent), dm_(dm), data_(dm)
{
    setObjectName(QString::fromLatin1(InputRecClass));
    setWindowTitle(QStringLiteral("物资进库单据"));
    setCloseAction(CloseAction::Refuse);
    setStateTexts({{QStringLiteral("NEW"), QStringLiteral("未入库")}, {QStringLiteral("8"), QStringLiteral("已入库")}});
    const TGlobalParams& gp = dm.GlobalParams();
    setHeaderRows({ui::InspectorRow::date(QStringLiteral("DOC_CREATED_DATE"), QStringLiteral("制单日期：")),
                   ui::InspectorRow::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("入库流水号"), true),
                   ui::InspectorRow::text(QStringLiteral("OPERATE_DOC_NAME"), QStringLiteral("单据名称：")),
                   ui::InspectorRow::text(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("单据编号：")),
                   ui::InspectorRow::choice(QStringLiteral("IsSplit"), QStringLiteral("是否客供料："),
                                            {{QStringLiteral("N"), QStringLiteral("否")}, {QStringLiteral("Y"), QStringLiteral("是")}}),
                   ui::InspectorRow::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("请求部门：")),
                   ui::InspectorRow::text(QStringLiteral("vendor_name"), QString(), true),
                   ui::InspectorRow::text(QStringLiteral("COMMENT"), QStringLiteral("摘要："))});
    QList<ui::GridColumn> columns{ui::GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("编码"), true),
                                  ui::GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("名称")),
                                  ui::GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格型号")),
                                  ui::GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")),
                                  ui::GridColumn::number(QStringLiteral("Price_Of_Unit_INV_Notax"), QStringLiteral("不含税单价"), true),
                                  ui::GridColumn::number(QStringLiteral("Trans_QUANTITY"), QStringLiteral("入库数量"), true),
                                  ItemClassColumn(QStringLiteral("品质"), ItemGrades::WithRedo)};
    // This column exists only while the 711065 setting is on, so the columns after it shift by
    // one. Address columns by field name through columnOf, not by a fixed number.
    if (gp.GetSys711065On())
        columns << ui::GridColumn::date(QStringLiteral("DateCanbeUsedTo"), QStringLiteral("失效日期"));
    columns << ui::GridColumn::text(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("存放位置"), true)
            << ui::GridColumn::text(QStringLiteral("locLotCode"), QStringLiteral("批次"))
            << ui::GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("备注"), true);
    setLineColumns(columns);
    linesGrid()->setObjectName(QStringLiteral("wwDBGrid1"));

    db::Connection& conn = dm.Data_01();
    auto names = std::make_shared<ui::LookupSource>(
        conn, QStringLiteral("SELECT Xmnr AS ID, Xmnr AS CODE, Xmnr AS NAME FROM DMXM WHERE Main_id = 38"));
    inspector()->setLookup(QStringLiteral("OPERATE_DOC_NAME"), names);
    // Departments fit the initial choice; CustomerSuppliedExit replaces this source whenever the
    // choice is edited.
    auto partners = std::make_shared<ui::LookupSource>(
        conn, QStringLiteral("SELECT DISTINCT CODE AS ID, CODE, NAME FROM HR_dept"));
    inspector()->setLookup(QStringLiteral("VENDOR_CODE"), partners);
    connect(inspector(), &ui::RowInspector::edited, this, [this](const QString& field) {
        // On this header IsSplit carries the customer-supplied choice ('Y' or 'N'), although
        // stock-out lines use the same field name to ask for a split task.
        if (field == QLatin1String("IsSplit"))
            CustomerSuppliedExit();
        else if (field == QLatin1String("VENDOR_CODE")) {
            // The name row follows the code. PartnerChoices already picks customers or departments
            // by the customer-supplied choice, so the lookup here needs no case of its own. The
            // loop runs to the end, so when a code is listed with two names the later one stays.
            db::DataSet list = data_.PartnerChoices();
            const QString code = CellText(data_.header(), 0, "VENDOR_CODE");
            for (int r = 0; r < list.rowCount(); ++r)
                if (CellText(list, r, "CODE") == code)
                    SetCell(data_.header(), 0, "vendor_name", CellText(list, r, "name"));
            // SetCell writes only to the data, so the inspector has to be told to show the new
            // name.
            inspector()->refresh();
        }
    });

    // Items (with 711085 those of the operator's warehouses' item types), locations of the list
    // of a stock-in line.
    AddItemPicker(dm, *this);
    // The locations of the current line's item (the areas its code names, empty or holding it),
    // fullest first.
    locations_ = std::make_shared<ui::LookupSource>(conn, LocationChoicesSelect(), LocationChoicesValues(dm, 0, QString()));
    // Locations holding the same quantity are ordered by code, which keeps the list stable.
    locations_->setListOrder(QStringLiteral("q.current_Number DESC, q.CODE"));
    auto* locationPicker = new ui::LookupDelegate(locations_, ui::LookupDelegate::Store::Code, linesGrid());
    locationPicker->setObjectName(QStringLiteral("wwDBLookupCombo9"));
    locationPicker->setColumns({{QStringLiteral("CODE"), QStringLiteral("库位")}, {QStringLiteral("NAME"), QStringLiteral("仓库或大类说明")},
                                {QStringLiteral("current_Number"), QStringLiteral("当前值")}});
    locationPicker->setOperator(&dm.Op());
    linesGrid()->setItemDelegateForColumn(linesModel()->columnOf(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE")),
                                          locationPicker);
    // A Qt view gets a new selection model whenever its model is set, so this connection must be
    // made after the grid has its final model.
    connect(linesGrid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { LineChanged(); });
    auto* cells = new ui::GridCellWatch(linesGrid());
    connect(cells, &ui::GridCellWatch::cellLeft, this, [this](int row, const QString& field) {
        // Price and quantity share one handler, because either of them changes the line's amount.
        // Fields not named here need no follow-up when left.
        if (field == QLatin1String("ITEM_CODE"))
            ItemExit(row);
        else if (field == QLatin1String("WAREHOUSE_AREA_LOCATION_CODE"))
            LocationExit(row);
        else if (field == QLatin1String("Trans_QUANTITY") || field == QLatin1String("Price_Of_Unit_INV_Notax"))
            PriceQtyExit(row);
    });

    KeepOnlyLineActions(*this);
    save_ = AddPageAction(*this, "BitBtn3", "保存并关闭", ui::ActionMode::Editing, ui::EditRight, [this] { BitBtn3Click(); });
    cancel_ = AddPageAction(*this, "BitBtn2", "取消", ui::ActionMode::Editing, ui::EditRight, [this] { BitBtn2Click(); });
    ui::SetDropsTyping(cancel_);
    AddPageAction(*this, "spdbtnLoadInLot", "批量导入入库内容", ui::ActionMode::Editing, ui::EditRight,
                  [this] { spdbtnLoadInLotClick(); });
    AddPageAction(*this, "btnOut", "输出", ui::ActionMode::Shown, ui::NoRight, [this] { btnOutClick(); })
        ->setToolTip(QStringLiteral("清理入库内容并输出"));

    // Without the edit right the constructor ends before newDocument, so the window holds no
    // document. allowClose is needed here too, or the empty window would refuse to close.
    if (!gp.GetCanEdit()) {
        dm.ShowMsg(QString::fromLatin1(OtherStockIn::Section), QStringLiteral("MSG01"));
        allowClose();
        return;
    }
    newDocument();
}

TfrmInv_InputRec::~TfrmInv_InputRec() = default;

void TfrmInv_InputRec::LineChanged()
{
    // The row is -1 while no line is current, and the count check covers a row the data does not
    // hold. In both cases the list keeps its previous item.
    const int row = linesGrid()->currentSourceRow();
    if (row >= 0 && row < data_.lines().rowCount())
        locations_->setValues(LocationChoicesValues(dm_, data_.lines().value(row, QStringLiteral("ITEM_ID")).toInt(),
                                                    CellText(data_.lines(), row, "ITEM_CODE")));
}

void TfrmInv_InputRec::ItemExit(int row)
{
    const QString code = CellText(data_.lines(), row, "ITEM_CODE");
    // An empty code leaves the line as it is. Only an error caught by guarded stops the handler;
    // the false that SetItemCode returns for an unknown code is not looked at, so the row is
    // refreshed then as well.
    if (code.isEmpty() || !guarded([&] { data_.SetItemCode(row, code); }))
        return;
    linesModel()->refreshRow(row);
    // Setting the item does not move the current row, so the location list would otherwise still
    // belong to the line's former item.
    LineChanged();
}

void TfrmInv_InputRec::LocationExit(int row)
{
    const QString location = CellText(data_.lines(), row, "WAREHOUSE_AREA_LOCATION_CODE");
    if (location.isEmpty())
        return;
    // SetLocation may clear a refused location or set the lot code, so the row is refreshed
    // whatever the outcome.
    guarded([&] { data_.SetLocation(row, location); });
    linesModel()->refreshRow(row);
}

void TfrmInv_InputRec::PriceQtyExit(int row)
{
    // Both values are read back from the line, so the handler need not know which of the two cells
    // was left. They are applied before LogLine, which then logs the quantity in its final state.
    data_.SetPriceQty(row, CellNum(data_.lines(), row, "Price_Of_Unit_INV_Notax"), CellNum(data_.lines(), row, "Trans_QUANTITY"));
    guarded([&] { data_.LogLine(row); });
    linesModel()->refreshRow(row);
}

void TfrmInv_InputRec::CustomerSuppliedExit()
{
    const bool yes = CellText(data_.header(), 0, "IsSplit") == QLatin1String("Y");
    // The old partner is cleared before the list is swapped, since a department code means nothing
    // among customers and the reverse.
    data_.SetCustomerSupplied(yes);
    auto partners = std::make_shared<ui::LookupSource>(
        dm_.Data_01(), yes ? QStringLiteral("SELECT DISTINCT CODE AS ID, CODE, name AS NAME FROM CONSUMER_Detail")
                           : QStringLiteral("SELECT DISTINCT CODE AS ID, CODE, NAME FROM HR_dept"));
    inspector()->setLookup(QStringLiteral("VENDOR_CODE"), partners);
    // The partner's caption names what it is: the supplying customer or the requesting department.
    QWidget* field = inspector()->editor(QStringLiteral("VENDOR_CODE"));
    // labelForField knows only the widget that was added to the layout, so the climb stops at the
    // inspector's direct child. If the editor is missing or lies outside the inspector, field ends
    // as null and the caption stays unchanged.
    while (field && field->parentWidget() != inspector())
        field = field->parentWidget();   // a drop-down's text sits inside the drop-down
    if (auto* form = qobject_cast<QFormLayout*>(inspector()->layout()); form && field)
        if (auto* label = qobject_cast<QLabel*>(form->labelForField(field)))
            label->setText(yes ? QStringLiteral("供料客户：") : QStringLiteral("请求部门："));
}

bool TfrmInv_InputRec::BitBtn3Click()
{
    // Starts as Refused so that a save interrupted inside guarded, before it assigns a result,
    // keeps the window open with the document in it.
    OtherStockDoc::Saved saved = OtherStockDoc::Saved::Refused;
    return SaveAndClose(*this, [&] {
        guarded([&] { saved = data_.Save(); });
        return saved;
    });
}

bool TfrmInv_InputRec::BitBtn2Click()
{
    // Answering no returns before anything is touched, so editing simply goes on.
    if (!dm_.Op().confirm(dm_.GetMsg(QString::fromLatin1(OtherStockIn::Section), QStringLiteral("MSG03"))))
        return false;
    // Nothing was stored; the keys and the code taken are not given back.
    data_.clear();
    allowClose();
    close();
    return true;
}

int TfrmInv_InputRec::spdbtnLoadInLotClick()
{
    // Stays -1 when the import breaks off with an error, the same value as for a refused import.
    // The grid is reloaded in either case.
    int added = -1;
    guarded([&] { added = data_.ImportLinesFromSheet(); });
    linesModel()->reload();
    return added;
}

void TfrmInv_InputRec::btnOutClick()
{
    // Works on the lines held by the form, so the output reflects what has been entered so far,
    // saved or not.
    ExportLocationsAndLots(dm_, data_.lines(), QStringLiteral("入库数量"), true, QStringLiteral("入库位置及批号"));
}

} // namespace tarn::inventory
