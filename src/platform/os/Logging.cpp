/*
 * Sets the category filter rules from TARN_LOG and the kind of program, then puts DropEmpty in
 * front of the Qt message handler that was active before.
 */
#include "platform/os/Logging.h"
#include <QLoggingCategory>
#include <QString>

namespace tarn::os {

namespace {

QtMessageHandler previousHandler = nullptr;

// A message without content says nothing: it is not written.
void DropEmpty(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.trimmed().isEmpty())
        return;
    if (previousHandler)
        previousHandler(type, context, message);
}

void Install(bool info)
{
    const QByteArray level = qgetenv("TARN_LOG").trimmed().toLower();
    if (level == "debug")
        QLoggingCategory::setFilterRules(QStringLiteral("tarn.*=true\ndefault.debug=true"));
    else if (level == "info" || info)
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    else
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
    // A second install gets DropEmpty itself back as the previous handler; storing that would make
    // DropEmpty call itself without end.
    const QtMessageHandler previous = qInstallMessageHandler(DropEmpty);
    if (previous != DropEmpty)
        previousHandler = previous;
}

} // namespace

void InstallToolLogging()
{
    Install(false);
}

void InstallServerLogging()
{
    Install(true);
}

} // namespace tarn::os
