// Fixture of the patrol and work-order first-article tests: the dispatch fixture's product P1
// with its routing steps T1 and T2, an open order with two routing lines, a work ticket with
// a completion report on T1, characteristics of step T1 and of the item, two inspectors and
// the work-list rows the submissions raise.
#pragma once
#include "DispatchFixture.h"
#include "quality/patrol/FirstArticleService.h"

namespace tarn::test {

class PatrolTest : public DispatchTest {
protected:
    void SetUp() override
    {
        DispatchTest::SetUp();
        if (IsSkipped())
            return;
        for (const char* code : {"TECHCHECK", "QTECHCTRL", "QTECHCTRLA"})
            menu(QString::fromLatin1(code));
        order(1, QStringLiteral("5"));
        line(11, 1, 10, QStringLiteral("T1"), QStringLiteral("E1"), 1, 10);
        line(12, 1, 20, QStringLiteral("T2"), QStringLiteral("E1"), 1, 11, 10, {}, 12);
        c().exec(QStringLiteral("UPDATE WIP_LINES SET SN_NUM_TechInPdt = TECH_SN_NUM + 1"));
        c().exec(QStringLiteral("INSERT INTO BOM_PDT_items_Technics_special (id, Technics_ID, Inv_item_id, special_CODE, "
                                "special_NAME, STD_VALUE, LEFT_VALUE, RIGHT_VALUE, ck_Num) VALUES "
                                "(1, 11, 1, 'D1', '外径', 20, 0.1, 0.1, 1), (2, 11, 1, 'L1', '长度', 50, 0.2, 0.2, 2), "
                                "(3, 12, 1, 'R1', '粗糙度', 1.6, 0, 0.2, 1)"));
        c().exec(QStringLiteral("INSERT INTO inv_items_special_inv (ID, Inv_item_id, special_CODE, special_NAME, STD_VALUE, ck_Num) "
                                "VALUES (1, 1, 'W1', '重量', 2.5, 1), (2, 1, 'H1', '硬度', 45, 2)"));
        c().exec(QStringLiteral("INSERT INTO BAS_DUTY_PERPON (ID, TYPE_NAME, name) VALUES (1, '质检员', '王检'), "
                                "(2, '质检员', '赵检'), (3, '仓管员', '钱管'), (4, '质检员', '王检')"));
        c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_MAIN (ID, doc_Code, OperatorManName) VALUES (1, 'TK-1', '张三'), "
                                "(2, 'TK-2', '李四')"));
        c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR (ID, MAIN_ID, WIP_LINE_ID, wip_id, WIP_CODE, TechCODE, INV_ITEM_ID) "
                                "VALUES (1, 1, 11, 1, 'WO-1', 'T1', 1), (2, 2, 12, 1, 'WO-1', 'T2', 1)"));
        c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_Detail (ID, TECH_OPOR_ID, WIP_LINE_ID, OperatorManName) "
                                "VALUES (1, 1, 11, '孙五')"));
    }
    QString state(int id)
    {
        return db::TrimmedText(c().scalar(QStringLiteral("SELECT COALESCE(CUR_STATE, '') FROM Qlt_Check_First WHERE id = ?"), {id}));
    }
    int listed(const QString& sql, const QVariantList& values)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM (%1) x").arg(sql), values);
    }
    // A work-order request as production submits it.
    int request(int wipId = 1)
    {
        int id = 0;
        production::FirstArticle f(*dm);
        c().exec(QStringLiteral("UPDATE inv_items SET CheckWIP_FIRST = 'Y' WHERE ID = 1"));
        c().exec(QStringLiteral("UPDATE BOM_PDT_items_Technics SET CHECKTECH_FIRST = 'N'"));
        EXPECT_EQ(f.NewOrderRequest(wipId, &id), production::FirstArticle::Result::Done);
        EXPECT_EQ(f.Submit(id), production::FirstArticle::Result::Done);
        return id;
    }
};

} // namespace tarn::test
