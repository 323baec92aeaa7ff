/*
 * Enters one manual order in a dialog of its own, with a header for vendor and buyer and a grid of
 * lines. The form passes what was typed to data_, which looks up and fills the related fields, and
 * then refreshes the view from it. NewOrder() must be called before the dialog is shown. The
 * dialog refuses to close until the order is saved or cancelled; both ways emit orderEnded,
 * release the close and then close it.
 */
#include "purchasing/orders/TfrmPoNewOrder.h"
#include "platform/ui/KitForm.h"
#include "platform/db/DbError.h"
#include "platform/os/Operator.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridCellWatch.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/LookupSource.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include <QCloseEvent>
#include <QLabel>
#include <QToolButton>

namespace tarn::purchasing {

// The plain purchase order is one NewOrderKind; the other constructor takes a different kind,
// which decides the message section and the question asked on cancelling.
TfrmPoNewOrder::TfrmPoNewOrder(TdmUpdata& dm, ui::FormContext ctx, QWidget* parent)
    : TfrmPoNewOrder(dm, std::move(ctx), NewOrderKind::Purchase(), parent)
{
}

TfrmPoNewOrder::TfrmPoNewOrder(TdmUpdata& dm, ui::FormContext ctx, const NewOrderKind& kind, QWidget* parent)
    : ui::DocumentForm(std::move(ctx), data_, parent), dm_(dm), data_(dm, dm.Data_01(), kind)
{
    setObjectName(QStringLiteral("frmPoNewOrder"));
    setWindowTitle(QStringLiteral("新建手工采购订单"));
    resize(900, 560);
    // An ordinary close is refused, so each path that ends the dialog has to call allowClose()
    // before close().
    setCloseAction(CloseAction::Refuse);
    setStateTexts({{QStringLiteral("PREPARE"), QStringLiteral("准备中")}});

    setHeaderRows({ui::InspectorRow::date(QStringLiteral("CREATION_DATE"), QStringLiteral("订单日期")),
                   ui::InspectorRow::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("供应商")),
                   ui::InspectorRow::text(QStringLiteral("VENDOR_NAME"), QStringLiteral("供应商名称"), true),
                   ui::InspectorRow::text(QStringLiteral("PO_CODE"), QStringLiteral("订单编号"), true),
                   ui::InspectorRow::text(QStringLiteral("COMMENTS"), QStringLiteral("备注")),
                   ui::InspectorRow::text(QStringLiteral("AGENT_NAME"), QStringLiteral("采购员"))});
    setLineColumns({ui::GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码"), true),
                    ui::GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
                    ui::GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
                    ui::GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
                    ui::GridColumn::number(QStringLiteral("QUANTITY_COMMITTED"), QStringLiteral("订购数量"), true),
                    ui::GridColumn::date(QStringLiteral("POR_RECEIVE_DATE"), QStringLiteral("交货日期")),
                    ui::GridColumn::text(QStringLiteral("VENDOR_ITEM_CODE"), QStringLiteral("供应商物料编码"), true),
                    ui::GridColumn::text(QStringLiteral("VENDOR_ITEM_NAME"), QStringLiteral("供应商物料名称")),
                    ui::GridColumn::number(QStringLiteral("UNIT_PRICE"), QStringLiteral("单价")),
                    ui::GridColumn::text(QStringLiteral("NOTE_TO_VENDOR"), QStringLiteral("给供应商的说明"), true)});
    // The date column gets no flag when it is created, so it is opened for typing here, on the
    // model.
    linesModel()->setFieldReadOnly(QStringLiteral("POR_RECEIVE_DATE"), false);

    auto vendors = std::make_shared<ui::LookupSource>(
        dm.Data_01(), QStringLiteral("SELECT id AS ID, CODE, name AS NAME, PAY_TIME_LONG FROM VENDOR_Detail"));
    wwDBLookupCombo3 = inspector()->setLookup(QStringLiteral("VENDOR_CODE"), vendors);
    // Name and code are swapped on purpose of the lookup: AGENT_NAME holds a name, so the name is
    // offered as CODE, the value looked up, and the real code is shown as NAME. BuyerExit()
    // therefore passes a name on, not a code.
    auto buyers = std::make_shared<ui::LookupSource>(
        dm.Data_01(), QStringLiteral("SELECT id AS ID, name AS CODE, CODE AS NAME FROM detail WHERE BUSINESS_TYPE = '1'"));
    wwDBLookupCombo1 = inspector()->setLookup(QStringLiteral("AGENT_NAME"), buyers);
    connect(inspector(), &ui::RowInspector::edited, this, [this](const QString& field) {
        if (field == QLatin1String("VENDOR_CODE"))
            VendorExit();
        else if (field == QLatin1String("AGENT_NAME"))
            BuyerExit();
    });

