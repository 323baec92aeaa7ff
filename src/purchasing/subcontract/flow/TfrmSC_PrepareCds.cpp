/*
 * Drives the list of subcontract orders in preparation and, through a Setup, the lists built on it
 * with other states, fields and buttons. The constructor hands the Setup to build(), which creates
 * the columns, edits, buttons and signals and runs the first query. Ticks and header edits are
 * held in the window until runStep() saves them and passes the listed orders to ScFlow, while line
 * edits are written at once. Closing is refused while the manual order dialog is open; once it is
 * accepted, the virtual closed() does the final work of the particular list.
 */
#include "purchasing/subcontract/flow/TfrmSC_PrepareCds.h"
#include "platform/os/Operator.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PagedQueryModel.h"
#include "platform/ui/RowInspector.h"
#include "purchasing/queries/ItemPriceLink.h"
#include "purchasing/subcontract/flow/TfrmScNewOrder.h"
#include "shared/FormKit.h"
#include "shared/ShellServices.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QAction>
#include <QCloseEvent>
#include <QItemSelectionModel>
#include <QToolButton>

namespace tarn::purchasing {

namespace {

// COALESCE lets an order whose STATUS_CODE is NULL count as in preparation, like an empty one; a
// bare IN would never match NULL. The alias h has to be the one ListQuery() gives the header
// table.
const QString PrepareState = QStringLiteral("COALESCE(h.STATUS_CODE, '') IN ('PREPARE', '')");

// The values follow the member order of Setup, so a field added to the struct in the middle shifts
// the ones after it. The two field lists decide which cells build() opens for editing: header
// fields are written on save, line fields at once. The empty last member means there is nothing to
// run before the list is read.
TfrmSC_PrepareCds::Setup PrepareSetup()
{
    return {"frmSC_PrepareCds",
            "外协订单准备",
            TfrmSC_PrepareCds::MenuCode,
            TfrmSC_PrepareCds::Section,
            PrepareState,
            {QStringLiteral("opState"), QStringLiteral("NOTE_TO_AUTHORIZER"), QStringLiteral("NOTE_TO_VENDOR"),
             QStringLiteral("VENDOR_ORDER_NUM"), QStringLiteral("REPLY_METHOD"), QStringLiteral("COMMENTS")},
            {QStringLiteral("QUANTITY_COMMITTED"), QStringLiteral("UNIT_PRICE"), QStringLiteral("UNIT_PRICE_TAX"),
             QStringLiteral("EngComment"), QStringLiteral("NOTE_TO_VENDOR"), QStringLiteral("POR_RECEIVE_DATE")},
            true,
            {}};
}

} // namespace

// Delegates to the protected constructor, the same one the derived lists call with their own
// Setup.
TfrmSC_PrepareCds::TfrmSC_PrepareCds(TdmUpdata& dm, QWidget* parent) : TfrmSC_PrepareCds(dm, PrepareSetup(), parent) {}

// The menu code is copied into a QString because closed() needs it long after the Setup, a
// temporary here, is gone.
TfrmSC_PrepareCds::TfrmSC_PrepareCds(TdmUpdata& dm, const Setup& setup, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm), menuCode_(QString::fromLatin1(setup.menuCode))
{
    build(setup);
}

TfrmSC_PrepareCds::~TfrmSC_PrepareCds() = default;

// Runs inside the base constructor, so a derived constructor finds the buttons and the first rows
// in place and can still relabel or hide them. A virtual call made directly from here would not
// reach an override of the derived class; the button handlers do, as they run later.
void TfrmSC_PrepareCds::build(const Setup& setup)
{
    setObjectName(QString::fromLatin1(setup.objectName));
    setWindowTitle(QString::fromUtf8(setup.title));
    resize(1000, 680);
    filterBar()->hide();

    // The tick column comes first, and only for a list that asks for it; the loop over
    // headerFields skips opState on the same condition, so no missing column is opened for
    // editing.
    QList<ui::GridColumn> headers;
    if (setup.tick)
        headers << ui::GridColumn::flag(QStringLiteral("opState"), QStringLiteral("同意提交"), true);
    headers << ui::GridColumn::text(QStringLiteral("PO_CODE"), QStringLiteral("外协单号"))
            << ui::GridColumn::text(QStringLiteral("STATUS_CODE"), QStringLiteral("状态"))
            << ui::GridColumn::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("外协厂商编码"))
            << ui::GridColumn::text(QStringLiteral("VENDOR_NAME"), QStringLiteral("外协厂商名称"))
            << ui::GridColumn::date(QStringLiteral("CREATION_DATE"), QStringLiteral("下单日期"))
            << ui::GridColumn::text(QStringLiteral("NOTE_TO_AUTHORIZER"), QStringLiteral("给审批人的说明"), true)
            << ui::GridColumn::text(QStringLiteral("NOTE_TO_VENDOR"), QStringLiteral("给外协厂商的说明"), true)
            << ui::GridColumn::text(QStringLiteral("VENDOR_ORDER_NUM"), QStringLiteral("厂商订单号"), true)
            << ui::GridColumn::date(QStringLiteral("REPLY_DATE"), QStringLiteral("回复日期"))
            << ui::GridColumn::text(QStringLiteral("REPLY_METHOD"), QStringLiteral("回复方式"), true)
            << ui::GridColumn::text(QStringLiteral("COMMENTS"), QStringLiteral("摘要"), true)
            << ui::GridColumn::text(QStringLiteral("FROM_TYPE_LOOKUP_CODE"), QStringLiteral("来源"));
    setColumns(headers);
    // beforeList has to run before the list query is built and set, so that the list sees whatever
    // it prepared. If it throws, setListQuery() is not reached.
    guarded([&] {
        if (setup.beforeList)
            setup.beforeList(dm_.Data_01());
        const auto [sql, values] = ScFlow(dm_, dm_.Data_01()).ListQuery(setup.stateSql);
        setListQuery(sql, values, QStringLiteral("ID"));
    });
    setEdits(&headerEdits_);
    for (const QString& field : setup.headerFields)
        if (setup.tick || field != u"opState")
            setEditable(field, ui::ListWrite::OnSave);
    // Red: the latest start of some line's lead time has come.
    setCellColors([this](int row, const QString&) -> QColor {
        // The field argument is ignored, so a row with DUE = 'Y' is red in each of its cells and
        // not just in one.
        return valueOfRow(row, QStringLiteral("DUE")).toString() == QLatin1String("Y") ? QColor(Qt::red) : QColor();
    });
    // Read once and captured by value, so moving through the grid needs no further message lookup.
    const QString stateHint = dm_.GetMsg(QStringLiteral("frmPO_Prepare"), QStringLiteral("MSG04"));
    connect(grid()->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this, stateHint](const QModelIndex& current) {
                // Without a rows model the column is -1, which no valid index has, so the hint is
                // cleared. It shows only while the current cell is in the STATUS_CODE column and
                // is taken away as soon as the current cell moves elsewhere.
                const int column = listRows() ? listRows()->columnOf(QStringLiteral("STATUS_CODE")) : -1;
                grid()->setToolTip(current.isValid() && current.column() == column ? stateHint : QString());
            });

    setDetail(QList<ui::GridColumn>{ui::GridColumn::number(QStringLiteral("LINE_NUM"), QStringLiteral("行号"), false, true),
               ui::GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
               ui::GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
               ui::GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
               ui::GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
               ui::GridColumn::number(QStringLiteral("QUANTITY"), QStringLiteral("计划数量")),
               ui::GridColumn::number(QStringLiteral("QUANTITY_COMMITTED"), QStringLiteral("订购数量"), true),
               ui::GridColumn::number(QStringLiteral("UNIT_PRICE"), QStringLiteral("不含税单价"), true),
               ui::GridColumn::number(QStringLiteral("UNIT_PRICE_TAX"), QStringLiteral("含税单价"), true),
               ui::GridColumn::date(QStringLiteral("POR_RECEIVE_DATE"), QStringLiteral("交货日期")),
               ui::GridColumn::number(QStringLiteral("FULL_LEAD_TIME"), QStringLiteral("提前期"), false, true),
               ui::GridColumn::text(QStringLiteral("EngComment"), QStringLiteral("工程备注"), true),
               ui::GridColumn::text(QStringLiteral("VENDOR_ITEM_CODE"), QStringLiteral("厂商物料编码")),
               ui::GridColumn::text(QStringLiteral("VENDOR_ITEM_NAME"), QStringLiteral("厂商物料名称")),
               ui::GridColumn::text(QStringLiteral("PR_CODE"), QStringLiteral("计划号")),
               ui::GridColumn::text(QStringLiteral("NOTE_TO_VENDOR"), QStringLiteral("给外协厂商的说明"), true),
               ui::GridColumn::date(QStringLiteral("FIRM_DATE"), QStringLiteral("确认日期"))},
              QStringLiteral("SELECT ID, ITEM_ID, LINE_NUM, ITEM_CODE, ITEM_NAME, SPECIFICATION, UNIT_CODE, QUANTITY, "
                             "QUANTITY_COMMITTED, UNIT_PRICE, UNIT_PRICE_TAX, POR_RECEIVE_DATE, FULL_LEAD_TIME, EngComment, "
                             "VENDOR_ITEM_CODE, VENDOR_ITEM_NAME, PR_CODE, NOTE_TO_VENDOR, FIRM_DATE "
                             "FROM SC_LINE_ALL WHERE HEADER_ID = ? ORDER BY LINE_NUM, ID"),
              QStringLiteral("ID"));
    // Sets the message shown when a negative entry in a line is refused; it is set before the
    // edits are attached to the detail grid.
    lineEdits_.setNegativeRefusal(dm_.GetMsg(QStringLiteral("frmPO_Prepare"), QStringLiteral("MSG08")));
    setDetailEdits(&lineEdits_);
    for (const QString& field : setup.lineFields)
        setDetailEditable(field, ui::ListWrite::AtOnce);
    // The colours depend on the column alone: planned quantity green, ordered quantity blue, so
    // the two can be told apart when they differ.
    setDetailCellColors([](int, const QString& field) -> QColor {
        if (field == u"QUANTITY")
            return QColor(Qt::darkGreen);
        return field == u"QUANTITY_COMMITTED" ? QColor(Qt::blue) : QColor();
    });
    setRowInspectorPage(QStringLiteral("外协单内容"),
                        {ui::InspectorRow::text(QStringLiteral("PO_CODE"), QStringLiteral("外协单号")),
                         ui::InspectorRow::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("外协厂商编码")),
                         ui::InspectorRow::text(QStringLiteral("VENDOR_NAME"), QStringLiteral("外协厂商名称")),
                         ui::InspectorRow::text(QStringLiteral("AGENT_NAME"), QStringLiteral("采购员")),
                         ui::InspectorRow::date(QStringLiteral("CREATION_DATE"), QStringLiteral("下单日期")),
                         ui::InspectorRow::number(QStringLiteral("TAXVALUE"), QStringLiteral("税率%")),
                         ui::InspectorRow::text(QStringLiteral("NOTE_TO_VENDOR"), QStringLiteral("给外协厂商的说明")),
                         ui::InspectorRow::text(QStringLiteral("COMMENTS"), QStringLiteral("摘要")),
                         ui::InspectorRow::text(QStringLiteral("BuyerName"), QStringLiteral("提交人")),
                         ui::InspectorRow::text(QStringLiteral("Audit2_Name"), QStringLiteral("批准人")),
                         ui::InspectorRow::date(QStringLiteral("Audit2_date"), QStringLiteral("批准日期"))});

    ui::ListButtonRule edit;
    edit.needsEdit = true;
    // The handler calls the virtual okPressed() and not btn_OKClick(), so a derived list changes
    // what this button does by overriding okPressed().
    btn_OK = addButton(QStringLiteral("btn_OK"), QStringLiteral("继续外协流程处理"), [this] { okPressed(); }, edit);
    // Starts as a copy of the edit rule, so a new order needs both the edit and the add right, the
    // same pair btnNewOrderClick() tests again.
    ui::ListButtonRule add = edit;
    add.formAllows = [this] { return rights().canAdd; };
    btnNewOrder = addButton(QStringLiteral("btnNewOrder"), QStringLiteral("新建手工外协订单"), [this] { btnNewOrderClick(); },
                            add);

    N1 = new QAction(QStringLiteral("查看历史采购价格"), this);
    N1->setObjectName(QStringLiteral("N1"));
    connect(N1, &QAction::triggered, this, [this] { N1Click(); });
    // With this policy Qt builds the context menu from the actions added to the grid, so N1 needs
    // no menu of its own.
    detailGrid()->setContextMenuPolicy(Qt::ActionsContextMenu);
    detailGrid()->addAction(N1);

    // Connected before the first runQuery(), so a row change caused by that query already updates
    // the totals.
    connect(this, &ui::ListForm::currentRowChanged, this, [this](int) { ShowLineTotals(); });
    runQuery();
}

