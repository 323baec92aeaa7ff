// The quality records without a window, on both databases: every described table and column
// exists; an entry is stamped and owned on insert, stamped again on every post and logged with
// its text; each owner sees only its entries; deletes log by the table's rule; a refused write
// logs nothing and keeps the change; without the right or an owner nothing is entered.
#include "RecordsFixture.h"
#include "quality/records/QualityRecords.h"

using namespace tarn;
using namespace tarn::quality;

namespace {

// The numbers the tests expect come from RecordsTest::SetUp: operator 7, login log 55, edit right
// on, session time 2024-06-12 10:00. A change there shifts the stamp checks here.
class RecordData : public test::RecordsTest {
protected:
    // `table` must name a described table, as the description found is dereferenced to build the
    // records object. An owner of 0 stands for no owner.
    std::unique_ptr<TQualityRecords> records(const char* table, qint64 owner, const QString& text)
    {
        const RecordTable* t = FindRecordTable(QString::fromLatin1(table));
        EXPECT_NE(t, nullptr) << table;
        auto r = std::make_unique<TQualityRecords>(*dm, *t);
        // The owner is set before the first read; EachOwnerSeesOnlyItsEntries later calls SetOwner
        // on an already open object and finds the rows changed without another Open.
        r->SetOwner(owner, text);
        r->Open();
        return r;
    }
    // A new entry with its first descriptive column typed, posted.
    int add(TQualityRecords& r, const QString& value)
    {
        const int row = r.insertRow();
        EXPECT_GE(row, 0);
        // EXPECT_GE does not end the test, so this return keeps a negative row from reaching
        // setValue and postRow.
        if (row < 0)
            return row;
        // Taking the column from the table's own description lets one helper serve every table;
        // for MQM_22_equip_manager the value lands in `weakness`.
        r.Rows().setValue(row, QString::fromLatin1(r.Table().fields.first().field), value);
        EXPECT_TRUE(r.postRow(row));
        return row;
    }
};

TEST_F(RecordData, EveryDescribedTableAndColumnExists)
{
    TARN_REQUIRE_DB();
    // These sizes pin the described set at 21 + 5 + 3 = 29 tables, so adding or dropping a
    // description means changing a number here.
    EXPECT_EQ(DeptRecordTables().size(), 21);
    EXPECT_EQ(EquipRecordTables().size(), 5);
    EXPECT_EQ(ItemRecordTables().size(), 3);
    for (const QList<RecordTable>* list : {&DeptRecordTables(), &EquipRecordTables(), &ItemRecordTables()})
        for (const RecordTable& t : *list) {
            // Ten columns are required of every table whatever its description says; the described
            // fields are appended to them below.
            QStringList columns{QStringLiteral("ID"), QStringLiteral("MAIN_ID"), QStringLiteral("START_DATE"), QStringLiteral("END_DATE"),
                                QStringLiteral("COMMENT"), QStringLiteral("CREATION_DATE"), QStringLiteral("CREATED_BY"),
                                QStringLiteral("LAST_UPDATE_DATE"), QStringLiteral("LAST_UPDATED_BY"), QStringLiteral("LAST_LOGIN_ID")};
            for (const RecordField& f : t.fields)
                columns << QString::fromLatin1(f.field);
            // The separator puts IS NULL after each column but the last, which the template's own
            // IS NULL completes: ID and MAIN_ID would give "ID IS NULL AND MAIN_ID IS NULL". The
            // count is ignored; an unknown table or column shows as an exception, so no rows are
            // needed.
            EXPECT_NO_THROW(c().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE MAIN_ID = 0 AND %2 IS NULL")
                                           .arg(QString::fromLatin1(t.table), columns.join(QStringLiteral(" IS NULL AND ")))))
                << t.table;
        }
    // Counts and the ratio hold numbers.
    c().exec(QStringLiteral("INSERT INTO MQM_10_abnormal_manager (ID, MAIN_ID, obj_num_before, obj_num_after) VALUES (1, 3, 12, 3)"));
    // 0.25 * 4 is exactly 1.0 in binary floating point, while a column that kept whole numbers
    // only could not give it.
    c().exec(QStringLiteral("INSERT INTO MQM_21_reuse_manager (ID, MAIN_ID, mix_rate) VALUES (1, 1, 0.25)"));
    EXPECT_EQ(count(QStringLiteral("SELECT obj_num_before - obj_num_after FROM MQM_10_abnormal_manager")), 9);
    EXPECT_DOUBLE_EQ(c().scalar(QStringLiteral("SELECT mix_rate * 4 FROM MQM_21_reuse_manager")).toDouble(), 1.0);
}

