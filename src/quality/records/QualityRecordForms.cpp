/*
 * Builds three record windows on base-data forms and keeps their pages on the current owner. The
 * table lists decide which TRecordPage objects a constructor creates and on which tabs they sit.
 * When the selection moves, the form takes the owner's ID and a text from the base form and hands
 * both to its pages through SetOwner. Reading is separate: department and equipment pages are
 * opened when their tab is chosen, item pages in the constructor. On closing, each form has its
 * pages post what is still pending.
 */
#include "quality/records/QualityRecordForms.h"
#include "platform/ui/CategoryTree.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PageHolder.h"
#include "platform/ui/RowInspector.h"
#include "platform/ui/RowNavigator.h"
#include "quality/records/TRecordPage.h"
#include "shared/FormRegistry.h"
#include "shared/TdmUpdata.h"
#include <QCloseEvent>
#include <QItemSelectionModel>
#include <QLayout>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tarn::quality {

namespace {

// A page in a tab of its own, filling it.
TRecordPage* RecPageIn(TdmUpdata& dm, const RecordTable& table, QWidget* holder)
{
    // The holder is the page's parent and deletes it, so the returned pointer and the lists built
    // from it do not own the page.
    auto* page = new TRecordPage(dm, table, holder);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    return page;
}

// A tab per table, each holding the table's page.
QList<TRecordPage*> RecTabs(ui::KitForm& form, TdmUpdata& dm, const QList<RecordTable>& tables, QTabWidget* tabs)
{
    // The result has the order of the tables, and each tab goes behind those already there. With
    // one tab present beforehand, pages[i] therefore sits on tab i + 1, which the equipment form
    // relies on.
    QList<TRecordPage*> pages;
    for (const RecordTable& table : tables) {
        auto* sheet = new QWidget(tabs);
        sheet->setObjectName(QStringLiteral("tab_") + QString::fromLatin1(table.table));
        tabs->addTab(sheet, QString::fromUtf8(table.tab));
        TRecordPage* page = RecPageIn(dm, table, sheet);
        form.keepLayout(*page->Grid);
        pages.append(page);
    }
    return pages;
}

// The comparison ignores case, so "mqm_08_man" finds MQM_08_MAN. A table without a page in the
// list gives null, which the caller has to check.
TRecordPage* RecFind(const QList<TRecordPage*>& pages, const QString& table)
{
    for (TRecordPage* page : pages)
        if (table.compare(QLatin1String(page->Table().table), Qt::CaseInsensitive) == 0)
            return page;
    return nullptr;
}

QString RecNodeText(const QModelIndex& node)
{
    return node.isValid() ? node.data(Qt::DisplayRole).toString() : QString();
}

} // namespace

// Ties each menu code to a lambda that creates its form. The class name passed to FormOf is a
// separate string, so renaming a class means changing it here too.
void RegisterRecordForms(FormRegistry& registry)
{
    registry.Register(QString::fromLatin1(DeptRecordsCode),
                      FormOf(QStringLiteral("TfrmQlt_All"), [](TdmUpdata& dm, QWidget* parent) { return new TfrmQlt_All(dm, parent); }));
    registry.Register(QString::fromLatin1(EquipRecordsCode),
                      FormOf(QStringLiteral("Tfrmtv_DeptEquip_qlt"),
                             [](TdmUpdata& dm, QWidget* parent) { return new Tfrmtv_DeptEquip_qlt(dm, parent); }));
    registry.Register(QString::fromLatin1(ItemRecordsCode),
                      FormOf(QStringLiteral("TfrmSerach_CodeBaseQltItems"),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmSerach_CodeBaseQltItems(dm, parent); }));
}

// --- Departments ------------------------------------------------------------------------------

