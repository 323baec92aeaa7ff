// Personal holdings of indirect materials: the completeness of a request, holdings at issue,
// return and scrap, the committed quantity of a line, the clean-up of empty documents and the
// deletion of a stock document, on both databases.
#include "DmTest.h"
#include "platform/db/DataSet.h"
#include "platform/db/Transaction.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

using namespace tarn;

namespace {

// Exercises the data module's routines for personal holdings and stock documents against a real
// database. The fixture's helpers write headers, lines and holdings straight into the tables under
// ids the test picks, the test then calls the module through dm, and the outcome is read back with
// plain SQL on the connection c(). Rows hang together by those ids alone, so a line must carry the
// id of its header and of the holding it draws on. Several tests count whole tables and so need
// them empty at the start. SessionTime is a fixed moment, which keeps results independent of the
// day of the run.
const QDateTime SessionTime(QDate(2024, 6, 3), QTime(9, 30, 0));

class Holdings : public test::DmTest {
protected:
    void SetUp() override
    {
        test::DmTest::SetUp();
        // A skip raised in the base SetUp only leaves that function, so it has to be checked again
        // here before dm is used.
        if (IsSkipped())
            return;
        test::SetSessionTime(*dm, SessionTime);
    }
    double current(int holdingId)
    {
        return c().scalar(QStringLiteral("SELECT QUANTITY_CUR FROM person_item_contents WHERE id = ?"), {holdingId})
            .toDouble();
    }
    // Both quantities get the same value, so a holding starts with nothing drawn from it.
    void holding(int id, int itemId, int fromLineId, double quantityCur)
    {
        c().exec(QStringLiteral("INSERT INTO person_item_contents (id, ITEM_ID, QUANTITY, QUANTITY_CUR, fromLineID, empID) "
                                "VALUES (?, ?, ?, ?, ?, 7)"),
                 {id, itemId, quantityCur, quantityCur, fromLineId});
    }
    // The item code is IND01 for every line, whatever its name, so tests tell items apart by
    // itemId. A holdingId of 0 is stored as NULL in empContentsID: the line then points at no
    // holding.
    void docLine(int id, int headerId, int itemId, int fromLineId, double quantity, double committed,
                 const QString& itemName = QStringLiteral("glove"), int holdingId = 0)
    {
        c().exec(QStringLiteral("INSERT INTO person_item_transactions_detail (ID, HEADER_ID, ITEM_ID, ITEM_CODE, ITEM_NAME, "
                                "QUANTITY, QUANTITY_COMMITTED, fromLineID, empContentsID) VALUES (?, ?, ?, 'IND01', ?, ?, ?, ?, ?)"),
                 {id, headerId, itemId, itemName, quantity, committed, fromLineId,
                  holdingId > 0 ? QVariant(holdingId) : QVariant()});
    }
    void doc(int id, const QString& state, const QDateTime& created, int createdBy = 7)
    {
        c().exec(QStringLiteral("INSERT INTO person_item_transactions_main (ID, Transaction_type, CUR_STATE, CREATION_DATE, "
                                "CREATED_BY) VALUES (?, 'I', ?, ?, ?)"),
                 {id, state, created, createdBy});
    }
    // The table name is put into the text because SQL cannot bind one as a parameter; pass fixed
    // names only.
    int count(const QString& table) { return c().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt(); }
};

TEST_F(Holdings, RequestCompleteness)
{
    struct Case {
        const char* name;
        const char* approver;
        const char* neededBy;
        QList<std::pair<const char*, double>> lines; // item code, quantity
        bool complete;
        // Index of the line at which the check stops: -1 when the header already fails, the number
        // of lines when all pass.
        int stopRow;
    };
    // The cases pin the limits: a quantity of 0.01 passes and 0.005 does not, spaces alone count
    // as blank, and a request without lines is complete. In the fifth case a good line follows the
    // bad one, so the expected 1 is the first failure and not the last row.
    const Case cases[] = {
        {"complete", "M01", "E007", {{"IND01", 2}, {"IND02", 0.01}}, true, 2},
        {"no lines", "M01", "E007", {}, true, 0},
        {"blank approver", " ", "E007", {{"IND01", 2}}, false, -1},
        {"blank needed-by code", "M01", "  ", {{"IND01", 2}}, false, -1},
        {"a line below 0.01", "M01", "E007", {{"IND01", 2}, {"IND02", 0.005}, {"IND03", 1}}, false, 1},
        {"a line without item code", "M01", "E007", {{" ", 2}}, false, 0},
    };
    for (const Case& k : cases) {
        db::DataSet main, lines;
        main.setColumns({QStringLiteral("ID"), QStringLiteral("APPROVE1CODE"), QStringLiteral("Need_byCode")});
        const int row = main.appendRow();
        main.setValue(row, 1, QString::fromLatin1(k.approver));
        main.setValue(row, 2, QString::fromLatin1(k.neededBy));
        lines.setColumns({QStringLiteral("ITEM_CODE"), QStringLiteral("QUANTITY")});
        for (const auto& [code, quantity] : k.lines) {
            const int r = lines.appendRow();
            lines.setValue(r, 0, QString::fromLatin1(code));
            lines.setValue(r, 1, quantity);
        }
        // Starts at -1, which is also what a failing header must leave behind.
        int lineRow = -1;
        EXPECT_EQ(dm->CheckIndRequest(main, row, lines, lineRow), k.complete) << k.name;
        EXPECT_EQ(lineRow, k.stopRow) << k.name;
    }
}

TEST_F(Holdings, AddedHoldingKeepsAllAsHeld)
{
    EXPECT_EQ(dm->AddPersonalItem(9, QStringLiteral("IND01"), QStringLiteral("glove"), QStringLiteral("PR"),
                                  QStringLiteral("L"), 3.5, 5, 60, 61, 7),
              0);
    db::Query q = c().query(QStringLiteral("SELECT id, ITEM_ID, ITEM_CODE, QUANTITY, QUANTITY_CUR, UNIT_PRICE, fromMainID, "
                                           "fromLineID, empID FROM person_item_contents"));
    ASSERT_TRUE(q.next());
    // The key is allocated by the method itself, so only its being positive is checked.
    EXPECT_GT(q.integer(QStringLiteral("id")), 0);
    EXPECT_EQ(q.text(QStringLiteral("ITEM_CODE")), u"IND01");
    EXPECT_EQ(q.number(QStringLiteral("QUANTITY")), 5);
    EXPECT_EQ(q.number(QStringLiteral("QUANTITY_CUR")), 5);
    EXPECT_EQ(q.number(QStringLiteral("UNIT_PRICE")), 3.5);
    EXPECT_EQ(q.integer(QStringLiteral("fromMainID")), 60);
    EXPECT_EQ(q.integer(QStringLiteral("fromLineID")), 61);
    EXPECT_EQ(q.integer(QStringLiteral("empID")), 7);
    // No second row: one call adds exactly one holding.
    EXPECT_FALSE(q.next());
}

TEST_F(Holdings, AFailedHoldingIsReportedAndLeavesTheCallersTransactionUsable)
{
    // With the table renamed, the insert of the holding must fail.
    c().exec(QStringLiteral("ALTER TABLE person_item_contents RENAME TO person_item_contents_gone"));
    db::Transaction tx(c());
    c().exec(QStringLiteral("INSERT INTO HR_Personal (ID, CODE) VALUES (70, 'E070')"));
    EXPECT_EQ(dm->AddPersonalItem(9, QStringLiteral("IND01"), QStringLiteral("glove"), QStringLiteral("PR"), {}, 1, 5,
                                  60, 61, 7),
              -1);
    // PostgreSQL refuses further statements in a transaction after an error unless it is rolled
    // back to a savepoint, so this insert works only if the failure was contained.
    c().exec(QStringLiteral("INSERT INTO HR_Personal (ID, CODE) VALUES (71, 'E071')"));
    tx.commit();
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM HR_Personal WHERE ID IN (70, 71)")).toInt(), 2);
}

TEST_F(Holdings, CommittedQuantityOfALine)
{
    doc(50, QStringLiteral("2"), SessionTime);
    docLine(51, 50, 9, 0, 4, 0);
    db::Transaction tx(c());
    EXPECT_EQ(dm->SetPersonalCommitted(51, 3), 0);
    EXPECT_EQ(dm->SetPersonalCommitted(999, 3), -1); // no such line: nothing written, the transaction goes on
    tx.commit();
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT QUANTITY_COMMITTED FROM person_item_transactions_detail WHERE ID = 51"))
                  .toDouble(),
              3);
}

