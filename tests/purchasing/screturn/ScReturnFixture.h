// Fixture of the subcontract stop and material return: the subcontract-issue fixture's
// warehouse, items, voucher accounts and orders, with a stopped order whose material rows
// were issued, partly used and topped up, and the document-code kind of the returns.
#pragma once
#include "scissue/ScIssueFixture.h"
#include "platform/db/Query.h"
#include "purchasing/subcontract/stop/ScMaterialReturn.h"
#include "purchasing/subcontract/stop/ScStop.h"

namespace tarn::test {

class ScReturnTest : public ScIssueTest {
protected:
    void SetUp() override
    {
        ScIssueTest::SetUp();
        if (IsSkipped())
            return;
        for (const char* code : {"INVSCIN", "POSTOPSC"})
            c().exec(QStringLiteral("INSERT INTO Menu (bh, mc, lx, px_bh, Btn_lab, MENU_MAIN, MENU_SUB, COMMENT, WORK_NUM) "
                                    "VALUES (?, ?, '1', '1', ?, 'main', 'sub', 'note', 0)"),
                     {QString::fromLatin1(code), QString::fromLatin1(code), QString::fromLatin1(code)});
        c().exec(QStringLiteral("DELETE FROM tblcode_publish WHERE id = 63"));
        c().exec(QStringLiteral("INSERT INTO tblcode_publish (id, code_prefix, code_len) VALUES (63, 'SCIN', 4)"));
        dm->GlobalParams().SetCanEdit(true);
        dm->GlobalParams().SetSys711901(3);
        item(1, QStringLiteral("P100"), 50, QStringLiteral("SC"));   // the subcontracted product
        item(2, QStringLiteral("M200"), 2);                          // materials, price 2
        item(3, QStringLiteral("M300"), 4);
        c().exec(QStringLiteral("UPDATE inv_items SET SellPrice = 3 WHERE ID = 2"));
        location(QStringLiteral("WA01"), 0, 0);
        location(QStringLiteral("WA02"), 0, 0);
        location(QStringLiteral("WA03"), 3, 5);
        // Order 10 stopped with line 101: 10 of M200 issued, 2 added, 9 used; 6 of M300, 6 used.
        order(10, 101, 1, 20, QStringLiteral("V01"), 77);
        material(1001, 101, 2, 10, 10);
        material(1002, 101, 3, 6, 6);
        c().exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET Qty_add = 2, QTY_used = 9 WHERE id = 1001"));
        c().exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET QTY_used = 6 WHERE id = 1002"));
        stopped(10, QStringLiteral("11"));
    }
    void stopped(int orderId, const QString& state)
    {
        c().exec(QStringLiteral("UPDATE SC_HEADERS_ALL SET STATUS_CODE = ? WHERE id = ?"), {state, orderId});
    }
    // The rows of a query, each as its values joined by '/', a NULL as nothing.
    QStringList cells(const QString& sql)
    {
        QStringList out;
        db::Query q = c().query(sql);
        while (q.next()) {
            QStringList fields;
            for (int i = 0; i < q.record().count(); ++i)
                fields << (q.value(i).isNull() ? QString() : q.value(i).toString());
            out << fields.join(QLatin1Char('/'));
        }
        return out;
    }
    QString orderState(int id) { return text(QStringLiteral("SELECT STATUS_CODE FROM SC_HEADERS_ALL WHERE id = ?"), {id}); }
    QString lineState(int id) { return text(QStringLiteral("SELECT CUR_STATE FROM SC_LINE_ALL WHERE id = ?"), {id}); }
    bool locked(int orderId)
    {
        return !c().scalar(QStringLiteral("SELECT InvDocTime FROM SC_HEADERS_ALL WHERE id = ?"), {orderId}).isNull();
    }
    // Loss and return quantity of a material row.
    QString row(int id)
    {
        return cells(QStringLiteral("SELECT QTY_UsedInworkAdd, QTY_NdBack FROM WIP_SubItems_ALL WHERE id = %1").arg(id)).value(0);
    }
};

} // namespace tarn::test
