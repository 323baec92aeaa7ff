// Fixture of the item master tests: the units fixture's session (operator 7 with the edit right,
// session 3), the three-label code rule X 1, Y 1, Z 2 with three-digit numbers, and the category
// tree A_Steel / B_Sheet / 03_Cold (with a second third-level category 04_Hot) beside
// C_Parts / D_Bolts / 05_Hex; the unit types "数量" (PCS 1, BOX 10) and "重量" (KG 1).
#pragma once
#include "BaseCodesFixture.h"
#include "shared/TGlobalParams.h"

namespace tarn::test {

class ItemMasterTest : public BaseCodesTest {
protected:
    static constexpr int Steel = 1, Sheet = 2, Cold = 3, Hot = 4, Parts = 5, Bolts = 6, Hex = 7;

    void SetUp() override
    {
        BaseCodesTest::SetUp();
        if (IsSkipped())
            return;
        TGlobalParams& gp = dm->GlobalParams();
        gp.SetSys103027On(false); // mode "C"
        gp.SetSys103027Text(1);
        gp.SetSys103028(1);
        gp.SetSys103029(2);
        gp.SetSys103031(3);
        category(Steel, 0, QStringLiteral("A_Steel"));
        category(Sheet, Steel, QStringLiteral("B_Sheet"));
        category(Cold, Sheet, QStringLiteral("03_Cold"));
        category(Hot, Sheet, QStringLiteral("04_Hot"));
        category(Parts, 0, QStringLiteral("C_Parts"));
        category(Bolts, Parts, QStringLiteral("D_Bolts"));
        category(Hex, Bolts, QStringLiteral("05_Hex"));
        c().exec(QStringLiteral("INSERT INTO BAS_UNIT_TYPE (ID, NAME) VALUES (1, '数量'), (8, '重量')"));
        c().exec(QStringLiteral("INSERT INTO BAS_UNIT_DETAIL (Main_ID, TYPE_NAME, NAME, CHANGE_NUM) VALUES "
                                "(1, '数量', 'PCS', 1), (1, '数量', 'BOX', 10), (8, '重量', 'KG', 1)"));
    }
    void category(int id, int parent, const QString& label)
    {
        c().exec(QStringLiteral("INSERT INTO inv_items_type_New (id, parentID, Label) VALUES (?, ?, ?)"), {id, parent, label});
    }
    void item(qint64 id, const QString& code, const QString& name, int typeId, const QString& source = QStringLiteral("PO"))
    {
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, type_ID, ITEM_SOURCE_TYPE, UNIT_OF_ISSUE) "
                                "VALUES (?, ?, ?, ?, ?, 'PCS')"),
                 {id, code, name, typeId, source});
    }
    QString itemText(qint64 id, const char* column)
    {
        return db::TrimmedText(c().scalar(QStringLiteral("SELECT %1 FROM inv_items WHERE ID = ?").arg(QString::fromLatin1(column)), {id}));
    }
};

} // namespace tarn::test
