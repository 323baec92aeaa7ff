// Fixture of the engineering routing tests: the units fixture's session (operator 7 with the
// edit right), four items (a shaft in pieces without offcut, a plate with an offcut, wire in KG,
// a bought pin), the nodes of shaft (with the pin and the plate as components), plate and wire,
// and three processes: turning per hour, heat treatment per minute for three pieces with a
// subcontractor, drawing per minute and KG.
#pragma once
#include "BaseCodesFixture.h"
#include "platform/db/Query.h"

namespace tarn::test {

class BomRoutingTest : public BaseCodesTest {
protected:
    // Items: a made part counted in pieces without offcut, one with an offcut, one in KG.
    static constexpr qint64 Shaft = 201;
    static constexpr qint64 Plate = 202;
    static constexpr qint64 Wire = 203;
    static constexpr qint64 Pin = 204;
    // Nodes: the shaft with two components, the plate, the wire.
    static constexpr qint64 ShaftNode = 11;
    static constexpr qint64 PlateNode = 12;
    static constexpr qint64 WireNode = 13;

    void SetUp() override
    {
        BaseCodesTest::SetUp();
        if (IsSkipped())
            return;
        const QString item = QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, ITEM_SOURCE_TYPE, UNIT_OF_ISSUE, "
                                            "RemainderCode, RemainderUnit) VALUES (?, ?, ?, ?, ?, ?, ?)");
        c().exec(item, {Shaft, QStringLiteral("S-01"), QStringLiteral("轴"), QStringLiteral("WIP"), QStringLiteral("PCS"),
                        QVariant(), QVariant()});
        c().exec(item, {Plate, QStringLiteral("P-01"), QStringLiteral("板"), QStringLiteral("WIP"), QStringLiteral("PCS"),
                        QStringLiteral("R-01"), QStringLiteral("KG")});
        c().exec(item, {Wire, QStringLiteral("W-01"), QStringLiteral("线材"), QStringLiteral("WIP"), QStringLiteral("KG"),
                        QVariant(), QVariant()});
        c().exec(item, {Pin, QStringLiteral("N-01"), QStringLiteral("销"), QStringLiteral("PO"), QStringLiteral("PCS"),
                        QVariant(), QVariant()});
        const QString node = QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS (ID, PARENT, NAME, INV_ITEM_ID, "
                                            "INV_ITEM_CODE, TechCODE) VALUES (?, ?, ?, ?, ?, ?)");
        c().exec(node, {ShaftNode, 0, QStringLiteral("轴"), Shaft, QStringLiteral("S-01"), QVariant()});
        c().exec(node, {21, ShaftNode, QStringLiteral("销"), Pin, QStringLiteral("N-01"), QVariant()});
        c().exec(node, {22, ShaftNode, QStringLiteral("板"), Plate, QStringLiteral("P-01"), QStringLiteral("")});
        c().exec(node, {PlateNode, 0, QStringLiteral("板"), Plate, QStringLiteral("P-01"), QVariant()});
        c().exec(node, {WireNode, 0, QStringLiteral("线材"), Wire, QStringLiteral("W-01"), QVariant()});
        const QString process = QStringLiteral("INSERT INTO BAS_Technics (CODE, NAME, UNIT_NAME, QUANTITY, BASE_NUM, "
                                               "Man_PRICE, MAKE_PRICE, HourPrice, TechFlowMinite, WIP_SameNum, VendorID, "
                                               "VendorCode, VendorName, MinHours) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        c().exec(process, {QStringLiteral("T10"), QStringLiteral("车削"), QStringLiteral("HOUR/PCS"), 1.0, 1.0, 60.0, 6.0,
                           30.0, 15.0, 1.0, 0, QVariant(), QVariant(), 0.0});
        c().exec(process, {QStringLiteral("T20"), QStringLiteral("热处理"), QStringLiteral("MINUTE/PCS"), 30.0, 3.0, 10.0,
                           2.0, 0.0, 5.0, 4.0, 9, QStringLiteral("V09"), QStringLiteral("热处理厂"), 2.0});
        c().exec(process, {QStringLiteral("T30"), QStringLiteral("拉丝"), QStringLiteral("MINUTE/KG"), 0.0, 1.0, 4.0, 1.0,
                           0.0, 0.0, 1.0, 0, QVariant(), QVariant(), 0.0});
    }
    void addOperation(qint64 node, int id, int sn, const QString& code, const QString& unit, double quantity = 1)
    {
        c().exec(QStringLiteral("INSERT INTO inv_items_Technics (ID, Inv_item_id, SN_NUM, CODE, NAME, UNIT_NAME, QUANTITY) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {id, node, sn, code, code, unit, quantity});
    }
    QList<int> column(const QString& sql, const QVariantList& values = {})
    {
        QList<int> out;
        db::Query q = c().query(sql, values);
        while (q.next())
            out << q.value(0).toInt();
        return out;
    }
};

} // namespace tarn::test
