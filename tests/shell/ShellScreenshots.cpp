// Renders what a newcomer sees: the login dialog filled in for the demo operator, and the
// main window after the login. Run on a demo company database (tarn_admin create-demo):
//   shell_screenshots <database> <output folder> [--server host:port]
// Writes login.png and main.png. Not a test; the pictures go to docs/screenshots.
#include "shell/TClientProgram.h"
#include "shell/TfrmLogin.h"
#include "shell/TfrmMain.h"
#include "ScreenshotSupport.h"
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

using namespace tarn;
using test::CopyFolder;
using test::Settle;
using test::YesOperator;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QString::fromLatin1(TClientProgram::Title));
    const QStringList args = app.arguments();
    if (args.size() != 3 && !(args.size() == 5 && args[3] == QLatin1String("--server"))) {
        std::fprintf(stderr, "usage: shell_screenshots <database> <output folder> [--server host:port]\n");
        return 2;
    }
    const QString out = QDir(args[2]).absolutePath();
    QDir().mkpath(out);
    QTemporaryDir dir;
    qputenv("TARN_SETTINGS_DIR", dir.filePath(QStringLiteral("settings")).toLocal8Bit());
    qputenv("TMPDIR", dir.path().toLocal8Bit());
    const QString programDir = dir.filePath(QStringLiteral("prog"));
    if (!CopyFolder(QStringLiteral(TARN_SOURCE_DIR "/resources"), programDir)) {
        std::fprintf(stderr, "shell_screenshots: cannot copy the resources\n");
        return 1;
    }

    bool loginShot = false;
    TfrmLogin::SetShowHook([&](TfrmLogin& dialog) {
        QTimer::singleShot(0, &dialog, [&dialog, &loginShot, out] {
            dialog.eUserName->setEditText(QStringLiteral("zhangsan"));
            dialog.Edit1->setText(QStringLiteral("1234"));
            Settle();
            loginShot = dialog.grab().save(QDir(out).filePath(QStringLiteral("login.png")));
            dialog.BitBtn1->click();
            if (dialog.isVisible())
                dialog.reject();
        });
    });
    YesOperator op;
    TClientOptions options;
    options.database = args[1];
    options.server = args.size() == 5 ? args[4] : QStringLiteral("127.0.0.1:1");
    options.programDir = programDir;
    TClientProgram program(op, options);
    if (program.Start() != TClientProgram::State::Running || !loginShot) {
        std::fprintf(stderr, "shell_screenshots: the login did not reach the main window\n");
        return 1;
    }
    TfrmMain& main = *program.MainWindow();
    main.showNormal();
    main.resize(1366, 740);
    Settle();
    const bool mainShot = main.grab().save(QDir(out).filePath(QStringLiteral("main.png")));
    main.close();
    std::printf("shell_screenshots: %s/login.png, %s/main.png\n", qPrintable(out), qPrintable(out));
    return mainShot ? 0 : 1;
}
