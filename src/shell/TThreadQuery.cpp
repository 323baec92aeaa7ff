/*
 * Runs the messaging poll on its own thread: Execute opens a connection, PollLoop alternates a
 * pass with a timed sleep, and PollOnce does one pass. The window's calls only store request,
 * pause, poke, period and stop state under mutex_, and wake the loop through wake_ where it has to
 * react. A pass works on a copy of the request taken under that lock, so no statement runs while
 * the mutex is held. count_ and the generation fields are used without the lock and belong to the
 * thread that runs the passes.
 */
#include "shell/TThreadQuery.h"
#include "shell/ShellLog.h"
#include <QDeadlineTimer>
#include <QMutexLocker>

namespace tarn {

TThreadQuery::TThreadQuery(db::ConnectionParams params, QObject* parent) : QThread(parent), params_(std::move(params))
{
    setObjectName(QStringLiteral("TThreadQuery"));
    // Queued signals copy their arguments between threads, which needs these types registered
    // before the first emit.
    qRegisterMetaType<QVector<ImColleague>>();
    qRegisterMetaType<QVector<ImGroup>>();
    qRegisterMetaType<ImChatRows>();
}

TThreadQuery::~TThreadQuery()
{
    Stop();
}

void TThreadQuery::SetRequest(const ImPollRequest& request)
{
    QMutexLocker lock(&mutex_);
    request_ = request;
}

void TThreadQuery::Poke()
{
    QMutexLocker lock(&mutex_);
    // The flag outlasts the wake-up: a poke that arrives during a pass is still set when the loop
    // reaches its sleep, which it then skips.
    poked_ = true;
    wake_.wakeAll();
}

void TThreadQuery::SetPaused(bool paused)
{
    QMutexLocker lock(&mutex_);
    paused_ = paused;
    wake_.wakeAll();
}

bool TThreadQuery::Paused() const
{
    QMutexLocker lock(&mutex_);
    return paused_;
}

void TThreadQuery::SetPeriod(int ms)
{
    QMutexLocker lock(&mutex_);
    // A sleep already under way keeps its old deadline; the new period counts from the next one.
    periodMs_ = ms;
}

int TThreadQuery::Passes() const
{
    QMutexLocker lock(&mutex_);
    return passes_;
}

void TThreadQuery::Stop()
{
    {
        QMutexLocker lock(&mutex_);
        stop_ = true;
        wake_.wakeAll();
    }
    // Waits outside the lock, because the loop must take mutex_ to see stop_; holding it here
    // would block both threads.
    wait();
}

void TThreadQuery::Execute()
{
    std::unique_ptr<db::Connection> conn;
    try {
        conn = db::Connection::open(params_);
    } catch (const db::DbError& e) {
        qCWarning(lcShell).noquote() << "messaging: no connection of its own:" << e.message();
        return;
    }
    PollLoop(*conn);
}

void TThreadQuery::PollLoop(db::Connection& conn)
{
    for (;;) {
        {
            QMutexLocker lock(&mutex_);
            while (paused_ && !stop_)
                wake_.wait(&mutex_);
            if (stop_)
                return;
        }
        PollOnce(conn);
        QMutexLocker lock(&mutex_);
        // The period starts when the pass has ended: at 2111 ms, a pass that takes 400 ms makes
        // the next one start about 2511 ms after it did.
        QDeadlineTimer deadline(periodMs_);
        while (!stop_ && !poked_ && !deadline.hasExpired())
            wake_.wait(&mutex_, deadline);
        poked_ = false;
        if (stop_)
            return;
    }
}

bool TThreadQuery::PollOnce(db::Connection& conn)
{
    ImPollRequest request;
    {
        QMutexLocker lock(&mutex_);
        request = request_;
        ++passes_;
    }
    if (request.userId <= 0)
        return true;
    try {
        // Every sixth pass the lists; a failed refresh keeps the count, so the next pass
        // tries again, and skips the conversation.
        if (count_ + 1 >= ListEvery) {
            switch (request.view) {
            case ImView::WorkPage:
                RefreshColleagues(conn, request);
                RefreshGroups(conn, request);
                break;
            case ImView::Colleagues:
                RefreshColleagues(conn, request);
                break;
            case ImView::Groups:
                RefreshGroups(conn, request);
                break;
            case ImView::Other:
                break;
            }
            // The count starts at 5, so the first pass refreshes; passes two to six raise it from
            // 0 to 5, and the seventh refreshes again.
            count_ = 0;
        } else {
            ++count_;
        }
        if (request.view == ImView::Colleagues || request.view == ImView::Groups)
            LoadChat(conn, request, request.view == ImView::Groups);
        return true;
    } catch (const db::DbError& e) {
        qCDebug(lcShell).noquote() << "messaging poll:" << e.message();
        return false;
    }
}

void TThreadQuery::RefreshColleagues(db::Connection& conn, const ImPollRequest& request)
{
    TImData data(conn);
    // The operator's own reading only: operator 1 reading another employee's conversation
    // has not seen what the partner wrote to him.
    if (request.partnerId > 0 && request.viewedId == request.userId)
        data.MarkRead(request.partnerId, request.userId);
    emit colleaguesLoaded(data.Colleagues(request.userId));
}

void TThreadQuery::RefreshGroups(db::Connection& conn, const ImPollRequest& request)
{
    TImData data(conn);
    if (request.groupId > 0)
        data.StampGroupRead(request.groupId, request.userId);
    emit groupsLoaded(data.Groups(request.userId));
}

bool TThreadQuery::DayDue(const ImPollRequest& request)
{
    if (request.day >= request.today)
        return true;
    // A past day loaded for generation 4 is skipped until the request carries another number. The
    // flag makes the first load due even when that number is 0.
    if (generationLoaded_ && loadedGeneration_ == request.generation)
        return false;
    return true;
}

void TThreadQuery::LoadChat(db::Connection& conn, const ImPollRequest& request, bool group)
{
    if ((group ? request.groupId : request.partnerId) <= 0 || !DayDue(request))
        return;
    ImChatRows chat;
    chat.group = group;
    chat.day = request.day;
    if (group) {
        chat.groupId = request.groupId;
        chat.rows = TImData(conn).GroupConversation(request.groupId, request.day);
    } else {
        chat.viewedId = request.viewedId;
        chat.partnerId = request.partnerId;
        chat.rows = TImData(conn).Conversation(request.viewedId, request.partnerId, request.day);
    }
    // Recorded only once the rows are read: a failed statement leaves the past day due for the
    // next pass.
    loadedGeneration_ = request.generation;
    generationLoaded_ = true;
    emit chatLoaded(chat);
}

} // namespace tarn
