// Source-document locks on the six kinds of source headers: taking, refusing, expiry 60
// minutes after the stamp, unknown rows and kinds, and two clients asking at once.
#include "OrdersFixture.h"
#include "platform/db/Transaction.h"
#include <QDir>
#include <atomic>
#include <latch>
#include <thread>

using namespace tarn;

namespace {

// Pairs the kind text that LockSourceDoc and UnlockSourceDoc take with the table whose InvDocTime
// column carries the lock. The tests lock through the kind and check the result directly in the
// table.
struct Kind {
    const char* kind;
    const char* table;
};
// Later tests pick entries by position, Kinds[0] for WIP and Kinds[2] for PO, so new kinds belong
// at the end.
const Kind Kinds[] = {
    {"WIP", "WIP_Main"},       {"SC", "SC_HEADERS_ALL"},         {"PO", "PO_HEADERS_ALL"},
    {"SO", "OM_So_Headers"},   {"WIPR", "WIP_subitem_back_main"}, {"FEI", "person_item_transactions_main"},
};

class Locks : public test::OrdersTest {
protected:
    QString table(const Kind& k) const { return QString::fromLatin1(k.table); }
    // Without a stamp the column becomes NULL, which means the document is free.
    void header(const Kind& k, int id, const QVariant& stamp = {})
    {
        // A table name cannot be bound as a parameter, so it is put into the SQL text; id and
        // stamp are bound.
        c().exec(QStringLiteral("INSERT INTO %1 (id, InvDocTime) VALUES (?, ?)").arg(table(k)), {id, stamp});
    }
    // A NULL stamp comes back as an invalid QDateTime, which is how the tests recognise a free
    // document.
    QDateTime stamp(const Kind& k, int id)
    {
        return db::ToDateTime(c().scalar(QStringLiteral("SELECT InvDocTime FROM %1 WHERE id = ?").arg(table(k)), {id}));
    }
    int stamped(const Kind& k)
    {
        return c().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE InvDocTime IS NOT NULL").arg(table(k))).toInt();
    }
    // The database server's current minute (seconds cut off).
    QDateTime minuteStart()
    {
        const QDateTime now = c().serverNow();
        // Rebuilt from hour and minute alone, so 09:30:15 becomes 09:30:00.
        return QDateTime(now.date(), QTime(now.time().hour(), now.time().minute()));
    }
};

TEST_F(Locks, EveryKindTakesRefusesExpiresAndReleases)
{
    for (const Kind& k : Kinds) {
        SCOPED_TRACE(k.kind);
        const QString kind = QString::fromLatin1(k.kind);
        // The stamps count in whole minutes of the server clock; a case that ran across a
        // minute boundary is run again rather than judged.
        for (int attempt = 0;; ++attempt) {
            // A repeated attempt inserts the ids 1 to 3 again, so the rows of the one before have
            // to go first.
            c().exec(QStringLiteral("DELETE FROM %1").arg(table(k)));
            const QDateTime minute = minuteStart();
            header(k, 1);
            header(k, 2, minute.addSecs(-60 * 60)); // taken 60 minutes ago: free
            header(k, 3, minute.addSecs(-59 * 60)); // taken 59 minutes ago: still held

            // The answers are collected first and judged after the clock check, because an EXPECT
            // placed here would already have failed an attempt that is about to be repeated.
            const bool first = dm->LockSourceDoc(kind, 1);
            const bool again = dm->LockSourceDoc(kind, 1);
            const bool expired = dm->LockSourceDoc(kind, 2);
            const bool held = dm->LockSourceDoc(kind, 3);
            // Up to three attempts are thrown away; the fourth is judged whatever the clock says,
            // so the loop ends.
            if (minuteStart() != minute && attempt < 3)
                continue;
            EXPECT_TRUE(first);
            EXPECT_TRUE(stamp(k, 1).isValid());
            EXPECT_FALSE(again) << "held right after it was taken";
            EXPECT_TRUE(expired) << "a stamp 60 minutes old has expired";
            EXPECT_GE(stamp(k, 2), minute) << "stamped anew";
            EXPECT_FALSE(held) << "a stamp 59 minutes old still holds";
            EXPECT_EQ(stamp(k, 3), minute.addSecs(-59 * 60)) << "a refused lock writes nothing";
            break;
        }

        EXPECT_FALSE(dm->LockSourceDoc(kind, 99)) << "no such row";
        // Rows 1 and 2 were just locked and row 3 kept its old stamp. The request for row 99 must
        // not have added a row.
        EXPECT_EQ(stamped(k), 3);

        dm->UnlockSourceDoc(kind, 1);
        EXPECT_FALSE(stamp(k, 1).isValid());
        dm->UnlockSourceDoc(kind, 1); // free already: stays free
        EXPECT_FALSE(stamp(k, 1).isValid());
        EXPECT_TRUE(dm->LockSourceDoc(kind, 1)) << "free again after the release";
    }
}

TEST_F(Locks, UnknownKindsChangeNothing)
{
    header(Kinds[0], 1);
    // Kinds are compared exactly: lower case, a trailing space and an empty text are all unknown.
    for (const char* kind : {"wip", "WIP ", "XX", ""}) {
        SCOPED_TRACE(kind);
        EXPECT_FALSE(dm->LockSourceDoc(QString::fromLatin1(kind), 1));
        dm->UnlockSourceDoc(QString::fromLatin1(kind), 1);
    }
    EXPECT_EQ(stamped(Kinds[0]), 0);
}

TEST_F(Locks, AFailedLockLeavesTheCallersTransactionUsable)
{
    // Inserted before the transaction begins, so the row outlives the rollback and can be counted
    // at the end.
    header(Kinds[2], 1);
    db::Transaction tx(c());
    // Renaming the table makes the next lock fail inside the database itself, in the middle of the
    // caller's transaction.
    c().exec(QStringLiteral("ALTER TABLE WIP_Main RENAME TO WIP_Main_away"));
    EXPECT_THROW(dm->LockSourceDoc(QStringLiteral("WIP"), 1), db::DbError);
    EXPECT_TRUE(dm->LockSourceDoc(QStringLiteral("PO"), 1));
    // Takes back both the rename and the PO lock, so the count below must be 0: the lock belongs
    // to the caller's transaction.
    tx.rollback();
    EXPECT_EQ(stamped(Kinds[2]), 0);
}

TEST_F(Locks, OfTwoClientsAskingAtOnceExactlyOneGetsTheLock)
{
    const Kind& k = Kinds[0];
    constexpr int Rounds = 12;
    for (int id = 1; id <= Rounds; ++id)
        header(k, id);
    for (int id = 1; id <= Rounds; ++id) {
        SCOPED_TRACE(id);
        std::latch start(2);
        std::atomic<int> taken{0};
        std::atomic<int> errors{0};
        // Each client builds its own TdmUpdata on its own connection, so the two compete in the
        // database and share no objects except the counters and the latch.
        auto client = [&] {
            test::ScriptedOperator otherOp;
            std::unique_ptr<TdmUpdata> other;
            try {
                other = std::make_unique<TdmUpdata>(otherOp, QDir::tempPath());
                other->AttachConnection(db->connect());
            } catch (const db::DbError&) {
                // The thread goes on to the latch even now. Returning here would leave the other
                // client waiting there forever.
                ++errors;
            }
            start.arrive_and_wait(); // both ready: ask at once
            if (!other)
                return;
            try {
                db::Transaction tx(other->Data_01());
                // Counted before the commit, so a commit that fails shows up in errors as well.
                if (other->LockSourceDoc(QStringLiteral("WIP"), id))
                    ++taken;
                tx.commit();
            } catch (const db::DbError&) {
                ++errors;
            }
        };
        std::thread a(client), b(client);
        a.join();
        b.join();
        // Checked along with the count, since a client that failed with an error would also leave
        // one lock taken and look like a proper refusal.
        EXPECT_EQ(errors.load(), 0);
        EXPECT_EQ(taken.load(), 1);
    }
    EXPECT_EQ(stamped(k), Rounds);
}

} // namespace
