// What the program says while its connection holds a transaction goes out once the transaction
// has ended, in the order it was said, on both databases.
#include "DmTest.h"
#include "ScriptedOperator.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "shared/TdmUpdata.h"
#include <gtest/gtest-spi.h>

using namespace tarn;

namespace {

using MessagesInTransactions = test::DmTest;

TEST_F(MessagesInTransactions, SaidInsideATransactionGoesOutWhenItEnds)
{
    TARN_REQUIRE_DB();
    const QString noRule = msg(QStringLiteral("dmUpdata"), QStringLiteral("err012"));
    {
        db::Transaction tx(c());
        dm->Op().showMessage(QStringLiteral("一"));
        {
            // A savepoint's end is not the transaction's.
            db::Transaction inner(c());
            EXPECT_EQ(dm->NextDocCode(987654), QStringLiteral("error"));
            inner.commit();
        }
        dm->Op().showError(QStringLiteral("三"));
        EXPECT_TRUE(op.texts().isEmpty());
        tx.commit();
    }
    EXPECT_EQ(op.texts(), (QStringList{QStringLiteral("一"), noRule, QStringLiteral("三")}));
    EXPECT_EQ(op.shown().back().kind, QStringLiteral("error"));

    // A refusal that rolls back, by a return or a failed statement: said after the rollback,
    // before what the caller says then.
    op.clear();
    const auto refuse = [&] {
        db::Transaction tx(c());
        dm->ShowMsg(QStringLiteral("dmUpdata"), QStringLiteral("err012"));
        return false;
    };
    EXPECT_FALSE(refuse());
    EXPECT_EQ(op.texts(), QStringList{noRule});
    op.clear();
    try {
        db::Transaction tx(c());
        dm->Op().showMessage(QStringLiteral("一"));
        c().exec(QStringLiteral("INSERT INTO no_such_table (a) VALUES (?)"), {1});
        tx.commit();
    } catch (const db::DbError&) {
        dm->Op().showError(QStringLiteral("二"));
    }
    EXPECT_EQ(op.texts(), (QStringList{QStringLiteral("一"), QStringLiteral("二")}));
}

void AskWhileATransactionIsOpen()
{
    test::ScriptedOperator op;
    op.watchTransactions([] { return true; });
    op.confirm(QStringLiteral("保存吗？"));
}

// The tests' operator fails a test that asks (or is told) anything while a transaction is open.
TEST(ScriptedOperatorWatch, AQuestionWhileATransactionIsOpenFailsTheTest)
{
    EXPECT_NONFATAL_FAILURE(AskWhileATransactionIsOpen(), "confirm while a transaction was open");
}

} // namespace
