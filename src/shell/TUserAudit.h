// The data work of the user audit: who logged in (LoginLog), what each session did
// (LoginLogDetail), a search of the operation log by a key text, the stock movements of an
// item or a location, and the purge of old log rows. The sessions and the two searches are
// paged lists (read as their grids scroll), numbered in their order by a key of their own.
#pragma once
#include <QDateTime>
#include <QString>
#include <memory>

namespace tarn {

class TdmUpdata;
namespace db { class DataSet; }
namespace ui { class PagedQueryModel; }

class TUserAudit {
public:
    static constexpr int MinRetentionMonths = 6;
    static constexpr int MaxRetentionMonths = 100;
    static constexpr int DaysPerMonth = 30;

    explicit TUserAudit(TdmUpdata& dm);
    ~TUserAudit();
    TUserAudit(const TUserAudit&) = delete;
    TUserAudit& operator=(const TUserAudit&) = delete;

    // Operators who ever logged in (USER_ID, CODE, USER_NAME, LAST_UPDATE_DATE), the most
    // recent first.
    db::DataSet& Operators() { return *operators_; }
    void LoadOperators();
    // The sessions of an operator, the newest first.
    ui::PagedQueryModel& Sessions() { return *sessions_; }
    void LoadSessions(int userId);
    // The operations of a session, in time order.
    db::DataSet& Operations() { return *operations_; }
    void LoadOperations(int loginId);

    // The export title of a session: (frmUserAudit, MSG01) name MSG02 computer MSG03, then
    // MSG04 start and MSG05 end where the session has them ("yyyy-MM-dd HH:mm:ss").
    QString ExportTitle(const QString& userName, const QString& computerName, const QDateTime& start,
                        const QDateTime& end) const;
    // The title of the sessions row with the operator's name.
    QString SessionExportTitle(const QString& userName, int sessionRow) const;

    // Confirms and deletes the operations and sessions older than months x 30 days before
    // the database server's time, both in one transaction, and logs the purge. A failure
    // changes nothing and is shown; false then, or when refused.
    bool Purge(int months);

    // Logged operations whose text holds the key (regardless of case), newest first, with
    // their session (USER_NAME, START_TIME, END_TIME, COMPUTER_NAME). false after the
    // message when the key is blank.
    ui::PagedQueryModel& Found() { return *found_; }
    bool FindOperations(const QString& key);
    // Stock movements of an item, a location or both, by location and time. false after the
    // message when both are blank.
    ui::PagedQueryModel& Moves() { return *moves_; }
    bool FindStockMoves(const QString& itemCode, const QString& location);

private:
    QString Msg(const QString& key) const;

    TdmUpdata& dm_;
    std::unique_ptr<db::DataSet> operators_;
    std::unique_ptr<ui::PagedQueryModel> sessions_;
    std::unique_ptr<db::DataSet> operations_;
    std::unique_ptr<ui::PagedQueryModel> found_;
    std::unique_ptr<ui::PagedQueryModel> moves_;
};

} // namespace tarn
