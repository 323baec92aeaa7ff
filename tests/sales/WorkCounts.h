// The to-do counters of a function as the sales tests read them: the company's (Menu) and a
// department's (Menu_dept), 0 where there is no row.
#pragma once
#include "platform/db/Connection.h"
#include <QString>

namespace tarn::test {

inline int MenuWorkCount(db::Connection& conn, const QString& code)
{
    return conn.scalar(QStringLiteral("SELECT COALESCE(MAX(WORK_NUM), 0) FROM Menu WHERE UPPER(Btn_lab) = UPPER(?)"), {code})
        .toInt();
}

inline int DeptWorkCount(db::Connection& conn, const QString& code, const QString& dept)
{
    return conn.scalar(QStringLiteral("SELECT COALESCE(MAX(WORK_NUM), 0) FROM Menu_dept WHERE UPPER(Btn_lab) = UPPER(?) "
                                      "AND deptCode = ?"),
                       {code, dept})
        .toInt();
}

} // namespace tarn::test
