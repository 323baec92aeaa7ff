/*
 * Registers the components of waiting export orders with customs, over three levels: orders, their
 * lines and the components of the current line. Selecting an order first fills its codes and
 * builds its components, and only then are its lines read. The operator corrects codes and prices,
 * computes the customs shares and finishes the registration, which takes the order off the list.
 * The rules and the writing are in ExportRegistration; this form saves edits, reports results and
 * rereads.
 */
#include "customs/TfrmDecl_BeiAn1.h"
#include "customs/CustomsLists.h"
#include "platform/db/DbError.h"
#include "platform/ui/GridProxyModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "platform/ui/PagedQueryModel.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include "platform/os/Operator.h"
#include <QMouseEvent>

namespace tarn::customs {

TfrmDecl_BeiAn1::TfrmDecl_BeiAn1(TdmUpdata& dm, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm), data_(dm)
{
    using ui::GridColumn;
    setObjectName(QString::fromLatin1(BeiAnClass));
    setWindowTitle(QStringLiteral("订单耗用备案"));
    // The same list as the export declaration window's, here with the waiting state: an order
    // shows in this form until Register moves it on.
    ListExportOrders(*this, QString::fromLatin1(ExportRegistration::WaitingState));
    setDetail({GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("物料编码")),
               GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("物料名称")),
               GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
               GridColumn::text(QStringLiteral("cstCode"), QStringLiteral("海关编码"), true),
               GridColumn::number(QStringLiteral("UNIT_PRICE"), QStringLiteral("单价")),
               GridColumn::number(QStringLiteral("ORDER_QUANTITY"), QStringLiteral("订单数量")),
               GridColumn::date(QStringLiteral("REQUESTED_DATE_CUR"), QStringLiteral("交货日期")),
               GridColumn::number(QStringLiteral("CostomQty"), QStringLiteral("已报关数量"))},
              QStringLiteral("SELECT ID, INV_ITEM_CODE, INV_ITEM_NAME, UNIT_CODE, cstCode, UNIT_PRICE, ORDER_QUANTITY, "
                             "REQUESTED_DATE_CUR, CostomQty FROM OM_So_Lines WHERE HEADER_ID = ?"),
              QStringLiteral("ID"));
    // The hook runs before the lines are read, so codes and components written by prepareOrder are
    // already there when the grids fill.
    setBeforeDetailRead([this](const QVariant& order) { prepareOrder(order); });
    setDetailEdits(&lineEdits_);
    // A line's code is written at once, whereas the component edits below are set up without
    // AtOnce; btnFinishClick therefore calls saveEdits before it registers.
    setDetailEditable(QStringLiteral("cstCode"), ui::ListWrite::AtOnce);
    setSubDetail({GridColumn::flag(QStringLiteral("ndcst"), QStringLiteral("需要报关")),
                  GridColumn::text(QStringLiteral("ItemCode"), QStringLiteral("料件编码")),
                  GridColumn::text(QStringLiteral("ItemName"), QStringLiteral("料件名称")),
                  GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")),
                  GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
                  GridColumn::text(QStringLiteral("cstcode"), QStringLiteral("海关编码"), true),
                  GridColumn::number(QStringLiteral("OneNdQty_cst"), QStringLiteral("海关单耗")),
                  GridColumn::number(QStringLiteral("TatalNdQty_cst"), QStringLiteral("海关总耗")),
                  GridColumn::number(QStringLiteral("declQty"), QStringLiteral("需备案数量")),
                  GridColumn::number(QStringLiteral("declQty_tatal"), QStringLiteral("已备案数量")),
                  GridColumn::number(QStringLiteral("OneNdQty"), QStringLiteral("单耗")),
                  GridColumn::number(QStringLiteral("TatalNdQty"), QStringLiteral("总耗")),
                  GridColumn::number(QStringLiteral("UnitPrice"), QStringLiteral("单价"), true),
                  GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("备注"), true)},
                 QStringLiteral("SELECT ID, ndcst, ItemCode, ItemName, UNIT_OF_ISSUE, SPECIFICATION, cstcode, OneNdQty_cst, "
                                "TatalNdQty_cst, declQty, declQty_tatal, OneNdQty, TatalNdQty, UnitPrice, COMMENT "
                                "FROM Decl_OMSO_PoItem WHERE SO_LINE_ID = ?"),
                 QStringLiteral("ID"), {QStringLiteral("ID")});
    // The first line of an order is current, so that its components show.
    connect(detailGrid()->proxy(), &QAbstractItemModel::modelReset, this, [this] {
        if (detailGrid()->currentSourceRow() < 0 && detailRows()->rowCount() > 0)
            detailGrid()->setCurrentSourceRow(0);
    });
    setSubDetailEdits(&partEdits_);
    // Only these three component fields can be edited; the quantities come from the computation.
    for (const char* field : {"cstcode", "UnitPrice", "COMMENT"})
        setSubDetailEditable(QString::fromLatin1(field));
    addButton(QStringLiteral("btnCalc"), QStringLiteral("1.计算海关单耗"), [this] { btnCalcClick(); },
              {.needsEdit = true, .needsRow = true});
    addButton(QStringLiteral("btnFinish"), QStringLiteral("2.备案完成"), [this] { btnFinishClick(); },
              {.needsEdit = true, .needsRow = true});
    addButton(QStringLiteral("btnExit"), QStringLiteral("退出"), [this] { btnExitClick(); });
    runQuery();
}

