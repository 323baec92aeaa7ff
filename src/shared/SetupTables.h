// The tables the system settings edit, read by TdmUpdata::OpenSetupTables.
#pragma once
#include "platform/db/DataSet.h"
#include "shared/TdmUpdata.h"

namespace tarn {

struct TdmUpdata::SetupTables {
    db::DataSet tblBmgz, qryCkTable1, qryCkTable2, tblCheck_spl, tblAddress_Cost;
};

} // namespace tarn
