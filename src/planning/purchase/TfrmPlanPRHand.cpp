/*
 * Lets an operator enter one requirement line by hand and saves it to a run. The entries live in a
 * one-row data set that the inspector edits, while the line object holds the key, run and item id
 * that the operator does not type. Saving ends any open typing, copies the row into the line,
 * checks it and inserts it. The key and plan code are drawn on opening, so cancelling has to hand
 * the code back. Both endings set a shared flag that tells the close handler to stop asking.
 */
#include "planning/purchase/TfrmPlanPRHand.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/os/Operator.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/LookupSource.h"
#include "platform/ui/RowInspector.h"
#include "platform/ui/ValueKinds.h"
#include "shared/SetupRuns.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include "platform/ui/KitForm.h"
#include <QBoxLayout>
#include <QCloseEvent>
#include <QPushButton>

namespace tarn::planning {

namespace {

const QString Table = QStringLiteral("MRP_PO_Requisition_ALL");

} // namespace

// The number rule and the key's table come from the kind, so the same dialog serves each kind of
// plan. Key and plan code are taken before anything is shown, because the operator sees the code
// in the row and the log text quotes it.
TfrmPlanPRHand::TfrmPlanPRHand(TdmUpdata& dm, const PlanKind& kind, int runId, const QString& sourceType, QWidget* parent)
    : TfdForm(parent), dm_(dm), kind_(kind)
{
    setObjectName(QStringLiteral("frmPlanPRHand"));
    setWindowTitle(QStringLiteral("增加采购计划"));
    db::Connection& conn = dm_.Data_01();
    line_.runId = runId;
    line_.sourceType = sourceType;
    line_.id = dm_.GetNextID(kind_.requirementTable, QStringLiteral("ID"));
    line_.planCode = dm_.NextDocCode(kind_.planCodeKind);
    // Only a starting value: save() reads the date back from the row, so an edited date replaces
    // it.
    line_.planDate = dm_.Today().addDays(1);

    // The columns carry the names used in the requirement table, which lets the inspector's limits
    // below be matched to that table's column facts.
    row_.setColumns({QStringLiteral("INV_ITEN_CODE"), QStringLiteral("INV_ITEM_NAME"), QStringLiteral("SPECIFICATION"),
                     QStringLiteral("MAP_NO"), QStringLiteral("PLAN_POR"), QStringLiteral("PLAN_DATE"),
                     QStringLiteral("POR_RECEIVE_DATE"), QStringLiteral("MRP_PLAN_CODE"), QStringLiteral("LAST_UPDATED_BYNAME"),
                     QStringLiteral("EngComment")});
    // This single row is the one the inspector is bound to; later methods ask the inspector for
    // its index instead of keeping it.
    const int r = row_.appendRow();
    row_.setValue(r, QStringLiteral("PLAN_DATE"), line_.planDate);
    row_.setValue(r, QStringLiteral("MRP_PLAN_CODE"), line_.planCode);
    row_.setValue(r, QStringLiteral("LAST_UPDATED_BYNAME"), dm_.GlobalParams().GetUserName());

    inspector_ = new ui::RowInspector(this);
    inspector_->setRows({ui::InspectorRow::text(QStringLiteral("INV_ITEN_CODE"), QStringLiteral("项目编码")),
                         ui::InspectorRow::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("项目名称"), true),
                         ui::InspectorRow::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格型号"), true),
                         ui::InspectorRow::text(QStringLiteral("MAP_NO"), QStringLiteral("图号"), true),
                         ui::InspectorRow::number(QStringLiteral("PLAN_POR"), QStringLiteral("计划数量")),
                         ui::InspectorRow::date(QStringLiteral("PLAN_DATE"), QStringLiteral("计划下单日期")),
                         ui::InspectorRow::date(QStringLiteral("POR_RECEIVE_DATE"), QStringLiteral("计划完成时间")),
                         ui::InspectorRow::text(QStringLiteral("MRP_PLAN_CODE"), QStringLiteral("计划号"), true),
                         ui::InspectorRow::text(QStringLiteral("LAST_UPDATED_BYNAME"), QStringLiteral("建立人"), true),
                         ui::InspectorRow::text(QStringLiteral("EngComment"), QStringLiteral("说明"))});
    inspector_->limitTo(conn.columnFacts(), kind_.requirementTable);
    // A window of its own: its refusals are said to the operator, not only logged.
    inspector_->setMessenger({&dm_.Op(), [&dm = dm_](const QString& section, const QString& key) { return dm.GetMsg(section, key); }});
    // The items that have quota vendors.
    itemLookup_ = inspector_->setLookup(
        QStringLiteral("INV_ITEN_CODE"),
        std::make_shared<ui::LookupSource>(conn, QStringLiteral("SELECT b.ID, b.CODE, b.NAME, b.UNIT_OF_ISSUE, b.MAP_NO, "
                                                                "b.SPECIFICATION FROM inv_items b WHERE EXISTS "
                                                                "(SELECT 1 FROM inv_items_allot a WHERE a.ITEM_ID = b.ID)")),
        {{QStringLiteral("CODE"), QStringLiteral("项目编码")}, {QStringLiteral("NAME"), QStringLiteral("项目名称")}});
    if (itemLookup_)
        itemLookup_->setOperator(&dm_.Op());
    model_ = std::make_unique<ui::DataSetModel>();
    model_->setDataSet(&row_);
    inspector_->setModel(model_.get());
    inspector_->bind(&row_, r);
    // A lookup result that is not valid is passed over, so the item id and the filled-in texts
    // stay as they were.
    connect(inspector_, &ui::RowInspector::lookupChosen, this, [this](const QString&, const ui::LookupRow& row) {
        if (row.isValid())
            itemChosen(row.values);
    });