TfrmQlt_All::TfrmQlt_All(TdmUpdata& dm, QWidget* parent) : basedata::Tfrmtv_DeptOnly(dm, parent)
{
    setObjectName(QStringLiteral("frmQlt_All"));
    setWindowTitle(QStringLiteral("品质管理--全体系统"));
    QTabWidget* pages = nullptr;
    QString tab;
    QList<TRecordPage*> firsts;
    // A new outer tab starts whenever the tab caption differs from that of the table before, so
    // tables of one tab must stand next to each other in DeptRecordTables. The first three tables
    // share "目标与责任" and fill TabSheet1, which the base form already has; the fourth, "品质管理", adds
    // the second tab.
    for (const RecordTable& table : DeptRecordTables()) {
        if (tab != QString::fromUtf8(table.tab)) {
            tab = QString::fromUtf8(table.tab);
            QWidget* sheet = tabPages_.isEmpty() ? TabSheet1 : new QWidget(PageControl1);
            if (tabPages_.isEmpty())
                PageControl1->setTabText(0, tab);
            else
                PageControl1->addTab(sheet, tab);
            pages = new QTabWidget(sheet);
            // PageControl1 is the outer control, so the inner ones count from 2: with tabPages_
            // still empty the name is PageControl2, and the fifth tab gets PageControl6.
            pages->setObjectName(QStringLiteral("PageControl%1").arg(tabPages_.size() + 2));
            auto* layout = new QVBoxLayout(sheet);
            layout->setContentsMargins(2, 2, 2, 2);
            layout->addWidget(pages);
            tabPages_.append(pages);
        }
        auto* holder = new QWidget(pages);
        pages->addTab(holder, QString::fromUtf8(table.page));
        TRecordPage* page = RecPageIn(dm, table, holder);
        keepLayout(*page->Grid);
        // A count of 1 right after addTab marks the first page of a tab. It became current during
        // addTab, before its connection below exists, so no signal will open it; it is collected
        // here and opened at the end of the constructor.
        if (pages->count() == 1)
            firsts.append(page);
        pages_.append(page);
        // Choosing a page opens its table, once.
        connect(pages, &QTabWidget::currentChanged, this, [this, pages, holder, page] {
            // Every page has its own slot on the same signal, and comparing the current widget
            // with its holder lets only the chosen page react.
            if (Opened() && pages->currentWidget() == holder)
                guarded([page] { page->Open(); });
        });
    }
    // Choosing another tab shows its first page.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        // tabPages_ runs parallel to the outer tabs, and the range test also covers the index -1
        // of a control without a current tab. If the first page is already current,
        // setCurrentIndex emits nothing.
        if (index >= 0 && index < tabPages_.size())
            tabPages_.at(index)->setCurrentIndex(0);
    });
    PageControl1->setCurrentIndex(0);
    // The first table of each tab is open from the start.
    if (Opened())
        for (TRecordPage* page : firsts)
            guarded([page] { page->Open(); });
    Rescale();
}

TfrmQlt_All::~TfrmQlt_All() = default;

TRecordPage* TfrmQlt_All::Page(const QString& table) const
{
    return RecFind(pages_, table);
}

void TfrmQlt_All::tvDeptChange(const QModelIndex& node)
{
    // The base handles the new node first, then every page gets the department, including pages
    // not opened yet: TQualityRecords keeps the owner and reads only once it is open.
    basedata::Tfrmtv_DeptOnly::tvDeptChange(node);
    const int deptId = DeptOf(node);
    const QString text = RecNodeText(node);
    for (TRecordPage* page : pages_)
        guarded([&] { page->SetOwner(deptId, text); });
}

void TfrmQlt_All::FormClose()
{
    for (TRecordPage* page : pages_)
        page->PostPending();
}

// --- Equipment and processes --------------------------------------------------------------------

Tfrmtv_DeptEquip_qlt::Tfrmtv_DeptEquip_qlt(TdmUpdata& dm, QWidget* parent) : basedata::Tfrmtv_DeptEquip(dm, parent)
{
    setObjectName(QStringLiteral("frmtv_DeptEquip_qlt"));
    setWindowTitle(QStringLiteral("检测设备"));
    // The tabs are added behind the base's own tab 0. The index arithmetic in this class (page i
    // on tab i + 1) holds only while the base brings exactly one tab.
    pages_ = RecTabs(*this, dm, EquipRecordTables(), PageControl1);
    // The base reads the processes again on every change of tab, the first one current: the
    // process chosen before is kept when the equipment is the same.
    connect(techModel, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        // A process already kept is not overwritten, because one change of tab may reset the model
        // more than once. If process 7 was current, the first reset keeps 7; should a second reset
        // find the first process, 5, current, 7 still stands and RestoreProcess can return to it.
        if (keepProcess_ != 0)
            return;
        keepEquip_ = Data().CurrentEquipID();
        keepProcess_ = CurrentProcessID();
        // A reload of the processes outside a change of tab (the code synchronisation) keeps
        // the first process: the mark goes once the events of this change are handled.
        QTimer::singleShot(0, this, [this] { keepProcess_ = 0; });
    });
    // Entering a quality tab opens its table (after the base's own handling of the change).
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        // The process is put back before the page is opened: moving the row in Grid2 runs
        // FollowOwners, so the page has the right process when it reads. Otherwise it could first
        // read the entries of the first process. Tab 3, for example, opens pages_[2], the table
        // MQM_22_equip_manager.
        RestoreProcess();
        if (index >= 1 && index <= pages_.size() && Opened())
            guarded([&] { pages_.at(index - 1)->Open(); });
        FollowOwners();
    });
    // Another equipment (its processes are read again by the base at once) or another process.
    connect(Grid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        // Choosing another equipment makes the kept process void; clearing it also lets the next
        // reset keep a new one.
        keepProcess_ = 0;
        FollowOwners();
    });
    connect(Grid2->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { FollowOwners(); });
    // A model reset clears the current row without a currentRowChanged signal, so the connection
    // above would miss it.
    connect(techModel, &QAbstractItemModel::modelReset, this, [this] { FollowOwners(); });
    PageControl1->setCurrentIndex(0);
    FollowOwners();
}

