/*
 * Shows the count sheets with their lot lines and asks for the range of a new one, leaving the
 * database work on sheets to StockCount. The window hands CountSheetForm its tables, the line
 * order and callbacks that list, delete, clean up and warn. A new sheet runs from btnNewClick
 * through askRange_ and NewSheet to showSheet. An edited item code runs from the model's rowEdited
 * through ItemExit to SetLineItem, and is put back when refused. lineChanged keeps the picture and
 * the lock on the item code in step with the current line.
 */
#include "inventory/counts/TfrmInv_CheckOp.h"
#include "platform/db/Connection.h"
#include "platform/os/Operator.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PictureBox.h"
#include "shared/FormKit.h"
#include "shared/PictureCodec.h"
#include "shared/RefValueColumns.h"
#include "shared/ShellServices.h"
#include "shared/StockDocPage.h"
#include "shared/StockDocs.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarn::inventory {

// ---- the range dialog

TfrmInv_CheckOption::TfrmInv_CheckOption(TdmUpdata& dm, QWidget* parent) : TfdForm(parent), count_(dm)
{
    setObjectName(QStringLiteral("frmInv_CheckOption"));
    setWindowTitle(QStringLiteral("盘点范围"));
    warehouse_ = new QComboBox(this);
    warehouse_->setObjectName(QStringLiteral("cbWarehouse"));
    area_ = new QComboBox(this);
    area_->setObjectName(QStringLiteral("cbArea"));
    // The blank entry stands for no choice. The dialog accepts it as it is; NewSheet is what
    // refuses an empty warehouse, with MSG13.
    warehouse_->addItem(QString(), QString());
    const db::DataSet whs = count_.Warehouses();
    for (int r = 0; r < whs.rowCount(); ++r)
        warehouse_->addItem(CellText(whs, r, "CODE") + QLatin1Char(' ') + CellText(whs, r, "NAME"), CellText(whs, r, "CODE"));
    // Connected after the filling, because adding the first entry to an empty combo box already
    // changes its index. The direct call below then sets up the area list once.
    connect(warehouse_, &QComboBox::currentIndexChanged, this, [this] { WarehouseExit(); });
    WarehouseExit();
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("仓库："), warehouse_);
    form->addRow(QStringLiteral("库区："), area_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    resize(320, 140);
    Rescale();
}

TfrmInv_CheckOption::~TfrmInv_CheckOption() = default;

void TfrmInv_CheckOption::WarehouseExit()
{
    // Emptied first so that no area of the previously chosen warehouse can stay selected. The
    // blank entry added next becomes the current one and means the whole warehouse.
    area_->clear();
    area_->addItem(QString(), QString());
    if (warehouseCode().isEmpty())
        return;
    const db::DataSet areas = count_.Areas(warehouseCode());
    for (int r = 0; r < areas.rowCount(); ++r)
        area_->addItem(CellText(areas, r, "CODE") + QLatin1Char(' ') + CellText(areas, r, "NAME"), CellText(areas, r, "CODE"));
}

QString TfrmInv_CheckOption::warehouseCode() const
{
    // Returns the code stored with the entry, not its text: "W1 Main" gives W1. The blank entry
    // gives an empty string.
    return warehouse_->currentData().toString();
}

QString TfrmInv_CheckOption::areaCode() const
{
    return area_->currentData().toString();
}

// ---- the window

