// How many statements the program's connections have run (exec, scalar, query), for the
// benchmarks that count the statements of the work they measure.
#pragma once
#include <QtGlobal>

namespace tarn::db {

quint64 StatementsRun();

} // namespace tarn::db
