// What an issue posting adds to its orders' component lines (QTY_ALLOTED), summed by order and
// item and written in one statement: two lines of one item add up as two writes would.
#pragma once
#include <map>
#include <utility>

namespace tarn::db {
class Connection;
}

namespace tarn::production {

class WipAllotments {
public:
    void Add(int orderId, int itemId, double quantity) { sums_[{orderId, itemId}] += quantity; }
    // Each sum onto the order's own lines of the item (dept_id not -9: the BOM lines and a
    // repair order's line of the repaired item), inside the caller's transaction. False when a
    // sum issued (above 0) found no line of its order and item (`missing` names the first): the
    // caller rolls back, for nothing may be issued that no line records.
    bool Write(db::Connection& conn, std::pair<int, int>* missing = nullptr) const;

private:
    std::map<std::pair<int, int>, double> sums_;
};

} // namespace tarn::production
