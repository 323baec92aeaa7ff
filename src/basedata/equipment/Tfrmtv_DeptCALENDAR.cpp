#include "basedata/equipment/Tfrmtv_DeptCALENDAR.h"
#include "basedata/RowNavigator.h"
#include "platform/db/Connection.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "shared/TdmUpdata.h"
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tarn::basedata {

namespace {

using C = ui::GridColumn;

C Editable(C column)
{
    column.editable = true;
    return column;
}

QList<C> TimeColumns(const QString& beginCaption, const QString& endCaption)
{
    return {C::text(QStringLiteral("BEGIN_HOUR"), beginCaption + QStringLiteral("(时)"), true),
            C::text(QStringLiteral("BEGIN_MINUTE"), beginCaption + QStringLiteral("(分)"), true),
            C::text(QStringLiteral("END_HOUR"), endCaption + QStringLiteral("(时)"), true),
            C::text(QStringLiteral("END_MINUTE"), endCaption + QStringLiteral("(分)"), true)};
}

} // namespace

Tfrmtv_DeptCALENDAR::Tfrmtv_DeptCALENDAR(TdmUpdata& dm, QWidget* parent) : Tfrmtv_DeptOnly(dm, parent), data_(dm)
{
    setObjectName(QStringLiteral("frmtv_DeptCALENDAR"));
    setWindowTitle(QStringLiteral("部门工作日历设置"));
    if (!Opened())
        return;
    guarded([this] { data_.Open(); });
    const bool canEdit = data_.CanEdit();
    tvDept->setToolTip(QStringLiteral("选择某个部门，为其定义工作日历，注意如果不定义，则取其上级部门的工作日历"));
    PageControl1->setTabText(0, QStringLiteral("日历设置"));
    TabSheet2 = new QWidget(PageControl1);
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet2, QStringLiteral("部门例外日程维护"));

    auto grid = [&](QWidget* parent, const char* name, ui::DataSetModel*& model, db::DataSet& rows, QList<C> columns,
                    const char* table) {
        model = new ui::DataSetModel(this);
        model->setDataSet(&rows);
        model->setColumns(std::move(columns));
        model->limitTo(dm.Data_01().columnFacts(), QString::fromLatin1(table));
        model->setReadOnly(!canEdit);
        ui::GridView* view = NewEditGrid(parent, name, model);
        view->setReadOnly(!canEdit);
        view->horizontalHeader()->setStretchLastSection(true);
        keepLayout(*view);
        return view;
    };
    auto navigator = [&](QWidget* parent, const char* name, ui::GridView* view, ui::DataSetModel* model,
                         db::DataSet& rows, RowNavigator::Actions actions) {
        auto* nav = new RowNavigator(*view, *model, rows, std::move(actions), parent);
        nav->setObjectName(QLatin1String(name));
        nav->setEnabled(canEdit);
        return nav;
    };

    // Calendars and their shifts.
    QList<C> calendarColumns{Editable(C::date(QStringLiteral("BEGIN_DATE"), QStringLiteral("开始日期"))),
                             Editable(C::date(QStringLiteral("END_DATE"), QStringLiteral("停用日期"))),
                             C::text(QStringLiteral("BUCKET_CYCLE"), QStringLiteral("周期天数"))};
    const char* days[][2] = {{"MONWORK", "周1"}, {"TUEWORK", "周2"},  {"WEDWORK", "周3"}, {"THURWORK", "周4"},
                             {"FRIWORK", "周5"}, {"SATWORK", "周6"}, {"SUNWORK", "周日"}};
    for (const auto& day : days)
        calendarColumns << C::flag(QString::fromLatin1(day[0]), QString::fromUtf8(day[1]), true);
    calendarColumns << C::flag(QStringLiteral("IS_CRP_STD"), QStringLiteral("排产及能力计算使用"), true)
                    << C::text(QStringLiteral("dayWorkHours"), QStringLiteral("日工作时数"))
                    << C::text(QStringLiteral("COMMENT"), QStringLiteral("说明"), true)
                    << C::flag(QStringLiteral("Has_Change_Other"), QStringLiteral("已经使用"));
    Grid1 = grid(TabSheet1, "Grid1", model1, data_.Calendars(), calendarColumns, TDeptCalendarData::CalendarTable);
    Grid1->setToolTip(QStringLiteral("天数表示每周工作几天，工作日要选择"));
    QList<C> shiftColumns{C::text(QStringLiteral("SEQ_NUM"), QStringLiteral("星期( )"), true)};
    shiftColumns << TimeColumns(QStringLiteral("开始工作时间"), QStringLiteral("结束工作时间"))
                 << C::text(QStringLiteral("WORKHOUR"), QStringLiteral("小时数"))
                 << C::text(QStringLiteral("COMMENT"), QStringLiteral("说明"), true);
    Grid2 = grid(TabSheet1, "Grid2", model2, data_.Shifts(), shiftColumns, TDeptCalendarData::ShiftTable);
    Grid2->setToolTip(QStringLiteral("如果上面选择了某天是工作日，则需要为其定义具体的工作时间"));

    RowNavigator::Actions calendarActions;
    calendarActions.insert = [this] { return data_.InsertCalendar(); };
    calendarActions.post = [this](int row) { return data_.PostCalendar(row); };
    calendarActions.remove = [this](int row) {
        if (!data_.DeleteCalendar(row))
            return false;
        QTimer::singleShot(0, this, [this] { wwDBNavigator2->Reload(0); });
        return true;
    };
    calendarActions.cancel = [this] { data_.Calendars().cancelUpdates(); };
    calendarActions.entered = [this](int row) {
        wwDBNavigator2->PostPending();
        data_.SelectCalendar(row);
        wwDBNavigator2->Reload(0);
        return true;
    };
    RowNavigator::Actions shiftActions;
    shiftActions.insert = [this] { return data_.InsertShift(); };
    shiftActions.post = [this](int row) { return data_.PostShift(row); };
    shiftActions.remove = [this](int row) { return data_.DeleteShift(row); };
    shiftActions.cancel = [this] { data_.Shifts().cancelUpdates(); };
    auto* page1 = new QVBoxLayout(TabSheet1);
    page1->setContentsMargins(2, 2, 2, 2);
    auto* split = new QSplitter(Qt::Vertical, TabSheet1);
    auto* top = new QWidget(split);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    Grid1->setParent(top);
    topLayout->addWidget(Grid1, 1);
    wwDBNavigator1 = navigator(top, "wwDBNavigator1", Grid1, model1, data_.Calendars(), calendarActions);
    topLayout->addWidget(wwDBNavigator1);
    auto* bottom = new QWidget(split);
    auto* bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    Grid2->setParent(bottom);
    bottomLayout->addWidget(Grid2, 1);
    wwDBNavigator2 = navigator(bottom, "wwDBNavigator2", Grid2, model2, data_.Shifts(), shiftActions);
    bottomLayout->addWidget(wwDBNavigator2);
    split->addWidget(top);
    split->addWidget(bottom);
    page1->addWidget(split);
    connect(model2, &ui::DataSetModel::rowEdited, this, &Tfrmtv_DeptCALENDAR::ShiftEdited);

    // Exceptions.
    QList<C> exceptionColumns{Editable(C::date(QStringLiteral("EXCEPTION_DATE"), QStringLiteral("例外日期"))),
                              C::choice(QStringLiteral("EXCEPTION_TYPE"), QStringLiteral("加班(选)"),
                                        {{QStringLiteral("+"), QStringLiteral("加班")}, {QStringLiteral("-"), QStringLiteral("休息")}},
                                        true)};
    exceptionColumns << TimeColumns(QStringLiteral("开始时间"), QStringLiteral("结束时间"))
                     << C::text(QStringLiteral("COMMENT"), QStringLiteral("说明"), true)
                     << C::flag(QStringLiteral("Has_Change_Other"), QStringLiteral("已经使用"));
    Grid3 = grid(TabSheet2, "Grid3", model3, data_.Exceptions(), exceptionColumns, TDeptCalendarData::ExceptionTable);
    RowNavigator::Actions exceptionActions;
    exceptionActions.insert = [this] { return data_.InsertException(); };
    exceptionActions.post = [this](int row) {
        if (!data_.PostException(row))
            return false;
        // The list was read again.
        QTimer::singleShot(0, this, [this] { wwDBNavigator3->Reload(std::max(0, Grid3->currentSourceRow())); });
        return true;
    };
    exceptionActions.remove = [this](int row) { return data_.DeleteException(row); };
    exceptionActions.cancel = [this] { data_.Exceptions().cancelUpdates(); };
    auto* page2 = new QVBoxLayout(TabSheet2);
    page2->setContentsMargins(2, 2, 2, 2);
    page2->addWidget(Grid3, 1);
    wwDBNavigator3 = navigator(TabSheet2, "wwDBNavigator3", Grid3, model3, data_.Exceptions(), exceptionActions);
    page2->addWidget(wwDBNavigator3);

    PageControl1->setCurrentIndex(0);
    wwDBNavigator1->Reload(0);
    wwDBNavigator2->Reload(0);
    wwDBNavigator3->Reload(0);
    Rescale();
}

