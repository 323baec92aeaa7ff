/*
 * Maintains the department tree, its operators and the function rights of each department, in the
 * tables dept, Detail and User_level_New, with the questions and messages that go with them. Some
 * methods write to the database at once; the Save methods write back edits made in the loaded data
 * sets. Row arguments index those sets, so the matching Load method has to run first. Logged
 * changes make their log entry before the commit, so a failure there leaves the change
 * uncommitted. Methods that change rights directly read the department's rights again afterwards.
 */
#include "shell/TUserAdmin.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "platform/os/System.h"
#include "shared/FieldSizes.h"
#include "shared/PasswordHash.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"

namespace tarn {

namespace {

// The two sections use the same keys for different texts: MSG01 of this one names the first
// department, while MSG01 of the tree section is the message for a missing department. Keys can't
// be moved between Msg and TreeMsg.
const QString RightsSection = QStringLiteral("FrmUserMgnTV");
const QString TreeSection = QStringLiteral("FrmUserMgnTV_New");

// A department chain longer than this is a cycle in the data, not a tree.
constexpr int MaxChain = 1000;

const QString DeptTable = QStringLiteral("dept");
const QString OperatorTable = QStringLiteral("Detail");

// Adapts FieldCaption to the size checks, which ask for a caption by column alone. The table name
// is captured by value, so the returned function doesn't depend on the caller's string.
FieldCaption CaptionsOf(const QString& table)
{
    return [table](const QString& column) { return TUserAdmin::FieldCaption(table, column); };
}

} // namespace

TUserAdmin::TUserAdmin(TdmUpdata& dm)
    : dm_(dm),
      deptRow_(std::make_unique<db::DataSet>()),
      operators_(std::make_unique<db::DataSet>()),
      functions_(std::make_unique<db::DataSet>()),
      rights_(std::make_unique<db::DataSet>())
{
}

TUserAdmin::~TUserAdmin() = default;

// Pairs of stored code and shown text. CanLeaveOperator tests for the codes 8 and 9 literally, so
// renumbering them here needs the same change there.
QList<QPair<QString, QString>> TUserAdmin::BusinessTypes()
{
    return {{QStringLiteral("1"), QStringLiteral("采购")}, {QStringLiteral("2"), QStringLiteral("销售")},
            {QStringLiteral("3"), QStringLiteral("检验")}, {QStringLiteral("4"), QStringLiteral("财务")},
            {QStringLiteral("5"), QStringLiteral("工程")}, {QStringLiteral("6"), QStringLiteral("仓库")},
            {QStringLiteral("7"), QStringLiteral("生产")}, {QStringLiteral("8"), QStringLiteral("客户")},
            {QStringLiteral("9"), QStringLiteral("供应商")}};
}

// The keys are upper case and the column is raised to match, so VenOrCusCODE finds VENORCUSCODE. A
// table other than dept gets the operator captions, and a column without an entry gives an empty
// text.
QString TUserAdmin::FieldCaption(const QString& table, const QString& column)
{
    static const QHash<QString, QString> dept = {
        {QStringLiteral("NAME"), QStringLiteral("部门名称")},
        {QStringLiteral("CODE"), QStringLiteral("部门编码")},
        {QStringLiteral("DEPT_PLACE"), QStringLiteral("部门地点")},
        {QStringLiteral("DEPT_DEGREE"), QStringLiteral("部门级别")},
        {QStringLiteral("DEPT_MANAGER"), QStringLiteral("部门负责人")},
        {QStringLiteral("DEPT_ASSISTANT"), QStringLiteral("部门秘书（或助理）")},
        {QStringLiteral("DEPT_FUNCTION"), QStringLiteral("部门职责")},
        {QStringLiteral("COMMENTS"), QStringLiteral("备注")},
    };
    static const QHash<QString, QString> detail = {
        {QStringLiteral("NAME"), QStringLiteral("登陆名称")},
        {QStringLiteral("CODE"), QStringLiteral("编码")},
        {QStringLiteral("ENGLISH_NAME"), QStringLiteral("实际姓名")},
        {QStringLiteral("POSITION"), QStringLiteral("职位")},
        {QStringLiteral("TELEPHONE"), QStringLiteral("办公电话")},
        {QStringLiteral("HOME_PHONE"), QStringLiteral("家庭电话")},
        {QStringLiteral("MOBIL_PHONE"), QStringLiteral("移动电话")},
        {QStringLiteral("EMAIL"), QStringLiteral("电子邮件")},
        {QStringLiteral("VENORCUSCODE"), QStringLiteral("客户或供商编码")},
        {QStringLiteral("DESCRIPTION"), QStringLiteral("说明")},
    };
    const QHash<QString, QString>& captions = table.compare(DeptTable, Qt::CaseInsensitive) == 0 ? dept : detail;
    return captions.value(column.toUpper());
}

bool TUserAdmin::Fits(const QString& table, const QString& column, const QString& text)
{
    return CheckFieldSizes(dm_, table, {{column, text}}, CaptionsOf(table));
}

// Cancelling, a blank answer and a text that doesn't fit the column all come back as an empty
// string, so callers need one test to give up. A caller that must tell cancelling from a blank
// answer, as InsertOperator does, has to ask for itself.
QString TUserAdmin::AskText(const QString& prompt, const QString& table, const QString& column)
{
    const auto answer = dm_.Op().askText(prompt, {}, false, FieldSize(dm_, table, column));
    const QString text = answer ? answer->trimmed() : QString();
    return text.isEmpty() || !Fits(table, column, text) ? QString() : text;
}

QString TUserAdmin::Msg(const QString& key) const
{
    return dm_.GetMsg(RightsSection, key);
}

QString TUserAdmin::TreeMsg(const QString& key) const
{
    return dm_.GetMsg(TreeSection, key);
}

void TUserAdmin::ShowTreeMsg(const QString& key)
{
    dm_.ShowMsg(TreeSection, key);
}

// --- Departments -----------------------------------------------------------------------------

bool TUserAdmin::EnsureFirstDept()
{
    // The first department is added only while the table holds exactly one row; with none, or with
    // two or more, nothing is written and the result is false.
    if (dm_.CountRows(QStringLiteral("dept")) != 1)
        return false;
    if (dm_.InsertTreeNode(0, Msg(QStringLiteral("MSG01")), QStringLiteral("dept")) < 0)
        return false;
    dm_.UpdateField(QStringLiteral("dept"), QStringLiteral("CODE"), QStringLiteral("1"), true);
    return true;
}

// Reads the direct children only, so a tree is built by calling this again for each node. Parent 0
// gives the top level. ID as the second sort key keeps departments with equal codes in a fixed
// order.
std::vector<DeptNode> TUserAdmin::ChildDepts(int parentId)
{
    std::vector<DeptNode> nodes;
    db::Query q = dm_.Data_01().query(
        QStringLiteral("SELECT ID, PARENT, CODE, NAME FROM dept WHERE PARENT = ? ORDER BY CODE, ID"), {parentId});
    while (q.next())
        nodes.push_back({q.integer(QStringLiteral("ID")), q.integer(QStringLiteral("PARENT")),
                         q.text(QStringLiteral("CODE")), q.text(QStringLiteral("NAME"))});
    return nodes;
}

std::optional<DeptNode> TUserAdmin::Dept(int id)
{
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT ID, PARENT, CODE, NAME FROM dept WHERE ID = ?"), {id});
    if (!q.next())
        return std::nullopt;
    return DeptNode{q.integer(QStringLiteral("ID")), q.integer(QStringLiteral("PARENT")),
                    q.text(QStringLiteral("CODE")), q.text(QStringLiteral("NAME"))};
}

// Counts the steps up to a department whose parent is 0: a top-level department gives 0, its child
// 1, its grandchild 2. An unknown id gives -1. Each level costs one query.
int TUserAdmin::DeptDepth(int id)
{
    auto node = Dept(id);
    if (!node)
        return -1;
    int depth = 0;
    while (node->parent != 0 && depth < MaxChain) {
        node = Dept(node->parent);
        // A parent id without a row ends the climb, and the depth counted so far stands.
        if (!node)
            break;
        ++depth;
    }
    return depth;
}

// Climbs from id towards the root and looks for ancestor on the way; a department counts as its
// own descendant here. A missing row, or a chain still unfinished after MaxChain steps, gives
// false.
bool TUserAdmin::IsSelfOrDescendant(int id, int ancestor)
{
    int current = id;
    for (int steps = 0; current != 0 && steps < MaxChain; ++steps) {
        if (current == ancestor)
            return true;
        const auto node = Dept(current);
        if (!node)
            return false;
        current = node->parent;
    }
    return false;
}

// Adds a department below the selected one, or beside it when asChild is false, and returns the
// new node for the caller to show. Nothing is written before both answers are in and the name and
// code are found free; each earlier way out returns nothing.
std::optional<DeptNode> TUserAdmin::AddDept(int selectedId, bool asChild)
{
    const std::optional<DeptNode> selected = selectedId > 0 ? Dept(selectedId) : std::nullopt;
    if (!selected) {
        ShowTreeMsg(QStringLiteral("MSG01"));
        return std::nullopt;
    }
    // The limit is tested on the parent's depth, and only for a child: a sibling lands on the
    // level of the selected department, which exists already.
    if (asChild && DeptDepth(selected->id) > MaxParentDepth) {
        ShowTreeMsg(QStringLiteral("MSG03"));
        return std::nullopt;
    }
    const QString code = AskText(TreeMsg(asChild ? QStringLiteral("MSG05") : QStringLiteral("MSG21")), DeptTable,
                                 QStringLiteral("CODE"));
    if (code.isEmpty())
        return std::nullopt;
    const QString name = AskText(TreeMsg(asChild ? QStringLiteral("MSG07") : QStringLiteral("MSG23")), DeptTable,
                                 QStringLiteral("NAME"));
    if (name.isEmpty())
        return std::nullopt;

    // A sibling takes the selected department's own parent, which is 0 on the top level.
    const int parent = asChild ? selected->id : selected->parent;
    db::Connection& conn = dm_.Data_01();
    // Name and code must each be unused among the children of the same parent; the same code may
    // occur in another branch. One match on either is enough to refuse.
    const int taken = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM dept WHERE PARENT = ? AND (NAME = ? OR CODE = ?)"),
                                  {parent, name, code}).toInt();
    if (taken > 0) {
        ShowTreeMsg(asChild ? QStringLiteral("MSG08") : QStringLiteral("MSG02"));
        return std::nullopt;
    }
    // A number of 0 or less means that no ID was obtained. It must not reach the table, since 0
    // stands for no parent.
    const int id = dm_.GetNextID(QStringLiteral("dept"), QStringLiteral("ID"));
    if (id <= 0)
        return std::nullopt;
    conn.exec(QStringLiteral("INSERT INTO dept (ID, NAME, CODE, PARENT) VALUES (?, ?, ?, ?)"), {id, name, code, parent});
    return DeptNode{id, parent, code, name};
}

