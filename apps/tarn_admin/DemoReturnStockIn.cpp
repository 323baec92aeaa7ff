#include "DemoReturnStockIn.h"
#include "DemoDay.h"
#include "DemoModule.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/os/Operator.h"
#include "sales/returnstockin/TReturnReceiptConfirm.h"
#include "sales/returnstockin/TReturnStockIn.h"
#include "shared/TGlobalParams.h"
#include <QDir>

namespace tarn {

namespace {

// Every line still to stock on the first location offered to it; the document stocked, or
// closed as it is when it holds nothing to stock.
// `quality`: the class the warehouse gives lines that have none.
void StockInDocuments(TdmUpdata& dm, const QString& optype, const QString& quality)
{
    sales::TReturnStockIn data(dm, optype);
    for (const QVariant& doc : data.documentKeys()) {
        data.load(doc);
        for (int line = 0; line < data.lines().rowCount(); ++line) {
            if (!sales::ReturnLineToStock(data.lines(), line))
                continue;
            const auto offered = data.LocationChoices(line, 1);
            if (offered.empty())
                continue;
            const ui::LookupRow& place = offered.front();
            const int stock = data.LocationSource()->columnIndex(QStringLiteral("current_Number"));
            if (data.TakeLocation(line, place.code, place.values.value(stock).toDouble()) == sales::LocationTaken::Refused)
                continue;
            if (data.lines().value(line, QStringLiteral("ItemClass")).toString().trimmed().isEmpty())
                data.lines().setValue(line, QStringLiteral("ItemClass"), quality);
        }
        data.save();
        const sales::StockInCheck check = data.CheckStockIn();
        if (check == sales::StockInCheck::Ready)
            data.StockIn();
        else if (check == sales::StockInCheck::NothingToStock)
            data.CloseUnstocked();
        // A line without a place keeps its document waiting for the warehouse.
    }
}

} // namespace

void AddDemoReturnStockIn(db::Connection& conn)
{
    const DemoDays days(conn);
    const int waiting = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE "
                                                   "Transaction_type = 'I' AND OPERATE_TYPE = 'SO' AND CUR_STATE = '3' "
                                                   "AND optype IN ('SORINV', 'SORDEGREE', 'SORSCRAP')"))
                            .toInt();
    if (waiting == 0)
        return;
    QuietOperator quiet;
    TdmUpdata dm(quiet, QDir::tempPath());
    AttachDemoModule(dm, conn, days.at(-3, 10));
    SignInDemoStoreman(dm);
    dm.GlobalParams().SetCanEdit(true);
    StockInDocuments(dm, QString::fromLatin1(sales::ReturnRestockOptype), QStringLiteral("1"));
    StockInDocuments(dm, QString::fromLatin1(sales::ReturnDegradedOptype), QStringLiteral("2"));
    StockInDocuments(dm, QString::fromLatin1(sales::ReturnScrapOptype), QStringLiteral("3"));
    // The sales department ticks the receipts and passes them to finance.
    db::Connection& c = dm.Data_01();
    c.exec(QStringLiteral("UPDATE inv_material_transactions_main SET opState = 'Y' WHERE ")
               + sales::ReturnReceiptsIn(QStringLiteral("inv_material_transactions_main")),
           {QString::fromLatin1(sales::ReceiptAtDept)});
    sales::ConfirmReceiptsByDept(dm);
    for (const char* code : {"SOITEMQT", "SOITEMQTD", "SORSCRAPIN", sales::ReceiptDeptCode})
        dm.RecountWorkNum(QString::fromLatin1(code));
}

} // namespace tarn
