/*
 * Runs the process master window: one editable grid over data_.cdsTech(), the equipment of the
 * current process below it, the automatic update and the import dialog. Entering a row loads its
 * equipment, and edits of unit, department or vendor go on to data_. The update works on its own
 * run while LockForRun keeps the list closed to edits, and its end unlocks and reloads the list. A
 * close passes through holdsClose, hasUnsavedWork, keptOnClose and closeEvent, which look at the
 * same three things: a run still going, a pending row and changed processes that are in use.
 */
#include "basedata/routings/TfrmTechnics.h"
#include "platform/db/Transaction.h"
#include "platform/ui/NavigatorRows.h"
#include "platform/ui/RowNavigator.h"
#include "basedata/routings/TfrmCostom_Vendor_LoadIn.h"
#include "platform/db/Connection.h"
#include "platform/os/Operator.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LongRun.h"
#include "shared/FormKit.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QItemSelectionModel>
#include <algorithm>
#include <atomic>
#include <memory>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace tarn::basedata {

namespace {

using Choices = QList<QPair<QString, QString>>;

} // namespace

TfrmTechnics::TfrmTechnics(TdmUpdata& dm, QWidget* parent)
    : ui::KitForm(FormContextOf(dm), parent), dm_(dm), data_(dm)
{
    // FormCreate works on dm_ and data_, which the initializer list has set up by now.
    FormCreate();
}

TfrmTechnics::~TfrmTechnics() = default;

