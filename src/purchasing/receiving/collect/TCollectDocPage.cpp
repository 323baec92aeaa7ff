/*
 * Shows the collective receipt held by PoCollectReceipt as a document page with header fields, a
 * one-line grid and three buttons of its own for submitting, cancelling and exporting. The owner
 * calls showReceipt once a receipt has been generated; from then on the page refuses to close
 * until a submission succeeds or the receipt is cancelled. Both ways end in finish, which empties
 * the page and tells the owner through finished_. The page keeps no receipt data itself: edits,
 * locations and posting act on the shared receipt object, so that has to outlive the page.
 */
#include "purchasing/receiving/collect/TCollectDocPage.h"
#include "platform/ui/KitForm.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "shared/ItemClasses.h"
#include "shared/RefValueColumns.h"
#include "shared/TInPoLocationCell.h"
#include "purchasing/receiving/collect/PoCollectReceipt.h"
#include "shared/ShellServices.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QLabel>
#include <QToolButton>

namespace tarn::purchasing {

QString TCollectDocPage::Note()
{
    return QStringLiteral("汇总入库物料必须是已经检验合格的物料，入库数量不应超过可入库数量(否则......！)");
}

TCollectDocPage::TCollectDocPage(TdmUpdata& dm, PoCollectReceipt& receipt, ui::FormContext ctx, QWidget* parent)
    : ui::DocumentForm(std::move(ctx), receipt, parent), dm_(dm), receipt_(receipt)
{
    setObjectName(QStringLiteral("TCollectDocPage"));
    setWindowTitle(QStringLiteral("汇总入库处理"));
    using ui::GridColumn;
    using ui::InspectorRow;
    setHeaderRows({InspectorRow::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("入库单号"), true),
                   InspectorRow::text(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("采购订单"), true),
                   InspectorRow::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("供应商编码"), true),
                   InspectorRow::text(QStringLiteral("vendor_name"), QStringLiteral("供应商名称"), true),
                   InspectorRow::text(QStringLiteral("PlanPrtCode_cst"), QStringLiteral("供应商送货单号")),
                   InspectorRow::text(QStringLiteral("COMMENT"), QStringLiteral("备注"), true)});
    QList<GridColumn> columns{GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
                              GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
                              GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
                              GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")),
                              GridColumn::number(QStringLiteral("SOURCE_LINE_QTY"), QStringLiteral("总下单量")),
                              GridColumn::number(QStringLiteral("QTY_NEEDED"), QStringLiteral("可入库量")),
                              GridColumn::number(QStringLiteral("Trans_QUANTITY"), QStringLiteral("入库数量")),
                              GridColumn::text(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("存放库位"), true),
                              GridColumn::text(QStringLiteral("locLotCode"), QStringLiteral("批号")),
                              ItemClassColumn(QStringLiteral("质量等级"), ItemGrades::Plain),
                              GridColumn::text(QStringLiteral("Ven_Item_Pay_Unit"), QStringLiteral("结算单位")),
                              GridColumn::number(QStringLiteral("QTY_INV_AFFIRM"), QStringLiteral("结算数量"), true)};
    GridColumn expiry = GridColumn::date(QStringLiteral("DateCanbeUsedTo"), QStringLiteral("有效期至"));
    expiry.editable = true;
    columns << expiry << GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("备注"), true);
    // The reference values the company uses, titled as it calls them.
    columns << RefValueColumnsInUse(dm_, true, [this](const std::function<void()>& read) { return guarded(read); });
    setLineColumns(columns);
    setStateTexts({{QStringLiteral("NEW"), QStringLiteral("未提交")}});
    ui::GridView* lines = linesGrid();
    lines->setObjectName(QStringLiteral("gridTransLine"));
    // The delegate is attached by column index, so this has to follow setLineColumns. Both
    // callbacks ignore the row they are given because the receipt has a single line.
    lines->setItemDelegateForColumn(
        linesModel()->columnOf(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE")),
        new TInPoLocationCell(
            *lines,
            [this](int) {
                // If the query fails, guarded leaves the list empty and the cell has no choices to
                // offer.
                db::DataSet list;
                guarded([&] { list = receipt_.LocationChoices(); });
                return list;
            },
            [this](int, const QString& code) { wwDBLookupCombo9Exit(code); }));

    // The standard buttons would bypass the page's own flow, where posting and cancelling also
    // release the close lock. A button the form does not have is skipped.
    for (ui::DocumentAction base : {ui::DocumentAction::New, ui::DocumentAction::Edit, ui::DocumentAction::Save,
                                    ui::DocumentAction::Cancel, ui::DocumentAction::Delete, ui::DocumentAction::Submit,
                                    ui::DocumentAction::AddLine, ui::DocumentAction::RemoveLine, ui::DocumentAction::Print,
                                    ui::DocumentAction::Export})
        if (QToolButton* b = button(base))
            b->hide();
    // Adds one button with its text, required right and handler. The object name is set on the
    // finished button so that it can be found by name, as happens for BitBtn3 below.
    auto action = [this](const char* name, const char* text, int rights, std::function<void()> run) {
        ui::DocumentActionRule rule;
        rule.text = QString::fromUtf8(text);
        rule.mode = ui::ActionMode::Shown;
        rule.rights = rights;
        rule.run = std::move(run);
        button(addAction(rule))->setObjectName(QString::fromLatin1(name));
    };
    action("btn_OK", "保存并提交", ui::EditRight, [this] { btn_OKClick(); });
    action("BitBtn3", "取消入库", ui::EditRight, [this] { BitBtn3Click(); });
    // Looks the button up by its object name, so it must come after the action that creates it.
    ui::SetDropsTyping(findChild<QToolButton*>(QStringLiteral("BitBtn3")));
    action("btnOut", "输出", ui::NoRight, [this] { btnOutClick(); });

    note_ = new QLabel(Note());
    note_->setObjectName(QStringLiteral("lblNote"));
    note_->setWordWrap(true);
    note_->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    note_->setMaximumWidth(220);
    setLinesPanel(note_);
    // Sets what happens to a close while it is held. The page starts without a receipt, so closing
    // is allowed until showReceipt.
    setCloseAction(CloseAction::Refuse);
    setCloseRefusal(QStringLiteral("提交或取消！"));
    allowClose();
    openDocuments({}, 0);
}

