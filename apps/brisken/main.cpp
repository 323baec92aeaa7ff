// Brisken, the client.
//   brisken [--server <host:port>] [--db <database>] [--program-dir <folder>]
//   brisken --help | --version
// --server preselects the application server of the login dialog, --db names the company
// database of a direct login (a SQLite file or a postgresql:// URL), --program-dir the
// folder of Brisken.INI, Multi_lang/ and Report/ (default: the program's folder).
#include "ClientForms.h"
#include "platform/os/Display.h"
#include "platform/os/Logging.h"
#include "planning/scheduling/PlanningModule.h"
#include "production/ProductionModule.h"
#include "platform/ui/DialogOperator.h"
#include "shared/FormRegistry.h"
#include "shell/ClientVersion.h"
#include "shell/TClientProgram.h"
#include "shell/TfrmMain.h"
#include <QApplication>
#include <cstdio>

using namespace tarn;

int main(int argc, char** argv)
{
    // The command line and the display are looked at before the first window: --help,
    // --version and a mistake need no display, and Qt ends a program whose display does not
    // answer with an abort instead of a word on what to do.
    TClientOptions options;
    {
        QCoreApplication reading(argc, argv);
        options = ParseClientOptions(QCoreApplication::arguments());
        if (!options.error.isEmpty()) {
            std::fprintf(stderr, "brisken: %s\n%s", qPrintable(options.error), qPrintable(ClientUsage()));
            return 2;
        }
        if (options.help) {
            std::printf("%s", qPrintable(ClientHelp()));
            return 0;
        }
        if (options.version) {
            std::printf("brisken %s\n", ClientVersion);
            return 0;
        }
    }
    if (const QString problem = os::DisplayProblem(); !problem.isEmpty()) {
        std::fprintf(stderr, "brisken: %s\n", qPrintable(problem));
        return 1;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brisken"));
    QApplication::setApplicationDisplayName(QString::fromLatin1(TClientProgram::Title));
    os::InstallToolLogging();

    FormRegistry forms;
    RegisterClientForms(forms);

    ui::DialogOperator op;
    TClientProgram program(op, options);
    program.SetFormRegistry(forms);
    if (program.Start() != TClientProgram::State::Running)
        return 0;
    op.SetParent(program.MainWindow());
    // The scheduler's module, once per program start; it goes before the data module.
    planning::PlanningModule planning(*program.DataModule());
    // Production's back-flush of subcontract receipts, after the scheduler's module.
    production::ProductionModule production(*program.DataModule());
    QObject::connect(program.MainWindow(), &TfrmMain::programEnd, &app, &QApplication::quit, Qt::QueuedConnection);
    return app.exec();
}
