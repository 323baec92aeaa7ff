// A fresh database with one table of numbered rows for the widget kit's data tests:
// kit_rows (ID, CODE 'C' + number, NAME, QTY, GRP with ties and NULLs, MADE).
#pragma once
#include "TestDb.h"
#include <QString>

namespace tarn::test {

class GridKitTest : public DbTest {
protected:
    // Rows 1..n: CODE 'C<i>', NAME '名称<i>', QTY = (i % 10) / 2, GRP = i % 7 (NULL for every
    // fifth row), MADE = 2024-01-01 00:00:00.
    void MakeRows(int n)
    {
        conn->exec(QStringLiteral("CREATE TABLE kit_rows (ID INTEGER PRIMARY KEY, CODE VARCHAR(20), NAME VARCHAR(50), "
                                  "QTY DOUBLE PRECISION, GRP INTEGER, MADE TIMESTAMP)"));
        conn->exec(QStringLiteral(
                       "INSERT INTO kit_rows (ID, CODE, NAME, QTY, GRP, MADE) "
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                       "SELECT i, 'C' || CAST(i AS VARCHAR(20)), '名称' || CAST(i AS VARCHAR(20)), "
                       "CAST(i % 10 AS DOUBLE PRECISION) / 2, CASE WHEN i % 5 = 0 THEN NULL ELSE i % 7 END, "
                       "? FROM n"),
                   {n, QDateTime(QDate(2024, 1, 1), QTime(0, 0))});
    }
    // The sum of QTY over rows 1..n as MakeRows fills it.
    static double QtySum(int n)
    {
        double sum = 0;
        for (int i = 1; i <= n; ++i)
            sum += (i % 10) / 2.0;
        return sum;
    }
};

} // namespace tarn::test
