/*
 * Puts approved returns in front of the user, takes the split of the received quantities line by
 * line, and then either disposes of the return or sends it back to entry. The constructor sets up
 * the grids, inspectors and actions before showing the first return. The toolbar actions and the
 * public click methods both end in the same rules; since a rule's code returns nothing, sent_ and
 * returned_ carry its success back to the click methods. After a success the list is read again,
 * and an empty list closes the window.
 */
#include "sales/returndisposal/TfrmChk_SO_QUIT.h"
#include "platform/db/Connection.h"
#include "platform/os/Operator.h"
#include "platform/ui/GridView.h"
#include "platform/ui/RowInspector.h"
#include "platform/ui/RowNavigator.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarn::sales {

namespace {

using ui::GridColumn;
using ui::InspectorRow;

const QString DisposalLineHint = QStringLiteral("若报废物料编码为空，则不能生成报废信息");

// The flag is set on the finished row, so the quantity keeps its number format but can't be typed
// into.
InspectorRow ShownNumber(const QString& field, const QString& caption)
{
    InspectorRow row = InspectorRow::number(field, caption);
    row.readOnly = true;
    return row;
}

// The line's columns: what the return brought read-only, the received quantity and its split
// editable.
QList<InspectorRow> DisposalLineRows()
{
    return {InspectorRow::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("物料编码"), true),
            InspectorRow::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("物料名称"), true),
            InspectorRow::text(QStringLiteral("MAP_NO"), QStringLiteral("图号"), true),
            InspectorRow::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位"), true),
            ShownNumber(QStringLiteral("ORDER_SHIPPED_QUANTITY"), QStringLiteral("已发货数量")),
            ShownNumber(QStringLiteral("BACK_QUANTITY_NEED"), QStringLiteral("需要退货数量")),
            InspectorRow::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
            InspectorRow::number(QStringLiteral("BACK_QUANTITY_ACT"), QStringLiteral("实际退货数量")),
            InspectorRow::number(QStringLiteral("QTY_INV_DIRECT"), QStringLiteral("直接入库数量")),
            InspectorRow::number(QStringLiteral("QTY_INV_DEGREE"), QStringLiteral("降级入库数量")),
            InspectorRow::text(QStringLiteral("DEGREE_comment"), QStringLiteral("降级说明")),
            InspectorRow::number(QStringLiteral("QTY_TO_WKSP"), QStringLiteral("车间返工数量")),
            InspectorRow::text(QStringLiteral("WKSP_comment"), QStringLiteral("返工说明")),
            InspectorRow::text(QStringLiteral("ItemCode_Scrap"), QStringLiteral("报废物料编码")),
            InspectorRow::number(QStringLiteral("QTY_SCRAP"), QStringLiteral("报废数量")),
            InspectorRow::text(QStringLiteral("SCRAP_comment"), QStringLiteral("报废说明")),
            InspectorRow::text(QStringLiteral("COMMENT"), QStringLiteral("说明"))};
}

} // namespace

