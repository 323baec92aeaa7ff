// The return stock-in on both databases: the locations offered per item, the lot a chosen
// location gives, the first look at the lines, the stock-in with its rollback and retry, the
// close with nothing stocked, and what follows the commit (log, the order's CANCELLED_FLAG).
#include "DemoReturnStockIn.h"
#include "ReturnStockInFixture.h"
#include "platform/db/Transaction.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

using namespace tarn;
using sales::LocationTaken;
using sales::StockInCheck;
using sales::StockInResult;

namespace {

using ReturnStockIn = test::ReturnStockInTest;

// Follows a return stock-in from the offered locations to the closed document, checking the
// returned result as well as the stored rows. A test inserts a document with its lines, loads it
// through stockInOf(), and then calls LocationChoices(), TakeLocation(), CheckStockIn(), StockIn()
// or CloseUnstocked(). The data object works on the lines as they were loaded, so a later change
// in the table needs another load(), while locations are queried anew at each call. Codes() keeps
// the order of the offered rows, since that order is itself under test.
QStringList Codes(const std::vector<ui::LookupRow>& rows)
{
    QStringList codes;
    for (const ui::LookupRow& r : rows)
        codes << r.code;
    return codes;
}

TEST_F(ReturnStockIn, OffersEmptyLocationsAndThoseOfTheItemOfItsAreaFullestFirst)
{
    TARN_REQUIRE_DB();
    // For item 5 this leaves W1A-04 with 7 ahead of W1A-02 with 4; W1A-03 drops out because it
    // holds item 6.
    stockOn(QStringLiteral("W1A-02"), 5, 4);
    stockOn(QStringLiteral("W1A-03"), 6, 9); // another item
    stockOn(QStringLiteral("W1A-04"), 5, 7);
    c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET Source_Input_num = 2 WHERE CODE = 'W1A-01'"));
    document(1, QStringLiteral("SORINV"), QStringLiteral("3"));
    line(11, 1, 5, 2);
    auto data = stockInOf(1);
    // W1A-01 waits for an inspection: not empty; W2B-01 is of an area the item code does not name.
    EXPECT_EQ(Codes(data->LocationChoices(0)), (QStringList{QStringLiteral("W1A-04"), QStringLiteral("W1A-02")}));
    const auto rows = data->LocationChoices(0);
    // The quantity is found through the column index of the lookup source, so the test does not
    // depend on the order of its columns.
    EXPECT_DOUBLE_EQ(rows.front().values.at(data->LocationSource()->columnIndex(QStringLiteral("current_Number"))).toDouble(), 7);

    // With nothing incoming W1A-01 counts as empty and joins at the end, its stock being 0. The
    // same data object answers without a reload.
    c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET Source_Input_num = 0 WHERE CODE = 'W1A-01'"));
    EXPECT_EQ(Codes(data->LocationChoices(0)),
              (QStringList{QStringLiteral("W1A-04"), QStringLiteral("W1A-02"), QStringLiteral("W1A-01")}));

    // An item code shorter than the warehouse and area codes, or one with a quote, is a bound
    // value: nothing is offered and nothing breaks.
    for (const QString& code : {QStringLiteral("W1"), QStringLiteral("W'1A")}) {
        // Changes only the loaded line; the choices follow its current item code, not the one in
        // the table.
        data->lines().setValue(0, QStringLiteral("ITEM_CODE"), code);
        EXPECT_TRUE(data->LocationChoices(0).empty()) << code.toStdString();
    }
    // The session's item-code length cuts the prefix: "W2B9" reaches the scrap warehouse.
    data->lines().setValue(0, QStringLiteral("ITEM_CODE"), QStringLiteral("W2B9-77"));
    EXPECT_EQ(Codes(data->LocationChoices(0)), QStringList{QStringLiteral("W2B-01")});
}

TEST_F(ReturnStockIn, AChosenLocationGivesTheLot)
{
    TARN_REQUIRE_DB();
    document(1, QStringLiteral("SORINV"), QStringLiteral("3"));
    line(11, 1, 5, 2);
    // An empty location gives lot "1" whatever parameter 711001 says. An occupied one gives "11"
    // when the parameter allows adding and is refused otherwise, which also clears the location,
    // the lot and the location quantity. A rest of 0.000005 still counts as empty and is recorded
    // as 0, so the stock is not compared with exactly zero.
    struct Case {
        double stock;
        bool addAllowed;
        LocationTaken taken;
        QString location;
        QString lot;
        double locationQty;
    } cases[] = {
        {0, false, LocationTaken::Empty, QStringLiteral("W1A-01"), QStringLiteral("1"), 0},
        {0.000005, true, LocationTaken::Empty, QStringLiteral("W1A-01"), QStringLiteral("1"), 0},
        {4, true, LocationTaken::Occupied, QStringLiteral("W1A-01"), QStringLiteral("11"), 4},
        {4, false, LocationTaken::Refused, QString(), QString(), 0},
    };
    for (const Case& k : cases) {
        dm->GlobalParams().SetSys711001(k.addAllowed);
        // A fresh object for each case, so that no location or lot is left over from the case
        // before.
        auto data = stockInOf(1);
        // The stock is what the caller passes, not what the table holds: W1A-01 has 0 on it even
        // in the cases that say 4.
        EXPECT_EQ(data->TakeLocation(0, QStringLiteral("W1A-01"), k.stock), k.taken) << k.stock;
        EXPECT_EQ(data->lines().value(0, QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE")).toString(), k.location);
        EXPECT_EQ(data->lines().value(0, QStringLiteral("locLotCode")).toString(), k.lot);
        EXPECT_DOUBLE_EQ(data->lines().value(0, QStringLiteral("Trans_Location_QUANTITY")).toDouble(), k.locationQty);
    }
}

TEST_F(ReturnStockIn, TheFirstLookAtTheLines)
{
    TARN_REQUIRE_DB();
    const QString loc = QStringLiteral("W1A-01");
    struct LineCase {
        double qty;
        QVariant location;
        QString done;
    };
    // The cases fix which finding wins. A line already stocked ('Y') is left out before anything
    // else, even when it is negative. A negative line stops the document although the line before
    // it is ready. A quantity of 0.005 is too small to stock and needs no location, so in "no
    // location" it is the line of 2 that is reported, while 0.01 is enough to be stocked.
    struct Case {
        const char* name;
        QList<LineCase> lines;
        StockInCheck check;
    } cases[] = {
        {"a line of 0.005 alone", {{0.005, {}, QStringLiteral("N")}}, StockInCheck::NothingToStock},
        {"a negative line", {{2, loc, QStringLiteral("N")}, {-0.5, loc, QStringLiteral("N")}}, StockInCheck::NegativeLine},
        {"a negative line already stocked", {{-0.5, {}, QStringLiteral("Y")}, {2, loc, QStringLiteral("N")}},
         StockInCheck::Ready},
        {"no location", {{0.005, {}, QStringLiteral("N")}, {2, {}, QStringLiteral("N")}}, StockInCheck::NoLocation},
        {"a line stocked before", {{2, {}, QStringLiteral("Y")}}, StockInCheck::NothingToStock},
        {"to stock", {{0.01, loc, QStringLiteral("N")}}, StockInCheck::Ready},
    };
    int doc = 0;
    for (const Case& k : cases) {
        ++doc;
        document(doc, QStringLiteral("SORINV"), QStringLiteral("3"));
        // Line ids run from ten times the document id: document 3 gets 31 and 32. This stays
        // unique while a case has fewer than ten lines.
        int id = doc * 10;
        for (const LineCase& l : k.lines)
            line(++id, doc, 5, l.qty, l.location, QStringLiteral("1"), l.done);
        EXPECT_EQ(stockInOf(doc)->CheckStockIn(), k.check) << k.name;
    }
    // Nothing was loaded into this object, which is reported apart from a document without
    // anything to stock.
    sales::TReturnStockIn none(*dm, QStringLiteral("SORINV"));
    EXPECT_EQ(none.CheckStockIn(), StockInCheck::NoDocument);
}

TEST_F(ReturnStockIn, StocksTheLinesOnTheirLocationsAndClosesTheDocument)
{
    TARN_REQUIRE_DB();
    // The location already holds 3 of the same item, so the stock-in has to add to it rather than
    // overwrite it.
    stockOn(QStringLiteral("W1A-02"), 6, 3);
    document(1, QStringLiteral("SORINV"), QStringLiteral("3"));
    line(11, 1, 5, 2, QStringLiteral("W1A-01"));
    line(12, 1, 6, 1.5, QStringLiteral("W1A-02"), QStringLiteral("REDO")); // awaiting rework
    line(13, 1, 7, 0.005, {}); // neither stocked nor refused
    auto data = stockInOf(1);
    const StockInResult r = data->StockIn();
    ASSERT_EQ(r.outcome, StockInResult::Outcome::Done) << r.error.toStdString();
    EXPECT_EQ(r.stocked, 2);
    EXPECT_EQ(docState(1), QStringLiteral("83"));
    EXPECT_DOUBLE_EQ(onLocation(QStringLiteral("W1A-01")), 2);
    EXPECT_DOUBLE_EQ(onLocation(QStringLiteral("W1A-01"), "DegreeQty"), 0);
    EXPECT_DOUBLE_EQ(onLocation(QStringLiteral("W1A-02")), 4.5);
    // The line of class 'REDO' raises DegreeQty by its 1.5 along with the stock, from 3 to 4.5;
    // the line of class '1' leaves DegreeQty at 0.
    EXPECT_DOUBLE_EQ(onLocation(QStringLiteral("W1A-02"), "DegreeQty"), 1.5);
    // A location that was empty takes over the item of the line put on it.
    EXPECT_EQ(count(QStringLiteral("SELECT ITEM_ID FROM inv_warehouse_LOCATION WHERE CODE = 'W1A-01'")), 5);
    // A stocked line becomes a lot of what it put on the shelf.
    EXPECT_EQ(rows(QStringLiteral("SELECT id, Has_Change_Other, QTY_DEPT_AFFIRM, QTY_FIN_AFFIRM, "
                                  "COALESCE(Price_Of_Unit_DEPT, 0), COALESCE(Price_Of_Unit_FIN, 0), COALESCE(Qty_LotCanUse, 0) "
                                  "FROM inv_material_transactions_Detail ORDER BY id")),
              (QStringList{QStringLiteral("11/Y/2/2/10/10/2"), QStringLiteral("12/Y/1.5/1.5/10/10/1.5"),
                           QStringLiteral("13/N/0/0/0/0/0")}));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT CANCELLED_FLAG FROM OM_So_Headers WHERE ID = ?"), {900}).toString(),
              QStringLiteral("N"));
    bool logged = false;
    // Only the end of the log text is compared: the message followed by the return's code "R1".
    for (const QString& text : logs())
        logged = logged || text.endsWith(msg("frmInvIn_soQuit", "MSG06") + QStringLiteral("R1"));
    EXPECT_TRUE(logged) << logs().values().join(QLatin1Char('|')).toStdString();
    // The loaded line is marked too, so the object agrees with the table after the commit.
    EXPECT_EQ(data->lines().value(0, QStringLiteral("Has_Change_Other")).toString(), QStringLiteral("Y"));
}

TEST_F(ReturnStockIn, ALocationHoldingAnotherItemRefusesTheStockIn)
{
    TARN_REQUIRE_DB();
    stockOn(QStringLiteral("W1A-03"), 6, 9);
    document(1, QStringLiteral("SORINV"), QStringLiteral("3"));
    // This line could be stocked on its own; it is here to show that the failure of the next one
    // takes it back.
    line(11, 1, 5, 2, QStringLiteral("W1A-01"));
    line(12, 1, 5, 1, QStringLiteral("W1A-03"));
    auto data = stockInOf(1);
    const StockInResult failed = data->StockIn();
    EXPECT_EQ(failed.outcome, StockInResult::Outcome::LocationFailed);
    EXPECT_EQ(failed.itemCode, QStringLiteral("W1A05"));
    // The expected text is built from the same message and holder lookup, so the test does not
    // depend on their wording. Both must name the item that occupies the location.
    const QString holder = dm->LocationHolder(QStringLiteral("W1A-03"), 5);
    EXPECT_FALSE(holder.isEmpty());
    EXPECT_EQ(failed.error, dm->GetMsg(QStringLiteral("dmUpdata"), QStringLiteral("err027"))
                                .arg(QStringLiteral("W1A05 (2)"), QStringLiteral("W1A-03"), holder));
    EXPECT_DOUBLE_EQ(onLocation(QStringLiteral("W1A-01")), 0);
    EXPECT_DOUBLE_EQ(onLocation(QStringLiteral("W1A-03")), 9);
    EXPECT_EQ(docState(1), QStringLiteral("3"));
}

TEST_F(ReturnStockIn, AFailedLocationPostingRollsBackEveryLineAndTheDocumentCanBeSubmittedAgain)
{
    TARN_REQUIRE_DB();
    document(1, QStringLiteral("SORINV"), QStringLiteral("3"));
    line(11, 1, 5, 2, QStringLiteral("W1A-01"));
    line(12, 1, 6, 1, QStringLiteral("NOWHERE"));
    auto data = stockInOf(1);
    const StockInResult failed = data->StockIn();
    EXPECT_EQ(failed.outcome, StockInResult::Outcome::LocationFailed);
    EXPECT_EQ(failed.itemCode, QStringLiteral("W1A06"));
    EXPECT_EQ(docState(1), QStringLiteral("3"));
    EXPECT_DOUBLE_EQ(onLocation(QStringLiteral("W1A-01")), 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT Has_Change_Other, QTY_DEPT_AFFIRM FROM inv_material_transactions_Detail "
                                  "ORDER BY id")),
              (QStringList{QStringLiteral("N/0"), QStringLiteral("N/0")}));
    // The loaded line must fall back as well, not only the stored one.
    EXPECT_EQ(data->lines().value(0, QStringLiteral("Has_Change_Other")).toString(), QStringLiteral("N"));
    // The log entry and the order's flag follow the commit, so a failed stock-in leaves no trace
    // in either.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail WHERE LoginID = 3")), 0);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT CANCELLED_FLAG FROM OM_So_Headers WHERE ID = 900")).toString(),
              QStringLiteral("Y"));

    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET WAREHOUSE_AREA_LOCATION_CODE = 'W1A-02' "
                            "WHERE id = 12"));
    // The location was corrected directly in the table, and the object still holds "NOWHERE" until
    // it loads again.
    data->load(1);
    ASSERT_EQ(data->StockIn().outcome, StockInResult::Outcome::Done);
    // A quantity of 2 and not 4 proves that the failed attempt left nothing behind.
    EXPECT_DOUBLE_EQ(onLocation(QStringLiteral("W1A-01")), 2);
    EXPECT_DOUBLE_EQ(onLocation(QStringLiteral("W1A-02")), 1);
    EXPECT_EQ(docState(1), QStringLiteral("83"));
}

