/*
 * Imports employees from a sheet in separate steps: ReadRows copies the cells, Validate refuses
 * bad input, Plan turns the rows into values ready to insert, Write stores them in one transaction
 * and Report shows what went wrong. The order matters, because Plan does not repeat the tests for
 * blanks and duplicates that Validate makes. Employees whose number is already stored are skipped,
 * not updated. Write shows no message itself but puts the outcome in its result for Report.
 */
#include "basedata/personnel/THrLoadIn.h"
#include "basedata/MasterRows.h"
#include "basedata/SharedNames.h"
#include "basedata/imports/BulkInsert.h"
#include "basedata/imports/SheetColumns.h"
#include "basedata/personnel/THRPersonData.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "platform/sheet/Sheet.h"
#include "shared/FieldSizes.h"
#include "shared/KeyBlockReservation.h"
#include "shared/SetupRuns.h"
#include "shared/TdmUpdata.h"

namespace tarn::basedata {

namespace {

// The columns written when not blank, with the column each goes to (A and B are always).
const std::pair<SheetColumn, const char*> HrOptionalColumns[] = {
    {D, "native_place"}, {E, "ID_card"}, {F, "finish_school"}, {G, "finish_science"}, {H, "TELEPHONE"}};

} // namespace

THrLoadIn::THrLoadIn(TdmUpdata& dm) : dm_(dm) {}

std::vector<THrImportRow> THrLoadIn::ReadRows(const sheet::Sheet& sheet, int lastRow)
{
    std::vector<THrImportRow> rows;
    // Rows are counted from 1 as in the sheet, while sheet.text counts from 0, so r = 2 reads
    // index 1 and the first row is left out. A lastRow below 2 gives an empty list.
    for (int r = 2; r <= lastRow; ++r) {
        THrImportRow row;
        row.sheetRow = r;
        for (int c = A; c <= H; ++c)
            row.cells[size_t(c)] = sheet.text(r - 1, c).trimmed();
        rows.push_back(std::move(row));
    }
    return rows;
}

QSet<QString> THrLoadIn::KnownCodes(const std::vector<THrImportRow>& rows)
{
    QSet<QString> wanted;
    for (const THrImportRow& row : rows)
        wanted.insert(row.cells[A]);
    QSet<QString> known;
    if (wanted.isEmpty())
        return known;
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT CODE FROM HR_Personal WHERE CODE IS NOT NULL"));
    // One query reads all stored numbers and the filter runs in memory, instead of a query per
    // sheet row. The comparison is exact, so "a1" and "A1" are different numbers here.
    while (q.next()) {
        const QString code = q.value(0).toString();
        if (wanted.contains(code))
            known.insert(code);
    }
    return known;
}

bool THrLoadIn::Validate(const std::vector<THrImportRow>& rows)
{
    // Shows the text and returns false, so each failed test can leave Validate in one statement;
    // only the first problem found is reported.
    const auto refuse = [this](const QString& text) {
        dm_.Op().showMessage(text, TdmUpdata::ProgramTitle());
        return false;
    };
    const QSet<QString> known = KnownCodes(rows);
    QSet<QString> brought;
    for (const THrImportRow& row : rows) {
        const auto& cell = row.cells;
        if (cell[A].isEmpty())
            return refuse(QStringLiteral("员工工号不能为空"));
        if (cell[B].isEmpty())
            return refuse(QStringLiteral("名称不能为空"));
        if (HasQuote(cell[B]))
            return refuse(dm_.GetMsg(QStringLiteral("frmItem_LoadIn"), QStringLiteral("MSG07")));
        if (HasQuote(cell[C]))
            return refuse(QStringLiteral("性别中含有引号,请去掉后再试"));
        if (HasQuote(cell[D]))
            return refuse(QStringLiteral("籍贯中含有引号,请去掉后再试"));
        if (HasQuote(cell[E]))
            return refuse(QStringLiteral("身份证号中含有引号,请去掉后再试"));
        if (HasQuote(cell[F]) || HasQuote(cell[G]) || HasQuote(cell[H]))
            return refuse(QStringLiteral("学校、科系或办公电话中含有引号,请去掉后再试"));
        // This test comes before the duplicate test on purpose: a stored number may appear twice
        // in the sheet, since both rows are skipped, while a new number appearing twice is
        // refused. The checks for blanks and quotes above apply to stored numbers too.
        if (known.contains(cell[A]))
            continue; // skipped by the import pass
        if (brought.contains(cell[A]))
            return refuse(dm_.GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG02")) + cell[A]);
        brought.insert(cell[A]);
    }
    return true;
}

std::optional<THrImportPlan> THrLoadIn::Plan(const std::vector<THrImportRow>& rows)
{
    const QString table = QString::fromLatin1(THRPersonData::Table);
    THrImportPlan plan;
    // The order here must match the values built for each row below, because they are paired by
    // position only.
    plan.columns = QStringList{QStringLiteral("ID"), QStringLiteral("CODE"), QStringLiteral("NAME"),
                               QStringLiteral("Job_state"), QStringLiteral("SEX_TYPE")};
    for (const auto& [column, field] : HrOptionalColumns)
        plan.columns << QString::fromLatin1(field);
    for (const THrImportRow& row : rows) {
        const auto& cell = row.cells;
        // A blank cell stays null, and so does a sex other than 1 or 0.
        const auto orNull = [](const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); };
        const bool sex = cell[C] == QLatin1String("1") || cell[C] == QLatin1String("0");
        // These four values stand for CODE, NAME, Job_state and SEX_TYPE, and the five optional
        // ones follow. That makes 9 values for 10 columns, because the ID in front is known only
        // once Write has reserved the keys.
        QVariantList values{cell[A], cell[B], QStringLiteral("1"), sex ? QVariant(cell[C]) : QVariant()};
        QList<QPair<QString, QVariant>> texts{{plan.columns[1], cell[A]}, {plan.columns[2], cell[B]}};
        for (const auto& [column, field] : HrOptionalColumns) {
            values << orNull(cell[size_t(column)]);
            texts.append({QString::fromLatin1(field), cell[size_t(column)]});
        }
        // One text that is too long gives up the whole plan, so a sheet is never imported in part
        // for that reason.
        if (!CheckFieldSizes(dm_, table, texts, THRPersonData::CaptionOf))
            return std::nullopt;
        plan.rows.push_back({row.sheetRow, cell[A], values});
    }
    // The log entry is only prepared here; Write runs it on its own connection, inside the
    // transaction of the rows.
    plan.log = LogOperationLater(dm_, 10005, QStringLiteral("导入人力资源员工信息"));
    return plan;
}

THrImportResult THrLoadIn::Write(db::Connection& conn, const THrImportPlan& plan, ui::RunContext* ctx)
{
    const QString table = QString::fromLatin1(THRPersonData::Table);
    THrImportResult result;
    RunStep(ctx, 0, qint64(plan.rows.size()));
    try {
        db::Transaction tx(conn);
        // The numbers stored, read once: a row whose number is there is skipped.
        QSet<QString> codes;
        if (!plan.rows.empty()) {
            // The numbers are read again inside the transaction because employees may have been
            // added since Validate looked; those rows are now skipped as well.
            db::Query q = conn.query(QStringLiteral("SELECT CODE FROM HR_Personal WHERE CODE IS NOT NULL"));
            while (q.next())
                codes.insert(q.value(0).toString());
        }
        std::vector<const THrImportPlan::Row*> added;
        for (const THrImportPlan::Row& row : plan.rows)
            if (!codes.contains(row.code))
                added.push_back(&row);
        if (!added.empty()) {
            // Reserves one block for all new rows and returns its first key: with 501 and three
            // rows, the employees get 501, 502 and 503.
            int key = ReserveKeyBlock(conn, table, QStringLiteral("id"), int(added.size()));
            if (key <= 0) {
                result.noKeys = true;
                return result; // the transaction rolls back
            }
            BulkInsert insert(conn, table, plan.columns);
            // Progress now counts against the rows really added, which can be fewer than the total
            // announced at the start.
            insert.onWritten([&](qint64 written) { RunStep(ctx, written, qint64(added.size())); });
            for (const THrImportPlan::Row* row : added)
                insert.add(QVariantList{key++} + row->values);
            // Rows still held in the buffer must reach the database before the log is written and
            // the transaction commits.
            insert.flush();
            if (plan.log)
                plan.log(conn);
        }
        // With no new employee the commit still runs, but no keys are reserved and no log is
        // written.
        tx.commit();
        // Set after the commit, so a failed import does not report rows that were rolled back.
        result.added = int(added.size());
    } catch (const db::DbError& e) {
        result.error = e.message();
    }
    return result;
}

bool THrLoadIn::Report(const THrImportResult& result)
{
    // Missing keys come back without an error text, so they need their own flag and message; an
    // import that added nothing still counts as a success.
    if (result.noKeys) {
        dm_.ShowMsg(QStringLiteral("dmUpdata"), QStringLiteral("err009"));
        return false;
    }
    if (!result.error.isEmpty()) {
        ShowWriteFailed(dm_, QString::fromLatin1(THRPersonData::Table), result.error);
        return false;
    }
    return true;
}

} // namespace tarn::basedata
