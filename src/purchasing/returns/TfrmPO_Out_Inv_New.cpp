/*
 * Window in which the storeman issues agreed purchase returns, built on the generic document form
 * over a PoReturn that it owns. The constructor lists the returns in state "2", sets up the
 * columns and puts the location and lot picker on the location cells. Each return shown is put
 * into editing at once, and a choice in the picker goes through wwDBLookupCombo9Exit() into the
 * lines held by PoReturn. btn_OKClick() issues the return, shows the first one left and closes the
 * window when there is none.
 */
#include "purchasing/returns/TfrmPO_Out_Inv_New.h"
#include "platform/ui/KitForm.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "shared/TInPoLocationCell.h"
#include "purchasing/returns/PoReturn.h"
#include "purchasing/returns/ReturnLinePicture.h"
#include "shared/FormKit.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QCloseEvent>
#include <QTimer>
#include <QToolButton>

namespace tarn::purchasing {

// Builds the PoReturn first and hands it to the private constructor, because the DocumentForm base
// needs a reference to it before any member of this class exists.
TfrmPO_Out_Inv_New::TfrmPO_Out_Inv_New(TdmUpdata& dm, QWidget* parent)
    : TfrmPO_Out_Inv_New(dm, std::make_unique<PoReturn>(dm, LoadedRights(dm)), parent)
{
}

// The base takes *data before data is moved into return_. The move passes on only the pointer, so
// the reference held by the base stays valid.
TfrmPO_Out_Inv_New::TfrmPO_Out_Inv_New(TdmUpdata& dm, std::unique_ptr<PoReturn> data, QWidget* parent)
    : ui::DocumentForm(FormContextOf(dm), *data, parent), dm_(dm), return_(std::move(data))
{
    setObjectName(QStringLiteral("TfrmPO_Out_Inv_New"));
    setWindowTitle(QStringLiteral("采购退货出库"));
    // Chosen before showFirst() at the end of the constructor, which shows the first return of
    // this list.
    return_->ListState(QStringLiteral("2"));
    using ui::GridColumn;
    using ui::InspectorRow;
    setDocumentColumns({GridColumn::text(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("采购订单")),
                        GridColumn::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("供应商编码")),
                        GridColumn::text(QStringLiteral("vendor_name"), QStringLiteral("供应商名称")),
                        GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("备注"))});
    if (documentsGrid())
        documentsGrid()->setObjectName(QStringLiteral("Grid4"));
    setHeaderRows({InspectorRow::choice(QStringLiteral("opState"), QStringLiteral("选择"),
                                        {{QStringLiteral("N"), QStringLiteral("未选")}, {QStringLiteral("Y"), QStringLiteral("选中")}}),
                   InspectorRow::text(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("采购订单"), true),
                   InspectorRow::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("供应商编码"), true),
                   InspectorRow::text(QStringLiteral("vendor_name"), QStringLiteral("供应商名称"), true),
                   InspectorRow::text(QStringLiteral("COMMENT"), QStringLiteral("备注"), true)});
    setLineColumns({GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
                    GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
                    GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
                    GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")),
                    GridColumn::number(QStringLiteral("QTY_NEEDED"), QStringLiteral("已接收")),
                    GridColumn::number(QStringLiteral("Trans_QUANTITY"), QStringLiteral("退货量"), true),
                    GridColumn::text(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("库位"), true),
                    GridColumn::number(QStringLiteral("Trans_Location_QUANTITY"), QStringLiteral("库位现存")),
                    GridColumn::number(QStringLiteral("intransLineID"), QStringLiteral("批次"), false, true),
                    GridColumn::number(QStringLiteral("refValue32"), QStringLiteral("批次余量")),
                    GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("备注"), true)});
    setStateTexts({{QStringLiteral("2"), QStringLiteral("同意退货")}});
    ui::GridView* lines = linesGrid();
    lines->setObjectName(QStringLiteral("Grid5"));
    // One entry per location and lot of the vendor on it: the storeman returns the lot he picks.
    auto* cell = new TInPoLocationCell(
        *lines,
        [this](int row) {
            // When the choices cannot be read, guarded() deals with the error and the picker gets
            // an empty list.
            db::DataSet list;
            guarded([&] { list = return_->IssueChoices(row); });
            return list;
        },
        [this](int row, const QString& code) { wwDBLookupCombo9Exit(row, code); });
    cell->setOnLotChosen([this](int row, const QString& code, const QVariant& lot) { wwDBLookupCombo9Exit(row, code, lot); });
    cell->setLineLot([this](int row) {
        // Gives the picker the lot already on the line. A row out of range, or a lot of 0 or less,
        // comes back as a null value meaning no lot: 0 gives null, 57 gives 57.
        const QVariant lot = row < 0 || row >= return_->Lines().rowCount() ? QVariant()
                                                                            : return_->Lines().value(row, QStringLiteral("intransLineID"));
        return lot.toInt() > 0 ? lot : QVariant();
    });
    // The column is looked up by its field name, so this has to come after setLineColumns().
    // Reordering the columns there needs no change here.
    lines->setItemDelegateForColumn(linesModel()->columnOf(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE")), cell);
    AddLinePicture(*this, dm_, return_->Lines());
    // The storeman's choices are kept only by the issue: an agreed return is no longer saved as
    // it stands, so closing asks whether to drop them.
    setCloseAction(CloseAction::AskDrop);
    for (ui::DocumentAction base : {ui::DocumentAction::New, ui::DocumentAction::Save, ui::DocumentAction::Delete,
                                    ui::DocumentAction::Submit, ui::DocumentAction::AddLine, ui::DocumentAction::RemoveLine,
                                    ui::DocumentAction::Print})
        if (QToolButton* b = button(base))
            b->hide();
    ui::DocumentActionRule rule;
    rule.text = QStringLiteral("完成并提交");
    rule.mode = ui::ActionMode::Shown;
    rule.rights = ui::EditRight;
    rule.states = {QStringLiteral("2")};
    rule.run = [this] { btn_OKClick(); };
    button(addAction(rule))->setObjectName(QStringLiteral("btn_OK"));
    ui::DocumentActionRule quit;
    quit.text = QStringLiteral("退出");
    quit.mode = ui::ActionMode::Shown;
    quit.rights = ui::NoRight;
    quit.run = [this] { close(); };
    button(addAction(quit))->setObjectName(QStringLiteral("btn_close6"));
    // Connected before showFirst(), so that the first return is opened for editing like the later
    // ones.
    connect(this, &ui::DocumentForm::documentShown, this, [this] { keepEditing(); });
    showFirst();
}

// Defined here because the header only declares PoReturn, and the unique_ptr needs the full type
// to destroy it.
TfrmPO_Out_Inv_New::~TfrmPO_Out_Inv_New() = default;

bool TfrmPO_Out_Inv_New::actionAllowed(ui::DocumentAction action) const
{
    // The answer is no even while a return is being edited, so the refusal does not rest on the
    // hidden buttons alone. Save is among them because the choices are written by the issue.
    if (ui::MakesOrRemoves(action) || action == ui::DocumentAction::Print || action == ui::DocumentAction::Save)
        return false;
    return DocumentForm::actionAllowed(action);
}

void TfrmPO_Out_Inv_New::keepEditing()
{
    // Nothing happens when editing is already on, when the list is empty or when the user lacks
    // the edit right; without that right the return is only displayed.
    if (!isEditing() && hasDocument() && rights().canEdit)
        editDocument();
}

// Finds the choice by location and lot in one pass. With the rows A/lot 5, A/lot 7 and B/lot 9,
// location A with lot 7 first notes row 0, then takes row 1 and stops. Location A without a lot,
// or with a lot not listed there, stays on row 0, so "earliest" relies on the order in which
// IssueChoices() returns the rows.
void TfrmPO_Out_Inv_New::wwDBLookupCombo9Exit(int row, const QString& location, const QVariant& lot)
{
    guarded([&] {
        // Read afresh for each choice, so the stock and lot rest put on the line are those of this
        // moment and not those of the list shown earlier.
        const db::DataSet choices = return_->IssueChoices(row);
        // The lot chosen on the location; a typed code takes its earliest lot.
        int chosen = -1;
        for (int r = 0; r < choices.rowCount(); ++r) {
            if (choices.value(r, QStringLiteral("CODE")).toString().trimmed() != location.trimmed())
                continue;
            if (chosen < 0)
                chosen = r;
            if (!lot.isNull() && choices.value(r, QStringLiteral("LotID")).toInt() == lot.toInt()) {
                chosen = r;
                break;
            }
        }
        // A code that matches no choice clears the location and sets lot and quantities to zero,
        // so the line does not keep the figures of the location it had before.
        if (chosen < 0) {
            return_->SetIssueLocation(row, QString(), 0, 0, 0);
            return;
        }
        // A choice may carry no lot; its null is passed on as 0.
        const QVariant taken = choices.value(chosen, QStringLiteral("LotID"));
        return_->SetIssueLocation(row, location, choices.value(chosen, QStringLiteral("current_Number")).toDouble(),
                                  taken.isNull() ? 0 : taken.toInt(), choices.value(chosen, QStringLiteral("Qty_LotCanUse")).toDouble());
    });
    // Runs after a failure too, so the grid shows what the line really holds and not what was
    // typed.
    linesModel()->refreshRow(row);
}

int TfrmPO_Out_Inv_New::btn_OKClick()
{
    // Starts as Refused, so an issue broken off by an error, which guarded() catches, is reported
    // as refused and the return stays on screen.
    PoReturn::Result result = PoReturn::Result::Refused;
    // A header value typed and refused (said) stops the return.
    if (!ui::EndHeldTyping(inspector(), &op()))
        return int(result);
    guarded([&] { result = return_->Issue(); });
    if (result == PoReturn::Result::Done) {
        // Editing of the issued return ends before the form moves to the next one.
        cancelEdit();
        showFirst();
        // The close waits for the event loop, so the button's handler finishes and returns its
        // result first. With this as the context, the call is dropped if the window is destroyed
        // before then.
        if (!hasDocument())
            QTimer::singleShot(0, this, [this] { close(); });
    }
    return int(result);
}

void TfrmPO_Out_Inv_New::closeEvent(QCloseEvent* event)
{
    // The base decides first, since it may ask about dropping the choices. The counter is
    // recounted only when the window really closes.
    ui::DocumentForm::closeEvent(event);
    if (event->isAccepted())
        guarded([&] { dm_.RecountWorkNum(QStringLiteral("INVITEMQT")); });
}

} // namespace tarn::purchasing
