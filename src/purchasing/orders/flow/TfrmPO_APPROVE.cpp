/*
 * Lists the orders waiting at one state of the flow and moves the ticked ones on or back.
 * TfrmPO_APPROVE does all the work; the two derived forms only pass another Setup and Step. A
 * button goes through run, which writes the window's edits, checks that something is ticked, lets
 * PoFlow make the move and reads the list again, closing the form once it is empty. On closing,
 * the work counts of the menu codes in the Step are renewed.
 */
#include "purchasing/orders/flow/TfrmPO_APPROVE.h"
#include "platform/os/Operator.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include <QAction>
#include <QCloseEvent>
#include <QToolButton>

namespace tarn::purchasing {

namespace {

// opState is among these fields because the ticks are kept in it (see setTickColumn below).
const QStringList AuditHeaderFields{QStringLiteral("opState"),        QStringLiteral("NOTE_TO_AUTHORIZER"),
                                    QStringLiteral("NOTE_TO_VENDOR"), QStringLiteral("AuditComment"),
                                    QStringLiteral("VENDOR_ORDER_NUM"), QStringLiteral("REPLY_DATE"),
                                    QStringLiteral("REPLY_METHOD"),   QStringLiteral("COMMENTS")};

// What the three lists share; each shows a single state. Only the quantity control passes false
// for deptScoped, to list the orders of every department.
TfrmPO_Prepare::Setup StepSetup(const char* objectName, const char* title, const char* menuCode, const char* state,
                                bool deptScoped = true)
{
    TfrmPO_Prepare::Setup setup{objectName, title, menuCode, {QString::fromLatin1(state)}, AuditHeaderFields, {}};
    setup.deptScoped = deptScoped;
    // The auditor sees whose make each line is.
    setup.moreLineColumns = {ui::GridColumn::text(QStringLiteral("manufacturer"), QStringLiteral("制造商")),
                             ui::GridColumn::text(QStringLiteral("manufacturer_TYPE"), QStringLiteral("制造商型号"))};
    return setup;
}

} // namespace

TfrmPO_APPROVE::TfrmPO_APPROVE(TdmUpdata& dm, QWidget* parent)
    : TfrmPO_APPROVE(dm, StepSetup("frmPO_APPROVE", "定单审核", MenuCode, "2"),
                     Step{QStringLiteral("2"), PoStep::DirectApprove, Section, {QString::fromLatin1(MenuCode)}}, parent)
{
}

TfrmPO_APPROVE::TfrmPO_APPROVE(TdmUpdata& dm, const Setup& setup, const Step& step, QWidget* parent)
    : TfrmPO_Prepare(dm, setup, parent), step_(step)
{
    // The state alone tells the audit from the derived forms: "2" gives the direct approval and
    // the continue button, "3" and "31" give neither.
    const bool audit = step.state == u"2";
    btn_OK->setText(audit ? QStringLiteral("直接批准") : QStringLiteral("批准"));
    // Direct approval skips the approval desk: the add right only.
    btn_OK->setVisible(!audit || rights().canAdd);
    btnNewOrder->hide();
    N3->setVisible(true);
    ui::ListButtonRule edit;
    edit.needsEdit = true;
    BitBtn1 = addButton(QStringLiteral("BitBtn1"), QStringLiteral("继续采购流程处理"), [this] { BitBtn1Click(); }, edit);
    BitBtn1->setVisible(audit);
    BitBtn2 = addButton(QStringLiteral("BitBtn2"), QStringLiteral("返回修改"), [this] { BitBtn2Click(); }, edit);
    setTickColumn(QStringLiteral("opState"));
    BitBtn3 = tickAllButton();
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn3->setToolTip(QStringLiteral("全选"));
    BitBtn4 = untickAllButton();
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    BitBtn4->setToolTip(QStringLiteral("全不选"));
    detailGrid()->setReadOnly(true);
    // An order beyond the MRP's allotment to this vendor shows red.
    setDetailCellColors([this](int row, const QString& field) -> QColor {
        if (field == QLatin1String("QUANTITY_COMMITTED") || field == QLatin1String("MRP_POR_ALLot")) {
            // With 80 allotted and 100 committed both cells turn red; at 100 and 100 they fall
            // through to LineColor like the other fields.
            const double allot = detailModel()->value(row, QStringLiteral("MRP_POR_ALLot")).toDouble();
            if (allot < detailModel()->value(row, QStringLiteral("QUANTITY_COMMITTED")).toDouble())
                return QColor(Qt::red);
        }
        return LineColor(field);
    });
}

// Counts in the database, not in the grid, so run saves the edits first. A failed count returns
// false without MSG01, which is kept for a count of 0.
bool TfrmPO_APPROVE::HasTickedOrders()
{
    int ticked = 0;
    if (!guarded([&] { ticked = PoFlow(dm(), dm().Data_01()).CountTicked(step_.state); }))
        return false;
    if (ticked > 0)
        return true;
    context().op->showMessage(dm().GetMsg(QString::fromLatin1(step_.section), QStringLiteral("MSG01")));
    return false;
}

// Returns -1 when the step was not run or failed, otherwise the number of orders moved, which can
// be less than the number ticked.
int TfrmPO_APPROVE::run(PoStep step)
{
    if (!rights().canEdit)
        return -1;
    // Ticks and remarks held in the window are written first.
    if (!saveEdits() || !HasTickedOrders())
        return -1;
    // The keys are taken before the step, because readAgain replaces the list.
    QList<int> shown;
    for (const QVariant& key : keysShown())
        shown << key.toInt();
    PoStepResult result;
    if (!guarded([&] { result = PoFlow(dm(), dm().Data_01()).RunStep(step, step_.state, shown); }))
        return -1;
    readAgain();
    if (rowCount() == 0)
        close();
    return result.moved;
}

int TfrmPO_APPROVE::btn_OKClick()
{
    // Checked here as well as in the button's visibility, since this public method can be called
    // without the button.
    if (step_.ok == PoStep::DirectApprove && !rights().canAdd)
        return -1;
    return run(step_.ok);
}

int TfrmPO_APPROVE::BitBtn1Click()
{
    // The derived forms inherit this method but not its step: for them it does nothing and returns
    // -1.
    if (step_.state != u"2")
        return -1;
    return run(PoStep::AuditContinue);
}

int TfrmPO_APPROVE::BitBtn2Click()
{
    return run(PoStep::Return);
}

void TfrmPO_APPROVE::closeEvent(QCloseEvent* event)
{
    // Not the preparation's close: orders are not purged from here.
    ui::ListForm::closeEvent(event);
    // A refused close leaves the form open, so nothing is recounted. One guarded call covers the
    // loop: a failure ends the recount but not the close.
    if (!event->isAccepted())
        return;
    guarded([&] {
        for (const QString& code : step_.recount)
            dm().RecountWorkNum(code);
    });
}

// MenuCode and Section unqualified are this class's own and hide the base's, so the audit's code
// is named in full. Both are recounted, since a return or an approval here can alter more than one
// list.
TfrmPO_APPROVE2::TfrmPO_APPROVE2(TdmUpdata& dm, QWidget* parent)
    : TfrmPO_APPROVE2(dm, StepSetup("frmPO_APPROVE2", "定单批准", MenuCode, "3"),
                      Step{QStringLiteral("3"), PoStep::Approve, Section,
                           {QString::fromLatin1(TfrmPO_APPROVE::MenuCode), QString::fromLatin1(MenuCode)}},
                      parent)
{
}

TfrmPO_APPROVE2::TfrmPO_APPROVE2(TdmUpdata& dm, const Setup& setup, const Step& step, QWidget* parent)
    : TfrmPO_APPROVE(dm, setup, step, parent)
{
}

// This class declares no Section, so the message for no ticked order comes from the approval's
// section. All three menu codes are recounted on close.
TfrmPo_Qty_Ctrl::TfrmPo_Qty_Ctrl(TdmUpdata& dm, QWidget* parent)
    : TfrmPO_APPROVE2(dm, StepSetup("frmPo_Qty_Ctrl", "定单数量控制", MenuCode, "31", false),
                      Step{QStringLiteral("31"), PoStep::Release, TfrmPO_APPROVE2::Section,
                           {QString::fromLatin1(TfrmPO_APPROVE::MenuCode), QString::fromLatin1(TfrmPO_APPROVE2::MenuCode),
                            QString::fromLatin1(MenuCode)}},
                      parent)
{
}

} // namespace tarn::purchasing
