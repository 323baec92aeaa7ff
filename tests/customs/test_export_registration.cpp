// Registration of export orders on both databases: components built once from the product
// BOM (a component reached twice keeps its first quantity), the customs shares of their
// vendors, the codes taken from the register, and "2.备案完成" as one transaction that
// registers only what is still unregistered.
#include "CustomsFixture.h"
#include "customs/ExportRegistration.h"
#include "platform/db/DbError.h"

using namespace tarn;
using namespace tarn::customs;

namespace {

// Sets up sales order 1 with one line of 10 pieces of product 100, and vendor shares for its three
// components. share takes item, vendor, percent and price; vendors 1 and 3 count as customs
// vendors and vendor 2 does not, giving a partial share, one above 100 % and none.
class Registration : public test::CustomsTest {
protected:
    void SetUp() override
    {
        CustomsTest::SetUp();
        if (IsSkipped())
            return;
        share(201, 1, 60, 10); // C1: 60 % at 10 and 20 % at 20 from customs vendors, 20 % elsewhere
        share(201, 3, 20, 20);
        share(201, 2, 20, 5);
        share(202, 1, 100, 3); // C2: 150 % from customs vendors
        share(202, 3, 50, 6);
        share(203, 2, 100, 7); // C3: no customs vendor
        soOrder(1);
        soLine(11, 1, 100, 10);
        registration = std::make_unique<ExportRegistration>(*dm);
    }
    QString part(int itemId, const char* column)
    {
        // Finds the row by item alone, so it suits tests in which one order line holds the
        // component.
        return text(QStringLiteral("SELECT %1 FROM Decl_OMSO_PoItem WHERE ItemID = ?").arg(QString::fromLatin1(column)), {itemId});
    }
    double partNumber(int itemId, const char* column)
    {
        return number(QStringLiteral("SELECT %1 FROM Decl_OMSO_PoItem WHERE ItemID = ?").arg(QString::fromLatin1(column)),
                      {itemId});
    }
    QString declItem(int itemId)
    {
        const QVariant found = one(QStringLiteral("SELECT COUNT(*) FROM DeclItem WHERE ItemID = ?"), {itemId});
        // A missing row gives "-", so that it cannot be mistaken for a row with blank fields,
        // which reads like 47/H-C1/ when the type is blank.
        if (found.toInt() == 0)
            return QStringLiteral("-");
        return QStringLiteral("%1/%2/%3")
            .arg(number(QStringLiteral("SELECT declQty FROM DeclItem WHERE ItemID = ?"), {itemId}))
            .arg(text(QStringLiteral("SELECT cstcode FROM DeclItem WHERE ItemID = ?"), {itemId}),
                 text(QStringLiteral("SELECT cstType FROM DeclItem WHERE ItemID = ?"), {itemId}));
    }
    ExportRegistration& reg() { return *registration; }
    std::unique_ptr<ExportRegistration> registration;
};

TEST_F(Registration, ComponentsAreBuiltOnceWithTheQuantityOfTheirFirstOccurrence)
{
    EXPECT_EQ(reg().BuildComponents(11), ExportRegistration::Built::Built);
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM Decl_OMSO_PoItem WHERE SO_LINE_ID = 11 AND SO_HEADER_ID = 1")), 3);
    // C1 is reached under S (5 per S) before P's own row (3): one row, the first quantity.
    EXPECT_EQ(partNumber(201, "OneNdQty"), 5);
    // 5 per piece times 10 ordered is 50; C2 at 4 per piece gives 40 and C3 at 1 gives 10.
    EXPECT_EQ(partNumber(201, "TatalNdQty"), 50);
    EXPECT_EQ(partNumber(202, "TatalNdQty"), 40);
    EXPECT_EQ(partNumber(203, "TatalNdQty"), 10);
    EXPECT_EQ(part(202, "SPECIFICATION"), "规格C2");
    EXPECT_EQ(part(202, "ItemCode"), "C2");

    // Built once: a second look changes nothing, also after the order quantity changed.
    c().exec(QStringLiteral("UPDATE OM_So_Lines SET ORDER_QUANTITY = 20 WHERE ID = 11"));
    EXPECT_EQ(reg().BuildComponents(11), ExportRegistration::Built::Existing);
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM Decl_OMSO_PoItem")), 3);
    EXPECT_EQ(partNumber(201, "TatalNdQty"), 50);
}

TEST_F(Registration, ALineWithoutProductBomHasNoComponents)
{
    soOrder(2);
    soLine(21, 2, 300, 5);
    soLine(22, 2, 100, 1);
    EXPECT_EQ(reg().BuildOrderComponents(2), QStringList{QStringLiteral("Q")});
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM Decl_OMSO_PoItem WHERE SO_LINE_ID = 21")), 0);
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM Decl_OMSO_PoItem WHERE SO_LINE_ID = 22")), 3);
}

TEST_F(Registration, CustomsSharesGiveFractionPriceAndQuantities)
{
    // The 7 already in the register does not lower what this order has to register: item 201 still
    // shows a declQty of 40 below. Only the code is taken over.
    c().exec(QStringLiteral("INSERT INTO DeclItem (ItemID, cstcode, declQty) VALUES (201, 'H-C1', 7)"));
    // Called with no BuildComponents before it, so ComputeShares also has to create the component
    // rows that the cases read.
    EXPECT_TRUE(reg().ComputeShares(1).isEmpty());
    struct Case {
        int item;
        const char* ndcst;
        double price, oneCst, totalCst, declQty;
        const char* code;
    };
    // For item 201 the fraction 0.6 + 0.2 = 0.8 turns 5 per piece into 4 and 50 in all into 40.
    // The price is the average over the customs part alone: 10 / 0.8 = 12.5. For item 202 the
    // fraction is cut to 1 and the price is divided by that 1, not by 1.5, which gives 6.
    const Case cases[] = {
        {201, "Y", 12.5, 4, 40, 40, "H-C1"}, // 60 % at 10, 20 % at 20: f 0.8, (600 + 400) / 100 / 0.8
        {202, "Y", 6, 4, 40, 40, ""},        // 150 % counts as 100 %: (300 + 300) / 100
        {203, "", 0, 0, 0, 0, ""},           // no customs vendor: nothing to register
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.item);
        EXPECT_EQ(part(k.item, "ndcst"), QString::fromLatin1(k.ndcst));
        EXPECT_DOUBLE_EQ(partNumber(k.item, "UnitPrice"), k.price);
        EXPECT_DOUBLE_EQ(partNumber(k.item, "OneNdQty_cst"), k.oneCst);
        EXPECT_DOUBLE_EQ(partNumber(k.item, "TatalNdQty_cst"), k.totalCst);
        EXPECT_DOUBLE_EQ(partNumber(k.item, "declQty"), k.declQty);
        EXPECT_EQ(part(k.item, "cstcode"), QString::fromLatin1(k.code));
    }
    // The still unregistered part follows what was registered.
    c().exec(QStringLiteral("UPDATE Decl_OMSO_PoItem SET declQty_tatal = 15 WHERE ItemID = 201"));
    // 40 from customs vendors less 15 registered leaves 25, so a second run refreshes rows that
    // already exist.
    reg().ComputeShares(1);
    EXPECT_DOUBLE_EQ(partNumber(201, "declQty"), 25);
}

