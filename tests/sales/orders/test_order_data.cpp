// The sales-order data object on both databases, while an order is entered: the defaults of a
// new order and line, rounding and derived prices, the item and quantity cells, shipped and
// issued lines, the line delete with its work orders, templates and editable price columns.
#include "OrderDataFixture.h"

using namespace tarn;

namespace {

using OrderEntry = test::OrderDataTest;

// createNew writes the header row before any field is edited: the key is already positive,
// hasChanges is false, and the row is read back by plain SQL rather than from the data object.
// Customer and lines come afterwards and are checked in memory only, as this test never calls
// save.
TEST_F(OrderEntry, ANewOrderIsStoredAtOnceAndItsLinesTakeTheDefaults)
{
    // The value returns below as the line's SendHour of 10, so the default comes from this
    // parameter.
    dm->GlobalParams().SetSys201080Value(10);
    docs->createNew();
    const int id = docs->key().toInt();
    ASSERT_GT(id, 0);
    EXPECT_FALSE(docs->hasChanges());
    db::Query q = c().query(QStringLiteral("SELECT * FROM OM_So_Headers WHERE ID = ?"), {id});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(QStringLiteral("CURRENT_STATE")), "NEW");
    EXPECT_EQ(q.integer(QStringLiteral("ORDER_TYPE")), 1);
    EXPECT_EQ(q.integer(QStringLiteral("CREATED_BY")), 7);
    EXPECT_EQ(q.text(QStringLiteral("SalesAgentName")), "zhang");
    EXPECT_FALSE(q.text(QStringLiteral("ORDER_CODE")).isEmpty());
    // The session's clock is 09:00. The creation date keeps the time, while the order date is cut
    // to midnight, so a comparison by day works on DATE_ORDERED.
    EXPECT_EQ(q.dateTime(QStringLiteral("CREATION_DATE")), QDateTime(QDate(2024, 5, 20), QTime(9, 0)));
    EXPECT_EQ(q.dateTime(QStringLiteral("DATE_ORDERED")), QDateTime(QDate(2024, 5, 20), QTime(0, 0)));

    ASSERT_TRUE(docs->CustomerChosen(1));
    EXPECT_EQ(docs->header().value(0, QStringLiteral("CUSTOMER_CODE")).toString(), "C01");
    EXPECT_EQ(docs->header().value(0, QStringLiteral("SITE_SHIP_TO")).toString(), "ship to");
    // Set before the first appendLine, because a new line copies the header's shipping method as
    // it stands at that moment. Here it also replaces whatever choosing the customer put there.
    docs->header().setValue(0, QStringLiteral("SHIP_METHOD_CODE"), QStringLiteral("快递"));
    const int a = docs->appendLine();
    const int b = docs->appendLine();
    const db::DataSet& l = docs->lines();
    EXPECT_EQ(l.value(a, QStringLiteral("HEADER_ID")).toInt(), id);
    EXPECT_EQ(l.value(a, QStringLiteral("OP_STATE")).toString(), "NEW");
    EXPECT_EQ(l.value(a, QStringLiteral("CUR_STATE")).toString(), "NEW");
    EXPECT_EQ(l.value(a, QStringLiteral("SHIP_METHOD_SO")).toString(), QStringLiteral("快递"));
    EXPECT_EQ(l.value(a, QStringLiteral("SendHour")).toInt(), 10);
    // Keys of one reserved block.
    EXPECT_EQ(l.value(b, QStringLiteral("ID")).toInt(), l.value(a, QStringLiteral("ID")).toInt() + 1);
}

