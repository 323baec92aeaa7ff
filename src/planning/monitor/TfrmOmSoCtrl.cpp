/*
 * Builds three tabs: the order list that comes from TOrderLineMonitor, a returns list with its own
 * period, customer and search, and a list of order lines sent by customers. The returns list holds
 * typed edits until they are saved, and its search writes them before reading again. Both export
 * buttons follow the same rule, which followExportRule() applies again after a search or a change
 * of customer. The constructor creates the pages first, then connects the signals that drive this
 * rule, and only then runs the first searches.
 */
#include "planning/monitor/TfrmOmSoCtrl.h"
#include "planning/monitor/FollowUpCodes.h"
#include "planning/monitor/FollowUpColours.h"
#include "platform/db/Connection.h"
#include "platform/os/Operator.h"
#include "platform/ui/EditableGrid.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/FlowLayout.h"
#include "platform/ui/GridView.h"
#include "shared/FormKit.h"
#include "shared/ShellServices.h"
#include "shared/TdmUpdata.h"
#include "platform/ui/DateEdit.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarn::planning {

namespace {

using ui::GridColumn;

// The two columns built with a last argument of true, OmMoniType and OmMoniComment, are the same
// two the constructor opens with setEditable(), so a change here needs the same change there.
// OmMoniTime stands beside them but is not opened for typing.
QList<GridColumn> ReturnColumns()
{
    return {GridColumn::text(QStringLiteral("CUSTOMER_CODE"), QStringLiteral("客户编码")),
            GridColumn::text(QStringLiteral("CUSTOMER_NAME"), QStringLiteral("客户名称")),
            GridColumn::text(QStringLiteral("QUIT_CODE"), QStringLiteral("退货单号")),
            GridColumn::text(QStringLiteral("SOURCE_ORDER_CODE"), QStringLiteral("原订单号")),
            GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("退货日期")),
            GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("物料编码")),
            GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("物料名称")),
            GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
            GridColumn::number(QStringLiteral("ORDER_SHIPPED_QUANTITY"), QStringLiteral("已发货数量")),
            GridColumn::number(QStringLiteral("BACK_QUANTITY_NEED"), QStringLiteral("退货数量")),
            GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("退货说明")),
            GridColumn::choice(QStringLiteral("OmMoniType"), QStringLiteral("处理方式"), ReturnHandlingCodes(), true),
            GridColumn::text(QStringLiteral("OmMoniComment"), QStringLiteral("处理说明"), true),
            GridColumn::dateTime(QStringLiteral("OmMoniTime"), QStringLiteral("处理时间"))};
}

// The field names must match columns of CSTSUP_CHGEDATA, because the constructor reads them with
// CSTSUP_CHGEDATA.*. None is marked for editing, and the grid gets no edits object, which keeps
// this list read-only.
QList<GridColumn> ExchangeColumns()
{
    return {GridColumn::text(QStringLiteral("CSTNO"), QStringLiteral("客户编码")),
            GridColumn::text(QStringLiteral("CSTPOORDERNO"), QStringLiteral("客户订单号")),
            GridColumn::text(QStringLiteral("CST_ITEM_CODE"), QStringLiteral("客户物料编码")),
            GridColumn::number(QStringLiteral("ORDER_QUANTITY"), QStringLiteral("订单数量")),
            GridColumn::date(QStringLiteral("DATE_ORDERED"), QStringLiteral("下单日期")),
            GridColumn::date(QStringLiteral("REQUESTED_DATE_CUR"), QStringLiteral("要求日期")),
            GridColumn::date(QStringLiteral("PROMISE_DATE"), QStringLiteral("承诺日期")),
            GridColumn::text(QStringLiteral("SalesAgentName"), QStringLiteral("业务员")),
            GridColumn::text(QStringLiteral("VenITEMCODE"), QStringLiteral("本方物料编码")),
            GridColumn::number(QStringLiteral("VenFnshSPrcnt"), QStringLiteral("完成%")),
            GridColumn::text(QStringLiteral("Ven_STATE"), QStringLiteral("本方状态")),
            GridColumn::text(QStringLiteral("VenCOMMENT"), QStringLiteral("本方说明")),
            GridColumn::text(QStringLiteral("CSTOP_STATE"), QStringLiteral("客户状态")),
            GridColumn::text(QStringLiteral("CSTCOMMENT"), QStringLiteral("客户说明"))};
}

} // namespace

