// What buyers keep beside a vendor, on both databases: contact-log and credit entries lock
// three calendar days after their creation, new rows take their stamps, contact names stay
// unique per vendor, to-dos follow their filters; the hand-over moves ticked vendors only and
// the look-up searches one column of its own list, regardless of case.
#include "VendorFixture.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "purchasing/vendors/TVendorFollowData.h"
#include "purchasing/vendors/TVendorHandover.h"
#include "purchasing/vendors/TVendorLookup.h"

using namespace tarn;
using namespace tarn::purchasing;

namespace {

// Fixture with two vendors, ids 1 and 2, that belong to no category and carry no follow-up rows;
// each test inserts the entries it needs and reads the result back by SQL.
class VendorFollowUp : public test::VendorTest {
protected:
    void SetUp() override
    {
        VendorTest::SetUp();
        if (IsSkipped())
            return;
        vendor(1, QStringLiteral("V01"), QStringLiteral("甲"));
        vendor(2, QStringLiteral("V02"), QStringLiteral("乙"));
    }
    // Counts back from 20 May 2024, the day the tests take as today, at eight in the morning; a
    // negative number gives a later day, so -5 is 25 May.
    static QDateTime daysBefore(int days) { return QDateTime(QDate(2024, 5, 20).addDays(-days), QTime(8, 0)); }
};

TEST_F(VendorFollowUp, LogAndCreditEntriesLockAfterThreeDays)
{
    // The two entries stand on either side of the limit: 16 May is four days back and locked, 17
    // May is three days back and still open.
    c().exec(QStringLiteral("INSERT INTO VENDOR_CONTACT (ID, Vendor_ID, LX_DATE, CONTACT_INFO, CREATION_DATE, CREATED_BY) "
                            "VALUES (1, 1, ?, 'old', ?, 'LI'), (2, 1, ?, 'new', ?, 'LI')"),
             {daysBefore(4), daysBefore(4), daysBefore(3), daysBefore(3)});
    // Credit records hold the creator as a number, here 7, while the contact log holds a name.
    c().exec(QStringLiteral("INSERT INTO Vendor_Credit (ID, Vendor_ID, Doing_DATE, CREDIT_DEGREE, CREATION_DATE, CREATED_BY) "
                            "VALUES (1, 1, ?, 'A', ?, 7), (2, 1, ?, 'B', ?, 7)"),
             {daysBefore(4), daysBefore(4), daysBefore(3), daysBefore(3)});
    TVendorLogData log(*dm);
    TVendorCreditData credit(*dm);
    log.SetVendor(1);
    credit.SetVendor(1);
    ASSERT_EQ(log.rowCount(), 2);
    ASSERT_EQ(credit.rowCount(), 2);
    EXPECT_TRUE(log.Locked(0));
    EXPECT_FALSE(log.Locked(1));
    EXPECT_TRUE(credit.Locked(0));
    EXPECT_FALSE(credit.Locked(1));
    // A change to a locked entry is dropped, an open one is written.
    log.Rows().setValue(0, QStringLiteral("CONTACT_INFO"), QStringLiteral("changed"));
    // Posting a locked row also returns true, so the result does not tell whether anything was
    // written; only the query below shows that entry 1 kept its old text.
    EXPECT_TRUE(log.postRow(0));
    log.Rows().setValue(1, QStringLiteral("CONTACT_INFO"), QStringLiteral("changed"));
    EXPECT_TRUE(log.postRow(1));
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, CONTACT_INFO FROM VENDOR_CONTACT ORDER BY ID")),
              (QStringList{QStringLiteral("1/old"), QStringLiteral("2/changed")}));
    // Deleting differs from posting here: a locked record makes the call return false.
    EXPECT_FALSE(credit.deleteRow(0)) << "a locked record stays";
}

