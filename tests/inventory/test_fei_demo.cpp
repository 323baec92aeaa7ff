// The demo company's warehouse side of indirect materials, on both databases: the indirect
// items in lots, one request issued from them into the person's holdings, one return received
// back as a lot, a request and a return still waiting; stock and lots agree.
#include "DemoBasics.h"
#include "DemoFeiStock.h"
#include "DemoFlows.h"
#include "DemoIndirect.h"
#include "DmTest.h"
#include "platform/db/Connection.h"

using namespace tarn;

namespace {

class DemoFeiStock : public test::DmTest {
protected:
    int count(const QString& sql) { return c().scalar(sql).toInt(); }
    double number(const QString& sql) { return c().scalar(sql).toDouble(); }
};

TEST_F(DemoFeiStock, ARequestIsIssuedFromLotsAndAReturnReceivedOnce)
{
    test::AddDemoBasics(c());
    AddDemoFlows(c());
    AddDemoIndirect(c());
    AddDemoFeiStock(c());
    AddDemoFeiStock(c());   // only once

    const QString fei = QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE OPERATE_TYPE = 'FEI' AND "
                                       "Transaction_type = '%1' AND CUR_STATE = '%2'");
    EXPECT_EQ(count(fei.arg(QStringLiteral("O"), QStringLiteral("3"))), 1);
    EXPECT_EQ(count(fei.arg(QStringLiteral("I"), QStringLiteral("3"))), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE OPERATE_TYPE = 'FEI' AND "
                                   "CUR_STATE = 'NEW'")),
              0);
    // Left for the warehouse: a request to issue and a return to receive.
    EXPECT_GE(count(QStringLiteral("SELECT COUNT(*) FROM person_item_transactions_main WHERE Transaction_type = 'O' AND "
                                   "CUR_STATE = '4'")),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM person_item_transactions_main WHERE Transaction_type = 'I' AND "
                                   "CUR_STATE = '4'")),
              1);
    // The issued gloves are held less what came back; the return's lot holds what came back.
    const QString issued = QStringLiteral("SELECT SUM(d.Trans_QUANTITY) FROM inv_material_transactions_Detail d JOIN "
                                          "inv_material_transactions_main m ON m.ID = d.doc_ID WHERE m.OPERATE_TYPE = 'FEI' AND "
                                          "m.Transaction_type = '%1'");
    EXPECT_DOUBLE_EQ(number(issued.arg(QStringLiteral("I"))), 2);
    const double out = number(issued.arg(QStringLiteral("O")));
    EXPECT_GT(out, 0);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT SUM(QUANTITY_CUR) FROM person_item_contents WHERE fromMainID = (SELECT "
                                           "SOURCE_HEADER_ID FROM inv_material_transactions_main WHERE OPERATE_TYPE = 'FEI' AND "
                                           "Transaction_type = 'O')")),
                     out - 2);
    // Every location of an indirect item holds what its open lots hold.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_warehouse_LOCATION l JOIN inv_items i ON i.ID = l.ITEM_ID WHERE "
                                   "i.CODE LIKE 'FZ-%' AND ABS(l.current_Number - (SELECT COALESCE(SUM(d.Qty_LotCanUse), 0) FROM "
                                   "inv_material_transactions_Detail d JOIN inv_material_transactions_main m ON m.ID = d.doc_ID "
                                   "WHERE m.Transaction_type = 'I' AND m.CUR_STATE <> 'NEW' AND d.ITEM_ID = l.ITEM_ID AND "
                                   "d.WAREHOUSE_AREA_LOCATION_CODE = l.CODE)) > 0.0001")),
              0);
}

} // namespace
