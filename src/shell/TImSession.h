// What the main window keeps for the messaging and what its actions do, without a widget:
// the current colleague (the partner) and work group, the day shown, the newest message shown,
// the operator whose conversations are viewed (operator 1 may view another employee's), and
// sending. The window's controls call it and show its state; the poll thread gets a copy of
// the state as a TImPollRequest. Statements run on the window's connection (Data_01);
// the operator is told through the shared data module's Operator.
#pragma once
#include "shell/TImData.h"
#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>

namespace tarn {

class TdmUpdata;

// What the messaging page shows, as the poll thread needs to know it.
enum class ImView {
    WorkPage,   // the first page ("即办工作"): both lists, no conversation
    Colleagues, // the messaging page, sub-page "同事列表"
    Groups,     // the messaging page, sub-page "工作相关群"
    Other,      // nothing of the messaging is shown
};

// A copy of the window's messaging state for one pass of the poll.
struct ImPollRequest {
    int userId = 0;
    int viewedId = 0;
    int partnerId = 0;
    int groupId = 0;
    QDate day;
    QDate today;
    // Raised whenever a past day must be loaded again (another day, partner or group chosen,
    // or a message sent).
    quint64 generation = 0;
    ImView view = ImView::Other;
};

class TImSession {
public:
    static constexpr int AdministratorID = 1;

    explicit TImSession(TdmUpdata& dm);

    // Takes the operator of the session: the viewed operator is the operator, the day the
    // session date, no partner, no group.
    void Start();
    int UserId() const { return userId_; }

    // --- Colleagues ------------------------------------------------------------------------
    // Chooses a colleague as the partner: marks the previous partner's messages up to the
    // newest one shown read (when viewing the operator's own conversations), shows the
    // session date. False, after the message, when one cannot send to them (oneself, or
    // IsOperator 'N'); their conversation is shown anyway.
    bool ChooseColleague(int id, const QString& name, const QString& isOperator);
    int PartnerId() const { return partnerId_; }
    const QString& PartnerName() const { return partnerName_; }
    bool CanSend() const { return canSend_; }

    // --- Groups ------------------------------------------------------------------------------
    // Chooses a group: the previous group is stamped read; sending is enabled.
    void ChooseGroup(int gid, const QString& name);
    int GroupId() const { return groupId_; }
    const QString& GroupName() const { return groupName_; }

    // --- Viewed operator (the box edtRevUserID) --------------------------------------------------
    // Only operator 1 may change it; the text is the id of the employee whose conversations
    // are read, the operator's own id when it is not a number.
    bool CanChangeViewed() const { return userId_ == AdministratorID; }
    void SetViewedText(const QString& text);
    int ViewedId() const { return viewedId_; }

    // --- Day -------------------------------------------------------------------------------
    void SetDay(const QDate& day);
    void DayBack() { SetDay(day_.addDays(-1)); }
    void DayForward() { SetDay(day_.addDays(1)); }
    const QDate& Day() const { return day_; }
    // Another past day must be loaded (RequestReload raises it).
    void RequestReload() { ++generation_; }
    quint64 Generation() const { return generation_; }

    // The conversation was drawn: its newest message time.
    void SetLastShown(const QDateTime& when) { lastShown_ = when; }
    const QDateTime& LastShown() const { return lastShown_; }

    // --- Sending ------------------------------------------------------------------------------
    // Sends the text to the partner (SendChat) or the group (SendGroupChat): true when
    // written. A blank text sends nothing; a refused one says why and writes nothing.
    bool SendChat(const QString& text);
    bool SendGroupChat(const QString& text);

    ImPollRequest Request(ImView view) const;

    // The fixed texts of the messaging.
    static QString NoPartnerText();
    static QString SelfText();
    static QString TooLongText();
    static QString CannotSendText();
    static QString NoGroupText();

private:
    // False when the text is blank, or too long (after the message).
    bool CheckText(const QString& text);
    // Writes a message (write) with the presence stamp in one transaction, as the operator;
    // the messaging-idle flag of the session is clear meanwhile.
    bool Send(const std::function<void(TImData&)>& write);
    // A reader of another person's conversation sends as themself: the view comes back.
    void RestoreOwnView();

    TdmUpdata& dm_;
    int userId_ = 0;
    int viewedId_ = 0;
    int partnerId_ = 0;
    QString partnerName_;
    QString partnerIsOperator_;
    bool canSend_ = false;
    int groupId_ = 0;
    QString groupName_;
    QDate day_;
    QDateTime lastShown_;
    quint64 generation_ = 0;
};

} // namespace tarn