TEST_F(RecordData, AnEntryIsOwnedStampedAndLoggedOnEveryPost)
{
    TARN_REQUIRE_DB();
    auto r = records("MQM_04_record", 3, QStringLiteral("D03_品质部"));
    const int row = add(*r, QStringLiteral("检验记录"));
    // The helper typed no ID, so a positive one here was assigned between insertRow and the end of
    // the post.
    const QVariant id = r->Rows().value(row, QStringLiteral("ID"));
    EXPECT_GT(id.toInt(), 0);
    // %1 takes a column name and the id stays a bound parameter; arg() returns a new string, so
    // the template serves for every column below.
    const QString select = QStringLiteral("SELECT %1 FROM MQM_04_record WHERE ID = ?");
    EXPECT_EQ(count(select.arg(QStringLiteral("MAIN_ID")), {id}), 3);
    EXPECT_EQ(count(select.arg(QStringLiteral("CREATED_BY")), {id}), 7);
    EXPECT_EQ(count(select.arg(QStringLiteral("LAST_UPDATED_BY")), {id}), 7);
    EXPECT_EQ(count(select.arg(QStringLiteral("LAST_LOGIN_ID")), {id}), 55);
    EXPECT_EQ(c().scalar(select.arg(QStringLiteral("CREATION_DATE")), {id}).toDateTime().date(), QDate(2024, 6, 12));
    const QString posted = QStringLiteral("D03_品质部") + msg(QStringLiteral("frmQlt_All"), QStringLiteral("MSG08"));
    EXPECT_EQ(logged(posted), 1);

    // Another operator on another day changes it: only the LAST_ stamps move.
    test::SetSessionTime(*dm, QDateTime(QDate(2024, 7, 1), QTime(9, 0)));
    // The operator changes while `r` stays open, so the checks below hold only if the stamps are
    // taken at each post and not remembered from opening.
    dm->GlobalParams().SetUserID(8);
    dm->GlobalParams().SetLoginLogID(56);
    r->Rows().setValue(row, QStringLiteral("manage_method"), QStringLiteral("按月归档"));
    ASSERT_TRUE(r->postRow(row));
    EXPECT_EQ(count(select.arg(QStringLiteral("CREATED_BY")), {id}), 7);
    EXPECT_EQ(c().scalar(select.arg(QStringLiteral("CREATION_DATE")), {id}).toDateTime().date(), QDate(2024, 6, 12));
    EXPECT_EQ(count(select.arg(QStringLiteral("LAST_UPDATED_BY")), {id}), 8);
    EXPECT_EQ(count(select.arg(QStringLiteral("LAST_LOGIN_ID")), {id}), 56);
    EXPECT_EQ(c().scalar(select.arg(QStringLiteral("LAST_UPDATE_DATE")), {id}).toDateTime().date(), QDate(2024, 7, 1));
    // Both posts end in the same text and logged() matches on the ending, hence two lines.
    EXPECT_EQ(logged(posted), 2);
    // A text with quotes is stored as typed.
    r->Rows().setValue(row, QStringLiteral("manage_method"), QStringLiteral("it's '; DROP TABLE dept; --"));
    ASSERT_TRUE(r->postRow(row));
    EXPECT_EQ(c().scalar(select.arg(QStringLiteral("manage_method")), {id}).toString(), QStringLiteral("it's '; DROP TABLE dept; --"));
}

TEST_F(RecordData, EachOwnerSeesOnlyItsEntries)
{
    TARN_REQUIRE_DB();
    // 41 and 42 are the fixture's two machines in one department. Both get the same owner text, so
    // only the id can keep their entries apart.
    auto r = records("MQM_22_equip_manager", 41, QStringLiteral("D04_机加车间"));
    add(*r, QStringLiteral("主轴"));
    add(*r, QStringLiteral("导轨"));
    r->SetOwner(42, QStringLiteral("D04_机加车间"));
    EXPECT_EQ(r->Rows().rowCount(), 0);
    add(*r, QStringLiteral("刀库"));
    r->SetOwner(41, QStringLiteral("D04_机加车间"));
    ASSERT_EQ(r->Rows().rowCount(), 2);
    EXPECT_EQ(r->Rows().value(0, QStringLiteral("weakness")).toString(), QStringLiteral("主轴"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MQM_22_equip_manager WHERE MAIN_ID = 42")), 1);
}

TEST_F(RecordData, DeletesAreLoggedByTheTablesRule)
{
    TARN_REQUIRE_DB();
    const QString node = QStringLiteral("D03_品质部");
    const QString dept = QStringLiteral("frmQlt_All");
    // `owner` is the text handed to SetOwner, and `text` is compared as the ending of the log
    // line. Each case has a table of its own, so the unfiltered count after the delete must be 0.
    const struct {
        const char* table;
        QString owner;
        QString text; // the log text; empty: nothing logged
    } cases[] = {
        {"MQM_04_record", node, node + msg(dept, QStringLiteral("MSG07"))},
        {"MQM_02_DUTY_purview", node, QLatin1Char(' ') + node + msg(dept, QStringLiteral("MSG04"))},
        {"MQM_08_method", node, msg(QStringLiteral("LogMes"), QStringLiteral("MSG11")) + node + msg(dept, QStringLiteral("MSG20"))},
        {"MQM_23_equip_check", node, node + msg(QStringLiteral("frmtv_DeptEquip_qlt"), QStringLiteral("MSG07"))},
        {"MQM_24_longtime_inWarehouse", QStringLiteral("A-100"), QStringLiteral("A-100") + msg(QStringLiteral("frmtv_Item_QLT"), QStringLiteral("MSG03"))},
        {"MQM_25_bad_pdt_identify", QStringLiteral("A-100"), QString()},
    };
    for (const auto& k : cases) {
        auto r = records(k.table, 1, k.owner);
        const int row = add(*r, QStringLiteral("条目"));
        // Counted after add(), since a post may log a line too; the difference is then the
        // delete's alone, 1 or 0.
        const int before = logLines();
        ASSERT_TRUE(r->deleteRow(row)) << k.table;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(k.table))), 0) << k.table;
        EXPECT_EQ(logLines(), before + (k.text.isEmpty() ? 0 : 1)) << k.table;
        // An empty text would turn the pattern in logged() into a bare "%", which matches any
        // comment, so silent deletes are judged by the line count only.
        if (!k.text.isEmpty()) {
            EXPECT_EQ(logged(k.text), 1) << k.table;
        }
    }
    // The bad-product rules log their posts as "项目 " + code + message.
    EXPECT_EQ(logged(QStringLiteral("项目 A-100") + msg(QStringLiteral("frmtv_Item_QLT"), QStringLiteral("MSG06"))), 1);
}

