// The password change and the user audit, on both databases.
#include "AdminFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Transaction.h"
#include "platform/ui/PagedQueryModel.h"
#include "shared/Cipher.h"
#include "shared/PasswordHash.h"
#include "shell/TPasswordChange.h"
#include "shell/TUserAudit.h"
#include "shared/TGlobalParams.h"

using namespace tarn;

namespace {

// Checks the password change and the user audit through two fixtures, each building its object on
// the data module after the base set-up. The password tests write a stored form straight into
// Detail, call Change or CheckPassword, and read the column back to see what it now holds. The
// audit tests insert sessions, operations or stock moves, then purge, list or search them through
// TUserAudit and compare the rows it offers. Messages and questions are read from op, and an
// answer has to be queued before the call that asks for it.
class PasswordChange : public test::AdminTest {
protected:
    void SetUp() override
    {
        test::AdminTest::SetUp();
        // The base set-up may have skipped the test, and its return does not end this function.
        if (IsSkipped())
            return;
        change = std::make_unique<TPasswordChange>(*dm);
    }
    // Bypasses Change, so a test can start from any stored form, a hash as well as the old cipher.
    void Store(int id, const QString& stored)
    {
        c().exec(QStringLiteral("UPDATE Detail SET Password = ? WHERE ID = ?"), {stored, id});
    }
    QString Stored(int id) { return c().scalar(QStringLiteral("SELECT Password FROM Detail WHERE ID = ?"), {id}).toString(); }
    std::unique_ptr<TPasswordChange> change;
};

TEST_F(PasswordChange, RulesInTheirOrder)
{
    TARN_REQUIRE_DB();
    using R = TPasswordChange::Result;
    const QString quote = Msg("dmUpdata", "err024");
    const QString tooShort = Msg("fEditPwd", "MSG01");
    const QString wrongOld = Msg("fEditPwd", "MSG02");
    struct Case { const char* name; const char* oldPwd; const char* newPwd; const char* confirm; R result; QString message; };
    // Where a case breaks two rules, the result shows which is tested first: "ab'cd" with a wrong
    // old password gives HasQuote. "  abc  " has seven characters but counts as three once
    // trimmed, while " secret" fails because the old password is not trimmed.
    const Case cases[] = {
        {"three characters", "secret", "abc", "abc", R::TooShort, tooShort},
        {"three characters with blanks", "secret", "  abc  ", "abc", R::TooShort, tooShort},
        {"quote before the old password is tested", "wrong", "ab'cd", "ab'cd", R::HasQuote, quote},
        {"wrong old password", "wrong", "abcd", "abcd", R::WrongOldPassword, wrongOld},
        {"blanks around the old password count", " secret", "abcd", "abcd", R::WrongOldPassword, wrongOld},
        {"confirmation differs: no message", "secret", "abcd", "abce", R::Mismatch, QString()},
        {"four characters", "secret", "abcd", "abcd", R::Changed, QString()},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Stored anew for each case, so a successful change cannot affect the case after it.
        Store(1, HashPassword(QStringLiteral("secret"), 1000));
        op.clear();
        EXPECT_EQ(change->Change(1, QString::fromLatin1(k.oldPwd), QString::fromLatin1(k.newPwd),
                                 QString::fromLatin1(k.confirm)),
                  k.result);
        // No message means an empty list, which differs from a list holding one empty text.
        EXPECT_EQ(op.texts(), k.message.isEmpty() ? QStringList() : QStringList{k.message});
        const bool changed = k.result == R::Changed;
        // The old password must still verify after every refusal and must stop verifying after a
        // change.
        EXPECT_EQ(VerifyPassword(QStringLiteral("secret"), Stored(1)), !changed);
    }
    // An empty text here would turn the expected list above into "no message" and hide a missing
    // entry.
    EXPECT_FALSE(tooShort.isEmpty());
    EXPECT_FALSE(wrongOld.isEmpty());
}

TEST_F(PasswordChange, NewPasswordIsTrimmedAndHashed)
{
    TARN_REQUIRE_DB();
    Store(1, HashPassword(QStringLiteral("secret"), 1000));
    // The new password is trimmed before it is compared with the confirmation, so these two match;
    // the blank inside it stays.
    EXPECT_EQ(change->Change(1, QStringLiteral("secret"), QStringLiteral("  new pass  "), QStringLiteral("new pass")),
              TPasswordChange::Result::Changed);
    const QString stored = Stored(1);
    EXPECT_TRUE(IsPasswordHash(stored));
    EXPECT_FALSE(stored.contains(QStringLiteral("new pass")));
    EXPECT_TRUE(change->CheckPassword(1, QStringLiteral("new pass")));
    // CheckPassword takes the text as typed: the blanks trimmed off by Change are not trimmed
    // here.
    EXPECT_FALSE(change->CheckPassword(1, QStringLiteral("  new pass  ")));
}

TEST_F(PasswordChange, OldCipherFormIsAcceptedOnce)
{
    TARN_REQUIRE_DB();
    // The cipher depends on the key in the global parameters, cut to 16 bits, so the test takes it
    // from there to store a text that CheckPassword can match.
    const quint16 key = quint16(dm->GlobalParams().GetScramblingKey());
    const QString cipher = EncryptPassword(QStringLiteral("Old Pw"), key);
    Store(1, cipher);
    EXPECT_FALSE(change->CheckPassword(1, QStringLiteral("old pw"))); // letter case counts
    EXPECT_FALSE(change->CheckPassword(1, cipher));                   // the stored text is no password
    EXPECT_TRUE(change->CheckPassword(1, QStringLiteral("Old Pw")));
    EXPECT_EQ(change->Change(1, QStringLiteral("Old Pw"), QStringLiteral("fresh1"), QStringLiteral("fresh1")),
              TPasswordChange::Result::Changed);
    // A successful change replaces the cipher with a hash, so from here on the old form is gone
    // from the row.
    EXPECT_TRUE(IsPasswordHash(Stored(1)));
    EXPECT_FALSE(change->CheckPassword(1, QStringLiteral("Old Pw")));
    EXPECT_TRUE(change->CheckPassword(1, QStringLiteral("fresh1")));
}

TEST_F(PasswordChange, NewOperatorWithoutPasswordPassesWithEmptyOld)
{
    TARN_REQUIRE_DB();
    AddOperator(5, 1, QStringLiteral("N1"), QStringLiteral("newbie"), QString());
    // A missing password does not let just any text through; only the empty old password passes in
    // the change below.
    EXPECT_FALSE(change->CheckPassword(5, QStringLiteral("x")));
    EXPECT_EQ(change->Change(5, QString(), QStringLiteral("first"), QStringLiteral("first")),
              TPasswordChange::Result::Changed);
    // An unknown operator differs from one without a password: the empty text passes for 5 but not
    // for 99.
    EXPECT_FALSE(change->CheckPassword(99, QString())); // no such operator
}

class UserAudit : public test::AdminTest {
protected:
    void SetUp() override
    {
        test::AdminTest::SetUp();
        if (IsSkipped())
            return;
        audit = std::make_unique<TUserAudit>(*dm);
        // One reading of the server's clock serves the whole test, so the offsets counted from it
        // do not depend on the client's clock.
        now = c().serverNow();
        dm->GlobalParams().SetToday(db::ToDayNumber(now)); // the session began just now
    }
    // Without an end the invalid QVariant is bound as NULL, which leaves the session open. The
    // name is written as admin whatever userId is given.
    void Session(int id, int userId, const QDateTime& start, const QVariant& end = {}, const QString& pc = QStringLiteral("PC1"))
    {
        c().exec(QStringLiteral("INSERT INTO LoginLog (ID, USER_ID, USER_NAME, START_TIME, END_TIME, COMPUTER_NAME) "
                                "VALUES (?, ?, 'admin', ?, ?, ?)"),
                 {id, userId, start, end, pc});
    }
    // Belongs to a session through loginId; the user is fixed at 1.
    void Operation(int loginId, const QDateTime& at, const QString& text)
    {
        c().exec(QStringLiteral("INSERT INTO LoginLogDetail (USER_ID, LoginID, OP_TIME, COMMENT) VALUES (1, ?, ?, ?)"),
                 {loginId, at, text});
    }
    QString Audit(const char* key) const { return Msg("frmUserAudit", key); }
    std::unique_ptr<TUserAudit> audit;
    QDateTime now;
};

TEST_F(UserAudit, RetentionOfSixMonthsDeletesRowsOlderThan180Days)
{
    TARN_REQUIRE_DB();
    // The two ages lie one day on either side of the limit of 6 x 30 = 180 days, so the moments
    // that pass during the test cannot move a row across it.
    Session(1, 1, now.addDays(-181));
    Session(2, 1, now.addDays(-179));
    Operation(1, now.addDays(-181), QStringLiteral("old"));
    Operation(2, now.addDays(-179), QStringLiteral("recent"));

    // A declined question returns false and leaves both sessions in place.
    op.answerConfirm(false);
    EXPECT_FALSE(audit->Purge(6));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LoginLog")), 2);

    op.clear();
    op.answerConfirm(true);
    // Five months is refused even with a yes queued, and the row counts further down show that
    // nothing was deleted by it.
    EXPECT_FALSE(audit->Purge(5));
    EXPECT_EQ(op.lastText(), Audit("MSG07"));

    op.clear();
    op.answerConfirm(true);
    EXPECT_TRUE(audit->Purge(6));
    // The question comes first, then the success message with the number of months put between its
    // two parts.
    EXPECT_EQ(op.texts(), (QStringList{Audit("MSG06"), Audit("MSG08") + QStringLiteral("6") + Audit("MSG09")}));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LoginLog")), 1);
    // Count hands back the first value of the query, so this reads the ID of the one session left
    // and shows that the newer one survived.
    EXPECT_EQ(Count(QStringLiteral("SELECT ID FROM LoginLog")), 2);
    // The purge writes its own log entry, which has to outlive the deletion; the operation "old"
    // is gone with its session.
    EXPECT_EQ(LogComments(), (QStringList{QStringLiteral("recent"),
                                          LogText(21001, Audit("MSG10") + QStringLiteral("6") + Audit("MSG11"))}));
}

TEST_F(UserAudit, FailedPurgeChangesNothingAndIsShown)
{
    TARN_REQUIRE_DB();
    Session(1, 1, now.addDays(-400));
    Operation(1, now.addDays(-400), QStringLiteral("old"));
    // The sessions' table is gone: the second delete fails after the first one ran.
    c().exec(QStringLiteral("ALTER TABLE LoginLog RENAME TO LoginLog_gone"));
    op.answerConfirm(true);
    EXPECT_FALSE(audit->Purge(6));
    // The operation was due for deletion as well, so finding it again shows that the first delete
    // was rolled back.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail")), 1);
    // Exactly one error is required before first() is called, which must not be used on an empty
    // list.
    ASSERT_EQ(op.textsOf(QStringLiteral("error")).size(), 1);
    EXPECT_TRUE(op.textsOf(QStringLiteral("error")).first().startsWith(Audit("MSG12")));
    EXPECT_TRUE(op.textsOf(QStringLiteral("message")).isEmpty()); // no success announced
}

TEST_F(UserAudit, SessionsOperationsAndExportTitle)
{
    TARN_REQUIRE_DB();
    AddOperator(2, 1, QStringLiteral("N"), QStringLiteral("never")); // never logged in: not listed
    c().exec(QStringLiteral("UPDATE Detail SET LAST_UPDATE_DATE = ? WHERE ID = 1"), {now});
    const QDateTime start(QDate(2024, 5, 1), QTime(8, 0, 5));
    Session(10, 1, start, QDateTime(QDate(2024, 5, 1), QTime(17, 30, 0)), QStringLiteral("PC-A"));
    Session(11, 1, start.addDays(1), {}, QStringLiteral("PC-B"));
    // Inserted against their order in time, so "first" in row 0 below comes from sorting and not
    // from the order of insertion.
    Operation(10, start.addSecs(60), QStringLiteral("second"));
    Operation(10, start.addSecs(30), QStringLiteral("first"));

    audit->LoadOperators();
    ASSERT_EQ(audit->Operators().rowCount(), 1);
    EXPECT_EQ(audit->Operators().value(0, QStringLiteral("USER_NAME")).toString(), QStringLiteral("admin"));
    audit->LoadSessions(1);
    ASSERT_EQ(audit->Sessions().rowCount(), 2);
    EXPECT_EQ(audit->Sessions().value(0, QStringLiteral("ID")).toInt(), 11); // newest first
    audit->LoadOperations(10);
    ASSERT_EQ(audit->Operations().rowCount(), 2);
    EXPECT_EQ(audit->Operations().value(0, QStringLiteral("COMMENT")).toString(), QStringLiteral("first"));

    const QString base = Audit("MSG01") + QStringLiteral("admin") + Audit("MSG02");
    // The title takes a row of the loaded sessions, not a session ID: newest first puts session 11
    // in row 0 and session 10 in row 1. LoadSessions therefore has to run before.
    EXPECT_EQ(audit->SessionExportTitle(QStringLiteral("admin"), 1),
              base + QStringLiteral("PC-A") + Audit("MSG03") + Audit("MSG04") + QStringLiteral("2024-05-01 08:00:05")
                  + Audit("MSG05") + QStringLiteral("2024-05-01 17:30:00"));
    // A session still open has no end part.
    EXPECT_EQ(audit->SessionExportTitle(QStringLiteral("admin"), 0),
              base + QStringLiteral("PC-B") + Audit("MSG03") + Audit("MSG04") + QStringLiteral("2024-05-02 08:00:05"));
}

TEST_F(UserAudit, KeySearchTakesTheKeyAsText)
{
    TARN_REQUIRE_DB();
    Session(1, 1, now.addDays(-1));
    Operation(1, now.addSecs(-30), QStringLiteral("修改物料 A'B-100 的价格"));
    Operation(1, now.addSecs(-20), QStringLiteral("删除物料 AB-100"));
    Operation(1, now.addSecs(-10), QStringLiteral("折扣 50% 的订单"));
    struct Case { const char* key; QStringList found; };
    // The key is trimmed and letter case is ignored, but the rest is literal. "ab-100" misses
    // A'B-100 because of the quote, "%" finds only the text with a percent sign, and "_" finds
    // nothing, though as a wildcard it would match every row.
    const Case cases[] = {
        {" A'B-100 ", {QStringLiteral("修改物料 A'B-100 的价格")}},
        {"ab-100", {QStringLiteral("删除物料 AB-100")}},
        {"%", {QStringLiteral("折扣 50% 的订单")}},
        {"_", {}},
        {"' OR '1'='1", {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.key);
        // A search without hits still returns true; false is kept for a key that is blank after
        // trimming, as tested below.
        ASSERT_TRUE(audit->FindOperations(QString::fromUtf8(k.key)));
        QStringList found;
        for (int r = 0; r < audit->Found().rowCount(); ++r)
            found << audit->Found().value(r, QStringLiteral("COMMENT")).toString();
        EXPECT_EQ(found, k.found);
    }
    // The operations found also carry the computer name, which is stored with the session and not
    // with the operation.
    EXPECT_GE(audit->Found().columnOf(QStringLiteral("COMPUTER_NAME")), 0);
    op.clear();
    EXPECT_FALSE(audit->FindOperations(QStringLiteral("   ")));
    EXPECT_EQ(op.texts(), QStringList{QStringLiteral("请输入物料编码")});
}

// The operations found are a paged list: the first page at once, the rest as the grid scrolls,
// newest first without a row twice, also where rows tie in time.
TEST_F(UserAudit, FoundOperationsComePageByPageNewestFirst)
{
    TARN_REQUIRE_DB();
    Session(1, 1, now.addDays(-1));
    constexpr int Found = 450;
    {
        // The 451 inserts are committed together instead of one by one.
        db::Transaction tx(c());
        // Integer division gives neighbours the same second: 0 and 1 fall on now, 2 and 3 one
        // second earlier. The number is padded to three digits, so that ties sorted by text come
        // out in the order of i.
        for (int i = 0; i < Found; ++i)
            Operation(1, now.addSecs(-i / 2), QStringLiteral("修改物料 %1").arg(i, 3, 10, QLatin1Char('0')));
        // As new as the newest hit but without the key, so it would show up at the top if the
        // filter failed.
        Operation(1, now, QStringLiteral("其他"));
        tx.commit();
    }
    ASSERT_TRUE(audit->FindOperations(QStringLiteral("物料")));
    ui::PagedQueryModel& found = audit->Found();
    // Only the first page is there before anything scrolls, which needs Found to be larger than
    // the page size.
    EXPECT_EQ(found.rowCount(), ui::PagedQueryModel::DefaultPageSize);
    found.fetchAll();
    QStringList comments;
    for (int r = 0; r < found.rowCount(); ++r)
        comments << found.value(r, QStringLiteral("COMMENT")).toString();
    QStringList expected;
    for (int i = 0; i < Found; ++i)
        expected << QStringLiteral("修改物料 %1").arg(i, 3, 10, QLatin1Char('0'));
    // Comparing the whole lists catches a row that is repeated, lost or swapped where two pages
    // meet, even between rows of the same second.
    EXPECT_EQ(comments, expected) << "newest first, ties by text";
}

TEST_F(UserAudit, StockMovesByItemOrLocation)
{
    TARN_REQUIRE_DB();
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, OPERATE_DOC_NAME, "
                            "OPERATE_DOC_CODE, INV_DOC_CODE) VALUES (1, 'I', 'PO', '采购入库', 'PO1', 'IN1'), "
                            "(2, 'O', 'WIP', '生产领料', 'W1', 'OUT1')"));
    // The day falls in April 2024, always at 10:00, so it alone decides the order in time.
    auto line = [&](int id, int doc, const char* item, const char* loc, double qty, double lot, int day) {
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_CODE, "
                                "WAREHOUSE_AREA_LOCATION_CODE, Trans_QUANTITY, Qty_LotCanUse, CREATION_DATE) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {id, doc, QString::fromLatin1(item), QString::fromLatin1(loc), qty, lot,
                  QDateTime(QDate(2024, 4, day), QTime(10, 0))});
    };
    line(1, 1, "P-1", "A-01", 10, 6, 3);
    line(2, 2, "P-1", "A-01", 4, 6, 5);
    line(3, 1, "P-2", "A-01", 7, 7, 1);
    line(4, 1, "P-1", "B-02", 2, 2, 2);

    // An empty item code means no filter on the item, and the location is trimmed before it is
    // compared.
    ASSERT_TRUE(audit->FindStockMoves(QString(), QStringLiteral(" A-01 ")));
    // The reference is kept over the later searches, so each of them has to refill this same
    // model.
    ui::PagedQueryModel& m = audit->Moves();
    ASSERT_EQ(m.rowCount(), 3);
    QList<int> ids;
    for (int r = 0; r < m.rowCount(); ++r)
        ids << m.value(r, QStringLiteral("id")).toInt();
    EXPECT_EQ(ids, (QList<int>{3, 1, 2})); // by time on the location
    // In: the lot's open quantity as the current one; out: the location's quantity then.
    EXPECT_DOUBLE_EQ(m.value(1, QStringLiteral("Qty_LotCanUse")).toDouble(), 0);
    EXPECT_DOUBLE_EQ(m.value(1, QStringLiteral("IN_curCanUse")).toDouble(), 6);
    EXPECT_DOUBLE_EQ(m.value(2, QStringLiteral("Qty_LotCanUse")).toDouble(), 6);
    EXPECT_DOUBLE_EQ(m.value(2, QStringLiteral("IN_curCanUse")).toDouble(), 0);
    EXPECT_EQ(m.value(2, QStringLiteral("OPERATE_DOC_NAME")).toString(), QStringLiteral("生产领料"));

    ASSERT_TRUE(audit->FindStockMoves(QStringLiteral("P-1"), QStringLiteral("A-01")));
    EXPECT_EQ(m.rowCount(), 2);
    ASSERT_TRUE(audit->FindStockMoves(QStringLiteral("P-1"), QString()));
    EXPECT_EQ(m.rowCount(), 3);
    // The quote stays part of the item code, so the search runs but matches no line.
    ASSERT_TRUE(audit->FindStockMoves(QStringLiteral("P-1' OR '1'='1"), QString()));
    EXPECT_EQ(m.rowCount(), 0);

    // A blank counts as empty after trimming, and with no location either the search is refused
    // with a message.
    EXPECT_FALSE(audit->FindStockMoves(QStringLiteral(" "), QString()));
    EXPECT_EQ(op.lastText(), QStringLiteral("物料编码与库位不能同时为空！"));
}

} // namespace
