/*
 * Gives the demo company its inspection data: a work order receipt waiting for inspection,
 * inspectors, item characteristics and two posted purchase inspections. The order matters, because
 * characteristics are committed before Inspect looks for one to measure, and the scrapped lot is
 * looked up by the inspection that was posted just before. The receipt and the master data are
 * written by SQL in a transaction each, while inspections and lot handling go through the quality
 * classes. Where suitable work orders or purchase receipts are lacking, those parts are left out
 * without an error.
 */
#include "DemoInspections.h"
#include "DemoDay.h"
#include "DemoModule.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "quality/receipt/InspectionLots.h"
#include "quality/receipt/InwhInspection.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QDir>
#include <stdexcept>

namespace tarn {

namespace {

// Posts the request as the inspector enters it: result, rework, scrap.
void Inspect(TdmUpdata& dm, int requestId, const QString& result, double rework, double scrap, const QString& inspector)
{
    // Works on the request as a loaded document: header values first, then one reading, then
    // Submit. Rework and scrap are piece counts, and anything but Done from Submit ends the demo
    // step with an exception.
    quality::InwhInspection inspection(dm);
    inspection.load(requestId);
    if (inspection.header().rowCount() == 0)
        throw std::runtime_error("demo inspections: a request is gone");
    db::DataSet& h = inspection.header();
    h.setValue(0, QStringLiteral("CHECK_RESULT"), result);
    h.setValue(0, QStringLiteral("NUM_ReWork"), rework);
    h.setValue(0, QStringLiteral("NUM_blank_out"), scrap);
    h.setValue(0, QStringLiteral("check_Man1"), inspector);
    h.setValue(0, QStringLiteral("CHECK_TOOL"), QStringLiteral("游标卡尺"));
    // Reason and treatment are filled in for a refusal only; a passed request keeps whatever it
    // was loaded with.
    if (result == QLatin1String("UNPASS")) {
        h.setValue(0, QStringLiteral("disqualification_Reason1"), QStringLiteral("尺寸超差"));
        h.setValue(0, QStringLiteral("treat_with_method_code"), QStringLiteral("退货"));
    }
    const int reading = inspection.appendLine();
    const QStringList codes = inspection.CharacteristicCodes();
    // An item may have no characteristics; the reading is then entered without one.
    if (!codes.isEmpty())
        inspection.ChooseCharacteristic(reading, codes.first());
    // Measured against CK01 as defined below, standard 20 with 0.05 either way, 20.2 lies outside
    // 19.95 to 20.05 and 20.01 lies inside, so the reading agrees with the result.
    inspection.lines().setValue(reading, QStringLiteral("VALUE1"), result == QLatin1String("UNPASS") ? 20.2 : 20.01);
    if (inspection.Submit() != quality::InwhInspection::Submitted::Done)
        throw std::runtime_error("demo inspections: an inspection was not posted");
}

// A finished-goods receipt of the work order into incoming inspection, as receiving writes it.
void ReceiveWorkOrder(TdmUpdata& dm, int wipId, double quantity)
{
    db::Connection& c = dm.Data_01();
    // Looks for a wholly free location: no item, nothing stored and nothing on its way in, with
    // NULL counted as zero. The lowest code wins.
    const QString location =
        c.scalar(QStringLiteral("SELECT MIN(CODE) FROM inv_warehouse_LOCATION WHERE COALESCE(ITEM_ID, 0) = 0 AND "
                                "COALESCE(current_Number, 0) = 0 AND COALESCE(Source_Input_num, 0) = 0"))
            .toString();
    // Without a free location, or without the work order and its item just below, the receipt is
    // skipped before anything is written.
    if (location.isEmpty())
        return;
    db::Query w = c.query(QStringLiteral("SELECT w.WIP_CODE, w.INV_ITEM_ID, i.CODE, i.NAME, i.UNIT_OF_ISSUE, i.MAP_NO, i.CHECK_LEVEL "
                                         "FROM WIP_Main w JOIN inv_items i ON i.ID = w.INV_ITEM_ID WHERE w.id = ?"),
                          {wipId});
    if (!w.next())
        return;
    const QString wipCode = w.value(0).toString();
    const int item = w.value(1).toInt();
    const QDateTime now = dm.Today();
    // Area and warehouse codes are derived from the chosen location, so the three codes written to
    // the line and to the request fit together.
    const QVariant area = c.scalar(QStringLiteral("SELECT a.CODE FROM inv_warehouse_LOCATION l JOIN inv_warehouse_AREA a ON a.ID = l.AREA_ID "
                                                  "WHERE l.CODE = ?"),
                                   {location});
    const QVariant warehouse = c.scalar(QStringLiteral("SELECT h.CODE FROM inv_warehouse_LOCATION l JOIN inv_warehouse h ON h.ID = l.WH_ID "
                                                       "WHERE l.CODE = ?"),
                                        {location});
    // Document, line, location reservation, work order and inspection request belong together and
    // are committed only at the end; a failed reservation throws before that.
    db::Transaction tx(c);
    const int doc = dm.GetNextID(QStringLiteral("inv_material_transactions_main"), QStringLiteral("ID"));
    c.exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, INV_DOC_CODE, Transaction_type, OPERATE_TYPE, "
                          "OPERATE_DOC_NAME, OPERATE_DOC_CODE, SOURCE_HEADER_ID, CUR_STATE, CREATION_DATE, CREATED_BY) "
                          "VALUES (?, ?, 'I', 'WIP', '完工入库', ?, ?, '2', ?, ?)"),
           {doc, dm.NextDocCode(55), wipCode, wipId, now, dm.GlobalParams().GetUserID()});
    const int line = dm.GetNextID(QStringLiteral("inv_material_transactions_Detail"), QStringLiteral("id"));
    // Accepted and usable quantities start at 0 although the full quantity is received, because
    // the goods still await inspection. The line's own id, as text, serves as the lot code.
    c.exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, SOURCE_LINE_ID, ITEM_ID, ITEM_CODE, ITEM_NAME, "
                          "UNIT_OF_ISSUE, Trans_QUANTITY, QTY_ACCEPT, Qty_LotCanUse, WAREHOUSE_CODE, WAREHOUSE_AREA_CODE, "
                          "WAREHOUSE_AREA_LOCATION_CODE, locLotCode, ItemClass, Line_STATE, VenUnitChgeRate, Has_Change_Other, "
                          "CREATION_DATE, CREATED_BY) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?, ?, ?, ?, '1', '2', 1, 'Y', ?, ?)"),
           {line, doc, wipId, item, w.value(2), w.value(3), w.value(4), quantity, warehouse, area, location, QString::number(line),
            now, dm.GlobalParams().GetUserID()});
    // Zero means the location was reserved; any other answer stops the receipt.
    if (dm.ReserveLocationIn(location, item, wipId, quantity, w.value(4).toString(), QStringLiteral("WIP")) != 0)
        throw std::runtime_error("demo inspections: the work order's goods found no location");
    dm.AcceptWipOrder(wipId, quantity, 0);
    // The request points back to the work order through MAIN_LINE_ID and to the receipt line
    // through trans_Line_id, and repeats the line's lot code and location. Sent, checked and
    // needed quantities are all the received quantity.
    c.exec(QStringLiteral("INSERT INTO Qlt_Check_inWH (id, CHECK_TYPE, MAIN_LINE_ID, trans_Line_id, DOC_CODE_SEND, DOC_CODE_MAIN, "
                          "DOC_CODE_CHECK, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, MAP_NO, CHECK_LEVEL, NUM_SEND, NUM_CHECK, "
                          "WAREHOUSE_CODE, WAREHOUSE_AREA_CODE, WAREHOUSE_AREA_LOCATION_CODE, locLotCode, NeedQty, CREATION_DATE, "
                          "CREATED_BY) VALUES (?, 'WIP', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           {dm.GetNextID(QStringLiteral("Qlt_Check_inWH"), QStringLiteral("id")), wipId, line, wipCode, wipCode,
            dm.NextDocCode(74), item, w.value(2), w.value(3), w.value(5), w.value(6), quantity, quantity, warehouse, area,
            location, QString::number(line), quantity, now, dm.GlobalParams().GetUserID()});
    tx.commit();
}

} // namespace

