#include "basedata/routings/TCostomVendorImport.h"
#include "basedata/imports/SheetColumns.h"
#include "basedata/routings/TTechnicsData.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/sheet/Sheet.h"
#include "shared/FieldSizes.h"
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

int TCostomVendorImport::ImportCustomerVendor(const sheet::Sheet& sheet, const QString& table, int typeId, int count,
                                              const PartnerColumns& columns)
{
    refused_.clear();
    Fail(0, {});
    if (table.compare(QLatin1String("CONSUMER_Detail"), Qt::CaseInsensitive) != 0
        && table.compare(QLatin1String("VENDOR_Detail"), Qt::CaseInsensitive) != 0) {
        Fail(0, QStringLiteral("不能导入到表 ") + table);
        return -1;
    }
    db::Connection& conn = dm_.Data_01();
    QStringList names{QStringLiteral("id"), QStringLiteral("CODE"), QStringLiteral("name"), QStringLiteral("type_ID")};
    const std::pair<bool, std::pair<SheetColumn, const char*>> optional[] = {
        {columns.site, {C, "SITE"}}, {columns.phone, {D, "TELEPHONE"}}, {columns.fax, {E, "FAX"}}};
    for (const auto& [ticked, target] : optional)
        if (ticked)
            names << QString::fromLatin1(target.second);
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(table, names.join(QLatin1Char(',')),
                                    QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(',')));
    int added = 0;
    int row = 2;
    // The text of each row is held to its column before anything is written: a longer one
    // names its row and column and the import writes nothing.
    for (; row <= count + 1; ++row) {
        if (Cell(sheet, row, A).trimmed().isEmpty())
            continue;
        QList<QPair<QString, QVariant>> texts{{names[1], Cell(sheet, row, A).trimmed()},
                                              {names[2], Cell(sheet, row, B).trimmed()}};
        for (const auto& [ticked, target] : optional)
            if (ticked)
                texts.append({QString::fromLatin1(target.second), Cell(sheet, row, target.first)});
        if (const auto tooLong = conn.columnFacts().firstTooLong(table, texts)) {
            Fail(row, TooLongText(dm_, *tooLong));
            return -1;
        }
    }
    row = 2;
    try {
        db::Transaction tx(conn);
        // The codes the table has, read once; each row added joins them.
        QSet<QString> codes;
        if (count > 0) {
            db::Query q = conn.query(QStringLiteral("SELECT CODE FROM %1 WHERE CODE IS NOT NULL").arg(table));
            while (q.next())
                codes.insert(q.value(0).toString());
        }
        for (; row <= count + 1; ++row) {
            const QString code = Cell(sheet, row, A).trimmed();
            if (code.isEmpty())
                continue;
            if (codes.contains(code)) {
                refused_ << code;
                continue;
            }
            const int key = dm_.GetNextID(table, QStringLiteral("id"));
            if (key <= 0)
                throw db::DbError(dm_.GetMsg(QStringLiteral("dmUpdata"), QStringLiteral("err009")));
            QVariantList values{key, code, Cell(sheet, row, B).trimmed(), typeId};
            for (const auto& [ticked, target] : optional)
                if (ticked)
                    values << Cell(sheet, row, target.first);
            conn.exec(insert, values);
            codes.insert(code);
            ++added;
        }
        tx.commit();
    } catch (const db::DbError& e) {
        Fail(row, e.message());
        return -1;
    }
    return added;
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
