// Fixture of the order data tests: the base-data session (operator 7 "zhang" with the edit
// right, session 2024-05-20 09:00), scripted answers to the order work's questions, and
// helpers that store customers, items, orders, lines and work orders.
#pragma once
#include "BaseCodesFixture.h"
#include "platform/db/Connection.h"
#include "sales/orders/SoOrderQuestions.h"
#include "sales/orders/TSoOrderDocs.h"
#include <deque>

namespace tarn::test {

// Answers questions in order from a script (none left: "yes") and keeps every text.
class ScriptedSoQuestions : public sales::SoOrderQuestions {
public:
    bool Ask(const QString& text) override
    {
        asked << text;
        if (answers.empty())
            return true;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void Say(const QString& text) override { said << text; }
    void clear()
    {
        asked.clear();
        said.clear();
        answers.clear();
    }
    std::deque<bool> answers;
    QStringList asked;
    QStringList said;
};

class OrderDataTest : public BaseCodesTest {
protected:
    void SetUp() override
    {
        BaseCodesTest::SetUp();
        if (IsSkipped())
            return;
        TGlobalParams& gp = dm->GlobalParams();
        gp.SetUserName(QStringLiteral("zhang"));
        gp.SetCanAdd(true);
        gp.SetSys201060(17);
        gp.SetSys209010(2);
        gp.SetSys201105(true);
        customer(1, QStringLiteral("C01"));
        item(11, QStringLiteral("P01"), 50);
        item(12, QStringLiteral("P02"), 20);
        docs = std::make_unique<sales::TSoOrderDocs>(*dm, c(), questions, true);
    }
    void customer(int id, const QString& code, const QString& auditDepts = {}, const QString& declare = {})
    {
        c().exec(QStringLiteral("INSERT INTO CONSUMER_Detail (id, CODE, name, SHIPTO, BILLTO, OrderAuditDept, ndCstDecl) "
                                "VALUES (?, ?, ?, 'ship to', 'bill to', ?, ?)"),
                 {id, code, QString(QStringLiteral("客户") + code), auditDepts, declare});
    }
    void item(int id, const QString& code, double unitCost = 0, int bomId = 1)
    {
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, SPECIFICATION, UNIT_OF_ISSUE, SELL_ITEM_FLAG, "
                                "INV_PRICE_UNIT, INV_PRICE_UNIT_MATERIAL, Export_TaxRate, BOM_ID) "
                                "VALUES (?, ?, ?, 'spec', 'PCS', 'Y', ?, 0, 0, ?)"),
                 {id, code, QString(QStringLiteral("name ") + code), unitCost, bomId});
    }
    // An active price list of customer C01 with one untaxed price of the item.
    void listPrice(int id, int itemId, double untaxed, const QString& cstCode = {})
    {
        c().exec(QStringLiteral("INSERT INTO CONSUMER_PRICE_MAIN (ID, CSTPRC_CODE, CONSUMER_ID, CONSUMER_CODE, "
                                "ACTIVE_STATUS, CREATION_DATE) VALUES (?, ?, 1, 'C01', 'Y', '2024-01-01 00:00:00')"),
                 {id, QStringLiteral("CP%1").arg(id)});
        c().exec(QStringLiteral("INSERT INTO CONSUMER_PRICE_DETAIL (ID, MAIN_ID, INV_ITEM_ID, PRICE1_NoTax, CST_ITEM_CODE, "
                                "CST_ITEM_NAME) VALUES (?, ?, ?, ?, ?, ?)"),
                 {id, id, itemId, untaxed, cstCode, cstCode.isEmpty() ? QString() : QString(cstCode + QStringLiteral(" 名"))});
    }
    // A stored order of customer C01 (created `created`) and its lines.
    void order(int id, const QString& state = QStringLiteral("NEW"), int createdBy = 7,
               const QString& created = QStringLiteral("2024-05-01 10:00:00"))
    {
        c().exec(QStringLiteral("INSERT INTO OM_So_Headers (ID, ORDER_CODE, CUSTOMER_ID, CUSTOMER_CODE, ORDER_TYPE, "
                                "CURRENT_STATE, PURCHASE_ORDER_CODE, SalesAgentName, CREATED_BY, CREATION_DATE, DATE_ORDERED) "
                                "VALUES (?, ?, 1, 'C01', 1, ?, 'PO1', 'zhang', ?, ?, ?)"),
                 {id, QStringLiteral("SO%1").arg(id), state, createdBy, created, created});
    }
    void line(int id, int headerId, int itemId, double quantity, double price, double shipped = 0,
              const QString& opState = QStringLiteral("NEW"))
    {
        c().exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, INV_ITEM_ID, INV_ITEM_CODE, ORDER_QUANTITY, "
                                "UNIT_PRICE, UNIT_PRICE_NoTax, SHIPPED_QUANTITY, OP_STATE, CUR_STATE, REQUESTED_DATE_CUR, SendHour) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'NEW', '2024-06-01 00:00:00', 8)"),
                 {id, headerId, itemId, itemId == 11 ? QStringLiteral("P01") : QStringLiteral("P02"), quantity, price,
                  price / 1.17, shipped, opState});
    }
    // A work order of an order line in a state, with one routing line and one component line
    // that has `issued` material.
    void workOrder(int id, int lineId, const QString& state, double issued = 0)
    {
        DeclareAllocationBaseline([&] { // a bare seed: the check keeps its offset
            c().exec(QStringLiteral("INSERT INTO WIP_Main (id, SOURCE_TYPE, SOURCE_LINE_id, CUR_State) VALUES (?, 'OM', ?, ?)"),
                     {id, lineId, state});
            c().exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID) VALUES (?, ?)"), {id, id});
            c().exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (ID, WIP_ID, INV_ITEM_ID, QTY_ALLOTED) VALUES (?, ?, 12, ?)"),
                     {id, id, issued});
        });
    }
    // Loads a stored order into the data object, as the list's "编辑" does.
    void open(int id, bool newOrder = false)
    {
        docs->load(id);
        docs->SetNewOrderMode(newOrder);
        questions.clear();
    }
    // Whether the session's log holds an entry with this text (after its code's own text).
    bool logged(const QString& detail)
    {
        for (const QString& entry : logs())
            if (entry.endsWith(detail))
                return true;
        return false;
    }
    QString entry(const char* key) { return msg(sales::TSoOrderDocs::EntrySection, key); }
    QString listMsg(const char* key) { return msg(sales::TSoOrderDocs::ListSection, key); }
    QString state(int id)
    {
        return c().scalar(QStringLiteral("SELECT CURRENT_STATE FROM OM_So_Headers WHERE ID = ?"), {id}).toString();
    }

    ScriptedSoQuestions questions;
    std::unique_ptr<sales::TSoOrderDocs> docs;
};

} // namespace tarn::test
