/*
 * Edits the work calendars of a department, the shifts of the current calendar and the
 * department's dated exceptions. The constructor binds three grids to the data sets of data_, each
 * through a model that checks typed values and a set of row callbacks that pass inserts, posts and
 * deletes on to data_. Entering a calendar row writes the pending shift, selects the calendar and
 * reloads the shifts; a change of department does the same for all three grids. The navigators
 * stay null when the window could not be opened, which is why later handlers test wwDBNavigator1
 * first.
 */
#include "basedata/equipment/Tfrmtv_DeptCALENDAR.h"
#include "platform/ui/RowNavigator.h"
#include "platform/db/Connection.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "shared/TdmUpdata.h"
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tarn::basedata {

namespace {

using GridCol = ui::GridColumn;

// Works on its own copy of the column, so a date column can be made and switched to editable
// within one list expression.
GridCol Editable(GridCol column)
{
    column.editable = true;
    return column;
}

// Shared by the shift and exception grids, which differ only in captions: "开始时间" becomes "开始时间(时)"
// and "开始时间(分)". The field names are the ones ShiftEdited compares with, so a rename has to be
// made in both places.
QList<GridCol> TimeColumns(const QString& beginCaption, const QString& endCaption)
{
    return {GridCol::text(QStringLiteral("BEGIN_HOUR"), beginCaption + QStringLiteral("(时)"), true),
            GridCol::text(QStringLiteral("BEGIN_MINUTE"), beginCaption + QStringLiteral("(分)"), true),
            GridCol::text(QStringLiteral("END_HOUR"), endCaption + QStringLiteral("(时)"), true),
            GridCol::text(QStringLiteral("END_MINUTE"), endCaption + QStringLiteral("(分)"), true)};
}

// A grid of the window: a weekday, hour or minute out of its range is refused as it is typed,
// said, its editor kept with the text for the operator to correct (a close or another action
// ending the typing stops there).
class CalendarTimeModel : public ui::DataSetModel {
public:
    CalendarTimeModel(const TDeptCalendarData& data, QObject* parent) : ui::DataSetModel(parent), data_(data) {}

    // The check comes before the base class stores anything, so a refused value does not reach the
    // data set. Other roles and cells that are not editable skip the check and are left to the
    // base class.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override
    {
        if (role == Qt::EditRole && (flags(index) & Qt::ItemIsEditable)
            && !data_.AcceptTimeCell(columns().at(index.column()).field, value)) {
            // Without a grid the value is still refused; only the step that keeps the editor open
            // is left out.
            if (grid)
                grid->refuseTyped();
            return false;
        }
        return ui::DataSetModel::setData(index, value, role);
    }

    // Set once the editor is built, since the grid is made from the model and cannot exist before
    // it. The QPointer becomes null by itself if the grid is destroyed first.
    QPointer<ui::GridView> grid;

private:
    const TDeptCalendarData& data_;
};

} // namespace

Tfrmtv_DeptCALENDAR::Tfrmtv_DeptCALENDAR(TdmUpdata& dm, QWidget* parent) : Tfrmtv_DeptOnly(dm, parent), data_(dm)
{
    setObjectName(QStringLiteral("frmtv_DeptCALENDAR"));
    setWindowTitle(QStringLiteral("部门工作日历设置"));
    // Leaves the grids, models and navigators null, so whatever runs later must not assume they
    // exist.
    if (!Opened())
        return;
    // Opened before the edit right is read and before the grids are bound to the data sets.
    guarded([this] { data_.Open(); });
    const bool canEdit = data_.CanEdit();
    tvDept->setToolTip(QStringLiteral("选择某个部门，为其定义工作日历，注意如果不定义，则取其上级部门的工作日历"));
    PageControl1->setTabText(0, QStringLiteral("日历设置"));
    TabSheet2 = new QWidget(PageControl1);
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet2, QStringLiteral("部门例外日程维护"));

    // A grid of one data set with its navigator under it, in a holder of its own.
    auto editor = [&](QWidget* holder, const char* gridName, ui::DataSetModel*& model, db::DataSet& rows,
                      QList<GridCol> columns, const char* table, std::unique_ptr<ui::DataSetRows> actions,
                      const char* navigatorName) {
        auto* times = new CalendarTimeModel(data_, this);
        // model is a reference to one of the window's members, so model1, model2 or model3 is set
        // here for the code that follows, such as the connect on model2.
        model = times;
        model->setDataSet(&rows);
        model->setColumns(std::move(columns));
        model->limitTo(dm.Data_01().columnFacts(), QString::fromLatin1(table));
        const ui::RowEditor e = ui::NewRowEditor(holder, gridName, model, std::move(actions), navigatorName);
        times->grid = e.grid;
        e.setEditable(canEdit);
        e.grid->horizontalHeader()->setStretchLastSection(true);
        keepLayout(*e.grid);
        auto* layout = new QVBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        e.addTo(layout, ui::NavigatorAt::Below);
        return e;
    };

    // Calendars and their shifts.
    QList<GridCol> calendarColumns{Editable(GridCol::date(QStringLiteral("BEGIN_DATE"), QStringLiteral("开始日期"))),
                             Editable(GridCol::date(QStringLiteral("END_DATE"), QStringLiteral("停用日期"))),
                             GridCol::text(QStringLiteral("BUCKET_CYCLE"), QStringLiteral("周期天数"))};
    // Field and caption of each weekday; the order here is the order of the columns in the grid.
    const char* days[][2] = {{"MONWORK", "周1"}, {"TUEWORK", "周2"},  {"WEDWORK", "周3"}, {"THURWORK", "周4"},
                             {"FRIWORK", "周5"}, {"SATWORK", "周6"}, {"SUNWORK", "周日"}};
    for (const auto& day : days)
        calendarColumns << GridCol::flag(QString::fromLatin1(day[0]), QString::fromUtf8(day[1]), true);
    calendarColumns << GridCol::flag(QStringLiteral("IS_CRP_STD"), QStringLiteral("排产及能力计算使用"), true)
                    << GridCol::text(QStringLiteral("dayWorkHours"), QStringLiteral("日工作时数"))
                    << GridCol::text(QStringLiteral("COMMENT"), QStringLiteral("说明"), true)
                    << GridCol::flag(QStringLiteral("Has_Change_Other"), QStringLiteral("已经使用"));
    QList<GridCol> shiftColumns{GridCol::text(QStringLiteral("SEQ_NUM"), QStringLiteral("星期( )"), true)};
    shiftColumns << TimeColumns(QStringLiteral("开始工作时间"), QStringLiteral("结束工作时间"))
                 << GridCol::text(QStringLiteral("WORKHOUR"), QStringLiteral("小时数"))
                 << GridCol::text(QStringLiteral("COMMENT"), QStringLiteral("说明"), true);

    auto calendarActions = std::make_unique<ui::DataSetRows>(&data_.Calendars());
    // The callbacks use wwDBNavigator2, which is built further down; this works because they read
    // the member when they run, not when they are made.
    calendarActions->onInsert = [this] { return data_.InsertCalendar(); };
    calendarActions->onPost = [this](int row) { return data_.PostCalendar(row); };
    calendarActions->onDelete = [this](int row) {
        if (!data_.DeleteCalendar(row))
            return false;
        // Put off to the next turn of the event loop, so the delete has returned to its caller
        // before the shift grid is reloaded. With this as context, the call is dropped if the
        // window has gone by then.
        QTimer::singleShot(0, this, [this] { wwDBNavigator2->Reload(0); });
        return true;
    };
    calendarActions->onCancel = [this] { data_.Calendars().cancelUpdates(); };
    calendarActions->onEnter = [this](int row) {
        // The order matters: the pending shift is written while its own calendar is still the
        // selected one, then the selection moves, then the grid shows the new calendar's shifts.
        // Selecting first would post the shift after data_ had gone on to another calendar.
        wwDBNavigator2->PostPending();
        data_.SelectCalendar(row);
        wwDBNavigator2->Reload(0);
        return true;
    };
    auto shiftActions = std::make_unique<ui::DataSetRows>(&data_.Shifts());
    shiftActions->onInsert = [this] { return data_.InsertShift(); };
    shiftActions->onPost = [this](int row) { return data_.PostShift(row); };
    shiftActions->onDelete = [this](int row) { return data_.DeleteShift(row); };
    shiftActions->onCancel = [this] { data_.Shifts().cancelUpdates(); };
    auto* page1 = new QVBoxLayout(TabSheet1);
    page1->setContentsMargins(2, 2, 2, 2);
    auto* split = new QSplitter(Qt::Vertical, TabSheet1);
    const ui::RowEditor calendars = editor(new QWidget(split), "Grid1", model1, data_.Calendars(), calendarColumns,
                                           TDeptCalendarData::CalendarTable, std::move(calendarActions), "wwDBNavigator1");
    Grid1 = calendars.grid;
    wwDBNavigator1 = calendars.navigator;
    Grid1->setToolTip(QStringLiteral("天数表示每周工作几天，工作日要选择"));
    const ui::RowEditor shifts = editor(new QWidget(split), "Grid2", model2, data_.Shifts(), shiftColumns,
                                        TDeptCalendarData::ShiftTable, std::move(shiftActions), "wwDBNavigator2");
    Grid2 = shifts.grid;
    wwDBNavigator2 = shifts.navigator;
    Grid2->setToolTip(QStringLiteral("如果上面选择了某天是工作日，则需要为其定义具体的工作时间"));
    page1->addWidget(split);
    // model2 has been set by the editor call above; connecting any earlier would use a null
    // pointer.
    connect(model2, &ui::DataSetModel::rowEdited, this, &Tfrmtv_DeptCALENDAR::ShiftEdited);

    // Exceptions.
    QList<GridCol> exceptionColumns{Editable(GridCol::date(QStringLiteral("EXCEPTION_DATE"), QStringLiteral("例外日期"))),
                              GridCol::choice(QStringLiteral("EXCEPTION_TYPE"), QStringLiteral("加班(选)"),
                                        {{QStringLiteral("+"), QStringLiteral("加班")}, {QStringLiteral("-"), QStringLiteral("休息")}},
                                        true)};
    exceptionColumns << TimeColumns(QStringLiteral("开始时间"), QStringLiteral("结束时间"))
                     << GridCol::text(QStringLiteral("COMMENT"), QStringLiteral("说明"), true)
                     << GridCol::flag(QStringLiteral("Has_Change_Other"), QStringLiteral("已经使用"));
    auto exceptionActions = std::make_unique<ui::DataSetRows>(&data_.Exceptions());
    exceptionActions->onInsert = [this] { return data_.InsertException(); };
    // A refused post returns at once and leaves the grid as it is. After a successful one the
    // reload is deferred until the post has returned, and max turns the -1 of a grid without a
    // current row into row 0.
    exceptionActions->onPost = [this](int row) {
        if (!data_.PostException(row))
            return false;
        // The list was read again.
        QTimer::singleShot(0, this, [this] { wwDBNavigator3->Reload(std::max(0, Grid3->currentSourceRow())); });
        return true;
    };
    exceptionActions->onDelete = [this](int row) { return data_.DeleteException(row); };
    exceptionActions->onCancel = [this] { data_.Exceptions().cancelUpdates(); };
    auto* exceptions = new QWidget(TabSheet2);
    auto* page2 = new QVBoxLayout(TabSheet2);
    page2->setContentsMargins(2, 2, 2, 2);
    page2->addWidget(exceptions);
    const ui::RowEditor exceptionEditor = editor(exceptions, "Grid3", model3, data_.Exceptions(), exceptionColumns,
                                                 TDeptCalendarData::ExceptionTable, std::move(exceptionActions),
                                                 "wwDBNavigator3");
    Grid3 = exceptionEditor.grid;
    wwDBNavigator3 = exceptionEditor.navigator;

    PageControl1->setCurrentIndex(0);
    // The first fill waits until all three navigators exist, because the calendar callbacks reach
    // across to the shift navigator.
    wwDBNavigator1->Reload(0);
    wwDBNavigator2->Reload(0);
    wwDBNavigator3->Reload(0);
    Rescale();
}

