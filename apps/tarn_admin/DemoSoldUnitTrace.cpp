/*
 * Finds one delivery whose goods can be followed back through a work order to purchased receipts,
 * and completes the records along that path. The path is walked by intransLineID, from an outgoing
 * line to the receipt it was taken from, and by SOURCE_LINE_ID, which ties receipts and issues to
 * the same work order. The delivery gets its order header and barcode first, then each purchased
 * lot without an inspection gets one with two readings. All of these writes share one transaction
 * on the module's connection.
 */
#include "DemoSoldUnitTrace.h"
#include "DemoDay.h"
#include "DemoModule.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QDir>

namespace tarn {

namespace {

// Also the mark that this step has been done: the first statement looks for it.
constexpr const char* SoldUnitBarcode = "ZS-SN-0001";

} // namespace

void AddDemoSoldUnitTrace(db::Connection& conn)
{
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines_BarCode WHERE BarCode = ?"), {QString::fromLatin1(SoldUnitBarcode)})
            .toInt()
        > 0)
        return;
    // A delivery taken from a work order's receipt whose order was issued purchased material.
    db::Query found = conn.query(QStringLiteral(
        "SELECT o.id, o.SOURCE_LINE_ID, i.SOURCE_LINE_ID, om.ID FROM inv_material_transactions_Detail o "
        "JOIN inv_material_transactions_main om ON om.ID = o.doc_ID AND om.Transaction_type = 'O' AND om.OPERATE_TYPE = 'SO' "
        "JOIN inv_material_transactions_Detail i ON i.id = o.intransLineID "
        "JOIN inv_material_transactions_main im ON im.ID = i.doc_ID AND im.Transaction_type = 'I' AND im.OPERATE_TYPE = 'WIP' "
        "WHERE EXISTS (SELECT 1 FROM inv_material_transactions_Detail u JOIN inv_material_transactions_main um ON um.ID = u.doc_ID "
        "AND um.Transaction_type = 'O' AND um.OPERATE_TYPE = 'WIP' JOIN inv_material_transactions_Detail p ON p.id = u.intransLineID "
        "JOIN inv_material_transactions_main pm ON pm.ID = p.doc_ID AND pm.OPERATE_TYPE = 'PO' WHERE u.SOURCE_LINE_ID = i.SOURCE_LINE_ID) "
        "ORDER BY o.id"));
    // The first row is the delivery line with the lowest key. Without a complete chain nothing is
    // written, not even the barcode, so a later call can try again.
    if (!found.next())
        return;
    const int delivery = found.value(0).toInt();
    const int soLine = found.value(1).toInt();
    // The receipt's source line is the work order here; it selects the material issues below.
    const int workOrder = found.value(2).toInt();
    const int deliveryDoc = found.value(3).toInt();
    const DemoDays days(conn);
    QuietOperator quiet;
    TdmUpdata dm(quiet, QDir::tempPath());
    AttachDemoModule(dm, conn, days.at(-5, 10));
    dm.LoadSysParams();
    SignInDemoPlanner(dm.GlobalParams());
    db::Connection& c = dm.Data_01();
    // Opened after the module is ready and on the connection it hands out, which the statements
    // below use too. The barcode and the inspections are committed together, so the mark does not
    // stand without them.
    db::Transaction tx(c);
    // The delivery names its sales order, as the sold-goods search finds it.
    c.exec(QStringLiteral("UPDATE inv_material_transactions_main SET SOURCE_HEADER_ID = (SELECT HEADER_ID FROM OM_So_Lines WHERE id = ?) "
                          "WHERE ID = ? AND COALESCE(SOURCE_HEADER_ID, 0) = 0"),
           {soLine, deliveryDoc});
    // Ties the barcode to both the sales order line and the stock line that delivered it.
    c.exec(QStringLiteral("INSERT INTO OM_So_Lines_BarCode (SoLId, id, TransLId, BarCode) VALUES (?, 1, ?, ?)"),
           {soLine, delivery, QString::fromLatin1(SoldUnitBarcode)});
    // The purchased lots issued to that work order, inspected and passed with their readings.
    db::Query lots = c.query(QStringLiteral("SELECT DISTINCT p.id, p.ITEM_ID, p.ITEM_CODE, p.ITEM_NAME, p.Trans_QUANTITY, pm.INV_DOC_CODE, "
                                            "p.WAREHOUSE_AREA_LOCATION_CODE FROM inv_material_transactions_Detail u "
                                            "JOIN inv_material_transactions_main um ON um.ID = u.doc_ID AND um.Transaction_type = 'O' "
                                            "AND um.OPERATE_TYPE = 'WIP' JOIN inv_material_transactions_Detail p ON p.id = u.intransLineID "
                                            "JOIN inv_material_transactions_main pm ON pm.ID = p.doc_ID AND pm.OPERATE_TYPE = 'PO' "
                                            "WHERE u.SOURCE_LINE_ID = ? AND COALESCE(p.TEST_ID, 0) = 0"),
                             {workOrder});
    // The lots are copied out before any is changed, because the loop sets TEST_ID, the column
    // this query filters on. DISTINCT has already reduced a lot issued several times to one row.
    // The positions used below are 0 receipt line, 1 to 3 item, 4 quantity, 5 receipt document
    // code and 6 location.
    QList<QVariantList> rows;
    while (lots.next())
        rows.append({lots.value(0), lots.value(1), lots.value(2), lots.value(3), lots.value(4), lots.value(5), lots.value(6)});
    // Counts readings across all lots: the first lot gets ZS-001 and ZS-002, the second starts at
    // ZS-003.
    int sample = 0;
    for (const QVariantList& lot : rows) {
        const int check = dm.GetNextID(QStringLiteral("Qlt_Check_inWH"), QStringLiteral("id"));
        // The whole received quantity is entered both as sent and as checked, so no part of the
        // lot stays open. The inspection's code is built from its own key: key 57 gives ZS-JY-57.
        c.exec(QStringLiteral("INSERT INTO Qlt_Check_inWH (id, trans_Line_id, CHECK_TYPE, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, "
                              "check_state, NUM_SEND, NUM_CHECK, DOC_CODE_SEND, DOC_CODE_CHECK, WAREHOUSE_AREA_LOCATION_CODE, CHECK_RESULT) "
                              "VALUES (?, ?, 'PO', ?, ?, ?, 'CHECKED', ?, ?, ?, ?, ?, 'PASS')"),
               {check, lot[0], lot[1], lot[2], lot[3], lot[4], lot[4], lot[5], QStringLiteral("ZS-JY-%1").arg(check), lot[6]});
        // The values must stay inside the limits, because the results are written as passed and
        // not computed. 12.02 is 0.02 from 12.0 with 0.05 allowed, and 47.96 is 0.04 from 48.0
        // with 0.1 allowed.
        const struct {
            const char *code, *name;
            double standard, left, right, value;
        } readings[] = {{"D1", "外径", 12.0, 0.05, 0.05, 12.02}, {"L1", "长度", 48.0, 0.1, 0.1, 47.96}};
        for (const auto& r : readings) {
            const int id = dm.GetNextID(QStringLiteral("Qlt_Check_inWH_detail"), QStringLiteral("id"));
            // The three values are the reading and 0.01 to either side, so the diameter gives
            // 12.02, 12.03 and 12.01, all still within its limits. Their number matches the 3
            // stored in ck_Num.
            c.exec(QStringLiteral("INSERT INTO Qlt_Check_inWH_detail (id, MAIN_ID, CODE, NAME, STD_VALUE, LEFT_VALUE, RIGHT_VALUE, ck_Num, "
                                  "PdtNo, VALUE1, VALUE2, VALUE3, CHECK_OK) VALUES (?, ?, ?, ?, ?, ?, ?, 3, ?, ?, ?, ?, 'Y')"),
                   {id, check, QString::fromLatin1(r.code), QString::fromUtf8(r.name), r.standard, r.left, r.right,
                    QStringLiteral("ZS-%1").arg(++sample, 3, 10, QLatin1Char('0')), r.value, r.value + 0.01, r.value - 0.01});
        }
        // Links the receipt line to its inspection. With TEST_ID filled the lot no longer matches
        // the query above.
        c.exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET TEST_ID = ?, Line_STATE = '3' WHERE id = ?"), {check, lot[0]});
    }
    tx.commit();
}

} // namespace tarn
