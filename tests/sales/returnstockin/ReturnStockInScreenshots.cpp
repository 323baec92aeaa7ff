// Renders the return stock-in of the demo company (tarn_admin create-demo) for docs/screenshots:
//   sales_returnstockin_screenshots <database> <output folder>
// - return_stockin.png: 销售退货入库 with the restock documents of a disposed return waiting for
//   the warehouse (the demo's own, else one added here as the disposition leaves it), the first
//   line given a location of the drop-down.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/os/Clock.h"
#include "platform/ui/GridView.h"
#include "sales/returnstockin/TfrmInvIn_soQuit.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QApplication>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

namespace {

// A restock document of the first customer's order in '3' with lines of the demo's saleable
// items, unless the demo has one. False when the demo has no customer or item to use.
bool AddWaitingRestock(TdmUpdata& dm)
{
    db::Connection& conn = dm.Data_01();
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE Transaction_type = 'I' "
                                   "AND OPERATE_TYPE = 'SO' AND optype = 'SORINV' AND CUR_STATE = '3'"))
            .toInt()
        > 0)
        return true;
    // The customer's name and key from its own row: an early demo order keeps only the code.
    db::Query order = conn.query(QStringLiteral("SELECT h.ID, h.CUSTOMER_CODE, COALESCE(c.name, h.CUSTOMER_NAME), "
                                                "COALESCE(h.CUSTOMER_ID, c.id) FROM OM_So_Headers h LEFT JOIN "
                                                "CONSUMER_Detail c ON c.CODE = h.CUSTOMER_CODE ORDER BY h.ID"));
    if (!order.next())
        return false;
    const int id = dm.GetNextID(QStringLiteral("inv_material_transactions_main"), QStringLiteral("ID"));
    conn.exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, "
                             "OPERATE_DOC_NAME, OPERATE_DOC_CODE, INV_DOC_CODE, CUR_STATE, optype, SOURCE_HEADER_ID, "
                             "VENDOR_CODE, vendor_name, Vendor_id, opState, CREATION_DATE, DOC_CREATED_DATE) "
                             "VALUES (?, 'I', 'SO', '销售退货直接入库单', 'SR202405200001', 'SRI2405001', '3', 'SORINV', ?, ?, ?, ?, "
                             "'N', ?, ?)"),
              {id, order.value(0), order.value(1), order.value(2), order.value(3), os::now(), os::now()});
    db::Query q = conn.query(QStringLiteral("SELECT ID, CODE, NAME, UNIT_OF_ISSUE FROM inv_items WHERE SELL_ITEM_FLAG = 'Y' "
                                            "ORDER BY CODE"));
    int lines = 0;
    while (q.next() && lines < 3) {
        const double qty = 2.0 * (lines + 1);
        conn.exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, ITEM_CODE, ITEM_NAME, "
                                 "UNIT_OF_ISSUE, SOURCE_LINE_QTY, QTY_NEEDED, Trans_QUANTITY, Qty_LotCanUse, Price_of_Unit, "
                                 "ItemClass, Has_Change_Other) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '1', 'N')"),
                  {dm.GetNextID(QStringLiteral("inv_material_transactions_Detail"), QStringLiteral("ID")), id, q.value(0),
                   q.value(1), q.value(2), q.value(3), qty * 5, qty, qty, qty, 150.0 + 20 * lines});
        ++lines;
    }
    return lines > 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("sales_returnstockin_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.dm();
    dm.LoadSysParams();
    dm.GlobalParams().SetToday(db::ToDayNumber(os::now()));
    const QString& out = session.out();

    bool ok = true;
    try {
        ok = AddWaitingRestock(dm);
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "sales_returnstockin_screenshots: %s\n", qPrintable(e.message()));
        ok = false;
    }
    if (ok) {
        sales::TfrmInvIn_soQuit form(dm);
        form.resize(1280, 760);
        form.show();
        ok = !form.keys().isEmpty() && form.editDocument();
        if (ok) {
            form.linesGrid()->setCurrentSourceRow(0);
            const auto offered = form.stockIn().LocationChoices(0);
            if (!offered.empty())
                form.takeLocation(0, offered.front());
        }
        ok = SavePicture(form, out, QStringLiteral("return_stockin.png")) && ok;
    }
    std::printf("sales_returnstockin_screenshots: %s/return_stockin.png\n", qPrintable(out));
    return ok ? 0 : 1;
}
