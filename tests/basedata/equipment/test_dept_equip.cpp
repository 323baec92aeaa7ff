// The equipment data (TDeptEquipData) on both databases: the defaults and value checks of
// equipment and processes, the process chooser, moves between departments, the code
// synchronisation, the capacity run over the work-order history and the import passes.
#include "EquipFixture.h"
#include "platform/db/Query.h"
#include <QDate>
#include <algorithm>

using namespace tarn;
using basedata::TEquipImportResult;
using basedata::TEquipImportRow;

namespace {

// Gives these tests a group name of their own and a base for Capacity. The fixture's rows used
// below are L1 (ID 1) and M1 (ID 2) in department 10 and Y1 (ID 3) in department 20.
class DeptEquip : public test::EquipTest {};

TEST_F(DeptEquip, NewEquipmentTakesTheTreeDepartmentAndIsLogged)
{
    TARN_REQUIRE_DB();
    data->SelectDept(10);
    EXPECT_EQ(data->cdsEquip().rowCount(), 2);
    // The whole list ticked: a new equipment still belongs to the department of the tree.
    data->ShowAll(true);
    EXPECT_EQ(data->cdsEquip().rowCount(), 3);
    db::DataSet& equip = data->cdsEquip();
    const int row = data->InsertEquip();
    // InsertEquip answers with the index of the new row; a negative index means that no row was
    // added.
    ASSERT_GE(row, 0);
    EXPECT_EQ(equip.value(row, QStringLiteral("DEPT_ID")).toInt(), 10);
    // The key is given on insertion, before the row is saved, and lies above the three in use.
    EXPECT_GT(equip.value(row, QStringLiteral("ID")).toInt(), 3);
    EXPECT_EQ(equip.value(row, QStringLiteral("CREATED_BY")).toInt(), 7);
    equip.setValue(row, QStringLiteral("CODE"), QStringLiteral("D1"));
    equip.setValue(row, QStringLiteral("NAME"), QStringLiteral("钻床"));
    ASSERT_TRUE(data->PostEquip(row));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_EQUIPMENT WHERE CODE = 'D1' AND DEPT_ID = 10 "
                                   "AND LAST_UPDATED_BY = 7 AND LAST_LOGIN_ID = 3")),
              1);
    // The log texts are compared by their endings, so whatever stands before the message does not
    // matter. One entry ends with MSG01, another with MSG03 followed by the new code.
    const QSet<QString> logged = logs();
    EXPECT_TRUE(std::any_of(logged.begin(), logged.end(),
                            [&](const QString& text) { return text.endsWith(msg("frmtv_DeptEquip", "MSG01")); }));
    EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [&](const QString& text) {
        return text.endsWith(msg("frmtv_DeptEquip", "MSG03") + QStringLiteral("D1"));
    }));
    // Selecting a department unticks the whole list.
    data->SelectDept(20);
    EXPECT_FALSE(data->AllShown());
    // Department 20 still has its one machine, as D1 went to department 10.
    EXPECT_EQ(data->cdsEquip().rowCount(), 1);
}

