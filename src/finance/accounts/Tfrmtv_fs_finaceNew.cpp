/*
 * Presents a chart of accounts as a tree beside tabbed pages of balances and ledger lines, with
 * pop-up menus for changing the chart and running month-end work. Choosing a node drives the
 * display: currentNodeChanged has data_ load the account, then rebinds the inspector and reloads
 * the grid models, which read data_'s own sets. The day rows follow the current month row, and the
 * detail lines are queried only when their page is in view or the operator asks. Changes to the
 * chart go through data_.Chart() and finish by showing the affected node again, so tree and pages
 * stay in step.
 */
#include "finance/accounts/Tfrmtv_fs_finaceNew.h"
#include "finance/monthend/MonthEnd.h"
#include "finance/vouchers/TfrmFinPrintCred.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/os/Operator.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/FlowLayout.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PageHolder.h"
#include "platform/ui/RowInspector.h"
#include "shared/FormKit.h"
#include "shared/ShellServices.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QAbstractButton>
#include <QAction>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarn::finance {

namespace {

// The source query forms of the vouchers of payable and receivable transfers, by origin code.
QString SourceQueryForm(const QString& sourceType)
{
    // The code is trimmed before the lookup, and a code not in the table gives an empty string.
    // menuSourceClick takes that empty string as "no form to open".
    static const QHash<QString, QString> forms{{QStringLiteral("1"), QStringLiteral("TfrmFNPINVQRY")},
                                               {QStringLiteral("2"), QStringLiteral("TfrmFNPREVQRY")},
                                               {QStringLiteral("3"), QStringLiteral("TfrmFNRINVQRY")},
                                               {QStringLiteral("4"), QStringLiteral("TfrmFNRREVQRY")}};
    return forms.value(sourceType.trimmed());
}

// The month, currency and day grids share these columns, so a change here shows in all three.
// Callers add their own extras: the currency page inserts a column at the front, the day page
// appends its two running totals.
QList<ui::GridColumn> BalanceColumns(bool withDay)
{
    // Year and month come first, and the optional day is added before the sums, so the period
    // reads from left to right on each page.
    QList<ui::GridColumn> c{ui::GridColumn::number(QStringLiteral("year"), QStringLiteral("年"), false, true),
                            ui::GridColumn::number(QStringLiteral("month"), QStringLiteral("月"), false, true)};
    if (withDay)
        c << ui::GridColumn::number(QStringLiteral("day"), QStringLiteral("日"), false, true);
    c << ui::GridColumn::number(QStringLiteral("QCYE_J"), QStringLiteral("期初借方"))
      << ui::GridColumn::number(QStringLiteral("QCYE_D"), QStringLiteral("期初贷方"))
      << ui::GridColumn::number(QStringLiteral("JFFS"), QStringLiteral("借方发生"))
      << ui::GridColumn::number(QStringLiteral("DFFS"), QStringLiteral("贷方发生"))
      << ui::GridColumn::number(QStringLiteral("QMYE_J"), QStringLiteral("期末借方"))
      << ui::GridColumn::number(QStringLiteral("QMYE_D"), QStringLiteral("期末贷方"))
      << ui::GridColumn::number(QStringLiteral("BNLJ_J"), QStringLiteral("本年累计借方"))
      << ui::GridColumn::number(QStringLiteral("BNLJ_D"), QStringLiteral("本年累计贷方"));
    return c;
}

} // namespace

// Base classes are constructed before members, so the base receives a reference to data_ before
// data_ exists and may do no more than keep it. FormCreate is called from the body, where both
// members are ready and virtual calls reach this class's overrides.
Tfrmtv_fs_finaceNew::Tfrmtv_fs_finaceNew(TdmUpdata& dm, QWidget* parent)
    : ui::TreeGridForm(FormContextOf(dm), data_, parent), dm_(dm), data_(dm)
{
    FormCreate();
}

Tfrmtv_fs_finaceNew::~Tfrmtv_fs_finaceNew() = default;

// The model pointer is passed by reference so that the caller's member is set along with the grid.
// The model belongs to the form and the grid to its page. The model is given the address of a data
// set, not a copy, so the set must be one that lives in data_, and each load has to be followed by
// reload().
ui::GridView* Tfrmtv_fs_finaceNew::NewGrid(QWidget* page, const char* name, ui::DataSetModel*& model, db::DataSet& rows,
                                           QList<ui::GridColumn> columns)
{
    model = new ui::DataSetModel(this);
    model->setDataSet(&rows);
    model->setColumns(std::move(columns));
    model->setReadOnly(true);
    auto* grid = new ui::GridView(page);
    grid->setObjectName(QLatin1String(name));
    grid->setSourceModel(model);
    grid->setReadOnly(true);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    keepLayout(*grid);
    return grid;
}

