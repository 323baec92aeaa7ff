// WIP_SubItems_ALL holds two kinds of rows: a work order's component rows, whose WIP_ID is a
// WIP_Main id, and a subcontract line's material rows (dept_id -9), whose WIP_ID is an
// SC_LINE_ALL id. The two ids come from separate counters, so one WIP_ID can name a parent of
// each kind: every statement on the table says which kind it reads through one of these
// conditions (alias: the table's alias in the statement, or none).
#pragma once
#include <QString>

namespace tarn {

namespace subitems {
inline QString DeptColumn(const char* alias)
{
    const QString a = QString::fromLatin1(alias);
    if (a.isEmpty())
        return QStringLiteral("dept_id");
    return a + QStringLiteral(".dept_id");
}
} // namespace subitems

// A work order's component rows: any department, a mark, or none stored, never -9.
inline QString WipComponentRows(const char* alias = "")
{
    return QStringLiteral("COALESCE(") + subitems::DeptColumn(alias) + QStringLiteral(", 0) <> -9");
}

// A subcontract line's material rows.
inline QString ScMaterialRows(const char* alias = "")
{
    return subitems::DeptColumn(alias) + QStringLiteral(" = -9");
}

// Rows of both kinds, for a reader that means both on purpose (an item's use over work orders
// and subcontract lines, a sweep by row id or by a column both kinds carry).
inline QString EitherSubItemRows(const char* alias = "")
{
    return QStringLiteral("(") + WipComponentRows(alias) + QStringLiteral(" OR ") + ScMaterialRows(alias)
           + QStringLiteral(")");
}

} // namespace tarn
