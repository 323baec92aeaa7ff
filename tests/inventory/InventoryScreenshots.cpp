// Renders the warehouse's other documents of the demo company (tarn_admin create-demo) for
// docs/screenshots:
//   inventory_stockdocs_screenshots <database> <output folder>
// - stock_in.png: 物资进库单据, a new stock-in with two lines on their locations.
// - stock_out.png: 出库单据处理, a new stock-out with a line picked from its lot.
// - stock_move.png: 库位移动, a filled location chosen as the source, an empty one as target.
// Nothing is stored. Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "inventory/TfrmInv_InputRec.h"
#include "inventory/TfrmInv_MoveOp.h"
#include "inventory/TfrmInv_OutputRec.h"
#include "platform/db/Connection.h"
#include "platform/os/Clock.h"
#include "platform/ui/RowInspector.h"
#include "shared/StockDocs.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <QComboBox>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

// Fills three stock windows in turn on one demo session and saves a picture of each. The cells and
// combo boxes are set from code, so the exit handlers that normally run when a user leaves a field
// are called by hand after them. Each window lives in its own block and is gone before the next
// one opens. A session or sign-in that fails ends the run at once. Later failures only clear ok,
// which decides the exit code.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("inventory_stockdocs_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company(true); // the session is the demo day
    // The warehouse keeper.
    if (!session.signIn(QStringLiteral("wangwu"), QStringLiteral("1234"), "INVINDOC"))
        return 1;
    db::Connection& c = dm.Data_01();
    const QString& out = session.out();
    bool ok = true;
    // The lowest department code, so that the choice is the same on each run. Both the stock-in
    // and the stock-out put it in VENDOR_CODE.
    const QString dept = c.scalar(QStringLiteral("SELECT MIN(CODE) FROM HR_dept")).toString().trimmed();
    const QString deptName = c.scalar(QStringLiteral("SELECT NAME FROM HR_dept WHERE CODE = ?"), {dept}).toString().trimmed();
    {
        inventory::TfrmInv_InputRec form(dm);
        form.resize(1280, 720);
        form.show();
        db::DataSet& h = form.Document().header();
        // The year and month go into the number: in March 2024 it reads PY-2403-02.
        SetCell(h, 0, "OPERATE_DOC_CODE", QStringLiteral("PY-%1-02").arg(os::now().toString(QStringLiteral("yyMM"))));
        SetCell(h, 0, "VENDOR_CODE", dept);
        SetCell(h, 0, "vendor_name", deptName);
        SetCell(h, 0, "COMMENT", QStringLiteral("盘点盘盈"));
        form.inspector()->refresh();
        db::DataSet items;
        // Items with a NULL price count as 0 and are left out. The order keeps the chosen items
        // the same from run to run.
        items.load(c, QStringLiteral("SELECT CODE FROM inv_items WHERE COALESCE(INV_PRICE_UNIT, 0) > 0 ORDER BY CODE"));
        // At most two lines, fewer if fewer items have a price. The index i serves both as the row
        // in items and as the line number, which holds because the new document starts without
        // lines.
        for (int i = 0; i < 2 && i < items.rowCount(); ++i) {
            form.addLine();
            SetCell(form.Document().lines(), i, "ITEM_CODE", CellText(items, i, "CODE"));
            form.ItemExit(i);
            // 10 for the first line and 20 for the second. The quantity is written before
            // PriceQtyExit, which handles the finished line.
            SetCell(form.Document().lines(), i, "Trans_QUANTITY", 10 * (i + 1));
            form.PriceQtyExit(i);
        }
        // SavePicture stands left of the && so that it still runs after an earlier failure.
        ok = SavePicture(form, out, QStringLiteral("stock_in.png")) && ok;
        form.allowClose();
    }
    {
        // Switches from the function given at sign-in. A failure here is remembered in ok, but the
        // window is still opened and pictured.
        ok = session.useFunction("INVOUTDOC") && ok;
        inventory::TfrmInv_OutputRec form(dm);
        form.resize(1280, 720);
        form.show();
        db::DataSet& h = form.Document().header();
        SetCell(h, 0, "OPERATE_DOC_CODE", QStringLiteral("YP-%1-01").arg(os::now().toString(QStringLiteral("yyMM"))));
        SetCell(h, 0, "VENDOR_CODE", dept);
        SetCell(h, 0, "vendor_name", deptName);
        SetCell(h, 0, "COMMENT", QStringLiteral("样品出库"));
        SetCell(h, 0, "ActTaker", QStringLiteral("王师傅"));
        SetCell(h, 0, "IsSplit", QStringLiteral("N"));
        form.inspector()->refresh();
        const QString item = c.scalar(QStringLiteral("SELECT MIN(ITEM_CODE) FROM inv_material_transactions_Detail d JOIN "
                                                     "inv_material_transactions_main m ON m.ID = d.doc_ID WHERE "
                                                     "m.OPERATE_TYPE = 'OTHER' AND m.Transaction_type = 'I'"))
                                 .toString();
        form.addLine();
        SetCell(form.Document().lines(), 0, "ITEM_CODE", item);
        form.ItemExit(0);
        const std::vector<StockLotCandidate> picks = form.Document().PickList(0);
        // Without a candidate the line simply stays without a lot, since front() on an empty
        // vector is undefined.
        if (!picks.empty())
            form.Document().SetPick(0, picks.front());
        SetCell(form.Document().lines(), 0, "Trans_QUANTITY", 2);
        form.linesModel()->reload();
        ok = SavePicture(form, out, QStringLiteral("stock_out.png")) && ok;
        form.Document().GiveBackCode();
        form.allowClose();
    }
    {
        ok = session.useFunction("INVMOVOP") && ok;
        inventory::TfrmInv_MoveOp form(dm);
        form.resize(900, 360);
        form.show();
        // An area with at least one filled location, so that there is something to choose as the
        // source.
        const QVariant area = c.scalar(QStringLiteral("SELECT MIN(AREA_ID) FROM inv_warehouse_LOCATION WHERE current_Number > 0"));
        const QVariant wh = c.scalar(QStringLiteral("SELECT WH_ID FROM inv_warehouse_AREA WHERE ID = ?"), {area});
        // Source and target share one warehouse, and below one area as well: only the location
        // differs.
        for (QComboBox* box : {form.sourceWarehouse(), form.targetWarehouse()})
            box->setCurrentIndex(box->findData(wh));
        // The order matters: each area is looked up after its warehouse's handler has run, and the
        // locations are counted after the area's handler has run.
        form.SourceWarehouseExit();
        form.TargetWarehouseExit();
        form.sourceArea()->setCurrentIndex(form.sourceArea()->findData(area));
        form.SourceAreaExit();
        form.targetArea()->setCurrentIndex(form.targetArea()->findData(area));
        form.TargetAreaExit();
        // Index 1 exists only with two or more entries; otherwise the box is left as it is.
        if (form.sourceLocation()->count() > 1)
            form.sourceLocation()->setCurrentIndex(1);
        form.SourceLocationExit();
        if (form.targetLocation()->count() > 1)
            form.targetLocation()->setCurrentIndex(1);
        ok = SavePicture(form, out, QStringLiteral("stock_move.png")) && ok;
        form.BitBtn2Click();
    }
    std::printf("inventory_stockdocs_screenshots: %s/stock_in.png, stock_out.png, stock_move.png\n", qPrintable(out));
    return ok ? 0 : 1;
}
