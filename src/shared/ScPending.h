// What of a subcontract order is still pending, and so not yet counted for closing it or its
// lines: goods of a line waiting in incoming inspection (the receipt counted them as received;
// a failed inspection takes them off again and sends the order back to receiving). An order or
// line closes only when none is left: a close never has to be undone, and the pass of the last
// request closes the order then. A receipt or issue generated and not submitted holds nothing:
// its posting refuses a line or order closed meanwhile.
#pragma once
#include <QString>

namespace tarn {

// A condition: goods of the subcontract line whose id is the SQL expression `lineId` wait in
// inspection.
inline QString ScLineAwaitsInspection(const QString& lineId)
{
    return QStringLiteral("EXISTS (SELECT 1 FROM Qlt_Check_inWH c WHERE c.MAIN_LINE_ID = %1 AND "
                          "UPPER(TRIM(c.CHECK_TYPE)) = 'SC' AND c.check_state = 'NEW')")
        .arg(lineId);
}

// A condition: goods of a line of the subcontract order whose id is the SQL expression
// `headerId` wait in inspection.
inline QString ScOrderPending(const QString& headerId)
{
    return QStringLiteral("EXISTS (SELECT 1 FROM SC_LINE_ALL pl WHERE pl.HEADER_ID = %1 AND %2)")
        .arg(headerId, ScLineAwaitsInspection(QStringLiteral("pl.id")));
}

} // namespace tarn
