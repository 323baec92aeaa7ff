/*
 * Runs a live board of work tickets: four filter boxes feed a WorkBoard query, its rows fill the
 * main grid, and the lower pages follow the current row. The constructor builds the widgets and
 * pages first, then connects the signals, fills the boxes, starts the timer, restores the stored
 * equipment and runs the first query. Button, timer and constructor share btnRefreshClick, so the
 * check for a blank filter holds on every path. Choosing a row loads its neighbour queues,
 * pictures and customer requirement, and may switch the visible page. Closing stops the timer and
 * stores the equipment for the next opening.
 */
#include "production/shopfloor/TfrmMesWking.h"
#include "platform/os/Operator.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PictureBox.h"
#include "shared/FormKit.h"
#include "shared/PictureCodec.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

namespace tarn::production {

namespace {

using ui::GridColumn;

// The field names must match what WorkBoard's rows query returns. The form also reads WipMainId,
// PrevSn, NextSn, SourceLineId, INV_ITEM_ID and bom_id from the current row; they have no column
// here, so the query has to go on returning them.
QList<GridColumn> BoardColumns()
{
    return {GridColumn::text(QStringLiteral("INV_ITEN_CODE"), QStringLiteral("产品编码")),
            GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("产品名称")),
            GridColumn::text(QStringLiteral("MAP_NO"), QStringLiteral("图号")),
            GridColumn::text(QStringLiteral("WIP_CODE"), QStringLiteral("任务令号")),
            GridColumn::number(QStringLiteral("SN_NUM_TechInPdt"), QStringLiteral("工序号"), false, true),
            GridColumn::text(QStringLiteral("TechCODE"), QStringLiteral("工序编码")),
            GridColumn::text(QStringLiteral("TechNAME"), QStringLiteral("工序名称")),
            GridColumn::text(QStringLiteral("TECH_MAP_NO"), QStringLiteral("工序图号")),
            GridColumn::number(QStringLiteral("QTY_PLAN"), QStringLiteral("计划数量")),
            GridColumn::number(QStringLiteral("QTY_ACTUAL_Schedule"), QStringLiteral("安排数量")),
            GridColumn::number(QStringLiteral("CanDoQty"), QStringLiteral("当前可加工")),
            GridColumn::number(QStringLiteral("errQtybef"), QStringLiteral("累计缺陷")),
            GridColumn::number(QStringLiteral("CanInQty"), QStringLiteral("已领")),
            GridColumn::number(QStringLiteral("StockKitQty"), QStringLiteral("可齐套")),
            GridColumn::number(QStringLiteral("SingleNeedMinite"), QStringLiteral("单件(分)")),
            GridColumn::number(QStringLiteral("TechFlowMinite"), QStringLiteral("准备(分)")),
            GridColumn::dateTime(QStringLiteral("DATE_PLAN_START"), QStringLiteral("计划开始")),
            GridColumn::dateTime(QStringLiteral("DATE_PLAN_END"), QStringLiteral("计划完成")),
            GridColumn::text(QStringLiteral("Equip_CODE"), QStringLiteral("设备编码")),
            GridColumn::text(QStringLiteral("Equip_NAME"), QStringLiteral("设备名称")),
            GridColumn::text(QStringLiteral("NAME"), QStringLiteral("操作工")),
            GridColumn::text(QStringLiteral("CODE"), QStringLiteral("工号")),
            GridColumn::number(QStringLiteral("STD_HOUR"), QStringLiteral("标准工时")),
            GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("说明"))};
}

// The neighbour queues show what each ticket can work now, not capped by the issued sets.
QList<GridColumn> QueueColumns()
{
    return {GridColumn::text(QStringLiteral("Equip_CODE"), QStringLiteral("设备编码")),
            GridColumn::text(QStringLiteral("INV_ITEN_CODE"), QStringLiteral("产品编码")),
            GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("产品名称")),
            GridColumn::text(QStringLiteral("WIP_CODE"), QStringLiteral("任务令号")),
            GridColumn::text(QStringLiteral("TechCODE"), QStringLiteral("工序编码")),
            GridColumn::text(QStringLiteral("TechNAME"), QStringLiteral("工序名称")),
            GridColumn::number(QStringLiteral("QTY_ACTUAL_Schedule"), QStringLiteral("安排数量")),
            GridColumn::number(QStringLiteral("CanDoQtyOpen"), QStringLiteral("当前可加工")),
            GridColumn::dateTime(QStringLiteral("DATE_PLAN_START"), QStringLiteral("计划开始")),
            GridColumn::text(QStringLiteral("NAME"), QStringLiteral("操作工"))};
}

