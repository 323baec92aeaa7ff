#include "OptionShots.h"

namespace tarn::example {

bool ShootListOptions(TdmUpdata&, const QString&)
{
    return true;
}

} // namespace tarn::example