bool TUserAdmin::MoveDept(int id, int targetId)
{
    // The target may not lie inside the moved branch. With 1 above 2 above 3, putting 1 under 3
    // would close a ring that no longer hangs on the root. A target of 0 is refused too, so this
    // can't move a department to the top level.
    if (id == 0 || targetId == 0 || IsSelfOrDescendant(targetId, id))
        return false;
    return dm_.Data_01().exec(QStringLiteral("UPDATE dept SET PARENT = ? WHERE ID = ?"), {targetId, id}) > 0;
}

// Deletes only an empty department: subdepartments, operators or equipment that refer to it each
// refuse with a message of their own, tested in that order. The caller has to clear those first.
bool TUserAdmin::DeleteDept(int id)
{
    const std::optional<DeptNode> node = id > 0 ? Dept(id) : std::nullopt;
    if (!node) {
        ShowTreeMsg(QStringLiteral("MSG09"));
        return false;
    }
    db::Connection& conn = dm_.Data_01();
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM dept WHERE PARENT = ?"), {id}).toInt() > 0) {
        ShowTreeMsg(QStringLiteral("MSG10"));
        return false;
    }
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Detail WHERE PARENT = ?"), {id}).toInt() > 0) {
        ShowTreeMsg(QStringLiteral("MSG11"));
        return false;
    }
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_EQUIPMENT WHERE DEPT_ID = ?"), {id}).toInt() > 0) {
        dm_.Op().showMessage(QStringLiteral("该部门已经定义了设备，不能删除！"), TdmUpdata::ProgramTitle());
        return false;
    }
    db::Transaction tx(conn);
    // The count above found no operators, so this concerns only rows added since then: they move
    // up to the parent instead of keeping the ID of a deleted department.
    conn.exec(QStringLiteral("UPDATE Detail SET PARENT = ? WHERE PARENT = ?"), {node->parent, id});
    conn.exec(QStringLiteral("DELETE FROM dept WHERE ID = ?"), {id});
    // Rights belong to the department through DEPT_ID and would otherwise outlive it.
    conn.exec(QStringLiteral("DELETE FROM User_level_New WHERE DEPT_ID = ?"), {id});
    tx.commit();
    return true;
}

