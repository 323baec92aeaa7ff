// The session and system-parameter holder: who is logged in and from where, the session date,
// the rights of the function being opened, paths, language, run-time flags and the system
// parameters loaded from syscode_publish (the TSysParams base). Storage only; one instance per
// client, owned by TdmUpdata.
#pragma once
#include "shared/TSysParams.h" // also defines TARN_PROPERTY
#include <QString>

namespace tarn {

class TGlobalParams : public TSysParams {
public:
    static constexpr int DefaultScramblingKey = 73914;

    // The start key of the credential cipher comes from the settings (default 73914); the
    // owner sets it once at creation.
    int GetScramblingKey() const { return ScramblingKey_; }
    void SetScramblingKeySetting(int key) { ScramblingKey_ = key; }

    // Stored upper-cased.
    void SetUiLanguage(const QString& code) { UiLanguage_ = code.toUpper(); }
    QString GetUiLanguage() const { return UiLanguage_; }

    // Session
    TARN_PROPERTY(QString, UserName, {})
    TARN_PROPERTY(int, UserID, 0)
    TARN_PROPERTY(QString, UserCode, {})
    TARN_PROPERTY(QString, EnglishName, {})
    TARN_PROPERTY(int, DeptID, 0)
    TARN_PROPERTY(QString, DeptCode, {})
    TARN_PROPERTY(QString, BusinessType, {})
    TARN_PROPERTY(QString, VenOrCusCode, {})
    TARN_PROPERTY(int, LoginLogID, 0)
    TARN_PROPERTY(QString, ComputerName, {})
    TARN_PROPERTY(QString, AppServerHost, {})
    TARN_PROPERTY(bool, UseAppServer, false)
    TARN_PROPERTY(bool, ViaInternet, false)
    TARN_PROPERTY(bool, TabbedDocuments, false)
    TARN_PROPERTY(bool, ChangeScreen, false)
    TARN_PROPERTY(QString, DbUser, {})
    TARN_PROPERTY(QString, DbPassword, {})
    TARN_PROPERTY(double, Today, 0.0) // day number of the session date-time
    TARN_PROPERTY(QString, ReportDir, {})
    TARN_PROPERTY(QString, ReportDirLogin, {})
    TARN_PROPERTY(QString, TempDir, {})
    TARN_PROPERTY(QString, MenuType, {})

    // Rights and identity of the function being opened
    TARN_PROPERTY(bool, CanEdit, false)
    TARN_PROPERTY(bool, CanAdd, false)
    TARN_PROPERTY(bool, CanPrint, false)
    TARN_PROPERTY(QString, HelpKeyword, {})

    // Run-time flags and counters
    TARN_PROPERTY(bool, MessagingIdle, false)
    TARN_PROPERTY(QString, OtherLoginPC, {})
    TARN_PROPERTY(int, MrpMainID, 0)
    TARN_PROPERTY(int, IdBlockNextA, 0)
    TARN_PROPERTY(int, IdBlockNextB, 0)
    TARN_PROPERTY(bool, BomEditFlag, false)
    TARN_PROPERTY(bool, OmPlanFlag, false)
    TARN_PROPERTY(bool, SoLineSupplyRefresh, false)
    TARN_PROPERTY(bool, ForecastInsertOn, false)
    TARN_GETTER_ONLY(int, ForecastType, 0)
    // The company name printed in report and statement titles.
    TARN_PROPERTY(QString, CompanyName, {})

public:
    // True once a login has opened a session row.
    bool IsLoggedIn() const { return LoginLogID_ > 0; }

private:
    int ScramblingKey_ = DefaultScramblingKey;
    QString UiLanguage_;
};

} // namespace tarn
