// The poll thread of the messaging: every 2111 ms it reloads the conversation the window
// shows (today's on every pass, a past day once per change), and on every sixth pass the
// colleague and group lists (the first pass, at once after the start, too). It opens a
// database connection of its own and never touches a widget: the window hands it a copy of
// its state (SetRequest) and gets plain rows back through queued signals.
// Pausing is a flag that the loop waits on between passes; Stop ends the loop and waits for
// the thread.
#pragma once
#include "platform/db/Connection.h"
#include "shell/TImSession.h"
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

namespace tarn {

// One conversation as loaded: which one, which day, its rows.
struct ImChatRows {
    bool group = false;
    int viewedId = 0;
    int partnerId = 0;
    int groupId = 0;
    QDate day;
    QVector<ImMessage> rows;
};

class TThreadQuery : public QThread {
    Q_OBJECT
public:
    static constexpr int PeriodMs = 2111;
    static constexpr int ListEvery = 6;

    explicit TThreadQuery(db::ConnectionParams params, QObject* parent = nullptr);
    ~TThreadQuery() override;

    // The window's state for the next pass; Poke runs that pass now instead of at the end of
    // the sleep.
    void SetRequest(const ImPollRequest& request);
    void Poke();
    // Between passes the loop waits while paused; resuming goes on with the latest request.
    void SetPaused(bool paused);
    bool Paused() const;
    void SetPeriod(int ms);
    // Ends the loop (a paused one too) and waits for the thread.
    void Stop();
    // Passes run so far.
    int Passes() const;

    // One pass on a connection of the calling thread: what the loop runs (tests call it
    // directly). False when a statement failed: the pass ended there.
    bool PollOnce(db::Connection& conn);

signals:
    void colleaguesLoaded(const QVector<tarn::ImColleague>& rows);
    void groupsLoaded(const QVector<tarn::ImGroup>& rows);
    void chatLoaded(const tarn::ImChatRows& chat);

protected:
    void run() override { Execute(); }

private:
    void Execute();
    void PollLoop(db::Connection& conn);
    void RefreshColleagues(db::Connection& conn, const ImPollRequest& request);
    void RefreshGroups(db::Connection& conn, const ImPollRequest& request);
    // The conversation with the partner, or of the group.
    void LoadChat(db::Connection& conn, const ImPollRequest& request, bool group);
    // Today's conversation on every pass, a past one when the request asks for it again.
    bool DayDue(const ImPollRequest& request);

    const db::ConnectionParams params_;
    mutable QMutex mutex_;
    QWaitCondition wake_;
    ImPollRequest request_;
    bool paused_ = false;
    bool stop_ = false;
    bool poked_ = false;
    int periodMs_ = PeriodMs;
    int passes_ = 0;
    // Poll-thread state.
    int count_ = ListEvery - 1; // the first pass refreshes the lists
    quint64 loadedGeneration_ = 0;
    bool generationLoaded_ = false;
};

} // namespace tarn

Q_DECLARE_METATYPE(tarn::ImChatRows)