void AddDemoInspections(db::Connection& conn)
{
    const DemoDays days(conn);
    // Any person already in this table, even one the company entered itself, skips the whole step.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM BAS_DUTY_PERPON")).toInt() > 0)
        return;
    DemoYesOperator op;
    TdmUpdata dm(op, QDir::tempPath());
    AttachDemoModule(dm, conn, days.at(0, 10, 30));
    dm.LoadSysParams();
    dm.GlobalParams().SetUserName(dm.Data_01().scalar(QStringLiteral("SELECT NAME FROM Detail WHERE ID = 1")).toString());
    db::Connection& c = dm.Data_01();

    // A work order's finished goods wait for inspection too.
    const int wip = c.scalar(QStringLiteral("SELECT MIN(id) FROM WIP_Main WHERE CUR_State IN ('5', '6', '7') AND "
                                            "COALESCE(PLAN_POR, 0) > 10"))
                        .toInt();
    if (wip > 0)
        ReceiveWorkOrder(dm, wip, 10);

    const QStringList inspectors{QStringLiteral("周立检"), QStringLiteral("吴海燕"), QStringLiteral("郑国强")};
    {
        db::Transaction tx(c);
        int person = 0;
        // Numbers the inspectors 1 to 3, which is why the warehouse keeper below takes 4. Fixed
        // ids can be used since the table was found empty above.
        for (const QString& name : inspectors)
            c.exec(QStringLiteral("INSERT INTO BAS_DUTY_PERPON (ID, TYPE_NAME, name) VALUES (?, '质检员', ?)"), {++person, name});
        c.exec(QStringLiteral("INSERT INTO BAS_DUTY_PERPON (ID, TYPE_NAME, name) VALUES (4, '仓管员', '王五')"));
        // The definitions of the item master's step; a company without them gets these.
        const struct {
            const char* code;
            const char* name;
            int type;
            const char* unit;
            double standard, left, right;
        } definitions[] = {{"CK01", "外径", 1, "mm", 20, 0.05, 0.05},
                           {"CK02", "长度", 1, "mm", 100, 0.5, 0.5},
                           {"CK05", "外观", 0, "PCS", 0, 0, 0}};
        // A code the company already has is left as it is, so its own values, not the ones listed
        // here, are copied to the items below.
        for (const auto& d : definitions)
            if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM BAS_Check_special WHERE CODE = ?"), {QString::fromLatin1(d.code)}).toInt() == 0)
                c.exec(QStringLiteral("INSERT INTO BAS_Check_special (CODE, NAME, TYPE, UNIT_NAME, STD_VALUE, LEFT_VALUE, "
                                      "RIGHT_VALUE, AskChkNum, ChkBaseNum, CREATION_DATE, CREATED_BY) VALUES (?, ?, ?, ?, ?, ?, ?, 5, 100, ?, 1)"),
                       {QString::fromLatin1(d.code), QString::fromUtf8(d.name), d.type, QString::fromLatin1(d.unit), d.standard,
                        d.left, d.right, dm.Today()});
        // The characteristics of three items waiting for inspection that have none yet.
        QList<int> items;
        // Takes items rather than requests: DISTINCT keeps an item with several waiting requests
        // from getting its characteristics twice.
        db::Query q = c.query(QStringLiteral("SELECT DISTINCT q.INV_ITEM_ID FROM Qlt_Check_inWH q WHERE q.check_state = 'NEW' AND "
                                             "NOT EXISTS (SELECT 1 FROM inv_items_special_inv s WHERE s.Inv_item_id = q.INV_ITEM_ID) "
                                             "ORDER BY q.INV_ITEM_ID"));
        // The ids are gathered before any insert, so the rows added below cannot change the set
        // being read.
        while (q.next() && items.size() < 3)
            items << q.value(0).toInt();
        for (int item : std::as_const(items)) {
            int number = 0;
            // Copies each definition from the table, numbering them 1, 2, 3 within the item in the
            // order CK01, CK02, CK05. A code not found there would simply insert no row.
            for (const auto& d : definitions)
                c.exec(QStringLiteral("INSERT INTO inv_items_special_inv (ID, Inv_item_id, ck_Num, special_CODE, special_NAME, "
                                      "UNIT_NAME, SAMPLE_TYPE, STD_VALUE, LEFT_VALUE, RIGHT_VALUE, CHECK_LEVEL, cur_Stage, "
                                      "CREATION_DATE, CREATED_BY) SELECT ?, ?, ?, CODE, NAME, UNIT_NAME, TYPE, STD_VALUE, "
                                      "LEFT_VALUE, RIGHT_VALUE, 'II', 'N', ?, 1 FROM BAS_Check_special WHERE CODE = ?"),
                       {dm.GetNextID(QStringLiteral("inv_items_special_inv"), QStringLiteral("ID")), item, ++number, dm.Today(),
                        QString::fromLatin1(d.code)});
        }
        tx.commit();
    }

    // Two purchase receipts inspected today: one refused for rework, one with two pieces scrapped.
    QList<int> open;
    {
        // Takes the newest requests first. More than 2 pieces must have been sent, so that
        // scrapping two still leaves some to pass: of 3 sent, 1 remains.
        db::Query q = c.query(QStringLiteral("SELECT id FROM Qlt_Check_inWH WHERE CHECK_TYPE = 'PO' AND check_state = 'NEW' AND "
                                             "trans_Line_id IS NOT NULL AND NUM_SEND > 2 ORDER BY id DESC"));
        while (q.next() && open.size() < 2)
            open << q.value(0).toInt();
    }
    // Both inspections are made or neither; with fewer than two suitable receipts only the recount
    // follows.
    if (open.size() == 2) {
        // The refused request sends its full quantity to rework: with 50 sent, rework is 50 and
        // scrap 0.
        const double sent = c.scalar(QStringLiteral("SELECT NUM_SEND FROM Qlt_Check_inWH WHERE id = ?"), {open[0]}).toDouble();
        Inspect(dm, open[0], QStringLiteral("UNPASS"), sent, 0, inspectors[0]);
        Inspect(dm, open[1], QStringLiteral("PASS"), 0, 2, inspectors[1]);
        // The scrapped pieces are handled by the warehouse.
        quality::InspectionLots lots(dm, quality::InspectionLots::Kind::Blankout);
        // The lot is found through the request's id, so this has to follow the second Inspect
        // call.
        const int lot = c.scalar(QStringLiteral("SELECT MIN(ID) FROM QltChkInNopass_Blankout WHERE check_id = ?"), {open[1]}).toInt();
        quality::InspectionLots::Handling h;
        // Handled and actual quantity both equal the 2 pieces scrapped above; change them together
        // with that argument.
        h.quantity = h.actual = 2;
        h.takenBy = QStringLiteral("王五");
        h.note = QStringLiteral("已按报废处理");
        if (!lots.Finish(lot, h))
            throw std::runtime_error("demo inspections: the scrapped lot was not handled");
    }
    // Recounted last, when the new receipt, the two results and the handled lot are all in place,
    // and also when no inspection was made.
    for (const char* code : {"INWHCHECK", "INVCHKREWK", "INVCHKOUT"})
        dm.RecountWorkNum(QString::fromLatin1(code));
}

} // namespace tarn
