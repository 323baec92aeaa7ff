#include "DemoScIssue.h"
#include "DemoDay.h"
#include "DemoModule.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "purchasing/subcontract/issue/ScIssue.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include "shared/SubItemKinds.h"
#include <QDir>
#include <cmath>
#include <stdexcept>

namespace tarn {

namespace {

// The accounts of the subcontract vouchers by mapping row: stock of made items (20), of
// subcontracted items (25), the vendor's charge (35) and goods at the subcontractor (210);
// row 10 (material stock) is the price step's. Row 20 named the payables there; the
// vouchers read it as the stock of made items.
void MapVoucherAccounts(db::Connection& c)
{
    const struct { int row; const char* code; const char* name; } accounts[] = {
        {20, "1411", "自制半成品"}, {25, "140502", "外协加工件"}, {35, "2202", "应付账款"}, {210, "1408", "委托加工物资"},
        {230, "1412", "生产在途物资"},
    };
    for (const auto& a : accounts) {
        const QString code = QString::fromLatin1(a.code);
        QVariant id = c.scalar(QStringLiteral("SELECT MIN(id) FROM FS_finance_MAIN WHERE code = ?"), {code});
        if (id.isNull()) {
            id = c.scalar(QStringLiteral("SELECT COALESCE(MAX(id), 0) + 1 FROM FS_finance_MAIN"));
            c.exec(QStringLiteral("INSERT INTO FS_finance_MAIN (id, code, name) VALUES (?, ?, ?)"),
                   {id, code, QString::fromUtf8(a.name)});
        }
        if (c.exec(QStringLiteral("UPDATE FnAcFetch SET Km_id = ? WHERE id = ?"), {id, a.row}) == 0)
            c.exec(QStringLiteral("INSERT INTO FnAcFetch (id, Km_id) VALUES (?, ?)"), {a.row, id});
    }
    // Every mapping row names its account.
    c.exec(QStringLiteral("UPDATE FnAcFetch SET km_code = (SELECT m.code FROM FS_finance_MAIN m WHERE m.id = FnAcFetch.Km_id), "
                          "km_name = (SELECT m.name FROM FS_finance_MAIN m WHERE m.id = FnAcFetch.Km_id)"));
}

} // namespace

void DemoStockLot(TdmUpdata& dm, int itemId, double quantity, const QString& lotCode)
{
    db::Connection& c = dm.Data_01();
    const QString location = c.scalar(QStringLiteral("SELECT MIN(CODE) FROM inv_warehouse_LOCATION WHERE "
                                                     "COALESCE(current_Number, 0) + COALESCE(Source_Input_num, 0) < 0.00001 "
                                                     "AND COALESCE(ITEM_ID, 0) = 0"))
                                 .toString();
    if (location.isEmpty())
        throw std::runtime_error("demo stock lot: no empty location");
    db::DataSet item;
    item.load(c, QStringLiteral("SELECT CODE, NAME, UNIT_OF_ISSUE, INV_PRICE_UNIT FROM inv_items WHERE ID = ?"), {itemId});
    db::Transaction tx(c);
    if (dm.PutItemOnLocation(location, itemId, QStringLiteral("1"), item.value(0, QStringLiteral("UNIT_OF_ISSUE")).toString(),
                             quantity)
        != 0)
        throw std::runtime_error("demo stock lot: a location refused the material");
    const int doc = dm.GetNextID(QStringLiteral("inv_material_transactions_main"), QStringLiteral("ID"));
    const int line = dm.GetNextID(QStringLiteral("inv_material_transactions_Detail"), QStringLiteral("ID"));
    c.exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, CUR_STATE, "
                          "OPERATE_DOC_NAME, INV_DOC_CODE, CREATION_DATE, CREATED_BY) VALUES (?, 'I', 'PO', '3', '期初入库', ?, ?, 3)"),
           {doc, lotCode, dm.Today()});
    c.exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, ITEM_CODE, ITEM_NAME, UNIT_OF_ISSUE, "
                          "WAREHOUSE_CODE, WAREHOUSE_AREA_CODE, WAREHOUSE_AREA_LOCATION_CODE, Trans_QUANTITY, Qty_LotCanUse, "
                          "ItemClass, locLotCode, Price_of_Unit, VenUnitChgeRate, CREATION_DATE) SELECT ?, ?, ?, ?, ?, ?, w.CODE, "
                          "a.CODE, l.CODE, ?, ?, '1', ?, ?, 1, ? FROM inv_warehouse_LOCATION l LEFT JOIN inv_warehouse w "
                          "ON w.ID = l.WH_ID LEFT JOIN inv_warehouse_AREA a ON a.ID = l.AREA_ID WHERE l.CODE = ?"),
           {line, doc, itemId, item.value(0, QStringLiteral("CODE")), item.value(0, QStringLiteral("NAME")),
            item.value(0, QStringLiteral("UNIT_OF_ISSUE")), quantity, quantity, lotCode,
            item.value(0, QStringLiteral("INV_PRICE_UNIT")), dm.Today(), location});
    tx.commit();
}