// Members are built in declaration order: data_ has to stay ahead of lineRows_, which takes the
// address of its lines. The base class is built before both, so at that point it can hold data_ by
// reference but not yet read from it.
TfrmChk_SO_QUIT::TfrmChk_SO_QUIT(TdmUpdata& dm, QWidget* parent)
    : ui::DocumentForm(FormContextOf(dm), data_, parent), dm_(dm), data_(dm), lineRows_(&data_.lines())
{
    setObjectName(QString::fromLatin1(ReturnDisposalClass));
    setWindowTitle(QStringLiteral("退货检验"));
    setDocumentColumns({GridColumn::text(QStringLiteral("QUIT_CODE"), QStringLiteral("退货单号")),
                        GridColumn::text(QStringLiteral("SOURCE_ORDER_CODE"), QStringLiteral("销售订单号")),
                        GridColumn::text(QStringLiteral("CUSTOMER_NAME"), QStringLiteral("客户名称")),
                        GridColumn::text(QStringLiteral("PURCHASE_ORDER_CODE"), QStringLiteral("客户订单号")),
                        GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明"))});
    setHeaderRows({InspectorRow::text(QStringLiteral("OPERATE_DOC_NAME"), QStringLiteral("单据名称"), true),
                   InspectorRow::text(QStringLiteral("QUIT_CODE"), QStringLiteral("退货单号"), true),
                   InspectorRow::text(QStringLiteral("SOURCE_ORDER_CODE"), QStringLiteral("销售订单号"), true),
                   InspectorRow::text(QStringLiteral("COMMENT_TO_INV"), QStringLiteral("对直接入库的说明")),
                   InspectorRow::text(QStringLiteral("COMMENT_TO_DEGREE"), QStringLiteral("对降级使用的说明")),
                   InspectorRow::text(QStringLiteral("COMMENT_TO_WKSP"), QStringLiteral("对返工的说明")),
                   InspectorRow::text(QStringLiteral("COMMENT_TO_SCRAP"), QStringLiteral("对报废的说明")),
                   InspectorRow::text(QStringLiteral("COMMENT"), QStringLiteral("说明"))});
    setLineColumns({GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("物料编码")),
                    GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("物料名称")),
                    GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
                    GridColumn::number(QStringLiteral("ORDER_SHIPPED_QUANTITY"), QStringLiteral("已发货数量")),
                    GridColumn::number(QStringLiteral("BACK_QUANTITY_NEED"), QStringLiteral("需要退货数量")),
                    GridColumn::number(QStringLiteral("BACK_QUANTITY_ACT"), QStringLiteral("实际退货数量")),
                    GridColumn::number(QStringLiteral("QTY_INV_DIRECT"), QStringLiteral("直接入库数量")),
                    GridColumn::number(QStringLiteral("QTY_INV_DEGREE"), QStringLiteral("降级入库数量")),
                    GridColumn::number(QStringLiteral("QTY_TO_WKSP"), QStringLiteral("车间返工数量")),
                    GridColumn::number(QStringLiteral("QTY_SCRAP"), QStringLiteral("报废数量")),
                    GridColumn::text(QStringLiteral("ItemCode_Scrap"), QStringLiteral("报废物料编码"))});
    // The same codes as SoReturnStateApproved and SoReturnStateDisposed, written out here and
    // again in the two rules below; a changed code has to be changed in each place.
    setStateTexts({{QStringLiteral("4"), QStringLiteral("已批准")}, {QStringLiteral("6"), QStringLiteral("已处理")}});
    db::ColumnFacts& facts = dm.Data_01().columnFacts();
    inspector()->limitTo(facts, QStringLiteral("OM_So_QUIT_Headers"));
    linesModel()->limitTo(facts, QStringLiteral("OM_So_QUIT_Lines"));
    // Comes before showFirst(), so that the documentShown and editingChanged handlers are already
    // connected when the first return appears.
    buildLinePanel();

    // Returns are made in entry: no new, deleted or passed-on document here, no new lines.
    for (const ui::DocumentAction a : {ui::DocumentAction::New, ui::DocumentAction::Delete, ui::DocumentAction::Submit,
                                       ui::DocumentAction::AddLine, ui::DocumentAction::RemoveLine}) {
        // button() may give null for an action, hence the test. Hiding removes just the button;
        // refusing the action itself is up to actionAllowed().
        if (QToolButton* b = button(a))
            b->hide();
    }
    // Read once, when the form is built: a lock set or lifted while the window is open takes
    // effect here with the next form. Values other than 1 count as unlocked.
    apsLocked_ = dm.GetSysState(ReturnApsLockRow) == 1;

    ui::DocumentActionRule sendRule;
    sendRule.text = QStringLiteral("提交各部门处理");
    sendRule.states = {QStringLiteral("4")};
    sendRule.run = [this] { send(); };
    send_ = addAction(sendRule);
    button(send_)->setObjectName(QStringLiteral("btnSend"));

    ui::DocumentActionRule returnRule;
    returnRule.text = QStringLiteral("返回修改");
    returnRule.states = {QStringLiteral("4")};
    // returned_ is set after ReturnToEntry() comes back, so an exception from it leaves the flag
    // false and the list as it was.
    returnRule.run = [this] {
        data_.ReturnToEntry();
        returned_ = true;
        reloadList();
    };
    return_ = addAction(returnRule);
    button(return_)->setObjectName(QStringLiteral("btnReturn"));

    ui::DocumentActionRule closeRule;
    closeRule.text = QStringLiteral("退出");
    // Leaving needs no right, so a user who may only look can still use the button.
    closeRule.rights = ui::NoRight;
    closeRule.mode = ui::ActionMode::Idle;
    closeRule.run = [this] { close(); };
    close_ = addAction(closeRule);
    button(close_)->setObjectName(QStringLiteral("btnClose"));

    setCloseAction(CloseAction::Save);
    showFirst();
}

