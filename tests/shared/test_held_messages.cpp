// What the program says while its connection holds a transaction goes out once the transaction
// has ended, in the order it was said, on both databases.
#include "DmTest.h"
#include "ScriptedOperator.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "platform/os/ProgramFault.h"
#include <QCoreApplication>
#include <functional>
#include <memory>
#include <stdexcept>
#include "shared/StockStatements.h"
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

// Records the faults the program reports of itself meanwhile, in place of failing the test.
class ReportedFaults {
public:
    ReportedFaults() : before_(SetProgramFaultHandler([this](const QString& f) { faults << f; })) {}
    ~ReportedFaults() { SetProgramFaultHandler(std::move(before_)); }
    QStringList faults;

private:
    ProgramFaultHandler before_;
};

// A question asked while a transaction is open, on Data_01 or on any other connection of the
// program, is never put to the operator: the program reports the fault and refuses the work, so
// the transaction left by the refusal rolls back, and the operator is told after it, behind what
// was held.
TEST_F(MessagesInTransactions, AQuestionInsideATransactionIsRefusedAndTheWorkRolledBack)
{
    TARN_REQUIRE_DB();
    const auto refusal = [&](const QString& question) {
        return msg(QStringLiteral("dmUpdata"), QStringLiteral("MSG_AskedInTransaction")).arg(question);
    };
    std::unique_ptr<db::Connection> other = db->connect();
    for (db::Connection* conn : {&c(), other.get()}) {
        SCOPED_TRACE(conn == other.get() ? "another connection" : "Data_01");
        op.clear();
        op.answerConfirm(true);
        ReportedFaults reported;
        try {
            db::Transaction tx(*conn);
            conn->exec(QStringLiteral("INSERT INTO Menu (bh, mc, lx, px_bh, Btn_lab, MENU_MAIN, MENU_SUB, COMMENT, WORK_NUM) "
                                      "VALUES ('Q1', 'Q1', '1', '1', 'Q1', 'main', 'sub', 'note', 0)"));
            dm->Op().showMessage(QStringLiteral("一"));
            if (dm->Op().confirm(QStringLiteral("保存吗？")))
                tx.commit();
            ADD_FAILURE() << "the question was not refused";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.message(), refusal(QStringLiteral("保存吗？")));
            dm->Op().showError(e.message());
        }
        EXPECT_EQ(op.texts(), (QStringList{QStringLiteral("一"), refusal(QStringLiteral("保存吗？"))}));
        EXPECT_EQ(reported.faults.size(), 1);
        EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM Menu WHERE bh = 'Q1'")).toInt(), 0);
    }
    // Every kind of question, and a refusal inside a statement that may fail (its caller's
    // transaction is refused with it, not left to go on).
    ReportedFaults reported;
    const std::function<void()> questions[] = {
        [&] { dm->Op().choose(QStringLiteral("哪个？"), {QStringLiteral("甲"), QStringLiteral("乙")}); },
        [&] { dm->Op().askText(QStringLiteral("名称")); },
        [&] { dm->Op().askFile(QStringLiteral("文件"), QStringLiteral("*.xls"), false); },
        [&] { dm->Op().askFileToWrite(QStringLiteral("文件"), QStringLiteral("*.xls")); },
        [&] { dm->Op().askCaptionedText(QStringLiteral("标题"), QStringLiteral("名称")); },
        [&] { db::TryStatement(c(), [&] { dm->Op().confirm(QStringLiteral("保存吗？")); }); },
        [&] { stock::Attempted(c(), [&] { return dm->Op().confirm(QStringLiteral("保存吗？")); }); },
    };
    for (const auto& ask : questions) {
        db::Transaction tx(c());
        EXPECT_THROW(ask(), db::AskedInTransaction);
    }
    EXPECT_EQ(reported.faults.size(), 7);
    op.clear();
    EXPECT_FALSE(dm->Op().confirm(QStringLiteral("保存吗？"))); // with nothing open: asked
    EXPECT_EQ(op.texts(), QStringList{QStringLiteral("保存吗？")});
}

// A transaction rolled back because an exception leaves it says what it held after the
// unwinding, never from its destructor: before what the handler says, or at the next event.
TEST_F(MessagesInTransactions, ARollbackByAnExceptionSaysWhatItHeldAfterTheUnwinding)
{
    TARN_REQUIRE_DB();
    bool emptyInHandler = false;
    try {
        db::Transaction tx(c());
        dm->Op().showMessage(QStringLiteral("一"));
        throw std::runtime_error("refused");
    } catch (const std::runtime_error&) {
        emptyInHandler = op.texts().isEmpty();
    }
    EXPECT_TRUE(emptyInHandler);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(op.texts(), QStringList{QStringLiteral("一")});

    op.clear();
    try {
        db::Transaction tx(c());
        dm->Op().showMessage(QStringLiteral("一"));
        throw std::runtime_error("refused");
    } catch (const std::runtime_error&) {
        dm->Op().showError(QStringLiteral("二"));
    }
    EXPECT_EQ(op.texts(), (QStringList{QStringLiteral("一"), QStringLiteral("二")}));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(op.texts().size(), 2);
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
