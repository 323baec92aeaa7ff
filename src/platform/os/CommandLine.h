// What a program prints after a bad command line: the first lines of its help (what to type)
// and where to read the rest, alike for the client and the tools.
#pragma once
#include <QString>

namespace tarn::os {

// help: the program's --help text; program: its name; rest: what --help lists ("every
// option", "the commands and options").
QString UsageOfHelp(const QString& help, const QString& program, const QString& rest);

} // namespace tarn::os