// The box is editable, so its text need not be one of the listed entries; filter() passes on
// whatever was typed.
QComboBox* FilterBox(const QString& name, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    box->setMinimumWidth(120);
    return box;
}

} // namespace

TfrmMesWking::TfrmMesWking(TdmUpdata& dm, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm), board_(dm), itemPicture_(std::make_unique<TPictureHolder>()),
      techPicture_(std::make_unique<TPictureHolder>())
{
    setObjectName(QString::fromLatin1(Section));
    setWindowTitle(QStringLiteral("车间作业看板"));
    resize(1100, 700);
    // The form's own four boxes take the place of the inherited filter bar.
    filterBar()->hide();

    cbbEquip = FilterBox(QStringLiteral("cbbEquip"), this);
    cbbTech = FilterBox(QStringLiteral("cbbTech"), this);
    cbbOperator = FilterBox(QStringLiteral("cbbOperator"), this);
    cbbItem = FilterBox(QStringLiteral("cbbItem"), this);
    addInput(QStringLiteral("设备："), cbbEquip);
    addInput(QStringLiteral("工艺："), cbbTech);
    addInput(QStringLiteral("人员："), cbbOperator);
    addInput(QStringLiteral("加工件："), cbbItem);
    chkAutoRefresh = new QCheckBox(QStringLiteral("自动刷新工作任务"), this);
    chkAutoRefresh->setObjectName(QStringLiteral("chkAutoRefresh"));
    chkAutoRefresh->setToolTip(QStringLiteral("如果设置自动刷新，则只可针对设备进行查询"));
    addInput(QString(), chkAutoRefresh);

    btnRefresh = addButton(QStringLiteral("btnRefresh"), QStringLiteral("刷新"), [this] { btnRefreshClick(); });
    // needsAdd ties the button to the add right; btnDeleteClick tests the right again, since it is
    // public and can be called without the button.
    btnDelete = addButton(QStringLiteral("btnDelete"), QStringLiteral("删除已完工工单"), [this] { btnDeleteClick(); },
                          {.needsAdd = true});
    addButton(QStringLiteral("btnExit"), QStringLiteral("退出"), [this] { close(); });

    setColumns(BoardColumns());
    grid()->setToolTip(QStringLiteral("不含手工增加的任务令及维修任务令！"));

    // The lower pages follow the current ticket.
    const QStringList before{QStringLiteral("WipMainId"), QStringLiteral("PrevSn"), QStringLiteral("WipMainId"),
                             QStringLiteral("PrevSn")};
    // Both neighbour pages run the same QueueQuery and differ only in PrevSn or NextSn. The names
    // are handed over in order, the pair twice, so a change to the parameters of that query must
    // be made in both lists.
    const QStringList after{QStringLiteral("WipMainId"), QStringLiteral("NextSn"), QStringLiteral("WipMainId"),
                            QStringLiteral("NextSn")};
    gridBefore = addQueryPage(QStringLiteral("gridBefore"), QStringLiteral("前序加工情况"), QueueColumns(),
                              board_.QueueQuery(), QStringLiteral("BoardRow"), before);
    pageBefore = gridBefore;
    pagePictures = new QWidget(this);
    pagePictures->setObjectName(QStringLiteral("pagePictures"));
    imgItem = new ui::PictureBox(pagePictures);
    imgItem->setObjectName(QStringLiteral("imgItem"));
    imgTech = new ui::PictureBox(pagePictures);
    imgTech->setObjectName(QStringLiteral("imgTech"));
    // Once bound, the boxes are left alone: showPictures only loads or clears the holders.
    BindPicture(*itemPicture_, *imgItem);
    BindPicture(*techPicture_, *imgTech);
    auto* pictures = new QHBoxLayout(pagePictures);
    pictures->addWidget(imgItem, 1);
    pictures->addWidget(imgTech, 1);
    addPage(pagePictures, QStringLiteral("产品及工序加工图片"), [this](int row) { showPictures(row); });
    gridAfter = addQueryPage(QStringLiteral("gridAfter"), QStringLiteral("后序加工情况"), QueueColumns(),
                             board_.QueueQuery(), QStringLiteral("BoardRow"), after);
    pageAfter = gridAfter;
    memRequirement = new QPlainTextEdit(this);
    memRequirement->setObjectName(QStringLiteral("memRequirement"));
    memRequirement->setReadOnly(true);
    pageRequirement = memRequirement;
    // With no current row the text stays empty, which also wipes the requirement of the ticket
    // shown before.
    addPage(memRequirement, QStringLiteral("客户特殊要求"), [this](int row) {
        QString text;
        if (row >= 0) {
            QVariantMap values{{QStringLiteral("sourcelineid"), valueOfRow(row, QStringLiteral("SourceLineId"))},
                               {QStringLiteral("inv_item_id"), valueOfRow(row, QStringLiteral("INV_ITEM_ID"))}};
            guarded([&] { text = board_.CustomerRequirement(values); });
        }
        memRequirement->setPlainText(text);
    });
    // Remembers where the user was before the requirement page came up, so that rowChanged can go
    // back there. The requirement page itself is left out, otherwise going back would lead to the
    // same page.
    connect(pages(), &QTabWidget::currentChanged, this, [this] {
        if (pages()->currentWidget() != pageRequirement)
            lastPage_ = pages()->currentWidget();
    });
    connect(this, &ui::ListForm::currentRowChanged, this, &TfrmMesWking::rowChanged);
    // Clicking a picture opens it with the desktop's program.
    for (ui::PictureBox* box : {imgItem, imgTech}) {
        box->setCursor(Qt::PointingHandCursor);
        box->installEventFilter(this);
    }

    // Filters fill over the open tickets: the equipment now, the others from it.
    guarded([this] {
        // Runs before the equipment is read and inside the same guarded call, so an exception here
        // also skips the filling of the box.
        board_.ZeroRoutingSteps();
        fillCombo(cbbEquip, board_.Equipment());
    });
    // Operations and operators are narrowed by equipment alone, items by all four texts. The
    // filter is read once at the start and still holds at the end, because fillCombo puts each
    // box's text back.
    const auto refill = [this] {
        const BoardFilter f = filter();
        guarded([&] {
            fillCombo(cbbTech, board_.Operations(f.equipCode));
            fillCombo(cbbOperator, board_.Operators(f.equipCode));
            fillCombo(cbbItem, board_.Items(f));
        });
    };
    connect(cbbEquip, &QComboBox::currentTextChanged, this, refill);
    // activated comes only from the user's own choice, not from setCurrentText, so the resets
    // further down do not reload the items.
    connect(cbbTech, &QComboBox::activated, this, [this] {
        const BoardFilter f = filter();
        guarded([&] { fillCombo(cbbItem, board_.Items(f)); });
    });
    connect(cbbOperator, &QComboBox::activated, this, [this] {
        const BoardFilter f = filter();
        guarded([&] { fillCombo(cbbItem, board_.Items(f)); });
    });

    // Auto refresh: a parameter that is on cannot be switched off here.
    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &TfrmMesWking::timerTick);
    chkAutoRefresh->setChecked(true);
    // A positive result locks the box in its ticked state and starts the timer; 5 minutes give 5 *
    // 60 * 1000 = 300000 ms. With 0 or less the timer is not started and the box stays free.
    const int minutes = WorkBoard::RefreshMinutes(dm.GlobalParams().GetSys513010On(), dm.GlobalParams().GetSys513010Value());
    if (minutes > 0) {
        chkAutoRefresh->setEnabled(false);
        timer->start(minutes * 60 * 1000);
    }

    // Brings back the equipment that closeEvent stored under the same SettingKey.
    QString equip;
    dm.ReadFormSetting(QString::fromLatin1(SettingKey), equip);
    cbbEquip->setCurrentText(equip);
    // Needed although the box is connected to refill: currentTextChanged stays silent when the
    // text does not change, as with no stored equipment, and the other three boxes would then stay
    // empty.
    refill();
    cbbTech->setCurrentText(QString());
    cbbOperator->setCurrentText(QString());
    cbbItem->setCurrentText(QString());
    // The board is queried at once on opening. With no equipment stored and no add right the
    // filter is blank, so the user gets MSG01 instead of rows.
    btnRefreshClick();
}

