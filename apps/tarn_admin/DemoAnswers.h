// The demo's clerks answer every question of the sales logic "yes" and read nothing.
#pragma once
#include "sales/orders/SoOrderQuestions.h"

namespace tarn {

class DemoYesAnswers : public sales::SoOrderQuestions {
public:
    bool Ask(const QString&) override { return true; }
    void Say(const QString&) override {}
};

} // namespace tarn
