#include "shell/TClientProgram.h"
#include "platform/os/Operator.h"
#include "shared/TdmUpdata.h"
#include "shell/TfrmMain.h"
#include <QCommandLineParser>
#include <QDir>

namespace tarn {

TClientOptions ParseClientOptions(const QStringList& arguments)
{
    TClientOptions options;
    QCommandLineParser parser;
    const QCommandLineOption db(QStringLiteral("db"), QStringLiteral("Company database of a direct login (file or URL)."),
                                QStringLiteral("database"));
    const QCommandLineOption server(QStringLiteral("server"), QStringLiteral("Application server to log in through."),
                                    QStringLiteral("host:port"));
    const QCommandLineOption dir(QStringLiteral("program-dir"),
                                 QStringLiteral("Folder of Brisken.INI, Multi_lang and Report."), QStringLiteral("folder"));
    parser.addOptions({db, server, dir});
    if (!parser.parse(arguments)) {
        options.error = parser.errorText();
        return options;
    }
    if (!parser.positionalArguments().isEmpty()) {
        options.error = QStringLiteral("unexpected argument: ") + parser.positionalArguments().first();
        return options;
    }
    options.database = parser.value(db);
    options.server = parser.value(server);
    options.programDir = parser.value(dir);
    return options;
}

TClientProgram::TClientProgram(Operator& op, TClientOptions options)
    : op_(op), options_(std::move(options)), instance_(QString::fromUtf8(InstanceName))
{
    if (options_.programDir.isEmpty())
        options_.programDir = os::programDir();
    options_.programDir = QDir(options_.programDir).absolutePath();
}

TClientProgram::~TClientProgram()
{
    // The data modules and forms created after the main window go first, in reverse order.
    printControl_ = nullptr; // goes with the main window
    main_.reset();
    dm_.reset();
    instance_.release();
}

TClientProgram::State TClientProgram::Start()
{
    if (!instance_.tryAcquire()) {
        op_.showMessage(QStringLiteral("程序已经运行！"), QString::fromUtf8(InstanceName));
        return State::AlreadyRunning;
    }
    dm_ = std::make_unique<TdmUpdata>(op_, options_.programDir);
    main_ = std::make_unique<TfrmMain>(*dm_, TLoginOptions{options_.server, options_.database});
    if (registry_)
        main_->SetFormRegistry(*registry_);
    if (!main_->FormCreate())
        return State::Ended;
    // The planning (Tdm_APS) and production (TdmWip_CalSubItem) data modules are created
    // here, in this order, once they exist; then the print control with its preview.
    printControl_ = main_->PrintControl();
    main_->show();
    return main_->ProgramEnding() ? State::Ended : State::Running;
}

} // namespace tarn
