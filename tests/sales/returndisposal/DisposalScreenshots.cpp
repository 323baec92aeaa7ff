// Renders the return disposition of the demo company (tarn_admin create-demo) for docs/screenshots:
//   sales_returndisposal_screenshots <database> <output folder>
// - return_disposition.png: 退货检验 on the demo's approved returns (one is added here from the
//   first delivered order when the demo has none), the first one being edited: every line
//   received as asked, most of it restocked, some degraded and some for rework.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "platform/db/DataSet.h"
#include "platform/db/DayNumber.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Connection.h"
#include "platform/os/Clock.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/RowInspector.h"
#include "sales/returndisposal/TfrmChk_SO_QUIT.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QApplication>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

namespace {

// An approved return of the first order with shipped lines, unless one waits already.
void AddApprovedReturn(TdmUpdata& dm)
{
    // State '4' is approved. One such return is enough to skip the insert, so a second run on the
    // same database finds the return added by the first and adds no other.
    db::Connection& c = dm.Data_01();
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_QUIT_Headers WHERE CURRENT_STATE = '4'")).toInt() > 0)
        return;
    // The subquery picks the lowest order id that has a shipped line. If nothing has shipped, MIN
    // gives NULL, the comparison matches no row and the function leaves without adding a return.
    db::Query o = c.query(QStringLiteral("SELECT h.ID, h.ORDER_CODE, h.CUSTOMER_CODE, h.CUSTOMER_NAME, h.CUSTOMER_ID, "
                                         "h.PURCHASE_ORDER_CODE FROM OM_So_Headers h WHERE h.ID = (SELECT MIN(HEADER_ID) "
                                         "FROM OM_So_Lines WHERE SHIPPED_QUANTITY > 0)"));
    if (!o.next())
        return;
    // The header id is taken before the insert because the lines below store the same value as
    // their HEADER_ID.
    const int id = dm.GetNextID(QStringLiteral("OM_So_QUIT_Headers"), QStringLiteral("ID"));
    // The degrade, rework and scrap instructions are filled in because a disposition is refused
    // while one of them is blank.
    c.exec(QStringLiteral("INSERT INTO OM_So_QUIT_Headers (ID, QUIT_CODE, CURRENT_STATE, SOURCE_HEADER_ID, Transaction_type, "
                          "OPERATE_TYPE, OPERATE_DOC_NAME, SOURCE_ORDER_CODE, CUSTOMER_CODE, CUSTOMER_NAME, CUSTOMER_ID, "
                          "PURCHASE_ORDER_CODE, COMMENT_TO_INV, COMMENT_TO_DEGREE, COMMENT_TO_WKSP, COMMENT_TO_SCRAP, "
                          "COMMENT, CREATION_DATE, CREATED_BY) VALUES (?, ?, '4', ?, 'I', 'SO', '销售退货单', ?, ?, ?, ?, ?, "
                          "'检验合格，直接入库', '降级使用', '返工后检验入库', '报废处理', '客户反映外观问题', ?, 1)"),
           {id, dm.NextDocCode(2010), o.value(0), o.value(1), o.value(2), o.value(3), o.value(4), o.value(5), dm.Today()});
    db::Query l = c.query(QStringLiteral("SELECT l.id, l.INV_ITEM_ID, l.INV_ITEM_CODE, l.INV_ITEM_NAME, l.UNIT_CODE, "
                                         "l.UNIT_PRICE, l.UNIT_PRICE_NoTax, l.SHIPPED_QUANTITY - COALESCE(l.CANCELLED_QUANTITY, 0) "
                                         "- COALESCE(l.BACK_QUANTITY, 0) FROM OM_So_Lines l WHERE l.HEADER_ID = ? AND "
                                         "l.SHIPPED_QUANTITY > 0 ORDER BY l.id"),
                          {o.value(0)});
    while (l.next()) {
        // The remaining quantity is stored both as the returnable amount and as the amount asked,
        // so the return takes back the rest of the line. The money follows from it: 7 at 11.3
        // gives 79.1.
        const double asked = l.value(7).toDouble();
        c.exec(QStringLiteral("INSERT INTO OM_So_QUIT_Lines (ID, HEADER_ID, SOURCE_LINE_ID, INV_ITEM_ID, INV_ITEM_CODE, "
                              "INV_ITEM_NAME, UNIT_CODE, UNIT_PRICE, UNIT_PRICE_Notax, ORDER_SHIPPED_QUANTITY, "
                              "BACK_QUANTITY_NEED, Money_Of_quit) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {dm.GetNextID(QStringLiteral("OM_So_QUIT_Lines"), QStringLiteral("ID")), id, l.value(0), l.value(1),
                l.value(2), l.value(3), l.value(4), l.value(5), l.value(6), asked, asked,
                asked * l.value(5).toDouble()});
    }
}

} // namespace

