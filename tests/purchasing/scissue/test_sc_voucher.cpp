// Vouchers of subcontract material issues and returns, on both databases.
#include "ScIssueFixture.h"
#include "platform/db/Transaction.h"
#include "purchasing/subcontract/issue/ScVoucher.h"

using namespace tarn;
using purchasing::ScVoucher;

namespace {

// Checks which rows an issue or return of subcontract material books in the voucher tables, and
// with what amounts, dates and states. The fixture holds a one-row document header and a line
// buffer; a test creates priced items, fills the buffer with add, calls the writer and reads the
// result back through rows as short strings. Header and detail rows are written by one call that
// succeeds or fails as a whole. A last group of cases makes that call fail and checks that neither
// the tables nor the next voucher carry anything over.
class ScVoucherTest : public test::ScIssueTest {
protected:
    void SetUp() override
    {
        ScIssueTest::SetUp();
        // A skip raised in the base SetUp returns only from that function, so it has to be asked
        // for here before the buffers are filled.
        if (IsSkipped())
            return;
        header.setColumns({QStringLiteral("ID"), QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("VENDOR_CODE"),
                           QStringLiteral("vendor_name")});
        // Row 0 is the row the writer calls name; its ID and document code come back as SourceID
        // and sourceDocCode, its vendor as the department of the in-transit debit.
        const int h = header.appendRow();
        header.setValue(h, QStringLiteral("ID"), 900);
        header.setValue(h, QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("SC77"));
        header.setValue(h, QStringLiteral("VENDOR_CODE"), QStringLiteral("V01"));
        header.setValue(h, QStringLiteral("vendor_name"), QStringLiteral("外协厂V01"));
        lines.setColumns({QStringLiteral("ITEM_CODE"), QStringLiteral("Trans_QUANTITY"), QStringLiteral("QTY_NEEDED"),
                          QStringLiteral("SOURCE_LINE_QTY")});
    }
    // The price is not part of a line: it comes from the item with this code, so item must have
    // been called for it. Needed and expected matter to returns; issue tests leave them at 0.
    void add(const QString& code, double qty, double needed = 0, double expected = 0)
    {
        const int r = lines.appendRow();
        lines.setValue(r, QStringLiteral("ITEM_CODE"), code);
        lines.setValue(r, QStringLiteral("Trans_QUANTITY"), qty);
        lines.setValue(r, QStringLiteral("QTY_NEEDED"), needed);
        lines.setValue(r, QStringLiteral("SOURCE_LINE_QTY"), expected);
    }
    // The voucher's rows as "account:debit/credit[:dept]" in the order written.
    QStringList rows()
    {
        QStringList out;
        // The join turns the booked KM_ID back into the FnAcFetch id, so expectations name the
        // account's role, not its code. No filter on the voucher: the result covers every detail
        // row in the table, which suits tests that write a single voucher.
        db::Query q = c().query(QStringLiteral("SELECT f.id, d.JF_MONEY, d.DF_MONEY, d.DEPT_TYPE, d.DEPT_CODE, d.DEPT_NAME "
                                               "FROM FS_finance_pz_Detail d JOIN FnAcFetch f ON f.Km_id = d.KM_ID ORDER BY d.id"));
        while (q.next()) {
            QString r = QStringLiteral("%1:%2/%3").arg(q.value(0).toInt()).arg(q.value(1).toDouble()).arg(q.value(2).toDouble());
            // Rows without a department type get no suffix, so a department booked on the wrong
            // row changes the string and fails the comparison.
            if (!q.value(3).toString().trimmed().isEmpty())
                r += QStringLiteral(":%1 %2 %3").arg(q.value(3).toString().trimmed(), q.value(4).toString().trimmed(),
                                                    q.value(5).toString().trimmed());
            out << r;
        }
        return out;
    }
    // 31 is the order line, stored as SoLineID; 100 and P1 are the quantity and code of the
    // finished item, which the in-transit row carries in place of a material's. No transaction is
    // opened here.
    bool issue() { return ScVoucher::WriteIssueVoucher(*dm, header, 0, lines, 31, 100, QStringLiteral("P1")); }

