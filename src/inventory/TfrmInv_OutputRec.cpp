/*
 * Runs the entry of one new stock-out document on top of DocumentForm, with OtherStockOut holding
 * its header and lines. Leaving an item code cell resolves the item, entering a location cell
 * loads that line's candidates into the drop-down, and choosing one writes it to the line. These
 * last two steps share pickRows_, and the key of a drop-down row is the candidate's index plus
 * one. The window starts the document itself and ends by executing it or by giving its code back.
 */
#include "inventory/TfrmInv_OutputRec.h"
#include "inventory/OtherStockFormParts.h"
#include "platform/db/Connection.h"
#include "platform/os/Operator.h"
#include "platform/ui/GridCellWatch.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/LookupSource.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/RowInspector.h"
#include "shared/FormKit.h"
#include "shared/ItemClasses.h"
#include "shared/PictureCodec.h"
#include "shared/StockDocPage.h"
#include "shared/StockDocs.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QItemSelectionModel>
#include <QToolButton>

namespace tarn::inventory {

TfrmInv_OutputRec::TfrmInv_OutputRec(TdmUpdata& dm, QWidget* parent)
    : ui::DocumentForm(FormContextOf(dm), data_, parent), dm_(dm), data_(dm), picture_(std::make_unique<TPictureHolder>())
{
    setObjectName(QString::fromLatin1(OutputRecClass));
    setWindowTitle(QStringLiteral("出库单据处理"));
    setCloseAction(CloseAction::Refuse);
    setStateTexts({{QStringLiteral("NEW"), QStringLiteral("未出库")}, {QStringLiteral("8"), QStringLiteral("已出库")}});
    const TGlobalParams& gp = dm.GlobalParams();
    setHeaderRows({ui::InspectorRow::date(QStringLiteral("DOC_CREATED_DATE"), QStringLiteral("制单日期：")),
                   ui::InspectorRow::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("出库流水号"), true),
                   ui::InspectorRow::text(QStringLiteral("OPERATE_DOC_NAME"), QStringLiteral("单据名称：")),
                   ui::InspectorRow::text(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("单据编号：")),
                   ui::InspectorRow::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("请求部门：")),
                   ui::InspectorRow::text(QStringLiteral("vendor_name"), QString(), true),
                   ui::InspectorRow::text(QStringLiteral("COMMENT"), QStringLiteral("摘要：")),
                   ui::InspectorRow::text(QStringLiteral("ActTaker"), QStringLiteral("领料人：")),
                   ui::InspectorRow::choice(QStringLiteral("IsSplit"), QStringLiteral("拆解任务："),
                                            {{QStringLiteral("Y"), QStringLiteral("是")}, {QStringLiteral("N"), QStringLiteral("否")}})});
    setLineColumns({ui::GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("编码"), true),
                    ui::GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("名称")),
                    ui::GridColumn::text(QStringLiteral("MAP_NO"), QStringLiteral("图号")),
                    ui::GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")),
                    ui::GridColumn::number(QStringLiteral("Price_of_Unit"), QStringLiteral("单价"), gp.GetSys712050()),
                    ui::GridColumn::text(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("库位"), true),
                    ui::GridColumn::number(QStringLiteral("Trans_Location_QUANTITY"), QStringLiteral("库位数量")),
                    ui::GridColumn::text(QStringLiteral("locLotCode"), QStringLiteral("批")),
                    ui::GridColumn::number(QStringLiteral("Qty_LotCanUse"), QStringLiteral("批数量")),
                    ItemClassColumn(QStringLiteral("品质"), ItemGrades::WithRedo, false),
                    ui::GridColumn::number(QStringLiteral("Trans_QUANTITY"), QStringLiteral("出库数量"), true),
                    ui::GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("备注"), true)});
    linesGrid()->setObjectName(QStringLiteral("wwDBGrid1"));

    db::Connection& conn = dm.Data_01();
    // These entries have no key of their own: the same column serves as ID, code and name.
    inspector()->setLookup(QStringLiteral("OPERATE_DOC_NAME"),
                           std::make_shared<ui::LookupSource>(
                               conn, QStringLiteral("SELECT Xmnr AS ID, Xmnr AS CODE, Xmnr AS NAME FROM DMXM WHERE Main_id = 40")));
    inspector()->setLookup(QStringLiteral("VENDOR_CODE"),
                           std::make_shared<ui::LookupSource>(
                               conn, QStringLiteral("SELECT DISTINCT CODE AS ID, CODE, NAME FROM HR_dept")));
    // The department name row is read-only and follows the code: a changed VENDOR_CODE looks the
    // name up and writes it into the header.
    connect(inspector(), &ui::RowInspector::edited, this, [this](const QString& field) {
        if (field != QLatin1String("VENDOR_CODE"))
            return;
        guarded([&] {
            SetCell(data_.header(), 0, "vendor_name",
                    dm_.Data_01().scalar(QStringLiteral("SELECT NAME FROM HR_dept WHERE CODE = ?"),
                                         {CellText(data_.header(), 0, "VENDOR_CODE")}));
        });
        // SetCell writes to the data behind the inspector, so the new name shows only after a
        // refresh.
        inspector()->refresh();
    });
    if (QWidget* split = inspector()->editor(QStringLiteral("IsSplit")))
        split->setToolTip(QStringLiteral("若选择是拆解任务，则会生成拆解任务入库任务"));
    AddItemPicker(dm, *this);
    auto* cells = new ui::GridCellWatch(linesGrid());
    // Work on a line is done when the cell is left, not at each keystroke: the item code is looked
    // up then, and a changed quantity is logged then.
    connect(cells, &ui::GridCellWatch::cellLeft, this, [this](int row, const QString& field) {
        if (field == QLatin1String("ITEM_CODE"))
            ItemExit(row);
        else if (field == QLatin1String("Trans_QUANTITY"))
            guarded([&] { data_.LogLine(row); });
    });
    // The location cell drops down the line's pick list; the key of a row is its place in it.
    picks_ = std::make_shared<ui::LookupSource>(QStringList{QStringLiteral("ID"), QStringLiteral("CODE"), QStringLiteral("NAME"),
                                                            QStringLiteral("LotQty"), QStringLiteral("ItemClass"),
                                                            QStringLiteral("OnHand"), QStringLiteral("Created"),
                                                            QStringLiteral("Vendor")});
    locationPicker_ = new ui::LookupDelegate(picks_, ui::LookupDelegate::Store::Code, linesGrid());
    locationPicker_->setObjectName(QStringLiteral("wwDBLookupCombo9"));
    locationPicker_->setColumns({{QStringLiteral("CODE"), QStringLiteral("库位")}, {QStringLiteral("NAME"), QStringLiteral("批号")},
                                 {QStringLiteral("LotQty"), QStringLiteral("批数量")}, {QStringLiteral("ItemClass"), QStringLiteral("品质")},
                                 {QStringLiteral("OnHand"), QStringLiteral("库位总量")}, {QStringLiteral("Created"), QStringLiteral("入库时间")},
                                 {QStringLiteral("Vendor"), QStringLiteral("供应商")}});
    locationPicker_->setOperator(&dm.Op());
    locationPicker_->setChooseSame(true);
    // The index counts rows as the grid shows them while data_ counts its own, so both this
    // callback and the one below translate with sourceRow. Preparing on entry means the candidates
    // are read afresh for the line being edited.
    locationPicker_->setPrepare([this](const QModelIndex& index) { LocationEnter(linesGrid()->sourceRow(index.row())); });
    connect(locationPicker_, &ui::LookupDelegate::rowChosen, this, [this](const QModelIndex& index, const ui::LookupRow& row) {
        LocationExit(linesGrid()->sourceRow(index.row()), row);
    });
    // Qt views do not take ownership of a column delegate, so the picker must live as long as the
    // grid uses it.
    linesGrid()->setItemDelegateForColumn(linesModel()->columnOf(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE")), locationPicker_);

    // The picture of the current line's item beside the lines.
    auto* image = new ui::PictureBox(this);
    image->setObjectName(QStringLiteral("ImageItem"));
    BindPicture(*picture_, *image);
    setLinesPanel(image);
    // Keeps the picture in step when the user moves to another line. A new item on the same line
    // does not fire this signal, which is why ItemExit calls lineChanged itself.
    connect(linesGrid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { lineChanged(); });

    KeepOnlyLineActions(*this);
    execute_ = AddPageAction(*this, "BitBtn3", "执行并关闭", ui::ActionMode::Editing, ui::EditRight, [this] { BitBtn3Click(); });
    cancel_ = AddPageAction(*this, "BitBtn2", "取消", ui::ActionMode::Editing, ui::EditRight, [this] { BitBtn2Click(); });
    ui::SetDropsTyping(cancel_);
    AddPageAction(*this, "btnOut", "输出", ui::ActionMode::Shown, ui::NoRight, [this] { btnOutClick(); })
        ->setToolTip(QStringLiteral("清理入库内容并输出"));

    // Closing is refused by default in this window, so it has to be allowed here; the return keeps
    // a new document from being started.
    if (!gp.GetCanEdit()) {
        dm.ShowMsg(QString::fromLatin1(OtherStockOut::Section), QStringLiteral("MSG01"));
        allowClose();
        return;
    }
    newDocument();
}

TfrmInv_OutputRec::~TfrmInv_OutputRec() = default;

void TfrmInv_OutputRec::lineChanged()
{
    const int row = linesGrid()->currentSourceRow();
    // With no current line, or a row beyond the data, the picture is cleared so that the previous
    // item's image does not stay beside the lines.
    if (row < 0 || row >= data_.lines().rowCount()) {
        picture_->Clear();
        return;
    }
    const int item = data_.lines().value(row, QStringLiteral("ITEM_ID")).toInt();
    guarded([&] { dm_.LoadImageBlob(QStringLiteral("inv_items_Image"), QStringLiteral("ItemImage"), *picture_, item); });
}

// An empty code or a failed lookup stops here and leaves the shown row and picture as they were.
// Otherwise the row is redrawn, because SetItemCode changes data_ without passing through the
// grid's model.
void TfrmInv_OutputRec::ItemExit(int row)
{
    const QString code = CellText(data_.lines(), row, "ITEM_CODE");
    if (code.isEmpty() || !guarded([&] { data_.SetItemCode(row, code); }))
        return;
    linesModel()->refreshRow(row);
    lineChanged();
}

bool TfrmInv_OutputRec::LocationEnter(int row)
{
    // Emptied first, so a row outside the lines, or a query that fails, leaves no candidates of an
    // earlier line to choose from.
    pickRows_.clear();
    if (row >= 0 && row < data_.lines().rowCount())
        guarded([&] { pickRows_ = data_.PickList(row); });
    std::vector<ui::LookupRow> rows;
    for (size_t i = 0; i < pickRows_.size(); ++i) {
        const StockLotCandidate& p = pickRows_[i];
        ui::LookupRow r;
        // The values stand in the order of the column names given to picks_ in the constructor:
        // ID, CODE, NAME, LotQty, ItemClass, OnHand, Created, Vendor. A change there needs the
        // same change here. The ID starts at 1, so the candidate at index 0 gets key 1.
        r.values = {int(i) + 1, p.locCode, p.lotCode, p.lotQty, ItemGradeText(p.itemClass), p.onHand,
                    p.lotCreated.toDateTime().toString(QStringLiteral("yyyy-MM-dd")), p.vendorName};
        rows.push_back(std::move(r));
    }
    // Also set when empty, so the drop-down does not keep the rows of the line entered before.
    picks_->setRows(std::move(rows));
    return !pickRows_.empty();
}

bool TfrmInv_OutputRec::LocationExit(int row, const ui::LookupRow& chosen)
{
    // Turns the key back into an index: key 3 is pickRows_[2]. A row without a key reads as 0 and
    // becomes -1, which the check below rejects. The index is right only while pickRows_ still
    // holds the candidates loaded for this line by LocationEnter.
    const int pick = chosen.key.toInt() - 1;
    if (row < 0 || row >= data_.lines().rowCount() || pick < 0 || pick >= int(pickRows_.size()))
        return false;
    // The whole candidate is passed, not the displayed text, so data_ gets the grade and
    // quantities in their raw form.
    data_.SetPick(row, pickRows_[size_t(pick)]);
    linesModel()->refreshRow(row);
    return true;
}

bool TfrmInv_OutputRec::BitBtn3Click()
{
    // Starts as Refused, so an Execute() that ends in an error hands SaveAndClose a refusal and
    // not a success.
    OtherStockDoc::Saved saved = OtherStockDoc::Saved::Refused;
    return SaveAndClose(*this, [&] {
        guarded([&] { saved = data_.Execute(); });
        return saved;
    });
}

bool TfrmInv_OutputRec::BitBtn2Click()
{
    if (!dm_.Op().confirm(dm_.GetMsg(QString::fromLatin1(OtherStockOut::Section), QStringLiteral("MSG03"))))
        return false;
    // The code is given back before the window may close. If that fails the window stays open with
    // its document, and the user can cancel again.
    if (!guarded([&] { data_.GiveBackCode(); }))
        return false;
    // The close action is Refuse, so the permission has to come before close().
    allowClose();
    close();
    return true;
}

void TfrmInv_OutputRec::btnOutClick()
{
    // Takes the lines as they stand in the window's document, so it needs no executed document.
    ExportLocationsAndLots(dm_, data_.lines(), QStringLiteral("出库数量"), true, QStringLiteral("出库位置及批号"));
}

} // namespace tarn::inventory