TfrmDecl_BeiAn1::~TfrmDecl_BeiAn1() = default;

QString TfrmDecl_BeiAn1::msg(const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(ExportRegistration::Section), QString::fromLatin1(key));
}

QVariant TfrmDecl_BeiAn1::currentOrder() const
{
    const int row = currentRow();
    return row < 0 ? QVariant() : keyOfRow(row);
}

// Runs each time an order's lines are about to be read, so it must be harmless to repeat: it fills
// only blank codes and builds only missing components.
void TfrmDecl_BeiAn1::prepareOrder(const QVariant& order)
{
    // A key that is no positive number is passed over; text, for instance, converts to 0.
    if (order.isNull() || order.toLongLong() <= 0)
        return;
    QStringList withoutBom;
    // Codes and components share one guarded call: if filling the codes fails, no components are
    // built, the list stays empty and no MSG01 follows.
    guarded([&] {
        data_.FillLineCodes(order);
        withoutBom = data_.BuildOrderComponents(order);
    });
    // One message for each line without a product BOM; the other lines have been built all the
    // same.
    for (const QString& item : std::as_const(withoutBom))
        op().showMessage(msg("MSG01").arg(item));
}

// Rereads the list and finds the order by key, because its row number may have changed. An order
// no longer listed, or a null key, leaves the selection as the reread made it.
void TfrmDecl_BeiAn1::reopen(const QVariant& order)
{
    readAgain();
    const int row = order.isNull() ? -1 : rowOfKey(order);
    if (row >= 0)
        grid()->setCurrentSourceRow(row);
}

bool TfrmDecl_BeiAn1::btnCalcClick()
{
    const QVariant order = currentOrder();
    if (order.isNull())
        return false;
    QStringList withoutBom;
    // On failure the grids are not reread and no item is reported.
    if (!guarded([&] { withoutBom = data_.ComputeShares(order); }))
        return false;
    for (const QString& item : std::as_const(withoutBom))
        op().showMessage(msg("MSG01").arg(item));
    // Computing leaves the order waiting, so it is selected again and its new quantities show.
    reopen(order);
    return true;
}

// Returns true only for Done. The order's key is taken before saving and rereading, so the whole
// run concerns the one order that was current at the click.
bool TfrmDecl_BeiAn1::btnFinishClick()
{
    const QVariant order = currentOrder();
    // Typed codes must be stored first: Register works on the database, and a code still held in
    // the grid would count as missing. If saving fails, nothing is registered.
    if (order.isNull() || !saveEdits())
        return false;
    // The starting value is never acted on: a failed call returns before the switch, a successful
    // one overwrites it.
    ExportRegistration::Registered result = ExportRegistration::Registered::Gone;
    if (!guarded([&] { result = data_.Register(order); }))
        return false;
    switch (result) {
    case ExportRegistration::Registered::MissingCode:
        // The list is not reread here, so the operator stays on the order and can fill in the
        // code.
        op().showMessage(msg("MSG02"));
        return false;
    case ExportRegistration::Registered::Gone:
        op().showMessage(msg("MSG03"));
        // Another operator has registered the order, so the list shown is out of date and is read
        // again.
        readAgain();
        return false;
    case ExportRegistration::Registered::Done:
        break;
    }
    // The order leaves the list.
    readAgain();
    return true;
}

void TfrmDecl_BeiAn1::btnExitClick()
{
    close();
}

// Gives the lower edge of the button row in the form's own coordinates. geometry() is relative to
// the parent, so the loop climbs from the grid to the widget lying directly in the form; the
// grid's own top would be measured inside some inner container.
int TfrmDecl_BeiAn1::buttonRowBottom() const
{
    // The lists stand in one piece under the row of the filter and the buttons.
    const QWidget* lists = grid();
    while (lists->parentWidget() && lists->parentWidget() != this)
        lists = lists->parentWidget();
    return lists->geometry().top();
}

// A left click on the empty part of the button row closes the form. With the lists starting at y =
// 40, a release at 39 counts and one at 40 does not. The rect() test is needed because a release
// after a press in the form is delivered even when the pointer has left it.
void TfrmDecl_BeiAn1::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // Not over a button (a disabled one passes its clicks on to the form).
    if (event->button() == Qt::LeftButton && rect().contains(at) && at.y() < buttonRowBottom() && !childAt(at)) {
        event->accept();
        close(); // the window may go now: nothing after
        return;
    }
    ui::ListForm::mouseReleaseEvent(event);
}

} // namespace tarn::customs
