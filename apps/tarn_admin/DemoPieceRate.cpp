#include "DemoPieceRate.h"
#include "DemoDay.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include <QList>
#include <QStringList>

namespace tarn {

namespace {

const char* const PieceRateDemoComment = "计件";

int NextPieceRateKey(db::Connection& conn, const char* table, const char* key)
{
    return conn.scalar(QStringLiteral("SELECT COALESCE(MAX(%1), 0) + 1 FROM %2").arg(QLatin1String(key), QLatin1String(table)))
        .toInt();
}

} // namespace

void AddDemoPieceRate(db::Connection& conn)
{
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_TECH_OPOR_Detail WHERE checkComment = ?"),
                    {QString::fromUtf8(PieceRateDemoComment)})
            .toInt()
        > 0)
        return;
    // Closed ticket lines on operation lines that match their item's routing, the oldest first:
    // a month of records belongs to work done, not to the open tickets still to report on.
    QList<QPair<int, int>> tickets;   // (ticket line, operation line)
    {
        db::Query q = conn.query(QStringLiteral(
            "SELECT t.id, l.ID FROM WIP_TECH_OPOR t JOIN WIP_LINES l ON l.ID = t.WIP_LINE_ID JOIN inv_items i ON i.id = l.INV_ITEM_ID "
            "WHERE EXISTS (SELECT 1 FROM BOM_PDT_items_Technics r WHERE r.BOM_PDT_ID = i.bom_id AND r.CODE = l.TechCODE "
            "AND r.SN_NUM = l.TECH_SN_NUM) AND t.HasChanged = 'Y' ORDER BY t.id"));
        while (q.next() && tickets.size() < 6)
            tickets << qMakePair(q.value(0).toInt(), q.value(1).toInt());
    }
    QStringList codes, names;
    {
        db::Query q = conn.query(QStringLiteral("SELECT CODE, NAME FROM WIP_EQUIPMENT_OPERATOR WHERE Use_State = 'INUSE' ORDER BY CODE"));
        while (q.next() && codes.size() < 4) {
            codes << q.value(0).toString();
            names << q.value(1).toString();
        }
    }
    if (tickets.isEmpty() || codes.isEmpty())
        return;
    const DemoDays days(conn);
    db::Transaction tx(conn);
    // The lines' allowed loss and compensation where the routing gave none, and a price.
    conn.exec(QStringLiteral("UPDATE WIP_LINES SET Scrap_Rate = COALESCE(Scrap_Rate, 2), Single_Compensate = COALESCE(Single_Compensate, 1.5), "
                             "TECH_UNIT_PRICE = COALESCE(TECH_UNIT_PRICE, 0.8) WHERE ID IN (SELECT WIP_LINE_ID FROM WIP_TECH_OPOR)"));

    // A repair order of the first line's product, worked on the same operation.
    const int firstLine = tickets.first().second;
    const int order = NextPieceRateKey(conn, "WIP_Main", "id");
    conn.exec(QStringLiteral("INSERT INTO WIP_Main (id, WIP_CODE, CUR_State, SOURCE_TYPE, INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, "
                             "SPECIFICATION, POR, PLAN_POR, DATE_PLAN_START, DATE_PLAN_END, EngComment) "
                             "SELECT ?, ?, '6', 'HAND', m.INV_ITEM_ID, m.INV_ITEN_CODE, m.INV_ITEM_NAME, m.SPECIFICATION, 5, 5, ?, ?, ? "
                             "FROM WIP_Main m JOIN WIP_LINES l ON l.MAIN_ID = m.id WHERE l.ID = ?"),
              {order, QStringLiteral("WX%1").arg(days.date(-5).toString(QStringLiteral("yyMMdd"))), days.at(-5, 8), days.at(-2, 17),
               QString::fromUtf8("返修：客户退回的不良品"), firstLine});
    const int repairLine = NextPieceRateKey(conn, "WIP_LINES", "ID");
    conn.exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, WIP_CODE, TechCODE, TechNAME, "
                             "TECH_SN_NUM, Equip_CODE, Equip_NAME, QTY_PLAN, TECH_UNIT_PRICE, Scrap_Rate, Single_Compensate, "
                             "DATE_PLAN_START, DATE_PLAN_END) SELECT ?, ?, INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, "
                             "(SELECT WIP_CODE FROM WIP_Main WHERE id = ?), TechCODE, TechNAME, TECH_SN_NUM, Equip_CODE, Equip_NAME, 5, "
                             "TECH_UNIT_PRICE, Scrap_Rate, Single_Compensate, ?, ? FROM WIP_LINES WHERE ID = ?"),
              {repairLine, order, order, days.at(-5, 8), days.at(-2, 17), firstLine});
    const int repairTicket = NextPieceRateKey(conn, "WIP_TECH_OPOR", "id");
    conn.exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR (id, WIP_ID, WIP_LINE_ID, QTY_PLAN, QTY_ACTUAL_Schedule) VALUES (?, ?, ?, 5, 5)"),
              {repairTicket, order, repairLine});
    tickets << qMakePair(repairTicket, repairLine);

    // A month of records: each working day two operators report on the lines in turn.
    int record = NextPieceRateKey(conn, "WIP_TECH_OPOR_Detail", "id");
    int n = 0;
    for (int d = -30; d <= -1; ++d) {
        if (days.date(d).dayOfWeek() == Qt::Sunday)
            continue;
        for (int k = 0; k < 2; ++k, ++n, ++record) {
            const QPair<int, int>& t = tickets.at(n % tickets.size());
            const int worker = n % codes.size();
            const double done = 20 + (n * 7) % 30;
            const double scrap = n % 5 == 0 ? 3 : (n % 3 == 0 ? 1 : 0);   // every fifth record loses more than allowed
            const double self = n % 7 == 0 ? 1 : 0;
            const QDateTime end = days.at(d, 11 + 4 * k, 30);
            conn.exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_Detail (id, TECH_OPOR_ID, WIP_LINE_ID, OperatorManCode, OperatorManName, "
                                     "ActFinishQty, QtyChkErrSelf, QTY_SEND_CHECK, QTY_CHECK_PASSED, QTY_CONCESSION, QtyChkErr, "
                                     "ScrapNum, ReclaimNum, UNIT_PRICE, ActUsedHour, ActStart_time, ActEnd_time, CREATION_DATE, "
                                     "checkComment, HasChanged) SELECT ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, "
                                     "COALESCE(TECH_UNIT_PRICE, 0.8) * ?, 3, ?, ?, ?, ?, 'Y' FROM WIP_LINES WHERE ID = ?"),
                      {record, t.first, t.second, codes.at(worker), names.at(worker), done, self, done - self,
                       done - self - scrap - (n % 4 == 0 ? 1 : 0), n % 4 == 0 ? 1 : 0, scrap,
                       n % 9 == 0 ? 1.1 : 1.0,   // a few paid above the line's current price
                       end.addSecs(-3 * 3600), end, end, QString::fromUtf8(PieceRateDemoComment), t.second});
        }
    }
    tx.commit();
}

} // namespace tarn
