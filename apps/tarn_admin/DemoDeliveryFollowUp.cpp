#include "DemoDeliveryFollowUp.h"
#include "DemoModule.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "sales/confirm/TOutDocConfirm.h"
#include "sales/delivery/TSoDeliveryDocs.h"
#include "sales/orders/SoOrderQuestions.h"
#include "shared/TGlobalParams.h"
#include <QDir>
#include <algorithm>
#include <vector>

namespace tarn {

namespace {

// The warehouse keeper answers "yes" and reads nothing.
class DemoFollowUpAnswers : public sales::SoOrderQuestions {
public:
    bool Ask(const QString&) override { return true; }
    void Say(const QString&) override {}
};

// The submitted sales stock-out of an order (null when none).
QVariant StockOutOf(db::Connection& c, const QString& orderCode)
{
    return c.scalar(QStringLiteral("SELECT MIN(m.ID) FROM inv_material_transactions_main m JOIN OM_So_Headers o ON "
                                   "o.ID = m.SOURCE_HEADER_ID WHERE o.ORDER_CODE = ? AND m.Transaction_type = 'O' AND "
                                   "m.OPERATE_TYPE = 'SO' AND m.CUR_STATE = '3'"),
                    {orderCode});
}

// Delivers a released order in full; its submitted stock-out.
QVariant Deliver(TdmUpdata& dm, db::Connection& c, const QString& orderCode)
{
    const QVariant order =
        c.scalar(QStringLiteral("SELECT ID FROM OM_So_Headers WHERE ORDER_CODE = ? AND CURRENT_STATE = '5'"), {orderCode});
    if (!order.isValid() || order.isNull())
        return {};
    DemoFollowUpAnswers answers;
    sales::TSoDeliveryDocs docs(dm, c, answers);
    if (docs.Generate(order) != sales::TSoDeliveryDocs::Generated::Done
        || docs.Submit() != sales::TSoDeliveryDocs::Submitted::Done)
        return {};
    return StockOutOf(c, orderCode);
}

// One code per delivered unit (at most five a line), numbered per order line.
void AddDemoBarcodes(db::Connection& c, const QVariant& stockOut, const QString& prefix)
{
    if (!c.tableExists(QStringLiteral("OM_So_Lines_BarCode")))
        return;
    struct DeliveredLine {
        QVariant line;
        QVariant orderLine;
        int units;
    };
    std::vector<DeliveredLine> lines;
    {
        db::Query q = c.query(QStringLiteral("SELECT ID, SOURCE_LINE_ID, Trans_QUANTITY FROM inv_material_transactions_Detail "
                                             "WHERE doc_ID = ? ORDER BY ID"),
                              {stockOut});
        while (q.next())
            lines.push_back({q.value(0), q.value(1), std::min(5, int(q.value(2).toDouble()))});
    }
    for (const auto& [line, orderLine, units] : lines) {
        int next = c.scalar(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM OM_So_Lines_BarCode WHERE SoLId = ?"),
                            {orderLine})
                       .toInt();
        for (int unit = 1; unit <= units; ++unit)
            c.exec(QStringLiteral("INSERT INTO OM_So_Lines_BarCode (SoLId, id, TransLId, BarCode) VALUES (?, ?, ?, ?)"),
                   {orderLine, ++next, line,
                    prefix + QStringLiteral("%1%2").arg(line.toInt(), 6, 10, QLatin1Char('0')).arg(unit, 3, 10, QLatin1Char('0'))});
    }
}

} // namespace

void AddDemoDeliveryFollowUp(db::Connection& conn)
{
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE PlanPrtCode_cst IS NOT NULL"))
            .toInt() > 0)
        return;
    LogOperator quiet;
    TdmUpdata dm(quiet, QDir::tempPath());
    AttachDemoModule(dm, conn, QDateTime(QDate(2024, 5, 18), QTime(14, 0)));
    dm.LoadSysParams();
    dm.GlobalParams().SetUserName(QStringLiteral("wangwu"));
    dm.GlobalParams().SetLoginLogID(1);
    db::Connection& c = dm.Data_01();
    if (StockOutOf(c, QStringLiteral("SOFH2405004")).isNull())
        return;

    // Two more orders go out.
    const QVariant noted = Deliver(dm, c, QStringLiteral("SOFH2405005"));
    const QVariant confirmed = Deliver(dm, c, QStringLiteral("SOH2405-03"));
    if (noted.isNull() || confirmed.isNull())
        return;

    {
        // The customer note of SOFH2405005's customer: numbered and passed on to sales.
        db::Transaction tx(c);
        const QString note = dm.NextDocCode(3010);
        c.exec(QStringLiteral("UPDATE inv_material_transactions_main SET PlanPrtCode_cst = ?, CUR_STATE = '32' "
                              "WHERE ID = ? AND CUR_STATE = '3'"),
               {note, noted});
        // SOH2405-03's note printed on its own, then ticked and passed on.
        c.exec(QStringLiteral("UPDATE inv_material_transactions_main SET opState = 'Y', CUR_STATE = '32' "
                              "WHERE ID = ? AND CUR_STATE = '3'"),
               {confirmed});
        AddDemoBarcodes(c, noted, QStringLiteral("69012"));
        AddDemoBarcodes(c, confirmed, QStringLiteral("69013"));
        tx.commit();
    }
    dm.IncMenuWorkNum(QString::fromLatin1(sales::OutDocConfirmCode));
    dm.IncMenuWorkNum(QString::fromLatin1(sales::OutDocConfirmCode));

    // Sales confirms SOH2405-03's delivery with its freight number.
    c.exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET SHIP_CODE_ACT = 'SF7300012' WHERE doc_ID = ?"),
           {confirmed});
    sales::TOutDocConfirm confirm(dm);
    confirm.load(confirmed);
    confirm.ConfirmShown(0);
}

} // namespace tarn