// Covers the rounding rule by itself first, then the price handlers on one line. The handlers run
// in sequence on the same row, so each step starts from the values the previous one left.
TEST_F(OrderEntry, PricesRoundHalvesToEvenAndDeriveEachOther)
{
    struct Case { double value; int decimals; double rounded; };
    // 2.5 and 3.5 tell half-to-even from half-up: both lie midway, and they go to 2 and 4, the
    // even neighbours. Likewise 0.125 ends on the even digit 2 and gives 0.12, where half-up would
    // give 0.13.
    const Case cases[] = {{2.5, 0, 2}, {3.5, 0, 4}, {0.125, 2, 0.12}, {0.135, 2, 0.14}, {100.004, 2, 100}};
    for (const Case& k : cases)
        EXPECT_DOUBLE_EQ(sales::TSoOrderDocs::RoundPrice(k.value, k.decimals), k.rounded) << k.value;

    order(1);
    line(101, 1, 11, 5, 0);
    open(1);
    db::DataSet& l = docs->lines();
    // Setting the cell alone derives nothing; the call for leaving it does. 117 / 1.17 gives 100
    // without tax.
    l.setValue(0, QStringLiteral("UNIT_PRICE"), 117);
    docs->UnitPriceLeft(0);
    EXPECT_DOUBLE_EQ(l.value(0, QStringLiteral("UNIT_PRICE_NoTax")).toDouble(), 100);
    l.setValue(0, QStringLiteral("UNIT_PRICE_NoTax"), 10.01);
    docs->UntaxedPriceLeft(0);
    EXPECT_DOUBLE_EQ(l.value(0, QStringLiteral("UNIT_PRICE")).toDouble(), 11.71); // 11.7117
    // An export line is taxed at the item's export rate (here 5 %), not the VAT; a price typed
    // in a blank currency is the home price.
    c().exec(QStringLiteral("UPDATE inv_items SET Export_TaxRate = 5 WHERE ID = 11"));
    // The currency decides the rate: 10 * 1.05 = 10.5, where the 17 % used above would have given
    // 11.7.
    l.setValue(0, QStringLiteral("Currency"), QStringLiteral("USD"));
    l.setValue(0, QStringLiteral("UNIT_PRICE_NoTax"), 10);
    docs->UntaxedPriceLeft(0);
    EXPECT_DOUBLE_EQ(l.value(0, QStringLiteral("UNIT_PRICE")).toDouble(), 10.5);
    l.setValue(0, QStringLiteral("Currency"), QString());
    // With the currency blank, the typed 20 is taken over unchanged as the untaxed price, and the
    // taxed one follows from it at the VAT: 20 * 1.17 = 23.4.
    l.setValue(0, QStringLiteral("CurrencyPrice_NoTax"), 20);
    docs->CurrencyPriceLeft(0);
    EXPECT_DOUBLE_EQ(l.value(0, QStringLiteral("UNIT_PRICE_NoTax")).toDouble(), 20);
    EXPECT_DOUBLE_EQ(l.value(0, QStringLiteral("UNIT_PRICE")).toDouble(), 23.4);
    // A price below cost plus the margin warns.
    l.setValue(0, QStringLiteral("ItemUnitCost"), 50);
    dm->GlobalParams().SetSys201050On(true);
    // The margin is a percentage of the cost: 50 plus 10 % is a limit of 55, so 23.4 warns and 56
    // passes. An added amount of 10 would put the limit at 60 and still flag 56.
    dm->GlobalParams().SetSys201050Value(10);
    docs->UnitPriceLeft(0);
    // The whole list is compared, so this also proves that the price calls made before the
    // parameter was switched on said nothing.
    EXPECT_EQ(questions.said, QStringList{entry("MSG25")});
    EXPECT_TRUE(docs->IsBelowMargin(0)); // the list paints it red
    // Only the taxed price is changed and no handler is called, so the untaxed price is still 20.
    // That the line now passes shows the check reads UNIT_PRICE.
    l.setValue(0, QStringLiteral("UNIT_PRICE"), 56);
    EXPECT_FALSE(docs->IsBelowMargin(0));
}

