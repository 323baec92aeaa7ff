#include "AllocationCheck.h"
#include "platform/db/Connection.h"
#include "shared/SubItemKinds.h"
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <cmath>
#include <optional>
#include <utility>
#include <gtest/gtest.h>

namespace tarn::test {

namespace {

// Recomputed here on its own, not through the program's mover, so that the check does not
// restate what it checks; it follows the same definition (AllocationCheck.h).
// The two kinds of rows through the program's own fragments: the kind is one definition.
QString WorkOrdersHold()
{
    return QStringLiteral("SELECT s.INV_ITEM_ID, SUM(COALESCE(s.NEED_QTY, 0) - COALESCE(s.QTY_ALLOTED, 0)) FROM WIP_SubItems_ALL s "
                          "JOIN WIP_Main w ON w.id = s.WIP_ID WHERE ")
           + WipComponentRows("s")
           + QStringLiteral(" AND w.CUR_State IN ('4', '5') AND COALESCE(s.CLOSEFLAG, 'N') <> 'Y' "
                            "AND COALESCE(s.NEED_QTY, 0) > COALESCE(s.QTY_ALLOTED, 0) GROUP BY s.INV_ITEM_ID");
}
QString ScLinesHold()
{
    return QStringLiteral("SELECT s.INV_ITEM_ID, SUM(COALESCE(s.NEED_QTY, 0) - COALESCE(s.QTY_ALLOTED, 0)) FROM WIP_SubItems_ALL s "
                          "JOIN SC_LINE_ALL l ON l.id = s.WIP_ID WHERE ")
           + ScMaterialRows("s")
           + QStringLiteral(" AND COALESCE(l.CUR_STATE, 'NEW') = 'NEW' AND COALESCE(s.NEED_QTY, 0) > COALESCE(s.QTY_ALLOTED, 0) "
                            "GROUP BY s.INV_ITEM_ID");
}

bool HasTable(const QSqlDatabase& db, const QString& table)
{
    for (const QString& t : db.tables())
        if (t.compare(table, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

QHash<int, double> AllocationsFromRows(const QSqlDatabase& db)
{
    // A test program whose modules make no such rows holds nothing there.
    QHash<int, double> held;
    if (!HasTable(db, QStringLiteral("WIP_SubItems_ALL")))
        return held;
    QStringList parts;
    if (HasTable(db, QStringLiteral("WIP_Main")))
        parts << WorkOrdersHold();
    if (HasTable(db, QStringLiteral("SC_LINE_ALL")))
        parts << ScLinesHold();
    for (const QString& part : parts) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(part)) {
            ADD_FAILURE() << "allocation rows: " << q.lastError().text().toStdString();
            return held;
        }
        while (q.next())
            held[q.value(0).toInt()] += q.value(1).toDouble();
    }
    return held;
}

bool HoldsAllocations(const QSqlDatabase& db)
{
    return HasTable(db, QStringLiteral("inv_items"));
}

void ExpectAllocationsMatchRows(const QSqlDatabase& db)
{
    const QHash<int, double> held = AllocationsFromRows(db);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT ID, CODE, COALESCE(MRP_ALLOCATED_NUM, 0) FROM inv_items ORDER BY ID"))) {
        ADD_FAILURE() << "inv_items: " << q.lastError().text().toStdString();
        return;
    }
    while (q.next()) {
        const int id = q.value(0).toInt();
        const double stored = q.value(2).toDouble();
        const double rows = held.value(id, 0.0);
        EXPECT_LT(std::fabs(stored - rows), 1e-6)
            << "item " << q.value(1).toString().trimmed().toStdString() << " (" << id << "): stored allocation " << stored
            << ", its open rows hold " << rows;
    }
    // Rows of an item that no longer exists hold what nobody can see.
    for (auto it = held.cbegin(); it != held.cend(); ++it) {
        QSqlQuery exists(db);
        exists.prepare(QStringLiteral("SELECT COUNT(*) FROM inv_items WHERE ID = ?"));
        exists.addBindValue(it.key());
        if (exists.exec() && exists.next() && exists.value(0).toInt() == 0)
            ADD_FAILURE() << "open rows hold " << it.value() << " of item id " << it.key() << ", which does not exist";
    }
}

void ExpectAllocationsMatchRows(db::Connection& conn)
{
    ExpectAllocationsMatchRows(conn.qdb());
}

namespace {

// Item id -> stored figure less what its rows hold, with the item's code; rows of an item that
// no longer exists stand under their id with no code, their figure taken as nothing.
QHash<int, std::pair<QString, double>> AllocationOffsets(const QSqlDatabase& db)
{
    QHash<int, double> held = AllocationsFromRows(db);
    QHash<int, std::pair<QString, double>> out;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT ID, CODE, COALESCE(MRP_ALLOCATED_NUM, 0) FROM inv_items"))) {
        ADD_FAILURE() << "inv_items: " << q.lastError().text().toStdString();
        return out;
    }
    while (q.next()) {
        const int id = q.value(0).toInt();
        out.insert(id, {q.value(1).toString().trimmed(), q.value(2).toDouble() - held.take(id)});
    }
    for (auto it = held.cbegin(); it != held.cend(); ++it)
        out.insert(it.key(), {QStringLiteral("(no such item)"), -it.value()});
    return out;
}

std::optional<AllocationBaseline>& LatestTaken()
{
    static std::optional<AllocationBaseline> latest;
    return latest;
}

} // namespace

AllocationBaseline::AllocationBaseline(db::Connection& conn)
{
    const auto offsets = AllocationOffsets(conn.qdb());
    for (auto it = offsets.cbegin(); it != offsets.cend(); ++it)
        offset_.insert(it.key(), it.value().second);
}

AllocationBaseline AllocationBaseline::Declare(db::Connection& conn, const std::function<void()>& bareWrites)
{
    // A seed helper called among the bare writes of another declaration is part of them.
    static int declaring = 0;
    if (declaring > 0) {
        if (bareWrites)
            bareWrites();
        return LatestTaken() ? *LatestTaken() : AllocationBaseline(conn);
    }
    {
        SCOPED_TRACE("what came before the baseline declared here");
        ExpectAsDeclared(conn);
    }
    ++declaring;
    try {
        if (bareWrites)
            bareWrites();
    } catch (...) {
        --declaring;
        throw;
    }
    --declaring;
    LatestTaken() = AllocationBaseline(conn);
    return *LatestTaken();
}

void AllocationBaseline::ExpectAsDeclared(db::Connection& conn)
{
    if (LatestTaken())
        LatestTaken()->ExpectUnchanged(conn);
    else
        ExpectAllocationsMatchRows(conn);
}

void AllocationBaseline::Forget()
{
    LatestTaken().reset();
}

void AllocationBaseline::ExpectUnchanged(db::Connection& conn) const
{
    // An item deleted since with no rows left holding it is not compared: its figure went with it.
    const auto offsets = AllocationOffsets(conn.qdb());
    for (auto it = offsets.cbegin(); it != offsets.cend(); ++it) {
        const double was = offset_.value(it.key(), 0.0);
        EXPECT_LT(std::fabs(it.value().second - was), 1e-6)
            << "item " << it.value().first.toStdString() << " (" << it.key() << "): stored allocation less what its open rows "
            << "hold was " << was << ", is " << it.value().second;
    }
}

} // namespace tarn::test
