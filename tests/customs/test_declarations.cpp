// Declarations from orders on both databases: generation from the declaration defaults and
// the remaining quantities, nothing stored before the submit and nothing added by hand; the
// submit as one transaction raising the order lines' declared quantities by one statement and
// closing fully declared orders; closing an order by hand; the code pick's copy.
#include "CustomsFixture.h"
#include "customs/DeclCodePick.h"
#include "customs/DeclarationFromOrder.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"

using namespace tarn;
using namespace tarn::customs;

namespace {

// Gives each test purchase order 1, whose three lines cover a remaining quantity above, at and
// below zero: 100 - 30 = 70, 10 - 10 = 0 and 5 - 8 = -3. It totals 115 ordered and 48 declared,
// the figures the sums below start from.
class Declarations : public test::CustomsTest {
protected:
    void SetUp() override
    {
        CustomsTest::SetUp();
        // A skip in the base SetUp only returns from that function, so without this check the
        // inserts below would still run after it.
        if (IsSkipped())
            return;
        poOrder(1);
        poLine(11, 1, 201, 100, 30); // 70 to declare
        poLine(12, 1, 202, 10, 10);  // nothing left
        poLine(13, 1, 203, 5, 8);    // declared past the order
        c().exec(QStringLiteral("INSERT INTO DeclItem (ItemID, cstcode) VALUES (201, 'H-C1')"));
    }
    int stored(const char* table) { return number(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table))); }
    QString lineValue(DeclarationFromOrder& d, int row, const char* column)
    {
        return d.lines().value(row, QString::fromLatin1(column)).toString().trimmed();
    }
};

TEST_F(Declarations, GenerationBuildsTheDeclarationInMemoryOnly)
{
    DeclarationFromOrder d(*dm, ImportSource());
    // A null order is refused with false, not an exception, and leaves no declaration behind.
    EXPECT_FALSE(d.Generate(QVariant())) << "no order";
    EXPECT_FALSE(d.HasDeclaration());
    ASSERT_TRUE(d.Generate(1));
    ASSERT_TRUE(d.HasDeclaration());
    auto head = [&](const char* column) { return d.header().value(0, QString::fromLatin1(column)).toString().trimmed(); };
    EXPECT_EQ(head("CUSTOM_type"), "I");
    EXPECT_EQ(head("SOURCE_TYPE"), "");
    EXPECT_EQ(head("Source_HEADER_ID"), "1");
    EXPECT_EQ(head("CurSTATE"), "1");
    EXPECT_EQ(head("CREATED_BY"), "7");
    EXPECT_EQ(head("OpCorp_Name"), "经营单位A");
    EXPECT_EQ(head("CorpAddress") + head("PostCode") + head("TelePhone"), "地址A200000021-1");
    ASSERT_EQ(d.lines().rowCount(), 3);
    struct Line { const char *quantity, *total, *code; };
    // Quantity is ordered minus declared, and the total is quantity times the price of 2.5: 70
    // gives 175, 0 gives 0 and -3 gives -7.5. A line declared past its order is neither dropped
    // nor cut to 0.
    const Line expected[] = {{"70", "175", "H-C1"}, {"0", "0", ""}, {"-3", "-7.5", ""}};
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(lineValue(d, r, "Quantity"), QString::fromLatin1(expected[r].quantity));
        EXPECT_EQ(lineValue(d, r, "TatalPrice"), QString::fromLatin1(expected[r].total));
        EXPECT_EQ(lineValue(d, r, "ItemCstCode"), QString::fromLatin1(expected[r].code));
        EXPECT_EQ(lineValue(d, r, "Currency_name"), "美元");
        EXPECT_EQ(lineValue(d, r, "SO_LINE_id"), QString::number(11 + r));
        EXPECT_EQ(lineValue(d, r, "SOLine_IDStr"), QStringLiteral("%1,%2").arg((11 + r) * 10).arg((11 + r) * 10 + 1));
    }
    EXPECT_EQ(lineValue(d, 0, "SPECIFICATION"), "规格C1");
    EXPECT_EQ(lineValue(d, 0, "UNIT_OF_ISSUE"), "KG");
    EXPECT_EQ(stored("CustomDeclMAIN") + stored("CustomDeclDetail"), 0) << "nothing stored before the submit";

    // No line and no declaration by hand.
    EXPECT_THROW(d.appendLine(), db::DbError);
    EXPECT_THROW(d.createNew(), db::DbError);
    EXPECT_EQ(d.lines().rowCount(), 3);
}