TEST_F(DeptEquip, AQuoteOrATakenCodeIsRefusedAndTheRowStaysAsTyped)
{
    TARN_REQUIRE_DB();
    data->SelectDept(10);
    db::DataSet& equip = data->cdsEquip();
    const int row = equipRow(QStringLiteral("M1"));
    equip.setValue(row, QStringLiteral("VENDOR_INFO"), QStringLiteral("O'Neil"));
    EXPECT_FALSE(data->PostEquip(row));
    EXPECT_EQ(shown(), QStringList{msg("dmUpdata", "err024")});
    // The quote has to go first, or the next post would still be refused for it and the code check
    // would not be seen.
    equip.setValue(row, QStringLiteral("VENDOR_INFO"), QStringLiteral("Neil"));
    // Y1 belongs to department 20 and is not in the list shown, so the check has to look beyond
    // that list.
    equip.setValue(row, QStringLiteral("CODE"), QStringLiteral("Y1"));
    EXPECT_FALSE(data->PostEquip(row));
    EXPECT_EQ(shown(), QStringList{msg("frmtv_DeptEquip", "MSG09") + QStringLiteral("Y1")});
    // After a refusal the list and the table differ: the row keeps the typed Y1 for correction
    // while the table still holds M1.
    EXPECT_EQ(equip.value(row, QStringLiteral("CODE")).toString(), QStringLiteral("Y1"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_EQUIPMENT WHERE CODE = 'M1'")), 1);
    // The database refuses a repeated code too, whoever writes it.
    EXPECT_THROW(c().exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT (ID, CODE) VALUES (99, 'L1')")), db::DbError);
}

TEST_F(DeptEquip, ACodeChangeReachesTheLoadedProcessesAndTheSyncReachesTheRest)
{
    TARN_REQUIRE_DB();
    data->SelectDept(10);
    const int row = equipRow(QStringLiteral("L1"));
    // Makes L1 the current machine, which brings its two processes into the process list.
    data->ScrollTo(row);
    ASSERT_EQ(data->cdsEquTech().rowCount(), 2);
    data->cdsEquip().setValue(row, QStringLiteral("CODE"), QStringLiteral("L1A"));
    ASSERT_TRUE(data->PostEquip(row));
    // Copied in the list, written with the next write of the process list.
    EXPECT_EQ(data->cdsEquTech().value(0, QStringLiteral("Equip_CODE")).toString(), QStringLiteral("L1A"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_EQUIPMENT_Technics WHERE Equip_CODE = 'L1A'")), 0);
    // Moving to another machine writes the pending process rows: none carried L1A before this
    // line, two do after it.
    data->ScrollTo(equipRow(QStringLiteral("M1")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_EQUIPMENT_Technics WHERE Equip_CODE = 'L1A'")), 2);

    // Another equipment renamed elsewhere: only the synchronisation corrects its processes,
    // and only after the question is answered yes.
    c().exec(QStringLiteral("UPDATE WIP_EQUIPMENT SET CODE = 'Y1B' WHERE ID = 3"));
    // Sets the reply to the coming question. A no leaves the processes untouched and SyncCodes
    // returns false.
    op.answerConfirm(false);
    EXPECT_FALSE(data->SyncCodes());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_EQUIPMENT_Technics WHERE Equip_CODE = 'Y1B'")), 0);
    // Drops the text of the first question, so that after the second run index 0 is the question
    // and index 1 the closing message.
    shown();
    op.answerConfirm(true);
    EXPECT_TRUE(data->SyncCodes());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_EQUIPMENT_Technics WHERE Equip_CODE = 'Y1B'")), 1);
    // value(1) gives an empty string if the message is absent, so the check fails instead of
    // reading past the end.
    EXPECT_EQ(shown().value(1), QStringLiteral("更新完毕！"));
}

TEST_F(DeptEquip, AnEquipmentWithProcessesIsNotDeleted)
{
    TARN_REQUIRE_DB();
    data->SelectDept(10);
    // L1 has two processes. The refusal shows in the return value alone, without a message from
    // this call.
    EXPECT_FALSE(data->DeleteEquip(equipRow(QStringLiteral("L1"))));
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_TRUE(data->DeleteEquip(equipRow(QStringLiteral("M1"))));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_EQUIPMENT WHERE DEPT_ID = 10")), 1);
}

TEST_F(DeptEquip, ProcessValuesOutOfRangeTakeTheirDefaults)
{
    TARN_REQUIRE_DB();
    const QString quantity = QStringLiteral("能力系数不能小于或等于0！已修改为缺省值1");
    const QString cost = QStringLiteral("小时成本不能小于0！已修改为0");
    const QString prepare = QStringLiteral("准备时间不能小于0！已修改为缺省值10分钟");
    // The first four numbers are typed, the next four are expected in the table. The messages are
    // listed in the order in which they appear.
    struct Case {
        double quantity, cost, prepare, allot;
        double wantQuantity, wantCost, wantPrepare, wantAllot;
        QStringList messages;
    };
    // The limits differ by column. A quantity of 0 is refused, while a cost or a preparation time
    // of 0 is taken. AllotNum of 0 or less becomes 100 without a message. In the third case -2,
    // -1, -3 and 0 become 1, 0, 10 and 100 with three messages.
    const Case cases[] = {
        {1.2, 30, 5, 50, 1.2, 30, 5, 50, {}},
        {0, 30, 5, 50, 1, 30, 5, 50, {quantity}},
        {-2, -1, -3, 0, 1, 0, 10, 100, {quantity, cost, prepare}},
        {0.5, 0, 0, -5, 0.5, 0, 0, 100, {}},
    };
    data->SelectDept(10);
    data->ScrollTo(equipRow(QStringLiteral("M1")));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.quantity);
        const int row = data->InsertTech();
        ASSERT_GE(row, 0);
        db::DataSet& tech = data->cdsEquTech();
        EXPECT_EQ(tech.value(row, QStringLiteral("QUANTITY")).toDouble(), 1.0);
        EXPECT_EQ(tech.value(row, QStringLiteral("AllotNum")).toDouble(), 100.0);
        EXPECT_EQ(tech.value(row, QStringLiteral("Equip_CODE")).toString(), QStringLiteral("M1"));
        // Chosen before the values are typed, because choosing a process fills in the hourly cost
        // and would overwrite a cost typed earlier.
        ASSERT_TRUE(data->ChooseProcess(row, QStringLiteral("P2")));
        tech.setValue(row, QStringLiteral("QUANTITY"), k.quantity);
        tech.setValue(row, QStringLiteral("UNITHOUR_COST"), k.cost);
        tech.setValue(row, QStringLiteral("PrepareTime"), k.prepare);
        tech.setValue(row, QStringLiteral("AllotNum"), k.allot);
        ASSERT_TRUE(data->PostTech(row));
        EXPECT_EQ(shown(), k.messages);
        const int id = tech.value(row, QStringLiteral("id")).toInt();
        // Read back from the table by id, so the corrected values are known to be saved and not
        // merely changed in the list. Equip_id 2 is M1.
        db::Query q = c().query(QStringLiteral("SELECT QUANTITY, UNITHOUR_COST, PrepareTime, AllotNum, Equip_id FROM "
                                               "WIP_EQUIPMENT_Technics WHERE id = ?"),
                                {id});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toDouble(), k.wantQuantity);
        EXPECT_EQ(q.value(1).toDouble(), k.wantCost);
        EXPECT_EQ(q.value(2).toDouble(), k.wantPrepare);
        EXPECT_EQ(q.value(3).toDouble(), k.wantAllot);
        EXPECT_EQ(q.value(4).toInt(), 2);
        // Removes the row so that the next case does not add to the processes of the one before.
        data->DeleteTech(row);
    }
}

TEST_F(DeptEquip, TheProcessChooserCostsAnHourOfTheProcess)
{
    TARN_REQUIRE_DB();
    data->SelectDept(10);
    data->ScrollTo(equipRow(QStringLiteral("M1")));
    db::DataSet& tech = data->cdsEquTech();
    const int row = data->InsertTech();
    // P1: (0.02 + 0.03) x 3600 per 10 pieces; P2: (0.01 + 0.01) x 3600, BASE_NUM 1.
    ASSERT_TRUE(data->ChooseProcess(row, QStringLiteral("P1")));
    EXPECT_DOUBLE_EQ(tech.value(row, QStringLiteral("UNITHOUR_COST")).toDouble(), 18.0);
    EXPECT_EQ(tech.value(row, QStringLiteral("NAME")).toString(), QStringLiteral("车削"));
    EXPECT_EQ(tech.value(row, QStringLiteral("UNIT_NAME")).toString(), QStringLiteral("SEC/PCS"));
    EXPECT_EQ(tech.value(row, QStringLiteral("LOTQTY")).toDouble(), 1.0);
    // Choosing again on the same row replaces the cost of P1: (0.01 + 0.01) x 3600 / 1 = 72.
    ASSERT_TRUE(data->ChooseProcess(row, QStringLiteral("P2")));
    EXPECT_DOUBLE_EQ(tech.value(row, QStringLiteral("UNITHOUR_COST")).toDouble(), 72.0);
    // A code that no process has is refused through the return value.
    EXPECT_FALSE(data->ChooseProcess(row, QStringLiteral("P9")));

    // The prices hold for QUANTITY of the process's time unit: an hour is converted into it.
    c().exec(QStringLiteral("INSERT INTO BAS_Technics (CODE, NAME, UNIT_NAME, QUANTITY, BASE_NUM, Man_PRICE, MAKE_PRICE) VALUES "
                            "('P3', '粗车', 'SEC/PCS', 180, 1, 2.4, 1.1), ('P4', '检验', 'HOUR/PCS', 1, 1, 36, 0), "
                            "('P5', '装配', 'MINUTE/PCS', 15, 2, 3, 1)"));
    // The three processes were written straight to the table, so the data is opened again before
    // they are chosen. The department and the machine are then selected anew.
    data->Open();
    data->SelectDept(10);
    data->ScrollTo(equipRow(QStringLiteral("M1")));
    // P3: (2.4 + 1.1) x 3600 / 180 = 70. P4: 36 for one hour stays 36. P5: (3 + 1) x 60 / 15 = 16
    // for 2 pieces, so 8.
    const struct { const char* code; double perHour; } hours[] = {{"P3", 70}, {"P4", 36}, {"P5", 8}};
    for (const auto& h : hours) {
        const int r = data->InsertTech();
        ASSERT_TRUE(data->ChooseProcess(r, QString::fromLatin1(h.code))) << h.code;
        // Compared with a tolerance, as the conversion may divide by numbers that leave a rounding
        // error.
        EXPECT_NEAR(data->cdsEquTech().value(r, QStringLiteral("UNITHOUR_COST")).toDouble(), h.perHour, 1e-9) << h.code;
        // Drops the unsaved row before the next process is tried.
        data->CancelTech();
    }

    // No equipment in the list: no process row.
    data->SelectDept(11);
    EXPECT_EQ(data->InsertTech(), -1);
}

TEST_F(DeptEquip, ADropMovesToAnotherDepartmentOnly)
{
    TARN_REQUIRE_DB();
    data->SelectDept(10);
    // Reads the department and the calendar as one text, such as 10/4. A null calendar would show
    // as -1 and so stay apart from 0.
    const QString where = QStringLiteral("SELECT DEPT_ID || '/' || COALESCE(calendarid, -1) FROM WIP_EQUIPMENT WHERE ID = 1");
    // A drop on the machine's own department changes nothing, and calendar 4 is kept.
    EXPECT_FALSE(data->MoveEquip(1, 10));
    EXPECT_EQ(c().scalar(where).toString(), QStringLiteral("10/4"));
    // A real move also sets the calendar to 0, since the old one came with the former department.
    EXPECT_TRUE(data->MoveEquip(1, 20));
    EXPECT_EQ(c().scalar(where).toString(), QStringLiteral("20/0"));
    EXPECT_EQ(data->cdsEquip().rowCount(), 1);

    // The data is opened again after the right is taken away, and the move is then refused with a
    // message.
    dm->GlobalParams().SetCanEdit(false);
    data->Open();
    EXPECT_FALSE(data->MoveEquip(1, 10));
    EXPECT_EQ(shown(), QStringList{msg("frmtv_DeptEquip", "MSG08")});
    EXPECT_EQ(c().scalar(where).toString(), QStringLiteral("20/0"));
}

// Work-order history: a line of equipment and process planned to start `daysAgo` before the
// server's date, with one ticket.
class Capacity : public DeptEquip {
protected:
    // Writes a line and its one ticket under the same number, tied by WIP_LINE_ID. Hours and
    // planned quantity go to the line; used minutes, sent and rejected pieces go to the ticket.
    // The pieces finished are sent plus rejected.
    void Line(const QString& equip, const QString& tech, int daysAgo, double hours, double planned, double usedMinutes,
              double sent, double rejects = 0)
    {
        // Raised before use, so the first line gets ID 1 and later ones stay unique within the
        // test.
        ++lines;
        // Eight in the morning of the day; with daysAgo 0 the line starts today.
        const QDateTime start = QDate::currentDate().addDays(-daysAgo).startOfDay().addSecs(8 * 3600);
        c().exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, Equip_CODE, TechCODE, DATE_PLAN_START, TIME_NEED_IN_HOUR, "
                                "QTY_PLAN) VALUES (?, 1, ?, ?, ?, ?, ?)"),
                 {lines, equip, tech, start, hours, planned});
        c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR (id, MAIN_ID, WIP_LINE_ID, actUsedMinite, QTY_SEND_CHECK, QtyChkErrSelf, "
                                "QtyChkErr) VALUES (?, 1, ?, ?, ?, ?, 0)"),
                 {lines, lines, usedMinutes, sent, rejects});
    }
    // Starts at 0 for each test, because the framework builds a new fixture object for every one.
    int lines = 0;
};

TEST_F(Capacity, CoefficientsFollowTheHistoryOfTheWindow)
{
    TARN_REQUIRE_DB();
    // The length of the window in days: a line of 40 days ago falls outside it.
    dm->GlobalParams().SetSys1048(30);
    c().exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT (ID, DEPT_ID, CODE, NAME) VALUES (4, 20, 'Y2', '冲床'), (5, 20, 'Y3', '剪床')"));
    c().exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT_Technics (id, Equip_id, Equip_CODE, CODE, QUANTITY, DEFAULT_TECH_EQUEIP) "
                            "VALUES (4, 4, 'Y2', 'P1', 2, 'N'), (5, 5, 'Y3', 'P1', 1.25, 'N'), (6, 4, 'Y2', 'P2', 3, '')"));
    // L1/P1 benchmark: 1 whatever its history. L1/P2 has no line in the window (40 days ago).
    Line(QStringLiteral("L1"), QStringLiteral("P2"), 40, 10, 100, 300, 100);
    // Y1/P1 (1): planned 10 h for 100 pieces, 300 minutes used for 100 finished (90 sent,
    // 10 rejected) in two lines -> 2.
    Line(QStringLiteral("Y1"), QStringLiteral("P1"), 2, 6, 60, 180, 50, 10);
    // Together with the line above: 10 h x 60 / 100 = 6 minutes planned per piece, 300 / 100 = 3
    // used, so 1 x 6 / 3 = 2.
    Line(QStringLiteral("Y1"), QStringLiteral("P1"), 0, 4, 40, 120, 40);
    // Y2/P1 (2): 5 h planned for 100, 300 minutes for 100 -> stays 2.
    Line(QStringLiteral("Y2"), QStringLiteral("P1"), 5, 5, 100, 300, 100);
    // Y3/P1: nothing finished -> kept. Y2/P2 is neither benchmark nor 'N' nor null: kept.
    Line(QStringLiteral("Y3"), QStringLiteral("P1"), 1, 5, 100, 300, 0);
    // If this row were computed, 3 minutes planned against 1 used would turn its 3 into 9, so a
    // wrong choice of rows would show.
    Line(QStringLiteral("Y2"), QStringLiteral("P2"), 1, 5, 100, 100, 100);

    // Two coefficients are computed, Y1/P1 and Y2/P1. The second counts although its value stays
    // the same; the benchmark does not count.
    EXPECT_EQ(data->ComputeCapacity(), 2);
    EXPECT_EQ(shown(), QStringList{msg("frmtv_DeptEquip", "MSG07")});
    // The argument is the id of the process row: 1 and 2 are P1 and P2 of L1, 3 is P1 of Y1, and 4
    // to 6 were added above.
    EXPECT_EQ(coefficient(1), 1.0);
    EXPECT_EQ(coefficient(2), 1.5);
    EXPECT_EQ(coefficient(3), 2.0);
    EXPECT_EQ(coefficient(4), 2.0);
    EXPECT_EQ(coefficient(5), 1.25);
    EXPECT_EQ(coefficient(6), 3.0);

    // Four decimals: with the line above, 12 h planned for 200 pieces, 700 minutes for 99:
    // 1.25 x 3.6 / (700 / 99) = 0.63642... -> 0.6364.
    Line(QStringLiteral("Y3"), QStringLiteral("P1"), 1, 7, 100, 400, 99);
    // A run starts from the stored coefficient, so repeating it can change rows again: by the same
    // sums Y1/P1 now starts from 2 and not from 1. That is why just the row with the new line is
    // checked here.
    data->ComputeCapacity();
    EXPECT_DOUBLE_EQ(coefficient(5), 0.6364);
}

