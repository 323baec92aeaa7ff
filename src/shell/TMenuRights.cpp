/*
 * Works out what an operator may do with one menu row by combining the rights rows of the
 * operator's department and its ancestors. Load gets the path of departments from DeptChain and
 * ORs together what each one grants, so an ancestor can add a right but never take one away. Query
 * results are not kept between calls.
 */
#include "shell/TMenuRights.h"
#include "platform/db/Connection.h"
#include <QHash>
#include <QSet>

namespace tarn {

namespace {

// Whatever is not a Y, after trimming and ignoring case, counts as not granted.
bool Granted(const db::Query& q, const char* column)
{
    return q.text(QLatin1String(column)).trimmed().toUpper() == QLatin1String("Y");
}

} // namespace

bool TMenuRights::IsAdminName(const QString& userName)
{
    return userName == QLatin1String("admin");
}

QList<int> TMenuRights::DeptChain(int deptId)
{
    QHash<int, int> parentOf;
    db::Query q = conn_.query(QStringLiteral("SELECT ID, PARENT FROM dept"));
    while (q.next())
        parentOf.insert(q.integer(QStringLiteral("ID")), q.integer(QStringLiteral("PARENT")));
    QList<int> chain;
    QSet<int> seen;
    int d = deptId;
    // A parent of 0 ends the walk at the root, and the seen set stops it when the parent links
    // form a loop. With 12 under 5, 5 under 1 and 1 under 0, the chain is 12, 5, 1.
    while (d > 0 && !seen.contains(d)) {
        chain << d;
        seen.insert(d);
        const auto it = parentOf.constFind(d);
        if (it == parentOf.cend())
            break;
        d = it.value();
    }
    // The operator's own department heads the chain even when it is not (or no longer) there.
    if (chain.isEmpty() && deptId > 0)
        chain << deptId;
    return chain;
}

QString TMenuRights::ChainText(const QList<int>& chain)
{
    QStringList parts;
    for (int d : chain)
        parts << QString::number(d);
    return parts.join(QLatin1Char(','));
}

QString TMenuRights::GetDeptCode(int deptId)
{
    return conn_.scalar(QStringLiteral("SELECT CODE FROM dept WHERE ID = ?"), {deptId}).toString().trimmed();
}

FunctionRights TMenuRights::Load(const QString& userName, int userId, int deptId, const QString& bh)
{
    FunctionRights r;
    if (IsAdminName(userName))
        return {true, true, true, true};
    // Set before the return for a blank key below, so the operator with ID 1 keeps the read right
    // even when bh is empty.
    r.canRead = userId == FirstAdministratorID;
    const QString workNum = bh.trimmed();
    if (workNum.isEmpty())
        return r;
    // The first row of each department counts, as the rights form keeps one row per
    // department and function.
    QHash<int, FunctionRights> byDept;
    db::Query q = conn_.query(QStringLiteral("SELECT DEPT_ID, can_read, can_edit, can_add, can_print FROM User_level_New "
                                             "WHERE workNum = ?"),
                              {workNum});
    while (q.next()) {
        const int dept = q.integer(QStringLiteral("DEPT_ID"));
        if (!byDept.contains(dept))
            byDept.insert(dept, {Granted(q, "can_read"), Granted(q, "can_edit"), Granted(q, "can_add"),
                                 Granted(q, "can_print")});
    }
    for (int d : DeptChain(deptId)) {
        const auto it = byDept.constFind(d);
        if (it == byDept.cend())
            continue;
        // If department 12 grants only read and its ancestor 5 only edit, the result holds both.
        r.canRead = r.canRead || it->canRead;
        r.canEdit = r.canEdit || it->canEdit;
        r.canAdd = r.canAdd || it->canAdd;
        r.canPrint = r.canPrint || it->canPrint;
    }
    return r;
}

QString TMenuRights::BhOfCode(const QString& code)
{
    const QString c = code.trimmed().toUpper();
    if (c.isEmpty())
        return {};
    db::Query q = conn_.query(QStringLiteral("SELECT bh FROM Menu WHERE UPPER(Btn_lab) = ? ORDER BY bh"), {c});
    return q.next() ? q.text(QStringLiteral("bh")) : QString();
}

} // namespace tarn