TCollectDocPage::~TCollectDocPage() = default;

// New is tied to a held receipt because it displays the one already generated and must not start a
// blank one. Of the actions tested next Export alone passes; the remaining ones follow the base
// form's rules.
bool TCollectDocPage::actionAllowed(ui::DocumentAction action) const
{
    if (action == ui::DocumentAction::New)
        return receipt_.HasDocument();
    if (ui::MakesOrRemoves(action) || action == ui::DocumentAction::Print || action == ui::DocumentAction::Export)
        return action == ui::DocumentAction::Export;
    return DocumentForm::actionAllowed(action);
}

// Needs a receipt from Generate. The form's new-document path then finds it in memory, and the
// receipt's createNew leaves its rows as they are.
void TCollectDocPage::showReceipt()
{
    holdClose();
    newDocument();
}

bool TCollectDocPage::wwDBLookupCombo9Exit(const QString& location)
{
    bool ok = false;
    guarded([&] { ok = receipt_.SetLocation(location); });
    // The row is redrawn after a refusal as well, because SetLocation then clears the location
    // cell. Without a line there is no row 0 to refresh.
    if (receipt_.Lines().rowCount() > 0)
        linesModel()->refreshRow(0);
    return ok;
}

// Refused is the starting value, so it is also the answer when held typing is rejected or Submit
// breaks off. For any result but Done the receipt stays on the page and closing stays blocked,
// which lets the operator correct and retry.
int TCollectDocPage::btn_OKClick()
{
    PoCollectReceipt::Submitted result = PoCollectReceipt::Submitted::Refused;
    // A header value typed and refused (said) stops the submission.
    if (!ui::EndHeldTyping(inspector(), &op()))
        return int(result);
    guarded([&] { result = receipt_.Submit(); });
    if (result == PoCollectReceipt::Submitted::Done)
        finish(false);
    return int(result);
}

// Drops the receipt without a question. The -1 lies outside the Submitted values 0 to 2, so a
// caller can tell a cancellation from a submission result.
int TCollectDocPage::BitBtn3Click()
{
    receipt_.Cancel();
    finish(true);
    return -1;
}

// Exports the line through a separate read-only model with the grid's columns. The model is local
// and points at the receipt's rows, so the dialog must be done with it when this returns.
void TCollectDocPage::btnOutClick()
{
    if (receipt_.Lines().rowCount() == 0)
        return;
    ui::DataSetModel out;
    out.setColumns(linesModel()->columns());
    out.setReadOnly(true);
    out.setDataSet(&receipt_.Lines());
    dm_.Shell().ShowExportDialog(out, QStringLiteral("入库位置及批号"));
}

// Both callers have already emptied the receipt. The close lock goes first and the callback comes
// last, so the owner meets a page that is out of edit mode, shows no document and may be closed.
void TCollectDocPage::finish(bool cancelled)
{
    allowClose();
    cancelEdit();
    openDocuments({}, 0);
    if (finished_)
        finished_(cancelled);
}

} // namespace tarn::purchasing