TEST_F(ReturnStockIn, TwoStockInsOfOneDocumentPutItsGoodsOnStockOnce)
{
    TARN_REQUIRE_DB();
    document(1, QStringLiteral("SORINV"), QStringLiteral("3"));
    line(11, 1, 5, 2, QStringLiteral("W1A-01"));
    auto first = stockInOf(1);
    auto second = stockInOf(1); // another operator's window, read before the first stock-in
    ASSERT_EQ(first->StockIn().outcome, StockInResult::Outcome::Done);
    // The second object still has the line as not stocked, so its own copy cannot stop it. The
    // refusal comes from saving the line, and the location keeps 2 instead of rising to 4.
    const StockInResult late = second->StockIn();
    EXPECT_EQ(late.outcome, StockInResult::Outcome::LineNotSaved);
    EXPECT_EQ(late.itemCode, QStringLiteral("W1A05"));
    EXPECT_DOUBLE_EQ(onLocation(QStringLiteral("W1A-01")), 2);
}

TEST_F(ReturnStockIn, RunsInsideACallersTransactionWithoutCommittingIt)
{
    TARN_REQUIRE_DB();
    document(1, QStringLiteral("SORINV"), QStringLiteral("3"));
    line(11, 1, 5, 2, QStringLiteral("W1A-01"));
    auto data = stockInOf(1);
    {
        // StockIn() reports Done, yet its work must hang on this outer transaction. Had it
        // committed by itself, the rollback would come too late and the document would stay in
        // '83'. The block ends the transaction before the tables are read.
        db::Transaction outer(c());
        ASSERT_EQ(data->StockIn().outcome, StockInResult::Outcome::Done);
        outer.rollback();
    }
    EXPECT_EQ(docState(1), QStringLiteral("3"));
    EXPECT_DOUBLE_EQ(onLocation(QStringLiteral("W1A-01")), 0);
    EXPECT_EQ(lineValue("Has_Change_Other", 11).toString(), QStringLiteral("N"));
}

