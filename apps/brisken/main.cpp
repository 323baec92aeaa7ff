// Brisken, the client.
//   brisken [--server <host:port>] [--db <database>] [--program-dir <folder>]
// --server preselects the application server of the login dialog, --db names the company
// database of a direct login (a SQLite file or a postgresql:// URL), --program-dir the
// folder of Brisken.INI, Multi_lang/ and Report/ (default: the program's folder).
#include "basedata/BasedataForms.h"
#include "customs/CustomsForms.h"
#include "finance/FinanceForms.h"
#include "inventory/InventoryForms.h"
#include "planning/PlanningForms.h"
#include "platform/ui/DialogOperator.h"
#include "production/ProductionForms.h"
#include "purchasing/PurchasingForms.h"
#include "quality/QualityForms.h"
#include "sales/SalesForms.h"
#include "shared/FormRegistry.h"
#include "shell/ShellForms.h"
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

    const TClientOptions options = ParseClientOptions(QApplication::arguments());
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "brisken: %s\nusage: brisken [--server <host:port>] [--db <database>] "
                             "[--program-dir <folder>]\n",
                     qPrintable(options.error));
        return 2;
    }
    // Every subsystem registers the forms of its menu codes; a code whose form is not
    // registered is shown as not yet available.
    FormRegistry forms;
    RegisterShellForms(forms);
    basedata::RegisterForms(forms);
    sales::RegisterForms(forms);
    planning::RegisterForms(forms);
    purchasing::RegisterForms(forms);
    production::RegisterForms(forms);
    inventory::RegisterForms(forms);
    quality::RegisterForms(forms);
    finance::RegisterForms(forms);
    customs::RegisterForms(forms);

    ui::DialogOperator op;
    TClientProgram program(op, options);
    program.SetFormRegistry(forms);
    if (program.Start() != TClientProgram::State::Running)
        return 0;
    op.SetParent(program.MainWindow());
    QObject::connect(program.MainWindow(), &TfrmMain::programEnd, &app, &QApplication::quit, Qt::QueuedConnection);
    return app.exec();
}
