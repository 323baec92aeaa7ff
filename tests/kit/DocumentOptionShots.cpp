#include "OptionShots.h"

namespace tarn::example {

bool ShootDocumentOptions(TdmUpdata&, const QString&)
{
    return true;
}

} // namespace tarn::example
