/*
 * Lets the operator query overhead amounts for a period, enter new ones, spread them over
 * documents and start the month-end roll-up. A query fixes the period (begin_, end_) and the money
 * bases (bases_); a new amount is checked against those bases and stored for that period, so a
 * query has to come first. While the entry page is open, newOpen_ blocks the query and the other
 * list actions, which keeps period and bases still until the entry is saved or dropped. Allocation
 * runs straight in the click handler, whereas the roll-up goes to a long run and reports back
 * through a callback.
 */
#include "finance/costs/TFrmCostShare.h"
#include "finance/costs/CostRollUp.h"
#include "platform/os/Operator.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LongRun.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

namespace tarn::finance {

namespace {

// Section for this form's message texts, used with fixed keys and with the keys returned by
// CostAllocation::Check().
const char* const ShareSection = "FrmCostShare";

// The element codes with their captions, in the order of the type list.
QList<QPair<QString, QString>> ShareTypes()
{
    // Codes are text, since the tenth one is the letter A and not a number. The grid column and
    // the entry page both read this list, so a type added here appears in both.
    return {{QStringLiteral("1"), QStringLiteral("折旧费")},      {QStringLiteral("2"), QStringLiteral("修理费")},
            {QStringLiteral("3"), QStringLiteral("保险费")},      {QStringLiteral("4"), QStringLiteral("办公费")},
            {QStringLiteral("5"), QStringLiteral("水电费")},      {QStringLiteral("6"), QStringLiteral("燃气及动力费")},
            {QStringLiteral("7"), QStringLiteral("房租费")},      {QStringLiteral("8"), QStringLiteral("运输费")},
            {QStringLiteral("9"), QStringLiteral("其他费用")},    {QStringLiteral("A"), QStringLiteral("人工费")}};
}

// The edit is built without a parent, so the caller has to place it in a layout or input row that
// takes it over.
QLineEdit* ShareEdit(const char* name, bool readOnly = false)
{
    auto* e = new QLineEdit;
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(readOnly);
    return e;
}

// Fixed notation without thousands separators: 1234.5 becomes 1234.50.
QString Money(double value)
{
    return QString::number(value, 'f', 2);
}

} // namespace

TFrmCostShare::TFrmCostShare(TdmUpdata& dm, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm), alloc_(dm)
{
    // Dropping the leading T gives FrmCostShare, the same text as ShareSection.
    setObjectName(QString::fromLatin1(ClassName).mid(1));
    setWindowTitle(QStringLiteral("费用分摊与成本结转"));
    filterBar()->hide();
    grid()->setObjectName(QStringLiteral("gridShare"));
    setColumns({ui::GridColumn::number(QStringLiteral("Money"), QStringLiteral("金额")),
                ui::GridColumn::choice(QStringLiteral("ShareType"), QStringLiteral("费用类别"), ShareTypes()),
                ui::GridColumn::dateTime(QStringLiteral("ShareBdate"), QStringLiteral("开始日期")),
                ui::GridColumn::dateTime(QStringLiteral("ShareEdate"), QStringLiteral("截止日期")),
                ui::GridColumn::flag(QStringLiteral("ndWIP"), QStringLiteral("生产")),
                ui::GridColumn::number(QStringLiteral("WipPercent"), QStringLiteral("生产比例%")),
                ui::GridColumn::flag(QStringLiteral("ndSC"), QStringLiteral("外协")),
                ui::GridColumn::number(QStringLiteral("ScPercent"), QStringLiteral("外协比例%")),
                ui::GridColumn::flag(QStringLiteral("ndPO"), QStringLiteral("采购")),
                ui::GridColumn::number(QStringLiteral("PoPercent"), QStringLiteral("采购比例%")),
                ui::GridColumn::flag(QStringLiteral("HaveSet"), QStringLiteral("已分摊")),
                ui::GridColumn::dateTime(QStringLiteral("Createdate"), QStringLiteral("创建时间")),
                ui::GridColumn::text(QStringLiteral("created_by_Name"), QStringLiteral("创建人"))});

    // Opening: stock lines without a conversion factor get 1; the month before today's.
    guarded([&] { alloc_.RepairUnitFactors(); });
    // One default period fills the query dates and, further down, the dates of the entry page.
    QDateTime b, e;
    alloc_.DefaultPeriod(b, e);
    dtpBegin = ui::NewDateEdit(b.date());
    dtpBegin->setObjectName(QStringLiteral("dtpBegin"));
    dtpEnd = ui::NewDateEdit(e.date());
    dtpEnd->setObjectName(QStringLiteral("dtpEnd"));
    addInput(QStringLiteral("开始日期"), dtpBegin);
    addInput(QStringLiteral("截止日期"), dtpEnd);
    edtWip = ShareEdit("edtWip", true);
    edtSc = ShareEdit("edtSc", true);
    edtPo = ShareEdit("edtPo", true);
    addInput(QStringLiteral("生产加工"), edtWip);
    addInput(QStringLiteral("外协加工"), edtSc);
    addInput(QStringLiteral("采购金额"), edtPo);
    // Once a date changes, begin_, end_ and bases_ may no longer match what is picked, so queried_
    // falls and 新建 stays off until the next query. The old values are kept, so an entry page that
    // is already open still saves for the period it was opened with.
    for (QDateEdit* d : {dtpBegin, dtpEnd})
        connect(d, &QDateEdit::dateChanged, this, [this] {
            queried_ = false;
            updateActions();
        });

    addButton(QStringLiteral("BitBtn1"), QStringLiteral("查询"), [this] { BitBtn1Click(); });
    // Needs a query for the dates picked, a closed entry page and bases of at least 0.01 together:
    // 0, 0 and 0.004 leave the button off, 0, 0.01 and 0 allow it. The condition reads members, so
    // code that changes them has to call updateActions() afterwards.
    btnNew = addButton(QStringLiteral("btnNew"), QStringLiteral("新建"), [this] { btnNewClick(); },
                       {.needsEdit = true, .formAllows = [this] {
                            return queried_ && !newOpen_
                                && bases_.workOrders + bases_.subcontract + bases_.purchase >= 0.01;
                        }});
    addButton(QStringLiteral("btnCancel"), QStringLiteral("取消"), [this] { btnCancelClick(); }, {.needsEdit = true});
    addButton(QStringLiteral("btnShare"), QStringLiteral("执行分摊"), [this] { btnShareClick(); }, {.needsEdit = true});
    addButton(QStringLiteral("btnUpAllCost"), QStringLiteral("月末成本结转"), [this] { btnUpAllCostClick(); },
              {.needsEdit = true});
    addButton(QStringLiteral("BitBtn2"), QStringLiteral("返回"), [this] { close(); });

    tsNew = new QWidget;
    tsNew->setObjectName(QStringLiteral("tsNew"));
    auto* form = new QFormLayout(tsNew);
    edtMoney = ShareEdit("edtMoney");
    form->addRow(QStringLiteral("金额"), edtMoney);
    cbType = new QComboBox;
    cbType->setObjectName(QStringLiteral("cbType"));
    // The blank first entry carries an empty code, so a new amount starts with no type picked
    // instead of silently taking the first one.
    cbType->addItem(QString(), QString());
    for (const auto& [code, caption] : ShareTypes())
        cbType->addItem(caption, code);
    form->addRow(QStringLiteral("费用类别"), cbType);
    // Read-only because a new amount belongs to the queried period; btnSaveClick() takes begin_
    // and end_, not these two fields.
    dtpNewBegin = ui::NewDateEdit(b.date());
    dtpNewBegin->setObjectName(QStringLiteral("dtpNewBegin"));
    dtpNewBegin->setReadOnly(true);
    dtpNewEnd = ui::NewDateEdit(e.date());
    dtpNewEnd->setObjectName(QStringLiteral("dtpNewEnd"));
    dtpNewEnd->setReadOnly(true);
    form->addRow(QStringLiteral("开始日期"), dtpNewBegin);
    form->addRow(QStringLiteral("截止日期"), dtpNewEnd);
    // Fills the member pointers through its reference parameters. It captures the local form by
    // reference, so it must not outlive the constructor.
    const auto target = [&](QCheckBox*& box, QLineEdit*& percent, const char* boxName, const char* editName,
                            const QString& caption) {
        box = new QCheckBox(caption);
        box->setObjectName(QLatin1String(boxName));
        percent = ShareEdit(editName);
        form->addRow(box, percent);
    };
    target(ckWip, edtWipPercent, "ckWip", "edtWipPercent", QStringLiteral("生产加工 %"));
    target(ckSc, edtScPercent, "ckSc", "edtScPercent", QStringLiteral("外协加工 %"));
    target(ckPo, edtPoPercent, "ckPo", "edtPoPercent", QStringLiteral("采购 %"));
    auto* row = new QHBoxLayout;
    // connect() stores its own copy of each std::function, so the temporary tuples may end with
    // the loop.
    for (const auto& [name, text, slot] :
         {std::tuple{"btnSave", "保存", std::function<void()>([this] { btnSaveClick(); })},
          std::tuple{"btnNoSave", "取消", std::function<void()>([this] { btnNoSaveClick(); })}}) {
        auto* b = new QToolButton;
        b->setObjectName(QLatin1String(name));
        b->setText(QString::fromUtf8(text));
        connect(b, &QToolButton::clicked, this, slot);
        row->addWidget(b);
    }
    row->addStretch();
    form->addRow(row);
    addPage(tsNew, QStringLiteral("新建要分摊的信息"), [](int) {});
    // The page is built once; btnNewClick() shows it and closeNew() hides it again, together with
    // the tab area.
    pages()->setTabVisible(pages()->indexOf(tsNew), false);
    pages()->setVisible(false);
    updateActions();
}

QString TFrmCostShare::msg(const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(ShareSection), QString::fromLatin1(key));
}

