#include "DemoCompletion.h"
#include "DemoDay.h"
#include "DemoModule.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "production/completion/Completion.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QDir>
#include <cmath>

namespace tarn {

namespace {
const char* const CompletionDemoComment = "按图加工";
}

void AddDemoCompletion(db::Connection& conn)
{
    // Other steps write records of their own; this step's carry its comment.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_TECH_OPOR_Detail WHERE checkComment = ?"), {QString::fromUtf8(CompletionDemoComment)})
            .toInt()
        > 0)
        return;
    const DemoDays days(conn);
    QuietOperator quiet;
    TdmUpdata dm(quiet, QDir::tempPath());
    AttachDemoModule(dm, conn, days.at(0, 15));
    dm.LoadSysParams();
    TGlobalParams& gp = dm.GlobalParams();
    SignInDemoPlanner(gp);
    gp.SetCanAdd(true);
    db::Connection& c = dm.Data_01();
    production::Completion completion(dm);

    // The tickets of the earlier steps carry no standard minutes; without them no hours are worked.
    c.exec(QStringLiteral("UPDATE WIP_TECH_OPOR SET SingleNeedMinite = 6, TechFlowMinite = 15 WHERE COALESCE(SingleNeedMinite, 0) = 0 "
                          "AND COALESCE(TechFlowMinite, 0) = 0 AND (HasChanged IS NULL OR HasChanged = 'N')"));

    QList<QVariantMap> shopWorkers;
    {
        db::Query q = c.query(QStringLiteral("SELECT id, CODE, NAME FROM WIP_EQUIPMENT_OPERATOR WHERE Use_State = 'INUSE' ORDER BY CODE"));
        while (q.next() && shopWorkers.size() < 2)
            shopWorkers << QVariantMap{{QStringLiteral("id"), q.value(0)}, {QStringLiteral("code"), q.value(1)},
                                       {QStringLiteral("name"), q.value(2)}};
    }

    // Half of what each line may process, passed; two lines submitted, the next left as a draft.
    int posted = 0, drafts = 0;
    for (const QVariantMap& line : completion.ListTicketLines({})) {
        if (posted >= 2 && drafts >= 1)
            break;
        const double canDo = std::min(line.value(QStringLiteral("candoqty")).toDouble(),
                                      line.value(QStringLiteral("qty_actual_schedule")).toDouble());
        if (canDo < 1)
            continue;
        // The first working operator of the machine did the work, with the second if there is one;
        // lines of machines without operators are worked by the shop's first ones.
        QList<QVariantMap> workers = completion.Operators(line.value(QStringLiteral("equipid")).toInt());
        if (workers.isEmpty())
            workers = shopWorkers;
        if (workers.isEmpty())
            continue;
        const int opor = line.value(QStringLiteral("id")).toInt();
        const int id = completion.NewRecord(opor);
        if (id <= 0)
            continue;
        const double qty = std::max(1.0, std::floor(canDo / 2));
        const QVariantMap& worker = workers.first();
        completion.SaveRecord({{QStringLiteral("id"), id},
                               {QStringLiteral("operatormancode"), worker.value(QStringLiteral("code"))},
                               {QStringLiteral("operatormanname"), worker.value(QStringLiteral("name"))},
                               {QStringLiteral("op_id"), worker.value(QStringLiteral("id"))},
                               {QStringLiteral("actfinishqty"), qty},
                               {QStringLiteral("qty_check_passed"), qty},
                               {QStringLiteral("checkcomment"), QString::fromUtf8(CompletionDemoComment)}});
        for (const QVariantMap& w : workers.mid(0, 2))
            completion.AddWorker(id, w.value(QStringLiteral("id")).toInt(), w.value(QStringLiteral("code")).toString(),
                                 w.value(QStringLiteral("name")).toString());
        if (posted >= 2) {
            ++drafts;
            continue;
        }
        if (completion.SubmitLine(opor, {}) != production::Completion::Submit::Posted) {
            completion.DeleteRecord(id);
            continue;
        }
        if (++posted == 1) {
            // Process inspection passed the first submitted record.
            c.exec(QStringLiteral("UPDATE WIP_TECH_OPOR_Detail SET HaveChecked = 'Y', Pass_RESULT = 'PASS', checkManName = '李检', "
                                  "QTY_SEND_CHECK = ActFinishQty WHERE id = ?"),
                   {id});
            // Its one reading, taken by the completion inspection (the inspection query shows it).
            const QVariant spec = c.scalar(QStringLiteral("SELECT MIN(s.id) FROM WIP_TECH_OPOR_Detail d "
                                                          "JOIN WIP_LINES l ON l.id = d.WIP_LINE_ID "
                                                          "JOIN BOM_PDT_items_Technics_special s ON s.Technics_ID = l.PdtTechID "
                                                          "WHERE d.id = ?"),
                                           {id});
            c.exec(QStringLiteral("INSERT INTO WipLineTechChkValues (id, OPOR_Detail_ID, Tech_spec_ID, chkDate, X1, XmaxVal, "
                                  "XminVal, Xsum, chkNum, askChkNum) VALUES (?, ?, ?, ?, 20.01, 20.01, 20.01, 20.01, 1, 1)"),
                   {dm.GetNextID(QStringLiteral("WipLineTechChkValues"), QStringLiteral("id")), id, spec, days.at(0, 16)});
        }
    }
}

} // namespace tarn