// Callers treat 0 as "no order", which relies on real keys being greater than 0.
int TfrmSC_PrepareCds::currentOrder() const
{
    const int row = currentRow();
    return row < 0 ? 0 : keyOfRow(row).toInt();
}

// The totals are read from the database through ScFlow and not summed from the grid. Without an
// order, or if the read fails, they stay 0, so figures of the previous order do not remain.
void TfrmSC_PrepareCds::ShowLineTotals()
{
    ui::PagedQueryModel* lines = detailModel();
    QPair<double, double> totals{0, 0};
    if (const int order = currentOrder(); order > 0)
        guarded([&] { totals = ScFlow(dm_, dm_.Data_01()).LineTotals(order); });
    // Two decimals, padded on the left to ten characters: 1234.5 becomes "1234.50" behind three
    // spaces.
    const auto fixed = [](double v) { return QStringLiteral("%1").arg(v, 10, 'f', 2); };
    // The label sits under the ordered quantity and the two amounts under the price without tax
    // and the price with tax; columns are found by field name, so reordering them does not
    // misplace the totals.
    detailGrid()->setTotalTexts({{lines->columnOf(QStringLiteral("QUANTITY_COMMITTED")), QStringLiteral("总金额")},
                                 {lines->columnOf(QStringLiteral("UNIT_PRICE")), fixed(totals.first)},
                                 {lines->columnOf(QStringLiteral("UNIT_PRICE_TAX")), fixed(totals.second)}});
}