TEST_F(Holdings, ReturnsAndScrapReduceExactlyTheHoldingsTheirLinesDrawOn)
{
    holding(1, 9, 100, 10);  // glove issued on line 100
    holding(2, 8, 101, 4);   // mask issued on line 101
    holding(3, 9, 100, 6);   // the same issue line received in a second part: not drawn on
    holding(4, 9, 102, 5);   // another person's gloves, not drawn on
    doc(50, QStringLiteral("4"), SessionTime);
    docLine(51, 50, 9, 100, 3, 3, QStringLiteral("glove"), 1);
    docLine(52, 50, 8, 101, 1, 1, QStringLiteral("mask"), 2);
    docLine(53, 50, 9, 100, 2, 2, QStringLiteral("glove"), 1);   // a second line drawing on holding 1
    doc(60, QStringLiteral("4"), SessionTime);
    docLine(61, 60, 9, 102, 1, 1, QStringLiteral("glove"), 4);    // another document
    // The result counts holdings, not lines: three lines draw on two holdings. Holding 1 goes from
    // 10 by 3 and 2 to 5, holding 2 from 4 by 1 to 3. Holding 3 has the same item and issue line
    // as holding 1 yet stays at 6, because empContentsID decides. Holding 4 stays at 5, since
    // document 60 is not the one recalculated.
    EXPECT_EQ(dm->RecalcPersonalItems(c(), 50), 2);
    EXPECT_EQ(current(1), 5);
    EXPECT_EQ(current(2), 3);
    EXPECT_EQ(current(3), 6);
    EXPECT_EQ(current(4), 5);
    EXPECT_EQ(dm->RecalcPersonalItems(c(), 999), 0);   // unknown document: nothing changes
    EXPECT_EQ(current(1), 5);

    // Asking more than a holding has lowers nothing of that holding and says so.
    doc(70, QStringLiteral("4"), SessionTime);
    // Quantity 5 would just fit the 5 left in holding 1, but the committed 6 does not, so the
    // refusal shows that the committed quantity is what gets drawn.
    docLine(71, 70, 9, 100, 5, 6, QStringLiteral("glove"), 1);
    {
        db::Transaction tx(c());
        EXPECT_EQ(dm->RecalcPersonalItems(c(), 70), -1);
    }
    EXPECT_EQ(current(1), 5);

    dm->ReducePersonalCurrent(3, 2);
    EXPECT_EQ(current(3), 4);
    // An unknown holding is passed over without an error, and no row is added for it.
    dm->ReducePersonalCurrent(999, 2);
    EXPECT_EQ(count(QStringLiteral("person_item_contents")), 4);
    // Drawing all that is left is allowed: 4 from 4 gives 0, and the result 1 reports one holding
    // lowered.
    EXPECT_EQ(dm->ReducePersonalCurrentChecked(c(), 3, 4), 1);
    EXPECT_EQ(current(3), 0);
    EXPECT_EQ(dm->ReducePersonalCurrentChecked(c(), 3, 0.5), 0);   // nothing left: refused
    EXPECT_EQ(current(3), 0);
    // An unknown holding gives the same 0 as a refused quantity, so the result does not tell the
    // two apart.
    EXPECT_EQ(dm->ReducePersonalCurrentChecked(c(), 999, 1), 0);
}

