/*
 * Builds the SQL text and bound values for three kinds of inspection list, for the readings under
 * a row and for a printed receipt. A clicked grid column is first mapped to a fixed search choice,
 * and that choice's column goes into the statement as text while what the user typed is bound.
 * Each list starts from a select ending in an open WHERE clause, to which further AND conditions
 * are appended. Values must be added in the order of their question marks. Only the report rows
 * are loaded here; the other functions just return statements for the caller to run.
 */
#include "quality/inspectionqry/CheckQueries.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"

namespace tarn::quality {

namespace {

// Returns the listed choice, not the clicked name, so the column that reaches the SQL has the
// list's own spelling. An empty or unlisted name gives `otherwise`.
CheckSearch SearchAmong(const QString& clicked, const QList<CheckSearch>& choices, const CheckSearch& otherwise)
{
    for (const CheckSearch& c : choices)
        if (clicked.compare(c.column, Qt::CaseInsensitive) == 0)
            return c;
    return otherwise;
}

// " AND <column> holds ?" with the trimmed text bound, when there is a text; the column is
// one of the program's own.
void AddContains(db::Connection& conn, CheckStatement& s, const QString& column, const QString& text)
{
    // Blank text adds neither a condition nor a value, which keeps question marks and values equal
    // in number.
    if (text.trimmed().isEmpty())
        return;
    // A column name cannot be bound, so it is written into the text after CheckIdentifier. A
    // position above 0 means the text occurs somewhere in the column.
    s.select += QStringLiteral(" AND %1 > 0").arg(conn.dialect().textPosition(db::CheckIdentifier(column), QStringLiteral("?")));
    s.values << text.trimmed();
}

// Midnight at the start of the day, used for both ends of a half-open period.
QDateTime DayStart(const QDate& day)
{
    return QDateTime(day, QTime(0, 0));
}

} // namespace

// An empty name gives the item code, which is how the page gets its first search column.
CheckSearch ReceiptSearchOf(const QString& clicked)
{
    return SearchAmong(clicked,
                       {{QStringLiteral("DOC_CODE_CHECK"), QStringLiteral("frmQlt_CheckQry"), QStringLiteral("MSG15"), {}},
                        {QStringLiteral("DOC_CODE_SEND"), QStringLiteral("frmQlt_CheckQry"), QStringLiteral("MSG16"), {}},
                        {QStringLiteral("INV_ITEM_NAME"), QStringLiteral("frmInv_In_Po"), QStringLiteral("MSG26"), {}},
                        {QStringLiteral("MAP_NO"), QStringLiteral("frmQlt_CheckQry"), QStringLiteral("MSG17"), {}},
                        {QStringLiteral("MRP_PLAN_CODE"), QStringLiteral("frmQlt_CheckQry"), QStringLiteral("MSG13"), {}}},
                       {QStringLiteral("INV_ITEM_CODE"), QStringLiteral("frmMrp_Plan"), QStringLiteral("MSG38"), {}});
}

CheckSearch FirstArticleSearchOf(const QString& clicked)
{
    return SearchAmong(clicked,
                       {{QStringLiteral("WIP_CODE"), QStringLiteral("frmQlt_CheckQry"), QStringLiteral("MSG13"), {}},
                        {QStringLiteral("CHECK_MAN"), QStringLiteral("frmQlt_CheckQry"), QStringLiteral("MSG14"), {}},
                        {QStringLiteral("MAP_NO"), QStringLiteral("frmQlt_inWH_Check"), QStringLiteral("MSG17"), {}},
                        {QStringLiteral("INV_ITEM_NAME"), QStringLiteral("frmInv_In_Po"), QStringLiteral("MSG26"), {}},
                        {QStringLiteral("TechCODE"), QStringLiteral("frmtv_DeptEquip"), QStringLiteral("MSG05"), {}},
                        {QStringLiteral("TechNAME"), QStringLiteral("frmPlan_MoQry"), QStringLiteral("MSG12"), {}}},
                       {QStringLiteral("INV_ITEM_CODE"), QStringLiteral("frmMrp_Plan"), QStringLiteral("MSG38"), {}});
}

// Entries with an empty section carry their label as text instead of a message key. Titles not
// listed here, the item code among them, fall back to TechCODE; the item code has its own argument
// in CompletionChecks.
CheckSearch CompletionSearchOf(const QString& clicked)
{
    return SearchAmong(clicked,
                       {{QStringLiteral("INV_ITEM_NAME"), QStringLiteral("frmInv_out_Wip"), QStringLiteral("MSG24"), {}},
                        {QStringLiteral("TechNAME"), {}, {}, QStringLiteral("工序名称:")},
                        {QStringLiteral("OperatorManCode"), {}, {}, QStringLiteral("操作人编码:")},
                        {QStringLiteral("OperatorManName"), {}, {}, QStringLiteral("操作人名称:")}},
                       {QStringLiteral("TechCODE"), {}, {}, QStringLiteral("工艺编码：")});
}

CheckStatement ReceiptChecks(db::Connection& conn, const QDate& from, const QDate& to, const QString& vendor,
                             const QString& column, const QString& text)
{
    // For 1 to 3 March the bounds are 1 March 00:00 and 4 March 00:00, the latter excluded, so all
    // of 3 March counts. COALESCE keeps one NULL quantity from making acceptQty NULL: 100 sent, 5
    // reworked, 3 scrapped and 2 lost give 90. NUM_degrade is not subtracted.
    CheckStatement s{QStringLiteral("SELECT q.*, COALESCE(q.NUM_SEND, 0) - COALESCE(q.NUM_ReWork, 0) - COALESCE(q.NUM_blank_out, 0) - "
                                    "COALESCE(q.NUM_bad_Incheck, 0) AS acceptQty FROM Qlt_Check_inWH q "
                                    "WHERE q.CHECK_TIME >= ? AND q.CHECK_TIME < ?"),
                     {DayStart(from), DayStart(to.addDays(1))}};
    AddContains(conn, s, QStringLiteral("VENDOR_CODE"), vendor);
    AddContains(conn, s, ReceiptSearchOf(column).column, text);
    return s;
}

CheckStatement FirstArticleChecks(db::Connection& conn, const QDate& from, const QDate& to, const QString& column,
                                  const QString& text)
{
    // ID is selected because it is the key bound to the readings statement. The period is
    // half-open, as in ReceiptChecks, but on the creation date.
    CheckStatement s{QStringLiteral("SELECT ID, INV_ITEM_CODE, INV_ITEM_NAME, MAP_NO, WIP_CODE, TECH_SN_NUM, TechCODE, TechNAME, "
                                    "OPERATOR, CREATION_DATE, CHECK_RESULT, CHECK_MAN, COMMENT, CHECK_TYPE FROM Qlt_Check_First "
                                    "WHERE CREATION_DATE >= ? AND CREATION_DATE < ?"),
                     {DayStart(from), DayStart(to.addDays(1))}};
    AddContains(conn, s, FirstArticleSearchOf(column).column, text);
    return s;
}

CheckStatement CompletionChecks(db::Connection& conn, const QDateTime& from, const QDateTime& to, bool allReports,
                                const QString& itemCode, const QString& column, const QString& text)
{
    // The join is wrapped as r so that the appended conditions can name columns of either table
    // without an alias. CREATION_DATE comes from the detail table, since the list taken from a
    // does not name it. Both ends of the period are included here.
    CheckStatement s{QStringLiteral("SELECT * FROM (SELECT a.name, a.code, a.INV_ITEM_ID, a.INV_ITEM_NAME, a.INV_ITEN_CODE, "
                                    "a.wip_id, a.MAP_NO, a.WIP_CODE, a.TechCODE, a.TechNAME, a.Equip_CODE, a.Equip_NAME, "
                                    "a.QTY_ACTUAL_Schedule, b.* FROM WIP_TECH_OPOR a JOIN WIP_TECH_OPOR_Detail b "
                                    "ON b.TECH_OPOR_ID = a.ID) r WHERE r.CREATION_DATE >= ? AND r.CREATION_DATE <= ?"),
                     {from, to}};
    // Any flag but 'Y' is an operation without inspection (a cleared routing box stores 'N').
    if (!allReports)
        s.select += QStringLiteral(" AND r.NdTechCheck = 'Y'");
    // INV_ITEN_CODE is the spelling of the inner select and must match it. The 'Y' condition
    // before it binds nothing, so the order of values is the same with or without it.
    AddContains(conn, s, QStringLiteral("INV_ITEN_CODE"), itemCode);
    AddContains(conn, s, CompletionSearchOf(column).column, text);
    return s;
}

QString ReceiptReadings()
{
    return QStringLiteral("SELECT * FROM Qlt_Check_inWH_detail WHERE MAIN_ID = ?");
}

QString FirstArticleReadings()
{
    return QStringLiteral("SELECT * FROM Qlt_Check_First_D WHERE Main_id = ?");
}

// The bound key is the ID of a completion report, that is of a WIP_TECH_OPOR_Detail row.
QString CompletionReadings()
{
    return QStringLiteral("SELECT * FROM Qlt_Check_TechFNCH WHERE Main_id = ?");
}

// The inspection's columns repeat on each reading, so three readings give three rows. The inner
// join gives no row for an inspection without readings, which the print button relies on to
// refuse. The reading's id is renamed so that it does not clash with the inspection's ID.
db::DataSet ReceiptReportRows(db::Connection& conn, int inspectionId)
{
    db::DataSet rows;
    rows.load(conn, QStringLiteral("SELECT a.*, d.id AS READING_ID, d.CODE, d.NAME, d.TYPE, d.UNIT_NAME, d.STD_VALUE, d.LEFT_VALUE, "
                                   "d.RIGHT_VALUE, d.ck_Num, d.PdtNo, d.VALUE1, d.VALUE2, d.VALUE3, d.VALUE4, d.VALUE5, d.VALUE6, "
                                   "d.VALUE7, d.VALUE8, d.CHECK_OK, d.DESCRIPTION FROM Qlt_Check_inWH a "
                                   "JOIN Qlt_Check_inWH_detail d ON d.MAIN_ID = a.ID WHERE a.ID = ? ORDER BY d.id"),
              {inspectionId});
    return rows;
}

} // namespace tarn::quality
