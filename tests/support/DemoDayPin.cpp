// The demo company's steps in the tests are made on the day the pictures show (2024-05-16), so
// that what a test writes beside them and checks against them holds on any day; a test that
// needs another day takes it with DemoDayAt.
#include "DemoDayPin.h"
#include <gtest/gtest.h>

namespace {

class DemoDayPin : public ::testing::Environment {
public:
    void SetUp() override { tarn::SetDemoDay(tarn::test::PinnedDemoDay()); }
};

const auto* const Pin = ::testing::AddGlobalTestEnvironment(new DemoDayPin);

} // namespace