void TfrmTechnics::FormCreate()
{
    setObjectName(QStringLiteral("frmTechnics"));
    setWindowTitle(QStringLiteral("工艺定义"));
    guarded([this] { data_.Open(); });
    const bool canEdit = data_.CanEdit();

    Choices depts, vendors;
    // Both lists are read once, in one step, for the life of the window. If the departments fail,
    // the vendors are not asked for and both pickers stay empty.
    guarded([&] {
        depts = data_.DeptChoices();
        vendors = data_.VendorChoices();
    });
    // Field names are plain Latin text while the captions are Chinese, hence the two conversions.
    // A column is editable unless false is passed, as for the two name columns shown beside their
    // codes.
    const auto t = [](const char* field, const char* caption, bool editable = true) {
        return ui::GridColumn::text(QString::fromLatin1(field), QString::fromUtf8(caption), editable);
    };
    ui::GridColumn secrecy = ui::GridColumn::flag(QStringLiteral("SecrecyTECH"), QStringLiteral("保密"), true);
    // An unticked cell gets a null string in place of the flag's usual unticked value.
    secrecy.unchecked = QString();
    QList<ui::GridColumn> columns{
        t("CODE", "编码"),
        t("NAME", "名称"),
        ui::GridColumn::choice(QStringLiteral("UNIT_NAME"), QStringLiteral("单位"),
                               {{QStringLiteral("SEC/PCS"), QStringLiteral("SEC/PCS")},
                                {QStringLiteral("SEC/KG"), QStringLiteral("SEC/KG")}},
                               true),
        t("TechFlowMinite", "工序准备（分钟）"),
        t("QUANTITY", "单件加工时间(秒)"),
        t("WIP_SameNum", "同时加工数量"),
        t("Man_PRICE", "人工（元）"),
        t("MAKE_PRICE", "其他（元）"),
        t("HourPrice", "参考成本"),
        t("BASE_NUM", "计算基数"),
        ui::GridColumn::flag(QStringLiteral("chokepoint"), QStringLiteral("瓶颈"), true),
        secrecy,
        ui::GridColumn::choice(QStringLiteral("OUTMES"), QStringLiteral("MES"),
                               {{QStringLiteral("Y"), QStringLiteral("Y")}, {QStringLiteral("N"), QStringLiteral("N")}}, true),
        ui::GridColumn::choice(QStringLiteral("techType"), QStringLiteral("类型"),
                               {{QString(), QString()}, {QStringLiteral("S"), QStringLiteral("S")}}, true),
        ui::GridColumn::choice(QStringLiteral("dept_code"), QStringLiteral("所属部门"), depts, true),
        t("dept_name", "部门名称", false),
        ui::GridColumn::choice(QStringLiteral("VendorCode"), QStringLiteral("外协商编码"), vendors, true),
        t("VendorName", "外协商名称", false),
        t("MinHours", "最少小时数"),
        t("SingleMinute", "单件分钟数"),
        t("taxUnitPrice", "含税单价"),
        t("DESCRIPTION", "说明"),
    };
    // Without this parameter the five outsourcing columns are taken out before the model sees the
    // list: 22 columns become 17, and DESCRIPTION moves from 21 to 16. Later code therefore finds
    // columns by field.
    if (!dm_.GlobalParams().GetSys104015()) {
        const QStringList outsourcing{QStringLiteral("VendorCode"), QStringLiteral("VendorName"), QStringLiteral("MinHours"),
                                      QStringLiteral("SingleMinute"), QStringLiteral("taxUnitPrice")};
        columns.erase(std::remove_if(columns.begin(), columns.end(),
                                     [&](const ui::GridColumn& c) { return outsourcing.contains(c.field); }),
                      columns.end());
    }
    techModel = new ui::DataSetModel(this);
    techModel->setDataSet(&data_.cdsTech());
    techModel->setColumns(columns);
    // With no connection in the form context the limits are left out and the columns work without
    // them.
    if (context().conn)
        techModel->limitTo(context().conn->columnFacts(), QString::fromLatin1(TTechnicsData::Table));
    auto actions = ui::RowsActingOn(data_.cdsTech(), data_, &TTechnicsData::Insert, &TTechnicsData::Post,
                                    &TTechnicsData::Delete, &TTechnicsData::Cancel);
    // The answer is true whatever happens to the equipment, so a failed load does not keep the
    // cursor from moving. The call also uses equipModel, which is created further down, so no row
    // may be entered until then.
    actions->onEnter = [this](int row) {
        cdsTechAfterScroll(row);
        return true;
    };
    const ui::RowEditor editor = ui::NewRowEditor(this, "Grid1", techModel, std::move(actions), "DBNavigator1");
    editor.setEditable(canEdit);
    Grid1 = editor.grid;
    DBNavigator1 = editor.navigator;
    // None of the three grouped fields is among the removable outsourcing columns, so these
    // lookups find their column whichever way the parameter is set.
    Grid1->setColumnGroups({{QStringLiteral("销售报价"), {techModel->columnOf(QStringLiteral("HourPrice"))}},
                            {QStringLiteral("加工件数的"), {techModel->columnOf(QStringLiteral("BASE_NUM"))}},
                            {QStringLiteral("外部"), {techModel->columnOf(QStringLiteral("OUTMES"))}}});
    keepLayout(*Grid1);
    connect(techModel, &ui::DataSetModel::rowEdited, this, &TfrmTechnics::Grid1Edited);

    equipModel = new ui::DataSetModel(this);
    equipModel->setDataSet(&data_.Equipment());
    equipModel->setColumns({t("CODE", "设备编码", false), t("NAME", "设备名称", false), t("Use_State", "使用状态", false),
                            t("QUANTITY", "加工能力", false), t("AllotNum", "分配比例", false),
                            t("DESCRIPTION", "描述", false)});
    equipModel->setReadOnly(true);
    Grid2 = ui::NewEditGrid(this, "Grid2", equipModel);
    Grid2->setReadOnly(true);
    keepLayout(*Grid2);

    BitBtn1 = new QPushButton(QStringLiteral("自动更新"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setToolTip(QStringLiteral("更新工程BOM及产品BOM中的人工成本、其它成本及小时成本"));
    BitBtn1->setEnabled(canEdit);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmTechnics::BitBtn1Click);
    // The run is given the connection parameters and not the window's connection, so its work
    // stays apart from what the window has open.
    autoUpdateRun = new ui::LongRun(this, dm_.Data_01().params(), &dm_.Op());
    BitBtn2 = new QPushButton(QStringLiteral("导入工艺"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setEnabled(canEdit);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmTechnics::BitBtn2Click);

    // The hints of the unit and base columns (Grid1CellChanged).
    connect(Grid1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        // The hint starts empty, so moving to a column without one clears the tooltip of the
        // column before.
        QString hint;
        if (current.column() == techModel->columnOf(QStringLiteral("UNIT_NAME")))
            hint = dm_.GetMsg(QStringLiteral("frmBomBase"), QStringLiteral("MSG77"));
        else if (current.column() == techModel->columnOf(QStringLiteral("BASE_NUM")))
            hint = dm_.GetMsg(QStringLiteral("frmBomBase"), QStringLiteral("MSG78"));
        Grid1->setToolTip(hint);
    });

    auto* bar = new QHBoxLayout;
    bar->addWidget(DBNavigator1);
    bar->addWidget(BitBtn1);
    bar->addWidget(BitBtn2);
    bar->addStretch(1);
    auto* equipment = new QGroupBox(QStringLiteral("可加工设备"), this);
    auto* equipmentLayout = new QVBoxLayout(equipment);
    equipmentLayout->addWidget(Grid2);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(Grid1);
    splitter->addWidget(equipment);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(splitter);
    resize(1000, 600);
    // The first row is made current only now, when equipModel exists for the load that entering a
    // row brings. An empty list has no row to select.
    if (data_.cdsTech().rowCount() > 0)
        Grid1->setCurrentSourceRow(0);
    Rescale();
    CenterOnScreen();
}

void TfrmTechnics::cdsTechAfterScroll(int row)
{
    // A row outside the list, such as -1 or any row of an empty list, gives an empty code. The
    // load is still called with it, so that the equipment of the previous process is not simply
    // left standing.
    const QString code = row >= 0 && row < data_.cdsTech().rowCount()
                             ? data_.cdsTech().value(row, QStringLiteral("CODE")).toString()
                             : QString();
    guarded([&] { data_.LoadEquipment(code); });
    // The reload stands outside guarded, so the grid shows what the data set holds even when the
    // load failed.
    equipModel->reload();
}

void TfrmTechnics::Grid1Edited(int row, const QString& field)
{
    // The typed value is already in the data set and is read back from there. Fields other than
    // these three need no further work.
    const QString value = data_.cdsTech().value(row, field).toString();
    guarded([&] {
        if (field.compare(QLatin1String("UNIT_NAME"), Qt::CaseInsensitive) == 0)
            data_.SetUnit(row, value);
        else if (field.compare(QLatin1String("dept_code"), Qt::CaseInsensitive) == 0)
            data_.SetDept(row, value);
        else if (field.compare(QLatin1String("VendorCode"), Qt::CaseInsensitive) == 0)
            data_.SetVendor(row, value);
    });
    // The setters change the data set and not the model, so the grid is told to repaint cells they
    // may have filled.
    Grid1->viewport()->update();
}

void TfrmTechnics::BitBtn1Click()
{
    // A row being edited is saved first (or the run does not start): the list is read again
    // when the run ends.
    if (!data_.CanEdit() || autoUpdateRun->isRunning() || !DBNavigator1->PostPending())
        return;
    // The codes and the cost setting are fetched here and copied into the job. The worker then
    // needs neither data_ nor dm_, which belong to the window.
    const QStringList codes = data_.BeginAutoUpdate();
    const bool writeCosts = dm_.GlobalParams().GetSys104170();
    // The count outlives this function, since the result callback and the finished handler share
    // it. It stays 0 unless the callback has set it.
    auto updated = std::make_shared<int>(0);
    const bool started = autoUpdateRun->start<int>(
        QStringLiteral("自动更新"), ui::RunAccess::Write,
        [codes, writeCosts](ui::RunContext& ctx) {
            // All processes or none: a cancel or a failure leaves every copy as it was.
            db::Transaction tx(ctx.conn());
            int done = 0;
            for (const QString& code : codes) {
                // Progress counts finished processes: with three codes it reports 0, 1 and 2 of 3
                // in the loop and 3 of 3 after it. The cancel check comes before the write, so no
                // further process is begun once a cancel is seen.
                ctx.progress(done, codes.size());
                ctx.throwIfCancelled();
                ctx.note(code);
                TTechnicsData::UpdateProcess(ctx.conn(), code, writeCosts);
                ++done;
            }
            ctx.progress(done, codes.size());
            // This is the last point at which a cancel still undoes everything; after the commit
            // the update stands.
            ctx.throwIfCancelled();
            tx.commit();
            return done;
        },
        [updated](int& done) { *updated = done; });
    // A run that did not start must not lock the list, because no finished signal would come to
    // unlock it.
    if (!started)
        return;
    LockForRun(true);
    // Done, failed (shown by the run) or cancelled: the list shows what is stored.
    connect(autoUpdateRun, &ui::LongRun::finished, this, [this, updated] {
        // The handler is connected for one run only. Otherwise a second run would also call the
        // first one's handler with its old count. EndAutoUpdate comes before Reload so that the
        // navigator shows the list as data_ has left it.
        LockForRun(false);
        data_.EndAutoUpdate(*updated);
        DBNavigator1->Reload(0);
    }, Qt::SingleShotConnection);
}

// While the update runs on the worker nothing of the list is edited, saved or imported on the
// window's connection: the list is read again at its end.
void TfrmTechnics::LockForRun(bool running)
{
    // The end of a run gives back only what the edit right allows: without the right the list
    // stays read-only whether a run is going or not.
    const bool editable = data_.CanEdit() && !running;
    techModel->setReadOnly(!editable);
    Grid1->setReadOnly(!editable);
    for (QWidget* w : std::initializer_list<QWidget*>{DBNavigator1, BitBtn1, BitBtn2})
        w->setEnabled(editable);
}

void TfrmTechnics::BitBtn2Click()
{
    // A row being edited is saved first, and one that cannot be saved stops the import, because
    // the dialog reads the same process list again.
    if (!data_.CanEdit() || !DBNavigator1->PostPending())
        return;
    TfrmCostom_Vendor_LoadIn dialog(dm_, &data_, this);
    dialog.setWindowTitle(dm_.GetMsg(QString::fromLatin1(TTechnicsData::Section), QStringLiteral("MSG03")));
    dialog.ShowImportPage(1);
    dialog.exec();
    // The reload does not depend on how the dialog was closed, since processes may have been
    // imported before it was.
    DBNavigator1->Reload(0);
}

bool TfrmTechnics::holdsClose(QString* why)
{
    // True means that the window may not close. The run is asked about first, because while it
    // goes on the list is locked and there is nothing to save.
    if (heldWhileRunning(autoUpdateRun->isRunning(), why))
        return true;
    // The close saves the row being edited: one it would refuse is said now, before anything
    // else closes.
    if (!data_.CanEdit())
        return false;
    // Typing is ended before the pending row is looked for, so that a value still in the cell
    // editor counts as part of the row.
    if (!endTypingToClose())
        return true;
    // A negative number means that no row is pending. Postable only tests the row here; the saving
    // is left to closeEvent.
    const int row = ui::PendingRow(data_.cdsTech());
    return row >= 0 && !data_.Postable(row, why);
}

bool TfrmTechnics::hasUnsavedWork()
{
    // Changed processes count even without the edit right. Typed text and a pending row count only
    // with it, since closeEvent saves nothing otherwise.
    return data_.UsedProcessChanged() || (data_.CanEdit() && (hasTypedCell() || ui::PendingRow(data_.cdsTech()) >= 0));
}

QString TfrmTechnics::keptOnClose()
{
    // The conditions are the two of hasUnsavedWork and must change together with them, or a close
    // would ask without naming a reason. When both hold, the two sentences are joined with nothing
    // between them.
    QStringList kept;
    if (data_.CanEdit() && (hasTypedCell() || ui::PendingRow(data_.cdsTech()) >= 0))
        kept << kitMessage(QStringLiteral("MSG16"), QStringLiteral("已输入的内容将保存。"));
    if (data_.UsedProcessChanged())
        kept << dm_.GetMsg(QString::fromLatin1(TTechnicsData::Section), QStringLiteral("MSG10"));
    return kept.join(QString());
}

void TfrmTechnics::closeEvent(QCloseEvent* event)
{
    if (autoUpdateRun->isRunning()) {
        event->ignore();
        return;
    }
    // The row is saved before UsedProcessChanged is read below, so a change brought by this very
    // save is still asked about. A failed save keeps the window open with the row in it.
    if (data_.CanEdit() && !DBNavigator1->PostPending()) {
        event->ignore();
        return;
    }
    // As the program ends its question has named the copies left old (keptOnClose).
    if (data_.UsedProcessChanged() && !dropsWorkOnClose()
        && !op().confirm(dm_.GetMsg(QString::fromLatin1(TTechnicsData::Section), QStringLiteral("MSG02")), windowTitle())) {
        // Answering No keeps only the window open; a row saved above stays saved.
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace tarn::basedata
