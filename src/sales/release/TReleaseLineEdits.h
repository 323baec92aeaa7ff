// The lines of an order being released, edited in the release window: every edit is written
// at once; the quantity the warehouse is told to ship is held to the line's open quantity as
// the lines are made ready (0 or more than is open becomes the open quantity).
#pragma once
#include "platform/ui/ListEdits.h"

namespace tarn::sales {

class TReleaseLineEdits : public ui::TableListEdits {
public:
    // `withReturns`: returned quantities are delivered again (parameter 201055).
    explicit TReleaseLineEdits(bool withReturns);
    void writeValue(db::Connection& conn, const QVariant& key, const QString& field, const QVariant& value) override;

private:
    bool withReturns_ = false;
};

} // namespace tarn::sales
