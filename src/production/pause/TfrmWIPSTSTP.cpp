/*
 * Builds three forms over one order list and hands the actual pausing and resuming to WipPause.
 * The base constructor sets up the grid and search input, then loads the list through read, which
 * every search uses again; the derived constructors add their pages and buttons after that first
 * load. In the pause form, rows are collected in memory in rows_, tied to one order by rowsOrder_,
 * and reach WipPause only on saving. Database work started by saving, resuming and closing runs
 * inside guarded, whose false result ends the step early.
 */
#include "production/pause/TfrmWIPSTSTP.h"
#include "platform/db/Connection.h"
#include "platform/os/Operator.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/LookupSource.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include "platform/ui/KitForm.h"
#include <QBoxLayout>
#include <QCloseEvent>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace tarn::production {

namespace {

// The columns common to all three lists. The field spelled INV_ITEN_CODE is also the initial value
// of column_, so the two spellings have to stay the same.
QList<ui::GridColumn> PauseOrderColumns()
{
    return {ui::GridColumn::text(QStringLiteral("INV_ITEN_CODE"), QStringLiteral("项目编码")),
            ui::GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("项目名称")),
            ui::GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格型号")),
            ui::GridColumn::text(QStringLiteral("WIP_CODE"), QStringLiteral("任务令号")),
            ui::GridColumn::number(QStringLiteral("PLAN_POR"), QStringLiteral("计划")),
            ui::GridColumn::number(QStringLiteral("FINISH_NUM"), QStringLiteral("任务令完工")),
            ui::GridColumn::number(QStringLiteral("QTY_RECEIVED"), QStringLiteral("已接收")),
            ui::GridColumn::number(QStringLiteral("QTY_ACCEPT"), QStringLiteral("已接受")),
            ui::GridColumn::date(QStringLiteral("Periods_Date"), QStringLiteral("计划期")),
            ui::GridColumn::dateTime(QStringLiteral("POR_RECEIVE_Time"), QStringLiteral("应接收时间"))};
}

} // namespace

// The list kind decides the columns, the row key and whether a blank search is allowed. column_
// already holds its default from the class when the body runs, so the label and the first read can
// both use it.
TfrmWIPSTBase::TfrmWIPSTBase(TdmUpdata& dm, const char* objectName, const QString& title, WipPause::List list,
                             QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm), list_(list)
{
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(title);
    resize(1000, 640);
    filterBar()->hide();
    grid()->setObjectName(QStringLiteral("Grid1"));
    QList<ui::GridColumn> columns = PauseOrderColumns();
    // The query list shows pause records rather than plain orders, so it carries the pause details
    // as five further columns.
    if (list == WipPause::List::Query) {
        columns << ui::GridColumn::text(QStringLiteral("TechCODE"), QStringLiteral("最后完成工序"))
                << ui::GridColumn::text(QStringLiteral("TechNAME"), QStringLiteral("工序名称"))
                << ui::GridColumn::number(QStringLiteral("PauseQty"), QStringLiteral("完工数量"))
                << ui::GridColumn::text(QStringLiteral("PutPosition"), QStringLiteral("放置位置"))
                << ui::GridColumn::text(QStringLiteral("PauseDescription"), QStringLiteral("说明"));
    }
    // fields_ keeps the field names in column order, so that a header section number can be turned
    // back into a field. It has to be filled from the same list that setColumns receives.
    for (const ui::GridColumn& column : columns)
        fields_ << column.field;
    setColumns(columns);
    lblSearch = new QLabel(dm_.GetMsg(QString::fromLatin1(WipPause::Section), QString::fromLatin1(WipPause::SearchLabelKey(column_))),
                           this);
    lblSearch->setObjectName(QStringLiteral("lblSearch"));
    edtSearch = new QLineEdit(this);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    addInput(QString(), lblSearch);
    addInput(QString(), edtSearch);
    btnSearch = addButton(QStringLiteral("btnSearch"), QStringLiteral("查询"), [this] { btnSearchClick(); });
    btnSearch->setToolTip(QStringLiteral("查询"));
    // sectionClicked passes the logical section, which still matches fields_ if a column has been
    // moved on screen. A section outside the list would give an empty field name, because
    // QStringList::value does not fail on a bad index.
    connect(grid()->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { chooseSearchColumn(fields_.value(section)); });
    // The first load uses an empty text even for the lists where btnSearchClick refuses one, so
    // each form opens with its list read without a search.
    read(QString());
}

