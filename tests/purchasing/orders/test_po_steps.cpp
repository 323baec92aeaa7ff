// The audit, approval and quantity-control steps on both databases: each move's state,
// department, signature and counters, and what a step takes (ticked, shown, in its state, run
// and department).
#include "PoFixture.h"
#include "platform/db/DbError.h"

using namespace tarn;
using namespace tarn::purchasing;

namespace {

// Runs the steps of PoFlow on orders in a test database and reads the rows and work counters back.
// The set-up gives two runs, vendor 5, the four menu codes whose counters are compared and a
// signed-in user. A test seeds orders with ticked(), sets the flow text or other global
// parameters, and calls RunStep with a step, the state the form showed and the ids it listed. The
// returned counts, state(), signs() and workNum() then tell what moved. Data stays in place within
// a test, so looped cases take a new order id each time.
class PoStepTest : public test::PoTest {
protected:
    void SetUp() override
    {
        PoTest::SetUp();
        // A skip raised in the base set-up returns from that function alone, so this one has to
        // stop by itself before it touches the database.
        if (IsSkipped())
            return;
        // Run 2 comes last and so is the latest run, which ticked() uses by default; run 1 serves
        // as the older one.
        run(1);
        run(2);
        flowVendor(5, QStringLiteral("V05"));
        for (const char* code : {"POPrepare", "POApprove2", "POFirm", "CTRLPOQTY"})
            menu(QString::fromLatin1(code));
        // The signature strings below expect this code and name, so a change here has to be made
        // in audit1, audit2 and ReleaseSignsAgain too.
        TGlobalParams& gp = dm->GlobalParams();
        gp.SetUserCode(QStringLiteral("U07"));
        gp.SetUserName(QStringLiteral("李审核"));
    }
    // A ticked order of the latest run with a line ordering `committed` against 100 allotted.
    void ticked(int id, const QString& state, double committed = 100, int run = 2, bool hand = false)
    {
        // The order id doubles as the line id, which gives each order one line and keeps line ids
        // unique as long as order ids are.
        order(id, 5, state, run, hand);
        line(id, id, committed, 100);
        // The tick is opState = 'Y' on the order row itself; an order made by order() alone counts
        // as unticked.
        c().exec(QStringLiteral("UPDATE PO_HEADERS_ALL SET opState = 'Y' WHERE id = ?"), {id});
    }
    // Audit1 code|name|date, Audit2 code|name|date, APPROVED_DATE and the tick; a date as
    // "today" when it is the session date, "-" for none.
    QString signs(int id)
    {
        db::Query q = c().query(QStringLiteral("SELECT Audit1_code, Audit1_Name, Audit1_date, Audit2_code, Audit2_Name, "
                                               "Audit2_date, APPROVED_DATE, opState FROM PO_HEADERS_ALL WHERE id = ?"),
                                {id});
        q.next();
        QStringList out;
        // The order of this list fixes the positions in the joined text, and every expected
        // signature string depends on it.
        for (const char* column : {"Audit1_code", "Audit1_Name", "Audit1_date", "Audit2_code", "Audit2_Name", "Audit2_date",
                                   "APPROVED_DATE", "opState"}) {
            const QString name = QString::fromLatin1(column);
            // The names end in both "_date" and "_DATE", hence the comparison without case.
            if (name.endsWith(QLatin1String("date"), Qt::CaseInsensitive)) {
                const QDateTime d = q.dateTime(name);
                // Only the day is compared, so a signature may carry any time of day. A date other
                // than the session's is written out in full and shows up in the failure text.
                out << (!d.isValid() ? QStringLiteral("-") : d.date() == dm->Today().date() ? QStringLiteral("today") : d.toString());
            } else {
                const QString t = q.text(name);
                out << (t.isEmpty() ? QStringLiteral("-") : t);
            }
        }
        return out.join(u'|');
    }
};

TEST_F(PoStepTest, EachMoveGivesStateDepartmentSignatureAndCounters)
{
    struct Case {
        const char* name;
        const char* flow;
        bool hold;       // 401025
        double committed; // against 100 allotted
        PoStep step;
        const char* from;
        const char* expected; // state/EditDept
        const char* signs;    // Audit1 code|name|date, Audit2 code|name|date, APPROVED_DATE, tick
        const char* raised;   // counters raised by one
    };
    // ticked() itself signs nothing, so this shows that a return adds no signature, not that it
    // clears an earlier one.
    const char* none = "-|-|-|-|-|-|-|Y";
    const char* audit1 = "U07|李审核|today|-|-|-|-|Y";
    const char* audit2 = "-|-|-|U07|李审核|today|today|Y";
    // An order is held in 31 when the hold is on and more is committed than allotted: 120 against
    // 100 is held, 100 against 100 goes on to 4, and 120 with the hold off does too. Audit
    // continue passes to state 3 under AB and ABCD, even at 120 with the hold on, but skips it
    // under ABD. There it raises two counters where the other held moves raise one.
    const Case cases[] = {
        {"direct approval, no hold", "ABCD", false, 120, PoStep::DirectApprove, "2", "4/PRN", audit2, "POFirm"},
        {"audit continue held", "ABD", true, 120, PoStep::AuditContinue, "2", "31/CNF", audit1, "POFirm,CTRLPOQTY"},
        {"direct approval held", "ABD", true, 120, PoStep::DirectApprove, "2", "31/PRN", audit2, "CTRLPOQTY"},
        {"approval held", "ABCD", true, 120, PoStep::Approve, "3", "31/PRN", audit2, "CTRLPOQTY"},
        {"approval within the allotment", "ABCD", true, 100, PoStep::Approve, "3", "4/PRN", audit2, "POFirm"},
        {"release", "ABCD", true, 120, PoStep::Release, "31", "4/PRN", audit2, "POFirm"},
        {"return from audit", "ABCD", false, 100, PoStep::Return, "2", "PREPARE/INP", none, "POPrepare"},
        {"return from approval", "ABCD", false, 100, PoStep::Return, "3", "PREPARE/INP", none, "POPrepare"},
        {"return from the hold", "ABCD", true, 120, PoStep::Return, "31", "PREPARE/INP", none, "POPrepare"},
        {"audit continue, flow AB", "AB", false, 100, PoStep::AuditContinue, "2", "3/APP", audit1, "POApprove2"},
        {"audit continue, flow ABCD", "ABCD", true, 120, PoStep::AuditContinue, "2", "3/APP", audit1, "POApprove2"},
    };
    // All four are compared in every case, so a counter raised by mistake fails as well as one
    // left alone.
    const QStringList counters{QStringLiteral("POPrepare"), QStringLiteral("POApprove2"), QStringLiteral("POFirm"),
                               QStringLiteral("CTRLPOQTY")};
    int id = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TGlobalParams& gp = dm->GlobalParams();
        gp.SetSys401020Text(QString::fromLatin1(k.flow));
        gp.SetSys401025(k.hold);
        ticked(++id, QString::fromLatin1(k.from), k.committed);
        // Counters keep growing from case to case, so the test compares differences, not totals.
        QMap<QString, int> before;
        for (const QString& code : counters)
            before[code] = workNum(code);
        const PoStepResult result = PoFlow(*dm, c()).RunStep(k.step, QString::fromLatin1(k.from), {id});
        EXPECT_EQ(result.moved, 1);
        EXPECT_EQ(state(id), QString::fromLatin1(k.expected));
        EXPECT_EQ(signs(id).toStdString(), std::string(k.signs));
        const QStringList raised = QString::fromLatin1(k.raised).split(u',');
        for (const QString& code : counters)
            EXPECT_EQ(workNum(code) - before[code], raised.contains(code) ? 1 : 0) << code.toStdString();
        // Done with: out of the way of the next case.
        c().exec(QStringLiteral("UPDATE PO_HEADERS_ALL SET opState = 'N' WHERE id = ?"), {id});
    }
}

