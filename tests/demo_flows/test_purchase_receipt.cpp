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
    auto onLocation = [&](const QString& location) {
        return Scalar(QStringLiteral("SELECT COALESCE(SUM(current_Number), 0) FROM inv_warehouse_LOCATION WHERE CODE = ?"), {location})
            .toDouble();
    };
    // What each line receives, its lot code and location, and what its order line had.
    struct Received {
        QVariant id;
        QVariant orderLine;
        QString location;
        QString lot;
        double quantity = 0;
        double orderReceived = 0;
    };
    QList<Received> received;
    QHash<QString, double> before, rise;
    double receiving = 0;
    for (int r = 0; r < lines.rowCount(); ++r) {
        if (CellText(lines, r, "WAREHOUSE_AREA_LOCATION_CODE").isEmpty()) {
            const db::DataSet choices = form->receipt().LocationChoices(r);
            ASSERT_GT(choices.rowCount(), 0) << "no location for line " << r;
            ASSERT_TRUE(docs.wwDBLookupCombo9Exit(r, choices.value(0, QStringLiteral("CODE")).toString().trimmed())) << Shown();
        }
        Received line;
        line.id = lines.value(r, QStringLiteral("id"));
        line.orderLine = lines.value(r, QStringLiteral("SOURCE_LINE_ID"));
        line.location = CellText(lines, r, "WAREHOUSE_AREA_LOCATION_CODE");
        line.lot = CellText(lines, r, "locLotCode");
        line.quantity = CellNum(lines, r, "Trans_QUANTITY");
        line.orderReceived =
            Scalar(QStringLiteral("SELECT COALESCE(QTY_RECEIVED, 0) FROM PO_LINE_ALL WHERE ID = ?"), {line.orderLine}).toDouble();
        // The demo numbers lots by line (711101 off): the lot code is the line's key.
        EXPECT_EQ(line.lot, line.id.toString()) << "line " << r;
        if (!before.contains(line.location))
            before[line.location] = onLocation(line.location);
        rise[line.location] += line.quantity;
        receiving += line.quantity;
        received << line;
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
    // Each location rose by what was received onto it.
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_NEAR(onLocation(it.key()) - it.value(), rise.value(it.key()), 1e-9) << it.key().toStdString();
    // Each line is a lot of what it received, on its location under its lot code, stocked at
    // once; its order line counts it received and accepted.
    for (const Received& line : std::as_const(received)) {
        SCOPED_TRACE(line.id.toString().toStdString());
        db::DataSet stored;
        stored.load(c(),
                    QStringLiteral("SELECT doc_ID, Qty_LotCanUse, QTY_ACCEPT, locLotCode, WAREHOUSE_AREA_LOCATION_CODE, Line_STATE, "
                                   "Trans_QUANTITY FROM inv_material_transactions_Detail WHERE id = ?"),
                    {line.id});
        ASSERT_EQ(stored.rowCount(), 1);
        EXPECT_EQ(stored.value(0, QStringLiteral("doc_ID")), receipt);
        EXPECT_DOUBLE_EQ(CellNum(stored, 0, "Trans_QUANTITY"), line.quantity);
        EXPECT_DOUBLE_EQ(CellNum(stored, 0, "Qty_LotCanUse"), line.quantity);
        EXPECT_DOUBLE_EQ(CellNum(stored, 0, "QTY_ACCEPT"), line.quantity);
        EXPECT_EQ(CellText(stored, 0, "locLotCode"), line.lot);
        EXPECT_EQ(CellText(stored, 0, "WAREHOUSE_AREA_LOCATION_CODE"), line.location);
        EXPECT_EQ(CellText(stored, 0, "Line_STATE"), QStringLiteral("3"));
        db::DataSet orderLine;
        orderLine.load(c(), QStringLiteral("SELECT QTY_RECEIVED, QTY_ACCEPT FROM PO_LINE_ALL WHERE ID = ?"), {line.orderLine});
        ASSERT_EQ(orderLine.rowCount(), 1);
        EXPECT_DOUBLE_EQ(CellNum(orderLine, 0, "QTY_RECEIVED"), line.orderReceived + line.quantity);
        EXPECT_DOUBLE_EQ(CellNum(orderLine, 0, "QTY_ACCEPT"), line.orderReceived + line.quantity);
    }
    EXPECT_EQ(form->currentPage(), form->ordersPage());
}

} // namespace
