// The session and system-parameter holder: who is logged in and from where, the session date,
// the rights of the function being opened, paths, language, run-time flags and the system
// parameters loaded from syscode_publish (the TSysParams base). Storage only; one instance per
// client, owned by TdmUpdata.
#pragma once
#include "shared/TSysParams.h" // also defines TARN_PROPERTY
#include <QString>
#include "shared/CodePlace.h"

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
    // The company name printed in report titles: the name of the department tree's root.
    TARN_PROPERTY(QString, CompanyName, {})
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

    // Rights of the function being opened. The dispatcher loads them just before it builds the
    // function's form and ends the opening once the form is built (EndFunctionOpening): from
    // then on they are no function's, and a read says so (ReportOutsideOpening, naming the
    // place of the read) and gets no right. A form keeps the rights it opened with and hands
    // them to every window it opens.
public:
    bool GetCanEdit(tarn::CodePlace where = tarn::CodePlace::current()) const
    {
        return RightsReadable("CanEdit", where) && CanEdit_;
    }
    bool GetCanAdd(tarn::CodePlace where = tarn::CodePlace::current()) const
    {
        return RightsReadable("CanAdd", where) && CanAdd_;
    }
    bool GetCanPrint(tarn::CodePlace where = tarn::CodePlace::current()) const
    {
        return RightsReadable("CanPrint", where) && CanPrint_;
    }
    // True while an opening's rights may be read; otherwise says so, naming what was read and
    // where.
    bool RightsReadable(const char* what, tarn::CodePlace where = tarn::CodePlace::current()) const
    {
        if (!opening_)
            ReportOutsideOpening(what, where);
        return opening_;
    }
    // Loading a right starts an opening (the dispatcher loads all three before it builds a
    // form).
    void SetCanEdit(bool value) { CanEdit_ = value; opening_ = true; }
    void SetCanAdd(bool value) { CanAdd_ = value; opening_ = true; }
    void SetCanPrint(bool value) { CanPrint_ = value; opening_ = true; }
    // The form is built: the rights belong to no function until the next one is opened (a read
    // gets none). The values stay behind the closed opening for the test shell, which opens a
    // function again with the rights a test set (BeginFunctionOpening).
    void EndFunctionOpening() { opening_ = false; }
    // Opens again with the rights loaded last (the test shell).
    void BeginFunctionOpening() { opening_ = true; }
    // The rights loaded last and whether their opening stands, taken and put back as a whole
    // without a read (nothing is reported): FunctionOpening and the test shell leave the session
    // as they found it around what they run.
    struct RightsState {
        bool canEdit = false;
        bool canAdd = false;
        bool canPrint = false;
        bool opening = true;
    };
    RightsState SavedRights() const { return {CanEdit_, CanAdd_, CanPrint_, opening_}; }
    void PutBackRights(const RightsState& state)
    {
        CanEdit_ = state.canEdit;
        CanAdd_ = state.canAdd;
        CanPrint_ = state.canPrint;
        opening_ = state.opening;
    }
    // True while rights are loaded for an opening (also before the first: nothing loaded yet).
    bool IsFunctionOpening() const { return opening_; }
    // Called with what was done and where when a right is read, or a form is hosted, outside
    // an opening; the test programs fail the running test there. Null (the client): the place
    // is logged as a warning, once.
    using RightsReadHandler = void (*)(const char* what, const tarn::CodePlace& where);
    static void SetRightsReadOutsideOpening(RightsReadHandler handler) { rightsReadHandler_ = handler; }
    static RightsReadHandler RightsReadOutsideOpening() { return rightsReadHandler_; }
    static void ReportOutsideOpening(const char* what, const tarn::CodePlace& where);
    // True inside an opening, whose rights a form of the class hosted by a shell service
    // (ShellServices::OpenChild, ShowForm) takes; otherwise says so, naming the service, the
    // class and the place of the call.
    bool FormHostable(const char* service, const QString& className, const tarn::CodePlace& where) const;
    // The client names each place once; a test of that forgets the places named so far.
    static void ForgetReportedPlaces();

    // The function code of the function being opened, and afterwards of the active one: the help
    // topic (the shell sets it again when a tab becomes active).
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

public:
    // True once a login has opened a session row.
    bool IsLoggedIn() const { return LoginLogID_ > 0; }

private:
    bool CanEdit_ = false;
    bool CanAdd_ = false;
    bool CanPrint_ = false;
    bool opening_ = true;
    inline static RightsReadHandler rightsReadHandler_ = nullptr;
    int ScramblingKey_ = DefaultScramblingKey;
    QString UiLanguage_;
};

} // namespace tarn
