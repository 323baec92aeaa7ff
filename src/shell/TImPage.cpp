/*
 * Builds the messaging page with its colleague and group lists, chat view and send box, plus two
 * small copies of the lists for another place in the window. User actions change the session, and
 * the page then hands the session's request to the poll thread, which answers with signals
 * carrying colleagues, groups and chat rows. The page keeps the last rows received, and a grid row
 * number is the index into them, so grids and lists are replaced together. Chat rows are checked
 * against the current choice before they are drawn, because an answer can arrive after the user
 * has moved on.
 */
#include "shell/TImPage.h"
#include "shell/ImWidgets.h"
#include "shared/TdmUpdata.h"
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

namespace tarn {

namespace {

// No mark gives an invalid colour, which SetRow takes as leaving the text in the grid's default
// colour.
QColor MarkColour(ImMark mark)
{
    switch (mark) {
    case ImMark::Unread:
        return QColor(Qt::red);
    case ImMark::Online:
        return QColor(Qt::blue);
    case ImMark::None:
        break;
    }
    return {};
}

// Fills a row; a valid colour paints its text.
void SetRow(QTableWidget* grid, int row, const QStringList& cells, const QColor& colour)
{
    // Cells beyond the grid's columns are dropped. setItem hands the item to the grid, which
    // deletes the one it replaces, so refilling a row on each refresh does not pile up items.
    for (int col = 0; col < cells.size() && col < grid->columnCount(); ++col) {
        auto* item = new QTableWidgetItem(cells.at(col));
        if (colour.isValid())
            item->setForeground(colour);
        grid->setItem(row, col, item);
    }
}

// An invalid time shows as an empty cell, as for a member who has never read the group.
QString TimeText(const QDateTime& when)
{
    return when.isValid() ? when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

} // namespace

TImPage::TImPage(TdmUpdata& dm, QTabWidget* pageMain, QWidget* messagingPage, QWidget* smallHost, QObject* parent)
    : QObject(parent), dm_(dm), session_(dm), pageMain_(pageMain), messagingPage_(messagingPage)
{
    // The widgets have to exist before the main tab's signal is connected, as its handler goes
    // straight to them.
    Build(messagingPage, smallHost);
    connect(pageMain_, &QTabWidget::currentChanged, this, [this] { MainPageChanged(); });
}

TImPage::~TImPage() = default;

QStringList TImPage::QuickReplies()
{
    return {QStringLiteral("知道了,按您说的办"),
            QStringLiteral("明白"),
            QStringLiteral("明白,可以按时完成"),
            QStringLiteral("明白,时间有些紧张,争取按时完成"),
            QStringLiteral("明白,但需要加班才能完成"),
            QStringLiteral("明白,但无论如何都不能按时完成,需要另想对策!"),
            QStringLiteral("不明白,请详细说明,或电话沟通"),
            QStringLiteral("现在很忙,请暂时不要再发信息!"),
            QStringLiteral("郁闷,不想再见到你了!")};
}

void TImPage::Build(QWidget* messagingPage, QWidget* smallHost)
{
    auto* split = new QSplitter(Qt::Horizontal, messagingPage);
    auto* pageLayout = new QVBoxLayout(messagingPage);
    pageLayout->setContentsMargins(4, 4, 4, 4);
    pageLayout->addWidget(split);

    // The order of the two tabs is fixed: index 0 is the colleague list and 1 the groups, and
    // CurrentView, SubPageChanged, SendClick and RenderChat all test these numbers.
    PageCtl_Im = new QTabWidget(split);
    PageCtl_Im->setObjectName(QStringLiteral("PageCtl_Im"));
    auto* colleaguePage = new QWidget;
    colleaguePage->setObjectName(QStringLiteral("tabImcur"));
    auto* colleagueLayout = new QVBoxLayout(colleaguePage);
    colleagueLayout->setContentsMargins(2, 2, 2, 2);
    auto* legend = new QLabel(QStringLiteral("红色有信息,蓝色在线:"), colleaguePage);
    legend->setObjectName(QStringLiteral("lblImLegend"));
    colleagueLayout->addWidget(legend);
    // The captions have to stay in the order of the cells ShowColleagues writes. Prepare hides the
    // user id by its position, 7, so a column inserted before it moves that number as well.
    dbgImcur = NewImGrid(colleaguePage, "dbgImcur",
                       {QStringLiteral("登陆名称"), QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("电话"),
                        QStringLiteral("移动电话"), QStringLiteral("邮箱"), QStringLiteral("性别"), QStringLiteral("UserID"),
                        QStringLiteral("活动分钟"), QStringLiteral("允许登录")});
    colleagueLayout->addWidget(dbgImcur);
    PageCtl_Im->addTab(colleaguePage, QStringLiteral("同事列表"));

    auto* groupPage = new QWidget;
    groupPage->setObjectName(QStringLiteral("tabIMGroup"));
    auto* groupLayout = new QVBoxLayout(groupPage);
    groupLayout->setContentsMargins(2, 2, 2, 2);
    dbgIMGroup = NewImGrid(groupPage, "dbgIMGroup", {QStringLiteral("群名称")});
    dbgIMMember = NewImGrid(groupPage, "dbgIMMember", {QStringLiteral("当前群的成员"), QStringLiteral("最近浏览时间")});
    groupLayout->addWidget(dbgIMGroup, 1);
    groupLayout->addWidget(dbgIMMember, 1);
    PageCtl_Im->addTab(groupPage, QStringLiteral("工作相关群"));

    auto* chatSide = new QWidget(split);
    auto* chatLayout = new QVBoxLayout(chatSide);
    chatLayout->setContentsMargins(2, 2, 2, 2);
    chatName = new QLabel(chatSide);
    chatName->setObjectName(QStringLiteral("chatName"));
    QFont nameFont = chatName->font();
    nameFont.setBold(true);
    chatName->setFont(nameFont);
    chatLayout->addWidget(chatName);
    edtChat = new QPlainTextEdit(chatSide);
    edtChat->setObjectName(QStringLiteral("edtChat"));
    edtChat->setReadOnly(true);
    chatLayout->addWidget(edtChat, 3);

    auto* dayRow = new QHBoxLayout;
    btnDayBack = new QToolButton(chatSide);
    btnDayBack->setObjectName(QStringLiteral("btnDayBack"));
    btnDayBack->setText(QStringLiteral("◀"));
    btnDayBack->setToolTip(QStringLiteral("前一天"));
    dtP_btime = new QDateEdit(chatSide);
    dtP_btime->setObjectName(QStringLiteral("dtP_btime"));
    dtP_btime->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtP_btime->setCalendarPopup(true);
    btnDayNext = new QToolButton(chatSide);
    btnDayNext->setObjectName(QStringLiteral("btnDayNext"));
    btnDayNext->setText(QStringLiteral("▶"));
    btnDayNext->setToolTip(QStringLiteral("后一天"));
    edtRevUserID = new QLineEdit(chatSide);
    edtRevUserID->setObjectName(QStringLiteral("edtRevUserID"));
    edtRevUserID->setToolTip(QStringLiteral("收信员工ID,缺省是操作者ID"));
    edtRevUserID->setFixedWidth(70);
    chkStopRefresh = new QCheckBox(QStringLiteral("停止刷新(选)"), chatSide);
    chkStopRefresh->setObjectName(QStringLiteral("chkStopRefresh"));
    dayRow->addWidget(btnDayBack);
    dayRow->addWidget(dtP_btime);
    dayRow->addWidget(btnDayNext);
    dayRow->addSpacing(12);
    dayRow->addWidget(edtRevUserID);
    dayRow->addStretch(1);
    dayRow->addWidget(chkStopRefresh);
    chatLayout->addLayout(dayRow);

    cbbList = new QComboBox(chatSide);
    cbbList->setObjectName(QStringLiteral("cbbList"));
    cbbList->addItems(QuickReplies());
    // Filling the box selects its first entry; -1 takes that back, so no reply appears chosen at
    // the start.
    cbbList->setCurrentIndex(-1);
    chatLayout->addWidget(cbbList);
    memSend = new QPlainTextEdit(chatSide);
    memSend->setObjectName(QStringLiteral("memSend"));
    chatLayout->addWidget(memSend, 1);
    auto* sendRow = new QHBoxLayout;
    btnSend = new QPushButton(QStringLiteral("发信息"), chatSide);
    btnSend->setObjectName(QStringLiteral("btnSend"));
    // Stays off until a partner or a group has been chosen.
    btnSend->setEnabled(false);
    sendRow->addStretch(1);
    sendRow->addWidget(btnSend);
    chatLayout->addLayout(sendRow);
    split->addWidget(PageCtl_Im);
    split->addWidget(chatSide);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);

