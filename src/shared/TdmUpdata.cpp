/*
 * Owns the company connection, the message and language files, the session parameters and the
 * operator wrapper that holds messages back while a transaction is open. Aliases are defined
 * first; SetDatabaseLogin then looks one up and opens the company database with the given login.
 * Data_01 throws until that login, or AttachConnection, has supplied a connection. The message
 * methods read their text by section and key and show it through the wrapper.
 */
#include "shared/TdmUpdata.h"
#include "shared/HeldMessages.h"
#include "shared/DmSection.h"
#include "shared/SetupTables.h"
#include "shared/TGlobalParams.h"
#include "platform/db/CompanyDatabase.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/DayNumber.h"
#include "platform/db/TransactionEnd.h"
#include "platform/os/IniFile.h"
#include "platform/os/Operator.h"
#include "platform/os/System.h"
#include "shared/Cipher.h"
#include "shared/TLanguageFile.h"
#include <QDir>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcShared, "tarn.shared", QtInfoMsg)

namespace tarn {

// op_ refers to *heldOp_, so heldOp_ must be declared before it in the class, since members are
// initialised in declaration order. The question lambda reads languageFile_, which is set only in
// the body, so it must not run before that.
TdmUpdata::TdmUpdata(Operator& op, const QString& programDir)
    : heldOp_(std::make_unique<HeldMessages>(
          op, [] { return db::OpenTransactions() > 0; },
          [this](const QString& question) { return GetMsg(DmSection(), QStringLiteral("MSG_AskedInTransaction")).arg(question); })),
      op_(*heldOp_), programDir_(programDir)
{
    // Held until no connection of the program holds a transaction any more.
    db::OnTransactionsEnded(this, [this] { heldOp_->sendHeld(); });
    // DataModuleCreate: the holder first, then the local log next to the program.
    globalParams_ = std::make_unique<TGlobalParams>();
    globalParams_->SetScramblingKeySetting(ConfiguredScramblingKey(os::SettingsStore(QStringLiteral("Brisken"))));
    languageFile_ = std::make_unique<TLanguageFile>();
    localLog_ = std::make_unique<os::IniFile>(QDir(programDir_).filePath(QStringLiteral("syslog.ini")));
}

TdmUpdata::~TdmUpdata()
{
    // The registered callback captures this object; left in place, it would use a destroyed
    // heldOp_ when later transactions end.
    db::OnTransactionsEnded(this, nullptr);
}

void TdmUpdata::DefineAlias(const QString& alias, const db::ConnectionParams& params)
{
    aliases_.insert(alias.toLower(), std::make_shared<db::ConnectionParams>(params));
}

int TdmUpdata::SetDatabaseLogin(const QString& aliasBase, const QString& user, const QString& password)
{
    // The former connection goes first, so a failed login leaves none open and Data_01 throws.
    data01_.reset();
    // The base Demo is looked up as demo_01; DefineAlias stores its names in lower case, so letter
    // case does not matter.
    const auto it = aliases_.constFind((aliasBase + QStringLiteral("_01")).toLower());
    if (it == aliases_.constEnd())
        return -1;
    // Working on a copy keeps the user and password out of the stored alias.
    db::ConnectionParams params = **it;
    params.user = user;
    params.password = password;
    try {
        // Looked at read-only first: a mistyped file is neither made anew nor changed.
        data01_ = db::OpenCompanyDatabase(params);
        return 0;
    } catch (const db::DbError& e) {
        qCWarning(lcShared) << "database login failed:" << e.message();
        return -1;
    }
}

int TdmUpdata::HeldSoFar() const
{
    return heldOp_->heldSoFar();
}

db::Connection& TdmUpdata::Data_01()
{
    if (!data01_)
        throw db::DbError(QStringLiteral("not connected to the company database"));
    return *data01_;
}

void TdmUpdata::AttachConnection(std::unique_ptr<db::Connection> conn)
{
    data01_ = std::move(conn);
}

QString TdmUpdata::GetMsg(const QString& section, const QString& key) const
{
    return ReadMessage(languageFile_->MessageFile(), section, key);
}

void TdmUpdata::ShowMsg(const QString& section, const QString& key)
{
    op_.showMessage(GetMsg(section, key), ProgramTitle());
}

void TdmUpdata::ShowNoQuoteMsg()
{
    ShowMsg(QStringLiteral("dmUpdata"), QStringLiteral("err024"));
}

void TdmUpdata::ShowMsg014()
{
    ShowMsg(QStringLiteral("dmUpdata"), QStringLiteral("MSG014"));
}

QString TdmUpdata::GetLangText(const QString& section, const QString& key) const
{
    return languageFile_->ReadText(section, key);
}

QString TdmUpdata::ProgramTitle()
{
    return QStringLiteral("Tarn");
}

QDateTime TdmUpdata::SessionNow() const
{
    return db::FromDayNumber(globalParams_->GetToday());
}

QString TdmUpdata::FormatLongDateTime(const QDateTime& dt)
{
    return dt.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

bool TdmUpdata::ApplyIfChanged(db::DataSet& rows, const QString& table, const QStringList& keyColumns)
{
    if (!rows.hasChanges())
        return false;
    // If this throws, the merge is skipped and the changes stay pending. A false return means only
    // that there was nothing to write.
    rows.applyUpdates(Data_01(), table, keyColumns);
    rows.mergeChangeLog();
    return true;
}

} // namespace tarn
