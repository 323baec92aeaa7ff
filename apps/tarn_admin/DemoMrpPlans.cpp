#include "DemoMrpPlans.h"
#include "DemoDay.h"
#include "DemoModule.h"
#include "planning/mrp/ExecutablePlans.h"
#include "platform/db/Connection.h"
#include "platform/os/Operator.h"
#include "shared/TdmUpdata.h"
#include <QDir>
#include <stdexcept>

namespace tarn {

void AddDemoMrpPlans(db::Connection& conn)
{
    const DemoDays days(conn);
    QuietOperator quiet;
    TdmUpdata dm(quiet, QDir::tempPath());
    // The session of the demo run: the plans follow on the same day.
    AttachDemoModule(dm, conn, days.at(-2, 9, 45));
    dm.LoadSysParams();
    const mrp::ExecPlanResult result = mrp::ExecutablePlans(dm, dm.Data_01()).Run();
    if (result.state == mrp::ExecPlanResult::State::RolledBack)
        throw std::runtime_error(result.message.toStdString());
    mrp::FinishExecutablePlans(dm, result);
}

} // namespace tarn