    dbgImcurSmall = NewImGrid(smallHost, "dbgImcurSmall",
                            {QStringLiteral("登陆名称"), QStringLiteral("姓名"), QStringLiteral("活动分钟")});
    dbgIMGroupSmall = NewImGrid(smallHost, "dbgIMGroupSmall", {QStringLiteral("群名称")});
    // The small grids are children of the host in any case, but are placed only when it has a box
    // layout.
    if (auto* box = qobject_cast<QBoxLayout*>(smallHost->layout())) {
        dbgIMGroupSmall->setMaximumHeight(80);
        box->addWidget(dbgImcurSmall, 2);
        box->addWidget(dbgIMGroupSmall);
    }

    // The grids react to a double click only. Selecting a row in code, as the refreshes do,
    // therefore never chooses a conversation by itself.
    connect(dbgImcur, &QTableWidget::cellDoubleClicked, this, [this](int row) { ChooseColleagueRow(row); });
    connect(dbgImcurSmall, &QTableWidget::cellDoubleClicked, this, [this](int row) { ChooseSmallColleagueRow(row); });
    connect(dbgIMGroup, &QTableWidget::cellDoubleClicked, this, [this](int row) { ChooseGroupRow(row); });
    connect(dbgIMGroupSmall, &QTableWidget::cellDoubleClicked, this, [this](int row) { ChooseSmallGroupRow(row); });
    connect(dbgIMMember, &QTableWidget::cellDoubleClicked, this, [this](int row) { ChooseMemberRow(row); });
    // Connected after the tabs were added: adding the first one already emits currentChanged, at a
    // time when the chat widgets the handler uses did not exist.
    connect(PageCtl_Im, &QTabWidget::currentChanged, this, &TImPage::SubPageChanged);
    // ShowDay keeps the date edit's own signal from acting, so DayChanged is called here and runs
    // once per click.
    connect(btnDayBack, &QToolButton::clicked, this, [this] {
        session_.DayBack();
        ShowDay();
        DayChanged();
    });
    connect(btnDayNext, &QToolButton::clicked, this, [this] {
        session_.DayForward();
        ShowDay();
        DayChanged();
    });
    // Acts only on a date picked or typed by the user; ShowDay raises the flag while it copies the
    // session's day into the edit.
    connect(dtP_btime, &QDateEdit::dateChanged, this, [this](const QDate& day) {
        if (settingDay_)
            return;
        session_.SetDay(day);
        DayChanged();
    });
    // editingFinished comes on Enter or on leaving the field, not with each key, so a half-typed
    // id is not requested.
    connect(edtRevUserID, &QLineEdit::editingFinished, this, [this] {
        session_.SetViewedText(edtRevUserID->text());
        ClearChat();
        UpdateRequest(true);
    });
    // activated also fires when the entry already shown is picked again, so the same reply can be
    // used twice in a row.
    connect(cbbList, &QComboBox::activated, this, &TImPage::QuickReply);
    connect(btnSend, &QPushButton::clicked, this, &TImPage::SendClick);
    // clicked, unlike toggled, stays silent when the box is set from code, so the hook hears only
    // the user.
    connect(chkStopRefresh, &QCheckBox::clicked, this, &TImPage::StopRefreshClick);
}

void TImPage::Prepare()
{
    // Start comes first, as the user id and the right to view others are read from the session
    // right after it.
    session_.Start();
    const bool administrator = session_.CanChangeViewed();
    edtRevUserID->setText(QString::number(session_.UserId()));
    edtRevUserID->setReadOnly(!administrator);
    edtRevUserID->setVisible(administrator);
    // Column 7 holds the user id, which only an administrator can put to use in the field for the
    // viewed person.
    dbgImcur->setColumnHidden(7, !administrator);
    chatName->clear();
    btnSend->setEnabled(false);
    ShowDay();
    ClearChat();
    UpdateRequest();
}

void TImPage::SetThread(TThreadQuery* thread)
{
    // The previous thread is cut off first, so rows it still delivers do not reach a page that now
    // follows another one. Passing null just detaches.
    if (thread_)
        disconnect(thread_, nullptr, this, nullptr);
    thread_ = thread;
    if (!thread_)
        return;
    connect(thread_, &TThreadQuery::colleaguesLoaded, this, &TImPage::ShowColleagues);
    connect(thread_, &TThreadQuery::groupsLoaded, this, &TImPage::ShowGroups);
    connect(thread_, &TThreadQuery::chatLoaded, this, &TImPage::RenderChat);
    // The new thread is given the current request at once; until then it knows nothing of what the
    // page shows.
    UpdateRequest();
}

// The messaging page is told by its widget and the work page by being the first main tab, so
// moving that tab changes the result. Any other tab gives Other.
ImView TImPage::CurrentView() const
{
    if (pageMain_->currentWidget() == messagingPage_)
        return PageCtl_Im->currentIndex() == 0 ? ImView::Colleagues : ImView::Groups;
    if (pageMain_->currentIndex() == 0)
        return ImView::WorkPage;
    return ImView::Other;
}

// Call this after every change to the session or the visible page, as the thread knows only the
// last request handed to it. The poke follows SetRequest, so the thread is prompted with the new
// request already in place.
void TImPage::UpdateRequest(bool poke)
{
    if (!thread_)
        return;
    thread_->SetRequest(session_.Request(CurrentView()));
    if (poke)
        thread_->Poke();
}

// Text and record are reset together. If drawn_ kept the old conversation, RenderChat would find
// the same row count when the user came back to it and leave the view empty.
void TImPage::ClearChat()
{
    edtChat->clear();
    drawn_ = Drawn{};
}

void TImPage::ShowDay()
{
    // setDate emits dateChanged when the day differs; without the flag, that would set the day
    // again, clear the chat and send a second request.
    settingDay_ = true;
    dtP_btime->setDate(session_.Day());
    settingDay_ = false;
}

void TImPage::DayChanged()
{
    ClearChat();
    UpdateRequest(true);
}

void TImPage::ChooseColleagueRow(int row)
{
    if (row < 0 || row >= colleagues_.size())
        return;
    // A copy, because a reference into colleagues_ would not outlive ShowColleagues replacing the
    // list.
    const ImColleague colleague = colleagues_.at(row);
    ChooseColleague(colleague.id, colleague.name, colleague.isOperator);
}

// Label, button and day are read back from the session rather than taken from the arguments, so
// they show what the session accepted. The chat is cleared before the request goes out, so the old
// partner's lines never stand under the new name.
void TImPage::ChooseColleague(int id, const QString& name, const QString& isOperator)
{
    ImGuarded(dm_, [&] { session_.ChooseColleague(id, name, isOperator); });
    chatName->setText(session_.PartnerName());
    btnSend->setEnabled(session_.CanSend());
    ShowDay();
    ClearChat();
    UpdateRequest(true);
}

void TImPage::ChooseSmallColleagueRow(int row)
{
    if (row < 0 || row >= colleagues_.size())
        return;
    // The page's own grid on the same colleague: showing the sub-page chooses it.
    dbgImcur->selectRow(row);
    // The sub-page is switched before the main page, so that MainPageChanged finds the colleague
    // tab in front and works on the row just selected.
    PageCtl_Im->setCurrentIndex(0);
    pageMain_->setCurrentWidget(messagingPage_);
    // Reached with another partner when neither tab had to change and so no signal fired; the row
    // is then chosen here. Otherwise SubPageChanged has chosen it already, and doing it again
    // would clear the chat and send a second request.
    if (colleagues_.at(row).id != session_.PartnerId())
        ChooseColleagueRow(row);
}

void TImPage::ChooseGroupRow(int row)
{
    if (row < 0 || row >= groups_.size())
        return;
    const ImGroup group = groups_.at(row);
    ImGuarded(dm_, [&] { session_.ChooseGroup(group.gid, group.name); });
    chatName->setText(session_.GroupName());
    btnSend->setEnabled(true);
    ShowDay();
    // Reads the members by the session's group id, so it has to come after ChooseGroup.
    ShowMembers();
    ClearChat();
    UpdateRequest(true);
}

void TImPage::ChooseSmallGroupRow(int row)
{
    if (row < 0 || row >= groups_.size())
        return;
    // The same route as for a colleague in the small grid, through sub-page 1: select, switch both
    // tabs, and choose directly only if no signal did so.
    dbgIMGroup->selectRow(row);
    PageCtl_Im->setCurrentIndex(1);
    pageMain_->setCurrentWidget(messagingPage_);
    if (groups_.at(row).gid != session_.GroupId())
        ChooseGroupRow(row);
}

// Leads from a group member to a direct conversation with that person. The member is looked up in
// the colleague list by id, as the two grids are ordered differently.
void TImPage::ChooseMemberRow(int row)
{
    if (row < 0 || row >= members_.size())
        return;
    const ImMember member = members_.at(row);
    int colleagueRow = -1;
    for (int i = 0; i < colleagues_.size(); ++i)
        if (colleagues_.at(i).id == member.mid)
            colleagueRow = i;
    // Set before the tab changes, because SubPageChanged chooses whatever row is current. For a
    // member missing from the list the current cell is cleared; the row selected earlier would
    // otherwise be chosen in their place.
    if (colleagueRow >= 0)
        dbgImcur->selectRow(colleagueRow);
    else
        dbgImcur->setCurrentCell(-1, -1);
    PageCtl_Im->setCurrentIndex(0);
    // Already the partner, either from before or through the tab change just made.
    if (session_.PartnerId() == member.mid)
        return;
    if (colleagueRow >= 0) {
        ChooseColleagueRow(colleagueRow);
        return;
    }
    // Not in the list (yet): chosen by the member row's own name.
    ChooseColleague(member.mid, member.memberName, QStringLiteral("Y"));
}

void TImPage::ShowMembers()
{
    // Emptied first, so that a failed read does not leave the previous group's members behind for
    // a double click to act on.
    members_.clear();
    ImGuarded(dm_, [&] { members_ = TImData(dm_.Data_01()).Members(session_.GroupId()); });
    dbgIMMember->setRowCount(members_.size());
    for (int i = 0; i < members_.size(); ++i)
        SetRow(dbgIMMember, i, {members_.at(i).memberName, TimeText(members_.at(i).haveShowTime)}, {});
}

void TImPage::SubPageChanged(int index)
{
    // Showing a sub-page chooses its current row, as a double click on it would.
    if (index == 0) {
        const int row = dbgImcur->currentRow();
        // Choosing a row clears the chat and sends the request itself, hence the return. When the
        // row is already the partner, or no row is current, only the label and button are put back
        // to this side's conversation.
        if (row >= 0 && row < colleagues_.size() && colleagues_.at(row).id != session_.PartnerId()) {
            ChooseColleagueRow(row);
            return;
        }
        chatName->setText(session_.PartnerName());
        btnSend->setEnabled(session_.CanSend() && session_.PartnerId() > 0);
    } else {
        const int row = dbgIMGroup->currentRow();
        if (row >= 0 && row < groups_.size() && groups_.at(row).gid != session_.GroupId()) {
            ChooseGroupRow(row);
            return;
        }
        chatName->setText(session_.GroupName());
        // A group id of 0 means none has been chosen yet, so there is nowhere to send to.
        btnSend->setEnabled(session_.GroupId() > 0);
    }
    ClearChat();
    UpdateRequest(true);
}

void TImPage::MainPageChanged()
{
    // Coming back to the messaging page counts as showing its current sub-page, which may choose a
    // row. For the other tabs only the request changes.
    if (pageMain_->currentWidget() == messagingPage_) {
        SubPageChanged(PageCtl_Im->currentIndex());
        return;
    }
    UpdateRequest(true);
}

void TImPage::SendClick()
{
    const QString text = memSend->toPlainText();
    bool sent = false;
    // The visible tab decides where the text goes. A partner and a group can both be set in the
    // session, so the session alone would not tell.
    const bool group = PageCtl_Im->currentIndex() == 1;
    ImGuarded(dm_, [&] { sent = group ? session_.SendGroupChat(text) : session_.SendChat(text); });
    // A reader of another person's conversation is back at their own.
    if (edtRevUserID->text() != QString::number(session_.ViewedId())) {
        edtRevUserID->setText(QString::number(session_.ViewedId()));
        ClearChat();
    }
    // The text stays in the box when nothing was sent, so the user can try again without retyping
    // it.
    if (!sent)
        return;
    memSend->clear();
    UpdateRequest(true);
}

void TImPage::QuickReply(int index)
{
    // The reply replaces what stands in the send box and is not sent yet, so it can still be
    // edited.
    if (index >= 0)
        memSend->setPlainText(cbbList->itemText(index));
}

void TImPage::StopRefreshClick(bool checked)
{
    // The hook is optional; without one, the check box has no effect.
    if (pauseHook_)
        pauseHook_(true, checked);
}

void TImPage::ShowColleagues(const QVector<ImColleague>& rows)
{
    // The list is replaced together with both grids, since the double-click handlers use the row
    // number as the index into it.
    colleagues_ = rows;
    dbgImcur->setRowCount(rows.size());
    dbgImcurSmall->setRowCount(rows.size());
    int current = -1;
    for (int i = 0; i < rows.size(); ++i) {
        const ImColleague& c = rows.at(i);
        const QColor colour = MarkColour(ColleagueMark(c));
        // The -1 of a missing stamp shows as an empty cell, while 0 shows as 0.
        const QString minutes = c.lastOnline >= 0 ? QString::number(c.lastOnline) : QString();
        SetRow(dbgImcur, i,
               {c.name, c.code, c.englishName, c.telephone, c.mobile, c.email, c.sex, QString::number(c.id), minutes,
                c.isOperator},
               colour);
        SetRow(dbgImcurSmall, i, {c.name, c.englishName, minutes}, colour);
        // The partner is found again by id, because their row can move between refreshes: a new
        // unread message lifts a colleague to the top of the list.
        if (c.id == session_.PartnerId())
            current = i;
    }
    dbgImcur->resizeColumnsToContents();
    dbgImcurSmall->resizeColumnsToContents();
    // The grid stays on the partner.
    if (current >= 0) {
        // Moves the selection only. The partner stays as chosen, and the chat is neither cleared
        // nor requested again.
        dbgImcur->selectRow(current);
        dbgImcurSmall->selectRow(current);
    }
}

void TImPage::ShowGroups(const QVector<ImGroup>& rows)
{
    groups_ = rows;
    dbgIMGroup->setRowCount(rows.size());
    dbgIMGroupSmall->setRowCount(rows.size());
    int current = -1;
    for (int i = 0; i < rows.size(); ++i) {
        const QColor colour = GroupUnread(rows.at(i)) ? QColor(Qt::red) : QColor();
        SetRow(dbgIMGroup, i, {rows.at(i).name}, colour);
        SetRow(dbgIMGroupSmall, i, {rows.at(i).name}, colour);
        // Group 0 matches no row, so before the first choice the refresh leaves the selection
        // alone.
        if (rows.at(i).gid == session_.GroupId())
            current = i;
    }
    if (current >= 0) {
        dbgIMGroup->selectRow(current);
        dbgIMGroupSmall->selectRow(current);
    }
}

QString TImPage::ChatHeader(const ImMessage& message, bool group)
{
    const QLocale c = QLocale::c();
    // The C locale gives AM and PM whatever the system language. 14:07 is written as 02:07 PM, so
    // a direct message from A to B starts with A, the day, 02:07 PM and then B; a group message
    // leaves the receiver out.
    QString header = message.sendName + QStringLiteral(" 在")
                     + c.toString(message.chatTime, QStringLiteral("yyMMdd,hh:mm AP"));
    if (!group)
        header += QStringLiteral("对 ") + message.revName;
    return header + QStringLiteral(" 说:");
}

void TImPage::RenderChat(const ImChatRows& chat)
{
    // Rows of a conversation the window no longer shows are dropped.
    if (chat.day != session_.Day())
        return;
    // Each kind is checked against its own tab and ids. A direct conversation also has to match
    // the viewed person, since the same partner has a different conversation with each of them.
    if (chat.group) {
        if (PageCtl_Im->currentIndex() != 1 || chat.groupId != session_.GroupId())
            return;
    } else if (PageCtl_Im->currentIndex() != 0 || chat.partnerId != session_.PartnerId()
               || chat.viewedId != session_.ViewedId()) {
        return;
    }
    const bool same = drawn_.group == chat.group && drawn_.viewedId == chat.viewedId
                      && drawn_.partnerId == chat.partnerId && drawn_.groupId == chat.groupId && drawn_.day == chat.day;
    // An equal row count is taken as unchanged: with 12 rows drawn, another 12 leave the view and
    // the reader's scroll position alone, while 13 redraw it.
    if (same && drawn_.rows == chat.rows.size())
        return;
    edtChat->clear();
    QStringList lines;
    for (const ImMessage& m : chat.rows) {
        lines << ChatHeader(m, chat.group);
        lines << m.chatInfo;
    }
    // Set as plain text, so markup typed into a message appears as typed.
    edtChat->setPlainText(lines.join(QLatin1Char('\n')));
    drawn_ = {chat.group, chat.viewedId, chat.partnerId, chat.groupId, chat.day, static_cast<int>(chat.rows.size())};
    // The conversation queries sort by time, so the last row is the newest one on screen. An empty
    // day leaves the session's value as it was.
    if (!chat.rows.isEmpty())
        session_.SetLastShown(chat.rows.constLast().chatTime);
    // The last lines in view.
    edtChat->verticalScrollBar()->setValue(edtChat->verticalScrollBar()->maximum());
    // The session has just changed, so its request is handed over again, without a poke, as the
    // rows on screen are current.
    UpdateRequest();
}

} // namespace tarn
