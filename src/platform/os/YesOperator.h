// The scripted operator of a tool that runs the windows' logic without a window (the demo
// company, the screenshot programs): yes to every question; what it is shown stays out of
// the tool's output (debug lines, TARN_LOG=debug).
#pragma once
#include "platform/os/Operator.h"

namespace tarn {

class YesOperator : public QuietOperator {
public:
    bool confirm(const QString& text, const QString& caption = {}) override;
};

} // namespace tarn