TEST_F(Capacity, BenchmarksGetOneWithoutHistoryAndTheRunNeedsTheEditRight)
{
    TARN_REQUIRE_DB();
    // Without history no coefficient is computed, which is 0 and not a failure.
    EXPECT_EQ(data->ComputeCapacity(), 0);
    EXPECT_EQ(coefficient(1), 1.0);
    EXPECT_EQ(coefficient(2), 1.5);

    // Moves the benchmark away from 1, so that a run that went ahead in spite of the missing right
    // would show by setting it back.
    c().exec(QStringLiteral("UPDATE WIP_EQUIPMENT_Technics SET QUANTITY = 0.8 WHERE id = 1"));
    dm->GlobalParams().SetCanEdit(false);
    data->Open();
    shown();
    // A refused run answers -1, apart from the 0 of a run that finds no history.
    EXPECT_EQ(data->ComputeCapacity(), -1);
    EXPECT_EQ(shown(), QStringList{msg("frmtv_DeptEquip", "MSG08")});
    EXPECT_EQ(coefficient(1), 0.8);
}

TEST_F(DeptEquip, ImportPassesTakeNewCodesIntoTheSelectedDepartmentOrNothing)
{
    TARN_REQUIRE_DB();
    data->SelectDept(20);
    const auto rowsOf = [](const QList<QStringList>& cells) {
        std::vector<TEquipImportRow> rows;
        // Raised before each use, so the first data row is sheet row 2, below the titles.
        int sheetRow = 1;
        for (const QStringList& c : cells)
            rows.push_back({++sheetRow, c.value(0), c.value(1), c.value(2), c.value(3)});
        return rows;
    };
    // One message serves for a blank code and a blank name.
    const QString empty = QStringLiteral("设备编码及名称不能为空，请修改后再导入");
    struct Case {
        const char* name;
        QList<QStringList> cells;
        bool ok;
        QStringList messages;
        QList<TEquipImportResult::Kind> kinds;
    };
    using K = TEquipImportResult;
    // A refused list leaves no result kinds at all, even for its good rows. In the last case the
    // first N1 is taken, the second is a repeat within the list, and L1 is already known from
    // another department.
    const Case cases[] = {
        {"empty name", {{"N1", "新一"}, {"N2", ""}}, false, {empty}, {}},
        {"empty code", {{"", "新一"}}, false, {empty}, {}},
        {"quote", {{"N1", "新一", "O'Neil"}}, false, {msg("dmUpdata", "err024")}, {}},
        {"repeated and known", {{"N1", "新一", "说明", "供应商"}, {"N1", "又一"}, {"L1", "车床"}}, true, {},
         {K::Imported, K::Repeated, K::Exists}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const std::vector<TEquipImportRow> rows = rowsOf(k.cells);
        std::vector<TEquipImportResult> results;
        // The check goes over all rows before anything is written; if it fails, ImportRows is not
        // called and the results stay empty.
        const bool ok = data->CheckImport(rows) && data->ImportRows(rows, results);
        EXPECT_EQ(ok, k.ok);
        EXPECT_EQ(shown(), k.messages);
        QList<TEquipImportResult::Kind> kinds;
        for (const TEquipImportResult& r : results)
            kinds << r.kind;
        EXPECT_EQ(kinds, k.kinds);
    }
    // The first N1 row wins: the second one's name did not replace it.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_EQUIPMENT WHERE CODE = 'N1' AND NAME = '新一' AND DEPT_ID = 20 "
                                   "AND DESCRIPTION = '说明' AND VENDOR_INFO = '供应商'")),
              1);
    // The three machines of the fixture plus one N1, so the refused cases left nothing behind.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_EQUIPMENT")), 4);
    // The new machine is in the list without the department being selected again.
    EXPECT_GE(equipRow(QStringLiteral("N1")), 0);
}

} // namespace