    db::DataSet header;
    db::DataSet lines;
};

// One line of 10 at 1.005 gives a credit of 10.05 on stock and an equal debit on goods in transit,
// the credit written first.
TEST_F(ScVoucherTest, IssueCreditsStockAndDebitsGoodsInTransitWithTheVendor)
{
    item(1, QStringLiteral("M1"), 1.005);
    item(2, QStringLiteral("P1"), 50, QStringLiteral("SC"));
    add(QStringLiteral("M1"), 10);
    {
        db::Transaction tx(c());
        ASSERT_TRUE(issue());
        tx.commit();
    }
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("10:0/10.05"), QStringLiteral("210:10.05/0:1 V01 外协厂V01")}));
    db::Query h = c().query(QStringLiteral("SELECT SourceType, SourceID, sourceDocCode, affix_num, pz_date, CREATION_DATE, "
                                           "DESCRIPTION, input_man, CREATED_BY, pz_state, pz_code FROM FS_finance_pz_Main"));
    ASSERT_TRUE(h.next());
    EXPECT_EQ(h.value(0).toString().trimmed(), QStringLiteral("21"));
    EXPECT_EQ(h.value(1).toInt(), 900);
    EXPECT_EQ(h.value(2).toString().trimmed(), QStringLiteral("SC77"));
    EXPECT_EQ(h.value(3).toString().trimmed(), QStringLiteral("1"));
    EXPECT_EQ(h.value(4).toDateTime().date(), QDate(2024, 6, 11));
    // Creation keeps the session's day while pz_date, checked above, lies one day earlier.
    EXPECT_EQ(h.value(5).toDateTime(), QDateTime(QDate(2024, 6, 12), QTime(0, 0)));
    EXPECT_EQ(h.value(6).toString(), QStringLiteral("SC领料结转"));
    EXPECT_EQ(h.value(7).toString(), QStringLiteral("库管员"));
    EXPECT_EQ(h.value(8).toInt(), 7);
    EXPECT_EQ(h.value(9).toString().trimmed(), QStringLiteral("NEW")); // unposted: the table's default
    EXPECT_FALSE(h.value(10).toString().trimmed().isEmpty());
    // No second header row: both detail rows belong to one voucher.
    EXPECT_FALSE(h.next());
    EXPECT_EQ(work(QStringLiteral("CredInput")), 1);
    db::Query d = c().query(QStringLiteral("SELECT DESCRIPTION, Itemcode, ItemQty, SoLineID, km_code, km_name, pz_date "
                                           "FROM FS_finance_pz_Detail ORDER BY id"));
    ASSERT_TRUE(d.next());
    EXPECT_EQ(d.value(0).toString(), QStringLiteral("SC出库领取PO物料"));
    EXPECT_EQ(d.value(1).toString(), QStringLiteral("M1"));
    EXPECT_EQ(d.value(2).toDouble(), 10);
    EXPECT_EQ(d.value(3).toInt(), 31);
    EXPECT_EQ(d.value(4).toString().trimmed(), QStringLiteral("1403"));
    EXPECT_EQ(d.value(5).toString().trimmed(), QStringLiteral("原材料"));
    EXPECT_EQ(d.value(6).toDateTime().date(), QDate(2024, 6, 11));
    ASSERT_TRUE(d.next());
    EXPECT_EQ(d.value(0).toString(), QStringLiteral("SC出库，在途物料"));
    EXPECT_EQ(d.value(1).toString(), QStringLiteral("P1"));
    EXPECT_EQ(d.value(2).toDouble(), 100);
}

