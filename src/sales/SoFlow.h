// The approval flow of sales orders: what follows the step just done, for every flow step
// (submission, audit, planning review, engineering comment) alike.
#pragma once
#include <QString>

namespace tarn {
class TdmUpdata;
}

namespace tarn::sales {

struct SoNextStep {
    QString letter;       // the flow letter of the next step; empty when the flow has none
    QString state;        // the state the order takes (SoStates.h)
    QString functionCode; // the work list whose counter the caller raises (SameFunctionCode)
    QString depts;        // the customer's departments of that state: its audit departments for
                          // '2', its approval departments for '3', blank otherwise
};

// The step after `doneLetter` (SoLetterSubmit .. SoLetterTechComment) in the flow of parameter
// 201020, read at each call: a letter missing from the flow goes on with its first letter, an
// empty flow with the approval. `customerCode` names the order's customer (CONSUMER_Detail.CODE);
// an unknown customer has no departments. Database errors reach the caller.
SoNextStep NextSoStep(TdmUpdata& dm, char16_t doneLetter, const QString& customerCode);

} // namespace tarn::sales
