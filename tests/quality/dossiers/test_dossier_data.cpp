// Product dossiers without a window, on both databases: creation with the first BOM level in one
// transaction, the default serials, submission and its refusals, deletion with its log line, the
// inspection moves guarded by their starting state, the return history, the searches (bound,
// work orders in '5'..'9' only) and the repair and visit records.
#include "DossierFixture.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include <QSqlQuery>
#include <QSqlRecord>

using namespace tarn;
using namespace tarn::quality;

namespace {

// Checks DossierService by calling it and then reading the tables with plain SQL, so that its
// answers and the stored rows are compared separately. A dossier's curState runs from empty to '2'
// on submission, '3' on passing and '5' on archiving; a return leads to '6', from where it is
// edited and submitted again. Refusals come back as an Outcome with a message key and, for a
// component, the id of its row. Tests of serials and work numbers rely on the fixture's fixed
// session time and zeroed counters.
class DossierData : public test::DossierTest {};

TEST_F(DossierData, CreatesWithFirstBomLevelAndEmptyState)
{
    TARN_REQUIRE_DB();
    DossierService s(*dm);
    const int id = s.Create(10);
    ASSERT_GT(id, 0);
    EXPECT_EQ(state(id), QString());
    EXPECT_EQ(text(QStringLiteral("SELECT ItemCode || '|' || ItemName || '|' || SPECIFICATION || '|' || MAP_NO || '|' || WipCode "
                                  "|| '|' || PdtOperateMan FROM PdtDocumentMain WHERE id = ?"),
                   {id}),
              QStringLiteral("P-1|电机|Y2-90|DWG-1|WO-10|王检"));
    // Serial off: the serial starts empty and must be typed.
    EXPECT_EQ(text(QStringLiteral("SELECT COALESCE(PdtSN, '') FROM PdtDocumentMain WHERE id = ?"), {id}), QString());
    db::Query q = c().query(QStringLiteral("SELECT ItemCode, UNIT_OF_ISSUE, StdQty, ActQty, COALESCE(SPECIFICATION, '') "
                                           "FROM PdtDocumentDetail WHERE MainID = ? ORDER BY ID"),
                            {id});
    QStringList lines;
    while (q.next())
        lines << QStringLiteral("%1 %2 %3 %4 %5").arg(q.value(0).toString(), q.value(1).toString().trimmed()).arg(q.value(2).toDouble()).arg(q.value(3).toDouble()).arg(q.value(4).toString());
    // The actual quantity starts equal to the BOM quantity. The last entry ends in a space because
    // item 3 has no specification, and C-3 appears once, with 4 from row 102; row 103 lies a level
    // deeper.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("C-2 件 1 1 R-2"), QStringLiteral("C-3 个 4 4 ")}));
    // A work order outside manufacturing, or none, gets no dossier.
    EXPECT_EQ(s.Create(12), 0);
    // No order 999 exists; order 12 exists but is in state '3'. The count below proves that
    // neither left a header behind.
    EXPECT_EQ(s.Create(999), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PdtDocumentMain")), 1);
    // An interrupted creation (empty state) opens for editing.
    EXPECT_TRUE(s.CanEdit(id));
}

TEST_F(DossierData, DefaultSerialsFollowTheParameters)
{
    TARN_REQUIRE_DB();
    DossierService s(*dm);
    TGlobalParams& p = dm->GlobalParams();
    // The first flag switches default serials on, dated puts the date after the prefix, dayNumber
    // writes it as a day count and shortYear cuts the year to two digits.
    struct Case {
        bool on, dated, dayNumber, shortYear;
        QString expected;
    };
    // The dated forms of 5 March 2024 are 20240305, 240305 with the short year, and 45356 as days
    // counted from 30 December 1899. The counter's four digits follow. With serials off the result
    // is empty even though a date is asked for.
    const Case cases[] = {
        {false, true, false, false, QString()},
        {true, false, false, false, QStringLiteral("PD0001")},
        {true, true, false, false, QStringLiteral("PD202403050001")},
        {true, true, false, true, QStringLiteral("PD2403050001")},
        {true, true, true, false, QStringLiteral("PD453560001")},
    };
    for (const Case& k : cases) {
        // The counter is put back for every case; otherwise a number used up by one case could
        // shift the serial expected in the next.
        c().exec(QStringLiteral("UPDATE tblcode_publish SET last_code_num = 0, last_code_date = NULL WHERE id = 6501"));
        p.SetSys651001(k.on);
        p.SetSys651010(k.dated);
        p.SetSys651020(k.dayNumber);
        p.SetSys710001(k.shortYear);
        EXPECT_EQ(s.DefaultSerial(), k.expected) << k.on << k.dated << k.dayNumber << k.shortYear;
    }
    c().exec(QStringLiteral("UPDATE tblcode_publish SET last_code_num = 0, last_code_date = NULL WHERE id = 6501"));
    p.SetSys651020(false);
    p.SetSys710001(false);
    const int id = s.Create(10);
    EXPECT_EQ(text(QStringLiteral("SELECT PdtSN FROM PdtDocumentMain WHERE id = ?"), {id}), QStringLiteral("PD202403050001"));
}

// Serials without a date (651010 off) go on over the days: a dossier of the next day does not
// get the serial of one made the day before.
TEST_F(DossierData, SerialsWithoutADateGoOnOverTheDays)
{
    TARN_REQUIRE_DB();
    DossierService s(*dm);
    dm->GlobalParams().SetSys651001(true);
    dm->GlobalParams().SetSys651010(false);
    const QDateTime d = dm->SessionNow();
    const int first = s.Create(10);
    // Only the session date moves; a counter that restarted with the day would give PD0001 twice.
    test::SetSessionTime(*dm, d.addDays(1));
    const int second = s.Create(10);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    EXPECT_EQ(text(QStringLiteral("SELECT PdtSN FROM PdtDocumentMain WHERE id = ?"), {first}), QStringLiteral("PD0001"));
    EXPECT_EQ(text(QStringLiteral("SELECT PdtSN FROM PdtDocumentMain WHERE id = ?"), {second}), QStringLiteral("PD0002"));

    // Codes dossiers already hold (typed or scanned, or given before a gap the counter's seed
    // did not see) are passed over.
    c().exec(QStringLiteral("UPDATE PdtDocumentMain SET PdtSN = 'PD0003' WHERE id = ?"), {first});
    // The trailing blank matters: a code counts as held when it matches after trimming. The
    // counter stands at 2, so 3 and 4 are passed over and the third dossier gets 5.
    c().exec(QStringLiteral("UPDATE PdtDocumentMain SET PdtSN = 'PD0004 ' WHERE id = ?"), {second});
    const int third = s.Create(10);
    EXPECT_EQ(text(QStringLiteral("SELECT PdtSN FROM PdtDocumentMain WHERE id = ?"), {third}), QStringLiteral("PD0005"));
}

// The look-up a default serial makes up to ten thousand times compares the serials trimmed: an
// index serves it, not a scan of every dossier.
TEST_F(DossierData, TheHeldSerialLookUpIsServedByAnIndex)
{
    TARN_REQUIRE_DB();
    // The look-up is the service's own statement, so the plan tested is the one used. Its
    // placeholder becomes a literal because the text is executed directly, without binding.
    const QString lookUp = DossierService::HeldSerialCount().replace(QLatin1Char('?'), QStringLiteral("'PD0001'"));
    const bool sqlite = c().params().kind == db::Kind::SQLite;
    // SET LOCAL lasts until the transaction ends, so the planner setting does not reach later
    // statements on this connection.
    db::Transaction tx(c());
    if (!sqlite)
        c().exec(QStringLiteral("SET LOCAL enable_seqscan = off")); // a table this small is scanned otherwise
    // Not prepared: PostgreSQL prepares no EXPLAIN.
    QSqlQuery q(c().qdb());
    ASSERT_TRUE(q.exec((sqlite ? QStringLiteral("EXPLAIN QUERY PLAN ") : QStringLiteral("EXPLAIN ")) + lookUp));
    QString plan;
    while (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            plan += q.value(i).toString() + u'\n';
    // PostgreSQL folds unquoted index names to lower case while SQLite keeps them as written,
    // hence the comparison without case.
    EXPECT_TRUE(plan.contains(QLatin1String("ix_pdtdocumentmain_sn_trimmed"), Qt::CaseInsensitive)) << plan.toStdString();
}

TEST_F(DossierData, SubmissionNeedsSerialAndPositiveQuantities)
{
    TARN_REQUIRE_DB();
    DossierService s(*dm);
    const int id = s.Create(10);
    DossierService::Outcome o = s.Submit(id);
    EXPECT_FALSE(o.done);
    EXPECT_EQ(o.message, QStringLiteral("MSG05"));
    // SaveHeader trims the serial, as the SN-1 read back further down shows, and ignores curState:
    // a state passed with the fields cannot skip the inspection.
    EXPECT_TRUE(s.SaveHeader(id, {{QStringLiteral("PdtSN"), QStringLiteral(" SN-1 ")}, {QStringLiteral("curState"), QStringLiteral("5")}}).done);
    EXPECT_EQ(state(id), QString());
    // The highest id is the component created last, C-3; finding it in o.row lets a caller point
    // at the row that stopped the submission.
    const int second = count(QStringLiteral("SELECT MAX(ID) FROM PdtDocumentDetail WHERE MainID = ?"), {id});
    for (double qty : {0.0, -1.0}) {
        EXPECT_TRUE(s.SaveComponent(second, {{QStringLiteral("ActQty"), qty}, {QStringLiteral("ItemSN"), QStringLiteral("S-9")}}).done);
        o = s.Submit(id);
        EXPECT_EQ(o.message, QStringLiteral("MSG06"));
        EXPECT_EQ(o.row, second);
        EXPECT_EQ(state(id), QString());
    }
    EXPECT_EQ(workNum("PDTFCHK"), 0);
    // 3 is below the BOM quantity 4 and still passes: the quantity has to be positive, not equal
    // to the standard.
    s.SaveComponent(second, {{QStringLiteral("ActQty"), 3}});
    EXPECT_TRUE(s.Submit(id).done);
    EXPECT_EQ(state(id), QStringLiteral("2"));
    EXPECT_EQ(workNum("PDTFCHK"), 1);
    EXPECT_EQ(text(QStringLiteral("SELECT PdtSN FROM PdtDocumentMain WHERE id = ?"), {id}), QStringLiteral("SN-1"));
    // A product without BOM has no component and submits with its serial only.
    const int bare = s.Create(11);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PdtDocumentDetail WHERE MainID = ?"), {bare}), 0);
    s.SaveHeader(bare, {{QStringLiteral("PdtSN"), QStringLiteral("SN-2")}});
    EXPECT_TRUE(s.Submit(bare).done);
}

TEST_F(DossierData, AComponentIsOneOfTheProductsFirstLevelAndNeverWithoutItsItem)
{
    TARN_REQUIRE_DB();
    DossierService s(*dm);
    const int id = s.Create(10);
    s.SaveHeader(id, {{QStringLiteral("PdtSN"), QStringLiteral("SN-3")}});
    // A row stored without its item stops the submission on that row.
    c().exec(QStringLiteral("INSERT INTO PdtDocumentDetail (ID, MainID, ActQty) VALUES (900, ?, 1)"), {id});
    const DossierService::Outcome o = s.Submit(id);
    // MSG08 comes though the quantity 1 is valid, and o.row is the row without an item, not one of
    // the two complete ones.
    EXPECT_EQ(o.message, QStringLiteral("MSG08"));
    EXPECT_EQ(o.row, 900);
    EXPECT_EQ(state(id), QString());
    // The choices are the first BOM level; the one below it and other items' rows are none.
    const QVariantMap screw = s.BomComponent(1, 102);
    EXPECT_EQ(screw.value(QStringLiteral("ItemID")).toInt(), 3);
    EXPECT_EQ(screw.value(QStringLiteral("ItemName")).toString(), QStringLiteral("螺钉"));
    EXPECT_EQ(screw.value(QStringLiteral("UNIT_OF_ISSUE")).toString(), QStringLiteral("个"));
    EXPECT_EQ(screw.value(QStringLiteral("StdQty")).toDouble(), 4);
    // Row 103 belongs to product 1 but has parent 101; row 101 lies under root 100, which is not
    // product 4's. An empty map is the refusal in both cases.
    EXPECT_TRUE(s.BomComponent(1, 103).isEmpty()) << "second level";
    EXPECT_TRUE(s.BomComponent(4, 101).isEmpty()) << "another product's row";
}

TEST_F(DossierData, AComponentStoredWithoutItsCodeStopsTheSubmission)
{
    TARN_REQUIRE_DB();
    DossierService s(*dm);
    const int id = s.Create(10);
    s.SaveHeader(id, {{QStringLiteral("PdtSN"), QStringLiteral("SN-5")}});
    const int line = count(QStringLiteral("SELECT MAX(ID) FROM PdtDocumentDetail WHERE MainID = ?"), {id});
    // One blank is not a code. The row keeps its ItemID, so a check of the id alone would let it
    // through.
    c().exec(QStringLiteral("UPDATE PdtDocumentDetail SET ItemCode = ' ' WHERE ID = ?"), {line});
    const DossierService::Outcome o = s.Submit(id);
    EXPECT_EQ(o.message, QStringLiteral("MSG08"));
    EXPECT_EQ(o.row, line);
    EXPECT_EQ(state(id), QString());
}

TEST_F(DossierData, EditingOutsideNewAndReturnedIsRefused)
{
    TARN_REQUIRE_DB();
    DossierService s(*dm);
    for (const char* st : {"2", "3", "5"}) {
        const int id = dossierIn(s, QString::fromLatin1(st));
        EXPECT_FALSE(s.CanEdit(id)) << st;
        EXPECT_EQ(s.SaveHeader(id, {{QStringLiteral("PdtSN"), QStringLiteral("X")}}).message, QStringLiteral("MSG04")) << st;
        const int line = count(QStringLiteral("SELECT MIN(ID) FROM PdtDocumentDetail WHERE MainID = ?"), {id});
        EXPECT_EQ(s.SaveComponent(line, {{QStringLiteral("ItemSN"), QStringLiteral("X")}}).message, QStringLiteral("MSG04")) << st;
        EXPECT_FALSE(s.Submit(id).done) << st;
        EXPECT_FALSE(s.Delete(id).done) << st;
        EXPECT_EQ(state(id), QString::fromLatin1(st));
        // dossierIn gave the serial SN- plus the id; finding it unchanged shows that the refused
        // SaveHeader with X wrote nothing.
        EXPECT_EQ(text(QStringLiteral("SELECT PdtSN FROM PdtDocumentMain WHERE id = ?"), {id}), QStringLiteral("SN-%1").arg(id));
    }
}

TEST_F(DossierData, DeleteRemovesComponentsAndHeaderAndLogs)
{
    TARN_REQUIRE_DB();
    DossierService s(*dm);
    const int keep = s.Create(10);
    const int id = s.Create(10);
    s.SaveHeader(id, {{QStringLiteral("PdtSN"), QStringLiteral("SN-DEL")}});
    const int logs = count(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail"));
    EXPECT_TRUE(s.Delete(id).done);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PdtDocumentMain WHERE id = ?"), {id}), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PdtDocumentDetail WHERE MainID = ?"), {id}), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PdtDocumentDetail WHERE MainID = ?"), {keep}), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail")), logs + 1);
    // The log text has to end in the LOG01 message, the serial and the order code; what stands
    // before is left open by the leading percent sign. Both values come from the header, so they
    // must be read before it is deleted.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail WHERE COMMENT LIKE ?"),
                    {QString(QStringLiteral("%") + msg(QStringLiteral("frmPDTINDOCInput"), QStringLiteral("LOG01")) + QStringLiteral("SN-DEL_WipCode=WO-10"))}),
              1);
    // Gone already: refused, nothing logged.
    EXPECT_FALSE(s.Delete(id).done);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail")), logs + 1);
}