TEST_F(ScVoucherTest, EachSourceTypeBooksOnItsStockAccountAndApprovalSkipsTheWorkList)
{
    // An empty or unknown source type falls back to account 10, the same as PO.
    const struct { const char* type; int account; } cases[] = {
        {"PO", 10}, {"WIP", 20}, {"SC", 25}, {"", 10}, {"XX", 10},
    };
    int id = 0;
    for (const auto& k : cases) {
        ++id;
        item(id, QStringLiteral("T%1").arg(id), 2, QString::fromLatin1(k.type));
        EXPECT_EQ(ScVoucher::StockAccount(QString::fromLatin1(k.type)), k.account) << k.type;
        add(QStringLiteral("T%1").arg(id), 1);
    }
    dm->GlobalParams().SetSys801030(true);
    ASSERT_TRUE(issue());
    // Credits stay one per line even when the account repeats, as 10 does three times; the debit
    // is a single row with their sum, 5 x 2 = 10.
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("10:0/2"), QStringLiteral("20:0/2"), QStringLiteral("25:0/2"),
                                   QStringLiteral("10:0/2"), QStringLiteral("10:0/2"), QStringLiteral("210:10/0:1 V01 外协厂V01")}));
    EXPECT_EQ(text(QStringLiteral("SELECT pz_state FROM FS_finance_pz_Main")), QStringLiteral("APPROVED"));
    EXPECT_EQ(work(QStringLiteral("CredInput")), 0);
}

// At price 2, the 6 returned give 12 on stock, the 3 in QTY_NEEDED give 6 on account 25, and the 4
// missing from the expected 10 give 8 on account 35. Goods in transit is credited with the total,
// 12 + 6 + 8 = 26.
TEST_F(ScVoucherTest, ReturnClearsGoodsInTransitIntoStockLossAndCharge)
{
    item(1, QStringLiteral("M1"), 2);
    add(QStringLiteral("M1"), 6, 3, 10);
    add(QStringLiteral("M1"), 0, 0, 0); // nothing expected, nothing lost: skipped
    ASSERT_TRUE(ScVoucher::WriteReturnVoucher(*dm, header, 0, lines, 31, 80, QStringLiteral("P1")));
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("10:12/0"), QStringLiteral("25:6/0"), QStringLiteral("35:8/0"),
                                   QStringLiteral("210:0/26")}));
    EXPECT_EQ(text(QStringLiteral("SELECT SourceType FROM FS_finance_pz_Main")), QStringLiteral("23"));
    EXPECT_EQ(text(QStringLiteral("SELECT DESCRIPTION FROM FS_finance_pz_Main")), QStringLiteral("SC退料入库结转"));
    EXPECT_EQ(number(QStringLiteral("SELECT SUM(JF_MONEY) - SUM(DF_MONEY) FROM FS_finance_pz_Detail")), 0);
    // Three of the four rows carry the finished item and its quantity.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Detail WHERE ItemQty = 80 AND Itemcode = 'P1'")), 3);
    EXPECT_EQ(work(QStringLiteral("CredInput")), 1);
}

TEST_F(ScVoucherTest, VoucherDateIsTheDayBeforeTheSession)
{
    // The first of March and of January cover a plain year, a leap year and the turn of a year.
    EXPECT_EQ(ScVoucher::VoucherDate(QDate(2025, 3, 1)), QDate(2025, 2, 28));
    EXPECT_EQ(ScVoucher::VoucherDate(QDate(2024, 3, 1)), QDate(2024, 2, 29));
    EXPECT_EQ(ScVoucher::VoucherDate(QDate(2024, 1, 1)), QDate(2023, 12, 31));
    // Moving the session time shows that the written pz_date follows the session, not just that
    // the date function is right.
    test::SetSessionTime(*dm, QDateTime(QDate(2025, 3, 1), QTime(8, 0)));
    item(1, QStringLiteral("M1"), 1);
    add(QStringLiteral("M1"), 1);
    ASSERT_TRUE(issue());
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT pz_date FROM FS_finance_pz_Main")).toDateTime().date(), QDate(2025, 2, 28));
}

