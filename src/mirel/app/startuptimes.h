// Where start-up spends its time, for the start-up benchmark. When the
// environment names a launch time (MIREL_LAUNCH_NS, nanoseconds since the
// epoch taken just before the program was started), each step marks
// its end, and once the main window is shown the list goes to standard
// error and the program closes as if the player had. Otherwise nothing is
// recorded and nothing changes.
#pragma once

#include <QString>

namespace mirel::StartupTimes {

bool Enabled();
// The step that has just ended, by name.
void Mark(const char* step);
// Writes "step milliseconds-since-launch" lines and "shown N".
void Report();

} // namespace mirel::StartupTimes
