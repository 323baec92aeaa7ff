/*
 * Corrects a single sample of a reading row and brings the figures that depend on it into line
 * within the same transaction. writeValue checks the column, the edit right and the number first,
 * then locks the row, works from the stored samples and updates only if the report still waits on
 * the desk. The edit right, the message texts and the desk condition come from the
 * NonconformingReports object held by reference, which must therefore outlive this one. The order
 * of SampleFields is the sample number, for the lookup and the select alike.
 */
#include "NonconformingReadings.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/FiniteNumber.h"
#include <QVariant>
#include <algorithm>
#include <array>

namespace tarn::quality {

namespace {
// Sizes the column names, the select lists and the array in writeValue together, so each number up
// to it needs its own X column in the table.
constexpr int DeskSampleCount = 25;
} // namespace

QStringList NonconformingReadings::SampleFields()
{
    QStringList fields;
    for (int i = 1; i <= DeskSampleCount; ++i)
        fields << QStringLiteral("X%1").arg(i);
    return fields;
}

// The lower limit is cut off at 0 for display only; the verdict uses the uncut one. With STD_VALUE
// 1 and LEFT_VALUE 3, stdMin shows 0 while XminVal is compared with -2. With no samples counted
// the average stays null instead of dividing by zero.
QString NonconformingReadings::Select()
{
    return QStringLiteral(
               "SELECT v.id, v.Tech_spec_ID, s.special_CODE, s.special_NAME, s.DESCRIPTION, s.STD_VALUE, "
               "CASE WHEN COALESCE(s.STD_VALUE, 0) - COALESCE(s.LEFT_VALUE, 0) < 0 THEN 0 "
               "ELSE COALESCE(s.STD_VALUE, 0) - COALESCE(s.LEFT_VALUE, 0) END AS stdMin, "
               "COALESCE(s.STD_VALUE, 0) + COALESCE(s.RIGHT_VALUE, 0) AS stdMax, v.askChkNum, v.chkNum, "
               "CASE WHEN v.chkNum > 0 THEN v.Xsum / v.chkNum END AS Xavg, v.XmaxVal, v.XminVal, "
               "CASE WHEN v.XmaxVal > s.STD_VALUE + s.RIGHT_VALUE OR v.XminVal < s.STD_VALUE - s.LEFT_VALUE "
               "THEN 'NG' ELSE 'OK' END AS ChkResult, v.%1 FROM WipLineTechChkValues v "
               "LEFT JOIN BOM_PDT_items_Technics_special s ON s.id = v.Tech_spec_ID WHERE v.OPOR_Detail_ID = ?")
        .arg(SampleFields().join(QStringLiteral(", v.")));
}

void NonconformingReadings::writeValue(db::Connection& conn, const QVariant& key, const QString& field, const QVariant& value)
{
    // "x7" is found at index 6 and gives 7; an unknown column gives -1 + 1 = 0 and is refused.
    const int k = static_cast<int>(SampleFields().indexOf(field.toUpper())) + 1;
    if (k == 0 || !desk_.CanEdit())
        throw db::DbError(desk_.Message("MSG03"));
    bool number = !value.isNull() && !value.toString().trimmed().isEmpty();
    const double v = number ? os::ReadFiniteNumber(value, &number) : 0;
    if (!number)
        throw db::DbError(desk_.Message("MSG04"));
    if (v < 0)
        throw db::DbError(desk_.Message("MSG05"));

    // The row locked while its figures are worked out from its samples.
    db::Transaction tx(conn);
    if (conn.scalar(QStringLiteral("SELECT id FROM WipLineTechChkValues WHERE id = ?") + conn.dialect().forUpdate(), {key}).isNull())
        throw db::DbError(desk_.Message("MSG02"));
    // Column 0 is the count, 1 the characteristic's type, and the samples start at 2. MIN keeps
    // the subquery to one value when a code occurs more than once.
    db::Query q = conn.query(QStringLiteral("SELECT v.chkNum, (SELECT MIN(k.TYPE) FROM BAS_Check_special k WHERE k.CODE = s.special_CODE), "
                                            "v.%1 FROM WipLineTechChkValues v LEFT JOIN BOM_PDT_items_Technics_special s "
                                            "ON s.id = v.Tech_spec_ID WHERE v.id = ?")
                                 .arg(SampleFields().join(QStringLiteral(", v."))),
                             {key});
    q.next();
    const int taken = q.value(0).toInt();
    // Counted only when its characteristic says so: a row without one keeps values as typed.
    const bool measured = q.value(1).isNull() || q.value(1).toInt() == 1;
    // Samples are filled without gaps: with 4 taken, X1 to X4 can be corrected and X5 added, but
    // X6 is refused.
    if (k > taken + 1)
        throw db::DbError(desk_.Message("MSG07"));
    if (!measured && v != 1 && v != 2)
        throw db::DbError(desk_.Message("MSG06"));
    std::array<double, DeskSampleCount> x{};
    for (int i = 0; i < DeskSampleCount; ++i)
        x[static_cast<size_t>(i)] = q.value(2 + i).toDouble();
    x[static_cast<size_t>(k - 1)] = v;
    // Adding X5 to 4 samples gives 5; correcting X2 leaves 4. As k is at least 1, the range
    // searched below is never empty.
    const int count = std::max(taken, k);

    // The values follow the order of the placeholders: sample, count, extremes and sum if
    // measured, key, then the desk's state, which OnDesk appends last.
    QVariantList values{v, count};
    QString sets = QStringLiteral("X%1 = ?, chkNum = ?").arg(k);
    if (measured) {
        const auto first = x.begin(), last = x.begin() + count;
        values << *std::max_element(first, last) << *std::min_element(first, last);
        double sum = 0;
        for (auto it = first; it != last; ++it)
            sum += *it;
        values << sum;
        sets += QStringLiteral(", XmaxVal = ?, XminVal = ?, Xsum = ?");
    }
    values << key;
    const QString onDesk = desk_.OnDesk(QStringLiteral("b"), values);
    // Only while the report waits on the desk.
    if (conn.exec(QStringLiteral("UPDATE WipLineTechChkValues SET %1 WHERE id = ? AND EXISTS (SELECT 1 FROM WIP_TECH_OPOR_Detail b "
                                 "WHERE b.id = WipLineTechChkValues.OPOR_Detail_ID AND %2)")
                      .arg(sets, onDesk),
                  values)
        == 0)
        throw db::DbError(desk_.Message("MSG02"));
    tx.commit();
}

int NonconformingReadings::writeAll(db::Connection&, const ui::ListSelection&, const QString&, const QVariant&)
{
    return 0;
}

} // namespace tarn::quality