TEST_F(ReturnStockIn, ClosesADocumentWithNothingToStockAndListsOnlyItsKind)
{
    TARN_REQUIRE_DB();
    document(1, QStringLiteral("SORINV"), QStringLiteral("3"));
    // Below the quantity that is stocked, and without a location.
    line(11, 1, 5, 0.005);
    document(2, QStringLiteral("SORDEGREE"), QStringLiteral("3"));
    document(3, QStringLiteral("SORINV"), QStringLiteral("83"));
    document(4, QStringLiteral("SORSCRAP"), QStringLiteral("3"));
    document(5, QStringLiteral("SORINV"), QStringLiteral("3"));
    // Document 3 is missing because it is closed already, 2 and 4 because they are of another
    // kind.
    EXPECT_EQ(sales::TReturnStockIn(*dm, QStringLiteral("SORINV")).documentKeys(), (QVariantList{1, 5}));
    EXPECT_EQ(sales::TReturnStockIn(*dm, QStringLiteral("SORDEGREE")).documentKeys(), QVariantList{2});
    EXPECT_EQ(sales::TReturnStockIn(*dm, QStringLiteral("SORSCRAP")).documentKeys(), QVariantList{4});

    auto data = stockInOf(1);
    data->CloseUnstocked();
    EXPECT_EQ(docState(1), QStringLiteral("83"));
    EXPECT_DOUBLE_EQ(onLocation(QStringLiteral("W1A-01")), 0);
    // The list is read again at each call, so the closed document is gone without a reload.
    EXPECT_EQ(data->documentKeys(), QVariantList{5});
}

