// The customer handover and the customer lookup, their windows driven offscreen on both
// databases: who is offered, which customers move and how the name is written; which
// customers a lookup finds, in which order, and the current one's data below the list.
#include "BaseCodesFixture.h"
#include "OpenedForm.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "platform/ui/RowInspector.h"
#include "sales/SalesForms.h"
#include "sales/customers/TCustomerHandover.h"
#include "sales/customers/TCustomerLookup.h"
#include "sales/customers/TfrmConsumerQry.h"
#include "sales/customers/TfrmCstChange.h"
#include "shared/FormRegistry.h"
#include <QComboBox>
#include <QHeaderView>
#include <QToolButton>

using namespace tarn;

namespace {

// Stores customers and operators, works the two windows through their own controls, and reads the
// outcome from the list shown or from the database. This base fixture holds the helpers; one
// derived fixture seeds customers with salesmen for the handover, the other seeds customers whose
// codes, names and sites hold the searched text at different places. Rows are addressed by
// customer id and translated to a row of the list or the grid when needed. The last test looks
// only at how the two windows are registered.
class CustomerLookup : public test::BaseCodesTest {
protected:
    void AddCustomer(int id, const QString& code, const QString& name, const QString& owner,
                     const QString& site = {}, const QString& level = {})
    {
        // Customers are stored with opstate 'Y', so a window that took its ticks from the table,
        // or wrote them back, would be noticed.
        c().exec(QStringLiteral("INSERT INTO CONSUMER_Detail (id, CODE, name, belong_to_op, SITE, ImportantLevel, opstate) "
                                "VALUES (?, ?, ?, ?, ?, ?, 'Y')"),
                 {id, code, name, owner, site, level});
    }
    void AddOperator(int id, const QString& name, const char* businessType)
    {
        // The code is derived from the id, as OP101 for 101, so operators with the same name still
        // differ.
        c().exec(QStringLiteral("INSERT INTO detail (ID, NAME, CODE, BUSINESS_TYPE) VALUES (?, ?, ?, ?)"),
                 {id, name, QStringLiteral("OP%1").arg(id), QString::fromLatin1(businessType)});
    }
    QString OwnerOf(int id)
    {
        // Reads the stored name and not the window's, so a test sees what was really written.
        return c().scalar(QStringLiteral("SELECT belong_to_op FROM CONSUMER_Detail WHERE id = ?"), {id}).toString();
    }
    static QStringList Items(const QComboBox& box)
    {
        QStringList items;
        for (int i = 0; i < box.count(); ++i)
            items << box.itemText(i);
        return items;
    }
    static bool Tick(ui::ListForm& list, int key)
    {
        QAbstractItemModel* shown = list.grid()->model();
        const int column = list.listRows()->columnOf(QStringLiteral("opstate"));
        // rowOfKey gives the row in the list's data, while the model behind the grid wants the row
        // as displayed, so viewRow translates between them. The result is false if the model
        // refuses the tick.
        return shown->setData(shown->index(list.grid()->viewRow(list.rowOfKey(key)), column), Qt::Checked,
                              Qt::CheckStateRole);
    }
    static QStringList CodesShown(ui::ListForm& list)
    {
        QStringList codes;
        // Follows the order in which the keys are shown, so the tests can compare ranking as well
        // as content. Trimming keeps blanks around a stored code out of the comparison.
        for (const QVariant& key : list.keysShown())
            codes << list.valueOfRow(list.rowOfKey(key), QStringLiteral("CODE")).toString().trimmed();
        return codes;
    }
};

// --- The handover ---------------------------------------------------------------------------

class CustomerHandover : public CustomerLookup {
protected:
    void SetUp() override
    {
        // The base may skip the test, which ends only its own SetUp; the check below then keeps
        // the inserts from running.
        CustomerLookup::SetUp();
        if (IsSkipped())
            return;
        // WANG has three customers, ZHAO one; C9 has none (an empty name is no salesman).
        AddCustomer(1, QStringLiteral("C1"), QStringLiteral("东方机械"), QStringLiteral("WANG"));
        AddCustomer(2, QStringLiteral("C2"), QStringLiteral("南方电器"), QStringLiteral("WANG"));
        AddCustomer(3, QStringLiteral("C3"), QStringLiteral("西部重工"), QStringLiteral("WANG"));
        AddCustomer(4, QStringLiteral("C4"), QStringLiteral("北方钢铁"), QStringLiteral("ZHAO"));
        AddCustomer(9, QStringLiteral("C9"), QStringLiteral("无主客户"), QString());
        // Sales operators (one bearing a salesman's name already) and one of another business.
        AddOperator(101, QStringLiteral("ZHAO"), "2");
        AddOperator(102, QStringLiteral("孙丽"), "2");
        // Business type "1" instead of "2": this name must not turn up among those offered.
        AddOperator(103, QStringLiteral("钱工"), "1");
    }
};

TEST_F(CustomerHandover, TheNamesOfferedAreTheSalesmenThenTheSalesOperatorsRepeatsKept)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<sales::TfrmCstChange> form(*dm);
    // The names come from the customers, each once although WANG has three, and the empty name of
    // C9 is left out.
    EXPECT_EQ(Items(*form.cbbOld()), (QStringList{QStringLiteral("WANG"), QStringLiteral("ZHAO")}));
    // ZHAO stands twice, once as the salesman of C4 and once as operator 101. 孙丽 has no customers
    // yet and is offered only as an operator.
    EXPECT_EQ(Items(*form.cbbNew()),
              (QStringList{QStringLiteral("WANG"), QStringLiteral("ZHAO"), QStringLiteral("ZHAO"), QStringLiteral("孙丽")}));
    EXPECT_FALSE(form.cbbOld()->isEditable());
    EXPECT_TRUE(form.cbbNew()->isEditable());
    // Nobody chosen: no customer listed, not even those without a salesman.
    EXPECT_EQ(form.rowCount(), 0);
    // This box is not editable, so setCurrentText selects the matching entry, and that change
    // fills the list.
    form.cbbOld()->setCurrentText(QStringLiteral("WANG"));
    EXPECT_EQ(form.rowCount(), 3);
    // The tick is the window's: the stored opstate neither shows nor changes.
    EXPECT_EQ(form.listRows()->data(form.listRows()->index(0, 0), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
}

TEST_F(CustomerHandover, TheTickedCustomersGetTheNewNameAsTypedTheOthersKeepTheirs)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<sales::TfrmCstChange> form(*dm);
    form.cbbOld()->setCurrentText(QStringLiteral("WANG"));
    // C1 and C3 are ticked around C2, so moving a whole range or the whole list would show.
    ASSERT_TRUE(Tick(form, 1));
    ASSERT_TRUE(Tick(form, 3));
    // The box is editable, so the text stays as typed although no entry matches it.
    form.cbbNew()->setCurrentText(QStringLiteral("Li Ming"));   // no operator bears it
    form.moveButton()->click();
    EXPECT_EQ(OwnerOf(1), QStringLiteral("Li Ming"));
    EXPECT_EQ(OwnerOf(3), QStringLiteral("Li Ming"));
    EXPECT_EQ(OwnerOf(2), QStringLiteral("WANG"));
    EXPECT_EQ(OwnerOf(4), QStringLiteral("ZHAO"));
    // The five seeded customers still hold the stored 'Y': neither ticking nor moving touches the
    // column.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM CONSUMER_Detail WHERE opstate = 'Y'")).toInt(), 5);
    EXPECT_TRUE(op.shown().empty());

    // The list shows what WANG still has, unticked; the new name is offered as a salesman.
    EXPECT_EQ(form.rowCount(), 1);
    EXPECT_TRUE(form.keysTickedInWindow(QStringLiteral("opstate")).isEmpty());
    // The salesmen are read again after the move, and the choice of WANG must survive the
    // refilling of the box.
    EXPECT_TRUE(Items(*form.cbbOld()).contains(QStringLiteral("Li Ming")));
    EXPECT_EQ(form.cbbOld()->currentText(), QStringLiteral("WANG"));
}

TEST_F(CustomerHandover, NothingMovesWithoutANewNameOrATick)
{
    TARN_REQUIRE_DB();
    struct Case {
        const char* what;
        QString newName;
        bool tick;
    };
    // Each case lacks one condition and meets the others: a different name, a name that is not
    // blank, at least one tick.
    const Case cases[] = {
        {"the same name", QStringLiteral("WANG"), true},
        {"a blank name", QStringLiteral("  "), true},
        {"no customer ticked", QStringLiteral("ZHAO"), false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A new window for each case, so no tick or typed name carries over. The stored customers
        // can stay, since no case is meant to change them.
        test::OpenedForm<sales::TfrmCstChange> form(*dm);
        form.cbbOld()->setCurrentText(QStringLiteral("WANG"));
        if (k.tick) {
            ASSERT_TRUE(Tick(form, 2));
        }
        form.cbbNew()->setCurrentText(k.newName);
        // The click handler returns the number of customers moved, so 0 means that it stopped
        // without writing.
        EXPECT_EQ(form.BitBtn1Click(), 0);
        EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM CONSUMER_Detail WHERE belong_to_op = 'WANG'")).toInt(), 3);
    }
    // A name longer than the column is refused before anything is written.
    sales::TCustomerHandover handover(c());
    // Calls the handover object without the window, with the customer ids, the old name and the
    // new one. 51 characters do not fit the column.
    EXPECT_THROW(handover.Move({1, 2}, QStringLiteral("WANG"), QString(51, u'名')), db::ValueTooLong);
    EXPECT_EQ(OwnerOf(1), QStringLiteral("WANG"));
    EXPECT_EQ(OwnerOf(2), QStringLiteral("WANG"));
}

// --- The lookup -----------------------------------------------------------------------------

class ConsumerQuery : public CustomerLookup {
protected:
    void SetUp() override
    {
        CustomerLookup::SetUp();
        if (IsSkipped())
            return;
        // The codes hold "01" at position 2 in A01, 1 in 01A and 2 in X010, and not at all in B77.
        // The name and site of this customer start with the text searched later, while customer 2
        // has it from the fourth character on.
        AddCustomer(1, QStringLiteral("A01"), QStringLiteral("ABC 机械厂"), {}, QStringLiteral("上海市 50% 路"), QStringLiteral("A"));
        AddCustomer(2, QStringLiteral("01A"), QStringLiteral("东方 abc 电器"), {}, QStringLiteral("浦东 上海市"));
        // "500" is here for the search for "50%": if '%' counted as a wildcard, this site would be
        // found too.
        AddCustomer(3, QStringLiteral("B77"), QStringLiteral("西部重工"), {}, QStringLiteral("成都市 500 号"));
        AddCustomer(4, QStringLiteral("X010"), QStringLiteral("x'01 贸易"), {}, QStringLiteral("广州市"));
    }
    static QStringList Find(sales::TfrmConsumerQry& form, const QString& text)
    {
        // Goes through the filter bar and its button as a user would, then returns the codes in
        // the order shown.
        form.filterBar()->setText(text);
        form.filterBar()->queryButton()->click();
        return CodesShown(form);
    }
};

TEST_F(ConsumerQuery, TheTextFoundEarliestComesFirstAndABlankTextFindsNothing)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<sales::TfrmConsumerQry> form(*dm);
    EXPECT_EQ(form.rowCount(), 0);   // opened: nothing typed, nothing shown
    EXPECT_EQ(form.searchColumn(), QStringLiteral("CODE"));
    EXPECT_EQ(form.filterBar()->textCaption(), msg("frmConsumerQry", "MSG07"));
    // 01A leads because the text starts at its first character. A01 and X010 both have it at the
    // second, and A01 comes first of the two.
    EXPECT_EQ(Find(form, QStringLiteral("01")), (QStringList{QStringLiteral("01A"), QStringLiteral("A01"), QStringLiteral("X010")}));
    EXPECT_EQ(Find(form, QStringLiteral("a01")), (QStringList{QStringLiteral("A01")}));   // regardless of case
    EXPECT_TRUE(Find(form, QStringLiteral("   ")).isEmpty());
    EXPECT_TRUE(Find(form, QString()).isEmpty());
}

TEST_F(ConsumerQuery, AClickOnATitleSearchesThatColumnWithTheTextTakenLiterally)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<sales::TfrmConsumerQry> form(*dm);
    const auto click = [&](const char* field) {
        // Emits the header's own signal in place of a mouse click. The column is looked up by
        // field name, so the test does not depend on the order of the columns.
        form.grid()->horizontalHeader()->sectionClicked(form.listRows()->columnOf(QString::fromLatin1(field)));
    };
    click("NAME");
    EXPECT_EQ(form.filterBar()->textCaption(), msg("frmConsumerQry", "MSG01"));
    // The text starts the name of A01 and is fourth in that of 01A, the reverse of their order by
    // code. Case is ignored here as well.
    EXPECT_EQ(Find(form, QStringLiteral("abc")), (QStringList{QStringLiteral("A01"), QStringLiteral("01A")}));
    EXPECT_EQ(Find(form, QStringLiteral("x'01")), (QStringList{QStringLiteral("X010")}));   // a quote is text
    click("SITE");
    EXPECT_EQ(form.filterBar()->textCaption(), msg("frmConsumerQry", "MSG02"));
    EXPECT_EQ(Find(form, QStringLiteral("50%")), (QStringList{QStringLiteral("A01")}));     // '%' is text
    // Earliest first, not by code: a title click sorts nothing.
    EXPECT_EQ(Find(form, QStringLiteral("上海市")), (QStringList{QStringLiteral("A01"), QStringLiteral("01A")}));
    // Sorting stays off because a click on a title already has a meaning here: it chooses the
    // column to search.
    EXPECT_FALSE(form.grid()->isSortingEnabled());
}

