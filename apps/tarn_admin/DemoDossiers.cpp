/*
 * Creates seven product dossiers for one work order and moves each through the dossier service to
 * its own target state, then adds repairs and customer visits. Every dossier starts the same way,
 * with a header and component serials; the target in the states table then decides how many of the
 * steps submit, pass, archive or return it goes through. The ids sent to archiving are collected,
 * since the repairs are attached to the first of them. The visits are independent of the dossiers.
 */
#include "DemoDossiers.h"
#include "DemoDay.h"
#include "DemoModule.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "quality/dossiers/DossierService.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QDir>

namespace tarn {

void AddDemoDossiers(db::Connection& conn)
{
    // Repair records are written near the end of the step, and their presence is what marks it as
    // done.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM PdtRepairRec")).toInt() > 0)
        return;
    // A work order in manufacturing, found by its code, whose product has first-level components
    // and which has no dossier of an earlier step.
    const int wip = conn.scalar(QStringLiteral("SELECT MIN(w.ID) FROM WIP_Main w JOIN inv_items i ON i.ID = w.INV_ITEM_ID "
                                               "WHERE w.CUR_State IN ('5', '6', '7', '8', '9') AND COALESCE(w.WIP_CODE, '') <> '' "
                                               "AND EXISTS (SELECT 1 FROM BOM_BILL_OF_MATERIALS_PDT b WHERE b.PARENT = i.BOM_ID "
                                               "AND b.Ptype = 1) AND NOT EXISTS (SELECT 1 FROM PdtDocumentMain m WHERE m.WipID = w.ID)"))
                          .toInt();
    // MIN over no rows is null, which toInt turns into 0, so a database without a suitable order
    // ends the step here.
    if (wip <= 0)
        return;
    const DemoDays days(conn);
    QuietOperator quiet;
    TdmUpdata dm(quiet, QDir::tempPath());
    AttachDemoModule(dm, conn, days.at(0, 15));
    dm.LoadSysParams();
    SignInDemoPlanner(dm.GlobalParams());
    quality::DossierService s(dm);
    db::Connection& c = dm.Data_01();
    const QString code = c.scalar(QStringLiteral("SELECT WIP_CODE FROM WIP_Main WHERE ID = ?"), {wip}).toString().trimmed();
    // Each unit: its target state ("" still being entered).
    const char* const states[] = {"", "2", "3", "5", "5", "6", "6"};
    QList<int> archived;
    int unit = 0;
    // Units 1 to 7 run through the table in order: 1 stays in entry, 2 is submitted, 3 is passed,
    // 4 and 5 are archived, 6 is returned straight after submission, 7 is returned after it was
    // passed.
    for (const char* target : states) {
        ++unit;
        const int id = s.Create(wip);
        // A dossier that cannot be created ends the whole step, so neither repairs nor visits are
        // written.
        if (id <= 0)
            return;
        // For unit 3 of an order WO-1 this gives WO-1-S003. Taking the rightmost 50 characters
        // cuts a long order code at its front, so the unit number that tells the serials apart
        // survives.
        const QString serial = QStringLiteral("%1-S%2").arg(code).arg(unit, 3, 10, QLatin1Char('0')).right(50);
        s.SaveHeader(id, {{QStringLiteral("PdtSN"), serial}, {QStringLiteral("PdtBodyCode"), QStringLiteral("B%1").arg(unit, 5, 10, QLatin1Char('0'))},
                          {QStringLiteral("PdtVersion"), QStringLiteral("V2.1")}, {QStringLiteral("PdtLanguege"), QStringLiteral("中文")}});
        // Every component gets a serial of its own.
        db::Query lines = c.query(QStringLiteral("SELECT ID, ItemCode FROM PdtDocumentDetail WHERE MainID = ? ORDER BY ID"), {id});
        // The component rows are read to the end before the first one is saved, so no save happens
        // while the result is still being stepped through.
        QList<QPair<int, QString>> parts;
        while (lines.next())
            parts.append({lines.value(0).toInt(), lines.value(1).toString().trimmed()});
        for (const auto& [line, item] : parts)
            s.SaveComponent(line, {{QStringLiteral("ItemSN"), QStringLiteral("%1-%2").arg(item).arg(unit, 4, 10, QLatin1Char('0')).right(50)}});
        const QString to = QString::fromLatin1(target);
        if (to.isEmpty())
            continue;
        // Stops for target 2, where submission is the last step, and also when the submission is
        // refused: passing or returning needs a submitted dossier.
        if (!s.Submit(id).done || to == QLatin1String("2"))
            continue;
        // Two units share target 6, so the unit number separates them. Unit 6 goes back from state
        // 2, before any pass; unit 7 falls through, is passed below and goes back from state 3.
        if (to == QLatin1String("6") && unit == 6) {
            s.Return(id, QStringLiteral("2"), QStringLiteral("外壳划伤"));
            continue;
        }
        s.Pass(id, QStringLiteral("外观、功能检验合格"));
        if (to == QLatin1String("6")) {
            s.Return(id, QStringLiteral("3"), QStringLiteral("铭牌缺失"));
            continue;
        }
        // Unit 3 has target 3 and matches neither branch, so it rests after the pass, waiting for
        // archiving.
        if (to == QLatin1String("5")) {
            s.Archive(id, QStringLiteral("资料齐全，存档"));
            archived << id;
        }
    }
    // Without a unit sent to archiving there is nothing to attach a repair to. Both repairs go to
    // the same unit, the first one found, which is unit 4 when all its steps are reached.
    if (!archived.isEmpty()) {
        s.AddRepair(archived.first(), {{QStringLiteral("TroubleInfo"), QStringLiteral("运行时有异响")},
                                       {QStringLiteral("TroubleReason"), QStringLiteral("轴承润滑不足")},
                                       {QStringLiteral("RepairInfo"), QStringLiteral("更换轴承并加注润滑脂")},
                                       {QStringLiteral("WorkAgain"), QStringLiteral("Y")},
                                       {QStringLiteral("Repairdate"), days.at(-3, 0)},
                                       {QStringLiteral("GoodRepairDays"), 90},
                                       {QStringLiteral("CstName"), QStringLiteral("华东机电有限公司")},
                                       {QStringLiteral("CstCountry"), QStringLiteral("中国")},
                                       {QStringLiteral("CstProvince"), QStringLiteral("江苏")}});
        // The second repair leaves out the cause, the warranty days and the customer, so the unit
        // shows a sparsely filled record beside a full one.
        s.AddRepair(archived.first(), {{QStringLiteral("TroubleInfo"), QStringLiteral("启动困难")},
                                       {QStringLiteral("RepairInfo"), QStringLiteral("调整电容")},
                                       {QStringLiteral("WorkAgain"), QStringLiteral("Y")},
                                       {QStringLiteral("Repairdate"), days.at(-1, 0)}});
    }
    // The day is an offset from the demo day, so -20 is twenty days before it. The first two rows
    // repeat one customer with different dates and remarks, giving that customer a history of two
    // visits.
    const struct {
        const char *country, *province, *name, *addr, *contact, *info;
        int day;
    } visits[] = {
        {"中国", "江苏", "华东机电有限公司", "苏州工业园区星湖街88号", "陈工", "设备运行稳定", -20},
        {"中国", "江苏", "华东机电有限公司", "苏州工业园区星湖街88号", "陈工", "希望缩短交货期", -5},
        {"中国", "广东", "南方泵业股份公司", "佛山市顺德区容桂大道12号", "李经理", "建议增加变频型号", -10},
    };
    for (const auto& v : visits)
        s.AddVisit({{QStringLiteral("CstCountry"), QString::fromUtf8(v.country)}, {QStringLiteral("CstProvince"), QString::fromUtf8(v.province)},
                    {QStringLiteral("CstName"), QString::fromUtf8(v.name)}, {QStringLiteral("CstAddr"), QString::fromUtf8(v.addr)},
                    {QStringLiteral("ContactName"), QString::fromUtf8(v.contact)}, {QStringLiteral("NormalInfo"), QString::fromUtf8(v.info)},
                    {QStringLiteral("VisitDate"), days.at(v.day, 0)}});
}

} // namespace tarn
