// Rows of an order-import sheet for the tests: columns A to N by name, the rest blank.
#pragma once
#include "sales/orderimport/TSoOrderImport.h"
#include <QStringList>
#include <vector>

namespace tarn::test {

struct SoSheetRow {
    QString customer = QStringLiteral("C01"), orderNo = QStringLiteral("PO-A"), orderDate{}, salesman{}, planNo{},
            item = QStringLiteral("P01"), itemName{}, quantity = QStringLiteral("10"), untaxed = QStringLiteral("100"),
            taxed = QStringLiteral("117"), delivery = QStringLiteral("2024-06-30"), cstItemCode{}, cstItemName{}, remark{};

    QStringList cells() const
    {
        return {customer, orderNo, orderDate, salesman, planNo,   item,        itemName,
                quantity, untaxed, taxed,     delivery, cstItemCode, cstItemName, remark};
    }
};

// The rows as the dialog reads them from the sheet: rows 2, 3 ...
inline std::vector<sales::TSoImportRow> SoImportRows(const QList<SoSheetRow>& rows)
{
    QList<QStringList> cells;
    for (const SoSheetRow& row : rows)
        cells << row.cells();
    return sales::TSoOrderImport::RowsOf(cells);
}

} // namespace tarn::test
