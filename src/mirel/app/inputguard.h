// Commands that block the user-interface thread (a slide, a shake, the hint's
// blink, the engine's wait) take no input meanwhile. The window system keeps
// what the player clicked or typed during the wait and would hand it over
// afterwards, replaying clicks on a board that has changed under them; a
// guarded command throws that queued input away when it ends.
#pragma once

#include <functional>

namespace mirel {

// Runs the command, then discards every mouse and keyboard event that
// arrived while it ran. Other events (painting, timers) are delivered.
void RunGuarded(const std::function<void()>& command);

} // namespace mirel
