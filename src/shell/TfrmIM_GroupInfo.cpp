/*
 * Fills three grids from TImGroups and writes each change back through it. The vectors groups_,
 * members_ and candidates_ run parallel to the rows of their grids, so a row number is also the
 * index of its record; filling and sorting must keep that match. Selecting a group loads its
 * members, and that in turn decides whether the current candidate may be added. While filling_ is
 * set, the grid signals are ignored, because filling the grids raises the same signals as the user
 * does.
 */
#include "shell/TfrmIM_GroupInfo.h"
#include "shell/ImWidgets.h"
#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace tarn {

namespace {

// Cells are read-only unless asked otherwise; only the description column of the groups is filled
// with editable ones. The grid that receives the item owns it.
QTableWidgetItem* Cell(const QString& text, bool editable = false)
{
    auto* item = new QTableWidgetItem(text);
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

} // namespace

TfrmIM_GroupInfo::TfrmIM_GroupInfo(TdmUpdata& dm, QWidget* parent) : QWidget(parent, Qt::Window), dm_(dm), data_(dm)
{
    setObjectName(QStringLiteral("frmIM_GroupInfo"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("即时通信工作组"));
    resize(900, 520);

    auto* layout = new QVBoxLayout(this);
    auto* grids = new QHBoxLayout;
    const auto column = [&](const QString& title, QTableWidget* grid) {
        auto* box = new QVBoxLayout;
        box->addWidget(new QLabel(title, this));
        box->addWidget(grid);
        grids->addLayout(box, 1);
    };
    dbgImBase = NewImGrid(this, "dbgImBase", {QStringLiteral("工作组名"), QStringLiteral("描述"), QStringLiteral("建立时间")});
    dbgImBase->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    dbgMember = NewImGrid(this, "dbgMember", {QStringLiteral("组成员")});
    dbgDetail = NewImGrid(this, "dbgDetail", {QStringLiteral("编号"), QStringLiteral("全体员工")});
    column(QStringLiteral("工作组"), dbgImBase);
    column(QStringLiteral("组成员"), dbgMember);
    column(QStringLiteral("全体员工"), dbgDetail);
    layout->addLayout(grids, 1);

    auto* buttons = new QHBoxLayout;
    const auto button = [&](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        buttons->addWidget(b);
        return b;
    };
    BitBtn1 = button("BitBtn1", QStringLiteral("新建"));
    BitBtn2 = button("BitBtn2", QStringLiteral("删除"));
    buttons->addSpacing(24);
    btnIns = button("btnIns", QStringLiteral("加入"));
    BitBtn4 = button("BitBtn4", QStringLiteral("移除"));
    buttons->addStretch(1);
    BitBtn3 = button("BitBtn3", QStringLiteral("退出"));
    layout->addLayout(buttons);

    connect(BitBtn1, &QPushButton::clicked, this, &TfrmIM_GroupInfo::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmIM_GroupInfo::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TfrmIM_GroupInfo::BitBtn3Click);
    connect(btnIns, &QPushButton::clicked, this, &TfrmIM_GroupInfo::btnInsClick);
    connect(BitBtn4, &QPushButton::clicked, this, &TfrmIM_GroupInfo::BitBtn4Click);
    connect(dbgImBase, &QTableWidget::currentCellChanged, this, [this] { cdsImBaseAfterScroll(); });
    connect(dbgDetail, &QTableWidget::currentCellChanged, this, [this] { cdsdetailAfterScroll(); });
    connect(dbgImBase, &QTableWidget::cellChanged, this, &TfrmIM_GroupInfo::CommentEdited);
    // Runs last, because it fills the grids and relies on the connections made above.
    FormCreate();
}

void TfrmIM_GroupInfo::FormCreate()
{
    ImGuarded(dm_, [&] { candidates_ = data_.Candidates(); });
    // Setting rows and items can emit cell signals; the flag keeps the handlers from working on
    // half-filled grids.
    filling_ = true;
    dbgDetail->setRowCount(candidates_.size());
    for (int i = 0; i < candidates_.size(); ++i) {
        dbgDetail->setItem(i, 0, Cell(candidates_.at(i).code));
        dbgDetail->setItem(i, 1, Cell(candidates_.at(i).name));
    }
    filling_ = false;
    // This selection already runs cdsdetailAfterScroll(), but without groups the add button stays
    // disabled until LoadGroups() evaluates it again.
    if (!candidates_.isEmpty())
        dbgDetail->setCurrentCell(0, 0);
    LoadGroups(0);
}

// Reads the groups again and selects the one with the given ID, or the first if none matches. With
// the IDs 5, 8 and 9, selectId 8 selects row 1 and selectId 0 selects row 0.
void TfrmIM_GroupInfo::LoadGroups(int selectId)
{
    ImGuarded(dm_, [&] { groups_ = data_.Groups(); });
    // Each setItem() below emits cellChanged; without the flag CommentEdited() would write every
    // description straight back to the database.
    filling_ = true;
    dbgImBase->setRowCount(groups_.size());
    int select = groups_.isEmpty() ? -1 : 0;
    for (int i = 0; i < groups_.size(); ++i) {
        const ImGroupBase& g = groups_.at(i);
        dbgImBase->setItem(i, 0, Cell(g.groupName));
        dbgImBase->setItem(i, 1, Cell(g.comment, true));
        dbgImBase->setItem(i, 2, Cell(g.createTime.toString(QStringLiteral("yyyy-MM-dd HH:mm"))));
        if (g.id == selectId)
            select = i;
    }
    filling_ = false;
    if (select >= 0)
        dbgImBase->setCurrentCell(select, 0);
    // Called explicitly, since setCurrentCell() emits nothing when the current cell stays the
    // same, as after a reload with row 0 selected, and is skipped when there are no groups.
    cdsImBaseAfterScroll();
}

// Returns 0 when no row is current, and callers treat 0 as "no group".
int TfrmIM_GroupInfo::CurrentGroup() const
{
    const int row = dbgImBase->currentRow();
    return row >= 0 && row < groups_.size() ? groups_.at(row).id : 0;
}

int TfrmIM_GroupInfo::CurrentCandidateRow() const
{
    const int row = dbgDetail->currentRow();
    return row >= 0 && row < candidates_.size() ? row : -1;
}

void TfrmIM_GroupInfo::cdsImBaseAfterScroll()
{
    if (filling_)
        return;
    const int gid = CurrentGroup();
    // Emptied before loading, so that a failed query shows no members rather than those of the
    // group selected before.
    members_.clear();
    if (gid > 0)
        ImGuarded(dm_, [&] { members_ = data_.Members(gid); });
    dbgMember->setRowCount(members_.size());
    for (int i = 0; i < members_.size(); ++i)
        dbgMember->setItem(i, 0, Cell(members_.at(i).memberName));
    // The add button depends on members_, so it is evaluated again after every load.
    cdsdetailAfterScroll();
}

// Enables the add button only with a current group and a current candidate whose ID is not yet
// among the members.
void TfrmIM_GroupInfo::cdsdetailAfterScroll()
{
    if (filling_)
        return;
    const int row = CurrentCandidateRow();
    bool member = false;
    for (const ImMember& m : std::as_const(members_))
        member = member || (row >= 0 && m.mid == candidates_.at(row).id);
    btnIns->setEnabled(CurrentGroup() > 0 && row >= 0 && !member);
}

void TfrmIM_GroupInfo::CommentEdited(int row, int column)
{
    // Only the description column is stored, and only for edits by the user, not for cells being
    // filled.
    if (filling_ || column != 1 || row < 0 || row >= groups_.size())
        return;
    const QString text = dbgImBase->item(row, column)->text();
    // The copy in groups_ follows only after a successful write, cut to TImGroups::CommentLength
    // characters.
    if (ImGuarded(dm_, [&] { data_.SetComment(groups_.at(row).id, text); }))
        groups_[row].comment = text.left(TImGroups::CommentLength);
}

void TfrmIM_GroupInfo::BitBtn1Click()
{
    // The ID stays 0 if no group was created, and the grids are then left as they are.
    int id = 0;
    ImGuarded(dm_, [&] { id = data_.NewGroup(); });
    if (id > 0)
        LoadGroups(id);
}

void TfrmIM_GroupInfo::BitBtn2Click()
{
    const int gid = CurrentGroup();
    bool deleted = false;
    ImGuarded(dm_, [&] { deleted = data_.DeleteGroup(gid); });
    if (deleted)
        LoadGroups(0);
}

void TfrmIM_GroupInfo::BitBtn3Click()
{
    close();
}

void TfrmIM_GroupInfo::btnInsClick()
{
    const int gid = CurrentGroup();
    const int row = CurrentCandidateRow();
    if (gid <= 0 || row < 0)
        return;
    bool added = false;
    // A false return means that the call failed, and the button stays usable for another try. A
    // call that ran but added nobody disables the button until the selection or the members
    // change.
    if (!ImGuarded(dm_, [&] { added = data_.AddMember(gid, candidates_.at(row)); }))
        return;
    if (!added) {
        btnIns->setEnabled(false);
        return;
    }
    // Members are reloaded before the selection moves on, so the button state of the next
    // candidate is worked out from the new list. On the last row the reload itself disables the
    // button.
    cdsImBaseAfterScroll();
    // The next operator, so that repeated clicks add the following ones.
    if (row + 1 < candidates_.size())
        dbgDetail->setCurrentCell(row + 1, 0);
}

void TfrmIM_GroupInfo::BitBtn4Click()
{
    const int gid = CurrentGroup();
    const int row = dbgMember->currentRow();
    // The member grid has its own current row, which is checked against members_ because the list
    // may be empty.
    if (gid <= 0 || row < 0 || row >= members_.size())
        return;
    if (ImGuarded(dm_, [&] { data_.RemoveMember(gid, members_.at(row).mid); }))
        cdsImBaseAfterScroll();
}

} // namespace tarn