// Fills each lookup's table with rows for customer 1 and reads them back through the data object,
// partly as lists for the operator to pick from and partly as the values a pick puts into the
// header or line.
TEST_F(OrderEntry, LookupsReadTheCustomersRows)
{
    listPrice(1, 11, 100, QStringLiteral("CST-P01"));
    c().exec(QStringLiteral("INSERT INTO CONSUMER_CONTACTOR (Consum_ID, CONTACTOR, CONTACT_TEL) VALUES (1, '王工', '138')"));
    // The default term is deliberately the second row. If the header took the first one found, it
    // would show 汽运 instead of 快递.
    c().exec(QStringLiteral("INSERT INTO CONSUMER_SENDPAY (ID, MAIN_ID, SHIPMODE, SENDDAY, PAYDAY, isDefault) "
                            "VALUES (1, 1, '汽运', 2, 30, 'N'), (2, 1, '快递', 1, 30, 'Y')"));
    c().exec(QStringLiteral("INSERT INTO CustVenInfo (CustId, Venid, Vencode, VenName) VALUES (1, 5, 'V05', '轴承厂')"));
    c().exec(QStringLiteral("INSERT INTO VENDOR_items (ID, VENDOR_ID, INV_ITEM_ID) VALUES (1, 5, 12)"));
    docs->createNew();
    ASSERT_TRUE(docs->CustomerChosen(1));
    EXPECT_EQ(docs->header().value(0, QStringLiteral("SHIP_METHOD_CODE")).toString(), QStringLiteral("快递"));
    // Choosing the contact for the order fills the invoice contact as well, which is the field
    // checked here.
    docs->OrderContactChosen(QStringLiteral("王工"));
    EXPECT_EQ(docs->header().value(0, QStringLiteral("CONTACT_INVOICE_TO")).toString(), QStringLiteral("王工"));
    EXPECT_EQ(docs->Contacts().rowCount(), 1);
    EXPECT_EQ(docs->ShipTerms().rowCount(), 2);
    EXPECT_EQ(docs->CustomerVendors().rowCount(), 1);
    EXPECT_EQ(docs->VendorItems(5).value(0, QStringLiteral("INV_ITEM_CODE")).toString(), "P02");
    // No templates or remarks are stored, and the lookups then give an empty set instead of
    // failing.
    EXPECT_EQ(docs->Templates().rowCount(), 0);
    EXPECT_EQ(docs->LineRemarks().rowCount(), 0);
    const db::DataSet items = docs->CustomerItems();
    ASSERT_EQ(items.rowCount(), 1);
    const int row = docs->appendLine();
    // The pick is passed on by the ID of the row in the list just read. It fills both codes of the
    // line: the company's P01 and the customer's CST-P01.
    ASSERT_TRUE(docs->CustomerItemChosen(row, items.value(0, QStringLiteral("ID")).toInt()));
    EXPECT_EQ(docs->lines().value(row, QStringLiteral("INV_ITEM_CODE")).toString(), "P01");
    EXPECT_EQ(docs->lines().value(row, QStringLiteral("cstItemCode")).toString(), "CST-P01");
}

// Follows the item cell from entering to leaving it. ItemEntered decides whether the cell may be
// used at all, ItemLeft looks the typed code up and fills the line.
TEST_F(OrderEntry, AnItemFillsTheLineWithCostsAndTheCustomersItemCode)
{
    // The customer's own code from his price list; an item without one keeps its own code.
    listPrice(1, 11, 100, QStringLiteral("CST-P01"));
    docs->createNew();
    const int row = docs->appendLine();
    // The cell is refused while the order has no customer. The same call succeeds once one is
    // chosen, with nothing else changed.
    EXPECT_FALSE(docs->ItemEntered(row));
    EXPECT_EQ(questions.said, QStringList{entry("MSG17")});
    ASSERT_TRUE(docs->CustomerChosen(1));
    questions.clear();
    EXPECT_TRUE(docs->ItemEntered(row));
    EXPECT_FALSE(docs->ItemLeft(row, QStringLiteral("NOPE")));
    EXPECT_EQ(questions.said, QStringList{entry("MSG07")});
    ASSERT_TRUE(docs->ItemLeft(row, QStringLiteral("P01")));
    const db::DataSet& l = docs->lines();
    EXPECT_EQ(l.value(row, QStringLiteral("INV_ITEM_ID")).toInt(), 11);
    EXPECT_EQ(l.value(row, QStringLiteral("UNIT_CODE")).toString(), "PCS");
    EXPECT_DOUBLE_EQ(l.value(row, QStringLiteral("ItemUnitCost")).toDouble(), 50);
    EXPECT_EQ(l.value(row, QStringLiteral("ItemClass")).toString(), "1");
    EXPECT_EQ(l.value(row, QStringLiteral("cstItemCode")).toString(), "CST-P01");
    // The same code again changes nothing.
    EXPECT_FALSE(docs->ItemLeft(row, QStringLiteral("P01")));
    // P02 is not in the customer's price list. Its own code and name must overwrite CST-P01, or
    // the line would keep the customer's code of the previous item.
    ASSERT_TRUE(docs->ItemLeft(row, QStringLiteral("P02")));
    EXPECT_EQ(l.value(row, QStringLiteral("cstItemCode")).toString(), "P02");
    EXPECT_EQ(l.value(row, QStringLiteral("cstItemName")).toString(), "name P02");

    // An item without a bill of materials only while 201105 allows it.
    item(13, QStringLiteral("P03"), 0, 0);
    dm->GlobalParams().SetSys201105(false);
    questions.clear();
    EXPECT_FALSE(docs->ItemLeft(row, QStringLiteral("P03")));
    EXPECT_EQ(questions.said, QStringList{entry("MSG20")});
    dm->GlobalParams().SetSys201105(true);
    EXPECT_TRUE(docs->ItemLeft(row, QStringLiteral("P03")));
}

