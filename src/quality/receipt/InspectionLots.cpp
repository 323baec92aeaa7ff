/*
 * Builds the queries for lots that failed receiving inspection and records how each was dealt
 * with, as rework or as blankout. The kind given at construction picks the table, quantity column,
 * menu code, print template and editable columns, so one class serves both. OpenLots holds the
 * base statement, and HandledLots and LotRow are made by replacing its state condition in the
 * finished text. Finish is the writing step: it runs Refusal first and then moves a lot from 'NEW'
 * to 'OK'.
 */
#include "quality/receipt/InspectionLots.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/os/Operator.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <cmath>

namespace tarn::quality {

namespace {

// Blankout lots also use this section for the messages both kinds share, such as the quantity
// difference and the missing lot.
const char* const ReworkSection = "frmINVCHKREWK";
const char* const BlankoutSection = "frmInv_chkBlankOut";

// Closer than this the handled quantity counts as the one asked for.
constexpr double LotQuantityTolerance = 0.001;

} // namespace

// Msg reads dm_ while search_ is being initialised, so dm_ must stay declared before search_ in
// the class.
InspectionLots::InspectionLots(TdmUpdata& dm, Kind kind)
    : dm_(dm), kind_(kind), search_{QStringLiteral("d.PlanPrtCode_cst"), Msg(ReworkSection, "MSG10")}
{
}

QString InspectionLots::Msg(const char* section, const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(section), QString::fromLatin1(key));
}

QString InspectionLots::Table() const
{
    return kind_ == Kind::Rework ? QStringLiteral("QltChkInNopass_Rework") : QStringLiteral("QltChkInNopass_Blankout");
}

QString InspectionLots::QuantityColumn() const
{
    return kind_ == Kind::Rework ? QStringLiteral("ReWorkQTY") : QStringLiteral("OutQTY");
}

QString InspectionLots::MenuCode() const
{
    return kind_ == Kind::Rework ? QStringLiteral("INVCHKREWK") : QStringLiteral("INVCHKOUT");
}

QString InspectionLots::Template() const
{
    return kind_ == Kind::Rework ? QStringLiteral("InvDoc_InCHKReWork.rmf") : QStringLiteral("InvDoc_InCHKBLKOut.rmf");
}

// These match the columns Finish writes; the two OpDept columns belong to rework only.
QStringList InspectionLots::EditableColumns() const
{
    if (kind_ == Kind::Rework)
        return {QStringLiteral("Qty_ACT"), QStringLiteral("OpDeptCode"), QStringLiteral("OpDeptName"), QStringLiteral("AcptOp"),
                QStringLiteral("DESCRIPTION")};
    return {QStringLiteral("Qty_ACT"), QStringLiteral("AcptOp"), QStringLiteral("DESCRIPTION")};
}

// The joins are inner, so a lot whose inspection or receipt rows are missing does not appear.
InspectionLots::Statement InspectionLots::OpenLots(const Filter& f) const
{
    Statement s{QStringLiteral("SELECT a.*, c.WAREHOUSE_AREA_LOCATION_CODE, c.locLotCode, d.VENDOR_CODE, d.vendor_name, "
                               "d.PlanPrtCode_cst, d.OPERATE_DOC_CODE FROM %1 a "
                               "JOIN Qlt_Check_inWH b ON a.check_id = b.id "
                               "JOIN inv_material_transactions_Detail c ON b.trans_Line_id = c.id "
                               "JOIN inv_material_transactions_main d ON c.doc_ID = d.id WHERE a.curState = 'NEW'")
                    .arg(Table()),
                {}};
    const db::Dialect& dialect = dm_.Data_01().dialect();
    // Appends a condition and its bound value together, keeping placeholders and values in step.
    // Blank text adds neither, so an empty filter returns every open lot.
    auto contains = [&](const QString& column, const QString& text) {
        if (text.trimmed().isEmpty())
            return;
        s.sql += QStringLiteral(" AND %1 > 0").arg(dialect.textPosition(column, QStringLiteral("?")));
        s.values << text.trimmed();
    };
    if (kind_ == Kind::Rework) {
        contains(QStringLiteral("d.VENDOR_CODE"), f.vendorCode);
        contains(QStringLiteral("c.ITEM_CODE"), f.itemCode);
    }
    contains(search_.column, f.text);
    return s;
}

InspectionLots::Statement InspectionLots::HandledLots(const Filter& f, const QDateTime& from, const QDateTime& to) const
{
    Statement s = OpenLots(f);
    // The search text must match the literal in OpenLots exactly; if the two drift apart nothing
    // is replaced, and the bound values no longer fit the placeholders. A NULL state counts as
    // handled.
    s.sql.replace(QStringLiteral("a.curState = 'NEW'"),
                  QStringLiteral("COALESCE(a.curState, '') <> 'NEW' AND a.CREATION_DATE >= ? AND a.CREATION_DATE <= ?"));
    // The date placeholders stand before the filter conditions, so their values go in front.
    // Prepending to and then from leaves the order from, to, filters.
    s.values.prepend(to);
    s.values.prepend(from);
    return s;
}