void TfrmWIPSTBase::say(const char* key)
{
    context().op->showMessage(dm_.GetMsg(QString::fromLatin1(WipPause::Section), QString::fromLatin1(key)));
}

// Rebuilds the list query from the current search column and the text, then runs it. Nothing is
// remembered of the previous text, so each call replaces the earlier search.
void TfrmWIPSTBase::read(const QString& text)
{
    const auto [sql, values] = WipPause::ListQuery(dm_.Data_01().dialect(), list_, column_, text);
    // The statement is cut at its first " ORDER BY", so ListQuery must not use that text earlier,
    // for example in a subquery. Without an ORDER BY, indexOf gives -1 and left(-1) returns the
    // whole statement. The query list is keyed by PAUSE_ID because an order with two pause records
    // appears in two rows, where the order's id would not be unique.
    setListQuery(sql.left(sql.indexOf(QStringLiteral(" ORDER BY"))), values,
                 list_ == WipPause::List::Query ? QStringLiteral("PAUSE_ID") : QStringLiteral("id"));
    runQuery();
}

// Only the column and its label change here. The list keeps its rows and the typed text stays
// until the next search. The clicked field goes through WipPause::SearchColumn, so column_ holds
// what that returns and not necessarily the field clicked.
void TfrmWIPSTBase::chooseSearchColumn(const QString& field)
{
    column_ = WipPause::SearchColumn(field);
    lblSearch->setText(dm_.GetMsg(QString::fromLatin1(WipPause::Section), QString::fromLatin1(WipPause::SearchLabelKey(column_))));
}

bool TfrmWIPSTBase::btnSearchClick()
{
    const QString text = edtSearch->text().trimmed();
    // Text of spaces alone counts as blank after trimming. The query list accepts it and reads
    // with an empty text, as on opening.
    if (text.isEmpty() && list_ != WipPause::List::Query) {
        const QString section = QString::fromLatin1(WipPause::Section);
        // The label stands between the two message parts, so the sentence names the column being
        // searched at that moment.
        context().op->showMessage(dm_.GetMsg(section, QStringLiteral("MSG01")) + lblSearch->text()
                                  + dm_.GetMsg(section, QStringLiteral("MSG02")));
        return false;
    }
    read(text);
    return true;
}

// Returns 0 when no row is current, and the callers treat 0 as "no order". A missing or
// non-numeric id also ends as 0 through toInt.
int TfrmWIPSTBase::currentOrder() const
{
    const int row = currentRow();
    return row < 0 ? 0 : valueOfRow(row, QStringLiteral("id")).toInt();
}

// --- Pause ---------------------------------------------------------------------------------

