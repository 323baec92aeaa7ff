// Fixture of the quality-record tests: an operator with the edit right, two departments (one
// with two machines, the first with two processes), two items, and helpers that count rows and
// log lines.
#pragma once
#include "DmTest.h"
#include "platform/db/Connection.h"
#include "shared/TGlobalParams.h"

namespace tarn::test {

class RecordsTest : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        if (IsSkipped())
            return;
        SetSessionTime(*dm, QDateTime(QDate(2024, 6, 12), QTime(10, 0)));
        dm->GlobalParams().SetUserID(7);
        dm->GlobalParams().SetLoginLogID(55);
        dm->GlobalParams().SetCanEdit(true);
        c().exec(QStringLiteral("INSERT INTO dept (ID, PARENT, CODE, NAME) VALUES (3, 0, 'D03', '品质部')"));
        c().exec(QStringLiteral("INSERT INTO dept (ID, PARENT, CODE, NAME) VALUES (4, 0, 'D04', '机加车间')"));
        c().exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT (id, DEPT_ID, CODE, NAME, Use_State, EQUIP_TYPE) "
                                "VALUES (41, 4, 'M-01', '车床', 'INUSE', 'B')"));
        c().exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT (id, DEPT_ID, CODE, NAME, Use_State, EQUIP_TYPE) "
                                "VALUES (42, 4, 'M-02', '铣床', 'INUSE', 'B')"));
        c().exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT_Technics (id, Equip_id, Equip_CODE, CODE, NAME) "
                                "VALUES (411, 41, 'M-01', 'T10', '粗车')"));
        c().exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT_Technics (id, Equip_id, Equip_CODE, CODE, NAME) "
                                "VALUES (412, 41, 'M-01', 'T20', '精车')"));
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, ENG_ITEM_FLAG, ITEM_TYPE) VALUES (1, 'A-100', '轴', 'Y', 2)"));
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, ENG_ITEM_FLAG, ITEM_TYPE) VALUES (2, 'B-200', '套', 'N', 0)"));
    }
    int count(const QString& sql, const QVariantList& values = {}) { return c().scalar(sql, values).toInt(); }
    // Log lines of the code whose text ends with the text.
    int logged(const QString& text)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail WHERE COMMENT LIKE ?"), {QString(QLatin1Char('%') + text)});
    }
    int logLines() { return count(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail")); }
};

} // namespace tarn::test