Tfrmtv_DeptEquip_qlt::~Tfrmtv_DeptEquip_qlt() = default;

TRecordPage* Tfrmtv_DeptEquip_qlt::Page(const QString& table) const
{
    return RecFind(pages_, table);
}

// The row is a source row, as the data set is indexed by it directly. No equipment, no current row
// and a row beyond the data set all give 0, the same value that means "nothing kept" in
// keepProcess_.
qint64 Tfrmtv_DeptEquip_qlt::CurrentProcessID()
{
    if (Data().CurrentEquipID() == 0)
        return 0;
    const int row = Grid2->currentSourceRow();
    db::DataSet& processes = Data().cdsEquTech();
    if (row < 0 || row >= processes.rowCount())
        return 0;
    return processes.value(row, QStringLiteral("id")).toLongLong();
}

void Tfrmtv_DeptEquip_qlt::RestoreProcess()
{
    // The mark is taken and cleared before any return, so it serves one change of tab. A process
    // that is no longer listed leaves the row where the base put it.
    const qint64 process = keepProcess_;
    keepProcess_ = 0;
    if (process == 0 || keepEquip_ != Data().CurrentEquipID() || CurrentProcessID() == process)
        return;
    db::DataSet& processes = Data().cdsEquTech();
    for (int row = 0; row < processes.rowCount(); ++row)
        if (processes.value(row, QStringLiteral("id")).toLongLong() == process) {
            Grid2->setCurrentSourceRow(row);
            return;
        }
}

void Tfrmtv_DeptEquip_qlt::FollowOwners()
{
    const qint64 equipId = Data().CurrentEquipID();
    const qint64 processId = CurrentProcessID();
    const QString text = RecNodeText(tvDept->currentIndex());
    // The owner kind in the table's entry chooses the ID: with equipment 3 and process 7 current,
    // MQM_23_equip_check gets 3 and MQM_26_work_level gets 7. The text is the department's name
    // for both kinds.
    for (TRecordPage* page : pages_)
        guarded([&] { page->SetOwner(page->Table().owner == RecordOwner::Process ? processId : equipId, text); });
    // Counting starts at 1 because tab 0 belongs to the base and stays visible without equipment.
    for (int i = 1; i <= pages_.size(); ++i)
        PageControl1->setTabVisible(i, equipId != 0);
}

void Tfrmtv_DeptEquip_qlt::tvDeptChange(const QModelIndex& node)
{
    basedata::Tfrmtv_DeptEquip::tvDeptChange(node);
    // The base call may have reset the process list and so kept a process of the department just
    // left. It is dropped before the pages follow, or a later change of tab might try to restore
    // it.
    keepProcess_ = 0;
    FollowOwners();
}

void Tfrmtv_DeptEquip_qlt::FormClose()
{
    // Pending entries are posted before the base closes, while its data and the current owner are
    // still in place.
    for (TRecordPage* page : pages_)
        page->PostPending();
    basedata::Tfrmtv_DeptEquip::FormClose();
}

// --- Items ----------------------------------------------------------------------------------------

