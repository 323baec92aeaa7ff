// The planning data module: created by the main window after the login, reached through
// TdmUpdata::Mrp(). It reads the runs, the item master, the working calendars and a node's
// routing for the planning forms, and keeps the MRP form's one-client lock (Tarnsys_state row
// 3201) and the order-management plan's waiting flag (row 3202).
//
// Every reading and lock operation takes the connection it works on: the MRP run works on the
// worker connection of its long run.
#pragma once
#include "platform/db/DataSet.h"
#include <QDateTime>
#include <QString>

namespace tarn {

class TdmUpdata;
namespace db { class Connection; }

class Tdm_MRP {
public:
    static constexpr int LockState = 3201;       // 8 free, 1 taken
    static constexpr int PendingPlanState = 3202; // 1 an order-management plan waits, 0 done
    static constexpr int LockFree = 8;
    static constexpr int LockTaken = 1;

    explicit Tdm_MRP(TdmUpdata& dm);
    Tdm_MRP(const Tdm_MRP&) = delete;
    Tdm_MRP& operator=(const Tdm_MRP&) = delete;

    // Every run ordered by ID; the last row is the latest run. Its row, -1 without runs.
    db::DataSet qryMrpMain;
    int OpenMrpMain(db::Connection& conn);
    // The item master (every inv_items row).
    db::DataSet qryItem;
    void OpenItems(db::Connection& conn);
    // The shifts of one calendar ordered by sequence, then by start descending.
    db::DataSet qryCanlanda_Detail;
    void OpenCalendarShifts(db::Connection& conn, int calendarId);
    // The routing of a product node ordered by its sequence.
    db::DataSet qryTech;
    void OpenTech(db::Connection& conn, int pdtId);

    // Purchase quotas with the vendor's item data: every inv_items_allot row that has a
    // VENDOR_items row of its vendor and item, with the vendor's code, name and END_DATE, the
    // minimum lot, pack size, usable level, price breaks and the item's lead time and vendor
    // unit; ordered by item, then proportion descending.
    db::DataSet qryItemAllot;
    void OpenItemAllot(db::Connection& conn);
    // Purchases of the last 60 days by the server's clock (order headers confirmed since):
    // per item (ITEM_ID, QTY) and per item and vendor code upper-cased (ITEM_ID, VENDOR_CODE, QTY).
    db::DataSet qry_PO_before;
    db::DataSet qry_PO_VEN_bef;
    void OpenPoHistory(db::Connection& conn);
    // The same of subcontract orders.
    db::DataSet qry_sc_before;
    db::DataSet qry_sc_ven_bef;
    void OpenScHistory(db::Connection& conn);
    // The history statement over an order table pair (PO_... or SC_...), per item or per item
    // and vendor.
    static QString HistorySql(db::Connection& conn, const QString& headerTable, const QString& lineTable, bool byVendor);

    // --- The MRP form's lock ------------------------------------------------------------------
    // Takes row 3201 for this computer with the server time, in one conditional statement:
    // when it is free, or held since at least a day before the session time (a client that
    // ended without closing the form). Of two clients at once exactly one takes it. false when
    // refused; `holder` then names the computer that holds it.
    bool TakeLock(db::Connection& conn, QString* holder = nullptr);
    // Frees row 3201 when this computer holds it; true when it did.
    bool FreeLock(db::Connection& conn);
    // The run is finished: no order-management plan waits any more (row 3202 := 0).
    void RunFinished(db::Connection& conn);
    // The refusal shown when another computer (or this one after a crash) holds the lock.
    QString LockRefusalText(const QString& holder) const;
    // The name this computer takes the lock with.
    QString ComputerName() const;

private:
    TdmUpdata& dm_;
};

} // namespace tarn
