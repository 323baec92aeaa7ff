// Function rights along the department chain. A rights row of User_level_New belongs to a
// department and a menu row (workNum = Menu.bh); a department holds a right when it or one of
// its ancestors has a row granting it. The operator named "admin" holds every right, and the
// operator with ID 1 (the first administrator) may open every function.
#pragma once
#include <QList>
#include <QString>

namespace tarn {

namespace db { class Connection; }

struct FunctionRights {
    bool canRead = false;
    bool canEdit = false;
    bool canAdd = false;
    bool canPrint = false;
    bool operator==(const FunctionRights&) const = default;
};

class TMenuRights {
public:
    static constexpr int FirstAdministratorID = 1;

    explicit TMenuRights(db::Connection& conn) : conn_(conn) {}

    // The operator named "admin" (exactly).
    static bool IsAdminName(const QString& userName);

    // The department followed by its ancestors up to the root; a department that is not
    // found ends the walk (so does a department met twice).
    QList<int> DeptChain(int deptId);
    // The chain as a comma list ("12,5,1"), as the rights queries name it.
    static QString ChainText(const QList<int>& chain);
    // dept.code of the department; empty when there is none.
    QString GetDeptCode(int deptId);

    // The rights of the menu row bh for the operator: "admin" holds all; otherwise each right
    // whose column is 'Y' (regardless of case) in the first row of any department of the chain.
    // The read right is also held by the operator with ID 1.
    FunctionRights Load(const QString& userName, int userId, int deptId, const QString& bh);

    // The tree code of a function code: its first Menu row in tree order; empty when none.
    QString BhOfCode(const QString& code);

private:
    db::Connection& conn_;
};

} // namespace tarn
