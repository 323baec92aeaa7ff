// The sales confirmation's data on both databases: which stock-outs wait, confirming one
// (ticks, the freight number, a document another operator moved), the bulk confirmation across
// customers within the operator's department, the item search and the line writes.
#include "ConfirmFixture.h"
#include "platform/db/DbError.h"

using namespace tarn;
using sales::ConfirmRefusal;

namespace {

// Runs the confirmation's data object without its window against rows inserted by each test, then
// reads the tables back to see what was written. The usual path is to insert a stock-out with
// lines, load it, confirm it and compare the returned refusal with the state in the database. A
// refusal comes back as a value while the loaded lines can tell; a conflict with what another
// operator wrote comes back as a DbError. The bulk, the lists and the item search need no loaded
// document, but they do depend on the customer set and on the department filter read at
// construction.
class ConfirmData : public test::ConfirmTest {
protected:
    void SetUp() override
    {
        ConfirmTest::SetUp();
        // A skip in the base SetUp returns only from that function, so this check keeps the
        // inserts below from running without a database.
        if (IsSkipped())
            return;
        customer(1, QStringLiteral("C01"));
        customer(2, QStringLiteral("C02"));
    }
    // Shows a document as the form does; the current line is the first.
    ConfirmRefusal confirm(int doc, int currentLine = 0)
    {
        // ConfirmShown works on the loaded document, so the load must come first. The line is a
        // zero-based index, and -1 stands for no current line.
        data->load(doc);
        return data->ConfirmShown(currentLine);
    }
};

TEST_F(ConfirmData, ADocumentIsConfirmedUnlessALineIsTickedOff)
{
    TARN_REQUIRE_DB();
    // Only an 'N' holds a document back: null, an empty string and 'Y' all let it pass from '32'
    // to '4'.
    const struct {
        QList<QVariant> ticks;
        ConfirmRefusal refusal;
        const char* state;
    } cases[] = {
        {{QVariant(), QVariant()}, ConfirmRefusal::None, "4"},                     // never ticked
        {{QStringLiteral(""), QStringLiteral("Y")}, ConfirmRefusal::None, "4"},
        {{QStringLiteral("Y"), QStringLiteral("N")}, ConfirmRefusal::UnconfirmedLine, "32"},
    };
    int doc = 10;
    for (const auto& k : cases) {
        ++doc;
        stockOut(doc, QStringLiteral("C01"));
        for (int i = 0; i < k.ticks.size(); ++i)
            outLine(doc * 10 + i, doc, QStringLiteral("P1"), k.ticks[i]);
        // The finance menu's count keeps growing over the cases, so each one is measured against
        // its own start: one more for a confirmed document, unchanged for a refused one.
        const int before = menuCount(QStringLiteral("FINOUTDADT"));
        EXPECT_EQ(confirm(doc), k.refusal) << doc;
        EXPECT_EQ(state(doc), QString::fromLatin1(k.state)) << doc;
        EXPECT_EQ(menuCount(QStringLiteral("FINOUTDADT")), before + (k.refusal == ConfirmRefusal::None ? 1 : 0)) << doc;
    }
    data->clear();
    // With nothing loaded the line index is irrelevant, and the call is refused rather than
    // failing.
    EXPECT_EQ(data->ConfirmShown(0), ConfirmRefusal::NoDocument);
}

TEST_F(ConfirmData, WithFreightNumbersRequiredTheCurrentLineMustHaveOne)
{
    TARN_REQUIRE_DB();
    dm->GlobalParams().SetSys202005(true);
    stockOut(1, QStringLiteral("C01"));
    outLine(11, 1, QStringLiteral("P1"), {}, QStringLiteral("SF-1"));
    // A number of blanks only counts as missing.
    outLine(12, 1, QStringLiteral("P2"), {}, QStringLiteral("  "));
    EXPECT_EQ(confirm(1, 1), ConfirmRefusal::NoFreightCode); // the other line's number does not count
    EXPECT_EQ(confirm(1, -1), ConfirmRefusal::NoFreightCode);
    EXPECT_EQ(state(1), QStringLiteral("32"));
    EXPECT_EQ(confirm(1, 0), ConfirmRefusal::None);
    EXPECT_EQ(state(1), QStringLiteral("4"));
}

TEST_F(ConfirmData, TheLineEditsAndTheStateAreOneTransactionOnAWaitingDocument)
{
    TARN_REQUIRE_DB();
    stockOut(1, QStringLiteral("C01"));
    outLine(11, 1, QStringLiteral("P1"));
    data->load(1);
    // The new quantity is held in the loaded lines; the table keeps 2 until a confirmation
    // succeeds.
    data->lines().setValue(0, QStringLiteral("QTY_DEPT_AFFIRM"), 1.5);

    // Another operator confirmed it first: nothing of this confirmation is written.
    c().exec(QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = '4' WHERE ID = 1"));
    EXPECT_THROW(data->ConfirmShown(0), db::DbError);
    EXPECT_DOUBLE_EQ(lineValue("QTY_DEPT_AFFIRM", 11).toDouble(), 2.0);

    // A line ticked off meanwhile in the database holds the document back as well.
    c().exec(QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = '32' WHERE ID = 1"));
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET DEPT_AFFIRM = 'N' WHERE id = 11"));
    EXPECT_THROW(data->ConfirmShown(0), db::DbError);
    EXPECT_EQ(state(1), QStringLiteral("32"));
    EXPECT_DOUBLE_EQ(lineValue("QTY_DEPT_AFFIRM", 11).toDouble(), 2.0);

    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET DEPT_AFFIRM = 'Y' WHERE id = 11"));
    // The held 1.5 has survived both failed attempts and is written together with the state,
    // without loading again.
    EXPECT_EQ(data->ConfirmShown(0), ConfirmRefusal::None);
    EXPECT_EQ(state(1), QStringLiteral("4"));
    EXPECT_DOUBLE_EQ(lineValue("QTY_DEPT_AFFIRM", 11).toDouble(), 1.5);
}

TEST_F(ConfirmData, TickingEveryLineOfTheDocumentShown)
{
    TARN_REQUIRE_DB();
    stockOut(1, QStringLiteral("C01"));
    outLine(11, 1, QStringLiteral("P1"));
    outLine(12, 1, QStringLiteral("P2"), QStringLiteral("Y"));
    data->load(1);
    data->TickShownLines(false, false); // one statement
    EXPECT_EQ(lineValue("DEPT_AFFIRM", 11).toString(), QStringLiteral("N"));
    EXPECT_EQ(lineValue("DEPT_AFFIRM", 12).toString(), QStringLiteral("N"));
    EXPECT_EQ(data->lines().value(1, QStringLiteral("DEPT_AFFIRM")).toString(), QStringLiteral("N"));
    data->TickShownLines(true, true); // held in the lines until saved
    EXPECT_EQ(lineValue("DEPT_AFFIRM", 11).toString(), QStringLiteral("N"));
    EXPECT_TRUE(data->hasChanges());
    data->save();
    EXPECT_EQ(lineValue("DEPT_AFFIRM", 11).toString(), QStringLiteral("Y"));

    // A document confirmed meanwhile keeps its lines.
    c().exec(QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = '4' WHERE ID = 1"));
    // The write finds no waiting document and changes nothing. It raises no error, unlike a
    // confirmation in the same situation.
    data->TickShownLines(false, false);
    EXPECT_EQ(lineValue("DEPT_AFFIRM", 12).toString(), QStringLiteral("Y"));
}

TEST_F(ConfirmData, BulkConfirmsEveryFullyTickedWaitingStockOutOfEveryCustomer)
{
    TARN_REQUIRE_DB();
    stockOut(1, QStringLiteral("C01"));
    outLine(11, 1, QStringLiteral("P1"), QStringLiteral("Y"));
    stockOut(2, QStringLiteral("C01")); // a line ticked off
    outLine(21, 2, QStringLiteral("P1"), QStringLiteral("Y"));
    outLine(22, 2, QStringLiteral("P2"), QStringLiteral("N"));
    stockOut(3, QStringLiteral("C02")); // another customer, never ticked
    outLine(31, 3, QStringLiteral("P1"));
    stockOut(4, QStringLiteral("C02"), QStringLiteral("3")); // no delivery note yet
    outLine(41, 4, QStringLiteral("P1"));
    // Inserted by hand because stockOut() always writes type 'O'. It differs from a waiting
    // stock-out in its type 'I', which must keep it out of the bulk.
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, CUR_STATE, "
                            "VENDOR_CODE) VALUES (5, 'I', 'SO', '32', 'C02')")); // a return, not a stock-out
    data->SetCustomer(QStringLiteral("C01"));
    // Documents 1 and 3 pass. The customer set just before does not narrow the bulk, or 3, which
    // belongs to C02, would have stayed in '32'.
    EXPECT_EQ(data->ConfirmFullyTicked(c()), 2);
    EXPECT_EQ(states({1, 2, 3, 4, 5}), (QStringList{"4", "32", "4", "3", "32"}));
    // The fixture inserts 'Y' here, so the 'N' shows that the bulk writes this column along with
    // the state.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT opState FROM inv_material_transactions_main WHERE ID = 3")).toString(),
              QStringLiteral("N"));
    EXPECT_EQ(data->ConfirmFullyTicked(c()), 0);
}

TEST_F(ConfirmData, TheDepartmentFilterKeepsEveryListAndTheBulkToTheOperatorsDepartment)
{
    TARN_REQUIRE_DB();
    stockOut(1, QStringLiteral("C01"), QStringLiteral("32"), QStringLiteral("D01"));
    stockOut(2, QStringLiteral("C01"), QStringLiteral("32"), QStringLiteral("D02"));
    stockOut(3, QStringLiteral("C02"));
    stockOut(4, QStringLiteral("C02"), QStringLiteral("32"), QStringLiteral("D02"));
    for (int doc : {1, 2, 3, 4})
        outLine(doc * 10, doc, QStringLiteral("P1"));

    EXPECT_EQ(data->CustomerItems(), (QStringList{QStringLiteral("C01__客户C01"), QStringLiteral("C02__客户C02")}));
    EXPECT_EQ(data->documentKeys().size(), 4);
    filterByDept(QStringLiteral("D01"));
    // Document 3 has no department and stays visible to every operator; 2 and 4 belong to D02 and
    // drop out. filterByDept() made a new data object, so no customer is set yet.
    EXPECT_EQ(data->documentKeys(), (QVariantList{1, 3}));
    data->SetCustomer(QStringLiteral("C02"));
    EXPECT_EQ(data->documentKeys(), QVariantList{3});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM (") + data->BulkLinesSelect() + QStringLiteral(") f"),
                    data->BulkLinesValues()),
              1);
    // The customer C02 is ignored again but the department is not: 1 and 3 are confirmed, 2 and 4
    // keep waiting.
    EXPECT_EQ(data->ConfirmFullyTicked(c()), 2);
    EXPECT_EQ(states({1, 2, 3, 4}), (QStringList{"4", "32", "4", "32"}));

    // With the advanced right the operator sees every department's.
    dm->GlobalParams().SetCanAdd(true);
    // The filter is read at construction, so changing the right needs a new object to take effect.
    data = std::make_unique<sales::TOutDocConfirm>(*dm);
    EXPECT_EQ(data->documentKeys(), (QVariantList{2, 4}));
}

