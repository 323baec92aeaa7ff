/*
 * Builds the query for inspected readings and loads its rows as subgroups for the control charts.
 * SpcListSql writes the joins, limits and filters once; the two public SQL methods differ only in
 * the figure columns they pass in. Each placeholder is added together with its bound value, so the
 * text and the value list must keep the same order. Load runs the plain list and takes the limits
 * from the first row.
 */
#include "SpcReadings.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include <QDateTime>
#include <QStringList>
#include <QVariant>

namespace tarn::quality {

namespace {

// The smallest, mean and largest of the samples a row of a measured characteristic has taken,
// from the samples themselves: a row whose writer left XminVal, XmaxVal or Xsum empty still
// shows its figures. A counted characteristic's samples are pass/fail codes (1, 2): no figures.
QString SpcSampleFigures(db::Kind kind)
{
    QStringList low, high, sum;
    for (int i = 1; i <= 25; ++i) {
        const QString taken = QStringLiteral("CASE WHEN c.chkNum >= %1 THEN c.X%1 END").arg(i);
        low << QStringLiteral("COALESCE(%1, 1e308)").arg(taken);
        high << QStringLiteral("COALESCE(%1, -1e308)").arg(taken);
        sum << QStringLiteral("COALESCE(%1, 0)").arg(taken);
    }
    const bool pg = kind == db::Kind::PostgreSQL;
    // NULLIF turns the extreme back into NULL when no taken sample holds a value. The chkNum > 0
    // test also guards the division, and the trailing comma lets the text stand directly before
    // c.*.
    return QStringLiteral("CASE WHEN c.chkNum > 0 AND k.TYPE = 1 THEN NULLIF(%1(%2), 1e308) END AS chkMin, "
                          "CASE WHEN c.chkNum > 0 AND k.TYPE = 1 THEN NULLIF(%3(%4), -1e308) END AS chkMax, "
                          "CASE WHEN c.chkNum > 0 AND k.TYPE = 1 THEN (%5) / c.chkNum END AS chkaverage, ")
        .arg(pg ? QStringLiteral("LEAST") : QStringLiteral("MIN"), low.join(QStringLiteral(", ")),
             pg ? QStringLiteral("GREATEST") : QStringLiteral("MAX"), high.join(QStringLiteral(", ")), sum.join(QStringLiteral(" + ")));
}

// Reports strictly inside the window ('?' its two bounds) by their stored time: a time an older
// version kept as a text (SQLite) lies in no window.
QString ReportedWithin(const db::Dialect& dialect)
{
    return db::StoredDayMeets(dialect, QStringLiteral("b.CREATION_DATE"), QStringLiteral("> ? AND b.CREATION_DATE < ?"));
}

QString SpcListSql(const db::Dialect& dialect, const SpcFilter& f, QVariantList& values, const QString& figures)
{
    // The LEFT JOINs keep readings whose characteristic has no row; their limits come out as 0. A
    // lower limit below zero is raised to 0: a standard of 10 with a left tolerance of 12 gives
    // stdMin 0, not -2. Alias k is there for the TYPE test in the figure columns.
    QString sql = QStringLiteral(
        "SELECT a.INV_ITEM_ID, a.INV_ITEN_CODE, a.INV_ITEM_NAME, a.TechCODE, a.TechNAME, a.Equip_CODE, a.Equip_NAME, a.WIP_CODE, "
        "b.OperatorManCode, b.OperatorManName, b.checkManName, b.AudiType, b.AuditMan, b.AuditTime, b.QltAdtType, b.QltAdtMan, "
        "b.QltAdtTime, b.CREATION_DATE, s.special_CODE AS chkSpeCode, s.DESCRIPTION AS chkSpeComment, s.STD_VALUE AS stdValue, "
        "COALESCE(s.STD_VALUE, 0) + COALESCE(s.RIGHT_VALUE, 0) AS stdMax, "
        "CASE WHEN COALESCE(s.STD_VALUE, 0) - COALESCE(s.LEFT_VALUE, 0) < 0 THEN 0 "
        "ELSE COALESCE(s.STD_VALUE, 0) - COALESCE(s.LEFT_VALUE, 0) END AS stdMin, "
        "%1c.* "
        "FROM WIP_TECH_OPOR a JOIN WIP_TECH_OPOR_Detail b ON b.TECH_OPOR_ID = a.id "
        "JOIN WipLineTechChkValues c ON c.OPOR_Detail_ID = b.id "
        "LEFT JOIN BOM_PDT_items_Technics_special s ON s.id = c.Tech_spec_ID "
        "LEFT JOIN BAS_Check_special k ON k.CODE = s.special_CODE "
        "WHERE b.NdTechCheck = 'Y' AND b.HaveChecked = 'Y' AND %2")
                      .arg(figures, ReportedWithin(dialect));
    // Replaces whatever the caller's list held, and comes first because the window's two
    // placeholders are the first in the text. For one day, the 3rd to the 3rd, the bounds are
    // midnight of the 3rd and midnight of the 4th.
    values = {QDateTime(f.from, QTime(0, 0)), QDateTime(f.to.addDays(1), QTime(0, 0))};
    // The column names are literals from this table; what the user picked is only ever bound. The
    // references point into f, which outlives the loop.
    const struct {
        const char* column;
        const QString& value;
    } pickers[] = {{"a.INV_ITEN_CODE", f.itemCode}, {"a.TechCODE", f.techCode}, {"a.Equip_CODE", f.equipCode},
                   {"b.OperatorManCode", f.operatorCode}};
    for (const auto& p : pickers)
        if (!p.value.trimmed().isEmpty()) {
            sql += QStringLiteral(" AND %1 = ?").arg(QString::fromLatin1(p.column));
            values << p.value.trimmed();
        }
    // A specId of 0 or less leaves the characteristic open, so rows of several may be listed.
    if (f.specId > 0) {
        sql += QStringLiteral(" AND c.Tech_spec_ID = ?");
        values << f.specId;
    }
    // The row id settles equal report times, giving the charts a repeatable point order.
    return sql + QStringLiteral(" ORDER BY b.CREATION_DATE, c.id");
}

} // namespace

QString SpcReadings::ListSql(const db::Dialect& dialect, const SpcFilter& f, QVariantList& values)
{
    return SpcListSql(dialect, f, values, {});
}

QString SpcReadings::ListWithFiguresSql(const db::Dialect& dialect, const SpcFilter& f, QVariantList& values)
{
    return SpcListSql(dialect, f, values, SpcSampleFigures(dialect.kind()));
}

SpcSelection SpcReadings::Load(db::Connection& c, const SpcFilter& f)
{
    SpcSelection s;
    QVariantList values;
    const QString sql = ListSql(c.dialect(), f, values);
    db::Query q = c.query(sql, values);
    bool first = true;
    while (q.next()) {
        // Only X1 to X25 exist, so a stored count outside 0 to 25 is bounded before column names
        // are made from it. A count of 0 gives an empty subgroup, which SpcCompute passes over.
        const int taken = qBound(0, q.value(QStringLiteral("chkNum")).toInt(), 25);
        SpcSubgroup g;
        for (int i = 1; i <= taken; ++i)
            g.push_back(q.value(QStringLiteral("X%1").arg(i)).toDouble());
        s.rows.push_back(g);
        // Limits, design value and required count are those of the first row alone; they describe
        // the whole selection only when the filter names one characteristic.
        if (first) {
            first = false;
            s.askChkNum = q.value(QStringLiteral("askChkNum")).toInt();
            s.usl = q.value(QStringLiteral("stdMax")).toDouble();
            s.lsl = q.value(QStringLiteral("stdMin")).toDouble();
            s.design = q.value(QStringLiteral("stdValue")).toDouble();
            // The list doesn't select k.TYPE, so it is looked up here by code; NULL becomes -1.
            const QVariant type = c.scalar(QStringLiteral("SELECT TYPE FROM BAS_Check_special WHERE CODE = ?"),
                                           {q.value(QStringLiteral("chkSpeCode"))});
            s.type = type.isNull() ? -1 : type.toInt();
        }
    }
    return s;
}

} // namespace tarn::quality
