// A run of the MRP stops with a message for the operator (a list with a letter, a calendar
// without working days, a numbering rule that is missing); nothing of the run is kept.
#pragma once
#include <QString>
#include <stdexcept>

namespace tarn::planning {

class MrpStop : public std::runtime_error {
public:
    explicit MrpStop(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }
private:
    QString message_;
};

} // namespace tarn::planning
