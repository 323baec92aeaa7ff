/*
 * Lets the warehouse settle returned goods one document at a time, from choosing locations to
 * posting the stock. The constructor ties the line grid, the location drop-down and the picture
 * page to one data object, data_, which holds the documents of a single optype and does the
 * stock-in itself. The send action saves open edits, reads the lines again, lets CheckStockIn pick
 * the branch, and then reopens the list of the documents that remain. The two subclasses at the
 * end differ only in optype, menu code, title and object name.
 */
#include "sales/returnstockin/TfrmInvIn_soQuit.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/os/Operator.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/PictureBox.h"
#include "shared/FormKit.h"
#include "shared/PictureCodec.h"
#include "shared/TdmUpdata.h"
#include <QCloseEvent>
#include <QItemSelectionModel>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>

namespace tarn::sales {

namespace {

using ui::GridColumn;

QString StockInMessage(const TdmUpdata& dm, const char* key)
{
    return dm.GetMsg(QString::fromLatin1(ReturnStockInMessages), QString::fromLatin1(key));
}

QList<GridColumn> StockInDocumentColumns()
{
    return {GridColumn::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("入库单号")),
            GridColumn::text(QStringLiteral("OPERATE_DOC_NAME"), QStringLiteral("单据名称")),
            GridColumn::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("客户编码")),
            GridColumn::text(QStringLiteral("vendor_name"), QStringLiteral("客户名称")),
            GridColumn::text(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("文档号")),
            GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("备注"))};
}

// Built from the list columns, so a field added to or removed from StockInDocumentColumns changes
// the header as well.
QList<ui::InspectorRow> StockInHeaderRows()
{
    QList<ui::InspectorRow> rows;
    for (const GridColumn& c : StockInDocumentColumns())
        rows << ui::InspectorRow::text(c.field, c.caption, true);
    return rows;
}

// Only the quality, the location and the comment are the warehouse's to edit.
QList<GridColumn> StockInLineColumns()
{
    return {GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
            GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
            GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")),
            GridColumn::number(QStringLiteral("SOURCE_LINE_QTY"), QStringLiteral("已发货数")),
            GridColumn::number(QStringLiteral("QTY_NEEDED"), QStringLiteral("退货数")),
            GridColumn::number(QStringLiteral("Trans_QUANTITY"), QStringLiteral("实际退货数")),
            GridColumn::choice(QStringLiteral("ItemClass"), QStringLiteral("品质"), ReturnItemClasses(), true),
            GridColumn::text(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("库位"), true),
            GridColumn::text(QStringLiteral("locLotCode"), QStringLiteral("批次")),
            GridColumn::choice(QStringLiteral("Has_Change_Other"), QStringLiteral("已入库"),
                               {{QStringLiteral("Y"), QStringLiteral("是")}, {QStringLiteral("N"), QStringLiteral("否")}}),
            GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("备注"), true)};
}

} // namespace

TfrmInvIn_soQuit::TfrmInvIn_soQuit(TdmUpdata& dm, QWidget* parent)
    : TfrmInvIn_soQuit(dm, QString::fromLatin1(ReturnRestockOptype), QString::fromLatin1(ReturnRestockCode),
                       QStringLiteral("销售退货入库"), parent)
{
}