Tfrmtv_DeptCALENDAR::~Tfrmtv_DeptCALENDAR() = default;

void Tfrmtv_DeptCALENDAR::ShiftEdited(int row, const QString& field)
{
    const QString f = field.toUpper();
    if (f == QLatin1String("BEGIN_HOUR"))
        data_.edtHourExit(row);
    else if (f == QLatin1String("END_HOUR"))
        data_.edtHourEExit(row);
    else if (f == QLatin1String("BEGIN_MINUTE") || f == QLatin1String("END_MINUTE"))
        data_.edtMinExit(row);
    else
        return;
    QTimer::singleShot(0, this, [this, row] { wwDBNavigator2->Reload(row); });
}

void Tfrmtv_DeptCALENDAR::tvDeptChange(const QModelIndex& node)
{
    Tfrmtv_DeptOnly::tvDeptChange(node);
    PageControl1->show();
    if (!node.isValid() || !wwDBNavigator1)
        return;
    for (RowNavigator* nav : {wwDBNavigator1, wwDBNavigator2, wwDBNavigator3})
        nav->PostPending();
    guarded([this] { data_.tvDeptChange(SelectedDeptID()); });
    for (RowNavigator* nav : {wwDBNavigator1, wwDBNavigator2, wwDBNavigator3})
        nav->Reload(0);
}

void Tfrmtv_DeptCALENDAR::FormClose(QCloseEvent* event)
{
    Tfrmtv_DeptOnly::FormClose(event);
    if (!wwDBNavigator1)
        return;
    for (RowNavigator* nav : {wwDBNavigator1, wwDBNavigator2, wwDBNavigator3})
        nav->PostPending();
    guarded([this] { data_.FormClose(); });
}

} // namespace tarn::basedata