// True means the caller has to stop; the operator has then already been told why.
bool TFrmCostShare::refuseWhileNew()
{
    if (!newOpen_)
        return false;
    op().showMessage(msg("MSG_SaveOrCancel"));
    return true;
}

// The period is widened to whole months first, then the bases and the list are read for it. With
// 10 March to 5 April picked, it runs from the start of March to the end of April. If reading the
// bases fails, the shown amounts, the list and queried_ stay as they were.
void TFrmCostShare::BitBtn1Click()
{
    if (refuseWhileNew())
        return;
    begin_ = CostAllocation::MonthStart(dtpBegin->date());
    end_ = CostAllocation::MonthEnd(dtpEnd->date());
    if (!guarded([&] { bases_ = alloc_.AllBases(begin_, end_); }))
        return;
    edtWip->setText(Money(bases_.workOrders));
    edtSc->setText(Money(bases_.subcontract));
    edtPo->setText(Money(bases_.purchase));
    // A row must lie wholly inside the period: an amount for March to April does not appear when
    // only March is queried. The id becomes the row key that btnCancelClick() passes to Remove().
    setListQuery(QStringLiteral("SELECT id, Money, ShareType, ShareBdate, ShareEdate, ndWIP, WipPercent, ndSC, "
                                "ScPercent, ndPO, PoPercent, HaveSet, Createdate, created_by_Name FROM CostShareList "
                                "WHERE ShareBdate >= ? AND ShareEdate <= ?"),
                 {begin_, end_}, QStringLiteral("id"));
    runQuery();
    queried_ = true;
    updateActions();
}