TfrmWIPSTSTP::TfrmWIPSTSTP(TdmUpdata& dm, QWidget* parent)
    : TfrmWIPSTBase(dm, "frmWIPSTSTP", QStringLiteral("任务令暂停"), WipPause::List::Active, parent)
{
    // LINE_ID has no column in the grid below, but it is what ties a row to its operation line
    // when the rows are passed to WipPause.
    rows_.setColumns({QStringLiteral("LINE_ID"), QStringLiteral("TechCODE"), QStringLiteral("TechNAME"), QStringLiteral("PauseQty"),
                      QStringLiteral("PutPosition"), QStringLiteral("DESCRIPTION")});
    rowsModel_ = new ui::DataSetModel(this);
    rowsModel_->setDataSet(&rows_);
    rowsModel_->setColumns({ui::GridColumn::text(QStringLiteral("TechCODE"), QStringLiteral("最后完成的工序")),
                            ui::GridColumn::text(QStringLiteral("TechNAME"), QStringLiteral("工序名称")),
                            ui::GridColumn::number(QStringLiteral("PauseQty"), QStringLiteral("数量"), true),
                            ui::GridColumn::text(QStringLiteral("PutPosition"), QStringLiteral("放置位置"), true),
                            ui::GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("说明"), true)});
    pausePage = new QWidget(this);
    pausePage->setObjectName(QStringLiteral("TabSheet2"));
    auto* rowsGrid = new ui::GridView(pausePage);
    rowsGrid->setObjectName(QStringLiteral("Grid2"));
    rowsGrid->setItemDelegate(new ui::DataSetDelegate(rowsGrid));
    rowsGrid->setSourceModel(rowsModel_);
    dblkTech = new ui::LookupCombo(pausePage);
    dblkTech->setObjectName(QStringLiteral("dblkTech"));
    dblkTech->setOperator(&dm.Op());
    edtQty = new QDoubleSpinBox(pausePage);
    edtQty->setObjectName(QStringLiteral("edtQty"));
    // With the spin box's default of two decimals, a quantity typed here is kept to hundredths.
    edtQty->setRange(0, 1e9);
    edtPosition = new QLineEdit(pausePage);
    edtPosition->setObjectName(QStringLiteral("edtPosition"));
    edtPosition->setMaxLength(50);
    edtPosition->setPlaceholderText(QStringLiteral("放置位置"));
    edtRemark = new QLineEdit(pausePage);
    edtRemark->setObjectName(QStringLiteral("edtRemark"));
    edtRemark->setMaxLength(200);
    edtRemark->setPlaceholderText(QStringLiteral("说明"));
    auto* add = new QPushButton(QStringLiteral("增行"), pausePage);
    add->setObjectName(QStringLiteral("btnAddRow"));
    connect(add, &QPushButton::clicked, this, [this] {
        // With no operation chosen the key converts to 0, which addPauseRow turns away, so the
        // click adds nothing.
        addPauseRow(dblkTech->key().toInt(), edtQty->value(), edtPosition->text(), edtRemark->text());
    });
    auto* remove = new QPushButton(QStringLiteral("删行"), pausePage);
    remove->setObjectName(QStringLiteral("btnDelRow"));
    connect(remove, &QPushButton::clicked, this, [this, rowsGrid] {
        // deleteRow counts rows in rows_, so the index must be the source row and not the position
        // in the view. The model is reloaded after each direct change to rows_.
        const int r = rowsGrid->currentSourceRow();
        if (r >= 0) {
            rows_.deleteRow(r);
            rowsModel_->reload();
        }
    });
    auto* save = new QPushButton(QStringLiteral("保存"), pausePage);
    save->setObjectName(QStringLiteral("btnSave"));
    connect(save, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    auto* cancel = new QPushButton(QStringLiteral("取消"), pausePage);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    ui::SetDropsTyping(cancel);
    connect(cancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    auto* entry = new QHBoxLayout;
    entry->addWidget(dblkTech, 2);
    entry->addWidget(edtQty, 1);
    entry->addWidget(edtPosition, 1);
    entry->addWidget(edtRemark, 1);
    auto* bar = new QHBoxLayout;
    bar->addWidget(add);
    bar->addWidget(remove);
    bar->addStretch();
    bar->addWidget(save);
    bar->addWidget(cancel);
    auto* layout = new QVBoxLayout(pausePage);
    layout->addLayout(entry);
    layout->addWidget(rowsGrid, 1);
    layout->addLayout(bar);
    // The page calls back with a list row, which may be negative when there is none;
    // showPauseOrder takes that as order 0.
    addPage(pausePage, QStringLiteral("暂停设置"), [this](int row) { showPauseOrder(row); });
    // What earlier pauses of the order recorded (an order paused and resumed before).
    addQueryPage(QStringLiteral("Grid3"), QStringLiteral("以往暂停记录"),
                 {ui::GridColumn::text(QStringLiteral("TechCODE"), QStringLiteral("最后完成的工序")),
                  ui::GridColumn::text(QStringLiteral("TechNAME"), QStringLiteral("工序名称")),
                  ui::GridColumn::number(QStringLiteral("PauseQty"), QStringLiteral("数量")),
                  ui::GridColumn::text(QStringLiteral("PutPosition"), QStringLiteral("放置位置")),
                  ui::GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("说明"))},
                 QStringLiteral("SELECT ID, TechCODE, TechNAME, PauseQty, PutPosition, DESCRIPTION FROM WIP_Pause_detail WHERE MAIN_ID = ?"),
                 QStringLiteral("ID"), {QStringLiteral("id")});

    ui::ListButtonRule edit;
    // This rule covers the button that opens the pause page. The save button is a plain
    // QPushButton outside it, which is why btnSaveClick checks the edit right itself.
    edit.needsEdit = true;
    btnSet = addButton(QStringLiteral("btnSet"), QStringLiteral("设置暂停信息"), [this] { btnSetClick(); }, edit);
    addButton(QStringLiteral("btnClose"), QStringLiteral("退出"), [this] { close(); });
}

