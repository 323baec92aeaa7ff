// Resolution of non-conforming reports on both databases: rework everything, submit to the
// manager, accept, scrap everything only when the scraps add up, each only from the state its
// desk lists, nothing without the edit right, and the search text bound; each desk's editable
// columns and the samples of its readings written only while the report waits on it, never
// below 0, never NaN or infinity.
#include "DmTest.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "quality/nonconform/NonconformingReadings.h"
#include "quality/nonconform/NonconformingReports.h"
#include "shared/TGlobalParams.h"
#include <gtest/gtest.h>

using namespace tarn;
using quality::NonconformingReports;
using ResolutionDesk = NonconformingReports::Desk;
using ResolutionOutcome = NonconformingReports::Outcome;

// The tests move one report, id 31, through its states: UNPASS lists it on the staff's desk, UP on
// the manager's, and PASS on neither. The helpers read the row back from the database, so a check
// sees what was stored and not what a desk object may remember.
class NonconformingTest : public test::DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        if (IsSkipped())
            return;
        // The right is given before a test opens its desks; a test of the view-only case takes it
        // away and then opens a new desk.
        dm->GlobalParams().SetCanEdit(true);
        dm->GlobalParams().SetUserName(QStringLiteral("品管"));
        c().exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, INV_ITEM_ID, TechCODE, TECH_SN_NUM, QTY_PLAN) VALUES (11, 9, 1, 'T10', 10, 10)"));
        c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR (id, WIP_LINE_ID, QTY_PLAN, QTY_ACTUAL_Schedule, INV_ITEN_CODE, INV_ITEM_NAME) "
                                "VALUES (111, 11, 10, 10, 'P1', '轴')"));
        // Passed 8, concession 1, rework 1 of 10, found non-conforming.
        c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_Detail (id, TECH_OPOR_ID, WIP_LINE_ID, ActFinishQty, QTY_CHECK_PASSED, "
                                "QTY_CONCESSION, ReclaimNum, NdTechCheck, HaveChecked, HasChanged, Pass_RESULT) "
                                "VALUES (31, 111, 11, 10, 8, 1, 1, 'Y', 'Y', 'Y', 'UNPASS')"));
    }
    QStringList listed(ResolutionDesk desk, const QString& search = {})
    {
        // Opens a new desk for each call. ListSql returns the statement and fills values with what
        // has to be bound to it, so the two must be passed on together.
        NonconformingReports r(*dm, desk);
        QVariantList values;
        const QString sql = r.ListSql(search, values);
        db::Query q = c().query(sql, values);
        QStringList ids;
        while (q.next())
            ids << q.value(QStringLiteral("id")).toString();
        return ids;
    }
    double num(const char* column)
    {
        // A column name cannot be bound as a value, so it is put into the text; pass literals of
        // the test here. A NULL reads as 0, so a check against 0 does not tell the two apart.
        return c().scalar(QStringLiteral("SELECT %1 FROM WIP_TECH_OPOR_Detail WHERE id = 31").arg(QString::fromLatin1(column))).toDouble();
    }
    QString text(const char* column)
    {
        // As in num, the name goes into the text; a NULL comes back as an empty string.
        return c().scalar(QStringLiteral("SELECT %1 FROM WIP_TECH_OPOR_Detail WHERE id = 31").arg(QString::fromLatin1(column))).toString();
    }
};