    btnSave_ = new QPushButton(QStringLiteral("保存"), this);
    btnSave_->setObjectName(QStringLiteral("BitBtn1"));
    btnCancel_ = new QPushButton(QStringLiteral("取消"), this);
    btnCancel_->setObjectName(QStringLiteral("BitBtn2"));
    ui::SetDropsTyping(btnCancel_);
    connect(btnSave_, &QPushButton::clicked, this, [this] { save(); });
    connect(btnCancel_, &QPushButton::clicked, this, [this] { cancel(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSave_);
    buttons->addWidget(btnCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(inspector_);
    layout->addLayout(buttons);
    resize(420, 380);
    Rescale();
}

TfrmPlanPRHand::~TfrmPlanPRHand() = default;

QString TfrmPlanPRHand::Msg(const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(Section), QString::fromLatin1(key));
}

QString TfrmPlanPRHand::RefusalText(const QString& key) const
{
    return dm_.GetMsg(QString::fromLatin1(Section), key);
}

QString TfrmPlanPRHand::CancelQuestion() const
{
    return Msg("MSG03");
}

// Takes over the item picked from the list, or the one save() resolves from a typed code. The
// values are read by position, so the select list given to the lookup in the constructor must keep
// its order. The item id goes straight into the line because the row has no column for it.
void TfrmPlanPRHand::itemChosen(const QVariantList& values)
{
    // ID, CODE, NAME, UNIT_OF_ISSUE, MAP_NO, SPECIFICATION of the lookup
    line_.itemId = values.value(0).toInt();
    const int r = inspector_->boundRow();
    row_.setValue(r, QStringLiteral("INV_ITEM_NAME"), values.value(2));
    // Map number and specification are copied only when the item has them: a blank value at
    // position 4 leaves MAP_NO in the row untouched.
    for (auto [column, at] : {std::pair{QStringLiteral("MAP_NO"), 4}, {QStringLiteral("SPECIFICATION"), 5}})
        if (!db::TrimmedText(values.value(at)).isEmpty())
            row_.setValue(r, column, values.value(at));
    // The row was changed from code, so the inspector is told to show the new texts.
    inspector_->refresh();
}

// Returns true only when the line was written and the dialog accepted. On a refusal or a database
// error it returns false with the dialog still open, the entries kept and the same key and plan
// code ready for the next try.
bool TfrmPlanPRHand::save()
{
    // A typed text refused (said) stops the save: the dialog stays with the field to correct.
    if (!ui::EndHeldTyping(inspector_, &dm_.Op()))
        return false;
    // Read only after the typing has ended, otherwise a value still in the editor would be missed.
    const int r = inspector_->boundRow();
    const QString code = db::TrimmedText(row_.value(r, QStringLiteral("INV_ITEN_CODE")));
    // A code typed without choosing from the list stands for the item only when it is one.
    if (line_.itemId <= 0 && !code.isEmpty() && itemLookup_)
        if (const auto found = itemLookup_->source()->resolve(code); found.match == ui::LookupSource::Match::Found)
            itemChosen(found.row.values);
    // Read from the row again, since resolving the code may just have filled in the name, map
    // number and specification.
    line_.itemCode = db::TrimmedText(row_.value(r, QStringLiteral("INV_ITEN_CODE")));
    line_.itemName = db::TrimmedText(row_.value(r, QStringLiteral("INV_ITEM_NAME")));
    line_.mapNo = db::TrimmedText(row_.value(r, QStringLiteral("MAP_NO")));
    line_.itemSpec = db::TrimmedText(row_.value(r, QStringLiteral("SPECIFICATION")));
    // An empty quantity converts to 0, which the check below refuses with MSG01.
    line_.planPor = row_.value(r, QStringLiteral("PLAN_POR")).toDouble();
    line_.planDate = db::ToDateTime(row_.value(r, QStringLiteral("PLAN_DATE")));
    line_.receiveDate = db::ToDateTime(row_.value(r, QStringLiteral("POR_RECEIVE_DATE")));
    line_.engComment = db::TrimmedText(row_.value(r, QStringLiteral("EngComment")));
    const QString refusal = CheckHandLine(line_);
    if (!refusal.isEmpty()) {
        dm_.Op().showMessage(RefusalText(refusal));
        return false;
    }
    try {
        // The session time in the stamp also decides whether the plan date is already past.
        const LineStamp stamp{dm_.GlobalParams().GetUserID(), dm_.GlobalParams().GetUserName(), dm_.Today()};
        // The log entry is handed over as a function so that it runs inside the insert's
        // transaction. Its text is taken from the section of the plan kind, while refusals come
        // from the dialog's own section.
        SaveHandLine(dm_.Data_01(), kind_, line_, stamp,
                     LogOperationLater(dm_, LineAddedLog,
                                       dm_.GetMsg(kind_.section, QStringLiteral("MSG13")) + line_.planCode));
    } catch (const db::DbError& e) {
        dm_.Op().showError(e.message());
        return false;
    }
    // Set before accept(), so that a close event arriving from here on passes without the cancel
    // question.
    finished_ = true;
    accept();
    return true;
}

// Returns false when the operator decides to stay, leaving the line and its plan code in use.
bool TfrmPlanPRHand::cancel()
{
    if (!dm_.Op().confirm(CancelQuestion()))
        return false;
    QString result;
    try {
        // The plan code was drawn when the dialog opened and no line was saved under it, so it is
        // offered back together with the key and table it was meant for.
        dm_.GiveBackDocCode(kind_.planCodeKind, line_.id, result, QStringLiteral("ID"), kind_.requirementTable, line_.planCode);
    } catch (const db::DbError& e) {
        // A failure here is shown but does not hold the operator: the dialog still closes.
        dm_.Op().showError(e.message());
    }
    finished_ = true;
    // The base class is called by name because this class's own reject() leads back into cancel()
    // and would ask again.
    TfdForm::reject();
    return true;
}

void TfrmPlanPRHand::reject()
{
    // Escape and the window's close button go through "取消".
    cancel();
}

void TfrmPlanPRHand::closeEvent(QCloseEvent* event)
{
    // After a save or a confirmed cancel the window may simply close.
    if (finished_) {
        event->accept();
        return;
    }
    // The event is refused first, so a "no" to the question keeps the window open; a "yes" closes
    // it through cancel() itself.
    event->ignore();
    cancel();
}

} // namespace tarn::planning