TEST_F(DossierData, InspectionMovesOnlyFromTheirStartingState)
{
    TARN_REQUIRE_DB();
    DossierService s(*dm);
    const int id = dossierIn(s, QStringLiteral("2"));
    // Without inspection information nothing moves.
    EXPECT_EQ(s.Pass(id, QStringLiteral("  ")).message, QStringLiteral("MSG02"));
    // Return takes the state it starts from as its second argument, and its key for missing
    // information, MSG04, differs from the MSG02 of Pass and Archive.
    EXPECT_EQ(s.Return(id, QStringLiteral("2"), QString()).message, QStringLiteral("MSG04"));
    EXPECT_EQ(s.Archive(id, QString()).message, QStringLiteral("MSG02"));
    EXPECT_EQ(state(id), QStringLiteral("2"));
    // Archiving a dossier not yet passed is refused; passing it twice moves it once.
    EXPECT_EQ(s.Archive(id, QStringLiteral("ok")).message, QStringLiteral("MSG05"));
    EXPECT_TRUE(s.Pass(id, QStringLiteral("外观良好")).done);
    // The information is given, so this refusal comes from the state alone: '3' is no longer the
    // '2' that Pass starts from. The work count stays 1 after it.
    EXPECT_FALSE(s.Pass(id, QStringLiteral("again")).done);
    EXPECT_EQ(workNum("PDTCCHK"), 1);
    EXPECT_EQ(state(id), QStringLiteral("3"));
    // A return from '2' finds it no more.
    EXPECT_FALSE(s.Return(id, QStringLiteral("2"), QStringLiteral("x")).done);
    EXPECT_TRUE(s.Archive(id, QStringLiteral("归档")).done);
    EXPECT_EQ(state(id), QStringLiteral("5"));
    EXPECT_EQ(text(QStringLiteral("SELECT checkInfo FROM PdtDocumentMain WHERE id = ?"), {id}), QStringLiteral("归档"));
}