// Ties the entered rows and the operation lookup to the order of the given list row. If rows were
// entered for order 12 and the page is shown for order 15, they are dropped and the lookup is
// rebuilt for 15; showing 12 again straight away would have kept them.
void TfrmWIPSTSTP::showPauseOrder(int row)
{
    const int order = row < 0 ? 0 : valueOfRow(row, QStringLiteral("id")).toInt();
    // Calling this repeatedly for one order is harmless, and callers rely on that: btnSetClick and
    // addPauseRow call it without checking whether the page has already done so.
    if (order == rowsOrder_)
        return;
    // Rows entered for another order are not this one's.
    while (rows_.rowCount() > 0)
        rows_.deleteRow(0);
    rowsModel_->reload();
    rowsOrder_ = order;
    // The lookup's key is the ID of WIP_LINES, the same value addPauseRow expects as lineId.
    // Binding the order limits the choice to that order's operations.
    dblkTech->setSource(std::make_shared<ui::LookupSource>(dm().Data_01(),
                                                          QStringLiteral("SELECT ID, TechCODE, TechNAME FROM WIP_LINES WHERE MAIN_ID = ?"),
                                                          QVariantList{order}, QStringLiteral("ID"), QStringLiteral("TechCODE"),
                                                          QStringLiteral("TechNAME")),
                        {{QStringLiteral("TechCODE"), QStringLiteral("工序编码")}, {QStringLiteral("TechNAME"), QStringLiteral("工序名称")}});
}

bool TfrmWIPSTSTP::btnSetClick()
{
    if (currentOrder() == 0) {
        say("MSG06");
        return false;
    }
    pages()->setCurrentWidget(pausePage);
    showPauseOrder(currentRow());
    return true;
}

// Appends a row and returns its index in rows_, or -1 when there is no current order, no line, or
// the line is not of that order. The same operation may be added twice, for instance for parts
// waiting in two places.
int TfrmWIPSTSTP::addPauseRow(int lineId, double quantity, const QString& putPosition, const QString& description)
{
    if (currentOrder() == 0 || lineId <= 0)
        return -1;
    // This has to come before the append, because a change of order empties rows_ and would take
    // the new row with it.
    showPauseOrder(currentRow());
    // The code and name are read from the table by line and order together, so a line of another
    // order finds no record and is refused.
    db::Query q = dm().Data_01().query(QStringLiteral("SELECT TechCODE, TechNAME FROM WIP_LINES WHERE ID = ? AND MAIN_ID = ?"),
                                       {lineId, currentOrder()});
    if (!q.next())
        return -1;
    const int r = rows_.appendRow();
    rows_.setValue(r, QStringLiteral("LINE_ID"), lineId);
    rows_.setValue(r, QStringLiteral("TechCODE"), q.text(QStringLiteral("TechCODE")));
    rows_.setValue(r, QStringLiteral("TechNAME"), q.text(QStringLiteral("TechNAME")));
    rows_.setValue(r, QStringLiteral("PauseQty"), quantity);
    rows_.setValue(r, QStringLiteral("PutPosition"), putPosition);
    rows_.setValue(r, QStringLiteral("DESCRIPTION"), description);
    rowsModel_->reload();
    return r;
}

// Checks the rows, asks for confirmation and passes them to WipPause::Pause, which answers with a
// message key. Any outcome other than MSG05 leaves the entered rows in place, so they can be
// corrected and saved again.
bool TfrmWIPSTSTP::btnSaveClick()
{
    const int order = currentOrder();
    if (!rights().canEdit || order == 0)
        return false;
    QList<PauseRow> rows;
    // The values are copied with their texts trimmed, so a position made only of spaces is caught
    // as empty by the check below.
    for (int r = 0; r < rows_.rowCount(); ++r)
        rows.append({rows_.value(r, QStringLiteral("LINE_ID")).toInt(), rows_.value(r, QStringLiteral("PauseQty")).toDouble(),
                     db::TrimmedText(rows_.value(r, QStringLiteral("PutPosition"))),
                     db::TrimmedText(rows_.value(r, QStringLiteral("DESCRIPTION")))});
    if (rows.isEmpty()) {
        say("MSG03");
        return false;
    }
    for (const PauseRow& row : rows)
        if (row.putPosition.isEmpty()) {
            say("MSG04");
            return false;
        }
    if (!context().op->confirm(dm().GetMsg(QString::fromLatin1(WipPause::Section), QStringLiteral("MSG09"))))
        return false;
    QString result;
    if (!guarded([&] { result = WipPause(dm()).Pause(order, rows); }))
        return false;
    // The key is shown for refusal and success alike; only afterwards is MSG05 singled out as
    // success.
    say(result.toLatin1().constData());
    if (result != u"MSG05")
        return false;
    while (rows_.rowCount() > 0)
        rows_.deleteRow(0);
    rowsModel_->reload();
    // With 0 here, the next showing of an order, even the one just saved, no longer matches and
    // rebuilds its lookup. It is reset before the list is read again, so no paused order stays
    // tied to the emptied rows.
    rowsOrder_ = 0;
    readAgain();
    return true;
}