TEST_F(VendorFollowUp, NewRowsTakeTheirStamps)
{
    TVendorLogData log(*dm);
    // Vendor 0 stands for no vendor chosen; insertRow then gives a negative row, which callers
    // have to check before they use it.
    log.SetVendor(0);
    EXPECT_LT(log.insertRow(), 0) << "no vendor, no entry";
    log.SetVendor(1);
    const int entry = log.insertRow();
    ASSERT_GE(entry, 0);
    // The row is posted just as insertRow left it, so the vendor and the creator in the table can
    // only come from the stamps.
    ASSERT_TRUE(log.postRow(entry));
    EXPECT_EQ(rows(QStringLiteral("SELECT Vendor_ID, CREATED_BY FROM VENDOR_CONTACT")), QStringList{QStringLiteral("1/li")});

    TVendorCreditData credit(*dm);
    credit.SetVendor(1);
    const int record = credit.insertRow();
    credit.Rows().setValue(record, QStringLiteral("CREDIT_DEGREE"), QStringLiteral("A"));
    ASSERT_TRUE(credit.postRow(record));
    // The same user is stamped as 7 here and as li in the contact log, each in the form its table
    // keeps.
    EXPECT_EQ(rows(QStringLiteral("SELECT Vendor_ID, CREDIT_DEGREE, CREATED_BY FROM Vendor_Credit")),
              QStringList{QStringLiteral("1/A/7")});

    TVendorToDoData toDos(*dm);
    toDos.SetVendor(2);
    const int toDo = toDos.insertRow();
    ASSERT_TRUE(toDos.postRow(toDo));
    // A new to-do starts with active_state Y, and its date is filled in as well, since it counts
    // as due below without the test setting one.
    EXPECT_EQ(rows(QStringLiteral("SELECT Vendor_ID, active_state, CREATED_BY FROM Vendor_TimeToDo")),
              QStringList{QStringLiteral("2/Y/li")});
    EXPECT_TRUE(toDos.Due(0)) << "due today";
}

TEST_F(VendorFollowUp, ContactNamesStayUniquePerVendor)
{
    TVendorContactsData contacts(*dm);
    contacts.SetVendor(1);
    const int first = contacts.insertRow();
    // The default name carries only the day, so a second contact inserted on the same day gets the
    // same name; the refused post below relies on that.
    EXPECT_EQ(contacts.Rows().value(first, QStringLiteral("CONTACTOR")).toString(), QStringLiteral("新联系人2024-05-20"));
    ASSERT_TRUE(contacts.postRow(first));
    const int second = contacts.insertRow();
    EXPECT_FALSE(contacts.postRow(second));
    EXPECT_EQ(shown(), QStringList{vendorMsg("MSG12")});
    // The refused row stays in the list under the same index, so it can be renamed and posted
    // again.
    contacts.Rows().setValue(second, QStringLiteral("CONTACTOR"), QStringLiteral("王经理"));
    EXPECT_TRUE(contacts.postRow(second));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM VENDOR_CONTACTOR WHERE VENDOR_ID = 1")), 2);
}

TEST_F(VendorFollowUp, ToDosFollowTheirFilters)
{
    // To-dos 1 and 3 belong to vendor 1 and to-do 2 to vendor 2; li created the first two and wang
    // the third.
    c().exec(QStringLiteral("INSERT INTO Vendor_TimeToDo (ID, Vendor_ID, ToDo_DATE, active_state, CREATED_BY) VALUES "
                            "(1, 1, ?, 'Y', 'li'), (2, 2, ?, 'Y', 'li'), (3, 1, ?, 'Y', 'wang')"),
             {daysBefore(0), daysBefore(-5), daysBefore(0)});
    TVendorToDoData toDos(*dm);
    toDos.SetVendor(1);
    struct Case { bool own; bool current; int rows; };
    // With own set only to-dos 1 and 2 remain, with current set only 1 and 3, with both only 1,
    // and with neither all three.
    for (const Case k : {Case{true, false, 2}, Case{false, false, 3}, Case{true, true, 1}, Case{false, true, 2}}) {
        toDos.SetFilter(k.own, k.current);
        EXPECT_EQ(toDos.rowCount(), k.rows) << k.own << k.current;
    }
    // The list now spans both vendors: row 0 is to-do 1 of today, row 1 is to-do 2 of 25 May, and
    // VendorOf gives the vendor of the row instead of the selected one.
    toDos.SetFilter(true, false);
    EXPECT_TRUE(toDos.Due(0));
    EXPECT_FALSE(toDos.Due(1)) << "five days ahead";
    EXPECT_EQ(toDos.VendorOf(1), 2);
}