TEST_F(NonconformingTest, ReworkAllMovesPassedAndConcessionToRework)
{
    if (IsSkipped())
        return;
    NonconformingReports staff(*dm, ResolutionDesk::Staff);
    EXPECT_EQ(listed(ResolutionDesk::Staff), QStringList{QStringLiteral("31")});
    // Answers are set before the call that asks. With a no, the outcome is Declined and the 8
    // passed pieces stay where they were.
    op.answerConfirm(false);
    EXPECT_EQ(staff.ReworkAll(31), ResolutionOutcome::Declined);
    EXPECT_DOUBLE_EQ(num("QTY_CHECK_PASSED"), 8);
    op.answerConfirm(true);
    EXPECT_EQ(staff.ReworkAll(31), ResolutionOutcome::Done);
    // 1 already for rework + 8 passed + 1 by concession = 10, the whole finished quantity.
    EXPECT_DOUBLE_EQ(num("ReclaimNum"), 10);
    EXPECT_DOUBLE_EQ(num("QTY_CHECK_PASSED"), 0);
    EXPECT_DOUBLE_EQ(num("QTY_CONCESSION"), 0);
    // PASS says here that the report is resolved, not that its pieces are good: all ten go to
    // rework. What was decided is kept in AudiType.
    EXPECT_EQ(text("Pass_RESULT"), QStringLiteral("PASS"));
    EXPECT_EQ(text("AudiType"), QStringLiteral("REDO"));
    EXPECT_EQ(text("AuditMan"), QStringLiteral("品管"));
    EXPECT_TRUE(listed(ResolutionDesk::Staff).isEmpty());
    // The report counts again in its ticket line.
    EXPECT_DOUBLE_EQ(c().scalar(QStringLiteral("SELECT ReclaimNum FROM WIP_TECH_OPOR WHERE id = 111")).toDouble(), 10);
    // The yes is set again so that the outcome cannot come from a declined question. The same desk
    // object now answers Gone, because the report has left the UNPASS state it requires.
    op.answerConfirm(true);
    EXPECT_EQ(staff.ReworkAll(31), ResolutionOutcome::Gone);
}

// The deciding desk is named whole: a login name of the full 50 characters, none of them ASCII.
TEST_F(NonconformingTest, TheDeskIsNamedWhole)
{
    if (IsSkipped())
        return;
    // 49 + 1 = 50 characters, but 150 bytes in UTF-8, so a column measured in bytes would be too
    // short. The different last character makes a lost end visible.
    const QString name = QString(49, u'张') + QStringLiteral("三");
    dm->GlobalParams().SetUserName(name);
    NonconformingReports staff(*dm, ResolutionDesk::Staff);
    op.answerConfirm(true);
    EXPECT_EQ(staff.ReworkAll(31), ResolutionOutcome::Done);
    EXPECT_EQ(text("AuditMan"), name);
}

TEST_F(NonconformingTest, SubmittedReportGoesToTheManagerWhoScrapsOnlyWhenScrapsAddUp)
{
    if (IsSkipped())
        return;
    NonconformingReports staff(*dm, ResolutionDesk::Staff), manager(*dm, ResolutionDesk::Manager);
    // The report is still UNPASS, which is the staff's state, so the manager cannot accept it
    // before it is submitted.
    EXPECT_EQ(manager.Accept(31), ResolutionOutcome::Gone);
    EXPECT_EQ(staff.Submit(31), ResolutionOutcome::Done);
    EXPECT_TRUE(listed(ResolutionDesk::Staff).isEmpty());
    EXPECT_EQ(listed(ResolutionDesk::Manager), QStringList{QStringLiteral("31")});
    EXPECT_EQ(text("AudiType"), QStringLiteral("UP"));

    // 4 + 5 + 0 = 9 against 10 finished pieces: one piece is unaccounted for and the scrapping
    // must be refused, with quantities and state left as they are.
    c().exec(QStringLiteral("UPDATE WIP_TECH_OPOR_Detail SET QtyChkErr = 4, ScrapNum = 5, QYT_ErrOther = 0 WHERE id = 31"));
    op.answerConfirm(true);
    EXPECT_EQ(manager.ScrapAll(31), ResolutionOutcome::Refused);
    EXPECT_EQ(op.lastText(), QStringLiteral("报废则“工废+料废+其它等于实际加工数量”"));
    EXPECT_DOUBLE_EQ(num("QTY_CHECK_PASSED"), 8);
    EXPECT_EQ(text("Pass_RESULT"), QStringLiteral("UP"));

    // 4 + 5 + 1.00005 = 10.00005, which is 0.00005 too much and still accepted: the sum is
    // compared with a tolerance, not for exact equality.
    c().exec(QStringLiteral("UPDATE WIP_TECH_OPOR_Detail SET QYT_ErrOther = 1.00005 WHERE id = 31"));
    op.answerConfirm(true);
    EXPECT_EQ(manager.ScrapAll(31), ResolutionOutcome::Done);
    EXPECT_DOUBLE_EQ(num("QTY_CHECK_PASSED"), 0);
    EXPECT_DOUBLE_EQ(num("QTY_CONCESSION"), 0);
    EXPECT_DOUBLE_EQ(num("ReclaimNum"), 0);
    EXPECT_EQ(text("Pass_RESULT"), QStringLiteral("PASS"));
    // The manager's decision goes into QltAdtType, apart from AudiType, where the staff's
    // submission left UP.
    EXPECT_EQ(text("QltAdtType"), QStringLiteral("SCRAP"));
    EXPECT_TRUE(listed(ResolutionDesk::Manager).isEmpty());
}

