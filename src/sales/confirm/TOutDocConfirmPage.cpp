/*
 * Walks the waiting stock-outs one document at a time on top of ui::DocumentForm and leaves the
 * reading, ticking, searching and confirming to the shared TOutDocConfirm. The constructor sets
 * the columns, hides the base actions that do not apply and adds its own. The public click methods
 * start those actions through runAction, which leads to the private handlers. After a confirmation
 * the keys are read again and the list is reopened at the same position. The footer sums and the
 * remark follow signals of the form, the lines' model and the grid, so neither has to be refreshed
 * by hand.
 */
#include "sales/confirm/TOutDocConfirmPage.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/os/Operator.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/RowInspector.h"
#include "sales/confirm/ConfirmColumns.h"
#include "sales/confirm/TOutDocConfirm.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QToolTip>
#include <algorithm>

namespace tarn::sales {

namespace {

using ui::GridColumn;

// The lines: what the warehouse sent (read-only) and what sales confirms (editable).
QList<GridColumn> ConfirmLineColumns(bool currencyPrices)
{
    QList<GridColumn> columns{
        GridColumn::flag(QStringLiteral("DEPT_AFFIRM"), QStringLiteral("确认"), true),
        GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
        GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
        GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")),
        GridColumn::number(QStringLiteral("SOURCE_LINE_QTY"), QStringLiteral("合同数量")),
        GridColumn::number(QStringLiteral("Trans_QUANTITY"), QStringLiteral("库房发出数量")),
    };
    columns << ConfirmedLineColumns();
    // Without this column ShowDetailTotals finds no place for the currency sum and leaves it out.
    if (currencyPrices)
        columns << GridColumn::number(QStringLiteral("CurrencyPrice_NoTax"), QStringLiteral("外币不含税单价"));
    columns << GridColumn::number(QStringLiteral("Price_Of_Unit_INV_Notax"), QStringLiteral("成本单价"))
            << GridColumn::number(QStringLiteral("Price_of_Unit"), QStringLiteral("订单单价"))
            << GridColumn::text(QStringLiteral("ItemClass"), QStringLiteral("等级"))
            << GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格"));
    return columns;
}

// Every header row is read-only, so editing a document changes its lines alone. The date row gets
// the flag after it is built, the text rows by their last argument.
QList<ui::InspectorRow> ConfirmHeaderRows()
{
    auto created = ui::InspectorRow::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("出库时间"));
    created.readOnly = true;
    return {ui::InspectorRow::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("出库单号"), true),
            ui::InspectorRow::text(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("订单编号"), true),
            ui::InspectorRow::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("客户编码"), true),
            created,
            ui::InspectorRow::text(QStringLiteral("PlanPrtCode_cst"), QStringLiteral("送货单号"), true),
            ui::InspectorRow::text(QStringLiteral("SHIP_DOC_CODE"), QStringLiteral("货运单号"), true),
            ui::InspectorRow::text(QStringLiteral("COMMENT"), QStringLiteral("备注"), true)};
}

} // namespace

