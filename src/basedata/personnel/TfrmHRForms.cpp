/*
 * Builds three forms, each over a data object it owns as data_: two lists edited in a grid through
 * a row navigator, and one read-only query. The constructors open the data inside guarded and give
 * the model the address of the rows held by data_, so a grid shows what that object held at the
 * last reload. In the code list form a single grid serves every page: a page change first selects
 * the other list in the data object, then moves the panel and reloads.
 */
#include "basedata/personnel/TfrmHRForms.h"
#include "platform/ui/RowNavigator.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "shared/FormKit.h"
#include <QBoxLayout>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>

namespace tarn::basedata {

namespace {

// The button is made a child of parent explicitly because bar may not belong to a widget yet: the
// code list form fills its bar before adding it to the panel. Since name is read as Latin-1, it
// should stay plain ASCII.
QPushButton* Button(QWidget* parent, QBoxLayout* bar, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    bar->addWidget(b);
    return b;
}

// The grid of a list of the form and its navigator: the columns held to their table's sizes,
// the layout kept, read-only without the edit right.
ui::RowEditor HREditor(ui::KitForm& form, QWidget* parent, ui::DataSetModel* model, THRRowsData& data,
                       QList<ui::GridColumn> columns, const QString& table, bool canEdit)
{
    model->setDataSet(&data.Rows());
    model->setColumns(std::move(columns));
    // The column sizes come from the connection, so without one this step is skipped and the
    // columns keep whatever the caller gave them.
    if (form.context().conn)
        model->limitTo(form.context().conn->columnFacts(), table);
    const ui::RowEditor editor = ui::NewRowEditor(parent, "Grid1", model, data, "DBNavigator1");
    editor.setEditable(canEdit);
    editor.grid->horizontalHeader()->setStretchLastSection(true);
    form.keepLayout(*editor.grid);
    return editor;
}

} // namespace

// --- 人事部门信息 -------------------------------------------------------------------------------

TfrmHR_dept::TfrmHR_dept(TdmUpdata& dm, QWidget* parent) : ui::KitForm(FormContextOf(dm), parent), data_(dm)
{
    setObjectName(QStringLiteral("frmHR_dept"));
    setWindowTitle(QStringLiteral("人事部门信息"));
    // Opening comes before HREditor attaches the rows; the Reload at the end of the constructor
    // then brings them into the finished grid.
    guarded([this] { data_.Open(); });
    // Read once and passed on to the grid, so a right that changes while the form is open is not
    // taken up until the form is built again.
    const bool canEdit = data_.CanEdit();

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    auto* bar = new QHBoxLayout;
    outer->addLayout(bar);
    model = new ui::DataSetModel(this);
    const ui::RowEditor editor = HREditor(*this, this, model, data_,
                     {ui::GridColumn::text(QStringLiteral("CODE"), QStringLiteral("部门编号"), true),
                      ui::GridColumn::text(QStringLiteral("NAME"), QStringLiteral("部门名称"), true),
                      ui::GridColumn::text(QStringLiteral("DEPT_DEGREE"), QStringLiteral("级别"), true),
                      ui::GridColumn::text(QStringLiteral("DEPT_MANAGER"), QStringLiteral("管理人员"), true),
                      ui::GridColumn::text(QStringLiteral("DEPT_assistant"), QStringLiteral("部门文员"), true),
                      ui::GridColumn::text(QStringLiteral("OutKmCode"), QStringLiteral("外部财务系统核算编号"), true),
                      ui::GridColumn::text(QStringLiteral("DEPT_FUNCTION"), QStringLiteral("部门职责"), true),
                      ui::GridColumn::text(QStringLiteral("COMMENTS"), QStringLiteral("说明"), true),
                      ui::GridColumn::text(QStringLiteral("DEPT_PLACE"), QStringLiteral("地点"), true)},
                     QString::fromLatin1(THRDeptData::Table), canEdit);
    Grid1 = editor.grid;
    DBNavigator1 = editor.navigator;
    outer->addWidget(Grid1, 1);
    bar->addWidget(DBNavigator1, 1);
    btnClose = Button(this, bar, "btnClose", QStringLiteral("关闭"));
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);

    DBNavigator1->Reload(0);
    resize(860, 480);
    Rescale();
}

// Nothing is deleted by hand: the button, the model and the layouts hang below the form in Qt's
// object tree and go with it.
TfrmHR_dept::~TfrmHR_dept() = default;

