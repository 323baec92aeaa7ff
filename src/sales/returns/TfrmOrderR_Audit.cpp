/*
 * Shows the returns of one step with their lines below and lets the operator move the ticked ones
 * on; the approval form is the same class built with the other step. Build wires the list to the
 * statement and values of data_, and ticks are written to the database as they are set, because
 * the actions read them from there and not from the grid. The three move buttons go through
 * RunAction, which saves, acts, reads the list again and closes the form once it is empty.
 */
#include "sales/returns/TfrmOrderR_Audit.h"
#include "platform/db/DbError.h"
#include "platform/os/Operator.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "sales/returns/SoReturnColumns.h"
#include "sales/returns/SoReturnNames.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include <QCloseEvent>
#include <QToolButton>

namespace tarn::sales {

TfrmOrderR_Audit::TfrmOrderR_Audit(TdmUpdata& dm, QWidget* parent) : TfrmOrderR_Audit(dm, ReturnStep::Audit, parent)
{
    setObjectName(QString::fromLatin1(SoReturnAuditClass));
}

TfrmOrderR_Audit::TfrmOrderR_Audit(TdmUpdata& dm, ReturnStep step, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm), data_(dm, step)
{
    Build();
}

TfrmOrderR_Audit::~TfrmOrderR_Audit() = default;

void TfrmOrderR_Audit::Build()
{
    const bool audit = data_.Step() == ReturnStep::Audit;
    setWindowTitle(audit ? QStringLiteral("销售退货审核") : QStringLiteral("销售退货批准"));
    filterBar()->hide();
    setColumns(SoReturnHeaderColumns(QStringLiteral("选择")));
    setListQuery(data_.ListSelect(), data_.ListValues(), QStringLiteral("ID"));
    setEdits(&edits_);
    setEditable(QStringLiteral("opState"), ui::ListWrite::AtOnce);
    setDetail(SoReturnLineColumns({QStringLiteral("COMMENT")}),
              QStringLiteral("SELECT * FROM OM_So_QUIT_Lines WHERE HEADER_ID = ?"), QStringLiteral("ID"));
    setDetailEdits(&lineEdits_);
    setDetailEditable(QStringLiteral("COMMENT"), ui::ListWrite::AtOnce);
    if (!data_.CanEdit()) {
        grid()->setReadOnly(true);
        detailGrid()->setReadOnly(true);
    }

    ui::ListButtonRule editing;
    editing.needsEdit = true;
    if (audit)
        BitBtn3 = addButton(QStringLiteral("BitBtn3"), QStringLiteral("提交审批"), [this] { BitBtn3Click(); }, editing);
    BitBtn1 = addButton(QStringLiteral("BitBtn1"), QStringLiteral("批准退货"), [this] { BitBtn1Click(); }, editing);
    // Approving straight from the audit takes the advanced right.
    BitBtn1->setVisible(!audit || data_.CanAdd());
    BitBtn2 = addButton(QStringLiteral("BitBtn2"), QStringLiteral("返回修改"), [this] { BitBtn2Click(); }, editing);
    BitBtn4 = addButton(QStringLiteral("BitBtn4"), QStringLiteral("退出"), [this] { close(); });
    runQuery();
}

bool TfrmOrderR_Audit::RunAction(int (TSoReturnAudit::*action)())
{
    // A tick still being edited must reach the database first, or the action would not find it; if
    // it can't be saved, nothing is moved.
    if (!saveEdits())
        return false;
    int moved = 0;
    try {
        moved = (data_.*action)();
    } catch (const db::DbError& e) {
        context().op->showError(e.message());
        // The list is read again after a failure too, since it may no longer match the stored
        // states.
        readAgain();
        return false;
    }
    if (moved == 0)
        return false;
    readAgain();
    if (rowCount() == 0)
        close();
    return true;
}

bool TfrmOrderR_Audit::BitBtn3Click()
{
    return RunAction(&TSoReturnAudit::Forward);
}

bool TfrmOrderR_Audit::BitBtn1Click()
{
    // Hiding the button is not enough: this method is public and can be called directly, and
    // Approve itself checks just the edit right.
    if (data_.Step() == ReturnStep::Audit && !data_.CanAdd())
        return false;
    return RunAction(&TSoReturnAudit::Approve);
}

bool TfrmOrderR_Audit::BitBtn2Click()
{
    return RunAction(&TSoReturnAudit::ReturnForEdit);
}

void TfrmOrderR_Audit::closeEvent(QCloseEvent* event)
{
    ui::ListForm::closeEvent(event);
    // The base class may refuse the close; the form then stays open and no recount is made. A
    // database error in the recount is shown but doesn't stop the closing.
    if (!event->isAccepted())
        return;
    try {
        dm_.RecountWorkNum(QString::fromLatin1(data_.Step() == ReturnStep::Audit ? SoReturnAuditCode : SoReturnApproveCode));
    } catch (const db::DbError& e) {
        context().op->showError(e.message());
    }
}

TfrmOrderR_Aprove::TfrmOrderR_Aprove(TdmUpdata& dm, QWidget* parent) : TfrmOrderR_Audit(dm, ReturnStep::Approve, parent)
{
    setObjectName(QString::fromLatin1(SoReturnApproveClass));
}

} // namespace tarn::sales