TEST_F(Registration, LineCodesComeFromTheRegisterWhereBlank)
{
    soLine(12, 1, 201, 1, QStringLiteral("OWN"));
    soLine(13, 1, 202, 1);
    c().exec(QStringLiteral("INSERT INTO DeclItem (ItemID, cstcode) VALUES (100, 'H-P')"));
    c().exec(QStringLiteral("INSERT INTO DeclItem (ItemID, cstcode) VALUES (201, 'H-C1')"));
    c().exec(QStringLiteral("INSERT INTO DeclItem (ItemID, cstcode) VALUES (202, ' ')"));
    EXPECT_EQ(reg().FillLineCodes(1), 1);
    EXPECT_EQ(text(QStringLiteral("SELECT cstCode FROM OM_So_Lines WHERE ID = 11")), "H-P");
    EXPECT_EQ(text(QStringLiteral("SELECT cstCode FROM OM_So_Lines WHERE ID = 12")), "OWN");
    EXPECT_EQ(text(QStringLiteral("SELECT cstCode FROM OM_So_Lines WHERE ID = 13")), "");
}

TEST_F(Registration, RegistrationNeedsEveryCodeAndWritesNothingBefore)
{
    // Creates the component rows and marks C1 and C2 as customs components, which the second
    // refusal depends on; the register is empty, so neither gets a code.
    reg().ComputeShares(1);
    // The line has no code.
    EXPECT_EQ(reg().Register(1), ExportRegistration::Registered::MissingCode);
    c().exec(QStringLiteral("UPDATE OM_So_Lines SET cstCode = '8501' WHERE ID = 11"));
    // A customs component (C1, C2) has none; C3 needs none.
    EXPECT_EQ(reg().Register(1), ExportRegistration::Registered::MissingCode);
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM DeclItem")), 0);
    EXPECT_EQ(number(QStringLiteral("SELECT SUM(declQty_tatal) FROM Decl_OMSO_PoItem")), 0);
    EXPECT_EQ(text(QStringLiteral("SELECT cstState FROM OM_So_Headers WHERE ID = 1")), "0");
}