// Bases are built before members, so the base form receives a reference to data_ while data_ is
// still unconstructed; nothing may be read through it until the initializer list is done. The
// order of the body matters too: columns first, then the delegate and connections that rely on
// them, and the first document last.
TfrmInvIn_soQuit::TfrmInvIn_soQuit(TdmUpdata& dm, const QString& optype, const QString& code, const QString& title,
                                   QWidget* parent)
    : ui::DocumentForm(FormContextOf(dm), data_, parent), dm_(dm), data_(dm, optype), code_(code),
      picture_(std::make_unique<TPictureHolder>())
{
    setObjectName(QStringLiteral("frmInvIn_soQuit"));
    setWindowTitle(title);
    setDocumentColumns(StockInDocumentColumns());
    setHeaderRows(StockInHeaderRows());
    setLineColumns(StockInLineColumns());
    linesModel()->limitTo(context().conn->columnFacts(), QStringLiteral("inv_material_transactions_Detail"));
    // The keys are the stored states as text, so the numeric 83 is turned into "83" to stand
    // beside the "3" that is already a string.
    setStateTexts({{QString::fromLatin1(ReturnStockInWaiting), QStringLiteral("待入库")},
                   {QString::number(ReturnStockInDone), QStringLiteral("已入库")}});

    // The documents come from the disposition: none is added, deleted or submitted here.
    for (ui::DocumentAction base : {ui::DocumentAction::New, ui::DocumentAction::Delete, ui::DocumentAction::Submit,
                                    ui::DocumentAction::AddLine, ui::DocumentAction::RemoveLine})
        if (QToolButton* b = button(base))
            b->hide();

    // The location drop-down offers the places of the current line's item.
    locationPicker_ = new ui::LookupDelegate(data_.LocationSource(), ui::LookupDelegate::Store::Code, linesGrid());
    locationPicker_->setObjectName(QStringLiteral("wwDBLookupCombo9"));
    locationPicker_->setColumns({{QStringLiteral("CODE"), QStringLiteral("库位")},
                                 {QStringLiteral("current_Number"), QStringLiteral("当前值")},
                                 {QStringLiteral("WhName"), QStringLiteral("仓库或大类说明")},
                                 {QStringLiteral("AreaName"), QStringLiteral("库区或小类说明")},
                                 {QStringLiteral("NAME"), QStringLiteral("说明")}});
    locationPicker_->setOperator(&dm_.Op());
    // The column is found by its field name, so this must come after setLineColumns.
    linesGrid()->setItemDelegateForColumn(linesModel()->columnOf(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE")),
                                          locationPicker_);
    connect(locationPicker_, &ui::LookupDelegate::rowChosen, this,
            [this](const QModelIndex& index, const ui::LookupRow& row) {
                // The index comes from the view, while takeLocation counts rows in data_.lines(),
                // so the row is mapped to its source row first.
                takeLocation(linesGrid()->sourceRow(index.row()), row);
            });
    // A negative current row, as when no line is current, becomes 0: the drop-down is then bound
    // to the first line.
    const auto bindLocations = [this] { data_.BindLocations(std::max(0, linesGrid()->currentSourceRow())); };
    connect(linesGrid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, bindLocations);
    // Another document can appear with the same row number current, where currentRowChanged need
    // not fire; without this the drop-down could keep offering places for the previous document's
    // item.
    connect(this, &ui::DocumentForm::documentShown, this, bindLocations);

    Image1 = new ui::PictureBox;
    Image1->setObjectName(QStringLiteral("Image1"));
    BindPicture(*picture_, *Image1);
    addPage(QStringLiteral("当前项目图片"), Image1, [this](const QVariant&) { showImage(); });
    // The picture follows the current line only while its page is in front, so moving through the
    // lines on another page loads no image here.
    connect(linesGrid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (pages() && pages()->currentWidget() == Image1)
            showImage();
    });

    ui::DocumentActionRule sendRule;
    sendRule.text = QStringLiteral("处理完成，提交");
    sendRule.mode = ui::ActionMode::Idle; // says itself when no document is shown
    sendRule.run = [this] { send(); };
    send_ = addAction(sendRule);
    addAction({QStringLiteral("退出"), {}, ui::NoRight, ui::ActionMode::Idle, {}, {}, false, [this] { close(); }});

    // Comes last so that the documentShown handler connected above already binds the drop-down for
    // the first document.
    showFirst();
}

TfrmInvIn_soQuit::~TfrmInvIn_soQuit() = default;

// Hiding the buttons is not the only bar: actions that make or remove are refused here too.
// Sending needs the edit right and no action under way, and it is decided before the base class is
// asked, so the base's own rules do not apply to it.
bool TfrmInvIn_soQuit::actionAllowed(ui::DocumentAction action) const
{
    if (ui::MakesOrRemoves(action))
        return false;
    // "处理完成，提交" posts the edits being made first.
    if (action == send_)
        return rights().canEdit && !isRunning();
    return ui::DocumentForm::actionAllowed(action);
}

// A line out of range or an invalid row also gives Refused, but silently and with the line
// untouched; MSG01 appears only when TakeLocation itself refuses.
LocationTaken TfrmInvIn_soQuit::takeLocation(int line, const ui::LookupRow& location)
{
    if (line < 0 || line >= data_.lines().rowCount() || !location.isValid())
        return LocationTaken::Refused;
    // The stock is read by column name; if the source has no such column, it counts as 0.
    const int stockColumn = data_.LocationSource()->columnIndex(QStringLiteral("current_Number"));
    const double stock = stockColumn >= 0 ? location.values.value(stockColumn).toDouble() : 0;
    const LocationTaken taken = data_.TakeLocation(line, location.code, stock);
    // TakeLocation changes data_.lines() directly, so the grid has to be told to redraw the row.
    // This holds for a refusal as well, since that clears the location.
    linesModel()->refreshRow(line);
    if (taken == LocationTaken::Refused)
        op().showMessage(StockInMessage(dm_, "MSG01"));
    return taken;
}

// send() returns nothing and may stop early at a message or a declined question, so runAction
// alone cannot tell whether the document was closed. sent_ carries that, and is reset first so
// that an earlier success is not reported again.
bool TfrmInvIn_soQuit::btnSendClick()
{
    sent_ = false;
    return runAction(send_) && sent_;
}

