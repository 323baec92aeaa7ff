// Standard routings and routing constraint codes as their forms' data objects keep them, on
// both databases: operation numbering, the process chooser and the costs of an edited time,
// the deletion of a routing with its clean-up, the searches; constraints added, refused,
// deleted with their uses, saved with their stamps, and the close question.
#include "BaseCodesFixture.h"
#include "basedata/routings/TStdTechnicsData.h"
#include "basedata/routings/TTechTieAddData.h"
#include "shared/TGlobalParams.h"

using namespace tarn;
using basedata::TStdTechnicsData;
using basedata::TTechTieAddData;

namespace {

// Fixture for the routing tests. Its helpers drive the data object through the same calls as the
// tests, while routingId and numbers read the tables directly, so a test can tell what was really
// written from what is only held in the data sets.
class StdRoutings : public test::BaseCodesDataTest<TStdTechnicsData> {
protected:
    void SetUp() override
    {
        // GTEST_SKIP in the base SetUp leaves only that function, so control comes back here even
        // when the test is being skipped. Without the IsSkipped check the inserts below would
        // still run.
        BaseCodesDataTest::SetUp();
        if (IsSkipped())
            return;
        // Cutting: 30 s for 10 pieces costs 3 yuan labour, 0 other; welding in minutes.
        addProcess(QStringLiteral("P-CUT"), QStringLiteral("下料"), QStringLiteral("SEC/PCS"), 30, 10, 3, 0);
        // One minute for one piece, labour 2 and other cost 0.5. Both costs are above zero here,
        // so this process shows an edited time replacing both, while P-CUT with its zero other
        // cost shows one being left alone.
        addProcess(QStringLiteral("P-WELD"), QStringLiteral("焊接"), QStringLiteral("MINUTE/PCS"), 1, 1, 2, 0.5);
    }
    void addProcess(const QString& code, const QString& name, const QString& unit, double time, double base,
                    double labour, double other)
    {
        // The seven values from the caller are bound in column order, then come three fixed values
        // for every process: 5, 2 and 'Y'. The chooser test expects exactly these in the copied
        // operation, as well as a description made of the name plus 说明, so changing them here
        // means changing that test.
        c().exec(QStringLiteral("INSERT INTO BAS_Technics (CODE, NAME, UNIT_NAME, QUANTITY, BASE_NUM, Man_PRICE, MAKE_PRICE, "
                                "TechFlowMinite, WIP_SameNum, SecrecyTECH, DESCRIPTION) VALUES (?, ?, ?, ?, ?, ?, ?, 5, 2, 'Y', ?)"),
                 {code, name, unit, time, base, labour, other, QString(name + QStringLiteral("说明"))});
    }
    // A saved routing (its row), with operations of these processes.
    int addRouting(const QString& code, const QString& name, const QStringList& processes = {})
    {
        // The new routing becomes the one that later operations belong to. That is why
        // addOperation takes no routing, and why a test that goes back to an earlier routing must
        // call ScrollRouting first.
        const int row = data->InsertRouting();
        data->Routings().setValue(row, QStringLiteral("CODE"), code);
        data->Routings().setValue(row, QStringLiteral("NAME"), name);
        // EXPECT and not ASSERT, because the fatal gtest macros can only be used in functions that
        // return void, and this one returns the row.
        EXPECT_TRUE(data->PostRouting(row));
        for (const QString& p : processes)
            addOperation(p);
        return row;
    }
    // Adds one operation to the current routing in the order the form needs: insert the row, let
    // the chooser copy the process into it, then post. The chooser has to come before the post,
    // since an operation without a process code is refused.
    int addOperation(const QString& process)
    {
        const int op = data->InsertOperation();
        EXPECT_GE(op, 0);
        data->wwDBLookupCombo1Exit(op, process);
        EXPECT_TRUE(data->PostOperation(op));
        return op;
    }
    int routingId(const QString& code)
    {
        // count is used here to read one integer from the first row, which is the id itself and
        // not a number of rows.
        return count(QStringLiteral("SELECT id FROM BAS_STD_Technics_Main WHERE CODE = ?"), {code});
    }
    // The operation numbers as stored for one routing, in ascending order. Reading them from the
    // table means that a number set only in memory does not pass.
    QList<int> numbers(int mainId)
    {
        QList<int> out;
        db::Query q = c().query(QStringLiteral("SELECT Serial_Num FROM BAS_STD_Technics_DETAIL WHERE Main_id = ? "
                                               "ORDER BY Serial_Num"), {mainId});
        while (q.next())
            out << q.value(0).toInt();
        return out;
    }
    // Works on each of the data object's sets that has a CODE column: routings, operations or
    // processes. The rows come in the order of the set, so a comparison with the result checks the
    // sorting as well as the content.
    QStringList codes(db::DataSet& rows)
    {
        QStringList out;
        for (int r = 0; r < rows.rowCount(); ++r)
            out << rows.value(r, QStringLiteral("CODE")).toString();
        return out;
    }
};

TEST_F(StdRoutings, OperationsAreNumberedTenAboveTheHighestEvenWhenInsertedBetween)
{
    TARN_REQUIRE_DB();
    data->Open();
    const int row = addRouting(QStringLiteral("STD-A"), QStringLiteral("轴类"));
    // With no operation yet the highest number counts as 0, so the first operation gets 0 + 10 =
    // 10.
    EXPECT_EQ(data->LastSerialNum(), 0);
    addOperation(QStringLiteral("P-CUT"));
    EXPECT_EQ(numbers(routingId(QStringLiteral("STD-A"))), QList<int>({10}));
    addOperation(QStringLiteral("P-WELD"));
    addOperation(QStringLiteral("P-CUT"));
    // Read again: the last operation's number is what the next one counts from.
    ASSERT_TRUE(data->ScrollRouting(row));
    EXPECT_EQ(data->LastSerialNum(), 30);
    // The operator inserts between 10 and 20; the new step is still numbered after the last.
    const int between = addOperation(QStringLiteral("P-WELD"));
    // The highest number is 30 at this point, so the new row gets 30 + 10 = 40 wherever it stands
    // in the grid. A number taken from the neighbouring rows would give something between 10 and
    // 20, or repeat one in use.
    EXPECT_EQ(data->Operations().value(between, QStringLiteral("Serial_Num")).toInt(), 40);
    EXPECT_EQ(numbers(routingId(QStringLiteral("STD-A"))), QList<int>({10, 20, 30, 40}));

    // A second routing starts again at 10; the first keeps counting from its own highest.
    addRouting(QStringLiteral("STD-B"), QStringLiteral("盘类"), {QStringLiteral("P-CUT")});
    EXPECT_EQ(numbers(routingId(QStringLiteral("STD-B"))), QList<int>({10}));
    // Row 0 is STD-A again. Scrolling back has to reload that routing's operations, otherwise the
    // last number would still be the 10 of STD-B and not 40.
    ASSERT_TRUE(data->ScrollRouting(0));
    EXPECT_EQ(data->Routings().value(0, QStringLiteral("CODE")).toString(), QStringLiteral("STD-A"));
    EXPECT_EQ(data->LastSerialNum(), 40);
    // shown() returns the messages since its previous call and empties the list, so an empty
    // result here means that the whole test ran without a message.
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(StdRoutings, TheChosenProcessIsCopiedAndAnEditedTimeSetsOnlyCostsAboveZero)
{
    TARN_REQUIRE_DB();
    data->Open();
    ASSERT_EQ(codes(data->Processes()), QStringList({QStringLiteral("P-CUT"), QStringLiteral("P-WELD")}));
    addRouting(QStringLiteral("STD-A"), QStringLiteral("轴类"));
    // This local op is a row number and hides the fixture's op, the scripted operator that answers
    // questions in other tests. Answers cannot be queued by that name within this scope.
    const int op = data->InsertOperation();
    ASSERT_TRUE(data->wwDBLookupCombo1Exit(op, QStringLiteral("P-CUT")));
    db::DataSet& ops = data->Operations();
    EXPECT_EQ(ops.value(op, QStringLiteral("NAME")).toString(), QStringLiteral("下料"));
    EXPECT_EQ(ops.value(op, QStringLiteral("DESCRIPTION")).toString(), QStringLiteral("下料说明"));
    EXPECT_EQ(ops.value(op, QStringLiteral("UNIT_NAME")).toString(), QStringLiteral("SEC/PCS"));
    EXPECT_EQ(ops.value(op, QStringLiteral("QUANTITY")).toDouble(), 30);
    EXPECT_EQ(ops.value(op, QStringLiteral("BASE_NUM")).toDouble(), 10);
    EXPECT_EQ(ops.value(op, QStringLiteral("TechFlowMinite")).toDouble(), 5);
    EXPECT_EQ(ops.value(op, QStringLiteral("WIP_SameNum")).toDouble(), 2);
    EXPECT_EQ(ops.value(op, QStringLiteral("SecrecyTECH")).toString(), QStringLiteral("Y"));
    ops.setValue(op, QStringLiteral("MAKE_PRICE"), 0.7); // the operator's own other cost

    // (row unit, time) → (labour, other): P-CUT costs 3 per 30 s for 10 pieces, no other cost,
    // so the typed other cost stays; an unknown process leaves both as they were.
    struct Case {
        QString process;
        QString unit;
        double time;
        double labour;
        double other;
    };
    // The cases run one after the other on the same operation row, so their order matters. P-CUT
    // gives 3 × 60 / 300 = 0.6 for 60 s, and the same for 1 minute once converted. P-WELD gives 2
    // × 30 / 60 = 1.0 and 0.5 × 30 / 60 = 0.25. P-NONE has no costs to apply, so it must still
    // show the 1.0 and 0.25 left by the case before it.
    const Case cases[] = {
        {QStringLiteral("P-CUT"), QStringLiteral("SEC/PCS"), 60, 3.0 * 60 / 300, 0.7},
        {QStringLiteral("P-CUT"), QStringLiteral("MINUTE/PCS"), 1, 3.0 * 60 / 300, 0.7},
        {QStringLiteral("P-WELD"), QStringLiteral("SEC/PCS"), 30, 1.0, 0.25},
        {QStringLiteral("P-NONE"), QStringLiteral("SEC/PCS"), 30, 1.0, 0.25},
    };
    for (const Case& k : cases) {
        // Setting CODE directly goes past the chooser, so nothing is copied from the process and
        // only the three values set here change before the costs are worked out.
        ops.setValue(op, QStringLiteral("CODE"), k.process);
        ops.setValue(op, QStringLiteral("UNIT_NAME"), k.unit);
        ops.setValue(op, QStringLiteral("QUANTITY"), k.time);
        ASSERT_TRUE(data->edtQtyExit(op)) << k.process.toStdString();
        // The costs are read from the table although no PostOperation was called, so leaving the
        // time field must itself have written the row.
        db::Query q = c().query(QStringLiteral("SELECT Man_PRICE, MAKE_PRICE FROM BAS_STD_Technics_DETAIL WHERE id = ?"),
                                {ops.value(op, QStringLiteral("id"))});
        ASSERT_TRUE(q.next());
        EXPECT_NEAR(q.value(0).toDouble(), k.labour, 1e-9) << k.process.toStdString() << " " << k.unit.toStdString();
        EXPECT_NEAR(q.value(1).toDouble(), k.other, 1e-9) << k.process.toStdString() << " " << k.unit.toStdString();
    }
    // An unknown process copies nothing and keeps the code typed.
    EXPECT_FALSE(data->wwDBLookupCombo1Exit(op, QStringLiteral("P-X")));
    // The name is still that of P-CUT, the only process taken through the chooser. The codes set
    // in the loop did not alter it, and neither does the failed choice.
    EXPECT_EQ(ops.value(op, QStringLiteral("NAME")).toString(), QStringLiteral("下料"));
    // Grid2CellChanged hands its message back to the caller and does not show it. Changing
    // BASE_NUM gives a text, changing QUANTITY gives an empty one.
    EXPECT_EQ(data->Grid2CellChanged(QStringLiteral("BASE_NUM")), msg("frmStdTechnics", "MSG04"));
    EXPECT_TRUE(data->Grid2CellChanged(QStringLiteral("QUANTITY")).isEmpty());
}

TEST_F(StdRoutings, BlankCodesAreRefusedAndNothingIsWritten)
{
    TARN_REQUIRE_DB();
    data->Open();
    const int row = data->InsertRouting();
    // Two spaces, not an empty string: a code of nothing but blanks has to be refused like a
    // missing one.
    data->Routings().setValue(row, QStringLiteral("CODE"), QStringLiteral("  "));
    EXPECT_FALSE(data->PostRouting(row));
    EXPECT_EQ(shown(), QStringList({msg("frmStdTechnics", "MSG02")}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BAS_STD_Technics_Main")), 0);

    data->Routings().setValue(row, QStringLiteral("CODE"), QStringLiteral("STD-A"));
    const int op = data->InsertOperation(); // saves the routing first
    ASSERT_GE(op, 0);
    // An operation refers to its routing by id, so the routing must be in the table before the
    // operation row can be made. The id held in the data set has to be the stored one, or the
    // operations would hang on another routing.
    EXPECT_EQ(routingId(QStringLiteral("STD-A")), data->Routings().value(row, QStringLiteral("id")).toInt());
    EXPECT_FALSE(data->PostOperation(op));
    EXPECT_EQ(shown(), QStringList({msg("frmStdTechnics", "MSG03")}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BAS_STD_Technics_DETAIL")), 0);
    // Closing drops the refused operation after its message and writes the routing's edit.
    data->Routings().setValue(row, QStringLiteral("NAME"), QStringLiteral("轴类"));
    data->CloseForm();
    // The same refusal is shown a second time, because closing tries to post the operation that is
    // still pending from above. It does not keep the form's other edit from being written.
    EXPECT_EQ(shown(), QStringList({msg("frmStdTechnics", "MSG03")}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BAS_STD_Technics_DETAIL")), 0);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT NAME FROM BAS_STD_Technics_Main")).toString(), QStringLiteral("轴类"));
}

TEST_F(StdRoutings, DeletingARoutingTakesItsOperationsAndEveryRoutingWithoutOneInOneGo)
{
    TARN_REQUIRE_DB();
    data->Open();
    addRouting(QStringLiteral("STD-A"), QStringLiteral("轴类"), {QStringLiteral("P-CUT"), QStringLiteral("P-WELD")});
    addRouting(QStringLiteral("STD-B"), QStringLiteral("盘类"));             // no operation yet
    addRouting(QStringLiteral("STD-C"), QStringLiteral("箱体"), {QStringLiteral("P-CUT")});
    addRouting(QStringLiteral("STD-D"), QStringLiteral("支架"), {QStringLiteral("P-WELD")});
    // An operation of D lost its process code (written by an older client).
    c().exec(QStringLiteral("UPDATE BAS_STD_Technics_DETAIL SET CODE = ' ' WHERE Main_id = ?"), {routingId(QStringLiteral("STD-D"))});

    // The blank code was written past the data object, so the form is opened again to start from
    // what the tables now hold.
    data->Open();
    ASSERT_EQ(codes(data->Routings()),
              QStringList({QStringLiteral("STD-A"), QStringLiteral("STD-B"), QStringLiteral("STD-C"), QStringLiteral("STD-D")}));
    ASSERT_TRUE(data->ScrollRouting(0));
    // Answers are queued before the click that asks for them. With a no, the question itself is
    // the only message and all four routings stay.
    op.answerConfirm(false);
    EXPECT_FALSE(data->BitBtn1Click());
    EXPECT_EQ(shown(), QStringList({msg("frmStdTechnics", "MSG01")}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BAS_STD_Technics_Main")), 4);

    op.answerConfirm(true);
    // STD-A goes because it is the current row, STD-B because it has no operation. STD-D goes too:
    // its only operation has a blank code, which does not count as one. Of the four operation
    // rows, two of A, one of C and one of D, only that of C is left.
    ASSERT_TRUE(data->BitBtn1Click());
    EXPECT_EQ(codes(data->Routings()), QStringList({QStringLiteral("STD-C")}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BAS_STD_Technics_Main")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BAS_STD_Technics_DETAIL")), 1);
    // After the delete the remaining routing must be current and its operations loaded; otherwise
    // the lower grid would still show those of the deleted STD-A.
    EXPECT_EQ(data->CurrentRoutingRow(), 0);
    EXPECT_EQ(codes(data->Operations()), QStringList({QStringLiteral("P-CUT")}));
}

TEST_F(StdRoutings, SearchFindsTheTextLiterallyInTheChosenColumn)
{
    TARN_REQUIRE_DB();
    data->Open();
    addRouting(QStringLiteral("STD-B"), QStringLiteral("盘类 O'Neil"), {QStringLiteral("P-CUT")});
    addRouting(QStringLiteral("STD-A"), QStringLiteral("轴类"), {QStringLiteral("P-CUT")});
    addRouting(QStringLiteral("X-100%"), QStringLiteral("箱体"), {QStringLiteral("P-CUT")});

    // CODE is the search column until a title is clicked.
    EXPECT_EQ(data->SearchField(), QStringLiteral("CODE"));
    struct Case {
        QString column;
        QString label;
        QString text;
        QStringList found;
    };
    // The first case has no text and lists everything by code; the second shows that letter case
    // is ignored. The single blank on NAME also lists all three, though just one name contains a
    // space, so blank text is no filter, and the rows then come in name order. CREATION_DATE
    // cannot be searched: the click falls back to the label and column of CODE, which is why "X"
    // finds X-100%.
    const Case cases[] = {
        {QStringLiteral("CODE"), msg("frmStdTechnics", "MSG07"), QString(),
         {QStringLiteral("STD-A"), QStringLiteral("STD-B"), QStringLiteral("X-100%")}},
        {QStringLiteral("CODE"), msg("frmStdTechnics", "MSG07"), QStringLiteral("std"),
         {QStringLiteral("STD-A"), QStringLiteral("STD-B")}},
        {QStringLiteral("CODE"), msg("frmStdTechnics", "MSG07"), QStringLiteral("0%"), {QStringLiteral("X-100%")}},
        {QStringLiteral("NAME"), msg("frmStdTechnics", "MSG05"), QStringLiteral("O'N"), {QStringLiteral("STD-B")}},
        {QStringLiteral("NAME"), msg("frmStdTechnics", "MSG05"), QStringLiteral(" "),
         {QStringLiteral("STD-B"), QStringLiteral("X-100%"), QStringLiteral("STD-A")}},
        {QStringLiteral("DESCRIPTION"), msg("frmStdTechnics", "MSG06"), QStringLiteral("x"), {}},
        {QStringLiteral("CREATION_DATE"), msg("frmStdTechnics", "MSG07"), QStringLiteral("X"), {QStringLiteral("X-100%")}},
    };
    for (const Case& k : cases) {
        // The title click comes first because it sets the column that the following search uses.
        EXPECT_EQ(data->Grid1TitleButtonClick(k.column), k.label) << k.column.toStdString();
        ASSERT_TRUE(data->BitBtn3Click(k.text));
        EXPECT_EQ(codes(data->Routings()), k.found) << k.column.toStdString() << " " << k.text.toStdString();
    }
    EXPECT_EQ(data->SearchField(), QStringLiteral("CODE"));
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(StdRoutings, WithoutTheEditRightNothingIsAddedOrDeleted)
{
    TARN_REQUIRE_DB();
    data->Open();
    addRouting(QStringLiteral("STD-A"), QStringLiteral("轴类"), {QStringLiteral("P-CUT")});
    // The right is changed in the shared parameters and the form is then opened again, so the
    // checks below see a form opened without it. Each refusal is silent: -1 or false, with no
    // question and no message.
    dm->GlobalParams().SetCanEdit(false);
    data->Open();
    EXPECT_FALSE(data->CanEdit());
    EXPECT_EQ(data->InsertRouting(), -1);
    EXPECT_EQ(data->InsertOperation(), -1);
    EXPECT_FALSE(data->BitBtn1Click());
    EXPECT_FALSE(data->DeleteOperation(0));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BAS_STD_Technics_DETAIL")), 1);
    EXPECT_TRUE(shown().isEmpty());
}

// --- Routing constraint codes ----------------------------------------------------------------

class TechTies : public test::BaseCodesDataTest<TTechTieAddData> {
protected:
    // Adds a constraint through "增加" with these answers; its row or -1.
    int add(std::optional<QString> code, std::optional<QString> name = QStringLiteral("名称"))
    {
        // Answers are used up in the order they are queued. The name is queued only if a code is
        // given, because a cancelled code ends the dialogue and an unused answer would be left for
        // a later question. An empty optional stands for cancelling.
        op.answerText(code);
        if (code)
            op.answerText(name);
        return data->BitBtn1Click();
    }
    int tieId(const QString& code)
    {
        return count(QStringLiteral("SELECT ID FROM TECH_TIE_ADD WHERE CODE = ?"), {code});
    }
    // Looks the row up afresh by code, since adding, deleting and searching can move rows. Gives
    // -1 when the code is not listed.
    int rowOf(const QString& code)
    {
        for (int r = 0; r < data->Ties().rowCount(); ++r)
            if (data->Ties().value(r, QStringLiteral("CODE")).toString() == code)
                return r;
        return -1;
    }
    QStringList listed()
    {
        QStringList out;
        for (int r = 0; r < data->Ties().rowCount(); ++r)
            out << data->Ties().value(r, QStringLiteral("CODE")).toString();
        return out;
    }
    // A use of the constraint by an operation of each routing kind.
    void use(int tie)
    {
        // Ten times the constraint's id keeps the row ids of different constraints apart, so use
        // can be called for several constraints, but only once for each.
        c().exec(QStringLiteral("INSERT INTO BOM_PDT_items_Technics_TIE_ADD (ID, BOM_TECH_ID, TIE_ID, NEED_QUANTITY) "
                                "VALUES (?, 1, ?, 2)"), {tie * 10, tie});
        c().exec(QStringLiteral("INSERT INTO inv_items_Technics_TIE_ADD (ID, BOM_TECH_ID, TIE_ID, NEED_QUANTITY) "
                                "VALUES (?, 1, ?, 2)"), {tie * 10, tie});
    }
    // Adds up both tables, so one call of use counts as 2, and 0 means that neither routing kind
    // still refers to the constraint.
    int uses(int tie)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM BOM_PDT_items_Technics_TIE_ADD WHERE TIE_ID = ?"), {tie})
               + count(QStringLiteral("SELECT COUNT(*) FROM inv_items_Technics_TIE_ADD WHERE TIE_ID = ?"), {tie});
    }
    void SetUp() override
    {
        BaseCodesDataTest::SetUp();
        // Adding has a right of its own, without which BitBtn1Click returns -1 before it asks
        // anything. It is granted only when the base SetUp was not skipped.
        if (!IsSkipped())
            dm->GlobalParams().SetCanAdd(true);
    }
};

TEST_F(TechTies, AddingAsksCodeAndNameAndRefusesWhatCannotBeAConstraint)
{
    TARN_REQUIRE_DB();
    data->Open();
    const int row = add(QStringLiteral("MOULD-1"), QStringLiteral("冲压模具"));
    ASSERT_GE(row, 0);
    EXPECT_EQ(shown(), QStringList({QStringLiteral("请输入约束编码"), QStringLiteral("请输入约束名称")}));
    db::Query q = c().query(QStringLiteral("SELECT NAME, QUANTITY, CREATED_BY, CREATION_DATE FROM TECH_TIE_ADD WHERE CODE = ?"),
                            {QStringLiteral("MOULD-1")});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("冲压模具"));
    EXPECT_EQ(q.value(1).toInt(), 1);
    EXPECT_EQ(q.value(2).toInt(), 7);
    EXPECT_EQ(q.value(3).toDateTime(), QDateTime(QDate(2024, 5, 20), QTime(9, 0)));
    // The new constraint is written at once with quantity 1. Later edits differ from this: they
    // stay pending until they are saved.
    EXPECT_FALSE(data->HasPendingChanges());

    // A quote is kept as typed; the duplicate notice is the built-in text while the message is blank.
    ASSERT_GE(add(QStringLiteral("O'Brien"), QStringLiteral("焊工'A")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TECH_TIE_ADD WHERE NAME = ?"), {QStringLiteral("焊工'A")}), 1);
    shown();
    struct Case {
        std::optional<QString> code;
        std::optional<QString> name;
        QStringList shown;
    };
    const QString duplicate = QStringLiteral("此约束条件已经存在，不能增加！");
    // The lists of questions show where each attempt stops. A cancelled or blank code ends it
    // after the first question, a cancelled name after the second, and a duplicate code is
    // reported only once both have been answered.
    const Case cases[] = {
        {std::nullopt, std::nullopt, {QStringLiteral("请输入约束编码")}},
        {QStringLiteral("   "), std::nullopt, {QStringLiteral("请输入约束编码")}},
        {QStringLiteral("MOULD-2"), std::nullopt, {QStringLiteral("请输入约束编码"), QStringLiteral("请输入约束名称")}},
        {QStringLiteral("MOULD-1"), QStringLiteral("另一个"),
         {QStringLiteral("请输入约束编码"), QStringLiteral("请输入约束名称"), duplicate}},
        {QStringLiteral("O'Brien"), QStringLiteral("x"),
         {QStringLiteral("请输入约束编码"), QStringLiteral("请输入约束名称"), duplicate}},
    };
    for (const Case& k : cases) {
        op.answerText(k.code);
        // A name is queued only when the second question will really be asked. Otherwise it would
        // be taken as the code of the next case and shift all answers after it.
        if (k.code && !k.code->trimmed().isEmpty())
            op.answerText(k.name);
        EXPECT_EQ(data->BitBtn1Click(), -1) << k.code.value_or(QStringLiteral("<cancel>")).toStdString();
        EXPECT_EQ(shown(), k.shown) << k.code.value_or(QStringLiteral("<cancel>")).toStdString();
    }
    // Only the two constraints added at the start exist: none of the five refused attempts left a
    // row behind, in the table or in the list.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TECH_TIE_ADD")), 2);
    EXPECT_EQ(listed(), QStringList({QStringLiteral("MOULD-1"), QStringLiteral("O'Brien")}));
    // No other way creates a row.
    EXPECT_FALSE(data->AllowAppend());
    EXPECT_EQ(data->AppendRow(), -1);
}

TEST_F(TechTies, DeletingAConstraintTakesItsUsesInBothRoutingsInOneGo)
{
    TARN_REQUIRE_DB();
    data->Open();
    add(QStringLiteral("MOULD-1"));
    add(QStringLiteral("SKILL-1"));
    const int mould = tieId(QStringLiteral("MOULD-1"));
    const int skill = tieId(QStringLiteral("SKILL-1"));
    use(mould);
    use(skill);
    // Clears the questions asked while adding, so that the next check sees only the delete
    // question.
    shown();

    op.answerConfirm(false);
    EXPECT_FALSE(data->BitBtn2Click(rowOf(QStringLiteral("MOULD-1"))));
    EXPECT_EQ(shown(), QStringList({QStringLiteral("删除约束将同时删除产品BOM工艺路线中的约束，确定删除吗？")}));
    EXPECT_EQ(uses(mould), 2);

    // An edit of another row goes with the delete.
    data->Ties().setValue(rowOf(QStringLiteral("SKILL-1")), QStringLiteral("QUANTITY"), 3);
    op.answerConfirm(true);
    // The uses of SKILL-1 must survive, which shows that the clean-up is limited to the deleted
    // constraint. Its pending quantity of 3 is stored by the same click, so nothing is left to
    // save afterwards.
    ASSERT_TRUE(data->BitBtn2Click(rowOf(QStringLiteral("MOULD-1"))));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TECH_TIE_ADD WHERE ID = ?"), {mould}), 0);
    EXPECT_EQ(uses(mould), 0);
    EXPECT_EQ(uses(skill), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT QUANTITY FROM TECH_TIE_ADD WHERE ID = ?"), {skill}), 3);
    EXPECT_EQ(listed(), QStringList({QStringLiteral("SKILL-1")}));
    EXPECT_FALSE(data->HasPendingChanges());
}

TEST_F(TechTies, EditsWaitForSaveOrTheCloseQuestionAndCarryTheirStamps)
{
    TARN_REQUIRE_DB();
    data->Open();
    add(QStringLiteral("MOULD-1"));
    const int id = tieId(QStringLiteral("MOULD-1"));
    // The session time is moved on after the add, so the update stamp checked below cannot be
    // mistaken for the creation stamp.
    test::SetSessionTime(*dm, QDateTime(QDate(2024, 5, 21), QTime(14, 30)));
    shown();

    db::DataSet& ties = data->Ties();
    ties.setValue(0, QStringLiteral("QUANTITY"), 4);
    ties.setValue(0, QStringLiteral("DESCRIPTION"), QStringLiteral("两套"));
    EXPECT_EQ(count(QStringLiteral("SELECT QUANTITY FROM TECH_TIE_ADD WHERE ID = ?"), {id}), 1) << "not before 保存";
    // Not saved, the close asks whether to drop them: no keeps them, yes drops them.
    op.answerConfirm(false);
    // Two answers for two questions in a row: no to saving, then no to dropping the edits. The
    // close is therefore called off and the edits stay pending.
    op.answerConfirm(false);
    EXPECT_FALSE(data->FormClose());
    EXPECT_EQ(shown(), QStringList({msg("frnTechTieAdd", "MSG06"), msg("FormKit", "MSG_EscapeDrops")}));
    EXPECT_TRUE(data->HasPendingChanges());
    op.answerConfirm(false);
    op.answerConfirm(true);
    ASSERT_TRUE(data->FormClose());
    EXPECT_EQ(shown(), QStringList({msg("frnTechTieAdd", "MSG06"), msg("FormKit", "MSG_EscapeDrops")}));
    EXPECT_EQ(count(QStringLiteral("SELECT QUANTITY FROM TECH_TIE_ADD WHERE ID = ?"), {id}), 1);
    // Dropped edits leave no trace: the quantity is still 1 and the row has never been stamped as
    // updated.
    EXPECT_TRUE(c().scalar(QStringLiteral("SELECT LAST_UPDATE_DATE FROM TECH_TIE_ADD WHERE ID = ?"), {id}).isNull());
    EXPECT_FALSE(data->HasPendingChanges());

    ties.setValue(0, QStringLiteral("QUANTITY"), 4);
    // A yes to the save question is enough. The question about dropping is not asked, so a single
    // answer is queued.
    op.answerConfirm(true);
    ASSERT_TRUE(data->FormClose());
    EXPECT_EQ(count(QStringLiteral("SELECT QUANTITY FROM TECH_TIE_ADD WHERE ID = ?"), {id}), 4);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT LAST_UPDATE_DATE FROM TECH_TIE_ADD WHERE ID = ?"), {id}).toDateTime(),
              QDateTime(QDate(2024, 5, 21), QTime(14, 30)));
    EXPECT_EQ(count(QStringLiteral("SELECT LAST_UPDATED_BY FROM TECH_TIE_ADD WHERE ID = ?"), {id}), 7);

    ties.setValue(0, QStringLiteral("QUANTITY"), 6);
    ASSERT_TRUE(data->BitBtn3Click());
    EXPECT_EQ(count(QStringLiteral("SELECT QUANTITY FROM TECH_TIE_ADD WHERE ID = ?"), {id}), 6);
    // shown() was not read after the close above, so its save question is still in the list. As it
    // is the only entry, BitBtn3Click saved without asking.
    EXPECT_EQ(shown(), QStringList({msg("frnTechTieAdd", "MSG06")})) << "only the close that was answered yes";
    // Nothing pending: closing asks nothing.
    ASSERT_TRUE(data->FormClose());
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(TechTies, SearchLabelsAndTheLiteralSearch)
{
    TARN_REQUIRE_DB();
    data->Open();
    add(QStringLiteral("MOULD-1"), QStringLiteral("冲压模具"));
    add(QStringLiteral("SKILL-1"), QStringLiteral("高级焊工 50%"));
    add(QStringLiteral("MOULD-2"), QStringLiteral("注塑模具"));
    shown();
    struct Case {
        QString column;
        QString label;
        QString text;
        QStringList found;
    };
    // QUANTITY has no label and cannot be searched: the search still runs on NAME, the column of
    // the case before, and finds both 模具 rows. So the order of these two cases matters. Two blanks
    // list everything, in code order and not in the order added. The lone quote must go through as
    // plain text and simply find nothing.
    const Case cases[] = {
        {QStringLiteral("CODE"), msg("frnTechTieAdd", "MSG01"), QStringLiteral("mould"),
         {QStringLiteral("MOULD-1"), QStringLiteral("MOULD-2")}},
        {QStringLiteral("NAME"), msg("frnTechTieAdd", "MSG02"), QStringLiteral("0%"), {QStringLiteral("SKILL-1")}},
        {QStringLiteral("QUANTITY"), QString(), QStringLiteral("模具"), {QStringLiteral("MOULD-1"), QStringLiteral("MOULD-2")}},
        {QStringLiteral("DESCRIPTION"), msg("frnTechTieAdd", "MSG03"), QStringLiteral("  "),
         {QStringLiteral("MOULD-1"), QStringLiteral("MOULD-2"), QStringLiteral("SKILL-1")}},
        {QStringLiteral("DESCRIPTION"), msg("frnTechTieAdd", "MSG03"), QStringLiteral("'"), {}},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(data->wwDBGrid1TitleButtonClick(k.column), k.label) << k.column.toStdString();
        ASSERT_TRUE(data->btnSerchClick(k.text));
        EXPECT_EQ(listed(), k.found) << k.column.toStdString() << " " << k.text.toStdString();
    }
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(TechTies, AddingNeedsTheAddRightAndEverythingElseTheEditRight)
{
    TARN_REQUIRE_DB();
    data->Open();
    add(QStringLiteral("MOULD-1"));
    shown();
    dm->GlobalParams().SetCanAdd(false);
    data->Open();
    EXPECT_TRUE(data->CanEdit());
    EXPECT_FALSE(data->CanAdd());
    // No answers are queued for this click, as the refusal has to come before the first question.
    EXPECT_EQ(data->BitBtn1Click(), -1);
    EXPECT_TRUE(shown().isEmpty()) << "nothing is asked";

    dm->GlobalParams().SetCanEdit(false);
    dm->GlobalParams().SetCanAdd(true);
    data->Open();
    // The add right alone is not enough: without the edit right CanAdd is false as well, so adding
    // needs both.
    EXPECT_FALSE(data->CanAdd());
    EXPECT_EQ(data->BitBtn1Click(), -1);
    EXPECT_FALSE(data->BitBtn2Click(0));
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TECH_TIE_ADD")), 1);
}

} // namespace