TEST_F(ScVoucherTest, CentsRoundTiesToEven)
{
    // The tie is judged on the decimal value: 2.675 is stored slightly below itself, yet must give
    // 2.68. True ties go to the even cent, so 0.125 gives 0.12 and 0.135 gives 0.14, and the sign
    // makes no difference.
    const struct { double value, cents; } cases[] = {
        {10 * 1.005, 10.05}, {2.675, 2.68}, {0.125, 0.12}, {0.135, 0.14}, {3 * 0.1, 0.3}, {-0.125, -0.12}, {7, 7},
    };
    for (const auto& k : cases)
        EXPECT_DOUBLE_EQ(ScVoucher::Cents(k.value), k.cents) << k.value;
}

// Whatever aborts a voucher leaves no row in the tables or the buffers, says MSG18 and keeps
// the caller's transaction usable.
TEST_F(ScVoucherTest, AnAbortWritesNothing)
{
    item(1, QStringLiteral("M1"), 3);
    item(2, QStringLiteral("Z0"), 0);
    struct Case { const char* name; const char* setup; const char* code; bool answer; bool returnVoucher; };
    const Case cases[] = {
        {"missing in-transit row", "DELETE FROM FnAcFetch WHERE id = 210", "M1", true, false},
        {"blank stock account", "UPDATE FnAcFetch SET km_code = ' ' WHERE id = 10", "M1", true, false},
        {"zero price declined", "", "Z0", false, false},
        {"zero price on a return", "", "Z0", true, true},
        {"missing charge row", "DELETE FROM FnAcFetch WHERE id = 35", "M1", true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Brings back the account rows an earlier case deleted or blanked; without it the missing
        // row 210 would make the later cases fail for the wrong reason.
        mapRoles();
        if (*k.setup)
            c().exec(QString::fromLatin1(k.setup));
        lines = db::DataSet();
        lines.setColumns({QStringLiteral("ITEM_CODE"), QStringLiteral("Trans_QUANTITY"), QStringLiteral("QTY_NEEDED"),
                          QStringLiteral("SOURCE_LINE_QTY")});
        // A good line comes first, so in the zero-price cases the failure is met only after a
        // valid line.
        add(QStringLiteral("M1"), 4, 1, 8);
        add(QString::fromLatin1(k.code), 4, 1, 8);
        op.clear();
        // Consent does not help a return: its zero-price case answers yes and must still fail.
        op.answerConfirm(k.answer);
        if (!k.answer) {
            // The issue asks before its transaction: declined, nothing is posted.
            EXPECT_FALSE(ScVoucher::ConfirmZeroPrices(*dm, lines));
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main")), 0);
            continue;
        }
        bool ok = true;
        {
            db::Transaction tx(c());
            ok = k.returnVoucher ? ScVoucher::WriteReturnVoucher(*dm, header, 0, lines, 31, 80, QStringLiteral("P1")) : issue();
            // Counted before the commit, so the voucher's own rows must already be gone inside the
            // caller's transaction. On PostgreSQL these queries would themselves fail had an error
            // left the transaction aborted.
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Detail")), 0);
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main")), 0);
            EXPECT_EQ(work(QStringLiteral("CredInput")), 0);
            tx.commit();
        }
        EXPECT_FALSE(ok);
        // Said once the caller's transaction has ended.
        EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInvWipSubItemBK_in"), QStringLiteral("MSG18")));
    }
    // The buffers hold nothing of the aborted vouchers: the next one writes only its own rows.
    add(QStringLiteral("M1"), 1);
    lines = db::DataSet();
    lines.setColumns({QStringLiteral("ITEM_CODE"), QStringLiteral("Trans_QUANTITY"), QStringLiteral("QTY_NEEDED"),
                      QStringLiteral("SOURCE_LINE_QTY")});
    add(QStringLiteral("M1"), 1);
    // Row 35 is still deleted from the last case, but an issue does not book on it. One M1 at 3
    // must give exactly 3 on both sides; leftovers would show as extra rows or a larger debit.
    ASSERT_TRUE(issue());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main")), 1);
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("10:0/3"), QStringLiteral("210:3/0:1 V01 外协厂V01")}));
}

} // namespace
