// An operator who answers every question yes, after something else has happened while the
// question was open (another client acting, the gauge's timer ticking).
#pragma once
#include "ScriptedOperator.h"
#include <functional>
#include <utility>

namespace tarn::test {

class InterruptedOperator : public ScriptedOperator {
public:
    std::function<void()> meanwhile; // runs once, at the next question
    bool confirm(const QString& text, const QString& caption = {}) override
    {
        if (meanwhile)
            std::exchange(meanwhile, nullptr)();
        ScriptedOperator::confirm(text, caption);
        return true;
    }
};

} // namespace tarn::test