TOutDocConfirmPage::TOutDocConfirmPage(TdmUpdata& dm, TOutDocConfirm& data, ui::FormContext ctx, QWidget* parent)
    : ui::DocumentForm(std::move(ctx), data, parent), dm_(dm), data_(data)
{
    setObjectName(QStringLiteral("TOutDocConfirmPage"));
    setWindowTitle(QStringLiteral("销售发货复核"));
    setHeaderRows(ConfirmHeaderRows());
    // The line columns have to be set before the limits and the number formats below, since both
    // work on the columns linesModel() has by then.
    setLineColumns(ConfirmLineColumns(dm.GlobalParams().GetSys201135()));
    linesModel()->limitTo(context().conn->columnFacts(), QStringLiteral("inv_material_transactions_Detail"));
    setStateTexts({{QStringLiteral("32"), QStringLiteral("待销售确认")}, {QStringLiteral("4"), QStringLiteral("已确认")}});
    setDocumentColumns({GridColumn::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("出库单号")),
                        GridColumn::text(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("订单编号")),
                        GridColumn::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("客户编码")),
                        GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("出库时间")),
                        GridColumn::text(QStringLiteral("PlanPrtCode_cst"), QStringLiteral("送货单号")),
                        GridColumn::text(QStringLiteral("SHIP_DOC_CODE"), QStringLiteral("货运单号"))});
    // Column 5, counted from 0, is SHIP_DOC_CODE in the list just above; inserting or moving a
    // column there means changing this index too.
    documentsGrid()->setColumnColour(5, QToolTip::palette().color(QPalette::ToolTipBase));
    // Number columns show two decimals, except the three quantities. A number column added to
    // ConfirmLineColumns gets two decimals as well unless its field is named here.
    for (const GridColumn& c : linesModel()->columns())
        if (c.kind == GridColumn::Kind::Number && c.field != QLatin1String("SOURCE_LINE_QTY")
            && c.field != QLatin1String("Trans_QUANTITY") && c.field != QLatin1String("QTY_DEPT_AFFIRM"))
            linesGrid()->setColumnFormat(linesModel()->columnOf(c.field), ui::ColumnFormat::number(2));

    // Stock-outs come from the delivery: none is added or deleted here, and they pass on by
    // "确认并提交财务" alone.
    for (ui::DocumentAction base : {ui::DocumentAction::New, ui::DocumentAction::Delete, ui::DocumentAction::Submit,
                                    ui::DocumentAction::AddLine, ui::DocumentAction::RemoveLine})
        if (QToolButton* b = button(base))
            b->hide();

    // Both tick actions use this one rule: the mode and the state '32' carry over, and only the
    // text and the handler are replaced between the two addAction calls.
    ui::DocumentActionRule tick;
    tick.mode = ui::ActionMode::Shown;
    tick.states = {QStringLiteral("32")};
    tick.text = QStringLiteral("全选");
    tick.run = [this] { tickShownLines(true); };
    tickAll_ = addAction(tick);
    tick.text = QStringLiteral("全不选");
    tick.run = [this] { tickShownLines(false); };
    untickAll_ = addAction(tick);

    ui::DocumentActionRule confirm;
    confirm.text = QStringLiteral("确认并提交财务");
    confirm.mode = ui::ActionMode::Idle; // says itself when no document is shown
    confirm.run = [this] { confirmShown(); };
    confirm_ = addAction(confirm);

    ui::LineSearchRule search;
    search.field = QStringLiteral("ITEM_CODE");
    search.label = QStringLiteral("完整的物料编码");
    search.emptyMessage = QStringLiteral("请输入物料编码");
    // The search starts behind the document shown, so pressing "查找" again moves on to the next
    // document with the item. The pair names the document and the line to stand on. With no hit
    // the message is shown and the first document opens without a particular line; an empty pair
    // means there is no document to go to.
    search.find = [this](const QString& text, const QString&) -> QPair<QVariant, QVariant> {
        const QPair<QVariant, QVariant> found = data_.FindItem(text, data_.key());
        if (!found.first.isNull())
            return found;
        op().showMessage(QStringLiteral("没有找到，可能仓库还在处理，或已经提交到财务"));
        if (keys().isEmpty())
            return {};
        return {keys().first(), QVariant()}; // back to the first document
    };
    setLineSearch(search);
    lineSearchBox()->setObjectName(QStringLiteral("edtItemcode"));
    lineSearchBox()->setPlaceholderText(QStringLiteral("完整的物料编码"));
    lineSearchButton()->setText(QStringLiteral("查找"));

    // Beside the lines: the remark of the current line's order line.
    auto* panel = new QWidget;
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(new QLabel(QStringLiteral("销售订单行中的说明")));
    remark_ = new QPlainTextEdit;
    remark_->setObjectName(QStringLiteral("memSoLineDescription"));
    remark_->setReadOnly(true);
    panelLayout->addWidget(remark_);
    setLinesPanel(panel);
    // Qt gives a view a new selection model whenever its model is replaced, so this connection
    // holds only while the grid keeps its present model. A newly shown document refreshes the
    // remark through documentShown as well.
    connect(linesGrid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showRemark(); });
    connect(this, &ui::DocumentForm::documentShown, this, [this] {
        ShowDetailTotals();
        showRemark();
    });
    connect(linesModel(), &QAbstractItemModel::dataChanged, this, [this] { ShowDetailTotals(); });
}

// Refuses the actions that make or remove something even where the base form would allow them, so
// the rule does not rest on the hidden buttons alone. The other actions stay subject to the base
// form's own rule.
bool TOutDocConfirmPage::actionAllowed(ui::DocumentAction action) const
{
    return !ui::MakesOrRemoves(action) && ui::DocumentForm::actionAllowed(action);
}

