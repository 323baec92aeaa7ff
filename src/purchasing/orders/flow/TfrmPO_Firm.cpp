/*
 * Lists the approved orders, prints them and records the vendor's confirmation. The buttons work
 * on the current row through currentOrder, not on ticks. Confirming writes the pending edits,
 * hands the order to PoConfirm and reads the list again; printing and report design both take
 * their data from PrintRows. The protected constructor lets the receive notice reuse the form with
 * its own Setup and recount codes.
 */
#include "purchasing/orders/flow/TfrmPO_Firm.h"
#include "platform/os/Operator.h"
#include "platform/ui/GridView.h"
#include "purchasing/orders/PoConfirm.h"
#include "purchasing/orders/PoFlow.h"
#include "shared/FormKit.h"
#include "shared/ShellServices.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QCloseEvent>
#include <QToolButton>

namespace tarn::purchasing {

namespace {

// Holds only what is fixed; the clean-up before the list needs the data module and is added in the
// constructor.
TfrmPO_Prepare::Setup FirmSetup()
{
    TfrmPO_Prepare::Setup setup{"frmPO_Firm", "定单确认（确认后的定单计为在途供应，MRP不再为其产生需求）",
                                TfrmPO_Firm::MenuCode, {QStringLiteral("4")},
                                {QStringLiteral("NOTE_TO_VENDOR"), QStringLiteral("CONFIRMING_ORDER_FLAG"),
                                 QStringLiteral("REPLY_DATE"), QStringLiteral("REPLY_METHOD"), QStringLiteral("COMMENTS")},
                                {}};
    setup.moreHeaderColumns = {ui::GridColumn::text(QStringLiteral("CONFIRMING_ORDER_FLAG"), QStringLiteral("确认标志"))};
    return setup;
}

} // namespace

// The lambda completes the Setup before the delegated constructor takes it as const. beforeList
// keeps a reference to dm, so the data module must outlive the form.
TfrmPO_Firm::TfrmPO_Firm(TdmUpdata& dm, QWidget* parent)
    : TfrmPO_Firm(dm,
                  [&dm] {
                      Setup setup = FirmSetup();
                      // Lines ordered at 0 and the orders they leave empty go before the list
                      // is read (not over the Internet: too slow there).
                      setup.beforeList = [&dm](db::Connection& conn) { PoFlow(dm, conn).CleanUpForConfirmation(); };
                      return setup;
                  }(),
                  {QString::fromLatin1(MenuCode)}, parent)
{
}

// Also runs for the receive notice, which then replaces the confirm button's text and the lines'
// read-only setting.
TfrmPO_Firm::TfrmPO_Firm(TdmUpdata& dm, const Setup& setup, const QStringList& recount, QWidget* parent)
    : TfrmPO_Prepare(dm, setup, parent), recount_(recount)
{
    btn_OK->setText(QStringLiteral("供应商已确认并已经打印完成"));
    btnNewOrder->hide();
    detailGrid()->setReadOnly(true);
    ui::ListButtonRule edit;
    edit.needsEdit = true;
    btnPrint = addButton(QStringLiteral("btnPrint"), QStringLiteral("打印当前订单"), [this] { btnPrintClick(); }, edit);
    ui::ListButtonRule design;
    // Changing the report layout takes the print right, or the user name ADMIN in upper or lower
    // case. The this-> is needed because the constructor's parameter dm hides the method of that
    // name.
    design.formAllows = [this] {
        return rights().canPrint || this->dm().GlobalParams().GetUserName().trimmed().toUpper() == u"ADMIN";
    };
    btnPrnDesign = addButton(QStringLiteral("btnPrnDesign"), QStringLiteral("修改报表格式"), [this] { btnPrnDesignClick(); },
                             design);
    BitBtn4 = addButton(QStringLiteral("BitBtn4"), QStringLiteral("输出当前采购单内容"), [this] { BitBtn4Click(); });
}

// Callers test for <= 0, so no current row and a key that does not convert to a number are both
// taken as no order.
int TfrmPO_Firm::currentOrder() const
{
    const int row = currentRow();
    return row < 0 ? 0 : keyOfRow(row).toInt();
}

bool TfrmPO_Firm::btn_OKClick()
{
    if (!rights().canEdit)
        return false;
    const int order = currentOrder();
    if (order <= 0) {
        context().op->showMessage(dm().GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG01")));
        return false;
    }
    // Remarks still held in the window are written before the confirmation, and a failed save
    // stops it, as the list is read anew afterwards.
    if (!saveEdits())
        return false;
    // Starts as Moved, so only an explicit Confirmed from PoConfirm makes the result true.
    PoConfirm::Outcome outcome = PoConfirm::Outcome::Moved;
    if (!guarded([&] { outcome = PoConfirm(dm()).Confirm(order); }))
        return false;
    // Confirmed here or moved by another client: the list as it is now.
    readAgain();
    if (rowCount() == 0)
        close();
    return outcome == PoConfirm::Outcome::Confirmed;
}

// Gives one row per line with the header and vendor repeated: an order of 3 lines gives 3 rows.
// The inner join on lines means an order without lines gives none, while a missing vendor or item
// record only leaves its fields null. Amounts are worked out per line: 10 pieces at 2.5 before and
// 3 with tax give 25 and 30.
db::DataSet TfrmPO_Firm::PrintRows(TdmUpdata& dm, int orderId)
{
    db::DataSet rows;
    rows.load(dm.Data_01(),
              QStringLiteral("SELECT b.ID AS HEADER_ID, b.PO_CODE, b.VENDOR_CODE, b.VENDOR_NAME, b.CREATION_DATE, b.APPROVED_DATE, "
                             "b.FIRM_DATE, b.TAXVALUE, b.PAY_TIME_LONG, b.NOTE_TO_VENDOR, b.COMMENTS, b.BuyerName, b.AGENT_NAME, "
                             "b.SHIP_TO_LOCATION, b.BILL_TO_LOCATION, b.SHIPTERM, b.FREIGHT_TERMS, a.SITE, a.TELEPHONE, a.FAX, "
                             "a.OrderLinkMan, a.POSTCODE, a.BANKNAME, a.BANKCOUNT, a.TAXCODE, c.ID AS LINE_ID, c.LINE_NUM, "
                             "c.ITEM_CODE, c.ITEM_NAME, i.DESCRIPTION, i.SPECIFICATION, i.MAP_NO, c.VENDOR_ITEM_CODE, "
                             "c.VENDOR_ITEM_NAME, c.UNIT_CODE, c.QUANTITY_COMMITTED, c.UNIT_PRICE, c.UNIT_PRICE_TAX, "
                             "c.QUANTITY_COMMITTED * c.UNIT_PRICE AS AMOUNT_NOTAX, c.QUANTITY_COMMITTED * c.UNIT_PRICE_TAX AS AMOUNT_TAX, "
                             "c.Ven_Item_Pay_Unit, c.Ven_Unit_Qty, c.Ven_Unit_PRICE_Notax, c.Ven_Unit_PRICE, c.POR_RECEIVE_DATE, "
                             "c.NOTE_TO_VENDOR AS LINE_NOTE, c.EngComment "
                             "FROM PO_HEADERS_ALL b JOIN PO_LINE_ALL c ON c.HEADER_ID = b.ID "
                             "LEFT JOIN VENDOR_Detail a ON a.id = b.VENDOR_ID LEFT JOIN inv_items i ON i.ID = c.ITEM_ID "
                             "WHERE b.ID = ? ORDER BY c.LINE_NUM, c.ID"),
              {orderId});
    return rows;
}

void TfrmPO_Firm::btnPrintClick()
{
    const int order = currentOrder();
    if (order <= 0) {
        context().op->showMessage(dm().GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG03")));
        return;
    }
    // When the read fails, guarded returns false and no report is opened, rather than an empty
    // one.
    db::DataSet rows;
    if (guarded([&] { rows = PrintRows(dm(), order); }))
        dm().Shell().ShowReport(rows, QString::fromLatin1(PoPrintTemplate), ShellServices::BandReport);
}

void TfrmPO_Firm::btnPrnDesignClick()
{
    // An order is optional here: without one the designer opens with a null data set, so the
    // layout can be changed even when the list is empty.
    const int order = currentOrder();
    db::DataSet rows;
    if (order > 0)
        guarded([&] { rows = PrintRows(dm(), order); });
    dm().Shell().DesignReport(QString::fromLatin1(PoPrintTemplate), ShellServices::BandReport, order > 0 ? &rows : nullptr);
}

// Exports the lines grid, that is the current order's lines. The title is MSG02 followed by vendor
// code and name with nothing between: V01 and North give "V01North" at its end. Without a current
// row it is MSG02 alone.
void TfrmPO_Firm::BitBtn4Click()
{
    const int row = currentRow();
    QString title = dm().GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG02"));
    if (row >= 0)
        title += valueOfRow(row, QStringLiteral("VENDOR_CODE")).toString().trimmed()
            + valueOfRow(row, QStringLiteral("VENDOR_NAME")).toString().trimmed();
    dm().Shell().ShowExportDialog(*detailGrid(), title);
}

// Calls the list form's close directly, passing over the preparation's. The codes come from the
// constructor, so the receive notice recounts its own menu code instead of this form's.
void TfrmPO_Firm::closeEvent(QCloseEvent* event)
{
    ui::ListForm::closeEvent(event);
    if (!event->isAccepted())
        return;
    guarded([&] {
        for (const QString& code : recount_)
            dm().RecountWorkNum(code);
    });
}

} // namespace tarn::purchasing