TEST_F(DossierData, ReturnsKeepTheirHistoryNewestFirst)
{
    TARN_REQUIRE_DB();
    DossierService s(*dm);
    const int id = dossierIn(s, QStringLiteral("2"));
    EXPECT_TRUE(s.Return(id, QStringLiteral("2"), QStringLiteral("划痕")).done);
    EXPECT_EQ(state(id), QStringLiteral("6"));
    EXPECT_TRUE(s.CanEdit(id));
    EXPECT_TRUE(s.Submit(id).done);
    EXPECT_TRUE(s.Pass(id, QStringLiteral("ok")).done);
    dm->GlobalParams().SetUserName(QStringLiteral("李存"));
    EXPECT_TRUE(s.Return(id, QStringLiteral("3"), QStringLiteral("缺铭牌")).done);
    EXPECT_EQ(state(id), QStringLiteral("6"));
    // A return puts its reason and user, each followed by an underscore, before the older text, so
    // the second return stands first. Passing in between adds nothing.
    EXPECT_EQ(text(QStringLiteral("SELECT CheckComents FROM PdtDocumentMain WHERE id = ?"), {id}),
              QStringLiteral("缺铭牌_李存_划痕_王检_"));
    // The history keeps its first 255 characters.
    const QString longInfo(300, QLatin1Char('x'));
    // The cut is at the end, so the oldest entries go first: 300 characters leave 255 and nothing
    // of a or b.
    EXPECT_EQ(DossierService::ReturnHistory(longInfo, QStringLiteral("a"), QStringLiteral("b")), longInfo.left(255));
    // A returned dossier is listed as work of the dossier form again.
    dm->RecountWorkNum(QStringLiteral("PDTINDOC"));
    EXPECT_EQ(workNum("PDTINDOC"), 1);
}

