// The data work of the user administration: the department tree (dept), the operators
// (Detail) and the rights of every department on every menu function (User_level_New).
//
// Every action that asks or tells the operator something does so through the shared data
// module's Operator, with the texts of sections FrmUserMgnTV (rights, password reset) and
// FrmUserMgnTV_New (departments, operators). Names, codes and texts typed by the operator are
// bound, never glued into SQL. A text longer than its column is refused, with the message
// naming the field, before anything is written. Actions that write several statements write
// them in one transaction together with their operation-log row. Database errors reach the
// caller as db::DbError.
#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace tarn {

class TdmUpdata;
namespace db { class DataSet; }

struct DeptNode {
    int id = 0;
    int parent = 0;
    QString code;
    QString name;
    // The text of the tree node: code "_" name.
    QString Text() const { return code + QLatin1Char('_') + name; }
};

class TUserAdmin {
public:
    static constexpr int MaxParentDepth = 5; // a sub-department needs a parent of depth <= 5
    static constexpr int AdministratorID = 1;

    explicit TUserAdmin(TdmUpdata& dm);
    ~TUserAdmin();
    TUserAdmin(const TUserAdmin&) = delete;
    TUserAdmin& operator=(const TUserAdmin&) = delete;

    TdmUpdata& Dm() { return dm_; }

    // Post categories of BUSINESS_TYPE: code -> text.
    static QList<QPair<QString, QString>> BusinessTypes();
    // The caption of a column of dept or Detail as the pages show it (empty when none).
    static QString FieldCaption(const QString& table, const QString& column);

    // --- Departments ---------------------------------------------------------------------
    // An empty dept table gets its first top-level department, code '1'; true when created.
    bool EnsureFirstDept();
    // The departments under a parent (0: the top level), ordered by code.
    std::vector<DeptNode> ChildDepts(int parentId);
    std::optional<DeptNode> Dept(int id);
    // 0 for a top-level department, -1 when it does not exist.
    int DeptDepth(int id);
    // True when `id` is `ancestor` itself or lies below it.
    bool IsSelfOrDescendant(int id, int ancestor);
    // Asks code and name and adds a sibling of the selected department (0: none selected)
    // or a sub-department of it; the new department, nothing when refused or abandoned.
    std::optional<DeptNode> AddDept(int selectedId, bool asChild);
    // Moves the department under the target; false (nothing changed) when the target is the
    // department itself or one of its descendants.
    bool MoveDept(int id, int targetId);
    // Deletes a department without sub-departments, operators and equipment (with its
    // rights); false after the message otherwise.
    bool DeleteDept(int id);
    // The row of one department for the department page.
    db::DataSet& DeptRow() { return *deptRow_; }
    void LoadDeptRow(int id);
    // Writes the changed department row (stamped with the session time and the operator),
    // then drops the rights rows of departments that no longer exist. False, after the
    // message and with nothing written, when a text does not fit its column.
    bool SaveDeptRow();
    // The distinct places of standard code category 42.
    QStringList DeptPlaces();

    // --- Operators -------------------------------------------------------------------------
    // The operator list: those of the department, or every operator; never the administrator.
    db::DataSet& Operators() { return *operators_; }
    void LoadOperators(int deptId, bool all);
    int OperatorRowOf(int operatorId) const; // -1 when not listed
    // Asks code and name of a new operator of the department; the new ID, 0 when refused.
    int InsertOperator(int deptId);
    // Confirms and deletes the operator of the list row with their work-group memberships.
    bool DeleteOperator(int row);
    // Writes the pending changes of the operator list; false, after the message and with
    // nothing written, when a text does not fit its column.
    bool SaveOperators();
    // An operator of category 8 or 9 needs a customer or vendor code; false after the
    // message when the row breaks that rule.
    bool CanLeaveOperator(int row);
    // Puts the operator into another department.
    bool MoveOperator(int operatorId, int deptId);
    // Confirms, asks the new password (proposing the configured reset password) and stores
    // its hash; logged with the department node's text.
    bool ResetPassword(int operatorId, const QString& nodeText);
    // The reset password proposed to the administrator: setting "UserAdmin"/"ResetPassword"
    // of the client's settings store, "907281" when not set.
    static QString ResetPasswordProposal();

    // --- Rights ----------------------------------------------------------------------------
    // Every menu entry, by code.
    db::DataSet& Functions() { return *functions_; }
    void LoadFunctions();
    // The rights of a department, by menu number.
    db::DataSet& Rights() { return *rights_; }
    void LoadRights(int deptId);
    int RightsRowOf(const QString& workNum) const;
    // Gives the department the function of the list row; the row the function list moves to
    // (the next one, so that repeated clicks walk down the list).
    int AddRight(int deptId, int functionRow, const QString& nodeText);
    bool RemoveRight(int deptId, int rightsRow, const QString& nodeText);
    // One read-only right per menu entry, replacing the department's rights.
    bool GrantAllFunctions(int deptId, const QString& nodeText);
    bool DeleteAllRights(int deptId, const QString& nodeText);
    bool SetEditRights(int deptId, const QString& nodeText);
    bool ClearEditRights(int deptId, const QString& nodeText);
    // Writes the flags changed in the rights list.
    void SaveRights();

private:
    QString Msg(const QString& key) const;     // section FrmUserMgnTV
    QString TreeMsg(const QString& key) const; // section FrmUserMgnTV_New
    void ShowTreeMsg(const QString& key);
    // False, after the message naming the field, when the text does not fit its column.
    bool Fits(const QString& table, const QString& column, const QString& text);
    // Asks a code or name for a column (the input holds no more than the column does): the
    // trimmed answer, empty when abandoned or refused.
    QString AskText(const QString& prompt, const QString& table, const QString& column);
    // Runs a bulk statement on the department's rights with its log row, after confirming.
    bool BulkRights(int deptId, const QString& question, const QString& sql, int logCode,
                    const QString& logText);

    TdmUpdata& dm_;
    std::unique_ptr<db::DataSet> deptRow_;
    std::unique_ptr<db::DataSet> operators_;
    std::unique_ptr<db::DataSet> functions_;
    std::unique_ptr<db::DataSet> rights_;
    int rightsDept_ = 0;
};

} // namespace tarn