// Works on two lines that differ only in the shipped quantity, to show that a new quantity
// reprices the one and leaves the prices of the other alone, then on an item without any price.
TEST_F(OrderEntry, QuantityPricesUnshippedLinesAndGuardsShippedOnes)
{
    listPrice(1, 11, 100);
    order(1);
    line(101, 1, 11, 10, 50);      // unshipped
    line(102, 1, 11, 10, 50, 4);   // 4 shipped
    open(1);
    db::DataSet& l = docs->lines();
    // Has to come before the edit: it remembers the quantity, 10, that QuantityLeft needs for the
    // log entry and for putting a refused value back.
    docs->QuantityEntered(0);
    l.setValue(0, QStringLiteral("ORDER_QUANTITY"), 12);
    EXPECT_TRUE(docs->QuantityLeft(0));
    // The stored 50 gives way to the customer's list price: 100 without tax, 117 with 17 % VAT.
    EXPECT_DOUBLE_EQ(l.value(0, QStringLiteral("UNIT_PRICE")).toDouble(), 117);
    EXPECT_DOUBLE_EQ(l.value(0, QStringLiteral("UNIT_PRICE_NoTax")).toDouble(), 100);
    const auto log = [this](const char* key) { return dm->GetMsg(QStringLiteral("LogMes"), QString::fromLatin1(key)); };
    // The entry is put together from message parts around customer, order and item, and ends with
    // the old quantity 10 and the new one 12.
    EXPECT_TRUE(logged(log("MSG01") + QStringLiteral("C01") + log("MSG02") + QStringLiteral("SO1") + log("MSG03")
                       + QStringLiteral("P01") + log("MSG04") + QStringLiteral("10") + log("MSG05") + QStringLiteral("12")));

    // Below the shipped quantity: the remembered quantity comes back.
    docs->QuantityEntered(1);
    // 3 is less than the 4 already shipped, so the cell returns to 10 and not to the lowest
    // allowed value of 4.
    l.setValue(1, QStringLiteral("ORDER_QUANTITY"), 3);
    EXPECT_FALSE(docs->QuantityLeft(1));
    EXPECT_DOUBLE_EQ(l.value(1, QStringLiteral("ORDER_QUANTITY")).toDouble(), 10);
    EXPECT_EQ(questions.said, QStringList{entry("MSG21")});
    // Above it: the shipped line keeps its prices.
    l.setValue(1, QStringLiteral("ORDER_QUANTITY"), 20);
    EXPECT_TRUE(docs->QuantityLeft(1));
    EXPECT_DOUBLE_EQ(l.value(1, QStringLiteral("UNIT_PRICE")).toDouble(), 50);
    EXPECT_TRUE(docs->LockOf(1).itemLocked);
    EXPECT_FALSE(docs->LockOf(0).itemLocked);

    // No price at all marks the item.
    order(2);
    // Item 12 has no list price here and the line's own price is 0, so there is nothing to price
    // it from. The quantity is still accepted.
    line(201, 2, 12, 1, 0);
    open(2);
    docs->QuantityEntered(0);
    EXPECT_TRUE(docs->QuantityLeft(0));
    // Read straight from the table without a save: the mark on the item is written at once and
    // does not wait for the order.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT Has_Change_Other FROM inv_items WHERE ID = 12")).toString(), "Y");
}