void TUserAdmin::LoadDeptRow(int id)
{
    deptRow_->load(dm_.Data_01(), QStringLiteral("SELECT * FROM dept WHERE ID = ?"), {id});
}

// Returns true when there is nothing to save, and false only when a text is too long for its
// column, before anything is stamped or written, so the edits stay for correction.
bool TUserAdmin::SaveDeptRow()
{
    if (!deptRow_->hasChanges())
        return true;
    if (!CheckFieldSizes(dm_, DeptTable, *deptRow_, CaptionsOf(DeptTable)))
        return false;
    for (int r = 0; r < deptRow_->rowCount(); ++r) {
        // Unchanged rows are left alone, because setting the two stamp columns would itself count
        // as an edit.
        if (deptRow_->rowState(r) == db::DataSet::RowState::Unchanged)
            continue;
        deptRow_->setValue(r, QStringLiteral("LAST_UPDATE_DATE"), dm_.SessionNow());
        deptRow_->setValue(r, QStringLiteral("LAST_UPDATED_BY"), dm_.GlobalParams().GetUserID());
    }
    db::Connection& conn = dm_.Data_01();
    db::Transaction tx(conn);
    deptRow_->applyUpdates(conn, QStringLiteral("dept"), {QStringLiteral("ID")});
    // Covers the whole table, not just the department being saved: rights whose department no
    // longer exists are removed along with it.
    conn.exec(QStringLiteral("DELETE FROM User_level_New WHERE DEPT_ID NOT IN (SELECT ID FROM dept)"));
    tx.commit();
    // Merging makes the edited values the stored ones, so it waits for the commit; after a failed
    // write the row still counts as changed and can be saved again.
    deptRow_->mergeChangeLog();
    return true;
}