// Builds the form once, page by page in tab order. Handlers connected early use members that are
// filled in further down, such as dayModel_ in the month grid's handler, so no account may be
// loaded before the last page is built.
void Tfrmtv_fs_finaceNew::FormCreate()
{
    setObjectName(QStringLiteral("frmtv_fs_finaceNew"));
    setWindowTitle(QStringLiteral("会计科目及帐簿"));
    // Read once, so a change of the right takes effect only in a newly opened form. The chart and
    // month-end handlers test this flag again themselves, because they are public and can be
    // called without the menu.
    canEdit_ = dm_.GlobalParams().GetCanEdit();
    const QDate today = dm_.Today().date();

    tv1 = tree();
    tv1->setObjectName(QStringLiteral("tv1"));
    tv1->setMinimumWidth(220); // room for a code and a name
    // The chart is kept through the pop-up, never by dragging.
    tv1->setDragEnabled(false);
    tv1->setAcceptDrops(false);
    tv1->viewport()->setAcceptDrops(false);
    grid()->setDragEnabled(false);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N8 = PopupMenu1->addAction(QStringLiteral("1_自动生成记帐凭证"), this, [this] { N8Click(); });
    // The lambda matters here. QAction::triggered carries a checked flag, and a direct connection
    // would pass its false as the ask argument of N4Click, so the balances would be rebuilt
    // without the question.
    N4 = PopupMenu1->addAction(QStringLiteral("2_更新余额发生额"), this, [this] { N4Click(); });
    N31 = PopupMenu1->addAction(QStringLiteral("3_更新凭证编号"), this, [this] { N31Click(); });
    for (QAction* a : {N8, N4, N31})
        a->setEnabled(canEdit_);
    PopupMenu1->addSeparator();
    N1 = PopupMenu1->addAction(QStringLiteral("新建会计科目"), this, &Tfrmtv_fs_finaceNew::N1Click);
    N2 = PopupMenu1->addAction(QStringLiteral("修改科目名称"), this, &Tfrmtv_fs_finaceNew::N2Click);
    N5 = PopupMenu1->addAction(QStringLiteral("删除未用科目"), this, &Tfrmtv_fs_finaceNew::N5Click);
    // Without the edit right the menu still exists, so its action pointers stay valid, but nothing
    // pops it up.
    if (canEdit_) {
        tv1->setContextMenuPolicy(Qt::CustomContextMenu);
        // Item views report the position in viewport coordinates, so it is the viewport that maps
        // it to the screen. Mapping from the tree itself would shift the menu wherever a header or
        // frame takes up room.
        connect(tv1, &QWidget::customContextMenuRequested, this,
                [this](const QPoint& at) { PopupMenu1->popup(tv1->viewport()->mapToGlobal(at)); });
    } else {
        tv1->setContextMenuPolicy(Qt::NoContextMenu);
    }

    pgCtrl = new QTabWidget(this);
    pgCtrl->setObjectName(QStringLiteral("pgCtrl"));

    // 科目信息: the account's own row.
    tsInfo = new QWidget(pgCtrl);
    inspAccount = new ui::RowInspector(tsInfo);
    inspAccount->setObjectName(QStringLiteral("inspAccount"));
    const QList<QPair<QString, QString>> natures{{QStringLiteral("1"), QStringLiteral("1")}, {QStringLiteral("2"), QStringLiteral("2")},
                                                 {QStringLiteral("3"), QStringLiteral("3")}, {QStringLiteral("4"), QStringLiteral("4")},
                                                 {QStringLiteral("5"), QStringLiteral("5")}};
    ui::InspectorRow nature = ui::InspectorRow::choice(QStringLiteral("KMXZ"), QStringLiteral("科目性质"), natures);
    // Read-only even for an operator with the edit right, independently of the setReadOnly call on
    // the whole inspector below.
    nature.readOnly = true;
    inspAccount->setRows({ui::InspectorRow::text(QStringLiteral("code"), QStringLiteral("科目编码"), true),
                          ui::InspectorRow::text(QStringLiteral("name"), QStringLiteral("科目名称"), true), nature,
                          ui::InspectorRow::choice(QStringLiteral("CLASSNUM"), QStringLiteral("科目级别"),
                                                   {{QStringLiteral("1"), QStringLiteral("1")},
                                                    {QStringLiteral("2"), QStringLiteral("2")},
                                                    {QStringLiteral("3"), QStringLiteral("3")}}),
                          ui::InspectorRow::choice(QStringLiteral("ActState"), QStringLiteral("状态"),
                                                   {{QStringLiteral("Y"), QStringLiteral("正常")},
                                                    {QStringLiteral("N"), QStringLiteral("停用")}}),
                          ui::InspectorRow::text(QStringLiteral("COMMENT"), QStringLiteral("说明")),
                          ui::InspectorRow::text(QStringLiteral("OutKmCode"), QStringLiteral("财务会计科目")),
                          ui::InspectorRow::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("创建日期")),
                          ui::InspectorRow::dateTime(QStringLiteral("LAST_UPDATE_DATE"), QStringLiteral("修改日期"))});
    // The column limits come from the connection, so without one the inspector is built with no
    // limits from FS_finance_MAIN.
    if (context().conn)
        inspAccount->limitTo(context().conn->columnFacts(), QStringLiteral("FS_finance_MAIN"));
    inspAccount->setReadOnly(!canEdit_);
    inspAccount->setSavedAtOnce(true);   // each value is saved as it is written
    // SaveAccount takes no field name, so the signal's argument is dropped. A failure is handled
    // by guarded and does not leave the handler.
    connect(inspAccount, &ui::RowInspector::edited, this, [this](const QString&) { guarded([this] { data_.SaveAccount(); }); });
    auto* infoLayout = new QVBoxLayout(tsInfo);
    infoLayout->addWidget(inspAccount);
    infoLayout->addStretch(1);
    pgCtrl->addTab(tsInfo, QStringLiteral("科目信息"));

    tsMonth = new QWidget(pgCtrl);
    gridMonth = NewGrid(tsMonth, "gridMonth", monthModel_, data_.Months(), BalanceColumns(false));
    (new QVBoxLayout(tsMonth))->addWidget(gridMonth);
    pgCtrl->addTab(tsMonth, QStringLiteral("月余额发生额"));
    // Qt views get a new selection model when a model is set, so this connection has to come after
    // NewGrid. The day grid is reloaded even when LoadDays fails, so it shows whatever the day set
    // then holds.
    connect(gridMonth->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        guarded([this] { data_.LoadDays(gridMonth->currentSourceRow()); });
        dayModel_->reload();
    });

    tsMoney = new QWidget(pgCtrl);
    QList<ui::GridColumn> money = BalanceColumns(false);
    // Placed at index 0 so that the currency stands before year and month.
    money.insert(0, ui::GridColumn::text(QStringLiteral("Currency"), QStringLiteral("币种")));
    gridMoney = NewGrid(tsMoney, "gridMoney", moneyModel_, data_.Currencies(), money);
    (new QVBoxLayout(tsMoney))->addWidget(gridMoney);
    pgCtrl->addTab(tsMoney, QStringLiteral("月外币情况"));
    // "查询原始凭证" on a monthly or currency row: the vouchers of the row's month.
    for (auto [grid, rows] : {std::pair{gridMonth, &data_.Months()}, std::pair{gridMoney, &data_.Currencies()}}) {
        grid->setContextMenuPolicy(Qt::ActionsContextMenu);
        auto* a = new QAction(QStringLiteral("查询原始凭证"), grid);
        // The init captures copy the two pointers into the lambda. Capturing by reference would
        // leave it pointing at loop variables that are gone by the time the action is triggered.
        connect(a, &QAction::triggered, this, [this, grid = grid, rows = rows] {
            const int row = grid->currentSourceRow();
            // Covers both no current row and a row number beyond the end of the set after a reload
            // with fewer rows.
            if (row >= 0 && row < rows->rowCount())
                ShowMonthVouchers(rows->value(row, QStringLiteral("year")).toInt(),
                                  rows->value(row, QStringLiteral("month")).toInt());
        });
        grid->addAction(a);
    }

    tsDay = new QWidget(pgCtrl);
    QList<ui::GridColumn> days = BalanceColumns(true);
    days << ui::GridColumn::number(QStringLiteral("BQLJ_J"), QStringLiteral("本月累计借方"))
         << ui::GridColumn::number(QStringLiteral("BQLJ_D"), QStringLiteral("本月累计贷方"));
    gridDay = NewGrid(tsDay, "gridDay", dayModel_, data_.Days(), days);
    (new QVBoxLayout(tsDay))->addWidget(gridDay);
    pgCtrl->addTab(tsDay, QStringLiteral("日余额发生额"));

    // 科目明细帐: the dates and filters above the form's grid of lines.
    tsDetail = new QWidget(pgCtrl);
    auto* detailLayout = new QVBoxLayout(tsDetail);
    // The bar wraps in a narrow tab instead of widening the window past its frame.
    auto* bar = new ui::FlowLayout;
    // The ledger opens on the current month so far: on the 17th it runs from the 1st to the 17th.
    // The day comes from dm_.Today(), not from the local clock directly.
    dtFrom = ui::NewDateEdit(QDate(today.year(), today.month(), 1), tsDetail);
    dtFrom->setObjectName(QStringLiteral("dtFrom"));
    dtTo = ui::NewDateEdit(today, tsDetail);
    dtTo->setObjectName(QStringLiteral("dtTo"));
    edtDept = new QLineEdit(tsDetail);
    edtDept->setObjectName(QStringLiteral("edtDept"));
    edtItem = new QLineEdit(tsDetail);
    edtItem->setObjectName(QStringLiteral("edtItem"));
    btnOK = new QToolButton(tsDetail);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setText(QStringLiteral("查询"));
    btnOK->setToolTip(QStringLiteral("查询"));
    BitBtn1 = new QToolButton(tsDetail);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setText(QStringLiteral("输出"));
    BitBtn1->setToolTip(QStringLiteral("输出"));
    bar->addWidget(new QLabel(QStringLiteral("从："), tsDetail));
    bar->addWidget(dtFrom);
    bar->addWidget(new QLabel(QStringLiteral("至："), tsDetail));
    bar->addWidget(dtTo);
    bar->addWidget(new QLabel(QStringLiteral("部门编码："), tsDetail));
    bar->addWidget(edtDept);
    bar->addWidget(new QLabel(QStringLiteral("物料编码："), tsDetail));
    bar->addWidget(edtItem);
    bar->addWidget(btnOK);
    bar->addWidget(BitBtn1);
    bar->addStretch(1);
    detailLayout->addLayout(bar);
    // The detail page takes over the form's own grid instead of making another. That is why this
    // page is filled through setColumns(), gridModel() and data_.rows(), while the other grids
    // each have a model member.
    gridDetail = grid();
    gridDetail->setObjectName(QStringLiteral("gridDetail"));
    gridDetail->setParent(tsDetail);
    detailLayout->addWidget(gridDetail, 1);
    setColumns({ui::GridColumn::date(QStringLiteral("pzDate"), QStringLiteral("凭证日期")),
                ui::GridColumn::text(QStringLiteral("pz_code"), QStringLiteral("凭证号")),
                ui::GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("摘要")),
                ui::GridColumn::number(QStringLiteral("JF_MONEY"), QStringLiteral("借方金额")),
                ui::GridColumn::number(QStringLiteral("DF_MONEY"), QStringLiteral("贷方金额")),
                ui::GridColumn::number(QStringLiteral("YE_J"), QStringLiteral("借方余额")),
                ui::GridColumn::number(QStringLiteral("YE_D"), QStringLiteral("贷方余额")),
                ui::GridColumn::text(QStringLiteral("DEPT_CODE"), QStringLiteral("部门编码")),
                ui::GridColumn::text(QStringLiteral("DEPT_NAME"), QStringLiteral("部门名称")),
                ui::GridColumn::text(QStringLiteral("Itemcode"), QStringLiteral("物料编码")),
                ui::GridColumn::number(QStringLiteral("ItemQty"), QStringLiteral("数量")),
                ui::GridColumn::text(QStringLiteral("SourceType"), QStringLiteral("来源")),
                ui::GridColumn::text(QStringLiteral("sourceDocCode"), QStringLiteral("原始单据"))});
    PopupDetail = new QMenu(this);
    PopupDetail->setObjectName(QStringLiteral("PopupDetail"));
    // The row is looked up when the action is triggered, not when the menu is built. It can be
    // negative with no line chosen, which N10Click and menuSourceClick both check.
    PopupDetail->addAction(QStringLiteral("查询记帐凭证"), this, [this] { N10Click(gridDetail->currentSourceRow()); });
    PopupDetail->addAction(QStringLiteral("查看原始单据"), this, [this] { menuSourceClick(gridDetail->currentSourceRow()); });
    PopupDetail->addAction(QStringLiteral("重新计算余额"), this, &Tfrmtv_fs_finaceNew::N12Click);
    gridDetail->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(gridDetail, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupDetail->popup(gridDetail->viewport()->mapToGlobal(at)); });
    pgCtrl->addTab(tsDetail, QStringLiteral("科目明细帐"));

    connect(btnOK, &QToolButton::clicked, this, &Tfrmtv_fs_finaceNew::btnOKClick);
    connect(BitBtn1, &QToolButton::clicked, this, &Tfrmtv_fs_finaceNew::BitBtn1Click);
    // Connected after the pages are added, because Qt makes the first tab current on its own and
    // signals that change.
    connect(pgCtrl, &QTabWidget::currentChanged, this, &Tfrmtv_fs_finaceNew::pgCtrlChange);
    // The window needs the room of the page shown: the ledger's bar and grids take none from
    // the account's page.
    ui::FitToCurrentTab(*pgCtrl);

    auto* content = new QWidget(this);
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->addWidget(pgCtrl, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    BitBtn2 = new QToolButton(content);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setText(QStringLiteral("退出"));
    connect(BitBtn2, &QToolButton::clicked, this, &QWidget::close);
    bottom->addWidget(BitBtn2);
    contentLayout->addLayout(bottom);
    setContentWidget(content);
    // The two widths add up to the 1020 of the resize below, giving the tree about a quarter of
    // the window.
    splitter()->setSizes({260, 760});
    resize(1020, 620);

    // Must stay after all the pages: currentNodeChanged uses the inspector, the grids and their
    // models without testing them for null.
    loadTree();
    pgCtrl->setCurrentIndex(0);
    Rescale();
    CenterOnScreen();
}