    // An item code is checked as it is written: one refused and put back keeps the cell's
    // editor, so that the code typed next goes into it.
    connect(linesModel(), &ui::DataSetModel::rowEdited, this, [this](int row, const QString& field) {
        if (field == QLatin1String("ITEM_CODE"))
            ItemCodeExit(row);
    });
    // Vendor item code and quantity are taken over when the cell is left, not at each edit as the
    // item code is. The watch is created with the grid as its parent.
    auto* cells = new ui::GridCellWatch(linesGrid());
    connect(cells, &ui::GridCellWatch::cellLeft, this, [this](int row, const QString& field) {
        if (field == QLatin1String("VENDOR_ITEM_CODE"))
            VendorItemExit(row);
        else if (field == QLatin1String("QUANTITY_COMMITTED"))
            QuantityExit(row);
    });

    // A dialog of one order: no navigator, no document actions but the lines' own.
    for (const ui::DocumentAction a : {ui::DocumentAction::New, ui::DocumentAction::Edit, ui::DocumentAction::Save,
                                       ui::DocumentAction::Cancel, ui::DocumentAction::Delete, ui::DocumentAction::Submit,
                                       ui::DocumentAction::Print, ui::DocumentAction::Export, ui::DocumentAction::First,
                                       ui::DocumentAction::Prior, ui::DocumentAction::Next, ui::DocumentAction::Last})
        if (QToolButton* b = button(a))
            b->hide();
    if (positionLabel())
        positionLabel()->hide();
    // Saving is offered only in editing mode, whereas cancelling is in Shown mode and asks for no
    // right, so the dialog can be left by someone who may not save.
    ui::DocumentActionRule save;
    save.text = QStringLiteral("保存退出");
    save.mode = ui::ActionMode::Editing;
    save.run = [this] { BitBtn3Click(); };
    BitBtn3 = button(addAction(save));
    ui::DocumentActionRule cancel;
    cancel.text = QStringLiteral("取消");
    cancel.mode = ui::ActionMode::Shown;
    cancel.rights = ui::NoRight;
    cancel.run = [this] { btnCloseClick(); };
    btnClose = button(addAction(cancel));
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    btnClose->setObjectName(QStringLiteral("btnClose"));
    ui::SetDropsTyping(btnClose);   // the order goes, and what is being typed with it
    // Reset, insertion and removal are the ways the number of lines changes, and the vendor box
    // depends on that number alone.
    connect(linesModel(), &QAbstractItemModel::modelReset, this, &TfrmPoNewOrder::linesChanged);
    connect(linesModel(), &QAbstractItemModel::rowsInserted, this, &TfrmPoNewOrder::linesChanged);
    connect(linesModel(), &QAbstractItemModel::rowsRemoved, this, &TfrmPoNewOrder::linesChanged);
}

TfrmPoNewOrder::~TfrmPoNewOrder() = default;

QString TfrmPoNewOrder::Msg(const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(data_.kind().section), QString::fromLatin1(key));
}

void TfrmPoNewOrder::say(const QString& text)
{
    context().op->showMessage(text);
}

// Removing the last line opens the vendor box again: with one line it is disabled, with none it is
// enabled.
void TfrmPoNewOrder::linesChanged()
{
    // The vendor is chosen before the first line and kept while the order has lines.
    if (wwDBLookupCombo3)
        wwDBLookupCombo3->setEnabled(data_.lines().rowCount() == 0);
}

// Returns false without starting a document when inserting is not allowed. itemShown_ is cleared
// because its line keys belong to the former order. The close is held before newDocument(), so
// after a failure the caller must call allowClose() to get rid of the dialog.
bool TfrmPoNewOrder::NewOrder(bool insertAllowed)
{
    data_.setInsertAllowed(insertAllowed);
    if (!insertAllowed)
        return false;
    itemShown_.clear();
    holdClose();
    return newDocument();
}

// New and AddLine need the insert allowance as well as the base class's consent; once the
// allowance is withdrawn, no more lines can be added.
bool TfrmPoNewOrder::actionAllowed(ui::DocumentAction action) const
{
    if (action == ui::DocumentAction::New || action == ui::DocumentAction::AddLine)
        return data_.insertAllowed() && ui::DocumentForm::actionAllowed(action);
    return ui::DocumentForm::actionAllowed(action);
}

