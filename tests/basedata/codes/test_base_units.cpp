// Units of measure as the form's data object keeps them, on both databases: unit types and
// their units saved one at a time with their operation logs, the refusals that write nothing,
// the deletes, the rights, and the closing delete of empty types.
#include "BaseCodesFixture.h"
#include "basedata/codes/TBaseUnitData.h"
#include "shared/TGlobalParams.h"

using namespace tarn;
using basedata::TBaseUnitData;

namespace {

// Works on a TBaseUnitData directly, with no form in between, and checks results in the tables, in
// the operation logs and in the messages shown. A test opens the data object, inserts a row, fills
// it through the data set and then posts it; units go under the current type, so that type has to
// come first. SQL run through c() goes past the object and stands in for another operator. shown()
// gives the messages since the last look, so each comparison covers only the step before it.
class BaseUnits : public test::BaseCodesDataTest<TBaseUnitData> {
protected:
    // A saved unit type with these units (name, relative quantity); its row.
    int addType(const QString& name, const QList<QPair<QString, double>>& units = {})
    {
        // The new type becomes the current row, which is why the units inserted below land under
        // it. The checks are EXPECT because ASSERT cannot be used in a function that returns a
        // value.
        const int row = data->InsertType();
        data->UnitTypes().setValue(row, QStringLiteral("NAME"), name);
        EXPECT_TRUE(data->PostType(row));
        for (const auto& [unit, quantity] : units) {
            const int u = data->InsertUnit();
            data->Units().setValue(u, QStringLiteral("NAME"), unit);
            data->Units().setValue(u, QStringLiteral("CHANGE_NUM"), quantity);
            EXPECT_TRUE(data->PostUnit(u));
        }
        return row;
    }
    int typeId(const QString& name)
    {
        // count() serves here to fetch one integer, the ID itself, so the name should be held by a
        // single type.
        return count(QStringLiteral("SELECT ID FROM BAS_UNIT_TYPE WHERE NAME = ?"), {name});
    }
    int unitRow(const QString& name)
    {
        // Searches only the units loaded for the current type; a unit of another type gives -1.
        for (int r = 0; r < data->Units().rowCount(); ++r)
            if (data->Units().value(r, QStringLiteral("NAME")).toString() == name)
                return r;
        return -1;
    }
};

TEST_F(BaseUnits, TypesAndUnitsAreSavedAtOnceWithTheirStampsAndLogs)
{
    TARN_REQUIRE_DB();
    data->Open();
    const int row = data->InsertType();
    ASSERT_GE(row, 0);
    EXPECT_FALSE(data->IsTypeNameReadOnly(row)) << "a new type is named by the operator";
    data->UnitTypes().setValue(row, QStringLiteral("NAME"), QStringLiteral("重量"));
    data->UnitTypes().setValue(row, QStringLiteral("COMMENT"), QStringLiteral("质量单位"));
    ASSERT_TRUE(data->PostType(row));
    // The same row turns read-only through the save alone, without being read again.
    EXPECT_TRUE(data->IsTypeNameReadOnly(row));
    const int id = typeId(QStringLiteral("重量"));
    EXPECT_GT(id, 0);
    EXPECT_EQ(count(QStringLiteral("SELECT CREATED_BY FROM BAS_UNIT_TYPE WHERE ID = ?"), {id}), 7);
    // An exact time can be compared because the stamp does not follow the machine's clock.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT CREATION_DATE FROM BAS_UNIT_TYPE WHERE ID = ?"), {id}).toDateTime(),
              QDateTime(QDate(2024, 5, 20), QTime(9, 0)));

    const int kg = data->InsertUnit();
    data->Units().setValue(kg, QStringLiteral("NAME"), QStringLiteral("KG"));
    // The quantity may arrive as text, as an editor hands it over, or as a number, as for G below.
    data->Units().setValue(kg, QStringLiteral("CHANGE_NUM"), QStringLiteral("1"));
    ASSERT_TRUE(data->PostUnit(kg));
    const int g = data->InsertUnit();
    data->Units().setValue(g, QStringLiteral("NAME"), QStringLiteral("G"));
    data->Units().setValue(g, QStringLiteral("CHANGE_NUM"), 0.001);
    ASSERT_TRUE(data->PostUnit(g));
    // Blanks around the number are dropped: " 1000 " is stored as 1000 and logged as 1000. The row
    // number kg must still point to KG after G was added.
    data->Units().setValue(kg, QStringLiteral("CHANGE_NUM"), QStringLiteral(" 1000 "));
    ASSERT_TRUE(data->PostUnit(kg));