// Refreshes everything shown for a node: load first, then rebind and reload, then choose which
// pages are visible. N1Click and N2Click also call it directly with the same node twice to show an
// account again after a change; the previous node is not used.
void Tfrmtv_fs_finaceNew::currentNodeChanged(const QModelIndex& current, const QModelIndex&)
{
    loadNodeChildren(current);
    const QVariant key = treeModel()->keyOf(current);
    // The result of guarded is not tested. After a failed load the views are still reloaded, so
    // they match what data_ holds rather than keeping rows of the account chosen before.
    guarded([&] { data_.loadRows(key); });
    // Row -1 leaves the inspector bound to no row when the account's own row was not found.
    inspAccount->bind(&data_.AccountRow(), data_.AccountRow().rowCount() > 0 ? 0 : -1);
    monthModel_->reload();
    moneyModel_->reload();
    dayModel_->reload();
    gridModel()->reload();
    // The latest month is the last row: with 12 rows, row 11 is made current. This has to follow
    // the reload, when the row exists in the model, and the change of row triggers the handler
    // that loads that month's days.
    if (data_.Months().rowCount() > 0)
        gridMonth->setCurrentSourceRow(data_.Months().rowCount() - 1);
    // A parent account has no lines: only its own row and its monthly sums are shown.
    const bool posting = data_.IsPosting();
    for (QWidget* page : {tsMoney, tsDay, tsDetail})
        pgCtrl->setTabVisible(pgCtrl->indexOf(page), posting);
    // A hidden page must not stay current. The account's own page takes over because the loop
    // above never hides it.
    if (!pgCtrl->isTabVisible(pgCtrl->currentIndex()))
        pgCtrl->setCurrentWidget(tsInfo);
    // Called directly because the tab often stays the same when the node changes, and then
    // currentChanged is not emitted. Without it the detail page would keep the lines of the
    // previous account.
    pgCtrlChange();
    emit nodeChosen(key);
}

