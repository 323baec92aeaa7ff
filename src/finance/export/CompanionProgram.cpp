#include "finance/export/CompanionProgram.h"
#include "platform/os/Operator.h"
#include "shared/ShellServices.h"
#include "shared/TdmUpdata.h"
#include <QCoreApplication>

namespace tarn::finance {

CompanionProgram* CompanionProgram::Start(TdmUpdata& dm, const QString& program, const QStringList& arguments)
{
    auto* run = new CompanionProgram(dm, program);
    run->process_->start(program, arguments);
    return run;
}

CompanionProgram::CompanionProgram(TdmUpdata& dm, const QString& program)
    : QObject(QCoreApplication::instance()), dm_(dm), program_(program), process_(new QProcess(this))
{
    // Queued: a start refused inside start() is told after Start returned, as every other end.
    connect(process_, &QProcess::started, this, &CompanionProgram::onStarted, Qt::QueuedConnection);
    connect(process_, &QProcess::finished, this, &CompanionProgram::onFinished, Qt::QueuedConnection);
    connect(process_, &QProcess::errorOccurred, this, &CompanionProgram::onError, Qt::QueuedConnection);
}

CompanionProgram::~CompanionProgram()
{
    process_->disconnect(this);
    // The client ends while the program still runs: the program goes on as one started on its
    // own would (deleting its process would kill it, and its unsaved work with it).
    if (process_->state() != QProcess::NotRunning)
        process_->setParent(nullptr);
}

void CompanionProgram::onStarted()
{
    if (ended_)
        return;
    minimised_ = true;
    dm_.Shell().MinimiseMainWindow();
}

void CompanionProgram::onFinished()
{
    end(true);
}

void CompanionProgram::onError(QProcess::ProcessError error)
{
    // A crash or a lost pipe ends in finished as well; only a refused start ends here.
    if (error != QProcess::FailedToStart)
        return;
    dm_.Op().showMessage(dm_.GetMsg(QStringLiteral("frmCredIMPCW"), QStringLiteral("MSG04")).arg(program_, process_->errorString()),
                         TdmUpdata::ProgramTitle());
    end(false);
}

void CompanionProgram::end(bool started)
{
    if (ended_)
        return;
    ended_ = true;
    if (minimised_)
        dm_.Shell().RestoreMainWindow();
    emit ended(started);
    deleteLater();
}

} // namespace tarn::finance
