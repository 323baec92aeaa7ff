// Fixture of the receipt review: stocked receipts ('3') of two vendors and two departments,
// purchase and subcontract, with lines ticked, unticked or never ticked.
#pragma once
#include "orders/PoFixture.h"
#include "purchasing/review/ReceiptReview.h"

namespace tarn::test {

class ReviewTest : public PoTest {
protected:
    void SetUp() override
    {
        PoTest::SetUp();
        if (IsSkipped())
            return;
        for (const char* code : {"FNPIINADT", "POINVINDOC", "POINVINSC"})
            menu(QString::fromLatin1(code));
        dm->GlobalParams().SetUserName(QStringLiteral("复核员"));
        dm->GlobalParams().SetCanEdit(true);
        dm->GlobalParams().SetCanAdd(true);
    }
    // A receipt in `state` of a vendor ("V1" ...), kind 'PO' or 'SC', department or none.
    void receipt(int id, const QString& kind, const QString& vendor, const QString& dept = {},
                 const QString& state = QStringLiteral("3"))
    {
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, CUR_STATE, "
                                "INV_DOC_CODE, VENDOR_CODE, vendor_name, EditDept) VALUES (?, 'I', ?, ?, ?, ?, ?, ?)"),
                 {id, kind, state, QStringLiteral("RK%1").arg(id), vendor, QString(QStringLiteral("供方") + vendor),
                  dept.isEmpty() ? QVariant() : QVariant(dept)});
    }
    // A line: its tick (empty: never ticked), quantities and prices.
    void line(int id, int docId, const QString& code, const QString& tick = {}, double invQty = 10, double deptQty = 10,
              const QString& itemClass = QStringLiteral("1"))
    {
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_CODE, DEPT_AFFIRM, Trans_QUANTITY, "
                                "QTY_ACCEPT, QTY_INV_AFFIRM, QTY_DEPT_AFFIRM, Price_Of_Unit_INV_Notax, Price_Of_Unit_INV, "
                                "Price_of_Unit, Price_Of_Unit_DEPT_Notax, Price_Of_Unit_DEPT, ItemClass) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 2, 2.26, 3, 2.5, 2.8, ?)"),
                 {id, docId, code, tick.isEmpty() ? QVariant() : QVariant(tick), invQty, invQty, invQty, deptQty, itemClass});
    }
    QString docState(int id)
    {
        return c().scalar(QStringLiteral("SELECT CUR_STATE FROM inv_material_transactions_main WHERE ID = ?"), {id}).toString();
    }
    // The documents a statement of the review lists, by key.
    QList<int> listed(const purchasing::ReceiptReview::Statement& s, const QString& key = QStringLiteral("ID"))
    {
        QList<int> out;
        db::Query q = c().query(QStringLiteral("SELECT f.%1 FROM (%2) f ORDER BY f.%1").arg(key, s.sql), s.values);
        while (q.next())
            out << q.value(0).toInt();
        return out;
    }
};

} // namespace tarn::test
