// The purge after a work order's issue is ended or the order closed: a component row an older
// version stored without a department (dept_id null) is a work order's row, as the planning
// clean-up counts it, on both databases.
#include "DmTest.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

using namespace tarn;

namespace {

class OrphanWipRows : public test::DmTest {
protected:
    QString ids(const QString& table)
    {
        QStringList list;
        db::Query q = c().query(QStringLiteral("SELECT id FROM %1 ORDER BY id").arg(table));
        while (q.next())
            list << q.value(0).toString();
        return list.join(u',');
    }
};

// Order 1, closed, was issued 3 to a row without department: it keeps its history. Order 2,
// closed, never issued anything to its one such row: it goes, with the row. A row without
// department of an order that is gone goes too; a subcontract list with no work order stays.
TEST_F(OrphanWipRows, ARowWithoutDepartmentIsAWorkOrdersRow)
{
    TARN_REQUIRE_DB();
    c().exec(QStringLiteral("INSERT INTO WIP_Main (id, CUR_State, PLAN_POR) VALUES (1, '8', 3), (2, '8', 1)"));
    c().exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, dept_id, INV_ITEM_ID, NEED_QTY, QTY_ALLOTED) VALUES "
                            "(1, 1, 4, 1, 3, 0), (2, 1, NULL, 2, 3, 3), (3, 2, NULL, 1, 1, 0), (4, 9, NULL, 1, 1, 0), "
                            "(5, 9, -9, 1, 1, 0)"));
    dm->PurgeOrphanWipRows();
    EXPECT_EQ(ids(QStringLiteral("WIP_Main")), QStringLiteral("1"));
    EXPECT_EQ(ids(QStringLiteral("WIP_SubItems_ALL")), QStringLiteral("1,2,5"));
}

} // namespace