// An order holding a line below zero (an earlier version's) is refused by every step but the
// one that sends it back for mending; the refusal is whole, naming the order.
TEST_F(PoStepTest, ALineBelowZeroGoesOnlyBack)
{
    dm->GlobalParams().SetSys401020Text(QStringLiteral("ABCD"));
    // Each forward step is paired with a state it starts from, so the refusal comes from the line
    // below zero and not from a wrong state.
    const struct {
        PoStep step;
        const char* from;
    } refused[] = {{PoStep::AuditContinue, "2"}, {PoStep::DirectApprove, "2"}, {PoStep::Approve, "3"}, {PoStep::Release, "31"}};
    int id = 0;
    for (const auto& k : refused) {
        SCOPED_TRACE(k.from);
        ticked(++id, QString::fromLatin1(k.from), -3);
        // The refusal quotes the order code, so the order needs a known one: the first case
        // expects the message to end in " PO-1".
        c().exec(QStringLiteral("UPDATE PO_HEADERS_ALL SET PO_CODE = ? WHERE id = ?"), {QStringLiteral("PO-%1").arg(id), id});
        const QString before = state(id);
        try {
            PoFlow(*dm, c()).RunStep(k.step, QString::fromLatin1(k.from), {id});
            // Reached only when RunStep does not throw; without it a step that ran would pass this
            // block unnoticed.
            ADD_FAILURE() << "the step ran";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.message(), msg("frmPO_Prepare", "MSG08") + QStringLiteral(" PO-%1").arg(id));
        }
        EXPECT_EQ(state(id), before);
        // The same order, still ticked and in the same state, is accepted by Return, which shows
        // the refusal left it usable.
        EXPECT_EQ(PoFlow(*dm, c()).RunStep(PoStep::Return, QString::fromLatin1(k.from), {id}).moved, 1);
        EXPECT_EQ(state(id), QStringLiteral("PREPARE/INP"));
        c().exec(QStringLiteral("UPDATE PO_HEADERS_ALL SET opState = 'N' WHERE id = ?"), {id});
    }
}

