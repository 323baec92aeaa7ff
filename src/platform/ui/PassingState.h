// A named state that moves in one place: a standing state, which stays from one event to the
// next, and passing states, which a call enters and leaves (they may nest, since a question
// runs an event loop) and which hand the standing state back as they end. Each may name what it
// is about (the editor a grid writes); the list's row leave names nothing. A pass that lasts one
// call is entered with `scoped`: it ends as the call ends, also when the call throws.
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

    // A pass of `state` for as long as the returned object lives: it ends on every way out of the
    // scope, a throw included. `release()` ends nothing (the owner of the state went meanwhile).
    class Pass {
    public:
        Pass(PassingState& owner, State state) : owner_(&owner), state_(state) {}
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;
        ~Pass() { end(); }
        // Ends the pass now (nothing more at the end of the scope).
        void end()
        {
            if (owner_)
                owner_->passed(state_);
            owner_ = nullptr;
        }
        void release() { owner_ = nullptr; }

    private:
        PassingState* owner_;
        State state_;
    };
    [[nodiscard]] Pass scoped(State state, Subject subject = Subject{})
    {
        pass(state, subject);
        return Pass(*this, state);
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
