/*
 * Turns the command line into options and runs the client's start and shutdown. The caller has to
 * look at error, help and version itself before it calls Start, because TClientProgram examines
 * none of them. Start takes the instance lock, creates the data module and builds the main window
 * on it. Whatever Start returns, the objects it made stay until the destructor takes them down.
 */
#include "shell/TClientProgram.h"
#include "platform/os/CommandLine.h"
#include "platform/os/Operator.h"
#include "shared/TdmUpdata.h"
#include "shell/TfrmMain.h"
#include <QCommandLineParser>
#include <QDir>

namespace tarn {

namespace {

struct ClientOptionText { const char* name; const char* value; const char* about; };
// The options in the order of the help.
const ClientOptionText ClientOptionTexts[] = {
    {"server", "host:port", "Application server to log in through."},
    {"db", "database", "Company database of a direct login (file or URL)."},
    {"program-dir", "folder", "Folder of Brisken.INI, Multi_lang and Report."},
};

// Parsing and help text share this description, so an option added to the table shows up in both;
// its value must still be fetched in ParseClientOptions.
void DescribeClient(QCommandLineParser& parser)
{
    parser.setApplicationDescription(QStringLiteral("Brisken, the client of Tarn ERP: logs an operator in and "
                                                    "opens the company's functions."));
    parser.addHelpOption();
    parser.addVersionOption();
    for (const ClientOptionText& o : ClientOptionTexts)
        parser.addOption(QCommandLineOption(QString::fromLatin1(o.name), QString::fromLatin1(o.about),
                                            QString::fromLatin1(o.value)));
}

} // namespace

TClientOptions ParseClientOptions(const QStringList& arguments)
{
    TClientOptions options;
    QCommandLineParser parser;
    DescribeClient(parser);
    // parse() reports a bad command line by returning false, where process() would end the
    // program. The early return leaves the other options at their defaults.
    if (!parser.parse(arguments)) {
        options.error = parser.errorText();
        return options;
    }
    if (!parser.positionalArguments().isEmpty()) {
        options.error = QStringLiteral("unknown argument: ") + parser.positionalArguments().first();
        return options;
    }
    options.help = parser.isSet(QStringLiteral("help"));
    options.version = parser.isSet(QStringLiteral("version"));
    options.database = parser.value(QStringLiteral("db"));
    options.server = parser.value(QStringLiteral("server"));
    options.programDir = parser.value(QStringLiteral("program-dir"));
    return options;
}

QString ClientHelp()
{
    QCommandLineParser parser;
    DescribeClient(parser);
    return parser.helpText();
}

QString ClientUsage()
{
    return os::UsageOfHelp(ClientHelp(), QStringLiteral("brisken"), QStringLiteral("every option"));
}

TClientProgram::TClientProgram(Operator& op, TClientOptions options)
    : op_(op), options_(std::move(options)), instance_(QString::fromUtf8(InstanceName))
{
    if (options_.programDir.isEmpty())
        options_.programDir = os::programDir();
    // A relative folder is resolved against the current directory now, so a later change of that
    // directory does not move the INI file, messages and reports.
    options_.programDir = QDir(options_.programDir).absolutePath();
}

TClientProgram::~TClientProgram()
{
    // The data modules and forms created after the main window go first, in reverse order.
    printControl_ = nullptr; // goes with the main window
    // The main window was built with a reference to the data module, so it must go before dm_. The
    // lock is released last, so no second instance can start while these objects are still
    // shutting down.
    main_.reset();
    dm_.reset();
    instance_.release();
}

TClientProgram::State TClientProgram::Start()
{
    // Tested before anything is created, so a second start ends with the message alone, without a
    // data module or login.
    if (!instance_.tryAcquire()) {
        op_.showMessage(QStringLiteral("程序已经运行！"), QString::fromUtf8(InstanceName));
        return State::AlreadyRunning;
    }
    dm_ = std::make_unique<TdmUpdata>(op_, options_.programDir);
    main_ = std::make_unique<TfrmMain>(*dm_, TLoginOptions{options_.server, options_.database});
    // The registry has to be set before FormCreate, which runs the login and sets up the window;
    // without one the main window is left as constructed.
    if (registry_)
        main_->SetFormRegistry(*registry_);
    // On false the window is never shown and printControl_ stays null, so PrintControl() must be
    // checked by its users.
    if (!main_->FormCreate())
        return State::Ended;
    // The planning (Tdm_APS) and production (TdmWip_CalSubItem) data modules are created
    // here, in this order, once they exist; then the print control with its preview.
    printControl_ = main_->PrintControl();
    main_->show();
    // Asked after show(), so a program that has begun to end by then is reported as Ended and not
    // as Running.
    return main_->ProgramEnding() ? State::Ended : State::Running;
}

} // namespace tarn
