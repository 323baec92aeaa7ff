#include "DemoMrpRun.h"
#include "DemoDay.h"
#include "DemoModule.h"
#include "planning/mrp/MrpRun.h"
#include "platform/db/Connection.h"
#include "platform/os/Operator.h"
#include "shared/TdmUpdata.h"
#include <QDir>
#include <stdexcept>

namespace tarn {

void AddDemoMrpRun(db::Connection& conn)
{
    const DemoDays days(conn);
    QuietOperator quiet;
    TdmUpdata dm(quiet, QDir::tempPath());
    // The session of the demo extraction: the run nets from the same day.
    AttachDemoModule(dm, conn, days.at(-2, 9, 30));
    dm.LoadSysParams();
    const mrp::MrpRunResult result = mrp::MrpRun(dm, dm.Data_01()).Run();
    if (result.state == mrp::MrpRunResult::State::RolledBack)
        throw std::runtime_error(result.message.toStdString());
}

} // namespace tarn