QStringList TUserAdmin::DeptPlaces()
{
    QStringList places;
    dm_.ListStdItems42(places);
    return places;
}

// --- Operators -------------------------------------------------------------------------------

void TUserAdmin::LoadOperators(int deptId, bool all)
{
    // Both queries leave out the administrator, so that account doesn't come up in the grid;
    // deptId is ignored when all is set.
    if (all)
        operators_->load(dm_.Data_01(), QStringLiteral("SELECT * FROM Detail WHERE ID <> ? ORDER BY CODE"),
                         {AdministratorID});
    else
        operators_->load(dm_.Data_01(), QStringLiteral("SELECT * FROM Detail WHERE PARENT = ? AND ID <> ? ORDER BY CODE"),
                         {deptId, AdministratorID});
}

// Searches the loaded set only. An operator of another department gives -1 unless all were loaded,
// and so does the administrator.
int TUserAdmin::OperatorRowOf(int operatorId) const
{
    for (int r = 0; r < operators_->rowCount(); ++r)
        if (operators_->value(r, QStringLiteral("ID")).toInt() == operatorId)
            return r;
    return -1;
}

// Asks for code and name and writes the new operator into the department. Returns the new ID, or 0
// when refused or cancelled. Each answer is checked before the next question, so a duplicate code
// is reported before the name is asked for.
int TUserAdmin::InsertOperator(int deptId)
{
    if (deptId <= 0 || !Dept(deptId)) {
        ShowTreeMsg(QStringLiteral("MSG01"));
        return 0;
    }
    db::Connection& conn = dm_.Data_01();
    const auto codeAnswer = dm_.Op().askText(TreeMsg(QStringLiteral("MSG25")), {}, false,
                                             FieldSize(dm_, OperatorTable, QStringLiteral("CODE")));
    // Cancelling ends the dialogue silently, while a blank answer gets a message; that is why
    // AskText, which merges the two, isn't used here.
    if (!codeAnswer)
        return 0;
    const QString code = codeAnswer->trimmed();
    if (code.isEmpty()) {
        ShowTreeMsg(QStringLiteral("MSG12"));
        return 0;
    }
    if (!Fits(OperatorTable, QStringLiteral("CODE"), code))
        return 0;
    // Login names are looked up regardless of case, so codes and names are unique that way.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Detail WHERE LOWER(CODE) = LOWER(?)"), {code}).toInt() > 0) {
        ShowTreeMsg(QStringLiteral("MSG13"));
        return 0;
    }
    const auto nameAnswer = dm_.Op().askText(TreeMsg(QStringLiteral("MSG15")), {}, false,
                                             FieldSize(dm_, OperatorTable, QStringLiteral("NAME")));
    if (!nameAnswer)
        return 0;
    const QString name = nameAnswer->trimmed();
    if (name.isEmpty()) {
        ShowTreeMsg(QStringLiteral("MSG16"));
        return 0;
    }
    if (!Fits(OperatorTable, QStringLiteral("NAME"), name))
        return 0;
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Detail WHERE LOWER(NAME) = LOWER(?)"), {name}).toInt() > 0) {
        ShowTreeMsg(QStringLiteral("MSG17"));
        return 0;
    }
    const int id = dm_.GetNextID(QStringLiteral("Detail"), QStringLiteral("ID"));
    if (id <= 0)
        return 0;
    // May neither log in nor log in through the Internet until the administrator allows it.
    conn.exec(QStringLiteral("INSERT INTO Detail (ID, PARENT, Password, CODE, NAME) VALUES (?, ?, '', ?, ?)"),
              {id, deptId, code, name});
    // The row exists only in the database so far. The operators must be loaded again before
    // OperatorRowOf can find this ID.
    return id;
}

