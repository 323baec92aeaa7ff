/*
 * Brings processing demands from a sheet into MRP_WIP_NEW_Requisition in passes that share one
 * list of rows. ReadRows keeps quantity and date as raw cells, and Check and Write both convert
 * them through CellNumber and CellDate, so the two passes read a cell alike. Write does not test
 * the conversions again, so Check has to pass on the same rows first. The sheet row number travels
 * from ReadRows into the results, which lets WriteResultCopy put each outcome beside its source
 * row.
 */
#include "planning/capacity/TMrpLoadInData.h"
#include "basedata/imports/BulkInsert.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/FiniteNumber.h"
#include "platform/sheet/ExcelDate.h"
#include "platform/sheet/Sheet.h"
#include "platform/sheet/WorkbookWriter.h"
#include "shared/KeyBlockReservation.h"
#include "shared/TdmUpdata.h"
#include <QFileInfo>
#include <cmath>

namespace tarn::planning {

TMrpLoadInData::TMrpLoadInData(TdmUpdata& dm) : dm_(dm) {}

QString TMrpLoadInData::Text(const char* key, const char* shipped) const
{
    const QString text = dm_.GetMsg(QStringLiteral("frmMrpLoadIn"), QString::fromLatin1(key));
    return text.isEmpty() ? QString::fromUtf8(shipped) : text;
}

std::vector<LoadInRow> TMrpLoadInData::ReadRows(const sheet::Sheet& sheet, int lastRow)
{
    std::vector<LoadInRow> rows;
    // Sheet indexes count from 0 and workbook rows from 1, so row 2 is read at index 1; columns 0,
    // 3 and 4 are A, D and E.
    for (int r = 2; r <= lastRow; ++r)
        rows.push_back({r, sheet.text(r - 1, 0).trimmed(), sheet.cell(r - 1, 3), sheet.cell(r - 1, 4)});
    return rows;
}

QDateTime TMrpLoadInData::CellDate(const QVariant& cell)
{
    if (cell.metaType().id() == QMetaType::QDateTime)
        return cell.toDateTime();
    if (cell.metaType().id() == QMetaType::QDate)
        return QDateTime(cell.toDate(), QTime(0, 0));
    // Numbers are caught before the text branch, since toString would turn a serial into digits
    // and hand them to ParseDate.
    if (cell.metaType().id() == QMetaType::Double || cell.metaType().id() == QMetaType::Int) {
        const std::optional<QDateTime> at = sheet::FromExcelSerial(cell.toDouble());
        return at ? *at : QDateTime();
    }
    const QDate d = TdmUpdata::ParseDate(cell.toString().trimmed());
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

// The value is assigned even when the reading fails, so callers must go by the returned flag.
bool TMrpLoadInData::CellNumber(const QVariant& cell, double& value)
{
    bool ok = false;
    if (cell.metaType().id() == QMetaType::Double || cell.metaType().id() == QMetaType::Int)
        value = os::ReadFiniteNumber(cell, &ok);
    else
        value = os::ReadFiniteNumber(cell.toString(), &ok);
    return ok;
}

QString TMrpLoadInData::Check(db::Connection& conn, const std::vector<LoadInRow>& rows, const QDate& tomorrow)
{
    // The bound is midnight, so with a session date of 10 May a cell of 11 May 00:00 passes and
    // one of 10 May 23:59 does not.
    const QDateTime earliest(tomorrow, QTime(0, 0));
    for (const LoadInRow& row : rows) {
        if (row.code.isEmpty())
            return Text("MSG01", "物料编码不能为空");
        if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_items WHERE CODE = ?"), {row.code}).toInt() == 0)
            return Text("MSG02", "物料编码") + row.code + QLatin1Char(' ') + Text("MSG03", "不存在!");
        double qty = 0;
        // CellNumber has to run first, because it fills the quantity that the second test
        // compares.
        if (!CellNumber(row.qty, qty) || qty <= 0)
            return row.code + Text("MSG04", "的加工数量不正确！");
        const QDateTime at = CellDate(row.date);
        if (!at.isValid() || at < earliest)
            return row.code + Text("MSG05", "的待加工日期不正确");
    }
    return {};
}

// Accepted rows are gathered first and inserted afterwards, so that one key block of exactly the
// needed size can be reserved.
std::vector<LoadInResult> TMrpLoadInData::Write(db::Connection& conn, const std::vector<LoadInRow>& rows,
                                                const QString& mainType, bool replace, ui::RunContext* ctx)
{
    std::vector<LoadInResult> results;
    struct Made { int item; QString code, name, spec, map; double qty; QDateTime at; };
    std::vector<Made> made;
    db::Transaction tx(conn);
    // The delete shares the transaction with the inserts. When no row is accepted it is still
    // committed, leaving the table empty.
    if (replace)
        conn.exec(QStringLiteral("DELETE FROM MRP_WIP_NEW_Requisition"));
    const qint64 total = qint64(rows.size());
    for (qint64 i = 0; i < total; ++i) {
        basedata::RunStep(ctx, i, total);
        const LoadInRow& row = rows[size_t(i)];
        // Ends the import instead of skipping the row: with codes in rows 2, 3 and 5 but none in
        // row 4, row 5 gets neither a demand nor a result.
        if (row.code.isEmpty())
            break;
        db::Query q = conn.query(QStringLiteral("SELECT ID, CODE, NAME, SPECIFICATION, MAP_NO, ITEM_SOURCE_TYPE, BOM_ID "
                                                "FROM inv_items WHERE CODE = ? ORDER BY ID LIMIT 1"),
                                 {row.code});
        // An item missing at this point aborts the whole import, unlike the two refusals below,
        // which only mark their row.
        if (!q.next())
            throw db::DbError(Text("MSG02", "物料编码") + row.code + QLatin1Char(' ') + Text("MSG03", "不存在!"));
        QString text;
        // The source type is tested first, so an item failing both tests is reported as 非制造件.
        if (q.text(QStringLiteral("ITEM_SOURCE_TYPE")) != QLatin1String("WIP")) {
            text = Text("MSG06", "非制造件");
        } else if (q.integer(QStringLiteral("BOM_ID")) <= 0) {
            text = Text("MSG07", "未设置分解标准");
        } else {
            double qty = 0;
            CellNumber(row.qty, qty);
            made.push_back({q.integer(QStringLiteral("ID")), q.text(QStringLiteral("CODE")), q.text(QStringLiteral("NAME")),
                            q.text(QStringLiteral("SPECIFICATION")), q.text(QStringLiteral("MAP_NO")), qty,
                            CellDate(row.date)});
            text = Text("MSG08", "已导入");
        }
        results.push_back({row.sheetRow, row.code, text});
    }
    if (!made.empty()) {
        // The inserts count up from the returned key: three demands starting at 101 take 101, 102
        // and 103.
        int key = ReserveKeyBlock(conn, QStringLiteral("MRP_WIP_NEW_Requisition"), QStringLiteral("id"), int(made.size()));
        if (key <= 0)
            throw db::DbError(QStringLiteral("no keys of MRP_WIP_NEW_Requisition"));
        // Read once, so all demands of one import carry the same update time.
        const QVariant now = dm_.SessionNow();
        for (const Made& m : made)
            conn.exec(QStringLiteral("INSERT INTO MRP_WIP_NEW_Requisition (ID, MAIN_TYPE, INV_ITEM_ID, INV_ITEN_CODE, "
                                     "INV_ITEM_NAME, SPECIFICATION, MAP_NO, POR, PLAN_POR, Periods_Date, Periods_Time, "
                                     "PLAN_DATE, UPDATE_TO_NEXT, LAST_UPDATE_DATE) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'N', ?)"),
                      {key++, mainType, m.item, m.code, m.name, m.spec, m.map, m.qty, m.qty, m.at, m.at, m.at, now});
    }
    // The last chance to cancel: every row is written, none committed.
    basedata::RunStep(ctx, total, total);
    tx.commit();
    return results;
}

QString TMrpLoadInData::WriteResultCopy(const QString& sourcePath, const sheet::Sheet& sheet,
                                        const std::vector<LoadInResult>& results, QString* error)
{
    const QFileInfo info(sourcePath);
    // Only the last suffix is dropped: plan.v2.xlsx becomes plan.v2_结果.xlsx.
    const QString path = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("_结果.xlsx");
    sheet::WorkbookWriter book;
    if (!book.open(path)) {
        if (error)
            *error = book.errorString();
        return {};
    }
    book.addSheet(sheet.name());
    // Column F is copied for the heading row alone, so texts from an earlier import do not survive
    // beside rows that get no result this time.
    for (int r = 0; r < sheet.rowCount(); ++r)
        for (int c = 0; c < sheet.columnCount(); ++c)
            if (c != 5 || r == 0)
                book.writeValue(r, c, sheet.cell(r, c));
    for (const LoadInResult& res : results)
        book.writeString(res.sheetRow - 1, 5, res.text);
    // A failed close counts as a failed copy, so the path is returned only after the workbook has
    // been closed successfully.
    if (!book.close()) {
        if (error)
            *error = book.errorString();
        return {};
    }
    return path;
}

} // namespace tarn::planning
