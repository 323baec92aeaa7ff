// The purchase receipt of the README on the demo company, as wangwu, who keeps the warehouses
// and is the operator of the purchased items: 采购定单查询及入库 finds an order released for
// receipt, 生成入库单 builds its receipt, the vendor's delivery note is typed and 提交 puts the
// goods on their location. lisi of purchasing may open the function but handles none of the
// order's items, so no receipt is built for him.
#include "DemoFlowFixture.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/RowInspector.h"
#include "purchasing/receiving/PoReceipt.h"
#include "purchasing/receiving/TInPoDocsPage.h"
#include "purchasing/receiving/TInPoOrdersPage.h"
#include "purchasing/receiving/TfrmInv_In_Po.h"
#include "shared/StockDocs.h"
#include <QAbstractButton>
#include <QHash>
#include <QLineEdit>

using namespace tarn;
using purchasing::PoReceipt;
using purchasing::TfrmInv_In_Po;

namespace {

class PurchaseReceipt : public test::DemoFlowTest {
protected:
    // The function opened, its orders searched by the vendor's code and the order made current.
    TfrmInv_In_Po* OpenOnOrder(int order, const QString& vendor)
    {
        auto* form = Open<TfrmInv_In_Po>(QStringLiteral("INVINPO"));
        if (!form)
            return nullptr;
        purchasing::TInPoOrdersPage& orders = *form->ordersPage();
        orders.lkcpVencode()->lineEdit()->setText(vendor);
        orders.lkcpVencodeChange();
        const int row = orders.rowOfKey(order);
        if (row < 0) {
            ADD_FAILURE() << "order " << order << " is not listed for " << vendor.toStdString();
            return nullptr;
        }
        orders.grid()->setCurrentSourceRow(row);
        Settle();
        return form;
    }
};

TEST_F(PurchaseReceipt, WangwuReceivesAnOrderReleasedForReceiptOntoItsLocation)
{
    TARN_REQUIRE_DB();
    // An order released for receipt whose open lines need no inspection.
    const QVariant order = Scalar(QStringLiteral(
        "SELECT MIN(h.ID) FROM PO_HEADERS_ALL h WHERE h.STATUS_CODE IN ('6', 'FIRMED') AND EXISTS (SELECT 1 FROM PO_LINE_ALL l "
        "WHERE l.HEADER_ID = h.ID AND l.CLOSED_FLAG = 'N' AND l.QUANTITY_COMMITTED > COALESCE(l.QTY_ACCEPT, 0)) "
        "AND NOT EXISTS (SELECT 1 FROM PO_LINE_ALL l JOIN inv_items i ON i.ID = l.ITEM_ID LEFT JOIN VENDOR_items v "
        "ON v.VENDOR_ID = h.VENDOR_ID AND v.INV_ITEM_ID = l.ITEM_ID WHERE l.HEADER_ID = h.ID "
        "AND (i.WareHouse_In_Check = 'Y' OR v.WareHouse_In_Check = 'Y'))"));
    ASSERT_FALSE(order.isNull());
    const QString vendor = Scalar(QStringLiteral("SELECT VENDOR_CODE FROM PO_HEADERS_ALL WHERE ID = ?"), {order}).toString();
    const QString code = Scalar(QStringLiteral("SELECT PO_CODE FROM PO_HEADERS_ALL WHERE ID = ?"), {order}).toString();

    // lisi may open the function, but wangwu operates the order's items: nothing is built.
    ASSERT_TRUE(LogIn(QStringLiteral("lisi")));
    {
        TfrmInv_In_Po* form = OpenOnOrder(order.toInt(), vendor);
        ASSERT_NE(form, nullptr);
        op.answerConfirm(true);
        EXPECT_FALSE(form->BitBtn1Click());
        EXPECT_TRUE(op.texts().join(u'|').contains(QStringLiteral("可能物料正在检测，或物料设置了操作员"))) << Shown();
        EXPECT_FALSE(form->receipt().HasDocument());
    }
    main.reset();

    ASSERT_TRUE(LogIn(QStringLiteral("wangwu")));
    TfrmInv_In_Po* form = OpenOnOrder(order.toInt(), vendor);
    ASSERT_NE(form, nullptr);
    // 生成入库单 (an order received before asks whether to go on: yes).
    op.answerConfirm(true);
    ASSERT_TRUE(Click(form, "BitBtn1"));
    ASSERT_TRUE(form->receipt().HasDocument()) << Shown();
    purchasing::TInPoDocsPage& docs = *form->docsPage();
    ASSERT_EQ(form->currentPage(), &docs);
    db::DataSet& lines = form->receipt().Lines();
    ASSERT_GE(lines.rowCount(), 1);
    // Each line on its suggested location, else on one its item may go to.
    QHash<QString, double> before;
    double receiving = 0;
    for (int r = 0; r < lines.rowCount(); ++r) {
        if (CellText(lines, r, "WAREHOUSE_AREA_LOCATION_CODE").isEmpty()) {
            const db::DataSet choices = form->receipt().LocationChoices(r);
            ASSERT_GT(choices.rowCount(), 0) << "no location for line " << r;
            ASSERT_TRUE(docs.wwDBLookupCombo9Exit(r, choices.value(0, QStringLiteral("CODE")).toString().trimmed())) << Shown();
        }
        const QString location = CellText(lines, r, "WAREHOUSE_AREA_LOCATION_CODE");
        before[location] = Scalar(QStringLiteral("SELECT COALESCE(SUM(current_Number), 0) FROM inv_warehouse_LOCATION WHERE CODE = ?"),
                                  {location})
                               .toDouble();
        receiving += CellNum(lines, r, "Trans_QUANTITY");
    }
    EXPECT_GT(receiving, 0);
    // The vendor's delivery note, typed in the header; 提交 → 是.
    ASSERT_TRUE(docs.inspector()->setFieldText(QStringLiteral("PlanPrtCode_cst"), QStringLiteral("SH-240516-01")));
    op.clear();
    op.answerConfirm(true);
    ASSERT_TRUE(Click(&docs, "btn_OK"));
    EXPECT_FALSE(form->receipt().HasDocument()) << Shown();

    // The receipt names its order and waits for purchasing's review ('3'); the goods lie on
    // their locations and the order lines count them received.
    const QVariant receipt = Scalar(QStringLiteral("SELECT MAX(ID) FROM inv_material_transactions_main WHERE Transaction_type = 'I' "
                                                   "AND OPERATE_TYPE = 'PO' AND SOURCE_HEADER_ID = ?"),
                                    {order});
    ASSERT_FALSE(receipt.isNull());
    EXPECT_EQ(Scalar(QStringLiteral("SELECT CUR_STATE FROM inv_material_transactions_main WHERE ID = ?"), {receipt}).toString().trimmed(),
              QStringLiteral("3"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT OPERATE_DOC_CODE FROM inv_material_transactions_main WHERE ID = ?"), {receipt}).toString(),
              code);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT CREATED_BY FROM inv_material_transactions_main WHERE ID = ?"), {receipt}).toInt(), 4);
    EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("SELECT SUM(Trans_QUANTITY) FROM inv_material_transactions_Detail WHERE doc_ID = ?"),
                            {receipt})
                         .toDouble(),
                     receiving);
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_GT(Scalar(QStringLiteral("SELECT COALESCE(SUM(current_Number), 0) FROM inv_warehouse_LOCATION WHERE CODE = ?"),
                         {it.key()})
                      .toDouble(),
                  it.value())
            << it.key().toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM PO_LINE_ALL l WHERE l.HEADER_ID = ? AND EXISTS (SELECT 1 FROM "
                                    "inv_material_transactions_Detail d WHERE d.doc_ID = ? AND d.SOURCE_LINE_ID = l.ID "
                                    "AND COALESCE(l.QTY_ACCEPT, 0) < d.Trans_QUANTITY)"),
                     {order, receipt})
                  .toInt(),
              0);
    EXPECT_EQ(form->currentPage(), form->ordersPage());
}

} // namespace