void TfrmInvIn_soQuit::send()
{
    // A save that fails ends the run here, before anything is checked or stocked.
    if (isEditing() && !saveDocument())
        return;
    // Without a document there is no key to load, and CheckStockIn is left to report NoDocument.
    if (!data_.key().isNull())
        data_.load(data_.key()); // the lines as stored
    bool closedUnstocked = false;
    switch (data_.CheckStockIn()) {
    case StockInCheck::NoDocument:
        op().showMessage(StockInMessage(dm_, "MSG02"));
        return;
    case StockInCheck::NegativeLine:
        op().showMessage(StockInMessage(dm_, "MSG07"));
        return;
    case StockInCheck::NoLocation:
        op().showMessage(StockInMessage(dm_, "MSG03"));
        return;
    case StockInCheck::NothingToStock:
        // Declining leaves the document waiting and sent_ false.
        if (!op().confirm(StockInMessage(dm_, "MSG04")))
            return;
        data_.CloseUnstocked();
        closedUnstocked = true;
        sent_ = true;
        break;
    case StockInCheck::Ready: {
        const StockInResult result = data_.StockIn();
        if (result.outcome == StockInResult::Outcome::LineNotSaved) {
            op().showError(result.error);
            op().showMessage(dm_.GetMsg(QStringLiteral("frmInv_InputRec"), QStringLiteral("MSG28")) + result.itemCode
                             + dm_.GetMsg(QStringLiteral("frmInv_InputRec"), QStringLiteral("MSG29")));
        }
        if (result.outcome == StockInResult::Outcome::LocationFailed)
            op().showError(result.error);
        // The stock-in was rolled back, so the same document is shown again with its lines as
        // stored. Returning here keeps sent_ false and skips the reopening of the list.
        if (result.outcome != StockInResult::Outcome::Done) {
            showDocument(data_.key());
            return;
        }
        sent_ = true;
        break;
    }
    }
    // The list without the document; none left closes the window.
    const QVariantList left = data_.documentKeys();
    // Keeps the place in the list. With three documents, closing the one at position 0 leaves two
    // and min(0, 1) = 0 shows the one that moved up; closing the one at position 2 gives min(2, 1)
    // = 1, the new last one. With none left the position is -1.
    openDocuments(left, std::min(position(), int(left.size()) - 1));
    if (closedUnstocked)
        op().showMessage(StockInMessage(dm_, "MSG05"));
    // Queued, so the window closes from the event loop once send() and the runAction around it
    // have returned, and not in the middle of the action.
    if (left.isEmpty())
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

// No current line, or a line whose ITEM_ID is null or not a number, gives item 0. The holder is
// then cleared, so the picture of the previous item does not stay beside a line it does not belong
// to.
void TfrmInvIn_soQuit::showImage()
{
    const int line = linesGrid()->currentSourceRow();
    const int item = line >= 0 && line < data_.lines().rowCount()
                         ? data_.lines().value(line, QStringLiteral("ITEM_ID")).toInt()
                         : 0;
    if (item <= 0) {
        picture_->Clear();
        return;
    }
    guarded([&] { dm_.LoadImageBlob(QStringLiteral("inv_items_Image"), QStringLiteral("ItemImage"), *picture_, item); });
}

// The base class decides first whether the window may close; if it ignores the event, the window
// stays and nothing is recounted. The count goes by code_, so each kind of document updates its
// own.
void TfrmInvIn_soQuit::closeEvent(QCloseEvent* event)
{
    ui::DocumentForm::closeEvent(event);
    if (event->isAccepted() && context().conn)
        guarded([this] { dm_.RecountWorkNum(code_); });
}

// The base constructor has already shown the first document when this body runs; the name set here
// replaces the base's "frmInvIn_soQuit".
TfrmInvIn_soQuitDegree::TfrmInvIn_soQuitDegree(TdmUpdata& dm, QWidget* parent)
    : TfrmInvIn_soQuit(dm, QString::fromLatin1(ReturnDegradedOptype), QString::fromLatin1(ReturnDegradedCode),
                       QStringLiteral("销售退货降级入库"), parent)
{
    setObjectName(QStringLiteral("frmInvIn_soQuitDegree"));
}

// Documents with optype SORSCRAP are listed, and the recount on closing runs under SORSCRAPIN.
TfrmInvIn_soScrap::TfrmInvIn_soScrap(TdmUpdata& dm, QWidget* parent)
    : TfrmInvIn_soQuit(dm, QString::fromLatin1(ReturnScrapOptype), QString::fromLatin1(ReturnScrapCode),
                       QStringLiteral("销售退货废品入库"), parent)
{
    setObjectName(QStringLiteral("frmInvIn_soScrap"));
}

} // namespace tarn::sales
