// The levels: one position text per line of ENDGAMES/MIREL.EPD, read once at
// start-up, and the counters of where the player stands, clamped to the list.
#pragma once

#include <QString>

namespace mirel {

struct PlayState;
class Clock;

inline const QString PuzzleFileName = QStringLiteral("ENDGAMES/MIREL.EPD");

enum class PuzzleFileResult { Read, CannotOpen, NoLevel };

// Fills puzzleList and puzzleCount from the file (text in the system code
// page) and clamps lastLevel and currLevel to it. When the file cannot be
// opened or yields no entry, the play state is left untouched.
PuzzleFileResult ReadPuzzleList(const QString& path, PlayState& play);

// Marks the moment the player enters a level: no hint yet, the thinking time
// starts now.
void ResetLevelClock(PlayState& play, const Clock& clock);

} // namespace mirel