// The three lines cover the two reasons for a refusal, each with its own message, and a free line
// as the counterpart. A refused delete must leave the row count and the change state untouched.
TEST_F(OrderEntry, ShippedOrIssuedLinesCannotBeDeleted)
{
    order(1);
    line(101, 1, 11, 10, 50, 4); // shipped
    line(102, 1, 11, 10, 50);    // its work order issued material
    line(103, 1, 12, 10, 50);    // free
    workOrder(901, 102, QStringLiteral("5"), 3);
    open(1);
    EXPECT_FALSE(docs->DeleteLine(0));
    EXPECT_EQ(questions.said.value(0), listMsg("MSG26"));
    EXPECT_FALSE(docs->DeleteLine(1));
    EXPECT_EQ(questions.said.value(1), listMsg("MSG27"));
    // Nothing of this line is shipped; the material issued to its work order is enough to lock the
    // prices.
    EXPECT_TRUE(docs->LockOf(1).pricesLocked);
    EXPECT_FALSE(docs->LockOf(2).pricesLocked);
    EXPECT_EQ(docs->lines().rowCount(), 3);
    EXPECT_FALSE(docs->hasChanges());
}

// Work order 11 of line 101 has issued nothing; subcontract line 11 (its key from the other
// counter) has issued 10 of its material. That is not the order line's: the line stays free to
// change, to delete and to cancel with its order, and the subcontract list stays.
TEST_F(OrderEntry, ASubcontractLinesIssueUnderAWorkOrdersKeyLocksNothing)
{
    order(1);
    line(101, 1, 11, 10, 50);
    workOrder(11, 101, QStringLiteral("NEW"));
    c().exec(QStringLiteral("INSERT INTO SC_HEADERS_ALL (id, STATUS_CODE) VALUES (1, '5')"));
    c().exec(QStringLiteral("INSERT INTO SC_LINE_ALL (id, HEADER_ID, ITEM_ID, QUANTITY, CUR_STATE) VALUES (11, 1, 11, 10, 'NEW')"));
    // WIP_ID 11 fits the work order as well as the subcontract line. A lookup by that key alone
    // would find 10 issued, lock the order line, and delete this row together with the work order.
    c().exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (ID, WIP_ID, dept_id, INV_ITEM_ID, NEED_QTY, QTY_ALLOTED) "
                            "VALUES (12, 11, -9, 12, 10, 10)"));
    open(1);
    EXPECT_FALSE(docs->LockOf(0).itemLocked);
    EXPECT_FALSE(docs->LockOf(0).pricesLocked);
    EXPECT_TRUE(docs->DeleteLine(0));
    EXPECT_TRUE(questions.said.isEmpty()) << questions.said.join(u'|').toStdString();
    docs->save();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_Main WHERE id = 11")), 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT ID FROM WIP_SubItems_ALL")), QStringList{QStringLiteral("12")});

    // The first line is gone by now, so a new one with a work order under the same key 11 takes
    // the other way out: CancelOrder instead of DeleteLine and save.
    line(102, 1, 11, 10, 50);
    workOrder(11, 102, QStringLiteral("NEW"));
    open(1, true);
    ASSERT_EQ(docs->CancelOrder(), sales::TSoOrderDocs::CancelResult::Deleted) << questions.said.join(u'|').toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_So_Headers WHERE ID = 1")), 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT ID FROM WIP_SubItems_ALL")), QStringList{QStringLiteral("12")});
}

TEST_F(OrderEntry, ADeletedLineTakesItsUnreleasedWorkOrdersAlongWhenWritten)
{
    order(1);
    line(101, 1, 11, 10, 50);
    line(102, 1, 12, 10, 50);
    workOrder(901, 101, QStringLiteral("NEW"));
    workOrder(902, 101, QStringLiteral("01"));
    workOrder(904, 101, QStringLiteral("2"));
    workOrder(905, 101, QStringLiteral("5"));
    workOrder(903, 102, QStringLiteral("NEW"));
    c().exec(QStringLiteral("INSERT INTO MPS_CRPCALID (id) VALUES (101), (102)"));
    open(1);
    ASSERT_TRUE(docs->DeleteLine(0));
    // Nothing goes before the write.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_Main WHERE SOURCE_LINE_id = 101")), 4);
    docs->save();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines WHERE ID = 101")), 0);
    // A work order already released ('5') is the shop's and stays.
    EXPECT_EQ(rows(QStringLiteral("SELECT id FROM WIP_Main WHERE SOURCE_LINE_id = 101")), QStringList{QStringLiteral("905")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_LINES WHERE MAIN_ID IN (901, 902)")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_SubItems_ALL WHERE WIP_ID IN (901, 902)")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_Main WHERE id = 903")), 1);
    // The estimate marker carries the line's ID, so that of 101 goes with its line while that of
    // 102 remains.
    EXPECT_EQ(rows(QStringLiteral("SELECT id FROM MPS_CRPCALID")), QStringList{QStringLiteral("102")});
    EXPECT_TRUE(logged(entry("MSG34") + QStringLiteral("SO1") + entry("MSG35") + QStringLiteral("P01")));

    // A line shipped meanwhile by another operator stops the whole write.
    ASSERT_TRUE(docs->DeleteLine(0));
    c().exec(QStringLiteral("UPDATE OM_So_Lines SET SHIPPED_QUANTITY = 1 WHERE ID = 102"));
    EXPECT_THROW(docs->save(), db::DbError);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines WHERE ID = 102")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_Main WHERE id = 903")), 1);
}