TEST_F(NonconformingTest, ManagerAcceptsTheResult)
{
    if (IsSkipped())
        return;
    NonconformingReports staff(*dm, ResolutionDesk::Staff), manager(*dm, ResolutionDesk::Manager);
    ASSERT_EQ(staff.Submit(31), ResolutionOutcome::Done);
    EXPECT_EQ(manager.Accept(31), ResolutionOutcome::Done);
    // Accept and ScrapAll both end with Pass_RESULT at PASS; it is QltAdtType that tells them
    // apart, PASS here and SCRAP there.
    EXPECT_EQ(text("QltAdtType"), QStringLiteral("PASS"));
    EXPECT_EQ(text("Pass_RESULT"), QStringLiteral("PASS"));
    EXPECT_DOUBLE_EQ(c().scalar(QStringLiteral("SELECT QTY_CHECK_PASSED FROM WIP_LINES WHERE ID = 11")).toDouble(), 9); // passed and concession
}

TEST_F(NonconformingTest, WithoutTheEditRightNothingChangesAndSearchIsBound)
{
    if (IsSkipped())
        return;
    dm->GlobalParams().SetCanEdit(false);
    NonconformingReports staff(*dm, ResolutionDesk::Staff);
    // With a yes prepared, a refusal can only come from the missing right and not from the
    // question.
    op.answerConfirm(true);
    EXPECT_EQ(staff.ReworkAll(31), ResolutionOutcome::Refused);
    EXPECT_EQ(staff.Submit(31), ResolutionOutcome::Refused);
    EXPECT_EQ(text("Pass_RESULT"), QStringLiteral("UNPASS"));
    // Listing needs no edit right, and the search text is found in the item name of the ticket
    // line.
    EXPECT_EQ(listed(ResolutionDesk::Staff, QStringLiteral("轴")), QStringList{QStringLiteral("31")});
    // Put into the statement as text, this search would make the condition true for every row and
    // list report 31; bound as a value, it matches nothing.
    EXPECT_TRUE(listed(ResolutionDesk::Staff, QStringLiteral("x' OR '1'='1")).isEmpty());
}

