// The units and code-list forms driven offscreen as an operator uses them: their menu codes,
// the navigators, a refused save that keeps the cursor, the rights, and what closing does.
#include "BaseCodesFixture.h"
#include "OpenedForm.h"
#include "basedata/BasedataForms.h"
#include "platform/ui/RowNavigator.h"
#include "basedata/codes/TfrmBaseUnit.h"
#include "basedata/codes/TfrmStandard.h"
#include "platform/ui/CategoryTree.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "shared/FormRegistry.h"
#include "shared/TGlobalParams.h"
#include <QCoreApplication>
#include <QToolButton>
#include <QTreeView>

using namespace tarn;
using basedata::TfrmBaseUnit;
using basedata::TfrmStandard;

namespace {

// Drives the two forms through their navigators and grid models, then compares the cursor, the
// model rows and the tables. Rows are written by SQL before a form is built, because a form reads
// them as it opens. Type puts a value into a cell as an editor would, and Editable tells whether
// the operator could have done so. Settle runs the event loop several times, since handling one
// event can queue another; it is needed where a shown form may still have such work waiting.
void Settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

bool Editable(const ui::DataSetModel& model, int row, const char* field)
{
    // Views open an editor only on cells with this flag, so it answers for the operator without
    // any editor being opened.
    return model.flags(model.index(row, model.columnOf(QString::fromLatin1(field)))) & Qt::ItemIsEditable;
}

void Type(ui::DataSetModel& model, int row, const char* field, const QVariant& value)
{
    // A failed ASSERT leaves only this helper; the calling test goes on, with the field's name in
    // the report.
    ASSERT_TRUE(model.setData(model.index(row, model.columnOf(QString::fromLatin1(field))), value)) << field;
}

class CodeForms : public test::BaseCodesTest {
protected:
    void SetUp() override
    {
        BaseCodesTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it is asked for here before
        // the connection is used.
        if (IsSkipped())
            return;
        c().exec(QStringLiteral("INSERT INTO BAS_UNIT_TYPE (ID, NAME) VALUES (1, '重量'), (2, '长度')"));
        c().exec(QStringLiteral("INSERT INTO BAS_UNIT_DETAIL (Main_ID, TYPE_NAME, NAME, CHANGE_NUM) VALUES "
                                "(1, '重量', 'KG', 1), (1, '重量', 'G', 0.001), (2, '长度', 'M', 1)"));
        // The key is set to 2, the highest ID given by hand above. typeNames sorts by ID and the
        // tests expect new types after these two.
        c().exec(QStringLiteral("INSERT INTO ID_PUBLISH (TABLENAME, KEY_ID) VALUES ('BAS_UNIT_TYPE', 2)"));
        // This row must not turn up as a node in the tree of the code lists, which is checked
        // below.
        c().exec(QStringLiteral("INSERT INTO DMLB (id, Dmlb) VALUES (1, 'Dmlb')"));
        c().exec(QStringLiteral("INSERT INTO DMXM (Main_id, Dmlb, Xmbh, Xmnr) VALUES (42, '地点', '01', '深圳')"));
    }
    QString typeNames()
    {
        QStringList names;
        db::Query q = c().query(QStringLiteral("SELECT NAME FROM BAS_UNIT_TYPE ORDER BY ID"));
        while (q.next())
            names << q.value(0).toString();
        return names.join(QLatin1Char(','));
    }
};

TEST_F(CodeForms, TheMenuCodesOpenBothForms)
{
    TARN_REQUIRE_DB();
    FormRegistry registry;
    basedata::RegisterForms(registry);
    for (const auto& [code, className, objectName] : {std::tuple{"SETUNIT", "TfrmBaseUnit", "frmBaseUnit"},
                                                      std::tuple{"STANDARD", "TfrmStandard", "frmStandard"}}) {
        const FormEntry* entry = registry.Find(QString::fromLatin1(code));
        ASSERT_TRUE(entry) << code;
        EXPECT_EQ(entry->className, QLatin1String(className));
        // The pointer owns the form, so the first one is destroyed before the next is opened.
        std::unique_ptr<QWidget> form(test::OpenedEntry(*dm, *entry));
        EXPECT_EQ(form->objectName(), QLatin1String(objectName));
    }
}

TEST_F(CodeForms, UnitTypesAndTheirUnitsAreKeptWithTheNavigators)
{
    TARN_REQUIRE_DB();
    auto form = std::make_unique<test::OpenedForm<TfrmBaseUnit>>(*dm);
    ui::DataSetModel& types = *form->typeModel;
    ui::DataSetModel& units = *form->unitModel;
    ASSERT_EQ(types.rowCount(), 2);
    EXPECT_EQ(form->Grid1->currentSourceRow(), 0);
    EXPECT_EQ(units.rowCount(), 2) << "the first type's units";
    EXPECT_FALSE(Editable(types, 0, "NAME")) << "a saved name";
    EXPECT_TRUE(Editable(types, 0, "COMMENT"));

    // From 重量 to 长度: the unit list changes from KG and G to M alone.
    form->DBNavigator1->Next();
    EXPECT_EQ(units.rowCount(), 1);
    EXPECT_EQ(units.displayText(0, units.columnOf(QStringLiteral("NAME"))), QStringLiteral("M"));

    // A new type, named, and its first unit: the type is saved before the unit is added.
    form->DBNavigator1->Insert();
    const int row = form->Grid1->currentSourceRow();
    // The new type is appended after the two existing rows, and its unit list starts empty.
    ASSERT_EQ(row, 2);
    EXPECT_EQ(units.rowCount(), 0);
    EXPECT_TRUE(Editable(types, row, "NAME"));
    Type(types, row, "NAME", QStringLiteral("个数"));
    form->DBNavigator2->Insert();
    EXPECT_FALSE(Editable(types, row, "NAME"));
    ASSERT_EQ(units.rowCount(), 1);
    Type(units, 0, "NAME", QStringLiteral("PCS"));
    Type(units, 0, "CHANGE_NUM", 1.0);
    EXPECT_TRUE(form->DBNavigator2->Post());
    // The join proves that the unit carries the ID its type was given on saving, not just its
    // name.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BAS_UNIT_DETAIL d JOIN BAS_UNIT_TYPE t ON t.ID = d.Main_ID "
                                   "WHERE t.NAME = '个数' AND d.NAME = 'PCS'")), 1);

    // A type left without units goes when the form closes.
    form->DBNavigator1->Insert();
    Type(types, form->Grid1->currentSourceRow(), "NAME", QStringLiteral("体积"));
    EXPECT_TRUE(form->DBNavigator1->Post());
    // Posting alone does not remove a type without units; 体积 is still there until the form closes.
    EXPECT_EQ(typeNames(), QStringLiteral("重量,长度,个数,体积"));
    form->close();
    EXPECT_EQ(typeNames(), QStringLiteral("重量,长度,个数"));
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(CodeForms, AUnitThatCannotBeSavedKeepsItsType)
{
    TARN_REQUIRE_DB();
    auto form = std::make_unique<test::OpenedForm<TfrmBaseUnit>>(*dm);
    form->show();
    Settle();
    form->DBNavigator2->Insert();
    // Row 2 is the new unit, after KG and G. A quantity without a name is enough to make the save
    // fail.
    Type(*form->unitModel, 2, "CHANGE_NUM", 5.0); // no name
    form->DBNavigator1->Next();
    // Lets queued cursor changes run first, so a grid that moved on late would be caught by the
    // checks below.
    Settle();
    EXPECT_EQ(shown(), QStringList{msg("frmBaseUnit", "MSG10")});
    EXPECT_EQ(form->Grid1->currentSourceRow(), 0);
    EXPECT_EQ(form->Data().CurrentTypeRow(), 0);
    EXPECT_EQ(form->unitModel->rowCount(), 3) << "the unit as typed";
    // Once the unit is dropped, the same step to the next type goes through.
    form->DBNavigator2->Cancel();
    form->DBNavigator1->Next();
    EXPECT_EQ(form->Grid1->currentSourceRow(), 1);
    EXPECT_EQ(form->unitModel->rowCount(), 1);
}

