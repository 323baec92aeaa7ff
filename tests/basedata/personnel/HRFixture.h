// Fixture of the personnel tests: the session of BaseCodesTest with the edit and add rights,
// two HR departments, code lists 1 and 3, four employees (E002 has left; E003 has a quote in
// his name; E004 still holds indirect materials, E001 holds some of quantity 0 only) and E001
// registered as an equipment operator.
#pragma once
#include "BaseCodesFixture.h"
#include "platform/db/DataSet.h"
#include "shared/TGlobalParams.h"

namespace tarn::test {

class HRTest : public BaseCodesTest {
protected:
    void SetUp() override
    {
        BaseCodesTest::SetUp();
        if (IsSkipped())
            return;
        dm->GlobalParams().SetCanAdd(true);
        c().exec(QStringLiteral("INSERT INTO HR_dept (ID, CODE, NAME) VALUES (1, 'D01', '生产部'), (2, 'D02', '品质部')"));
        c().exec(QStringLiteral("INSERT INTO HR_TypeInfo (typeID, CODE, COMMENTS) VALUES (1, '本科', '大学本科'), "
                                "(1, '大专', NULL), (3, 'A班', '白班')"));
        c().exec(QStringLiteral("INSERT INTO HR_Personal (ID, CODE, NAME, Job_state, Dept) VALUES "
                                "(1, 'E001', '张三', '1', 'D01'), (2, 'E002', '李四', '2', 'D01'), "
                                "(3, 'E003', 'O''Neil', '1', 'D02'), (4, 'E004', '张小三', '1', 'D02')"));
        c().exec(QStringLiteral("INSERT INTO ID_PUBLISH (TABLENAME, KEY_ID) VALUES ('HR_Personal', 4)"));
        c().exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT_OPERATOR (id, DEPT_ID, CODE, NAME) VALUES (1, 8, 'E001', '张三')"));
        c().exec(QStringLiteral("INSERT INTO person_item_contents (id, ITEM_CODE, QUANTITY, QUANTITY_CUR, empID) VALUES "
                                "(1, 'G1', 5, 0, 1), (2, 'G1', 5, 3, 4)"));
    }
    // The codes of a column of a data set, joined by ','.
    static QString Codes(const db::DataSet& rows, const char* column = "CODE")
    {
        QStringList codes;
        for (int r = 0; r < rows.rowCount(); ++r)
            codes << rows.value(r, QString::fromLatin1(column)).toString();
        return codes.join(QLatin1Char(','));
    }
    QString employees(const QString& where = QStringLiteral("1 = 1"))
    {
        QStringList codes;
        db::Query q = c().query(QStringLiteral("SELECT CODE FROM HR_Personal WHERE ") + where + QStringLiteral(" ORDER BY CODE"));
        while (q.next())
            codes << q.value(0).toString();
        return codes.join(QLatin1Char(','));
    }
};

} // namespace tarn::test