// The row index refers to the set filled by LoadOperators. The administrator is refused here as
// well, although the queries already leave that account out.
bool TUserAdmin::DeleteOperator(int row)
{
    if (row < 0 || row >= operators_->rowCount())
        return false;
    const int id = operators_->value(row, QStringLiteral("ID")).toInt();
    if (id == AdministratorID)
        return false;
    if (!dm_.Op().confirm(TreeMsg(QStringLiteral("MSG19")), TdmUpdata::ProgramTitle()))
        return false;
    // Read before the row goes, because the log entry names the operator by code and name.
    const QString code = operators_->value(row, QStringLiteral("CODE")).toString();
    const QString name = operators_->value(row, QStringLiteral("NAME")).toString();
    db::Connection& conn = dm_.Data_01();
    db::Transaction tx(conn);
    // The group memberships go in the same transaction, so none is left pointing to an operator
    // that no longer exists.
    conn.exec(QStringLiteral("DELETE FROM IM_Group_Member WHERE Mid = ?"), {id});
    conn.exec(QStringLiteral("DELETE FROM Detail WHERE ID = ?"), {id});
    dm_.LogOperation(10005, dm_.GetMsg(QStringLiteral("LogMes"), QStringLiteral("MSG25")) + code + QLatin1Char('_') + name);
    tx.commit();
    // The loaded set follows only after the commit. Merging then clears the deletion mark, so a
    // later SaveOperators doesn't send the same deletion again.
    operators_->deleteRow(row);
    operators_->mergeChangeLog();
    return true;
}

// As with the department row, false means only that a text is too long, and the change log is
// merged after the write, so edits that failed to reach the table stay pending.
bool TUserAdmin::SaveOperators()
{
    if (!operators_->hasChanges())
        return true;
    if (!CheckFieldSizes(dm_, OperatorTable, *operators_, CaptionsOf(OperatorTable)))
        return false;
    operators_->applyUpdates(dm_.Data_01(), OperatorTable, {QStringLiteral("ID")});
    operators_->mergeChangeLog();
    return true;
}

