/*
 * Turns one draft completion record into a barcode operation and scans pieces into it through the
 * production code itself. The record leads to its ticket line, and that line to the work order,
 * the operation and the BOM whose steps are flagged. The route is then loaded, up to three piece
 * codes are counted, and the first counted one becomes a product that receives a component. The
 * scanned count is stored last, after all scans.
 */
#include "DemoBarcodes.h"
#include "DemoDay.h"
#include "DemoModule.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "production/barcode/Barcodes.h"
#include "production/completion/Completion.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include "shared/TdmUpdataMedia.h"
#include <QDir>

namespace tarn {

void AddDemoBarcodes(db::Connection& conn)
{
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_Main_BarCodeIn")).toInt() > 0)
        return;
    // MIN over no rows is NULL and reads as 0, which ends the step when there is no draft.
    const int record = conn.scalar(QStringLiteral("SELECT MIN(id) FROM WIP_TECH_OPOR_Detail WHERE HasChanged IS NULL")).toInt();
    if (record <= 0)
        return;
    const DemoDays days(conn);
    QuietOperator quiet;
    TdmUpdata dm(quiet, QDir::tempPath());
    AttachDemoModule(dm, conn, days.at(0, 16));
    dm.LoadSysParams();
    SignInDemoPlanner(dm.GlobalParams());
    dm.GlobalParams().SetCanAdd(true);
    // Empty functions take the place of the sounds, so that creating the demo stays silent.
    dm.Media().beep = [] {};
    dm.Media().playSound = [](const QString&) {};
    db::Connection& c = dm.Data_01();
    const int opor = c.scalar(QStringLiteral("SELECT TECH_OPOR_ID FROM WIP_TECH_OPOR_Detail WHERE id = ?"), {record}).toInt();
    QVariantMap line = production::Completion(dm).TicketLine(opor);
    if (line.isEmpty())
        return;
    const int wip = line.value(QStringLiteral("wipid")).toInt();
    const int sn = line.value(QStringLiteral("tech_sn_num")).toInt();
    const int bom = line.value(QStringLiteral("bom_id")).toInt();
    // The line's operation and the later ones are barcode operations.
    c.exec(QStringLiteral("UPDATE BOM_PDT_items_Technics SET BarCodeOk = 'Y' WHERE BOM_PDT_ID = ? AND SN_NUM >= ?"), {bom, sn});
    // The work order has its own copy of the steps, so the flag is needed here as well as in the
    // BOM's routing.
    c.exec(QStringLiteral("UPDATE WIP_LINES SET BarCodeOk = 'Y' WHERE MAIN_ID = ? AND TECH_SN_NUM >= ?"), {wip, sn});
    // Read again because the first copy dates from before the flags were set, and the route is
    // loaded from this line.
    line = production::Completion(dm).TicketLine(opor);
    production::Barcodes bc(dm);
    const production::BarcodeRoute route = bc.LoadBarcodeRoute(line);
    // The draft starts from 0 before the first scan; StoreBarcodeCount closes the capture below.
    c.exec(QStringLiteral("UPDATE WIP_TECH_OPOR_Detail SET ActFinishQty = 0 WHERE id = ?"), {record});
    const QString prefix = line.value(QStringLiteral("ordercode")).toString().trimmed();
    QString first;
    for (int i = 1; i <= 3 && !bc.CaptureLimitReached(line, record); ++i) {
        // An order code "A7" gives "A7-001", "A7-002" and "A7-003". Cutting from the left keeps
        // the running number when the order code is too long for the width; otherwise the codes
        // could become equal.
        const QString code = QStringLiteral("%1-%2").arg(prefix).arg(i, 3, 10, QLatin1Char('0')).right(production::Barcodes::CodeWidth);
        if (bc.CheckBarcodeRoute(line, route, record, code).counted && first.isEmpty())
            first = code;
    }
    if (first.isEmpty())
        return;
    // The first piece is the product of a dossier; a component of its BOM gets a received barcode.
    QString product;
    // The product is still empty at this scan and is filled by it; the component's scan below
    // passes it on.
    bc.ScanPiece(line, record, product, first);
    // A component qualifies only if its item occurs in a material transaction; the first in BOM
    // order is taken, and its transaction line owns the new barcode.
    db::Query comp = c.query(QStringLiteral("SELECT b.id, b.ITEM_CODE FROM BOM_BILL_OF_MATERIALS_PDT a, inv_material_transactions_Detail b "
                                            "WHERE a.PARENT = ? AND a.Ptype = 1 AND a.INV_ITEM_ID = b.ITEM_ID ORDER BY a.ID, b.id"),
                             {bom});
    if (product.isEmpty() || !comp.next())
        return;
    const QString sub = QStringLiteral("%1-0001").arg(comp.value(1).toString().trimmed()).right(production::Barcodes::CodeWidth);
    c.exec(QStringLiteral("INSERT INTO INV_IN_BARCODE (ID, InDocLineID, barCODE) VALUES (?, ?, ?)"),
           {dm.GetNextID(QStringLiteral("INV_IN_BARCODE"), QStringLiteral("ID")), comp.value(0), sub});
    bc.ScanPiece(line, record, product, sub);
    bc.StoreBarcodeCount(record);
}

} // namespace tarn