    db::Query q = c().query(QStringLiteral("SELECT NAME, TYPE_NAME, CHANGE_NUM, CREATED_BY FROM BAS_UNIT_DETAIL "
                                           "WHERE Main_ID = ? ORDER BY NAME"), {id});
    QStringList units;
    while (q.next())
        units << QStringLiteral("%1/%2/%3/%4").arg(q.value(0).toString(), q.value(1).toString(),
                                                   QString::number(q.value(2).toDouble()), q.value(3).toString());
    EXPECT_EQ(units, QStringList({QStringLiteral("G/重量/0.001/7"), QStringLiteral("KG/重量/1000/7")}));
    // Four posts give four entries: one type, two new units and one change. The set leaves their
    // order unchecked.
    EXPECT_EQ(logs(), QSet<QString>({QStringLiteral("新增记录_新增计量单位类型：重量"),
                                     QStringLiteral("新增记录_新增计量单位：KG，所属类型：重量"),
                                     QStringLiteral("新增记录_新增计量单位：G，所属类型：重量"),
                                     QStringLiteral("修改记录_修改计量单位：KG，换算系数：1000")}));
    EXPECT_TRUE(shown().isEmpty());

    // The next operator finds them so.
    TBaseUnitData again(*dm);
    // A second object has to read from the database, so rows left only in the first one's memory
    // would not count.
    again.Open();
    ASSERT_EQ(again.UnitTypes().rowCount(), 1);
    ASSERT_TRUE(again.ScrollType(0));
    EXPECT_EQ(again.Units().rowCount(), 2);
    EXPECT_TRUE(again.IsTypeNameReadOnly(0));
}

TEST_F(BaseUnits, RefusedSavesShowWhyAndWriteNothing)
{
    TARN_REQUIRE_DB();
    data->Open();
    addType(QStringLiteral("重量"), {{QStringLiteral("KG"), 1}});
    // Taken after the setup, so any additional log entry from a refused save shows up as a larger
    // size at the end.
    const int logged = logs().size();

    // A unit type without a name; a unit under it cannot even be started.
    const int unnamed = data->InsertType();
    // A name made only of blanks counts as no name.
    data->UnitTypes().setValue(unnamed, QStringLiteral("NAME"), QStringLiteral("  "));
    EXPECT_FALSE(data->PostType(unnamed));
    EXPECT_EQ(shown(), QStringList{msg("frmBaseUnit", "MSG09")});
    // The current type is still the unnamed one, so the answer is -1 with a message of its own,
    // not the one PostType gave.
    EXPECT_EQ(data->InsertUnit(), -1);
    EXPECT_EQ(shown(), QStringList{msg("frmBaseUnit", "MSG11")});
    // Drops the unnamed type and returns to row 0; the units tried below need a saved type to go
    // under.
    data->CancelTypeEdits();
    ASSERT_TRUE(data->ScrollType(0));

    // Units: no name, a quantity that is no number, a name the type has already.
    const struct {
        const char* name;
        QVariant quantity;
        const char* key;
    } refused[] = {
        {"", 1.0, "MSG10"},
        {"G", QStringLiteral("1/1000"), "MSG13"},
        {"KG", 2.0, "MSG12"},
    };
    for (const auto& r : refused) {
        const int row = data->InsertUnit();
        ASSERT_GE(row, 0) << r.key;
        data->Units().setValue(row, QStringLiteral("NAME"), QString::fromUtf8(r.name));
        data->Units().setValue(row, QStringLiteral("CHANGE_NUM"), r.quantity);
        EXPECT_FALSE(data->PostUnit(row)) << r.key;
        EXPECT_EQ(shown(), QStringList{msg("frmBaseUnit", r.key)});
        EXPECT_EQ(data->Units().rowState(row), db::DataSet::RowState::Inserted) << "the row stays as typed";
        // The refused row stays pending, so it is removed before the next case inserts its own.
        data->CancelUnitEdits();
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BAS_UNIT_DETAIL")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BAS_UNIT_TYPE")), 1);
    EXPECT_EQ(logs().size(), logged);

    // The type being left keeps the cursor while its unit cannot be saved.
    const int row = data->InsertUnit();
    data->Units().setValue(row, QStringLiteral("NAME"), QString());
    // Moving to no row at all (-1) also has to save the pending unit first; as that fails, the
    // current row remains 0.
    EXPECT_FALSE(data->ScrollType(-1));
    EXPECT_EQ(data->CurrentTypeRow(), 0);
    EXPECT_EQ(shown(), QStringList{msg("frmBaseUnit", "MSG10")});
}

