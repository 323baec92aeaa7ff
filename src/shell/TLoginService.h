// The login of the client, without widgets: what the login dialog TfrmLogin does when it
// is created, when an option changes and when OK is clicked.
//
// The operator logs in through the application server (LoginMe_TestVision), which checks
// the name and password and hands back the company database's parameters, or directly
// against the company database when the server is not reachable on this computer and the
// INI file says so ([USERINFO] USEAPP). Either way the login opens the shared connection
// Data_01, reads the operator's row, stores the session in TGlobalParams and writes the
// connection settings back to the INI file.
#pragma once
#include "platform/db/Connection.h"
#include "shell/TClientIni.h"
#include "shell/TClientUpdate.h"
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace tarn {

class TdmUpdata;
class TAppServerLink;

// The values of the dialog's controls.
struct TLoginForm {
    QStringList hostList;        // cbbApp's list
    QString host;                // cbbApp
    QString port;                // edtPort
    QStringList userList;        // eUserName's list
    QString userName;            // eUserName
    QString password;            // Edit1
    bool tabbedDocuments = true; // chk_Mdoc "多文档界面（选）"
    bool viaInternet = false;    // chk_Cnttype "通过互联网使用（选）"
    bool changeScreen = false;   // chgeScreen (kept and stored; no effect on this platform)
};

enum class TLoginResult { Stay, Ok, Cancel };

struct TLoginOptions {
    QString server;   // "host:port" to preselect instead of the INI file's host and port
    QString database; // the database of the direct login instead of [USERINFO] DB01NAME
};

class TLoginService {
public:
    static constexpr int MaxFailures = 3;
    static constexpr auto DefaultDirectAlias = "TarnDB01_01";
    static constexpr auto DefaultDirectDatabase = "Tarn_ERP_01";
    static constexpr auto DefaultDirectUser = "sa";

    TLoginService(TdmUpdata& dm, TClientIni& ini, TAppServerLink& link, TLoginOptions options = {});
    ~TLoginService();

    // FormCreate: the dialog's initial values from the INI file and the settings store.
    TLoginForm FormCreate();
    // chk_CnttypeClick (any of the check boxes, or leaving the host combo): the saved alias
    // is deleted so that the next login creates a new one.
    void OptionChanged();
    // BitBtn1Click. Stay: the dialog stays open for another attempt; Ok: a session exists
    // (or the main window finds none and ends); Cancel: the dialog closes with "cancel".
    // May change the form: the port text, an emptied name.
    TLoginResult Login(TLoginForm& form);
    // FormClose: the server connection ends with the dialog.
    void FormClose();

    // The program was asked to end (a refusal, or the client update was pushed).
    bool TerminateRequested() const { return terminate_; }
    int Failures() const { return failures_; }
    const QString& SavedAlias() const { return savedAlias_; }
    const QString& AliasInUse() const { return aliasInUse_; }

    // The update check's outside world (the receiver program, the server); tests replace it.
    void SetUpdateEnv(TClientUpdate::Env env) { updateEnv_ = std::move(env); }

    // True for this computer's name (ignoring case), "127.0.0.1", "localhost" and "::1".
    static bool IsThisComputer(const QString& host, const QString& computerName);
    // The operator may log in over the Internet: AllowWebLogin is "Y" and the server's time
    // is not after StopWebLoginDate (an empty date allows nothing).
    static bool WebLoginAllowed(const QString& allowWebLogin, const QDateTime& now, const QDateTime& stop);
    // The first network adapter address that is not all zeros, as "aa-bb-cc-dd-ee-ff".
    static QString GetMacAddress();

private:
    // The company database the login opens, with the values written back to the INI file.
    struct DbLogin {
        db::ConnectionParams params;
        QString serverName, instance, database, sysName;
        QString user, password;
        QString databaseText;   // direct mode: [USERINFO] DB01NAME as written back
    };

    bool ConnectAppServer(TLoginForm& form);
    // Direct mode: the database, its user and password (asked when none is stored); false
    // when the question was cancelled.
    bool DirectDatabase(DbLogin& login);
    // Steps to an open Data_01: reuse of the saved alias or a new one. False after
    // (frmLogin, MSG005); the program ends.
    bool OpenCompanyDatabase(const DbLogin& login, const TLoginForm& form);
    int LoginThroughAlias(const DbLogin& login);
    void CreateBdeAlias(const QString& alias, const DbLogin& login, const TLoginForm& form);
    void DeleteBdeAliases(const QString& alias);
    // Direct mode: the operator's name and password against Detail, with the results of the
    // server's check (1, 0, -3, -11). An old cipher-form password is replaced by its hash.
    int CheckOperatorDirect(const QString& userName, const QString& password);
    TLoginResult Refused(int result);
    void ShowLoginError(int code);
    void ShowMsg(const char* key);
    void WriteBack(const TLoginForm& form, const DbLogin& login, bool direct);

    TdmUpdata& dm_;
    TClientIni& ini_;
    TAppServerLink& link_;
    TLoginOptions options_;
    TClientUpdate::Env updateEnv_;

    TClientIni::RecentHosts recent_;
    QString savedHost_;
    QString savedInstance_;
    QString savedAlias_;
    QString aliasInUse_;
    int failures_ = 0;
    bool terminate_ = false;
};

} // namespace tarn
