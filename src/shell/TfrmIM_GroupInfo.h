// The work groups of the messaging (menu GROUPINFO, a window freed when closed): the groups
// with their description, the members of the current group and the operators who may join.
// "新建" asks a name, "删除" asks twice and deletes the group with its members and messages,
// "加入" adds the current operator and moves to the next one, "移除" removes the current
// member. The data work is TImGroups; every change is written at once.
#pragma once
#include "shell/TImGroups.h"
#include <QWidget>

class QPushButton;
class QTableWidget;

namespace tarn {

class TdmUpdata;

class TfrmIM_GroupInfo : public QWidget {
    Q_OBJECT
public:
    TfrmIM_GroupInfo(TdmUpdata& dm, QWidget* parent = nullptr);

    void FormCreate();
    void BitBtn1Click(); // 新建
    void BitBtn2Click(); // 删除
    void BitBtn3Click(); // 退出
    void btnInsClick();  // 加入
    void BitBtn4Click(); // 移除
    void cdsImBaseAfterScroll();
    void cdsdetailAfterScroll();

    int CurrentGroup() const;
    int CurrentCandidateRow() const;

    QTableWidget* dbgImBase = nullptr;   // groups
    QTableWidget* dbgMember = nullptr;   // members of the current group
    QTableWidget* dbgDetail = nullptr;   // candidates
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* btnIns = nullptr;
    QPushButton* BitBtn4 = nullptr;

private:
    void LoadGroups(int selectId);
    void CommentEdited(int row, int column);

    TdmUpdata& dm_;
    TImGroups data_;
    QVector<ImGroupBase> groups_;
    QVector<ImMember> members_;
    QVector<ImCandidate> candidates_;
    bool filling_ = false;
};

} // namespace tarn
