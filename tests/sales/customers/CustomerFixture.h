// Fixture of the customer master's tests: the base-data session (operator 7 "li" with the edit
// and the add right, session 2024-05-20 09:00), the customer master's data object, and helpers that store
// categories, customers and orders.
#pragma once
#include "BaseCodesFixture.h"
#include "sales/customers/TCustomerMasterData.h"

namespace tarn::test {

class CustomerTest : public BaseCodesDataTest<sales::TCustomerMasterData> {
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
        c().exec(QStringLiteral("INSERT INTO CONSUMER_type_New (id, parentID, label) VALUES (?, ?, ?)"), {id, parent, label});
    }
    void customer(int id, const QString& code, const QString& name, const QVariant& type = QVariant(),
                  const QString& owner = QString())
    {
        c().exec(QStringLiteral("INSERT INTO CONSUMER_Detail (ID, CODE, NAME, type_ID, belong_to_op) VALUES (?, ?, ?, ?, ?)"),
                 {id, code, name, type, owner.isEmpty() ? QVariant() : QVariant(owner)});
    }
    // An order of the customer with one line in the currency (none when empty).
    void order(int id, const QString& customerCode, const QString& currency = QString())
    {
        c().exec(QStringLiteral("INSERT INTO OM_So_Headers (ID, ORDER_CODE, CUSTOMER_CODE) VALUES (?, ?, ?)"),
                 {id, QStringLiteral("SO%1").arg(id), customerCode});
        c().exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, Currency) VALUES (?, ?, ?)"),
                 {id, id, currency.isEmpty() ? QVariant() : QVariant(currency)});
    }
    // The codes of the customers listed, in their order.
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
        return c().scalar(QStringLiteral("SELECT %1 FROM CONSUMER_Detail WHERE ID = ?").arg(QString::fromLatin1(column)), {id})
            .toString();
    }
};

} // namespace tarn::test