void AddDemoScIssue(db::Connection& conn)
{
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE Transaction_type = 'O' "
                                   "AND OPERATE_TYPE = 'SC'"))
            .toInt()
        > 0)
        return;
    const DemoDays days(conn);
    DemoYesOperator yes;
    TdmUpdata dm(yes, QDir::tempPath());
    AttachDemoModule(dm, conn, days.at(0, 8, 30));
    // The storeman who handles the round bar (its operator with parameter 711095).
    SignInDemoOperator(dm, 4);
    dm.GlobalParams().SetSys801025(true); // the issue writes its voucher
    db::Connection& c = dm.Data_01();
    MapVoucherAccounts(c);

    const QVariant line = c.scalar(QStringLiteral("SELECT MIN(b.id) FROM SC_HEADERS_ALL a JOIN SC_LINE_ALL b ON b.HEADER_ID = a.id "
                                                  "WHERE a.STATUS_CODE = '5' AND b.CUR_STATE = 'NEW' AND EXISTS (SELECT 1 FROM "
                                                  "WIP_SubItems_ALL w WHERE w.WIP_ID = b.id AND ") + ScMaterialRows("w") + QStringLiteral(")"));
    if (line.isNull())
        return; // no confirmed order with a material list
    // Its material in two lots each: the older lot holds half the need, the newer one the rest
    // and a little more.
    db::DataSet material;
    material.load(c, QStringLiteral("SELECT INV_ITEM_ID, NEED_QTY - COALESCE(QTY_ALLOTED, 0) AS rest FROM WIP_SubItems_ALL "
                                    "WHERE WIP_ID = ? AND ") + ScMaterialRows() + QStringLiteral(" ORDER BY id"),
                  {line});
    for (int r = 0; r < material.rowCount(); ++r) {
        const double rest = std::ceil(material.value(r, QStringLiteral("rest")).toDouble());
        if (rest <= 0)
            continue;
        const int itemId = material.value(r, QStringLiteral("INV_ITEM_ID")).toInt();
        // A material without a unit cost gets its vendor's price (else a round one), so that
        // the voucher carries amounts.
        c.exec(QStringLiteral("UPDATE inv_items SET INV_PRICE_UNIT = COALESCE((SELECT MAX(v.Ven_Item_PRICE_Notax) FROM "
                              "VENDOR_items v WHERE v.INV_ITEM_ID = inv_items.ID AND v.Ven_Item_PRICE_Notax > 0), 12.5) "
                              "WHERE ID = ? AND COALESCE(INV_PRICE_UNIT, 0) = 0"),
               {itemId});
        // The lots' months: the demo day's and the issue day's.
        DemoStockLot(dm, itemId, std::ceil(rest / 2),
                 QStringLiteral("LOT-%1-%2A").arg(days.digits(0, QStringLiteral("yyMM"))).arg(r + 1));
        DemoStockLot(dm, itemId, rest - std::ceil(rest / 2) + 10,
                 QStringLiteral("LOT-%1-%2B").arg(days.digits(0, QStringLiteral("yyMM"))).arg(r + 1));
    }

    // Half the material goes out now: the plater starts with the first batch.
    purchasing::ScIssue issue(dm);
    if (issue.Generate(line.toInt()) != purchasing::ScIssue::Result::Done)
        throw std::runtime_error("demo subcontract issue: no issue document was generated");
    db::DataSet& lines = issue.Lines();
    for (int r = 0; r < lines.rowCount(); ++r)
        issue.SetQuantity(r, std::ceil(lines.value(r, QStringLiteral("Trans_QUANTITY")).toDouble() / 2));
    if (issue.Submit() != purchasing::ScIssue::Result::Done)
        throw std::runtime_error("demo subcontract issue: the issue was not posted");
}

} // namespace tarn