// The header is refreshed whether or not the vendor was accepted, so that it shows what data_
// holds now. A failure inside the guard returns false.
bool TfrmPoNewOrder::VendorExit()
{
    const QString code = inspector()->fieldText(QStringLiteral("VENDOR_CODE")).trimmed();
    bool ok = false;
    guarded([&] { ok = data_.SetVendor(code); });
    inspector()->refresh();
    return ok;
}

bool TfrmPoNewOrder::BuyerExit()
{
    const QString name = inspector()->fieldText(QStringLiteral("AGENT_NAME")).trimmed();
    bool ok = false;
    guarded([&] { ok = data_.SetBuyer(name); });
    inspector()->refresh();
    return ok;
}

// Compares the code with the one last accepted for this line. itemShown_ is keyed by the line's ID
// and not by its row, since row numbers shift when lines are removed. A new line has no entry,
// which reads as an empty text, so a blank code on it counts as unchanged.
void TfrmPoNewOrder::ItemCodeExit(int row)
{
    if (row < 0 || row >= data_.lines().rowCount())
        return;
    const QString typed = data_.lines().value(row, QStringLiteral("ITEM_CODE")).toString().trimmed();
    const int key = data_.lines().value(row, QStringLiteral("ID")).toInt();
    if (typed == itemShown_.value(key))
        return; // unchanged
    QString problem;
    guarded([&] { problem = data_.SetLineItem(row, typed); });
    // If the line showed A-100 and B-9 is refused, A-100 is written back to the data before the
    // message, and putBack() then restores the cell. itemShown_ still holds A-100, so B-9 typed
    // again is checked again. A line without an accepted code goes back to empty.
    if (!problem.isEmpty()) {
        // Not in the vendor's list: the line keeps the item it had.
        data_.lines().setValue(row, QStringLiteral("ITEM_CODE"), itemShown_.value(key));
        say(problem);
        linesModel()->putBack(row, QStringLiteral("ITEM_CODE"));
        return;
    }
    itemShown_.insert(key, typed);
    // Called without a code, unlike in VendorItemExit(), because the item has just changed and no
    // vendor code was typed.
    guarded([&] { data_.SetLineVendorItem(row); });
    linesModel()->refreshRow(row);
}

void TfrmPoNewOrder::VendorItemExit(int row)
{
    if (row < 0 || row >= data_.lines().rowCount())
        return;
    const QString typed = data_.lines().value(row, QStringLiteral("VENDOR_ITEM_CODE")).toString().trimmed();
    guarded([&] { data_.SetLineVendorItem(row, typed); });
    linesModel()->refreshRow(row);
}

// A blank quantity reads as 0. The value goes through SetLineQuantity() although it is already in
// the line, and the refresh shows the row as that call leaves it.
void TfrmPoNewOrder::QuantityExit(int row)
{
    if (row < 0 || row >= data_.lines().rowCount())
        return;
    data_.SetLineQuantity(row, data_.lines().value(row, QStringLiteral("QUANTITY_COMMITTED")).toDouble());
    linesModel()->refreshRow(row);
}

bool TfrmPoNewOrder::BitBtn3Click()
{
    // Text still being typed in the header must reach the data before the save, or it would be
    // missing from the order.
    if (!ui::EndHeldTyping(inspector(), &op()))
        return false;
    if (!saveDocument())
        return false; // the message of validate() was said; the dialog stays open
    data_.setInsertAllowed(false);
    // Emitted only after the save succeeded, because the preparation form reads its list again in
    // answer to it.
    emit orderEnded();
    allowClose();
    close();
    return true;
}

// Nothing happens unless the question is confirmed, and a failure in CancelOrder() keeps the
// dialog open with the order. Only after the order is cancelled in the data does cancelEdit() drop
// the form's edit state.
bool TfrmPoNewOrder::btnCloseClick()
{
    if (!context().op->confirm(Msg(data_.kind().msgCancel)))
        return false;
    if (!guarded([&] { data_.CancelOrder(); }))
        return false;
    data_.setInsertAllowed(false);
    cancelEdit();
    emit orderEnded();
    allowClose();
    close();
    return true;
}

// After a refused close, actionAllowed() denies New and AddLine, while saving and cancelling
// remain the ways out. When the order has ended, allowClose() was called before and the flag is
// already false.
void TfrmPoNewOrder::closeEvent(QCloseEvent* event)
{
    // A close refused while the order is open ends the preparation form's insert allowance.
    if (!closeAllowed())
        data_.setInsertAllowed(false);
    ui::DocumentForm::closeEvent(event);
}

} // namespace tarn::purchasing
