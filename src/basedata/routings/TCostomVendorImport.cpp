#include "basedata/routings/TCostomVendorImport.h"
#include "basedata/imports/BulkInsert.h"
#include "basedata/imports/SheetColumns.h"
#include "basedata/routings/TTechnicsData.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/sheet/Sheet.h"
#include "shared/FieldSizes.h"
#include "shared/KeyBlockReservation.h"
#include "shared/TdmUpdata.h"
#include <QSet>

namespace tarn::basedata {

namespace {

QString Cell(const sheet::Sheet& sheet, int sheetRow, SheetColumn column)
{
    return sheet.text(sheetRow - 1, column);
}

// A ticked number column: a blank cell or one that is not a number gives 1.
double ImportNumber(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? value : 1.0;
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
    if (table.compare(QLatin1String("CONSUMER_Detail"), Qt::CaseInsensitive) != 0
        && table.compare(QLatin1String("VENDOR_Detail"), Qt::CaseInsensitive) != 0) {
        Fail(0, QStringLiteral("不能导入到表 ") + table);
        return std::nullopt;
    }
    db::Connection& conn = dm_.Data_01();
    PartnerPlan plan;
    plan.table = table;
    plan.noKeys = dm_.GetMsg(QStringLiteral("dmUpdata"), QStringLiteral("err009"));
    plan.columns = QStringList{QStringLiteral("id"), QStringLiteral("CODE"), QStringLiteral("name"), QStringLiteral("type_ID")};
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
        QList<QPair<QString, QVariant>> texts{{plan.columns[1], code}, {plan.columns[2], Cell(sheet, row, B).trimmed()}};
        for (const auto& [ticked, target] : optional)
            if (ticked)
                texts.append({QString::fromLatin1(target.second), Cell(sheet, row, target.first)});
        if (const auto tooLong = conn.columnFacts().firstTooLong(table, texts)) {
            Fail(row, TooLongText(dm_, *tooLong));
            return std::nullopt;
        }
        QVariantList values{code, texts[1].second, typeId};
        for (qsizetype i = 2; i < texts.size(); ++i)
            values << texts[i].second;
        plan.rows.push_back({row, values});
    }
    return plan;
}

TCostomVendorImport::PartnerResult TCostomVendorImport::WritePartners(db::Connection& conn, const PartnerPlan& plan,
                                                                      ui::RunContext* ctx)
{
    PartnerResult result;
    RunStep(ctx, 0, qint64(plan.rows.size()));
    std::vector<const PartnerPlan::Row*> added;
    try {
        db::Transaction tx(conn);
        // The codes the table has, read once; each row added joins them.
        QSet<QString> codes;
        if (!plan.rows.empty()) {
            db::Query q = conn.query(QStringLiteral("SELECT CODE FROM %1 WHERE CODE IS NOT NULL").arg(plan.table));
            while (q.next())
                codes.insert(q.value(0).toString());
        }
        for (const PartnerPlan::Row& row : plan.rows) {
            const QString code = row.values[0].toString();
            if (codes.contains(code)) {
                result.refused << code;
                continue;
            }
            codes.insert(code);
            added.push_back(&row);
        }
        if (!added.empty()) {
            const int first = ReserveKeyBlock(conn, plan.table, QStringLiteral("id"), int(added.size()));
            if (first <= 0) {
                result.errorRow = added.front()->sheetRow;
                throw db::DbError(plan.noKeys);
            }
            BulkInsert insert(conn, plan.table, plan.columns);
            insert.onWritten([&](qint64 written) { RunStep(ctx, written, qint64(added.size())); });
            int key = first;
            for (const PartnerPlan::Row* row : added) {
                // A failing statement names the first row of its block.
                if (insert.written() % insert.rowsPerStatement() == 0)
                    result.errorRow = row->sheetRow;
                insert.add(QVariantList{key++} + row->values);
            }
            insert.flush();
        }
        tx.commit();
        result.added = int(added.size());
        result.errorRow = 0;
    } catch (const db::DbError& e) {
        result.added = 0;
        result.refused.clear();
        result.error = e.message();
    }
    return result;
}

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

int TCostomVendorImport::ImportTechnics(const sheet::Sheet& sheet, TTechnicsData& list, int endRow,
                                        const TechnicsColumns& columns)
{
    refused_.clear();
    Fail(0, {});
    db::Connection& conn = dm_.Data_01();
    db::DataSet& rows = list.cdsTech();
    const std::pair<bool, std::pair<SheetColumn, const char*>> numbers[] = {
        {columns.prap, {C, "TechFlowMinite"}}, {columns.time, {D, "QUANTITY"}}, {columns.manPrice, {E, "Man_PRICE"}},
        {columns.makePrice, {F, "MAKE_PRICE"}}, {columns.soPrice, {G, "HourPrice"}}};
    int added = 0;
    int row = 2;
    try {
        db::Transaction tx(conn);
        for (; row <= endRow; ++row) {
            const QString code = Cell(sheet, row, A);
            if (code.trimmed().isEmpty())
                continue;
            const QString name = Cell(sheet, row, B);
            if (list.FindCode(code) >= 0 || list.FindName(name) >= 0) {
                refused_ << code;
                continue;
            }
            const int r = list.Insert();
            if (r < 0)
                throw db::DbError(QStringLiteral("没有权限增加工序"));
            rows.setValue(r, QStringLiteral("CODE"), code);
            rows.setValue(r, QStringLiteral("NAME"), name);
            rows.setValue(r, QStringLiteral("UNIT_NAME"), QString::fromLatin1(TTechnicsData::DefaultUnit));
            for (const auto& [ticked, target] : numbers) {
                if (!ticked)
                    continue;
                double value = ImportNumber(Cell(sheet, row, target.first));
                if (target.first == D && columns.minutes)
                    value *= 60;
                rows.setValue(r, QString::fromLatin1(target.second), value);
            }
            if (!list.Post(r))
                throw db::DbError(dm_.GetMsg(QStringLiteral("frmTechnics"), QStringLiteral("MSG01")));
            ++added;
        }
        tx.commit();
    } catch (const db::DbError& e) {
        Fail(row, e.message());
        list.Reload();
        return -1;
    }
    return added;
}

} // namespace tarn::basedata
