// tarn_admin: creates and upgrades company databases (tarn_admin --help lists the commands).
#include "DemoSteps.h"
#include "AdminDatabase.h"
#include "platform/db/CompanyDatabase.h"
#include "platform/db/Connection.h"
#include "platform/db/Schema.h"
#include "platform/os/CommandLine.h"
#include "platform/os/Logging.h"
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

using namespace tarn;

namespace {

struct Command { const char* name; const char* about; };
const Command Commands[] = {
    {"create", "a new company database: the schema, its seed rows, admin without password"},
    {"create-demo", "a new database with the demo company (admin/admin, zhangsan/1234 ...)"},
    {"upgrade", "applies the missing schema steps to an existing company database"},
};

QString Description()
{
    QString text = QStringLiteral("Creates and upgrades company databases of Tarn ERP.\n"
                                  "<database> is a SQLite file or postgresql://user[:password]@host:port/database.\n\n"
                                  "Commands:");
    for (const Command& c : Commands)
        text += QStringLiteral("\n  %1 %2").arg(QString::fromLatin1(c.name), -12).arg(QString::fromLatin1(c.about));
    return text;
}

// Opens the database of create or create-demo, making a SQLite file's folder when missing.
std::unique_ptr<db::Connection> OpenForCreate(const db::ConnectionParams& params)
{
    if (params.kind == db::Kind::SQLite)
        QDir().mkpath(QFileInfo(params.path).absolutePath());
    return db::Connection::open(params);
}

int Fail(const QString& message)
{
    std::fprintf(stderr, "tarn_admin: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarn_admin"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TARN_VERSION));
    os::InstallToolLogging();

    QCommandLineParser parser;
    parser.setApplicationDescription(Description());
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption replace(QStringLiteral("replace"),
                                     QStringLiteral("create-demo: remove the company found there first."));
    parser.addOption(replace);
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("create, create-demo or upgrade"));
    parser.addPositionalArgument(QStringLiteral("database"), QStringLiteral("SQLite file or postgresql:// URL"));

    const auto usageError = [&](const QString& error) {
        std::fprintf(stderr, "tarn_admin: %s\n%s", qPrintable(error),
                     qPrintable(os::UsageOfHelp(parser.helpText(), QStringLiteral("tarn_admin"),
                                                QStringLiteral("the commands and options"))));
        return 2;
    };
    if (!parser.parse(app.arguments()))
        return usageError(parser.errorText());
    if (parser.isSet(helpOption)) {
        std::printf("%s", qPrintable(parser.helpText()));
        return 0;
    }
    if (parser.isSet(versionOption)) {
        std::printf("tarn_admin %s\n", TARN_VERSION);
        return 0;
    }
    const QStringList args = parser.positionalArguments();
    if (args.size() != 2)
        return usageError(QStringLiteral("a command and a database are needed"));
    const QString& command = args[0];
    if (command != QLatin1String("create") && command != QLatin1String("create-demo") && command != QLatin1String("upgrade"))
        return usageError(QStringLiteral("unknown command: ") + command);
    if (parser.isSet(replace) && command != QLatin1String("create-demo"))
        return usageError(QStringLiteral("--replace belongs to create-demo"));

    try {
        const auto params = db::ConnectionParams::fromUrl(args[1]);
        std::unique_ptr<db::Connection> conn;
        if (command == QLatin1String("upgrade")) {
            conn = db::OpenCompanyDatabase(params);
        } else {
            // A file that is there must be a database; what it holds is read without changing
            // it, so that a refusal below leaves it as it was.
            const bool existingFile = params.kind == db::Kind::SQLite && QFileInfo::exists(params.path);
            conn = existingFile ? db::InspectExistingDatabase(params) : OpenForCreate(params);
            const bool empty = HoldsNoTables(*conn);
            if (!empty && !db::HoldsCompanyTables(*conn))
                return Fail(QStringLiteral("%1 holds tables that are not a company's; nothing was changed")
                                .arg(params.describe()));
            if (command == QLatin1String("create") && !empty)
                return Fail(QStringLiteral("%1 is a company database already; nothing was changed (tarn_admin upgrade "
                                           "brings it up to date)")
                                .arg(params.describe()));
            const QStringList tables = empty ? QStringList() : TablesBeyondSeed(*conn);
            if (!tables.isEmpty() && !parser.isSet(replace))
                return Fail(QStringLiteral("%1 holds company data already (%2 ...); nothing was changed. "
                                           "--replace removes that company's tables first")
                                .arg(params.describe(), tables.mid(0, 3).join(QStringLiteral(", "))));
            if (existingFile) {
                conn.reset();
                conn = db::OpenExistingDatabase(params);
            }
            if (!tables.isEmpty()) {
                RemoveCompanyTables(*conn);
                std::printf("%s: the company's tables removed\n", qPrintable(params.describe()));
            }
        }
        const int steps = db::SchemaInstaller(*conn).upgrade();
        if (command == QLatin1String("create-demo"))
            AddDemoCompany(*conn);
        std::printf("%s: %d schema steps applied\n", qPrintable(params.describe()), steps);
        return 0;
    } catch (const db::DbError& e) {
        return Fail(e.message());
    }
}
