// The completion records of the demo's work orders, once every step has written: they stand
// for what the operations did. Every record names the employee who worked it; an operation line
// passed what its counting records report (submitted, and inspected and passed where the
// operation is inspected); no operation worked more pieces than its order's earlier operations
// passed (可加工数); an order's last operation passed at least what the order received. What a
// step set on an operation line without a record (a line marked done, the pieces a receipt
// needs) is backed by a closed ticket of the line's machine with its record.
#pragma once
#include <QDateTime>

namespace tarn::db { class Connection; }

namespace tarn {

// Records without an employee (none, or a name of nobody on the payroll) take their ticket's
// operator, else the operator their key names, else the operator of their operation's machine,
// else the shop's first operator; each record's name and operator key are its employee's.
void NameTheWorkersOfCompletionRecords(db::Connection& conn);

// The operation lines' passed quantities backed by records and carried from operation to
// operation as above (records dated before `moment`), then the lines and the orders' finished
// quantities as their records report.
void BackOperationsWithRecords(db::Connection& conn, const QDateTime& moment);

} // namespace tarn
