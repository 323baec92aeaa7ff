/*
 * Registers two offcuts, links each to a made item, and gives up to four finished work orders the
 * weights and by-products that go with them. The ids returned by the register tie items and orders
 * to their offcut. The order matters: the closing intake and disposal come after the weights are
 * on the orders. The step works as operator 4, and rows in ReMTrans show that it has run.
 */
#include "DemoOffcuts.h"
#include "DemoDay.h"
#include "DemoModule.h"
#include "inventory/offcuts/OffcutRegister.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QDir>

namespace tarn {

void AddDemoOffcuts(db::Connection& conn)
{
    // Any row counts, whichever offcut it belongs to. The date update at the very end relies on
    // the table being empty at this point.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM ReMTrans")).toInt() > 0)
        return;
    const DemoDays days(conn);
    DemoYesOperator yes;
    TdmUpdata dm(yes, QDir::tempPath());
    AttachDemoModule(dm, conn, days.at(0, 10));
    dm.LoadSysParams();
    // Replaces operator 1, under whom the module was attached; the name is looked up to match the
    // id.
    dm.GlobalParams().SetUserID(4);
    dm.GlobalParams().SetUserName(dm.Data_01().scalar(QStringLiteral("SELECT NAME FROM Detail WHERE ID = 4")).toString());
    dm.GlobalParams().SetCanEdit(true);
    db::Connection& c = dm.Data_01();
    inventory::OffcutRegister reg(dm);

    // Two offcuts, each named by the first made item that has none yet.
    const struct { const char* code; const char* name; const char* place; } offcuts[] = {
        {"RM01", "钢屑", "废料库A区"}, {"RM02", "铝屑", "废料库B区"}};
    // Keeps the order of `offcuts`, so that the same index gives an offcut's id here and its code
    // there.
    QList<int> ids;
    for (const auto& o : offcuts) {
        const int id = reg.Add();
        reg.Save(id, QString::fromLatin1(o.code), QString::fromUtf8(o.name), QStringLiteral("KG"), QString::fromUtf8(o.place));
        ids << id;
        // The first pass gives its item a RemainderId, so the second pass finds the next one: with
        // made items 5, 8 and 12, RM01 goes to 5 and RM02 to 8. When no item is left, MIN yields
        // NULL and no row changes.
        c.exec(QStringLiteral("UPDATE inv_items SET RemainderId = ?, RemainderCode = ?, RemainderUnit = 'KG' WHERE ID = (SELECT "
                              "MIN(ID) FROM inv_items WHERE ITEM_SOURCE_TYPE = 'WIP' AND COALESCE(RemainderId, 0) = 0)"),
               {id, QString::fromLatin1(o.code)});
    }

    // Completed orders yield offcuts: expected and collected weights on the order, its
    // operations and their completion records (one operator short of the target).
    db::DataSet orders;
    orders.load(c, QStringLiteral("SELECT ID FROM WIP_Main WHERE CUR_State IN ('7', '8') ORDER BY ID"));
    for (int r = 0; r < orders.rowCount() && r < 4; ++r) {
        const int wip = orders.value(r, QStringLiteral("ID")).toInt();
        // Orders alternate between the two offcuts: the first and third yield RM01, the second and
        // fourth RM02.
        const int offcut = ids.value(r % 2);
        // Expected weights are 12.5, 15, 17.5 and 20. The collected ones come to 97 percent, for
        // instance 12.125 of 12.5, except on the second order, which falls clearly short with 13.2
        // of 15.
        const double ask = 12.5 + 2.5 * r, act = r == 1 ? ask * 0.88 : ask * 0.97;
        // Nothing has been taken in yet, so both intake totals start at 0. COALESCE keeps a
        // receipt date the order already has; otherwise the first order gets three days before the
        // demo's day and the fourth the day itself.
        c.exec(QStringLiteral("UPDATE WIP_Main SET RemainderId = ?, RemainderCode = ?, RemainderUnit = 'KG', RemderAsk = ?, RemderAct = "
                              "?, RemderInTatal = 0, RemderInInv = 0, POR_RECEIVE_Time = COALESCE(POR_RECEIVE_Time, ?), "
                              "POR_RECEIVE_DATE = COALESCE(POR_RECEIVE_DATE, ?) WHERE ID = ?"),
               {offcut, QString::fromLatin1(offcuts[r % 2].code), ask, act, days.at(-3 + r, 16), days.at(-3 + r, 16), wip});
        // Every operation of the order carries the order's whole expected and collected weight,
        // not a share of it.
        c.exec(QStringLiteral("UPDATE WIP_LINES SET TechWeight = ?, SingleRemder = ?, RemderAsk = ?, RemderAct = ? WHERE MAIN_ID = ?"),
               {ask * 4, ask / 10, ask, act, wip});
        c.exec(QStringLiteral("UPDATE WIP_TECH_OPOR_Detail SET RemderAsk = ?, RemderAct = ? WHERE WIP_LINE_ID IN (SELECT id FROM "
                              "WIP_LINES WHERE MAIN_ID = ?)"),
               {ask, act, wip});
        // An order without completion records gets two on its first operation, one operator short;
        // submitted and passed, as the order took its pieces in.
        const QVariant first = c.scalar(QStringLiteral("SELECT MIN(id) FROM WIP_LINES WHERE MAIN_ID = ?"), {wip});
        // `first` is null for an order without operations, which then gets no completion records.
        if (!first.isNull()
            && c.scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_TECH_OPOR_Detail WHERE WIP_LINE_ID = ?"), {first}).toInt() == 0) {
            // Each operator is asked for half the weight: on the first order 6.25 each, of which
            // 6.0625 and 5.375 are collected. These rows are inserted after the update above,
            // which would otherwise overwrite them with the order's totals.
            const struct { const char* code; const char* name; double share; } people[] = {{"E001", "张三", 0.97}, {"E002", "李四", 0.86}};
            for (const auto& p : people)
                c.exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_Detail (id, WIP_LINE_ID, OperatorManCode, OperatorManName, ActFinishQty, "
                                      "QTY_SEND_CHECK, QTY_CHECK_PASSED, HasChanged, ActUsedHour, RemderAsk, RemderAct, CREATION_DATE) "
                                      "VALUES (?, ?, ?, ?, 20, 20, 20, 'Y', 6, ?, ?, ?)"),
                       {dm.GetNextID(QStringLiteral("WIP_TECH_OPOR_Detail"), QStringLiteral("id")), first, QString::fromLatin1(p.code),
                        QString::fromUtf8(p.name), ask / 2, ask / 2 * p.share, days.at(-4 + r, 15)});
        }
        // By-products of the order still to take into stock.
        if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_Remaining_Items_ALL WHERE WIP_ID = ?"), {wip}).toInt() == 0)
            c.exec(QStringLiteral("INSERT INTO WIP_Remaining_Items_ALL (id, WIP_ID, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, UNIT_CODE, "
                                  "STD_QTY, ACCEPT_QTY, CLOSEFLAG) SELECT ?, ?, ID, CODE, NAME, UNIT_OF_ISSUE, ?, 0, 'N' FROM inv_items "
                                  "WHERE ID = (SELECT MIN(ID) FROM inv_items WHERE ITEM_SOURCE_TYPE = 'PO')"),
                   {dm.GetNextID(QStringLiteral("WIP_Remaining_Items_ALL"), QStringLiteral("id")), wip, 2 + r});
    }

    // The first offcut's collected weights partly taken in, and some of it sold.
    double rest = 0;
    // With at least three finished orders the first offcut has 12.125 + 16.975 = 29.1 collected,
    // so taking in 10 leaves a part open. `rest` is there for the call and is not used afterwards.
    reg.AutoSplit(ids.value(0), QStringLiteral("10"), rest);
    reg.CreateRecords(ids.value(0));
    reg.Dispose(ids.value(0), 4, 26);
    // Needs no WHERE, because the guard at the top made sure that the table held no rows before
    // this step.
    c.exec(QStringLiteral("UPDATE ReMTrans SET CREATION_DATE = ?"), {days.at(-1, 15)});
}

} // namespace tarn
