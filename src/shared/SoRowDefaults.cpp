/*
 * Fills a new sales-order header or line with its starting values, writing into the data set only.
 * Both header overloads share one routine and differ in the function that supplies the order code:
 * one lets the data module's insert handler fill the row and reads the code back, the other draws
 * it on the caller's connection.
 */
#include "shared/SoRowDefaults.h"
#include "platform/db/DataSet.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

#include <functional>

namespace tarn {

namespace {

// Everything of a new header but its code, which `code` gives.
bool FillSoHeaderWith(TdmUpdata& dm, db::DataSet& header, int row, const std::function<QString()>& code)
{
    const TGlobalParams& gp = dm.GlobalParams();
    const QDateTime now = dm.SessionNow();
    header.setValue(row, QStringLiteral("DATE_ORDERED"), TdmUpdata::StartOfDay(now));
    header.setValue(row, QStringLiteral("CREATION_DATE"), now);
    header.setValue(row, QStringLiteral("ORDER_TYPE"), 1);
    header.setValue(row, QStringLiteral("CREATED_BY"), gp.GetUserID());
    header.setValue(row, QStringLiteral("SalesAgentName"), gp.GetUserName());
    // The code is asked for after the fields above are set, so a handler that runs on the same row
    // finds them filled.
    header.setValue(row, QStringLiteral("ORDER_CODE"), code());
    // A failed code stops here: the row keeps the values set so far but gets no CURRENT_STATE, and
    // the caller has to act on the false.
    if (header.value(row, QStringLiteral("ORDER_CODE")).toString() == QLatin1String("error"))
        return false;
    header.setValue(row, QStringLiteral("CURRENT_STATE"), QStringLiteral("NEW"));
    return true;
}

} // namespace

bool FillSoHeaderDefaults(TdmUpdata& dm, db::DataSet& header, int row)
{
    return FillSoHeaderWith(dm, header, row, [&] {
        dm.tblSoHeaderAfterInsert(header, row);
        return header.value(row, QStringLiteral("ORDER_CODE")).toString();
    });
}

bool FillSoHeaderDefaults(TdmUpdata& dm, db::Connection& conn, db::DataSet& header, int row)
{
    return FillSoHeaderWith(dm, header, row, [&] { return dm.NextDocCode(conn, 21); });
}

void FillSoLineDefaults(TdmUpdata& dm, db::DataSet& lines, int row, const QString& headerShipMethod)
{
    lines.setValue(row, QStringLiteral("CUR_STATE"), QStringLiteral("NEW"));
    lines.setValue(row, QStringLiteral("OP_STATE"), QStringLiteral("NEW"));
    lines.setValue(row, QStringLiteral("SHIP_METHOD_SO"), headerShipMethod);
    lines.setValue(row, QStringLiteral("SendHour"), dm.GlobalParams().GetSys201080Value());
}

} // namespace tarn