// Another session's estimate of a line it has not saved yet is committed at once; a save or a
// cancel of this order frees the estimates of its own lines only, or the other line could be
// estimated (and booked) a second time.
TEST_F(OrderEntry, AnotherSessionsUnsavedEstimateStaysThroughThisOrdersWrites)
{
    order(1);
    line(101, 1, 11, 10, 50);
    line(102, 1, 12, 10, 50);
    order(2);
    c().exec(QStringLiteral("INSERT INTO MPS_CRPCALID (id) VALUES (101), (102)"));
    test::ScriptedOperator otherOp;
    // A second data module on its own connection plays the other operator. It works on order 2, so
    // the two sessions share the marker table but no order.
    TdmUpdata other(otherOp, programDir());
    other.AttachConnection(db->connect());
    other.GlobalParams().SetToday(dm->GlobalParams().GetToday());
    test::ScriptedSoQuestions otherQuestions;
    sales::TSoOrderDocs otherDocs(other, other.Data_01(), otherQuestions, true);
    otherDocs.load(2);
    // The line has its key from the moment it is appended but is not in OM_So_Lines yet. A cleanup
    // that drops markers without a stored line would therefore hit this one.
    const int row = otherDocs.appendLine();
    const int unsaved = otherDocs.lines().value(row, QStringLiteral("ID")).toInt();
    ASSERT_GT(unsaved, 0);
    other.Data_01().exec(QStringLiteral("INSERT INTO MPS_CRPCALID (id) VALUES (?)"), {unsaved});
    // The marker was inserted by hand, so the data object has to be told that this estimate is its
    // own.
    otherDocs.NoteEstimated(unsaved);
    const auto markers = [&] { return rows(QStringLiteral("SELECT id FROM MPS_CRPCALID ORDER BY id")); };
    const QString theirs = QString::number(unsaved);

    // A line of this order deleted and the order saved: its estimate goes, no other.
    open(1);
    ASSERT_TRUE(docs->DeleteLine(0));
    docs->save();
    // 102 also survives: its line still belongs to the saved order, and only the deleted line's
    // marker is freed.
    EXPECT_EQ(markers(), (QStringList{QStringLiteral("102"), theirs}));
    // The order cancelled.
    open(1, true);
    ASSERT_EQ(docs->CancelOrder(), sales::TSoOrderDocs::CancelResult::Deleted) << questions.said.join(u'|').toStdString();
    EXPECT_EQ(markers(), QStringList{theirs});

    // The other session keeps its estimate and saves it with its line.
    otherDocs.lines().setValue(row, QStringLiteral("INV_ITEM_ID"), 11);
    otherDocs.lines().setValue(row, QStringLiteral("INV_ITEM_CODE"), QStringLiteral("P01"));
    otherDocs.lines().setValue(row, QStringLiteral("ORDER_QUANTITY"), 3);
    otherDocs.save();
    EXPECT_EQ(markers(), QStringList{theirs});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines WHERE ID = ?"), {unsaved}), 1);
}

