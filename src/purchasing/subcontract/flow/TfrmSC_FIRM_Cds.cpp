/*
 * Lets the operator confirm, print and export subcontract orders in status 4. The constructor
 * narrows the preparation form to those orders and adds the extra buttons. Confirming saves the
 * edits, leaves the decision to ScConfirm and reads the list again, closing the form once it is
 * empty. Printing loads header, lines and template name through the three static functions, while
 * the report designer takes only the lines.
 */
#include "purchasing/subcontract/flow/TfrmSC_FIRM_Cds.h"
#include "platform/db/Connection.h"
#include "platform/os/Operator.h"
#include "platform/ui/GridView.h"
#include "purchasing/subcontract/ScConfirm.h"
#include "shared/FormKit.h"
#include "shared/ShellServices.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QToolButton>

namespace tarn::purchasing {

// The clean-up callback given to the base form keeps a reference to dm, so dm must outlive the
// form.
TfrmSC_FIRM_Cds::TfrmSC_FIRM_Cds(TdmUpdata& dm, QWidget* parent)
    : TfrmSC_PrepareCds(dm,
                        Setup{"frmSC_FIRM_Cds", "外协订单确认", MenuCode, Section, QStringLiteral("h.STATUS_CODE = '4'"),
                              {QStringLiteral("NOTE_TO_VENDOR"), QStringLiteral("VENDOR_ORDER_NUM"),
                               QStringLiteral("REPLY_METHOD"), QStringLiteral("COMMENTS")},
                              {},
                              false,
                              // Lines ordered at 0 and the orders in 4 they leave empty go first.
                              [&dm](db::Connection& conn) { ScFlow(dm, conn).CleanUpForConfirmation(); }},
                        parent)
{
    btn_OK->setText(QStringLiteral("外协厂商确认"));
    btnNewOrder->hide();
    detailGrid()->setReadOnly(true);
    ui::ListButtonRule edit;
    edit.needsEdit = true;
    btnPrint = addButton(QStringLiteral("btnPrint"), QStringLiteral("打印当前订单"), [this] { btnPrintClick(); });
    // Starts as a copy of `edit`, so the design button carries both the needsEdit rule and the
    // extra condition below.
    ui::ListButtonRule design = edit;
    design.formAllows = [this] {
        // Either the print right or the user name ADMIN is enough; the name is compared trimmed
        // and in upper case, so "admin " matches. `this->dm()` is needed because the constructor's
        // parameter hides the member function.
        return rights().canPrint || this->dm().GlobalParams().GetUserName().trimmed().toUpper() == u"ADMIN";
    };
    btnPrnDesign = addButton(QStringLiteral("btnPrnDesign"), QStringLiteral("修改报表格式"), [this] { btnPrnDesignClick(); },
                             design);
    BitBtn4 = addButton(QStringLiteral("BitBtn4"), QStringLiteral("输出当前外协单内容"), [this] { BitBtn4Click(); });
}

// Returns true only when this call confirmed the order. A missing right, a failed save, a declined
// question, no order, or an order already moved elsewhere gives false.
bool TfrmSC_FIRM_Cds::btn_OKClick()
{
    if (!rights().canEdit)
        return false;
    if (!saveEdits())
        return false;
    ScConfirm confirm(dm());
    // Set before Confirm runs, so that ScConfirm can put its question to the operator through this
    // form.
    confirm.askOpenWork = [this] {
        return context().op->confirm(dm().GetMsg(QString::fromLatin1(ScConfirm::Section), QStringLiteral("MSG01")));
    };
    ScConfirm::Outcome outcome = ScConfirm::Outcome::Moved;
    // An error leaves here, so the initial Moved value is never taken for a real outcome.
    if (!guarded([&] { outcome = confirm.Confirm(currentOrder()); }))
        return false;
    if (outcome == ScConfirm::Outcome::Declined)
        return false;
    if (outcome == ScConfirm::Outcome::NoOrder) {
        context().op->showMessage(dm().GetMsg(QString::fromLatin1(ScConfirm::Section), QStringLiteral("MSG03")));
        return false;
    }
    // Confirmed here or moved by another client: the list as it is now.
    readAgain();
    // The form has nothing left to offer once the last order has gone.
    if (rowCount() == 0)
        close();
    return outcome == ScConfirm::Outcome::Confirmed;
}

// Vendor code and name come from the order itself, address and bank details from the vendor's
// present row. The LEFT JOIN still returns the order when that row is missing, with those columns
// NULL.
db::DataSet TfrmSC_FIRM_Cds::PrintHeader(TdmUpdata& dm, int orderId)
{
    db::DataSet rows;
    rows.load(dm.Data_01(),
              QStringLiteral("SELECT b.ID AS HEADER_ID, b.PO_CODE, b.VENDOR_CODE, b.VENDOR_NAME, b.CREATION_DATE, b.FIRM_DATE, "
                             "b.Audit2_date, b.TAXVALUE, b.PAY_TIME_LONG, b.NOTE_TO_VENDOR, b.COMMENTS, b.BuyerName, "
                             "b.AGENT_NAME, b.Audit2_Name, a.SITE, a.TELEPHONE, a.FAX, a.OrderLinkMan, a.POSTCODE, "
                             "a.BANKNAME, a.BANKCOUNT, a.TAXCODE FROM SC_HEADERS_ALL b "
                             "LEFT JOIN VENDOR_Detail a ON a.id = b.VENDOR_ID WHERE b.ID = ?"),
              {orderId});
    return rows;
}

// Amounts are computed from the committed quantity, so 10 at 2.5 prints 25. Description,
// specification and drawing number come from the present item row and not from the copies in the
// order line. The line id breaks ties between equal line numbers.
db::DataSet TfrmSC_FIRM_Cds::PrintLines(TdmUpdata& dm, int orderId)
{
    db::DataSet rows;
    rows.load(dm.Data_01(),
              QStringLiteral("SELECT c.HEADER_ID, c.ID AS LINE_ID, c.LINE_NUM, c.ITEM_CODE, c.ITEM_NAME, i.DESCRIPTION, "
                             "i.SPECIFICATION, i.MAP_NO, c.VENDOR_ITEM_CODE, c.VENDOR_ITEM_NAME, c.UNIT_CODE, "
                             "c.QUANTITY_COMMITTED, c.UNIT_PRICE, c.UNIT_PRICE_TAX, "
                             "c.QUANTITY_COMMITTED * c.UNIT_PRICE AS AMOUNT_NOTAX, "
                             "c.QUANTITY_COMMITTED * c.UNIT_PRICE_TAX AS AMOUNT_TAX, c.POR_RECEIVE_DATE, "
                             "c.NOTE_TO_VENDOR AS LINE_NOTE, c.EngComment FROM SC_LINE_ALL c "
                             "LEFT JOIN inv_items i ON i.ID = c.ITEM_ID WHERE c.HEADER_ID = ? ORDER BY c.LINE_NUM, c.ID"),
              {orderId});
    return rows;
}

QString TfrmSC_FIRM_Cds::PrintTemplate(TdmUpdata& dm, int orderId)
{
    const QString flag =
        dm.Data_01().scalar(QStringLiteral("SELECT Print_Order_tax FROM SC_HEADERS_ALL WHERE ID = ?"), {orderId}).toString();
    return QString::fromLatin1(flag.trimmed().toUpper() == u"Y" ? ScPrintTemplate : ScPrintTemplateTax);
}

void TfrmSC_FIRM_Cds::btnPrintClick()
{
    const int order = currentOrder();
    // No order is selected; the message replaces the report.
    if (order <= 0) {
        context().op->showMessage(dm().GetMsg(QStringLiteral("frmPO_Firm"), QStringLiteral("MSG03")));
        return;
    }
    db::DataSet header, lines;
    QString name;
    // The three reads share one guard, so the report opens only when they have all succeeded.
    if (guarded([&] {
            header = PrintHeader(dm(), order);
            lines = PrintLines(dm(), order);
            name = PrintTemplate(dm(), order);
        }))
        dm().Shell().ShowMasterDetailReport(header, lines, ShellServices::BandReport, name);
}

void TfrmSC_FIRM_Cds::btnPrnDesignClick()
{
    const bool tax = context().op->confirm(dm().GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG01")));
    const int order = currentOrder();
    db::DataSet lines;
    // The lines give the designer real data to work with. Without a selected order it still opens,
    // with a null data set.
    if (order > 0)
        guarded([&] { lines = PrintLines(dm(), order); });
    dm().Shell().DesignReport(QString::fromLatin1(tax ? ScPrintTemplateTax : ScPrintTemplate), ShellServices::BandReport,
                              order > 0 ? &lines : nullptr);
}

void TfrmSC_FIRM_Cds::BitBtn4Click()
{
    const int row = currentRow();
    QString title = dm().GetMsg(QString::fromLatin1(ScConfirm::Section), QStringLiteral("MSG04"));
    // The selected order only adds its vendor code and name to the title; without a row the title
    // is the bare text. What is exported is the detail grid as a whole.
    if (row >= 0)
        title += valueOfRow(row, QStringLiteral("VENDOR_CODE")).toString().trimmed()
            + valueOfRow(row, QStringLiteral("VENDOR_NAME")).toString().trimmed();
    dm().Shell().ShowExportDialog(*detailGrid(), title);
}

void TfrmSC_FIRM_Cds::closed()
{
    // Orders may have been confirmed while the form was open, so the count for its menu entry is
    // taken again on closing.
    dm().RecountWorkNum(QString::fromLatin1(MenuCode), rights().canAdd);
}

} // namespace tarn::purchasing
