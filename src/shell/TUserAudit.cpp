/*
 * Reads the login sessions, logged operations and stock movements for the audit and purges old log
 * rows, all over the connection that the shared data module's Data_01() returns. Two short lists
 * are loaded straight into data sets, while the sessions and both searches hand a query, its bound
 * values and a row-number key to paged models. The chain runs from an operator's ID to the
 * sessions, and from a session's ID to its operations. Export titles read the sessions model, so
 * LoadSessions has to come before a row number is passed in. The two searches stand alone and
 * leave the previous result in place when their input is blank.
 */
#include "shell/TUserAudit.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "platform/ui/BoundConditions.h"
#include "platform/ui/PagedQueryModel.h"
#include "shared/TdmUpdata.h"

namespace tarn {

namespace {

const QString AuditSection = QStringLiteral("frmUserAudit");
const QString TimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
// The key of the paged lists: their rows numbered in the list's order.
const QString AuditRowKey = QStringLiteral("AUDIT_ROW");

} // namespace

// The module is kept by reference and must outlive this object. Paged models get their connection
// here, the plain data sets only at each load.
TUserAudit::TUserAudit(TdmUpdata& dm)
    : dm_(dm),
      operators_(std::make_unique<db::DataSet>()),
      sessions_(std::make_unique<ui::PagedQueryModel>(dm.Data_01())),
      operations_(std::make_unique<db::DataSet>()),
      found_(std::make_unique<ui::PagedQueryModel>(dm.Data_01())),
      moves_(std::make_unique<ui::PagedQueryModel>(dm.Data_01()))
{
}

// Defaulted here rather than in the header, where DataSet and PagedQueryModel are only forward
// declared and unique_ptr could not delete them.
TUserAudit::~TUserAudit() = default;

QString TUserAudit::Msg(const QString& key) const
{
    return dm_.GetMsg(AuditSection, key);
}

void TUserAudit::LoadOperators()
{
    // A null LAST_UPDATE_DATE counts as never logged in and drops the operator; ID settles the
    // order of equal dates.
    operators_->load(dm_.Data_01(),
                     QStringLiteral("SELECT ID AS USER_ID, CODE, NAME AS USER_NAME, LAST_UPDATE_DATE FROM Detail "
                                    "WHERE LAST_UPDATE_DATE IS NOT NULL ORDER BY LAST_UPDATE_DATE DESC, ID"));
}

void TUserAudit::LoadSessions(int userId)
{
    // The ID after START_TIME makes the numbering unambiguous, so sessions started at the same
    // moment keep their row numbers from one page read to the next.
    sessions_->setQuery(QStringLiteral("SELECT l.*, ROW_NUMBER() OVER (ORDER BY l.START_TIME DESC, l.ID DESC) AS %1 "
                                       "FROM LoginLog l WHERE l.USER_ID = ?")
                            .arg(AuditRowKey),
                        {userId}, AuditRowKey);
}

void TUserAudit::LoadOperations(int loginId)
{
    // DISTINCT folds entries that agree in all four columns, so an operation logged twice at the
    // same time shows once.
    operations_->load(dm_.Data_01(),
                      QStringLiteral("SELECT DISTINCT COMMENT, OP_TIME, USER_ID, LoginID FROM LoginLogDetail "
                                     "WHERE LoginID = ? ORDER BY OP_TIME"),
                      {loginId});
}

QString TUserAudit::ExportTitle(const QString& userName, const QString& computerName, const QDateTime& start,
                                const QDateTime& end) const
{
    QString title = Msg(QStringLiteral("MSG01")) + userName + Msg(QStringLiteral("MSG02")) + computerName
                    + Msg(QStringLiteral("MSG03"));
    // An invalid time leaves out its label as well, so a session without an end stops after the
    // start time.
    if (start.isValid())
        title += Msg(QStringLiteral("MSG04")) + start.toString(TimeFormat);
    if (end.isValid())
        title += Msg(QStringLiteral("MSG05")) + end.toString(TimeFormat);
    return title;
}

QString TUserAudit::SessionExportTitle(const QString& userName, int sessionRow) const
{
    // Without a valid row, such as -1 for no selection, the title still carries the user name,
    // with an empty computer name and no times.
    if (sessionRow < 0 || sessionRow >= sessions_->rowCount())
        return ExportTitle(userName, {}, {}, {});
    const QVariant start = sessions_->value(sessionRow, QStringLiteral("START_TIME"));
    const QVariant end = sessions_->value(sessionRow, QStringLiteral("END_TIME"));
    // A null column becomes an invalid QDateTime, which is how ExportTitle recognises a missing
    // time.
    return ExportTitle(userName, sessions_->value(sessionRow, QStringLiteral("COMPUTER_NAME")).toString(),
                       start.isNull() ? QDateTime() : db::ToDateTime(start),
                       end.isNull() ? QDateTime() : db::ToDateTime(end));
}

bool TUserAudit::Purge(int months)
{
    Operator& op = dm_.Op();
    if (!op.confirm(Msg(QStringLiteral("MSG06")), TdmUpdata::ProgramTitle()))
        return false;
    if (months < MinRetentionMonths) {
        dm_.ShowMsg(AuditSection, QStringLiteral("MSG07"));
        return false;
    }
    db::Connection& conn = dm_.Data_01();
    try {
        // The database clock decides, not the client's. For 6 months the cutoff lies 6 x 30 = 180
        // days back, not six calendar months; the qint64 factor keeps the product in 64 bits.
        const QDateTime cutoff = conn.serverNow().addDays(-qint64(DaysPerMonth) * months);
        db::Transaction tx(conn);
        conn.exec(QStringLiteral("DELETE FROM LoginLogDetail WHERE OP_TIME < ?"), {cutoff});
        conn.exec(QStringLiteral("DELETE FROM LoginLog WHERE START_TIME < ?"), {cutoff});
        // Logged before the commit, so a DbError raised here also skips the commit and ends in the
        // error message below.
        dm_.LogOperation(21001, Msg(QStringLiteral("MSG10")) + QString::number(months) + Msg(QStringLiteral("MSG11")));
        tx.commit();
    } catch (const db::DbError& e) {
        op.showError(Msg(QStringLiteral("MSG12")) + e.message(), TdmUpdata::ProgramTitle());
        return false;
    }
    op.showMessage(Msg(QStringLiteral("MSG08")) + QString::number(months) + Msg(QStringLiteral("MSG09")),
                   TdmUpdata::ProgramTitle());
    return true;
}

bool TUserAudit::FindOperations(const QString& key)
{
    const QString text = key.trimmed();
    if (text.isEmpty()) {
        dm_.Op().showMessage(QStringLiteral("请输入物料编码"), TdmUpdata::ProgramTitle());
        return false;
    }
    // Rows alike in every column may take each other's number: they show the same.
    found_->setQuery(QStringLiteral("SELECT a.USER_NAME, a.START_TIME, a.END_TIME, a.COMPUTER_NAME, b.*, "
                                    "ROW_NUMBER() OVER (ORDER BY b.OP_TIME DESC, b.LoginID, b.USER_ID, b.COMMENT) AS %1 "
                                    "FROM LoginLog a, LoginLogDetail b WHERE a.ID = b.LoginID "
                                    "AND LOWER(b.COMMENT) LIKE ? ESCAPE '!'")
                         .arg(AuditRowKey),
                     {ui::LikeContains(text.toLower())}, AuditRowKey);
    // True means the search was started, even when no row matches.
    return true;
}

bool TUserAudit::FindStockMoves(const QString& itemCode, const QString& location)
{
    const QString item = itemCode.trimmed();
    const QString loc = location.trimmed();
    if (item.isEmpty() && loc.isEmpty()) {
        dm_.Op().showMessage(QStringLiteral("物料编码与库位不能同时为空！"), TdmUpdata::ProgramTitle());
        return false;
    }
    // Type 'I' shows its quantity only in IN_curCanUse and type 'O' only in Qty_LotCanUse: a
    // quantity of 40 on an 'I' row gives 0 and 40. Other types show it in both. The join condition
    // already opens the WHERE clause, so the filters below can simply append AND.
    QString sql = QStringLiteral(
        "SELECT b.ITEM_CODE, b.CREATION_DATE, b.WAREHOUSE_AREA_LOCATION_CODE, a.Transaction_type, a.OPERATE_TYPE, "
        "b.Trans_QUANTITY, "
        "CASE a.Transaction_type WHEN 'I' THEN 0 ELSE b.Qty_LotCanUse END AS Qty_LotCanUse, "
        "CASE a.Transaction_type WHEN 'O' THEN 0 ELSE b.Qty_LotCanUse END AS IN_curCanUse, "
        "a.OPERATE_DOC_NAME, a.OPERATE_DOC_CODE, a.INV_DOC_CODE, b.id, b.doc_ID, "
        "ROW_NUMBER() OVER (ORDER BY b.WAREHOUSE_AREA_LOCATION_CODE, b.CREATION_DATE, b.id) AS %1 "
        "FROM inv_material_transactions_main a, inv_material_transactions_Detail b WHERE a.ID = b.doc_ID")
                      .arg(AuditRowKey);
    // Values must be added in the order of their placeholders, item first and then location,
    // because they are bound by position.
    QVariantList values;
    if (!item.isEmpty()) {
        sql += QStringLiteral(" AND b.ITEM_CODE = ?");
        values << item;
    }
    if (!loc.isEmpty()) {
        sql += QStringLiteral(" AND b.WAREHOUSE_AREA_LOCATION_CODE = ?");
        values << loc;
    }
    moves_->setQuery(sql, values, AuditRowKey);
    return true;
}

} // namespace tarn