TEST_F(ConsumerQuery, OnlyTheLookupsColumnsAreSearched)
{
    TARN_REQUIRE_DB();
    // Any other name searches the code; the text never becomes part of the statement.
    const sales::CustomerLookupQuery query =
        sales::CustomerLookupStatement(c().dialect(), QStringLiteral("name) OR (1=1"), QStringLiteral("B7' OR '1'='1"));
    // The column name given is not one of the lookup's, so it must not appear in the SQL. The
    // typed text travels in query.values.
    EXPECT_FALSE(query.select.contains(QStringLiteral("1=1")));
    EXPECT_FALSE(query.select.contains(QStringLiteral("B7")));
    db::DataSet rows;
    // Running the statement shows that it is still valid SQL and that the quoted text is compared
    // as a value: no code contains it, so no row comes back.
    rows.load(c(), query.select, query.values);
    EXPECT_EQ(rows.rowCount(), 0);
    const sales::CustomerLookupQuery code = sales::CustomerLookupStatement(c().dialect(), QStringLiteral("nonsense"), QStringLiteral("b7"));
    rows.load(c(), code.select, code.values);
    // The unknown name "nonsense" falls back to the code, where "b7" finds B77 whatever the case.
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.value(0, rows.columnIndex(QStringLiteral("CODE"))).toString(), QStringLiteral("B77"));
}

