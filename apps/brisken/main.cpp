// Brisken, the client.
//   brisken [--server <host:port>] [--db <database>] [--program-dir <folder>]
// --server preselects the application server of the login dialog, --db names the company
// database of a direct login (a SQLite file or a postgresql:// URL), --program-dir the
// folder of Brisken.INI, Multi_lang/ and Report/ (default: the program's folder).
#include "ClientForms.h"
#include "platform/os/Logging.h"
#include "planning/scheduling/PlanningModule.h"
#include "production/ProductionModule.h"
#include "platform/ui/DialogOperator.h"
#include "shared/FormRegistry.h"
#include "shell/TClientProgram.h"
#include "shell/TfrmMain.h"
#include <QApplication>
#include <cstdio>

using namespace tarn;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brisken"));
    QApplication::setApplicationDisplayName(QString::fromLatin1(TClientProgram::Title));
    os::InstallToolLogging();

    const TClientOptions options = ParseClientOptions(QApplication::arguments());
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "brisken: %s\nusage: brisken [--server <host:port>] [--db <database>] "
                             "[--program-dir <folder>]\n",
                     qPrintable(options.error));
        return 2;
    }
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