InspectionLots::Statement InspectionLots::LotRow(int lotId) const
{
    // With an empty filter no other condition is added, so the ID is the only bound value and the
    // row is found in any state.
    Statement s = OpenLots({});
    s.sql.replace(QStringLiteral("a.curState = 'NEW'"), QStringLiteral("a.ID = ?"));
    s.values = {lotId};
    return s;
}

QDate InspectionLots::DefaultFrom() const
{
    const QDate today = dm_.TodayDateOnly();
    return QDate(today.year(), today.month(), 1);
}

QDate InspectionLots::DefaultTo() const
{
    // The day after today, so that a limit taken at its midnight still covers all of today.
    return dm_.TodayDateOnly().addDays(1);
}

// Matches the field name in any letter case; an unknown field falls back to the column the
// constructor starts with.
InspectionLots::SearchColumn InspectionLots::ColumnForTitle(const QString& field) const
{
    const QString f = field.toLower();
    if (f == QLatin1String("vendor_code"))
        return {QStringLiteral("d.VENDOR_CODE"), Msg(ReworkSection, "MSG07")};
    if (f == QLatin1String("vendor_name"))
        return {QStringLiteral("d.vendor_name"), Msg(ReworkSection, "MSG08")};
    if (f == QLatin1String("operate_doc_code"))
        return {QStringLiteral("d.OPERATE_DOC_CODE"), Msg(ReworkSection, "MSG09")};
    if (f == QLatin1String("item_code"))
        return {QStringLiteral("a.ITEM_CODE"), Msg("frmMrp_Plan", "MSG38")};
    if (f == QLatin1String("item_name"))
        return {QStringLiteral("a.ITEM_NAME"), Msg("frmInv_In_Po", "MSG26")};
    return {QStringLiteral("d.PlanPrtCode_cst"), Msg(ReworkSection, "MSG10")};
}

QString InspectionLots::Refusal(const Handling& h) const
{
    // The extra 1e-9 absorbs floating-point noise at the limit: 5 against 5.001 still counts as
    // equal, while 5 against 5.002 needs a note.
    const bool differs = std::fabs(h.quantity - h.actual) > LotQuantityTolerance + 1e-9;
    if (differs && h.note.trimmed().isEmpty())
        return Msg(ReworkSection, "MSG02");
    if (kind_ == Kind::Blankout) {
        if (h.takenBy.trimmed().isEmpty())
            return Msg(BlankoutSection, "MSG01");
        // Blankout needs a note even when the quantities agree.
        if (h.note.trimmed().isEmpty())
            return Msg(BlankoutSection, "MSG02");
        return {};
    }
    // Picked up by someone other than the deliverer: who and why.
    if (h.pickupCode.trimmed() != h.vendorCode.trimmed()) {
        if (h.pickupName.trimmed().isEmpty())
            return Msg(ReworkSection, "MSG03");
        if (h.note.trimmed().isEmpty())
            return Msg(ReworkSection, "MSG04");
    }
    if (h.takenBy.trimmed().isEmpty())
        return Msg(ReworkSection, "MSG05");
    return {};
}

bool InspectionLots::Finish(int lotId, const Handling& h)
{
    if (lotId <= 0) {
        dm_.Op().showMessage(Msg(ReworkSection, "MSG01"), TdmUpdata::ProgramTitle());
        return false;
    }
    const QString refusal = Refusal(h);
    if (!refusal.isEmpty()) {
        dm_.Op().showMessage(refusal, TdmUpdata::ProgramTitle());
        return false;
    }
    // Only rework sets the pickup columns. Their values must follow h.actual, because the fragment
    // sits right after Qty_ACT: rework binds eight values, blankout six.
    QString pickup;
    QVariantList values{h.actual};
    if (kind_ == Kind::Rework) {
        pickup = QStringLiteral("OpDeptCode = ?, OpDeptName = ?, ");
        values << h.pickupCode << h.pickupName;
    }
    values << h.takenBy << h.note << dm_.Today() << dm_.GlobalParams().GetUserID() << lotId;
    // The state test in the WHERE clause keeps a lot that is already finished from being
    // overwritten; the result is then false, with no message shown here.
    return dm_.Data_01().exec(QStringLiteral("UPDATE %1 SET Qty_ACT = ?, %2AcptOp = ?, DESCRIPTION = ?, curState = 'OK', "
                                             "LAST_UPDATE_DATE = ?, LAST_UPDATED_BY = ? WHERE ID = ? AND curState = 'NEW'")
                                  .arg(Table(), pickup),
                              values)
           == 1;
}

} // namespace tarn::quality
