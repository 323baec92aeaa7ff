// Fixture of the item side-record tests: the units fixture's session (operator 7 with the edit
// right, session 3) and three items, two standard inspection characteristics and two
// warehouse operators besides an operator of another business type.
#pragma once
#include "BaseCodesFixture.h"

namespace tarn::test {

class ItemSideTest : public BaseCodesTest {
protected:
    static constexpr qint64 Bolt = 101;
    static constexpr qint64 Nut = 102;
    static constexpr qint64 Washer = 103;
    static constexpr int Keeper = 501;   // warehouse operator
    static constexpr int Keeper2 = 502;  // warehouse operator
    static constexpr int Clerk = 503;    // another business type

    void SetUp() override
    {
        BaseCodesTest::SetUp();
        if (IsSkipped())
            return;
        const QString item = QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, CHECK_LEVEL) VALUES (?, ?, ?, ?)");
        c().exec(item, {Bolt, QStringLiteral("B-01"), QStringLiteral("螺栓"), QStringLiteral("II")});
        c().exec(item, {Nut, QStringLiteral("N-01"), QStringLiteral("螺母"), QStringLiteral("III")});
        c().exec(item, {Washer, QStringLiteral("W-01"), QStringLiteral("垫圈"), QVariant()});
        const QString standard = QStringLiteral("INSERT INTO BAS_Check_special (CODE, NAME, TYPE, UNIT_NAME, STD_VALUE, "
                                                "LEFT_VALUE, RIGHT_VALUE) VALUES (?, ?, ?, ?, ?, ?, ?)");
        c().exec(standard, {QStringLiteral("L01"), QStringLiteral("长度"), 1, QStringLiteral("mm"), 20.0, -0.1, 0.2});
        c().exec(standard, {QStringLiteral("H01"), QStringLiteral("硬度"), 2, QStringLiteral("HRC"), 45.0, -2.0, 3.0});
        const QString detail = QStringLiteral("INSERT INTO Detail (ID, CODE, NAME, BUSINESS_TYPE) VALUES (?, ?, ?, ?)");
        c().exec(detail, {Keeper, QStringLiteral("K01"), QStringLiteral("王库管"), QStringLiteral("6")});
        c().exec(detail, {Keeper2, QStringLiteral("K02"), QStringLiteral("李库管"), QStringLiteral("6")});
        c().exec(detail, {Clerk, QStringLiteral("C01"), QStringLiteral("张文员"), QStringLiteral("1")});
    }
};

} // namespace tarn::test
