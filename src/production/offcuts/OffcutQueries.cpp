/*
 * Builds and runs the read-only queries on work orders' leftover rows and on offcut yield. The
 * Select methods return SQL text and fill the caller's values in the order of the question marks;
 * the matching load methods run that text through OffcutLoadOrdered, while the row methods load by
 * a parent id. The ordered statements carry their order as a row number named rn, so a caller can
 * page or sort on that one column without knowing the real sort fields.
 */
#include "production/offcuts/OffcutQueries.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "shared/TdmUpdata.h"

namespace tarn::production {

namespace {

// Only one of three fixed names can come back, so a field name from the caller never enters the
// SQL text itself. The match ignores case: wip_code gives WIP_CODE, and an unknown or empty field
// falls to the code column.
QString RemainQueryField(const QString& field)
{
    for (const char* f : {"INV_ITEM_NAME", "WIP_CODE"})
        if (field.compare(QLatin1String(f), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(f);
    return QStringLiteral("INV_ITEN_CODE");
}

// Empty SQL means there is nothing to search for: the data set comes back unloaded and no
// statement is sent.
db::DataSet OffcutLoadOrdered(TdmUpdata& dm, const QString& sql, const QVariantList& values)
{
    db::DataSet d;
    if (!sql.isEmpty())
        d.load(dm.Data_01(), sql + QStringLiteral(" ORDER BY rn"), values);
    return d;
}

} // namespace

OffcutQueries::OffcutQueries(TdmUpdata& dm) : dm_(dm)
{
}

QString OffcutQueries::RemainOrderSelect(const QString& field, const QString& text, const QDateTime& from, const QDateTime& to,
                                         QVariantList& values) const
{
    // Cleared before the blank check, so a caller reusing its list gets no old values beside the
    // empty SQL.
    values.clear();
    if (text.trimmed().isEmpty())
        return {};
    const QString column = RemainQueryField(field);
    // The period comes first here because its marks stand before the text search in the statement;
    // the two yield selects start with the code instead.
    values = {from, to, text.trimmed()};
    // The IN test lists an order once however many leftover rows it has, where a join would repeat
    // it. ID settles the order of equal WIP_CODE values.
    return QStringLiteral("SELECT ROW_NUMBER() OVER (ORDER BY w.WIP_CODE, w.ID) AS rn, w.* FROM WIP_Main w WHERE w.ID IN (SELECT WIP_ID "
                          "FROM WIP_Remaining_Items_ALL) AND w.Periods_Time >= ? AND w.Periods_Time <= ? AND %1 > 0")
        .arg(dm_.Data_01().dialect().textPosition(QStringLiteral("w.") + column, QStringLiteral("?")));
}

db::DataSet OffcutQueries::RemainOrders(const QString& field, const QString& text, const QDateTime& from, const QDateTime& to) const
{
    QVariantList values;
    const QString sql = RemainOrderSelect(field, text, from, to, values);
    return OffcutLoadOrdered(dm_, sql, values);
}

db::DataSet OffcutQueries::RemainItems(int wipId) const
{
    db::DataSet d;
    d.load(dm_.Data_01(), QStringLiteral("SELECT * FROM WIP_Remaining_Items_ALL WHERE WIP_ID = ? ORDER BY INV_ITEM_CODE, id"), {wipId});
    return d;
}

QString OffcutQueries::YieldOrderSelect(const QString& code, const QDateTime& from, const QDateTime& to, QVariantList& values) const
{
    values = {code.trimmed(), from, to};
    return QStringLiteral("SELECT ROW_NUMBER() OVER (ORDER BY POR_RECEIVE_Time, ID) AS rn, WIP_Main.* FROM WIP_Main WHERE RemderAsk > 0 "
                          "AND %1 > 0 AND POR_RECEIVE_Time >= ? AND POR_RECEIVE_Time <= ? AND CUR_State IN ('7', '8')")
        .arg(dm_.Data_01().dialect().textPosition(QStringLiteral("INV_ITEN_CODE"), QStringLiteral("?")));
}

db::DataSet OffcutQueries::YieldOrders(const QString& code, const QDateTime& from, const QDateTime& to) const
{
    QVariantList values;
    const QString sql = YieldOrderSelect(code, from, to, values);
    return OffcutLoadOrdered(dm_, sql, values);
}

db::DataSet OffcutQueries::YieldLines(int wipId) const
{
    db::DataSet d;
    d.load(dm_.Data_01(), QStringLiteral("SELECT * FROM WIP_LINES WHERE MAIN_ID = ? ORDER BY TECH_SN_NUM, id"), {wipId});
    return d;
}

db::DataSet OffcutQueries::YieldRecords(int lineId) const
{
    db::DataSet d;
    d.load(dm_.Data_01(), QStringLiteral("SELECT * FROM WIP_TECH_OPOR_Detail WHERE WIP_LINE_ID = ? ORDER BY id"), {lineId});
    return d;
}

QString OffcutQueries::OperatorYieldSelect(const QString& code, const QString& name, const QDateTime& from, const QDateTime& to,
                                           QVariantList& values) const
{
    // Shortfall and percentage are worked out per completion record: RemderAsk 8 and RemderAct 6
    // give shortNum 2 and Sper 25.00. Collecting more than the target, such as 10 against 8, makes
    // both negative: -2 and -25.00.
    const db::Dialect& dialect = dm_.Data_01().dialect();
    // The percentage only where there is a target: the condition below keeps the others out,
    // the CASE keeps the division safe whatever the plan does first.
    QString sql = QStringLiteral(
        "SELECT ROW_NUMBER() OVER (ORDER BY a.POR_RECEIVE_Time, d.id) AS rn, a.RemainderCode, a.RemainderUnit, b.INV_ITEN_CODE, "
        "b.INV_ITEM_NAME, b.QTY_HAVE_SCHDULED, d.*, (d.RemderAsk - d.RemderAct) AS shortNum, CASE WHEN d.RemderAsk > 0 THEN "
        "CAST(ROUND(CAST((d.RemderAsk - d.RemderAct) / d.RemderAsk * 100 AS NUMERIC), 2) AS DOUBLE PRECISION) END AS Sper "
        "FROM WIP_Main a JOIN WIP_LINES b ON a.ID = b.MAIN_ID JOIN WIP_TECH_OPOR_Detail d ON d.WIP_LINE_ID = b.id WHERE "
        "a.CUR_State IN ('7', '8') AND d.RemderAsk > 0 AND %1 > 0 AND a.POR_RECEIVE_Time >= ? AND a.POR_RECEIVE_Time <= ?")
                      .arg(dialect.textPosition(QStringLiteral("b.INV_ITEN_CODE"), QStringLiteral("?")));
    values = {code.trimmed(), from, to};
    // The operator condition goes at the end of the text and its value at the end of the list,
    // which keeps marks and values in step. A blank name adds neither, so operators are not
    // filtered.
    if (!name.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND %1 > 0").arg(dialect.textPosition(QStringLiteral("d.OperatorManName"), QStringLiteral("?")));
        values << name.trimmed();
    }
    return sql;
}

db::DataSet OffcutQueries::OperatorYield(const QString& code, const QString& name, const QDateTime& from, const QDateTime& to) const
{
    QVariantList values;
    const QString sql = OperatorYieldSelect(code, name, from, to, values);
    return OffcutLoadOrdered(dm_, sql, values);
}

} // namespace tarn::production
