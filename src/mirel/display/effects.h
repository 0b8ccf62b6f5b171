// The sound effects of play: their names, the file each name stands for, and
// which one a move on the board calls for. Stateless; the player and the
// Sounds switch are the caller's.
#pragma once

#include "display/soundplayer.h"

#include <QLatin1StringView>
#include <QString>
#include <array>
#include <cstdint>

namespace mirel {

// File names, without the folder and the ".WAV" ending. The ones ending in 2
// sound Black's moves, which in play are the engine's replies.
namespace Effect {
inline constexpr QLatin1StringView Click{"CLICK"};       // a piece is selected
inline constexpr QLatin1StringView Illegal{"ILLEGAL"};   // a move is refused
inline constexpr QLatin1StringView Move{"MOVE"};
inline constexpr QLatin1StringView Move2{"MOVE2"};
inline constexpr QLatin1StringView Capture{"CAPTURE"};
inline constexpr QLatin1StringView Capture2{"CAPTURE2"};
inline constexpr QLatin1StringView Check{"CHECK"};
inline constexpr QLatin1StringView Check2{"CHECK2"};
inline constexpr QLatin1StringView Win{"WIN"};           // the level is passed
inline constexpr QLatin1StringView Loss{"LOSS"};         // the attempt has failed
inline constexpr std::array<QLatin1StringView, 10> All{
    Click, Illegal, Move, Move2, Capture, Capture2, Check, Check2, Win, Loss};
} // namespace Effect

// The wave file of an effect; appPath ends in a slash.
QString EffectPath(const QString& appPath, const QString& name);

// Plays the effect when sounds are on; returns at once either way.
void PlayEffect(SoundPlayer& player, const QString& appPath, bool soundsOn, const QString& name);

// The effect of a move made with status the rules library's bits for it and
// sideAfter the side to move after it (0 red, 1 black). A check sounds as a
// check even when it also captures.
QString MoveEffectName(int32_t status, int sideAfter);

} // namespace mirel