// The navigator moves the grid's current row, the row change calls bindLine(), and that points the
// inspector at the same line; the grid's current row is the one place where the position is kept.
void TfrmChk_SO_QUIT::buildLinePanel()
{
    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    lineNavigator_ = new ui::RowNavigator(*linesGrid(), *linesModel(), lineRows_, panel,
                                          {ui::RowNavigator::Button::First, ui::RowNavigator::Button::Prior,
                                           ui::RowNavigator::Button::Next, ui::RowNavigator::Button::Last});
    lineNavigator_->setObjectName(QStringLiteral("DBNavigator2"));
    lineNavigator_->setToolTip(DisposalLineHint);
    for (const auto b : {ui::RowNavigator::Button::First, ui::RowNavigator::Button::Prior, ui::RowNavigator::Button::Next,
                         ui::RowNavigator::Button::Last}) {
        // In Qt a button's own tooltip wins over its parent's, so the hint is set on the buttons
        // as well as on the navigator.
        if (QToolButton* tool = lineNavigator_->button(b))
            tool->setToolTip(DisposalLineHint);
    }
    layout->addWidget(lineNavigator_);
    lineInspector_ = new ui::RowInspector(panel);
    lineInspector_->setObjectName(QStringLiteral("InspectorLine"));
    lineInspector_->setRows(DisposalLineRows());
    lineInspector_->setModel(linesModel());
    lineInspector_->limitTo(dm_.Data_01().columnFacts(), QStringLiteral("OM_So_QUIT_Lines"));
    // editingChanged reports changes, not the starting state, so the inspector has to begin
    // locked.
    lineInspector_->setReadOnly(true);
    layout->addWidget(lineInspector_, 1);
    setLinesPanel(panel);

    // Qt item views get a new selection model whenever their model is replaced; replacing the
    // grid's model later would leave this connection on the old one.
    connect(linesGrid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { bindLine(); });
    // Binds explicitly because the row number can stay the same from one return to the next: going
    // from row 0 to row 0 need not raise currentRowChanged, and the inspector would keep its old
    // binding.
    connect(this, &ui::DocumentForm::documentShown, this, [this] {
        if (data_.lines().rowCount() > 0 && linesGrid()->currentSourceRow() < 0)
            linesGrid()->setCurrentSourceRow(0);
        bindLine();
    });
    connect(this, &ui::DocumentForm::editingChanged, this, [this](bool editing) {
        lineInspector_->setReadOnly(!editing);
    });
}

void TfrmChk_SO_QUIT::bindLine()
{
    const int row = linesGrid()->currentSourceRow();
    // The grid's row can outlast the lines it came from. With two lines left, row 2 becomes -1,
    // meaning no line, while row 1 is bound as it is.
    lineInspector_->bind(&data_.lines(), row < data_.lines().rowCount() ? row : -1);
}

// Adds refusals to the base's rules and never grants anything the base would refuse. The APS lock
// stops sending alone; returning to entry stays possible.
bool TfrmChk_SO_QUIT::actionAllowed(ui::DocumentAction action) const
{
    if (ui::MakesOrRemoves(action))
        return false;
    if (action == send_ && apsLocked_)
        return false;
    return ui::DocumentForm::actionAllowed(action);
}

// Clearing sent_ first keeps an earlier success from being reported again. A true result from
// runAction() isn't enough, because send() also ends normally when the check fails, the user
// declines or Dispose() refuses.
bool TfrmChk_SO_QUIT::btnSendClick()
{
    sent_ = false;
    if (!hasDocument()) {
        op().showMessage(data_.Msg("MSG01"));
        return false;
    }
    return runAction(send_) && sent_;
}

bool TfrmChk_SO_QUIT::btnReturnClick()
{
    returned_ = false;
    return runAction(return_) && returned_;
}

// The check comes before the question, so the user isn't asked to confirm a split that can't be
// processed. Dispose() can still refuse afterwards; its message is shown and the same return stays
// open.
void TfrmChk_SO_QUIT::send()
{
    if (const QString problem = data_.CheckDisposal(); !problem.isEmpty()) {
        op().showMessage(problem);
        return;
    }
    if (!op().confirm(data_.Msg("MSG04")))
        return;
    const DisposalOutcome out = data_.Dispose();
    if (!out.done) {
        op().showMessage(out.message);
        return;
    }
    sent_ = true;
    reloadList();
}

void TfrmChk_SO_QUIT::reloadList()
{
    const QVariantList left = data_.documentKeys();
    // Keeps the place, capped at the last return. At position 2 of three, with two left, min(2, 1)
    // opens position 1; at position 0 it stays 0, now the following return. With none left the cap
    // is -1.
    openDocuments(left, std::min(position(), int(left.size()) - 1));
    // The close waits for the event loop, so the running action and its caller finish with the
    // form first. Passing this as context drops the call if the form is destroyed earlier.
    if (left.isEmpty())
        QTimer::singleShot(0, this, [this] { close(); });
}

// The recount doesn't depend on sent_ or returned_, so it also runs when the user merely looked.
void TfrmChk_SO_QUIT::whenClosing()
{
    ui::DocumentForm::whenClosing();
    guarded([this] { dm_.RecountWorkNum(QString::fromLatin1(ReturnDisposalCode)); });
}

} // namespace tarn::sales
