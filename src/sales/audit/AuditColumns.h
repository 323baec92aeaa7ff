// The columns of the order audit lists and of their lines grid, by step, rights and
// parameters (a column a parameter turns off is not in the grid at all).
#pragma once
#include "platform/ui/DataSetModel.h"
#include "sales/audit/TOrderAuditData.h"

namespace tarn { class TdmUpdata; }

namespace tarn::sales {

// The texts the return reason offers (free text is taken too).
const QStringList& AuditReturnReasons();

QList<ui::GridColumn> AuditOrderColumns(AuditStep step);
// The lines' columns of these fields in the grids' order (none: every column).
QList<ui::GridColumn> AuditLineColumnsOf(const QStringList& fields);
// The lines of the current order, the reference values titled by parameter 511001.
QList<ui::GridColumn> AuditLineColumns(TdmUpdata& dm, AuditStep step);
// Titles the reference values of `columns` by parameter 511001 and drops those not in use; a
// set-up that cannot be read is shown and drops all six (ApplyRefValueSetUp).
void AuditRefColumnsOf(TdmUpdata& dm, QList<ui::GridColumn>& columns);

} // namespace tarn::sales