TEST_F(NonconformingTest, DeskEditsItsOwnColumnsOfAReportStillOnTheDesk)
{
    if (IsSkipped())
        return;
    NonconformingReports staff(*dm, ResolutionDesk::Staff), manager(*dm, ResolutionDesk::Manager);
    const QString negative = dm->GetMsg(QStringLiteral("frmQTECHCTRL"), QStringLiteral("MSG01"));
    const QString gone = dm->GetMsg(QStringLiteral("frmQTECHCTRL"), QStringLiteral("MSG02"));
    const QString notHere = dm->GetMsg(QStringLiteral("frmQTECHCTRL"), QStringLiteral("MSG03"));
    // An empty refusal means "written" in the table below, so a message missing from the language
    // file would silently turn the refused cases into expected writes.
    ASSERT_FALSE(negative.isEmpty());
    // What each desk writes or refuses, in order on the staff's report 31 (a refusal leaves
    // the column as it was).
    const struct {
        NonconformingReports* desk;
        const char* field;
        QVariant value;
        QString refusal;    // empty: written
        QVariant stored;    // when written
    } cases[] = {
        {&staff, "QTY_CHECK_PASSED", 7.0, {}, 7.0},
        {&staff, "qtychkerr", 1.0, {}, 1.0},             // the grid's field names are matched without case
        {&staff, "ScrapNum", QVariant(), {}, 0.0},       // a blank quantity is none
        {&staff, "QYT_ErrOther", -1.0, negative, {}},
        {&staff, "QualityFine", -0.5, negative, {}},
        {&staff, "QualityFine", 50.0, {}, 50.0},
        {&staff, "checkManName", QStringLiteral("王检"), {}, QStringLiteral("王检")},
        {&staff, "checkComment", QStringLiteral("外径超差"), {}, QStringLiteral("外径超差")},
        {&staff, "Pass_RESULT", QStringLiteral("PASS"), notHere, {}},
        {&manager, "QtyChkErr", 3.0, gone, {}},         // not on the manager's desk yet
    };
    // The cases share one row and build on each other: QualityFine, for example, is refused at
    // -0.5 before 50 is written. Keep the order when adding one.
    for (const auto& t : cases) {
        const QByteArray field(t.field);
        // Reading the column as text lets quantities and names share one comparison. It also tells
        // the blank ScrapNum stored as "0" from a NULL, which would read as an empty string.
        const auto stored = [&] {
            return c().scalar(QStringLiteral("SELECT %1 FROM WIP_TECH_OPOR_Detail WHERE id = 31").arg(QString::fromLatin1(t.field))).toString();
        };
        const QString before = stored();
        QString said;
        // writeValue reports a refusal by throwing a DbError that carries the message. Without a
        // throw, said stays empty, which is the table's sign for a written value.
        try {
            t.desk->writeValue(c(), 31, QString::fromLatin1(t.field), t.value);
        } catch (const db::DbError& e) {
            said = e.message();
        }
        EXPECT_EQ(said, t.refusal) << field.constData();
        EXPECT_EQ(stored(), t.refusal.isEmpty() ? t.stored.toString() : before) << field.constData();
    }

    // Submitted, the report takes the manager's scraps but no longer the staff's split.
    ASSERT_EQ(staff.Submit(31), ResolutionOutcome::Done);
    EXPECT_NO_THROW(manager.writeValue(c(), 31, QStringLiteral("QtyChkErr"), 4.0));
    EXPECT_DOUBLE_EQ(num("QtyChkErr"), 4);
    // The report is on the manager's desk now, but the passed quantity is not among the columns
    // that desk may write.
    EXPECT_THROW(manager.writeValue(c(), 31, QStringLiteral("QTY_CHECK_PASSED"), 0.0), db::DbError);
    // QtyChkErr was the staff's to write before the submission; it is the report's state that
    // refuses it now.
    EXPECT_THROW(staff.writeValue(c(), 31, QStringLiteral("QtyChkErr"), 2.0), db::DbError);
    // Still the 7 written by the first case of the table.
    EXPECT_DOUBLE_EQ(num("QTY_CHECK_PASSED"), 7);
    // Without the edit right (of the desk's own opening) nothing is written.
    dm->GlobalParams().SetCanEdit(false);
    // The staff and manager desks above were opened while the right was held, so the check needs a
    // desk opened after it was taken away.
    NonconformingReports viewOnly(*dm, ResolutionDesk::Manager);
    EXPECT_THROW(viewOnly.writeValue(c(), 31, QStringLiteral("QtyChkErr"), 5.0), db::DbError);
    EXPECT_DOUBLE_EQ(num("QtyChkErr"), 4);
}