TEST_F(ConfirmData, FindingAnItemCodeGoesToTheNextDocumentHoldingIt)
{
    TARN_REQUIRE_DB();
    for (int doc : {1, 2, 3, 4})
        stockOut(doc, doc == 4 ? QStringLiteral("C02") : QStringLiteral("C01"));
    outLine(11, 1, QStringLiteral("P11"));
    outLine(21, 2, QStringLiteral("P1"));
    outLine(22, 2, QStringLiteral("P11"));
    outLine(31, 3, QStringLiteral("P111"));
    outLine(41, 4, QStringLiteral("P11"));
    data->SetCustomer(QStringLiteral("C01"));
    using Found = QPair<QVariant, QVariant>;
    // Blanks round the code are trimmed, and a null document starts the search at the first one.
    // The result pairs the document's id with the line's id.
    EXPECT_EQ(data->FindItem(QStringLiteral(" P11 "), QVariant()), Found(1, 11));
    // The search starts after the given document, so the match in 1 is passed over.
    EXPECT_EQ(data->FindItem(QStringLiteral("P11"), 1), Found(2, 22));
    EXPECT_TRUE(data->FindItem(QStringLiteral("P11"), 2).first.isNull()); // not P111, not another customer's
    // The quotes are matched as part of the code, so no line is found.
    EXPECT_TRUE(data->FindItem(QStringLiteral("P1' OR '1'='1"), QVariant()).first.isNull());
}

