// A named state that moves in one place: a standing state, which stays from one event to the
// next, and passing states, which a call enters and leaves (they may nest, since a question
// runs an event loop) and which hand the standing state back as they end. Each may name what it
// is about (the editor a grid writes); the list's row leave names nothing.
#pragma once
#include <algorithm>
#include <cstddef>
#include <vector>

namespace tarn::ui {

template <class State, class Subject = std::nullptr_t>
class PassingState {
public:
    explicit PassingState(State standing) : standing_{standing, Subject{}} {}

    State standing() const { return standing_.state; }
    const Subject& standingSubject() const { return standing_.subject; }
    // A pass of `state` is open (at any depth).
    bool passing(State state) const
    {
        return std::any_of(passes_.begin(), passes_.end(), [state](const Step& step) { return step.state == state; });
    }
    // What the innermost pass is about (Subject{} with none open).
    Subject passSubject() const { return passes_.empty() ? Subject{} : passes_.back().subject; }

    void moveTo(State next, Subject subject = Subject{}) { standing_ = {next, subject}; }
    void pass(State state, Subject subject = Subject{}) { passes_.push_back({state, subject}); }
    // The innermost pass of `state` ends.
    void passed(State state)
    {
        const auto last = std::find_if(passes_.rbegin(), passes_.rend(), [state](const Step& step) { return step.state == state; });
        if (last != passes_.rend())
            passes_.erase(std::next(last).base());
    }

private:
    struct Step {
        State state;
        Subject subject;
    };
    Step standing_;
    std::vector<Step> passes_;
};

} // namespace tarn::ui