TEST_F(OrderEntry, ATemplateReplacesTheLinesAfterAsking)
{
    // The 7 is the number of days until the requested date: 2024-05-20 becomes 2024-05-27 below.
    dm->GlobalParams().SetSys201120(true, 7);
    listPrice(1, 11, 100);
    // The serial numbers run against the IDs: the row with ID 1 has serial 2. Reading by ID would
    // put P02 first and fail the checks below.
    c().exec(QStringLiteral("INSERT INTO OM_SO_STD_Main (ID, stdCode, std_NAME) VALUES (1, 'T1', '套装')"));
    c().exec(QStringLiteral("INSERT INTO OM_SO_STD_Detail (ID, MainID, Serial_Num, INV_ITEM_ID, QUANTITY_NEED) "
                            "VALUES (1, 1, 2, 12, 3), (2, 1, 1, 11, 5)"));
    order(1);
    line(101, 1, 12, 10, 50);
    open(1);
    // The scripted operator answers no, and the order must be exactly as before, with its one line
    // and no pending change.
    questions.answers = {false};
    EXPECT_FALSE(docs->TemplateChosen(1));
    EXPECT_EQ(questions.asked, QStringList{entry("MSG32")});
    EXPECT_EQ(docs->lines().rowCount(), 1);
    EXPECT_FALSE(docs->hasChanges());

    questions.clear();
    ASSERT_TRUE(docs->TemplateChosen(1));
    const db::DataSet& l = docs->lines();
    ASSERT_EQ(l.rowCount(), 2);
    EXPECT_EQ(l.value(0, QStringLiteral("INV_ITEM_CODE")).toString(), "P01"); // by serial number
    EXPECT_DOUBLE_EQ(l.value(0, QStringLiteral("ORDER_QUANTITY")).toDouble(), 5);
    EXPECT_DOUBLE_EQ(l.value(0, QStringLiteral("UNIT_PRICE")).toDouble(), 117);
    EXPECT_EQ(l.value(0, QStringLiteral("REQUESTED_DATE_CUR")).toDateTime(), QDateTime(QDate(2024, 5, 27), QTime(0, 0)));
    EXPECT_EQ(l.value(1, QStringLiteral("INV_ITEM_CODE")).toString(), "P02");
    docs->save();
    EXPECT_EQ(rows(QStringLiteral("SELECT INV_ITEM_CODE, ORDER_QUANTITY FROM OM_So_Lines WHERE HEADER_ID = 1 ORDER BY ID")),
              (QStringList{QStringLiteral("P01/5"), QStringLiteral("P02/3")}));

    // A shipped line keeps the order as it was.
    c().exec(QStringLiteral("UPDATE OM_So_Lines SET SHIPPED_QUANTITY = 1 WHERE HEADER_ID = 1 AND INV_ITEM_CODE = 'P02'"));
    open(1);
    // Only the second line is shipped, yet the first one stays too: the lines are checked before
    // any is removed, so a refusal never leaves the order half replaced.
    EXPECT_FALSE(docs->TemplateChosen(1));
    EXPECT_EQ(questions.said, QStringList{listMsg("MSG26")});
    EXPECT_FALSE(docs->hasChanges());
}

// Each expected string has one digit per column in the order of this list, 1 for editable. 0011
// thus opens the currency price and the quantity and closes both home prices.
TEST_F(OrderEntry, PriceColumnsAreTypedOnlyAsTheParametersAllow)
{
    const QStringList columns{QStringLiteral("UNIT_PRICE"), QStringLiteral("UNIT_PRICE_NoTax"),
                              QStringLiteral("CurrencyPrice_NoTax"), QStringLiteral("ORDER_QUANTITY")};
    struct Case { bool p140, p135, current; const char* editable; };
    // With the first flag off, only the quantity can be typed. With it on, the other two decide,
    // and the quantity is not exempt: when both are off it is closed as well.
    const Case cases[] = {
        {false, false, true, "0001"}, {false, true, true, "0001"},
        {true, true, false, "0011"},  {true, false, false, "0000"}, {true, false, true, "1111"},
    };
    for (const Case& k : cases) {
        dm->GlobalParams().SetSys201140(k.p140);
        dm->GlobalParams().SetSys201135(k.p135);
        QString got;
        for (const QString& column : columns)
            got += docs->ColumnEditable(column, k.current) ? QLatin1Char('1') : QLatin1Char('0');
        EXPECT_EQ(got, QString::fromLatin1(k.editable)) << k.p140 << k.p135 << k.current;
    }
}

} // namespace
