// The data module through which a demo step writes as the demo's operator would: on a
// connection of its own to the demo database, operator 1 logged in on a day of the demo's weeks.
#pragma once
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Query.h"
#include "platform/os/YesOperator.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"
#include <QDateTime>

namespace tarn {

// Answers yes to every question of the windows' logic; what they show is not the tool's output.
using DemoYesOperator = YesOperator;

// Attaches `dm` to a connection of its own to the database of `conn`, operator 1 on `today`.
inline void AttachDemoModule(TdmUpdata& dm, const db::Connection& conn, const QDateTime& today)
{
    dm.AttachConnection(db::Connection::open(conn.params()));
    dm.GlobalParams().SetUserID(1);
    dm.GlobalParams().SetToday(db::ToDayNumber(today));
}

// The production planner zhangsan (operator 2) with the edit right, as the shop-floor steps write.
inline void SignInDemoPlanner(TGlobalParams& gp)
{
    gp.SetUserID(2);
    gp.SetUserName(QStringLiteral("zhangsan"));
    gp.SetUserCode(QStringLiteral("zhangsan"));
    gp.SetCanEdit(true);
}

// Operator `id` under the name the company gives it, with the edit right and the company's
// parameters (the storeman is operator 4).
inline void SignInDemoOperator(TdmUpdata& dm, int id)
{
    dm.LoadSysParams();
    dm.GlobalParams().SetUserID(id);
    dm.GlobalParams().SetUserName(dm.Data_01().scalar(QStringLiteral("SELECT NAME FROM Detail WHERE ID = ?"), {id}).toString());
    dm.GlobalParams().SetCanEdit(true);
}

// Operator 1, as the finance steps write.
inline void SignInDemoAccountant(TdmUpdata& dm)
{
    SignInDemoOperator(dm, 1);
}

// The company's parameters and the storeman wangwu's name on login 1, as the delivery, return
// and planning steps write (the edit right is the step's to give).
inline void SignInDemoStoreman(TdmUpdata& dm)
{
    dm.LoadSysParams();
    dm.GlobalParams().SetUserName(QStringLiteral("wangwu"));
    dm.GlobalParams().SetLoginLogID(1);
}

// The rows of `sql` (id, code, name) as the lists the demo steps pass a customer or vendor
// in, the texts without their trailing blanks.
inline QList<QVariantList> DemoPartners(db::Connection& conn, const QString& sql, const QVariantList& values = {})
{
    QList<QVariantList> partners;
    db::Query q = conn.query(sql, values);
    while (q.next())
        partners << QVariantList{q.value(0), db::TrimmedText(q.value(1)), db::TrimmedText(q.value(2))};
    return partners;
}

// Whether the stock documents of a demo step, marked in their COMMENT, are there already.
inline bool DemoDocsMarked(db::Connection& conn, const char* mark)
{
    return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE COMMENT = ?"),
                       {QString::fromUtf8(mark)})
               .toInt()
           > 0;
}

} // namespace tarn