Tfrmtv_DeptCALENDAR::~Tfrmtv_DeptCALENDAR() = default;

void Tfrmtv_DeptCALENDAR::ShiftEdited(int row, const QString& field)
{
    // Upper case makes the comparison independent of how the field name is written. Each hour has
    // its own handler and both minutes share one; an edit of another field, such as COMMENT,
    // returns without a reload.
    const QString f = field.toUpper();
    if (f == QLatin1String("BEGIN_HOUR"))
        data_.edtHourExit(row);
    else if (f == QLatin1String("END_HOUR"))
        data_.edtHourEExit(row);
    else if (f == QLatin1String("BEGIN_MINUTE") || f == QLatin1String("END_MINUTE"))
        data_.edtMinExit(row);
    else
        return;
    // Deferred so that the edit that raised the signal can finish first; the same row is asked for
    // again, so the operator stays on the shift being typed.
    QTimer::singleShot(0, this, [this, row] { wwDBNavigator2->Reload(row); });
}

void Tfrmtv_DeptCALENDAR::tvDeptChange(const QModelIndex& node)
{
    Tfrmtv_DeptOnly::tvDeptChange(node);
    PageControl1->show();
    // The page is shown even so, but without a valid node or without navigators there is nothing
    // to write or read.
    if (!node.isValid() || !wwDBNavigator1)
        return;
    // All three grids are written before data_ changes department, as their pending rows belong to
    // the old one. Only then are they filled again, each from its first row.
    for (ui::RowNavigator* nav : {wwDBNavigator1, wwDBNavigator2, wwDBNavigator3})
        nav->PostPending();
    guarded([this] { data_.tvDeptChange(SelectedDeptID()); });
    for (ui::RowNavigator* nav : {wwDBNavigator1, wwDBNavigator2, wwDBNavigator3})
        nav->Reload(0);
}

void Tfrmtv_DeptCALENDAR::FormClose()
{
    // The rows were saved by the close (a refusal kept the window open, said).
    if (wwDBNavigator1)
        guarded([this] { data_.FormClose(); });
}

} // namespace tarn::basedata