TEST_F(PoStepTest, ReleaseSignsAgain)
{
    ticked(1, QStringLiteral("31"));
    // An old approver and date are planted so that overwriting can be told from filling in blanks.
    c().exec(QStringLiteral("UPDATE PO_HEADERS_ALL SET Audit2_code = 'OLD', APPROVED_DATE = ? WHERE id = 1"),
             {QDateTime(QDate(2020, 1, 1), QTime())});
    ASSERT_EQ(PoFlow(*dm, c()).RunStep(PoStep::Release, QStringLiteral("31"), {1}).moved, 1);
    EXPECT_EQ(signs(1), QStringLiteral("-|-|-|U07|李审核|today|today|Y"));
}

TEST_F(PoStepTest, StepTakesTickedShownOrdersOfItsStateRunAndDepartment)
{
    ticked(1, QStringLiteral("2"));
    ticked(2, QStringLiteral("2"), 100, 1);       // older run: not taken
    ticked(3, QStringLiteral("2"), 100, 1, true); // manual of an older run: taken
    ticked(4, QStringLiteral("2"));               // not shown in the form
    order(5, 5, QStringLiteral("2"), 2);          // not ticked
    ticked(6, QStringLiteral("3"));               // another state
    PoFlow flow(*dm, c());
    // Of the shown orders 1, 2, 3 and 6 are ticked, yet three are counted and two moved: the count
    // is narrower than the tick and wider than what moves.
    const PoStepResult result = flow.RunStep(PoStep::Return, QStringLiteral("2"), {1, 2, 3, 5, 6});
    EXPECT_EQ(result.ticked, 3);
    EXPECT_EQ(result.moved, 2);
    EXPECT_EQ(cells(QStringLiteral("SELECT id FROM PO_HEADERS_ALL WHERE STATUS_CODE = 'PREPARE' ORDER BY id")),
              QStringList({"1", "3"}));
}

TEST_F(PoStepTest, NothingTickedOrOnlyOtherDepartmentsChangesNothing)
{
    order(1, 5, QStringLiteral("2"), 2);
    PoFlow flow(*dm, c());
    EXPECT_EQ(flow.RunStep(PoStep::AuditContinue, QStringLiteral("2"), {1}).ticked, 0);

    TGlobalParams& gp = dm->GlobalParams();
    // With this setting on, the user's department AUD limits the step, and order 2 belongs to OTH.
    gp.SetSys400001(true);
    gp.SetDeptCode(QStringLiteral("AUD"));
    ticked(2, QStringLiteral("2"));
    c().exec(QStringLiteral("UPDATE PO_HEADERS_ALL SET EditDept = 'OTH' WHERE id = 2"));
    const PoStepResult result = flow.RunStep(PoStep::AuditContinue, QStringLiteral("2"), {1, 2});
    EXPECT_EQ(result.ticked, 1); // counted, so no message
    EXPECT_EQ(result.moved, 0);
    EXPECT_EQ(state(2), QStringLiteral("2/OTH"));
    EXPECT_EQ(workNum(QStringLiteral("POApprove2")), 0);

    // The quantity control is one desk: its release takes every department.
    ticked(3, QStringLiteral("31"));
    c().exec(QStringLiteral("UPDATE PO_HEADERS_ALL SET EditDept = 'OTH' WHERE id = 3"));
    // The department limit is still on and the user still in AUD, so this order moves because
    // Release does not apply it.
    EXPECT_EQ(flow.RunStep(PoStep::Release, QStringLiteral("31"), {3}).moved, 1);
}

TEST_F(PoStepTest, OrderMovedByAnotherClientIsNeitherMovedNorCounted)
{
    ticked(1, QStringLiteral("2"));
    // Shown in 2, approved meanwhile from another client.
    c().exec(QStringLiteral("UPDATE PO_HEADERS_ALL SET STATUS_CODE = '3' WHERE id = 1"));
    PoFlow flow(*dm, c());
    // The step is told the state the form showed, 2, while the row already holds 3. Return is also
    // allowed from 3, so it is the mismatch that stops it.
    const PoStepResult result = flow.RunStep(PoStep::Return, QStringLiteral("2"), {1});
    EXPECT_EQ(result.moved, 0);
    EXPECT_EQ(state(1), QStringLiteral("3/"));
    EXPECT_EQ(workNum(QStringLiteral("POPrepare")), 0);
}

} // namespace