// Neither rows_ nor rowsOrder_ is touched, so coming back to the same order finds its rows through
// the early return in showPauseOrder.
void TfrmWIPSTSTP::btnCancelClick()
{
    pages()->setCurrentIndex(0);
}

// --- Resume ----------------------------------------------------------------------------------

TfrmWIPSTGOON::TfrmWIPSTGOON(TdmUpdata& dm, QWidget* parent)
    : TfrmWIPSTBase(dm, "frmWIPSTGOON", QStringLiteral("解除任务令暂停"), WipPause::List::Paused, parent)
{
    addQueryPage(QStringLiteral("Grid2"), QStringLiteral("最后完成工序及数量"),
                 {ui::GridColumn::text(QStringLiteral("TechCODE"), QStringLiteral("最后完成的工序")),
                  ui::GridColumn::text(QStringLiteral("TechNAME"), QStringLiteral("工序名称")),
                  ui::GridColumn::number(QStringLiteral("PauseQty"), QStringLiteral("数量")),
                  ui::GridColumn::text(QStringLiteral("PutPosition"), QStringLiteral("放置位置")),
                  ui::GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("说明"))},
                 QStringLiteral("SELECT ID, TechCODE, TechNAME, PauseQty, PutPosition, DESCRIPTION FROM WIP_Pause_detail WHERE MAIN_ID = ?"),
                 QStringLiteral("ID"), {QStringLiteral("id")});
    addQueryPage(QStringLiteral("Grid3"), QStringLiteral("产品工艺路线"),
                 {ui::GridColumn::text(QStringLiteral("TechCODE"), QStringLiteral("工序编码")),
                  ui::GridColumn::text(QStringLiteral("TechNAME"), QStringLiteral("工序名称")),
                  ui::GridColumn::text(QStringLiteral("TechUNIT"), QStringLiteral("单位")),
                  ui::GridColumn::dateTime(QStringLiteral("DATE_PLAN_START"), QStringLiteral("原计划开始时间")),
                  ui::GridColumn::number(QStringLiteral("STD_HOUR"), QStringLiteral("标准工时"))},
                 QStringLiteral("SELECT ID, TechCODE, TechNAME, TechUNIT, DATE_PLAN_START, STD_HOUR FROM WIP_LINES WHERE MAIN_ID = ?"),
                 QStringLiteral("ID"), {QStringLiteral("id")});
    ui::ListButtonRule edit;
    edit.needsEdit = true;
    btnGoOn = addButton(QStringLiteral("btnGoOn"), QStringLiteral("解除暂停信息"), [this] { btnGoOnClick(); }, edit);
    addButton(QStringLiteral("btnClose"), QStringLiteral("退出"), [this] { close(); });
}

// Resumes the current order and returns whether WipPause did so. The id is taken before anything
// is read again, since the refreshed list may have another current row.
bool TfrmWIPSTGOON::btnGoOnClick()
{
    const int order = currentOrder();
    if (order == 0) {
        say("MSG07");
        return false;
    }
    bool resumed = false;
    if (!guarded([&] { resumed = WipPause(dm()).Resume(order); }))
        return false;
    // The list is read again even when Resume returns false, so the form shows the orders as they
    // now stand. MSG08 appears only after a real resume.
    readAgain();
    if (resumed)
        say("MSG08");
    return resumed;
}

void TfrmWIPSTGOON::closeEvent(QCloseEvent* event)
{
    // The base class decides first whether the form may close. The work counter is recounted only
    // for an accepted close, so a refused one leaves the form open without a recount.
    ui::ListForm::closeEvent(event);
    if (event->isAccepted())
        guarded([&] { dm().RecountWorkNum(QString::fromLatin1(MenuCode)); });
}

// --- Query -----------------------------------------------------------------------------------

TfrmWIPSTPQRY::TfrmWIPSTPQRY(TdmUpdata& dm, QWidget* parent)
    : TfrmWIPSTBase(dm, "frmWIPSTPQRY", QStringLiteral("暂停任务令查询"), WipPause::List::Query, parent)
{
    btnOut = addButton(QStringLiteral("btnOut"), QStringLiteral("输出"), [this] { exportList(); });
    addButton(QStringLiteral("btnClose"), QStringLiteral("退出"), [this] { close(); });
}

} // namespace tarn::production
