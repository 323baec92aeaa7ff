// TdmUpdata: the shared employee look-up.
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "shared/TdmUpdata.h"

namespace tarn {

// Keeps one employee set for every caller, read at first use; a reload fills a new set before
// replacing the old, which survives a throwing load.
db::DataSet& TdmUpdata::qryEmploycode(bool reload)
{
    if (!qryEmploycode_ || reload) {
        auto employees = std::make_shared<db::DataSet>();
        employees->load(Data_01(), QStringLiteral("SELECT code, name, id FROM HR_Personal ORDER BY code, id"));
        qryEmploycode_ = std::move(employees);
    }
    return *qryEmploycode_;
}

} // namespace tarn