TEST_F(Declarations, SubmitStoresTheDeclarationAndRaisesTheOrderLinesAtomically)
{
    poOrder(2);
    poLine(21, 2, 201, 4);
    poOrder(3);                    // lines totalling 0 on both sides
    poLine(31, 3, 201, 0);
    poOrder(4, QString());         // no customs order: never given a customs state
    poLine(41, 4, 201, 0);
    DeclarationFromOrder d(*dm, ImportSource());
    ASSERT_TRUE(d.Generate(1));
    // Read before the submit, which drops the declaration from memory; the queries below need it
    // to find the stored rows.
    const QVariant id = d.header().value(0, QStringLiteral("ID"));
    d.lines().setValue(0, QStringLiteral("Quantity"), 60.0); // edited: the total stays
    // Another operator declared 5 of the first line meanwhile: both count.
    c().exec(QStringLiteral("UPDATE PO_LINE_ALL SET CostomQty = CostomQty + 5 WHERE id = 11"));
    d.Submit();
    EXPECT_FALSE(d.HasDeclaration());
    // 30 at the start, 5 from the other operator and 60 from this declaration give 95. Writing
    // back a sum worked out at generation would give 90 and lose the other operator's 5.
    EXPECT_EQ(number(QStringLiteral("SELECT CostomQty FROM PO_LINE_ALL WHERE id = 11")), 95);
    EXPECT_EQ(number(QStringLiteral("SELECT CostomQty FROM PO_LINE_ALL WHERE id = 12")), 10);
    // The remaining -3 is added like the others: 8 - 3 brings the line back to the 5 ordered.
    EXPECT_EQ(number(QStringLiteral("SELECT CostomQty FROM PO_LINE_ALL WHERE id = 13")), 5);
    EXPECT_EQ(text(QStringLiteral("SELECT CurSTATE FROM CustomDeclMAIN WHERE ID = ?"), {id}), "3");
    EXPECT_FALSE(one(QStringLiteral("SELECT CREATION_DATE FROM CustomDeclMAIN WHERE ID = ?"), {id}).isNull());
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM CustomDeclDetail WHERE Main_id = ?"), {id}), 3);
    EXPECT_EQ(number(QStringLiteral("SELECT TatalPrice FROM CustomDeclDetail WHERE SO_LINE_id = 11")), 175);
    // Order 1 is not fully declared (95 + 10 + 5 < 115); 3 totals 0 on both sides.
    EXPECT_EQ(text(QStringLiteral("SELECT cstState FROM PO_HEADERS_ALL WHERE id = 1")), "1");
    // Order 2 stays open with 0 of 4 declared. Order 3 is closed although order 1 was submitted,
    // so the closing step is not limited to the submitted order; order 4 also has 0 of 0 but is
    // passed over for its blank state.
    EXPECT_EQ(text(QStringLiteral("SELECT cstState FROM PO_HEADERS_ALL WHERE id = 2")), "1");
    EXPECT_EQ(text(QStringLiteral("SELECT cstState FROM PO_HEADERS_ALL WHERE id = 3")), "2");
    EXPECT_EQ(text(QStringLiteral("SELECT cstState FROM PO_HEADERS_ALL WHERE id = 4")), "");

    // The rest declared: the order is closed for customs.
    ASSERT_TRUE(d.Generate(1));
    // 100 ordered less 95 declared leaves 5. With it the order stands at 100 + 10 + 5 = 115 of
    // 115, which closes it.
    EXPECT_EQ(lineValue(d, 0, "Quantity"), "5");
    d.Submit();
    EXPECT_EQ(text(QStringLiteral("SELECT cstState FROM PO_HEADERS_ALL WHERE id = 1")), "2");
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM CustomDeclMAIN WHERE CurSTATE = '3' AND CUSTOM_type = 'I'")), 2);
}

