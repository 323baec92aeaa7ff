// The acts of a test the program runs on: the clicks and keys a test gives the widgets (mouse
// presses, releases and double clicks, key presses and releases, the wheel, the context menu), a
// key matched as a shortcut, and what the program runs later on its own (timers and queued calls
// delivered on the main thread), seen by the test programs' application around their delivery:
// the watcher is told when the outermost one begins and when it has been handled, with
// everything it ran (a modal loop it opened included).
#pragma once

namespace tarn::test {

class OperatorActWatcher {
public:
    virtual ~OperatorActWatcher() = default;
    virtual void actBegins() = 0;
    virtual void actEnds() = 0;
};

// One watcher at a time (the running test's); null: none.
void SetOperatorActWatcher(OperatorActWatcher* watcher);

} // namespace tarn::test