// Tells whether the grid may move off this row. A customer (type 8) or supplier (type 9) needs a
// partner code: type 8 with only blanks in VenOrCusCODE holds the user on the row, type 1 doesn't.
// An index outside the set never holds anyone back.
bool TUserAdmin::CanLeaveOperator(int row)
{
    if (row < 0 || row >= operators_->rowCount())
        return true;
    const QString type = operators_->value(row, QStringLiteral("BUSINESS_TYPE")).toString().trimmed();
    const QString partner = operators_->value(row, QStringLiteral("VenOrCusCODE")).toString().trimmed();
    if ((type == QLatin1String("8") || type == QLatin1String("9")) && partner.isEmpty()) {
        dm_.Op().showMessage(QStringLiteral("操作员是客户或供应商，必须设置客户或供应商的实际编码！请修改"),
                             TdmUpdata::ProgramTitle());
        return false;
    }
    return true;
}

// The target department must exist, or the operator would vanish from the tree. The administrator
// stays where it is, and an unknown operator ID gives false because no row is updated.
bool TUserAdmin::MoveOperator(int operatorId, int deptId)
{
    if (operatorId <= 0 || operatorId == AdministratorID || !Dept(deptId))
        return false;
    return dm_.Data_01().exec(QStringLiteral("UPDATE Detail SET PARENT = ? WHERE ID = ?"), {deptId, operatorId}) > 0;
}

QString TUserAdmin::ResetPasswordProposal()
{
    return os::SettingsStore(QStringLiteral("Brisken"))
        .value(QStringLiteral("UserAdmin"), QStringLiteral("ResetPassword"), QStringLiteral("907281"))
        .toString();
}

// Asks for confirmation, then for the new password. Returns false without writing for the
// administrator, a refusal, a cancelled question or a blank answer; only the last of these shows a
// message.
bool TUserAdmin::ResetPassword(int operatorId, const QString& nodeText)
{
    if (operatorId <= 0 || operatorId == AdministratorID)
        return false;
    Operator& op = dm_.Op();
    if (!op.confirm(Msg(QStringLiteral("MSG14")), TdmUpdata::ProgramTitle()))
        return false;
    const auto answer = op.askText(Msg(QStringLiteral("MSG16")), ResetPasswordProposal(), false);
    if (!answer)
        return false;
    const QString password = answer->trimmed();
    if (password.isEmpty()) {
        dm_.ShowMsg(RightsSection, QStringLiteral("MSG17"));
        return false;
    }
    db::Connection& conn = dm_.Data_01();
    db::Transaction tx(conn);
    // The column receives the result of HashPassword, not the typed text. The log call below is
    // given only the node's text, so the password doesn't go there.
    conn.exec(QStringLiteral("UPDATE Detail SET Password = ? WHERE ID = ?"), {HashPassword(password), operatorId});
    dm_.LogOperation(10013, nodeText);
    tx.commit();
    return true;
}

// --- Rights ----------------------------------------------------------------------------------

void TUserAdmin::LoadFunctions()
{
    // The order by bh fixes the row numbers that AddRight takes as functionRow.
    functions_->load(dm_.Data_01(), QStringLiteral("SELECT * FROM Menu ORDER BY bh"));
}

void TUserAdmin::LoadRights(int deptId)
{
    rightsDept_ = deptId;
    rights_->load(dm_.Data_01(), QStringLiteral("SELECT * FROM User_level_New WHERE DEPT_ID = ? ORDER BY workNum"),
                  {deptId});
}

// Both sides are trimmed, so a number stored with padding is still found. Gives -1 when the loaded
// department doesn't have the right.
int TUserAdmin::RightsRowOf(const QString& workNum) const
{
    for (int r = 0; r < rights_->rowCount(); ++r)
        if (rights_->value(r, QStringLiteral("workNum")).toString().trimmed() == workNum.trimmed())
            return r;
    return -1;
}

