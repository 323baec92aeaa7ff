// The demo's standard routings and constraints: topped up to three of each, built from the
// processes of their names (numbered, copied and costed as the window does it), only once.
#include "BaseCodesFixture.h"
#include "DemoStdRoutings.h"

using namespace tarn;

namespace {

using DemoStdRoutings = test::BaseCodesTest;

TEST_F(DemoStdRoutings, ThreeRoutingsAndThreeConstraintsFromTheProcessesOfTheirNames)
{
    TARN_REQUIRE_DB();
    // The drilling process costs 0.8 for 60 s; an outsourced 铣平面 is passed over.
    c().exec(QStringLiteral("INSERT INTO BAS_Technics (CODE, NAME, UNIT_NAME, QUANTITY, BASE_NUM, Man_PRICE, MAKE_PRICE, VendorID) "
                            "VALUES ('P1', '铣平面', 'SEC/PCS', 150, 1, 2, 1.2, 5), ('P2', '钻孔', 'SEC/PCS', 60, 1, 0.8, 0.4, 0), "
                            "('P3', '去毛刺', 'SEC/PCS', 40, 1, 0.4, 0.1, 0), ('P4', '终检', 'SEC/PCS', 120, 1, 1.5, 0.3, 0), "
                            "('P5', '包装', 'SEC/PCS', 60, 1, 0.5, 0.3, 0)"));
    c().exec(QStringLiteral("INSERT INTO TECH_TIE_ADD (ID, CODE, NAME, QUANTITY) VALUES (1, 'MJ-03', '壳体钻模', 2)"));
    AddDemoStdRoutings(c());
    EXPECT_EQ(rows(QStringLiteral("SELECT m.CODE, d.Serial_Num, d.CODE, d.QUANTITY, d.Man_PRICE FROM BAS_STD_Technics_Main m "
                                  "JOIN BAS_STD_Technics_DETAIL d ON d.Main_id = m.id ORDER BY m.CODE, d.Serial_Num")),
              QStringList({QStringLiteral("STD-BZ01/10/P4/120/1.5"), QStringLiteral("STD-BZ01/20/P5/60/0.5"),
                           QStringLiteral("STD-HJ01/10/P3/40/0.4"), QStringLiteral("STD-KT01/10/P2/90/1.2"),
                           QStringLiteral("STD-KT01/20/P3/40/0.4")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT CODE, QUANTITY FROM TECH_TIE_ADD ORDER BY CODE")),
              QStringList({QStringLiteral("MJ-03/2"), QStringLiteral("MJ-04/20"), QStringLiteral("RG-02/4")}));

    // Once only.
    AddDemoStdRoutings(c());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BAS_STD_Technics_Main")), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BAS_STD_Technics_DETAIL")), 5);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TECH_TIE_ADD")), 3);
}

} // namespace
