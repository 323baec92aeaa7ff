#include "DemoWipReceipt.h"
#include "DemoDay.h"
#include "DemoModule.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "production/issue/WipIssue.h"
#include "production/receipt/WipReceipt.h"
#include "shared/StockDocs.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QDir>
#include <cmath>
#include <stdexcept>

namespace tarn {

namespace {

using production::WipReceipt;

// The order's product expects 0.3 kg of steel shavings per product, unless its BOM node
// names a by-product already.
void GiveByProduct(db::Connection& c, int wipId)
{
    db::DataSet shavings;
    shavings.load(c, QStringLiteral("SELECT id, RemCode, RemName, RemUnit FROM ReMainder WHERE RemCode = 'YL01'"));
    if (shavings.rowCount() == 0)
        return;
    c.exec(QStringLiteral("UPDATE BOM_BILL_OF_MATERIALS_PDT SET remaining_ITEM_ID_1 = ?, remaining_item_code_1 = ?, "
                          "remaining_item_NAME_1 = ?, remaining_item_UNIT_1 = ?, remaining_item_qty_1 = 0.3 "
                          "WHERE ID = (SELECT i.BOM_ID FROM WIP_Main m JOIN inv_items i ON i.ID = m.INV_ITEM_ID WHERE m.id = ?) "
                          "AND COALESCE(remaining_ITEM_ID_1, 0) = 0"),
           {shavings.value(0, QStringLiteral("id")), shavings.value(0, QStringLiteral("RemCode")),
            shavings.value(0, QStringLiteral("RemName")), shavings.value(0, QStringLiteral("RemUnit")), wipId});
}

// The shop floor finished the order and every operation passed it (as completion reporting
// records): what caps the receipt by the last operation lets the whole order in.
void Finish(db::Connection& c, int wipId)
{
    c.exec(QStringLiteral("UPDATE WIP_LINES SET QTY_CHECK_PASSED = (SELECT PLAN_POR FROM WIP_Main WHERE id = ?) WHERE MAIN_ID = ?"),
           {wipId, wipId});
    c.exec(QStringLiteral("UPDATE WIP_Main SET FINISH_NUM = PLAN_POR WHERE id = ?"), {wipId});
}

// Prepares the order's receipt of `quantity` (0: what it may receive), placed on the
// suggested location or the first one its product may go to, and posts it.
void Receive(WipReceipt& receipt, int wipId, double quantity)
{
    if (receipt.Prepare(wipId) != WipReceipt::Prepared::Done)
        throw std::runtime_error("demo work-order receipt: no receipt was prepared");
    if (quantity > 0)
        SetCell(receipt.Lines(), 0, "Trans_QUANTITY", quantity);
    if (CellText(receipt.Lines(), 0, "WAREHOUSE_AREA_LOCATION_CODE").isEmpty()) {
        const db::DataSet choices = receipt.LocationChoices(0);
        if (choices.rowCount() == 0 || !receipt.SetLocation(0, choices.value(0, QStringLiteral("CODE")).toString().trimmed()))
            throw std::runtime_error("demo work-order receipt: no location takes the product");
    }
    if (receipt.Post() != WipReceipt::Posted::Done)
        throw std::runtime_error("demo work-order receipt: the receipt was not posted");
}

} // namespace

void AddDemoWipReceipt(db::Connection& conn)
{
    const DemoDays days(conn);
    // Once: a work-order receipt of the step's hour marks it (earlier steps of the same day
    // receive work orders of their own).
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE Transaction_type = 'I' "
                                   "AND OPERATE_TYPE = 'WIP' AND CREATION_DATE >= ?"),
                    {days.at(0, 11)})
            .toInt()
        > 0)
        return;
    DemoYesOperator yes;
    TdmUpdata dm(yes, QDir::tempPath());
    AttachDemoModule(dm, conn, days.at(0, 11));
    // The storeman.
    SignInDemoOperator(dm, 4);
    // Firmed orders whose material went out are received too.
    dm.GlobalParams().SetSys712030(true);
    db::Connection& c = dm.Data_01();
    WipReceipt receipt(dm);

    // The order whose material went out whole and that received nothing yet: received in
    // full, it completes.
    const QString issuedOrder = QStringLiteral(
        "SELECT MIN(m.id) FROM WIP_Main m WHERE m.CUR_State = ? AND COALESCE(m.InvOutDeptid, 0) > 0 AND EXISTS (SELECT 1 "
        "FROM inv_material_transactions_main d WHERE d.Transaction_type = 'O' AND d.OPERATE_TYPE = 'WIP' "
        "AND d.SOURCE_HEADER_ID = m.id AND COALESCE(d.WipOutTechCODE, '') %1 '') AND NOT EXISTS (SELECT 1 "
        "FROM inv_material_transactions_main r WHERE r.Transaction_type = 'I' AND r.OPERATE_TYPE = 'WIP' "
        "AND r.SOURCE_HEADER_ID = m.id)");
    const int whole = c.scalar(issuedOrder.arg(QLatin1String("=")), {QStringLiteral("6")}).toInt();
    if (whole <= 0)
        return;
    Finish(c, whole);
    GiveByProduct(c, whole);
    Receive(receipt, whole, 0);

    // The order that drew one operation's material gets the rest and receives half of it.
    const int byOperation = c.scalar(issuedOrder.arg(QLatin1String("<>")), {QStringLiteral("5")}).toInt();
    if (byOperation <= 0)
        return;
    production::WipIssue issue(dm);
    if (issue.BuildWholeOrder(byOperation) != production::WipIssue::Result::Done
        || issue.PostIssueDoc() != production::WipIssue::Result::Done)
        throw std::runtime_error("demo work-order receipt: the rest of an order's material was not issued");
    Finish(c, byOperation);
    const double can = receipt.Receivable(byOperation);
    if (can >= 2)
        Receive(receipt, byOperation, std::floor(can / 2));
}

} // namespace tarn
