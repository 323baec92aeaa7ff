/*
 * Adds customers, vendors or processes from a worksheet to the database in two phases. A Prepare
 * method reads the sheet, checks text lengths and gathers the rows, column names and messages into
 * a plan; a static Write method then needs only that plan and a connection, so it touches no
 * member of the object. The Write methods sort out rows already stored, insert the rest in one
 * transaction and hand back failures from the database as a result. TakeResult copies that result
 * into the object, where the refused codes and the last error are read. ImportCustomerVendor and
 * ImportTechnics run these steps one after another on the calling thread.
 */
#include "basedata/routings/TCostomVendorImport.h"
#include "basedata/imports/BulkInsert.h"
#include "basedata/imports/SheetColumns.h"
#include "basedata/routings/TTechnicsData.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/FiniteNumber.h"
#include "platform/os/Operator.h"
#include "platform/sheet/Sheet.h"
#include "shared/FieldSizes.h"
#include "shared/KeyBlockReservation.h"
#include "shared/SetupRuns.h"
#include "shared/TdmUpdata.h"
#include <QSet>

namespace tarn::basedata {

namespace {

QString Cell(const sheet::Sheet& sheet, int sheetRow, SheetColumn column)
{
    // Callers count rows from 1 as the sheet shows them, while text() counts from 0, so row 2 is
    // read at index 1.
    return sheet.text(sheetRow - 1, column);
}

// A ticked number column: a blank cell or one that is not a number gives 1.
double ImportNumber(const QString& text)
{
    bool ok = false;
    const double value = os::ReadFiniteNumber(text, &ok);
    // Only a failed read falls back to 1; a cell holding 0 stays 0.
    return ok ? value : 1.0;
}

// The texts in upper case as the database makes them (its UPPER), a few hundred per statement.
QStringList UpperAsStored(db::Connection& conn, const QStringList& texts)
{
    // With 1000 texts this makes three statements of 400, 400 and 200 placeholders.
    constexpr qsizetype PerStatement = 400;
    QStringList upper;
    for (qsizetype i = 0; i < texts.size(); i += PerStatement) {
        const QStringList part = texts.mid(i, PerStatement);
        QVariantList values;
        for (const QString& t : part)
            values << t;
        // The statement has one UPPER column per text, so a whole part comes back as a single row
        // and the column index is the position in the part.
        db::Query q = conn.query(
            QStringLiteral("SELECT ") + QStringList(part.size(), QStringLiteral("UPPER(CAST(? AS VARCHAR(255)))")).join(QLatin1Char(',')), values);
        q.next();
        // The order is kept, so upper[i] belongs to texts[i]; WritePartners relies on this when it
        // looks codes up by index.
        for (qsizetype k = 0; k < part.size(); ++k)
            upper << q.value(int(k)).toString();
    }
    return upper;
}

// The rows added written by multi-row statements, with the progress; while a statement is
// written, errorRow is the sheet row of the first row of its block (a failure names it).
template <class Row, class Values>
void InsertSheetRowsByBlock(db::Connection& conn, const QString& table, const QStringList& columns,
                            const std::vector<const Row*>& added, ui::RunContext* ctx, int& errorRow, Values values)
{
    BulkInsert insert(conn, table, columns);
    insert.onWritten([&](qint64 written) { RunStep(ctx, written, qint64(added.size())); });
    for (const Row* row : added) {
        // errorRow refers to a field of the caller's result and is set before the row is added, so
        // it still names the block after an exception has left this function.
        if (insert.written() % insert.rowsPerStatement() == 0)
            errorRow = row->sheetRow;
        insert.add(values(*row));
    }
    // Writes the last, partly filled block; with 250 rows at 100 per statement the final 50 would
    // otherwise be left out.
    insert.flush();
}

} // namespace

TCostomVendorImport::TCostomVendorImport(TdmUpdata& dm) : dm_(dm) {}

QString TCostomVendorImport::RefusedText() const
{
    QString text = dm_.GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG01"));
    for (const QString& code : refused_)
        text += QLatin1Char(',') + code;
    return text;
}

// Sets row and text together. Row 0 with a text is an error of the import as a whole, and row 0
// with an empty text clears the previous error.
void TCostomVendorImport::Fail(int row, const QString& text)
{
    errorRow_ = row;
    error_ = text;
}

std::optional<TCostomVendorImport::PartnerPlan> TCostomVendorImport::PreparePartners(const sheet::Sheet& sheet,
                                                                                    const QString& table, int typeId,
                                                                                    int count,
                                                                                    const PartnerColumns& columns)
{
    refused_.clear();
    Fail(0, {});
    // WritePartners puts the table name into the SQL text itself, since a table cannot be a bound
    // value, so just these two names are let through.
    if (table.compare(QLatin1String("CONSUMER_Detail"), Qt::CaseInsensitive) != 0
        && table.compare(QLatin1String("VENDOR_Detail"), Qt::CaseInsensitive) != 0) {
        Fail(0, QStringLiteral("不能导入到表 ") + table);
        return std::nullopt;
    }
    db::Connection& conn = dm_.Data_01();
    PartnerPlan plan;
    plan.table = table;
    // Fetched now because WritePartners is static and has no dm_ to ask for messages.
    plan.noKeys = dm_.GetMsg(QStringLiteral("dmUpdata"), QStringLiteral("err009"));
    plan.columns = QStringList{QStringLiteral("id"), QStringLiteral("CODE"), QStringLiteral("name"), QStringLiteral("type_ID")};
    // This one list drives the column names here and the cell values in the loop below, which
    // keeps both in the same order.
    const std::pair<bool, std::pair<SheetColumn, const char*>> optional[] = {
        {columns.site, {C, "SITE"}}, {columns.phone, {D, "TELEPHONE"}}, {columns.fax, {E, "FAX"}}};
    for (const auto& [ticked, target] : optional)
        if (ticked)
            plan.columns << QString::fromLatin1(target.second);
    // The text of each row is held to its column before anything is written: a longer one
    // names its row and column and the import writes nothing.
    for (int row = 2; row <= count + 1; ++row) {
        const QString code = Cell(sheet, row, A).trimmed();
        if (code.isEmpty())
            continue;
        // Code and name are trimmed, the optional texts are taken as they stand in the cell. Index
        // 0 of plan.columns is id, which has no text to check.
        QList<QPair<QString, QVariant>> texts{{plan.columns[1], code}, {plan.columns[2], Cell(sheet, row, B).trimmed()}};
        for (const auto& [ticked, target] : optional)
            if (ticked)
                texts.append({QString::fromLatin1(target.second), Cell(sheet, row, target.first)});
        if (const auto tooLong = conn.columnFacts().firstTooLong(table, texts)) {
            Fail(row, TooLongText(dm_, *tooLong));
            return std::nullopt;
        }
        // The values must follow plan.columns without id, so type_ID goes between the name and the
        // optional texts. With site and fax ticked the columns are id, CODE, name, type_ID, SITE,
        // FAX and the values code, name, typeId, C, E.
        QVariantList values{code, texts[1].second, typeId};
        for (qsizetype i = 2; i < texts.size(); ++i)
            values << texts[i].second;
        plan.rows.push_back({row, values});
    }
    return plan;
}

// Database errors are caught and returned in the result; any other exception passes through to the
// caller.
TCostomVendorImport::PartnerResult TCostomVendorImport::WritePartners(db::Connection& conn, const PartnerPlan& plan,
                                                                      ui::RunContext* ctx)
{
    PartnerResult result;
    RunStep(ctx, 0, qint64(plan.rows.size()));
    std::vector<const PartnerPlan::Row*> added;
    try {
        db::Transaction tx(conn);
        // The codes the table has, read once, compared as the partner form compares them (by
        // the database's own upper case); each row added joins them.
        QSet<QString> codes;
        QStringList sheetCodes;
        if (!plan.rows.empty()) {
            db::Query q =
                conn.query(QStringLiteral("SELECT UPPER(CODE) FROM %1 WHERE CODE IS NOT NULL").arg(plan.table));
            while (q.next())
                codes.insert(q.value(0).toString());
            for (const PartnerPlan::Row& row : plan.rows)
                sheetCodes << row.values[0].toString();
        }
        // Both sides of the comparison go through the database's UPPER, so letters that Qt would
        // convert differently cannot make a stored code look new.
        const QStringList compared = UpperAsStored(conn, sheetCodes);
        for (size_t i = 0; i < plan.rows.size(); ++i) {
            const PartnerPlan::Row& row = plan.rows[i];
            // Repeats within the sheet are refused too: after AB1 has been accepted, a later ab1
            // finds it here. The refused list keeps the spelling of the sheet.
            if (codes.contains(compared.at(qsizetype(i)))) {
                result.refused << row.values[0].toString();
                continue;
            }
            codes.insert(compared.at(qsizetype(i)));
            // Points into plan.rows, which stays unchanged for the whole call.
            added.push_back(&row);
        }
        if (!added.empty()) {
            // The block is sized after the refusals, so it covers just the rows to insert; a first
            // key of 501 with three rows gives 501, 502 and 503.
            const int first = ReserveKeyBlock(conn, plan.table, QStringLiteral("id"), int(added.size()));
            if (first <= 0) {
                result.errorRow = added.front()->sheetRow;
                throw db::DbError(plan.noKeys);
            }
            int key = first;
            // key is captured by reference so that it runs on from block to block; id is put in
            // front of the values because it is the first of plan.columns.
            InsertSheetRowsByBlock(conn, plan.table, plan.columns, added, ctx, result.errorRow,
                                   [&key](const PartnerPlan::Row& row) { return QVariantList{key++} + row.values; });
        }
        tx.commit();
        result.added = int(added.size());
        // The insert leaves errorRow at the start of its last block, so it has to be cleared once
        // the commit has succeeded.
        result.errorRow = 0;
    } catch (const db::DbError& e) {
        // The rollback undoes the whole import, so neither a count nor refused codes from the
        // abandoned run are reported.
        result.added = 0;
        result.refused.clear();
        result.error = e.message();
    }
    return result;
}

// Failure is told by the error text alone, so a failing write has to set result.error; a
// TechnicsResult passes as its base, without blankName.
int TCostomVendorImport::TakeResult(const PartnerResult& result)
{
    refused_ = result.refused;
    Fail(result.errorRow, result.error);
    return result.error.isEmpty() ? result.added : -1;
}

int TCostomVendorImport::ImportCustomerVendor(const sheet::Sheet& sheet, const QString& table, int typeId, int count,
                                              const PartnerColumns& columns)
{
    const std::optional<PartnerPlan> plan = PreparePartners(sheet, table, typeId, count, columns);
    if (!plan)
        return -1;
    return TakeResult(WritePartners(dm_.Data_01(), *plan));
}

std::optional<TCostomVendorImport::TechnicsPlan> TCostomVendorImport::PrepareTechnics(const sheet::Sheet& sheet,
                                                                                        int endRow,
                                                                                        const TechnicsColumns& columns)
{
    refused_.clear();
    Fail(0, {});
    const QString table = QString::fromLatin1(TTechnicsData::Table);
    // As with the partners, one list gives both the column names and the cells, so names and
    // values stay aligned.
    const std::pair<bool, std::pair<SheetColumn, const char*>> numbers[] = {
        {columns.prap, {C, "TechFlowMinite"}}, {columns.time, {D, "QUANTITY"}}, {columns.manPrice, {E, "Man_PRICE"}},
        {columns.makePrice, {F, "MAKE_PRICE"}}, {columns.soPrice, {G, "HourPrice"}}};
    TechnicsPlan plan;
    plan.columns = QStringList{QStringLiteral("CODE"), QStringLiteral("NAME"), QStringLiteral("UNIT_NAME"),
                               QStringLiteral("WIP_SameNum")};
    for (const auto& [ticked, target] : numbers)
        if (ticked)
            plan.columns << QString::fromLatin1(target.second);
    plan.blankName = dm_.GetMsg(QString::fromLatin1(TTechnicsData::Section), QStringLiteral("MSG01"));
    // A new process is logged with the code it has when it is made: none.
    plan.newRowLog = LogOperationLater(dm_, 10051, dm_.GetMsg(QStringLiteral("dmUpdata"), QStringLiteral("MSG058")));
    db::Connection& conn = dm_.Data_01();
    for (int row = 2; row <= endRow; ++row) {
        // The code is trimmed only to test for a blank cell; code and name go into the plan as the
        // cell has them.
        const QString code = Cell(sheet, row, A);
        if (code.trimmed().isEmpty())
            continue;
        const QString name = Cell(sheet, row, B);
        if (const auto tooLong = conn.columnFacts().firstTooLong(table, {{plan.columns[0], code}, {plan.columns[1], name}})) {
            Fail(row, TooLongText(dm_, *tooLong));
            return std::nullopt;
        }
        // These four values match the four fixed columns above; the ticked numbers follow in the
        // order of the list.
        QVariantList values{code, name, QString::fromLatin1(TTechnicsData::DefaultUnit), 1.0};
        for (const auto& [ticked, target] : numbers) {
            if (!ticked)
                continue;
            double value = ImportNumber(Cell(sheet, row, target.first));
            // Column D is stored in seconds: with minutes set, 0.5 becomes 30 and a blank cell,
            // read as 1, becomes 60.
            if (target.first == D && columns.minutes)
                value *= 60;
            values << value;
        }
        plan.rows.push_back({row, values});
    }
    return plan;
}

TCostomVendorImport::TechnicsResult TCostomVendorImport::WriteTechnics(db::Connection& conn, const TechnicsPlan& plan,
                                                                       ui::RunContext* ctx)
{
    TechnicsResult result;
    RunStep(ctx, 0, qint64(plan.rows.size()));
    try {
        db::Transaction tx(conn);
        // The codes and names the processes have, read once, in lower case; each row added
        // joins them.
        QSet<QString> codes, names;
        if (!plan.rows.empty()) {
            db::Query q = conn.query(QStringLiteral("SELECT CODE, NAME FROM BAS_Technics"));
            while (q.next()) {
                codes.insert(q.value(0).toString().toLower());
                names.insert(q.value(1).toString().toLower());
            }
        }
        std::vector<const TechnicsPlan::Row*> added;
        for (const TechnicsPlan::Row& row : plan.rows) {
            const QString code = row.values[0].toString();
            const QString name = row.values[1].toString();
            // This test comes before the one for a blank name, so a row whose code is already
            // stored is refused and does not stop the import, even when its name is blank.
            if (codes.contains(code.toLower()) || names.contains(name.toLower())) {
                result.refused << code;
                continue;
            }
            if (name.trimmed().isEmpty()) {
                result.errorRow = row.sheetRow;
                result.blankName = true;
                // Thrown as a database error so that it takes the same way out as a failed
                // statement: the transaction is left without a commit and the catch below fills in
                // the text.
                throw db::DbError(plan.blankName);
            }
            codes.insert(code.toLower());
            names.insert(name.toLower());
            added.push_back(&row);
        }
        if (!added.empty()) {
            InsertSheetRowsByBlock(conn, QString::fromLatin1(TTechnicsData::Table), plan.columns, added, ctx,
                                   result.errorRow, [](const TechnicsPlan::Row& row) { return row.values; });
            // One log entry per process, made on the same connection before the commit so that it
            // belongs to the same transaction as the rows.
            if (plan.newRowLog)
                for (size_t i = 0; i < added.size(); ++i)
                    plan.newRowLog(conn);
        }
        tx.commit();
        result.added = int(added.size());
        result.errorRow = 0;
    } catch (const db::DbError& e) {
        result.added = 0;
        result.error = e.message();
    }
    return result;
}

int TCostomVendorImport::ImportTechnics(const sheet::Sheet& sheet, TTechnicsData& list, int endRow,
                                        const TechnicsColumns& columns)
{
    const std::optional<TechnicsPlan> plan = PrepareTechnics(sheet, endRow, columns);
    if (!plan)
        return -1;
    const TechnicsResult result = WriteTechnics(dm_.Data_01(), *plan);
    // The list is read again after a failed write as well, but not when the checks in
    // PrepareTechnics have already stopped the import.
    list.Reload();
    // Only a missing name is shown to the user here; other errors are left for the caller to fetch
    // through Error() and ErrorRow().
    if (result.blankName)
        dm_.Op().showMessage(result.error, TdmUpdata::ProgramTitle());
    return TakeResult(result);
}

} // namespace tarn::basedata