TfrmOmSoCtrl::TfrmOmSoCtrl(TdmUpdata& dm, QWidget* parent)
    : TOrderLineMonitor(dm, FollowUpEdits::SalesRequest(), MenuCode, false, parent)
{
    setObjectName(QString::fromLatin1(ClassName));
    setWindowTitle(QStringLiteral("销售订单超期监控"));
    grid()->setToolTip(QStringLiteral("内部订单信息"));
    const QDate today = dm_.Today().date();

    // The returns page: its own period, customer, search and export.
    returnsPage_ = new QWidget(this);
    auto* layout = new QVBoxLayout(returnsPage_);
    auto* bar = new QHBoxLayout;
    layout->addLayout(bar);
    // The period runs from 1 January of the current year to today: opened on 15 March, it covers 1
    // January to 15 March.
    from_ = ui::NewDateEdit(QDate(today.year(), 1, 1), returnsPage_);
    from_->setObjectName(QStringLiteral("DateTimePicker3"));
    to_ = ui::NewDateEdit(today, returnsPage_);
    to_->setObjectName(QStringLiteral("DateTimePicker4"));
    returnCustomers_ = new QComboBox(returnsPage_);
    returnCustomers_->setObjectName(QStringLiteral("cbbcstLst"));
    returnCustomers_->setMinimumContentsLength(16);
    // The blank first entry lets the user leave the customer open. The box is filled before its
    // currentTextChanged is connected, so filling it does not trigger followExportRule().
    returnCustomers_->addItem(QString());
    if (context().conn)
        guarded([&] { returnCustomers_->addItems(ReturnCustomers(*context().conn)); });
    auto* search = new QPushButton(QStringLiteral("查询"), returnsPage_);
    search->setObjectName(QStringLiteral("BitBtn2"));
    exportReturns_ = new QToolButton(returnsPage_);
    exportReturns_->setObjectName(QStringLiteral("btnOutQt"));
    exportReturns_->setText(QStringLiteral("输出"));
    bar->addWidget(new QLabel(QStringLiteral("退货日期"), returnsPage_));
    bar->addWidget(from_);
    bar->addWidget(new QLabel(QStringLiteral("至"), returnsPage_));
    bar->addWidget(to_);
    bar->addWidget(new QLabel(QStringLiteral("客户"), returnsPage_));
    bar->addWidget(returnCustomers_);
    bar->addWidget(search);
    bar->addWidget(exportReturns_);
    bar->addStretch();
    returns_ = new ui::EditableGrid(context(), QStringLiteral("Grid2"), returnsPage_);
    returns_->setColumns(ReturnColumns());
    returns_->setEdits(&returnEdits_);
    returns_->setEditable(QStringLiteral("OmMoniType"));
    returns_->setEditable(QStringLiteral("OmMoniComment"));
    // The field argument is ignored, so every cell of a row gets the same colour, taken from the
    // row's OmMoniType alone.
    returns_->setCellColors([this](int row, const QString&) {
        return ReturnLineColour(returns_->value(row, QStringLiteral("OmMoniType")).toString());
    });
    layout->addWidget(returns_, 1);
    connect(search, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    // The services are looked up at each click; without them the button does nothing.
    connect(exportReturns_, &QToolButton::clicked, this, [this] {
        if (auto* services = context().services.get())
            services->exportGrid(*returns_->grid(), QStringLiteral("订单退货跟踪"));
    });
    // The callback is empty because the returns do not depend on the selected order line;
    // BitBtn2Click() reads them.
    addResultWidget(returnsPage_, QStringLiteral("内部订单信息"), QStringLiteral("订单退货跟踪"), [] {});

    // The customers' order lines as their systems sent them; the exchange itself is not built.
    auto* exchangePage = new QWidget(this);
    auto* exLayout = new QVBoxLayout(exchangePage);
    auto* exBar = new ui::FlowLayout;
    exLayout->addLayout(exBar);
    for (const auto& [name, text] : {std::pair{"btnDownLoad", "下载订单信息"}, std::pair{"btnUpLoad", "上传进度及回复"},
                                     std::pair{"btnClear", "清理已完成订单"}}) {
        auto* b = new QPushButton(QString::fromUtf8(text), exchangePage);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, [this] { op().showMessage(msg("frm_PoCtrl", "MSG02")); });
        exBar->addWidget(b);
    }
    auto* match = new QCheckBox(QStringLiteral("匹配内部订单（选）"), exchangePage);
    match->setObjectName(QStringLiteral("ckbMatch"));
    exBar->addWidget(match);
    exchange_ = new ui::EditableGrid(context(), QStringLiteral("Grid3"), exchangePage);
    exchange_->setColumns(ExchangeColumns());
    exLayout->addWidget(exchange_, 1);
    addPage(exchangePage, QStringLiteral("客户发出的订单信息"), [](int) {});
    // KEYID joins the customer number and the line ID to give each row one key. The slash keeps
    // pairs apart that would otherwise run together: C1 with 12 gives C1/12, while C11 with 2
    // gives C11/2.
    if (context().conn)
        exchange_->setQuery(QStringLiteral("SELECT CSTNO || '/' || CAST(CSTPOLineID AS VARCHAR(20)) AS KEYID, "
                                           "CSTSUP_CHGEDATA.* FROM CSTSUP_CHGEDATA"),
                            {}, QStringLiteral("KEYID"), QStringLiteral("REQUESTED_DATE_CUR"));

    // "输出" needs a chosen customer or the advanced right.
    exportButton()->hide();
    // This button replaces the inherited export button hidden above, so that the rule can be given
    // as formAllows. Either half is enough: a customer code in the order filter, or canAdd.
    exportOrders_ = addButton(QStringLiteral("btnOutExcel"), QStringLiteral("输出"), [this] { exportList(); },
                              {.formAllows = [this] {
                                  return !CodeOfChoice(customerBox()->currentText()).isEmpty() || rights().canAdd;
                              }});
    addButton(QStringLiteral("btnExit"), QStringLiteral("退出"), [this] { close(); });
    // These three signals are the moments when the answer to the export rule can change: new rows,
    // or another customer on either page.
    connect(this, &ui::ListForm::rowsShown, this, &TfrmOmSoCtrl::followExportRule);
    connect(customerBox(), &QComboBox::currentTextChanged, this, &TfrmOmSoCtrl::followExportRule);
    connect(returnCustomers_, &QComboBox::currentTextChanged, this, &TfrmOmSoCtrl::followExportRule);
    // Both lists are read as the form opens. This comes after the connections, so the signals
    // these searches cause are already followed.
    if (context().conn) {
        BitBtn1Click();
        BitBtn2Click();
    }
    // Called once more because the searches above are skipped without a connection, and
    // BitBtn2Click() leaves before its own call if its save fails.
    followExportRule();
}