// Only the detail page needs a query here; the rows of the other pages were loaded with the node.
// The posting test keeps parent accounts, which have no lines, from running one.
void Tfrmtv_fs_finaceNew::pgCtrlChange()
{
    if (pgCtrl->currentWidget() == tsDetail && data_.IsPosting())
        btnOKClick();
}

void Tfrmtv_fs_finaceNew::btnOKClick()
{
    // The initialiser is positional: from, to, department, item. The last two are both strings, so
    // swapping those fields in DetailFilter would still compile and would filter by the wrong
    // column.
    const TChartOfAccounts::DetailFilter f{dtFrom->date(), dtTo->date(), edtDept->text(), edtItem->text()};
    guarded([&] { data_.RunDetail(f); });
    gridModel()->reload();
}

// Joins the text of the tree node, a message and the period as 从…----至…. The dates are read from
// the editors at the time of the call.
QString Tfrmtv_fs_finaceNew::ExportTitle() const
{
    return tv1->currentIndex().data().toString() + dm_.GetMsg(QStringLiteral("frmtv_fs_finace"), QStringLiteral("MSG14"))
           + QStringLiteral("从") + dtFrom->date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("----")
           + QStringLiteral("至") + dtTo->date().toString(QStringLiteral("yyyy-MM-dd"));
}

