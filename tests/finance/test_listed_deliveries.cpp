// The receivable statement's ticks and its build act on the deliveries a query listed, whatever
// another client confirms or takes meanwhile (a second connection), on both databases.
#include "ReceivablesFixture.h"
#include "finance/ListedDocs.h"
#include "finance/receivables/Receivables.h"
#include "platform/db/DataSet.h"

using namespace tarn;
using namespace tarn::finance;

namespace {

class ListedDeliveries : public test::ReceivablesTest {
protected:
    QString tick(int id)
    {
        return text(QStringLiteral("SELECT opState FROM inv_material_transactions_main WHERE ID = ?"), {id});
    }
    static QList<qint64> Ids(const QVariantList& keys)
    {
        QList<qint64> out;
        for (const QVariant& k : keys)
            out << k.toLongLong();
        return out;
    }
    const QDate from{2024, 1, 1}, to{2024, 3, 1};
};

TEST_F(ListedDeliveries, TheTicksActOnTheListedDeliveriesAlone)
{
    delivery(1, 1, day, {{11, 1, 113, 0, 13}});
    delivery(2, 1, day, {{21, 1, 113, 0, 13}});
    // The earliest of the customer's, confirmed by another client after the query, unticked.
    delivery(3, 1, day.addDays(-1), {{31, 1, 113, 0, 13}}, "4");
    ListedDocSet kept;
    const QVariantList keys = ReceivableStatement::ListDeliveries(*dm, kept, from, to, QStringLiteral("C01"));
    ASSERT_EQ(Ids(keys), (QList<qint64>{1, 2}));
    // A code typed: every one listed ticked, in the window and stored.
    EXPECT_EQ(kept.ticked(c()), (QSet<qint64>{1, 2}));
    EXPECT_EQ(tick(1), QStringLiteral("Y"));
    EXPECT_EQ(tick(2), QStringLiteral("Y"));
    const std::unique_ptr<db::Connection> other = db->connect();
    other->exec(QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = '5' WHERE ID = 3"));

    // Every listed one cleared, the new one keeps its mark; then ticked again.
    EXPECT_EQ(ReceivableStatement::MarkKept(*dm, kept, keys, false), 2);
    EXPECT_EQ(tick(1), QStringLiteral("N"));
    EXPECT_EQ(tick(2), QStringLiteral("N"));
    EXPECT_TRUE(tick(3).isEmpty());
    EXPECT_TRUE(kept.ticked(c()).isEmpty());
    EXPECT_EQ(ReceivableStatement::MarkKept(*dm, kept, keys, true), 2);
    EXPECT_EQ(tick(1), QStringLiteral("Y"));
    EXPECT_EQ(tick(2), QStringLiteral("Y"));
    EXPECT_TRUE(tick(3).isEmpty());
    EXPECT_EQ(kept.ticked(c()), (QSet<qint64>{1, 2}));

    // The first listed one taken by another statement meanwhile: neither its mark nor its tick
    // changes; the rest are cleared.
    other->exec(QStringLiteral("UPDATE inv_material_transactions_main SET nextDocCreateed = 'Y', opState = 'N' WHERE ID = 1"));
    EXPECT_EQ(ReceivableStatement::MarkKept(*dm, kept, keys, false), 1);
    EXPECT_EQ(tick(1), QStringLiteral("N"));
    EXPECT_EQ(tick(2), QStringLiteral("N"));
    EXPECT_EQ(kept.ticked(c()), (QSet<qint64>{1}));
    EXPECT_TRUE(tick(3).isEmpty());
    // None of them left: nothing changes.
    other->exec(QStringLiteral("UPDATE inv_material_transactions_main SET nextDocCreateed = 'Y' WHERE ID = 2"));
    EXPECT_EQ(ReceivableStatement::MarkKept(*dm, kept, keys, true), 0);
    EXPECT_EQ(tick(2), QStringLiteral("N"));
    EXPECT_EQ(kept.ticked(c()), (QSet<qint64>{1}));
    EXPECT_TRUE(tick(3).isEmpty());
}

TEST_F(ListedDeliveries, ADeliveryTakenElsewhereIsLeftOutUnlessItWasTicked)
{
    for (int id = 1; id <= 3; ++id)
        delivery(id, 1, day, {{id * 10 + 1, 1, 113, 0, 13}});
    ListedDocSet kept;
    const QVariantList keys = ReceivableStatement::ListDeliveries(*dm, kept, from, to, QStringLiteral("C01"));
    // The operator unticks delivery 2; another client ticks it and puts it on its statement.
    kept.setTicked(c(), 2, false);
    c().exec(QStringLiteral("UPDATE inv_material_transactions_main SET opState = 'N' WHERE ID = 2"));
    const QSet<qint64> ticked = kept.ticked(c());
    ASSERT_EQ(ticked, (QSet<qint64>{1, 3}));
    const std::unique_ptr<db::Connection> other = db->connect();
    other->exec(QStringLiteral("UPDATE inv_material_transactions_main SET nextDocCreateed = 'Y', opState = 'N' WHERE ID = 2"));

    ReceivableStatement s(*dm);
    ASSERT_TRUE(s.Take(keys, ticked));
    ASSERT_TRUE(s.Build(QStringLiteral("C01")));
    QStringList taken;
    for (int r = 0; r < s.Lines().rowCount(); ++r)
        taken << s.Lines().value(r, QStringLiteral("DelNo")).toString().trimmed();
    EXPECT_EQ(taken, (QStringList{QStringLiteral("DL1"), QStringLiteral("DL3")}));
    ASSERT_TRUE(s.Submit());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FnArInvoiceDetail")), 2);

    // A ticked one taken elsewhere (or its confirmation undone): nothing is taken, rather than
    // a statement without it.
    delivery(4, 1, day, {{41, 1, 113, 0, 13}});
    delivery(5, 1, day, {{51, 1, 113, 0, 13}});
    delivery(6, 1, day, {{61, 1, 113, 0, 13}});
    const QVariantList next = ReceivableStatement::ListDeliveries(*dm, kept, from, to, QStringLiteral("C01"));
    ASSERT_EQ(Ids(next), (QList<qint64>{4, 5, 6}));
    for (const char* change : {"nextDocCreateed = 'Y'", "CUR_STATE = '4'"}) {
        SCOPED_TRACE(change);
        other->exec(QStringLiteral("UPDATE inv_material_transactions_main SET %1 WHERE ID = 5").arg(QLatin1String(change)));
        ReceivableStatement refused(*dm);
        EXPECT_FALSE(refused.Take(next, {4, 5, 6}));
        EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmFNINVINPUT"), QStringLiteral("MSG10")));
        EXPECT_EQ(refused.Deliveries().rowCount(), 0);
        other->exec(QStringLiteral("UPDATE inv_material_transactions_main SET nextDocCreateed = NULL, CUR_STATE = '5' WHERE ID = 5"));
    }
    // Removed while unticked: left out.
    other->exec(QStringLiteral("DELETE FROM inv_material_transactions_main WHERE ID = 5"));
    ReceivableStatement rest(*dm);
    ASSERT_TRUE(rest.Take(next, {4, 6}));
    EXPECT_EQ(rest.Deliveries().rowCount(), 2);
}

TEST_F(ListedDeliveries, TwoWindowsOnOneConnectionKeepTheirOwnListsAndTicks)
{
    delivery(1, 1, day, {{11, 1, 113, 0, 13}});
    delivery(2, 1, day.addDays(-1), {{21, 1, 113, 0, 13}});
    delivery(3, 2, day, {{31, 1, 113, 0, 13}});
    c().exec(QStringLiteral("UPDATE inv_material_transactions_main SET opState = 'Y' WHERE ID = 3"));
    const auto c01 = ReceivableStatement::DeliveryList(*dm, from, to, QStringLiteral("C01"));
    const auto all = ReceivableStatement::DeliveryList(*dm, from, to, QString());
    ListedDocSet a, b;
    const auto rowsOf = [&](const ListedDocSet& set, const QPair<QString, QVariantList>& list) {
        const auto only = set.only(list.first, list.second);
        // The list binds its query's values and one more, however many it keeps.
        EXPECT_EQ(only.second.size(), list.second.size() + 1);
        db::DataSet rows;
        rows.load(c(), only.first + QStringLiteral(" ORDER BY ID"), only.second);
        QStringList out;
        for (int r = 0; r < rows.rowCount(); ++r)
            out << QStringLiteral("%1%2").arg(rows.value(r, QStringLiteral("ID")).toInt())
                       .arg(rows.value(r, QStringLiteral("listedTick")).toString().trimmed());
        return out;
    };
    // Nothing kept yet: nothing listed.
    EXPECT_TRUE(a.only(c01.first, c01.second).first.contains(QStringLiteral("1 = 0")));
    EXPECT_EQ(Ids(a.keep(c(), c01.first, c01.second, true)), (QList<qint64>{2, 1}));
    EXPECT_EQ(Ids(b.keep(c(), all.first, all.second, false)), (QList<qint64>{2, 1, 3}));
    // Confirmed after both queries: in neither list.
    delivery(4, 1, day, {{41, 1, 113, 0, 13}});
    EXPECT_EQ(rowsOf(a, c01), (QStringList{QStringLiteral("1Y"), QStringLiteral("2Y")}));
    EXPECT_EQ(rowsOf(b, all), (QStringList{QStringLiteral("1N"), QStringLiteral("2N"), QStringLiteral("3Y")}));
    a.setTicked(c(), 2, false);
    b.setAllTicked(c(), true, QStringLiteral("VENDOR_CODE = 'C01'"));
    EXPECT_EQ(a.ticked(c()), (QSet<qint64>{1}));
    EXPECT_EQ(b.ticked(c()), (QSet<qint64>{1, 2, 3}));
    // Queried again: what is listed then, the earlier ticks gone.
    EXPECT_EQ(Ids(a.keep(c(), c01.first, c01.second, false)), (QList<qint64>{2, 1, 4}));
    EXPECT_TRUE(a.ticked(c()).isEmpty());
    a.forget(c());
    EXPECT_TRUE(rowsOf(b, all).size() == 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM listed_doc_keys")), 3);
}

TEST_F(ListedDeliveries, KeepingAListPreparesNoStatementAgain)
{
    delivery(1, 1, day, {{11, 1, 113, 0, 13}});
    const auto list = ReceivableStatement::DeliveryList(*dm, from, to, QStringLiteral("C01"));
    const std::unique_ptr<db::Connection> other = db->connect();
    other->scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE ID = ?"), {1});
    ListedDocSet a;
    // The first 查询 makes the window's table, the second finds it: neither is a schema change
    // that drops the statements a connection keeps prepared.
    for (int query = 0; query < 2; ++query) {
        const size_t before = c().keptStatements();
        EXPECT_EQ(Ids(a.keep(c(), list.first, list.second, true)), QList<qint64>{1});
        EXPECT_GE(c().keptStatements(), before);
    }
    other->scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE ID > ?"), {0});
    EXPECT_EQ(other->keptStatements(), size_t(2));
}

TEST_F(ListedDeliveries, AQueryWhoseMarkFailsKeepsNothingAndTheNextQueryWorks)
{
    delivery(1, 1, day, {{11, 1, 113, 0, 13}});
    // The stored mark refused: the first 查询 of the connection fails after keeping its list.
    if (test::CurrentKind() == db::Kind::PostgreSQL) {
        c().exec(QStringLiteral("CREATE FUNCTION refuse_mark() RETURNS trigger LANGUAGE plpgsql AS "
                                "$$ BEGIN RAISE EXCEPTION 'refused'; END $$"));
        c().exec(QStringLiteral("CREATE TRIGGER refuse_mark BEFORE UPDATE OF opState ON inv_material_transactions_main "
                                "FOR EACH ROW EXECUTE FUNCTION refuse_mark()"));
    } else {
        c().exec(QStringLiteral("CREATE TRIGGER refuse_mark BEFORE UPDATE OF opState ON inv_material_transactions_main "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    }
    ListedDocSet kept;
    EXPECT_THROW(ReceivableStatement::ListDeliveries(*dm, kept, from, to, QStringLiteral("C01")), std::exception);
    EXPECT_FALSE(kept.isKept());
    EXPECT_TRUE(tick(1).isEmpty());
    const auto list = ReceivableStatement::DeliveryList(*dm, from, to, QStringLiteral("C01"));
    db::DataSet none;
    const auto nothing = kept.only(list.first, list.second);
    none.load(c(), nothing.first, nothing.second);
    EXPECT_EQ(none.rowCount(), 0);
    kept.forget(c());

    c().exec(QStringLiteral("DROP TRIGGER refuse_mark")
             + (test::CurrentKind() == db::Kind::PostgreSQL ? QStringLiteral(" ON inv_material_transactions_main")
                                                            : QString()));
    EXPECT_EQ(Ids(ReceivableStatement::ListDeliveries(*dm, kept, from, to, QStringLiteral("C01"))), QList<qint64>{1});
    const auto listed = kept.only(list.first, list.second);
    db::DataSet rows;
    rows.load(c(), listed.first, listed.second);
    EXPECT_EQ(rows.rowCount(), 1);
    kept.forget(c());
    EXPECT_EQ(tick(1), QStringLiteral("Y"));
}

} // namespace