TEST_F(Registration, RegistrationAddsTheUnregisteredPartOnce)
{
    c().exec(QStringLiteral("INSERT INTO DeclItem (ItemID, cstcode, declQty) VALUES (201, 'H-C1', 7)"));
    c().exec(QStringLiteral("INSERT INTO DeclItem (ItemID, declQty) VALUES (202, 1)"));
    c().exec(QStringLiteral("UPDATE OM_So_Lines SET cstCode = '8501' WHERE ID = 11"));
    reg().ComputeShares(1);
    // The register row of item 202 has no code, so ComputeShares leaves the component blank;
    // without a code set here Register would answer MissingCode.
    c().exec(QStringLiteral("UPDATE Decl_OMSO_PoItem SET cstcode = 'H-C2' WHERE ItemID = 202"));
    // Both customs components add their 40 to the register: 7 + 40 = 47 and 1 + 40 = 41. Item 100
    // has no row yet and gets one with the 10 ordered and the line's code.
    ASSERT_EQ(reg().Register(1), ExportRegistration::Registered::Done);
    EXPECT_EQ(declItem(201), "47/H-C1/") << "raised, its own code kept";
    EXPECT_EQ(declItem(202), "41/H-C2/") << "raised, the blank code filled";
    EXPECT_EQ(declItem(203), "-") << "not a customs component";
    EXPECT_EQ(declItem(100), "10/8501/8") << "the product";
    EXPECT_DOUBLE_EQ(partNumber(201, "declQty_tatal"), 40);
    EXPECT_DOUBLE_EQ(partNumber(201, "declQty"), 0);
    EXPECT_EQ(number(QStringLiteral("SELECT CstDeclQty FROM OM_So_Lines WHERE ID = 11")), 10);
    EXPECT_EQ(text(QStringLiteral("SELECT cstState FROM OM_So_Headers WHERE ID = 1")), "1");

    // Registered again (back in '0'): the components are full, the product only by what its
    // order quantity grew; within 0.0001 it is not registered at all.
    c().exec(QStringLiteral("UPDATE OM_So_Headers SET cstState = '0' WHERE ID = 1"));
    // A stale 100 left to register must not count: 40 of 40 are registered, so the register stays
    // at 47.
    c().exec(QStringLiteral("UPDATE Decl_OMSO_PoItem SET declQty = 100 WHERE ItemID = 201"));
    // CstDeclQty holds 10, so 12 ordered adds 2 and the register goes from 10 to 12.
    c().exec(QStringLiteral("UPDATE OM_So_Lines SET ORDER_QUANTITY = 12 WHERE ID = 11"));
    ASSERT_EQ(reg().Register(1), ExportRegistration::Registered::Done);
    EXPECT_EQ(declItem(201), "47/H-C1/") << "declQty_tatal never exceeds the customs total";
    EXPECT_DOUBLE_EQ(partNumber(201, "declQty_tatal"), 40);
    EXPECT_EQ(declItem(100), "12/8501/8");
    c().exec(QStringLiteral("UPDATE OM_So_Headers SET cstState = '0' WHERE ID = 1"));
    // 12.00005 less the 12 registered is 0.00005, below the 0.0001 limit, so the run ends in Done
    // without adding to the register.
    c().exec(QStringLiteral("UPDATE OM_So_Lines SET ORDER_QUANTITY = 12.00005 WHERE ID = 11"));
    ASSERT_EQ(reg().Register(1), ExportRegistration::Registered::Done);
    EXPECT_EQ(declItem(100), "12/8501/8");
}

TEST_F(Registration, AFailureOrAnOrderRegisteredMeanwhileChangesNothing)
{
    c().exec(QStringLiteral("UPDATE OM_So_Lines SET cstCode = '8501' WHERE ID = 11"));
    reg().ComputeShares(1);
    // Gives every customs component a code, so that Register gets past the code check and its
    // results below come from the order state and the failed write.
    c().exec(QStringLiteral("UPDATE Decl_OMSO_PoItem SET cstcode = 'H' WHERE ndcst = 'Y'"));

    // Another operator registered the order first.
    c().exec(QStringLiteral("UPDATE OM_So_Headers SET cstState = '1' WHERE ID = 1"));
    EXPECT_EQ(reg().Register(1), ExportRegistration::Registered::Gone);
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM DeclItem")), 0);

    // The register cannot be written: the component already written goes back too.
    c().exec(QStringLiteral("UPDATE OM_So_Headers SET cstState = '0' WHERE ID = 1"));
    c().exec(QStringLiteral("ALTER TABLE DeclItem RENAME TO DeclItem_away"));
    // EXPECT and not ASSERT: a failed ASSERT would leave the test before the table gets its name
    // back.
    EXPECT_THROW(reg().Register(1), db::DbError);
    c().exec(QStringLiteral("ALTER TABLE DeclItem_away RENAME TO DeclItem"));
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM DeclItem")), 0);
    // These quantities and the order state live in other tables than DeclItem, so their unchanged
    // values show that the whole transaction was undone.
    EXPECT_EQ(number(QStringLiteral("SELECT SUM(declQty_tatal) FROM Decl_OMSO_PoItem")), 0);
    EXPECT_EQ(number(QStringLiteral("SELECT CstDeclQty FROM OM_So_Lines WHERE ID = 11")), 0);
    EXPECT_EQ(text(QStringLiteral("SELECT cstState FROM OM_So_Headers WHERE ID = 1")), "0");
}

} // namespace
