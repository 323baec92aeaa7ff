// Renders what a newcomer sees: the login dialog filled in for the demo operator, and the
// main window after the login. Run on a demo company database (tarn_admin create-demo):
//   shell_screenshots <database> <output folder> [--server host:port]
// Writes login.png and main.png. Not a test; scripts/screenshots.sh runs it for docs/screenshots.
#include "shared/FormRegistry.h"
#include "shell/ShellForms.h"
#include "shell/TClientProgram.h"
#include "shell/TfrmLogin.h"
#include "shell/TfrmMain.h"
#include "MessagingSettle.h"
#include "ScreenshotSupport.h"
#include "ClientForms.h"
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QString::fromLatin1(TClientProgram::Title));
    const QStringList args = app.arguments();
    if (args.size() != 3 && !(args.size() == 5 && args[3] == QLatin1String("--server"))) {
        std::fprintf(stderr, "usage: shell_screenshots <database> <output folder> [--server host:port]\n");
        return 2;
    }
    const QString out = test::OutputFolder(args[2]);
    test::ScreenshotHome home;
    if (!home.ok()) {
        std::fprintf(stderr, "shell_screenshots: cannot copy the resources\n");
        return 1;
    }

    bool loginShot = false;
    TfrmLogin::SetShowHook([&](TfrmLogin& dialog) {
        QTimer::singleShot(0, &dialog, [&dialog, &loginShot, out] {
            dialog.eUserName->setEditText(QStringLiteral("zhangsan"));
            dialog.Edit1->setText(QStringLiteral("1234"));
            // The picture shows the port scripts/run.sh gives; the login itself goes to a port
            // where no server listens, whatever runs on this computer, and logs in directly.
            const QString port = dialog.edtPort->text();
            dialog.edtPort->setText(QStringLiteral("2110"));
            loginShot = SavePicture(dialog, out, QStringLiteral("login.png"));
            dialog.edtPort->setText(port);
            dialog.BitBtn1->click();
            if (dialog.isVisible())
                dialog.reject();
        });
    });
    test::YesOperator op;
    TClientOptions options;
    options.database = args[1];
    options.server = args.size() == 5 ? args[4] : QStringLiteral("127.0.0.1:1");
    options.programDir = home.programDir();
    // The forms the client registers, so that the window enables what the client's does.
    FormRegistry forms;
    RegisterClientForms(forms);
    TClientProgram program(op, options);
    program.SetFormRegistry(forms);
    if (program.Start() != TClientProgram::State::Running || !loginShot) {
        std::fprintf(stderr, "shell_screenshots: the login did not reach the main window\n");
        return 1;
    }
    TfrmMain& main = *program.MainWindow();
    main.showNormal();
    main.resize(1366, 740);
    const bool mainShot = test::AwaitMessagingLists(main) && SavePicture(main, out, QStringLiteral("main.png"));
    main.close();
    std::printf("shell_screenshots: %s/login.png, %s/main.png\n", qPrintable(out), qPrintable(out));
    return mainShot ? 0 : 1;
}