// --- 人事代码维护 -------------------------------------------------------------------------------

TfrmHROTHINF::TfrmHROTHINF(TdmUpdata& dm, QWidget* parent) : ui::KitForm(FormContextOf(dm), parent), data_(dm)
{
    setObjectName(QStringLiteral("frmHROTHINF"));
    setWindowTitle(QStringLiteral("人事代码维护"));
    guarded([this] { data_.Open(); });
    const bool canEdit = data_.CanEdit();

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    outer->addWidget(PageControl1, 1);
    int n = 0;
    // The order is part of the logic, since PageControl1Change turns a page's position into a list
    // number. The captions are narrow strings read with fromUtf8, so the compiler must emit them
    // as UTF-8.
    for (const char* caption : {"学历", "分部维护", "分组维护", "职位", "级别", "宿舍"}) {
        auto* page = new QWidget(PageControl1);
        page->setObjectName(QStringLiteral("TabSheet%1").arg(++n));
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(2, 2, 2, 2);
        PageControl1->addTab(page, QString::fromUtf8(caption));
    }

    // One list panel (grid and buttons), shown on the current page.
    listPanel_ = new QWidget(this);
    // The panel starts as a child of the form and is adopted by the page whose layout takes it.
    // Grid, buttons and their connections therefore survive a page change and are built only once.
    auto* panel = new QVBoxLayout(listPanel_);
    panel->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    btnNew = Button(listPanel_, bar, "btnNew", QStringLiteral("新建"));
    btnSave = Button(listPanel_, bar, "btnSave", QStringLiteral("保存"));
    btnDel = Button(listPanel_, bar, "btnDel", QStringLiteral("删除"));
    bar->addStretch(1);
    model = new ui::DataSetModel(this);
    const ui::RowEditor editor = HREditor(*this, listPanel_, model, data_,
                     {ui::GridColumn::text(QStringLiteral("CODE"), QStringLiteral("代码"), true),
                      ui::GridColumn::text(QStringLiteral("COMMENTS"), QStringLiteral("说明"), true)},
                     QString::fromLatin1(THRCodesData::Table), canEdit);
    Grid1 = editor.grid;
    navigator_ = editor.navigator;
    navigator_->hide(); // the buttons of the page stand for it
    panel->addWidget(Grid1, 1);
    panel->addLayout(bar);
    // HREditor applied the edit right to its own editor; these buttons stand outside it and need
    // the right separately.
    for (QPushButton* b : {btnNew, btnSave, btnDel})
        b->setEnabled(canEdit);


    // A child of the first page and not of listPanel_, so it stays behind when the panel moves to
    // another page.
    btnExit = new QPushButton(QStringLiteral("退出"), PageControl1->widget(0));
    btnExit->setObjectName(QStringLiteral("btnExit"));
    PageControl1->widget(0)->layout()->addWidget(listPanel_);
    // The cast is needed because a plain QLayout has no addWidget with stretch and alignment; it
    // holds because every page got a QVBoxLayout above.
    static_cast<QBoxLayout*>(PageControl1->widget(0)->layout())->addWidget(btnExit, 0, Qt::AlignRight);

    connect(btnNew, &QPushButton::clicked, this, &TfrmHROTHINF::btnNewClick);
    connect(btnSave, &QPushButton::clicked, this, &TfrmHROTHINF::btnSaveClick);
    connect(btnDel, &QPushButton::clicked, this, &TfrmHROTHINF::btnDelClick);
    connect(btnExit, &QPushButton::clicked, this, &QWidget::close);
    // Connected after the tabs are added, because adding the first tab already emits
    // currentChanged, at a time when the panel and the navigator do not exist yet.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TfrmHROTHINF::PageControl1Change);

    navigator_->Reload(0);
    resize(640, 460);
    Rescale();
}

TfrmHROTHINF::~TfrmHROTHINF() = default;

// This and the next two handlers go through the hidden navigator and not straight to data_, so the
// grid and the rows are driven together, as in the department form.
void TfrmHROTHINF::btnNewClick()
{
    navigator_->Insert();
}

void TfrmHROTHINF::btnSaveClick()
{
    navigator_->Post();
}

void TfrmHROTHINF::btnDelClick()
{
    navigator_->Delete();
}