TEST_F(ReturnStockIn, TheDemoStocksTheDisposedGoodsAndTheDepartmentConfirmsTheReceipt)
{
    TARN_REQUIRE_DB();
    document(1, QStringLiteral("SORINV"), QStringLiteral("3"));
    line(11, 1, 5, 2);
    document(2, QStringLiteral("SORSCRAP"), QStringLiteral("3"));
    line(21, 2, 7, 1);
    // Not ticked: the demo has to select the receipt itself before the department's confirmation
    // can pass it.
    document(3, QStringLiteral("SORPASSINV"), QStringLiteral("4"));
    line(31, 3, 5, -2);
    AddDemoReturnStockIn(c());
    // The demo stops at the department, so the receipt ends in '5' and waits there for finance.
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, CUR_STATE FROM inv_material_transactions_main ORDER BY ID")),
              (QStringList{QStringLiteral("1/83"), QStringLiteral("2/83"), QStringLiteral("3/5")}));
    // Each on the first place offered: W1A-01 for item 5, then W1A-02 (W1A-01 holds item 5).
    EXPECT_EQ(rows(QStringLiteral("SELECT CODE, ITEM_ID, current_Number FROM inv_warehouse_LOCATION "
                                  "WHERE current_Number > 0 ORDER BY CODE")),
              (QStringList{QStringLiteral("W1A-01/5/2"), QStringLiteral("W1A-02/7/1")}));
    // Both lines carry lot "1" because each went to a location that was empty at that moment.
    EXPECT_EQ(rows(QStringLiteral("SELECT id, Has_Change_Other, locLotCode, ItemClass FROM inv_material_transactions_Detail "
                                  "WHERE id IN (11, 21) ORDER BY id")),
              (QStringList{QStringLiteral("11/Y/1/1"), QStringLiteral("21/Y/1/1")}));
    AddDemoReturnStockIn(c()); // once only
    // A second run that stocked again would show 4 here.
    EXPECT_DOUBLE_EQ(onLocation(QStringLiteral("W1A-01")), 2);
}

} // namespace
