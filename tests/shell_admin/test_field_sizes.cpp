// Texts held to their column's size in the user administration, on both databases: a text
// longer than its column reaches no table, and the message names the field.
#include "AdminFixture.h"
#include "platform/db/DataSet.h"
#include "shell/TUserAdmin.h"

using namespace tarn;

namespace {

// Sends the user administration texts one character over a column's size and checks the message
// shown and the rows left behind, then sends texts that just fit. The fixture builds one
// TUserAdmin on the data module once the base set-up has run. The tests queue typed answers on op,
// call admin or dm, then read op's texts and the tables back. Values and counts are read before
// the refused calls to compare with afterwards, and op is cleared between steps so that its exact
// lists hold one step only.
class FieldSizes : public test::AdminProductionTest {
protected:
    void SetUp() override
    {
        test::AdminProductionTest::SetUp();
        // A skip in the base set-up only returns from that function, so it has to be tested here
        // before dm is used.
        if (IsSkipped())
            return;
        admin = std::make_unique<TUserAdmin>(*dm);
    }
    // Fills caption, limit and actual length in a single arg call, so a percent sign in one text
    // is not taken for the next placeholder.
    QString TooLong(const QString& field, int maxLength, int length) const
    {
        return Msg("dmUpdata", "err026").arg(field, QString::number(maxLength), QString::number(length));
    }
    int Keys() { return Count(QStringLiteral("SELECT COUNT(*) FROM ID_PUBLISH")); }
    std::unique_ptr<TUserAdmin> admin;
};

// Decodes before repeating, so lengths count characters and not bytes: "张" takes three bytes in
// UTF-8, yet 51 of them give a length of 51.
QString Repeat(const char* utf8, int times)
{
    return QString::fromUtf8(utf8).repeated(times);
}

TEST_F(FieldSizes, ARowWithATextLongerThanItsColumnIsRefusedWhole)
{
    TARN_REQUIRE_DB();
    // An empty message text would make the expected refusals empty too, and the comparisons below
    // would prove nothing.
    EXPECT_FALSE(Msg("dmUpdata", "err026").isEmpty());
    struct Case { const char* table; const char* column; const char* caption; int size; };
    const Case cases[] = {
        {"Detail", "English_NAME", "实际姓名", 50},
        {"dept", "DEPT_FUNCTION", "部门职责", 200},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.column);
        // One flag picks the data set, the load, the save and the row for the whole case: operator
        // 7 or department 2.
        const bool operators = QLatin1String(k.table) == QLatin1String("Detail");
        db::DataSet& rows = operators ? admin->Operators() : admin->DeptRow();
        operators ? admin->LoadOperators(2, false) : admin->LoadDeptRow(2);
        // Row 0 is edited below, so the case stops here unless exactly one row was loaded.
        ASSERT_EQ(rows.rowCount(), 1);
        const QString column = QString::fromLatin1(k.column);
        const QString select = QStringLiteral("SELECT %1 FROM %2 WHERE ID = ?").arg(column, QString::fromLatin1(k.table));
        // Read from the table and not from rows, because rows will hold the refused text.
        const QVariant before = c().scalar(select, {operators ? 7 : 2});
        rows.setValue(0, QStringLiteral("CODE"), QStringLiteral("X9")); // a change that fits goes nowhere either
        rows.setValue(0, column, Repeat("张", k.size + 1));
        op.clear();
        EXPECT_FALSE(operators ? admin->SaveOperators() : admin->SaveDeptRow());
        EXPECT_EQ(op.texts(), QStringList{TooLong(QString::fromUtf8(k.caption), k.size, k.size + 1)});
        EXPECT_EQ(c().scalar(select, {operators ? 7 : 2}), before);
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CODE = 'X9'").arg(QString::fromLatin1(k.table))), 0);

        // Cut to the column's size, the row is written.
        rows.setValue(0, column, Repeat("张", k.size));
        op.clear();
        EXPECT_TRUE(operators ? admin->SaveOperators() : admin->SaveDeptRow());
        EXPECT_TRUE(op.texts().isEmpty());
        EXPECT_EQ(c().scalar(select, {operators ? 7 : 2}).toString(), Repeat("张", k.size));
    }
}

TEST_F(FieldSizes, TypedCodesAndNamesAreAskedWithTheirSizeAndRefusedWhenLonger)
{
    TARN_REQUIRE_DB();
    // answers: the texts typed in turn; the last one is too long for its column.
    struct Case { const char* what; bool operatorInsert; QStringList answers; QList<int> limits; QString refusal; };
    // The code is asked before the name, so a case about the name first gives a code that fits,
    // and its limits list both questions, such as 30 and then 50.
    const Case cases[] = {
        {"operator code", true, {Repeat("a", 31)}, {30}, TooLong(QStringLiteral("编码"), 30, 31)},
        {"operator name", true, {QStringLiteral("op9"), Repeat("李", 51)}, {30, 50}, TooLong(QStringLiteral("登陆名称"), 50, 51)},
        {"department code", false, {Repeat("1", 21)}, {20}, TooLong(QStringLiteral("部门编码"), 20, 21)},
        {"department name", false, {QStringLiteral("109"), Repeat("部", 51)}, {20, 50}, TooLong(QStringLiteral("部门名称"), 50, 51)},
    };
    const int operators = Count(QStringLiteral("SELECT COUNT(*) FROM Detail"));
    const int depts = Count(QStringLiteral("SELECT COUNT(*) FROM dept"));
    const int keys = Keys();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        op.clear();
        for (const QString& answer : k.answers)
            op.answerText(answer);
        if (k.operatorInsert)
            EXPECT_EQ(admin->InsertOperator(2), 0);
        else
            EXPECT_FALSE(admin->AddDept(2, false).has_value());
        // The queued answer gets past the limit of the input box, so this proves the limit was
        // passed on, and the next line that the length is tested again afterwards.
        EXPECT_EQ(op.askTextLimits(), k.limits);
        EXPECT_EQ(op.textsOf(QStringLiteral("message")), QStringList{k.refusal});
    }
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Detail")), operators);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM dept")), depts);
    EXPECT_EQ(Keys(), keys); // not even a key was taken

    // A name of exactly the column's size, in Chinese, is taken whole.
    op.clear();
    op.answerText(QStringLiteral("op9"));
    op.answerText(Repeat("李", 50));
    const int id = admin->InsertOperator(2);
    // The id is used to read the name back; 0 is what a refused insert returns.
    ASSERT_GT(id, 0);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT NAME FROM Detail WHERE ID = ?"), {id}).toString(), Repeat("李", 50));
}

TEST_F(FieldSizes, SharedTreeNodeServiceRefusesALongerName)
{
    TARN_REQUIRE_DB();
    const int keys = Keys();
    EXPECT_EQ(dm->InsertTreeNode(1, Repeat("部", 51), QStringLiteral("dept")), -1);
    // Here the message names the column itself, where the administration shows a caption.
    EXPECT_EQ(op.texts(), QStringList{TooLong(QStringLiteral("NAME"), 50, 51)});
    EXPECT_EQ(Keys(), keys);
    // Department 2 is left out of the count; any other child of 1 would be the refused node.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM dept WHERE PARENT = 1 AND ID <> 2")), 0);
}

} // namespace
