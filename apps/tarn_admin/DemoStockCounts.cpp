/*
 * Runs three stock jobs one after another on what earlier steps left in the warehouses: a count by
 * location, a count by item that is corrected, and an issue of an assembly for splitting. The
 * counter account is mapped before any count, because the correction's voucher needs it. The split
 * tasks are completed last, so that the task of the assembly issued here is among them. The jobs
 * share one module and its connection, and a missing precondition or a refused document stops the
 * step with an exception, except that a missing assembly merely skips its issue.
 */
#include "DemoStockCounts.h"
#include "DemoDay.h"
#include "DemoModule.h"
#include "inventory/counts/ItemCount.h"
#include "inventory/counts/StockCount.h"
#include "inventory/OtherStockDocs.h"
#include "inventory/split/SplitIn.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "shared/StockDocs.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QDir>
#include <stdexcept>

namespace tarn {

namespace {

// The count-difference counter account where its mapping row has none.
void MapCountAccount(db::Connection& c)
{
    // A missing mapping row and a blank code both read as an empty text here, so both go on to be
    // filled; an account already mapped is kept.
    if (!c.scalar(QStringLiteral("SELECT km_code FROM FnAcFetch WHERE id = 350")).toString().trimmed().isEmpty())
        return;
    const QString code = QStringLiteral("1901");
    const QString name = QStringLiteral("待处理财产损溢");
    // MIN always returns one row, NULL when the code is unknown, so the null test decides whether
    // the account must be created.
    QVariant id = c.scalar(QStringLiteral("SELECT MIN(id) FROM FS_finance_MAIN WHERE code = ?"), {code});
    if (id.isNull()) {
        // COALESCE makes the first id 1 when the chart is empty.
        id = c.scalar(QStringLiteral("SELECT COALESCE(MAX(id), 0) + 1 FROM FS_finance_MAIN"));
        c.exec(QStringLiteral("INSERT INTO FS_finance_MAIN (id, code, name) VALUES (?, ?, ?)"), {id, code, name});
    }
    // The update's row count tells whether mapping row 350 exists; zero means it has to be
    // inserted.
    if (c.exec(QStringLiteral("UPDATE FnAcFetch SET Km_id = ?, km_code = ?, km_name = ? WHERE id = 350"), {id, code, name}) == 0)
        c.exec(QStringLiteral("INSERT INTO FnAcFetch (id, Km_id, km_code, km_name) VALUES (350, ?, ?, ?)"), {id, code, name});
}

} // namespace

void AddDemoStockCounts(db::Connection& conn)
{
    // The item count's header table serves as the mark that this step has run.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_ChkItemMain")).toInt() > 0)
        return;
    const DemoDays days(conn);
    DemoYesOperator yes;
    TdmUpdata dm(yes, QDir::tempPath());
    AttachDemoModule(dm, conn, days.at(0, 9));
    SignInDemoOperator(dm, 4);
    dm.GlobalParams().SetSys801055(true);
    db::Connection& c = dm.Data_01();
    MapCountAccount(c);

    // The warehouse with the most open lots on stocked locations is counted whole.
    const QString warehouse =
        c.scalar(QStringLiteral("SELECT w.CODE FROM inv_material_transactions_Detail d JOIN inv_material_transactions_main m ON "
                                "m.ID = d.doc_ID AND m.Transaction_type = 'I' JOIN inv_warehouse_LOCATION l ON l.CODE = "
                                "d.WAREHOUSE_AREA_LOCATION_CODE AND l.current_Number > 0 JOIN inv_warehouse w ON w.ID = l.WH_ID "
                                "WHERE d.Qty_LotCanUse > 0 GROUP BY w.CODE ORDER BY COUNT(*) DESC, w.CODE"))
            .toString()
            .trimmed();
    // Empty when no receipt line still has usable quantity on a location with stock. Otherwise it
    // is the warehouse with the most such lines, the lowest code winning a tie.
    if (warehouse.isEmpty())
        throw std::runtime_error("demo stock counts: no open lots to count");
    inventory::StockCount byLocation(dm);
    const int sheet = byLocation.NewSheet(warehouse, QString());
    if (sheet <= 0)
        throw std::runtime_error("demo stock counts: the count sheet was not made");
    db::DataSet lines = byLocation.Lines(sheet);
    if (lines.rowCount() > 0) {
        // One less than the book quantity but never below zero: 12 is counted as 11, and 0.5 as 0.
        SetCell(lines, 0, "Location_Check_QUANTITY", std::max(0.0, CellNum(lines, 0, "Location_QUANTITY") - 1));
        SetCell(lines, 0, "COMMENT", QStringLiteral("少一件，待查"));
        byLocation.SaveLines(lines);
    }

    // The item on the most locations is counted and corrected: its first location one short.
    const QString item = c.scalar(QStringLiteral("SELECT i.CODE FROM inv_warehouse_LOCATION l JOIN inv_items i ON i.ID = l.ITEM_ID "
                                                 "WHERE l.current_Number >= 2 AND COALESCE(i.INV_PRICE_UNIT, 0) > 0 GROUP BY i.CODE "
                                                 "ORDER BY COUNT(*) DESC, i.CODE"))
                             .toString()
                             .trimmed();
    // Only locations holding at least two pieces were counted in choosing the item, so one spread
    // thinly over many locations does not win. The price condition gives the missing piece a
    // value.
    if (item.isEmpty())
        throw std::runtime_error("demo stock counts: no priced item on a location");
    inventory::ItemCount byItem(dm);
    const int itemSheet = byItem.NewSheet(item);
    db::DataSet counted = byItem.Lines(itemSheet);
    // Checked before the first line is touched, since row 0 exists only if the sheet found a
    // location.
    if (itemSheet <= 0 || counted.rowCount() == 0)
        throw std::runtime_error("demo stock counts: the item count was not made");
    // A book quantity of 5 becomes a count of 4, a difference of one piece for Correct to post.
    SetCell(counted, 0, "Location_Check_QUANTITY", CellNum(counted, 0, "Location_QUANTITY") - 1);
    SetCell(counted, 0, "COMMENT", QStringLiteral("破损一件"));
    // The edited rows go straight to Correct, with no separate save; any result but Done aborts
    // the step.
    if (byItem.Correct(itemSheet, counted) != inventory::ItemCount::Corrected::Done)
        throw std::runtime_error("demo stock counts: the item count was not corrected");
    c.exec(QStringLiteral("UPDATE inv_ChkItemMain SET COMMENT = ? WHERE id = ?"), {QStringLiteral("月末抽盘"), itemSheet});
    // A second count of the same item, still open.
    byItem.NewSheet(item);

    // An assembly with a BOM given to be split: its task expects the BOM's components back.
    const QVariant product =
        c.scalar(QStringLiteral("SELECT MIN(i.ID) FROM inv_items i WHERE COALESCE(i.bom_id, 0) > 0 AND EXISTS (SELECT 1 FROM "
                                "inv_warehouse_LOCATION l WHERE l.ITEM_ID = i.ID AND l.current_Number >= 1)"));
    // NULL means that no item with a BOM has a whole piece on a location.
    if (!product.isNull()) {
        dm.GlobalParams().SetSys801035(false);
        inventory::OtherStockOut out(dm);
        out.Start();
        db::DataSet& h = out.header();
        SetCell(h, 0, "OPERATE_DOC_NAME", QStringLiteral("拆解出库"));
        // For a demo day in May 2031 the code reads CJ-3105-02.
        SetCell(h, 0, "OPERATE_DOC_CODE", QStringLiteral("CJ-%1-02").arg(days.digits(0, QStringLiteral("yyMM"))));
        // An internal issue has a department as its partner, so the vendor field takes the lowest
        // department code.
        SetCell(h, 0, "VENDOR_CODE", c.scalar(QStringLiteral("SELECT MIN(CODE) FROM HR_dept")).toString().trimmed());
        SetCell(h, 0, "COMMENT", QStringLiteral("返修拆解"));
        SetCell(h, 0, "ActTaker", QStringLiteral("王师傅"));
        SetCell(h, 0, "IsSplit", QStringLiteral("Y"));
        const int r = out.appendLine();
        out.SetItem(r, product.toInt());
        const std::vector<StockLotCandidate> picks = out.PickList(r);
        // The first lot with a whole piece available is taken and the search stops, as one
        // assembly needs one lot. If no lot qualifies, the line stays without a pick and Execute
        // decides.
        for (const StockLotCandidate& pick : picks)
            if (pick.Available() >= 1) {
                out.SetPick(r, pick);
                break;
            }
        SetCell(out.lines(), r, "Trans_QUANTITY", 1);
        if (out.Execute() != inventory::OtherStockDoc::Saved::Done)
            throw std::runtime_error("demo stock counts: the assembly was not issued to be split");
    }

    // The open split tasks know what they expect back.
    inventory::SplitIn split(dm);
    // Runs even when no assembly was issued above, because earlier steps may have left tasks of
    // their own.
    db::DataSet tasks = split.Tasks(true, QString(), QString());
    for (int r = 0; r < tasks.rowCount(); ++r)
        split.EnsureComponents(tasks.value(r, QStringLiteral("id")).toInt());
}

} // namespace tarn
