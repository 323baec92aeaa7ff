// The client's shared data module: created first, alive for the whole process. It owns the
// session holder, the shared database connection Data_01, the language handler and the local
// log, and offers the shared services (keys, codes, messages, logs ...), split over several
// source files by area.
#pragma once
#include "shared/TGlobalParams.h"
#include <QHash>
#include <QString>
#include <memory>

namespace tarn {

class Operator;
class TLanguageFile;
namespace db { class Connection; struct ConnectionParams; }
namespace os { class IniFile; }

class TdmUpdata {
public:
    // programDir: the folder of the program (syslog.ini, Multi_lang\, Report\).
    // The start key of the credential cipher comes from the settings store "Brisken".
    TdmUpdata(Operator& op, const QString& programDir);
    ~TdmUpdata();
    TdmUpdata(const TdmUpdata&) = delete;
    TdmUpdata& operator=(const TdmUpdata&) = delete;

    TGlobalParams& GlobalParams() { return *globalParams_; }
    const TGlobalParams& GlobalParams() const { return *globalParams_; }
    Operator& Op() { return op_; }
    TLanguageFile& LanguageFile() { return *languageFile_; }
    const QString& ProgramDir() const { return programDir_; }

    // --- Database login -------------------------------------------------------------------
    // An alias names a company database; the login defines it (the name is the alias base
    // name followed by "_01").
    void DefineAlias(const QString& alias, const db::ConnectionParams& params);
    // Closes Data_01, points it at alias base + "_01" with exactly this user and password,
    // and connects: 0 when connected, -1 when not (nothing is shown).
    int SetDatabaseLogin(const QString& aliasBase, const QString& user, const QString& password);
    bool IsConnected() const { return data01_ != nullptr; }
    // The shared connection; throws db::DbError while it is not connected.
    db::Connection& Data_01();
    // Adopts an open connection as Data_01 (tests and the direct login path).
    void AttachConnection(std::unique_ptr<db::Connection> conn);

    // --- Messages --------------------------------------------------------------------------
    QString GetMsg(const QString& section, const QString& key) const;
    void ShowMsg(const QString& section, const QString& key);
    void ShowNoQuoteMsg();              // (dmUpdata, err024)
    void ShowMsg014();                  // (dmUpdata, MSG014)
    QString GetLangText(const QString& section, const QString& key) const;
    // The caption of every message box: the program title.
    static QString ProgramTitle();

    // --- Keys ------------------------------------------------------------------------------
    // The next key of a table, reserved in ID_PUBLISH; 0 when none could be reserved.
    int GetNextID(const QString& table, const QString& keyField);
    // The largest reserved key of the table, else its largest key, else 0.
    int GetLastKey(const QString& table, const QString& keyField);
    // max(column) + 1 over the rows whose filter column equals value (1 when none).
    int NextNumberWhere(const QString& column, const QString& table, const QString& filterColumn,
                        int value);

    // --- Session time ----------------------------------------------------------------------
    // The session date-time (the server's time taken at login), never the computer's clock.
    QDateTime SessionNow() const;
    // "yyyy/MM/dd HH:mm:ss", the module's long date-time format.
    static QString FormatLongDateTime(const QDateTime& dt);

    os::IniFile& LocalLog() { return *localLog_; }

    // Each area below is implemented in TdmUpdata_<Area>.cpp.
    // BEGIN SysParams
    // END SysParams

    // BEGIN Codes
    // END Codes

    // BEGIN Logs
    // END Logs

    // BEGIN Generic
    // END Generic

    // BEGIN Calendar
    // END Calendar

private:
    Operator& op_;
    QString programDir_;
    std::unique_ptr<TGlobalParams> globalParams_;
    std::unique_ptr<TLanguageFile> languageFile_;
    std::unique_ptr<os::IniFile> localLog_;
    std::unique_ptr<db::Connection> data01_;
    QHash<QString, std::shared_ptr<db::ConnectionParams>> aliases_;
};

} // namespace tarn
