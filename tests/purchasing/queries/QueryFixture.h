// Fixture of the purchasing queries: purchase and subcontract orders of vendors at chosen
// moments, their lines, receipts with or without an inspection record, and subcontract material.
#pragma once
#include "VendorFixture.h"
#include "purchasing/queries/PurchaseQueries.h"

namespace tarn::test {

// Seeds orders, order lines, receipts and inspections with plain inserts, then runs a
// QueryStatement and returns its rows as slash-joined texts. Rows are linked by the ids the caller
// passes: a line names its header, a receipt its header and order line, and an inspection its
// receipt line. No helper checks these links, so a wrong id shows up only as a row missing from a
// result.
class PurchaseQueryTest : public VendorTest {
protected:
    // The year is fixed at 2024. The default of 10:00 lies well inside the day, so tests of a
    // window's edge pass the hour themselves.
    static QDateTime at(int month, int day, int hour = 10, int minute = 0)
    {
        return QDateTime(QDate(2024, month, day), QTime(hour, minute));
    }
    // One id per vendor code.
    static int vendorId(const QString& code)
    {
        // The id is computed from the characters, so orders of one vendor agree without a lookup:
        // "V1" gives 86, then 86 * 131 + 49 = 11315. Taking the remainder in each round keeps the
        // product within an int.
        int id = 0;
        for (QChar ch : code)
            id = id * 131 % 1000003 + ch.unicode();
        return id;
    }
    // An order header of either kind, created and firmed at the given moments.
    void order(const char* table, int id, const QString& vendor, const QString& state, const QDateTime& created,
               const QDateTime& firmed = {})
    {
        // A table name cannot be bound as a value, so it is put into the text. The order code is
        // "O" and the id, and an invalid firmed moment is stored as NULL.
        c().exec(QStringLiteral("INSERT INTO %1 (id, PO_CODE, VENDOR_ID, VENDOR_CODE, VENDOR_NAME, STATUS_CODE, CREATION_DATE, "
                                "FIRM_DATE) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
                     .arg(QString::fromLatin1(table)),
                 {id, QStringLiteral("O%1").arg(id), vendorId(vendor), vendor, QString(QStringLiteral("名称") + vendor), state, created,
                  firmed.isValid() ? QVariant(firmed) : QVariant()});
    }
    void po(int id, const QString& vendor, const QString& state, const QDateTime& created, const QDateTime& firmed = {})
    {
        order("PO_HEADERS_ALL", id, vendor, state, created, firmed);
    }
    void sc(int id, const QString& vendor, const QString& state, const QDateTime& created, const QDateTime& firmed = {})
    {
        order("SC_HEADERS_ALL", id, vendor, state, created, firmed);
    }
    void line(const char* table, int id, int header, int itemId, const QString& itemCode, double qty, double price)
    {
        // The quantity is written twice, so the ordered and the committed quantity agree in every
        // seeded line.
        c().exec(QStringLiteral("INSERT INTO %1 (id, HEADER_ID, ITEM_ID, ITEM_CODE, ITEM_NAME, QUANTITY, QUANTITY_COMMITTED, "
                                "UNIT_PRICE) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
                     .arg(QString::fromLatin1(table)),
                 {id, header, itemId, itemCode, QString(QStringLiteral("物料") + itemCode), qty, qty, price});
    }
    void poLine(int id, int header, int itemId, const QString& itemCode, double qty, double price)
    {
        line("PO_LINE_ALL", id, header, itemId, itemCode, qty, price);
    }
    // A receipt line of an order line (kind 'PO' or 'SC') received at a moment.
    void receipt(int id, const QString& kind, int header, int orderLine, const QString& itemCode, const QDateTime& when,
                 double qty = 5)
    {
        // Main and detail record get the same id. A test can therefore use the receipt's number as
        // its line's id, as inspection() needs it.
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, SOURCE_HEADER_ID, "
                                "INV_DOC_CODE, CREATION_DATE) VALUES (?, 'I', ?, ?, ?, ?)"),
                 {id, kind, header, QStringLiteral("R%1").arg(id), when});
        // SOURCE_LINE_ID alone does not tell purchase from subcontract lines. The kind stands in
        // OPERATE_TYPE of the main record.
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_CODE, SOURCE_LINE_ID, "
                                "Trans_QUANTITY) VALUES (?, ?, ?, ?, ?)"),
                 {id, id, itemCode, orderLine, qty});
    }
    // The quantity sent is always 5 and the loss 1.5, so an inspected receipt shows "5/1.5" in the
    // expected rows.
    void inspection(int id, const QString& kind, int receiptLine, const QString& result)
    {
        c().exec(QStringLiteral("INSERT INTO Qlt_Check_inWH (id, trans_Line_id, CHECK_TYPE, NUM_SEND, CHECK_RESULT, lose_money) "
                                "VALUES (?, ?, ?, 5, ?, 1.5)"),
                 {id, receiptLine, kind, result});
    }
    // Declaring rows here hides the inherited one that takes SQL text, so tests on this fixture
    // read plain SQL through cells(). Without an order given, the first selected column sorts the
    // rows.
    QStringList rows(const purchasing::QueryStatement& s, const QString& columns, const QString& order = QStringLiteral("1"))
    {
        QStringList out;
        // The statement becomes a derived table, so a test can pick columns and sort by one it
        // does not select, such as RN. All three texts go in with one arg call, which leaves a
        // percent sign inside the statement alone.
        db::Query q = c().query(QStringLiteral("SELECT %1 FROM (%2) r ORDER BY %3").arg(columns, s.select, order), s.values);
        while (q.next()) {
            QStringList fields;
            // NULL becomes an empty field, so "2/120///" ends in three NULL or empty columns.
            for (int i = 0; i < q.record().count(); ++i)
                fields << (q.value(i).isNull() ? QString() : q.value(i).toString());
            out << fields.join(QLatin1Char('/'));
        }
        return out;
    }
};

} // namespace tarn::test
