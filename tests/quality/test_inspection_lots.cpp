// Rework and rejected lots on both databases: the checks before a lot is handled (quantity
// tolerance, pickup by someone other than the deliverer, the rejected lot's note), the open
// and handled lists with their filters and dates, and the characteristic definitions' checks.
#include "InspectionFixture.h"
#include "quality/characteristics/CheckDefinitions.h"
#include "quality/receipt/InspectionLots.h"

using namespace tarn;
using quality::InspectionLots;
using quality::InwhInspection;

namespace {

// Follows a lot from the inspection that creates it to its place on the handled list. Submitting
// the inspection in SetUp produces the lots; Refusal judges the entered handling and returns a
// text, empty when it may proceed, while Finish stores it and closes the lot. The open and handled
// lists come back as SQL with bound values, which ids() runs so that tests compare lot keys.
// Definition checks share the fixture but work on rows of their own.
class Lots : public test::InspectionTest {
protected:
    // One inspection of 100 with a rework lot of 3 and a rejected lot of 3.
    void SetUp() override
    {
        InspectionTest::SetUp();
        if (IsSkipped())
            return;
        // A fixed clock makes the default date range predictable: 12 June 2024 gives 1 June to 13
        // June.
        test::SetSessionTime(*dm, QDateTime(QDate(2024, 6, 12), QTime(9, 30)));
        request({});
        InwhInspection i(*dm);
        i.load(1);
        result(i, QStringLiteral("PASS"), 5, 3, 2, 1);
        // Submit asks for confirmation, so the answer has to be in place before the call.
        op.answerConfirm(true);
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its lots.
        ASSERT_EQ(i.Submit(), InwhInspection::Submitted::Done);
        // Clears what the submission left behind, so later message checks see only the test's own
        // texts.
        op.clear();
    }
    QStringList ids(const InspectionLots::Statement& s)
    {
        QStringList out;
        db::Query q = c().query(s.sql, s.values);
        while (q.next())
            out << q.value(QStringLiteral("ID")).toString();
        return out;
    }
};

TEST_F(Lots, ChecksBeforeALotIsHandled)
{
    InspectionLots rework(*dm, InspectionLots::Kind::Rework), out(*dm, InspectionLots::Kind::Blankout);
    // Expected texts are looked up by section and key, so the cases compare which message is
    // chosen, not its wording.
    auto m = [&](const char* section, const char* key) { return msg(section, key); };
    struct Case {
        const char* name;
        InspectionLots* lots;
        double actual;
        const char* pickup;
        const char* pickupName;
        const char* takenBy;
        const char* note;
        QString refusal;
    };
    // Several rows break more than one rule to pin the order of the checks. An empty pickup with
    // neither name nor note gets the name's message, so the name comes before the note. The
    // rejected lot at 3.002 without a note gets the quantity message, not its own note message, so
    // quantity comes first. Against a lot of 3, 3.001 is within tolerance and 3.002 is not.
    const Case cases[] = {
        {"within 0.001, deliverer picks up", &rework, 3.001, "V05", "", "张三", "", {}},
        {"0.002 off needs a note", &rework, 3.002, "V05", "", "张三", "", m("frmINVCHKREWK", "MSG02")},
        {"0.002 off with a note", &rework, 3.002, "V05", "", "张三", "少了", {}},
        {"other pickup needs its name", &rework, 3, "D01", "", "张三", "返修", m("frmINVCHKREWK", "MSG03")},
        {"other pickup needs a note", &rework, 3, "D01", "车间", "张三", "", m("frmINVCHKREWK", "MSG04")},
        {"empty pickup is another one", &rework, 3, "", "", "张三", "", m("frmINVCHKREWK", "MSG03")},
        {"other pickup complete", &rework, 3, "D01", "车间", "张三", "返修", {}},
        {"nobody took it", &rework, 3, "V05", "", "", "", m("frmINVCHKREWK", "MSG05")},
        {"rejected: 0.002 off", &out, 3.002, "", "", "李四", "", m("frmINVCHKREWK", "MSG02")},
        {"rejected: no handler", &out, 3, "", "", "", "销毁", m("frmInv_chkBlankOut", "MSG01")},
        {"rejected: always a note", &out, 3, "", "", "李四", "", m("frmInv_chkBlankOut", "MSG02")},
        {"rejected complete", &out, 3, "", "", "李四", "销毁", {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        InspectionLots::Handling h;
        h.quantity = 3;
        h.actual = k.actual;
        // The pickup code is compared with this one: V05 counts as the deliverer, while D01 or an
        // empty code counts as someone else.
        h.vendorCode = QStringLiteral("V05");
        h.pickupCode = QString::fromUtf8(k.pickup);
        h.pickupName = QString::fromUtf8(k.pickupName);
        h.takenBy = QString::fromUtf8(k.takenBy);
        h.note = QString::fromUtf8(k.note);
        EXPECT_EQ(k.lots->Refusal(h), k.refusal);
    }
    // A lot id of 0 stands for no lot chosen and is refused with a message of its own.
    EXPECT_FALSE(rework.Finish(0, {}));
    EXPECT_EQ(op.lastText(), m("frmINVCHKREWK", "MSG01"));
}

TEST_F(Lots, AHandledLotLeavesTheOpenListForTheHandledOne)
{
    InspectionLots rework(*dm, InspectionLots::Kind::Rework);
    EXPECT_EQ(rework.DefaultFrom(), QDate(2024, 6, 1));
    EXPECT_EQ(rework.DefaultTo(), QDate(2024, 6, 13)) << "tomorrow, so today's lots are found";
    // The key is read back from the table rather than assumed.
    const QString lot = c().scalar(QStringLiteral("SELECT ID FROM QltChkInNopass_Rework")).toString();
    EXPECT_EQ(ids(rework.OpenLots({})), QStringList{lot});
    // The vendor is matched by part of its code: V0 finds the lot of V05, V9 finds none.
    EXPECT_EQ(ids(rework.OpenLots({QStringLiteral("V0"), QStringLiteral("A01"), QStringLiteral("DN1")})), QStringList{lot});
    EXPECT_TRUE(ids(rework.OpenLots({QStringLiteral("V9"), {}, {}})).isEmpty());
    EXPECT_TRUE(ids(rework.OpenLots({{}, {}, QStringLiteral("' OR 1=1 --")})).isEmpty()) << "text is only searched for";

    InspectionLots::Handling h;
    h.quantity = 3;
    // 2.5 against 3 is 0.5 short, far over the 0.001 tolerance, so the note below is required. The
    // pickup code equals the vendor's, so no pickup name is needed.
    h.actual = 2.5;
    h.vendorCode = QStringLiteral("V05");
    h.pickupCode = QStringLiteral("V05");
    h.takenBy = QStringLiteral("张三");
    h.note = QStringLiteral("短少 0.5");
    ASSERT_TRUE(rework.Finish(lot.toInt(), h));
    EXPECT_EQ(cells(QStringLiteral("SELECT Qty_ACT, AcptOp, DESCRIPTION, curState, LAST_UPDATED_BY FROM QltChkInNopass_Rework")),
              QStringList{QStringLiteral("2.5/张三/短少 0.5/OK/1")});
    // The first call set curState to OK, and a lot in that state is not handled again, even with
    // the same valid entry.
    EXPECT_FALSE(rework.Finish(lot.toInt(), h)) << "handled once";
    EXPECT_TRUE(ids(rework.OpenLots({})).isEmpty());
    // Both bounds are midnights, so an end of 13 June 00:00 still takes in the lot handled on 12
    // June at 9:30.
    const QDateTime from(rework.DefaultFrom(), QTime()), to(rework.DefaultTo(), QTime());
    EXPECT_EQ(ids(rework.HandledLots({}, from, to)), QStringList{lot});
    // 1 April to 31 May ends before the lot was handled.
    EXPECT_TRUE(ids(rework.HandledLots({}, from.addMonths(-2), from.addDays(-1))).isEmpty());

    // The rejected-lot list searches the column of a clicked title.
    InspectionLots out(*dm, InspectionLots::Kind::Blankout);
    // The chosen column decides what the third filter text is compared with: here the document
    // code, so DOC1 finds the lot.
    out.SetSearch(out.ColumnForTitle(QStringLiteral("OPERATE_DOC_CODE")));
    EXPECT_EQ(out.Search().label, msg("frmINVCHKREWK", "MSG09"));
    EXPECT_EQ(ids(out.OpenLots({{}, {}, QStringLiteral("DOC1")})).size(), 1);
    out.SetSearch(out.ColumnForTitle(QStringLiteral("Qty_ACT")));
    EXPECT_EQ(out.Search().column, "d.PlanPrtCode_cst") << "any other column: the delivery note";
}

TEST_F(Lots, DefinitionChecksInTheirOrder)
{
    quality::CheckDefinitions defs(*dm);
    // Load comes before Append, which adds its rows to the loaded set.
    defs.Load();
    const QString negative = QStringLiteral("标准值、负偏差，正偏差都不能小于零，请修改！");
    const QString belowLeft = QStringLiteral("标准值必须大于负偏差，请修改！");
    struct Case {
        const char* name;
        const char* code;
        double standard, left, right;
        QString refusal;
    };
    // The last row has a blank code, negative values and a left deviation above the standard, yet
    // the missing code is what gets reported, so that check runs first. A code of one space counts
    // as none. In the first row 5 against 5 passes: only a left deviation above the standard is
    // refused.
    const Case cases[] = {
        {"left equal to the standard", "D1", 5, 5, 0.1, {}},
        {"left above the standard", "D2", 5, 5.1, 0.1, belowLeft},
        {"negative right", "D3", 5, 1, -0.1, negative},
        {"no code before any value", " ", -1, 9, -1, msg("frmSysSETCheckValue", "MSG01")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const int row = defs.Append();
        defs.Rows().setValue(row, QStringLiteral("CODE"), QString::fromLatin1(k.code));
        defs.Rows().setValue(row, QStringLiteral("STD_VALUE"), k.standard);
        defs.Rows().setValue(row, QStringLiteral("LEFT_VALUE"), k.left);
        defs.Rows().setValue(row, QStringLiteral("RIGHT_VALUE"), k.right);
        EXPECT_EQ(defs.SaveRow(row), k.refusal.isEmpty());
        if (!k.refusal.isEmpty()) {
            EXPECT_EQ(op.lastText(), k.refusal);
            // A refused row stays in the set, so it is removed before the next case appends its
            // own.
            defs.DeleteRow(row);
        }
    }
    // Only the accepted case reached the table.
    EXPECT_EQ(cells(QStringLiteral("SELECT CODE, STD_VALUE, LEFT_VALUE FROM BAS_Check_special")), QStringList{QStringLiteral("D1/5/5")});
}

} // namespace