void TOutDocConfirmPage::Reload()
{
    guarded([this] { openDocuments(data_.documentKeys(), 0); });
}

// A refusal inside confirmShown ends normally with a message, so running the action is not proof
// of a confirmation. confirmed_ is cleared first because an earlier confirmation leaves it true.
// With a line ticked off, for example, MSG04 is shown, confirmed_ stays false and so does the
// result.
bool TOutDocConfirmPage::BitBtn4Click()
{
    confirmed_ = false;
    return runAction(confirm_) && confirmed_;
}

// Passes on the row of the source lines, not the displayed row, because the freight number check
// looks at that line in the data. Each refusal shows its message and returns with the list and the
// position untouched. A db::DbError is not caught here and goes up to the caller, before
// confirmed_ is set.
void TOutDocConfirmPage::confirmShown()
{
    switch (data_.ConfirmShown(linesGrid()->currentSourceRow())) {
    case ConfirmRefusal::NoDocument:
        op().showMessage(dm_.GetMsg(QStringLiteral("frmInv_inDoc_POAudit"), QStringLiteral("MSG02")));
        return;
    case ConfirmRefusal::NoFreightCode:
        op().showMessage(QStringLiteral("请输入货运单号"));
        return;
    case ConfirmRefusal::UnconfirmedLine:
        op().showMessage(dm_.GetMsg(QStringLiteral("frmInv_OutDoc_OMAudit"), QStringLiteral("MSG04")));
        return;
    case ConfirmRefusal::None:
        break;
    }
    confirmed_ = true;
    // The list without the confirmed document, at the same place; none left closes the window.
    const QVariantList left = data_.documentKeys();
    // Positions count from 0. With five documents and the second confirmed, min(1, 3) = 1 opens
    // the one that followed it; with the last confirmed, min(4, 3) = 3 opens the new last one. An
    // empty list gives -1.
    openDocuments(left, std::min(position(), int(left.size()) - 1));
    if (left.isEmpty() && onEmpty_)
        onEmpty_();
}

// The editing state is read once, so the data object and the refresh below act on the same answer.
// While editing, the ticks exist only in the held lines, and the model has to read them again to
// show them.
void TOutDocConfirmPage::tickShownLines(bool ticked)
{
    const bool editing = isEditing();
    data_.TickShownLines(ticked, editing);
    if (editing)
        linesModel()->reload(); // held for 保存
}

// Goes through runAction instead of calling tickShownLines, so the rule's condition on state '32'
// applies to callers in code too.
bool TOutDocConfirmPage::btnAllSelClick()
{
    return runAction(tickAll_);
}

bool TOutDocConfirmPage::btnAll_NotClick()
{
    return runAction(untickAll_);
}

// Sums are placed by field name, so the order of the columns is free, and a field without a column
// is skipped. The quantity column carries the caption of the footer instead of a sum.
void TOutDocConfirmPage::ShowDetailTotals()
{
    const ConfirmLineTotals t = data_.LineTotals();
    QHash<int, QString> texts;
    auto put = [&](const char* field, const QString& text) {
        const int column = linesModel()->columnOf(QString::fromLatin1(field));
        if (column >= 0)
            texts.insert(column, text);
    };
    put("QTY_DEPT_AFFIRM", QStringLiteral("交货金额"));
    put("CurrencyPrice_NoTax", QString::number(t.currencyNoTax, 'f', 2));
    put("Price_Of_Unit_INV_Notax", QString::number(t.costNoTax, 'f', 2));
    put("Price_of_Unit", QString::number(t.price, 'f', 2));
    linesGrid()->setTotalTexts(texts);
}

// The text starts empty and is written to the box in any case, so with no current line, or after a
// failed lookup, the remark of the previous line does not stay on screen.
void TOutDocConfirmPage::showRemark()
{
    const int row = linesGrid()->currentSourceRow();
    QString text;
    if (row >= 0 && row < data_.lines().rowCount())
        guarded([&] { text = data_.OrderLineRemark(data_.lines().value(row, QStringLiteral("SOURCE_LINE_ID"))); });
    remark_->setPlainText(text);
}

} // namespace tarn::sales