// Grants one function with the read right only. Returns the function row to select next, so
// repeated calls walk down the list: with ten functions row 3 gives 4, and the last row, 9, gives
// 9 again. A refusal returns the row unchanged.
int TUserAdmin::AddRight(int deptId, int functionRow, const QString& nodeText)
{
    const int next = qMin(functionRow + 1, functions_->rowCount() - 1);
    const QString bh = functionRow >= 0 && functionRow < functions_->rowCount()
                           ? functions_->value(functionRow, QStringLiteral("bh")).toString().trimmed()
                           : QString();
    if (bh.isEmpty()) {
        dm_.ShowMsg(RightsSection, QStringLiteral("MSG18"));
        return functionRow;
    }
    if (deptId <= 0) {
        ShowTreeMsg(QStringLiteral("MSG01"));
        return functionRow;
    }
    db::Connection& conn = dm_.Data_01();
    // A right that is already there counts as granted: no second row, no log entry, and the
    // selection moves on. The table has no key, so this count is what keeps a right from being
    // entered twice here.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM User_level_New WHERE DEPT_ID = ? AND workNum = ?"),
                    {deptId, bh}).toInt() > 0)
        return next;
    const QString caption = functions_->value(functionRow, QStringLiteral("mc")).toString();
    db::Transaction tx(conn);
    conn.exec(QStringLiteral("INSERT INTO User_level_New (DEPT_ID, SYS_TYPE, workNum, workComment, can_read) "
                             "VALUES (?, ?, ?, ?, 'Y')"),
              {deptId, functions_->value(functionRow, QStringLiteral("lx")), bh, caption});
    dm_.LogOperation(10015, Msg(QStringLiteral("MSG19")) + nodeText + Msg(QStringLiteral("MSG20")) + caption
                                + Msg(QStringLiteral("MSG21")));
    tx.commit();
    LoadRights(deptId);
    return next;
}

bool TUserAdmin::RemoveRight(int deptId, int rightsRow, const QString& nodeText)
{
    if (rightsRow < 0 || rightsRow >= rights_->rowCount())
        return false;
    // Kept untrimmed for the DELETE, which has to match the stored value; trimming serves only the
    // test for a blank number.
    const QString workNum = rights_->value(rightsRow, QStringLiteral("workNum")).toString();
    if (workNum.trimmed().isEmpty())
        return false;
    const QString comment = rights_->value(rightsRow, QStringLiteral("workComment")).toString();
    db::Connection& conn = dm_.Data_01();
    db::Transaction tx(conn);
    conn.exec(QStringLiteral("DELETE FROM User_level_New WHERE DEPT_ID = ? AND workNum = ?"), {deptId, workNum});
    dm_.LogOperation(10016, Msg(QStringLiteral("MSG22")) + nodeText + Msg(QStringLiteral("MSG21")) + comment);
    tx.commit();
    // The row index is stale from here on, because the set is filled anew; the comment for the log
    // was therefore read before.
    LoadRights(deptId);
    return true;
}

// The common course of the one-statement changes to a department's rights: check, question,
// statement, log entry, reload. The statement must have exactly one placeholder, which takes the
// department ID. Returns false, with nothing written, when no department is given or the question
// is declined.
bool TUserAdmin::BulkRights(int deptId, const QString& question, const QString& sql, int logCode,
                            const QString& logText)
{
    if (deptId <= 0) {
        ShowTreeMsg(QStringLiteral("MSG01"));
        return false;
    }
    if (!dm_.Op().confirm(question, TdmUpdata::ProgramTitle()))
        return false;
    db::Connection& conn = dm_.Data_01();
    db::Transaction tx(conn);
    conn.exec(sql, {deptId});
    dm_.LogOperation(logCode, logText);
    tx.commit();
    LoadRights(deptId);
    return true;
}

