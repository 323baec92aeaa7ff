/*
 * Holds the back-flush in one file-local pointer, so a later registration replaces the earlier.
 */
#include "purchasing/subcontract/receipt/ScBackFlush.h"

namespace tarn::purchasing {

namespace {
ScBackFlush* registered = nullptr;
}

ScBackFlush* RegisteredScBackFlush()
{
    return registered;
}

void SetScBackFlush(ScBackFlush* backFlush)
{
    registered = backFlush;
}

} // namespace tarn::purchasing