TEST_F(VendorFollowUp, HandOverMovesTickedVendorsOnly)
{
    c().exec(QStringLiteral("UPDATE VENDOR_Detail SET belong_to_op = 'WANG'"));
    TVendorHandover handover(c());
    // Both vendors belong to WANG, yet the buyer is listed once.
    EXPECT_EQ(handover.Buyers(), QStringList{QStringLiteral("WANG")});
    EXPECT_EQ(handover.Move({1}, QStringLiteral("WANG"), QStringLiteral("WANG")), 0) << "the same buyer";
    EXPECT_EQ(handover.Move({1}, QStringLiteral("WANG"), QStringLiteral("LI")), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT id, belong_to_op FROM VENDOR_Detail ORDER BY id")),
              (QStringList{QStringLiteral("1/LI"), QStringLiteral("2/WANG")}));
    // A buyer name of 60 characters ends in a database error that reaches the caller, and vendor 2
    // keeps its old buyer.
    EXPECT_THROW(handover.Move({2}, QStringLiteral("WANG"), QString(60, QLatin1Char('x'))), db::DbError);
    EXPECT_EQ(stored(2, "belong_to_op"), QStringLiteral("WANG"));
}

TEST_F(VendorFollowUp, LookUpSearchesOneListedColumnRegardlessOfCase)
{
    c().exec(QStringLiteral("UPDATE VENDOR_Detail SET SITE = ? WHERE id = 1"), {QStringLiteral("Shanghai Road 5")});
    c().exec(QStringLiteral("UPDATE VENDOR_Detail SET SITE = ? WHERE id = 2"), {QStringLiteral("Road of Shanghai")});
    // Runs the look-up the way a caller has to: the statement brings its values separately for
    // binding, and the order by RN is added outside, as the rank alone does not sort the rows.
    auto found = [&](const QString& field, const QString& text) {
        const VendorLookupQuery q = VendorLookupStatement(c().dialect(), field, text);
        db::DataSet rows;
        rows.load(c(), q.select + QStringLiteral(" ORDER BY RN"), q.values);
        QStringList codes;
        for (int r = 0; r < rows.rowCount(); ++r)
            codes << rows.value(r, QStringLiteral("CODE")).toString();
        return codes;
    };
    EXPECT_EQ(found(QStringLiteral("SITE"), QStringLiteral("SHANGHAI")), (QStringList{QStringLiteral("V01"), QStringLiteral("V02")}));
    // In "Road of Shanghai" the text starts at position 1, in "Shanghai Road 5" at position 10, so
    // V02 comes before V01; the search for SHANGHAI gives the opposite order, with positions 1 and
    // 9.
    EXPECT_EQ(found(QStringLiteral("SITE"), QStringLiteral("road")), (QStringList{QStringLiteral("V02"), QStringLiteral("V01")}))
        << "the earliest match first";
    // Text of blanks only counts as nothing typed and finds no vendor, instead of matching every
    // address.
    EXPECT_TRUE(found(QStringLiteral("SITE"), QStringLiteral("  ")).isEmpty());
    // A column name cannot be bound like a value, so the field has to be one of the list; any
    // other text is kept out of the statement, and v0 then matches both codes.
    EXPECT_EQ(found(QStringLiteral("1=1; DROP TABLE x"), QStringLiteral("v0")), (QStringList{QStringLiteral("V01"), QStringLiteral("V02")}))
        << "an unknown column searches the code";
}

} // namespace