// Brings both export buttons in line with the rule. The order export gets its answer from
// formAllows through updateActions(), while the returns export is a plain tool button made by this
// class and has to be set by hand.
void TfrmOmSoCtrl::followExportRule()
{
    updateActions();
    // This looks at the customer box of the returns page, not the one of the order filter. With a
    // customer chosen only here and no canAdd, the returns can be exported but the orders cannot.
    exportReturns_->setEnabled(!CodeOfChoice(returnCustomers_->currentText()).isEmpty() || rights().canAdd);
}

// Built from the controls at each call, so it reflects what they show now and not what the last
// search used. The customer is passed as the full text of the box, without CodeOfChoice().
ReturnLineSearch TfrmOmSoCtrl::returnSearch() const
{
    ReturnLineSearch s;
    s.customer = returnCustomers_->currentText();
    s.from = from_->date();
    s.to = to_->date();
    return s;
}

bool TfrmOmSoCtrl::BitBtn2Click()
{
    // Pending edits are written before the rows are read again. If that fails, the old rows and
    // period stay on screen and the search is given up.
    if (!returns_->save())
        return false;
    const FollowUpStatement s = returnSearch().statement();
    const bool read = returns_->setQuery(s.select, s.values, QStringLiteral("ID"), QStringLiteral("CREATION_DATE"));
    // Runs whether or not the read worked, so the buttons are right in both cases; only the return
    // value tells the caller of a failure.
    followExportRule();
    return read;
}

// Stops at the first failure: when the order edits cannot be saved, the returns are not tried and
// keep their edits. True means that both were saved.
bool TfrmOmSoCtrl::savePending()
{
    return saveEdits() && returns_->save();
}

} // namespace tarn::planning
