// The defaults of a new sales-order header and line, one implementation for every place that
// creates them: the schedule module's tables, the order list and entry form, the import.
#pragma once
#include <QString>

namespace tarn {

class TdmUpdata;
namespace db { class Connection; class DataSet; }

// A new OM_So_Headers row (its key is the caller's): DATE_ORDERED the session date without
// time, CREATION_DATE the session date-time, ORDER_TYPE 1, CREATED_BY and SalesAgentName the
// operator, ORDER_CODE the next code of kind 21, CURRENT_STATE 'NEW'. False when no order code
// could be had (the code reads "error").
bool FillSoHeaderDefaults(TdmUpdata& dm, db::DataSet& header, int row);
// The same with the order code taken on a connection of the caller's own (a worker's).
bool FillSoHeaderDefaults(TdmUpdata& dm, db::Connection& conn, db::DataSet& header, int row);

// A new OM_So_Lines row (key and HEADER_ID are the caller's): CUR_STATE and OP_STATE 'NEW',
// SHIP_METHOD_SO the header's SHIP_METHOD_CODE, SendHour the number of parameter 201080.
void FillSoLineDefaults(TdmUpdata& dm, db::DataSet& lines, int row, const QString& headerShipMethod);

} // namespace tarn