TEST_F(RecordData, ARefusedWriteLogsNothingAndKeepsTheChange)
{
    TARN_REQUIRE_DB();
    // The stored key belongs to owner 4, so it is not among the rows opened for owner 3 and the
    // clash appears only when the row is written.
    c().exec(QStringLiteral("INSERT INTO MQM_01_quality_aim (ID, MAIN_ID, QUALITY_AIM) VALUES (900, 4, '别的部门')"));
    auto r = records("MQM_01_quality_aim", 3, QStringLiteral("D03_品质部"));
    const int row = r->insertRow();
    ASSERT_GE(row, 0);
    r->Rows().setValue(row, QStringLiteral("ID"), 900); // a key already stored
    r->Rows().setValue(row, QStringLiteral("QUALITY_AIM"), QStringLiteral("零缺陷"));
    const int before = logLines();
    EXPECT_FALSE(r->postRow(row));
    EXPECT_EQ(logLines(), before);
    EXPECT_FALSE(op.texts().isEmpty()); // told
    // The refused row is still reported as the changed one, so what was typed stays pending
    // instead of being dropped.
    EXPECT_EQ(r->changedRow(), row);
    // Filtering on owner 3 leaves out row 900, which owner 4 still holds.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MQM_01_quality_aim WHERE MAIN_ID = 3")), 0);
}

TEST_F(RecordData, NothingIsEnteredWithoutTheRightOrAnOwner)
{
    TARN_REQUIRE_DB();
    // The edit right is still on here, so the missing owner alone causes the refusal. The message
    // depends on the table: MSG03 for this one, MSG01 for MQM_01_quality_aim below.
    auto none = records("MQM_19_task_instructor", 0, QString());
    EXPECT_EQ(none->insertRow(), -1);
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("QltRecords"), QStringLiteral("MSG03")));
    auto dept = records("MQM_01_quality_aim", 0, QString());
    EXPECT_EQ(dept->insertRow(), -1);
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("QltRecords"), QStringLiteral("MSG01")));

    // Written by plain SQL to give the post and the delete a row to be refused on, without leaving
    // a log line.
    c().exec(QStringLiteral("INSERT INTO MQM_01_quality_aim (ID, MAIN_ID, QUALITY_AIM) VALUES (1, 3, '零缺陷')"));
    dm->GlobalParams().SetCanEdit(false);
    auto r = records("MQM_01_quality_aim", 3, QStringLiteral("D03_品质部"));
    ASSERT_EQ(r->Rows().rowCount(), 1);
    EXPECT_EQ(r->insertRow(), -1);
    // setValue alters only the rows in memory; the stored text is checked below, after both the
    // post and the delete are refused.
    r->Rows().setValue(0, QStringLiteral("QUALITY_AIM"), QStringLiteral("改了"));
    EXPECT_FALSE(r->postRow(0));
    EXPECT_FALSE(r->deleteRow(0));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT QUALITY_AIM FROM MQM_01_quality_aim")).toString(), QStringLiteral("零缺陷"));
    // Covers the whole test: neither the refusals for want of an owner nor those for want of the
    // right log anything.
    EXPECT_EQ(logLines(), 0);
}

} // namespace
