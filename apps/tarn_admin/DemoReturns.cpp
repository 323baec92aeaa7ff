#include "DemoReturns.h"
#include "DemoDay.h"
#include "DemoOrderHistory.h"
#include "DemoModule.h"
#include "platform/db/Connection.h"
#include "platform/os/Operator.h"
#include "sales/returns/TSoReturnAudit.h"
#include "sales/returns/TSoReturnDocs.h"
#include "shared/TGlobalParams.h"
#include <QDir>
#include <algorithm>

namespace tarn {

namespace {

// Makes a return of an order as the clerk would, asking `share` of each returnable quantity
// (rounded to whole units, at least one), and ticks it; its key, or null.
QVariant DemoReturnOf(sales::TSoReturnDocs& docs, db::Connection& c, const QString& orderCode, double share)
{
    const QVariant order = c.scalar(QStringLiteral("SELECT ID FROM OM_So_Headers WHERE ORDER_CODE = ?"),
                                    {orderCode});
    if (!order.isValid() || order.isNull() || docs.MakeReturn(order) != sales::TSoReturnDocs::Made::Done)
        return {};
    db::DataSet& lines = docs.lines();
    for (int row = 0; row < lines.rowCount(); ++row) {
        const double returnable = lines.value(row, QStringLiteral("ORDER_SHIPPED_QUANTITY")).toDouble();
        lines.setValue(row, QStringLiteral("BACK_QUANTITY_NEED"), std::min(returnable, std::max(1.0, qRound(returnable * share) * 1.0)));
    }
    docs.save();
    docs.SetTicked(true);
    return docs.key();
}

void DemoTick(db::Connection& c, const QVariant& id, bool on)
{
    c.exec(QStringLiteral("UPDATE OM_So_QUIT_Headers SET opState = ? WHERE ID = ?"),
           {on ? QStringLiteral("Y") : QStringLiteral("N"), id});
}

} // namespace

void AddDemoReturns(db::Connection& conn)
{
    const DemoDays days(conn);
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_QUIT_Headers")).toInt() > 0)
        return;
    QuietOperator quiet;
    TdmUpdata dm(quiet, QDir::tempPath());
    AttachDemoModule(dm, conn, days.at(-3, 10));
    SignInDemoStoreman(dm);
    TGlobalParams& gp = dm.GlobalParams();
    gp.SetCanEdit(true);
    gp.SetCanAdd(true);
    db::Connection& c = dm.Data_01();
    sales::TSoReturnDocs docs(dm, c);

    // The customers send back part of what they received; the first is the one disposed of.
    const QStringList history = DemoHistoryCodes(days);
    const QVariant disposal = DemoReturnOf(docs, c, history.at(0), 0.5);
    const QVariant approved = DemoReturnOf(docs, c, history.at(1), 0.4);
    const QVariant approving = DemoReturnOf(docs, c, history.at(2), 0.2);
    const QVariant auditing = DemoReturnOf(docs, c, history.at(4), 0.2);
    if (disposal.isNull() || approved.isNull() || approving.isNull() || auditing.isNull())
        return;
    if (docs.SubmitTicked() != sales::TSoReturnDocs::Outcome::Done)
        return;
    // The auditor forwards three; the approver approves two of them.
    for (const QVariant& id : {disposal, approved, approving})
        DemoTick(c, id, true);
    if (sales::TSoReturnAudit(dm, sales::ReturnStep::Audit).Forward() != 3)
        return;
    DemoTick(c, approving, false);
    sales::TSoReturnAudit(dm, sales::ReturnStep::Approve).Approve();

    // Still in entry: part of the delivered order's goods.
    const QVariant entry = DemoReturnOf(docs, c, DemoReleaseCode(days, 4), 0.3);
    if (!entry.isNull())
        DemoTick(c, entry, false);
    // The tool reads no message file: the document name and the instructions the clerk would
    // see prefilled are written as the shipped texts have them.
    c.exec(QStringLiteral("UPDATE OM_So_QUIT_Headers SET OPERATE_DOC_NAME = '销售退货单', COMMENT_TO_INV = '按原等级直接入库', "
                          "COMMENT_TO_DEGREE = '降级入库使用', COMMENT_TO_WKSP = '车间返工处理', COMMENT_TO_SCRAP = '报废处理' "
                          "WHERE COALESCE(OPERATE_DOC_NAME, '') = ''"));
    for (const char* code : {"OMRINPUT", "OMRAUDIT", "OMRAPROVE", "CHKSOQUIT"})
        dm.RecountWorkNum(QString::fromLatin1(code));
}

} // namespace tarn