void Tfrmtv_fs_finaceNew::BitBtn1Click()
{
    dm_.Shell().ShowExportDialog(*gridDetail, ExportTitle());
}

// Works on posting accounts only, since others have no lines to run a balance over. The query is
// repeated afterwards because the grid still holds the balances read before the recalculation, and
// it is repeated even if that failed.
void Tfrmtv_fs_finaceNew::N12Click()
{
    if (!data_.IsPosting())
        return;
    guarded([this] { data_.Chart().RecomputeFromFirstLine(data_.Account()); });
    btnOKClick();
}

// Opens the query form for the line's origin, fills in the document code and starts its search.
// Origin "3", for example, opens TfrmFNRINVQRY with the line's sourceDocCode in edtCode, then
// clicks btnFind.
void Tfrmtv_fs_finaceNew::menuSourceClick(int row)
{
    if (row < 0 || row >= data_.rows().rowCount())
        return;
    const QString type = data_.rows().value(row, QStringLiteral("SourceType")).toString().trimmed();
    // A blank origin is explained to the operator, whereas an unknown code ends silently at the
    // next test.
    if (type.isEmpty()) {
        dm_.ShowMsg(QStringLiteral("frmElevBaseInfo"), QStringLiteral("MSG15"));
        return;
    }
    const QString form = SourceQueryForm(type);
    // The empty name is tested first, so rights are never asked for a form that does not exist.
    if (form.isEmpty() || !ShowFormWithRights(dm_, context(), form))
        return;
    // The query form finds the document by its code.
    QWidget* shown = dm_.Shell().FormInstance(form);
    if (!shown)
        return;
    // The fields are found by object name, which spares this form from knowing the four classes.
    // Renaming edtCode or btnFind in one of them still compiles, but the search is then no longer
    // filled in or started. The code must be set before the click, as the search reads it.
    if (auto* code = shown->findChild<QLineEdit*>(QStringLiteral("edtCode")))
        code->setText(data_.rows().value(row, QStringLiteral("sourceDocCode")).toString().trimmed());
    if (auto* find = shown->findChild<QAbstractButton*>(QStringLiteral("btnFind")))
        find->click();
}