TEST_F(DossierData, SearchesAreBoundAndKeepToManufacturingOrders)
{
    TARN_REQUIRE_DB();
    DossierService s(*dm);
    s.Create(10);
    s.Create(10);
    auto run = [&](const DossierService::Statement& st) {
        QStringList found;
        db::Query q = c().query(st.first, st.second);
        while (q.next())
            found << q.value(0).toString().trimmed() + QLatin1Char(':') + q.value(1).toString().trimmed();
        return found;
    };
    // This one reads by column name; SNcnt is the number of dossiers the order has, 2 for order 10
    // and 0 for order 11.
    auto orders = [&](const QString& column, const QString& t) {
        const DossierService::Statement st = s.WorkOrderSearch(column, t);
        QStringList found;
        db::Query q = c().query(st.first, st.second);
        while (q.next())
            found << q.value(QStringLiteral("WIP_CODE")).toString() + QLatin1Char('=') + q.value(QStringLiteral("SNcnt")).toString();
        return found;
    };
    // WO-12 also contains the text but is in state '3', so it is missing here and even when asked
    // for by its full code.
    EXPECT_EQ(orders(DossierService::WorkOrderColumnOf(QStringLiteral("WIP_CODE")), QStringLiteral("WO-")),
              (QStringList{QStringLiteral("WO-10=2"), QStringLiteral("WO-11'%=0")}));
    EXPECT_EQ(orders(QStringLiteral("WIP_CODE"), QStringLiteral("'%")), QStringList{QStringLiteral("WO-11'%=0")});
    EXPECT_EQ(orders(QStringLiteral("WIP_CODE"), QStringLiteral("WO-12")), QStringList());
    EXPECT_EQ(orders(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("电")), QStringList{QStringLiteral("WO-10=2")});
    // Any other title searches the order code; a column never comes from the text.
    EXPECT_EQ(DossierService::WorkOrderColumnOf(QStringLiteral("PLAN_POR; DROP TABLE x")), QStringLiteral("WIP_CODE"));
    // The repair search finds every state.
    const int archived = dossierIn(s, QStringLiteral("5"));
    // dossierIn brings it to '2' and the return to '6', so the repair search meets one archived
    // and one returned dossier. The two created at the start have no serial and do not match SN-.
    const int returned = dossierIn(s, QStringLiteral("2"));
    s.Return(returned, QStringLiteral("2"), QStringLiteral("r"));
    EXPECT_EQ(run(s.RepairSearch(QStringLiteral("PdtSN"), QStringLiteral("SN-"))),
              (QStringList{QStringLiteral("%1:1").arg(archived), QStringLiteral("%1:1").arg(returned)}));
    EXPECT_EQ(run(s.InspectionList(QStringLiteral("5"), QString())), QStringList{QStringLiteral("%1:1").arg(archived)});
    // A dossier in '6' exists, so the empty result shows that the percent sign is matched as a
    // character and not as a wildcard.
    EXPECT_EQ(run(s.InspectionList(QStringLiteral("6"), QStringLiteral("%"))), QStringList());
}