// The exit code is 0 only when a return could be opened for editing and the picture was saved. A
// session that didn't start ends with its own failure code.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("sales_returndisposal_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.dm();
    dm.LoadSysParams();
    // The edit right must be on before the form is used, since editDocument() below depends on it.
    dm.GlobalParams().SetToday(db::ToDayNumber(os::now()));
    dm.GlobalParams().SetCanEdit(true);
    // A database error here is only reported. The run goes on with the returns the demo already
    // has, and if there are none the empty key list makes the exit code 1.
    try {
        AddApprovedReturn(dm);
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "sales_returndisposal_screenshots: %s\n", qPrintable(e.message()));
    }

    sales::TfrmChk_SO_QUIT form(dm);
    form.resize(1360, 800);
    form.show();
    // The key check comes first, so editing isn't tried on an empty list.
    bool ok = !form.keys().isEmpty() && form.editDocument();
    if (ok) {
        // The entries as the inspector takes them, left unsaved.
        db::DataSet& lines = form.Data().lines();
        for (int row = 0; row < lines.rowCount(); ++row) {
            const double asked = lines.value(row, QStringLiteral("BACK_QUANTITY_NEED")).toDouble();
            // From 4 pieces up, one is degraded and one reworked: 10 asked gives 8 restocked, 1
            // and 1, while 3 asked gives 3, 0 and 0. The three parts add up to the received
            // quantity in both cases, as the split rule demands.
            const double degraded = asked >= 4 ? 1 : 0;
            const double rework = asked >= 4 ? 1 : 0;
            lines.setValue(row, QStringLiteral("BACK_QUANTITY_ACT"), asked);
            lines.setValue(row, QStringLiteral("QTY_INV_DIRECT"), asked - degraded - rework);
            lines.setValue(row, QStringLiteral("QTY_INV_DEGREE"), degraded);
            lines.setValue(row, QStringLiteral("QTY_TO_WKSP"), rework);
            // A note is set only beside a part that isn't zero; otherwise the field gets a null
            // string.
            lines.setValue(row, QStringLiteral("DEGREE_comment"), degraded > 0 ? QStringLiteral("外观划伤") : QString());
            lines.setValue(row, QStringLiteral("WKSP_comment"), rework > 0 ? QStringLiteral("拆检后重新装配") : QString());
        }
        // The values went straight into the data set, so the grid model has to reload and the
        // inspector to refresh before the picture is taken.
        form.linesModel()->reload();
        if (lines.rowCount() > 0)
            form.linesGrid()->setCurrentSourceRow(0);
        form.lineInspector()->refresh();
    }
    // SavePicture stands first in the condition so that the picture is written even when editing
    // failed; the earlier failure still decides the result.
    ok = SavePicture(form, session.out(), QStringLiteral("return_disposition.png")) && ok;
    // The entries were never saved, and cancelling drops them. The database keeps the approved
    // return without a split, ready for another run.
    form.cancelEdit();
    std::printf("sales_returndisposal_screenshots: %s/return_disposition.png\n", qPrintable(session.out()));
    return ok ? 0 : 1;
}
