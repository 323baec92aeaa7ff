/*
 * Turns worksheet rows into a vendor's price-list rows in two phases. Prepare checks the input and
 * gathers the vendor, the operator, the price factor and the message texts into a Plan. Write is
 * static and works from that Plan and a connection alone, without dm_ or error_: it sorts the rows
 * into added and skipped ones, works out their prices with VendorPriceCalc, then reserves keys and
 * inserts in bulk. Import runs the two in turn.
 */
#include "purchasing/vendors/prices/VenItemImport.h"
#include "basedata/imports/BulkInsert.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/FiniteNumber.h"
#include "platform/sheet/Sheet.h"
#include "shared/KeyBlockReservation.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QSet>

namespace tarn::purchasing {

std::optional<VenItemImport::Plan> VenItemImport::Prepare(const sheet::Sheet& sheet, int vendorId,
                                                         const QString& lastRow, bool taxed)
{
    error_.clear();
    bool ok = false;
    const int last = lastRow.trimmed().toInt(&ok);
    if (!ok) {
        error_ = dm_.GetMsg(QStringLiteral("frmItem_LoadIn"), QStringLiteral("MSG03"));
        return std::nullopt;
    }
    if (last < 3) {
        error_ = QStringLiteral("导入的行数不正确，不能导入！");
        return std::nullopt;
    }
    db::Connection& conn = dm_.Data_01();
    const std::optional<VendorFacts> vendor = VendorPriceList::ReadVendor(conn, vendorId);
    if (!vendor) {
        error_ = QStringLiteral("请先建立供应商信息，然后可导入该供应商可供应的物料");
        return std::nullopt;
    }
    Plan plan;
    plan.vendor = *vendor;
    plan.priceFactor = dm_.GlobalParams().GetSys401010();
    plan.taxed = taxed;
    plan.login = dm_.GlobalParams().GetUserCode();
    plan.loginId = dm_.GlobalParams().GetLoginLogID();
    plan.skipExists = dm_.GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG01"));
    plan.skipUnknown = dm_.GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG02"));
    plan.noKeys = dm_.GetMsg(QStringLiteral("dmUpdata"), QStringLiteral("err009"));
    const int codeWidth = conn.columnFacts().maxLength(QStringLiteral("VENDOR_items"), QStringLiteral("CODE"));
    for (int row = 2; row <= last; ++row) {
        // Sheet rows count from 1 and rowTexts from 0, so row 2 is asked for as 1; cells 0, 3, 4
        // and 5 are columns A, D, E and F.
        const QStringList cells = sheet.rowTexts(row - 1, 6);
        Plan::Row r{row, cells.value(0).trimmed(), cells.value(3).trimmed(), cells.value(4).trimmed(), cells.value(5).trimmed()};
        if (r.itemCode.isEmpty()) {
            error_ = QStringLiteral("物料编码不能为空，请在主界面中，选择物料编码查询，可以使用批量查询的方式");
            return std::nullopt;
        }
        if (!db::FitsLength(r.vendorItemCode, codeWidth)) {
            error_ = dm_.GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG03")).arg(row).arg(codeWidth);
            return std::nullopt;
        }
        plan.rows.push_back(std::move(r));
    }
    return plan;
}

VenItemImport::Result VenItemImport::Write(db::Connection& conn, const Plan& plan, ui::RunContext* ctx)
{
    Result result;
    basedata::RunStep(ctx, 0, qint64(plan.rows.size()));
    try {
        db::Transaction tx(conn);
        // What the vendor has, read once: by item code and by item; each row added joins them.
        QSet<QString> codes;
        QSet<int> items;
        db::Query q = conn.query(QStringLiteral("SELECT INV_ITEM_CODE, INV_ITEM_ID FROM VENDOR_items WHERE VENDOR_ID = ?"),
                                 {plan.vendor.id});
        while (q.next()) {
            codes.insert(q.value(0).toString());
            items.insert(q.value(1).toInt());
        }
        const QHash<QString, ItemCopy> known = VendorPriceList::ReadItems(conn);
        const VendorPriceCalc calc = plan.vendor.Calc(plan.priceFactor);
        const QDateTime now = conn.serverNow();

        std::vector<QVariantList> added;
        QStringList columns{QStringLiteral("ID")};
        for (const Plan::Row& row : plan.rows) {
            Line line{row.sheetRow, row.itemCode, false, {}};
            // The id is checked beside the code, so an item stored in the price list under another
            // code still counts as present.
            const auto item = known.constFind(row.itemCode);
            if (item == known.constEnd())
                line.reason = plan.skipUnknown;
            else if (codes.contains(row.itemCode) || items.contains(item->id))
                line.reason = plan.skipExists;
            if (!line.reason.isEmpty()) {
                result.lines.push_back(line);
                continue;
            }
            // Joined before anything is written, so a code repeated further down the sheet is
            // skipped with the skipExists reason: of two equal rows the first is imported.
            codes.insert(row.itemCode);
            items.insert(item->id);
            QList<QPair<QString, QVariant>> values =
                VendorPriceList::NewRowValues(plan.vendor.id, *item, plan.login, plan.loginId, now);
            values << qMakePair(QStringLiteral("CODE"), row.vendorItemCode.isEmpty() ? QVariant() : QVariant(row.vendorItemCode));
            VendorPriceRow prices;
            // The item's rate and selling unit, else 1 and its stock unit.
            VendorPriceCalc::ResolveRate(prices, item->unit);
            prices.lot[0] = 1;
            bool ok = false;
            // A lot that does not read as a number leaves venLot[0] at 0, which Values() turns
            // into NULL; the row is still imported.
            const double lot = os::ReadFiniteNumber(row.lot, &ok);
            if (ok)
                prices.venLot[0] = lot;
            // Either handler fills the other prices of the first break: at 13 % tax, a rate of 2
            // and two decimals, a taxed 11.3 gives 10 untaxed per vendor unit, and 20 and 22.6 per
            // stock unit. An unreadable price does not stop the row either.
            const double price = os::ReadFiniteNumber(row.price, &ok);
            if (ok && plan.taxed) {
                prices.venPrice[0] = price;
                calc.VendorTaxedPriceExit(prices, 0, item->unit);
            } else if (ok) {
                prices.venPriceNotax = price;
                calc.VendorUntaxedPriceExit(prices, item->unit);
            } else {
                VendorPriceCalc::ResolveRate(prices, item->unit);
            }
            values += prices.Values();
            // The names come from the first row added, after the leading ID. Later rows are bound
            // by position, so each row must supply its values in the same order.
            if (columns.size() == 1)
                for (const auto& value : values)
                    columns << value.first;
            QVariantList bound{0};
            for (const auto& value : values)
                bound << value.second;
            added.push_back(std::move(bound));
            line.imported = true;
            result.lines.push_back(line);
        }
        if (!added.empty()) {
            // One block for all the rows, reserved once their number is known; with a first key of
            // 501, three rows get 501 to 503 in place of the 0 bound above.
            int key = ReserveKeyBlock(conn, QStringLiteral("VENDOR_items"), QStringLiteral("ID"), int(added.size()));
            if (key <= 0)
                throw db::DbError(plan.noKeys);
            basedata::BulkInsert insert(conn, QStringLiteral("VENDOR_items"), columns);
            insert.onWritten([&](qint64 written) { basedata::RunStep(ctx, written, qint64(added.size())); });
            for (QVariantList& row : added) {
                row[0] = key++;
                insert.add(row);
            }
            insert.flush();
        }
        tx.commit();
        result.imported = int(added.size());
    } catch (const db::DbError& e) {
        // The lines collected so far may say imported, which does not hold without the commit, so
        // the result is emptied and only the error kept. Exceptions of other types pass through to
        // the caller.
        result = Result{};
        result.error = e.message();
    }
    return result;
}

std::optional<VenItemImport::Result> VenItemImport::Import(const sheet::Sheet& sheet, int vendorId,
                                                          const QString& lastRow, bool taxed)
{
    const std::optional<Plan> plan = Prepare(sheet, vendorId, lastRow, taxed);
    if (!plan)
        return std::nullopt;
    Result result = Write(dm_.Data_01(), *plan);
    // A failed write still returns a result, with no lines and the error set, so a caller must
    // look at Error() and not just at whether a value came back.
    error_ = result.error;
    return result;
}

} // namespace tarn::purchasing