TEST_F(CodeForms, WithoutTheEditRightBothFormsOnlyShow)
{
    TARN_REQUIRE_DB();
    // Set before the forms are built, so they open without the right.
    dm->GlobalParams().SetCanEdit(false);
    test::OpenedForm<TfrmBaseUnit> units(*dm);
    EXPECT_FALSE(units.DBNavigator1->isEnabled());
    EXPECT_FALSE(units.DBNavigator2->isEnabled());
    EXPECT_FALSE(Editable(*units.typeModel, 0, "COMMENT"));
    EXPECT_FALSE(Editable(*units.unitModel, 0, "CHANGE_NUM"));
    EXPECT_EQ(units.unitModel->rowCount(), 2);

    test::OpenedForm<TfrmStandard> codes(*dm);
    // Choosing a node still works, so the items can be read though not changed.
    ASSERT_TRUE(codes.selectNode(42));
    EXPECT_EQ(codes.gridModel()->rowCount(), 1);
    EXPECT_FALSE(Editable(*codes.gridModel(), 0, "Xmnr"));
    EXPECT_FALSE(codes.DBNavigator1->isEnabled());
}

TEST_F(CodeForms, TheCodeListsAreEditedUnderTheirCategoryNode)
{
    TARN_REQUIRE_DB();
    auto form = std::make_unique<test::OpenedForm<TfrmStandard>>(*dm);
    ui::CategoryTreeModel& tree = *form->treeModel();
    ASSERT_EQ(tree.rowCount(), 1);
    const QModelIndex root = tree.index(0, 0);
    EXPECT_EQ(root.data().toString(), msg("frmStandard", "MSG01"));
    EXPECT_EQ(form->gridModel()->rowCount(), 0) << "the root has no items";
    QStringList nodes;
    for (int i = 0; i < tree.rowCount(root); ++i)
        nodes << tree.index(i, 0, root).data().toString();
    EXPECT_EQ(nodes.size(), 9);
    EXPECT_FALSE(nodes.contains(QStringLiteral("Dmlb")));
    EXPECT_EQ(nodes.at(3), QStringLiteral("地点"));

    ASSERT_TRUE(form->selectNode(42));
    // The same model is refilled for each node, so this reference stays in use while the row
    // numbers change meaning.
    ui::DataSetModel& items = *form->gridModel();
    ASSERT_EQ(items.rowCount(), 1);
    EXPECT_TRUE(Editable(items, 0, "Xmnr"));

    // Typed, then saved when another node is chosen.
    form->DBNavigator1->Insert();
    // Row 1, because 深圳 already holds row 0.
    Type(items, 1, "Xmbh", QStringLiteral("02"));
    Type(items, 1, "Xmnr", QStringLiteral("上海"));
    ASSERT_TRUE(form->selectNode(26));
    // The item is filed under 42, the node being left, and not under 26, the one just chosen.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DMXM WHERE Main_id = 42 AND Dmlb = '地点'")), 2);

    // An item without a code is refused, and dropped as the operator moves on.
    form->DBNavigator1->Insert();
    Type(items, 0, "Xmnr", QStringLiteral("汽运"));
    // Unlike the unit types, a refused item does not hold the operator back: the node changes and
    // only the message remains. Node 42 then shows its two items, 深圳 and 上海.
    ASSERT_TRUE(form->selectNode(42));
    EXPECT_EQ(shown(), QStringList{msg("frmStandard", "MSG12")});
    EXPECT_EQ(items.rowCount(), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DMXM")), 2);

    // An item whose category went meanwhile goes when the form closes.
    c().exec(QStringLiteral("INSERT INTO DMXM (Main_id, Dmlb, Xmbh) VALUES (30, '旧类别', '01')"));
    form->close();
    // Three rows before closing, two after: the item of 旧类别 is removed and both places stay.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DMXM")), 2);
}

} // namespace
