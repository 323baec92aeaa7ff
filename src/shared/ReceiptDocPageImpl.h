// The definitions of the receipt page base: a subsystem includes this once, in the source that
// instantiates the base for its own receipt (ReceiptDocPage<PoReceipt> and so on).
#pragma once
#include "shared/ReceiptDocPage.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/EditWhenShown.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PictureBox.h"
#include "shared/StockDocPage.h"
#include "shared/TInPoLocationCell.h"
#include "shared/FormKit.h"
#include "shared/LineBarcodePanel.h"
#include "shared/PictureCodec.h"
#include "shared/ShellServices.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace tarn {

// The receipt is handed to the base and also kept by reference, as is dm, so both must outlive the
// page.
template <class Receipt>
ReceiptDocPage<Receipt>::ReceiptDocPage(TdmUpdata& dm, Receipt& receipt, ui::FormContext ctx, QWidget* parent,
                                        Kind kind)
    : ui::DocumentForm(std::move(ctx), receipt, parent), dm_(dm), receipt_(receipt), kind_(kind),
      picture_(std::make_unique<TPictureHolder>())
{
}

// Defined here, where TPictureHolder is complete; the class header only declares it, and
// unique_ptr needs the full type to delete it.
template <class Receipt>
ReceiptDocPage<Receipt>::~ReceiptDocPage() = default;