// Resets what an earlier entry left behind and proposes the whole amount for production: 100
// there, 0 for the other two.
void TFrmCostShare::btnNewClick()
{
    if (refuseWhileNew() || !queried_)
        return;
    newOpen_ = true;
    edtMoney->setText(QStringLiteral("0"));
    cbType->setCurrentIndex(0);
    dtpNewBegin->setDate(begin_.date());
    dtpNewEnd->setDate(end_.date());
    ckWip->setChecked(true);
    edtWipPercent->setText(QStringLiteral("100"));
    ckSc->setChecked(false);
    edtScPercent->setText(QStringLiteral("0"));
    ckPo->setChecked(false);
    edtPoPercent->setText(QStringLiteral("0"));
    pages()->setVisible(true);
    pages()->setTabVisible(pages()->indexOf(tsNew), true);
    pages()->setCurrentWidget(tsNew);
    updateActions();
}

// Amount and percentages are handed over as typed text. The page closes only after Store() has
// gone through; after a refusal or a failure it stays open with its input, so the operator can
// correct it and save again.
bool TFrmCostShare::btnSaveClick()
{
    if (!newOpen_)
        return false;
    CostAllocation::NewRow r;
    r.money = edtMoney->text();
    r.shareType = cbType->currentData().toString();
    r.begin = begin_;
    r.end = end_;
    r.wip = ckWip->isChecked();
    r.sc = ckSc->isChecked();
    r.po = ckPo->isChecked();
    r.wipPercent = edtWipPercent->text();
    r.scPercent = edtScPercent->text();
    r.poPercent = edtPoPercent->text();
    // The answer is a message key, not a text; an empty key means the row is accepted.
    const QString refusal = CostAllocation::Check(r, bases_);
    if (!refusal.isEmpty()) {
        op().showMessage(dm_.GetMsg(QString::fromLatin1(ShareSection), refusal));
        return false;
    }
    if (!guarded([&] { alloc_.Store(r); }))
        return false;
    closeNew();
    return true;
}