// Switches the list behind the shared grid. The data object decides first; only when it accepts do
// the panel and shownPage_ follow, so a refusal leaves both as they were and only the tab has to
// be turned back.
void TfrmHROTHINF::PageControl1Change(int index)
{
    if (index == shownPage_ || index < 0)
        return;
    bool shown = false;
    // Lists count from 1 and tabs from 0: the third tab, 分组维护, has index 2 and selects list 3.
    // shown stays false unless SelectList returns true, so an unfinished call counts as a refusal.
    guarded([&] { shown = data_.SelectList(index + 1); });
    if (!shown) {
        // The row being edited could not be written: its list stays.
        const QSignalBlocker quiet(PageControl1);
        // The tab widget has already switched when this handler runs, so the old page is set
        // again, with signals blocked to keep that from calling the handler once more.
        PageControl1->setCurrentIndex(shownPage_);
        return;
    }
    // Set only after SelectList succeeded, so shownPage_ names the page whose list the data object
    // holds.
    shownPage_ = index;
    auto* layout = static_cast<QBoxLayout*>(PageControl1->widget(index)->layout());
    // Inserting the panel takes it out of the previous page. Position 0 with stretch 1 keeps it
    // above btnExit when the first page comes back, and lets it fill the space.
    layout->insertWidget(0, listPanel_, 1);
    navigator_->Reload(0);
}

// --- 人员信息查询 -------------------------------------------------------------------------------

Tfrm_HRPSQRY::Tfrm_HRPSQRY(TdmUpdata& dm, QWidget* parent) : ui::KitForm(FormContextOf(dm), parent), data_(dm)
{
    setObjectName(QStringLiteral("frm_HRPSQRY"));
    setWindowTitle(QStringLiteral("人员信息查询"));
    guarded([this] { data_.Open(); });
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("姓名:"), this));
    edtName = new QLineEdit(this);
    edtName->setObjectName(QStringLiteral("edtName"));
    bar->addWidget(edtName, 1);
    btnQuery = Button(this, bar, "btnQuery", QStringLiteral("查询"));
    btnOut = Button(this, bar, "btnOut", QStringLiteral("输出"));
    btnExit = Button(this, bar, "btnExit", QStringLiteral("退出"));
    outer->addLayout(bar);

    model = new ui::DataSetModel(this);
    model->setDataSet(&data_.Rows());
    model->setColumns({ui::GridColumn::text(QStringLiteral("CODE"), QStringLiteral("工号")),
                       ui::GridColumn::text(QStringLiteral("NAME"), QStringLiteral("姓名")),
                       ui::GridColumn::text(QStringLiteral("Position"), QStringLiteral("职位")),
                       ui::GridColumn::text(QStringLiteral("TELEPHONE"), QStringLiteral("电话")),
                       ui::GridColumn::text(QStringLiteral("MOBIL_PHONE"), QStringLiteral("移动电话")),
                       ui::GridColumn::text(QStringLiteral("EMAIL"), QStringLiteral("邮件地址")),
                       ui::GridColumn::text(QStringLiteral("SubDept"), QStringLiteral("部门")),
                       ui::GridColumn::text(QStringLiteral("connect_address"), QStringLiteral("地址"))});
    // Nothing is edited here, so there is no navigator and no column limit; read-only is set on
    // the model as well as on the grid.
    model->setReadOnly(true);
    Grid1 = new ui::GridView(this);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid1->setSourceModel(model);
    Grid1->setReadOnly(true);
    keepLayout(*Grid1);
    outer->addWidget(Grid1, 1);

    connect(btnQuery, &QPushButton::clicked, this, &Tfrm_HRPSQRY::btnQueryClick);
    connect(edtName, &QLineEdit::returnPressed, this, &Tfrm_HRPSQRY::btnQueryClick);
    connect(btnOut, &QPushButton::clicked, this, &Tfrm_HRPSQRY::btnOutClick);
    connect(btnExit, &QPushButton::clicked, this, &QWidget::close);
    resize(860, 480);
    Rescale();
}

Tfrm_HRPSQRY::~Tfrm_HRPSQRY() = default;

// The name is passed on as typed, an empty one included. The reload stands outside guarded, so the
// grid is brought in line with the data object whether or not the query got through.
void Tfrm_HRPSQRY::btnQueryClick()
{
    guarded([this] { data_.Query(edtName->text()); });
    model->reload();
}

// Hands over the grid itself, not the query, so a name typed since the last query has no effect on
// what is exported.
void Tfrm_HRPSQRY::btnOutClick()
{
    exportGrid(*Grid1, windowTitle());
}

} // namespace tarn::basedata