// Defined here, where TPictureHolder is a complete type, as the unique_ptr members need for
// deleting it.
TfrmMesWking::~TfrmMesWking() = default;

QString TfrmMesWking::msg(const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(Section), QString::fromLatin1(key));
}

// Replaces the entries but keeps the text. Adding to an empty QComboBox selects its first entry,
// so even an empty text has to be put back, or the first entry would silently become a filter. The
// blocker holds back the signals of this rebuilding, so listeners do not take it for a change of
// filter.
void TfrmMesWking::fillCombo(QComboBox* box, const QList<QPair<QString, QString>>& pairs)
{
    const QString text = box->currentText();
    const QSignalBlocker quiet(box);
    box->clear();
    // The value becomes the visible text and the caption goes along as item data, so currentText
    // gives the value that the queries filter by.
    for (const auto& [value, caption] : pairs)
        box->addItem(value, caption);
    box->setCurrentText(text);
}

BoardFilter TfrmMesWking::filter() const
{
    // The braces fill BoardFilter by position: equipment, operation, operator, item. Swapping two
    // texts would still compile and would filter the wrong fields.
    return {cbbEquip->currentText(), cbbTech->currentText(), cbbOperator->currentText(), cbbItem->currentText()};
}

bool TfrmMesWking::btnRefreshClick()
{
    const BoardFilter f = filter();
    // A blank filter asks for the whole board, which is kept for users with the add right.
    if (f.blank() && !rights().canAdd) {
        op().showMessage(msg("MSG01"));
        return false;
    }
    const auto [sql, values] = board_.RowsQuery(f, false);
    setListQuery(sql, values, QStringLiteral("BoardRow"));
    return runQuery();
}