void TFrmCostShare::btnNoSaveClick()
{
    closeNew();
}

// Common end of saving and dropping an entry. newOpen_ must fall before updateActions(), or 新建
// would stay off; reading the list again brings in a stored row.
void TFrmCostShare::closeNew()
{
    newOpen_ = false;
    edtMoney->setText(QStringLiteral("0"));
    pages()->setTabVisible(pages()->indexOf(tsNew), false);
    pages()->setVisible(false);
    readAgain();
    updateActions();
}

bool TFrmCostShare::btnCancelClick()
{
    if (refuseWhileNew())
        return false;
    const int row = currentRow();
    if (row < 0 || rowCount() == 0) {
        op().showMessage(msg("MSG_SelectRow"));
        return false;
    }
    CostAllocation::Cancel result = CostAllocation::Cancel::NotFound;
    if (!guarded([&] { result = alloc_.Remove(keyOfRow(row).toInt()); }))
        return false;
    if (result == CostAllocation::Cancel::Allocated) {
        op().showMessage(msg("MSG_Allocated"));
        return false;
    }
    // Also reached when the row was not found: the list is refreshed because it showed a row that
    // is gone, yet the answer is false.
    readAgain();
    return result == CostAllocation::Cancel::Deleted;
}

// Works in the calling thread and gives up without a message while a long run is writing. No dates
// are passed to AllocateAll(), so the period picked does not narrow it.
bool TFrmCostShare::btnShareClick(bool ask)
{
    if (refuseWhileNew() || ui::LongRun::WriterBusy())
        return false;
    if (ask && !op().confirm(msg("MSG_AskShare")))
        return false;
    CostAllocation::RunResult run;
    if (!guarded([&] { run = alloc_.AllocateAll(); }))
        return false;
    // Comes before the outcome is judged, so the list is fresh even after an error. After a date
    // change queried_ is false and the list is left alone.
    if (queried_)
        readAgain();
    // The lock is judged before error and count, so a missed lock is told with its holder and not
    // as zero allocated rows.
    if (!run.locked) {
        op().showMessage(msg("MSG_Locked").arg(run.holder));
        return false;
    }
    if (!run.error.isEmpty()) {
        op().showMessage(msg("MSG_Failed").arg(run.error));
        return false;
    }
    op().showMessage(msg("MSG_ShareDone").arg(run.allocated));
    return true;
}

// The answer says whether the long run was started; how it ended is told later by the second
// callback.
bool TFrmCostShare::btnUpAllCostClick(bool ask)
{
    if (refuseWhileNew())
        return false;
    if (ask && !op().confirm(msg("MSG_AskRollUp")))
        return false;
    // The run captures the data module, never the form; its result comes back to the window.
    TdmUpdata* dm = &dm_;
    return longRun().start<CostRollUp::Result>(
        QStringLiteral("月末成本结转"), ui::RunAccess::Write,
        [dm](ui::RunContext& ctx) {
            // Forwards each step as progress out of 7, a total that has to match the steps Run()
            // reports. Returning false after a cancel asks the roll-up to stop.
            return CostRollUp(*dm, ctx.conn()).Run([&ctx](int step) {
                ctx.progress(step, 7);
                return !ctx.cancelled();
            });
        },
        [this](CostRollUp::Result& result) {
            // A cancelled run ends without a message, unless it also reports a missed lock or an
            // error.
            if (!result.locked)
                op().showMessage(msg("MSG_Locked").arg(result.holder));
            else if (!result.error.isEmpty())
                op().showMessage(msg("MSG_Failed").arg(result.error));
            else if (!result.cancelled)
                op().showMessage(msg("MSG_RollUpDone"));
        });
}

} // namespace tarn::finance
