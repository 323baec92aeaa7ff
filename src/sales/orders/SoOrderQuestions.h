// How the order work talks to the operator: the entry form and the list answer through their
// message boxes, tests answer by script. The texts come ready from the message file.
#pragma once
#include <QString>

namespace tarn::sales {

class SoOrderQuestions {
public:
    virtual ~SoOrderQuestions() = default;
    // A yes/no question; true for "yes".
    virtual bool Ask(const QString& text) = 0;
    // A message to acknowledge.
    virtual void Say(const QString& text) = 0;
};

} // namespace tarn::sales
