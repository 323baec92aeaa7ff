/*
 * Adds two actions to the shared review list, a red warning for urgent orders and a picture of the
 * current line's item. A change of order runs showDue; a change of line loads the picture only
 * while its page is in front, and opening the page loads it as well. The page and the showDue
 * connection are set up before runQuery, so the first rows read already find them in place.
 */
#include "sales/review/TfrmPlanOrderAudit.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Query.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "platform/ui/PictureBox.h"
#include "sales/SoStates.h"
#include "shared/FormKit.h"
#include "shared/PictureCodec.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QItemSelectionModel>
#include <QTabWidget>
#include <QToolButton>

namespace tarn::sales {

namespace {

// A line is due when it is asked for within this part of a day after the session date.
constexpr double PlanDueWithinDays = 0.6;

} // namespace

TfrmPlanOrderAudit::TfrmPlanOrderAudit(TdmUpdata& dm, QWidget* parent)
    : TSoReviewList(dm, SoStatePlanReview, SoLetterPlanReview, QString::fromLatin1(PlanOrderAuditCode),
                    LineColumns(), parent),
      picture_(std::make_unique<TPictureHolder>())
{
    setObjectName(QString::fromLatin1(PlanOrderAuditClass));
    setWindowTitle(QStringLiteral("销售订单计划审核"));
    resize(980, 640);

    Image1 = new ui::PictureBox;
    Image1->setObjectName(QStringLiteral("Image1"));
    BindPicture(*picture_, *Image1);
    addPage(Image1, QStringLiteral("当前项目图像"), [this](int) { showImage(); });

    btnSend = addButton(QStringLiteral("btnSend"), QStringLiteral("同意，继续流程审批"), [this] { btnSendClick(); },
                        {.needsEdit = true});
    btnSend->setToolTip(QStringLiteral("直接批准，进行计划及生产"));
    BtnRetuen = addButton(QStringLiteral("BtnRetuen"), QStringLiteral("返回修改"), [this] { BtnRetuenClick(); },
                          {.needsEdit = true});
    addButton(QStringLiteral("btnexit"), QStringLiteral("退出"), [this] { close(); });

    connect(this, &ui::ListForm::currentRowChanged, this, &TfrmPlanOrderAudit::showDue);
    // Called here and not in the base constructor, where a virtual call to lineChanged would not
    // reach this class.
    runQuery();
    // The order type's column explains its values.
    connect(grid()->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        const bool type = current.isValid()
                          && listRows()->fieldOf(current.column()).compare(QLatin1String("ORDER_TYPE"), Qt::CaseInsensitive) == 0;
        grid()->setToolTip(type ? dm_.GetMsg(QStringLiteral("SoOrderList_schedule"), QStringLiteral("MSG16")) : QString());
    });
}

// Defined here because unique_ptr needs the complete TPictureHolder to delete it, and the header
// only declares that type.
TfrmPlanOrderAudit::~TfrmPlanOrderAudit() = default;

void TfrmPlanOrderAudit::btnSendClick()
{
    // The first key names the message for nothing ticked, the second the start of the log text.
    runStep(QStringLiteral("MSG01"), QStringLiteral("MSG02"), true);
}

void TfrmPlanOrderAudit::BtnRetuenClick()
{
    runStep(QStringLiteral("MSG03"), QStringLiteral("MSG04"), false);
}

void TfrmPlanOrderAudit::showDue(int orderRow)
{
    bool due = false;
    if (orderRow >= 0) {
        // 0.6 of a day is 14 h 24 min. If the session date is a whole day D, the limit is D at
        // 14:24: a line asked for at midnight of D, or earlier, is due, and one for D+1 is not.
        const QDateTime limit = db::FromDayNumber(dm_.GlobalParams().GetToday() + PlanDueWithinDays);
        // Each requested day through the one reading: a text an older version kept that names
        // no day is due on none (the line shows the text as it stands).
        guarded([&] {
            db::Query q = context().conn->query(QStringLiteral("SELECT REQUESTED_DATE_CUR FROM OM_So_Lines WHERE HEADER_ID = ?"),
                                                {keyOfRow(orderRow)});
            // One due line is enough, so reading stops there. An order without lines leaves due
            // false.
            while (!due && q.next()) {
                const QDateTime day = db::ReadStoredDay(q.value(0)).day;
                due = day.isValid() && day <= limit;
            }
        });
    }
    // The style sheet is touched only when the state flips, which spares the grid a restyling on
    // each change of order.
    if (due == due_)
        return;
    due_ = due;
    grid()->setStyleSheet(due ? QStringLiteral("QTableView { color: red; }") : QString());
}

void TfrmPlanOrderAudit::lineChanged(int)
{
    if (pages()->currentWidget() == Image1)
        showImage();
}

void TfrmPlanOrderAudit::showImage()
{
    const int item = lineValue(QStringLiteral("INV_ITEM_ID")).toInt();
    // With no current line the value is invalid and converts to 0; the picture of the previous
    // item is then cleared instead of staying on the page.
    if (item <= 0) {
        picture_->Clear();
        return;
    }
    guarded([&] { dm_.LoadImageBlob(QStringLiteral("inv_items_Image"), QStringLiteral("ItemImage"), *picture_, item); });
}

} // namespace tarn::sales
