// The messaging controls of the main window: the page "企业内部即时通信" (sub-pages
// "同事列表" and "工作相关群", the chat view, the day shown, the viewed operator, the quick
// replies, the editor and "发信息", "停止刷新(选)") and the small colleague and group grids
// of the page "即办工作". It shows what TImSession keeps and what the poll thread loads
// (RenderChat and the list slots run on the window's thread), and hands the poll thread a
// copy of its state whenever that changes.
#pragma once
#include "shell/TImSession.h"
#include "shell/TThreadQuery.h"
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QToolButton;

namespace tarn {

class TdmUpdata;

class TImPage : public QObject {
    Q_OBJECT
public:
    // Builds the controls into the messaging page and the small grids into smallHost (a
    // widget of the first page with a box layout); pageMain tells which page is shown.
    TImPage(TdmUpdata& dm, QTabWidget* pageMain, QWidget* messagingPage, QWidget* smallHost, QObject* parent);
    ~TImPage() override;

    TImSession& Session() { return session_; }
    // After the login: the operator's own id in edtRevUserID (editable only for operator 1,
    // hidden with the ID column for everybody else), the session date, no partner.
    void Prepare();
    // The poll thread the page feeds and listens to (nullptr: none).
    void SetThread(TThreadQuery* thread);
    // The hook of "停止刷新(选)": PauseIm(timer enabled, paused) of the window.
    void SetPauseHook(std::function<void(bool, bool)> hook) { pauseHook_ = std::move(hook); }
    ImView CurrentView() const;
    // Gives the poll thread the current state (and runs its pass now when poke).
    void UpdateRequest(bool poke = false);

    // Actions as the controls run them.
    void ChooseColleagueRow(int row);         // double click on the colleague grid
    void ChooseSmallColleagueRow(int row);    // double click on the small grid of the first page
    void ChooseGroupRow(int row);             // double click on the group grid
    void ChooseSmallGroupRow(int row);        // double click on the small group grid
    void ChooseMemberRow(int row);            // double click on the member grid
    void SendClick();                         // "发信息": SendChat or SendGroupChat
    void QuickReply(int index);               // a line of cbbList into the editor
    void StopRefreshClick(bool checked);      // "停止刷新(选)"

    const QVector<ImColleague>& ColleagueRows() const { return colleagues_; }
    const QVector<ImGroup>& GroupRows() const { return groups_; }
    // The header line of a message as the chat view shows it.
    static QString ChatHeader(const ImMessage& message, bool group);
    static QStringList QuickReplies();

    // Controls, named as the window names them.
    QTabWidget* PageCtl_Im = nullptr;     // "同事列表", "工作相关群"
    QTableWidget* dbgImcur = nullptr;     // colleagues
    QTableWidget* dbgIMGroup = nullptr;   // groups
    QTableWidget* dbgIMMember = nullptr;  // members of the current group
    QTableWidget* dbgImcurSmall = nullptr;
    QTableWidget* dbgIMGroupSmall = nullptr;
    QLabel* chatName = nullptr;
    QPlainTextEdit* edtChat = nullptr;
    QDateEdit* dtP_btime = nullptr;
    QToolButton* btnDayBack = nullptr;
    QToolButton* btnDayNext = nullptr;
    QLineEdit* edtRevUserID = nullptr;
    QCheckBox* chkStopRefresh = nullptr;
    QComboBox* cbbList = nullptr;
    QPlainTextEdit* memSend = nullptr;
    QPushButton* btnSend = nullptr;

public slots:
    void ShowColleagues(const QVector<tarn::ImColleague>& rows);
    void ShowGroups(const QVector<tarn::ImGroup>& rows);
    void RenderChat(const tarn::ImChatRows& chat);

private:
    void Build(QWidget* messagingPage, QWidget* smallHost);
    // Makes the colleague the partner and shows their conversation of the session date.
    void ChooseColleague(int id, const QString& name, const QString& isOperator);
    void ShowMembers();
    void SubPageChanged(int index);
    void MainPageChanged();
    void DayChanged();
    void ShowDay();
    void ClearChat();

    TdmUpdata& dm_;
    TImSession session_;
    QTabWidget* pageMain_;
    QWidget* messagingPage_;
    TThreadQuery* thread_ = nullptr;
    std::function<void(bool, bool)> pauseHook_;
    QVector<ImColleague> colleagues_;
    QVector<ImGroup> groups_;
    QVector<ImMember> members_;
    // What the chat view shows: its conversation and day, and its number of rows.
    struct Drawn {
        bool group = false;
        int viewedId = -1;
        int partnerId = -1;
        int groupId = -1;
        QDate day;
        int rows = -1;
    } drawn_;
    bool settingDay_ = false;
};

} // namespace tarn