TEST_F(DossierData, RepairAndVisitRecords)
{
    TARN_REQUIRE_DB();
    DossierService s(*dm);
    const int doc = dossierIn(s, QStringLiteral("5"));
    // The caller gives the trouble and WorkAgain; serial, item code and specification are copied
    // from the dossier, and the user's name and id 7 come from the session.
    const int repair = s.AddRepair(doc, {{QStringLiteral("TroubleInfo"), QStringLiteral("异响")}, {QStringLiteral("WorkAgain"), QStringLiteral("Y")}});
    ASSERT_GT(repair, 0);
    EXPECT_EQ(text(QStringLiteral("SELECT PdtSN || '|' || ItemCode || '|' || SPECIFICATION || '|' || RepairMan || '|' || TroubleInfo "
                                  "FROM PdtRepairRec WHERE ID = ?"),
                   {repair}),
              QStringLiteral("SN-%1|P-1|Y2-90|王检|异响").arg(doc));
    EXPECT_EQ(count(QStringLiteral("SELECT CREATED_BY FROM PdtRepairRec WHERE ID = ?"), {repair}), 7);
    EXPECT_EQ(s.AddRepair(9999, {}), 0);
    // A visit checks country, province, name and address in that order.
    QVariantMap visit{{QStringLiteral("CstCountry"), QStringLiteral(" ")}, {QStringLiteral("CstProvince"), QString()},
                      {QStringLiteral("CstName"), QString()}, {QStringLiteral("CstAddr"), QString()}};
    const char* const order[] = {"CstCountry", "CstProvince", "CstName", "CstAddr"};
    const char* const keys[] = {"MSG01", "MSG02", "MSG03", "MSG04"};
    // Each round expects the key of the first field still blank, then fills that field. The
    // country starts as one space, so blanks count as missing. The fields end as V0 to V3.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s.AddVisit(visit).message, QString::fromLatin1(keys[i]));
        visit[QString::fromLatin1(order[i])] = QStringLiteral("V%1").arg(i);
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PdtCostomVisitRec")), 0);
    int id = 0;
    EXPECT_TRUE(s.AddVisit(visit, &id).done);
    EXPECT_EQ(text(QStringLiteral("SELECT VisitMan FROM PdtCostomVisitRec WHERE ID = ?"), {id}), QStringLiteral("王检"));
    // Left out by the caller, the visit date becomes the day before the session's, at midnight: 5
    // March 10:00 gives 4 March 00:00.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT VisitDate FROM PdtCostomVisitRec WHERE ID = ?"), {id}).toDateTime(),
              QDateTime(QDate(2024, 3, 4), QTime(0, 0)));
    const DossierService::Statement st = s.CustomerSearch(QStringLiteral("CstName"), QStringLiteral("V2"));
    db::Query q = c().query(st.first, st.second);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(QStringLiteral("CstAddr")).toString(), QStringLiteral("V3"));
}

} // namespace