// Returns -1 when the step did not run: no edit right, edits that could not be saved, or an error
// in the step. Otherwise it returns the number of orders moved, which may be 0.
int TfrmSC_PrepareCds::runStep(ScStep step, const char* section)
{
    if (!rights().canEdit)
        return -1;
    // Ticks and edits held in the window are written first.
    if (!saveEdits())
        return -1;
    // Only orders in the list are handed to the step, so a tick on an order outside it is not
    // acted on. The keys are collected before readAgain() replaces the rows.
    QList<int> shown;
    for (int row = 0; row < rowCount(); ++row)
        shown << keyOfRow(row).toInt();
    ScStepResult result;
    if (!guarded([&] { result = ScFlow(dm_, dm_.Data_01()).RunStep(step, shown); }))
        return -1;
    if (result.ticked == 0)
        context().op->showMessage(dm_.GetMsg(QString::fromLatin1(section), QStringLiteral("MSG01")));
    // Read again even when nothing was ticked. A list left empty closes itself, which goes through
    // closeEvent() and can still be refused there while a manual order is open.
    readAgain();
    if (rowCount() == 0)
        close();
    return result.moved;
}

// The message for "nothing ticked" comes from section frmSC_Prepare, not from the Section constant
// of this class.
int TfrmSC_PrepareCds::btn_OKClick()
{
    return runStep(ScStep::PassOn, "frmSC_Prepare");
}