// Stays silent for a refusal that is ok(), so N1Click can call it without testing first.
void Tfrmtv_fs_finaceNew::ShowRefusal(const ChartRefusal& r)
{
    if (!r.ok())
        dm_.ShowMsg(r.section, r.key);
}

// Adds an account under the chosen one after a confirmation and two questions. Cancelling or
// leaving either answer blank ends it before anything is written.
void Tfrmtv_fs_finaceNew::N1Click()
{
    const QModelIndex node = tv1->currentIndex();
    // An id of zero or below means that no account is loaded, even if the tree has a current node.
    const int parent = data_.Account();
    if (!canEdit_ || !node.isValid() || parent <= 0)
        return;
    Operator& o = dm_.Op();
    const QString s = QStringLiteral("frmtv_fs_finaceNew");
    if (!o.confirm(dm_.GetMsg(s, QStringLiteral("MSG01")), TdmUpdata::ProgramTitle()))
        return;
    const std::optional<QString> code =
        o.askCaptionedText(dm_.GetMsg(s, QStringLiteral("MSG02")), dm_.GetMsg(s, QStringLiteral("MSG03")), {}, 30);
    if (!code || code->trimmed().isEmpty())
        return;
    const std::optional<QString> name =
        o.askCaptionedText(dm_.GetMsg(s, QStringLiteral("MSG05")), dm_.GetMsg(s, QStringLiteral("MSG06")), {}, 50);
    if (!name || name->trimmed().isEmpty())
        return;
    // The refusal comes back through a pointer because the return value is used for the new id.
    ChartRefusal refusal;
    int id = 0;
    // The id stays 0 if the call throws, so a database failure and a refusal both end here and the
    // tree is left as it was.
    if (!guarded([&] { id = data_.Chart().NewAccount(parent, *code, *name, &refusal); }) || id <= 0) {
        ShowRefusal(refusal);
        return;
    }
    // A node whose children are already loaded gets the new one appended. Otherwise
    // loadNodeChildren reads the new account together with its siblings, and appending as well
    // would list it twice. Code 1002 with name 现金 is shown as "1002_现金".
    const bool wasLoaded = treeModel()->isLoaded(node);
    if (wasLoaded)
        treeModel()->appendNode(node, {id, code->trimmed() + QLatin1Char('_') + name->trimmed()}, true);
    else
        loadNodeChildren(node);
    tv1->expand(node);
    // The parent is shown again: it may have handed its lines over.
    currentNodeChanged(node, node);
}

