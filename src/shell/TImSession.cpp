/*
 * Keeps the messaging state of one operator and carries out the actions on it: choosing a partner
 * or a group, changing the viewed operator or the day, and sending. The actions that change what
 * is shown update the fields and then raise the generation, which Request copies into the snapshot
 * for the poll thread. Both senders check their target and the text first, then hand Send a lambda
 * that it runs inside one transaction. Start has to run before the rest, since userId_ decides
 * whose view counts as the operator's own.
 */
#include "shell/TImSession.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"
#include <QThread>

namespace tarn {

TImSession::TImSession(TdmUpdata& dm) : dm_(dm)
{
}

QString TImSession::NoPartnerText() { return QStringLiteral("请先找到一位同事,然后双击选择,再发送"); }
QString TImSession::SelfText() { return QStringLiteral("信息不能发给自己!"); }
QString TImSession::TooLongText() { return QStringLiteral("信息太长,请压缩至100个汉字以内!"); }
QString TImSession::CannotSendText() { return QStringLiteral("不能发送信息给当前用户!"); }
QString TImSession::NoGroupText() { return QStringLiteral("请先找到一个工作组,然后双击选择,再发送"); }

void TImSession::Start()
{
    userId_ = dm_.GlobalParams().GetUserID();
    viewedId_ = userId_;
    partnerId_ = 0;
    partnerName_.clear();
    partnerIsOperator_.clear();
    canSend_ = false;
    groupId_ = 0;
    groupName_.clear();
    day_ = dm_.SessionNow().date();
    lastShown_ = {};
    RequestReload();
}

bool TImSession::ChooseColleague(int id, const QString& name, const QString& isOperator)
{
    canSend_ = id != userId_ && isOperator != QLatin1String("N");
    if (!canSend_)
        dm_.Op().showMessage(CannotSendText(), TdmUpdata::ProgramTitle());
    // This has to run before partnerId_ and lastShown_ are overwritten below. While operator 1
    // views another employee's conversations nothing is marked, so looking does not change that
    // employee's unread messages.
    if (partnerId_ > 0 && viewedId_ == userId_ && lastShown_.isValid())
        TImData(dm_.Data_01()).MarkRead(partnerId_, userId_, lastShown_);
    day_ = dm_.SessionNow().date();
    partnerId_ = id;
    partnerName_ = name;
    partnerIsOperator_ = isOperator;
    lastShown_ = {};
    RequestReload();
    return canSend_;
}

void TImSession::ChooseGroup(int gid, const QString& name)
{
    canSend_ = true;
    if (groupId_ > 0)
        TImData(dm_.Data_01()).StampGroupRead(groupId_, userId_);
    day_ = dm_.SessionNow().date();
    groupId_ = gid;
    groupName_ = name;
    lastShown_ = {};
    RequestReload();
}

void TImSession::SetViewedText(const QString& text)
{
    bool ok = false;
    const int id = text.trimmed().toInt(&ok);
    // For operator 1, " 25 " gives 25 and "abc" gives 1. For everybody else the text is ignored
    // and their own id is used.
    const int viewed = ok && CanChangeViewed() ? id : userId_;
    if (viewed == viewedId_)
        return;
    viewedId_ = viewed;
    lastShown_ = {};
    RequestReload();
}

void TImSession::SetDay(const QDate& day)
{
    // The same day again returns before the generation is raised, so setting the date control to
    // the current value causes no reload.
    if (!day.isValid() || day == day_)
        return;
    day_ = day;
    RequestReload();
}

bool TImSession::CheckText(const QString& text)
{
    // A text of exactly ImMaxChatLength still passes. The length is taken before trimming, so
    // surrounding blanks count towards it.
    if (text.size() > ImMaxChatLength) {
        dm_.Op().showMessage(TooLongText(), TdmUpdata::ProgramTitle());
        return false;
    }
    return !text.trimmed().isEmpty();
}

void TImSession::RestoreOwnView()
{
    if (viewedId_ == userId_)
        return;
    viewedId_ = userId_;
    // The current colleague is chosen again, as the reader of their own conversations.
    const int partner = partnerId_;
    // With no partner set, ChooseColleague skips its MarkRead: lastShown_ still belongs to the
    // other person's view and must not mark the operator's own messages.
    partnerId_ = 0;
    ChooseColleague(partner, partnerName_, partnerIsOperator_);
}

bool TImSession::Send(const std::function<void(TImData&)>& write)
{
    TGlobalParams& gp = dm_.GlobalParams();
    if (!gp.GetMessagingIdle())
        QThread::msleep(10);
    gp.SetMessagingIdle(false);
    RestoreOwnView();
    try {
        db::Connection& conn = dm_.Data_01();
        TImData data(conn);
        db::Transaction tx(conn);
        write(data);
        data.StampPresence(userId_);
        tx.commit();
    } catch (...) {
        // A failed write sets the flag back before the exception goes on to the caller.
        gp.SetMessagingIdle(true);
        throw;
    }
    gp.SetMessagingIdle(true);
    RequestReload();
    return true;
}

bool TImSession::SendChat(const QString& text)
{
    if (partnerId_ <= 0) {
        dm_.Op().showMessage(NoPartnerText(), TdmUpdata::ProgramTitle());
        return false;
    }
    if (partnerId_ == userId_) {
        dm_.Op().showMessage(SelfText(), TdmUpdata::ProgramTitle());
        return false;
    }
    // canSend_ cannot stand in for this test, because ChooseGroup sets it to true whatever the
    // partner is.
    if (partnerIsOperator_ == QLatin1String("N")) {
        dm_.Op().showMessage(CannotSendText(), TdmUpdata::ProgramTitle());
        return false;
    }
    if (!CheckText(text))
        return false;
    return Send([&](TImData& data) {
        // The mark, the message and the presence stamp share Send's transaction, so they are kept
        // or dropped together.
        data.MarkRead(partnerId_, userId_);
        data.InsertChat(userId_, dm_.GlobalParams().GetUserName(), partnerId_, partnerName_, text);
    });
}

bool TImSession::SendGroupChat(const QString& text)
{
    if (groupId_ <= 0) {
        dm_.Op().showMessage(NoGroupText(), TdmUpdata::ProgramTitle());
        return false;
    }
    if (!CheckText(text))
        return false;
    return Send([&](TImData& data) {
        data.StampGroupRead(groupId_, userId_);
        data.InsertGroupChat(userId_, dm_.GlobalParams().GetUserName(), groupId_, text);
    });
}

ImPollRequest TImSession::Request(ImView view) const
{
    ImPollRequest r;
    r.userId = userId_;
    r.viewedId = viewedId_;
    r.partnerId = partnerId_;
    r.groupId = groupId_;
    r.day = day_;
    r.today = dm_.SessionNow().date();
    r.generation = generation_;
    r.view = view;
    return r;
}

} // namespace tarn