TfrmSerach_CodeBaseQltItems::TfrmSerach_CodeBaseQltItems(TdmUpdata& dm, QWidget* parent)
    : basedata::TfrmSerach_CodeBase(dm, parent)
{
    setObjectName(QStringLiteral("frmSerach_CodeBaseQltItems"));
    setWindowTitle(QStringLiteral("检验项目查询"));
    PageControl1->setTabText(0, QStringLiteral("Item基本信息"));
    ItemInfo = new ui::RowInspector;
    ItemInfo->setObjectName(QStringLiteral("ItemInfo"));
    // Each row names a column of item_, which FollowItem looks up by that name. A choice row shows
    // a caption for the stored code: ITEM_TYPE "1" appears as 半成品.
    ItemInfo->setRows({
        ui::InspectorRow::text(QStringLiteral("NAME"), QStringLiteral("项目名称")),
        ui::InspectorRow::text(QStringLiteral("CODE"), QStringLiteral("项目代码")),
        ui::InspectorRow::text(QStringLiteral("DESCRIPTION"), QStringLiteral("描述")),
        ui::InspectorRow::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格型号")),
        ui::InspectorRow::text(QStringLiteral("MAP_NO"), QStringLiteral("图号/配方号")),
        ui::InspectorRow::text(QStringLiteral("UNIT_OF_ISSUE_TYPE"), QStringLiteral("计量单位类别")),
        ui::InspectorRow::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("计量单位")),
        ui::InspectorRow::text(QStringLiteral("MRP_CUR_STOCK_NUM"), QStringLiteral("当前库存")),
        ui::InspectorRow::text(QStringLiteral("MRP_ALLOCATED_NUM"), QStringLiteral("已分配")),
        ui::InspectorRow::text(QStringLiteral("WEIGHT_UOM_CODE"), QStringLiteral("重量单位")),
        ui::InspectorRow::text(QStringLiteral("UNIT_WEIGHT"), QStringLiteral("单位重量")),
        ui::InspectorRow::text(QStringLiteral("VOLUME_UOM_CODE"), QStringLiteral("体积单位")),
        ui::InspectorRow::text(QStringLiteral("UNIT_VOLUME"), QStringLiteral("单位体积")),
        ui::InspectorRow::text(QStringLiteral("ITEM_VERTION"), QStringLiteral("项目版本")),
        ui::InspectorRow::text(QStringLiteral("ENGINEERING_ECN_CODE"), QStringLiteral("工程更改号")),
        ui::InspectorRow::choice(QStringLiteral("ENG_ITEM_FLAG"), QStringLiteral("工程项目"),
                                 {{QStringLiteral("Y"), QStringLiteral("是")}, {QStringLiteral("N"), QStringLiteral("否")}}),
        ui::InspectorRow::choice(QStringLiteral("ITEM_TYPE"), QStringLiteral("项目类别"),
                                 {{QStringLiteral("0"), QStringLiteral("材料")},
                                  {QStringLiteral("1"), QStringLiteral("半成品")},
                                  {QStringLiteral("2"), QStringLiteral("成品")}}),
        ui::InspectorRow::text(QStringLiteral("STATUS_CODE"), QStringLiteral("状态")),
    });
    ItemInfo->setReadOnly(true);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setWidget(ItemInfo);
    // Tab 0 must not have a layout yet, as Qt refuses a second one on the same widget. The scroll
    // area takes ownership of ItemInfo, and the layout gives the scroll area its parent.
    auto* infoLayout = new QVBoxLayout(PageControl1->widget(0));
    infoLayout->setContentsMargins(0, 0, 0, 0);
    infoLayout->addWidget(scroll);

    pages_ = RecTabs(*this, dm, ItemRecordTables(), PageControl1);
    // The record pages are tall: the window needs only the room of the page shown, and the
    // pages scroll in the room the window has, so that 退出 stays in sight.
    ui::FitToCurrentTab(*PageControl1);
    auto* pagesFrame = new QScrollArea;
    pagesFrame->setObjectName(QStringLiteral("PageControl1Frame"));
    pagesFrame->setWidgetResizable(true);
    pagesFrame->setFrameShape(QFrame::NoFrame);
    // replaceWidget returns the layout item of the replaced widget and leaves it to the caller, so
    // the delete frees that item and not PageControl1. The swap has to come before setWidget:
    // reparenting PageControl1 would take it out of the layout and leave nothing to replace.
    delete layout()->replaceWidget(PageControl1, pagesFrame);
    pagesFrame->setWidget(PageControl1);
    for (TRecordPage* page : pages_)
        guarded([page] { page->Open(); });
    connect(this, &basedata::TfrmSerach_CodeBase::currentItemChanged, this, [this] { FollowItem(); });
    // The connection reports later changes only, so the item that is already current is shown by a
    // direct call.
    FollowItem();
}

TfrmSerach_CodeBaseQltItems::~TfrmSerach_CodeBaseQltItems() = default;

TRecordPage* TfrmSerach_CodeBaseQltItems::Page(const QString& table) const
{
    return RecFind(pages_, table);
}

void TfrmSerach_CodeBaseQltItems::FollowItem()
{
    const int itemId = CurrentItemID();
    // found stays false when no item is current, when ReadCurrentItem returns false and when it
    // does not finish. The inspector is then bound to row -1 and the pages get owner 0 with an
    // empty text, so nothing of the previous item remains assigned.
    bool found = false;
    guarded([&] { found = itemId > 0 && ReadCurrentItem(item_); });
    if (found)
        ItemInfo->bindValues(0, [this](const QString& field) { return item_.value(0, field); });
    else
        ItemInfo->bindValues(-1, {});
    const QString code = found ? item_.value(0, QStringLiteral("CODE")).toString() : QString();
    for (TRecordPage* page : pages_)
        guarded([&] { page->SetOwner(found ? itemId : 0, code); });
}

void TfrmSerach_CodeBaseQltItems::closeEvent(QCloseEvent* event)
{
    // Entries are posted before the base decides about the event, so they are stored even if the
    // window then stays open.
    for (TRecordPage* page : pages_)
        page->PostPending();
    basedata::TfrmSerach_CodeBase::closeEvent(event);
}

} // namespace tarn::quality
