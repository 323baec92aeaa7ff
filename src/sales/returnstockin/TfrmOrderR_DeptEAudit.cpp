/*
 * Runs the two confirmation steps a return receipt passes through, department and finance, on one
 * list form with the receipt's lines as detail. The state given to the constructor is bound into
 * the list query and so decides which receipts appear. The button leads to btnSendClick, which
 * calls the virtual confirmTicked and then reads the list again; finance replaces only that step,
 * along with the state, code and texts.
 */
#include "sales/returnstockin/TfrmOrderR_DeptEAudit.h"
#include "platform/ui/FilterBar.h"
#include "platform/os/Operator.h"
#include "platform/ui/GridView.h"
#include "sales/returnstockin/TReturnReceiptConfirm.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include <QCloseEvent>
#include <QToolButton>

namespace tarn::sales {

namespace {

using ui::GridColumn;

QList<GridColumn> ReceiptColumns()
{
    return {GridColumn::flag(QStringLiteral("opState"), QStringLiteral("提交财务（选）"), true),
            GridColumn::text(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("退货单号")),
            GridColumn::text(QStringLiteral("OPERATE_DOC_NAME"), QStringLiteral("单据名称")),
            GridColumn::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("客户编码")),
            GridColumn::text(QStringLiteral("vendor_name"), QStringLiteral("客户名称")),
            GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("备注"))};
}

// The two columns marked true here are the same two the constructor opens with setDetailEditable;
// keep both places in step.
QList<GridColumn> ReceiptLineColumns()
{
    return {GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
            GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
            GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")),
            GridColumn::number(QStringLiteral("SOURCE_LINE_QTY"), QStringLiteral("已发货数")),
            GridColumn::number(QStringLiteral("QTY_NEEDED"), QStringLiteral("退货数")),
            GridColumn::number(QStringLiteral("Trans_QUANTITY"), QStringLiteral("实际退货数")),
            GridColumn::number(QStringLiteral("QTY_DEPT_AFFIRM"), QStringLiteral("部门确认数"), true),
            GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("备注"), true)};
}

} // namespace

TfrmOrderR_DeptEAudit::TfrmOrderR_DeptEAudit(TdmUpdata& dm, QWidget* parent)
    : TfrmOrderR_DeptEAudit(dm, QString::fromLatin1(ReceiptAtDept), QString::fromLatin1(ReceiptDeptCode),
                            QStringLiteral("销售退货部门确认"), QStringLiteral("提交财务"), parent)
{
}

TfrmOrderR_DeptEAudit::TfrmOrderR_DeptEAudit(TdmUpdata& dm, const QString& state, const QString& code,
                                             const QString& title, const QString& action, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm), code_(code),
      receipts_(QStringLiteral("inv_material_transactions_main"), QStringLiteral("ID")),
      lines_(QStringLiteral("inv_material_transactions_Detail"), QStringLiteral("ID"))
{
    setObjectName(QStringLiteral("frmOrderR_DeptEAudit"));
    setWindowTitle(title);
    filterBar()->hide();
    setColumns(ReceiptColumns());
    // The state is passed as a bound value, so both windows share one select.
    setListQuery(ReturnReceiptListSelect(), {state}, QStringLiteral("ID"));
    setEdits(&receipts_);
    setTickColumn(QStringLiteral("opState"));
    setDetail(ReceiptLineColumns(), ReturnReceiptLinesSelect(), QStringLiteral("ID"));
    setDetailEdits(&lines_);
    setDetailEditable(QStringLiteral("QTY_DEPT_AFFIRM"), ui::ListWrite::AtOnce);
    setDetailEditable(QStringLiteral("COMMENT"), ui::ListWrite::AtOnce);

    ui::ListButtonRule editing;
    editing.needsEdit = true;
    // The button is created in the base constructor, but confirmTicked is resolved when it is
    // clicked, so finance's window runs its own override.
    btnSend = addButton(QStringLiteral("btnSend"), action, [this] { btnSendClick(); }, editing);
    addButton(QStringLiteral("btnExit"), QStringLiteral("退出"), [this] { close(); });
    // Comes last, when the columns, edits and detail are all in place.
    runQuery();
}

// True only if at least one receipt moved. Without the edit right, or when the confirmation fails,
// it returns false and the list is not read again; a run that moves 0 receipts still reads it
// again.
bool TfrmOrderR_DeptEAudit::btnSendClick()
{
    if (!rights().canEdit)
        return false;
    int moved = 0;
    if (!guarded([&] { moved = confirmTicked(); }))
        return false;
    readAgain();
    // Queued, so the window closes after this handler has returned to its caller.
    if (rowCount() == 0)
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    return moved > 0;
}

// The grid's rows are not handed over; the confirmation gets only dm_. A result of 0 means nothing
// was moved, and the user is told so.
int TfrmOrderR_DeptEAudit::confirmTicked()
{
    const int moved = ConfirmReceiptsByDept(dm_);
    if (moved == 0)
        op().showMessage(dm_.GetMsg(QString::fromLatin1(ReceiptDeptMessages), QStringLiteral("MSG01")));
    return moved;
}

// Recounts only after the base class has accepted the close, under the code of the window being
// closed.
void TfrmOrderR_DeptEAudit::closeEvent(QCloseEvent* event)
{
    ui::ListForm::closeEvent(event);
    if (event->isAccepted() && context().conn)
        guarded([this] { dm_.RecountWorkNum(code_); });
}

TfrmOrderR_FinEAudit::TfrmOrderR_FinEAudit(TdmUpdata& dm, QWidget* parent)
    : TfrmOrderR_DeptEAudit(dm, QString::fromLatin1(ReceiptAtFinance), QString::fromLatin1(ReceiptFinCode),
                            QStringLiteral("销售退货财务确认"), QStringLiteral("同意退货并汇总"), parent)
{
    setObjectName(QStringLiteral("frmOrderR_FinEAudit"));
}

// Works on the connection from Data_01() and returns its count without a message of its own.
int TfrmOrderR_FinEAudit::confirmTicked()
{
    return ConfirmReceiptsByFinance(dm_.Data_01());
}

} // namespace tarn::sales
