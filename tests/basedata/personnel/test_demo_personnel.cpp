// The demo company's personnel as `tarn_admin create-demo` adds it, on both databases: every
// code an employee carries is one of the HR departments or of its HR code list.
#include "DemoPersonnel.h"
#include "DmTest.h"

using namespace tarn;

namespace {

// Fills the tables once with AddDemoPersonnel and judges the result by SQL counts alone. Fixed
// totals come first, then searches for employees whose code has no matching row, which must find
// zero. A second call at the end must leave the number of employees as it was.
class DemoPersonnel : public test::DmTest {};

TEST_F(DemoPersonnel, EmployeesWithTheirDepartmentsAndCodeLists)
{
    AddDemoPersonnel(c());
    auto count = [&](const QString& sql) { return c().scalar(sql).toInt(); };
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HR_dept")), 7);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT typeID) FROM HR_TypeInfo")), 6);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HR_Personal")), 30);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HR_Personal WHERE Job_state = '2'")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HR_Personal p WHERE NOT EXISTS "
                                   "(SELECT 1 FROM HR_dept d WHERE d.CODE = p.Dept)")),
              0);
    // Each pair is a typeID and the HR_Personal column that draws on that list: {4, "Position"}
    // counts employees whose Position is no CODE of list 4. NULL and blank codes are skipped, as a
    // field may be left empty.
    for (const auto& [list, column] : {std::pair{1, "edu_level"}, std::pair{2, "SubDept"}, std::pair{3, "SubGroup"},
                                       std::pair{4, "Position"}, std::pair{5, "job_level"}, std::pair{6, "Dormitory"}})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HR_Personal p WHERE p.%1 IS NOT NULL AND p.%1 <> '' AND NOT EXISTS "
                                       "(SELECT 1 FROM HR_TypeInfo t WHERE t.typeID = %2 AND t.CODE = p.%1)")
                            .arg(QLatin1String(column))
                            .arg(list)),
                  0)
            << column;
    // The demo has thirty employees, so the next id must be 31; a lower one could collide with an
    // employee already stored.
    EXPECT_EQ(dm->GetNextID(QStringLiteral("HR_Personal"), QStringLiteral("id")), 31);

    AddDemoPersonnel(c()); // only once
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HR_Personal")), 30);
}

} // namespace
