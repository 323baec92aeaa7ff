// A fault of the program itself, not of the data or of what the operator did (a question asked
// while a transaction holds rows, say): written to the log as critical in every build, and
// handed to the handler a program installs (a test program fails the running test with it).
// The caller still refuses the work; this only makes the fault seen.
#pragma once
#include <QString>
#include <functional>

namespace tarn {

using ProgramFaultHandler = std::function<void(const QString& fault)>;

void ReportProgramFault(const QString& fault);
// Installs `handler` (empty: the log only); the handler it replaces.
ProgramFaultHandler SetProgramFaultHandler(ProgramFaultHandler handler);

} // namespace tarn