TEST_F(NonconformingTest, DeskCorrectsSamplesAndTheFiguresFollow)
{
    if (IsSkipped())
        return;
    // TYPE decides how samples are treated: 1 is measured and keeps maximum, minimum and sum, 2 is
    // counted, takes 1 or 2 as a sample and leaves those three figures NULL.
    c().exec(QStringLiteral("INSERT INTO BAS_Check_special (CODE, NAME, TYPE) VALUES ('D1', '外径', 1)"));
    c().exec(QStringLiteral("INSERT INTO BAS_Check_special (CODE, NAME, TYPE) VALUES ('C1', '外观', 2)"));
    // The limits are 10 - 0.5 = 9.5 and 10 + 0.5 = 10.5, so the sample 10.7 below lies outside and
    // 10.1 inside.
    c().exec(QStringLiteral("INSERT INTO BOM_PDT_items_Technics_special (id, special_CODE, special_NAME, STD_VALUE, LEFT_VALUE, "
                            "RIGHT_VALUE, AskChkNum) VALUES (601, 'D1', '外径', 10, 0.5, 0.5, 3)"));
    c().exec(QStringLiteral("INSERT INTO BOM_PDT_items_Technics_special (id, special_CODE, special_NAME, AskChkNum) "
                            "VALUES (602, 'C1', '外观', 2)"));
    // A measured row with one sample out of its limits, a counted one with one sample.
    c().exec(QStringLiteral("INSERT INTO WipLineTechChkValues (id, OPOR_Detail_ID, Tech_spec_ID, askChkNum, chkNum, X1, X2, XmaxVal, "
                            "XminVal, Xsum) VALUES (71, 31, 601, 3, 2, 10.1, 10.7, 10.7, 10.1, 20.8)"));
    c().exec(QStringLiteral("INSERT INTO WipLineTechChkValues (id, OPOR_Detail_ID, Tech_spec_ID, askChkNum, chkNum, X1) "
                            "VALUES (72, 31, 602, 2, 1, 1)"));
    // A row whose characteristic is unknown keeps its samples as measured.
    c().exec(QStringLiteral("INSERT INTO WipLineTechChkValues (id, OPOR_Detail_ID, askChkNum, chkNum) VALUES (73, 31, 2, 0)"));
    NonconformingReports staff(*dm, ResolutionDesk::Staff), manager(*dm, ResolutionDesk::Manager);
    // The readings are built on a desk, and that desk's state and edit right decide whether a
    // sample may be written.
    quality::NonconformingReadings staffReadings(staff), managerReadings(manager);
    const auto row = [this](int id) {
        // Gives count, maximum, minimum and sum in one string, with "-" for a NULL so that it
        // differs from 0. Six significant digits hide the rounding error of the summed doubles.
        db::Query q = c().query(QStringLiteral("SELECT chkNum, XmaxVal, XminVal, Xsum FROM WipLineTechChkValues WHERE id = ?"), {id});
        QStringList parts;
        if (q.next())
            for (int i = 0; i < 4; ++i)
                parts << (q.value(i).isNull() ? QStringLiteral("-") : QString::number(q.value(i).toDouble(), 'g', 6));
        return parts.join(QLatin1Char('/'));
    };
    const auto judged = [this] {
        // Select has to end inside its WHERE clause, with the report id as its one bound value,
        // for this condition to be appended.
        db::Query q = c().query(quality::NonconformingReadings::Select() + QStringLiteral(" AND v.id = 71"), {31});
        return q.next() ? q.value(QStringLiteral("ChkResult")).toString() : QString();
    };
    const auto msg = [this](const char* key) { return dm->GetMsg(QStringLiteral("frmQTECHCTRL"), QString::fromLatin1(key)); };
    EXPECT_EQ(judged(), QStringLiteral("NG"));
    const struct {
        quality::NonconformingReadings* desk;
        int id;
        const char* field;
        QVariant value;
        QString refusal;    // empty: written
        const char* after;  // chkNum/max/min/sum afterwards
    } cases[] = {
        {&staffReadings, 71, "X2", 10.2, {}, "2/10.2/10.1/20.3"},     // the sample out of its limits corrected
        {&staffReadings, 71, "x3", 9.9, {}, "3/10.2/9.9/30.2"},       // the next sample added
        {&staffReadings, 71, "X5", 10.0, msg("MSG07"), "3/10.2/9.9/30.2"},
        {&staffReadings, 71, "X1", -1.0, msg("MSG05"), "3/10.2/9.9/30.2"},
        {&staffReadings, 71, "X1", QStringLiteral("十"), msg("MSG04"), "3/10.2/9.9/30.2"},
        {&staffReadings, 71, "X1", QVariant(), msg("MSG04"), "3/10.2/9.9/30.2"},
        {&staffReadings, 71, "chkNum", 1, msg("MSG03"), "3/10.2/9.9/30.2"},
        {&staffReadings, 72, "X1", 3.0, msg("MSG06"), "1/-/-/-"},      // counted: 1 or 2 only
        {&staffReadings, 72, "X2", 2.0, {}, "2/-/-/-"},
        {&staffReadings, 73, "X1", 12.5, {}, "1/12.5/12.5/12.5"},
        {&managerReadings, 71, "X1", 10.0, msg("MSG02"), "3/10.2/9.9/30.2"}, // not on the manager's desk yet
    };
    // The cases run in order on shared rows. Correcting X2 from 10.7 to 10.2 must bring the
    // maximum down too, so the figures are taken from the samples again: 10.1 + 10.2 = 20.3.
    // Adding 9.9 then gives three samples, a new minimum and 30.2.
    for (const auto& t : cases) {
        QString said;
        try {
            t.desk->writeValue(c(), t.id, QString::fromLatin1(t.field), t.value);
        } catch (const db::DbError& e) {
            said = e.message();
        }
        EXPECT_EQ(said, t.refusal) << t.field;
        // The figures are compared after refused cases too, so a refusal that had already changed
        // part of the row would show.
        EXPECT_EQ(row(t.id), QString::fromLatin1(t.after)) << t.field;
    }
    // 10.1, 10.2 and 9.9 all lie between 9.5 and 10.5, so the row that was NG at the start is now
    // judged OK.
    EXPECT_EQ(judged(), QStringLiteral("OK"));
    EXPECT_DOUBLE_EQ(c().scalar(QStringLiteral("SELECT X3 FROM WipLineTechChkValues WHERE id = 71")).toDouble(), 9.9);
    // What reads as NaN or infinity is no number: neither a sample nor a quantity of the report.
    const auto samples = [this] {
        db::Query q = c().query(QStringLiteral("SELECT X1, X4 FROM WipLineTechChkValues WHERE id = 71"));
        return q.next() ? q.value(0).toString() + QLatin1Char('/') + q.value(1).toString() : QString();
    };
    // X1 holds a sample and X4 is still empty, so the loop tries both to replace a sample and to
    // add the next one.
    const QString samplesBefore = samples();
    // The spellings vary in sign, case and surrounding blanks, and 1e999 is a plain number that is
    // too large for a double.
    for (const char* typed : {"nan", "inf", "-inf", "1e999", " NaN "}) {
        for (const char* field : {"X1", "X4"}) {
            QString said;
            try {
                staffReadings.writeValue(c(), 71, QString::fromLatin1(field), QString::fromLatin1(typed));
            } catch (const db::DbError& e) {
                said = e.message();
            }
            EXPECT_EQ(said, msg("MSG04")) << typed << " in " << field;
        }
        EXPECT_THROW(staff.writeValue(c(), 31, QStringLiteral("QtyChkErr"), QString::fromLatin1(typed)), db::DbError) << typed;
    }
    EXPECT_EQ(row(71), QStringLiteral("3/10.2/9.9/30.2"));
    EXPECT_EQ(samples(), samplesBefore);
    EXPECT_EQ(judged(), QStringLiteral("OK"));
    EXPECT_DOUBLE_EQ(num("QtyChkErr"), 0);

    // Submitted, the readings are the manager's to correct; without the edit right nobody's.
    ASSERT_EQ(staff.Submit(31), ResolutionOutcome::Done);
    EXPECT_THROW(staffReadings.writeValue(c(), 71, QStringLiteral("X1"), 10.0), db::DbError);
    EXPECT_NO_THROW(managerReadings.writeValue(c(), 71, QStringLiteral("X1"), 10.0));
    // X1 went from 10.1 to 10.0, so the sum falls from 30.2 to 30.1, while the maximum 10.2 and
    // the minimum 9.9 come from the other two samples.
    EXPECT_EQ(row(71), QStringLiteral("3/10.2/9.9/30.1"));
    dm->GlobalParams().SetCanEdit(false);
    NonconformingReports viewOnly(*dm, ResolutionDesk::Manager);
    // Had 10.3 been written, the maximum would be 10.3 and the sum 30.4, so the unchanged figures
    // show that nothing was stored.
    EXPECT_THROW(quality::NonconformingReadings(viewOnly).writeValue(c(), 71, QStringLiteral("X1"), 10.3), db::DbError);
    EXPECT_EQ(row(71), QStringLiteral("3/10.2/9.9/30.1"));
}
