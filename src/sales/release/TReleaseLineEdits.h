// The lines of an order being released, edited in the release window: every edit is written
// at once. The quantity the warehouse is told to ship may not pass the line's open quantity:
// typed above it, it is refused with its word and nothing is written; typed 0, it becomes the
// open quantity, as when the lines are made ready.
#pragma once
#include "platform/ui/ListEdits.h"
#include <functional>

namespace tarn::sales {

class TReleaseLineEdits : public ui::TableListEdits {
public:
    // `withReturns`: returned quantities are delivered again (parameter 201055). `tooMuch`: the
    // word for a quantity above the open one, given that quantity.
    TReleaseLineEdits(bool withReturns, std::function<QString(double open)> tooMuch);
    // Throws db::DbError with the word of `tooMuch` when the quantity told passes the open one.
    void writeValue(db::Connection& conn, const QVariant& key, const QString& field, const QVariant& value) override;

private:
    bool withReturns_ = false;
    std::function<QString(double)> tooMuch_;
};

} // namespace tarn::sales
