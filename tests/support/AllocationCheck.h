// Each item's allocation (inv_items.MRP_ALLOCATED_NUM) is a running figure that the postings
// raise and lower; nothing recomputes it. The check recomputes it from the rows that hold it and
// expects the stored figure to equal that, so a test that ends with it catches a need raised or
// released twice, or never. Every data test ends with it (DbTest::TearDown), on both databases;
// the program's own definition is AllocationMove's (src/shared/AllocationMove.h), which this
// recompute follows without calling it.
//
// The rows that hold an allocation, by their unissued need (NEED_QTY - QTY_ALLOTED, when positive):
// - a work order's component rows (WipComponentRows: any dept_id but -9, none included; not
//   closed) while the order is approved or firmed and not yet finished issuing (CUR_State '4' or '5');
// - a subcontract line's material rows (ScMaterialRows) while the line is open (CUR_STATE 'NEW').
#pragma once
#include <QHash>
#include <QSqlDatabase>
#include <functional>

namespace tarn::db {
class Connection;
}

namespace tarn::test {

// Whether the database has items whose allocation the check reads.
bool HoldsAllocations(const QSqlDatabase& db);
// Item id -> allocation recomputed from the rows that hold it (items holding nothing are absent).
QHash<int, double> AllocationsFromRows(const QSqlDatabase& db);
// EXPECTs, for every item, the stored allocation equal to the recomputed one (the failure names
// the item's code, the stored and the recomputed figure).
void ExpectAllocationsMatchRows(const QSqlDatabase& db);
void ExpectAllocationsMatchRows(db::Connection& conn);

// For a test whose fixture seeds bare figures (what "other orders" hold, with no rows behind
// them): the difference between each item's stored figure and its rows, taken after the bare
// writes, is expected unchanged at the end, so every raise and release of the flow matched its
// rows. Rows of an item that no longer exists count as a difference too (nothing to lower them).
// A baseline is only taken through Declare, which checks what came before it first: a seed
// helper called in the middle of a flow cannot take the flow's steps out of the check.
class AllocationBaseline {
public:
    // Checks the latest baseline unchanged (with none, each figure equal to its rows), runs
    // `bareWrites` (committed writes of the test or another client that move a figure or rows
    // apart) and takes the new baseline after them; it becomes the latest, which the test's end
    // check keeps. `conn` is the check's own connection, not the one the writes use.
    static AllocationBaseline Declare(db::Connection& conn, const std::function<void()>& bareWrites);
    // The check of what came before: the latest baseline unchanged, or the figures equal to the
    // rows when the test declared none.
    static void ExpectAsDeclared(db::Connection& conn);
    void ExpectUnchanged(db::Connection& conn) const;
    // Forget before each test.
    static void Forget();

private:
    explicit AllocationBaseline(db::Connection& conn);
    QHash<int, double> offset_;
};

} // namespace tarn::test