TEST_F(BaseUnits, ASavedTypeNameStaysAsSaved)
{
    TARN_REQUIRE_DB();
    data->Open();
    const int row = addType(QStringLiteral("长度"));
    data->UnitTypes().setValue(row, QStringLiteral("NAME"), QStringLiteral("尺寸"));
    data->UnitTypes().setValue(row, QStringLiteral("COMMENT"), QStringLiteral("米制"));
    // The post succeeds although the name was changed in the data set: the new name is left out,
    // the comment is written, and the log entry carries the old name.
    ASSERT_TRUE(data->PostType(row));
    db::Query q = c().query(QStringLiteral("SELECT NAME, COMMENT FROM BAS_UNIT_TYPE"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("长度"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("米制"));
    EXPECT_TRUE(logs().contains(QStringLiteral("修改记录_修改计量单位类型：长度")));
}

TEST_F(BaseUnits, ATypeWithUnitsIsNotDeletedAnEmptyOneAfterTheQuestion)
{
    TARN_REQUIRE_DB();
    data->Open();
    addType(QStringLiteral("重量"), {{QStringLiteral("KG"), 1}});
    const int empty = addType(QStringLiteral("长度"));

    // A type with units is refused outright: err01 is the only message, so the question err02 was
    // not asked.
    EXPECT_FALSE(data->DeleteType(0));
    EXPECT_EQ(shown(), QStringList{msg("dmUpdata", "err01")});

    // Sets the answer for the coming question. The question's text is recorded among the shown
    // messages, also when the answer is no.
    op.answerConfirm(false);
    EXPECT_FALSE(data->DeleteType(empty));
    EXPECT_EQ(shown(), QStringList{msg("dmUpdata", "err02")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BAS_UNIT_TYPE")), 2);

    op.answerConfirm(true);
    EXPECT_TRUE(data->DeleteType(empty));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BAS_UNIT_TYPE")), 1);
    EXPECT_EQ(data->UnitTypes().rowCount(), 1);
    EXPECT_TRUE(logs().contains(QStringLiteral("删除记录_删除计量单位类型：长度")));

    // A type whose units another operator added since it was read stays.
    const int late = addType(QStringLiteral("体积"));
    // Written past the data object, whose own unit list for this type is still empty. The refusal
    // therefore depends on looking in the database at the time of the delete.
    c().exec(QStringLiteral("INSERT INTO BAS_UNIT_DETAIL (Main_ID, TYPE_NAME, NAME) VALUES (?, '体积', 'L')"),
             {typeId(QStringLiteral("体积"))});
    // Clears the question left over from the accepted delete, so that err01 stands alone below.
    // The answer is still yes, so the refusal does not come from the operator.
    op.clear();
    EXPECT_FALSE(data->DeleteType(late));
    EXPECT_EQ(shown(), QStringList{msg("dmUpdata", "err01")});
    EXPECT_GT(typeId(QStringLiteral("体积")), 0);
}

TEST_F(BaseUnits, AUnitIsDeletedAfterTheQuestionAndLogged)
{
    TARN_REQUIRE_DB();
    data->Open();
    addType(QStringLiteral("重量"), {{QStringLiteral("KG"), 1}, {QStringLiteral("T"), 1000}});
    op.answerConfirm(false);
    EXPECT_FALSE(data->DeleteUnit(unitRow(QStringLiteral("T"))));
    op.answerConfirm(true);
    EXPECT_TRUE(data->DeleteUnit(unitRow(QStringLiteral("T"))));
    // The question came twice, once for the refused and once for the accepted delete.
    EXPECT_EQ(shown(), QStringList(2, msg("frmBaseUnit", "MSG15")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BAS_UNIT_DETAIL WHERE NAME = 'T'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BAS_UNIT_DETAIL")), 1);
    EXPECT_TRUE(logs().contains(QStringLiteral("删除记录_删除计量单位：T")));
}

TEST_F(BaseUnits, AUnitOfATypeDeletedMeanwhileIsRefused)
{
    TARN_REQUIRE_DB();
    data->Open();
    addType(QStringLiteral("重量"));
    const int row = data->InsertUnit();
    data->Units().setValue(row, QStringLiteral("NAME"), QStringLiteral("KG"));
    // The unit was started while its type existed, so the check has to happen when the unit is
    // posted, not only when it is inserted.
    c().exec(QStringLiteral("DELETE FROM BAS_UNIT_TYPE"));
    EXPECT_FALSE(data->PostUnit(row));
    EXPECT_EQ(shown(), QStringList{msg("frmBaseUnit", "MSG14")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BAS_UNIT_DETAIL")), 0);
}

TEST_F(BaseUnits, ClosingDeletesEveryTypeWithoutUnits)
{
    TARN_REQUIRE_DB();
    data->Open();
    addType(QStringLiteral("重量"), {{QStringLiteral("KG"), 1}});
    addType(QStringLiteral("长度"));
    // The data object has not read this type, yet it must go too: the closing delete works on the
    // table, not on the loaded rows.
    c().exec(QStringLiteral("INSERT INTO BAS_UNIT_TYPE (ID, NAME) VALUES (900, '别人的类型')"));
    // The last type's pending comment is saved before.
    const int row = addType(QStringLiteral("个数"), {{QStringLiteral("PCS"), 1}});
    data->UnitTypes().setValue(row, QStringLiteral("COMMENT"), QStringLiteral("件"));
    // Of four types two remain. 长度 and 别人的类型 have no units; the comment 件 was not posted and is
    // saved by the closing itself.
    data->CloseForm();
    db::Query q = c().query(QStringLiteral("SELECT NAME, COMMENT FROM BAS_UNIT_TYPE ORDER BY NAME"));
    QStringList left;
    while (q.next())
        left << q.value(0).toString() + QLatin1Char('/') + q.value(1).toString();
    EXPECT_EQ(left, QStringList({QStringLiteral("个数/件"), QStringLiteral("重量/")}));
}

TEST_F(BaseUnits, WithoutTheEditRightNothingChanges)
{
    TARN_REQUIRE_DB();
    // The rows are written by SQL because the data object will refuse to insert them without the
    // right.
    c().exec(QStringLiteral("INSERT INTO BAS_UNIT_TYPE (ID, NAME) VALUES (1, '重量')"));
    c().exec(QStringLiteral("INSERT INTO BAS_UNIT_DETAIL (Main_ID, TYPE_NAME, NAME, CHANGE_NUM) VALUES (1, '重量', 'KG', 1)"));
    dm->GlobalParams().SetCanEdit(false);
    data->Open();
    EXPECT_FALSE(data->CanEdit());
    ASSERT_TRUE(data->ScrollType(0));
    EXPECT_EQ(data->Units().rowCount(), 1) << "the lists can be read";
    EXPECT_EQ(data->InsertType(), -1);
    EXPECT_EQ(data->InsertUnit(), -1);
    // The data set itself still takes the value; it is PostUnit that refuses it, so the table
    // keeps 1.
    data->Units().setValue(0, QStringLiteral("CHANGE_NUM"), 2.0);
    EXPECT_FALSE(data->PostUnit(0));
    EXPECT_FALSE(data->DeleteUnit(0));
    EXPECT_FALSE(data->DeleteType(0));
    EXPECT_EQ(count(QStringLiteral("SELECT CHANGE_NUM FROM BAS_UNIT_DETAIL")), 1);
    EXPECT_TRUE(logs().isEmpty());
    // Without the right the calls fail silently, with neither a message nor a question.
    EXPECT_TRUE(shown().isEmpty());
}

} // namespace
