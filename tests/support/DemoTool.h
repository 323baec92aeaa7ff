// The demo company made by the tool itself (`tarn_admin create-demo`), as a user makes it.
#pragma once
#include "TestDb.h"
#include "platform/db/Connection.h"
#include <QDate>
#include <QDateTime>
#include <QProcess>

namespace tarn::test {

// The demo made by the tool at `toolPath` into `target`, with the clock pinned at `time` (11:30
// unless given) of `day` (the computer's clock when `day` is invalid); the tool's error output,
// empty when it succeeded.
inline QString MakeDemoWithTool(const QString& toolPath, const db::ConnectionParams& target, const QDate& day,
                                const QTime& time = QTime(11, 30))
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("TARN_CLOCK"));
    if (day.isValid())
        env.insert(QStringLiteral("TARN_CLOCK"), QDateTime(day, time).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    QProcess tool;
    tool.setProcessEnvironment(env);
    tool.start(toolPath, {QStringLiteral("create-demo"), target.url()});
    if (!tool.waitForFinished(300000)) {
        tool.kill();
        tool.waitForFinished();
        return QStringLiteral("create-demo did not end");
    }
    if (tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0)
        return {};
    return QStringLiteral("create-demo failed: ") + QString::fromUtf8(tool.readAllStandardError());
}

// A demo made into a database of its own that lives until the program ends (KeepUntilEnd):
// tests take copies of it (TestDb(params)); `error` is the maker's error output, empty when it
// succeeded.
struct KeptDemo {
    db::ConnectionParams params;
    QString error;
};

template <typename Make>
KeptDemo MakeKeptDemo(Make make)
{
    auto database = std::make_unique<TestDb>();
    KeptDemo made{database->params(), make(database->params())};
    KeepUntilEnd(std::move(database));
    return made;
}

} // namespace tarn::test
