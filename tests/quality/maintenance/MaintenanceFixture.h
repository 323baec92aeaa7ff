// Fixture of the maintenance tests: an operator with the edit right, two characteristic
// definitions, an item and a department, the monitors' work-list rows, and helpers that make
// resources, their characteristics and inspection sheets directly.
#pragma once
#include "DmTest.h"
#include "platform/db/Connection.h"
#include "shared/TGlobalParams.h"

namespace tarn::test {

// Each test starts from the state SetUp leaves in the session of the base fixture: a fixed clock,
// a signed-in operator and a few master rows. The helpers then insert rows straight through the
// connection and bypass the services under test, so a test can build any earlier state without
// depending on the code it checks. They take ids from the caller and do not look up the rows those
// ids refer to. Afterwards count, text and work read the stored result back, independent of what a
// service holds in memory.
class MaintenanceTest : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // A skip raised in the base SetUp only leaves that function, so without this check the
        // lines below would go on to use a session that may not be there.
        if (IsSkipped())
            return;
        // The clock is fixed so that stored times do not depend on the day of the run; a test that
        // needs a later entry moves it forward itself.
        SetSessionTime(*dm, QDateTime(QDate(2024, 6, 12), QTime(10, 0)));
        dm->GlobalParams().SetUserID(9);
        dm->GlobalParams().SetUserName(QStringLiteral("设备员"));
        dm->GlobalParams().SetCanEdit(true);
        dm->GlobalParams().SetCanAdd(true);
        c().exec(QStringLiteral("INSERT INTO BAS_Check_special (CODE, NAME, UNIT_NAME, STD_VALUE, LEFT_VALUE, RIGHT_VALUE, DESCRIPTION) "
                                "VALUES ('T01', '温度', '℃', 80, 5, 5, '主轴温度')"));
        c().exec(QStringLiteral("INSERT INTO BAS_Check_special (CODE, NAME, UNIT_NAME, STD_VALUE, LEFT_VALUE, RIGHT_VALUE, DESCRIPTION) "
                                "VALUES ('P01', '压力', 'MPa', 1.2, 0.1, 0.2, '油压')"));
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, SPECIFICATION, MAP_NO, UNIT_OF_ISSUE) "
                                "VALUES (1, 'EQ-100', '数控车床', 'CK6140', 'MAP-1', '台')"));
        c().exec(QStringLiteral("INSERT INTO dept (ID, PARENT, NAME, CODE) VALUES (3, 0, '机修车间', 'D03')"));
        // WORK_NUM starts at 0, so a value that work() reads later was put there by the code under
        // test.
        for (const char* code : {"RS1010", "MN7010"})
            c().exec(QStringLiteral("INSERT INTO Menu (bh, mc, lx, px_bh, Btn_lab, MENU_MAIN, MENU_SUB, COMMENT, WORK_NUM) "
                                    "VALUES (?, ?, '1', '1', ?, 'main', 'sub', 'note', 0)"),
                     {QString::fromLatin1(code), QString::fromLatin1(code), QString::fromLatin1(code)});
    }
    // An empty name becomes 设备 followed by the code, so USED is stored as 设备USED; typeId 0 leaves
    // the resource without a category.
    int resource(int id, const QString& code, int typeId = 0, const QString& name = QString())
    {
        c().exec(QStringLiteral("INSERT INTO TECHRESOURCE (ID, CODE, NAME, type_id) VALUES (?, ?, ?, ?)"),
                 {id, code, name.isEmpty() ? QString(QStringLiteral("设备") + code) : name, typeId});
        return id;
    }
    // CheckTime is not set here, which lets a test tell a characteristic stamped by a submitted
    // sheet from an untouched one.
    int special(int id, int resourceId, const QString& code, double standard = 80, double left = 5, double right = 5)
    {
        c().exec(QStringLiteral("INSERT INTO RESOURCE_special (ID, ResourceID, special_CODE, special_NAME, UNIT_NAME, STD_VALUE, "
                                "LEFT_VALUE, RIGHT_VALUE) VALUES (?, ?, ?, ?, 'U', ?, ?, ?)"),
                 {id, resourceId, code, QString(QStringLiteral("特征") + code), standard, left, right});
        return id;
    }
    // Parent 0 makes a root category.
    void category(int id, int parent, const QString& label)
    {
        c().exec(QStringLiteral("INSERT INTO RESOURCE_type (id, parentID, Label) VALUES (?, ?, ?)"), {id, parent, label});
    }
    // The sheet code is built from the id, so sheet 3 is EI3 and tests can name the expected rows
    // by code. The default state 1 is the one a submitted sheet has before it is handled.
    void addSheet(int id, int resourceId, const QString& result, const QDateTime& at, const QString& state = QStringLiteral("1"))
    {
        c().exec(QStringLiteral("INSERT INTO RESOURCECheck (id, Resource_id, CODE_CHECK, CHECK_TIME, CHECK_RESULT, check_state) "
                                "VALUES (?, ?, ?, ?, ?, ?)"),
                 {id, resourceId, QStringLiteral("EI%1").arg(id), at, result, state});
    }
    void reading(int id, int sheetId, const QString& code, const QDateTime& at, QVariantList values)
    {
        // The list is the callee's own copy, padded with NULLs to fit the five placeholders: {10,
        // 12} is stored as 10, 12, NULL, NULL, NULL. More than five values would no longer match
        // the statement.
        while (values.size() < 5)
            values << QVariant();
        c().exec(QStringLiteral("INSERT INTO ResourceCheck_detail (ID, MAIN_ID, CODE, STD_VALUE, LEFT_VALUE, RIGHT_VALUE, CREATION_DATE, "
                                "VALUE1, VALUE2, VALUE3, VALUE4, VALUE5) VALUES (?, ?, ?, 80, 5, 5, ?, ?, ?, ?, ?, ?)"),
                 QVariantList{id, sheetId, code, at} + values);
    }
    // A fault, repair order or accident row in a state, as its entry would have left it.
    void addRecord(const char* table, int id, int resourceId, const QDateTime& at, const QString& state)
    {
        // A table name cannot be bound as a parameter, so it is spliced in and must be a literal
        // of the test; the values are bound.
        c().exec(QStringLiteral("INSERT INTO %1 (ID, Resource_id, cur_state, CREATION_DATE) VALUES (?, ?, ?, ?)").arg(QString::fromLatin1(table)),
                 {id, resourceId, state, at});
    }
    // The work-list rows of the fault, repair-order and accident functions.
    void addRecordWorkLists()
    {
        for (const char* code : {"RS1020", "MN7020", "RS1030", "MN7030", "RS1040", "MN7040"})
            c().exec(QStringLiteral("INSERT INTO Menu (bh, mc, lx, px_bh, Btn_lab, MENU_MAIN, MENU_SUB, COMMENT, WORK_NUM) "
                                    "VALUES (?, ?, '1', '1', ?, 'main', 'sub', 'note', 0)"),
                     {QString::fromLatin1(code), QString::fromLatin1(code), QString::fromLatin1(code)});
    }
    // A NULL result reads as 0, so a query has to use COUNT or COALESCE where the difference
    // matters.
    int count(const QString& sql, const QVariantList& values = {}) { return c().scalar(sql, values).toInt(); }
    QString text(const QString& sql, const QVariantList& values = {}) { return c().scalar(sql, values).toString().trimmed(); }
    int work(const QString& code) { return count(QStringLiteral("SELECT WORK_NUM FROM Menu WHERE Btn_lab = ?"), {code}); }
};

} // namespace tarn::test