void TfrmMesWking::timerTick()
{
    // A tick that falls into a running query is dropped, not queued. With a 1 minute interval and
    // a query of 90 seconds, the tick at 60 seconds does nothing and the one at 120 seconds
    // refreshes.
    if (chkAutoRefresh->isChecked() && !isRunning())
        btnRefreshClick();
}

void TfrmMesWking::btnDeleteClick()
{
    // The right is tested first, so a user without it is not even asked to confirm.
    if (!rights().canAdd || !op().confirm(msg("MSG02")))
        return;
    // One statement: it deletes all or nothing; the board is not read again.
    guarded([this] { board_.DeleteUnworked(); });
}

// Brings the requirement page to the front when the ticket has a requirement, and leaves it again
// when the next one has none. For example, from the pictures page a ticket with a requirement
// switches to its text, and a following ticket without one returns to the pictures. If no other
// page was recorded yet, pageBefore is used. Any other page the user has open stays.
void TfrmMesWking::rowChanged(int row)
{
    QString requirement;
    if (row >= 0) {
        QVariantMap values{{QStringLiteral("sourcelineid"), valueOfRow(row, QStringLiteral("SourceLineId"))},
                           {QStringLiteral("inv_item_id"), valueOfRow(row, QStringLiteral("INV_ITEM_ID"))}};
        guarded([&] { requirement = board_.CustomerRequirement(values); });
    }
    if (!requirement.isEmpty())
        pages()->setCurrentWidget(pageRequirement);
    else if (pages()->currentWidget() == pageRequirement)
        pages()->setCurrentWidget(lastPage_ ? lastPage_ : pageBefore);
}

void TfrmMesWking::showPictures(int row)
{
    if (row < 0) {
        itemPicture_->Clear();
        techPicture_->Clear();
        return;
    }
    // toInt gives 0 for a missing or non-numeric value, so such a row takes the clearing branch
    // below.
    const int item = valueOfRow(row, QStringLiteral("INV_ITEM_ID")).toInt();
    guarded([&] {
        // Clearing matters as much as loading: without it the picture of the ticket chosen before
        // would stay beside the new one.
        if (item > 0)
            dm_.LoadImageBlob(QStringLiteral("inv_items_Image"), QStringLiteral("itemImage"), *itemPicture_, item);
        else
            itemPicture_->Clear();
        // The operation's picture is found in two steps: routing, operation code and step number
        // give an image id, and only an id above 0 is loaded.
        const int image = board_.OperationImage(valueOfRow(row, QStringLiteral("bom_id")).toInt(),
                                                valueOfRow(row, QStringLiteral("TechCODE")).toString(),
                                                valueOfRow(row, QStringLiteral("SN_NUM_TechInPdt")).toInt());
        if (image > 0)
            dm_.LoadImageBlob(QStringLiteral("BOM_Items_Technics_Image"), QStringLiteral("ImageData"), *techPicture_, image);
        else
            techPicture_->Clear();
    });
}

bool TfrmMesWking::eventFilter(QObject* watched, QEvent* event)
{
    // Handles the release of any mouse button over the two boxes. The event is consumed even when
    // the holder is empty and nothing opens; all else goes to ListForm.
    if (event->type() == QEvent::MouseButtonRelease && (watched == imgItem || watched == imgTech)) {
        const TPictureHolder& picture = watched == imgItem ? *itemPicture_ : *techPicture_;
        if (!picture.IsEmpty())
            guarded([&] { dm_.OpenImageExternally(picture, rights().canPrint); });
        return true;
    }
    return ui::ListForm::eventFilter(watched, event);
}

void TfrmMesWking::closeEvent(QCloseEvent* event)
{
    // The base class decides first whether the form may close. If it refuses, the timer must keep
    // running and nothing is stored.
    ui::ListForm::closeEvent(event);
    if (!event->isAccepted())
        return;
    // A closed form is not necessarily deleted, and its timer would go on querying for a hidden
    // window.
    timer->stop();
    const QString equip = cbbEquip->currentText().trimmed();
    guarded([&] {
        dm_.WriteFormSetting(QString::fromLatin1(SettingKey), equip);
        dm_.RecountWorkNum(QString::fromLatin1(MenuCode));
    });
}

} // namespace tarn::production