// At most one dialog is open per form: a second click raises the existing one. The rights are
// tested here too, since the method is public and can be called without the button.
TfrmScNewOrder* TfrmSC_PrepareCds::btnNewOrderClick()
{
    if (!rights().canEdit || !rights().canAdd)
        return nullptr;
    if (newOrder_) {
        newOrder_->raise();
        return newOrder_;
    }
    // The dialog gets the address of lineCounter_ and not its value, so the numbering carries on
    // from one manual order to the next.
    auto* dialog = new TfrmScNewOrder(dm_, context(), &lineCounter_, this);
    dialog->setWindowFlag(Qt::Window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    newOrder_ = dialog;
    // newOrder_ is cleared before the list is read again; otherwise closeEvent() would refuse to
    // close and a new click would raise a dialog that is going away.
    connect(dialog, &TfrmPoNewOrder::orderEnded, this, [this] {
        newOrder_ = nullptr; // it closes now
        readAgain();
    });
    if (!dialog->NewOrder(true)) {
        // The dialog normally refuses to close except through its own buttons, so allowClose()
        // must come before close(). WA_DeleteOnClose then disposes of it although it was never
        // shown.
        dialog->allowClose();
        dialog->close();
        return nullptr;
    }
    dialog->show();
    return dialog;
}

// Without a current line the last one is taken: with five lines and none current, row 4. Only an
// order without lines leads to the message and false.
bool TfrmSC_PrepareCds::N1Click()
{
    int line = detailGrid()->currentSourceRow();
    if (line < 0 && detailModel()->rowCount() > 0)
        line = detailModel()->rowCount() - 1;
    if (line < 0) {
        context().op->showMessage(dm_.GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG01")));
        return false;
    }
    const QString item = detailModel()->value(line, QStringLiteral("ITEM_CODE")).toString().trimmed();
    return ShowItemPoPrices(dm_, context(), N1->text(), item, QStringLiteral("SC"));
}

// The recount comes after the deletion, so it sees what the deletion left. Overrides replace both
// steps unless they call this one.
void TfrmSC_PrepareCds::closed()
{
    ScFlow(dm_, dm_.Data_01()).DeleteEmptyOrders();
    dm_.RecountWorkNum(menuCode_, rights().canAdd);
}

// The base class decides whether the form may close; closed() runs only after it accepted, so a
// refused close deletes and recounts nothing.
void TfrmSC_PrepareCds::closeEvent(QCloseEvent* event)
{
    if (newOrder_) {
        context().op->showMessage(dm_.GetMsg(QStringLiteral("frmPO_Prepare"), QStringLiteral("MSG05")));
        event->ignore();
        return;
    }
    ui::ListForm::closeEvent(event);
    if (event->isAccepted())
        guarded([&] { closed(); });
}

// --- Approval ----------------------------------------------------------------------------------

TfrmSC_APPROVE_Cds::TfrmSC_APPROVE_Cds(TdmUpdata& dm, QWidget* parent)
    : TfrmSC_PrepareCds(dm,
                        Setup{"frmSC_APPROVE_Cds", "外协订单批准", MenuCode, Section, QStringLiteral("h.STATUS_CODE = '2'"),
                              {QStringLiteral("opState"), QStringLiteral("NOTE_TO_AUTHORIZER")}, {}, true, {}},
                        parent)
{
    // Only the label changes here; the click reaches Approve() through the overridden okPressed().
    btn_OK->setText(QStringLiteral("批准此SC"));
    btnNewOrder->hide();
    // Lines are for reading only at approval; the Setup also names no line fields to edit.
    detailGrid()->setReadOnly(true);
    ui::ListButtonRule edit;
    edit.needsEdit = true;
    btn_return_1 = addButton(QStringLiteral("btn_return_1"), QStringLiteral("返回修改"), [this] { btn_return_1Click(); }, edit);
}

// Shares runStep() with the return button, so ticks are saved first and -1 means the step did not
// run.
int TfrmSC_APPROVE_Cds::Approve()
{
    return runStep(ScStep::Approve, Section);
}

int TfrmSC_APPROVE_Cds::btn_return_1Click()
{
    return runStep(ScStep::Return, Section);
}

// Does not delete empty orders as the preparation list does; it only recounts the work of its own
// menu entry.
void TfrmSC_APPROVE_Cds::closed()
{
    dm().RecountWorkNum(QString::fromLatin1(MenuCode), rights().canAdd);
}

} // namespace tarn::purchasing
