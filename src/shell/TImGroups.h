// The data work of the messaging work groups (TfrmIM_GroupInfo): the groups, the operators
// who may join them, and their members. Names are bound values; questions go through the
// shared data module's Operator. Deleting a group (its operation-log row, its members, its
// messages and the group) is one transaction. Database errors reach the caller as
// db::DbError.
#pragma once
#include "shell/TImData.h"
#include <QDateTime>
#include <QString>
#include <QVector>

namespace tarn {

class TdmUpdata;

struct ImGroupBase {
    int id = 0;
    QString groupName;
    QString comment;
    QDateTime createTime;
};

struct ImCandidate {
    int id = 0;
    QString name;
    QString code;
};

class TImGroups {
public:
    static constexpr int GroupNameLength = 50;
    static constexpr int CommentLength = 100;

    explicit TImGroups(TdmUpdata& dm) : dm_(dm) {}

    QVector<ImGroupBase> Groups();
    // The operators allowed to log in (IsOperator 'Y'), by code.
    QVector<ImCandidate> Candidates();
    QVector<ImMember> Members(int gid);
    bool IsMember(int gid, int mid);

    // "新建": asks the name; the new group's id, 0 when the answer was blank or cancelled.
    int NewGroup();
    // The description, cut to its column.
    void SetComment(int gid, const QString& comment);
    // "删除": two questions, then the group goes with its members and messages; true when
    // deleted.
    bool DeleteGroup(int gid);
    // "加入": true when the operator became a member; false when there is no group or
    // operator, or they are a member already.
    bool AddMember(int gid, const ImCandidate& candidate);
    // "移除".
    void RemoveMember(int gid, int mid);

    static QString AskNameText() { return QStringLiteral("请输入工作组名称"); }
    static QString DeleteFirstText() { return QStringLiteral("删除将包括所有该工作组对话信息!确定要删除当前工作组吗?"); }
    static QString DeleteSecondText()
    {
        return QStringLiteral("再次确认!删除所有该工作组对话信息,不能恢复!确定要删除当前工作组吗?");
    }

private:
    TdmUpdata& dm_;
};

} // namespace tarn
