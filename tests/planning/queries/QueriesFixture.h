// Fixture of the planners' order and work-order query tests: purchase and subcontract orders
// with lines and receipts, work orders with operation lines, tickets and component lines.
#pragma once
#include "DmTest.h"
#include "platform/db/DataSet.h"
#include "shared/TGlobalParams.h"

namespace tarn::test {

// Seeds orders, stock documents and work orders straight into the tables, so that a test can run a
// query against a handful of known rows. The helpers take their IDs from the caller, who has to
// keep them unique and pass matching parent IDs; rows() and column() then turn results into texts
// that compare easily.
class PlanQueriesTest : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        if (IsSkipped())
            return;
        today = dm->Today().date();
        // The first of the session's month at 09:00, so the default dates follow the session date
        // and not the computer's clock.
        inPeriod = QDateTime(QDate(today.year(), today.month(), 1), QTime(9, 0));
    }
    // An order of PO_HEADERS_ALL or SC_HEADERS_ALL.
    void header(const QString& table, int id, const QString& vendor, const QString& state, int run, const QDateTime& firm,
                const QString& printTax = QString())
    {
        // The table name is put into the text because a name cannot be bound as a value. A null
        // printTax is stored as NULL, while an empty but non-null text is stored as a text, so a
        // test can seed both cases.
        c().exec(QStringLiteral("INSERT INTO %1 (id, PO_CODE, VENDOR_CODE, VENDOR_NAME, STATUS_CODE, MRP_ID, FIRM_DATE, "
                                "Print_Order_tax) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
                     .arg(table),
                 {id, QStringLiteral("D%1").arg(id), vendor, QString(QStringLiteral("厂商") + vendor), state, run, firm,
                  printTax.isNull() ? QVariant() : QVariant(printTax)});
    }
    void orderLine(const QString& table, int id, int header, const QString& item, double qty = 10)
    {
        // The line number repeats the line's id, and the item ID is 1 whatever code is given, so
        // lines with different codes still share one item ID.
        c().exec(QStringLiteral("INSERT INTO %1 (id, HEADER_ID, LINE_NUM, ITEM_ID, ITEM_CODE, ITEM_NAME, QUANTITY_COMMITTED) "
                                "VALUES (?, ?, ?, 1, ?, ?, ?)")
                     .arg(table),
                 {id, header, id, item, QString(QStringLiteral("物料") + item), qty});
    }
    // A stock document line against an order line.
    void stockLine(int doc, const QString& type, const QString& operate, int id, int sourceLine, double qty)
    {
        // The document is inserted only when its ID is new, so several calls with the same doc add
        // lines to one document. The type and operation of the first call then stand and those of
        // later calls have no effect.
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, INV_DOC_CODE, "
                                "CREATION_DATE) SELECT ?, ?, ?, ?, ? WHERE NOT EXISTS "
                                "(SELECT 1 FROM inv_material_transactions_main WHERE ID = ?)"),
                 {doc, type, operate, QStringLiteral("IN%1").arg(doc), inPeriod, doc});
        // Moved and accepted quantity are both set to qty, so these documents never show a partly
        // rejected delivery.
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, ITEM_CODE, SOURCE_LINE_ID, "
                                "Trans_QUANTITY, QTY_ACCEPT) VALUES (?, ?, 1, 'M-1', ?, ?, ?)"),
                 {id, doc, sourceLine, qty, qty});
    }
    void item(int id, const QString& code, double price = 0)
    {
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, INV_PRICE) VALUES (?, ?, ?, ?)"),
                 {id, code, QString(QStringLiteral("品") + code), price});
    }
    // Without a valid start the order starts at inPeriod, so this helper cannot seed an order with
    // no start date. A soLine of 0 is stored as NULL, meaning no source line. Item ID and item
    // code are independent, so a caller who changes one has to change the other.
    void workOrder(int id, const QString& state, int itemId = 1, double plan = 10, double received = 0,
                   const QDateTime& start = QDateTime(), const QString& itemCode = QStringLiteral("P-1"), int soLine = 0)
    {
        c().exec(QStringLiteral("INSERT INTO WIP_Main (id, WIP_CODE, INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, MAP_NO, CUR_State, "
                                "PLAN_POR, QTY_RECEIVED, DATE_PLAN_START, SOURCE_LINE_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {id, QStringLiteral("WO%1").arg(id), itemId, itemCode, QString(QStringLiteral("产品") + itemCode),
                  QStringLiteral("MAP-%1").arg(id), state, plan, received, start.isValid() ? start : inPeriod,
                  soLine > 0 ? QVariant(soLine) : QVariant()});
    }
    // The id also serves as the sequence number, so operations follow one another in the order of
    // their IDs. The planned quantity is fixed at 10, against which the passed and the two error
    // quantities have to be read.
    void operation(int id, int main, const QString& tech, const QDateTime& start, double passed = 0, double errSelf = 0,
                   double err = 0)
    {
        c().exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, INV_ITEN_CODE, TechCODE, TechNAME, TECH_SN_NUM, "
                                "DATE_PLAN_START, QTY_PLAN, QTY_CHECK_PASSED, QtyChkErrSelf, QtyChkErr) "
                                "VALUES (?, ?, 'P-1', ?, ?, ?, ?, 10, ?, ?, ?)"),
                 {id, main, tech, QString(QStringLiteral("工序") + tech), id, start, passed, errSelf, err});
    }
    // The parent is an operation line, so line takes the id given to operation() and not that of
    // the work order.
    void ticket(int id, int line, double finished, double planned, double equipPrice, double itemPrice)
    {
        c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR (id, WIP_LINE_ID, ActFinishQty, QTY_PLAN, EquipPriceUnit, "
                                "ItemPriceUnit) VALUES (?, ?, ?, ?, ?, ?)"),
                 {id, line, finished, planned, equipPrice, itemPrice});
    }
    // The department is the last parameter but is bound before the quantities, in the order of the
    // column list; a new column has to keep the two lists in step. The default back state is
    // stored as NULL.
    void component(int id, int wip, int itemId, const QString& code, double need, double alloted, double used = 0,
                   double add = 0, const QVariant& backState = QVariant(), int dept = 0)
    {
        DeclareAllocationBaseline([&] { // a bare seed: the check keeps its offset
            c().exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, dept_id, "
                                    "NEED_QTY, QTY_ALLOTED, QTY_used, Qty_add, Back_state) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {id, wip, itemId, code, QString(QStringLiteral("料") + code), dept, need, alloted, used, add, backState});
        });
    }
    // The rows of a statement, columns joined by '/'.
    QStringList rows(const QString& sql, const QVariantList& values = {})
    {
        // A NULL comes out as an empty text and cannot be told from an empty string, so a test
        // that needs the difference has to use COALESCE in its statement. Rows keep the order of
        // the statement, which therefore needs an ORDER BY when more than one row is compared.
        db::DataSet set;
        set.load(c(), sql, values);
        QStringList out;
        for (int r = 0; r < set.rowCount(); ++r) {
            QStringList cells;
            for (int col = 0; col < set.columnCount(); ++col)
                cells << set.value(r, col).toString();
            out << cells.join(QLatin1Char('/'));
        }
        return out;
    }
    // One column of a bound query's rows, in the order of its row number column.
    QStringList column(const QString& sql, const QVariantList& values, const QString& field, const QString& order)
    {
        // The statement becomes a derived table and is sorted outside it, since an order inside a
        // derived table is not guaranteed to last. Both field and order must be column names that
        // the statement returns; its bound values pass through unchanged.
        return rows(QStringLiteral("SELECT q.") + field + QStringLiteral(" FROM (") + sql + QStringLiteral(") q ORDER BY q.") + order,
                    values);
    }
    QDate today;
    // Stays invalid when the set-up was skipped. It dates the stock documents and any work order
    // given no start.
    QDateTime inPeriod;
};

} // namespace tarn::test
