/*
 * Lists, edits and resolves the reports waiting on one desk. Submit moves a report from UNPASS to
 * UP, Accept and ScrapAll move it from UP to PASS, and ReworkAll moves it to PASS from the state
 * of its own desk. Each of these updates repeats the expected state in its WHERE clause, so the
 * number of rows changed tells whether the report was still there. Only after a successful update
 * are the totals or work lists recalculated through dm_.
 */
#include "NonconformingReports.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/os/FiniteNumber.h"
#include "platform/os/Operator.h"
#include "shared/FormKit.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QDateTime>
#include <QVariant>

namespace tarn::quality {

namespace {
// These are stored as given; each other editable column goes through the number check in
// writeValue. A new text column must be added here, or its text is refused as not being a number.
const QStringList ResolutionTextFields{QStringLiteral("QualityFineComment"), QStringLiteral("checkManName"),
                                       QStringLiteral("checkComment")};
} // namespace

// This list also decides which columns writeValue accepts. The manager gets the last seven names,
// the staff those and the four before them.
QStringList NonconformingReports::EditableFields() const
{
    QStringList fields;
    if (desk_ == Desk::Staff)
        fields << QStringLiteral("ActFinishQty") << QStringLiteral("QTY_CHECK_PASSED") << QStringLiteral("QTY_CONCESSION")
               << QStringLiteral("ReclaimNum");
    fields << QStringLiteral("QtyChkErr") << QStringLiteral("ScrapNum") << QStringLiteral("QYT_ErrOther") << QStringLiteral("QualityFine");
    return fields + ResolutionTextFields;
}

QString NonconformingReports::Message(const char* key) const
{
    return dm_.GetMsg(QStringLiteral("frmQTECHCTRL"), QString::fromLatin1(key));
}

// Appends exactly one value, the state, so the caller must put the condition after the
// placeholders whose values are already in the list. The extra staff conditions are literals and
// bind nothing.
QString NonconformingReports::OnDesk(const QString& alias, QVariantList& values) const
{
    values << State();
    QString sql = QStringLiteral("%1.Pass_RESULT = ?").arg(alias);
    if (desk_ == Desk::Staff)
        sql += QStringLiteral(" AND %1.NdTechCheck = 'Y' AND %1.HaveChecked = 'Y'").arg(alias);
    return sql;
}

void NonconformingReports::writeValue(db::Connection& conn, const QVariant& key, const QString& field, const QVariant& value)
{
    // The column name is pasted into the statement, so it is taken from the list of editable
    // columns and not from the caller's text. Case does not matter in the comparison.
    QString column;
    for (const QString& f : EditableFields())
        if (f.compare(field, Qt::CaseInsensitive) == 0)
            column = f;
    if (column.isEmpty() || !CanEdit())
        throw db::DbError(Message("MSG03"));
    QVariant stored = value;
    if (!ResolutionTextFields.contains(column)) {
        bool number = true;
        // A blank skips the parser and leaves number true, so it is stored as 0, while "abc" or -1
        // is refused.
        const double v = value.isNull() || value.toString().trimmed().isEmpty() ? 0.0 : os::ReadFiniteNumber(value, &number);
        if (!number || v < 0)
            throw db::DbError(Message("MSG01"));
        stored = v;
    }
    // Only while the report waits on this desk: one resolved meanwhile is left as it is.
    QVariantList values{stored, key};
    // OnDesk adds the state behind the new value and the key, matching the three placeholders in
    // order. The table's own name serves as the alias.
    const QString sql = QStringLiteral("UPDATE WIP_TECH_OPOR_Detail SET %1 = ? WHERE id = ? AND ").arg(column)
                        + OnDesk(QStringLiteral("WIP_TECH_OPOR_Detail"), values);
    if (conn.exec(sql, values) == 0)
        throw db::DbError(Message("MSG02"));
}

int NonconformingReports::writeAll(db::Connection&, const ui::ListSelection&, const QString&, const QVariant&)
{
    return 0;
}

QString NonconformingReports::ListSql(const QString& search, QVariantList& values) const
{
    QString sql = QStringLiteral(
        "SELECT b.*, a.INV_ITEN_CODE, a.INV_ITEM_NAME, a.MAP_NO, a.WIP_CODE, a.TechCODE, a.TechNAME, a.Equip_CODE, a.Equip_NAME, "
        "a.QTY_PLAN, a.QTY_ACTUAL_Schedule FROM WIP_TECH_OPOR_Detail b JOIN WIP_TECH_OPOR a ON a.id = b.TECH_OPOR_ID "
        "WHERE ");
    values.clear();
    // The desk condition stands before the search in the text, so its value must also be bound
    // before the two search patterns.
    sql += OnDesk(QStringLiteral("b"), values);
    if (!search.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND (a.INV_ITEN_CODE LIKE ? OR a.INV_ITEM_NAME LIKE ?)");
        const QString like = QLatin1Char('%') + search.trimmed() + QLatin1Char('%');
        values << like << like;
    }
    // The form's refresh cuts the statement at its last " ORDER BY", so the ordering has to stay
    // at the end and free of placeholders.
    return sql + QStringLiteral(" ORDER BY a.INV_ITEN_CODE, b.id");
}

NonconformingReports::NonconformingReports(TdmUpdata& dm, Desk desk)
    : dm_(dm), desk_(desk), canEdit_(LoadedRights(dm).canEdit)
{
}

bool NonconformingReports::CanEdit() const
{
    return canEdit_;
}

// An id that no longer exists gives zeros for both numbers.
NonconformingReports::Line NonconformingReports::LineOf(int reportId)
{
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT TECH_OPOR_ID, WIP_LINE_ID FROM WIP_TECH_OPOR_Detail WHERE id = ?"), {reportId});
    Line l;
    if (q.next())
        l = {q.value(0).toInt(), q.value(1).toInt()};
    return l;
}

namespace {
// The decision columns of a desk and who decided, when (the workstation's clock).
QString ResolutionDecisionSet(NonconformingReports::Desk desk)
{
    // Binds code, user and time, in that order, ahead of the caller's own values. Each desk has
    // its own three columns, so a manager's decision leaves the record of the staff's submission
    // intact.
    return desk == NonconformingReports::Desk::Staff ? QStringLiteral("AudiType = ?, AuditMan = ?, AuditTime = ?")
                                                     : QStringLiteral("QltAdtType = ?, QltAdtMan = ?, QltAdtTime = ?");
}
} // namespace

NonconformingReports::Outcome NonconformingReports::ReworkAll(int reportId)
{
    if (!CanEdit())
        return Outcome::Refused;
    if (!dm_.Op().confirm(QStringLiteral("合格及让步数量都将修改为返工，确定要全部返工吗？"), TdmUpdata::ProgramTitle()))
        return Outcome::Declined;
    // With 2 in rework, 5 passed and 1 conceded, ReclaimNum becomes 8 and the other two 0. It is
    // assigned before they are cleared, so the sum also holds on a database that applies
    // assignments from left to right. COALESCE keeps one null quantity from turning the whole sum
    // null.
    const int n = dm_.Data_01().exec(
        QStringLiteral("UPDATE WIP_TECH_OPOR_Detail SET ReclaimNum = COALESCE(ReclaimNum, 0) + COALESCE(QTY_CHECK_PASSED, 0) + "
                       "COALESCE(QTY_CONCESSION, 0), QTY_CHECK_PASSED = 0, QTY_CONCESSION = 0, Pass_RESULT = 'PASS', %1 "
                       "WHERE id = ? AND Pass_RESULT = ?")
            .arg(ResolutionDecisionSet(desk_)),
        {QStringLiteral("REDO"), dm_.GlobalParams().GetUserName(), QDateTime::currentDateTime(), reportId, State()});
    if (n == 0)
        return Outcome::Gone;
    const Line l = LineOf(reportId);
    dm_.SumOperationReports(l.opor, l.line);
    return Outcome::Done;
}

NonconformingReports::Outcome NonconformingReports::Submit(int reportId)
{
    if (!CanEdit() || desk_ != Desk::Staff)
        return Outcome::Refused;
    const int n = dm_.Data_01().exec(
        QStringLiteral("UPDATE WIP_TECH_OPOR_Detail SET Pass_RESULT = 'UP', %1 WHERE id = ? AND Pass_RESULT = 'UNPASS'")
            .arg(ResolutionDecisionSet(desk_)),
        {QStringLiteral("UP"), dm_.GlobalParams().GetUserName(), QDateTime::currentDateTime(), reportId});
    if (n == 0)
        return Outcome::Gone;
    // The report now waits on the manager's desk, so that work list is counted again at once.
    dm_.RecountWorkNum(QStringLiteral("QTECHCTRLA"));
    return Outcome::Done;
}

// The quantities stay as they were entered; only the state and the manager's decision columns
// change.
NonconformingReports::Outcome NonconformingReports::Accept(int reportId)
{
    if (!CanEdit() || desk_ != Desk::Manager)
        return Outcome::Refused;
    const int n = dm_.Data_01().exec(
        QStringLiteral("UPDATE WIP_TECH_OPOR_Detail SET Pass_RESULT = 'PASS', %1 WHERE id = ? AND Pass_RESULT = 'UP'").arg(ResolutionDecisionSet(desk_)),
        {QStringLiteral("PASS"), dm_.GlobalParams().GetUserName(), QDateTime::currentDateTime(), reportId});
    if (n == 0)
        return Outcome::Gone;
    dm_.RecalcWipLineDone(LineOf(reportId).line);
    return Outcome::Done;
}

// For 10 processed, scraps of 6, 3 and 1 leave a difference of 0 and pass; 6, 3 and 0 leave 1 and
// are refused. The tolerance of 0.0001 absorbs rounding in fractional quantities.
NonconformingReports::Outcome NonconformingReports::ScrapAll(int reportId)
{
    static const QString rule = QStringLiteral("报废则“工废+料废+其它等于实际加工数量”");
    if (!CanEdit() || desk_ != Desk::Manager)
        return Outcome::Refused;
    if (!dm_.Op().confirm(rule + QStringLiteral("，确定要全部报废吗？"), TdmUpdata::ProgramTitle()))
        return Outcome::Declined;
    // The balance is checked by the statement itself, on the row as it stands.
    const int n = dm_.Data_01().exec(
        QStringLiteral("UPDATE WIP_TECH_OPOR_Detail SET QTY_CHECK_PASSED = 0, QTY_CONCESSION = 0, ReclaimNum = 0, Pass_RESULT = 'PASS', "
                       "%1 WHERE id = ? AND Pass_RESULT = 'UP' AND ABS(COALESCE(ActFinishQty, 0) - COALESCE(QtyChkErr, 0) - "
                       "COALESCE(ScrapNum, 0) - COALESCE(QYT_ErrOther, 0)) <= 0.0001")
            .arg(ResolutionDecisionSet(desk_)),
        {QStringLiteral("SCRAP"), dm_.GlobalParams().GetUserName(), QDateTime::currentDateTime(), reportId});
    // No row changed can mean two things: the report has left the state, or the scraps do not add
    // up. The second query tells them apart, and only the latter shows the rule to the operator.
    if (n == 0) {
        const bool waiting = dm_.Data_01()
                                 .scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_TECH_OPOR_Detail WHERE id = ? AND Pass_RESULT = 'UP'"),
                                         {reportId})
                                 .toInt() > 0;
        if (!waiting)
            return Outcome::Gone;
        dm_.Op().showMessage(rule, TdmUpdata::ProgramTitle());
        return Outcome::Refused;
    }
    const Line l = LineOf(reportId);
    dm_.SumOperationReports(l.opor, l.line);
    return Outcome::Done;
}

// Submit has already recounted the manager's list, so closing the staff desk recounts only its
// own.
void NonconformingReports::Recount()
{
    dm_.RecountWorkNum(QStringLiteral("QTECHCTRL"));
    if (desk_ == Desk::Manager)
        dm_.RecountWorkNum(QStringLiteral("QTECHCTRLA"));
}

} // namespace tarn::quality