// Meant to run once, from the constructor of the derived page. The side panel's widgets and the
// connections are made before the closing openDocuments, since lineChanged uses picture_,
// barcodes_ and edtBarCount_ without testing for null.
template <class Receipt>
void ReceiptDocPage<Receipt>::buildReceiptPage(const std::function<void()>& ownActions)
{
    ui::GridView* lines = linesGrid();
    ui::DataSetModel* model = linesModel();
    // Where the goods go, under which lot, how many: blue.
    for (const char* field : {"WAREHOUSE_AREA_LOCATION_CODE", "locLotCode", "Trans_QUANTITY"})
        lines->setColumnColour(model->columnOf(QString::fromLatin1(field)), QColor(0xB4, 0xD2, 0xFF));
    lines->setItemDelegateForColumn(
        model->columnOf(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE")),
        new TInPoLocationCell(
            *lines,
            [this](int row) {
                db::DataSet list;
                // When the read fails, the cell gets an empty list of choices.
                guarded([&] { list = receipt_.LocationChoices(row); });
                return list;
            },
            [this](int row, const QString& code) { wwDBLookupCombo9Exit(row, code); }));

    // Receipts are generated elsewhere and end by the submit button or 取消入库: none of the base's.
    HideBaseActions(*this);
    submit_ = AddPageAction(*this, "btn_OK", kind_.submitText, ui::ActionMode::Shown, ui::EditRight, [this] { btn_OKClick(); });
    cancel_ = AddPageAction(*this, "BitBtn3", "取消入库", ui::ActionMode::Shown, ui::EditRight, [this] { BitBtn3Click(); });
    ui::SetDropsTyping(cancel_);   // the receipt goes, and what is being typed with it
    if (ownActions)
        ownActions();
    AddPageAction(*this, "btnOut", "输出", ui::ActionMode::Shown, ui::NoRight, [this] { btnOutClick(); });

    auto* side = new QTabWidget;
    side->setObjectName(QStringLiteral("PageControl2"));
    auto* image = new ui::PictureBox(side);
    image->setObjectName(QStringLiteral("ImageItem"));
    BindPicture(*picture_, *image);
    side->addTab(image, QStringLiteral("物料图片"));
    // Built even when the barcode parameter is off, because lineChanged and afterRun clear its
    // list in either case; the parameter only decides whether it becomes a tab.
    const LineBarcodePanel bar = MakeLineBarcodePanel(QString::fromLatin1(kind_.barcodeListName));
    barcodePanel_ = bar.panel;
    edtBarcode_ = bar.edtBarcode;
    edtBarCount_ = bar.edtBarCount;
    barcodes_ = bar.barcodes;
    QObject::connect(bar.add, &QPushButton::clicked, this, [this] { BitBtn6Click(); });
    // Enter is not stopped by the disabled button below, so BitBtn6Click tests the edit right
    // itself.
    QObject::connect(edtBarcode_, &QLineEdit::returnPressed, this, [this] { BitBtn6Click(); });
    QObject::connect(bar.remove, &QPushButton::clicked, this, [this] { BitBtn5Click(); });
    bar.add->setEnabled(rights().canEdit);
    bar.remove->setEnabled(rights().canEdit);
    if (barcodesOn())
        side->addTab(barcodePanel_, QStringLiteral("物料条码"));
    else
        barcodePanel_->hide();
    setLinesPanel(side);

    QObject::connect(lines->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { lineChanged(); });
    // Another document can show with the same row number current, so the side panel also follows
    // the document and not just the row.
    QObject::connect(this, &ui::DocumentForm::documentShown, this, [this] { lineChanged(); });
    ui::EditWhenShown(*this, [this] { keepEditing(); });
    openDocuments({}, 0);
}

template <class Receipt>
bool ReceiptDocPage<Receipt>::barcodesOn() const
{
    // A kind without a parameter has a null member pointer and ends at the first test. Otherwise
    // the parameter is read anew at each call, while the tab was decided once in buildReceiptPage.
    return kind_.barcodes && (dm_.GlobalParams().*kind_.barcodes)();
}

template <class Receipt>
bool ReceiptDocPage<Receipt>::actionAllowed(ui::DocumentAction action) const
{
    // These are refused whatever the base would say; every other action follows the base's own
    // rules.
    if (ui::MakesOrRemoves(action) || action == ui::DocumentAction::Print || action == ui::DocumentAction::Export)
        return false;
    return DocumentForm::actionAllowed(action);
}

template <class Receipt>
void ReceiptDocPage<Receipt>::keepEditing()
{
    // A receipt is worked on directly: edited as soon as it shows.
    if (!isEditing() && hasDocument() && receipt_.isEditable() && rights().canEdit)
        editDocument();
}

template <class Receipt>
void ReceiptDocPage<Receipt>::showReceipt()
{
    cancelEdit();
    // The receipt the data object holds, among the documents listed with it: opening the list
    // shows its first document, which the data object then holds.
    const int doc = receipt_.DocId();
    openDocuments(receipt_.documentKeys(), 0);
    if (doc != 0)
        showDocument(doc);
    keepEditing();
}

// Common end of submitting and cancelling. Done and Dropped empty the page, as the receipt is
// finished; after other results it stays and its lines are read again. finished_ runs last, so the
// holder finds the page already in its new state.
template <class Receipt>
void ReceiptDocPage<Receipt>::afterRun(int result, bool cancelled)
{
    using S = typename Receipt::Submitted;
    if (S(result) == S::Done || S(result) == S::Dropped) {
        cancelEdit();
        openDocuments({}, 0);
        picture_->Clear();
        barcodes_->clear();
    } else {
        linesModel()->reload();
    }
    if (finished_)
        finished_(result, cancelled);
}

template <class Receipt>
int ReceiptDocPage<Receipt>::btn_OKClick()
{
    using S = typename Receipt::Submitted;
    S result = S::Refused;
    // When guarded reports a failure, the page stays as it is: afterRun is skipped and finished_
    // is not called. Refused is just the starting value until Submit returns its own.
    if (!guarded([&] { result = receipt_.Submit(); }))
        return int(S::Failed);
    afterRun(int(result), false);
    return int(result);
}

template <class Receipt>
int ReceiptDocPage<Receipt>::BitBtn3Click()
{
    using S = typename Receipt::Submitted;
    S result = S::Refused;
    // Same path as btn_OKClick, but afterRun tells the holder that it was a cancellation.
    if (!guarded([&] { result = receipt_.Cancel(); }))
        return int(S::Failed);
    afterRun(int(result), true);
    return int(result);
}

template <class Receipt>
void ReceiptDocPage<Receipt>::btnOutClick()
{
    if (!hasDocument())
        return;
    ExportLocationsAndLots(dm_, receipt_.Lines(), QStringLiteral("入库数量"), kind_.exportItemSpec, QStringLiteral("入库位置及批号"));
}

template <class Receipt>
bool ReceiptDocPage<Receipt>::wwDBLookupCombo9Exit(int row, const QString& location)
{
    // The row indexes the receipt's lines directly, so one outside them is turned away before
    // SetLocation.
    if (row < 0 || row >= receipt_.Lines().rowCount())
        return false;
    bool taken = false;
    guarded([&] { taken = receipt_.SetLocation(row, location); });
    // Done whether or not the location was taken, so that the cell shows what the receipt holds
    // and not what was typed.
    linesModel()->refreshRow(row);
    return taken;
}

template <class Receipt>
void ReceiptDocPage<Receipt>::lineChanged()
{
    const int row = linesGrid()->currentSourceRow();
    // With no valid line, as on an empty page, picture, list and count are emptied so that nothing
    // of the previous line remains.
    if (row < 0 || row >= receipt_.Lines().rowCount()) {
        picture_->Clear();
        barcodes_->clear();
        edtBarCount_->clear();
        return;
    }
    const int item = receipt_.Lines().value(row, QStringLiteral("ITEM_ID")).toInt();
    // Guarded apart from the barcodes: a picture that fails to load does not keep showBarcodes
    // from running.
    guarded([&] { dm_.LoadImageBlob(QStringLiteral("inv_items_Image"), QStringLiteral("ItemImage"), *picture_, item); });
    if (barcodesOn())
        showBarcodes(row);
}

template <class Receipt>
void ReceiptDocPage<Receipt>::showBarcodes(int row)
{
    QStringList codes;
    // When the read fails, codes stays empty, so the panel shows no barcodes and the count 0
    // instead of those of another line.
    guarded([&] { codes = receipt_.Barcodes(row); });
    barcodes_->clear();
    barcodes_->addItems(codes);
    edtBarCount_->setText(QString::number(codes.size()));
}

template <class Receipt>
void ReceiptDocPage<Receipt>::BitBtn6Click()
{
    const int row = linesGrid()->currentSourceRow();
    // Taken before the entry is cleared below. Blanks alone count as no code and are ignored
    // without a message.
    const QString code = edtBarcode_->text();
    if (row < 0 || code.trimmed().isEmpty())
        return;
    // The barcodes are written at once: they take the edit right of the form's function.
    if (!rights().canEdit) {
        ShowNoRight(dm_);
        return;
    }
    edtBarcode_->clear();
    guarded([&] { receipt_.AddBarcode(row, code); });
    // The list is read again from the receipt instead of appending the code, so it also comes out
    // right when AddBarcode did not take it.
    showBarcodes(row);
}

template <class Receipt>
void ReceiptDocPage<Receipt>::BitBtn5Click()
{
    const int row = linesGrid()->currentSourceRow();
    QListWidgetItem* current = barcodes_->currentItem();
    if (row < 0 || !current)
        return;
    if (!rights().canEdit) {
        ShowNoRight(dm_);
        return;
    }
    // Copied now, because showBarcodes clears the list, which deletes the item that current points
    // to.
    const QString code = current->text();
    guarded([&] { receipt_.DeleteBarcode(row, code); });
    showBarcodes(row);
}

} // namespace tarn
