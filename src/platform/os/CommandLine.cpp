/*
 * Keeps the first two lines of the help text and adds where to read the rest.
 */
#include "platform/os/CommandLine.h"
#include <QStringList>

namespace tarn::os {

QString UsageOfHelp(const QString& help, const QString& program, const QString& rest)
{
    const QStringList lines = help.split(u'\n');
    return lines.mid(0, 2).join(u'\n') + QStringLiteral("\nTry '%1 --help' for %2.\n").arg(program, rest);
}

} // namespace tarn::os