// Replaces the department's rights with one row for each function in Menu. It needs two
// statements, so it doesn't go through BulkRights.
bool TUserAdmin::GrantAllFunctions(int deptId, const QString& nodeText)
{
    if (deptId <= 0) {
        ShowTreeMsg(QStringLiteral("MSG01"));
        return false;
    }
    if (!dm_.Op().confirm(Msg(QStringLiteral("MSG25")) + nodeText + Msg(QStringLiteral("MSG26")),
                          TdmUpdata::ProgramTitle()))
        return false;
    db::Connection& conn = dm_.Data_01();
    db::Transaction tx(conn);
    // Clearing first avoids duplicates with rights already granted. It also drops the edit, add
    // and print marks set before, since the new rows carry only the read right.
    conn.exec(QStringLiteral("DELETE FROM User_level_New WHERE DEPT_ID = ?"), {deptId});
    // The cast gives the placeholder a type: in a select list there is no comparison or target
    // column beside it from which a database could reliably infer one.
    conn.exec(QStringLiteral("INSERT INTO User_level_New (SYS_TYPE, DEPT_ID, workNum, workComment, can_read) "
                             "SELECT lx, CAST(? AS INTEGER), bh, mc, 'Y' FROM Menu"),
              {deptId});
    dm_.LogOperation(10017, Msg(QStringLiteral("MSG19")) + nodeText + Msg(QStringLiteral("MSG26")));
    tx.commit();
    LoadRights(deptId);
    return true;
}

bool TUserAdmin::DeleteAllRights(int deptId, const QString& nodeText)
{
    return BulkRights(deptId, Msg(QStringLiteral("MSG23")) + nodeText + Msg(QStringLiteral("MSG24")),
                      QStringLiteral("DELETE FROM User_level_New WHERE DEPT_ID = ?"), 10018,
                      Msg(QStringLiteral("MSG22")) + nodeText + Msg(QStringLiteral("MSG24")));
}

// Marks the rights the department already has; functions it was not granted get no row here.
bool TUserAdmin::SetEditRights(int deptId, const QString& nodeText)
{
    return BulkRights(deptId, Msg(QStringLiteral("MSG28")),
                      QStringLiteral("UPDATE User_level_New SET can_edit = 'Y' WHERE DEPT_ID = ?"), 10004,
                      Msg(QStringLiteral("MSG19")) + nodeText + Msg(QStringLiteral("MSG29")));
}

bool TUserAdmin::ClearEditRights(int deptId, const QString& nodeText)
{
    // Cleared edit rights are stored as the empty text, as the menu builder expects.
    return BulkRights(deptId, Msg(QStringLiteral("MSG30")),
                      QStringLiteral("UPDATE User_level_New SET can_edit = '' WHERE DEPT_ID = ?"), 10004,
                      Msg(QStringLiteral("MSG19")) + nodeText + Msg(QStringLiteral("MSG31")));
}

// Writes the check marks edited in the rights grid, all changed rows in one transaction, so either
// the whole set of marks is stored or none of it.
void TUserAdmin::SaveRights()
{
    if (!rights_->hasChanges())
        return;
    // The original values identify the row, so it is found even if one of these two cells was
    // changed in the grid. Such a change is not written itself, as the statement sets only the
    // four marks.
    const int deptCol = rights_->columnIndex(QStringLiteral("DEPT_ID"));
    const int workCol = rights_->columnIndex(QStringLiteral("workNum"));
    db::Connection& conn = dm_.Data_01();
    db::Transaction tx(conn);
    for (int r = 0; r < rights_->rowCount(); ++r) {
        // Only edited rows are written. Granting and removing go through AddRight, RemoveRight and
        // the bulk methods, which write to the table themselves.
        if (rights_->rowState(r) != db::DataSet::RowState::Modified)
            continue;
        // The table has no key: a right is the department's row of a menu number.
        conn.exec(QStringLiteral("UPDATE User_level_New SET can_read = ?, can_edit = ?, can_add = ?, can_print = ? "
                                 "WHERE DEPT_ID = ? AND workNum = ?"),
                  {rights_->value(r, QStringLiteral("can_read")), rights_->value(r, QStringLiteral("can_edit")),
                   rights_->value(r, QStringLiteral("can_add")), rights_->value(r, QStringLiteral("can_print")),
                   rights_->originalValue(r, deptCol), rights_->originalValue(r, workCol)});
    }
    tx.commit();
    // Comes after the commit, so that after a failure the marks still count as changed and the
    // next save sends them again.
    rights_->mergeChangeLog();
}

} // namespace tarn