TEST_F(ConsumerQuery, TheCurrentCustomersDataShowsReadOnlyBelowTheList)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<sales::TfrmConsumerQry> form(*dm);
    // Lists 01A, A01 and X010 and makes the first current, which the inspector must follow without
    // a row being chosen.
    Find(form, QStringLiteral("01"));
    ui::RowInspector* inspector = form.rowInspector();
    ASSERT_TRUE(inspector);
    EXPECT_EQ(inspector->fieldText(QStringLiteral("CODE")), QStringLiteral("01A"));
    // The second key shown is that of A01. It is turned into a row of the list's data, which is
    // what setCurrentSourceRow takes.
    form.grid()->setCurrentSourceRow(form.rowOfKey(form.keysShown().at(1)));
    EXPECT_EQ(inspector->fieldText(QStringLiteral("NAME")), QStringLiteral("ABC 机械厂"));
    // The stored level is "A"; the inspector shows the wording for it.
    EXPECT_EQ(inspector->fieldText(QStringLiteral("ImportantLevel")), QStringLiteral("重要"));
    // The refusal is checked twice, by the returned false and by the stored name staying as it
    // was.
    EXPECT_FALSE(inspector->setFieldText(QStringLiteral("NAME"), QStringLiteral("改名")));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT name FROM CONSUMER_Detail WHERE id = 1")).toString(), QStringLiteral("ABC 机械厂"));
    // A double click opens nothing.
    EXPECT_EQ(form.openDocument(form.currentRow()), nullptr);
}

TEST_F(CustomerLookup, TheLookupIsAFunctionAndTheHandoverAWindowOpenedByClass)
{
    FormRegistry registry;
    sales::RegisterForms(registry);
    // The lookup is found by its function code, while the handover is found by its class name.
    const FormEntry* lookup = registry.Find(QStringLiteral("CSERQRY"));
    ASSERT_TRUE(lookup);
    EXPECT_EQ(lookup->className, QStringLiteral("TfrmConsumerQry"));
    const FormEntry* handover = registry.FindClass(QStringLiteral("TfrmCstChange"));
    ASSERT_TRUE(handover);
    EXPECT_EQ(handover->hosting, FormHosting::Window);
}

} // namespace
