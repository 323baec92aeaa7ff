#include "OptionShots.h"

namespace tarn::example {

bool ShootPageHolder(TdmUpdata&, const QString&)
{
    return true;
}

} // namespace tarn::example