// Renames the account in the database first and touches the tree only once that has succeeded, so
// the label never runs ahead of the stored name.
void Tfrmtv_fs_finaceNew::N2Click()
{
    const QModelIndex node = tv1->currentIndex();
    const int id = data_.Account();
    if (!canEdit_ || !node.isValid() || id <= 0 || data_.AccountRow().rowCount() == 0)
        return;
    // This section differs from the one in N1Click, and the same keys serve other purposes in it:
    // MSG05 is a prompt there and a refusal here.
    const QString s = QStringLiteral("frmtv_fs_finace");
    ChartRefusal refusal;
    int lines = 0;
    guarded([&] {
        lines = dm_.Data_01().scalar(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Detail WHERE KM_ID = ?"), {id}).toInt();
    });
    // An account with no line or a single line may be renamed; from the second line on the name is
    // fixed. Only lines booked directly on this account are counted.
    if (lines >= 2) {
        dm_.ShowMsg(s, QStringLiteral("MSG05"));
        return;
    }
    Operator& o = dm_.Op();
    if (!o.confirm(dm_.GetMsg(s, QStringLiteral("MSG06")), TdmUpdata::ProgramTitle()))
        return;
    // Trimmed so that it compares fairly with the trimmed answer: adding only spaces around the
    // old name counts as no change and writes nothing.
    const QString old = data_.AccountRow().value(0, QStringLiteral("name")).toString().trimmed();
    const std::optional<QString> name =
        o.askCaptionedText(dm_.GetMsg(s, QStringLiteral("MSG07")), dm_.GetMsg(s, QStringLiteral("MSG08")), old, 50);
    if (!name || name->trimmed().isEmpty() || name->trimmed() == old)
        return;
    // A failed call and a refusal are separate outcomes. After a failure there is no refusal to
    // show, so the method just ends.
    if (!guarded([&] { refusal = data_.Chart().Rename(id, *name); }))
        return;
    if (!refusal.ok()) {
        ShowRefusal(refusal);
        return;
    }
    const QString code = data_.AccountRow().value(0, QStringLiteral("code")).toString().trimmed();
    treeModel()->setText(node, code + QLatin1Char('_') + name->trimmed());
    // Reads the account again so that the inspector shows the new name too.
    currentNodeChanged(node, node);
}

// Deletes the chosen account and moves to its parent. Delete can still refuse after the operator
// has agreed, so its answer is checked as well.
void Tfrmtv_fs_finaceNew::N5Click()
{
    const QModelIndex node = tv1->currentIndex();
    const int id = data_.Account();
    if (!canEdit_ || !node.isValid() || id <= 0)
        return;
    // The refusals first; the question only for an account that may go.
    if (data_.Chart().HasChildren(id)) {
        dm_.ShowMsg(QStringLiteral("frmtv_fs_finace"), QStringLiteral("MSG15"));
        return;
    }
    // The limit itself is included: the account whose id equals LastFixedAccount cannot be deleted
    // either.
    if (id <= TChartOfAccounts::LastFixedAccount) {
        dm_.ShowMsg(QStringLiteral("frmElevBaseInfo"), QStringLiteral("MSG14"));
        return;
    }
    if (!dm_.Op().confirm(dm_.GetMsg(QStringLiteral("frmtv_fs_finaceNew"), QStringLiteral("MSG04")), TdmUpdata::ProgramTitle()))
        return;
    ChartRefusal refusal;
    if (!guarded([&] { refusal = data_.Chart().Delete(id); }))
        return;
    if (!refusal.ok()) {
        ShowRefusal(refusal);
        return;
    }
    // The parent has to be fetched before the removal, because the node's index is no longer valid
    // afterwards.
    const QModelIndex parent = node.parent();
    treeModel()->removeNode(node);
    // Making the parent current loads its rows, so the pages stop showing the deleted account. A
    // top-level account has no valid parent index, and the current node is then left to the view.
    if (parent.isValid())
        tv1->setCurrentIndex(parent);
}

// Both callers pass the day after the period as the end: the first of the next month, or the next
// day. The result is null when the form was not shown or the shell's instance is of another class.
TfrmFinPrintCred* Tfrmtv_fs_finaceNew::OpenVoucherPrint(const QDate& from, const QDate& to)
{
    const QString className = QString::fromLatin1(TfrmFinPrintCred::ClassName);
    if (!ShowFormWithRights(dm_, context(), className))
        return nullptr;
    auto* form = qobject_cast<TfrmFinPrintCred*>(dm_.Shell().FormInstance(className));
    if (!form)
        return nullptr;
    // Both dates have to be set before the search is started, since it is run for the period they
    // hold.
    form->DateTimePicker1->setDate(from);
    form->DateTimePicker2->setDate(to);
    form->btnSerchClick();
    return form;
}

// An empty year or month reads as 0, which makes the date invalid and returns null. December runs
// from its 1st to the 1st of January, as addMonths carries into the next year.
TfrmFinPrintCred* Tfrmtv_fs_finaceNew::ShowMonthVouchers(int year, int month)
{
    const QDate first(year, month, 1);
    if (!first.isValid())
        return nullptr;
    return OpenVoucherPrint(first, first.addMonths(1));
}

TfrmFinPrintCred* Tfrmtv_fs_finaceNew::N10Click(int row)
{
    db::DataSet& lines = data_.rows();
    if (row < 0 || row >= lines.rowCount())
        return nullptr;
    // Only the day is kept. A time of day in pzDate would otherwise have no place in a search by
    // whole days.
    const QDate day = db::ToDateTime(lines.value(row, QStringLiteral("pzDate"))).date();
    if (!day.isValid())
        return nullptr;
    TfrmFinPrintCred* form = OpenVoucherPrint(day, day.addDays(1));
    // Locate comes after the search, because the voucher must be in the list before it can be
    // found there.
    if (form)
        form->Locate(lines.value(row, QStringLiteral("Main_id")).toInt());
    return form;
}

namespace {

// The outcome of a month-end run told to the operator; true when it ran to its end.
bool TellMonthEndRun(TdmUpdata& dm, const MonthEnd::Run& run)
{
    const QString section = QStringLiteral("frmtv_fs_finace");
    // At most one message is shown, in this order: the lock held by someone else, then pending
    // work, then an error. A successful run says nothing here, so the caller reports success if it
    // wants to.
    if (!run.locked)
        dm.Op().showMessage(dm.GetMsg(section, QStringLiteral("MSG_Locked")).arg(run.holder));
    else if (run.pending)
        dm.Op().showMessage(dm.GetMsg(section, QStringLiteral("MSG_Pending")));
    else if (!run.error.isEmpty())
        dm.Op().showMessage(dm.GetMsg(section, QStringLiteral("MSG_Failed")).arg(run.error));
    return run.ok();
}

} // namespace

// Reports the notes, any error and the number of vouchers in a single message. The form closes
// even after an error, unlike in N4Click, and the return value alone tells the two outcomes apart.
bool Tfrmtv_fs_finaceNew::N8Click()
{
    if (!canEdit_)
        return false;
    // The writer raises the work list of voucher entry for every voucher left unposted.
    const MonthEnd::Generated g = MonthEnd(dm_).GenerateDepreciationVouchers();
    const QString section = QStringLiteral("frmtv_fs_finace");
    QStringList lines = g.notes;
    if (!g.error.isEmpty())
        lines << dm_.GetMsg(section, QStringLiteral("MSG_Failed")).arg(g.error);
    lines << dm_.GetMsg(section, QStringLiteral("MSG_Generated")).arg(g.vouchers);
    dm_.Op().showMessage(lines.join(QLatin1Char('\n')));
    close();
    return g.error.isEmpty();
}

// With ask set to false the question is skipped, for callers that need no confirmation. A run that
// does not finish leaves the form open after its message.
bool Tfrmtv_fs_finaceNew::N4Click(bool ask)
{
    if (!canEdit_)
        return false;
    if (ask && !dm_.Op().confirm(dm_.GetMsg(QStringLiteral("frmtv_fs_finace"), QStringLiteral("MSG11"))))
        return false;
    const MonthEnd::Run run = MonthEnd(dm_).UpdateBalances();
    if (!TellMonthEndRun(dm_, run))
        return false;
    dm_.ShowMsg(QStringLiteral("frmtv_fs_finace"), QStringLiteral("MSG12"));
    // The result is not tested: the balances are already rebuilt, so a failed recount must not
    // turn the run into a failure.
    guarded([this] { dm_.RecountWorkNum(QStringLiteral("CredInput")); });
    close();
    return true;
}

// Neither asks beforehand nor closes the form, and a successful run shows no message.
bool Tfrmtv_fs_finaceNew::N31Click()
{
    if (!canEdit_)
        return false;
    return TellMonthEndRun(dm_, MonthEnd(dm_).RenumberVouchers());
}

} // namespace tarn::finance
