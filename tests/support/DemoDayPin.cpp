// The demo company's steps in the tests are made on the day the pictures show (2024-05-16), so
// that what a test writes beside them and checks against them holds on any day. A test that
// wants another day sets it (SetDemoDay) and gives this one back.
#include "DemoDay.h"
#include <gtest/gtest.h>

namespace {

class DemoDayPin : public ::testing::Environment {
public:
    void SetUp() override { tarn::SetDemoDay(PinnedDemoDay()); }
    static QDate PinnedDemoDay() { return QDate(2024, 5, 16); }
};

const auto* const Pin = ::testing::AddGlobalTestEnvironment(new DemoDayPin);

} // namespace