TEST_F(ConfirmData, TotalsAndTheOrderLinesRemark)
{
    TARN_REQUIRE_DB();
    stockOut(1, QStringLiteral("C01"));
    c().exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, DESCRIPTION) VALUES (501, 1, '加急')"));
    outLine(11, 1, QStringLiteral("P1"), {}, {}, 501);
    outLine(12, 1, QStringLiteral("P2"));
    data->load(1);
    const sales::ConfirmLineTotals t = data->LineTotals();
    // Each total adds quantity times price over both lines of quantity 2: 2 × 2 × 1.5 = 6, 2 × 2 ×
    // 6 = 24 and 2 × 2 × 11.7 = 46.8.
    EXPECT_DOUBLE_EQ(t.currencyNoTax, 6.0);
    EXPECT_DOUBLE_EQ(t.costNoTax, 24.0);
    EXPECT_DOUBLE_EQ(t.price, 46.8);
    EXPECT_EQ(data->OrderLineRemark(501), QStringLiteral("加急"));
    EXPECT_TRUE(data->OrderLineRemark(QVariant()).isEmpty());
}

TEST_F(ConfirmData, BulkLineEditsReachOnlyLinesOfWaitingDocuments)
{
    TARN_REQUIRE_DB();
    stockOut(1, QStringLiteral("C01"));
    stockOut(2, QStringLiteral("C01"), QStringLiteral("4"));
    outLine(11, 1, QStringLiteral("P1"));
    outLine(21, 2, QStringLiteral("P1"));
    sales::TConfirmLineEdits edits;
    edits.writeValue(c(), 11, QStringLiteral("SHIP_CODE_ACT"), QStringLiteral("SF-9"));
    EXPECT_EQ(lineValue("SHIP_CODE_ACT", 11).toString(), QStringLiteral("SF-9"));
    // Document 2 is already in '4', so the write raises an error and leaves the column null.
    EXPECT_THROW(edits.writeValue(c(), 21, QStringLiteral("SHIP_CODE_ACT"), QStringLiteral("SF-9")), db::DbError);
    EXPECT_TRUE(lineValue("SHIP_CODE_ACT", 21).isNull());
    // At 31 characters the text is too long for the column, and it is refused even on a waiting
    // document.
    EXPECT_THROW(edits.writeValue(c(), 11, QStringLiteral("SHIP_CODE_ACT"), QString(31, u'x')), db::DbError);
}

} // namespace
