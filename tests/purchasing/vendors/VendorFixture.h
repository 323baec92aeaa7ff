// Fixture of the vendor master's tests: the base-data session (operator 7 "li" with the edit
// and the add right, session 2024-05-20 09:00), the vendor master's data object, and helpers
// that store categories, vendors and orders.
#pragma once
#include "BaseCodesFixture.h"
#include "purchasing/vendors/TVendorMasterData.h"

namespace tarn::test {

class VendorTest : public BaseCodesDataTest<purchasing::TVendorMasterData> {
protected:
    void SetUp() override
    {
        BaseCodesDataTest::SetUp();
        if (IsSkipped())
            return;
        dm->GlobalParams().SetUserName(QStringLiteral("li"));
        dm->GlobalParams().SetCanAdd(true);
    }
    void category(int id, int parent, const QString& label)
    {
        c().exec(QStringLiteral("INSERT INTO VENDOR_type_New (id, parentID, label) VALUES (?, ?, ?)"), {id, parent, label});
    }
    void vendor(int id, const QString& code, const QString& name, const QVariant& type = QVariant(),
                const QString& owner = QString())
    {
        c().exec(QStringLiteral("INSERT INTO VENDOR_Detail (id, CODE, name, type_ID, belong_to_op) VALUES (?, ?, ?, ?, ?)"),
                 {id, code, name, type, owner.isEmpty() ? QVariant() : QVariant(owner)});
    }
    // A purchase (or subcontract) order naming the vendor.
    void order(int id, const QString& vendorCode, bool subcontract = false)
    {
        c().exec(QStringLiteral("INSERT INTO %1 (id, VENDOR_CODE, STATUS_CODE) VALUES (?, ?, 'PREPARE')")
                     .arg(subcontract ? QStringLiteral("SC_HEADERS_ALL") : QStringLiteral("PO_HEADERS_ALL")),
                 {id, vendorCode});
    }
    // The codes of the vendors listed, in their order.
    QStringList listed() const
    {
        QStringList codes;
        for (int row = 0; row < data->rows().rowCount(); ++row)
            codes << data->rows().value(row, QStringLiteral("CODE")).toString();
        return codes;
    }
    int rowOf(const QString& code) const
    {
        for (int row = 0; row < data->rows().rowCount(); ++row)
            if (data->rows().value(row, QStringLiteral("CODE")).toString() == code)
                return row;
        return -1;
    }
    QString stored(int id, const char* column)
    {
        return c().scalar(QStringLiteral("SELECT %1 FROM VENDOR_Detail WHERE id = ?").arg(QString::fromLatin1(column)), {id})
            .toString();
    }
    QString vendorMsg(const char* key) const { return msg("frmPo_Vendor_New", key); }
    QString itemMsg(const char* key) const { return msg("frm_ItemNewCreate", key); }
};

} // namespace tarn::test
