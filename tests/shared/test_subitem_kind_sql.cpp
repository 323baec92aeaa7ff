// The two kinds of WIP_SubItems_ALL rows on both databases: a work order's components (any
// department, a mark, or none stored) and a subcontract line's materials (-9), with and without
// a table alias.
#include "DmTest.h"
#include "platform/db/Query.h"
#include "shared/SubItemKinds.h"

using namespace tarn;

namespace {

class SubItemKindSql : public test::DmTest {};

TEST_F(SubItemKindSql, EachKindTakesItsOwnRowsAndEitherTakesAll)
{
    TARN_REQUIRE_DB();
    c().exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, dept_id) VALUES "
                            "(1, 7, 3), (2, 7, NULL), (3, 7, -3), (4, 7, -9), (5, 7, 0)"));
    const auto ids = [&](const QString& sql) {
        QStringList out;
        db::Query q = c().query(sql);
        while (q.next())
            out << q.value(0).toString();
        return out.join(u',');
    };
    const struct { const char* name; QString bare; QString aliased; const char* rows; } cases[] = {
        {"work order", WipComponentRows(), WipComponentRows("s"), "1,2,3,5"},
        {"subcontract line", ScMaterialRows(), ScMaterialRows("s"), "4"},
        {"either", EitherSubItemRows(), EitherSubItemRows("s"), "1,2,3,4,5"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(ids(QStringLiteral("SELECT id FROM WIP_SubItems_ALL WHERE ") + k.bare + QStringLiteral(" ORDER BY id")),
                  QString::fromLatin1(k.rows));
        EXPECT_EQ(ids(QStringLiteral("SELECT s.id FROM WIP_SubItems_ALL s WHERE ") + k.aliased
                      + QStringLiteral(" ORDER BY s.id")),
                  QString::fromLatin1(k.rows));
    }
}

} // namespace
