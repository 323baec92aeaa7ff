// The lock that keeps two clients from allocating overheads or rolling up costs at once: row
// 3302 of Tarnsys_state, taken by one conditional statement and given up after 24 hours when
// its holder never freed it. Other month-end runs take their own row the same way.
#pragma once
#include <QString>

namespace tarn {
class TdmUpdata;
namespace db {
class Connection;
}
} // namespace tarn

namespace tarn::finance {

class CostRunLock {
public:
    static constexpr int State = 3302;
    static constexpr int Free = 0;
    static constexpr int Taken = 1;

    // Tries to take the lock on `conn` outside any transaction of it; holder() names the
    // computer holding it when refused.
    CostRunLock(TdmUpdata& dm, db::Connection& conn, int state = State);
    ~CostRunLock();
    CostRunLock(const CostRunLock&) = delete;
    CostRunLock& operator=(const CostRunLock&) = delete;
    bool held() const { return held_; }
    const QString& holder() const { return holder_; }

private:
    db::Connection& conn_;
    int state_;
    bool held_ = false;
    QString holder_;
};

} // namespace tarn::finance
