// The program block of the client Brisken: one instance per computer, the shared data
// module first, then the main window (whose creation runs the login), the long-lived
// objects in their fixed order, and their shutdown in the reverse order.
#pragma once
#include "platform/os/System.h"
#include <QString>
#include <QStringList>
#include <memory>

namespace tarn {

class FormRegistry;
class Operator;
class TdmUpdata;
class TfrmMain;
class TfrmPrnRMCtrlComp;

struct TClientOptions {
    QString database;   // --db: the database of a direct login
    QString server;     // --server host:port: the application server to preselect
    QString programDir; // --program-dir: the folder of the INI file, messages and reports
    bool help = false;    // --help: the options are printed, nothing runs
    bool version = false; // --version
    QString error;        // a bad command line
};

TClientOptions ParseClientOptions(const QStringList& arguments);
// What --help prints: the options, each with its meaning.
QString ClientHelp();
// The first lines of the help, after a bad command line.
QString ClientUsage();

class TClientProgram {
public:
    static constexpr auto Title = "Tarn-ERP OF Kelvar SOFTWARE CO.";
    static constexpr auto InstanceName = "Tarn软件";

    TClientProgram(Operator& op, TClientOptions options);
    ~TClientProgram(); // the main window first, the shared data module last

    // The function forms of every subsystem, for the main window's dispatcher; set before
    // Start and kept alive as long as the program.
    void SetFormRegistry(const FormRegistry& registry) { registry_ = &registry; }

    enum class State { AlreadyRunning, Ended, Running };
    // Everything up to the message loop: Running when the main window is up after a login.
    State Start();

    TdmUpdata* DataModule() { return dm_.get(); }
    TfrmMain* MainWindow() { return main_.get(); }
    // The hidden print control (with its preview) of every form's reports.
    // It belongs to the main window, whose dialogs its preview and designer are.
    TfrmPrnRMCtrlComp* PrintControl() { return printControl_; }

private:
    Operator& op_;
    TClientOptions options_;
    const FormRegistry* registry_ = nullptr;
    os::SingleInstance instance_;
    std::unique_ptr<TdmUpdata> dm_;
    std::unique_ptr<TfrmMain> main_;
    TfrmPrnRMCtrlComp* printControl_ = nullptr;
};

} // namespace tarn