TfrmInv_CheckOp::TfrmInv_CheckOp(TdmUpdata& dm, QWidget* parent)
    : CountSheetForm(dm,
                     {QStringLiteral("inv_CheckMain"), QStringLiteral("ID"), QStringLiteral("inv_CheckDetail_new"),
                      QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE, locLotCode, id"),
                      [this] {
                          // These callbacks reach count_, which is constructed only after the base
                          // class, so they must not be called while the base constructor runs. The
                          // keys keep the order of Sheets, newest first.
                          QVariantList keys;
                          const db::DataSet s = count_.Sheets();
                          for (int r = 0; r < s.rowCount(); ++r)
                              keys << s.value(r, QStringLiteral("ID"));
                          return keys;
                      },
                      [this](int sheet) { return count_.DeleteSheet(sheet); }, [this] { count_.CloseCleanup(); },
                      [this](int sheet) {
                          // An empty text means that closing leaves the sheet's lines alone; MSG16
                          // is returned for a sheet whose lines the clean-up would delete.
                          return count_.ClearedOnClose(sheet) ? dm_.GetMsg(QString::fromLatin1(StockCount::Section), QStringLiteral("MSG16"))
                                                              : QString();
                      }},
                     parent),
      count_(dm), picture_(std::make_unique<TPictureHolder>())
{
    setObjectName(QString::fromLatin1(CheckOpClass));
    setWindowTitle(QStringLiteral("库存盘点--"));
    setDocumentColumns({ui::GridColumn::number(QStringLiteral("ID"), QStringLiteral("盘点号"), false, true),
                        ui::GridColumn::text(QStringLiteral("WAREHOUSE_CODE"), QStringLiteral("仓库")),
                        ui::GridColumn::text(QStringLiteral("AREA_CODE"), QStringLiteral("库区")),
                        ui::GridColumn::dateTime(QStringLiteral("Check_Date"), QStringLiteral("快照时间")),
                        ui::GridColumn::choice(QStringLiteral("Has_Change_Other"), QStringLiteral("已更正"), {{QStringLiteral("N"), QStringLiteral("否")}, {QStringLiteral("Y"), QStringLiteral("是")}})});
    if (documentsGrid())
        documentsGrid()->setObjectName(QStringLiteral("wwDBGrid1"));
    setHeaderRows({ui::InspectorRow::text(QStringLiteral("WAREHOUSE_CODE"), QStringLiteral("仓库"), true),
                   ui::InspectorRow::text(QStringLiteral("AREA_CODE"), QStringLiteral("库区"), true),
                   ReadOnlyRow(ui::InspectorRow::dateTime(QStringLiteral("Check_Date"), QStringLiteral("快照时间")))});
    QList<ui::GridColumn> columns{ui::GridColumn::text(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("库位")),
                                  ui::GridColumn::text(QStringLiteral("locLotCode"), QStringLiteral("批次")),
                                  ui::GridColumn::text(QStringLiteral("Item_CODE"), QStringLiteral("项目编码"), true),
                                  ui::GridColumn::text(QStringLiteral("Item_NAME"), QStringLiteral("项目名称")),
                                  ui::GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格型号")),
                                  ui::GridColumn::text(QStringLiteral("UNIT_OF_ITEM"), QStringLiteral("单位")),
                                  ui::GridColumn::quantity(QStringLiteral("Location_QUANTITY"), QStringLiteral("帐面数")),
                                  ui::GridColumn::quantity(QStringLiteral("Location_Check_QUANTITY"), QStringLiteral("盘点数"), true),
                                  ui::GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("备注"), true)};
    // The reference values the company uses, titled as it calls them.
    columns << RefValueColumnsInUse(dm_, false, [this](const std::function<void()>& read) { return guarded(read); });
    setLineColumns(columns);
    linesGrid()->setObjectName(QStringLiteral("wwDBGrid2"));
    // The colours are set by column position, looked up in the model by field name, so this must
    // follow setLineColumns. Green marks the book quantity and blue the counted one.
    linesGrid()->setColumnColour(linesModel()->columnOf(QStringLiteral("Location_QUANTITY")), QColor(0xC8, 0xF0, 0xC8));
    linesGrid()->setColumnColour(linesModel()->columnOf(QStringLiteral("Location_Check_QUANTITY")), QColor(0xB4, 0xD2, 0xFF));

    auto* image = new ui::PictureBox;
    image->setObjectName(QStringLiteral("ImageItem"));
    // Ties the holder to the box, so that lineChanged works on picture_ alone and needs no pointer
    // to the widget.
    BindPicture(*picture_, *image);
    addPage(QStringLiteral("当前项目图片"), image);

    // btnNewClick asks for the range through this callable and does not know the dialog. False
    // means cancelled, with both arguments left as they were; the codes are read while the dialog
    // still exists.
    askRange_ = [this](QString& warehouse, QString& area) {
        TfrmInv_CheckOption dialog(dm_, this);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        warehouse = dialog.warehouseCode();
        area = dialog.areaCode();
        return true;
    };
    // An item code is taken as it is written: one refused is put back and its cell keeps the
    // editor, so that the code typed next goes into it.
    connect(linesModel(), &ui::DataSetModel::rowEdited, this, [this](int row, const QString& field) {
        // Only the item code is handled at once, since it brings other fields of the line with it.
        // Edits of other fields, such as a count or a remark, pass by here.
        if (field.compare(QLatin1String("Item_CODE"), Qt::CaseInsensitive) == 0)
            ItemExit(row);
    });
    connect(linesGrid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { lineChanged(); });
    // Showing another sheet need not move the current row, so the picture and the lock are also
    // renewed here; otherwise they could still belong to the previous sheet's line.
    connect(this, &ui::DocumentForm::documentShown, this, [this] { lineChanged(); });
    addCountButtons("btnOut", "输出", [this] { btnNewClick(); }, [this] { btnOutClick(); }, [this] { btnCorrectClick(); });
}

