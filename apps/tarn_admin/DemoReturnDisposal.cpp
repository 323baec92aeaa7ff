/*
 * Disposes of one approved demo return by filling in its lines as a storeman would and handing
 * them to TSoReturnDisposal. The return is looked up by code and state, its lines are loaded,
 * split and saved, and Dispose does the rest. Work counts are refreshed only after it succeeds.
 */
#include "DemoReturnDisposal.h"
#include "DemoDay.h"
#include "DemoModule.h"
#include "DemoReturns.h"
#include "platform/db/Connection.h"
#include "platform/os/Operator.h"
#include "sales/returndisposal/TSoReturnDisposal.h"
#include <QDir>
#include <algorithm>
#include <cmath>

namespace tarn {

void AddDemoReturnDisposal(db::Connection& conn)
{
    const DemoDays days(conn);
    // State '4' is part of the search, so a return already disposed of is not found and the step
    // ends without a change.
    const QVariant returnId = conn.scalar(QStringLiteral("SELECT ID FROM OM_So_QUIT_Headers WHERE QUIT_CODE = ? AND "
                                                         "CURRENT_STATE = '4'"),
                                          {DemoDisposalReturnCode(days)});
    if (returnId.isNull() || !returnId.isValid())
        return;
    QuietOperator quiet;
    TdmUpdata dm(quiet, QDir::tempPath());
    AttachDemoModule(dm, conn, days.at(-2, 10, 30));
    SignInDemoStoreman(dm);

    sales::TSoReturnDisposal disposal(dm);
    disposal.load(returnId);
    db::DataSet& lines = disposal.lines();
    for (int row = 0; row < lines.rowCount(); ++row) {
        const double received = lines.value(row, QStringLiteral("BACK_QUANTITY_NEED")).toDouble();
        // Whole pieces: half back to stock, a quarter degraded, the rest to the workshop.
        const double restock = std::max(1.0, std::floor(received * 0.5));
        // Rounded down, but at least one piece; the workshop gets what is left, so the parts add
        // up to the received quantity. Ten pieces split into 5, 2 and 3, three into 1, 1 and 1.
        const double degraded = std::max(1.0, std::floor(received * 0.25));
        auto set = [&](const char* column, const QVariant& value) {
            lines.setValue(row, QString::fromLatin1(column), value);
        };
        set("BACK_QUANTITY_ACT", received);
        set("QTY_INV_DIRECT", restock);
        set("QTY_INV_DEGREE", degraded);
        set("QTY_TO_WKSP", received - restock - degraded);
        set("QTY_SCRAP", 0);
        set("DEGREE_comment", QStringLiteral("外观划伤，降级使用"));
        set("WKSP_comment", QStringLiteral("拆检后重新装配"));
    }
    disposal.save();
    // Works on the quantities just saved; a refusal is shown and ends the step.
    const sales::DisposalOutcome out = disposal.Dispose();
    if (!out.done) {
        quiet.showMessage(out.message);
        return;
    }
    // As the window does when it closes.
    dm.RecountWorkNum(QString::fromLatin1(sales::ReturnDisposalCode));
}

} // namespace tarn
