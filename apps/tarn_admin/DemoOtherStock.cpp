/*
 * Posts a stock-in, a stock-out and a location move through the warehouse's own document classes,
 * each building on the one before. The stock-in puts two items on locations that were empty, the
 * stock-out takes part of the first, and the move carries the second to another empty location.
 * The voucher accounts are completed before the documents, since both write vouchers on posting.
 * The list of empty locations is loaded once at the start, and its row numbers tie the three steps
 * together. Missing data and refused documents raise an exception.
 */
#include "DemoOtherStock.h"
#include "DemoDay.h"
#include "DemoModule.h"
#include "inventory/LocationMove.h"
#include "inventory/OtherStockDocs.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "shared/StockDocs.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QDir>
#include <stdexcept>

namespace tarn {

namespace {

// The accounts of the other stock vouchers where a mapping row lacks one: goods in transit
// (330) and, for a company without the purchase steps, the stock rows (10, 20, 25).
void MapOtherStockAccounts(db::Connection& c)
{
    // The first field is the id of the FnAcFetch row; code and name are the account it gets if it
    // has none.
    const struct { int row; const char* code; const char* name; } accounts[] = {
        {10, "1403", "原材料"}, {20, "1405", "库存商品"}, {25, "1408", "委托加工物资"}, {330, "1402", "在途物资"},
    };
    for (const auto& a : accounts) {
        // A missing row reads as empty text just like a blank code, so both are filled in, while a
        // mapping already made is left as it is.
        if (!c.scalar(QStringLiteral("SELECT km_code FROM FnAcFetch WHERE id = ?"), {a.row}).toString().trimmed().isEmpty())
            continue;
        const QString code = QString::fromLatin1(a.code);
        const QString name = QString::fromUtf8(a.name);
        // MIN returns a row even when nothing matches, holding NULL, so isNull means that the
        // account does not exist yet. With duplicates of a code the lowest id is used.
        QVariant id = c.scalar(QStringLiteral("SELECT MIN(id) FROM FS_finance_MAIN WHERE code = ?"), {code});
        if (id.isNull()) {
            id = c.scalar(QStringLiteral("SELECT COALESCE(MAX(id), 0) + 1 FROM FS_finance_MAIN"));
            c.exec(QStringLiteral("INSERT INTO FS_finance_MAIN (id, code, name) VALUES (?, ?, ?)"), {id, code, name});
        }
        // The result is the number of rows changed; 0 means the mapping row is absent and has to
        // be inserted.
        if (c.exec(QStringLiteral("UPDATE FnAcFetch SET Km_id = ?, km_code = ?, km_name = ? WHERE id = ?"), {id, code, name, a.row})
            == 0)
            c.exec(QStringLiteral("INSERT INTO FnAcFetch (id, Km_id, km_code, km_name) VALUES (?, ?, ?, ?)"), {a.row, id, code, name});
    }
}

// The department goes into the vendor columns of the header. Both documents use row 0 of their
// header and get the same comment and taker.
void FillOtherHeader(db::DataSet& h, const QString& name, const QString& number, const QString& dept, const QString& deptName)
{
    SetCell(h, 0, "OPERATE_DOC_NAME", name);
    SetCell(h, 0, "OPERATE_DOC_CODE", number);
    SetCell(h, 0, "VENDOR_CODE", dept);
    SetCell(h, 0, "vendor_name", deptName);
    SetCell(h, 0, "COMMENT", QStringLiteral("盘点差异"));
    SetCell(h, 0, "ActTaker", QStringLiteral("王师傅"));
}

} // namespace

void AddDemoOtherStock(db::Connection& conn)
{
    // The count of the day before the demo day: its numbers carry that month.
    const DemoDays days(conn);
    // Taken from the day before, so a demo day on the first of a month gives numbers of the
    // previous month.
    const QString month = days.digits(-1, QStringLiteral("yyMM"));
    const QString foundCode = QStringLiteral("PY-%1-01").arg(month);
    const QString splitCode = QStringLiteral("CJ-%1-01").arg(month);
    // The stock-in's number alone marks an earlier run, as it is the first document posted.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE OPERATE_TYPE = 'OTHER' AND "
                                   "OPERATE_DOC_CODE = ?"),
                    {foundCode})
            .toInt()
        > 0)
        return;
    DemoYesOperator yes;
    TdmUpdata dm(yes, QDir::tempPath());
    AttachDemoModule(dm, conn, days.at(-1, 10));
    SignInDemoOperator(dm, 4);
    dm.GlobalParams().SetSys801045(true); // both documents write their vouchers
    dm.GlobalParams().SetSys801035(true);
    db::Connection& c = dm.Data_01();
    // Has to precede the documents, whose vouchers are switched on above.
    MapOtherStockAccounts(c);

    db::DataSet items;
    items.load(c, QStringLiteral("SELECT ID FROM inv_items WHERE COALESCE(INV_PRICE_UNIT, 0) > 0 ORDER BY CODE"));
    // Empty means no item assigned and practically nothing there or on its way in; the small limit
    // absorbs rounding in the sums. The list is not reloaded, so its rows still name the same
    // locations after the stock-in has filled some.
    db::DataSet empty;
    empty.load(c, QStringLiteral("SELECT CODE FROM inv_warehouse_LOCATION WHERE COALESCE(current_Number, 0) + "
                                 "COALESCE(Source_Input_num, 0) < 0.00001 AND COALESCE(ITEM_ID, 0) = 0 ORDER BY CODE"));
    const QString deptCode = c.scalar(QStringLiteral("SELECT MIN(CODE) FROM HR_dept")).toString().trimmed();
    const QString deptName = c.scalar(QStringLiteral("SELECT NAME FROM HR_dept WHERE CODE = ?"), {deptCode}).toString();
    // Four locations are asked for because rows 0 and 1 take the found goods and row 3 is the
    // target of the move.
    if (items.rowCount() < 2 || empty.rowCount() < 4 || deptCode.isEmpty())
        throw std::runtime_error("demo other stock: no priced items, empty locations or departments");

    // Found goods: two items on empty locations, the second in class 2.
    inventory::OtherStockIn in(dm);
    in.Start();
    FillOtherHeader(in.header(), QStringLiteral("盘盈入库"), foundCode, deptCode, deptName);
    // By line: 40 of the first item, 12 of the second.
    const double quantities[] = {40, 12};
    for (int i = 0; i < 2; ++i) {
        const int r = in.appendLine();
        in.SetItem(r, items.value(i, QStringLiteral("ID")).toInt());
        in.SetLocation(r, CellText(empty, i, "CODE"));
        in.SetPriceQty(r, 0, quantities[i]);
        if (i == 1)
            SetCell(in.lines(), r, "ItemClass", QStringLiteral("2"));
    }
    // The steps below draw on this stock, so anything but Done ends the run here.
    if (in.Save() != inventory::OtherStockDoc::Saved::Done)
        throw std::runtime_error("demo other stock: the stock-in was not posted");

    // A part of the first item given to be split, from its new lot.
    inventory::OtherStockOut out(dm);
    out.Start();
    FillOtherHeader(out.header(), QStringLiteral("拆解出库"), splitCode, deptCode, deptName);
    SetCell(out.header(), 0, "IsSplit", QStringLiteral("Y"));
    const int r = out.appendLine();
    out.SetItem(r, items.value(0, QStringLiteral("ID")).toInt());
    // The item may have other lots, so the pick is the one at the location the stock-in's first
    // line used.
    for (const StockLotCandidate& pick : out.PickList(r))
        if (pick.locCode == CellText(empty, 0, "CODE")) {
            out.SetPick(r, pick);
            break;
        }
    // 5 out of the 40 just found, so the lot covers it.
    SetCell(out.lines(), r, "Trans_QUANTITY", 5);
    if (out.Execute() != inventory::OtherStockDoc::Saved::Done)
        throw std::runtime_error("demo other stock: the stock-out was not posted");

    // The degraded goods move to a location of their own.
    inventory::LocationMove move(dm);
    // Read again from the database, because the list of empty locations dates from before the
    // stock-in and does not show what now lies there.
    db::DataSet source;
    source.load(c, QStringLiteral("SELECT l.CODE, l.NAME, l.current_Number, l.ITEM_ID, l.UNIT_OF_ITEM, l.Source_doc_lineID, "
                                  "w.CODE AS WH, a.CODE AS AREA FROM inv_warehouse_LOCATION l JOIN inv_warehouse w ON w.ID = "
                                  "l.WH_ID JOIN inv_warehouse_AREA a ON a.ID = l.AREA_ID WHERE l.CODE = ?"),
                {CellText(empty, 1, "CODE")});
    db::DataSet target;
    target.load(c, QStringLiteral("SELECT w.CODE AS WH, a.CODE AS AREA FROM inv_warehouse_LOCATION l JOIN inv_warehouse w ON "
                                  "w.ID = l.WH_ID JOIN inv_warehouse_AREA a ON a.ID = l.AREA_ID WHERE l.CODE = ?"),
                {CellText(empty, 3, "CODE")});
    // The inner joins drop a location without a warehouse or an area. The move is then left out,
    // while the two posted documents stay.
    if (source.rowCount() == 0 || target.rowCount() == 0)
        return;
    move.SetSource(CellText(source, 0, "WH"), CellText(source, 0, "AREA"), source, 0);
    move.SetTarget(CellText(target, 0, "WH"), CellText(target, 0, "AREA"), CellText(empty, 3, "CODE"));
    if (move.Complete() != inventory::LocationMove::Result::Moved)
        throw std::runtime_error("demo other stock: the move was refused");
}

} // namespace tarn