TfrmInv_CheckOp::~TfrmInv_CheckOp() = default;

void TfrmInv_CheckOp::lineChanged()
{
    const int row = linesGrid()->currentSourceRow();
    db::DataSet& l = sheets_.lines();
    // An empty sheet or no current row leaves no item to show, so the picture of the last line is
    // taken away.
    if (row < 0 || row >= l.rowCount()) {
        picture_->Clear();
        return;
    }
    // The item of a line changes only where nothing is booked.
    linesModel()->setFieldReadOnly(QStringLiteral("Item_CODE"), CellNum(l, row, "Location_QUANTITY") > 0);
    const int item = l.value(row, QStringLiteral("ITEM_ID")).toInt();
    // Cleared before loading, so that a line without an item, or a load that fails, does not keep
    // showing the previous line's picture.
    picture_->Clear();
    if (item > 0)
        guarded([&] { dm_.LoadImageBlob(QStringLiteral("inv_items_Image"), QStringLiteral("ItemImage"), *picture_, item); });
}

void TfrmInv_CheckOp::ItemExit(int row)
{
    db::DataSet& l = sheets_.lines();
    if (row < 0 || row >= l.rowCount())
        return;
    const QString typed = CellText(l, row, "Item_CODE");
    // The value before the edit, needed both to see whether anything changed and to restore the
    // cell on refusal.
    const QVariant was = l.originalValue(row, l.columnIndex(QStringLiteral("Item_CODE")));
    // An unchanged code needs no lookup and no question. This also ends a further call for a cell
    // that has just been put back.
    if (typed == was.toString().trimmed())
        return;
    // Stays false unless SetLineItem succeeds, so an error caught by guarded is handled like a
    // refusal and the old code returns.
    bool changed = false;
    guarded([&] {
        // The lookup ignores case: typing ab1 finds item AB1, and SetLineItem then writes the code
        // as the item table spells it.
        const int item =
            dm_.Data_01().scalar(QStringLiteral("SELECT ID FROM inv_items WHERE UPPER(CODE) = UPPER(?)"), {typed}).toInt();
        // A code no item has is not taken silently.
        if (item <= 0)
            dm_.ShowMsg(QString::fromLatin1(StockCount::Section), QStringLiteral("MSG15"));
        // SetLineItem can still refuse, for a book quantity above 0 or when MSG10 is declined. On
        // success it has already saved the line.
        changed = item > 0 && count_.SetLineItem(l, row, item);
    });
    if (!changed) {
        // The data set gets its old value back first, then the model deals with the cell, so that
        // the cell does not show the refused code.
        SetCell(l, row, "Item_CODE", was);
        linesModel()->putBack(row, QStringLiteral("Item_CODE"));
        return;
    }
    // The name, unit and possibly the specification changed along with the code, so the whole row
    // is redrawn, and lineChanged loads the picture of the new item.
    linesModel()->refreshRow(row);
    lineChanged();
}

bool TfrmInv_CheckOp::btnNewClick()
{
    // The steps go from question to write: confirm, leave the current sheet, ask for the range,
    // create. A refusal at any step returns false before NewSheet has written anything.
    if (!dm_.Op().confirm(dm_.GetMsg(QString::fromLatin1(StockCount::Section), QStringLiteral("MSG01"))))
        return false;
    if (!leaveForNewSheet())
        return false;
    QString warehouse, area;
    if (!askRange_(warehouse, area))
        return false;
    // Remains 0 when guarded catches an error. NewSheet returns 0 after giving its own message or
    // after a declined question, so nothing more is said here and the new sheet is not shown.
    int sheet = 0;
    guarded([&] { sheet = count_.NewSheet(warehouse, area); });
    if (sheet <= 0)
        return false;
    showSheet(sheet);
    return true;
}

void TfrmInv_CheckOp::btnOutClick()
{
    // Without a sheet the button does nothing. The export is given the model behind the line grid,
    // so it works on the lines of the sheet on show.
    if (hasDocument())
        dm_.Shell().ShowExportDialog(*linesModel(), dm_.GetMsg(QString::fromLatin1(StockCount::Section), QStringLiteral("MSG09")));
}

void TfrmInv_CheckOp::btnCorrectClick()
{
    // Changes neither the sheet nor the stock; CorrectStock only shows where the differences are
    // to be booked.
    count_.CorrectStock();
}

} // namespace tarn::inventory
