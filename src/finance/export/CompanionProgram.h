// The companion finance program started beside the client after an import: the main window is
// minimised once the program runs and brought back when it ends. The run owns its process and
// belongs to the application, not to the form that started it, so the form may go meanwhile:
// nothing of the run ever reaches back into it. A program that cannot start leaves the window
// as it is and says why.
#pragma once
#include <QObject>
#include <QProcess>
#include <QStringList>

namespace tarn { class TdmUpdata; }

namespace tarn::finance {

class CompanionProgram final : public QObject {
    Q_OBJECT
public:
    // Starts `program`; the run deletes itself after `ended`. `dm` lives as long as the client.
    static CompanionProgram* Start(TdmUpdata& dm, const QString& program, const QStringList& arguments = {});
    ~CompanionProgram() override;

signals:
    // The program ended after it had started (true), or could not start (false).
    void ended(bool started);

private:
    CompanionProgram(TdmUpdata& dm, const QString& program);
    void onStarted();
    void onFinished();
    void onError(QProcess::ProcessError error);
    void end(bool started);

    TdmUpdata& dm_;
    QString program_;
    QProcess* process_;
    bool minimised_ = false;
    bool ended_ = false;
};

} // namespace tarn::finance