TEST_F(Holdings, PurgeOfTheOperatorsOwnEmptyDrafts)
{
    dm->GlobalParams().SetUserID(7);
    doc(1, QStringLiteral("1"), SessionTime, 7); // only line without item name
    docLine(11, 1, 9, 0, 2, 0, QStringLiteral(""));
    doc(2, QStringLiteral("1"), SessionTime, 7); // only line without quantity
    docLine(21, 2, 9, 0, 0, 0);
    doc(3, QStringLiteral("1"), SessionTime, 7); // a good line and an empty one
    docLine(31, 3, 9, 0, 2, 0);
    docLine(32, 3, 9, 0, 0, 0);
    doc(4, QStringLiteral("1"), SessionTime, 8);  // another operator's header still being entered
    doc(5, QStringLiteral("1"), SessionTime, 7);  // own header left without lines
    doc(6, QStringLiteral("2"), SessionTime, 7);  // empty, but already submitted
    doc(7, QStringLiteral("1"), SessionTime, 8);  // another operator's empty line
    docLine(71, 7, 9, 0, 0, 0);
    dm->PurgeEmptyPersonalDocs(7);
    // The ids and the total are checked together: four named survivors and four rows in all mean
    // that exactly headers 1, 2 and 5 went.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM person_item_transactions_main WHERE ID IN (3, 4, 6, 7)")).toInt(), 4);
    EXPECT_EQ(count(QStringLiteral("person_item_transactions_main")), 4);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM person_item_transactions_detail WHERE ID IN (31, 71)")).toInt(), 2);
    EXPECT_EQ(count(QStringLiteral("person_item_transactions_detail")), 2);
}

TEST_F(Holdings, DeletingAStockDocumentTakesItsLines)
{
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type) VALUES (1, 'I'), (2, 'I')"));
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID) VALUES (10, 1), (11, 1), (20, 2)"));
    dm->DeleteStockDoc(1);
    // Deleting a document that does not exist must neither throw nor touch document 2.
    dm->DeleteStockDoc(999);
    EXPECT_EQ(count(QStringLiteral("inv_material_transactions_main")), 1);
    // Reads a single value without a filter, so it identifies the survivor only together with the
    // count of 1 below.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT id FROM inv_material_transactions_Detail")).toInt(), 20);
    EXPECT_EQ(count(QStringLiteral("inv_material_transactions_Detail")), 1);
}

} // namespace