TEST_F(Declarations, AFailedSubmitStoresNothingAndKeepsTheDeclaration)
{
    DeclarationFromOrder d(*dm, ImportSource());
    ASSERT_TRUE(d.Generate(1));
    c().exec(QStringLiteral("DELETE FROM PO_LINE_ALL WHERE id = 13")); // its source line went
    // The submit throws instead of leaving out the lost line, and the other lines are not raised
    // either: the sum stays 30 + 10 = 40. The declaration remains in memory in state 1, so it can
    // be corrected and submitted again.
    EXPECT_THROW(d.Submit(), db::DbError);
    ASSERT_TRUE(d.HasDeclaration());
    EXPECT_EQ(d.header().value(0, QStringLiteral("CurSTATE")).toString(), "1");
    EXPECT_EQ(number(QStringLiteral("SELECT SUM(CostomQty) FROM PO_LINE_ALL")), 40);
    EXPECT_EQ(stored("CustomDeclMAIN") + stored("CustomDeclDetail"), 0);

    // Inside a caller's transaction the submit commits nothing of its own.
    d.lines().deleteRow(2);
    {
        // With the row of the lost order line deleted, this submit runs through. If it committed
        // by itself, the rollback would undo nothing and the sum would be 100 + 10 = 110 instead
        // of 40.
        db::Transaction outer(c());
        d.Submit();
        outer.rollback();
    }
    EXPECT_EQ(number(QStringLiteral("SELECT SUM(CostomQty) FROM PO_LINE_ALL")), 40);
    EXPECT_EQ(stored("CustomDeclMAIN"), 0);
}

TEST_F(Declarations, ExportDeclarationsComeFromRegisteredSalesOrders)
{
    soOrder(5, QStringLiteral("1"));
    soLine(51, 5, 100, 10, QStringLiteral("8501"), 4);
    soLine(52, 5, 100, 2);
    DeclarationFromOrder d(*dm, ExportSource());
    ASSERT_TRUE(d.Generate(5));
    EXPECT_EQ(d.header().value(0, QStringLiteral("CUSTOM_type")).toString(), "O");
    EXPECT_EQ(d.header().value(0, QStringLiteral("SOURCE_TYPE")).toString(), "SO");
    // 10 ordered less 4 declared leaves 6, and the total of 48 is 6 at a price of 8.
    EXPECT_EQ(lineValue(d, 0, "Quantity"), "6");
    EXPECT_EQ(lineValue(d, 0, "SOLine_IDStr"), "51");
    EXPECT_EQ(lineValue(d, 0, "ItemInvCode"), "P");
    EXPECT_EQ(lineValue(d, 0, "TatalPrice"), "48");
    d.Submit();
    EXPECT_EQ(number(QStringLiteral("SELECT CostomQty FROM OM_So_Lines WHERE ID = 51")), 10);
    EXPECT_EQ(text(QStringLiteral("SELECT cstState FROM OM_So_Headers WHERE ID = 5")), "2");
    EXPECT_EQ(text(QStringLiteral("SELECT cstState FROM PO_HEADERS_ALL WHERE id = 1")), "1");
}

TEST_F(Declarations, ClosingByHandEndsTheOrderWhateverWasDeclared)
{
    DeclarationFromOrder d(*dm, ImportSource());
    d.CloseOrder(1);
    EXPECT_EQ(text(QStringLiteral("SELECT cstState FROM PO_HEADERS_ALL WHERE id = 1")), "2");
    // Only the state changes: the declared quantities stay at 30 + 10 + 8 = 48 of 115.
    EXPECT_EQ(number(QStringLiteral("SELECT SUM(CostomQty) FROM PO_LINE_ALL")), 48);
}

TEST_F(Declarations, ACodePickCopiesIdCodeAndShortNameOfItsType)
{
    code(1, 5, QStringLiteral("USD"), QStringLiteral("美元"));
    // The same code under type 1 is a decoy: the source is opened for type 5, so usd, typed in
    // small letters, must find 美元 and not 美国.
    code(2, 1, QStringLiteral("USD"), QStringLiteral("美国"));
    const auto source = CodeSource(c(), 5);
    const ui::LookupSource::Resolution found = source->resolve(QStringLiteral("usd"));
    ASSERT_EQ(found.match, ui::LookupSource::Match::Found);
    DeclarationFromOrder d(*dm, ImportSource());
    ASSERT_TRUE(d.Generate(1));
    const CodeTriple currency = LineCodeTriples(false).at(1);
    ApplyCode(d.lines(), 1, currency, found.row);
    EXPECT_EQ(lineValue(d, 1, "Currency_Id") + lineValue(d, 1, "Currency_code") + lineValue(d, 1, "Currency_name"),
              "1USD美元");
    // Nothing chosen: the stored triple stays.
    ApplyCode(d.lines(), 1, currency, ui::LookupRow{});
    EXPECT_EQ(lineValue(d, 1, "Currency_code"), "USD");
    d.Submit();
    EXPECT_EQ(text(QStringLiteral("SELECT Currency_name FROM CustomDeclDetail WHERE SO_LINE_id = 12")), "美元");
}

} // namespace
