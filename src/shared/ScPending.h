// What of a subcontract order is still pending, and so not yet counted for closing it or its
// lines: goods of a line waiting in incoming inspection (the receipt counted them as received;
// a failed inspection takes them off again and sends the order back to receiving), and a
// receipt or an issue of the order generated and not yet submitted (it would post onto the
// closed line). An order or line closes only when none is left: a close never has to be
// undone, and the pass of the last request closes the order then.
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

// A condition: something of the subcontract order whose id is the SQL expression `headerId` is
// pending (goods of one of its lines in inspection, or a receipt or issue of it not submitted).
inline QString ScOrderPending(const QString& headerId)
{
    return QStringLiteral("(EXISTS (SELECT 1 FROM SC_LINE_ALL pl WHERE pl.HEADER_ID = %1 AND %2) OR EXISTS (SELECT 1 "
                          "FROM inv_material_transactions_main pm WHERE pm.SOURCE_HEADER_ID = %1 AND pm.OPERATE_TYPE = 'SC' "
                          "AND pm.Transaction_type IN ('I', 'O') AND pm.CUR_STATE = 'NEW'))")
        .arg(headerId, ScLineAwaitsInspection(QStringLiteral("pl.id")));
}

} // namespace tarn
