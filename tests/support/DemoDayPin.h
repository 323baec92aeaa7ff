// The day the demo company's steps are made on in the tests (the pictures' day), and a test's
// own day for them.
#pragma once
#include "DemoDay.h"

namespace tarn::test {

inline QDate PinnedDemoDay()
{
    return QDate(2024, 5, 16);
}

// The demo's steps made on `day` while it lives, on the pinned day again afterwards.
class DemoDayAt {
public:
    explicit DemoDayAt(const QDate& day) { SetDemoDay(day); }
    ~DemoDayAt() { SetDemoDay(PinnedDemoDay()); }
    DemoDayAt(const DemoDayAt&) = delete;
    DemoDayAt& operator=(const DemoDayAt&) = delete;
};

} // namespace tarn::test
